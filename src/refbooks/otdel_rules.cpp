/*
 * Checks a department row against other departments and against the rows of other tables that name
 * it, and connects both checks to the reference books. InitOtdelUnit fills the shared list of
 * tables from a resource and installs the steps; until then the second check has no tables to go
 * through. CheckOtdelRecord gets its answer from a single query on the department table and
 * returns a code with a message. CheckOtdelReferences passes the listed tables that apply to a
 * TReferenceRun, which builds a query from each entry's aliases and gathers a protocol, then shows
 * that protocol to the user. DoneOtdelUnit removes the steps and empties the list.
 */
#include "refbooks/otdel_rules.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/mdate.h"
#include "common/protocol_view.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/otdel_dates.h"
#include "refbooks/otdel_messages.h"
#include "refbooks/otdel_selection.h"
#include "refbooks/spr_handlers.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QFile>

#include <memory>

namespace {

// Text of nothing but spaces counts as empty, because fixed-width columns pad their values.
bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

std::vector<TOtdChild>& Entries()
{
    // Built on the first call, so it does not depend on the order in which units are initialised.
    // OtdelChildTables returns this same vector, and a reference to one of its entries is invalid
    // after DoneOtdelUnit clears it.
    static std::vector<TOtdChild> entries;
    return entries;
}

// The department fields of a row, and its own values read from them.
struct TOtdelRow {
    // The members are filled by position in RowFields, so their order and the order of the aliases
    // there must change together.
    TField* Code;
    TField* Superior;
    TField* Start;
    TField* End;
    TField* Number;
};

TOtdelRow RowFields(TXTable& table)
{
    // The addresses are taken from references, so none of the five pointers is null; they point
    // into the table's own fields and own nothing.
    return {&table.FieldByAlias(QStringLiteral("COD")), &table.FieldByAlias(QStringLiteral("SUBCOD")),
            &table.FieldByAlias(QStringLiteral("DATE_START")), &table.FieldByAlias(QStringLiteral("DATE_END")),
            &table.FieldByAlias(QStringLiteral("D_NUM"))};
}

}  // namespace

// ---- the tables that name departments

TOtdChild::TOtdChild(QString tableAlias, QString placeText, quint8 kind, QString otdelAliases, QString startAlias,
                     QString endAlias, QString startWord, QString periodCaption, QString showAliases,
                     QString docTableAlias, quint8 orderDates)
    : TableAlias(std::move(tableAlias)), OtdelAliases(std::move(otdelAliases)), StartAlias(std::move(startAlias)),
      EndAlias(std::move(endAlias)), StartWord(std::move(startWord)), PeriodCaption(std::move(periodCaption)),
      ShowAliases(std::move(showAliases)), PlaceText(std::move(placeText)), DocTableAlias(std::move(docTableAlias)),
      Kind(kind), OrderDates(orderDates)
{
}

TOtdChild::~TOtdChild() = default;

std::vector<TOtdChild> ParseOtdelChildTables(const QString& text)
{
    std::vector<TOtdChild> rows;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList c = line.split(u'\t');
        bool kindOk = false, orderOk = false;
        // The cells are converted just when eleven are present; a shorter line leaves both flags
        // false and is rejected below. Cells beyond the eleventh are ignored.
        const int kind = c.size() >= 11 ? c[2].trimmed().toInt(&kindOk) : 0;
        const int order = c.size() >= 11 ? c[10].trimmed().toInt(&orderOk) : 0;
        if (c.size() < 11 || !kindOk || !orderOk || kind < 0 || kind > 2 || order < 0 || order > 1)
            throw Exception(QStringLiteral("OTDEL_CHILDS.TSV, строка %1: ожидается 11 колонок, вид 0-2 и признак 0-1").arg(n + 1));
        // Aliases are trimmed because they are compared and looked up exactly. Cells 1, 6 and 7
        // are message words and keep their spaces, which may be needed where the texts are joined.
        rows.emplace_back(c[0].trimmed(), c[1], quint8(kind), c[3].trimmed(), c[4].trimmed(), c[5].trimmed(), c[6],
                          c[7], c[8].trimmed(), c[9].trimmed(), quint8(order));
    }
    return rows;
}

const std::vector<TOtdChild>& OtdelChildTables() { return Entries(); }

void InitOtdelUnit()
{
    // A repeated call keeps the entries already read. If the resource cannot be opened the list
    // stays empty; a malformed line raises out of here before the agent, settings and steps are
    // set up.
    if (Entries().empty()) {
        QFile file(QStringLiteral(":/default/OTDEL_CHILDS.TSV"));
        if (file.open(QIODevice::ReadOnly)) Entries() = ParseOtdelChildTables(QString::fromUtf8(file.readAll()));
    }
    MakeOtdelAgent();
    MakeOtdelSettings();
    TSprSteps& steps = SprSteps();
    // The message alone carries the answer: CheckOtdelRecord leaves it empty when it accepts the
    // row, and its numeric result is not used here.
    steps.DepartmentRowCheck = [](TDataSet& data, TField* field, bool officialNumber) {
        (void)field;
        auto* table = dynamic_cast<TXTable*>(&data);
        QString message;
        if (table) CheckOtdelRecord(*table, message, officialNumber);
        return message;
    };
    // Only a result of 0 lets the operation go on; a refusal (1) and an error already shown (-1)
    // both give false.
    steps.DepartmentReferences = [](TDataSet& data, bool deletion) {
        auto* table = dynamic_cast<TXTable*>(&data);
        return !table || CheckOtdelReferences(*table, deletion ? 1 : 0) == 0;
    };
    steps.DepartmentSelection = [](TTfSPR&, TTfCom& com, int mode) { return SetOtdelSelection(com, mode != 0); };
    steps.DepartmentWindow = [](TTfSPR&, TTfCom& com) { ShowOtdelSelectionCaption(com); };
}

void DoneOtdelUnit()
{
    // The steps are emptied first, so that none of them can be called through the reference books
    // once the settings and the agent are freed.
    TSprSteps& steps = SprSteps();
    steps.DepartmentRowCheck = nullptr;
    steps.DepartmentReferences = nullptr;
    steps.DepartmentSelection = nullptr;
    steps.DepartmentWindow = nullptr;
    FreeOtdelSettings();
    FreeOtdelAgent();
    Entries().clear();
}

// ---- the row against its superior, its subordinates and its official number

int CheckOtdelRecord(TXTable& table, QString& message, bool numberOnly)
{
    const TOtdelRow f = RowFields(table);
    const QString code = OtdelText(f.Code);
    // A row being edited is stored under the code it had: with its code changed it is still
    // itself, not another department.
    QString storedCode = code;
    if (f.Code && table.State() == dsEdit) {
        const QVariant old = f.Code->OldValue();
        // A null old value gives an empty code. The padding is cut so that the comparison with
        // codes read through OtdelText works: when 0305 is changed to 0306, the stored row 0305 is
        // recognised as this one and skipped.
        storedCode = old.isNull() ? QString() : old.toString();
        while (!storedCode.isEmpty() && storedCode.back() == u' ') storedCode.chop(1);
    }
    const QString superior = OtdelText(f.Superior);
    const QString number = OtdelText(f.Number);
    const TMDate start = OtdelDay(f.Start);
    const TMDate end = OtdelDay(f.End);
    // Without an official number there is nothing to compare, so the query is spared.
    if (numberOnly && Blank(number)) return 0;
    // Equal dates are accepted, as a department may exist for one day; a period with an open side
    // cannot be inverted.
    if (!numberOnly && !start.IsNull() && !end.IsNull() && end < start) {
        message = T(OtdMsg::EndBeforeStart);
        return 1;
    }
    const TTblInfo& info = table.TblInfo();
    const int kind = info.ServerKind;
    // Goes from the alias to the column name of this installation and then to the identifier form
    // its server kind expects.
    const auto name = [&](const char* alias) { return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), kind); };
    const QString codeF = name("COD"), superiorF = name("SUBCOD"), numberF = name("D_NUM");
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + QStringList{codeF, superiorF, name("DATE_START"), name("DATE_END"), numberF}.join(u',');
    q.SQL << QStringLiteral("FROM ") + SqlIdentifier(info.PhysicalName, kind, true);
    // The values are bound: a code or number holding an apostrophe stays a value.
    const bool withSuperior = !Blank(superior) && superior.trimmed() != QLatin1String("0");
    // One query fetches the subordinates, the superior and the holders of the same number
    // together. The loop below sorts the rows out again, and one row may belong to several of
    // these groups.
    if (numberOnly) {
        q.SQL << QStringLiteral("WHERE ") + numberF + QStringLiteral("=:num");
    } else {
        q.SQL << QStringLiteral("WHERE ") + superiorF + QStringLiteral("=:code");
        // A superior that is blank or "0" means there is none, so neither this condition nor its
        // parameter is used.
        if (withSuperior) q.SQL << QStringLiteral("OR ") + codeF + QStringLiteral("=:sup");
        if (!Blank(number)) q.SQL << QStringLiteral("OR ") + numberF + QStringLiteral("=:num");
    }
    q.SQL << QStringLiteral("ORDER BY ") + codeF;
    // Each parameter is set under the same condition that put its marker into the text; the two
    // sets of conditions have to be changed together.
    if (numberOnly || !Blank(number)) q.ParamByName(QStringLiteral("num")).SetAsString(number);
    if (!numberOnly) q.ParamByName(QStringLiteral("code")).SetAsString(code);
    if (!numberOnly && withSuperior) q.ParamByName(QStringLiteral("sup")).SetAsString(superior);
    q.Open();
    QStringList subordinates, duplicates;
    for (; !q.Eof(); q.Next()) {
        const QString rowCode = OtdelText(&q.Fields()[0]);
        if (rowCode == code || rowCode == storedCode) continue;
        const QString rowSuperior = OtdelText(&q.Fields()[1]);
        const TMDate rowStart = OtdelDay(&q.Fields()[2]);
        const TMDate rowEnd = OtdelDay(&q.Fields()[3]);
        // Periods are apart only when one ends before the other begins, and a null date leaves its
        // side open. With this row ending on 30.06, a department starting on 01.07 is apart, while
        // one starting on 30.06 shares that day and is a duplicate.
        if (!Blank(number) && OtdelText(&q.Fields()[4]) == number) {
            const bool apart = (!start.IsNull() && !rowEnd.IsNull() && rowEnd < start) ||
                               (!end.IsNull() && !rowStart.IsNull() && rowStart > end);
            if (!apart) duplicates << rowCode.trimmed();
        }
        if (numberOnly) continue;
        // A null date of this row is an open side, which a superior with a date there cannot
        // contain. With a superior valid 01.01.2020 to 31.12.2024, a row starting 01.03.2020
        // without an end is refused. This returns at once, ahead of any finding about subordinates
        // or numbers.
        if (withSuperior && rowCode == superior) {
            if ((!rowStart.IsNull() && (start.IsNull() || start < rowStart)) ||
                (!rowEnd.IsNull() && (end.IsNull() || end > rowEnd))) {
                q.Close();
                message = T(OtdMsg::SuperiorConflict) + superior.trimmed();
                return 1;
            }
        }
        // The same comparison the other way round. If this row starts on 01.03.2020, a subordinate
        // starting on 01.02.2020 or with no start is listed, and one starting on 01.03.2020 is
        // not. Null dates of this row exclude nothing.
        if (rowSuperior == code) {
            if ((!start.IsNull() && (rowStart.IsNull() || rowStart < start)) ||
                (!end.IsNull() && (rowEnd.IsNull() || rowEnd > end)))
                subordinates << rowCode.trimmed();
        }
    }
    q.Close();
    // Subordinates are reported before duplicate numbers, so a row with both conflicts shows the
    // second one only after the first is resolved.
    if (subordinates.size() >= 2) {
        message = T(OtdMsg::SubordinatesHead) + subordinates.join(QStringLiteral(", "));
        return 2;
    }
    if (subordinates.size() == 1) {
        message = T(OtdMsg::SubordinateHead) + subordinates[0] + T(OtdMsg::SubordinateTail);
        return 2;
    }
    if (duplicates.size() >= 2) {
        message = T(OtdMsg::NumbersHead) + number.trimmed() + T(OtdMsg::NumbersTail) + duplicates.join(QStringLiteral(", "));
        return 3;
    }
    if (duplicates.size() == 1) {
        message = T(OtdMsg::NumberHead) + number.trimmed() + T(OtdMsg::NumberCode) + duplicates[0];
        return 3;
    }
    return 0;
}

// ---- the rows that name the department

namespace {

// The document type of the rows of one table, read once for each type in a run.
struct TDocTypeCache {
    // Zero means nothing has been loaded; Examine passes over rows of type 0 before they reach
    // Load.
    qint32 Type = 0;
    bool Found = false;
    TReeInfo Info;
    // The register form of the type, when the table-form list holds it.
    TTfItem* Register = nullptr;

    // Keeps the last type asked for, so consecutive rows of one type cost a single lookup and a
    // different type replaces it. A failed lookup is remembered as well and is not repeated for
    // the next row.
    bool Load(qint32 type)
    {
        if (type == Type) return Found;
        Type = type;
        Info.Clear(true);
        // A copy is passed so that Type keeps the value asked for even if the call changes its
        // argument.
        qint32 code = type;
        Found = GetReeInfo(code, riQuiet | riNeedRegister, Info) && !Blank(Info.NAME_R);
        Register = Found && GetTfMan() ? GetTfMan()->FindItem(Info.NAME_R.trimmed()) : nullptr;
        return Found;
    }
};

// Whether the type keeps its documents in the document table of the entry.
bool KeptIn(const TDocTypeCache& type, const QString& docTable)
{
    // The register form decides when there is one. Otherwise the type's table name is compared
    // exactly, bare or with the schema: for DOCS both "DOCS" and "dbo.DOCS" match.
    if (type.Register) return type.Register->TblAlias == docTable;
    const QString table = type.Info.NAME_T.trimmed();
    return table == docTable || table == QStringLiteral("dbo.") + docTable;
}

// The number and date of a document kept in the register form's table.
void AddDocHeader(const TDocTypeCache& type, qint32 id, QStringList& work)
{
    // The caller must have checked that Register is not null. The shared pointer keeps the
    // description alive while the field pointers taken from it are in use.
    std::shared_ptr<const TTblInfo> doc = GetTblMan()->SharedTblInfo(type.Register->TblAlias);
    const TTblField* typ = doc->FindFieldByArrayElement(QStringLiteral("DOC@TYP_D"));
    const TTblField* ident = doc->FindFieldByArrayElement(QStringLiteral("DOC@ID"));
    const TTblField* nom = doc->FindFieldByArrayElement(QStringLiteral("DOC@NOM_D"));
    const TTblField* date = doc->FindFieldByArrayElement(QStringLiteral("DOC@DATA_D"));
    // If the description lacks one of the four columns, the protocol simply goes without the
    // number and date.
    if (!typ || !ident || !nom || !date) return;
    const int kind = doc->ServerKind;
    TQuery q;
    q.DatabaseName = doc->Database;
    q.SQL << QStringLiteral("SELECT ") + SqlIdentifier(nom->FieldName, kind) + u',' + SqlIdentifier(date->FieldName, kind) +
                 QStringLiteral(" FROM ") + SqlIdentifier(doc->PhysicalName, kind, true) + QStringLiteral(" WHERE ") +
                 SqlIdentifier(typ->FieldName, kind) + QStringLiteral("=:typ AND ") + SqlIdentifier(ident->FieldName, kind) +
                 QStringLiteral("=:id");
    // Type and identifier select the document together. When no row is found nothing is added, and
    // the type and name already in the list remain.
    q.ParamByName(QStringLiteral("typ")).SetAsInteger(type.Type);
    q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    q.Open();
    if (!q.Eof()) {
        work << T(OtdMsg::DocNumber) + q.Fields()[0].Text();
        work << T(OtdMsg::DocDate) + q.Fields()[1].Text();
    }
    q.Close();
}

// The state of one CheckOtdelReferences call. It passes from table to table, so the protocol, the
// ban on deletion and the cached document type accumulate over the run.
struct TReferenceRun {
    int Mode = 0;
    QString Code;
    TMDate Start, End;
    QStringList Protocol;
    bool Forbidden = false;
    TDocTypeCache DocType;

    void Examine(const TOtdChild& entry);
};

void TReferenceRun::Examine(const TOtdChild& entry)
{
    std::shared_ptr<const TTblInfo> desc = GetTblMan()->SharedTblInfo(entry.TableAlias);
    SetWaitMessage(desc->Caption, false, false);
    const int kind = desc->ServerKind;
    // The shown columns come first and the dates after them. For an entry with a document table
    // the first two shown aliases must be the document's type and identifier, as the loop reads
    // them by position.
    QStringList aliases = entry.ShowAliases.split(u';');
    if (!Blank(entry.StartAlias)) aliases << entry.StartAlias;
    if (!Blank(entry.EndAlias)) aliases << entry.EndAlias;
    QStringList select;
    std::vector<const TTblField*> columns;
    QString startName, endName;
    for (const QString& a : aliases) {
        const QString alias = a.trimmed();
        if (alias.isEmpty()) continue;
        const QString field = desc->FieldNameByAlias(alias);
        select << SqlIdentifier(field, kind);
        // Grows in step with `select`: the same index gives the SQL name, the description and the
        // value of a column, so a skipped alias must be skipped in both.
        columns.push_back(desc->FindField(alias));
        if (alias == entry.StartAlias) startName = SqlIdentifier(field, kind);
        if (alias == entry.EndAlias) endName = SqlIdentifier(field, kind);
    }
    bool countMode = false;
    QStringList parts;
    for (const QString& a : entry.OtdelAliases.split(u';')) {
        if (Blank(a)) continue;
        const QString field = SqlIdentifier(desc->FieldNameByAlias(a.trimmed()), kind);
        // An entry with no columns to show is only counted. Such a query returns a row even when
        // nothing matches, which is why the loop tests the count for zero.
        if (select.isEmpty()) {
            select << QStringLiteral("COUNT(") + field + u')';
            countMode = true;
        }
        parts << field + QStringLiteral("=:cod");
    }
    QString condition = parts.join(QStringLiteral(" OR "));
    if (Mode == 0) {
        // AND binds tighter than OR, so without these brackets the date test would apply to the
        // last department field alone.
        condition = u'(' + condition + u')';
        const bool order = entry.OrderDates == 1;
        // The bracket is opened by whichever date comes first and closed after the last. With both
        // dates and OrderDates 0 the result is "(F=:cod) AND (S IS NULL OR S < :dbeg OR E IS NULL
        // OR E > :dend)", F, S and E being the columns. With OrderDates 1 the null tests are
        // reversed, so missing dates raise no conflict, and both dates are compared with each
        // bound. The caller has already left when both department dates are null.
        if (!Start.IsNull()) {
            condition += QStringLiteral(" AND (");
            condition += order ? startName + QStringLiteral(" IS NOT NULL AND ") + startName + QStringLiteral(" < :dbeg OR ") +
                                     endName + QStringLiteral(" IS NOT NULL AND ") + endName + QStringLiteral(" < :dbeg")
                               : startName + QStringLiteral(" IS NULL OR ") + startName + QStringLiteral(" < :dbeg");
        }
        if (!End.IsNull()) {
            condition += Start.IsNull() ? QStringLiteral(" AND (") : QStringLiteral(" OR ");
            condition += order ? endName + QStringLiteral(" IS NOT NULL AND ") + endName + QStringLiteral(" > :dend OR ") +
                                     startName + QStringLiteral(" IS NOT NULL AND ") + startName + QStringLiteral(" > :dend)")
                               : endName + QStringLiteral(" IS NULL OR ") + endName + QStringLiteral(" > :dend)");
        } else if (!Start.IsNull()) {
            condition += u')';
        }
    }
    TQuery q;
    q.DatabaseName = desc->Database;
    q.SQL << QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") +
                 SqlIdentifier(desc->PhysicalName, kind, true) + QStringLiteral(" WHERE ") + condition;
    q.ParamByName(QStringLiteral("cod")).SetAsString(Code);
    // The date parameters follow the conditions that wrote their markers; deletion uses no dates,
    // since any period of the row matters.
    if (Mode == 0 && !Start.IsNull()) q.ParamByName(QStringLiteral("dbeg")).SetAsDate(Start.DateTime());
    if (Mode == 0 && !End.IsNull()) q.ParamByName(QStringLiteral("dend")).SetAsDate(End.DateTime());
    q.Open();
    const bool withDoc = !Blank(entry.DocTableAlias);
    // The rows are then the documents themselves, so there is no need to find out where the type
    // is kept or to read a header from another table.
    const bool ownDocTable = entry.TableAlias == entry.DocTableAlias;
    bool headed = false;
    QStringList work;
    for (; !q.Eof(); q.Next()) {
        if (countMode && q.Fields()[0].AsInteger() == 0) continue;
        if (withDoc) {
            const qint32 type = q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsInteger();
            const qint32 id = q.Fields()[1].IsNull() ? 0 : q.Fields()[1].AsInteger();
            // Rows without a usable document, or whose type belongs to another table, are left out
            // before the heading is written. A table with nothing but such rows therefore adds no
            // section and does not forbid the deletion.
            if (type == 0 || id == 0 || !DocType.Load(type)) continue;
            if (!ownDocTable && !KeptIn(DocType, entry.DocTableAlias)) continue;
            work.clear();
            work << T(OtdMsg::DocTypeCode) + QString::number(type);
            work << T(OtdMsg::DocName) + DocType.Info.NAME_D.trimmed();
            if (!ownDocTable && DocType.Register) AddDocHeader(DocType, id, work);
        }
        // The heading waits for the first row that is really reported, and the ban on deletion is
        // set with it. The blank line separates this section from the one before.
        if (!headed) {
            headed = true;
            if (!Protocol.isEmpty()) Protocol << QString();
            if (Mode == 1 && entry.Kind == 0) Forbidden = true;
            const QString heading = (Mode == 1 ? T(OtdMsg::Mentioned) : T(OtdMsg::DatesConflict)) + entry.PlaceText;
            // The count has no rows to list, so the heading alone is the finding and ends without
            // a colon.
            if (countMode) {
                Protocol << heading;
                break;
            }
            Protocol << heading + u':';
        }
        Protocol << QString();
        if (withDoc) Protocol << work;
        // Columns 0 and 1 of a document row were already written out as its type and name.
        for (int c = withDoc ? 2 : 0; c < int(columns.size()); ++c) {
            const TField& value = q.Fields()[c];
            const QString text = value.IsNull() ? QString() : value.Text();
            // An empty date is shown as "(пусто)" because its absence can be the very conflict;
            // other empty columns are dropped.
            const bool dateColumn = select[c] == startName || select[c] == endName;
            if (text.trimmed().isEmpty() && !dateColumn) continue;
            // A column without a description is shown under its SQL name.
            const QString caption = columns[size_t(c)] ? columns[size_t(c)]->Caption : select[c];
            Protocol << caption + QStringLiteral(": ") + (text.trimmed().isEmpty() ? T(OtdMsg::Empty) : text);
        }
    }
    q.Close();
}

}  // namespace

int CheckOtdelReferences(TXTable& table, int mode)
{
    // Tells whether this call put up the wait message. It stands outside the try block so that the
    // handler can take the message down too.
    bool pushed = false;
    try {
        TReferenceRun run;
        run.Mode = mode;
        run.Code = OtdelText(&table.FieldByAlias(QStringLiteral("COD")));
        if (Blank(run.Code)) return 0;
        run.Start = OtdelDay(&table.FieldByAlias(QStringLiteral("DATE_START")));
        run.End = OtdelDay(&table.FieldByAlias(QStringLiteral("DATE_END")));
        // A department without dates is unlimited, so no row can leave its period.
        if (mode == 0 && run.Start.IsNull() && run.End.IsNull()) return 0;
        // A deletion may start while a wait window is already visible; that one is left to its
        // owner and is not closed here.
        if (mode == 0) {
            SetWaitMessage(T(OtdMsg::CheckingDates), true, true);
            pushed = true;
        } else if (!IsWaitWindowVisible()) {
            SetWaitMessage(T(OtdMsg::PreparingDelete), true, true);
            pushed = true;
        }
        for (const TOtdChild& entry : OtdelChildTables()) {
            // The date check has nothing to compare in tables without a period; for a deletion
            // they still count.
            if (entry.Kind == 2 || (mode == 0 && Blank(entry.StartAlias))) continue;
            // A table this installation does not describe has no row that names the department.
            if (!GetTblMan()->FindItem(entry.TableAlias)) continue;
            try {
                run.Examine(entry);
            } catch (const EAbort&) {
                // An abort ends the whole run; the handler below would record it as a failure of
                // one table and go on to the next.
                throw;
            } catch (const std::exception& e) {
                // A failure in one table becomes a protocol entry and the remaining tables are
                // still examined.
                if (!run.Protocol.isEmpty()) run.Protocol << QString();
                run.Protocol << T(OtdMsg::CheckFailed) + entry.TableAlias;
                run.Protocol << ExceptionText(e);
                // A table whose every mention forbids the deletion forbids it too when it
                // could not be examined: a mention there may be what the failure hid.
                if (mode == 1 && entry.Kind == 0) run.Forbidden = true;
            }
        }
        int result = 0;
        if (run.Forbidden) {
            result = 1;
            run.Protocol << QString() << T(OtdMsg::DeleteForbidden);
        }
        if (pushed) {
            // Cleared before the call, so that an exception from here on does not make the handler
            // take the message down a second time. The wait message has to go before the protocol
            // asks for an answer.
            pushed = false;
            SetWaitMessage(QString(), true, false);
        }
        if (!run.Protocol.isEmpty()) {
            TProtocolView view(run.Protocol, mode == 1 ? T(OtdMsg::DeleteProtocol) : T(OtdMsg::DatesProtocol));
            quint16 flags = 0;
            if (mode == 0) {
                flags |= 0x1;
                // A missing creation date is shown as "(пусто)", a missing abolition date is left
                // out.
                view.DateText = T(OtdMsg::DateLineStart) + (run.Start.IsNull() ? T(OtdMsg::Empty) : run.Start.AsText());
                if (!run.End.IsNull()) view.DateText += T(OtdMsg::DateLineEnd) + run.End.AsText();
            }
            if (run.Forbidden) flags |= 0x1000;
            const bool ok = view.Execute(flags, -1);
            // A forbidden deletion is refused whatever the user answers. Otherwise the answer
            // decides, and with an empty protocol nothing is asked and the result stays 0.
            if (!run.Forbidden && !ok) result = 1;
        }
        return result;
    } catch (const std::exception& e) {
        // The wait message is taken down before the error is shown.
        if (pushed) SetWaitMessage(QString(), true, false);
        ShowAppException(e);
        return -1;
    }
}
