#pragma once
// The financial balance sheet window. Each Ex_F_RBalancoPatrimonialFinanceiro call creates
// a new one; F_RBalancoPatrimonialFinanceiro refers to the latest (null once destroyed).
#include <QPointer>

#include "ui/Form.h"

class TF_RBalancoPatrimonialFinanceiro : public ui::Form {
public:
    explicit TF_RBalancoPatrimonialFinanceiro(QWidget* owner = nullptr);
};

extern QPointer<TF_RBalancoPatrimonialFinanceiro> F_RBalancoPatrimonialFinanceiro;
