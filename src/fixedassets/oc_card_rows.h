#pragma once
// A card's rows in the other fixed-asset tables: they follow the card's inventory number and
// group, go with the card, and keep the reference books whose codes cards use. Names of
// tables and columns come from the table dictionary; codes and values are bound.

#include <QString>
#include <QStringList>

class TField;
class TXTable;

// The tables that repeat a card's group (the short list) and the ones that hold any of its
// rows (the full list, also for a changed inventory number), in the order they are changed.
const QStringList& OCCardShortTables();
const QStringList& OCCardFullTables();

// Writes the changed field's new value into the card's rows of the listed tables, or deletes
// those rows. A listed table the dictionary does not describe is skipped; any other failure
// is collected and raised at the end as "Ошибка изменения таблиц : " + the aliases, so that
// the caller's transaction rolls back.
void ApplyCardToOCTables(TXTable& cardTable, TField* changedField, bool deleteRows);

// The card moves from `oldGroup` to `newGroup`: its rows in the tables of the old group that
// the new one does not use are deleted after the user agrees; "Отказ от переноса" otherwise.
void DropOldGroupTableRows(int oldGroup, int newGroup, const QString& cardCode);

// Refuses the deletion of a reference-book row whose code the cards' data still use.
void CheckOCRefCodeInUse(const QString& referenceAlias, int code);

// Deletes the card's rows in the subordinate tables of the settings, its group's card table
// and OC_MOVE (each once); the group missing from OC_GROUP is asked about.
void DeleteCardSubRows(TXTable& cardTable);

// Deletes the rows of the described table whose COD is the card's code; errors pass on.
void DeleteRowsByCod(const QString& cardCode, const QString& tableAlias);

// The group's tables: the pieces of SUB_TABLES and then TEMPTABLE_FORM when not among them;
// blank pieces are left out, names compare without letter case.
QStringList OCGroupTables(const QString& subTables, const QString& tempTable);

// The code text as an integer; raises "Недопустимый код: " + the text otherwise.
int OCCodeOf(const QString& text);

// Installs the functions above into the steps of the register and of the card form.
void InstallOCCardRowSteps();
