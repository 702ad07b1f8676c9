#pragma once
// The edit guards of the registers: attributes only the screen form may change (number, the
// type of a numbered document, the date of a type numbered by period), posted documents
// (asked, refused or let through by cfg_edit_prov), fully executed orders, the type's closing
// date, and the identifier a new document is given before it is saved.

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TDataSet;
class TField;
class TTfCom;
class TTfREE;
class TXTable;

namespace ReeGuardText {
inline constexpr char16_t OrderExecuted[] = u"Приказ полностью исполнен.\nКорректировка запрещена конфигурацией";
inline constexpr char16_t Posted[] = u"Документ проведен в журнале хозяйственных операций.\n";
inline constexpr char16_t PostedAsk[] = u"Вы уверены, что можно вносить корректировки?";
inline constexpr char16_t PostedRefused[] = u"Корректировка запрещена в конфигурации задачи";
inline constexpr char16_t NumberOnlyInForm[] = u"Номер документа можно менять только в экранной форме";
inline constexpr char16_t TypeOfNumbered[] = u"Тип существующего документа менять нельзя";
inline constexpr char16_t TypeZero[] = u"Тип документа не должен быть нулевым";
inline constexpr char16_t UnknownType[] = u"Неизвестный тип документа";
inline constexpr char16_t DateOnlyInForm[] =
    u"Дату документов этого вида можно менять\nтолько в полноэкранной форме документа";
inline constexpr char16_t NoNumber[] = u"Не задан номер документа";
inline constexpr char16_t NoDate[] = u"Не задана дата документа";
inline constexpr char16_t NoIdPlace[] = u"Для таблицы не определено уникальное поле!";
inline constexpr char16_t BanHead[] = u"Сохранять документ этого типа ";
inline constexpr char16_t BanEmptyDate[] = u"с пустой датой";
inline constexpr char16_t BanDate[] = u"с датой ";
inline constexpr char16_t BanTail[] = u" не допускается";
}  // namespace ReeGuardText

// What later units give the guards. Not set: the row re-read by its identifier
// (ReReadRowById).
struct TReeGuardSteps {
    // Reads the current document again; non-zero when the row changed and was not brought up
    // to date (or is gone).
    std::function<int(TXTable& table)> ReReadDocument;
};
TReeGuardSteps& ReeGuardSteps();
// The position and personnel checks of a validated field that their units add (the
// department check of the rows that name departments runs before them); each raises to
// refuse the value. The personnel unit adds the work orders' staffing check.
using TReeFieldCheck = std::function<void(TField& field)>;
std::vector<TReeFieldCheck>& ReeFieldChecks();

// The default re-read: one bound SELECT of the row by the field of DOC@ID, prepared once per
// table and connection. 1 when the row is gone or the database holds other values in its
// columns (nothing is written back); 0 when it is as shown, or when the table has no such
// field, is not in browse state or has no identifier in the row.
int ReReadRowById(TXTable& table);
// Whether a value as the database returns it and the row's value of the field are one value.
bool SameStoredValue(const TField& field, const QVariant& stored, const QVariant& shown);
// The re-read the register uses: the later unit's, else ReReadRowById.
int ReReadDocument(TXTable& table);

// The posted-document guard of a register table (table type "REE"): nothing while the
// register's screen form is open, or, for a screen form's own table, when its number field
// has no validation handler; cfg_edit_prov 1 asks (No gives the silent abort), 2 refuses.
void ConfirmPostedEdit(TXTable& table);
// True when the current document is not posted or the guard let it through; the refusal is
// shown (a No answer shows nothing) and false returned.
bool CanEditPostedDoc(TXTable& table);
// True when the type has no closing date or the document is dated later than it; raises
// "Неизвестный тип документа" for a type SPR_DOK does not know.
bool IsAfterBanEditDate(TTfREE& ree, TXTable& table);

// The handlers of the register component.
void ReeBeforeEdit(TTfREE& ree, TDataSet& table);
void ReeBeforeEditCell(TTfREE& ree, TTfCom& com);
void ReeFieldValidate(TTfREE& ree, TField& field);
void ReeBeforePost(TTfREE& ree, TDataSet& table);

// Makes them the registers' BeforeEdit, BeforeEditCell, OnFieldValidate and BeforePost steps.
void InstallRegisterGuards();
