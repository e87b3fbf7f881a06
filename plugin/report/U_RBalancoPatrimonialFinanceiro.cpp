#include "U_RBalancoPatrimonialFinanceiro.h"

QPointer<TF_RBalancoPatrimonialFinanceiro> F_RBalancoPatrimonialFinanceiro;

TF_RBalancoPatrimonialFinanceiro::TF_RBalancoPatrimonialFinanceiro(QWidget* owner) : ui::Form(owner) {
    SetName("F_RBalancoPatrimonialFinanceiro");
    SetCaption("Balanço Patrimonial (Financeiro)");
    resize(640, 420);
    DoCreate();
}
