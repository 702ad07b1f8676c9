// One card's amortisation of the current period: the computed fields of its new main row,
// the row with its department rows in OC_AMORT and its account rows in OC_AMORT_CH. The
// statements are prepared once for a run of cards and bind typed values.

#include "fixedassets/oc_am_calc.h"

#include "common/field_access.h"
#include "common/rounding.h"
#include "common/mvalue.h"
#include "fixedassets/oc_field_find.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_util_messages.h"
#include "fixedassets/oc_utils.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QDate>
#include <QRegularExpression>
#include <QDateTime>
#include <QTime>
#include <QSet>

#include <cmath>
#include <optional>

namespace {
// Amortises one card for the current period inside one transaction: the card's rows of the period
// are deleted, a new main row is inserted, filled from the card, computed and posted, and then
// split into department and account rows. CalcCard drives that order, and the main row lives in
// the writer's Amort query, which the computing and splitting steps read and write as shared
// state. Amounts must be final before SplitByDepartments posts the row, because department rows
// copy its fields and account rows divide its SAM. The writer keeps its statements from card to
// card and is replaced when the current period changes.
QString L(const char* text) { return QString::fromLatin1(text); }
QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Col(const TTblInfo& info, const QString& physical) { return SqlIdentifier(physical, info.EffectiveServerKind()); }

// Callers must expect null: a description may lack a field, and the helpers below then read it as
// zero or empty and write nothing.
TField* Find(TDataSet& ds, const TTblInfo& info, const char* alias) { return OCFindField(ds, info, alias); }
// A field that is not there reads as 0 and cannot be told from a stored zero. Code that needs the
// difference has to look the field up with Find.
double Num(TDataSet& ds, const TTblInfo& info, const char* alias)
{
    TField* f = Find(ds, info, alias);
    return f ? FieldAsDouble(*f) : 0.0;
}
bool IsEmpty(TDataSet& ds, const TTblInfo& info, const char* alias)
{
    TField* f = Find(ds, info, alias);
    return !f || f->IsNull();
}
void SetNum(TDataSet& ds, const TTblInfo& info, const char* alias, double value)
{
    if (TField* f = Find(ds, info, alias)) f->SetAsFloat(value);
}
// Copies the value as it is: empty stays empty.
void CopyNum(TDataSet& ds, const TTblInfo& info, const char* from, const char* to)
{
    TField* s = Find(ds, info, from);
    TField* t = Find(ds, info, to);
    if (!t) return;
    // An absent source field clears the target as an empty one does; only an absent target makes
    // the call do nothing.
    if (!s || s->IsNull())
        t->Clear();
    else
        t->SetAsFloat(s->AsFloat());
}

// A parameter taking the field's value with the field's type; an empty field binds NULL.
void Bind(TParam& p, const TField& f)
{
    // The type is set before the value or the NULL, so a parameter of a statement kept for many
    // cards has a type even when this card's field is empty.
    p.DataType = f.DataType();
    if (f.IsNull())
        p.Clear();
    else
        p.SetValue(f.Value());
}

// Today's date. Finding it reads the time zone, so it is taken again only once the next
// midnight has come (or the clock was put back).
QDate Today()
{
    static QDate today;
    // Both bounds start at 0, so the first call finds now >= until and reads the date.
    static qint64 from = 0, until = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now < from || now >= until) {
        today = QDate::currentDate();
        // The span starts at the moment of reading, not at midnight, so a clock put back by a few
        // minutes within the day also leads to a new reading.
        from = now;
        until = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    }
    return today;
}

// The eight amounts and rates of a row with their part fields; the first four are book values.
constexpr const char* kParts[8][2] = {
    {"VOCCT", "VOCCTO"}, {"SAM", "SAMO"},   {"VOCCT_KR", "VOCCTO_KR"}, {"SAM_KR", "SAMO_KR"},
    {"VOCTV", "VOCTVO"}, {"SAM_V", "SAM_VO"}, {"VOCTV_KR", "VOCTVO_KR"}, {"SAM_KR_V", "SAM_KR_VO"},
};
}  // namespace

// The run's statements for the cards' rows.
class TOCAmCalc::TCardWriter {
public:
    TCardWriter(TOCAmCalc& engine, const QString& period) : Period(period), engine_(engine)
    {
        // Both DELETE statements are prepared here. The department INSERT waits for its first use,
        // because its column list comes from the fields of the opened Amort query.
        const TTblInfo& a = engine.AmortInfo;
        const TTblInfo& c = engine.AmortChInfo;
        // Each table has its own column names for period and card, so the condition is built from
        // the description passed in. The parameter names stay the same, which lets DeleteCard bind
        // both statements in one loop.
        auto where = [](const TTblInfo& t) {
            return L(" WHERE ") + Col(t, t.FieldNameByAlias(L("PERIOD"))) + L(" = :PERIOD AND ") +
                   Col(t, t.FieldNameByAlias(L("COD"))) + L(" = :COD");
        };
        Amort.DatabaseName = a.Database;
        // CalcCard inserts and posts the main row through this query itself, so its result has to
        // be editable.
        Amort.RequestLive = true;
        // The editable query names its table unquoted; the name is checked as any other.
        Table(a);
        Amort.SQL << L("SELECT * FROM ") + a.PhysicalName
                  << where(a) + L(" AND ") + Col(a, a.FieldNameByAlias(L("MAINFLAG"))) + L(" = 0");
        delAmort_.DatabaseName = a.Database;
        delAmort_.SQL << L("/*** UpdateQuery ***/ DELETE FROM ") + Table(a) << where(a);
        delAmort_.Prepare();
        // Without account rows delCh_ keeps an empty SQL text, which DeleteCard takes as the sign
        // to pass it over.
        if (engine.AmortByAccounts && !c.PhysicalName.isEmpty()) {
            delCh_.DatabaseName = c.Database;
            delCh_.SQL << L("/*** AmortChDel2 ***/ DELETE FROM ") + Table(c) << where(c);
            delCh_.Prepare();
        }
    }

    // Deletes every row of the card and period in both tables (main, department, account).
    void DeleteCard(int card)
    {
        for (TQuery* q : {&delAmort_, &delCh_}) {
            if (q->SQL.isEmpty()) continue;
            q->ParamByName(L("PERIOD")).SetAsString(Period);
            q->ParamByName(L("COD")).SetAsInteger(card);
            q->ExecSQL();
        }
    }

    // The department-row statement: every field of the main row but those a department row
    // leaves out, in the description's order.
    void InsertDepartment(int mainflag, const QString& department, const double parts[8])
    {
        const TTblInfo& a = engine_.AmortInfo;
        // The first call needs Amort open, since the columns are read from it. In each call Amort
        // still stands on the main row just posted, and its values are the ones bound below.
        if (!insDept_.Prepared()) {
            // The whole amounts stay with the main row; a department's share goes into the part
            // fields, for example SAMO and not SAM. ID is left out so that the main row's value is
            // not written a second time.
            static const char* const kLeftOut[] = {"VOCCT", "SAM",   "VOCCT_KR", "SAM_KR",  "VOCTV",   "SAM_V",
                                                   "VOCTV_KR", "SAM_KR_V", "E_IZNOC", "E_IZNOV", "AMMEC", "AVMEC",
                                                   "DRAS",  "DATE_CALC", "ID", "C_IZNOC", "C_IZNOV"};
            // Names are compared in upper case, since the data set may report a column in another
            // letter case than the description.
            QSet<QString> leftOut;
            for (const char* n : kLeftOut)
                if (const TTblField* d = a.FindField(L(n))) leftOut.insert(d->FieldName.toUpper());
            QStringList cols, vals;
            for (int i = 0; i < Amort.Fields().Count(); ++i) {
                const TField& f = Amort.Fields()[i];
                // A calculated field has no column in the table to insert into.
                if (f.Calculated() || leftOut.contains(f.FieldName().toUpper())) continue;
                // Parameter number and field place are tied here: :P3 takes the field at
                // deptFields_[3]. The parameters are later taken by position, so the names must
                // stand in VALUES in this same order.
                deptFields_.push_back(i);
                cols << Col(a, f.FieldName());
                vals << L(":P") + QString::number(deptFields_.size() - 1);
            }
            insDept_.DatabaseName = a.Database;
            insDept_.SQL << L("/*** UpdateQuery ***/ INSERT INTO ") + Table(a) << L("(") + cols.join(L(",")) + L(")")
                         << L("VALUES (") + vals.join(L(",")) + L(")");
            insDept_.Prepare();
            // Finds the parameter number of an alias, or -1 when the description or the column
            // list lacks it; the binding below then skips that value.
            auto index = [&](const char* alias) {
                const TTblField* d = a.FindField(L(alias));
                for (size_t k = 0; d && k < deptFields_.size(); ++k)
                    if (Amort.Fields()[deptFields_[k]].FieldName().compare(d->FieldName, Qt::CaseInsensitive) == 0) return int(k);
                return -1;
            };
            for (int k = 0; k < 8; ++k) partParam_[k] = index(kParts[k][1]);
            otdelParam_ = index("OTDEL");
            flagParam_ = index("MAINFLAG");
        }
        // The main row's values go in first and the department's own are laid over them. In the
        // other order the row would get the main row's department, part amounts and flag 0.
        for (size_t k = 0; k < deptFields_.size(); ++k)
            Bind(insDept_.Params()[int(k)], Amort.Fields()[deptFields_[k]]);
        for (int k = 0; k < 8; ++k)
            if (partParam_[k] >= 0) insDept_.Params()[partParam_[k]].SetAsFloat(parts[k]);
        if (otdelParam_ >= 0) insDept_.Params()[otdelParam_].SetAsString(department);
        // The caller passes the department's place in the list, 1 or more. DeleteSplitRows relies
        // on MAINFLAG > 0 to tell these rows from the main one.
        if (flagParam_ >= 0) insDept_.Params()[flagParam_].SetAsInteger(mainflag);
        insDept_.ExecSQL();
    }

    // An account row from the card's values of the fields both descriptions have.
    void InsertAccount(TDataSet& card, int mainflag, const QString& account, const QString& shpz, double percent,
                       double sam, double vocct, double voctv)
    {
        const TTblInfo& c = engine_.AmortChInfo;
        const TTblInfo& n = engine_.NomInfo;
        // The columns follow from the two descriptions alone, so they are worked out at the first
        // account row and hold for the writer's life.
        if (!insCh_.Prepared()) {
            QStringList cols, vals;
            auto add = [&](const QString& alias) {
                const TTblField* d = c.FindField(alias);
                if (!d) return;
                chFields_.push_back(alias);
                cols << Col(c, d->FieldName);
                vals << L(":P") + QString::number(chFields_.size() - 1);
            };
            // A pair of the map gives a column only if the card's description has its first alias
            // and the account table its second; add drops the pair in the latter case.
            for (const auto& [from, to] : TOCAmCalc::SplitMap())
                if (n.FindField(from)) add(to);
            // These fields belong to the account row itself. The check keeps a column the map has
            // already brought in from being named twice, which the INSERT would not accept.
            for (const char* own : {"PERIOD", "MAINFLAG", "PROCENT", "SAM"})
                if (!chFields_.contains(L(own))) add(L(own));
            insCh_.DatabaseName = c.Database;
            insCh_.SQL << L("/*** UpdateQuery ***/ INSERT INTO ") + Table(c) << L("(") + cols.join(L(",")) + L(")")
                       << L("VALUES (") + vals.join(L(",")) + L(")");
            insCh_.Prepare();
        }
        for (int k = 0; k < chFields_.size(); ++k) {
            // Values passed by the caller come before the card's own field of the same alias.
            // VOCCT, for instance, is bound as the caller gives it even though the card has that
            // field too.
            TParam& p = insCh_.Params()[k];
            const QString& alias = chFields_[k];
            if (alias == u"PERIOD")
                p.SetAsString(Period);
            else if (alias == u"MAINFLAG")
                p.SetAsInteger(mainflag);
            else if (alias == u"PROCENT")
                p.SetAsFloat(percent);
            else if (alias == u"SAM")
                p.SetAsFloat(sam);
            else if (alias == u"CH_ZT")
                p.SetAsString(account);
            else if (alias == u"SHPZ")
                p.SetAsString(shpz);
            else if (alias == u"VOCCT")
                p.SetAsFloat(vocct);
            else if (alias == u"VOCTV")
                p.SetAsFloat(voctv);
            else if (TField* f = Find(card, n, alias.toLatin1().constData()))
                Bind(p, *f);
            else
                p.Clear();
        }
        insCh_.ExecSQL();
    }

    // The editable query for new main rows, opened on no rows and kept open across cards;
    // reopened now and then so the rows posted through it do not pile up in memory.
    TQuery& OpenForInsert()
    {
        // One opening serves 1000 cards: the call that opens sets the counter to 0, the next 999
        // return here, and the one that brings it to 1000 reopens. A failed card leaves the query
        // closed, so the next card gets a new opening as well.
        if (Amort.Active() && ++posted_ < 1000) return Amort;
        Amort.Close();
        Amort.ParamByName(L("PERIOD")).SetAsString(Period);
        Amort.ParamByName(L("COD")).SetAsInteger(-1);
        Amort.Open();
        posted_ = 0;
        return Amort;
    }

    // The card's values into the new main row (NomToAmortMap; empty stays empty). The pairs of
    // fields are found once and then taken by their places, while both data sets still have
    // the same fields there.
    void CopyCard(TDataSet& card, const TTblInfo& n, const TTblInfo& a)
    {
        TFields& from = card.Fields();
        TFields& to = Amort.Fields();
        // Places found earlier are reused only for the same data set object with the same field
        // counts. The names are then compared pair by pair, since a reopened query can have the
        // same number of fields in another order.
        bool same = copiesCard_ == &card && from.Count() == copiesFrom_ && to.Count() == copiesTo_;
        for (size_t i = 0; same && i < copies_.size(); ++i)
            same = from[copies_[i].From].FieldName() == copies_[i].FromName &&
                   to[copies_[i].To].FieldName() == copies_[i].ToName;
        if (!same) {
            copies_.clear();
            for (const auto& [fromAlias, toAlias] : NomToAmortMap()) {
                TField* s = Find(card, n, fromAlias.toLatin1().constData());
                TField* t = Find(Amort, a, toAlias.toLatin1().constData());
                // A pair with a field missing on either side is dropped, so the copying loop needs
                // no null checks.
                if (s && t) copies_.push_back({s->Index(), t->Index(), s->FieldName(), t->FieldName()});
            }
            copiesCard_ = &card;
            copiesFrom_ = from.Count();
            copiesTo_ = to.Count();
        }
        for (const TCopy& c : copies_) {
            const TField& s = from[c.From];
            TField& t = to[c.To];
            if (s.IsNull())
                t.Clear();
            else
                t.SetValue(s.Value());
        }
    }

    // Fixed for the writer's life, as the kept-open query is bound to it; Writer() compares it
    // with the current period.
    const QString Period;
    // Holds the main row being built. CalcCard fills it, the split steps read it, and it stays on
    // the posted row until the next Insert.
    TQuery Amort;

private:
    struct TCopy {
        int From, To;
        QString FromName, ToName;
    };
    std::vector<TCopy> copies_;
    // Compared as an address and never read through, so it does no harm if it outlives the data
    // set it pointed to.
    const TDataSet* copiesCard_ = nullptr;
    int copiesFrom_ = -1, copiesTo_ = -1;

    TOCAmCalc& engine_;
    TQuery delAmort_, delCh_, insDept_, insCh_;
    int posted_ = 0;
    std::vector<int> deptFields_;
    // -1 stands for a column the department statement does not have.
    int partParam_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int otdelParam_ = -1, flagParam_ = -1;
    QStringList chFields_;
};

TOCAmCalc::TCardWriter& TOCAmCalc::Writer()
{
    // The same writer is returned for each card of one period, so the steps of a card find the
    // same open main row in it. When the period changes the writer is replaced, and a reference
    // taken before that must no longer be used.
    const QString& period = GetOCPeriod().CurPeriod;
    if (!writer_ || writer_->Period != period) writer_ = std::make_shared<TCardWriter>(*this, period);
    return *writer_;
}

// --- the computation ---

namespace {
// Formula, method, rate, cost and result of one slot.
struct TSlot {
    const char* formula;
    const char* method;
    const char* rate;
    const char* result;
};
// Slot 0 is the ordinary amortisation and slot 1 the capital repair. kCur has the same order, so
// one index means the same slot in both tables and slotCount can cut off slot 1 in each.
constexpr TSlot kBook[2] = {{"FORMULA_RUB", "RASCHET", "VOCCT", "SAM"}, {"FORMULA_KR_RUB", "RASCHET_KR", "VOCCT_KR", "SAM_KR"}};
constexpr TSlot kCur[2] = {{"FORMULA_VAL", "RASCHET_VAL", "VOCTV", "SAM_V"},
                           {"FORMULA_KR_VAL", "RASCHET_KR_VAL", "VOCTV_KR", "SAM_KR_V"}};
}  // namespace

bool TOCAmCalc::ComputeRow(TDataSet& row, TDataSet& card, std::unique_ptr<TOC_DopChInfo>& split)
{
    // The result is false only when the card is used up in both currencies and the group's FAFTERC
    // is 1. The account split is already loaded by then, and the row keeps the values copied from
    // the card and its movements.
    const TOCPeriod& per = GetOCPeriod();
    const TTblInfo& a = AmortInfo;
    const TTblInfo& n = NomInfo;
    // ApplyMovesToRow can switch this off, so it is set again for each card; otherwise one card
    // left out would stop the amounts of all that follow.
    AmortiseMonth = true;
    TQuery prob, dop;
    // Without the query the split holds no accounts, but the object has to exist, because
    // LoadMileageSplit writes into it below.
    if (DopChQuery)
        split = LoadAccountSplit(card, *DopChQuery);
    else
        split = std::make_unique<TOC_DopChInfo>();
    // The movements change cost and start wear in the row, so they have to be applied before the
    // remaining values are taken from it.
    if (per.UseMoves) ApplyMovesToRow(row, card);

    // What is left to write off at the start of the month. Cost 1000 with wear 1000 gives 0, and
    // the card then falls under the rule for used-up cards below.
    const double rb = Num(row, a, "CTOIM") - Num(row, a, "S_IZNOC");
    const double rv = Num(row, a, "CTOIV") - Num(row, a, "S_IZNOV");
    const int code = int(Num(card, n, "COD"));
    const int group = int(Num(card, n, "SUBCOD"));
    int r = 0;
    if (rb <= 0 || rv <= 0) {
        // Once a currency is used up, 1 stops its formula and monthly-rate amounts, and 0 lets the
        // wear go on past the cost. Any other value computes the amounts but leaves that
        // currency's E_ wear as it was, up to the cost. A negative answer, or no group list,
        // counts as 2.
        r = GroupList ? GroupList->GetParam(group, L("FAFTERC")) : -1;
        if (r < 0) r = 2;
        if (r == 1 && rb <= 0 && rv <= 0) return false;
    }
    // Set after the return above, so a card turned down there gets no calculation date here.
    if (TField* f = Find(row, a, "DATE_CALC")) f->SetAsDateTime(FromQDate(Today()));

    // This is the name of the group's additional table and also the name under which a formula
    // refers to its fields.
    const QString temp = GroupList ? GroupList->GetTempTableForm(group).trimmed() : QString();
    // Code 0 (an empty field too) is a code like any other: its OC_FORMULA row, when there is one.
    auto formula = [&](const char* field) {
        TField* f = Find(card, n, field);
        const int fc = f ? int(FieldAsDouble(*f)) : 0;
        return GroupList && f ? GroupList->GetFormula(fc) : QString();
    };
    // Method 2 is a formula and 1 is mileage; anything else is the monthly rate. Method 2 with a
    // blank formula falls back to the monthly rate too.
    auto method = [&](const char* field) { return int(Num(card, n, field)); };
    // Capital repair is computed where the setting asks for it and the card's group takes
    // part in it (FAMKAP 1, which new groups take from that same setting).
    const bool capitalRepair = CapitalRepair && GroupList && GroupList->GetParam(group, L("FAMKAP")) == 1;
    const int slotCount = capitalRepair ? 2 : 1;
    for (int i = 0; i < slotCount; ++i) {
        const int mb = method(kBook[i].method), mc = method(kCur[i].method);
        const QString fb = mb == 2 ? formula(kBook[i].formula) : QString();
        const QString fv = mc == 2 ? formula(kCur[i].formula) : QString();
        // A card whose slots all use the monthly rate opens neither query.
        const bool needs = mb == 1 || mc == 1 || !fb.trimmed().isEmpty() || !fv.trimmed().isEmpty();
        if (!needs) continue;
        // The third argument is true when neither currency uses a formula; the group's table is
        // then not read, as nothing would refer to it. Failure to open that table comes back as
        // text and not as an exception.
        const QString error = OpenMileageQueries(code, prob, mb != 2 && mc != 2, temp, dop);
        if (error.isEmpty()) continue;
        // Without the group's table a formula that names it cannot be computed: the card fails.
        const QRegularExpression names(QStringLiteral("(^|[^\\w])") + QRegularExpression::escape(temp) +
                                           QStringLiteral("\\s*\\."),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
        if (fb.contains(names) || fv.contains(names)) throw Exception(error);
        const QString told = OCUtilMessage(OCAmText::GroupTableIgnored) + error;
        // Both slots can fail on the same table, and the caller should be told once.
        if (!IgnoredErrors.contains(told)) IgnoredErrors << told;
    }
    const bool hasMileage = prob.Active() && !prob.Eof();
    // Mileage rows turn the account split to mileage as well, even when it was a formula that had
    // the query opened.
    if (hasMileage) LoadMileageSplit(prob, *split);
    const double mileage = hasMileage ? split->TotalMileage : 0.0;

    // The slot keeps its value on a formula error, and the message goes to the caller.
    auto evaluate = [&](const QString& text, int decimals) -> std::optional<double> {
        TEvaluate ev;
        ev.SetUseTabTran(true);
        auto* ids = new TEvIdsDB(QString());
        ev.AddIds(ids, true, true);
        // The row is given as it stands, so a formula of a later slot reads the amounts that
        // earlier slots have already stored.
        ids->AddDataSet(&row, TEvSId(L("OC_AMORT")));
        ids->AddDataSet(&card, TEvSId(L("OC_NOM")));
        ids->AddDataSet(&prob, TEvSId(L("OC_PROB")));
        if (!temp.isEmpty()) ids->AddDataSet(&dop, TEvSId(temp));
        try {
            ev.CalcText(text);
        } catch (const EEvExcept& e) {
            FormulaErrors << QString::fromUtf16(OCAmText::FormulaError) + e.Message() +
                                 QString::fromUtf16(OCAmText::FormulaErrorPosition) + QString::number(e.Position);
            return std::nullopt;
        }
        // A result that is not a number leaves the slot as it was and adds no message.
        if (ev.Result.Type != evtNumber) return std::nullopt;
        return RoundSum(ev.Result.AsDouble(), decimals, per.RoundWay);
    };

    // With AmortiseMonth off both loops are passed over and E_IZNOC becomes 0 below.
    for (int i = 0; i < slotCount && AmortiseMonth; ++i) {
        const TSlot& s = kBook[i];
        const QString text = formula(s.formula);
        const double rate = Num(row, a, s.rate), cost = Num(row, a, "CTOIM");
        if (method(s.method) == 2 && !text.trimmed().isEmpty()) {
            // A failed formula does not fall back to the rate: this branch has been chosen, and
            // the field keeps its value.
            if (!(rb <= 0 && r == 1))
                if (auto v = evaluate(text, per.RoundAm)) SetNum(row, a, s.result, *v);
        } else if (method(s.method) == 1) {
            // Rate 0.2, cost 100000 and mileage 1500 give 0.2 * 100000 * 0.00001 * 1500 = 300.
            // Without mileage rows the product, and so the amount, is 0.
            SetNum(row, a, s.result, RoundSum(rate * cost * 0.00001 * mileage, per.RoundAm, per.RoundWay));
            // The whole sum is written and not an increment, so a call from both slots leaves the
            // same value.
            AddTotalMileage(code, temp);
        } else if (rb > 0 || r != 1) {
            // Rate 12 on a cost of 100000 gives 12 * 100000 / 1200 = 1000.
            SetNum(row, a, s.result, RoundSum(rate * cost / 1200, per.RoundAm, per.RoundWay));
        }
    }
    for (int i = 0; i < slotCount && AmortiseMonth; ++i) {
        const TSlot& s = kCur[i];
        const QString text = formula(s.formula);
        const double rate = Num(row, a, s.rate), cost = Num(row, a, "CTOIV");
        if (method(s.method) == 2 && !text.trimmed().isEmpty()) {
            if (!(rv <= 0 && r == 1))
                if (auto v = evaluate(text, per.RoundAv)) SetNum(row, a, s.result, *v);
        } else if (method(s.method) == 1 && hasMileage && (rv > 0 || r != 1)) {
            // Unlike the book amount, a currency amount on the mileage method needs mileage rows;
            // without them the monthly rate in the last branch applies.
            SetNum(row, a, s.result, RoundSum(rate * cost * 0.00001 * mileage, per.RoundAv, per.RoundWay));
        } else if (rv > 0 || r != 1) {
            SetNum(row, a, s.result, RoundSum(rate * cost / 1200, per.RoundAv, per.RoundWay));
        }
    }

    // With CONS 1 the month adds nothing to the wear, although SAM has been computed; CalcCard
    // sets the amounts to zero afterwards.
    const bool cons = int(Num(row, a, "CONS")) == 1;
    if (rb > 0 || r == 0) SetNum(row, a, "E_IZNOC", AmortiseMonth && !cons ? Num(row, a, "SAM") : 0.0);
    if (rv > 0 || r == 0) {
        if (cons)
            SetNum(row, a, "E_IZNOV", 0.0);
        else
            CopyNum(row, a, "SAM_V", "E_IZNOV");
    }
    const double ctoim = Num(row, a, "CTOIM"), siznoc = Num(row, a, "S_IZNOC");
    const double ctoiv = Num(row, a, "CTOIV"), siznov = Num(row, a, "S_IZNOV");
    // What is left of the cost, formed in Currency and stored to the kopeck: a difference of
    // doubles keeps a tail below it.
    const auto left = [](double cost, double wear) {
        // 100.30 less 100.10 is stored as 0.2, where doubles alone would give 0.2000000000000028.
        return RoundTo((Currency::FromDouble(cost) - Currency::FromDouble(wear)).ToDouble(), 2);
    };
    // The part fields start with the whole amount. A card that is not split keeps it, and
    // SplitByDepartments replaces it with the first department's part.
    CopyNum(row, a, "SAM", "SAMO");
    CopyNum(row, a, "SAM_KR", "SAMO_KR");
    // With cost 1000, start wear 990 and wear of the month 20, SAM and SAMO both become 10.
    if (ctoim < siznoc + Num(row, a, "E_IZNOC") && r == 1) {
        SetNum(row, a, "SAMO", left(ctoim, siznoc));
        SetNum(row, a, "SAM", left(ctoim, siznoc));
    }
    CopyNum(row, a, "SAM_V", "SAM_VO");
    CopyNum(row, a, "SAM_KR_V", "SAM_KR_VO");
    if (ctoiv < siznov + Num(row, a, "E_IZNOV") && r == 1) {
        SetNum(row, a, "SAM_VO", left(ctoiv, siznov));
        SetNum(row, a, "SAM_V", left(ctoiv, siznov));
    }
    // The wear is cut after the amounts, because their tests need it uncut: in the example above a
    // wear already cut to 10 gives 990 + 10 = 1000, the test fails and SAM would stay at 20.
    if (ctoim < siznoc + Num(row, a, "E_IZNOC") && r != 0) SetNum(row, a, "E_IZNOC", left(ctoim, siznoc));
    if (ctoiv < siznov + Num(row, a, "E_IZNOV") && r != 0) SetNum(row, a, "E_IZNOV", left(ctoiv, siznov));
    return true;
}

// The card's total mileage of all periods onto its row of the group's additional table; a
// group without one, or a card without a row in it, has nothing to update.
void TOCAmCalc::AddTotalMileage(int card, const QString& tempTableForm)
{
    if (tempTableForm.isEmpty()) return;
    TTblInfo t;
    GetTblMan()->ReadTblInfo(tempTableForm, t);
    const TTblInfo& p = ProbInfo;
    TQuery sum;
    sum.DatabaseName = p.Database;
    sum.SQL << L("/*** ProbSumQ ***/ SELECT SUM(") + Col(p, p.FieldNameByAlias(L("OB_PROB"))) + L(") FROM ") + Table(p)
            << L(" WHERE ") + Col(p, p.FieldNameByAlias(L("COD"))) + L(" = :COD");
    sum.ParamByName(L("COD")).SetAsInteger(card);
    sum.Open();
    const double total = sum.Eof() ? 0.0 : FieldAsDouble(sum.Fields()[0]);
    sum.Close();
    TQuery upd;
    upd.DatabaseName = t.Database;
    // The total is the starting figure plus all mileage: 500 and 1200 give 1700. COALESCE counts
    // an empty start as 0, since NULL plus a number would store NULL.
    upd.SQL << L("/*** ProbUpdQ ***/ UPDATE ") + Table(t) + L(" SET ") + Col(t, t.FieldNameByAlias(L("S_PROBEG"))) +
                   L(" = COALESCE(") + Col(t, t.FieldNameByAlias(L("N_PROBEG"))) + L(", 0) + :T")
            << L(" WHERE ") + Col(t, t.FieldNameByAlias(L("COD"))) + L(" = :COD");
    upd.ParamByName(L("T")).SetAsFloat(total);
    upd.ParamByName(L("COD")).SetAsInteger(card);
    upd.ExecSQL();
}

// --- the rows ---

void TOCAmCalc::CalcCard(bool amortise)
{
    // With amortise false the card's rows of the period are deleted and no new ones are written.
    if (!NomQuery) throw Exception(L("CalcCard: no card"));
    TDataSet& card = *NomQuery;
    const TOCPeriod& per = GetOCPeriod();
    const TTblInfo& a = AmortInfo;
    const TTblInfo& n = NomInfo;
    const int code = int(Num(card, n, "COD"));
    TCardWriter& w = Writer();
    // The messages are those of one card, so the caller has to take them before calling for the
    // next.
    FormulaErrors.clear();
    IgnoredErrors.clear();
    std::unique_ptr<TOC_DopChInfo> split;
    // ApplyMovesToRow adds the department shares to this list. It is cleared on both ways out, so
    // that one card's shares do not reach the next.
    CreateOtdelList();
    TXTransaction tx(a.Database);
    try {
        tx.Start();
        // Deleting first makes a repeated calculation replace the card's rows. As it is part of
        // the transaction, a later failure brings the old rows back.
        w.DeleteCard(code);
        if (amortise) {
            TQuery& row = w.OpenForInsert();
            row.Insert();
            // The copy comes first, so that the fields set below prevail over whatever the card
            // brought into them.
            w.CopyCard(card, n, a);
            // The period must be on the row before ComputeRow, because ApplyMovesToRow reads it
            // from there to find the month before.
            if (TField* f = Find(row, a, "PERIOD")) f->SetAsString(per.CurPeriod);
            SetNum(row, a, "LOC_YEAR", per.CurPeriod.left(4).toInt());
            SetNum(row, a, "MAINFLAG", 0);
            // Not carried into the card yet.
            SetNum(row, a, "ON_CARD", 0);
            // A card that ComputeRow turns down still gets its row, with the values it holds by
            // then.
            ComputeRow(row, card, split);
            if (TField* spis = Find(row, a, "SPIS"); spis && OCDescribedField(n, "OPER_SPIS") && OCDescribedField(n, "DSPIS")) {
                const TMDate d = FieldDateValue(*Find(card, n, "DSPIS"));
                // With period 202403 a date in March 2024 gives 1, provided OPER_SPIS is positive,
                // and a date in April gives 0.
                const bool inPeriod = !d.IsNull() && d.Year() == per.CurPeriod.left(4).toInt() &&
                                      d.Month() == per.CurPeriod.mid(4, 2).toInt();
                spis->SetAsInteger(Num(card, n, "OPER_SPIS") > 0 && inPeriod ? 1 : 0);
            }
            // The amounts are cleared before the split, which then finds nothing to divide and
            // posts the main row whole.
            if (Num(row, a, "CONS") > 0)
                for (const char* f : {"SAM", "SAMO", "SAM_V", "SAM_VO", "SAM_KR", "SAMO_KR", "SAM_KR_V", "SAM_KR_VO"})
                    if (Find(row, a, f)) SetNum(row, a, f, 0.0);
            // This posts the main row, so AfterMainRow finds it in the table. Both run before the
            // commit, and an exception from either undoes the whole card.
            SplitByDepartments(per.CurPeriod, code);
            if (AfterMainRow) AfterMainRow(code);
            if (AmortByAccounts) SplitByAccounts(per.CurPeriod, split.get());
        }
        tx.Commit();
    } catch (...) {
        // Closing drops a row still in insert state and makes OpenForInsert open the query anew
        // for the next card.
        w.Amort.Close();
        if (tx.IsStarted()) tx.Rollback();
        ClearOtdelList(true);
        throw;
    }
    ClearOtdelList(true);
}

void TOCAmCalc::SplitByDepartments(const QString&, int)
{
    // The main row is still in insert state: its own part is set on it before it is posted.
    const TOCPeriod& per = GetOCPeriod();
    const TTblInfo& a = AmortInfo;
    TCardWriter& w = Writer();
    TQuery& row = w.Amort;
    TOtdelList* list = OtdelList();
    // It takes at least two departments and a positive amount in one of the currencies; otherwise
    // the row is posted with the department it already has.
    const bool split = list && list->size() >= 2 && (Num(row, a, "SAM") > 0 || Num(row, a, "SAM_V") > 0);
    if (!split) {
        row.Post();
        return;
    }
    double base[8], rest[8];
    // base stays as it is for taking the shares, while rest shrinks with each department.
    for (int k = 0; k < 8; ++k) rest[k] = base[k] = Num(row, a, kParts[k][0]);
    // Must be called once for each entry in list order, because rest carries over between calls.
    // 100 in three equal shares, with two decimals, gives 33.33, 33.33 and 33.34.
    auto parts = [&](size_t entry, double out[8]) {
        const bool last = entry + 1 == list->size();
        for (int k = 0; k < 8; ++k) {
            const int decimals = k < 4 ? per.RoundAm : per.RoundAv;
            // The last department takes what the others leave, so the parts add up.
            out[k] = last ? RoundSum(rest[k], decimals, per.RoundWay)
                          : RoundSum(base[k] * (*list)[entry].second->Share, decimals, per.RoundWay);
            rest[k] -= out[k];
        }
    };
    double own[8];
    // Entry 0 belongs to the main row itself, so the rows inserted below start at entry 1 and no
    // second row gets MAINFLAG 0.
    parts(0, own);
    for (int k = 0; k < 8; ++k)
        if (Find(row, a, kParts[k][1])) SetNum(row, a, kParts[k][1], own[k]);
    if (TField* f = Find(row, a, "OTDEL")) f->SetAsString((*list)[0].first);
    row.Post();
    for (size_t e = 1; e < list->size(); ++e) {
        double p[8];
        parts(e, p);
        w.InsertDepartment(int(e), (*list)[e].first, p);
    }
}

void TOCAmCalc::SplitByAccounts(const QString& period, TOC_DopChInfo* split)
{
    // SplitMode is 1 once LoadMileageSplit has found rows; the percentages of the split are then
    // not used.
    if (!split) return;
    if (split->SplitMode == 1)
        SplitByMileage(period, *split);
    else
        SplitByPercent(period, *split);
}

void TOCAmCalc::SplitByPercent(const QString&, TOC_DopChInfo& split)
{
    const TOCPeriod& per = GetOCPeriod();
    TCardWriter& w = Writer();
    TDataSet& card = *NomQuery;
    TOC_DopSortAccounts sorted;
    for (int i = 0; i < split.Accounts.size(); ++i) {
        auto acc = std::make_unique<TOC_DopAccount>();
        acc->Account = split.Accounts[i];
        // Reads the text as a number and writes it back in plain form: " 25.0 " becomes "25", and
        // a missing percentage becomes "0".
        acc->Percent = QString::number(split.Percents.value(i).trimmed().toDouble());
        acc->Extra = split.AccountShpz.value(i);
        // Kept because the sorted list may give the accounts back in another order. It becomes the
        // row's MAINFLAG, so 0 is the card's own account, which LoadAccountSplit puts first.
        acc->Position = i;
        sorted.Add(std::move(acc));
    }
    // The amount comes from the posted main row, so cuts to the remaining cost and the zeroing for
    // CONS are already in it.
    sorted.Distribute(Num(w.Amort, AmortInfo, "SAM"));
    const double vocct = RoundSum(Num(card, NomInfo, "VOCCT"), per.RoundAm, per.RoundWay);
    const double voctv = Num(card, NomInfo, "VOCTV");
    for (int i = 0; i < sorted.Count(); ++i) {
        const TOC_DopAccount& acc = sorted.At(i);
        w.InsertAccount(card, acc.Position, acc.Account, acc.Extra, acc.Percent.toDouble(), acc.Share, vocct, voctv);
    }
}

void TOCAmCalc::SplitByMileage(const QString&, TOC_DopChInfo& split)
{
    const TOCPeriod& per = GetOCPeriod();
    TCardWriter& w = Writer();
    TDataSet& card = *NomQuery;
    const double s = Num(w.Amort, AmortInfo, "SAM");
    const double total = split.TotalMileage;
    const double vocct = RoundSum(Num(card, NomInfo, "VOCCT"), per.RoundAm, per.RoundWay);
    const double voctv = RoundSum(Num(card, NomInfo, "VOCTV"), per.RoundAv, per.RoundWay);
    // The mileage rows bring an account but no SHPZ, so each of them takes the first one of the
    // split, which is the card's own.
    const QString shpz = split.AccountShpz.value(0);
    double rest = s;
    const size_t count = split.MileageRows.size();
    for (size_t i = 0; i < count; ++i) {
        const TOC_ProbegInfo& m = split.MileageRows[i];
        // With no amount or no mileage the rows are still written, with zero percent and zero
        // amount, and the division by the total is avoided.
        const bool share = s > 0 && total != 0;
        // Mileage 300 of 1200 is 25 percent, and of an amount of 1000 that row takes 250.
        const double p = share ? m.Mileage / total * 100 : 0.0;
        // The last row takes what the others leave, so the parts add up to the amount.
        const double sam = !share ? 0.0
                           : i + 1 == count ? RoundSum(rest, per.RoundAm, per.RoundWay)
                                            : RoundSum(s * p * 0.01, per.RoundAm, per.RoundWay);
        rest -= sam;
        w.InsertAccount(card, int(i), m.Account, shpz, p, sam, vocct, voctv);
    }
}
