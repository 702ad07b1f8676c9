#pragma once
// The mileage table OC_PROB kept in step with the cards: one row per card and period with
// the period's mileage figures and copies of the card's and its vehicle's fields. The menu
// commands open it for a period; the fill writes, zeroes, supplements or deletes the rows of
// the current period for all departments or a department with the ones below it.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TDataSet;
class TQuery;
class TTblInfo;
class TTfCom;

// What the fill and the row change do.
enum TOCMileageMode : int { mmFill = 0, mmZero = 1, mmSupplement = 2, mmDelete = 3 };

// A condition over department codes whose codes travel as bound parameters.
struct TOCBoundCondition {
    QString Text;  // empty: no condition
    std::vector<std::pair<QString, QString>> Binds;
    void Bind(TQuery& query) const;
};

// "field IN (...)" over the department and every department below it in OTDEL, walked level
// by level; a department met twice (a cycle of parents) is listed once. A failed read of
// OTDEL reaches the caller: no condition is ever made without every department in it.
TOCBoundCondition DepartmentSubtreeCondition(const QString& department, const QString& fieldName);

// Whether the card takes a row in the current period: PROB not 0, a receipt date, and not
// disposed before the period. An unreadable value or a missing field gives false.
bool IsCardInMileagePeriod(TDataSet& card, const TTblInfo& cardDescription);

// The card's row of the current period written (new or overwritten) when it qualifies, or
// deleted when it does not; mode mmSupplement leaves an existing row as it is. Errors reach
// the caller, who decides whether the card's transaction is rolled back.
void WriteMileageRow(TDataSet& card, const TTblInfo& cardDescription, const TTblInfo& mileageDescription, int mode,
                     bool qualifies);

// The fields of the card's vehicle row (OC_PS) but COD and SUBCOD into the same-named fields
// of the mileage row being edited; the first vehicle row alone counts, and errors are ignored.
void CopyOCPSValues(TDataSet& mileageRow, const TTblInfo& mileageDescription);

// What a fill did: written (or deleted) cards and the ones that failed, as protocol lines.
struct TOCMileageFillResult {
    bool Done = false;         // the operation ran to its end
    int Cards = 0;             // cards seen by a fill or a supplement
    QStringList Failures;      // INW + ": " + the error, one a failed card
};

// Fill, zero, supplement or delete the rows of the current period. An empty department is
// every department. Errors are shown here; the success text only with reportResult, and a
// fill with failed cards ends with their protocol and the count in place of it.
TOCMileageFillResult FillMileageTable(int mode, const QString& department, bool withSubordinates, bool reportResult);

// The selected row of the mileage form: rewritten from its card (mode 0), its figures zeroed
// (1) or deleted (3).
void ChangeCardMileageRow(TDataSet& mileageTable, const TTblInfo& mileageDescription, int mode);

// A row for the card of the form's selected row, added by the named query OC_ADD_PROB.
void AddMileageRow(TTfCom& form);

// The menu commands "Ввод пробегов ОС" and "Просмотр пробегов ОС".
void InputMileage();
void ViewMileage();

// The set-up of the OC_PROB table form when it opens: the rows of the mileage period, the
// period in the caption, view-only unless it is the open current period. False for another
// table.
bool OCMileageFormInit(TTfCom& com);
