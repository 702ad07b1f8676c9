/*
 * Reads, checks and writes the settings of transport stages: the stage row, its field maps and its
 * goods sections. The SQL is built from the table descriptions in TTransportNames, which turn
 * aliases into physical names. SaveStageValues checks the code and the SQL fragments first, then
 * writes the row and the caller's further writes in one transaction. Adding or deleting a section,
 * deleting and copying go through InTransaction, while DeleteStageMaps and DeleteGroupStages open
 * none and so can join the caller's. Two static column tables tie aliases to value members and
 * drive reading and writing alike.
 */
#include "modules/transport/stage_settings.h"

#include "admin/audit_log.h"
#include "common/month_texts.h"
#include "config/store_environment.h"
#include "modules/transport/transport_texts.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"
#include "commondb/next_keys.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

QString FieldsTable(const TTransportNames& names)
{
    return SqlIdentifier(names.Fields.PhysicalName, names.Fields.EffectiveServerKind(), true);
}

// The rows of the stage's main map: no goods section.
QString MainMapCondition(const TTransportNames& names)
{
    // Both NULL and 0 mark a main map row; a test for 0 alone would miss the NULL rows, since NULL
    // = 0 is not true in SQL. The brackets keep the OR together when a caller appends a further
    // AND, as WriteStageFills does.
    return names.Field("ETAP") + QStringLiteral(" = :etap AND (") + names.Field("TOVRAZD") + QStringLiteral(" IS NULL OR ") +
           names.Field("TOVRAZD") + QStringLiteral(" = 0)");
}

// Three characters long; FindMonthlyFile relies on that when it chops three characters and puts
// three digits in their place.
const QString kMonth = QStringLiteral("гмм");

}  // namespace

bool TSpecFillList::IsModified() const
{
    return Modified || std::any_of(Items.begin(), Items.end(), [](const TSpecFill& f) { return f.Modified; });
}

// Sets the list's flag and each item's alike, because IsModified looks at both: clearing one kind
// alone could leave the list reported as changed.
void TSpecFillList::SetModified(bool value)
{
    Modified = value;
    for (TSpecFill& f : Items) f.Modified = value;
}

// Compares case-sensitively and gives the first match, or -1 when the name is not in the list.
int TFieldList::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Name == name) return int(i);
    return -1;
}

// Tells a special fill from an ordinary source expression by its leading carriage return, then
// needs exactly five parts split by semicolons, the first a number. A carriage return followed by
// "2;PRICE;Price;KIND;NUM" gives Kind 2, FieldToFill PRICE, Description Price, TypeField KIND and
// NumberField NUM. On false `fill` is untouched.
bool ParseSpecFillText(const QString& text, TSpecFill& fill)
{
    if (!text.startsWith(u'\r')) return false;
    const QStringList parts = text.split(u';');
    if (parts.size() != 5) return false;
    bool ok = false;
    // trimmed() takes off the leading carriage return, which is still part of the first piece.
    const int kind = parts[0].trimmed().toInt(&ok);
    if (!ok) return false;
    fill = TSpecFill{kind, parts[2], parts[1], parts[3], parts[4], false};
    return true;
}

// The reverse of ParseSpecFillText; the order of the parts here and there must stay the same. The
// texts must hold no semicolon, or the split gives more than five parts.
QString SpecFillText(const TSpecFill& fill)
{
    return u'\r' + QString::number(fill.Kind) + u';' + fill.FieldToFill + u';' + fill.Description + u';' + fill.TypeField + u';' +
           fill.NumberField;
}

// Appends to the three lists without clearing them. Each main map row goes to `fields`, but only a
// row whose expression parses as a special fill goes to `fills`, and its target field to `filled`,
// the list WriteStageFills takes to know which expressions to clear.
void ReadStageFills(const TTransportNames& names, const QString& code, TFieldList& fields, TSpecFillList& fills, QStringList& filled)
{
    TQuery q;
    q.DatabaseName = names.Fields.Database;
    q.SQL << QStringLiteral("SELECT ") + names.Field("PRIEM") + u',' + names.Field("NAME") + u',' + names.Field("ISTOCH_EXP") +
                 QStringLiteral(" FROM ") + FieldsTable(names) + QStringLiteral(" WHERE ") + MainMapCondition(names);
    q.ParamByName(QStringLiteral("etap")).SetAsString(code);
    for (q.Open(); !q.Eof(); q.Next()) {
        const auto text = [&](int i) { return q.Fields()[i].IsNull() ? QString() : q.Fields()[i].AsString(); };
        fields.Items.push_back({text(0).trimmed(), text(1).trimmed()});
        TSpecFill fill;
        // The text is passed untrimmed: trimming would strip the carriage return by which a fill
        // is recognised.
        if (!ParseSpecFillText(text(2), fill)) continue;
        fills.Items.push_back(fill);
        filled << fill.FieldToFill;
    }
}

void WriteStageFills(const TTransportNames& names, const QString& code, const QStringList& filled, const TSpecFillList& fills)
{
    RequireAdministratorRight();
    TXTransaction transaction(names.Fields.Database);
    transaction.Start();
    TQuery update;
    update.DatabaseName = names.Fields.Database;
    update.SQL << QStringLiteral("UPDATE ") + FieldsTable(names) + QStringLiteral(" SET ") + names.Field("ISTOCH_EXP") +
                      QStringLiteral(" = :istoch_exp WHERE ") + MainMapCondition(names) + QStringLiteral(" AND ") + names.Field("PRIEM") +
                      QStringLiteral(" = :priem");
    // Runs the one prepared UPDATE for a single target field. An empty text is stored as NULL, and
    // the type is set first so that the NULL parameter has one too.
    const auto write = [&](const QString& field, const QString& text) {
        update.ParamByName(QStringLiteral("etap")).SetAsString(code);
        update.ParamByName(QStringLiteral("priem")).SetAsString(field);
        TParam& p = update.ParamByName(QStringLiteral("istoch_exp"));
        p.DataType = ftString;
        text.isEmpty() ? p.Clear() : p.SetAsString(text);
        update.ExecSQL();
    };
    try {
        // The clearing must come before the writing: a field that is in both lists would otherwise
        // lose the text just written to it.
        for (const QString& field : filled) write(field, QString());
        for (const TSpecFill& fill : fills.Items)
            if (fill.Modified) write(fill.FieldToFill, SpecFillText(fill));
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
    // Logged after the commit, so a write that was rolled back leaves no audit entry.
    TChangeMetaDataEvent event(T(TransportSettingsText::AuditFills).arg(code));
    AuditLog().Write(&event);
}

// Finds an existing file for a name that ends in the month marker, with or without an extension.
// "salesгмм.dbf" becomes the pattern "sales[0-9][0-9][0-9].dbf"; with sales401.dbf and
// sales402.dbf in the folder the result is the path of sales401.dbf, the first by name. A name
// without the marker, or one that matches no file, gives an empty string.
QString FindMonthlyFile(const QString& name)
{
    const QFileInfo info(name);
    QString pattern;
    if (info.fileName().endsWith(kMonth, Qt::CaseInsensitive)) pattern = info.fileName().chopped(3) + QStringLiteral("[0-9][0-9][0-9]");
    else if (info.completeBaseName().endsWith(kMonth, Qt::CaseInsensitive))
        pattern = info.completeBaseName().chopped(3) + QStringLiteral("[0-9][0-9][0-9].") + info.suffix();
    else return {};
    QDir dir = info.dir();
    const QStringList found = dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

// Proposes one row per target field and pairs it with a source field of the same physical name,
// ignoring case. A field without a match still gets a row, with an empty source. ETAP and GM_TRAN
// are left out of the map.
std::vector<TMapRow> GeneratedMainMap(const TTblInfo& target, const QStringList& sourceFields)
{
    std::vector<TMapRow> rows;
    for (int i = 0; i < target.Fields.Count(); ++i) {
        const TTblField* f = target.Fields.GetItem(i);
        if (f->Alias.compare(QStringLiteral("ETAP"), Qt::CaseInsensitive) == 0 ||
            f->Alias.compare(QStringLiteral("GM_TRAN"), Qt::CaseInsensitive) == 0)
            continue;
        const bool inSource = sourceFields.contains(f->FieldName, Qt::CaseInsensitive);
        rows.push_back({f->Alias, f->Caption, inSource ? f->FieldName : QString()});
    }
    return rows;
}

// Turns a year and month stored as six digits into words: "202403" gives month 3 and the year
// 2024. Text of another length, with other characters, or with a month outside 1 to 12, such as
// "202413", gives the "never run" text.
QString TransportDateText(const QString& mtran)
{
    const QString m = mtran.trimmed();
    const bool digits = m.size() == 6 && std::all_of(m.begin(), m.end(), [](QChar c) { return c.isDigit(); });
    // A malformed text becomes month 0, which the range test below turns away together with real
    // out-of-range months.
    const int month = digits ? m.right(2).toInt() : 0;
    if (month < 1 || month > 12) return T(TransportSettingsText::NeverRun);
    return MonthName(month, true) + u' ' + m.left(4) + QStringLiteral(" г.");
}

// Tries the two SQL fragments on the source itself, so that a mistake shows when the stage is
// saved. With both fragments blank it returns at once, and neither the alias nor the source name
// is looked at. Otherwise alias, source name and database are checked in that order before the
// query is opened.
void CheckSourceFragments(const QString& alias, const QString& source, const QString& filterSql, const QString& dateSql)
{
    const bool blankFilter = filterSql.trimmed().isEmpty(), blankDate = dateSql.trimmed().isEmpty();
    if (blankFilter && blankDate) return;
    if (alias.trimmed().isEmpty()) throw Exception(T(TransportText::SqlOnFile).arg(source));
    if (source.trimmed().isEmpty()) throw Exception(T(TransportSettingsText::NoSourceName));
    if (!Session().IsAlias(alias) && !Session().FindDatabase(alias)) throw Exception(T(TransportText::NoAlias).arg(alias));
    // The run's own query, kept empty by its first condition.
    QString sql = QStringLiteral("Select * From ") + source + QStringLiteral(" Where 1 = 0");
    // A date fragment DOC_DATE gives "Where 1 = 0 AND (DOC_DATE>=:TRANSP_BEG)". The brackets
    // matter: an OR inside a fragment without them would escape the 1 = 0 and could fetch the
    // whole source.
    if (!blankDate) sql += QStringLiteral(" AND (") + dateSql + QStringLiteral(">=:TRANSP_BEG)");
    if (!blankFilter) sql += QStringLiteral(" AND (") + filterSql + u')';
    TQuery q;
    q.DatabaseName = alias;
    q.SQL << sql;
    // The parameter is in the SQL only when there is a date fragment. The query returns no rows
    // anyway, so today's date serves just to give the parameter a date value.
    if (!blankDate) q.ParamByName(QStringLiteral("TRANSP_BEG")).SetAsDate(QDate::currentDate());
    try {
        q.Open();
    } catch (const std::exception& e) {
        throw Exception(T(TransportSettingsText::BadFragment).arg(QString::fromUtf8(e.what())));
    }
}

// Measures the trimmed code, so eight characters with blanks around them pass and nine are
// refused. The code is not changed here; the caller trims it.
void CheckStageCode(const QString& code)
{
    if (code.trimmed().isEmpty()) throw Exception(T(TransportSettingsText::CodeBlank));
    if (code.trimmed().size() > 8) throw Exception(T(TransportSettingsText::CodeTooLong));
}

namespace {

// The TRANSP fields the window writes, by alias, with the member of the values.
struct TStageColumn {
    // Serves twice: to find the field in the description of TRANSP and as the name of the SQL
    // parameter in WriteStageRow.
    const char* Alias;
    // Each row of kStageColumns sets exactly one of Text and Flag. The loops test Text and use
    // Flag unchecked when Text is null, so a row with neither would dereference a null member
    // pointer.
    QString TStageValues::*Text;
    bool TStageValues::*Flag;
};
// ReadStageValues, InsertStageRow and WriteStageRow all loop over this table, so a row added here
// is read, inserted and updated at once. SUBCOD and MTRAN are kept out: the group is written on
// insert only, MTRAN is only read, and an update leaves both alone.
const TStageColumn kStageColumns[] = {
    {"ETAP", &TStageValues::Code, nullptr},           {"NAME", &TStageValues::Name, nullptr},
    {"ISTOCH", &TStageValues::Source, nullptr},       {"FILTR_SQL", &TStageValues::FilterSql, nullptr},
    {"FILTR_JPFT", &TStageValues::FilterFml, nullptr}, {"FDATEI_SQL", &TStageValues::DateSql, nullptr},
    {"FDATEI_JPFT", &TStageValues::DateFml, nullptr}, {"ALIASI", &TStageValues::SourceAlias, nullptr},
    {"PRIEM", &TStageValues::Target, nullptr},        {"DUPPRIEM", &TStageValues::DupField, nullptr},
    {"THIS_G_X_ZEB_SQL", nullptr, &TStageValues::OwnJournal}, {"DATEPRIEM", &TStageValues::DateField, nullptr},
    {"GMMFILE", nullptr, &TStageValues::Monthly},     {"AUTOINCOSN", &TStageValues::AutoInc, nullptr},
    {"NOTRANSPDUP", nullptr, &TStageValues::SkipDuplicates},
};

QString StagesTable(const TTransportNames& names)
{
    return SqlIdentifier(names.Stages.PhysicalName, names.Stages.EffectiveServerKind(), true);
}

// Trims the text and stores a blank one as NULL; the type is set before Clear so that the NULL is
// bound as a string.
void BindText(TParam& p, const QString& text)
{
    p.DataType = ftString;
    const QString v = text.trimmed();
    v.isEmpty() ? p.Clear() : p.SetAsString(v);
}

// Compares the code as given, so the caller passes it already trimmed, as SaveStageValues does.
bool CodeUsed(const TTransportNames& names, const QString& code)
{
    TQuery q;
    q.DatabaseName = names.Stages.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + StagesTable(names) + QStringLiteral(" WHERE ") + names.Stage("ETAP") +
                 QStringLiteral(" = :etap");
    q.ParamByName(QStringLiteral("etap")).SetAsString(code);
    q.Open();
    return q.Fields()[0].AsInteger() > 0;
}

}  // namespace

namespace {
// Declared ahead because SaveStageValues calls it, while the body follows further down with
// InsertStageRow.
void WriteStageRow(const TTransportNames& names, const TStageValues& v, bool isNew, const QString& codeAtLoad);
}  // namespace

// Returns false and leaves `v` untouched when no stage has this code, which is also how the
// stages' table form notices that an open window's stage was deleted. A column that the result
// lacks reads as an empty text, like NULL.
bool ReadStageValues(const TTransportNames& names, const QString& code, TStageValues& v)
{
    TQuery q;
    q.DatabaseName = names.Stages.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + StagesTable(names) + QStringLiteral(" WHERE ") + names.Stage("ETAP") +
                 QStringLiteral(" = :etap");
    q.ParamByName(QStringLiteral("etap")).SetAsString(code);
    q.Open();
    if (q.Eof()) return false;
    const auto field = [&](const char* alias) { return q.FindField(names.Stages.FieldNameByAlias(QLatin1String(alias))); };
    const auto text = [&](const char* alias) {
        TField* f = field(alias);
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    };
    for (const TStageColumn& c : kStageColumns) {
        // Flags are read as numbers: "1" gives true, while NULL, "0" or text that is no number
        // gives false.
        if (c.Text) v.*c.Text = text(c.Alias);
        else v.*c.Flag = text(c.Alias).toInt() != 0;
    }
    v.Mtran = text("MTRAN");
    v.Group = text("SUBCOD").toInt();
    return true;
}

// Only proposes a code from the rows stored now and reserves nothing, so another user may take it
// before it is written.
QString NextStageCode()
{
    TXTable t;
    t.SetTblAlias(QStringLiteral("TRANSP"));
    t.Open();
    return SelectMaxValueByName(t, t.TblInfo().FieldNameByAlias(QStringLiteral("ETAP")), u'0');
}

// Works in a fixed order: right, code and fragments are checked and a clash of codes is settled
// before the transaction starts, so no question waits for the user inside it. `v.Code` comes back
// trimmed and perhaps replaced, and the caller must go on with that value. `more` runs after the
// row is written but before the commit, so an exception from it undoes the row as well.
void SaveStageValues(const TTransportNames& names, TStageValues& v, bool isNew, const QString& codeAtLoad, const TUsedCodeAsk& askUsed,
                     const std::function<void()>& more)
{
    RequireAdministratorRight();
    v.Code = v.Code.trimmed();
    CheckStageCode(v.Code);
    CheckSourceFragments(v.SourceAlias, v.Source, v.FilterSql, v.DateSql);
    // A stage that keeps its code skips the test, because it would find its own row and count as a
    // clash.
    if (isNew || v.Code != codeAtLoad.trimmed()) {
        // A loop, not a single test, as the newly proposed code may be taken too. Without
        // `askUsed`, or when it answers no, the save ends with EAbort before anything is written.
        while (CodeUsed(names, v.Code)) {
            if (!askUsed || !askUsed(v.Code)) throw EAbort();
            v.Code = NextStageCode();
        }
    }
    TXTransaction transaction(names.Stages.Database);
    transaction.Start();
    try {
        WriteStageRow(names, v, isNew, codeAtLoad);
        if (more) more();
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
    TChangeMetaDataEvent event(T(TransportSettingsText::AuditSave).arg(v.Code));
    AuditLog().Write(&event);
}

namespace {

// A new stage goes through the table layer, so that what the description of TRANSP checks
// (required fields, unique values, value checks, its event procedures) refuses a bad row. A
// value refused by its field's check is told by the table and the save ends silently; an
// empty text stays NULL.
void InsertStageRow(const TStageValues& v)
{
    TXTable t;
    t.SetTblAlias(QStringLiteral("TRANSP"));
    t.Open();
    t.Append();
    try {
        const auto put = [&](const char* alias, const QVariant& value) {
            if (!t.CallCheckingErrors(t.FieldByAlias(QLatin1String(alias)), value, nullptr)) throw EAbort();
        };
        put("SUBCOD", v.Group);
        for (const TStageColumn& c : kStageColumns) {
            // Flags are always put, as 1 or 0, so a new row holds 0 and not NULL for an option
            // that is off.
            if (!c.Text) put(c.Alias, v.*c.Flag ? 1 : 0);
            else if (!(v.*c.Text).trimmed().isEmpty()) put(c.Alias, (v.*c.Text).trimmed());
        }
        t.Post();
    } catch (...) {
        // Drops the half-filled row when a value or the post was refused; after a completed post
        // the table is browsing again and there is nothing to cancel.
        if (t.State() != dsBrowse) t.Cancel();
        throw;
    }
}

// A new stage is handed to InsertStageRow; a stored one is updated by plain SQL and, if its code
// changed, its dependent rows are renamed as well. It opens no transaction, so the caller must
// hold one, or a failure halfway could leave maps under the old code.
void WriteStageRow(const TTransportNames& names, const TStageValues& v, bool isNew, const QString& codeAtLoad)
{
    if (isNew) {
        InsertStageRow(v);
        return;
    }
    TQuery q;
    q.DatabaseName = names.Stages.Database;
    QStringList columns, markers;
    for (const TStageColumn& c : kStageColumns) {
        columns << names.Stage(c.Alias);
        markers << QStringLiteral(":") + QLatin1String(c.Alias);
    }
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i) sets << columns[i] + QStringLiteral(" = ") + markers[i];
    q.SQL << QStringLiteral("UPDATE ") + StagesTable(names) + QStringLiteral(" SET ") + sets.join(u',') + QStringLiteral(" WHERE ") +
                 names.Stage("ETAP") + QStringLiteral(" = :OLD_ETAP");
    // The row is found by the code it had when loaded, since ETAP is itself among the columns
    // being set. OLD_ETAP is a separate parameter because :ETAP carries the new code.
    q.ParamByName(QStringLiteral("OLD_ETAP")).SetAsString(codeAtLoad.trimmed());
    for (const TStageColumn& c : kStageColumns) {
        TParam& p = q.ParamByName(QLatin1String(c.Alias));
        if (c.Text) BindText(p, v.*c.Text);
        else p.SetAsInteger(v.*c.Flag ? 1 : 0);
    }
    q.ExecSQL();
    const QString old = codeAtLoad.trimmed();
    // Changing "12" to "15" moves the map and section rows from 12 to 15; left behind, they would
    // belong to no stage. The comparison expects v.Code to be trimmed already, as SaveStageValues
    // leaves it.
    if (!old.isEmpty() && old != v.Code) {
        // Every row of the stage follows its code: the main map, the goods maps and sections.
        for (const TTblInfo* info : {&names.Fields, &names.Sections}) {
            const int kind = info->EffectiveServerKind();
            const QString etap = SqlIdentifier(info->FieldNameByAlias(QStringLiteral("ETAP")), kind);
            TQuery u;
            u.DatabaseName = info->Database;
            u.SQL << QStringLiteral("UPDATE ") + SqlIdentifier(info->PhysicalName, kind, true) + QStringLiteral(" SET ") + etap +
                         QStringLiteral(" = :NEW_ETAP WHERE ") + etap + QStringLiteral(" = :OLD_ETAP");
            u.ParamByName(QStringLiteral("NEW_ETAP")).SetAsString(v.Code);
            u.ParamByName(QStringLiteral("OLD_ETAP")).SetAsString(old);
            u.ExecSQL();
        }
    }
}

}  // namespace

namespace {

QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

// Resolves the alias to the physical field name and writes it as the table's server kind requires,
// so the SQL below can name columns by alias.
QString Column(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), info.EffectiveServerKind());
}

// The TRANSTOV fields the window writes, with the member of the values.
struct TGoodsColumn {
    const char* Alias;
    QString TGoodsValues::*Text;
};
// CODTOV and CODETOVIST are kept out and handled by hand: the first is the key that finds the row,
// the second packs two members into one text through StoredMainKey.
const TGoodsColumn kGoodsColumns[] = {
    {"NAME", &TGoodsValues::Name},           {"TOVRAZD", &TGoodsValues::Target},     {"TOVRAZDI", &TGoodsValues::Source},
    {"CODETOVTOV", &TGoodsValues::GoodsKey}, {"TOVAUTOINCTOV", &TGoodsValues::KeyField}, {"TOVRELEXPR", &TGoodsValues::Relation},
    {"AUTOINCTOV", &TGoodsValues::AutoInc},
};

// Binds a value as an integer only if the QVariant holds exactly an int; other types go as text.
// It opens no transaction of its own, so a caller with several statements has to provide one.
void Exec(const QString& database, const QString& sql, const std::vector<std::pair<QString, QVariant>>& binds)
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL << sql;
    for (const auto& [name, value] : binds) {
        TParam& p = q.ParamByName(name);
        value.typeId() == QMetaType::Int ? p.SetAsInteger(value.toInt()) : p.SetAsString(value.toString());
    }
    q.ExecSQL();
}

// Takes the maximum over the whole table, not one stage, because section codes are unique across
// stages. MAX over an empty table is NULL and counts as 0, so the first section gets code 1.
int LargestSectionCode(const TTransportNames& names)
{
    TQuery q;
    q.DatabaseName = names.Sections.Database;
    q.SQL << QStringLiteral("SELECT MAX(") + Column(names.Sections, "CODTOV") + QStringLiteral(") FROM ") + Table(names.Sections);
    q.Open();
    return q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsInteger();
}

// Binds the field's value as it was read, NULL included.
void BindAsRead(TParam& p, const TField& f)
{
    // The type is set even for NULL, so that the empty parameter still matches the column it was
    // read from.
    p.DataType = f.DataType();
    if (f.IsNull()) p.Clear();
    else p.SetAsVariant(f.AsVariant());
}

// Inserts a row into the described table: the values given by alias, the rest as `row` holds
// them (fields the row lacks stay out).
void InsertCopy(const TTblInfo& info, const TDataSet& row, const std::vector<std::pair<const char*, QVariant>>& given)
{
    QStringList columns, markers;
    std::vector<std::function<void(TQuery&)>> binds;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        // Parameters are named by position, so the field with index 2 is bound as :F2, whatever
        // characters its real name contains.
        const QString marker = QStringLiteral("F%1").arg(i);
        const auto own = std::find_if(given.begin(), given.end(), [&](const auto& g) { return f->Alias.compare(QLatin1String(g.first), Qt::CaseInsensitive) == 0; });
        TField* source = row.FindField(f->FieldName);
        // A field that is neither given nor present in the source row stays out of the INSERT, so
        // a row from another database whose table has fewer columns can still be copied.
        if (own == given.end() && !source) continue;
        columns << SqlIdentifier(f->FieldName, info.EffectiveServerKind());
        markers << u':' + marker;
        // A given value wins over the one in the source row; this is how CopyStage replaces codes
        // while the other fields go over as read.
        if (own != given.end()) {
            const QVariant v = own->second;
            // Binding is put off because the query gets its parameters only once the column list
            // is complete. The value is captured by copy; the branch below captures the source
            // field's pointer, so `row` must stay on its record until the insert has run.
            binds.push_back([marker, v](TQuery& q) {
                TParam& p = q.ParamByName(marker);
                if (v.isNull()) {
                    p.DataType = ftInteger;
                    p.Clear();
                } else if (v.typeId() == QMetaType::Int) p.SetAsInteger(v.toInt());
                else p.SetAsString(v.toString());
            });
        } else {
            binds.push_back([marker, source](TQuery& q) { BindAsRead(q.ParamByName(marker), *source); });
        }
    }
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("INSERT INTO ") + Table(info) + QStringLiteral(" (") + columns.join(u',') + QStringLiteral(") VALUES (") +
                 markers.join(u',') + u')';
    for (const auto& bind : binds) bind(q);
    q.ExecSQL();
}

// Runs the writes in one transaction of the settings' database and logs them.
template <class F>
void InTransaction(const TTransportNames& names, const QString& audit, F&& writes)
{
    // The right is checked before the transaction is opened. The transaction is that of the
    // stages' database, so the writes have to go there to be undone together.
    RequireAdministratorRight();
    TXTransaction transaction(names.Stages.Database);
    transaction.Start();
    try {
        writes();
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
    // Reached only after a commit. The text is built before the writes run, so it cannot contain a
    // value that they produce.
    TChangeMetaDataEvent event(audit);
    AuditLog().Write(&event);
}

}  // namespace

// Packs mode and key into the one CODETOVIST column: key "A+B" is stored as ">A+B" in SQL mode and
// as "A+B" otherwise.
QString StoredMainKey(const TGoodsValues& goods) { return (goods.SqlMode ? QStringLiteral(">") : QString()) + goods.MainKey; }

// The reverse of StoredMainKey: a leading ">" sets SqlMode and is cut off the key.
void TakeStoredMainKey(TGoodsValues& goods, const QString& stored)
{
    goods.SqlMode = stored.startsWith(u'>');
    goods.MainKey = goods.SqlMode ? stored.mid(1) : stored;
}

// Gives the stage's sections in order of their codes, NULL texts as empty strings; a stage without
// sections gives an empty vector.
std::vector<TGoodsValues> ReadGoodsSections(const TTransportNames& names, const QString& code)
{
    TQuery q;
    q.DatabaseName = names.Sections.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + Table(names.Sections) + QStringLiteral(" WHERE ") + Column(names.Sections, "ETAP") +
                 QStringLiteral(" = :etap ORDER BY ") + Column(names.Sections, "CODTOV");
    q.ParamByName(QStringLiteral("etap")).SetAsString(code);
    std::vector<TGoodsValues> out;
    for (q.Open(); !q.Eof(); q.Next()) {
        const auto text = [&](const char* alias) {
            TField* f = q.FindField(names.Sections.FieldNameByAlias(QLatin1String(alias)));
            return f && !f->IsNull() ? f->AsString().trimmed() : QString();
        };
        TGoodsValues g;
        g.Code = text("CODTOV").toInt();
        for (const TGoodsColumn& c : kGoodsColumns) g.*c.Text = text(c.Alias);
        TakeStoredMainKey(g, text("CODETOVIST"));
        out.push_back(g);
    }
    return out;
}

// Inserts a row with stage, code and a default name only; the other fields are filled later by
// WriteGoodsSection. With 17 as the largest code in the table the new section becomes 18, which is
// returned once the commit has succeeded.
int AddGoodsSection(const TTransportNames& names, const QString& stageCode)
{
    int code = 0;
    InTransaction(names, T(TransportSettingsText::AuditSave).arg(stageCode), [&] {
        // Read inside the transaction, right before the insert, to keep the gap between finding
        // the code and using it short.
        code = LargestSectionCode(names) + 1;
        Exec(names.Sections.Database,
             QStringLiteral("INSERT INTO ") + Table(names.Sections) + QStringLiteral(" (") + Column(names.Sections, "ETAP") + u',' +
                 Column(names.Sections, "CODTOV") + u',' + Column(names.Sections, "NAME") + QStringLiteral(") VALUES (:etap, :cod, :name)"),
             {{QStringLiteral("etap"), stageCode.trimmed()}, {QStringLiteral("cod"), code}, {QStringLiteral("name"), T(TransportSettingsText::NewSection)}});
    });
    return code;
}

// Finds the row by section code alone, which is unique over the table, and sets ETAP anew so that
// the section belongs to the stage code passed in. It neither opens a transaction nor logs, so
// both are up to the caller.
void WriteGoodsSection(const TTransportNames& names, const QString& stageCode, const TGoodsValues& goods)
{
    QStringList sets{Column(names.Sections, "ETAP") + QStringLiteral(" = :ETAP"), Column(names.Sections, "CODETOVIST") + QStringLiteral(" = :CODETOVIST")};
    for (const TGoodsColumn& c : kGoodsColumns) sets << Column(names.Sections, c.Alias) + QStringLiteral(" = :") + QLatin1String(c.Alias);
    TQuery q;
    q.DatabaseName = names.Sections.Database;
    q.SQL << QStringLiteral("UPDATE ") + Table(names.Sections) + QStringLiteral(" SET ") + sets.join(u',') + QStringLiteral(" WHERE ") +
                 Column(names.Sections, "CODTOV") + QStringLiteral(" = :CODTOV");
    q.ParamByName(QStringLiteral("ETAP")).SetAsString(stageCode.trimmed());
    BindText(q.ParamByName(QStringLiteral("CODETOVIST")), StoredMainKey(goods));
    for (const TGoodsColumn& c : kGoodsColumns) BindText(q.ParamByName(QLatin1String(c.Alias)), goods.*c.Text);
    q.ParamByName(QStringLiteral("CODTOV")).SetAsInteger(goods.Code);
    q.ExecSQL();
}

// Removes the section's map rows before the section itself, in one transaction. TOVRAZD holds the
// section's code there, and 0 marks main map rows, so `code` must be that of a real section, above
// 0.
void DeleteGoodsSection(const TTransportNames& names, int code)
{
    InTransaction(names, T(TransportSettingsText::AuditSave).arg(code), [&] {
        Exec(names.Fields.Database,
             QStringLiteral("DELETE FROM ") + Table(names.Fields) + QStringLiteral(" WHERE ") + Column(names.Fields, "TOVRAZD") + QStringLiteral(" = :cod"),
             {{QStringLiteral("cod"), code}});
        Exec(names.Sections.Database,
             QStringLiteral("DELETE FROM ") + Table(names.Sections) + QStringLiteral(" WHERE ") + Column(names.Sections, "CODTOV") + QStringLiteral(" = :cod"),
             {{QStringLiteral("cod"), code}});
    });
}

// Unlike GeneratedMainMap it leaves out no field and tries the alias when the physical name is not
// in the source. The match is prefixed with the target's alias: field PRICE of a table with alias
// GOODS gives "GOODS.PRICE". Without a match the source stays empty, with no lone prefix.
std::vector<TMapRow> GeneratedGoodsMap(const TTblInfo& target, const QStringList& sourceFields)
{
    std::vector<TMapRow> rows;
    for (int i = 0; i < target.Fields.Count(); ++i) {
        const TTblField* f = target.Fields.GetItem(i);
        QString name;
        if (sourceFields.contains(f->FieldName, Qt::CaseInsensitive)) name = f->FieldName;
        else if (sourceFields.contains(f->Alias, Qt::CaseInsensitive)) name = f->Alias;
        rows.push_back({f->Alias, f->Caption, name.isEmpty() ? QString() : target.Alias + u'.' + name});
    }
    return rows;
}

// Deletes the maps, the sections and the stage row together, so a failure in any of them keeps the
// whole stage.
void DeleteStage(const TTransportNames& names, const QString& code)
{
    InTransaction(names, T(TransportSettingsText::AuditDelete).arg(code), [&] {
        DeleteStageMaps(names, code);
        Exec(names.Stages.Database,
             QStringLiteral("DELETE FROM ") + Table(names.Stages) + QStringLiteral(" WHERE ") + Column(names.Stages, "ETAP") + QStringLiteral(" = :etap"),
             {{QStringLiteral("etap"), code.trimmed()}});
    });
}

// Leaves the stage row and the transaction to the caller: DeleteStage calls it inside
// InTransaction, and the stages' table form inside the transaction of the row's own delete.
void DeleteStageMaps(const TTransportNames& names, const QString& code)
{
    RequireAdministratorRight();
    for (const TTblInfo* info : {&names.Fields, &names.Sections})
        Exec(info->Database, QStringLiteral("DELETE FROM ") + Table(*info) + QStringLiteral(" WHERE ") + Column(*info, "ETAP") + QStringLiteral(" = :etap"),
             {{QStringLiteral("etap"), code.trimmed()}});
}

// The stage rows must go last: the maps and sections are found through a subquery on the stages'
// table, which would find nothing once those rows were gone. Like DeleteStageMaps it opens no
// transaction, so that it can run within the delete of the group row.
void DeleteGroupStages(const TTransportNames& names, int group)
{
    RequireAdministratorRight();
    // The stages of the group by the group's own code.
    const QString ofGroup = QStringLiteral(" IN (SELECT ") + Column(names.Stages, "ETAP") + QStringLiteral(" FROM ") + Table(names.Stages) +
                            QStringLiteral(" WHERE ") + Column(names.Stages, "SUBCOD") + QStringLiteral(" = :grp)");
    for (const TTblInfo* info : {&names.Fields, &names.Sections})
        Exec(info->Database, QStringLiteral("DELETE FROM ") + Table(*info) + QStringLiteral(" WHERE ") + Column(*info, "ETAP") + ofGroup,
             {{QStringLiteral("grp"), group}});
    Exec(names.Stages.Database,
         QStringLiteral("DELETE FROM ") + Table(names.Stages) + QStringLiteral(" WHERE ") + Column(names.Stages, "SUBCOD") + QStringLiteral(" = :grp"),
         {{QStringLiteral("grp"), group}});
}

// Empties the group in a transaction of its own but leaves the group row in place.
void DeleteStageGroupStages(const TTransportNames& names, int group)
{
    InTransaction(names, T(TransportSettingsText::AuditDeleteGroup).arg(group), [&] { DeleteGroupStages(names, group); });
}

// Deletes the group row and, if asked, its stages in the same transaction. Without them the stages
// keep the code of the deleted group.
void DeleteStageGroup(const TTransportNames& names, int group, bool withStages)
{
    TTblInfo groups;
    // Looked up before the transaction starts, so a missing description of TRANSGRP stops the
    // delete with nothing written.
    if (!GetTblMan()->GetTblInfo(QStringLiteral("TRANSGRP"), groups)) throw Exception(T(TransportText::NoDescription).arg(QStringLiteral("TRANSGRP")));
    InTransaction(names, T(TransportSettingsText::AuditDeleteGroup).arg(group), [&] {
        if (withStages) DeleteGroupStages(names, group);
        Exec(groups.Database, QStringLiteral("DELETE FROM ") + Table(groups) + QStringLiteral(" WHERE ") + Column(groups, "COD") + QStringLiteral(" = :grp"),
             {{QStringLiteral("grp"), group}});
    });
}

// Copies a stage with its maps and sections, from the working database or another one, into the
// working database under a new code and the given group. The source queries are opened before the
// transaction, and a stage that is not found throws before anything is written. The new code is
// returned after the commit, and the table form uses it to move to the copy.
QString CopyStage(const TTransportNames& names, const QString& sourceDatabase, const QString& sourceCode, int group)
{
    // A blank database name means the working one, so a stage can be copied next to itself.
    const QString database = sourceDatabase.trimmed().isEmpty() ? names.Stages.Database : sourceDatabase.trimmed();
    if (!Session().IsAlias(database) && !Session().FindDatabase(database)) throw Exception(T(TransportText::NoAlias).arg(database));
    // Reads by the working database's table and field names, so the source database has to use the
    // same ones for the tables and the columns named in the query.
    const auto read = [&](const TTblInfo& info, const char* orderBy) {
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = database;
        q->SQL << QStringLiteral("SELECT * FROM ") + Table(info) + QStringLiteral(" WHERE ") + Column(info, "ETAP") + QStringLiteral(" = :etap") +
                      (orderBy ? QStringLiteral(" ORDER BY ") + Column(info, orderBy) : QString());
        q->ParamByName(QStringLiteral("etap")).SetAsString(sourceCode.trimmed());
        q->Open();
        return q;
    };
    const auto stage = read(names.Stages, nullptr);
    if (stage->Eof()) throw Exception(T(TransportSettingsText::CopyNotFound).arg(sourceCode, database));
    const auto sections = read(names.Sections, "CODTOV");
    const auto fields = read(names.Fields, nullptr);
    const QString code = NextStageCode();
    InTransaction(names, T(TransportSettingsText::AuditCopy).arg(sourceCode, code), [&] {
        InsertCopy(names.Stages, *stage, {{"ETAP", code}, {"SUBCOD", group}});
        // Every section a new code unique over the whole table; the goods maps follow them.
        std::map<int, int> renumbered;
        // Counts on from the working database's largest code: with 40 there, source sections 3 and
        // 7 become 41 and 42, and a goods map row with TOVRAZD 7 is written with 42.
        int next = LargestSectionCode(names);
        const QString codtov = names.Sections.FieldNameByAlias(QStringLiteral("CODTOV"));
        for (; !sections->Eof(); sections->Next()) {
            // The old code is noted as the section is copied, so all sections must be through
            // before the field rows below look their codes up.
            renumbered[sections->FieldByName(codtov).AsInteger()] = ++next;
            InsertCopy(names.Sections, *sections, {{"ETAP", code}, {"CODTOV", next}});
        }
        const QString tovrazd = names.Fields.FieldNameByAlias(QStringLiteral("TOVRAZD"));
        for (; !fields->Eof(); fields->Next()) {
            TField& section = fields->FieldByName(tovrazd);
            // NULL is treated like 0, the mark of the main map; such a row gets just the new stage
            // code and keeps its TOVRAZD as read.
            const int old = section.IsNull() ? 0 : section.AsInteger();
            const auto it = renumbered.find(old);
            if (old == 0 || it == renumbered.end()) InsertCopy(names.Fields, *fields, {{"ETAP", code}});
            else InsertCopy(names.Fields, *fields, {{"ETAP", code}, {"TOVRAZD", it->second}});
        }
    });
    return code;
}
