/*
 * Composes and runs the SQL that marks, counts and reads the rows of the amortisation tables. A
 * TAmortStatement collects values while its text is written and binds them by position afterwards,
 * so the order in which terms are made is part of the result. TAmortMarker keeps texts and
 * prepared statements for many calls, whereas MarkAmortRows does the same marking with everything
 * made anew. DeleteAmortEntries removes a period's posted operations together with their marks,
 * and InstallAmortJournal offers that to the rest of the program.
 */
#include "fixedassets/oc_amort_marks.h"

#include "accounting/gx_entry_services.h"
#include "common/mvalue.h"
#include "fixedassets/oc_clear_period.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_types.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char16_t kNoGroup[] = u"Не заданы признаки группы строки свода";

const QString kAmort = QStringLiteral("OC_AMORT");
const QString kAmortCh = QStringLiteral("OC_AMORT_CH");

// A statement over one amortisation table, its values bound.
class TAmortStatement {
public:
    // The description is held on the heap, so info_ still refers to the right object after the
    // statement is moved. own_ has to be declared before info_, which is bound to it.
    explicit TAmortStatement(const QString& alias) : own_(std::make_unique<TTblInfo>()), info_(*own_)
    {
        GetTblMan()->ReadTblInfo(alias, *own_);
    }
    // Here the description belongs to the caller and has to outlive the statement.
    explicit TAmortStatement(const TTblInfo& info) : info_(info) {}
    // A statement that only notes the names and values a text would take, in their order,
    // and writes no text: what its Trace() is, the text of a statement made alike is.
    static TAmortStatement Traced(const TTblInfo& info)
    {
        TAmortStatement s(info);
        s.traced_ = true;
        return s;
    }
    const TTblInfo& Info() const { return info_; }
    bool Has(const char* alias) const { return info_.FindField(QLatin1String(alias)) != nullptr; }
    QString Name(const char* alias) const
    {
        // Each alias is closed by a bar and each value is noted as a question mark. Choosing by
        // card number and period therefore leaves "INW|?PERIOD|?".
        if (traced_) {
            trace_ += QLatin1String(alias);
            trace_ += u'|';
            return {};
        }
        return SqlIdentifier(info_.FieldNameByAlias(QLatin1String(alias)), info_.EffectiveServerKind());
    }
    // The table is not noted in the trace, so texts kept by trace have to be kept apart for each
    // table, as TAmortMarker::Mark does.
    QString Table() const { return traced_ ? QString() : SqlIdentifier(info_.PhysicalName, info_.EffectiveServerKind(), true); }
    bool Traced() const { return traced_; }
    const std::vector<TMValue>& Values() const { return values_; }
    // ":Pn" with the value kept for binding.
    QString Param(const TMValue& value)
    {
        // The value is kept in a traced statement too, so such a statement can still bind a text
        // written by another one. The first value becomes :P0, as the number is the size after
        // adding less one.
        values_.push_back(value);
        if (traced_) {
            trace_ += u'?';
            return {};
        }
        return QStringLiteral(":P%1").arg(values_.size() - 1);
    }
    const QString& Trace() const { return trace_; }
    // "field = :Pn".
    QString Term(const char* alias, const TMValue& value)
    {
        if (traced_) {
            Name(alias);
            Param(value);
            return {};
        }
        return Name(alias) + QStringLiteral(" = ") + Param(value);
    }
    void Bind(TQuery& q) const
    {
        // A card's marks bind a few values: their names are made once.
        static const QString names[] = {QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                        QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6"), QStringLiteral("P7")};
        for (size_t i = 0; i < values_.size(); ++i) {
            TParam& p = q.ParamByName(i < std::size(names) ? names[i] : QStringLiteral("P%1").arg(i));
            // Only an integer is bound as a number; a value of any other type goes as text.
            if (values_[i].Type() == vtInteger)
                p.SetAsInteger(values_[i].AsInteger());
            else
                p.SetAsString(values_[i].AsString());
        }
    }

private:
    std::unique_ptr<TTblInfo> own_;
    const TTblInfo& info_;
    std::vector<TMValue> values_;
    bool traced_ = false;
    mutable QString trace_;
};

// A row counts as posted when its mark is neither zero nor NULL; the free rows in MarkSql are the
// exact opposite.
QString Posted(const TAmortStatement& s)
{
    return QStringLiteral("(") + s.Name("NOM_PROV") + QStringLiteral(" <> 0 AND ") + s.Name("NOM_PROV") + QStringLiteral(" IS NOT NULL)");
}

// The card of a row: by its inventory number, or by its code where the table has no number.
QString CardTerm(TAmortStatement& s, const QString& inw, qint32 cod)
{
    // The number goes before the code, and a blank number or a zero code is not used. If neither
    // can serve, the exception keeps a statement from running without a card term, which would
    // reach every card of the period.
    if (s.Has("INW") && !inw.isEmpty()) return s.Term("INW", TMValue(inw));
    if (s.Has("COD") && cod != 0) return s.Term("COD", TMValue(int(cod)));
    throw Exception(QStringLiteral("Не задана карточка строки амортизации в таблице ") + s.Info().Alias);
}

// Runs the statement's text on the query, which keeps it prepared for the next run of that text.
int RunMark(const TAmortStatement& s, const QString& sql, const TAmortMarkArgs& a, TQuery& q)
{
    q.DatabaseName = s.Info().Database;
    if (q.SQL.size() != 1 || q.SQL.first() != sql) q.SQL = QStringList{sql};
    s.Bind(q);
    // NOM and NOM_PROV are the new marks. They have names of their own and are not among the
    // statement's numbered values.
    q.ParamByName(QStringLiteral("NOM")).SetAsInteger(a.Nom);
    q.ParamByName(QStringLiteral("NOM_PROV")).SetAsInteger(a.NomProv);
    q.ExecSQL();
    return q.RowsAffected();
}

// The terms that choose the rows of the table the arguments name, each handed to `add`.
void ChoiceTerms(TAmortStatement& s, bool ch, const TAmortMarkArgs& a, const std::function<void(QString)>& add)
{
    // There are three ways to choose, and the first that applies wins: the entry number, the
    // summary group, then the single card. By entry number the period plays no part.
    if (a.ByProv != 0) {
        add(s.Term("NOM_PROV", TMValue(int(a.ByProv))));
    } else if (a.BySummary) {
        add(s.Term("PERIOD", TMValue(a.Period)));
        const std::pair<const char*, const QString*> group[] = {{"OTDEL", &a.Otdel}, {"MOL", &a.Mol},       {"SUBCOD", &a.Subcod},
                                                                {"CH_ZT", &a.ChZt},   {"CHT_AMO", &a.ChtAmo}, {"SHPZ", &a.Shpz}};
        for (const auto& [name, value] : group) {
            // A blank attribute does not narrow the choice, nor does one the table has no field
            // for. OTDEL is passed over for OC_AMORT_CH even if it is given.
            if (value->trimmed().isEmpty() || (ch && QLatin1String(name) == u"OTDEL") || !s.Has(name)) continue;
            // SUBCOD is compared as a number, so " 12 " is bound as 12; the other attributes are
            // bound as they were given, blanks included.
            add(QLatin1String(name) == u"SUBCOD" ? s.Term(name, TMValue(value->trimmed().toInt()))
                                                 : s.Term(name, TMValue(*value)));
        }
    } else {
        add(CardTerm(s, a.Inw, a.Cod));
        add(s.Term("PERIOD", TMValue(a.Period)));
        // The cost account narrows OC_AMORT_CH only; in OC_AMORT the card and the period are
        // enough.
        if (ch && !a.CostAccount.isEmpty()) add(s.Term("CH_ZT", TMValue(a.CostAccount)));
    }
}

// The UPDATE of the marks of the rows of the table that the arguments choose.
QString MarkSql(TAmortStatement& s, bool ch, const TAmortMarkArgs& a)
{
    // A traced statement notes names and values only: its terms are never joined.
    QStringList terms;
    const bool traced = s.Traced();
    ChoiceTerms(s, ch, a, [&](QString term) {
        if (!traced) terms << std::move(term);
    });
    if (a.OnlyUnmarked) {
        if (traced) {
            // These calls have to repeat the names and values of the other branch in the same
            // order. Otherwise the trace would not tell two different texts apart, or the values
            // would be bound to the wrong places.
            s.Name("NOM_PROV");
            s.Name("NOM_PROV");
            if (a.Replaces != 0) s.Term("NOM_PROV", TMValue(int(a.Replaces)));
        } else {
            // For a card with Replaces set to 5, the number and the period take :P0 and :P1, and
            // the last part becomes "OR NOM_PROV = :P2" with 5 bound to it. Rows already carrying
            // that entry may then be marked again. The brackets keep the OR parts together among
            // the terms joined by AND.
            QString free = QStringLiteral("(") + s.Name("NOM_PROV") + QStringLiteral(" = 0 OR ") + s.Name("NOM_PROV") +
                           QStringLiteral(" IS NULL");
            if (a.Replaces != 0) free += QStringLiteral(" OR ") + s.Term("NOM_PROV", TMValue(int(a.Replaces)));
            terms << free + u')';
        }
    }
    // A traced statement has noted all it takes: its text is never made.
    if (traced) return {};
    // The names in SET are the same for every choice, so the trace does not need them.
    return QStringLiteral("UPDATE ") + s.Table() + QStringLiteral(" SET ") + s.Name("NOM") + QStringLiteral(" = :NOM, ") +
           s.Name("NOM_PROV") + QStringLiteral(" = :NOM_PROV WHERE ") + terms.join(QStringLiteral(" AND "));
}

int MarkTable(const QString& alias, const TAmortMarkArgs& a)
{
    // The description is read again at each call, and the query lasts only for this one;
    // TAmortMarker avoids both costs.
    TAmortStatement s(alias);
    const QString sql = MarkSql(s, alias == kAmortCh, a);
    TQuery q;
    return RunMark(s, sql, a, q);
}

void CheckGroup(const TAmortMarkArgs& args)
{
    // A summary without a single attribute would choose all rows of the period, so it is refused.
    // An entry number makes the check needless, as ChoiceTerms then ignores the group.
    if (args.BySummary && args.ByProv == 0) {
        bool any = false;
        for (const QString* v : {&args.Otdel, &args.Mol, &args.Subcod, &args.ChZt, &args.ChtAmo, &args.Shpz})
            any = any || !v->trimmed().isEmpty();
        if (!any) throw Exception(QString::fromUtf16(kNoGroup));
    }
}

int CountPosted(const QString& alias, const QString& inw, const QString& period, qint32 ignoreProv, qint32 cod)
{
    TAmortStatement s(alias);
    QStringList terms;
    // With neither a number nor a code the count covers the whole period.
    if (!inw.isEmpty() || cod != 0) terms << CardTerm(s, inw, cod);
    terms << s.Term("PERIOD", TMValue(period)) << Posted(s);
    // Made after the card and the period, so with all three given this value is :P2. Rows carrying
    // the ignored entry are left out of the count.
    if (ignoreProv != 0) terms << s.Name("NOM_PROV") + QStringLiteral(" <> ") + s.Param(TMValue(int(ignoreProv)));
    TQuery q;
    q.DatabaseName = s.Info().Database;
    q.SQL = QStringList{QStringLiteral("SELECT count(*) FROM ") + s.Table() + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "))};
    s.Bind(q);
    q.Open();
    return q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
}

class TOCAmortJournal final : public TAmortJournal {
public:
    // The leading colons are needed: without them the name would find this method itself and call
    // it without end. The number of removed operations is dropped.
    void DeleteAmortEntries(const QString& period) override { ::DeleteAmortEntries(period); }
};

}  // namespace

struct TAmortMarker::TKeptText {
    TParsedSql Parsed;
    // For each marker of the parsed text: the statement's value it takes, or -1 for NOM and
    // -2 for NOM_PROV.
    std::vector<int> Takes;
};

TAmortMarker::TAmortMarker()
{
    // Both descriptions are read once, so a later change to them is seen only by a new marker.
    GetTblMan()->ReadTblInfo(kAmort, amort_);
    GetTblMan()->ReadTblInfo(kAmortCh, amortCh_);
}

// Defined here because TKeptText is complete only in this file, and destroying the kept pointers
// needs the complete type.
TAmortMarker::~TAmortMarker() = default;

// Marks the chosen rows in both tables and returns their sum; amortRows, if given, receives the
// count of OC_AMORT alone. A text is looked up by its trace, then run through the kept statement
// or, where that is not possible, through a query kept for the same text.
int TAmortMarker::Mark(const TAmortMarkArgs& args, int* amortRows)
{
    CheckGroup(args);
    int total = 0;
    for (int t = 0; t < 2; ++t) {
        const TTblInfo& info = t == 0 ? amort_ : amortCh_;
        // The text is that of the names and values the arguments choose, in their order
        // (the marker's descriptions stay as they were read): written once for each such choice.
        TAmortStatement s = TAmortStatement::Traced(info);
        // Run for its trace and values only; the text it returns is empty.
        MarkSql(s, t == 1, args);
        QString& sql = texts_[t][s.Trace()];
        if (sql.isEmpty()) {
            // The values collected here are not used: they are the same and in the same order as
            // those of s, which does the binding.
            TAmortStatement written(info);
            sql = MarkSql(written, t == 1, args);
        }
        int n = 0;
        // False means that the statement was not run this way, and the query does the work
        // instead.
        if (!RunKept(info, s.Values(), sql, args, n)) {
            std::unique_ptr<TQuery>& q = queries_[sql];
            if (!q) q = std::make_unique<TQuery>();
            n = RunMark(s, sql, args, *q);
        }
        if (t == 0 && amortRows) *amortRows = n;
        total += n;
    }
    return total;
}

bool TAmortMarker::RunKept(const TTblInfo& info, const std::vector<TMValue>& values, const QString& sql,
                           const TAmortMarkArgs& a, int& rows)
{
    // SQLite: the values go straight to the connection's kept statement of the text, bound as
    // a query binds its parameters (a number as a whole number, anything else as text).
    TDatabase* db = GetTblMan()->GetDatabase(info.Database);
    if (!db || db->ServerKind() != skLocal) return false;
    // The slot is filled only when the whole text has been understood. After an early return it is
    // still empty, and the next call parses again.
    std::unique_ptr<TKeptText>& kept = kept_[sql];
    if (!kept) {
        auto k = std::make_unique<TKeptText>();
        k->Parsed = ParseSqlParams(sql);
        // For a text with :NOM, :NOM_PROV, :P0 and :P1 in that order, Takes becomes -1, -2, 0, 1.
        for (const QString& mark : k->Parsed.Names) {
            const QStringView name = QStringView(mark).startsWith(u':') ? QStringView(mark).mid(1) : QStringView(mark);
            if (name.compare(u"NOM", Qt::CaseInsensitive) == 0) {
                k->Takes.push_back(-1);
            } else if (name.compare(u"NOM_PROV", Qt::CaseInsensitive) == 0) {
                k->Takes.push_back(-2);
            } else {
                bool ok = false;
                const int at = name.size() > 1 && (name[0] == u'P' || name[0] == u'p') ? name.mid(1).toInt(&ok) : -1;
                if (!ok || at < 0) return false;  // a marker of no value: the query refuses it
                k->Takes.push_back(at);
            }
        }
        kept = std::move(k);
    }
    std::vector<QVariant> binds;
    binds.reserve(kept->Takes.size());
    for (int take : kept->Takes) {
        if (take == -1) {
            binds.push_back(ToStoredValue(QVariant(int(a.Nom)), ftInteger, skLocal));
        } else if (take == -2) {
            binds.push_back(ToStoredValue(QVariant(int(a.NomProv)), ftInteger, skLocal));
        } else {
            // A marker numbered beyond the collected values cannot be bound, so the call is left
            // to the query.
            if (size_t(take) >= values.size()) return false;
            const TMValue& v = values[size_t(take)];
            binds.push_back(v.Type() == vtInteger ? ToStoredValue(QVariant(v.AsInteger()), ftInteger, skLocal)
                                                  : ToStoredValue(QVariant(v.AsString()), ftString, skLocal));
        }
    }
    return db->ExecuteKept(kept->Parsed.Sql, binds, sql, rows);
}

int MarkAmortRows(const TAmortMarkArgs& args, int* amortRows)
{
    // Checked before the first UPDATE, so a refused group leaves both tables as they were.
    CheckGroup(args);
    const int amort = MarkTable(kAmort, args);
    if (amortRows) *amortRows = amort;
    return amort + MarkTable(kAmortCh, args);
}

// Counts by the same choice of rows as marking, but OnlyUnmarked and Replaces have no effect here:
// rows are counted whatever mark they carry.
int CountAmortRows(const QString& tableAlias, const TAmortMarkArgs& args)
{
    CheckGroup(args);
    TAmortStatement s(tableAlias);
    QStringList terms;
    ChoiceTerms(s, tableAlias.compare(kAmortCh, Qt::CaseInsensitive) == 0, args, [&](QString term) { terms << std::move(term); });
    TQuery q;
    q.DatabaseName = s.Info().Database;
    q.SQL = QStringList{QStringLiteral("SELECT count(*) FROM ") + s.Table() + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "))};
    s.Bind(q);
    q.Open();
    return q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
}

namespace {

// The rows' order: by card number (or code), then by code and main-row flag, so that a range
// of cards reads its rows as the whole period does.
QString AmortRowOrder(const TAmortStatement& s)
{
    QStringList by;
    for (const char* alias : {"INW", "COD", "MAINFLAG"})
        if (s.Has(alias)) by << s.Name(alias);
    return by.join(u',');
}

}  // namespace

// Splits a period into ranges of card numbers with at least the given number of rows each, except
// perhaps the last. With rows = 3 and the numbers 101, 101, 102, 102, 103, the first range runs
// from 101 to before 103 and the second starts at 103 and stays open. An empty result means that
// there are no rows or that the period cannot be split this way.
std::vector<TAmortCardRange> AmortCardRanges(const QString& tableAlias, const QString& period, int rows)
{
    const TAmortStatement table(tableAlias);
    // The server the table is on, whatever its description says.
    const TDatabase* db = table.Has("INW") ? GetTblMan()->GetDatabase(table.Info().Database) : nullptr;
    const int kind = db ? db->ServerKind() : -1;
    // The limit on a stretch is written only for these two servers, so any other one gives no
    // ranges.
    if (kind != skLocal && kind != skInterBase) return {};
    // The numbers are read a stretch at a time as well, each from the last number read on
    // (the rest of a card cut off by a stretch's end counts for nothing).
    constexpr int kStretch = 4096;
    std::vector<TAmortCardRange> ranges;
    QString last;    // the last row's number, blanks left off
    QString stored;  // and as stored
    int taken = 0;   // rows in the last range
    for (bool first = true;;) {
        // A new statement for each stretch starts the numbering at :P0 again.
        TAmortStatement s(table.Info());
        const QString inw = s.Name("INW");
        QString where = s.Term("PERIOD", TMValue(period));
        if (!first) where += QStringLiteral(" AND ") + inw + QStringLiteral(" > ") + s.Param(TMValue(stored));
        TQuery q;
        q.DatabaseName = s.Info().Database;
        q.SQL = QStringList{QStringLiteral("SELECT ") + (kind == skInterBase ? QStringLiteral("FIRST %1 ").arg(kStretch) : QString()) +
                            inw + QStringLiteral(" FROM ") + s.Table() + QStringLiteral(" WHERE ") + where +
                            QStringLiteral(" ORDER BY ") + inw +
                            (kind == skLocal ? QStringLiteral(" LIMIT %1").arg(kStretch) : QString())};
        s.Bind(q);
        q.Open();
        int read = 0;
        for (; !q.Eof(); q.Next(), ++read) {
            const TField& f = q.Fields()[0];
            // A row without a number would fall into no range and be missed, so the split is given
            // up.
            if (f.IsNull()) return {};
            stored = f.AsString();
            QString number = stored.trimmed();
            // The server's order has to agree with the comparison made here; if a number goes
            // backwards, the ranges could not be relied on.
            if (!ranges.empty() && number < last) return {};
            // A range ends where a card ends.
            if (ranges.empty() || (taken >= rows && number != last)) {
                // The bound is the number as stored, blanks included, because the server compares
                // it with the stored field. It is left out of this range and opens the next.
                if (!ranges.empty()) ranges.back().Before = stored;
                ranges.push_back({stored, QString()});
                taken = 0;
            }
            ++taken;
            last = std::move(number);
        }
        // A short stretch is the last one. If exactly 4096 rows were read, one more query runs and
        // may find nothing.
        if (read < kStretch) break;
        first = false;
    }
    return ranges;
}

// Hands the rows over one at a time while the query is open, so a large period need not be held in
// memory. The callback gets a row made for it alone and may move its contents away.
void ReadAmortRows(const QString& tableAlias, const QString& period, bool postedOnly,
                   const std::function<void(TAmortRow& row)>& take, const TAmortCardRange* range)
{
    TAmortStatement s(tableAlias);
    const bool amort = tableAlias.compare(kAmort, Qt::CaseInsensitive) == 0;
    QStringList columns{s.Name("NOM_PROV")};
    // The sum stands in SAMO in OC_AMORT and in SAM elsewhere; both go to slot 2.
    const std::pair<const char*, int> optional[] = {{"INW", 0},    {amort ? "SAMO" : "SAM", 2}, {"CH_ZT", 3},
                                                    {"CHT_AMO", 4}, {"OTDEL", 5},               {"COD", 6}};
    // Gives the column of each slot, or -1 if the table lacks the field; slot 1 is NOM_PROV, which
    // is always column 0. A table with only INW, SAM and COD besides it gives 1, 0, 2, -1, -1, -1,
    // 3.
    int at[7] = {-1, 0, -1, -1, -1, -1, -1};
    for (const auto& [alias, slot] : optional) {
        if (!s.Has(alias)) continue;
        at[slot] = int(columns.size());
        columns << s.Name(alias);
    }
    QString where = s.Term("PERIOD", TMValue(period));
    if (postedOnly) where += QStringLiteral(" AND ") + Posted(s);
    if (range) {
        where += QStringLiteral(" AND ") + s.Name("INW") + QStringLiteral(" >= ") + s.Param(TMValue(range->From));
        // A null Before marks the open last range; otherwise the bound itself is excluded, so
        // neighbouring ranges share no row.
        if (!range->Before.isNull()) where += QStringLiteral(" AND ") + s.Name("INW") + QStringLiteral(" < ") + s.Param(TMValue(range->Before));
    }
    TQuery q;
    q.DatabaseName = s.Info().Database;
    q.SQL = QStringList{QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + s.Table() +
                        QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ") + AmortRowOrder(s)};
    s.Bind(q);
    q.Open();
    const auto text = [&](int slot) { return at[slot] < 0 ? QString() : q.Fields()[at[slot]].AsString(); };
    for (; !q.Eof(); q.Next()) {
        TAmortRow r;
        r.Inw = text(0).trimmed();
        // A NULL mark is given as 0, so the receiver has one value for a row that is not posted.
        r.NomProv = q.Fields()[at[1]].IsNull() ? 0 : q.Fields()[at[1]].AsInteger();
        if (at[2] >= 0) r.Sum = q.Fields()[at[2]].AsFloat();
        r.ChZt = text(3);
        r.ChtAmo = text(4);
        r.Otdel = text(5);
        if (at[6] >= 0) r.Cod = q.Fields()[at[6]].AsInteger();
        take(r);
    }
}

std::vector<TAmortRow> ReadAmortRows(const QString& tableAlias, const QString& period, bool postedOnly)
{
    std::vector<TAmortRow> rows;
    ReadAmortRows(tableAlias, period, postedOnly, [&](TAmortRow& r) { rows.push_back(std::move(r)); });
    return rows;
}

// The two tables are counted apart, and each count becomes two flags: 1 sets only the first, 2 or
// more set both.
TPostedAmortRows CountPostedAmortRows(const QString& inw, const QString& period, qint32 ignoreProv, qint32 cod)
{
    TPostedAmortRows r;
    const int amort = CountPosted(kAmort, inw, period, ignoreProv, cod);
    const int amortCh = CountPosted(kAmortCh, inw, period, ignoreProv, cod);
    r.Amort = amort > 0;
    r.AmortMany = amort > 1;
    r.AmortCh = amortCh > 0;
    r.AmortChMany = amortCh > 1;
    return r;
}

void ClearAmortEntryMarks(const QString& tableAlias, qint32 nomProv, qint32 nom)
{
    TAmortStatement s(tableAlias);
    // Both marks have to match, so rows of another operation under the same NOM_PROV keep theirs.
    const QString where = s.Term("NOM_PROV", TMValue(int(nomProv))) + QStringLiteral(" AND ") + s.Term("NOM", TMValue(int(nom)));
    TQuery q;
    q.DatabaseName = s.Info().Database;
    q.SQL = QStringList{QStringLiteral("UPDATE ") + s.Table() + QStringLiteral(" SET ") + s.Name("NOM_PROV") + QStringLiteral("=NULL, ") +
                        s.Name("NOM") + QStringLiteral("=NULL WHERE ") + where};
    s.Bind(q);
    q.ExecSQL();
}

int DeleteAmortEntries(const QString& period)
{
    TTblInfo gx;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    int removed = 0;
    for (const QString& alias : {kAmort, kAmortCh}) {
        // The operations are gathered first, and the block ends the query before the first
        // deletion changes the table being read.
        std::vector<std::pair<qint32, qint32>> operations;
        {
            TAmortStatement s(alias);
            const QString period_ = s.Term("PERIOD", TMValue(period));
            TQuery q;
            q.DatabaseName = s.Info().Database;
            // Grouping gives each pair of marks once, however many rows of the period carry it.
            q.SQL = QStringList{QStringLiteral("SELECT ") + s.Name("NOM_PROV") + u',' + s.Name("NOM") + QStringLiteral(" FROM ") + s.Table() +
                                QStringLiteral(" WHERE ") + Posted(s) + QStringLiteral(" AND ") + period_ + QStringLiteral(" GROUP BY ") +
                                s.Name("NOM_PROV") + u',' + s.Name("NOM")};
            s.Bind(q);
            q.Open();
            for (; !q.Eof(); q.Next()) operations.emplace_back(q.Fields()[0].AsInteger(), q.Fields()[1].AsInteger());
        }
        for (const auto& [prov, nom] : operations) {
            TAmortMarkArgs clear;
            // Only the entry number is set, so the choice is by NOM_PROV in both tables, whichever
            // of them the operation was found in, and without regard to the period.
            clear.ByProv = prov;
            // The operation and its marks go together: a run stopped here leaves this one whole.
            TDelProv del(nom, 0, prov, 0, QString());
            DeleteProv(gx, del, [&clear] { MarkAmortRows(clear); });
            ++removed;
        }
    }
    return removed;
}

void InstallAmortJournal()
{
    // Static because only its address is handed over: the object has to last as long as it may be
    // called. A second call installs the same one again.
    static TOCAmortJournal journal;
    SetAmortJournal(&journal);
}
