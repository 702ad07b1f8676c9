#pragma once
// The tax-schemes reference book: SPR_NAL opens the taxes of its current scheme and deletes
// them with the scheme; the NALOGI form of one scheme keeps its percents and formulas
// consistent, recomputes the reverse percents and refuses formulas that use each other.
#include "tableforms/tf_com.h"

#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class TField;

namespace NalScheme {

class TTfNals {
public:
    QString SchemeCode;
    QString SchemeName;
    QString SchemeType;
    QString Proc1Field, Proc2Field, Formula1Field, Formula2Field;
    std::unique_ptr<TTfCom> TaxesCom;
    bool PercentsChanged = false;
    QString EditedTaxCode;

    void OpenSchemeTaxes(TTfCom& com);
    void DoSchemeBeforeDelete(TDataSet& table);
    void DoInit(TTfCom& com);
    void DoFieldChange(TField& field);
    void DoFieldValidate(TField& field);
    void DoBeforeEdit(TDataSet& table);
    void DoBeforePost(TDataSet& table);
    void DoAfterPost(TDataSet& table);
    void DoAfterDelete(TDataSet& table);
    void DoCallLookup(TField& field);
};

TTfNals& TfNals();

}  // namespace NalScheme

// The reference-book handlers the SPR_NAL form takes (new record, look-up, before post);
// the window layer that knows the reference books sets them at start-up.
struct TTaxBookSteps {
    std::function<void(TTfCom& com)> AttachReferenceBook;
    // Whether the component's window is an MDI child of the main window.
    std::function<bool(TTfCom& com)> IsMdiChild;
};
TTaxBookSteps& TaxBookSteps();

// Start-up: the SPR_NAL component registered, the NALOGI one kept by the handler object.
void RegisterTaxSchemeForms();
// Exit.
void FreeTaxSchemeForms();

namespace NalogBookMsg {
inline constexpr auto NoSchemeCode = u"Сначала укажите номер схемы налогов";
inline constexpr auto NotStored = u"Сначала сохраните схему в справочнике";
inline constexpr auto Deleting = u"Удаление схемы налогов...";
inline constexpr auto CycleHead = u"Ошибка! В выражении формулы для ";
inline constexpr auto Direct = u"прямых";
inline constexpr auto Reverse = u"обратных";
inline constexpr auto CycleTail = u" налогов обнаружена циклическая ссылка";
inline constexpr auto PercentRange = u"Процент должен быть в диапазоне от 0 до 100";
}  // namespace NalogBookMsg
