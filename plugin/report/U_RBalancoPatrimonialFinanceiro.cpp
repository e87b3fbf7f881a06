#include "U_RBalancoPatrimonialFinanceiro.h"

QPointer<TF_RBalancoPatrimonialFinanceiro> F_RBalancoPatrimonialFinanceiro;

TF_RBalancoPatrimonialFinanceiro::TF_RBalancoPatrimonialFinanceiro(QWidget* owner) : ui::Form(owner) {
    SetName("F_RBalancoPatrimonialFinanceiro");
    SetCaption("Balanço Patrimonial (Financeiro)");
    // A fixed-size window centred on the screen; its controls come with the report's definition.
    setFixedSize(542, 289);
    CenterOnScreen = true;
    DoCreate();
}
