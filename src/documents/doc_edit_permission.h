#pragma once
// Whether the user may change a document being opened in its screen form, may only view it, or
// does not get the form: the rights of its register's table form, its kind, the settlements
// control, the closing date of its type, an executed order and its posting.

#include <QString>

#include <functional>

class TMasOb;
class TTfCom;
class TTfInfo;
class TWaitBox;
class TXTable;
struct TReeInfo;

namespace DocEditText {
inline constexpr char16_t OtherOperator[] =
    u"Этот документ включен в реестр другим оператором.\nВ режиме авторизации доступ к документу закрыт";
inline constexpr char16_t SettlementsSuffix[] = u" (на контроле взаиморасчетов)";
inline constexpr char16_t ClosedDateHead[] = u"Изменять документ этого типа с датой ";
inline constexpr char16_t ClosedDateTail[] = u" не допускается.\nОткрыть экранную форму документа на просмотр?";
inline constexpr char16_t OrderExecuted[] =
    u"Приказ полностью исполнен.\nКорректировка запрещена в конфигурации задачи.\n"
    u"Вызвать экранную форму документа на просмотр?";
inline constexpr char16_t Posted[] = u"Документ проведен в журнале хозяйственных операций.\n";
inline constexpr char16_t PostedAsk[] = u"Вы уверены, что можно вносить корректировки?";
inline constexpr char16_t PostedRefused[] =
    u"Корректировка запрещена в конфигурации задачи.\nВызвать экранную форму документа на просмотр?";
}  // namespace DocEditText

// The opener's state the checks read and set.
struct TDocEditPermission {
    TTfInfo* Info = nullptr;       // the register's table-form description
    TXTable* Table = nullptr;      // the document table, on the document
    TMasOb* Array = nullptr;       // the document's common places
    const TReeInfo* Type = nullptr;
    bool New = false;
    TWaitBox* Wait = nullptr;      // may be null
    // In and out: once set it stays set.
    bool ReadOnly = false;
    QString CaptionSuffix;
};

// The opening goes on.
inline constexpr int kDocEditGoOn = -1;
// Runs the six checks in order: kDocEditGoOn, or the result the opening stops with (2 or 0).
// A refusal by the rights raises the silent EAbort, the other operator's document its error.
int CheckDocEditPermission(TDocEditPermission& state);

// What the user administration, the settlements control and the personnel documents bring; a
// step not set answers as the program without them: every row the user's own, no document
// under settlements control, no register of work orders.
struct TDocEditPermissionSteps {
    // The current row of the table belongs to the user logged on.
    std::function<bool(TXTable& table)> IsOwnRecord;
    // The settlements control's inquiry (mode -4): the document is held by it.
    std::function<bool(TMasOb& array, TWaitBox* wait)> HeldBySettlements;
    // The type is a kind of work orders whose documents are edited elsewhere (by its TFORMS
    // and FORMAT); a register component given is adapted to it. Every caller asks this one.
    std::function<bool(const QString& tForms, const QString& format, TTfCom* com)> IsNaradRegister;
};
TDocEditPermissionSteps& DocEditPermissionSteps();
