#pragma once
// A change of a card's personnel number: the check that the new number may be taken, which
// collects the rows of the subordinate tables that are to receive it, and the change of the
// card and those rows in one transaction.

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// One subordinate table to receive the new number: every row with the old one, or only the
// rows whose primary key holds one of the typed values.
struct TTabNChange {
    QString Alias;
    QString KeyField;  // the physical name of the primary key; empty for the whole table
    std::vector<QVariant> Keys;
};
using TTabNChangeList = std::vector<TTabNChange>;

// The number of the card being edited as it was before the edit.
QString& CurrentTabN();
// The rows that the last successful check of an existing card collected; none after a
// failed check or a change.
std::optional<TTabNChangeList>& TabNChangeList();

// Normalises newNumber (trimmed, padded with "0" to the size of KADRY.TAB_N) and tells
// whether it may be taken; a refusal has been shown.
bool CheckTabNChange(const QString& oldNumber, QString& newNumber, bool newCard);
// Writes the new number into the rows the check collected, in the transaction open on the
// card index's database or in one of its own; raises on an error, the list consumed anyway.
void ChangeTabNInTables(const QString& oldNumber, const QString& newNumber);
// The card's number and its dependent rows changed together after a successful check: true
// when stored; an error is shown and leaves every table and the card as they were.
bool ChangeCardTabN(const QString& oldNumber, const QString& newNumber);
