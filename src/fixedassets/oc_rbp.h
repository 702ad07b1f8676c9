#pragma once
// The deferred-operations certificate of the register OC_RBP, made from an acceptance act of a
// fixed or intangible asset, a repair and modernisation act, or by hand: the source asked, the
// act checked and copied into the certificate's places, its form shown, the procedure OC_RBP
// run after it.

#include <QString>

#include <functional>

class TDataSet;
class TMasOb;
class TXTable;

namespace OCRbpText {
inline constexpr char16_t Caption[] = u"Справка операций будущих периодов";
inline constexpr char16_t SourcePrompt[] = u"Укажите источник реквизитов";
inline constexpr char16_t Sources[] =
    u"Акт приёмки-передачи ОС.\nАкт приёмки-передачи НМА.\nАкт на ремонт и модернизацию ОС.\nРучной ввод.";
inline constexpr char16_t SourceGroup[] = u" Выберите ";
inline constexpr char16_t NotABasis[] = u"Выбранный документ не может являться основанием для 'Справки операций будущих периодов'!";
inline constexpr char16_t UnknownType[] = u"Неизвестный тип документа";
inline constexpr char16_t NoForm[] = u"Не могу открыть экранную форму ";
inline constexpr char16_t FormAlias[] = u"FUT_RACH";
inline constexpr char16_t EmptyDate[] = u"  .  .    ";
inline constexpr char16_t BadSetting[] = u"Настройка cfg_OCSprFP не может быть передана процедуре OC_RBP";
}  // namespace OCRbpText

// The act registers of the first three sources.
inline constexpr const char* kOCRbpActForms[3] = {"OC_AKT_PP", "OC_AKT_PN", "OC_AKT_MOD"};

// Whether the act's current row may be the basis: NU_SUM above 0 and both write-off dates.
bool OCRbpActAccepted(TDataSet& act);
// The certificate's places from the act's current row, or their defaults.
void OCRbpFillFromAct(TMasOb& array, TDataSet& act);
// The procedure text run after the certificate: Call "OC_RBP" , + the setting + a blank. The
// setting must be empty, a number or one quoted string; anything else raises BadSetting.
QString OCRbpCallText(const QString& setting);

// What the window side and the procedure manager bring; a step not set takes the table-form
// manager's look-up and the procedures of the table forms.
struct TOCRbpSteps {
    // The user picks an act in the register form; true with the act table on it.
    std::function<bool(TXTable& act, const QString& tfAlias)> ChooseAct;
    std::function<void(const QString& text)> RunText;
    // Whether the screen-form store holds the form.
    std::function<bool(const QString& alias)> FormExists;
};
TOCRbpSteps& OCRbpSteps();
