#pragma once
// The set-up of a register as it opens: which document type it shows (given by the form's key
// restriction, the only type of the form, or chosen by the user with the last choice
// remembered), the checks of the form against the type, the register state, the buttons and
// rights the type allows, and the first period of its temporary copy.

#include <QString>

#include <functional>

class TTfInfo;
class TTfREE;
class TDataSet;
class TTblInfo;
class TTempCargo;
class TTfCom;

// The texts of the set-up.
namespace ReeSetupText {
inline constexpr char16_t NotUsed1[] = u"Табличная форма с псевдонимом ";
inline constexpr char16_t NotUsed2[] = u"\nне используется в справочнике типов документов";
inline constexpr char16_t NoTypeField1[] = u"В описании таблицы ";
inline constexpr char16_t NoTypeField2[] = u"\nотсутствует поле с псевдонимом TYP_D";
inline constexpr char16_t UnknownType1[] = u"В настройке табличной формы с псевдонимом ";
inline constexpr char16_t UnknownType2[] = u"\nуказан неизвестный тип документа: ";
inline constexpr char16_t NoRegister[] =
    u"Для типа документа, заданного в настройке табличной\nформы, хранение в реестре не предусмотрено";
inline constexpr char16_t OtherTable[] =
    u"Тип документа, заданный в настройке табличной формы,\nсправочником видов документов связан с другой таблицей";
inline constexpr char16_t LastTypeCaption[] = u"Последний тип документа";
}  // namespace ReeSetupText

// The OnInit step of the registers; cancels the opening with the silent abort after its
// message, or raises the refusals of a type kept in another register.
void SetUpRegister(TTfREE& ree, TTfCom& com);
// Restricts the temporary copy to the current record of a look-up window's table: the first
// field of the description as a condition of its own with the value bound (IS NULL for a
// null). False when the description has no fields or the table lacks the first one.
bool RestrictCopyToRecord(TTempCargo& copy, const TTblInfo& info, TDataSet& lookupTable);

// What the personnel units give the set-up: the position columns of the register's table
// when positions are kept (kfg_Dolgn). Not set: nothing to set up.
struct TReeSetupSteps {
    std::function<void(TTblInfo& table, TTfInfo& form, bool grid)> DolgnTableInit;
};
TReeSetupSteps& ReeSetupSteps();

// Makes SetUpRegister the registers' OnInit step.
void InstallRegisterSetUp();

// The first period of a register of period kind "1", "3" or "9" from the type's REEPERIOD:
// the months `periodBeg` and `periodEnd` (yyyymm). `hasRgmField`: the table keeps a
// settlement month. `today` stands for the current month.
struct TReeFirstPeriod {
    QString Beg;
    QString End;
};
TReeFirstPeriod ReeFirstPeriod(const QString& periodKind, const QString& reePeriod, bool hasRgmField);
