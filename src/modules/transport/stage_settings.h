#pragma once
// What the stage settings window keeps of a stage apart from its widgets: the special fills of
// its main map as stored in TRANS_FL, the fields of that map, the main map generated from a
// target's description, the monthly file found for a "гмм" name, the month of the last run
// as the window shows it, and the check of the stage's SQL fragments against its source.

#include "modules/transport/transport_stage.h"

#include <QString>
#include <QStringList>

#include <vector>

// One special fill of a target field; kind 0 is "Код документа".
struct TSpecFill {
    int Kind = 0;
    QString Description;
    QString FieldToFill;
    QString TypeField;
    QString NumberField;
    bool Modified = false;
};

// The fills of a stage's main map with a modified flag of the list's own.
class TSpecFillList {
public:
    std::vector<TSpecFill> Items;
    bool Modified = false;
    // The list's flag or the flag of any fill.
    bool IsModified() const;
    // Sets the list's flag and the flag of every fill.
    void SetModified(bool value);
};

// One field of the stage's main map: its alias (PRIEM) and caption (NAME).
struct TOneField {
    QString Name;
    QString Caption;
};

class TFieldList {
public:
    std::vector<TOneField> Items;
    // The first field whose name equals `name` exactly; -1 when none.
    int IndexOf(const QString& name) const;
};

// A stored ISTOCH_EXP as a fill: a carriage return, then five parts at ";" ("kind;field;
// description;type field;number field"). Any other text is no fill and answers false.
bool ParseSpecFillText(const QString& text, TSpecFill& fill);
// The stored text of a fill.
QString SpecFillText(const TSpecFill& fill);

// The fields of the stage's main map in the order read, its fills, and the fields that held a
// fill when read.
void ReadStageFills(const TTransportNames& names, const QString& code, TFieldList& fields, TSpecFillList& fills,
                    QStringList& filled);
// Writes the fills of an edited list into the main map of the stage, in one transaction: the
// fields that held a fill are emptied, then every modified fill is written into its field.
// Only an administrator writes; the change is written to the audit log.
void WriteStageFills(const TTransportNames& names, const QString& code, const QStringList& filled, const TSpecFillList& fills);

// The file a monthly name stands for: the first file, in name order, of the name's folder
// whose name is the name's with three digits in place of "гмм" (the extension "гмм", or
// "гмм" ending the base name before ".dbf"); empty when none.
QString FindMonthlyFile(const QString& name);

// One generated row of a main map.
struct TMapRow {
    QString Priem;
    QString Name;
    QString Expression;
};
// A row per field of the target, in its order, without the run marks ETAP and GM_TRAN; the
// expression is the field's physical name when the source has a field of that name (letter
// case ignored).
std::vector<TMapRow> GeneratedMainMap(const TTblInfo& target, const QStringList& sourceFields);

// MTRAN as the window shows it ("Май 2003 г."), "<не проводился>" for anything but six digits.
QString TransportDateText(const QString& mtran);

// The stage's SQL condition and date expression are accepted only once the source query that
// joins them prepares on the source's database; a file source takes none. Raises the server's
// message or the window's own.
void CheckSourceFragments(const QString& alias, const QString& source, const QString& filterSql, const QString& dateSql);

// The stage code as the window accepts it: not blank, at most 8 characters.
void CheckStageCode(const QString& code);

// The TRANSP row of a stage as the window edits it.
struct TStageValues {
    QString Code, Name, SourceAlias, Source, FilterSql, FilterFml, DateSql, DateFml, Target, DupField, DateField, AutoInc;
    QString Mtran;  // read only
    bool Monthly = false, OwnJournal = false, SkipDuplicates = false;
    int Group = 0;
};
// False when no row has the code.
bool ReadStageValues(const TTransportNames& names, const QString& code, TStageValues& values);

// The next free stage code: the largest code plus one, filled on the left with "0".
QString NextStageCode();

// Asked when the code is used by another stage: true to take the next free code.
using TUsedCodeAsk = std::function<bool(const QString& code)>;
// Writes the stage's row in one transaction of the settings' database: a new stage is inserted
// with its group, an existing one updated by its code at load. A code new or changed that
// another stage holds asks first: yes takes the next free code into the values, no aborts
// (EAbort) before anything is written. A changed code reaches every TRANS_FL and TRANSTOV row
// of the stage. `more` runs inside the same transaction after the row. Every value is bound;
// an empty text is stored NULL. Only an administrator saves; SQL fragments are checked first
// and the save is written to the audit log.
void SaveStageValues(const TTransportNames& names, TStageValues& values, bool isNew, const QString& codeAtLoad,
                     const TUsedCodeAsk& askUsed, const std::function<void()>& more = {});

// One goods section (TRANSTOV row) as the window edits it; CODETOVIST is kept with its ">"
// when the SQL selection is on.
struct TGoodsValues {
    int Code = 0;
    QString Name, Target, Source, MainKey, GoodsKey, KeyField, Relation, AutoInc;
    bool SqlMode = false;
};
// The stored key expression of the main row: ">" marks the SQL selection.
QString StoredMainKey(const TGoodsValues& goods);
void TakeStoredMainKey(TGoodsValues& goods, const QString& stored);
// The goods sections of a stage in the table's order.
std::vector<TGoodsValues> ReadGoodsSections(const TTransportNames& names, const QString& code);
// A new section of the stage, named "Товарный раздел", its code the largest of the whole
// TRANSTOV plus one; written at once. Returns the code.
int AddGoodsSection(const TTransportNames& names, const QString& stageCode);
// Writes the section's row under the stage code; inside the caller's transaction.
void WriteGoodsSection(const TTransportNames& names, const QString& stageCode, const TGoodsValues& goods);
// Deletes the section with its goods field map, in one transaction.
void DeleteGoodsSection(const TTransportNames& names, int code);
// The goods map generated from the goods target: every field, its expression the goods
// target alias, "." and the source's field of the same physical name or alias.
std::vector<TMapRow> GeneratedGoodsMap(const TTblInfo& target, const QStringList& sourceFields);

// Deletes a stage with its field maps and goods sections, in one transaction.
void DeleteStage(const TTransportNames& names, const QString& code);
// Deletes a group (TRANSGRP by its COD); with its stages, their maps and goods sections too.
void DeleteStageGroup(const TTransportNames& names, int group, bool withStages);
// Copies a stage from the database of the alias (the settings' own database when empty) as a
// new stage of the group: the next free code, its field maps and goods sections with new
// section codes, the goods maps relinked to them; one transaction. Returns the new code.
QString CopyStage(const TTransportNames& names, const QString& sourceDatabase, const QString& sourceCode, int group);

// Inside the caller's transaction (the table form's delete of the stage's or group's row):
// the stage's field maps and goods sections; the stages of a group with theirs.
void DeleteStageMaps(const TTransportNames& names, const QString& code);
void DeleteGroupStages(const TTransportNames& names, int group);
// The stages of a group with their maps and sections, in one transaction of their own.
void DeleteStageGroupStages(const TTransportNames& names, int group);
