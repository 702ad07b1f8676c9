#pragma once
// A table's structure as the administrator's structure window lists it: the work tables
// TBLINFO (the fields) and TBLINDEX (the indexes) refilled from its description, the field
// list as a text file, and the check that lists the index names repeated among the tables of
// one database alias. Both work tables are shared by everybody on the database, so every
// program run keeps and clears only its own rows, known by their OWNER_KEY.

#include <QString>
#include <QStringList>

#include <functional>

class TTblField;
class TTblInfo;

// The key of this program run's rows (made once per run).
QString StructOwnerKey();

// Deletes the owner's rows of the work table; false, with nothing done, when its description
// cannot be read. A failing statement raises.
bool ClearStructRows(const QString& workAlias, const QString& owner);

// The owner's rows of TBLINFO and TBLINDEX replaced by the fields and the indexes of `info`.
// A field's reference-book link comes from the table's own table form (the form of the same
// alias over the same table) when that form links the field, else from the description.
// " Не найдено описание таблицы TBLINFO" (or TBLINDEX) when a work table is not described.
void FillStructRows(const TTblInfo& info, const QString& owner);
// The default value of a field as the list shows it.
QString FieldDefaultText(const TTblField& field);

// The lines of the text file of the owner's TBLINFO rows, under "Структура таблицы " and the
// caption: padded columns or, with `tabs`, tab-separated ones; only the columns the table form
// TBLINFO marks for look-up mode when it marks any.
QStringList StructTextLines(const QString& caption, bool tabs, const QString& owner);
// The lines into the file in Windows-1251, each ended by CR LF, through a temporary file;
// raises with the reason when the file cannot be written.
void SaveStructText(const QString& path, const QStringList& lines);

// The check of index names: the owner's rows of TBLINDEX replaced by every index of the tables
// of the database alias whose name (letter case ignored) another index carries too, NOM being
// the name's group. `goOn` is asked before each table; false ends the check with what it has.
// The number of rows written.
int CheckIndexNames(const QString& databaseAlias, const QString& owner, const std::function<bool()>& goOn = {});
