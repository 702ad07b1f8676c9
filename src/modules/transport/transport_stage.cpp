/*
 * Runs one transport stage: rows of a query or a dBase file are computed through a field map into
 * a target table, with goods rows and, for a journal, analytics. RunTransportStage makes a
 * TStageRun whose Run reads the stage, checks the target, loads the map, opens the source,
 * prepares the goods sections and copies. That order is needed: the map gives the field the source
 * is sorted by, and the sections' evaluators read the open source. Deleting the earlier run's rows
 * and writing the new ones share one transaction. The functions after the class serve months,
 * texts and number sequences.
 */
#include "modules/transport/transport_stage.h"

#include "accounting/account_checks.h"
#include "accounting/anal_info.h"
#include "accounting/anal_types.h"
#include "accounting/prov_numbers.h"
#include "commondb/id_service.h"
#include "common/date_text.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "common/mvalue.h"
#include "common/value_type.h"
#include "configdb/config_db_services.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "modules/transport/stage_settings.h"
#include "modules/transport/transport_texts.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/memory_data_set.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/office/dbf_writer.h"
#include "refbooks/dbf_reader.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

// 17 May 2003 gives "200305". TransportMonth relies on the year being the first four characters.
QString Month(const QDate& d) { return d.toString(QStringLiteral("yyyyMM")); }

// Copy also puts this text between square brackets as a date in a formula, so the format is part
// of the formula language here and not only a matter of display.
QString DateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// One row of TRANSP as the run reads it.
struct TStageRow {
    // A blank SourceAlias makes Source a file path. FilterSql and DateSql go into the text of the
    // source query, FilterFml and DateFml into a formula tested on each row read; a stage that has
    // both kinds takes only rows that pass both.
    QString Code, Name, SourceAlias, Source, Target, FilterSql, FilterFml, DateSql, DateFml, DupField, DateField,
        AutoIncField;
    // When set, a row whose key the target already holds is left out silently. When clear, a
    // number key found there is replaced by a new one and a text key makes the row be left out
    // with a protocol line.
    bool SkipDuplicates = false;
    bool OwnJournal = false;  // the source is a journal of this program: its analytics are not derived
};

// Fills the row from the stage's record and raises when no record has the code. Texts come
// trimmed, so the code later bound into the ETAP mark is the stored one without its padding.
void ReadStage(const TTransportNames& names, const QString& code, TStageRow& row)
{
    TQuery q;
    q.DatabaseName = names.Stages.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(names.Stages.PhysicalName, names.Stages.EffectiveServerKind(), true) +
                 QStringLiteral(" WHERE ") + names.Stage("ETAP") + QStringLiteral(" = :etap");
    q.ParamByName(QStringLiteral("etap")).SetAsString(code);
    q.Open();
    if (q.Eof()) throw Exception(T(TransportText::NoStage).arg(code));
    // A column the result lacks reads as empty, just like NULL, so settings that are not filled in
    // need no test of their own below.
    const auto text = [&](const char* alias) {
        TField* f = q.FindField(names.Stages.FieldNameByAlias(QLatin1String(alias)));
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    };
    row.Code = text("ETAP");
    row.Name = text("NAME");
    row.SourceAlias = text("ALIASI");
    row.Source = text("ISTOCH");
    row.Target = text("PRIEM");
    row.FilterSql = text("FILTR_SQL");
    row.FilterFml = text("FILTR_JPFT");
    row.DateSql = text("FDATEI_SQL");
    row.DateFml = text("FDATEI_JPFT");
    // The journal's key is NOM whatever DUPPRIEM holds.
    row.DupField = row.Target == QStringLiteral("G_X") ? QStringLiteral("NOM") : text("DUPPRIEM");
    row.DateField = text("DATEPRIEM");
    row.AutoIncField = text("AUTOINCOSN");
    // An empty or non-numeric text converts to 0, so a NULL flag means off.
    row.SkipDuplicates = text("NOTRANSPDUP").toInt() != 0;
    row.OwnJournal = text("THIS_G_X_ZEB_SQL").toInt() != 0;
}

// A dBase file as rows in memory: texts decoded by the file's code-page mark, numbers,
// dates and logical values typed, empty values NULL.
std::unique_ptr<TMemoryDataSet> ReadDbfSource(const QString& path)
{
    // The whole file is read into memory: first the column definitions, then the rows, with one
    // value per column in the same order.
    TDbfReader file(path, 0);
    auto rows = std::make_unique<TMemoryDataSet>();
    const std::vector<TDbfColumn> fields = ReadDbfFields(path);
    for (const TDbfColumn& f : fields) {
        switch (f.Type) {
        case 'N':
        // Nine digits at most reach 999999999, which fits a 32-bit integer; ten digits might not,
        // so wider columns become floating. The conversion of the values below repeats this test
        // and has to change together with it.
        case 'F': rows->FieldDefs().Add(f.Name, f.Decimals == 0 && f.Width < 10 ? ftInteger : ftFloat); break;
        case 'D': rows->FieldDefs().Add(f.Name, ftDate); break;
        case 'L': rows->FieldDefs().Add(f.Name, ftBoolean); break;
        default: rows->FieldDefs().Add(f.Name, ftString, f.Width); break;
        }
    }
    std::vector<std::vector<QVariant>> data;
    for (int r = 0; r < file.Count(); ++r) {
        // A row marked deleted still stands in a dBase file, so it is left out here and is neither
        // counted nor copied.
        if (file.Deleted(r)) continue;
        std::vector<QVariant> row;
        for (int i = 0; i < int(fields.size()); ++i) {
            const QString text = file.Text(r, i);
            // An empty text becomes NULL in a column of any type. This also guarantees that the
            // logical case below has a first character to look at.
            if (text.isEmpty()) {
                row.emplace_back();
                continue;
            }
            switch (fields[size_t(i)].Type) {
            case 'N':
            case 'F':
                if (fields[size_t(i)].Decimals == 0 && fields[size_t(i)].Width < 10) row.emplace_back(text.toInt());
                else row.emplace_back(text.toDouble());
                break;
            case 'D': row.emplace_back(QDate::fromString(text, QStringLiteral("yyyyMMdd"))); break;
            // Only T and Y in either letter case are true; any other character, such as "F" or
            // "N", is false.
            case 'L': row.emplace_back(QStringLiteral("TtYy").contains(text.at(0))); break;
            default: row.emplace_back(text); break;
            }
        }
        data.push_back(std::move(row));
    }
    rows->SetRows(std::move(data));
    rows->Open();
    return rows;
}

// The special fill "Код документа": the identifier of the document whose type and number
// stand in two other fields of the same target row.
struct TDocumentCodeFill {
    // Aliases of the target's own fields, not of the source's: DocumentCode reads their values
    // from the insert being filled.
    QString TypeField, NumberField;
};

// A field map's text of a special fill: a carriage return, then "kind;field;description;
// type field;number field".
std::optional<TDocumentCodeFill> SpecialFill(const QString& expression)
{
    TSpecFill fill;
    // A text that does not parse as a fill, or parses as a fill of another kind, answers nothing
    // here, and LoadMap then keeps it as an ordinary formula.
    if (!ParseSpecFillText(expression, fill) || fill.Kind != 0) return std::nullopt;
    return TDocumentCodeFill{fill.TypeField.trimmed(), fill.NumberField.trimmed()};
}

// One pair of the field map: the target field and the formula or special fill that computes it.
struct TPair {
    // Borrowed from the table description FindField was asked on. Reading that description anew
    // while pairs exist could leave this pointer dangling, which is why OpenTarget does its
    // rereading before LoadMap.
    const TTblField* Target = nullptr;
    QString Expression;
    // Stays null for a special fill. In a goods section it is made only when the first main row is
    // transported.
    std::unique_ptr<TEvaluate> Eval;
    std::optional<TDocumentCodeFill> Fill;
};

// The sequences of Generator(key), restarted for every stage's copy.
std::vector<std::pair<qint64, qint64>>& Generators()
{
    // Each pair is a key and the next value it will give. The list belongs to the process and not
    // to a run, so the main map and the goods maps of a stage draw from the same sequences.
    static std::vector<std::pair<qint64, qint64>> pairs;
    return pairs;
}

// The key loses its fraction, so Generator(2.7) and Generator(2) share one sequence. Without an
// argument the key is -1, so Generator() continues the sequence of Generator(-1).
Calc_Value GeneratorValue(TEvCallArgs& args)
{
    const bool given = args.Count() > 0 && !args.Arg(0).Omitted && args.Arg(0).Type != evtOmitted;
    const qint64 key = given ? qint64(std::trunc(args.Arg(0).AsDouble())) : -1;
    return Calc_Value(Number_Value(double(NextGeneratorValue(key))));
}

// Every name in the list leads to the same data set, so a formula may use any of them. The other
// data set is the main source row when goods rows are computed. Generator is added only for field
// maps; filters and key expressions are evaluated without it, so testing a row cannot advance a
// sequence. The data sets must be open already and outlive the evaluator.
std::unique_ptr<TEvaluate> MakeEvaluator(TDataSet& source, const QStringList& sourceNames, bool withGenerator = false,
                                         TDataSet* other = nullptr, const QStringList& otherNames = {})
{
    auto ev = std::make_unique<TEvaluate>();
    ev->SetUseTabTran(true);
    ev->Flags |= TEvaluate::efKeepPol;
    auto* ids = new TEvIdsDB(QStringLiteral("MY DB"));
    ev->AddIds(ids, true, true);
    for (const QString& name : sourceNames) ids->AddDataSet(&source, TEvSId(name));
    if (other) {
        for (const QString& name : otherNames) ids->AddDataSet(other, TEvSId(name));
        // A name without its table's is a field of the data set itself, not of the other.
        if (!sourceNames.isEmpty()) ids->SelectDataSet(TEvSId(sourceNames.front()));
    }
    if (withGenerator) {
        auto* functions = new TEvIdsBF(QString(), QString());
        auto id = std::make_unique<TEvIdMem>(QStringLiteral("Generator"), QString(), evtNumber, &GeneratorValue,
                                             QStringLiteral("Генератор последовательных значений"), TEvGroup(4));
        id->AddArg(TEvCallArg(evtNumber, TEvCallArg::MayOmit));
        functions->AddId(std::move(id));
        ev->AddIds(functions, true, true);
    }
    return ev;
}

// The value bound to the target field: texts, numbers by the field's subtype, dates; an
// empty value is NULL.
void BindValue(TParam& p, const TTblField& field, const TMValue& value)
{
    if (value.IsNullOrEmpty()) {
        p.Clear();
        return;
    }
    switch (field.Kind) {
    case TblKind::Character: p.SetAsString(value.AsString()); break;
    case TblKind::Date: {
        const TMDate d(value);
        if (d.IsNull()) p.Clear();
        else p.SetAsDate(d.DateTime());
        break;
    }
    case TblKind::Logical: p.SetAsInteger(value.AsBool() ? 1 : 0); break;
    default:
        // Only the four whole-number subtypes without decimals are rounded, halves away from zero:
        // 2.5 is bound as 3 and -2.5 as -3. Other numbers keep their fraction.
        if (field.Decimals == 0 && (field.SubType == TblSubtype::LongInt || field.SubType == TblSubtype::ShortInt ||
                                    field.SubType == TblSubtype::Word || field.SubType == TblSubtype::Byte))
            p.SetAsInteger(int(std::llround(value.AsDouble())));
        else
            p.SetAsFloat(value.AsDouble());
        break;
    }
}

// The server numbers these fields itself, so both maps leave them out of their inserts.
bool IsAutoInc(const TTblField& f) { return f.SubType == TblSubtype::AutoInc || f.SubType == TblSubtype::AutoIncId; }

// One goods section of a stage: the rows of a second source whose key matches the main row
// just written, copied into a second target with their own field map.
struct TSection {
    // MainKeyExpr is a formula over the main source row in both modes. GoodsKeyExpr is a formula
    // over the goods row, or a piece of SQL when SqlMode is set. LinkField receives the main row's
    // new identifier and NewIdField the goods row's own. RelExpr is SQL joining goods to main rows
    // and serves only the deletion by dates.
    QString Name, GoodsKeyExpr, MainKeyExpr, SourceName, TargetAlias, LinkField, NewIdField, RelExpr;
    // When set, the goods query is opened again for every main row with its key bound. When clear,
    // the goods are opened once and scanned in full for every main row: 1000 main rows over 5000
    // goods rows make 5000000 comparisons.
    bool SqlMode = false;
    TTblInfo Target;
    std::unique_ptr<TQuery> Query;           // the goods source: a query of the stage's database
    std::unique_ptr<TMemoryDataSet> File;    // or a dBase file
    // Points at whichever of the two above is in use; it stays null when the section was prepared
    // only for deleting.
    TDataSet* Source = nullptr;
    std::unique_ptr<TEvaluate> MainKeyEval, GoodsKeyEval;
    std::vector<TPair> Pairs;
    std::unique_ptr<TQuery> Insert;
};

// One object serves one call of Run: the counters in out_ start at zero with the object and are
// not cleared on entry.
class TStageRun {
public:
    TStageRun(const TTransportNames& names, TTransportRun& run) : names_(names), run_(run) {}

    TStageOutcome Run(const QString& code, bool deleteOnly);

private:
    void Line(const QString& text) const
    {
        // The protocol is optional; without it the caller learns only what the returned outcome
        // holds.
        if (run_.Protocol) run_.Protocol(text);
    }
    // Takes a field's alias and answers the physical column name in the form the target's server
    // accepts. Physical names do not go through here.
    QString Target(const QString& field) const
    {
        return SqlIdentifier(target_.FieldNameByAlias(field), target_.EffectiveServerKind());
    }
    QString TargetTable() const { return SqlIdentifier(target_.PhysicalName, target_.EffectiveServerKind(), true); }
    bool OpenTarget(bool deleteOnly);
    void OpenSource();
    void LoadMap();
    int DeletePrevious();
    void Copy();
    void CopyRows(TXTransaction& unit, int count);
    void RowError(const QString& message)
    {
        // Counting is all that happens here; the loops compare the count with ten and decide
        // whether to go on.
        ++out_.Errors;
        Line(T(TransportText::Error) + message);
    }
    bool Accepted(int rowNo);
    void UpdateCounters();
    void PrepareSections(bool forCopy);
    // The goods rows of every section for the main row just written (key -1: none).
    void TransportSections(qint64 mainKey);
    void TransportSection(TSection& section, qint64 mainKey);
    void DeleteSections(const QString& cond, const std::function<void(TQuery&)>& bind, bool byDates);
    // Several steps hang on this test: the administrator check, the account checks, line numbering
    // and the analytics. The comparison heeds letter case.
    bool Journal() const { return stage_.Target == QStringLiteral("G_X"); }
    // The journal row about to be written passes the chart and the allowed correspondences.
    bool JournalRowAllowed(const TQuery& insert);
    qint32 NextNomProv();
    void PostAnalytics(const TQuery& insert, qint32 nomProv);
    // The analytics row's codes by the account's kinds; false when it is not to be written.
    bool FillAnalyticCodes(const TQuery& insert, const TParams& kinds, std::vector<std::pair<QString, QString>>& codes) const;
    void RemoveJournalRow(qint32 nomProv);
    QString Value(const TQuery& insert, const QString& alias) const;
    QString Value(const TQuery& insert, const char* alias) const { return Value(insert, QLatin1String(alias)); }
    qint32 DocumentCode(const TQuery& insert, const TDocumentCodeFill& fill);

    const TTransportNames& names_;
    // Not const, because NextNomProv keeps the last line number in it: stages run with the same
    // object continue one numbering.
    TTransportRun& run_;
    TStageRow stage_;
    TTblInfo target_;
    QStringList sourceNames_;  // the names the formulas know the source by
    // The data sets are declared before the pairs, the filter and the sections on purpose: members
    // are destroyed in reverse order, so the evaluators go before the data they read.
    std::unique_ptr<TQuery> query_;
    std::unique_ptr<TMemoryDataSet> file_;
    // Points at the query or the file above and owns nothing.
    TDataSet* source_ = nullptr;
    std::vector<TPair> pairs_;
    // Place in pairs_ of the field named by DupField, or -1. For a number key this pair's formula
    // is not evaluated; CopyRows binds the key it has settled on.
    int keyPair_ = -1;
    // The source's name for the key. It is both the column a query is ordered by and the field
    // CopyRows reads; empty means that no duplicates are looked for.
    QString keyField_;
    QString filterText_;
    std::unique_ptr<TEvaluate> filter_;
    TStageOutcome out_;
    TTblInfo ancd_;                       // G_X_ANCD of a journal stage
    std::unique_ptr<TQuery> nomQuery_;    // the journal's largest line number, prepared once
    // Places 0 and 1 belong to ETAP and GM_TRAN, so the first mapped field has place 2.
    QHash<QString, int> placeOf_;         // target alias -> its place in the insert
    std::unique_ptr<TQuery> docTypes_;    // SPR_DOK's document table of a type
    std::vector<std::unique_ptr<TSection>> sections_;
    const TTblField* newIdField_ = nullptr;  // AUTOINCOSN given a new identifier on every row
};

// Answers false when the target lacks a run mark that was not added. The closing protocol lines
// are then already written, so Run only sets the outcome.
bool TStageRun::OpenTarget(bool deleteOnly)
{
    if (!GetTblMan()->GetTblInfo(stage_.Target, target_))
        throw Exception(T(TransportText::NoDescription).arg(stage_.Target));
    if (Journal() && !GetTblMan()->GetTblInfo(QStringLiteral("G_X_ANCD"), ancd_))
        throw Exception(T(TransportText::NoDescription).arg(QStringLiteral("G_X_ANCD")));
    QStringList missing = MissingRunMarks(target_);
    if (missing.isEmpty()) return true;
    // The caller is asked to add the marks only for a copy; a deletion just reports them as
    // missing.
    if (!deleteOnly && run_.AddMarks && run_.AddMarks(stage_.Target, missing)) {
        // The callback's answer alone is not enough: the description is read again and the marks
        // looked for once more. The reread also brings the new fields into target_, where the
        // insert will need them.
        if (!GetTblMan()->GetTblInfo(stage_.Target, target_) || !MissingRunMarks(target_).isEmpty()) {
            Line(T(TransportText::MarksNotAdded));
        } else {
            for (const QString& m : missing) Line(T(TransportText::MarkAdded).arg(m));
            return true;
        }
    } else {
        for (const QString& m : missing) Line(T(TransportText::NoMark).arg(stage_.Target, m));
    }
    Line(T(deleteOnly ? TransportText::ZeroDeleted : TransportText::ZeroCopied));
    Line(ProtocolRule());
    return false;
}

// Leaves source_ open and sourceNames_ filled, for a file or for a query. LoadMap has to run
// before it, because keyField_ goes into the query's text.
void TStageRun::OpenSource()
{
    QString source = stage_.Source;
    if (Blank(stage_.SourceAlias)) {
        // A file: a monthly file names its month by its last three letters.
        // A monthly file is known to the formulas by its month's name and by its name
        // without the month, which stays the same from month to month.
        if (IsMonthlySource({}, source, false)) {
            // With the month code "305" the file "sales_гмм.dbf" is opened as "sales_305.dbf", and
            // formulas may call it SALES_305 or SALES_.
            sourceNames_ << ReplaceMonthCode(QFileInfo(source).completeBaseName(), QString()).toUpper();
            source = ReplaceMonthCode(source, run_.MonthCode);
        }
        // The file's conditions would need an SQL engine over the file.
        if (!Blank(stage_.FilterSql) || !Blank(stage_.DateSql)) throw Exception(T(TransportText::SqlOnFile).arg(source));
        QString path = source;
        // A relative path starts at the installation directory and not at the process's current
        // one.
        if (QFileInfo(path).isRelative()) path = QDir(Session().InstallationDir()).filePath(path);
        file_ = ReadDbfSource(path);
        source_ = file_.get();
        sourceNames_.prepend(QFileInfo(source).completeBaseName().toUpper());
        return;
    }
    // Either a configured alias or a database the session already knows will do.
    if (!Session().IsAlias(stage_.SourceAlias) && !Session().FindDatabase(stage_.SourceAlias))
        throw Exception(T(TransportText::NoAlias).arg(stage_.SourceAlias));
    sourceNames_ = QStringList{source};
    query_ = std::make_unique<TQuery>();
    query_->DatabaseName = stage_.SourceAlias;
    // The source, its conditions and its date expression are fragments of the stage's settings,
    // which only an administrator edits; the dates are bound.
    QStringList where;
    // One flag decides both the text and the binding, so a parameter is bound only when the query
    // names it. With the expression DOC_DATE and both borders set the condition reads
    // (DOC_DATE>=:TRANSP_BEG AND DOC_DATE<=:TRANSP_END); with one border only its half appears.
    const bool dates = !Blank(stage_.DateSql) && (run_.Beg.isValid() || run_.End.isValid());
    if (dates) {
        QStringList range;
        if (run_.Beg.isValid()) range << stage_.DateSql + QStringLiteral(">=:TRANSP_BEG");
        if (run_.End.isValid()) range << stage_.DateSql + QStringLiteral("<=:TRANSP_END");
        where << u'(' + range.join(QStringLiteral(" AND ")) + u')';
    }
    // The brackets keep an OR inside the filter from letting rows past the date range.
    if (!Blank(stage_.FilterSql)) where << u'(' + stage_.FilterSql + u')';
    QString sql = QStringLiteral("Select * From ") + source;
    if (!where.isEmpty()) sql += QStringLiteral(" Where ") + where.join(QStringLiteral(" AND "));
    // CopyRows compares a key only with the one it renumbered last, so rows of one key have to
    // come together. The name is checked as an identifier because it is joined into the text. A
    // file source is read in its own order.
    if (!keyField_.isEmpty()) {
        CheckSqlIdentifier(keyField_);
        sql += QStringLiteral(" Order By ") + keyField_;
    }
    query_->SQL << sql;
    if (dates && run_.Beg.isValid()) query_->ParamByName(QStringLiteral("TRANSP_BEG")).SetAsDate(run_.Beg);
    if (dates && run_.End.isValid()) query_->ParamByName(QStringLiteral("TRANSP_END")).SetAsDate(run_.End);
    query_->Open();
    source_ = query_.get();
}

// Reads the stage's main map into pairs_ and settles the key pair, the key field and the field
// that gets new identifiers. Fields the run fills by itself are left out, and special fills end up
// last.
void TStageRun::LoadMap()
{
    pairs_.clear();
    keyPair_ = -1;
    keyField_.clear();
    // A named key field the server does not number gets a new identifier on every row.
    newIdField_ = nullptr;
    // With a name the target does not have, or a field the server numbers, newIdField_ stays null
    // and the insert gets no identifier column.
    if (!stage_.AutoIncField.isEmpty())
        if (const TTblField* f = target_.FindField(stage_.AutoIncField); f && !IsAutoInc(*f)) newIdField_ = f;
    TQuery q;
    q.DatabaseName = names_.Fields.Database;
    // The field maps of a stage share one table: TOVRAZD 0 or NULL marks the main map, any other
    // value is the code of a goods section.
    q.SQL << QStringLiteral("SELECT ") + names_.Field("PRIEM") + u',' + names_.Field("ISTOCH_EXP") + QStringLiteral(" FROM ") +
                 SqlIdentifier(names_.Fields.PhysicalName, names_.Fields.EffectiveServerKind(), true) + QStringLiteral(" WHERE ") +
                 names_.Field("ETAP") + QStringLiteral(" = :etap AND (") + names_.Field("TOVRAZD") + QStringLiteral(" = 0 OR ") +
                 names_.Field("TOVRAZD") + QStringLiteral(" IS NULL)");
    q.ParamByName(QStringLiteral("etap")).SetAsString(stage_.Code);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString field = q.Fields()[0].AsString().trimmed();
        const QString expression = q.Fields()[1].IsNull() ? QString() : q.Fields()[1].AsString();
        const TTblField* f = target_.FindField(field);
        // Reported only: the stage runs on without this field, and the error count does not
        // change.
        if (!f) {
            Line(T(TransportText::NoTargetField) + field);
            continue;
        }
        // The AUTOINCOSN field must not come from the map as well, since the insert adds its
        // column by itself and would then name it twice. A blank expression means the field is not
        // transported.
        if (f->ColumnKind != 0 || IsAutoInc(*f) || f->Alias == stage_.AutoIncField || Blank(expression)) continue;
        // The run marks are the run's own.
        if (f->Alias == QStringLiteral("ETAP") || f->Alias == QStringLiteral("GM_TRAN")) continue;
        // The journal numbers its lines itself.
        if (Journal() && f->Alias == QStringLiteral("NOM_PROV")) continue;
        TPair pair;
        pair.Target = f;
        pair.Expression = expression;
        pair.Fill = SpecialFill(expression);
        pairs_.push_back(std::move(pair));
    }
    // Special fills read other fields of the row: they come last.
    std::stable_partition(pairs_.begin(), pairs_.end(), [](const TPair& p) { return !p.Fill; });
    // The search comes after the partition because keyPair_ is an index and the partition moves
    // pairs. A special fill cannot be the key.
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (!pairs_[i].Fill && !stage_.DupField.isEmpty() && pairs_[i].Target->Alias == stage_.DupField) {
            keyPair_ = int(i);
            // "SALES.NOM" gives NOM. Without a point indexOf answers -1, so the text is taken from
            // its start, and NOM stays NOM. The key's expression therefore has to be a plain field
            // reference and not a calculation.
            keyField_ = pairs_[i].Expression.mid(pairs_[i].Expression.indexOf(u'.') + 1).trimmed();
        }
}

// Goes from the row's document type to the document table named in SPR_DOK, then finds the
// document by type and number there. It reads both values from the insert, so their pairs must be
// bound already. The answer is 0 when the type is empty or 0, when no table is named for it, when
// the table lacks one of the three columns or when no document matches; a fill field absent from
// the target raises.
qint32 TStageRun::DocumentCode(const TQuery& insert, const TDocumentCodeFill& fill)
{
    for (const QString& alias : {fill.TypeField, fill.NumberField})
        if (!target_.FindField(alias)) throw Exception(T(TransportText::NoFillField).arg(alias));
    const int type = Value(insert, fill.TypeField).toInt();
    if (type == 0) return 0;
    // Built once per stage; later rows only bind another type and open it again.
    if (!docTypes_) {
        TTblInfo spr;
        if (!GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), spr))
            throw Exception(T(TransportText::NoDescription).arg(QStringLiteral("SPR_DOK")));
        docTypes_ = std::make_unique<TQuery>();
        docTypes_->DatabaseName = spr.Database;
        const int kind = spr.EffectiveServerKind();
        docTypes_->SQL << QStringLiteral("SELECT ") + SqlIdentifier(spr.FieldNameByAlias(QStringLiteral("NAME_T")), kind) +
                              QStringLiteral(" FROM ") + SqlIdentifier(spr.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                              SqlIdentifier(spr.FieldNameByAlias(QStringLiteral("TIP")), kind) + QStringLiteral(" = :tip");
    }
    docTypes_->ParamByName(QStringLiteral("tip")).SetAsInteger(type);
    docTypes_->Open();
    const QString table = docTypes_->Eof() || docTypes_->Fields()[0].IsNull() ? QString() : docTypes_->Fields()[0].AsString().trimmed();
    docTypes_->Close();
    if (table.isEmpty()) return 0;
    TTblInfo doc;
    if (!GetTblMan()->GetTblInfo(table, doc)) throw Exception(T(TransportText::NoDescription).arg(table));
    // The columns are found by their array element and not by alias, so every document table may
    // name them in its own way.
    const TTblField* typ = doc.FindFieldByArrayElement(QStringLiteral("DOC@TYP_D"));
    const TTblField* nom = doc.FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"));
    const TTblField* id = doc.FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    if (!typ || !nom || !id) return 0;
    const int kind = doc.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = doc.Database;
    q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(id->FieldName, kind) + QStringLiteral(" FROM ") +
                 SqlIdentifier(doc.PhysicalName, kind, true) + QStringLiteral(" WHERE ") + SqlIdentifier(typ->FieldName, kind) +
                 QStringLiteral(" = :typ_d AND ") + SqlIdentifier(nom->FieldName, kind) + QStringLiteral(" = :nom_d");
    q.ParamByName(QStringLiteral("typ_d")).SetAsInteger(type);
    q.ParamByName(QStringLiteral("nom_d")).SetAsString(Value(insert, fill.NumberField));
    q.Open();
    const qint32 code = q.Eof() || q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    return code;
}

// Removes what earlier runs of this stage left, within the dates or the month of this run. Goods
// and analytics go before the main rows because their statements may look the main rows up. The
// sections must be prepared and the caller's transaction started.
int TStageRun::DeletePrevious()
{
    Line(T(TransportText::Deleting));
    TQuery q;
    q.DatabaseName = target_.Database;
    QString cond;
    // Dates are used only when the stage names a date field and at least one border is set;
    // otherwise the month mark chooses the rows.
    const bool byDates = !Blank(stage_.DateField) && (run_.Beg.isValid() || run_.End.isValid());
    if (byDates) {
        // DATEPRIEM may hold a field's alias or some other name. What the target does not know is
        // used as written, so it has to pass as an identifier before it is joined into the SQL.
        const QString field = target_.FindField(stage_.DateField) ? Target(stage_.DateField) : stage_.DateField;
        CheckSqlIdentifier(field.startsWith(u'"') ? stage_.DateField : field);
        QStringList parts;
        if (run_.Beg.isValid()) parts << field + QStringLiteral(" >= :dbeg");
        if (run_.End.isValid()) parts << field + QStringLiteral(" <= :dend");
        cond = parts.join(QStringLiteral(" AND "));
    } else {
        cond = Target(QStringLiteral("GM_TRAN")) + QStringLiteral(" >= :gfrom AND ") + Target(QStringLiteral("GM_TRAN")) +
               QStringLiteral(" <= :gto");
    }
    // Added in both modes, so rows that other stages wrote into the same table stay.
    cond += QStringLiteral(" AND ") + Target(QStringLiteral("ETAP")) + QStringLiteral(" = :etap");
    // The goods, analytics and main statements share this binding, so each of them must name
    // exactly the parameters of the mode in force: dbeg and dend where their border is set, or
    // gfrom and gto, and always etap.
    const auto bind = [&](TQuery& x) {
        if (byDates) {
            if (run_.Beg.isValid()) x.ParamByName(QStringLiteral("dbeg")).SetAsDate(run_.Beg);
            if (run_.End.isValid()) x.ParamByName(QStringLiteral("dend")).SetAsDate(run_.End);
        } else {
            // Only the month this run marks its rows with: in a quarter the other months' runs stay.
            x.ParamByName(QStringLiteral("gfrom")).SetAsString(run_.CurPer);
            x.ParamByName(QStringLiteral("gto")).SetAsString(run_.CurPer);
        }
        x.ParamByName(QStringLiteral("etap")).SetAsString(stage_.Code);
    };
    const auto deleted = [&](int n, const char16_t* tail) {
        Line(QStringLiteral("   ") + PluralFormText(T(TransportText::DeletedForms), n) + u' ' + QString::number(n) +
             PluralFormText(T(TransportText::RecordForms), n) + T(tail));
    };
    // In date mode the goods rows are found through their main rows: each section needs its link.
    if (byDates)
        for (const auto& sec : sections_)
            if (sec->RelExpr.isEmpty()) throw Exception(T(TransportText::NoRelation));
    for (const auto& sec : sections_) {
        TQuery g;
        g.DatabaseName = sec->Target.Database;
        const int gk = sec->Target.EffectiveServerKind();
        const QString goods = SqlIdentifier(sec->Target.PhysicalName, gk, true);
        if (byDates) {
            g.SQL << GoodsDeletionSql(target_.EffectiveServerKind(), goods, TargetTable(), target_.Alias, cond, sec->RelExpr);
        } else {
            const auto col = [&](const char* alias) { return SqlIdentifier(sec->Target.FieldNameByAlias(QLatin1String(alias)), gk); };
            g.SQL << QStringLiteral("DELETE FROM ") + goods + QStringLiteral(" WHERE ") + col("GM_TRAN") + QStringLiteral(" >= :gfrom AND ") +
                         col("GM_TRAN") + QStringLiteral(" <= :gto AND ") + col("ETAP") + QStringLiteral(" = :etap");
        }
        bind(g);
        g.ExecSQL();
        // A negative count means the number of rows is not known, and then no line is written.
        if (g.RowsAffected() >= 0) deleted(g.RowsAffected(), TransportText::GoodsDeletedTail);
    }
    if (Journal()) {
        // The analytics of the journal rows go before the rows they belong to.
        TQuery a;
        a.DatabaseName = ancd_.Database;
        a.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(ancd_.PhysicalName, ancd_.EffectiveServerKind(), true) +
                     QStringLiteral(" WHERE ") + SqlIdentifier(ancd_.FieldNameByAlias(QStringLiteral("ID")), ancd_.EffectiveServerKind()) +
                     QStringLiteral(" IN (SELECT ") + Target(QStringLiteral("NOM_PROV")) + QStringLiteral(" FROM ") + TargetTable() +
                     QStringLiteral(" WHERE ") + cond + u')';
        bind(a);
        a.ExecSQL();
        if (a.RowsAffected() >= 0) deleted(a.RowsAffected(), TransportText::AnalyticsDeletedTail);
    }
    q.SQL << QStringLiteral("DELETE FROM ") + TargetTable() + QStringLiteral(" WHERE ") + cond;
    bind(q);
    q.ExecSQL();
    const int n = q.RowsAffected();
    if (n >= 0) {
        out_.Deleted = n;
        deleted(n, TransportText::DeletedTail);
    }
    return n;
}

// Answers whether the row passes the formula filter. A filter that fails or does not give a
// logical value counts as an error; a plain false changes no counter. Of 100 rows with 30 filtered
// out and 5 left out as duplicates, 65 are copied and 5 skipped, and the 30 appear nowhere.
bool TStageRun::Accepted(int rowNo)
{
    if (!filter_) return true;
    try {
        filter_->CalcText(filterText_);
    } catch (const Exception& e) {
        ++out_.Errors;
        Line(T(TransportText::FilterError).arg(rowNo).arg(e.Message()));
        return false;
    }
    if (filter_->Result.Type != evtLogical) {
        ++out_.Errors;
        Line(T(TransportText::FilterNotLogical).arg(rowNo));
        return false;
    }
    return filter_->Result.AsBool();
}

// Builds the filter and the evaluators over the open source, asks the user if the run wants that,
// and then copies inside one transaction on the target's database.
void TStageRun::Copy()
{
    // The formula filter: the date range over the stage's date formula, then its own filter.
    filterText_.clear();
    if (!Blank(stage_.DateFml)) {
        // For May 2003 and the date formula DOC.DAT the text becomes DOC.DAT>=[01.05.2003] &
        // DOC.DAT<=[31.05.2003]. A border that is not set adds nothing.
        if (run_.Beg.isValid()) filterText_ = stage_.DateFml + QStringLiteral(">=[") + DateText(run_.Beg) + u']';
        if (run_.End.isValid())
            filterText_ += (filterText_.isEmpty() ? QString() : QStringLiteral(" & ")) + stage_.DateFml + QStringLiteral("<=[") +
                           DateText(run_.End) + u']';
    }
    if (!Blank(stage_.FilterFml)) filterText_ += (filterText_.isEmpty() ? QString() : QStringLiteral(" & ")) + stage_.FilterFml;
    // With no text to test filter_ stays null, and Accepted lets every row through.
    if (!filterText_.isEmpty()) filter_ = MakeEvaluator(*source_, sourceNames_);
    for (TPair& p : pairs_)
        if (!p.Fill) p.Eval = MakeEvaluator(*source_, sourceNames_, true);
    ClearGenerators();

    Line(T(TransportText::Counting));
    // Counted before the formula filter, so the question and the progress range show the most that
    // can be copied and not what will be.
    const int count = source_->RecordCount();
    if (run_.StartProgress) run_.StartProgress(count);
    Line(T(TransportText::ToCopy).arg(count));
    // Asked before the transaction starts and before anything is deleted: a refusal leaves the
    // earlier run's rows in place.
    if (run_.AskBeforeCopy &&
        ShowMsgBox(T(TransportText::AskCopy).arg(count), T(TransportText::QuestionCaption), QStringLiteral("YN")) != mrYes)
        throw EAbort();

    TXTransaction unit(target_.Database);
    unit.Start();
    // CopyRows may already have ended the transaction itself, by its own rollback or by a commit
    // made before the counters are written. That is why the handler asks whether it is still
    // started.
    try {
        CopyRows(unit, count);
    } catch (...) {
        // Nothing of a stage that did not end stays: the deletion of the earlier run neither.
        if (unit.IsStarted()) unit.Rollback();
        throw;
    }
}

// Deletes the earlier run, then writes one target row per accepted source row and ends the
// transaction. With an empty map nothing is deleted or copied, but the stage's counters are still
// written. An exception that leaves this method makes Copy roll back.
void TStageRun::CopyRows(TXTransaction& unit, int count)
{
    if (pairs_.empty()) {
        Line(T(TransportText::NoFields));
    } else {
        // The deletion must come before the duplicate search, which would otherwise find the keys
        // this very stage wrote last time.
        DeletePrevious();
        Line(T(TransportText::Copying).arg(count));
        // Errors met while the goods sections were prepared do not count towards the ten that stop
        // the copying.
        out_.Errors = 0;
        TField* key = nullptr;
        const TTblField* dup = stage_.DupField.isEmpty() ? nullptr : target_.FindField(stage_.DupField);
        // Duplicates are looked for only when the target has the field and the map gives it a
        // source field. A key field that the source does not have ends the stage.
        if (dup && !keyField_.isEmpty()) {
            key = source_->FindField(keyField_);
            if (!key) throw Exception(T(TransportText::NoKeyField).arg(keyField_));
        }
        const bool numericKey = dup && dup->Kind == TblKind::Number;
        // Both look at the whole target table, so rows of other stages count as duplicates and
        // raise the largest key as well.
        TQuery exists, largest;
        if (key) {
            exists.DatabaseName = largest.DatabaseName = target_.Database;
            exists.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + TargetTable() + QStringLiteral(" WHERE ") +
                              Target(dup->Alias) + QStringLiteral(" = :dupist");
            largest.SQL << QStringLiteral("SELECT MAX(") + Target(dup->Alias) + QStringLiteral(") FROM ") + TargetTable();
        }
        // The order of the columns is the order of the parameters, and the loop below reaches a
        // pair's parameter by its index plus 2. Whatever is added to the insert later has to stand
        // behind the pairs, as PN and PK do.
        QStringList names{Target(QStringLiteral("ETAP")), Target(QStringLiteral("GM_TRAN"))}, places{QStringLiteral(":P0"), QStringLiteral(":P1")};
        placeOf_.clear();
        for (size_t i = 0; i < pairs_.size(); ++i) {
            names << Target(pairs_[i].Target->Alias);
            places << QStringLiteral(":P%1").arg(i + 2);
            placeOf_.insert(pairs_[i].Target->Alias, int(i) + 2);
        }
        if (Journal()) {
            names << Target(QStringLiteral("NOM_PROV"));
            places << QStringLiteral(":PN");
        }
        if (newIdField_) {
            names << Target(newIdField_->Alias);
            places << QStringLiteral(":PK");
        }
        // The correspondences asked about once per pair in the stage.
        std::optional<TKorChAnswers> answers;
        if (Journal()) answers.emplace();
        TQuery insert;
        insert.DatabaseName = target_.Database;
        insert.SQL << QStringLiteral("INSERT INTO ") + TargetTable() + u'(' + names.join(u',') + QStringLiteral(") VALUES (") +
                          places.join(u',') + u')';
        // Holds the source key renumbered last, and newKey the number given to it. Take source
        // keys 5, 5, 7 and a target that holds 5, with 20 as its largest key. The first row gets
        // 21, the second sees the same source key and keeps 21, and the third gets 7, which is
        // free, so lastKey is cleared.
        std::optional<qint64> lastKey;
        qint64 newKey = 0;
        int rowNo = 0;
        for (source_->First(); !source_->Eof(); source_->Next()) {
            ++rowNo;
            // Raised outside the handlers of the row, so it leaves the loop, and Copy undoes the
            // whole stage.
            if (run_.Stopped && run_.Stopped()) throw EAbort();
            if (!Accepted(rowNo)) {
                if (out_.Errors >= 10) break;
                continue;
            }
            bool skip = false;
            if (key) {
                // A NULL number key counts as 0, and a fraction is rounded away. For a text key
                // this value is not used.
                const qint64 keyValue = !numericKey || key->IsNull() ? 0 : qint64(std::llround(key->AsFloat()));
                if (numericKey && lastKey && keyValue == *lastKey) {
                    // Rows of one source key keep the key given to the first of them.
                } else {
                    // A text key is looked up trimmed and cut to the target field's length: in a
                    // field of five characters "AB-1234" is searched as "AB-12".
                    TParam& p = exists.ParamByName(QStringLiteral("dupist"));
                    if (numericKey) p.SetAsFloat(double(keyValue));
                    else p.SetAsString(dup->Length > 0 ? key->AsString().trimmed().left(dup->Length) : key->AsString().trimmed());
                    exists.Open();
                    const bool found = exists.Fields()[0].AsInteger() > 0;
                    exists.Close();
                    // A number key that is taken can be replaced by a larger one, but there is no
                    // next value for a text, so such a row is left out even when duplicates are
                    // not to be skipped, and the protocol says so.
                    if (found && (stage_.SkipDuplicates || !numericKey)) {
                        skip = true;
                        if (!stage_.SkipDuplicates) Line(T(TransportText::StringKeyTwice).arg(rowNo).arg(key->AsString().trimmed()));
                    } else if (numericKey) {
                        if (found) {
                            largest.Open();
                            newKey = largest.Fields()[0].IsNull() ? 1 : qint64(std::llround(largest.Fields()[0].AsFloat())) + 1;
                            largest.Close();
                            lastKey = keyValue;
                        } else {
                            newKey = keyValue;
                            lastKey.reset();
                        }
                    }
                }
            }
            if (skip) {
                ++out_.Skipped;
            } else {
                insert.ParamByName(QStringLiteral("P0")).SetAsString(stage_.Code);
                insert.ParamByName(QStringLiteral("P1")).SetAsString(run_.CurPer);
                // The pairs are bound in order, which the special fills at the end depend on: they
                // read the parameters bound before them.
                for (size_t i = 0; i < pairs_.size(); ++i) {
                    TParam& p = insert.Params()[int(i) + 2];
                    p.Clear();
                    // The formula would give the source's key again, so the number settled above
                    // is bound instead.
                    if (int(i) == keyPair_ && numericKey && key) {
                        if (pairs_[i].Target->Decimals == 0) p.SetAsInteger(int(newKey));
                        else p.SetAsFloat(double(newKey));
                        continue;
                    }
                    try {
                        if (pairs_[i].Fill) {
                            // 0 is written as 0: no document.
                            p.SetAsInteger(int(DocumentCode(insert, *pairs_[i].Fill)));
                            continue;
                        }
                        pairs_[i].Eval->CalcText(pairs_[i].Expression);
                        BindValue(p, *pairs_[i].Target, pairs_[i].Eval->Result.Value());
                    } catch (const Exception& e) {
                        // The parameter was cleared before the evaluation. The row is still
                        // written, and the error counts towards the ten.
                        RowError(e.Message());
                    }
                }
                qint32 nomProv = 0;
                // -1 tells the sections that the main row got no identifier, and their link field
                // is then NULL.
                qint64 rowKey = -1;
                bool written = false;
                try {
                    if (newIdField_) {
                        rowKey = GetNewId(target_.PhysicalName, target_.Database, target_.FieldNameByAlias(newIdField_->Alias));
                        insert.ParamByName(QStringLiteral("PK")).SetAsInteger(int(rowKey));
                    }
                    if (Journal()) {
                        // This EAbort only leaves the row: it is caught right below, where nothing
                        // more is counted, since JournalRowAllowed has already reported the
                        // reason.
                        if (!JournalRowAllowed(insert)) throw EAbort();
                        // The number is taken only after the check, so a refused row uses none up.
                        nomProv = NextNomProv();
                        insert.ParamByName(QStringLiteral("PN")).SetAsInteger(nomProv);
                    }
                    insert.ExecSQL();
                    // Tells the handler below whether there is a row in the journal to take back.
                    written = true;
                    // The row first, then its analytics: a row whose analytics fail is taken back.
                    if (Journal() && !stage_.OwnJournal) PostAnalytics(insert, nomProv);
                    ++out_.Copied;
                    TransportSections(rowKey);
                } catch (const EAbort&) {
                    // refused: counted and written by the check
                } catch (const Exception& e) {
                    if (written && Journal()) RemoveJournalRow(nomProv);
                    RowError(e.Message());
                }
            }
            if (out_.Errors >= 10) break;
            if (run_.StepProgress) run_.StepProgress(out_.Copied + out_.Skipped);
        }
        // The tenth error undoes the whole stage, the deletion of the earlier rows included. The
        // outcome becomes Failed with nothing copied, and the stage's counters keep the values of
        // the run before.
        if (out_.Errors >= 10) {
            Line(T(TransportText::TooManyErrors));
            Line(ProtocolRule());
            out_.Kind = TStageOutcome::Failed;
            out_.Copied = 0;
            unit.Rollback();
            return;
        }
    }
    Line(CopiedSummary(out_.Copied, out_.Skipped));
    Line(ProtocolRule());
    // When the settings live in the target's database, the counters are committed together with
    // the rows. Otherwise the transaction does not cover them, so the rows are committed first and
    // the counters cannot speak of rows that were never stored.
    if (names_.Stages.Database.compare(target_.Database, Qt::CaseInsensitive) == 0) {
        UpdateCounters();
        unit.Commit();
    } else {
        unit.Commit();
        UpdateCounters();
    }
    if (run_.StepProgress) run_.StepProgress(0);
}

// Reads a field of the row back from the bound parameters, so the checks and the analytics see the
// value about to be stored and not the source's. A field that is not in the map and a NULL both
// give an empty text.
QString TStageRun::Value(const TQuery& insert, const QString& alias) const
{
    const auto it = placeOf_.constFind(alias);
    if (it == placeOf_.constEnd()) return {};
    // The cast is there because the parameters are reached through a non-const query; nothing is
    // changed.
    const TParam& p = const_cast<TQuery&>(insert).Params()[*it];
    return p.IsNull() ? QString() : p.AsString().trimmed();
}

// Only accounts that are filled in are looked up in the chart, and the correspondence is checked
// only when both sides have one. Every refusal is reported and counted here, so the caller must
// not count it again.
bool TStageRun::JournalRowAllowed(const TQuery& insert)
{
    const QString debit = Value(insert, "V_DBT"), credit = Value(insert, "C_KRT");
    QStringList accounts;
    for (const QString& a : {debit, credit})
        if (!a.isEmpty()) accounts << a;
    const QString missing = FirstAccountNotInChart(accounts);
    if (!missing.isEmpty()) {
        RowError(AccountMissingText(missing));
        return false;
    }
    if (!debit.isEmpty() && !credit.isEmpty() && !CheckKorCh(debit, credit)) {
        RowError(T(TransportText::KorChRefused).arg(debit, credit));
        return false;
    }
    return true;
}

// A negative LastNomProv means the journal has not been asked yet. The number GetMaxNomProv
// answers is the first one given, and after that the count goes on in memory: after 501 come 502
// and 503 without another query.
qint32 TStageRun::NextNomProv()
{
    if (run_.LastNomProv < 0) {
        if (!nomQuery_) nomQuery_ = std::make_unique<TQuery>();
        run_.LastNomProv = GetMaxNomProv(target_, nomQuery_.get(), true, -1);
    } else {
        ++run_.LastNomProv;
    }
    return run_.LastNomProv;
}

// The position of a kind among the account's five decides the column its code goes to. The code
// comes from the row being written: from COD1 for "пар", from a document number for a document
// kind, from a fixed field for the five text kinds. A kind that finds no value still adds its
// column, with an empty code.
bool TStageRun::FillAnalyticCodes(const TQuery& insert, const TParams& kinds, std::vector<std::pair<QString, QString>>& codes) const
{
    static const std::pair<const char16_t*, const char*> kTextKinds[] = {
        {u"таб", "TAB_N"}, {u"дог", "N_DOG_M"}, {u"с/с", "S_S"}, {u"шпз", "SHZ"}, {u"отд", "OTD"}};
    static const std::pair<const char*, const char*> kDocuments[] = {
        {"TIP_D", "NOM_D"}, {"TIP_O", "NOM_O"}, {"TIP_A", "NOM_A"}, {"TIP_B", "NOM_B"}};
    bool result = false;
    for (int n = 1; n <= 5; ++n) {
        const QString kind = kinds[n - 1].IsNull() ? QString() : kinds[n - 1].AsString().trimmed();
        if (kind.isEmpty()) continue;
        result = true;
        const QString column = AnalCodeField(n);
        QString code;
        if (kind == QStringLiteral("пар")) {
            // The number is written without decimals at the column's length, or at 12 when the
            // description lacks the column.
            const TTblField* f = ancd_.FindField(column);
            code = SumText(Value(insert, "COD1").toDouble(), f ? f->Length : 12, 0);
        } else if (IsDocumentKind(kind)) {
            // The first of the four type fields that equals the kind decides. For kind "12" and a
            // row with TIP_D 7, TIP_O 12 and NOM_O 345 the code is 345.
            for (const auto& [type, number] : kDocuments)
                if (!Value(insert, type).isEmpty() && Value(insert, type).toInt() == kind.toInt()) {
                    code = Value(insert, number);
                    break;
                }
        } else {
            bool known = false;
            for (const auto& [name, alias] : kTextKinds)
                if (kind == T(name)) {
                    code = Value(insert, alias);
                    known = true;
                }
            if (!known) {
                QString title, form, name;
                bool numeric = false;
                result = GetAccountAnalDesc(kind, title, form, numeric, name, false);
            }
        }
        codes.emplace_back(column, code);
    }
    return result;
}

// Writes up to two analytics rows for a journal row, one per side with a filled account that keeps
// analytics. Both carry the journal line's number in ID, by which RemoveJournalRow and the
// deletion of an earlier run find them again.
void TStageRun::PostAnalytics(const TQuery& insert, qint32 nomProv)
{
    const int kind = ancd_.EffectiveServerKind();
    const auto field = [&](const QString& alias) { return SqlIdentifier(ancd_.FieldNameByAlias(alias), kind); };
    for (const auto& [alias, side] : {std::pair{"V_DBT", u"D"}, std::pair{"C_KRT", u"K"}}) {
        const QString account = Value(insert, alias);
        if (account.isEmpty()) continue;
        TParams kinds;
        for (int n = 1; n <= 5; ++n) kinds.CreateParam(ftString, AnalCodeField(n), ptInput);
        // An account without information or with a blank first kind keeps no analytics, so its
        // side gets no row.
        if (!GetAccountInfo(account, kinds) || kinds[0].IsNull() || Blank(kinds[0].AsString())) continue;
        std::vector<std::pair<QString, QString>> codes;
        if (!FillAnalyticCodes(insert, kinds, codes)) continue;
        QStringList names{field(QStringLiteral("ID")), field(QStringLiteral("SIDE")), field(QStringLiteral("S_SUM")),
                          field(QStringLiteral("S_SUM_V"))};
        QStringList places{QStringLiteral(":id"), QStringLiteral(":side"), QStringLiteral(":sum"), QStringLiteral(":sumv")};
        for (size_t i = 0; i < codes.size(); ++i) {
            names << field(codes[i].first);
            places << QStringLiteral(":c%1").arg(i);
        }
        TQuery q;
        q.DatabaseName = ancd_.Database;
        q.SQL << QStringLiteral("INSERT INTO ") + SqlIdentifier(ancd_.PhysicalName, kind, true) + u'(' + names.join(u',') +
                     QStringLiteral(") VALUES (") + places.join(u',') + u')';
        q.ParamByName(QStringLiteral("id")).SetAsInteger(nomProv);
        q.ParamByName(QStringLiteral("side")).SetAsString(QString::fromUtf16(side));
        q.ParamByName(QStringLiteral("sum")).SetAsFloat(Value(insert, "S_SUM").toDouble());
        q.ParamByName(QStringLiteral("sumv")).SetAsFloat(Value(insert, "S_SUM_V").toDouble());
        for (size_t i = 0; i < codes.size(); ++i) q.ParamByName(QStringLiteral("c%1").arg(i)).SetAsString(codes[i].second);
        q.ExecSQL();
    }
}

// Takes back one journal row by its number. The transaction holds all rows of the stage copied so
// far, so rolling it back would lose them along with this one.
void TStageRun::RemoveJournalRow(qint32 nomProv)
{
    TQuery a, g;
    a.DatabaseName = ancd_.Database;
    a.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(ancd_.PhysicalName, ancd_.EffectiveServerKind(), true) +
                 QStringLiteral(" WHERE ") + SqlIdentifier(ancd_.FieldNameByAlias(QStringLiteral("ID")), ancd_.EffectiveServerKind()) +
                 QStringLiteral(" = :id");
    a.ParamByName(QStringLiteral("id")).SetAsInteger(nomProv);
    g.DatabaseName = target_.Database;
    g.SQL << QStringLiteral("DELETE FROM ") + TargetTable() + QStringLiteral(" WHERE ") + Target(QStringLiteral("NOM_PROV")) +
                 QStringLiteral(" = :id");
    g.ParamByName(QStringLiteral("id")).SetAsInteger(nomProv);
    // When the analytics table itself is what failed, the row alone goes.
    try {
        a.ExecSQL();
    } catch (const Exception&) {
    }
    g.ExecSQL();
}

// Reads the stage's goods sections in the order of their codes. For a deletion the settings and
// the target's description are enough. For a copy the goods source, the key evaluators, the field
// map and the insert are made ready too, so the main source must be open and LoadMap done.
void TStageRun::PrepareSections(bool forCopy)
{
    sections_.clear();
    const TTblInfo& st = names_.Sections;
    const int kind = st.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = st.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(st.PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                 SqlIdentifier(st.FieldNameByAlias(QStringLiteral("ETAP")), kind) + QStringLiteral(" = :etap ORDER BY ") +
                 SqlIdentifier(st.FieldNameByAlias(QStringLiteral("CODTOV")), kind);
    q.ParamByName(QStringLiteral("etap")).SetAsString(stage_.Code);
    for (q.Open(); !q.Eof(); q.Next()) {
        const auto text = [&](const char* alias) {
            TField* f = q.FindField(st.FieldNameByAlias(QLatin1String(alias)));
            return f && !f->IsNull() ? f->AsString().trimmed() : QString();
        };
        auto section = std::make_unique<TSection>();
        TSection& sec = *section;
        sec.Name = text("NAME");
        const int code = text("CODTOV").toInt();
        sec.GoodsKeyExpr = text("CODETOVTOV");
        QString mainKey = text("CODETOVIST");
        sec.SqlMode = mainKey.startsWith(u'>');
        // A stored ">DOC.ID" switches the SQL selection on and leaves DOC.ID as the formula of the
        // main key.
        sec.MainKeyExpr = sec.SqlMode ? mainKey.mid(1).trimmed() : mainKey;
        const QString targetAlias = text("TOVRAZD");
        sec.SourceName = text("TOVRAZDI");
        sec.LinkField = text("TOVAUTOINCTOV");
        sec.RelExpr = text("TOVRELEXPR");
        sec.NewIdField = text("AUTOINCTOV");
        // Each section stands by itself: one that fails here is reported and not added to
        // sections_, so the deletion and the copying both pass it by.
        try {
            if (targetAlias.isEmpty() || sec.SourceName.isEmpty() || sec.MainKeyExpr.isEmpty() || sec.GoodsKeyExpr.isEmpty())
                throw Exception(T(TransportText::SectionIncomplete));
            if (!GetTblMan()->GetTblInfo(targetAlias, sec.Target)) throw Exception(T(TransportText::NoDescription).arg(targetAlias));
            if (forCopy) {
                // The main row's key is the new identifier the run gives it.
                if (!sec.LinkField.isEmpty() && !newIdField_) throw Exception(T(TransportText::NoAutoIncField).arg(stage_.Target));
                QString source = sec.SourceName;
                if (Blank(stage_.SourceAlias)) {
                    if (sec.SqlMode) throw Exception(T(TransportText::SqlOnFile).arg(source));
                    // A name without "гмм" comes back unchanged, so no test for a monthly file is
                    // needed here.
                    source = ReplaceMonthCode(source, run_.MonthCode);
                    QString path = source;
                    if (QFileInfo(path).isRelative()) path = QDir(Session().InstallationDir()).filePath(path);
                    sec.File = ReadDbfSource(path);
                    sec.Source = sec.File.get();
                    sec.SourceName = QFileInfo(source).completeBaseName().toUpper();
                } else {
                    sec.Query = std::make_unique<TQuery>();
                    sec.Query->DatabaseName = stage_.SourceAlias;
                    // The section's texts are the stage's settings, which only an administrator edits.
                    QString sql = QStringLiteral("Select * From ") + source;
                    // The goods key stands in the text as SQL, while the main row's value comes in
                    // as a parameter.
                    if (sec.SqlMode) sql += QStringLiteral(" Where ") + sec.GoodsKeyExpr + QStringLiteral("=:code_ist");
                    sec.Query->SQL << sql;
                    // With the SQL selection there is no key to bind yet, so TransportSection
                    // opens the query for each main row.
                    if (!sec.SqlMode) sec.Query->Open();
                    sec.Source = sec.Query.get();
                }
                sec.MainKeyEval = MakeEvaluator(*source_, sourceNames_);
                if (!sec.SqlMode) sec.GoodsKeyEval = MakeEvaluator(*sec.Source, {sec.SourceName});
                // The section's map: its fields computed over the goods row, known by the goods
                // source's name and the goods target's, and over the main source row.
                TQuery m;
                m.DatabaseName = names_.Fields.Database;
                m.SQL << QStringLiteral("SELECT ") + names_.Field("PRIEM") + u',' + names_.Field("ISTOCH_EXP") + QStringLiteral(" FROM ") +
                             SqlIdentifier(names_.Fields.PhysicalName, names_.Fields.EffectiveServerKind(), true) +
                             QStringLiteral(" WHERE ") + names_.Field("ETAP") + QStringLiteral(" = :etap AND ") + names_.Field("TOVRAZD") +
                             QStringLiteral(" = :code");
                m.ParamByName(QStringLiteral("etap")).SetAsString(stage_.Code);
                m.ParamByName(QStringLiteral("code")).SetAsInteger(code);
                for (m.Open(); !m.Eof(); m.Next()) {
                    const QString field = m.Fields()[0].AsString().trimmed();
                    const QString expression = m.Fields()[1].IsNull() ? QString() : m.Fields()[1].AsString();
                    const TTblField* f = sec.Target.FindField(field);
                    if (!f) {
                        // Unlike a missing field of the main map, this one counts as an error.
                        ++out_.Errors;
                        Line(T(TransportText::NoGoodsField) + field);
                        continue;
                    }
                    // The marks, the link and the section's own identifier are given by the run.
                    // Taken from the map too, they would stand in the insert's columns twice.
                    if (f->ColumnKind != 0 || IsAutoInc(*f) || Blank(expression) || f->Alias == QStringLiteral("ETAP") ||
                        f->Alias == QStringLiteral("GM_TRAN") || f->Alias == sec.LinkField || f->Alias == sec.NewIdField)
                        continue;
                    TPair pair;
                    pair.Target = f;
                    pair.Expression = expression;
                    sec.Pairs.push_back(std::move(pair));
                }
                const int tk = sec.Target.EffectiveServerKind();
                const auto col = [&](const QString& alias) { return SqlIdentifier(sec.Target.FieldNameByAlias(alias), tk); };
                QStringList cols{col(QStringLiteral("ETAP")), col(QStringLiteral("GM_TRAN"))}, places{QStringLiteral(":P0"), QStringLiteral(":P1")};
                for (size_t i = 0; i < sec.Pairs.size(); ++i) {
                    cols << col(sec.Pairs[i].Target->Alias);
                    places << QStringLiteral(":P%1").arg(i + 2);
                }
                // The link and the identifier follow the mapped fields, so the parameter of pair i
                // stays at place i + 2.
                if (!sec.LinkField.isEmpty()) {
                    if (!sec.Target.FindField(sec.LinkField)) throw Exception(T(TransportText::NoGoodsField).trimmed() + u' ' + sec.LinkField);
                    cols << col(sec.LinkField);
                    places << QStringLiteral(":PL");
                }
                if (!sec.NewIdField.isEmpty()) {
                    if (!sec.Target.FindField(sec.NewIdField)) throw Exception(T(TransportText::NoGoodsField).trimmed() + u' ' + sec.NewIdField);
                    cols << col(sec.NewIdField);
                    places << QStringLiteral(":PI");
                }
                sec.TargetAlias = targetAlias;
                sec.Insert = std::make_unique<TQuery>();
                sec.Insert->DatabaseName = sec.Target.Database;
                sec.Insert->SQL << QStringLiteral("INSERT INTO ") + SqlIdentifier(sec.Target.PhysicalName, tk, true) + u'(' + cols.join(u',') +
                                       QStringLiteral(") VALUES (") + places.join(u',') + u')';
            }
            sections_.push_back(std::move(section));
        } catch (const Exception& e) {
            // The stage runs on without the section.
            Line(T(TransportText::SectionError).arg(sec.Name, e.Message()));
            Line(ProtocolRule());
        }
    }
}

// Every section gets the same main row while the source still stands on it. At ten errors it
// returns quietly, and the loop of CopyRows ends the stage.
void TStageRun::TransportSections(qint64 mainKey)
{
    for (auto& section : sections_) {
        if (out_.Errors >= 10) return;
        TransportSection(*section, mainKey);
    }
}

// Evaluates the main row's key, goes through the goods rows that match it and inserts each with
// its own field map. Errors of formulas and inserts are counted and reported here without an
// exception, so the main row already written stays.
void TStageRun::TransportSection(TSection& sec, qint64 mainKey)
{
    TMValue key;
    try {
        sec.MainKeyEval->CalcText(sec.MainKeyExpr);
        key = sec.MainKeyEval->Result.Value();
    } catch (const Exception& e) {
        ++out_.Errors;
        Line(T(TransportText::GoodsFilterError) + e.Message());
        return;
    }
    if (sec.SqlMode) {
        sec.Query->Close();
        TParam& p = sec.Query->ParamByName(QStringLiteral("code_ist"));
        // The parameter takes the type of the key's value, so the server compares numbers with
        // numbers and dates with dates. An empty key is bound as NULL, and a comparison with NULL
        // is never true in SQL, so no goods rows are selected.
        if (key.IsNullOrEmpty()) p.Clear();
        else if (key.Type() == vtNumber || key.Type() == vtInteger) p.SetAsFloat(key.AsDouble());
        else if (key.Type() == vtDate) p.SetAsDate(TMDate(key).DateTime());
        else p.SetAsString(key.AsString().trimmed());
        sec.Query->Open();
    }
    // The map's formulas keep the fields they read: a query opened again has new fields.
    if (sec.SqlMode || (!sec.Pairs.empty() && !sec.Pairs.front().Eval))
        for (TPair& pair : sec.Pairs) pair.Eval = MakeEvaluator(*sec.Source, {sec.SourceName, sec.TargetAlias}, true, source_, sourceNames_);
    TQuery& insert = *sec.Insert;
    // With the SQL selection every row read belongs to the main row. Otherwise the scan starts
    // from the first goods row each time and the key test below picks the matching ones.
    for (sec.Source->First(); !sec.Source->Eof(); sec.Source->Next()) {
        if (!sec.SqlMode) {
            TMValue goods;
            try {
                sec.GoodsKeyEval->CalcText(sec.GoodsKeyExpr);
                goods = sec.GoodsKeyEval->Result.Value();
            } catch (const Exception& e) {
                ++out_.Errors;
                Line(T(TransportText::GoodsFilterError) + e.Message());
                if (out_.Errors >= 10) return;
                continue;
            }
            // Keys of different types are an error and not merely unequal. It is counted for every
            // goods row, so a section with a text key against a number key reaches the limit after
            // ten goods rows.
            if (!SameValueType(goods.Type(), key.Type())) {
                ++out_.Errors;
                Line(T(TransportText::GoodsKeyTypes));
                if (out_.Errors >= 10) return;
                continue;
            }
            // Numbers are compared as numbers, so 5 matches 5.0. Anything else is compared as text
            // without the blanks around it, so "A1 " matches "A1", while letter case counts.
            const bool number = goods.Type() == vtNumber || goods.Type() == vtInteger;
            if (!(number ? goods.AsDouble() == key.AsDouble() : goods.AsString().trimmed() == key.AsString().trimmed())) continue;
        }
        insert.ParamByName(QStringLiteral("P0")).SetAsString(stage_.Code);
        insert.ParamByName(QStringLiteral("P1")).SetAsString(run_.CurPer);
        for (size_t i = 0; i < sec.Pairs.size(); ++i) {
            TParam& p = insert.Params()[int(i) + 2];
            p.Clear();
            try {
                sec.Pairs[i].Eval->CalcText(sec.Pairs[i].Expression);
                BindValue(p, *sec.Pairs[i].Target, sec.Pairs[i].Eval->Result.Value());
            } catch (const Exception& e) {
                // Below ten errors the goods row is still written, with this field left as it was
                // cleared.
                RowError(e.Message());
                if (out_.Errors >= 10) return;
            }
        }
        if (!sec.LinkField.isEmpty()) {
            TParam& p = insert.ParamByName(QStringLiteral("PL"));
            // A negative key means that the main row got no identifier.
            if (mainKey < 0) p.Clear();
            else p.SetAsInteger(int(mainKey));
        }
        if (!sec.NewIdField.isEmpty())
            insert.ParamByName(QStringLiteral("PI")).SetAsInteger(GetNewId(sec.Target.PhysicalName, sec.Target.Database,
                                                                           sec.Target.FieldNameByAlias(sec.NewIdField)));
        try {
            insert.ExecSQL();
        } catch (const Exception& e) {
            ++out_.Errors;
            Line(T(TransportText::GoodsPostError) + e.Message());
            if (out_.Errors >= 10) return;
        }
    }
}

// Records the last run in the stage's own row: month, day, counts and date range, with NULL for a
// border that was not set. It is called only when a copy has ended without reaching the error
// limit; a run that only deletes leaves the row alone.
void TStageRun::UpdateCounters()
{
    TQuery q;
    q.DatabaseName = names_.Stages.Database;
    q.SQL << QStringLiteral("UPDATE ") + SqlIdentifier(names_.Stages.PhysicalName, names_.Stages.EffectiveServerKind(), true) +
                 QStringLiteral(" SET ") + names_.Stage("MTRAN") + QStringLiteral(" = :curper, ") + names_.Stage("DATE_TRAN") +
                 QStringLiteral(" = :curdate, ") + names_.Stage("COUNT_TRANSP") + QStringLiteral(" = :count_transp, ") +
                 names_.Stage("DELETED_TRANSP") + QStringLiteral(" = :deleted_transp, ") + names_.Stage("DATE1_TRANSP") +
                 QStringLiteral(" = :d1, ") + names_.Stage("DATE2_TRANSP") + QStringLiteral(" = :d2 WHERE ") + names_.Stage("ETAP") +
                 QStringLiteral(" = :etap");
    q.ParamByName(QStringLiteral("curper")).SetAsString(run_.CurPer);
    q.ParamByName(QStringLiteral("curdate")).SetAsDate(run_.Today);
    q.ParamByName(QStringLiteral("count_transp")).SetAsInteger(out_.Copied);
    q.ParamByName(QStringLiteral("deleted_transp")).SetAsInteger(out_.Deleted);
    TParam& d1 = q.ParamByName(QStringLiteral("d1"));
    TParam& d2 = q.ParamByName(QStringLiteral("d2"));
    if (run_.Beg.isValid()) d1.SetAsDate(run_.Beg);
    else d1.Clear();
    if (run_.End.isValid()) d2.SetAsDate(run_.End);
    else d2.Clear();
    q.ParamByName(QStringLiteral("etap")).SetAsString(stage_.Code);
    q.ExecSQL();
}

// Carries the stage from its settings to the outcome. Failures do not leave as exceptions: an
// abort gives Aborted, any other standard exception gives Failed, and the protocol gets the
// reason, so a caller that runs several stages can go on with the next.
TStageOutcome TStageRun::Run(const QString& code, bool deleteOnly)
{
    try {
        ReadStage(names_, code, stage_);
        Line(T(TransportText::StageLine).arg(stage_.Name));
        // The code is written into the ETAP mark of every row, and the deletion before the next
        // run finds the rows by it.
        if (stage_.Code.size() > 8) throw Exception(T(TransportText::LongCode).arg(stage_.Code));
        // Rows go into the journal past its forms' checks and locks: the administrator's work.
        if (Journal() && !GetConfigDBServices().IsAdministrator()) throw Exception(T(TransportText::JournalAdminOnly));
        if (!OpenTarget(deleteOnly)) {
            out_.Kind = TStageOutcome::Failed;
            return out_;
        }
        // Neither the field map nor the source is touched here, so the rows can be deleted even
        // when the source can no longer be opened.
        if (deleteOnly) {
            PrepareSections(false);
            TXTransaction unit(target_.Database);
            unit.Start();
            try {
                DeletePrevious();
                unit.Commit();
            } catch (...) {
                if (unit.IsStarted()) unit.Rollback();
                throw;
            }
            Line(ProtocolRule());
            return out_;
        }
        // LoadMap also settles newIdField_, which PrepareSections needs to know whether a section
        // can be linked to the main row.
        LoadMap();
        OpenSource();
        PrepareSections(true);
        Copy();
    } catch (const EAbort&) {
        // The transaction has been rolled back by now, or was never started, so no rows remain to
        // be reported as copied.
        out_.Kind = TStageOutcome::Aborted;
        out_.Copied = 0;
        Line(T(TransportText::Aborted));
        Line(ProtocolRule());
    } catch (const std::exception& e) {
        out_.Kind = TStageOutcome::Failed;
        out_.Copied = 0;
        Line(T(TransportText::Error) + QString::fromUtf8(e.what()));
        Line(ProtocolRule());
    }
    if (run_.StepProgress) run_.StepProgress(0);
    return out_;
}

}  // namespace

// Fills all three descriptions or raises for the first one that is missing. Stage and Field answer
// from them, so this has to come first.
void TTransportNames::Load(TTransportNames& names)
{
    for (const auto& [alias, info] : {std::pair{"TRANSP", &names.Stages}, std::pair{"TRANS_FL", &names.Fields},
                                      std::pair{"TRANSTOV", &names.Sections}})
        if (!GetTblMan()->GetTblInfo(QLatin1String(alias), *info))
            throw Exception(T(TransportText::NoDescription).arg(QLatin1String(alias)));
}

QString TTransportNames::Stage(const char* alias) const
{
    return SqlIdentifier(Stages.FieldNameByAlias(QLatin1String(alias)), Stages.EffectiveServerKind());
}

QString TTransportNames::Field(const char* alias) const
{
    return SqlIdentifier(Fields.FieldNameByAlias(QLatin1String(alias)), Fields.EffectiveServerKind());
}

// Opens a source for its columns. A query gets a condition that is never true, so it has fields
// and no rows, while a file is read whole. A "гмм" in the file's name is not replaced here; the
// caller passes the name of a real file.
std::unique_ptr<TDataSet> OpenTransportSource(const QString& alias, const QString& source)
{
    if (Blank(alias)) {
        QString path = source.trimmed();
        if (QFileInfo(path).isRelative()) path = QDir(Session().InstallationDir()).filePath(path);
        return ReadDbfSource(path);
    }
    if (!Session().IsAlias(alias) && !Session().FindDatabase(alias)) throw Exception(T(TransportText::NoAlias).arg(alias));
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = alias;
    q->SQL << QStringLiteral("Select * From ") + source.trimmed() + QStringLiteral(" Where 1 = 0");
    q->Open();
    return q;
}

TStageOutcome RunTransportStage(const TTransportNames& names, const QString& code, TTransportRun& run, bool deleteOnly)
{
    TStageRun stage(names, run);
    return stage.Run(code, deleteOnly);
}

void ClearGenerators() { Generators().clear(); }

// A new key answers 1 and is stored with 2 as its next value; the second call answers 2 and leaves
// 3. Keys do not affect each other.
qint64 NextGeneratorValue(qint64 key)
{
    auto& pairs = Generators();
    for (auto& [k, next] : pairs)
        if (k == key) return next++;
    pairs.emplace_back(key, 2);
    return 1;
}

// Deletes the goods rows whose main row meets the condition. The relation calls the goods table
// tov and the main table by its alias, as in tov.ID_D = DOC.ID. The condition names its columns
// without a table: inside the subquery they are sought in the main table first, so an ETAP that
// both tables have means the main one's.
QString GoodsDeletionSql(int serverKind, const QString& goodsTable, const QString& targetTable, const QString& targetAlias,
                         const QString& cond, const QString& relation)
{
    // MS SQL names the table a correlated DELETE works on before its FROM; SQLite takes the
    // correlation name only after AS.
    const QString head = serverKind == 3   ? QStringLiteral("DELETE tov FROM ") + goodsTable + QStringLiteral(" tov")
                         : serverKind == 0 ? QStringLiteral("DELETE FROM ") + goodsTable + QStringLiteral(" AS tov")
                                           : QStringLiteral("DELETE FROM ") + goodsTable + QStringLiteral(" tov");
    return head + QStringLiteral(" WHERE EXISTS (SELECT * FROM ") + targetTable + u' ' + targetAlias + QStringLiteral(" WHERE ") + cond +
           QStringLiteral(" AND (") + relation + QStringLiteral("))");
}

// Both marks are needed: every row written carries them, and without them the next run could not
// tell its own earlier rows from others.
QStringList MissingRunMarks(const TTblInfo& target)
{
    QStringList missing;
    if (!target.FindField(QStringLiteral("ETAP"))) missing << T(TransportText::EtapMark);
    if (!target.FindField(QStringLiteral("GM_TRAN"))) missing << T(TransportText::GmTranMark);
    return missing;
}

// Answers the month the rows are marked with. In the quarter from April to June 2003, 17 May 2003
// gives "200305", while 2 July lies outside and gives the first month, "200304". A month code
// replaces only the month: "306" turns either into "200306", the year staying that of the period.
QString TransportMonth(const QDate& today, const QDate& periodBeg, const QDate& periodEnd, const QString& monthCode)
{
    QString month = today >= periodBeg && today <= periodEnd ? Month(today) : Month(periodBeg);
    if (!Blank(monthCode)) month = month.left(4) + monthCode.right(2);
    return month;
}

// May 2003 is written "20030501", and the three characters from the fourth on are "305": the last
// digit of the year and the month. The code repeats after ten years, so May 2013 gives "305" too.
QString MonthCodeOf(const QDate& month) { return month.toString(QStringLiteral("yyyyMMdd")).mid(3, 3); }

// Every "гмм" in the text is replaced, in any letter case. An empty code removes it, which
// OpenSource uses to get the name that does not change from month to month.
QString ReplaceMonthCode(const QString& text, const QString& monthCode)
{
    QString out = text;
    return out.replace(QStringLiteral("гмм"), monthCode, Qt::CaseInsensitive);
}

// "sales.гмм" is monthly by the end of the whole name and "sales_гмм.dbf" by the end of its base
// name. The flag makes any file monthly whatever it is called, but a source with an alias never
// is.
bool IsMonthlySource(const QString& alias, const QString& source, bool monthlyFlag)
{
    // The month stands at the end of the name, before its extension or without one.
    const QString name = source.trimmed();
    const auto monthly = [](const QString& s) { return s.right(3).compare(QStringLiteral("гмм"), Qt::CaseInsensitive) == 0; };
    return Blank(alias) && (monthly(name) || monthly(QFileInfo(name).completeBaseName()) || monthlyFlag);
}

QString ProtocolRule() { return QString(100, u'-'); }

// Dates that are not valid are shown as words: one for a stage that was never run, another for a
// border that was not set.
QString RunInfoText(const QDate& date, int copied, int deleted, const QDate& beg, const QDate& end)
{
    const QString none = T(TransportText::InfoNone);
    const QStringList lines{T(TransportText::InfoHead),
                            ProtocolRule(),
                            T(TransportText::InfoDate) + (date.isValid() ? DateText(date) : T(TransportText::InfoNever)),
                            T(TransportText::InfoRange).arg(beg.isValid() ? DateText(beg) : none, end.isValid() ? DateText(end) : none),
                            T(TransportText::InfoCopied) + QString::number(copied),
                            T(TransportText::InfoDeleted) + QString::number(deleted)};
    return lines.join(QStringLiteral("\r\n"));
}

// The word for the records agrees with the number copied, although the number skipped may stand
// between them. That part appears only when rows were skipped.
QString CopiedSummary(int copied, int skipped)
{
    return QStringLiteral("   ") + PluralFormText(T(TransportText::CopiedForms), copied) + u' ' + QString::number(copied) +
           (skipped > 0 ? T(TransportText::Skipped).arg(skipped) : QString()) + PluralFormText(T(TransportText::RecordForms), copied);
}

// Each arg fills the lowest place number still free, so the order of the calls has to follow the
// numbering in the text.
QString TransportEndText(int done, int failed, int aborted) { return T(TransportText::RunDone).arg(done).arg(failed).arg(aborted); }
