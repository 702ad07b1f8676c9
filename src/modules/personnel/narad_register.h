#pragma once
// What the program knows of the document types that keep a list of workers (work orders in
// NARAD with their lines in NARAD_M, orders in PRIKAZ with lines in PRIKAZ_M, pay statements,
// summary lists and bonus forms): which of them are entered elsewhere and only viewed here,
// how a register over NARAD is adapted (columns hidden per subordinate table form, the other
// modules' buttons hidden, its cells guarded), and the line table behind a document type.

#include <QString>
#include <QStringList>

class TDescript;
class TTfCom;
class TTfColumn;
class TTfInfo;
class TXTable;

// A line table: its alias, whether its documents are handled only by other modules, whether
// its registers keep the RELOAD button.
struct TPrikazTable {
    const char* Alias;
    bool Elsewhere;
    bool KeepsReload;
};

// The entry of the line table (letter case ignored), or null.
const TPrikazTable* FindPrikazTable(const QString& tableAlias);
// The built-in list of hidden columns for the table or its table form; `out` unchanged when
// none matches.
void DefaultHiddenColumns(QString& out, const QString& tableAlias, const QString& formAlias);
// The records of the settings hid + form and his + form.
TDescript HiddenColumnsRecord(const QString& formAlias, const QString& defaultList);
TDescript HiddenShpzRecord(const QString& formAlias);
// The stored list of hidden columns of the form (the built-in one while none is stored); true
// when it is not blank.
bool HiddenColumnsSetting(QString& out, const TPrikazTable& entry, const QString& formAlias);
// A column's name in those lists: its field alias for a plain table field, else its own name.
QString RegisterColumnName(const TTfColumn& column);

// True when documents of the type (its TFORMS and FORMAT) are only viewed in this program;
// a register component given whose description's table is exactly NARAD is adapted: columns
// hidden, buttons hidden and, for a type edited here, its cells guarded.
bool IsNaradRegister(const QString& tForms, const QString& format, TTfCom* com);
// The table alias of the type's subordinate table form; empty when it names none. Raises the
// silent abort when the type cannot be read, and the message of a form with no description.
QString ReeTfAliasOfDocType(qint32 type, TXTable* table);
// The cell guard of NARAD registers and of the lines of such documents.
void NaradBeforeEditCell(TTfCom& com);

// Start-up: the register steps and the deletion's.
void InstallNaradRegisters();
