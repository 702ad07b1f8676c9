#pragma once
// The structure check of an extended table's opening: the question whether a missing table
// is to be made from its description, the dialog of the differences between the table and
// its description, and the indexes created at opening.

#include <QString>
#include <QStringList>

#include <functional>

class EDatabaseError;
class TXTable;

// What the differences dialog shows: the restructuring button only for an administrator
// whose program is not newer than the database.
struct TStruErrView {
    QString Caption;
    QString Message;
    QStringList Details;
    bool RestructVisible = true;
    QString CancelText;
};
// Shows the dialog modally; true when it was left with "Изменить структуру таблицы". Until
// the window is installed (the forms library does it) every answer is a refusal.
using TStruErrDialog = std::function<bool(const TStruErrView&)>;
TStruErrDialog SetTblStruErrDialog(TStruErrDialog dialog);

// The dialog's texts and gating for the table's differences, by the current user's kind,
// the program's version and the two versions of the database.
TStruErrView MakeStruErrView(const QString& alias, const QStringList& differences);
// The dialog shown over the view; true when the user chose the restructuring it offers.
bool ShowStruErrDialog(const TStruErrView& view);

// The opening could not read the physical table: when the catalogue confirms it is absent
// and the user is an administrator, asks whether to create it and creates it (never over an
// existing one). True when it was made.
bool OfferCreateTable(TXTable& table, const EDatabaseError& error);
// Shows the differences; true when the table was changed to match. When the described columns
// the table lacks are the only differences they are added, empty in the rows that stand;
// otherwise the table is restructured after its description (TTblMan::RestructTable, its
// dialog shown), which may change the description's physical name.
bool ResolveStructureDifferences(TXTable& table, const QStringList& differences);
// Creates the described indexes the opening did not find, the primary one first; a
// failure is shown and the table opens without that index. True when one was made.
bool CreateMissingTableIndexes(TXTable& table);
