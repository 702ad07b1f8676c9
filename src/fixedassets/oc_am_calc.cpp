/*
 * Prepares the amortisation engine and moves a period's amortisation rows into the asset cards and
 * back. Init comes first: it reads the table descriptions and settings that the queries and the
 * transfer build on. TransferPeriod gathers the period's cards and hands them one by one to
 * TTransfer, which updates the card and sets the row's ON_CARD mark in one transaction. That mark
 * decides what a later carry skips and what an undo may take back. The engine also reads
 * accumulated wear, splits sums over cost accounts and collects department shares.
 */
#include "fixedassets/oc_am_calc.h"

#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_util_messages.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <algorithm>

// Program-wide copies of the tax and amortisation settings. They are zero until ReadSettings fills
// them, and each successful Init overwrites them.
double TaxNPervMin = 0;
int TaxSrocPIMin = 0;
int TaxNPSS = 0;
int TaxNalRound = 0;
int AmFirst = 0;

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }

QString PhysicalTable(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

QString Ident(const TTblInfo& info, const QString& alias)
{
    // SQL here is written in aliases, and the description supplies the real column name, quoted
    // for the kind of server the table is on.
    return SqlIdentifier(info.FieldNameByAlias(alias), info.EffectiveServerKind());
}

// A code written as the list keys are: the decimal text of the integer.
QString CodeKey(const TField& f) { return QString::number(qint64(f.AsFloat())); }
}  // namespace

// --- groups ---

TGroupParam::TGroupParam(const TQuery& query, const TTblInfo& info)
{
    // Leaves `out` as it was when the column is not described, not in the result, null or
    // unreadable, so one bad column does not cost the whole group. A silent abort still passes.
    auto read = [&](const char* alias, int& out) {
        try {
            const TTblField* d = info.FindField(L(alias));
            if (!d) return;
            const TField* f = query.FindField(d->FieldName);
            if (f && !f->IsNull()) out = int(f->AsFloat());
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
        }
    };
    // The three flags are read as numbers first, and any value other than 0 counts as true.
    int famstart = 0, famend = 0, famkap = 0;
    read("FAMSTART", famstart);
    read("FAMEND", famend);
    read("FAMKAP", famkap);
    read("FNEWDIV", FNEWDIV);
    read("FAFTERC", FAFTERC);
    read("SUBCOD", SUBCOD);
    read("COD", COD);
    FAMSTART = famstart != 0;
    FAMEND = famend != 0;
    FAMKAP = famkap != 0;
    // Read outside the guard above, so a failure here reaches ReadAllRows, which stops reading and
    // warns.
    if (const TTblField* d = info.FindField(L("TEMPTABLE_FORM")))
        if (const TField* f = query.FindField(d->FieldName)) TEMPTABLE_FORM = f->AsString().trimmed();
}

namespace {
// Every row of the table, each handed to `row` with the description; a failure is told with
// `incomplete` and keeps the rows taken before it.
void ReadAllRows(const char* alias, const char16_t* incomplete,
                 const std::function<void(const TQuery&, const TTblInfo&)>& row)
{
    try {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(L(alias), info);
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << L("/*** GroupQuery ***/ SELECT * FROM ") + PhysicalTable(info);
        q.Open();
        // An exception from `row` ends the loop just as a query error does, so the records after a
        // bad one are not read either.
        for (; !q.Eof(); q.Next()) row(q, info);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        ShowWarning(OCUtilMessage(incomplete));
    }
}
}  // namespace

TOC_AmGroupList::TOC_AmGroupList()
{
    ReadAllRows("OC_GROUP", OCAmText::GroupsIncomplete, [this](const TQuery& q, const TTblInfo& info) {
        // Groups with a repeated code are all kept, but FindGroup stops at the first. For
        // formulas, emplace ignores a code it already has, so there too the first row read wins.
        groups_.emplace_back(CodeKey(q.FieldByName(info.FieldNameByAlias(L("COD")))), TGroupParam(q, info));
    });
    ReadAllRows("OC_FORMULA", OCAmText::FormulasIncomplete, [this](const TQuery& q, const TTblInfo& info) {
        formulas_.emplace(CodeKey(q.FieldByName(info.FieldNameByAlias(L("COD")))),
                          q.FieldByName(info.FieldNameByAlias(L("FORMULA"))).AsString());
    });
}

const TGroupParam* TOC_AmGroupList::FindGroup(int groupCode) const
{
    // Both sides are compared as decimal text: a code stored as 7.0 was keyed "7", which is what
    // the number 7 gives here. The returned pointer leads into the list and lives no longer than
    // it does.
    const QString key = QString::number(groupCode);
    for (const auto& [code, group] : groups_)
        if (code == key) return &group;
    return nullptr;
}

int TOC_AmGroupList::GetParam(int groupCode, const QString& name) const
{
    // An unknown group and an unknown parameter name both give -1. Flags come back as 0 or 1, and
    // names are matched with their case.
    const TGroupParam* g = FindGroup(groupCode);
    if (!g) return -1;
    if (name == L("FAMSTART")) return g->FAMSTART ? 1 : 0;
    if (name == L("FAMEND")) return g->FAMEND ? 1 : 0;
    if (name == L("FAMKAP")) return g->FAMKAP ? 1 : 0;
    if (name == L("FNEWDIV")) return g->FNEWDIV;
    if (name == L("FAFTERC")) return g->FAFTERC;
    // FCOD and FSUBCOD are the two names that differ from the fields they read.
    if (name == L("FCOD")) return g->COD;
    if (name == L("FSUBCOD")) return g->SUBCOD;
    return -1;
}

QString TOC_AmGroupList::GetTempTableForm(int groupCode) const
{
    const TGroupParam* g = FindGroup(groupCode);
    // An empty text means either that the group is unknown or that it has no form.
    return g ? g->TEMPTABLE_FORM : QString();
}

QString TOC_AmGroupList::GetFormula(int formulaCode) const
{
    const auto it = formulas_.find(QString::number(formulaCode));
    return it == formulas_.end() ? QString() : it->second;
}

// --- cost accounts ---

void TOC_DopSortAccounts::Add(std::unique_ptr<TOC_DopAccount> account)
{
    const double p = account->Percent.trimmed().toDouble();
    // Inserting before the first greater percent keeps the list ascending and equal percents in
    // order of arrival: 50, 20, 20 ends as 20, 20, 50. A text that is not a number counts as 0 and
    // goes to the front part.
    auto at = std::find_if(accounts_.begin(), accounts_.end(),
                           [p](const auto& a) { return a->Percent.trimmed().toDouble() > p; });
    accounts_.insert(at, std::move(account));
}

void TOC_DopSortAccounts::Distribute(double amount)
{
    const TOCPeriod& per = GetOCPeriod();
    double sum = 0;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        TOC_DopAccount& a = At(i);
        // The last of several accounts takes what is left, so rounding cannot make the shares miss
        // the amount. With rounding to whole units, 10 split by 33, 33 and 34 percent gives 3, 3
        // and 4. A lone account skips this branch and gets its percentage: 80 percent of 200 is
        // 160.
        if (n > 1 && i == n - 1) {
            a.Share = amount - sum;
            break;
        }
        a.Share = RoundSum(amount * a.Percent.trimmed().toDouble() / 100.0, per.RoundAm, per.RoundWay);
        sum += a.Share;
    }
}

// --- maps and initialisation ---

const TOCAmCalc::TFieldMap& TOCAmCalc::NomToAmortMap()
{
    // A list of pairs, not a keyed map, because one card field may feed two row fields: CTOIM goes
    // to both C_CTOIM and CTOIM. It is built once, at the first call.
    static const TFieldMap map = [] {
        static const char* const kPairs[][2] = {
            {"COD", "COD"},         {"SUBCOD", "SUBCOD"},     {"INW", "INW"},           {"PROD_NAME", "PROD_NAME"},
            {"RAZDEL", "RAZDEL"},   {"AMORT", "AMORT"},       {"AMORT_KR", "AMORT_KR"}, {"VOCCT", "VOCCT"},
            {"VOCCT", "VOCCTO"},    {"VOCCT_KR", "VOCCT_KR"}, {"VOCCT_KR", "VOCCTO_KR"}, {"OTDEL", "OTDEL"},
            {"CHT_AMO", "CHT_AMO"}, {"CH_ZT", "CH_ZT"},       {"N_CH", "N_CH"},         {"KOD", "KOD"},
            {"CTOIM", "C_CTOIM"},   {"CTOIM", "CTOIM"},       {"S_IZNOC", "S_IZNOC"},   {"S_IZNOC", "C_IZNOC"},
            {"CTOIV", "C_CTOIV"},   {"CTOIV", "CTOIV"},       {"S_IZNOV", "S_IZNOV"},   {"S_IZNOV", "C_IZNOV"},
            {"VOCTV", "VOCTV"},     {"VOCTV", "VOCTVO"},      {"VOCTV_KR", "VOCTV_KR"}, {"VOCTV_KR", "VOCTVO_KR"},
            {"AMMEC", "AMMEC"},     {"AVMEC", "AVMEC"},       {"AMMEC_KR", "AMMEC_KR"}, {"AVMEC_KR", "AVMEC_KR"},
            {"CONS", "CONS"},       {"SHPZ", "SHPZ"},         {"MOL", "MOL"},
        };
        TFieldMap m;
        for (const auto& p : kPairs) m.emplace_back(L(p[0]), L(p[1]));
        return m;
    }();
    return map;
}

namespace {
// Builds a map whose source and target aliases are equal, for copies between rows that share their
// field names.
TOCAmCalc::TFieldMap SameNames(std::initializer_list<const char*> names)
{
    TOCAmCalc::TFieldMap m;
    for (const char* n : names) m.emplace_back(L(n), L(n));
    return m;
}
}  // namespace

const TOCAmCalc::TFieldMap& TOCAmCalc::SplitMap()
{
    static const TFieldMap map = SameNames({"COD", "SUBCOD", "INW", "PROD_NAME", "AMORT", "VOCCT", "CHT_AMO", "CH_ZT",
                                            "CTOIM", "VOCTV", "SHPZ", "MOL"});
    return map;
}

const TOCAmCalc::TFieldMap& TOCAmCalc::RowCarryMap()
{
    // The place of the added O varies, VOCCT_KR going to VOCCTO_KR but SAM_KR_V to SAM_KR_VO, so
    // the targets are listed and cannot be formed by a rule.
    static const TFieldMap map = {
        {L("VOCCT"), L("VOCCTO")}, {L("SAM"), L("SAMO")},   {L("VOCCT_KR"), L("VOCCTO_KR")}, {L("SAM_KR"), L("SAMO_KR")},
        {L("VOCTV"), L("VOCTVO")}, {L("SAM_V"), L("SAM_VO")}, {L("VOCTV_KR"), L("VOCTVO_KR")}, {L("SAM_KR_V"), L("SAM_KR_VO")},
    };
    return map;
}

const TOCAmCalc::TFieldMap& TOCAmCalc::SplitRowMap()
{
    static const TFieldMap map = SameNames({"VOCCT", "SAM", "VOCTV", "SAM_V"});
    return map;
}

QString TOCAmCalc::Name(const TTblInfo& table, const QString& alias) const
{
    // The cache is keyed by the address of the description, so only the engine's own descriptions
    // are found in it. A copy, or an alias that was not resolved beforehand, falls through to
    // Ident.
    const auto t = names_.find(&table);
    if (t != names_.end()) {
        const auto n = t->second.find(alias);
        if (n != t->second.end()) return n->second;
    }
    return Ident(table, alias);
}

void TOCAmCalc::ResolveNames()
{
    struct TList {
        TTblInfo* info;
        std::initializer_list<const char*> names;
    };
    // Aliases resolved in advance for each table. One that is missing here still works through
    // Name, which then builds it at every call.
    const TList lists[] = {
        {&AmortInfo, {"PERIOD", "LOC_YEAR", "MAINFLAG", "COD", "SAM", "SAM_KR", "SAM_V", "SAM_KR_V", "VOCTV", "VOCTV_KR",
                      "VOCCT", "VOCCT_KR", "S_IZNOC", "S_IZNOV", "CTOIM", "CTOIV", "SUBCOD"}},
        {&AmortChInfo, {"MAINFLAG", "PERIOD", "SAM", "SAM_V", "PROCENT", "CH_ZT"}},
        {&NomInfo, {"FORMULA_RUB", "FORMULA_KR_RUB", "FORMULA_VAL", "FORMULA_KR_VAL", "RASCHET", "RASCHET_VAL",
                    "RASCHET_KR", "RASCHET_KR_VAL", "CH_ZT", "SHPZ"}},
        {&DopChInfo, {"CH_ZT", "SHPZ", "PROCENT"}},
        {&ProbInfo, {"OB_PROB", "CH_ZT"}},
    };
    // Runs after the descriptions have been read, since the real column names come from them.
    for (const TList& l : lists) {
        auto& names = names_[l.info];
        for (const char* n : l.names) names[L(n)] = Ident(*l.info, L(n));
    }
}

void TOCAmCalc::CheckOneDatabase() const
{
    // One card's rows and its card update are one transaction: its tables share a database.
    const std::pair<const char*, const TTblInfo*> written[] = {
        {"OC_AMORT", &AmortInfo}, {"OC_AMORT_CH", &AmortChInfo}, {"OC_NOM", &NomInfo}};
    QStringList parts;
    bool differ = false;
    for (const auto& [alias, info] : written) {
        parts << L(alias) + QStringLiteral(" (") + info->Database + QLatin1Char(')');
        // Databases are compared without regard to case, with OC_AMORT as the measure. The text is
        // collected for all three tables, so the message shows each one with its database even if
        // just one differs.
        differ = differ || info->Database.compare(AmortInfo.Database, Qt::CaseInsensitive) != 0;
    }
    if (differ) throw Exception(OCUtilMessage(OCAmText::OneDatabase) + parts.join(QStringLiteral(", ")));
}

void TOCAmCalc::ReadSettings()
{
    // The order matters: the assignments below pick the values by their position in this list.
    const char16_t* const keys[] = {u"cfg_OCNPervMin", u"cfg_OCSrocPIMin", u"cfg_OCNPSS", u"cfg_OCNalRound", u"cfg_OCAmFirst", u"cfg_OCTKapRem"};
    QString values[6];
    TOCSettings& settings = GetOCSettings();
    TConfigDB* db = GetConfigDB();
    for (int i = 0; i < 6; ++i) {
        const QString key = QString::fromUtf16(keys[i]);
        // The settings arrays are searched from the first upwards, and the first that has the key
        // wins. With a configuration database the description goes through ReadDescripts before
        // its text is taken.
        for (int a = 1; a <= TOCSettings::kArrays; ++a) {
            if (TDescript* d = settings.Find(a, key)) {
                if (db) db->ReadDescripts(d, 1);
                values[i] = d->ValueText;
                break;
            }
        }
    }
    // A setting found in no array leaves an empty text, which becomes 0 and replaces the value
    // from an earlier run.
    TaxNPervMin = values[0].trimmed().toDouble();
    TaxSrocPIMin = values[1].trimmed().toInt();
    TaxNPSS = values[2].trimmed().toInt();
    TaxNalRound = values[3].trimmed().toInt();
    AmFirst = values[4].trimmed().toInt();
    const QString kap = values[5].trimmed();
    // Only "True" in any case or "1" switches this on; an empty or other text means off.
    CapitalRepair = kap.compare(L("True"), Qt::CaseInsensitive) == 0 || kap == L("1");
}

bool TOCAmCalc::Init()
{
    // Cleared first, so an Init that fails leaves the engine marked as not ready even if an
    // earlier one had succeeded.
    initialized_ = false;
    writer_.reset();  // its statements were built on the descriptions read before
    GroupList.reset();
    ClearOtdelList(true);
    // The keys are addresses of members, which stay the same when the descriptions are read again,
    // so old names would otherwise still be found under them.
    names_.clear();
    try {
        TTblMan* manager = GetTblMan();
        const std::pair<const char*, TTblInfo*> tables[] = {{"OC_AMORT", &AmortInfo}, {"OC_MOVE", &MoveInfo},
                                                             {"OC_NOM", &NomInfo},     {"OC_PROB", &ProbInfo},
                                                             {"OC_AMORT_CH", &AmortChInfo}, {"OC_DOP_CH", &DopChInfo}};
        for (const auto& [alias, info] : tables) manager->ReadTblInfo(L(alias), *info);
        // Must follow the reading loop, and the database check relies on the same freshly read
        // descriptions.
        ResolveNames();
        CheckOneDatabase();
    } catch (const EAbort&) {
        // A silent abort goes on to the caller; any other error becomes a warning and the answer
        // false.
        throw;
    } catch (const std::exception& e) {
        const QString why = ExceptionText(e);
        ShowWarning(OCUtilMessage(OCAmText::InitFailed) + why);
        return false;
    }
    // Reached only when the tables are in order, so a failed Init does not touch the global
    // settings.
    ReadSettings();
    initialized_ = true;
    return true;
}

// --- departments ---

void TOCAmCalc::CreateOtdelList()
{
    // An existing list is kept with its shares; emptying it is the work of ClearOtdelList.
    if (!otdel_) otdel_ = std::make_unique<TOtdelList>();
}

void AddOtdelShareTo(TOCAmCalc::TOtdelList& list, const QString& department, double share)
{
    // Shares of one department add up: 40 and then 10 for "05" leave a single entry of 50. Codes
    // are compared as exact text, so "5" would be another department.
    for (auto& [code, entry] : list)
        if (code == department) {
            entry->Share += share;
            return;
        }
    list.emplace_back(department, std::make_unique<TOtdelStruct>(share));
}

void TOCAmCalc::AddOtdelShare(const QString& department, double share)
{
    CreateOtdelList();
    AddOtdelShareTo(*otdel_, department, share);
}

void TOCAmCalc::ClearOtdelList(bool free)
{
    if (!otdel_) return;
    otdel_->clear();
    // Without `free` the list remains as an empty one, which differs from having no list at all.
    if (free) otdel_.reset();
}

// --- wear ---

namespace {
bool ReadWear(TOCAmCalc& engine, double& rub, double& cur, const QString& period, int card, bool upTo)
{
    try {
        const TTblInfo& a = engine.AmortInfo;
        const QString per = engine.Name(a, L("PERIOD"));
        TQuery q;
        q.DatabaseName = a.Database;
        // Wear at the end of a period is its opening wear plus the wear of the period, read from
        // the card's MAINFLAG = 0 row. With `upTo` the descending order puts the latest period
        // first, and only that row is used, so the period texts have to sort in time order.
        q.SQL << L("/*** AmortQ ***/ SELECT ") + engine.Name(a, L("S_IZNOC")) + QLatin1Char('+') + Ident(a, L("E_IZNOC")) +
                     L(" AS WEAR_RUB, ") + engine.Name(a, L("S_IZNOV")) + QLatin1Char('+') + Ident(a, L("E_IZNOV")) +
                     L(" AS WEAR_CUR FROM ") + PhysicalTable(a)
              << L(" WHERE ") + per + (upTo ? L(" <= :PERIOD") : L(" = :PERIOD")) + L(" AND ") + engine.Name(a, L("COD")) +
                     L(" = :COD AND ") + engine.Name(a, L("MAINFLAG")) + L(" = 0") +
                     (upTo ? L(" ORDER BY ") + per + L(" DESC") : QString());
        q.ParamByName(L("PERIOD")).SetAsString(period);
        q.ParamByName(L("COD")).SetAsInteger(card);
        q.Open();
        // Without a row the two results keep what the caller had in them.
        if (q.Eof()) return false;
        rub = q.Fields()[0].AsFloat();
        cur = q.Fields()[1].AsFloat();
        // A row whose two sums are both zero or less also answers false, though the results have
        // been filled by then.
        return rub > 0 || cur > 0;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A failed query counts as "no wear found" and is not shown; only a silent abort passes.
        return false;
    }
}
}  // namespace

bool TOCAmCalc::CardWearInPeriod(double& rub, double& cur, const QString& period, int card)
{
    // An open period gives no answer here, whatever its rows hold.
    if (!GetOCPeriod().IsClosed(period)) return false;
    return ReadWear(*this, rub, cur, period, card, false);
}

bool TOCAmCalc::CardWearByPeriods(double& rub, double& cur, const QString& period, int card)
{
    // Takes the nearest period that has a row, closed or not: with rows for January and February,
    // asking for March gives February's wear.
    return ReadWear(*this, rub, cur, period, card, true);
}

// --- carrying to the cards ---

// The statements of one carry or undo, prepared once for all its cards.
class TOCAmCalc::TTransfer {
public:
    // The tmCarry bit chooses between carrying and undoing for the life of the object; tmAgain
    // matters only together with it.
    TTransfer(TOCAmCalc& engine, const QString& period, int mode) : engine_(engine), carry_(mode & tmCarry)
    {
        const TTblInfo& a = engine.AmortInfo;
        const TTblInfo& n = engine.NomInfo;
        auto an = [&](const char* f) { return Ident(a, L(f)); };
        auto nn = [&](const char* f) { return Ident(n, L(f)); };
        QStringList cols;
        for (const char* f : kRowFields) cols << an(f);
        row_.DatabaseName = a.Database;
        // A plain carry takes rows whose ON_CARD is 0 or null, so cards already carried are passed
        // over. With tmAgain the mark is ignored, and an undo takes only rows marked 1.
        row_.SQL << L("/*** TransferQ ***/ SELECT ") + cols.join(L(", ")) + L(" FROM ") + PhysicalTable(a)
                 << L("WHERE ") + an("COD") + L(" = :COD AND ") + an("PERIOD") + L(" = :PERIOD AND ") + an("MAINFLAG") +
                        L(" = 0") +
                        (carry_ && (mode & tmAgain) ? QString()
                         : carry_ ? L(" AND (") + an("ON_CARD") + L(" = 0 OR ") + an("ON_CARD") + L(" IS NULL)")
                                  : L(" AND ") + an("ON_CARD") + L(" = 1"));
        row_.Prepare();
        QStringList sets;
        // The column name comes from the description but the parameter is named by the alias, so
        // Put can address it without knowing the real column.
        for (const char* f : kCardFields) sets << nn(f) + L(" = :") + L(f);
        card_.DatabaseName = n.Database;
        card_.SQL << L("/*** NomUpdQ ***/ UPDATE ") + PhysicalTable(n) + L(" SET ") + sets.join(L(", "))
                  << L("WHERE ") + nn("COD") + L(" = :COD");
        card_.Prepare();
        mark_.DatabaseName = a.Database;
        // The mark goes on every row of the card in that period, as MAINFLAG is not part of this
        // condition.
        mark_.SQL << L("/*** MarkQ ***/ UPDATE ") + PhysicalTable(a) + L(" SET ") + an("ON_CARD") + L(" = :MARK")
                  << L("WHERE ") + an("PERIOD") + L(" = :PERIOD AND ") + an("COD") + L(" = :COD");
        mark_.Prepare();
        const TOCPeriod& per = GetOCPeriod();
        // The date that goes into the card's DBBOD. For March a carry writes 31 March, while an
        // undo goes back to the last day of February.
        dbbod_ = carry_ ? per.LastDay(period) : per.LastDay(per.PrevPeriod(period));
        period_ = period;
        // With the movements read by the run, the period's movements that count neither in
        // their month nor from the next one are in the card since they were saved, and not in
        // the row: their wear stays in the card when the row is carried or taken back.
        const TTblInfo& m = engine.MoveInfo;
        // If one of these columns is not described, the movements are left out of the transfer and
        // the wear comes from the row alone.
        bool described = true;
        for (const char* f : {"COD", "OPER_DATE", "C_CHANGE", "S_IZNOC", "E_IZNOC", "S_IZNOV", "E_IZNOV"})
            described = described && m.FindField(L(f));
        if (per.UseMoves && described) {
            auto mn = [&](const char* f) { return Ident(m, L(f)); };
            moves_.DatabaseName = m.Database;
            moves_.SQL << L("/*** TransferMoveQ ***/ SELECT ") + mn("C_CHANGE") + L(", ") + mn("S_IZNOC") + L(", ") +
                              mn("E_IZNOC") + L(", ") + mn("S_IZNOV") + L(", ") + mn("E_IZNOV") + L(" FROM ") + PhysicalTable(m)
                       << L("WHERE ") + mn("COD") + L(" = :COD AND ") + mn("OPER_DATE") + L(" >= :BeginDate AND ") +
                              mn("OPER_DATE") + L(" <= :EndDate");
            moves_.Prepare();
            begin_ = per.FirstDay(period);
            end_ = per.LastDay(period);
            withMoves_ = true;
        }
    }

    void Card(int cod)
    {
        // The card's row, read whole before anything is written.
        row_.ParamByName(L("COD")).SetAsInteger(cod);
        row_.ParamByName(L("PERIOD")).SetAsString(period_);
        row_.Open();
        // No row passes the ON_CARD condition, so the card is neither updated nor marked.
        if (row_.Eof()) {
            row_.Close();
            return;
        }
        std::array<TValue, std::size(kRowFields)> v;
        for (size_t i = 0; i < v.size(); ++i) {
            const TField& f = row_.Fields()[int(i)];
            // Nulls count as 0 in the sums, but the flag is kept so that a value copied alone can
            // go to the card as null.
            v[i] = {f.IsNull() ? 0.0 : f.AsFloat(), f.IsNull()};
        }
        row_.Close();
        if (withMoves_) {
            double kept[2] = {0, 0};
            moves_.ParamByName(L("COD")).SetAsInteger(cod);
            moves_.ParamByName(L("BeginDate")).SetAsDate(begin_.DateTime());
            moves_.ParamByName(L("EndDate")).SetAsDate(end_.DateTime());
            moves_.Open();
            for (; !moves_.Eof(); moves_.Next()) {
                const QString change = moves_.Fields()[0].IsNull() ? QString() : moves_.Fields()[0].AsString().trimmed();
                // These two kinds of change are the ones the calculated row already includes, so
                // adding them would count their wear twice.
                if (change == QStringLiteral("ТМЕС") || change == QStringLiteral("СМЕС")) continue;
                // A movement's own wear is its closing less its opening sum: 130 less 100 keeps 30
                // in the card.
                kept[0] += moves_.Fields()[2].AsFloat() - moves_.Fields()[1].AsFloat();
                kept[1] += moves_.Fields()[4].AsFloat() - moves_.Fields()[3].AsFloat();
            }
            moves_.Close();
            // Added to the opening wear, which both directions use. With opening 1000, the
            // period's 50 and 30 from movements, a carry writes 1080 and an undo 1030. A zero
            // leaves the null flag as it was.
            for (auto [i, k] : {std::pair{size_t(S_IZNOC), kept[0]}, std::pair{size_t(S_IZNOV), kept[1]}})
                if (k != 0) v[i] = {v[i].v + k, false};
        }

        // One transaction for each card: its sums and its mark change together or not at all. When
        // a card fails, the error ends the run, while the cards before it stay carried and marked.
        TXTransaction tx(row_.DatabaseName);
        tx.Start();
        try {
            SetCard(v);
            card_.ParamByName(L("COD")).SetAsInteger(cod);
            card_.ExecSQL();
            // An optional callback that runs after the card's update and before the mark; an
            // exception from it rolls the card back.
            if (engine_.BetweenUpdateAndMark) engine_.BetweenUpdateAndMark(cod);
            mark_.ParamByName(L("MARK")).SetAsInteger(carry_ ? 1 : 0);
            mark_.ParamByName(L("PERIOD")).SetAsString(period_);
            mark_.ParamByName(L("COD")).SetAsInteger(cod);
            mark_.ExecSQL();
            tx.Commit();
        } catch (...) {
            if (tx.IsStarted()) tx.Rollback();
            throw;
        }
    }

private:
    struct TValue {
        double v = 0;
        bool null = true;
    };
    // The row's fields, in this order.
    static constexpr const char* kRowFields[] = {
        "SAM",      "SAM_V",    "SAM_KR",   "SAM_KR_V", "E_IZNOC",  "E_IZNOV",  "S_IZNOC",  "S_IZNOV",
        "AMMEC",    "AVMEC",    "AMMEC_KR", "AVMEC_KR", "N_AMNI_K", "N_OST_K",  "N_BAZ_K",  "N_MNA_K",
        "N_MON_K",  "N_MSB_K",  "N_AM",     "N_AMNI_N", "N_OST_N",  "N_BAZ_N",  "N_MNA_N",  "N_MON_N",
        "N_MSB_N",
    };
    // Indexes into kRowFields, so the two lists have to keep the same order. A column added or
    // moved in one must be changed in the other, or SetCard takes wrong values.
    enum {
        SAM, SAM_V, SAM_KR, SAM_KR_V, E_IZNOC, E_IZNOV, S_IZNOC, S_IZNOV, AMMEC, AVMEC, AMMEC_KR, AVMEC_KR,
        N_AMNI_K, N_OST_K, N_BAZ_K, N_MNA_K, N_MON_K, N_MSB_K, N_AM, N_AMNI_N, N_OST_N, N_BAZ_N, N_MNA_N,
        N_MON_N, N_MSB_N
    };
    // The card's carried totals, in this order.
    static constexpr const char* kCardFields[] = {
        "S_IZNOC", "AMMEC",   "S_IZNOV", "AVMEC",   "AMMEC_KR", "AVMEC_KR", "N_AMNI_K",
        "N_OST_K", "N_BAZ_K", "N_MNA_K", "N_MON_K", "N_MSB_K",  "N_AM",     "DBBOD",
    };

    void Put(const char* name, const TValue& value)
    {
        TParam& p = card_.ParamByName(L(name));
        // The number is set before the clearing, so the parameter has been given a numeric value
        // before it turns null.
        p.SetAsFloat(value.v);
        if (value.null) p.Clear();
    }
    void Put(const char* name, double value) { card_.ParamByName(L(name)).SetAsFloat(value); }

    template <size_t N>
    void SetCard(const std::array<TValue, N>& v)
    {
        // The card is set to sums made from the row, not increased, so carrying again does not add
        // the wear twice. With SAM 50 and AMMEC 200 the card gets 250 each time, and the undo
        // below puts back 200.
        if (carry_) {
            Put("S_IZNOC", v[S_IZNOC].v + v[E_IZNOC].v);
            Put("AMMEC", v[SAM].v + v[AMMEC].v);
            Put("S_IZNOV", v[E_IZNOV].v + v[S_IZNOV].v);
            Put("AVMEC", v[SAM_V].v + v[AVMEC].v);
            Put("AMMEC_KR", v[SAM_KR].v + v[AMMEC_KR].v);
            Put("AVMEC_KR", v[SAM_KR_V].v + v[AVMEC_KR].v);
            // The tax values are copied as they are, nulls included, not added up.
            Put("N_AMNI_K", v[N_AMNI_K]);
            Put("N_OST_K", v[N_OST_K]);
            Put("N_BAZ_K", v[N_BAZ_K]);
            Put("N_MNA_K", v[N_MNA_K]);
            Put("N_MON_K", v[N_MON_K]);
            Put("N_MSB_K", v[N_MSB_K]);
            Put("N_AM", v[N_AM]);
        } else {
            Put("S_IZNOC", v[S_IZNOC]);
            Put("AMMEC", v[AMMEC]);
            Put("S_IZNOV", v[S_IZNOV]);
            Put("AVMEC", v[AVMEC]);
            Put("AMMEC_KR", v[AMMEC_KR]);
            Put("AVMEC_KR", v[AVMEC_KR]);
            // An undo fills the card's _K columns from the row's _N columns, where the carry took
            // the row's _K columns.
            Put("N_AMNI_K", v[N_AMNI_N]);
            Put("N_OST_K", v[N_OST_N]);
            Put("N_BAZ_K", v[N_BAZ_N]);
            Put("N_MNA_K", v[N_MNA_N]);
            Put("N_MON_K", v[N_MON_N]);
            Put("N_MSB_K", v[N_MSB_N]);
            Put("N_AM", 0.0);
        }
        TParam& d = card_.ParamByName(L("DBBOD"));
        if (dbbod_.IsNull()) {
            // This date never reaches the card: it only gives the parameter a date value before
            // Clear turns it into null.
            d.SetAsDate(QDate(2000, 1, 1));
            d.Clear();
        } else {
            d.SetAsDate(dbbod_.DateTime());
        }
    }

    TOCAmCalc& engine_;
    bool carry_;
    QString period_;
    TMDate dbbod_, begin_, end_;
    bool withMoves_ = false;
    TQuery row_, card_, mark_, moves_;
};

bool TOCAmCalc::HasTransfer(const QString& period, int card)
{
    const TTblInfo& a = AmortInfo;
    // A table without the mark column cannot show a carry, so the answer is false and no query is
    // run.
    if (!a.FindField(L("ON_CARD"))) return false;
    TQuery q;
    q.DatabaseName = a.Database;
    q.SQL << L("/*** HasTransferQ ***/ SELECT COUNT(*) FROM ") + PhysicalTable(a)
          << L("WHERE ") + Name(a, L("PERIOD")) + L(" = :PERIOD AND ") + Ident(a, L("ON_CARD")) + L(" = 1 AND ") +
                 Name(a, L("MAINFLAG")) + L(" = 0") + (card > 0 ? L(" AND ") + Name(a, L("COD")) + L(" = :COD") : QString());
    q.ParamByName(L("PERIOD")).SetAsString(period);
    // The parameter exists only when the condition was added above; a card of 0 or less asks about
    // the whole period.
    if (card > 0) q.ParamByName(L("COD")).SetAsInteger(card);
    q.Open();
    return !q.Eof() && q.Fields()[0].AsFloat() > 0;
}

void TOCAmCalc::TransferToCards(const QString& period, int card, int mode)
{
    // Prepares the statements anew for this one card, which is why TransferPeriod keeps a single
    // TTransfer for a whole list.
    TTransfer(*this, period, mode).Card(card);
}

void TOCAmCalc::TransferPeriod(const QString& period, int mode, int card)
{
    if (card > 0) {
        TransferToCards(period, card, mode);
        return;
    }
    const TTblInfo& a = AmortInfo;
    // The codes are read in full and the query is gone before the first card is written. The list
    // holds carried and uncarried cards alike; the choice between them is made in TTransfer::Card.
    std::vector<int> cards;
    {
        TQuery q;
        q.DatabaseName = a.Database;
        const QString cod = Name(a, L("COD"));
        q.SQL << L("/*** TransferCardsQ ***/ SELECT DISTINCT ") + cod + L(" FROM ") + PhysicalTable(a)
              << L("WHERE ") + Name(a, L("PERIOD")) + L(" = :PERIOD AND ") + Name(a, L("MAINFLAG")) + L(" = 0 ORDER BY ") + cod;
        q.ParamByName(L("PERIOD")).SetAsString(period);
        q.Open();
        for (; !q.Eof(); q.Next()) cards.push_back(int(q.Fields()[0].AsFloat()));
    }
    TTransfer transfer(*this, period, mode);
    for (int cod : cards) transfer.Card(cod);
}

// --- the program's engine ---

namespace {
TSeam<TOCAmCalc>& EngineSeam()
{
    // Both objects are made at the first call, the engine first because the seam is built on it.
    static TOCAmCalc program;
    static TSeam<TOCAmCalc> seam(program);
    return seam;
}

void RefreshCards() { RefreshTableForms(L("OC_NOM")); }
}  // namespace

TOCAmCalc& GetOCAmCalc() { return EngineSeam().Get(); }
// Replaces the engine that GetOCAmCalc hands out, and with it the one that CarryAmortToCards and
// UndoAmortToCards use.
TOCAmCalc* SetOCAmCalc(TOCAmCalc* engine) { return EngineSeam().Set(engine); }

void CarryAmortToCards()
{
    {
        // The wait box lives in its own block, so it is gone before the card tables are refreshed.
        TWaitBox wait(OCUtilMessage(OCAmText::Carrying));
        // Passed without tmAgain and with card 0: every card of the current period that is not yet
        // marked as carried.
        GetOCAmCalc().TransferPeriod(GetOCPeriod().CurPeriod, tmCarry, 0);
    }
    RefreshCards();
}

void UndoAmortToCards()
{
    TOCAmCalc& engine = GetOCAmCalc();
    const QString period = GetOCPeriod().CurPeriod;
    // Checked before the wait box appears; with no marked row in the period the undo would pass
    // over every card and change nothing.
    if (!engine.HasTransfer(period, 0)) throw Exception(OCUtilMessage(OCAmText::NotCarried));
    {
        TWaitBox wait(OCUtilMessage(OCAmText::Undoing));
        engine.TransferPeriod(period, tmUndo, 0);
    }
    RefreshCards();
}

// Has the form of a field change handler and leaves the field alone.
void EmptyFieldChange(TField&) {}
