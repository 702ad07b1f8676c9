/*
 * Computes revalued amounts for the asset cards of a period, stores them as result rows, and later
 * approves or cancels those rows by writing or deleting movement rows. A command on the form asks
 * for a scope, which becomes an SQL condition; the rows in scope are read into memory first and
 * then handled card by card in a loop that collects failures. Computation picks a coefficient by
 * group, cipher and date and leaves approved rows alone. Approval writes the movement row before
 * it marks the result, so the mark follows a successful movement. Period, revaluation date,
 * operation and accounts come from one shared context that must be filled before a run. The rest
 * guards the editing of the coefficient and result tables.
 */
#include "fixedassets/oc_revaluation.h"

#include "common/app_exception.h"
#include "common/db_variant.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/stored_mvalue.h"
#include "common/rounding.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_card_loop.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_revaluation_rules.h"
#include "fixedassets/oc_revaluation_texts.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/straight_rows.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtable_texts.h"
#include "tables/xtransaction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

namespace Txt = OCRevalText;

// Meant for plain Latin literals such as aliases, SQL names and key names; Russian texts go
// through T() or QStringLiteral instead, since Latin-1 cannot hold them.
QString L(const char* text) { return QString::fromLatin1(text); }

// A described table as the statements of the revaluation name it.
struct TDesc {
    // Loads a description by alias and owns it. The object sits behind a pointer, so info_ and the
    // cached field pointers stay valid for as long as this TDesc lives. An alias without a
    // description raises an error here, before a statement is built from it.
    explicit TDesc(const char* alias) : own_(std::make_unique<TTblInfo>())
    {
        if (!GetTblMan()->GetTblInfo(L(alias), *own_))
            throw Exception(T(XTableText::TablePrefix) + L(alias) + QStringLiteral(" не описана"));
        info_ = own_.get();
        Kind = info_->EffectiveServerKind();
    }
    // Borrows a description that belongs to someone else, for instance the open table's; the
    // caller keeps it alive for as long as the TDesc is used.
    explicit TDesc(const TTblInfo& info) : info_(&info), Kind(info.EffectiveServerKind()) {}
    const TTblInfo& Info() const { return *info_; }
    bool Has(const char* alias) const { return Field(alias) != nullptr; }
    // The bare field name for looking up data set fields. Unlike Col it does not raise an error
    // for an undescribed alias but leaves the answer to FieldNameByAlias.
    QString Name(const char* alias) const
    {
        const TTblField* f = Field(alias);
        return f ? f->FieldName : info_->FieldNameByAlias(L(alias));
    }
    // The column name quoted for the server's dialect, for use inside SQL text. A missing field
    // stops the statement from being built, so optional columns are tested with Has first.
    QString Col(const char* alias) const
    {
        const TTblField* f = Field(alias);
        if (!f) throw Exception(T(XTableText::TablePrefix) + info_->Alias + QStringLiteral(": нет поля ") + L(alias));
        return SqlIdentifier(f->FieldName, Kind);
    }
    QString Table() const { return SqlIdentifier(info_->PhysicalName, Kind, true); }

private:
    // The description's field of an alias, looked up once for each alias a run names (the
    // description stays as it is for the run). The aliases are this file's literals, so their
    // address tells them apart.
    const TTblField* Field(const char* alias) const
    {
        // A missing field is kept as a null pointer too, so asking for it again costs no new
        // search. The key is the address and not the text: an alias passed from a reused buffer
        // would find the entry of an earlier alias.
        if (const auto it = found_.find(alias); it != found_.end()) return it->second;
        return found_.emplace(alias, info_->FindField(L(alias))).first->second;
    }
    std::unique_ptr<TTblInfo> own_;
    const TTblInfo* info_ = nullptr;
    mutable std::unordered_map<const char*, const TTblField*> found_;

public:
    int Kind = 0;
};

// Whatever is neither a date nor character data is bound as a floating-point number, integer codes
// included.
TFieldType TypeOf(const TTblField& f)
{
    if (f.Kind == TblKind::Date) return ftDate;
    if (f.Kind == TblKind::Character) return ftString;
    return ftFloat;
}

// Binds a value of the field's kind; a null value binds NULL of that type.
void Bind(TParam& p, const TTblField& f, const QVariant& v)
{
    const TFieldType type = TypeOf(f);
    // Blank text counts as no value, so a character column receives NULL and not an empty or blank
    // string. For numbers and dates only a null value does.
    if (!v.isValid() || v.isNull() || (type == ftString && v.toString().trimmed().isEmpty())) {
        // The type is set before the value is cleared, because a NULL alone does not tell the
        // server which type the parameter has.
        p.DataType = type;
        p.Clear();
        return;
    }
    switch (type) {
    case ftDate: p.SetAsDate(v.toDate()); break;
    case ftString: p.SetAsString(v.toString()); break;
    default: p.SetAsFloat(v.toDouble()); break;
    }
}

// NULL becomes an invalid QVariant, which Bind turns back into NULL. Dates with a time lose the
// time part, and whatever is neither date nor string comes out as a double.
QVariant ValueOf(const TField& f)
{
    if (f.IsNull()) return {};
    if (f.DataType() == ftDate || f.DataType() == ftDateTime) return ToQDate(f.AsDateTime());
    if (f.DataType() == ftString) return f.AsString();
    return f.AsFloat();
}

// A column that the description or the data set lacks gives the same null value as a NULL in the
// row, so callers can read optional columns without testing for them, but cannot tell the two
// cases apart.
QVariant ValueOf(TDataSet& ds, const TDesc& d, const char* alias)
{
    if (!d.Has(alias)) return {};
    TField* f = ds.FindField(d.Name(alias));
    return f ? ValueOf(*f) : QVariant();
}

double Num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
int Int(const QVariant& v) { return v.isNull() ? 0 : int(std::lround(v.toDouble())); }

QDate DateOf(const TMDate& d) { return d.IsNull() ? QDate() : ToQDate(d.DateTime()); }

// The errors that the movement rules show while one card is written are kept for its
// protocol line in place of a box each.
class TErrorCapture {
public:
    TErrorCapture()
    {
        // The lambda holds the address of this object, which is why copying is forbidden. Only the
        // first message is kept, since later ones often follow from it; returning true reports the
        // error as dealt with.
        previous_ = SetExceptionInterceptor([this](const std::exception& e) {
            const auto* ex = dynamic_cast<const Exception*>(&e);
            const QString text = ex ? ex->Message() : QString::fromUtf8(e.what());
            if (Text.isEmpty()) Text = text;
            return true;
        });
    }
    // Puts the former interceptor back. Without this the installed lambda would go on pointing at
    // a destroyed object.
    ~TErrorCapture() { SetExceptionInterceptor(std::move(previous_)); }
    TErrorCapture(const TErrorCapture&) = delete;
    TErrorCapture& operator=(const TErrorCapture&) = delete;
    // The rules show their errors instead of throwing them, so the code that writes the card calls
    // this after a step to turn a captured text into a failure of that card.
    void ThrowIfAny() const
    {
        if (!Text.isEmpty()) throw Exception(Text);
    }
    QString Text;

private:
    TExceptionInterceptor previous_;
};

// The movement rules know the row comes from a revaluation for as long as this lives.
struct TRevalSourceOn {
    // The flag lives in the shared movement context, so it is tied to a scope: it goes down on a
    // normal return and on an exception alike.
    TRevalSourceOn() { GetMoveContext().Rule.RevalSource = true; }
    ~TRevalSourceOn() { GetMoveContext().Rule.RevalSource = false; }
};

QString PeriodWords(const QString& period) { return GetOCPeriod().PeriodText(0, period); }

// A closed revaluation period: listed closed, a later period closed, or not after the last
// closed period of the module.
bool RevalPeriodClosed(const QString& period)
{
    const TOCPeriod& per = GetOCPeriod();
    // The period's own state is asked first; the comparison with the last closed period below
    // serves periods that neither test reports.
    if (per.IsClosed(period) || per.PeriodState(period) == 2) return true;
    const QString last = per.LastClosed.trimmed();
    // Period texts are compared as strings, which gives the order in time because year and month
    // have a fixed width: "202312" <= "202401" holds, so with "202401" closed December 2023 counts
    // as closed. Both texts are checked for their form first; an empty last period closes nothing.
    return !last.isEmpty() && IsPeriodText(last) && IsPeriodText(period) && period <= last;
}

// The end of a run: its failures listed, then the count.
void ReportRun(const TRevalRunResult& result, const TCardLoopResult& loop)
{
    // The protocol appears only when something failed; the totals are shown in both cases.
    if (!loop.Failures.empty()) {
        QStringList lines;
        for (const TCardLoopFailure& f : loop.Failures) lines << f.Inw + QStringLiteral(": ") + f.Text;
        GetPrompts().ShowProtocol(lines, T(Txt::ProtocolCaption), QString());
    }
    // The first number is the rows tried, the second the failures among them: 8 done and 2 failed
    // give 10 and 2. Rows not reached after Stop are in neither.
    InfoBox(ApplicationTitle(), T(Txt::HandledWithErrors).arg(result.Done + result.Failed).arg(result.Failed));
}

// The card loop of a run with the panel: its texts, Stop and the count of handled rows.
template <class TItem>
TCardLoopResult RunRevalLoop(const QString& database, const QString& head, const std::vector<TItem>& items,
                             const std::function<void(const TItem&)>& body)
{
    // The panel is shared, so whatever is started here must also be finished here. Stop is enabled
    // for the length of the loop and disabled again on both ways out.
    TOCProgress& progress = OCProgress();
    progress.Start(head, int(items.size()));
    progress.EnableStop(T(Txt::StopQuestion));
    TCardLoopOptions options;
    options.Database = database;
    options.MaxFailuresInRow = 0;
    TCardLoopSteps steps;
    // Supplies the next card by its position in the list. TItem must have Cod and Inw, which
    // identify the card in the loop and in the failure list; returning false ends the run.
    steps.next = [&](TCardLoopCard& card) {
        if (size_t(card.Index) >= items.size()) return false;
        card.Cod = items[size_t(card.Index)].Cod;
        card.Inw = items[size_t(card.Index)].Inw;
        return true;
    };
    steps.body = [&](const TCardLoopCard& card) { body(items[size_t(card.Index)]); };
    // Committed and failed cards move the panel alike, so the position reaches the end of the list
    // even when some cards fail. Index counts from 0, hence the 1 added.
    auto counted = [&](const TCardLoopCard& card) {
        progress.SetPosition(card.Index + 1);
        progress.SetCountText(T(Txt::Handled) + QString::number(card.Index + 1));
    };
    steps.committed = counted;
    // The error text is left aside here because the loop's result carries the failures, which
    // ReportRun lists.
    steps.failed = [&](const TCardLoopCard& card, const QString&) { counted(card); };
    TCardLoopResult loop;
    try {
        // The steps hold references to locals of this function, which is sound because the loop
        // runs to its end within this call.
        loop = RunCardLoop(options, steps);
    } catch (...) {
        // An exception that leaves the loop would otherwise leave the panel on the screen with
        // Stop enabled; it is passed on after the tidying.
        progress.EnableStop(QString());
        progress.Finish();
        throw;
    }
    progress.EnableStop(QString());
    progress.Finish();
    return loop;
}

// The scope of a run as a condition on the group and code fields of a table, its values bound.
struct TScope {
    QString Condition;  // empty: no condition
    std::vector<int> Groups;
    int Card = 0;
};

// Turns a scope into SQL. Group mode takes the one group without its subgroups, card mode the one
// card, and otherwise the code is the top of a subtree. Code 0 in the last case gives no
// condition, so the whole table is in scope. The description passed in decides the table: the
// cards for a computation, the result rows for an approval.
TScope ScopeOf(int code, int mode, const TDesc& d)
{
    TScope s;
    if (mode == rmGroup) {
        s.Condition = d.Col("SUBCOD") + QStringLiteral(" = :SCOPE_G");
        s.Groups = {code};
    } else if (mode == rmCard) {
        s.Condition = d.Col("COD") + QStringLiteral(" = :SCOPE_C");
        s.Card = code;
    } else if (code != 0) {
        // The codes are collected beforehand and listed as parameters, so the statement needs no
        // recursive query. They are kept in Groups because BindScope has to set the same number of
        // parameters.
        s.Groups = GroupSubtreeCodes(code);
        s.Condition = GroupSubtreeCondition(d.Col("SUBCOD"), s.Groups);
    }
    return s;
}

// Has to be called with the mode that ScopeOf was given: the mode tells which parameter names the
// condition holds, and group mode reads the first entry of Groups, which is there only in that
// case.
void BindScope(TQuery& q, int mode, const TScope& s)
{
    if (mode == rmGroup) {
        q.ParamByName(QStringLiteral("SCOPE_G")).SetAsInteger(s.Groups.front());
    } else if (mode == rmCard) {
        q.ParamByName(QStringLiteral("SCOPE_C")).SetAsInteger(s.Card);
    } else {
        // The names must agree with those GroupSubtreeCondition wrote into the text. With code 0
        // the list is empty and nothing is bound.
        for (size_t i = 0; i < s.Groups.size(); ++i)
            q.ParamByName(QStringLiteral("G") + QString::number(i)).SetAsInteger(s.Groups[i]);
    }
}

// The width of a cipher range: the narrower range is preferred; an open bound is wider than
// any closed range.
double RangeWidth(const TRevalCoef& c)
{
    // Three steps of preference: 100 to 199 has width 99, a range with one open end the largest
    // finite double, and a range open at both ends infinity. Two half-open ranges therefore tie,
    // and Find settles the tie by Id.
    if (c.FromAmort.isNull() && c.ToAmort.isNull()) return std::numeric_limits<double>::infinity();
    if (c.FromAmort.isNull() || c.ToAmort.isNull()) return std::numeric_limits<double>::max();
    return c.ToAmort.toDouble() - c.FromAmort.toDouble();
}

// Both bounds belong to the range, and a null bound sets no limit: cipher 150 is covered by 100 to
// 199 and by 150 to null, but not by 151 to 199.
bool Covers(const TRevalCoef& c, int amort, const QDate& serviceDate)
{
    if (!c.FromAmort.isNull() && c.FromAmort.toDouble() > amort) return false;
    if (!c.ToAmort.isNull() && c.ToAmort.toDouble() < amort) return false;
    // A row with a latest date serves cards whose date is known and not after it. A card without a
    // date fails such a row and can be served only by a row without that limit.
    if (c.DateMax.isValid() && (!serviceDate.isValid() || serviceDate > c.DateMax)) return false;
    return true;
}

// The card of a computation, as read before the loop.
struct TRevalCard {
    int Cod = 0;
    QString Inw;
    // Whole-number copies of the group and cipher, used to look for the coefficient. The original
    // values are kept as Subcodv and Amortv, so that a NULL in the card is written to the result
    // as NULL and not as 0.
    int Subcod = 0;
    int Amort = 0;
    // Compared with the latest date of a coefficient row; invalid when the card has none.
    QDate Dprih;
    // Carried as variants so that a missing amount stays distinct from zero when it is copied to
    // the result row; the arithmetic takes it as 0.
    QVariant Ctoim, Ctoiv, Sizno, Siznov, Otdel, Subcodv, Amortv;
};

// A result row to approve or cancel.
struct TRevalItem {
    int Cod = 0;
    QString Inw;
};

}  // namespace

TOCPerStruct& OCPerStruct()
{
    // One object for the whole program, made at the first call. The commands, the status flags and
    // the form set-up all read and change this same object, so a change of period in one place is
    // seen by the others.
    static TOCPerStruct context;
    return context;
}

// --- the group subtree ---

std::vector<int> GroupSubtreeCodes(int group)
{
    // Reads the whole group table once and walks it in memory, which avoids a query for each
    // level. The result starts with the group itself, so it is not empty even when the group has
    // no subgroups or is not in the table.
    const TDesc g("OC_GROUP");
    TQuery q;
    q.DatabaseName = g.Info().Database;
    q.SQL << QStringLiteral("SELECT ") + g.Col("COD") + QStringLiteral(", ") + g.Col("SUBCOD") + QStringLiteral(" FROM ") +
                 g.Table();
    q.Open();
    // Keyed by the parent's code, with several children under one key. A NULL parent is stored as
    // 0, the code used for the top level.
    std::multimap<int, int> children;
    for (; !q.Eof(); q.Next()) {
        const TField& cod = q.Fields()[0];
        const TField& parent = q.Fields()[1];
        if (cod.IsNull()) continue;
        children.emplace(parent.IsNull() ? 0 : int(parent.AsFloat()), int(cod.AsFloat()));
    }
    std::vector<int> codes{group};
    std::set<int> seen{group};
    // The list grows while it is walked, so it serves as the queue of a breadth-first search: with
    // 2 and 3 under 1, and 4 under 2, it goes from {1} to {1, 2, 3} to {1, 2, 3, 4}. The loop goes
    // by index because push_back may move the elements and would invalidate an iterator.
    for (size_t i = 0; i < codes.size(); ++i) {
        // The range belongs to the multimap, which the inner loop does not change, so adding codes
        // leaves both iterators valid. The set keeps groups that refer to each other in a circle
        // from being added endlessly.
        const auto [from, to] = children.equal_range(codes[i]);
        for (auto it = from; it != to; ++it)
            if (seen.insert(it->second).second) codes.push_back(it->second);
    }
    return codes;
}

QString GroupSubtreeCondition(const QString& field, const std::vector<int>& codes, const QString& prefix)
{
    // Two codes with the prefix G and the field SUBCOD give "SUBCOD IN (:G0, :G1)". The codes are
    // not written into the text; the caller binds them in the same order. The list must not be
    // empty, as an empty pair of brackets is not valid in standard SQL.
    QStringList names;
    for (size_t i = 0; i < codes.size(); ++i) names << u':' + prefix + QString::number(i);
    return field + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + u')';
}

// --- coefficients ---

void TRevalCoefficients::Load(const QString& period)
{
    // A repeated load replaces the former contents. Pointers obtained from Find point into Rows
    // and do not survive it.
    Rows.clear();
    Parent.clear();
    const TDesc k("OC_POCK");
    // The identifier column is optional. With it, ties between equal ranges go to the smallest
    // identifier; without it, the order of reading takes its place.
    const bool withId = k.Has("ID");
    TQuery q;
    q.DatabaseName = k.Info().Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + k.Table() << QStringLiteral("WHERE ") + k.Col("PERIOD") + QStringLiteral(" = :PERIOD");
    if (withId) q.SQL << QStringLiteral("ORDER BY ") + k.Col("ID");
    q.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
    q.Open();
    int order = 0;
    for (; !q.Eof(); q.Next()) {
        TRevalCoef c;
        ++order;
        c.Id = withId ? Int(ValueOf(q, k, "ID")) : order;
        c.Subcod = Int(ValueOf(q, k, "SUBCOD"));
        c.FromAmort = ValueOf(q, k, "FROM_AMORT");
        c.ToAmort = ValueOf(q, k, "TO_AMORT");
        // A NULL becomes an invalid date, which Covers reads as no limit.
        c.DateMax = ValueOf(q, k, "DATEMAX").toDate();
        // Factors and roundings stay variants: the result row gets them exactly as they stand
        // here, NULL included, while RevaluedValues reads a missing one as factor 1 or 0 decimal
        // places.
        c.Perc = ValueOf(q, k, "PERC");
        c.Fround = ValueOf(q, k, "FROUND");
        c.Percv = ValueOf(q, k, "PERCV");
        c.Froundv = ValueOf(q, k, "FROUNDV");
        Rows.push_back(c);
    }
    // The parent of each group is kept here, the reverse of the map in GroupSubtreeCodes, because
    // Find climbs from a group towards the top.
    const TDesc g("OC_GROUP");
    TQuery groups;
    groups.DatabaseName = g.Info().Database;
    groups.SQL << QStringLiteral("SELECT ") + g.Col("COD") + QStringLiteral(", ") + g.Col("SUBCOD") + QStringLiteral(" FROM ") +
                      g.Table();
    groups.Open();
    for (; !groups.Eof(); groups.Next())
        if (!groups.Fields()[0].IsNull())
            Parent[int(groups.Fields()[0].AsFloat())] = groups.Fields()[1].IsNull() ? 0 : int(groups.Fields()[1].AsFloat());
}

// Searches by closeness of the group first and by width of the range second. A wide range set for
// the card's own group therefore wins over a narrow one set for its parent. Null means that no row
// covers the card even at the general level 0.
const TRevalCoef* TRevalCoefficients::Find(int group, int amort, const QDate& serviceDate) const
{
    // The best row of one level: the narrowest range that covers the card, then the smallest Id.
    // With 100 to 199 and 150 to 159 both covering cipher 155, widths 99 and 9 give the second.
    auto best = [&](int level) -> const TRevalCoef* {
        const TRevalCoef* found = nullptr;
        for (const TRevalCoef& c : Rows) {
            if (c.Subcod != level || !Covers(c, amort, serviceDate)) continue;
            if (!found || RangeWidth(c) < RangeWidth(*found) ||
                (RangeWidth(c) == RangeWidth(*found) && c.Id < found->Id))
                found = &c;
        }
        return found;
    };
    // Remembers the groups visited, so a circle in the hierarchy ends the climb instead of
    // repeating it for ever.
    std::set<int> seen;
    for (int g = group; g != 0 && seen.insert(g).second;) {
        if (const TRevalCoef* c = best(g)) return c;
        // A group missing from the table is treated as one without a parent, so the search goes on
        // at the general level.
        const auto it = Parent.find(g);
        g = it == Parent.end() ? 0 : it->second;
    }
    // Rows with group 0, or with none, hold for the whole enterprise and are tried last. A card
    // without a group gets here at once, as the loop above does not run for 0.
    return best(0);
}

// --- values ---

double RevalFactor(const QVariant& coefficient)
{
    // A missing, zero or negative coefficient means no change. The result is therefore above zero
    // for ordinary numbers, which ComputeRevaluation relies on when it divides by it.
    const double k = coefficient.isNull() ? 0.0 : coefficient.toDouble();
    return k > 0 ? k : 1.0;
}

TRevalValues RevaluedValues(const TRevalValues& before, const TRevalCoef& coef)
{
    // Perc and Fround serve Ctoim and Sizno; Percv and Froundv serve Ctoiv and Siznov. With Perc
    // 1.25 and Fround 0, a Ctoim of 1000 becomes 1250 and a Sizno of 400 becomes 500. An empty
    // Percv leaves the factor of the other pair at 1, though its values are still rounded to
    // Froundv places.
    const double k = RevalFactor(coef.Perc), kv = RevalFactor(coef.Percv);
    const int n = Int(coef.Fround), nv = Int(coef.Froundv);
    TRevalValues after;
    after.Ctoim = RoundTo(before.Ctoim * k, n);
    after.Sizno = RoundTo(before.Sizno * k, n);
    after.Ctoiv = RoundTo(before.Ctoiv * kv, nv);
    after.Siznov = RoundTo(before.Siznov * kv, nv);
    return after;
}

// Recalculates the dependent amounts of the row being edited when one of its values changes. A
// changed source or coefficient moves the results forwards, a changed result moves its source
// backwards; other fields match no rule and do nothing.
void ComputeRevaluation(TDataSet& row, const TTblInfo& info, const QString& changedField)
{
    try {
        const TDesc d(info);
        auto field = [&](const char* alias) -> TField* {
            // Fields that the description or the row lacks come back as null, and the helpers
            // below take that as 0, as factor 1, or as nothing to write.
            return d.Has(alias) ? row.FindField(d.Name(alias)) : nullptr;
        };
        auto num = [&](const char* alias) {
            TField* f = field(alias);
            return f ? FieldAsDouble(*f) : 0.0;
        };
        auto coef = [&](const char* alias) {
            TField* f = field(alias);
            // An empty coefficient goes through RevalFactor as a null value and so counts as 1,
            // the same as in the full computation.
            return RevalFactor(f && !f->IsNull() ? QVariant(f->AsFloat()) : QVariant());
        };
        auto set = [&](const char* alias, double value) {
            if (TField* f = field(alias)) SetFieldValue(*f, TMValue(value), true);
        };
        // Each changed field: the field it moves, its source, base or currency, forwards or back.
        struct TRule {
            const char* Changed;
            const char* Target;
            const char* Source;
            bool Currency;
            bool Inverse;
        };
        // PERC and PERCV stand in two rules each, since a coefficient moves two results. Going
        // back, an E_CTOIM of 1250 with PERC 1.25 gives a CTOIM of 1000.
        static const TRule kRules[] = {
            {"CTOIM", "E_CTOIM", "CTOIM", false, false},   {"S_IZNOC", "E_IZNOC", "S_IZNOC", false, false},
            {"CTOIV", "E_CTOIV", "CTOIV", true, false},    {"S_IZNOV", "E_IZNOV", "S_IZNOV", true, false},
            {"E_CTOIM", "CTOIM", "E_CTOIM", false, true},  {"E_IZNOC", "S_IZNOC", "E_IZNOC", false, true},
            {"E_CTOIV", "CTOIV", "E_CTOIV", true, true},   {"E_IZNOV", "S_IZNOV", "E_IZNOV", true, true},
            {"PERC", "E_CTOIM", "CTOIM", false, false},    {"PERC", "E_IZNOC", "S_IZNOC", false, false},
            {"PERCV", "E_CTOIV", "CTOIV", true, false},    {"PERCV", "E_IZNOV", "S_IZNOV", true, false},
        };
        for (const TRule& r : kRules) {
            // No exit after a match: a changed coefficient needs its second rule applied as well.
            // The comparison ignores letter case.
            if (changedField.compare(L(r.Changed), Qt::CaseInsensitive) != 0) continue;
            const double k = coef(r.Currency ? "PERCV" : "PERC");
            TField* places = field(r.Currency ? "FROUNDV" : "FROUND");
            // An empty rounding means 0 places, so the amounts are rounded to whole units, as in
            // RevaluedValues.
            const int n = places && !places->IsNull() ? int(std::lround(places->AsFloat())) : 0;
            const double source = num(r.Source);
            set(r.Target, RoundTo(r.Inverse ? source / k : source * k, n));
        }
    } catch (const EAbort&) {
    } catch (const std::exception&) {
        // The edited value stays as the user typed it.
    }
}

// --- the computation ---

TRevalRunResult RunRevaluation(int code, int mode, const TTblInfo& resultInfo)
{
    TRevalRunResult result;
    // Card mode without a code has no card to work on, so the run ends before a panel or message
    // appears.
    if (mode == rmCard && code == 0) return result;
    TOCPerStruct& ctx = OCPerStruct();
    try {
        const TDesc n("OC_NOM");
        const TDesc r(resultInfo);
        // Both card dates are compared with this day in the query below. ctx must be filled by
        // then, as nothing here asks for a missing date.
        const QDate revalDate = DateOf(ctx.RevalDate);
        const TScope scope = ScopeOf(code, mode, n);

        // The cards are read first, so that no reader stays open across the commits.
        std::vector<TRevalCard> cards;
        {
            TQuery q;
            q.DatabaseName = n.Info().Database;
            // Takes cards whose DSPIS is empty or not before the revaluation date and whose DPOST
            // is filled and not after it. Cards with AMORT 0 are left out, and so are those where
            // it is NULL, since a comparison with NULL is not true in SQL.
            q.SQL << QStringLiteral("/*** RevalCards ***/ SELECT * FROM ") + n.Table()
                  << QStringLiteral("WHERE (") + n.Col("DSPIS") + QStringLiteral(" IS NULL OR ") + n.Col("DSPIS") +
                         QStringLiteral(" >= :RDATE) AND ") + n.Col("DPOST") + QStringLiteral(" IS NOT NULL AND ") +
                         n.Col("DPOST") + QStringLiteral(" <= :RDATE AND ") + n.Col("AMORT") + QStringLiteral(" <> 0")
                  << (scope.Condition.isEmpty() ? QString() : QStringLiteral("AND ") + scope.Condition)
                  << QStringLiteral("ORDER BY ") + n.Col("COD");
            q.ParamByName(QStringLiteral("RDATE")).SetAsDate(revalDate);
            BindScope(q, mode, scope);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                TRevalCard c;
                c.Cod = Int(ValueOf(q, n, "COD"));
                c.Inw = ValueOf(q, n, "INW").toString().trimmed();
                c.Subcodv = ValueOf(q, n, "SUBCOD");
                // Both forms come from one read, so the number used for the search and the value
                // written to the result cannot differ in source.
                c.Subcod = Int(c.Subcodv);
                c.Amortv = ValueOf(q, n, "AMORT");
                c.Amort = Int(c.Amortv);
                c.Dprih = ValueOf(q, n, "DPRIH").toDate();
                c.Ctoim = ValueOf(q, n, "CTOIM");
                c.Ctoiv = ValueOf(q, n, "CTOIV");
                c.Sizno = ValueOf(q, n, "S_IZNOC");
                c.Siznov = ValueOf(q, n, "S_IZNOV");
                c.Otdel = ValueOf(q, n, "OTDEL");
                cards.push_back(std::move(c));
            }
        }
        // Raised as an exception so that the handler at the end shows it like other errors. The
        // result is returned without Ran having been set.
        if (cards.empty()) throw Exception(T(Txt::NoCards));

        // Loaded once before the loop, so the cards of a run are all computed from the same set of
        // coefficients, whatever is edited meanwhile.
        TRevalCoefficients coefs;
        coefs.Load(ctx.Period);

        // The result row's statements, prepared once for the run.
        const QString key = r.Col("PERIOD") + QStringLiteral(" = :PERIOD AND ") + r.Col("COD") + QStringLiteral(" = :COD");
        // Repeats the test for approval inside the changing statements. If another user approves
        // the row after it was looked at, the update or deletion touches no row, and the count of
        // affected rows reveals it.
        const QString open = QStringLiteral(" AND (") + r.Col("CONF") + QStringLiteral(" IS NULL OR ") + r.Col("CONF") +
                             QStringLiteral(" = 0)");
        TQuery sel, ins, upd, del;
        for (TQuery* q : {&sel, &ins, &upd, &del}) q->DatabaseName = r.Info().Database;
        sel.SQL << QStringLiteral("/*** RevalRow ***/ SELECT ") + r.Col("CONF") + QStringLiteral(" FROM ") + r.Table()
                << QStringLiteral("WHERE ") + key;
        del.SQL << QStringLiteral("/*** RevalDel ***/ DELETE FROM ") + r.Table() << QStringLiteral("WHERE ") + key + open;
        // Columns the run fills when the description has them. The names double as parameter names
        // in both statements, and each needs a branch in the chain of comparisons below; without
        // one it would be bound as NULL.
        static const char* const kWritten[] = {"SUBCOD", "INW",     "CTOIM",   "CTOIV",   "S_IZNOC", "S_IZNOV",
                                               "E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV", "AMORT",   "OTDEL",
                                               "PERC",   "FROUND",  "PERCV",   "FROUNDV"};
        std::vector<const char*> written;
        for (const char* a : kWritten)
            if (r.Has(a)) written.push_back(a);
        {
            // The period and the code are the key: inserted with the row, but left out of the SET
            // list because the update finds the row by them.
            QStringList cols{r.Col("PERIOD"), r.Col("COD")}, vals{QStringLiteral(":PERIOD"), QStringLiteral(":COD")}, sets;
            for (const char* a : written) {
                cols << r.Col(a);
                vals << u':' + L(a);
                sets << r.Col(a) + QStringLiteral(" = :") + L(a);
            }
            // A new row starts as not approved. The update does not touch this column; its
            // condition already limits it to rows that are not approved.
            if (r.Has("CONF")) {
                cols << r.Col("CONF");
                vals << QStringLiteral("0");
            }
            ins.SQL << QStringLiteral("/*** RevalIns ***/ INSERT INTO ") + r.Table() + QStringLiteral(" (") +
                           cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + vals.join(QStringLiteral(", ")) + u')';
            upd.SQL << QStringLiteral("/*** RevalUpd ***/ UPDATE ") + r.Table() + QStringLiteral(" SET ") +
                           sets.join(QStringLiteral(", "))
                    << QStringLiteral("WHERE ") + key + open;
        }
        auto keyOf = [&](TQuery& q, int cod) {
            q.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
            q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        };
        // Made by a function because it is thrown in two places: for a deletion and for a write
        // that hit no row.
        auto changed = [] { return Exception(T(XTableText::RecordChanged)); };

        const QString head = T(Txt::RunHead) + PeriodWords(ctx.Period) + T(Txt::RunTail);
        // Handles one card: look for its result row, leave it if approved, find the coefficient,
        // then write, or delete a result that no longer has a coefficient. An exception makes the
        // card a failure of the loop.
        const std::function<void(const TRevalCard&)> body = [&](const TRevalCard& card) {
            sel.Close();
            keyOf(sel, card.Cod);
            sel.Open();
            const bool exists = !sel.Eof();
            // Any value other than 0 counts as approved; NULL counts as open, in line with the
            // condition of the writing statements.
            const bool approved = exists && !sel.Fields()[0].IsNull() && sel.Fields()[0].AsFloat() != 0;
            // Closed before the writing, so that no reader is open on the row when it is changed.
            sel.Close();
            if (approved) return;  // approved results are never recomputed
            const TRevalCoef* coef = coefs.Find(card.Subcod, card.Amort, card.Dprih);
            // A card without a coefficient must not keep the result of an earlier run, so its old
            // row is removed. Where there was none, nothing is written, and the card still counts
            // as done.
            if (!coef) {
                if (exists) {
                    keyOf(del, card.Cod);
                    del.ExecSQL();
                    if (del.RowsAffected() == 0) throw changed();
                }
                return;
            }
            const TRevalValues after =
                RevaluedValues({Num(card.Ctoim), Num(card.Sizno), Num(card.Ctoiv), Num(card.Siznov)}, *coef);
            // The two statements name their parameters alike, so the code below fills either one
            // without knowing which it is.
            TQuery& w = exists ? upd : ins;
            keyOf(w, card.Cod);
            for (const char* a : written) {
                const QString alias = L(a);
                QVariant v;
                if (alias == u"SUBCOD") v = card.Subcodv;
                else if (alias == u"INW") v = card.Inw;
                else if (alias == u"CTOIM") v = card.Ctoim;
                else if (alias == u"CTOIV") v = card.Ctoiv;
                else if (alias == u"S_IZNOC") v = card.Sizno;
                else if (alias == u"S_IZNOV") v = card.Siznov;
                else if (alias == u"E_CTOIM") v = after.Ctoim;
                else if (alias == u"E_CTOIV") v = after.Ctoiv;
                else if (alias == u"E_IZNOC") v = after.Sizno;
                else if (alias == u"E_IZNOV") v = after.Siznov;
                else if (alias == u"AMORT") v = card.Amortv;
                else if (alias == u"OTDEL") v = card.Otdel;
                else if (alias == u"PERC") v = coef->Perc;
                else if (alias == u"FROUND") v = coef->Fround;
                else if (alias == u"PERCV") v = coef->Percv;
                else if (alias == u"FROUNDV") v = coef->Froundv;
                // The pointer needs no test, because the list holds only aliases that the
                // description has. The field's kind decides the type bound, so a missing value
                // still goes in as a NULL of the right type.
                Bind(w.ParamByName(alias), *r.Info().FindField(alias), v);
            }
            w.ExecSQL();
            if (w.RowsAffected() == 0) throw changed();
        };
        const TCardLoopResult loop = RunRevalLoop<TRevalCard>(r.Info().Database, head, cards, body);
        // Set after the loop has returned, so an error that ends the run before that leaves it as
        // it was.
        result.Ran = true;
        result.Done = loop.Done;
        result.Failed = loop.Failed;
        result.Stopped = loop.Stopped;
        ReportRun(result, loop);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return result;
}

// --- approval ---

namespace {
// The result's columns that go into the card's movement row (besides its code).
constexpr const char* kRevalMoveColumns[] = {"PERIOD",  "CTOIM",   "CTOIV",   "E_CTOIM", "E_CTOIV",
                                             "S_IZNOC", "S_IZNOV", "E_IZNOC", "E_IZNOV"};

// The fields of a data set by the aliases of its description, found once while the data set's
// fields bear the same names in the same order: a query opened again for each card makes its
// fields anew, in the same places. The aliases are this file's literals.
class TFieldsOfAliases {
public:
    // Looks at the data set's fields as they stand after its open.
    void Begin(const TDataSet& ds)
    {
        // Compares names and order with those of the last open. If they agree, the positions found
        // earlier are still right and the field names need not be searched again for each card; if
        // not, both lists start afresh.
        const TFields& fields = ds.Fields();
        bool same = size_t(fields.Count()) == names_.size();
        for (size_t i = 0; same && i < names_.size(); ++i) same = fields[int(i)].FieldName() == names_[i];
        if (same) return;
        names_.clear();
        for (int i = 0; i < fields.Count(); ++i) names_.push_back(fields[i].FieldName());
        at_.clear();
    }
    // The data set's field of the alias; null when the description or the data set lacks it.
    TField* Find(TDataSet& ds, const TDesc& d, const char* alias)
    {
        auto it = at_.find(alias);
        // The position is kept and not the pointer, because opening the query again makes new
        // field objects. A field that is missing is kept as -1. Begin must have run after the
        // latest open, or the position may belong to an earlier set of columns.
        if (it == at_.end()) {
            const TField* f = d.Has(alias) ? ds.FindField(d.Name(alias)) : nullptr;
            it = at_.emplace(alias, f ? f->Index() : -1).first;
        }
        return it->second < 0 ? nullptr : &ds.Fields()[it->second];
    }

private:
    std::vector<QString> names_;
    std::unordered_map<const char*, int> at_;
};

// A result row's values that its movement row takes: the card's code, and the value of each
// of kRevalMoveColumns as TMValue(field) gives it (none where the description or the row
// lacks the column).
struct TRevalResultValues {
    // 0 when the row has no code.
    int Cod = 0;
    // Entry i belongs to kRevalMoveColumns[i]; reading and writing both go by this position. An
    // entry without a value is skipped when the movement row is filled, while a NULL in the row is
    // a value and is written.
    std::array<std::optional<TMValue>, std::size(kRevalMoveColumns)> Values;
};

// The values of the result row a data set stands on.
TRevalResultValues ResultValuesOf(TDataSet& row, const TDesc& r, TFieldsOfAliases& fields)
{
    TRevalResultValues v;
    v.Cod = Int(ValueOf(row, r, "COD"));
    // Has to come before the Find calls below, since the row's query may have been opened again
    // since the last card.
    fields.Begin(row);
    for (size_t i = 0; i < std::size(kRevalMoveColumns); ++i)
        if (TField* f = fields.Find(row, r, kRevalMoveColumns[i])) v.Values[i] = TMValue(f);
    return v;
}

// A row of a run's statement read straight (TStraightRows) once a data set of it showed its
// fields, each value as TMValue(field) gives it: the columns a caller takes are noted by the
// data set's field of each, and a value of another form reads the row through the data set.
struct TStraightValues {
    // Notes the fields of `q` (open on its first row of `sql`, the text with its values by
    // place) that `fields` names, -1 for none; false where its rows are not read straight.
    bool Learn(const QString& database, const QString& sql, const TDataSet& q, const std::vector<const TField*>& fields)
    {
        // Each requested field gets its column's position among the distinct ones: fields A, B, A
        // and a null pointer give 0, 1, 0 and -1, and two columns are read. The caller gets its
        // values back in the order it asked for them.
        at.clear();
        std::vector<const TField*> taken;
        for (const TField* f : fields) {
            if (!f) {
                at.push_back(-1);
                continue;
            }
            const auto it = std::find(taken.begin(), taken.end(), f);
            at.push_back(int(it - taken.begin()));
            if (it == taken.end()) taken.push_back(f);
        }
        return rows.Learn(database, sql, q, taken);
    }
    // The one row of the statement with `binds`: the values of the fields noted, none for -1;
    // false where the row is to be read through the data set (also for no row or more).
    bool Read(const QString& database, const std::vector<QVariant>& binds, std::vector<std::optional<TMValue>>& out)
    {
        // Before a successful Learn the answer is false, which sends the first card of a run
        // through the data set.
        if (!rows.Ready()) return false;
        const std::vector<TStraightRows::TColumn>& columns = rows.Columns();
        int found = 0;
        values.assign(at.size(), std::nullopt);
        const bool read = rows.Read(database, binds, [&](const QVariant* cells) {
            // A second row stops the reading, as the statement is expected to find exactly one;
            // the count then fails the test below.
            if (++found > 1) return false;
            for (size_t i = 0; i < at.size(); ++i) {
                if (at[i] < 0) continue;
                TMValue v;
                // A cell that cannot be converted to the same value the data set would give ends
                // the straight read, and the caller falls back to the slower way.
                if (!MValueOfStoredCell(*columns[size_t(at[i])].Probe, cells[at[i]], v)) return false;
                values[i] = std::move(v);
            }
            return true;
        });
        if (!read || found != 1) return false;
        // The caller's list is changed only after full success. Swapping also hands its old
        // storage back for the next read.
        out.swap(values);
        return true;
    }
    TStraightRows rows;
    std::vector<int> at;
    std::vector<std::optional<TMValue>> values;
};

// The queries of a card's movement row, made once for all the cards of a run so that each
// card opens them again with its own values; each is closed when its card is done.
struct TRevalMoveQueries {
    // Built from descriptions that the caller keeps for the length of the run. The statements
    // differ from card to card only in their parameters, so they can be prepared here once.
    TRevalMoveQueries(const TDesc& m, const TDesc& n) : CardCopy(n.Info(), m.Info())
    {
        Card.DatabaseName = n.Info().Database;
        Card.SQL << QStringLiteral("/*** RevalCard ***/ SELECT * FROM ") + n.Table()
                 << QStringLiteral("WHERE ") + n.Col("COD") + QStringLiteral(" = :COD");
        // Only the card's revaluation row of the period: its other rows of the period stay.
        Move.DatabaseName = m.Info().Database;
        // Asks for an editable result: the row is changed through Insert, Edit, Post and Delete on
        // the query, which the movement rules also work on.
        Move.RequestLive = true;
        m.Table();  // the editable query names its table unquoted; the name is checked as any other
        Move.SQL << QStringLiteral("SELECT * FROM ") + m.Info().PhysicalName
                 << QStringLiteral("WHERE ") + m.Col("PERIOD") + QStringLiteral(" = :PERIOD AND ") + m.Col("COD") +
                        QStringLiteral(" = :COD AND ") + m.Col("OPER_TYPE") + QStringLiteral(" = :OPER_TYPE");
        MoveTable = m.Info().PhysicalName;
        MoveDatabase = m.Info().Database;
        MoveIdField = m.Name("ID");
        const TTblField* id = m.Info().FindField(QStringLiteral("ID"));
        // The description decides where identifiers come from. A field marked as automatic uses
        // the identifier service; otherwise the largest stored number serves.
        ByIdService = id && id->SubType == TblSubtype::AutoIncId;
        Last.DatabaseName = m.Info().Database;
        LastText = QStringLiteral("/*** RevalMoveId ***/ SELECT MAX(") + m.Col("ID") + QStringLiteral(") FROM ") + m.Table();
        Last.SQL << LastText;
        // Prepared, each keeps its statement and columns from one card to the next.
        for (TQuery* q : {&Card, &Move, &Last}) q->Prepare();
    }
    // A new movement row's identifier as the table's description gives it: from the
    // identifier service, as every other route takes it (two users approving at once never
    // take the same one), or else the next after the table's largest.
    int NextMoveId()
    {
        if (ByIdService) return int(GetNewId(MoveTable, MoveDatabase, MoveIdField));
        QVariant max;
        TDatabase* db = GetTblMan()->GetDatabase(Last.DatabaseName);
        // Tries the statement kept by the connection first and opens the prepared query if that
        // gives nothing. An empty table gives MAX as NULL and so identifier 1; a largest of 41
        // gives 42.
        if (db && db->ReadKept(LastText, {}, LastText, max)) return max.isNull() ? 1 : int(max.toDouble()) + 1;
        if (Last.Active()) Last.Close();
        Last.Open();
        const int id = Last.Eof() || Last.Fields()[0].IsNull() ? 1 : int(Last.Fields()[0].AsFloat()) + 1;
        Last.Close();
        return id;
    }
    // A date of the run as the row's field takes it, converted again only when it changes.
    struct TKeptDate {
        const QVariant& Of(const TMDate& date)
        {
            // The flag is needed besides the comparison: a null date at the first call would equal
            // the untouched member and be taken as converted already.
            if (!made || !(at == date)) {
                at = date;
                value = DbValueOf(TMValue(date));
                made = true;
            }
            return value;
        }
        TMDate at;
        QVariant value;
        bool made = false;
    };
    // The card's values the copy takes (one for each of CardCopy.Names()) from the card read
    // straight by the card views' reader (TCardOffer::ReadStraight): false for a copy's field
    // the read lacks or a value not of a plain form, which the card's data set reads.
    bool CardValues(const TStraightRows& read, const QVariant* cells, std::vector<std::optional<TMValue>>& out)
    {
        const std::vector<TStraightRows::TColumn>& columns = read.Columns();
        const auto& names = CardCopy.Names();
        // The positions are worked out again only when the reader's serial or the number of names
        // has changed; in between they are reused from card to card.
        if (cardAtSerial_ != read.Serial() || cardAt_.size() != names.size()) {
            cardAt_.clear();
            for (const auto& [from, to] : names) {
                int at = -1;
                for (size_t i = 0; at < 0 && i < columns.size(); ++i)
                    if (columns[i].Probe->FieldName().compare(from, Qt::CaseInsensitive) == 0) at = int(i);
                cardAt_.push_back(at);
            }
            cardAtSerial_ = read.Serial();
        }
        out.assign(names.size(), std::nullopt);
        for (size_t i = 0; i < names.size(); ++i) {
            const int at = cardAt_[i];
            TMValue v;
            // One unusable column rejects the whole card, so values from the straight read and
            // from the data set are not mixed. The list passed in is then partly filled and must
            // not be used.
            if (at < 0 || !MValueOfStoredCell(*columns[size_t(at)].Probe, cells[at], v)) return false;
            out[i] = std::move(v);
        }
        return true;
    }
    TQuery Card, Move, Last;
    QString LastText, MoveTable, MoveDatabase, MoveIdField;
    // For each name the copy takes, the column's position in the straight read, or -1; valid for
    // the serial kept beside it.
    std::vector<int> cardAt_;
    quint64 cardAtSerial_ = 0;
    bool ByIdService = false;
    TKeptDate DocDate, OperDate;
    const TCardCopyFields CardCopy;
    // The movement row's fields by alias.
    TFieldsOfAliases MoveFields;
};

// Closes the card's queries however its work ends: no cursor outlives the card's transaction.
struct TRevalQueriesClosed {
    TRevalMoveQueries& Queries;
    ~TRevalQueriesClosed()
    {
        // Errors on closing are swallowed because a destructor that throws while another exception
        // is under way ends the program. Each query has its own try, so a failure with one does
        // not keep the others open.
        for (TQuery* q : {&Queries.Last, &Queries.Move, &Queries.Card}) {
            try {
                q->Close();
            } catch (...) {
            }
        }
    }
};

// The descriptions of a run are read once for all its cards.
void ApplyRevalToMovesWith(TOCPerStruct& context, const TRevalResultValues& result, const TDesc& m, const TDesc& n,
                           bool approve, TRevalMoveQueries& queries);
}  // namespace

// The form for a single result row: it reads the descriptions and prepares the queries for this
// one call. A run over many cards makes them once and goes to ApplyRevalToMovesWith directly. It
// does not change the result row's CONF; that is left to the caller.
void ApplyRevalToMoves(TOCPerStruct& context, TDataSet& resultRow, const TTblInfo& resultInfo, bool approve)
{
    const TDesc m("OC_MOVE"), n("OC_NOM"), r(resultInfo);
    TRevalMoveQueries queries(m, n);
    TFieldsOfAliases fields;
    ApplyRevalToMovesWith(context, ResultValuesOf(resultRow, r, fields), m, n, approve, queries);
}

namespace {
void ApplyRevalToMovesWith(TOCPerStruct& context, const TRevalResultValues& result, const TDesc& m, const TDesc& n,
                           bool approve, TRevalMoveQueries& queries)
{
    const int cod = result.Cod;
    // Declared before the offers and guards below, so it is destroyed after them: the card query
    // is closed once nothing made from it is left.
    const TRevalQueriesClosed closed{queries};

    // The card's values the copy takes, read straight where they can be; else through its
    // data set, which the card view after the post then takes while nothing has changed the
    // card.
    TQuery& card = queries.Card;
    std::vector<std::optional<TMValue>> cardValues;
    TCardOffer straightOffer;
    // A refusal is not an error here; it only means that the card is read through its data set
    // next. A card that does not exist is reported on that second way.
    const bool cardStraight = straightOffer.ReadStraight(n.Info(), cod, [&](const TStraightRows& read, const QVariant* cells) {
        return queries.CardValues(read, cells, cardValues);
    });
    std::optional<TCardOffer> offer;
    if (!cardStraight) {
        if (card.Active()) card.Close();
        card.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        card.Open();
        if (card.Eof()) throw Exception(T(Txt::CardMissing).arg(cod));
        offer.emplace(card, n.Info(), cod);
    }

    TQuery& move = queries.Move;
    if (move.Active()) move.Close();
    // Period, code and operation type together find the revaluation row. The type is a fixed text
    // of the module, the same one that is written to the row further down, so a later cancellation
    // finds what an approval wrote.
    move.ParamByName(QStringLiteral("PERIOD")).SetAsString(context.Period);
    move.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
    move.ParamByName(QStringLiteral("OPER_TYPE")).SetAsString(T(Txt::OperType));
    move.Open();
    // Called after each open, before the first field is looked up by alias.
    queries.MoveFields.Begin(move);

    TMoveContext& rules = GetMoveContext();
    // Refused while the movement rules are at work on another row. The test stands before the
    // guards, so a refused call does not touch the interceptor or the source flag.
    if (rules.Busy) throw Exception(T(Txt::Busy));
    // From here to the end of the function the rules' messages are collected, and the rules see
    // the row as coming from a revaluation.
    TErrorCapture errors;
    TRevalSourceOn source;
    auto field = [&](const char* alias) -> TField* { return queries.MoveFields.Find(move, m, alias); };
    auto put = [&](const char* alias, const TMValue& value) {
        if (TField* f = field(alias)) SetFieldValue(*f, value, true);
    };
    auto putDate = [&](const char* alias, TRevalMoveQueries::TKeptDate& kept, const TMDate& date) {
        if (TField* f = field(alias)) SetFieldDbValue(*f, kept.Of(date), true);
    };
    try {
        if (!approve) {
            // No movement row means nothing to take back; the caller can still remove the mark
            // from the result.
            if (move.Eof()) return;
            // The rules get their say before the deletion, and an error they report stops it while
            // the row is still there. The step after the deletion is checked in the same way,
            // since it too reports by message and not by exception.
            MoveBeforeDelete(move, m.Info());
            errors.ThrowIfAny();
            move.Delete();
            MoveAfterDelete(move, m.Info());
            errors.ThrowIfAny();
            // A refusal can also be told by a flag without a text; a general message stands in for
            // it.
            if (rules.WriteFailed) throw Exception(T(Txt::MoveRefused));
            return;
        }
        // Approving again changes the existing row and keeps its identifier; a new identifier is
        // taken only for a new row, and before Insert, while the row is not yet being edited.
        if (move.Eof()) {
            const int id = queries.NextMoveId();
            move.Insert();
            put("ID", TMValue(id));
            put("COD", TMValue(cod));
        } else {
            move.Edit();
        }
        // The order of the writes below matters, as later ones stand over earlier ones: first the
        // card's values, then the amounts of the result, then the document and operation of the
        // period.
        if (cardStraight)
            queries.CardCopy.Copy(cardValues, move);
        else
            queries.CardCopy.Copy(card, move);
        // Written over what the card gave, because the movement must carry the amounts of the
        // stored result even if the card has changed since the computation.
        for (size_t i = 0; i < std::size(kRevalMoveColumns); ++i) {
            const std::optional<TMValue>& from = result.Values[i];
            if (TField* to = field(kRevalMoveColumns[i]); from && to) SetFieldValue(*to, *from, true);
        }
        // The document, accounts and operation are the same for the cards of a run; they come from
        // the shared context.
        put("ID_DOC", TMValue(int(context.IdDoc)));
        put("TYP_DOC", TMValue(int(context.TypDoc)));
        putDate("DATE_DOC", queries.DocDate, context.DateDoc);
        put("NOM_DOC", TMValue(context.NomDoc));
        put("DEBT_OPER", TMValue(context.DebtOper));
        put("CREDIT_OPER", TMValue(context.CreditOper));
        putDate("OPER_DATE", queries.OperDate, context.RevalDate);
        // Also among the columns taken from the result. The context's period is written last, so
        // the row can be found again by the condition it was looked up with.
        put("PERIOD", TMValue(context.Period));
        put("OPER_COD", TMValue(int(context.OperCod)));
        put("OPER_TYPE", TMValue(T(Txt::OperType)));
        QString message;
        try {
            // Brings in values that belong to the operation code and may replace some of those set
            // above, so it runs after them. An abort still ends the card.
            ApplyMoveOperCode(context.OperCod, move, m.Info(), message);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // The code's answer is not looked at: a value of the reference that does not fit
            // the row leaves the row with the period's own values.
        }
        // Set a second time because the operation code may have put its own document type there; 0
        // means the period has none, and the operation's then stays.
        if (context.TypDoc != 0) put("TYP_DOC", TMValue(int(context.TypDoc)));
        // The accounts kept with the period's revaluation stand over the operation's own.
        if (!context.DebtOper.trimmed().isEmpty()) put("DEBT_OPER", TMValue(context.DebtOper));
        // A blank account in the context leaves the one that came with the operation.
        if (!context.CreditOper.trimmed().isEmpty()) put("CREDIT_OPER", TMValue(context.CreditOper));
        move.Post();
        MoveAfterPost(move, m.Info());
        // The rules that run after the post report by message, so the post counts as successful
        // only once this check has passed.
        errors.ThrowIfAny();
    } catch (const EAbort&) {
        // Leaves edit mode first, so that the half-filled row is dropped and the query can be
        // closed. An abort has no text of its own; the failure list gets the captured message or,
        // without one, the general refusal.
        if (move.State() == dsEdit || move.State() == dsInsert) move.Cancel();
        throw Exception(errors.Text.isEmpty() ? T(Txt::MoveRefused) : errors.Text);
    } catch (...) {
        if (move.State() == dsEdit || move.State() == dsInsert) move.Cancel();
        throw;
    }
}

}  // namespace

TRevalRunResult ApproveRevaluation(int code, int mode, const TTblInfo& resultInfo, bool approve)
{
    TRevalRunResult result;
    if (mode == rmCard && code == 0) return result;
    TOCPerStruct& ctx = OCPerStruct();
    try {
        const TDesc r(resultInfo);
        const TDesc moves("OC_MOVE");
        const TDesc cards("OC_NOM");
        // Built on the result table, so groups and codes are taken as they were stored by the
        // computation, not as the cards have them now.
        const TScope scope = ScopeOf(code, mode, r);
        const QString conf = r.Col("CONF");
        // Approval takes rows with 0 or NULL, cancellation those with 1. The same condition goes
        // into the list, the reading of a row and the mark, so a row that changed state in between
        // drops out at each step.
        const QString suits = approve ? QStringLiteral("(") + conf + QStringLiteral(" = 0 OR ") + conf + QStringLiteral(" IS NULL)")
                                      : conf + QStringLiteral(" = 1");
        std::vector<TRevalItem> items;
        {
            TQuery q;
            q.DatabaseName = r.Info().Database;
            q.SQL << QStringLiteral("/*** RevalApprove ***/ SELECT ") + r.Col("COD") + QStringLiteral(", ") + r.Col("INW") +
                         QStringLiteral(" FROM ") + r.Table()
                  << QStringLiteral("WHERE ") + r.Col("PERIOD") + QStringLiteral(" = :PERIOD AND ") + suits
                  << (scope.Condition.isEmpty() ? QString() : QStringLiteral("AND ") + scope.Condition)
                  << QStringLiteral("ORDER BY ") + r.Col("COD");
            q.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
            BindScope(q, mode, scope);
            q.Open();
            for (; !q.Eof(); q.Next())
                items.push_back({int(q.Fields()[0].AsFloat()), q.Fields()[1].AsString().trimmed()});
        }
        if (items.empty())
            throw Exception(T(Txt::NothingHead) + T(approve ? Txt::NothingApprove : Txt::NothingCancel) + T(Txt::NothingTail));
        // Tells UpdateRevalStatusFlags to bring the period's approval flag up to date as well. It
        // is set before the loop, so a run that breaks off part of the way is covered too.
        ctx.ApprovalRan = true;

        // The shared operation reference serves the operation code of the rows written.
        UseOCMovesTable(r.Info().Alias, true);
        // Gives up the operation reference however the function ends; the request above and the
        // release here form a pair.
        struct TReference {
            QString Alias;
            ~TReference() { UseOCMovesTable(Alias, false); }
        } reference{r.Info().Alias};

        std::optional<TRevalMoveQueries> queries;
        TQuery row, mark;
        row.DatabaseName = mark.DatabaseName = r.Info().Database;
        const QString key = r.Col("PERIOD") + QStringLiteral(" = :PERIOD AND ") + r.Col("COD") + QStringLiteral(" = :COD");
        // The result's columns the movement row takes, not all of them.
        QString taken = r.Col("COD");
        for (const char* a : kRevalMoveColumns)
            if (r.Has(a)) taken += QStringLiteral(", ") + r.Col(a);
        row.SQL << QStringLiteral("/*** RevalRow ***/ SELECT ") + taken + QStringLiteral(" FROM ") + r.Table()
                << QStringLiteral("WHERE ") + key + QStringLiteral(" AND ") + suits;
        // The same statement with its values by place, read straight after the first card.
        const QString rowText = QStringLiteral("/*** RevalRow ***/ SELECT ") + taken + QStringLiteral(" FROM ") + r.Table() +
                                QStringLiteral(" WHERE ") + r.Col("PERIOD") + QStringLiteral(" = ? AND ") + r.Col("COD") +
                                QStringLiteral(" = ? AND ") + suits;
        TStraightValues rowStraight;
        TFieldsOfAliases rowFields;
        std::vector<std::optional<TMValue>> rowValues;
        // The values of the card's result row: read straight where they can be (the code is
        // then a number field's), else through the data set.
        auto readRow = [&](int cod) {
            // Succeeds only once Learn has noted the columns, so at least the first card goes the
            // long way below. Values are bound by place: period, then code, as the question marks
            // stand in the text.
            if (rowStraight.Read(r.Info().Database, {QVariant(ctx.Period), QVariant(cod)}, rowValues)) {
                TRevalResultValues v;
                v.Cod = int(std::lround(rowValues[0]->AsDouble()));
                for (size_t i = 0; i < std::size(kRevalMoveColumns); ++i) v.Values[i] = std::move(rowValues[i + 1]);
                return v;
            }
            row.Close();
            if (!row.Prepared()) row.Prepare();
            row.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
            row.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
            row.Open();
            // Approved or cancelled by another user meanwhile.
            if (row.Eof()) throw Exception(T(XTableText::RecordChanged));
            TRevalResultValues v = ResultValuesOf(row, r, rowFields);
            TField* code = r.Has("COD") ? row.FindField(r.Name("COD")) : nullptr;
            // The straight read is set up only for a numeric code, since the value is turned into
            // a number without further tests above.
            if (code && FieldTypeToValueType(code->DataType()) == vtNumber) {
                std::vector<const TField*> fields{code};
                // Same order as the select list, with the code in front. A column that the result
                // lacks goes in as a null pointer and comes back as no value.
                for (const char* a : kRevalMoveColumns) fields.push_back(rowFields.Find(row, r, a));
                // Needs the data set open on its row, hence its place before the close. If the
                // rows cannot be read straight, the next card simply comes this way again.
                rowStraight.Learn(r.Info().Database, rowText, row, fields);
            }
            row.Close();
            return v;
        };
        mark.SQL << QStringLiteral("/*** RevalConf ***/ UPDATE ") + r.Table() + QStringLiteral(" SET ") + conf +
                        QStringLiteral(" = :CONF")
                 << QStringLiteral("WHERE ") + key + QStringLiteral(" AND ") + suits;
        // The same statement with its values by place: on SQLite, inside the card's
        // transaction, it runs on the statement the connection keeps for it, held for the run.
        const QString markText = QStringLiteral("/*** RevalConf ***/ UPDATE ") + r.Table() + QStringLiteral(" SET ") + conf +
                                 QStringLiteral(" = ? WHERE ") + r.Col("PERIOD") + QStringLiteral(" = ? AND ") +
                                 r.Col("COD") + QStringLiteral(" = ? AND ") + suits;
        TKeptWrite markHeld;
        auto markCard = [&](int cod) {
            const int value = approve ? 1 : 0;
            // Both ways run the same update and return the number of rows changed. The second is
            // for a database that cannot be reached for straight access.
            if (TDatabase* db = TStraightRows::DatabaseOf(r.Info().Database))
                return db->ExecuteKeptWrite(markText, {QVariant(value), QVariant(ctx.Period), QVariant(cod)}, markHeld);
            mark.ParamByName(QStringLiteral("CONF")).SetAsInteger(value);
            mark.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
            mark.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
            mark.ExecSQL();
            return mark.RowsAffected();
        };
        const QString head = T(Txt::ApproveHead) + T(approve ? Txt::Approving : Txt::Cancelling) + T(Txt::ApproveTail) +
                             PeriodWords(ctx.Period) + T(Txt::RunTail);
        const std::function<void(const TRevalItem&)> body = [&](const TRevalItem& item) {
            // The row is read again for each card, as the list was made at the start and others
            // may have worked since. Its values, not those of the list, go into the movement.
            const TRevalResultValues values = readRow(item.Cod);
            // Made with the first card whose row could be read, then kept for the rest of the run.
            if (!queries) queries.emplace(moves, cards);
            ApplyRevalToMovesWith(ctx, values, moves, cards, approve, *queries);
            // Comes last, so a movement that fails leaves the result unmarked. No row changed
            // means that someone else altered its state after it was read, and the card then
            // fails.
            if (markCard(item.Cod) == 0) throw Exception(T(XTableText::RecordChanged));
        };
        const TCardLoopResult loop = RunRevalLoop<TRevalItem>(r.Info().Database, head, items, body);
        ctx.ApprovalRan = true;
        result.Ran = true;
        result.Done = loop.Done;
        result.Failed = loop.Failed;
        result.Stopped = loop.Stopped;
        // Both tables were changed outside their forms, which would otherwise go on showing the
        // old rows.
        RefreshTableForms(QStringLiteral("OC_NOM"));
        RefreshTableForms(QStringLiteral("OC_MOVE"));
        ReportRun(result, loop);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return result;
}

// --- the check before the result table opens ---

int AskRevaluationRun()
{
    const TOCPerStruct& ctx = OCPerStruct();
    const TOCPeriod& per = GetOCPeriod();
    // Negative answers tell why the result table is not ready: -3 when the revaluation date lies
    // outside the period, -2 without an operation code, -1 after an error that was already shown.
    if (per.ComparePeriod(ctx.RevalDate, ctx.Period) != 0) return -3;
    if (ctx.OperCod == 0) return -2;
    int rows = 0;
    try {
        const TDesc r("OC_POCR");
        TQuery q;
        q.DatabaseName = r.Info().Database;
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + r.Table()
              << QStringLiteral("WHERE ") + r.Col("PERIOD") + QStringLiteral(" = :PERIOD");
        q.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
        q.Open();
        rows = q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
    } catch (const std::exception& e) {
        ShowAppException(e);
        return -1;
    }
    // With results present there is nothing to ask and the answer is 1; otherwise it is whatever
    // OCAskChoice returns.
    if (rows > 0) return 1;
    return OCAskChoice(T(Txt::AskCaption), T(Txt::AskHead) + PeriodWords(ctx.Period) + T(Txt::AskTail), T(Txt::AskItems), 0, 0,
                       T(Txt::WhatToDo));
}

// --- the commands ---

void RevaluationCommand(TOCPerStruct& context, TTfCom& com, bool fromButton, int command)
{
    // 0 computes, 1 approves and 2 cancels an approval; the number also picks the words for the
    // caption and the questions.
    if (command < 0 || command > 2) return;
    const QString caption = T(Txt::CaptionWord[command]) + T(Txt::CaptionTail);
    const QString object = T(Txt::ObjectWord[command]);
    // A closed period bars approval and cancellation, which change movements. A computation writes
    // to the result table alone and is let through.
    if (command > 0 && RevalPeriodClosed(context.Period)) {
        WarningBox(T(Txt::ClosedCaption), T(Txt::ClosedHead) + PeriodWords(context.Period) + T(Txt::ClosedTail));
        return;
    }
    TXTable* table = com.Table;
    try {
        if (!table) return;
        const TDesc r(table->TblInfo());
        QString inw;
        int conf = 0, cod = 0;
        // On an empty or closed table the values stay blank and 0, so the single card is not
        // offered further down.
        if (table->Active() && !table->Eof()) {
            inw = ValueOf(*table, r, "INW").toString().trimmed();
            conf = Int(ValueOf(*table, r, "CONF"));
            cod = Int(ValueOf(*table, r, "COD"));
        }
        // The current card is offered only if the command can do something with it: cancelling
        // needs an approved row, computing and approving one that is not. A row with a blank INW
        // is not offered, as the question names the card by it.
        const bool cardOffered = !inw.isEmpty() && (command == 2 ? conf == 1 : conf != 1);
        const TTfTreeNodeInfo node = com.Form ? com.Form->SelectedTreeNode() : TTfTreeNodeInfo{};
        if (!node.Selected) {
            WarningBox(caption, T(Txt::NoNode));
            return;
        }
        const QString about = T(Txt::AboutTo) + object + T(Txt::On) + PeriodWords(context.Period) + QStringLiteral(" (") +
                              context.RevalDate.AsText() + u')';
        const QString produce = T(Txt::Produce) + object;
        // Mode -1 stands for no choice made; a declined question leaves it so, and nothing runs.
        int scopeCode = 0, mode = -1;
        // The top of the tree means all groups: subtree mode with code 0, which ScopeOf turns into
        // no condition. If no card can be offered there is just one possible scope, so a yes or no
        // question replaces the list.
        if (!node.IsGroup) {
            if (!cardOffered) {
                const QString question = T(Txt::Produce) + object + T(Txt::On) + PeriodWords(context.Period) +
                                         QStringLiteral(" (") + context.RevalDate.AsText() + u')' + T(Txt::AllGroupsQuestion);
                if (GetPrompts().Message(TMsgKind::Confirmation, caption, question, mbYes | mbNo, mrYes) == mrYes) mode = rmSubtree;
            } else {
                const int chosen = OCAskChoice(caption, about,
                                               produce + T(Txt::ForAllGroups) + u'\n' + produce + T(Txt::ForCard) + inw + u'.',
                                               0, 0, T(Txt::WhatToDo));
                // The answer is the position of the line in the list given above, counted from 0,
                // so the order of the lines and these tests must change together.
                if (chosen == 0) mode = rmSubtree;
                if (chosen == 1) mode = rmCard, scopeCode = cod;
            }
        } else {
            const int group = node.Code.trimmed().toInt();
            const QString g = node.Text;
            // The button's list may hold the current card as a third line; the menu's list has the
            // two group scopes alone. Answer 2 can come only when that third line was added.
            if (fromButton) {
                QString items = produce + T(Txt::ForGroup) + g + T(Txt::AndSubgroups) + u'\n' + produce + T(Txt::OnlyGroup) + g + u'.';
                if (cardOffered) items += u'\n' + produce + T(Txt::ForCard) + inw + u'.';
                const int chosen = OCAskChoice(caption, about, items, 0, 0, T(Txt::WhatToDo));
                if (chosen == 0) mode = rmSubtree, scopeCode = group;
                if (chosen == 1) mode = rmGroup, scopeCode = group;
                if (chosen == 2) mode = rmCard, scopeCode = cod;
            } else {
                const int chosen = OCAskChoice(caption, about + T(Txt::ForGroup) + g,
                                               produce + T(Txt::ForAllSubgroups) + u'\n' + produce + T(Txt::OnlyCurrentGroup),
                                               0, 0, T(Txt::WhatToDo));
                if (chosen == 0) mode = rmSubtree, scopeCode = group;
                if (chosen == 1) mode = rmGroup, scopeCode = group;
            }
        }
        // The runs show their own errors and totals, so their results are not looked at here.
        if (mode >= 0) {
            if (command == 0)
                RunRevaluation(scopeCode, mode, r.Info());
            else
                ApproveRevaluation(scopeCode, mode, r.Info(), command == 1);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The form shows the table as it now stands, also after a question was declined.
    try {
        if (table && table->Active()) table->Refresh();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void AddRevaluationMenu(TTfCom& com)
{
    if (!com.Form) return;
    struct TItem {
        const char16_t* Caption;
        const char* Key;
        int Command;
    };
    static const TItem kItems[] = {{Txt::MenuCompute, "Ctrl+P", 0}, {Txt::MenuApprove, "Ctrl+U", 1}, {Txt::MenuCancel, "Ctrl+O", 2}};
    // The menu commands keep this pointer, so the object must live as long as the form's menus.
    // The command number is copied into each lambda, since the loop variable is gone when the
    // command runs.
    TTfCom* c = &com;
    com.Form->AddPopupSeparator();
    for (const TItem& item : kItems)
        com.Form->AddPopupCommand(T(item.Caption), L(item.Key),
                                  [c, command = item.Command] { RevaluationCommand(OCPerStruct(), *c, false, command); });
    // The tree gets the same three commands and keys as the table; both call with fromButton false
    // and so get the shorter list of scopes.
    com.Form->AddTreePopupSeparator();
    for (const TItem& item : kItems)
        com.Form->AddTreePopupCommand(T(item.Caption), L(item.Key),
                                      [c, command = item.Command] { RevaluationCommand(OCPerStruct(), *c, false, command); });
}

bool RevaluationButton(TTfCom& com, const QString& buttonId)
{
    // The position in this list is the command number passed on, so the order must stay that of
    // compute, approve, cancel.
    static const char* const kButtons[] = {"CALC_PER", "CONF_PER", "CANS_PER"};
    for (int i = 0; i < 3; ++i)
        if (buttonId.trimmed().compare(L(kButtons[i]), Qt::CaseInsensitive) == 0) {
            RevaluationCommand(OCPerStruct(), com, true, i);
            // True says that the button belongs to this module, even if the user then declined the
            // question.
            return true;
        }
    return false;
}

bool OCRevalFormInit(TTfCom& com)
{
    // The form may be set up before its table exists; the alias then comes from the form's
    // description.
    const QString alias = com.Table ? com.Table->TblAlias().trimmed() : com.Info ? com.Info->TblAlias.trimmed() : QString();
    if (alias.compare(QStringLiteral("OC_POCK"), Qt::CaseInsensitive) != 0 &&
        alias.compare(QStringLiteral("OC_POCR"), Qt::CaseInsensitive) != 0)
        return false;
    TOCPerStruct& ctx = OCPerStruct();
    // A period already chosen is kept; only an empty one is replaced by the module's current
    // period.
    if (ctx.Period.trimmed().isEmpty()) ctx.Period = GetOCPeriod().CurPeriod;
    TRestrictInfo& r = com.RestrictInfo();
    // The alias serves as the field name until the table's description can give the real one.
    QString key = QStringLiteral("PERIOD");
    if (com.Table)
        if (const TTblField* f = com.Table->TblInfo().FindField(key)) key = f->FieldName;
    // Limits the form to the rows of one period by a single key field with a single value. Both
    // counts must agree with the entries filled here.
    r.KeyField[0] = key;
    r.KeyVal[0] = ctx.Period;
    r.NumKeyFields = 1;
    r.NumKeyVals = 1;
    const QString base = com.Info ? com.Info->Title : com.Caption();
    QString caption = base + QStringLiteral("  ") + PeriodWords(ctx.Period);
    // The revaluation date is shown with the results, which were computed for it, but not with the
    // coefficients.
    if (alias.compare(QStringLiteral("OC_POCR"), Qt::CaseInsensitive) == 0)
        caption += QStringLiteral("   (") + ctx.RevalDate.AsText() + u')';
    com.SetCaption(caption);
    return true;
}

// --- the editing rules of the coefficient and result forms ---

namespace {

bool IsAlias(const QString& alias, const char* name) { return alias.compare(L(name), Qt::CaseInsensitive) == 0; }

// Used twice: a change in one of these fields triggers the recalculation, and
// RevalResultFieldGuard lets just these be edited. They are the same names that the rules in
// ComputeRevaluation react to, so a new field needs an entry in both places.
const char* const kResultValueFields[] = {"CTOIM", "CTOIV", "E_CTOIM", "E_CTOIV", "S_IZNOC",
                                          "S_IZNOV", "E_IZNOC", "E_IZNOV", "PERC",   "PERCV"};

bool IsResultValueField(const QString& alias)
{
    for (const char* f : kResultValueFields)
        if (IsAlias(alias, f)) return true;
    return false;
}

// The group of the tree node selected below the roots; 0 without one.
int SelectedGroup(const TTfCom* com)
{
    // A root node, no selection and a code that is not a number all give 0, which the callers read
    // as no group to restrict to.
    if (!com || !com->Form) return 0;
    const TTfTreeNodeInfo node = com->Form->SelectedTreeNode();
    return node.Selected && node.IsGroup ? node.Code.trimmed().toInt() : 0;
}

}  // namespace

void EnableRevalFieldEvents(TTfCom& com)
{
    if (!com.Table) return;
    const QString alias = com.Table->TblAlias();
    const bool coefficients = IsAlias(alias, "OC_POCK");
    if (!coefficients && !IsAlias(alias, "OC_POCR")) return;
    // Sets the mark in the table's description and, where the form shows the field, the matching
    // flags of its column. A field that the description lacks is passed over.
    auto mark = [&](const char* name) {
        TTblField* f = com.Table->TblInfo().FindField(L(name));
        if (!f) return;
        TTfColumn* column = com.Info ? com.Info->FindColumn(f->FieldName) : nullptr;
        // Coefficient bounds are checked on entry and offer a look-up; result amounts only react
        // to a change.
        if (coefficients) {
            f->HandlerMarks[0] = f->HandlerMarks[2] = true;
            if (column) column->FieldValidateHandled = column->CallLookupHandled = true;
        } else {
            f->HandlerMarks[1] = true;
            if (column) column->FieldChangeHandled = true;
        }
    };
    if (coefficients) {
        mark("FROM_AMORT");
        mark("TO_AMORT");
    } else {
        for (const char* f : kResultValueFields) mark(f);
    }
}

// Checks a cipher typed as a bound of a range: it must exist, belong to the right group and leave
// the bounds in order. A refusal is thrown, and on success the row's group may be filled in from
// the cipher.
void CheckRevalCipherRange(TTfCom* com, TXTable& table, TField& field, const QString& alias)
{
    const bool from = IsAlias(alias, "FROM_AMORT");
    if (!from && !IsAlias(alias, "TO_AMORT")) return;
    // An empty, zero or negative bound is accepted without a check, since it names no cipher to
    // look up.
    if (field.IsNull() || field.AsFloat() <= 0) return;
    const int value = int(std::lround(field.AsFloat()));
    const QString valueText = QString::number(value);
    const TDesc k(table.TblInfo());
    const TDesc c("OC_CHIFR");
    TQuery q;
    q.DatabaseName = c.Info().Database;
    q.SQL << QStringLiteral("SELECT ") + c.Col("SUBCOD") + QStringLiteral(" FROM ") + c.Table()
          << QStringLiteral("WHERE ") + c.Col("AMORT") + QStringLiteral(" = :AMORT");
    q.ParamByName(QStringLiteral("AMORT")).SetAsInteger(value);
    q.Open();
    if (q.Eof()) throw Exception(T(Txt::Cipher) + valueText + T(Txt::CipherMissing));
    // A cipher without a group counts as group 0, which then fails against a group selected in the
    // tree.
    const int cipherGroup = q.Fields()[0].IsNull() ? 0 : int(q.Fields()[0].AsFloat());
    q.Close();
    const QString otherGroup = T(Txt::Cipher) + valueText + T(Txt::CipherOtherGroup);
    const int node = SelectedGroup(com);
    // With a group selected in the tree the cipher must belong to exactly that group; at the root
    // this test is left out.
    if (node != 0 && node != cipherGroup) throw Exception(otherGroup);
    TField* fromField = k.Has("FROM_AMORT") ? table.FindField(k.Name("FROM_AMORT")) : nullptr;
    TField* toField = k.Has("TO_AMORT") ? table.FindField(k.Name("TO_AMORT")) : nullptr;
    TField* groupField = k.Has("SUBCOD") ? table.FindField(k.Name("SUBCOD")) : nullptr;
    // The bound being checked gives its new value and the other one comes from the row. For a
    // TO_AMORT of 50 in a row with FROM_AMORT 80 the pair is 80 and 50.
    const double fromValue = from ? value : (fromField ? FieldAsDouble(*fromField) : 0);
    const double toValue = from ? (toField ? FieldAsDouble(*toField) : 0) : value;
    // Once the lower bound is there, the row's group is settled and the upper cipher has to match
    // it. Without a lower bound there is no group to hold it against yet.
    if (!from && fromValue != 0 && groupField && int(FieldAsDouble(*groupField)) != cipherGroup) throw Exception(otherGroup);
    TField* other = from ? toField : fromField;
    const double otherValue = from ? toValue : fromValue;
    // Only two filled bounds can be reversed. In the case of 80 and 50, yes keeps the 50 just
    // typed and empties the lower bound, so the range is open below; no refuses the entry.
    if (other && otherValue > 0 && fromValue > toValue) {
        if (GetPrompts().Message(TMsgKind::Confirmation, T(Txt::Attention), T(Txt::BoundsReversed), mbYes | mbNo, mrNo) != mrYes)
            throw Exception(T(Txt::NotAccepted));
        other->Clear();
    }
    // The lower cipher decides the row's group. The upper one does so only while the lower is
    // empty.
    if ((from || fromValue == 0) && groupField) SetFieldValue(*groupField, TMValue(cipherGroup), true);
}

void LookupRevalCipher(TTfCom* com, TXTable& table, TField& field, const QString& alias)
{
    if (!IsAlias(alias, "FROM_AMORT") && !IsAlias(alias, "TO_AMORT")) return;
    try {
        const TDesc k(table.TblInfo());
        TRestrictParam restriction;
        // The list of ciphers is narrowed only while a group is selected in the tree; at the root
        // the user chooses from the whole list.
        const bool restricted = SelectedGroup(com) != 0 && k.Has("SUBCOD");
        if (restricted) {
            TField* group = table.FindField(k.Name("SUBCOD"));
            // The value comes from the row being edited and not from the tree node, which only
            // decides whether to restrict.
            restriction.Values[0] = group ? QString::number(int(FieldAsDouble(*group))) : QString();
            restriction.Count = 1;
        }
        TXTable ciphers;
        if (!GetTfMan()->Lookup(nullptr, ciphers, nullptr, restricted ? &restriction : nullptr, QStringLiteral("OC_CHIFR")))
            return;
        const TTblField* amort = ciphers.TblInfo().FindField(QStringLiteral("AMORT"));
        TField* chosen = amort ? ciphers.FindField(amort->FieldName) : nullptr;
        if (!chosen) return;
        // The row must be in edit mode before the chosen cipher is set, and a look-up can be
        // opened while the row is only being viewed. After a cancelled look-up this point is not
        // reached, so the row does not enter editing for nothing.
        if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
        SetFieldValue(field, TMValue(chosen), false);
    } catch (const std::exception&) {
        // A look-up that fails leaves the field as it was.
    }
}

// Refuses an edit by throwing. Allowed are the amounts and coefficients of a row not yet approved;
// approved rows, other columns and the case of no current field are refused. Nothing is checked
// without an open table.
void RevalResultFieldGuard(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table || !table->Active()) return;
    const TDesc r(table->TblInfo());
    // Without a CONF column no row counts as approved, so only the choice of field matters then.
    const bool approved = r.Has("CONF") && Int(ValueOf(*table, r, "CONF")) != 0;
    const QString fieldName = com.Form ? com.Form->CurrentFieldName() : QString();
    const TTblField* f = fieldName.isEmpty() ? nullptr : table->TblInfo().FindFieldByName(fieldName);
    if (approved || !f || !IsResultValueField(f->Alias)) throw Exception(T(Txt::FieldLocked));
}

void UpdateRevalStatusFlags(TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table) return;
    const TOCPerStruct& ctx = OCPerStruct();
    try {
        const TDesc t(table->TblInfo());
        const bool results = IsAlias(table->TblAlias(), "OC_POCR");
        if (!results && !IsAlias(table->TblAlias(), "OC_POCK")) return;
        // Counts rows of the context's period, narrowed by an extra condition. The text passed in
        // is built here from a checked column name, so it carries no user input.
        auto count = [&](const QString& extra) {
            TQuery q;
            q.DatabaseName = t.Info().Database;
            q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + t.Table()
                  << QStringLiteral("WHERE ") + t.Col("PERIOD") + QStringLiteral(" = :PERIOD") + extra;
            q.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
            q.Open();
            return q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
        };
        const int rows = count(QString());
        // The approval flag is touched only from the result form and after an approval or
        // cancellation has been run; otherwise its stored value stays as it is.
        const bool withApproval = results && ctx.ApprovalRan;
        const int approved = withApproval ? count(QStringLiteral(" AND ") + t.Col("CONF") + QStringLiteral(" = 1")) : 0;
        const TDesc h("OC_POCH");
        TQuery u;
        u.DatabaseName = h.Info().Database;
        // The result form keeps RTABLE and the coefficient form KTABLE. The parameter TRANS is in
        // the text only under withApproval, and the binding below follows the same condition.
        u.SQL << QStringLiteral("UPDATE ") + h.Table() + QStringLiteral(" SET ") + h.Col(results ? "RTABLE" : "KTABLE") +
                     QStringLiteral(" = :FLAG") + (withApproval ? QStringLiteral(", ") + h.Col("RTRANS") + QStringLiteral(" = :TRANS") : QString())
              << QStringLiteral("WHERE ") + h.Col("PERIOD") + QStringLiteral(" = :PERIOD");
        // The columns take a yes or no and not the count: 12 result rows with 3 approved give 1
        // and 1, and after cancelling those three 1 and 0.
        u.ParamByName(QStringLiteral("FLAG")).SetAsInteger(rows > 0 ? 1 : 0);
        if (withApproval) u.ParamByName(QStringLiteral("TRANS")).SetAsInteger(approved > 0 ? 1 : 0);
        u.ParamByName(QStringLiteral("PERIOD")).SetAsString(ctx.Period);
        u.ExecSQL();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool DeleteRevalPeriod(const QString& period)
{
    try {
        const TDesc r("OC_POCR");
        const TDesc k("OC_POCK");
        const TDesc h("OC_POCH");
        // Approved results have movement rows behind them, so the period is refused while one is
        // left; the approval has to be cancelled first.
        TQuery approved;
        approved.DatabaseName = r.Info().Database;
        approved.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + r.Table()
                     << QStringLiteral("WHERE ") + r.Col("PERIOD") + QStringLiteral(" = :PERIOD AND ") + r.Col("CONF") +
                            QStringLiteral(" <> 0");
        approved.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
        approved.Open();
        if (!approved.Eof() && approved.Fields()[0].AsFloat() > 0) throw Exception(T(Txt::ApprovedFound));
        approved.Close();
        // Started after the check has closed its query. The deletions are made final together by
        // the commit, so an error on the way does not reach it and the function answers false.
        TXTransaction tx(h.Info().Database);
        tx.Start();
        // Results and coefficients go before OC_POCH, which holds the period's flags and is
        // removed last.
        for (const TDesc* d : {&r, &k, &h}) {
            TQuery del;
            del.DatabaseName = d->Info().Database;
            del.SQL << QStringLiteral("DELETE FROM ") + d->Table()
                    << QStringLiteral("WHERE ") + d->Col("PERIOD") + QStringLiteral(" = :PERIOD");
            del.ParamByName(QStringLiteral("PERIOD")).SetAsString(period);
            del.ExecSQL();
        }
        tx.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
