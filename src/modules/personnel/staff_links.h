#pragma once
// Staff fields linked to a reference book whose rows describe a staff unit or an employee's
// assignment: the value checked or chosen there and the other fields of its link group filled
// from the same row, the wage-parameter placeholders PARAM11 and PARAM12 read through the
// row's staff category; and the exported choice of an assignment for a staff document.

#include <QString>

#include <vector>

class TField;
class TMasOb;
class TMesto;
class TTblField;
class TXTable;
struct TFieldActionEnv;
struct TValidInfo;

namespace StaffLinkText {
inline constexpr char16_t NotFound[] = u" не найден";
inline constexpr char16_t BadShtat[] = u"Таблица с псевдонимом SHTAT описана неверно";
inline constexpr char16_t BadKodtab[] = u"Таблица с псевдонимом KODTAB описана неверно";
inline constexpr char16_t AssignmentCaption[] = u"Выбор назначения";
inline constexpr char16_t NoTabN[] = u"Сначала укажите табельный номер!";
inline constexpr char16_t NoLinkHead[] = u"Для поля ";
inline constexpr char16_t NoLinkTail[] = u" не описана связь со справочником";
}  // namespace StaffLinkText

// The field's value found (check) or a row chosen (choose, restricted by `restriction` when it
// is not blank) in its reference book, and its link group filled from that row. The group's
// fields it changed and the table's calculated, looked-up and decoded columns go to
// `changed` when given. The table's mark of a change by the program is put back as it was.
bool StaffLinkLookup(TXTable& table, TTblField& field, std::vector<TField*>* changed, const QString& restriction,
                     bool choose);
// The first and second wage-parameter codes of a staff category (SHTAT, then the pay codes of
// kinds "РЧ" and "РД" in KODTAB): how many were found.
int CategoryWageCodes(QString codes[2], int category);

void TNaznoValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

// The staffing column SHT_KOD of the work orders (NARAD and their lines NARAD_M) whose book's
// table form works on SHTRAS: F7 chooses in the book, a typed code is checked there (a blank
// one, or one the program writes, is not); both fill the code's link group. False for any
// other field. The check raises to refuse the code.
bool WorkOrderStaffLookup(TField& field);
void WorkOrderStaffCheck(TField& field);
// Start-up: the work orders' staffing column in the registers' look-ups and checks.
void InstallWorkOrderStaffColumn();
