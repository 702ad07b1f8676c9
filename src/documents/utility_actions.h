#pragma once
// The small field actions of document screen forms: the partner's bank account (checked and
// chosen), the buttons of the document-type card that choose the report templates, printed
// forms and screen forms of a type, the calculator, calendar and help buttons, and the kinds
// of activity (VID_PR_D, whose tax rate completes the sums) and of work (VID_RAB). Also the
// optional look-up hook of the sum fields and the start-up of the unit's shared state. The
// exported actions are registered by name.

#include "tableforms/field_actions.h"

#include <QString>

#include <functional>

class TMasOb;
class TMesto;
class TTblField;

namespace UtilityActionText {
inline constexpr char16_t AccountCaption[] = u"Выбор расчетного счета";
inline constexpr char16_t NoPartner[] = u"Сначала задайте код партнера";
inline constexpr char16_t OneAccount[] = u"Для физического лица предусмотрен только один расчетный счет";
inline constexpr char16_t NotHere[] = u"Эта операция здесь не предусмотрена!";
inline constexpr char16_t NoRegister[] = u"Сначала укажите псевдоним табличной формы!";
inline constexpr char16_t RepTooLong[] =
    u"Размер поля NAME_REP недостаточен для записи данных о всех выбранных Вами шаблонов отчетов";
inline constexpr char16_t SdTooLong[] =
    u"Размер поля NAME_SD недостаточен для записи всех выбранных Вами экранных и печатных форм";
}  // namespace UtilityActionText

// What the buttons ask of the window that shows the place: the help context number of the
// screen form (0 without one), and the help topic shown over it. The window layer installs it.
struct TUtilityWindows {
    std::function<qint32(TMesto& place)> FormHelpContext;
    std::function<void(TMesto& place, const QString& topic)> ShowHelp;
};
TUtilityWindows& UtilityWindows();

// An optional answer for F7 on the sums: true takes the look-up over. Empty after start-up;
// nothing in the program fills it.
using TSumLookupHook = std::function<bool(TMasOb& array)>;
TSumLookupHook& SumLookupHook();
// The hook's answer, false when it is empty.
bool CallSumLookupHook(TMasOb& array);
// Start-up: the hook empty and the last stage-duplication choice 0.
void InitFieldActionsUnit();

// The description of the place's field in the array's table (by name, then by alias); null
// when it has none. A look-up field is filled from its reference book (look-up mode 2 or 3).
TTblField* PlaceFieldDesc(TMesto& place, TMasOb& array);
bool IsLookupField(const TTblField* desc);

void TRs1Validaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TRs1Spraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TShablValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TCalcValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TCalendValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void THelpValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TVid_pr_dValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
// The document's sums completed by the rate, as the kind of activity's rate completes them.
void CompleteSumsByRate(TMasOb& array, TMesto& rate);
// A typed rate of tax completes the sums where no scheme of taxes governs them and no goods
// section keeps them.
void TNdsValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TVid_pr_dSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TVid_rabValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TVid_rabSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
