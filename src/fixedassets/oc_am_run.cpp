// The amortisation run of the current period: the command's questions, the selection of
// cards, the loop over them (one transaction per card, the operator may stop between cards),
// the card formula with the tax value, the mark of the calculated period and the result view.

#include "fixedassets/oc_am_calc.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "fixedassets/oc_am_run_texts.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_card_loop.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_field_find.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_tax_check.h"
#include "fixedassets/oc_util_messages.h"
#include "fixedassets/oc_utils.h"
#include "formula/descript.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_man.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <set>

namespace {
// The text is read as Latin-1, so a literal passed here must be plain ASCII. Cyrillic constants
// such as the movement kind "ТМЕС" go through QStringLiteral instead, where they keep their
// letters.
QString L(const char* text) { return QString::fromLatin1(text); }
QString T(const char16_t* text) { return OCRunMessage(text); }
QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Col(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
TField* Find(TDataSet& ds, const TTblInfo& info, const char* alias) { return OCFindField(ds, info, alias); }
// A missing field and a null one both give 0, so callers cannot tell "not filled in" from a stored
// zero. The tests of operation and formula codes below rely on this and read 0 as "none".
double Num(TDataSet& ds, const TTblInfo& info, const char* alias)
{
    TField* f = Find(ds, info, alias);
    return f && !f->IsNull() ? FieldAsDouble(*f) : 0.0;
}
QString Text(TDataSet& ds, const TTblInfo& info, const char* alias)
{
    TField* f = Find(ds, info, alias);
    return f ? f->AsString().trimmed() : QString();
}

int Ask(TMsgKind kind, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, ApplicationTitle(), text, buttons, defaultResult);
}

// Reads the rest of the query's rows now, so that its statement ends: a statement left
// unfinished keeps its connection on a snapshot while the cards' commits go on, and on SQLite
// no checkpoint can then reset the write-ahead log, which grows with every card.
void ReadToEnd(TDataSet& ds) { (void)ds.TDataSet::RecordCount(); }

// The card formulas (N_FORMULA) of one run: each formula is compiled once for each group
// table it is used with, over the card (NomQuery), its mileage rows of the period (OC_PROB)
// and its row of the group's table, which are opened again for every card.
class TCardFormulas {
public:
    explicit TCardFormulas(TOCAmCalc& engine) : engine_(engine) {}

    // The rounded value of the current card's formula; 0 without one or on an error, which
    // goes to `errors`.
    double Value(TDataSet& card, QStringList& errors)
    {
        const TTblInfo& n = engine_.NomInfo;
        TField* formulaField = Find(card, n, "N_FORMULA");
        const int method = int(Num(card, n, "N_METOD"));
        const int code = formulaField && !formulaField->IsNull() ? int(FieldAsDouble(*formulaField)) : 0;
        const QString codeText = formulaField ? formulaField->AsString().trimmed() : QString();
        // A card without a formula code leaves here with 0, except under method 3, which goes on
        // to ask the group list for the text of code 0. A stored "0" also goes on, since its text
        // is not empty.
        if (method != 3 && code == 0 && codeText.isEmpty()) return 0.0;
        if (!engine_.GroupList) return 0.0;
        const QString text = engine_.GroupList->GetFormula(code);
        if (text.trimmed().isEmpty()) return 0.0;
        // The group's table is optional. With an empty name the formula sees the card and OC_PROB
        // alone, and the second query is neither built nor opened.
        const QString table = engine_.GroupList->GetTempTableForm(int(Num(card, n, "SUBCOD"))).trimmed();
        TEntry& e = Entry(code, text, table, card);
        const int cod = int(Num(card, n, "COD"));
        // The compiled entry is shared by the cards with the same formula and table, so both
        // queries must be closed, bound to this card's code and opened again before the formula is
        // calculated. Otherwise it would be worked out over the previous card's rows.
        e.prob.Close();
        e.prob.ParamByName(L("PERIOD")).SetAsString(GetOCPeriod().CurPeriod);
        e.prob.ParamByName(L("COD")).SetAsInteger(cod);
        OpenKeepingFields(e.prob);
        ReadToEnd(e.prob);
        if (!table.isEmpty()) {
            e.dop.Close();
            e.dop.ParamByName(L("COD")).SetAsInteger(cod);
            OpenKeepingFields(e.dop);
            ReadToEnd(e.dop);
        }
        // An evaluation error becomes a message and a value of 0, so the card is still saved.
        // Other exceptions are not caught here and leave the method.
        try {
            e.ev.CalcText(e.text);
        } catch (const EEvExcept& x) {
            errors << OCUtilMessage(OCAmText::FormulaError) + x.Message() + OCUtilMessage(OCAmText::FormulaErrorPosition) +
                          QString::number(x.Position);
            return 0.0;
        }
        // A result that is not a number also counts as 0, but adds no message to the errors.
        if (e.ev.Result.Type != evtNumber) return 0.0;
        const TOCPeriod& per = GetOCPeriod();
        return RoundSum(e.ev.Result.AsDouble(), per.RoundAm, per.RoundWay);
    }

private:
    struct TEntry {
        TEvaluate ev;
        QString text;
        TQuery prob, dop;
    };

    TEntry& Entry(int code, const QString& text, const QString& table, TDataSet& card)
    {
        // The key holds the formula code and the table but not the text: the text met first stays
        // in use while this object lives. The same code with another group table gets an entry of
        // its own, because its identifiers are bound to another data set.
        auto& slot = entries_[{code, table}];
        if (slot) return *slot;
        slot = std::make_unique<TEntry>();
        TEntry& e = *slot;
        e.text = text;
        e.ev.SetUseTabTran(true);
        e.ev.Flags |= TEvaluate::efKeepPol;
        const TTblInfo& p = engine_.ProbInfo;
        e.prob.DatabaseName = p.Database;
        e.prob.SQL << L("/*** ProbQuery ***/ SELECT * FROM ") + Table(p)
                   << L(" WHERE ") + Col(p, "PERIOD") + L(" = :PERIOD AND ") + Col(p, "COD") + L(" = :COD");
        auto* ids = new TEvIdsDB(QString());
        e.ev.AddIds(ids, true, true);
        // The data sets are handed over by address. The card must therefore be the same object on
        // each call and outlive the entries. Calculate keeps to this: its card query sits in the
        // run scope, declared before the formulas and so destroyed after them.
        ids->AddDataSet(&card, TEvSId(L("OC_NOM")));
        ids->AddDataSet(&e.prob, TEvSId(L("OC_PROB")));
        if (!table.isEmpty()) {
            TTblInfo dop;
            GetTblMan()->ReadTblInfo(table, dop);
            e.dop.DatabaseName = dop.Database;
            e.dop.SQL << L("/*** DopQuery ***/ SELECT * FROM ") + Table(dop) << L(" WHERE ") + Col(dop, "COD") + L(" = :COD");
            ids->AddDataSet(&e.dop, TEvSId(table));
        }
        return e;
    }

    TOCAmCalc& engine_;
    std::map<std::pair<int, QString>, std::unique_ptr<TEntry>> entries_;
};

// What Calculate holds while it runs; freed in every case once the conditions were confirmed.
struct TRunScope {
    TOCAmCalc& engine;
    // True when Calculate made the group list itself. A list made by Run stays in place after the
    // calculation.
    bool ownGroups = false;
    TQuery nom, dopCh;
    ~TRunScope()
    {
        // The destructor's body runs before the members are destroyed, so the engine drops its
        // pointers while both queries still exist.
        engine.NomQuery = nullptr;
        engine.DopChQuery = nullptr;
        engine.EndCardRun();
        EndTaxAmortRun();
        engine.ClearOtdelList(true);
        if (ownGroups) engine.GroupList.reset();
    }
};

// cfg_OCTAmByCh as the settings last read it.
bool AmortByAccountsSetting()
{
    const QString key = L("cfg_OCTAmByCh");
    TOCSettings& settings = GetOCSettings();
    // The first array that has the key decides, and later arrays are not looked at even when its
    // value cannot be read as a boolean. In that case, and when no array has the key, the answer
    // is false.
    for (int a = 1; a <= TOCSettings::kArrays; ++a)
        if (TDescript* d = settings.Find(a, key)) {
            try {
                return TMValue(d->ValueText.trimmed()).AsBool();
            } catch (const Exception&) {
                return false;
            }
        }
    return false;
}

// A failed card goes into the run's protocol as a bookkeeping line.
TCardLoopOptions LoopOptions(const QString& database, const char16_t* failurePrefix)
{
    TCardLoopOptions options;
    options.Database = database;
    options.Protocol = &ProtocolAmort();
    options.FailureKind = T(OCRunText::FailedKind);
    options.FailurePrefix = T(failurePrefix);
    return options;
}

QString CardCountText(int number, int total, const QString& inw)
{
    return QString::number(number) + T(OCRunText::CountOf) + QString::number(total) + T(OCRunText::CountInv) + inw +
           T(OCRunText::CountEnd);
}
}  // namespace

// --- whether a card is amortised in the period ---

bool TOCAmCalc::MonthOfMoveCounts(const QString& kind)
{
    // "DSPIS" asks about the write-off and any other kind about the receipt. The answer says
    // whether the month of the movement itself counts as a month in service.
    const bool writeOff = kind == L("DSPIS");
    // A write-off without a "ТМЕС" movement counts as a month in service: an answer about one
    // object does not reach another.
    const bool byDefault = writeOff;
    if (!NomQuery) return byDefault;
    TDataSet& card = *NomQuery;
    const TTblInfo& n = NomInfo;
    const TTblInfo& m = MoveInfo;
    // Without these fields the movement cannot be looked up, so the default stands: yes for a
    // write-off, no for a receipt.
    if (!m.FindField(L("COD")) || !m.FindField(L("OPER_COD")) || !m.FindField(L("C_CHANGE"))) return byDefault;
    TQuery q;
    q.DatabaseName = m.Database;
    q.SQL << L("/*** MoveKindQ ***/ SELECT ") + Col(m, "C_CHANGE") + L(" FROM ") + Table(m) + L(" WHERE ") +
                 Col(m, "COD") + L(" = :COD AND ") + Col(m, "OPER_COD") + L(" = :OPER");
    q.ParamByName(L("COD")).SetAsInteger(int(Num(card, n, "COD")));
    // The card holds the operation code of its receipt and of its write-off, and that code
    // together with the card's code finds the movement.
    q.ParamByName(L("OPER")).SetAsInteger(int(Num(card, n, writeOff ? "OPER_SPIS" : "OPER_PRIH")));
    q.Open();
    // The first row found decides. No row at all is treated like a movement of another kind and
    // gives the default.
    const bool tmec = !q.Eof() && q.Fields()[0].AsString().trimmed() == QStringLiteral("ТМЕС");
    q.Close();
    if (!tmec) return byDefault;
    // A "ТМЕС" receipt counts its month without asking. For a "ТМЕС" write-off the decision comes
    // from the disposal question, which is given the period, the inventory number and the name of
    // the object.
    if (!writeOff) return true;
    TOCProgress& progress = OCProgress();
    // The state of the progress window is noted before the question, so that it is shown again
    // afterwards only if it was visible.
    const bool shown = progress.Visible();
    const bool charge =
        Disposal.Charge(GetOCPeriod().PeriodText(1), Text(card, n, "INW"), Text(card, n, "PROD_NAME"));
    if (shown) progress.Reshow();
    return charge;
}

// A card is in service when it was received before the current period and is not yet written off.
// The month of either movement is settled by MonthOfMoveCounts, which may put a question to the
// operator, so this must not be called inside a card's transaction.
bool TOCAmCalc::IsInService()
{
    if (!NomQuery) return false;
    TDataSet& card = *NomQuery;
    const TTblInfo& n = NomInfo;
    const TOCPeriod& per = GetOCPeriod();
    if (!OCDescribedField(n, "DPRIH") || !OCDescribedField(n, "OPER_PRIH") || int(Num(card, n, "OPER_PRIH")) == 0)
        return false;
    // The comparison gives 1 for a date after the period and 0 for one within it. A card received
    // in March is out of the March run (0), unless its month counts: then 0 becomes -1 and the
    // check goes on to the write-off.
    int r = per.ComparePeriod(FieldDateValue(*Find(card, n, "DPRIH")), per.CurPeriod);
    if (r == 0 && MonthOfMoveCounts(L("DPRIH"))) r = -1;
    if (r == 0 || r == 1) return false;
    // No write-off operation on the card means that it is still in use, whatever its write-off
    // date holds.
    if (!OCDescribedField(n, "DSPIS") || !OCDescribedField(n, "OPER_SPIS") || int(Num(card, n, "OPER_SPIS")) == 0)
        return true;
    int w = per.ComparePeriod(FieldDateValue(*Find(card, n, "DSPIS")), per.CurPeriod);
    // A card written off in March gives 0 in the March run. With the default answer this becomes 1
    // and the card is still amortised. In the April run the date lies before the period and the
    // card is out.
    if (w == 0 && MonthOfMoveCounts(L("DSPIS"))) w = 1;
    return w == 1;
}

// --- the calculation ---

void TOCAmCalc::Calculate(int groupCode, bool withSubgroups, int cardCode)
{
    // The panel lets commands through between cards: a second run would share the queries.
    static bool running = false;
    if (running) return;
    if (!initialized_ && !Init()) return;
    TOCPeriod& per = GetOCPeriod();
    const QString period = per.CurPeriod;
    // A closed period keeps its results whoever asks for a calculation.
    if (per.IsClosed(period)) {
        Ask(TMsgKind::Warning, T(OCRunText::OpenPeriodFirst), mbOK, mrOk);
        return;
    }
    // Run reads the setting itself and sets the flag. It is read here when Calculate is called
    // without Run before it.
    if (!byAccountsSet_) AmortByAccounts = AmortByAccountsSetting();
    TRunScope scope{*this};
    if (!GroupList) {
        GroupList = std::make_unique<TOC_AmGroupList>();
        scope.ownGroups = true;
    }
    // The scope already exists at this point, so a cancelled dialog also clears the department
    // list and drops a group list made above.
    if (!GetOCDialogs().ChoosePreRunConditions()) return;

    running = true;
    struct TRunning {
        bool& flag;
        ~TRunning() { flag = false; }
    } runningGuard{running};
    TOperationScope operation;
    TOCProgress& progress = OCProgress();
    CarriedBeforeRun = false;
    bool carried = false;
    try {
        const TTblInfo& n = NomInfo;
        QString condition;
        // A group code of 0 or more selects by group and the card code is then ignored. Otherwise
        // a positive card code selects one card, and with neither the condition stays empty and
        // covers all cards. Run passes -1 and 0, which is the full run.
        if (groupCode >= 0) {
            // The brackets keep the group condition whole when the code range or the EXISTS test
            // is joined to it with AND below, even if it contains an OR.
            condition = withSubgroups ? L("(") + GroupCondition(groupCode, L("N.") + Col(n, "SUBCOD")) + L(")")
                                      : L("N.") + Col(n, "SUBCOD") + L(" = ") + QString::number(groupCode);
        } else if (cardCode > 0) {
            condition = L("N.") + Col(n, "COD") + L(" = :CARD");
        }
        auto bindCard = [&](TQuery& q) {
            // This must be the same test that put :CARD into the condition, since the parameter
            // exists only in that case.
            if (groupCode < 0 && cardCode > 0) q.ParamByName(L("CARD")).SetAsInteger(cardCode);
        };
        const QString where = condition.isEmpty() ? QString() : L("WHERE ") + condition;

        // The selection's codes first: the cards are then read a stretch of codes at a time,
        // so that no reader stays open across thousands of commits (on SQLite such a reader
        // keeps the write-ahead log from being reset, and every commit copies more of it).
        std::vector<int> codes;
        {
            TQuery q;
            q.DatabaseName = n.Database;
            q.SQL << L("/*** NomCodesQuery ***/ SELECT N.") + Col(n, "COD") + L(" FROM ") + Table(n) + L(" N ") << where
                  << L("ORDER BY N.") + Col(n, "COD");
            bindCard(q);
            q.Open();
            // The order by code matters: a stretch is later read as a range between its first and
            // last code.
            for (; !q.Eof(); q.Next()) codes.push_back(int(q.Fields()[0].AsFloat()));
        }
        const int total = int(codes.size());
        // An empty selection ends in the handler below, before anything is taken back and without
        // marking the period as calculated.
        if (total == 0) throw Exception(T(OCRunText::NoCards));

        // For a group the transfer is looked for with 0 instead of a card code, as in the full
        // run, so it may concern cards outside the group. The query below narrows the take-back to
        // the selection.
        CarriedBeforeRun = carried = HasTransfer(period, groupCode < 0 ? cardCode : 0);
        if (carried) {
            // Only the run's cards are taken back, each in its own transaction.
            const TTblInfo& a = AmortInfo;
            TQuery back;
            back.DatabaseName = n.Database;
            back.SQL << L("/*** CarriedQuery ***/ SELECT N.") + Col(n, "COD") + L(", N.") + Col(n, "INW") + L(" FROM ") +
                            Table(n) + L(" N ")
                     << (where.isEmpty() ? L("WHERE ") : where + L(" AND ")) + L("EXISTS (SELECT 1 FROM ") + Table(a) +
                            L(" A WHERE A.") + Col(a, "COD") + L(" = N.") + Col(n, "COD") + L(" AND A.") +
                            Col(a, "PERIOD") + L(" = :PERIOD AND A.") + Col(a, "MAINFLAG") + L(" = 0 AND A.") +
                            Col(a, "ON_CARD") + L(" = 1)")
                     << L("ORDER BY N.") + Col(n, "COD");
            bindCard(back);
            back.ParamByName(L("PERIOD")).SetAsString(period);
            back.Open();
            std::vector<std::pair<int, QString>> cards;
            // The list is copied out and the query closed before the loop starts, so no reader is
            // open while the cards are committed one by one.
            for (; !back.Eof(); back.Next())
                cards.emplace_back(int(back.Fields()[0].AsFloat()), back.Fields()[1].AsString().trimmed());
            back.Close();
            const TCardLoopOptions options = LoopOptions(a.Database, OCRunText::TakeBackFailedLine);
            TCardLoopSteps steps;
            steps.next = [&](TCardLoopCard& card) {
                if (size_t(card.Index) >= cards.size()) return false;
                std::tie(card.Cod, card.Inw) = cards[size_t(card.Index)];
                return true;
            };
            steps.body = [&](const TCardLoopCard& card) { TransferToCards(period, card.Cod, tmUndo); };
            const TCardLoopResult undone = RunCardLoop(options, steps);
            if (!undone.Complete()) {
                if (!undone.Stopped) Ask(TMsgKind::Warning, T(OCRunText::TakeBackFailed), mbOK, mrOk);
                // The new calculation does not start while some cards may still carry the old
                // amounts. Cards already taken back stay so, because each was committed on its
                // own. An operator who stopped the loop gets no warning about it.
                throw EAbort();
            }
        }

        TQuery& nom = scope.nom;
        nom.DatabaseName = n.Database;
        const QString range = L("N.") + Col(n, "COD") + L(" >= :FROMCOD AND N.") + Col(n, "COD") + L(" <= :TOCOD");
        // The tax limits and the period are added to each card row as columns, so formulas can
        // read them like fields of OC_NOM. The casts give the parameters a type, which some
        // servers cannot work out for a bare parameter in a select list.
        nom.SQL << L("/*** NomQuery ***/ SELECT N.*, CAST(:N_PERV_MIN AS DOUBLE PRECISION) AS N_PERV_MIN, "
                     "CAST(:SROC_PI_MIN AS INTEGER) AS SROC_PI_MIN, CAST(:N_PSS AS INTEGER) AS N_PSS, "
                     "CAST(:TEKPERIOD AS INTEGER) AS TekPeriod FROM ") +
                       Table(n) + L(" N ")
                << (where.isEmpty() ? L("WHERE ") + range : where + L(" AND ") + range)
                << L("ORDER BY N.") + Col(n, "COD");
        // These values are bound once for the whole run. Between stretches just the two code
        // limits change, so the other bindings have to survive closing and reopening the query.
        nom.ParamByName(L("N_PERV_MIN")).SetAsFloat(TaxNPervMin);
        nom.ParamByName(L("SROC_PI_MIN")).SetAsInteger(TaxSrocPIMin);
        nom.ParamByName(L("N_PSS")).SetAsInteger(TaxNPSS);
        nom.ParamByName(L("TEKPERIOD")).SetAsInteger(period.toInt());
        bindCard(nom);

        const TTblInfo& d = DopChInfo;
        TQuery& dopCh = scope.dopCh;
        dopCh.DatabaseName = d.Database;
        // This query has no selection condition, so for a group it may also return rows of cards
        // that lie between the two codes but do not belong to the run.
        dopCh.SQL << L("/*** DopChQuery ***/ SELECT * FROM ") + Table(d)
                  << L("WHERE ") + Col(d, "COD") + L(" >= :FROMCOD AND ") + Col(d, "COD") + L(" <= :TOCOD")
                  << L("ORDER BY ") + Col(d, "COD");
        // From here CalcCard, IsInService and MonthOfMoveCounts can work on the current row of the
        // run through these members. The scope's destructor clears them again.
        NomQuery = &nom;
        DopChQuery = &dopCh;
        size_t nextChunk = 0;
        // The next stretch of codes; false when none is left.
        auto openChunk = [&] {
            if (nextChunk >= codes.size()) return false;
            // With codes 2, 5, 9, 12 and three cards per read, the first stretch is 2 to 9 and the
            // second 12 to 12. The lower bound of 1 guards the subtraction: a stretch of zero
            // cards would put the last index before the first.
            const size_t last = std::min(codes.size(), nextChunk + size_t(std::max(1, CardsPerRead))) - 1;
            for (TQuery* q : {&nom, &dopCh}) {
                q->Close();
                q->ParamByName(L("FROMCOD")).SetAsInteger(codes[nextChunk]);
                q->ParamByName(L("TOCOD")).SetAsInteger(codes[last]);
            }
            AnnounceTaxAmortCards(std::vector<int>(codes.begin() + qsizetype(nextChunk), codes.begin() + qsizetype(last) + 1));
            nextChunk = last + 1;
            OpenKeepingFields(nom);
            dopCh.Open();
            ReadToEnd(nom);
            ReadToEnd(dopCh);
            return true;
        };

        progress.Start(T(OCRunText::ProgressHead) + per.PeriodText(0, period) + T(OCRunText::ProgressTail), total);
        progress.EnableStop(T(OCRunText::StopQuestion));

        TCardFormulas formulas(*this);
        // The message lists carry a card's results from the body to the committed step, and
        // inService carries the answer from next to the body. The two sets last for the run and
        // hold the texts already told.
        std::set<QString> shownMessages, toldIgnored;
        QStringList cardMessages, cardIgnored;
        bool inService = false;
        bool first = true;

        const TCardLoopOptions options = LoopOptions(AmortInfo.Database, OCRunText::CardFailed);
        TCardLoopSteps steps;
        steps.next = [&](TCardLoopCard& card) {
            // The first call must not advance, as no stretch is open yet. Later calls move on
            // first and then look for the next stretch.
            if (!first) nom.Next();
            first = false;
            // This is a loop and not a single test because a stretch may come back empty, for
            // instance when its cards were deleted after the codes were read.
            while (!nom.Active() || nom.Eof())
                if (!openChunk()) return false;
            card.Cod = int(Num(nom, n, "COD"));
            card.Inw = Text(nom, n, "INW");
            progress.SetPosition(card.Index);
            progress.SetCountText(CardCountText(card.Index + 1, total, card.Inw));
            // The disposal question comes before the card's transaction opens.
            inService = IsInService();
            return true;
        };
        steps.body = [&](const TCardLoopCard& card) {
            // The lists are emptied at the start of each card, so messages left by a card that
            // failed before its commit are not reported under the next one.
            cardMessages.clear();
            cardIgnored.clear();
            CalcCard(inService);
            cardMessages << FormulaErrors;
            cardIgnored = IgnoredErrors;
            // CalcCard comes first, and its messages are copied before the card formula adds its
            // own. The formula's value then goes into the tax value.
            const double x = formulas.Value(nom, cardMessages);
            CalcTaxValue(nom, x);
            // If the period had been transferred, the new amounts are carried within the same
            // transaction, so a card's calculation and its transfer are committed or rolled back
            // together.
            if (carried) TransferToCards(period, card.Cod, tmCarry);
        };
        steps.committed = [&](const TCardLoopCard& card) {
            progress.SetPosition(card.Index + 1);
            for (const QString& message : cardMessages) {
                // Each message is recorded for its card, but a dialog appears once per text. The
                // same error on cards 3 and 8 gives two protocol lines and one warning. Waiting
                // until after the commit means that no transaction is held open by the dialog.
                ProtocolAmort().Add(card.Inw, T(OCRunText::FailedKind), message);
                if (shownMessages.insert(message).second) Ask(TMsgKind::Warning, message, mbOK, mrOk);
            }
            // A step the card was computed without is told once for the run, on its first card.
            for (const QString& message : cardIgnored)
                if (toldIgnored.insert(message).second) ProtocolAmort().Add(card.Inw, T(OCRunText::FailedKind), message);
        };
        const TCardLoopResult result = RunCardLoop(options, steps);
        progress.EnableStop(QString());
        progress.Finish();

        // The period is marked as calculated only after a complete run. A stopped run or one with
        // failed cards leaves the mark unwritten, while the cards already committed keep their new
        // results.
        if (result.Complete()) {
            WriteClosePeriod(per, true, 0, QString());
        } else if (result.Stopped) {
            Ask(TMsgKind::Information, T(OCRunText::Interrupted).arg(result.Done).arg(total), mbOK, mrOk);
        } else if (result.TooManyFailures) {
            // The arguments fill the place markers in number order, and the order differs between
            // the two texts: here failed, done, total, and in the last message done, total,
            // failed. A changed text has to keep to its own order.
            Ask(TMsgKind::Warning, T(OCRunText::TooManyFailures).arg(result.Failed).arg(result.Done).arg(total), mbOK, mrOk);
        } else {
            Ask(TMsgKind::Warning, T(OCRunText::FinishedWithErrors).arg(result.Done).arg(total).arg(result.Failed), mbOK,
                mrOk);
        }
    } catch (const std::exception& e) {
        progress.EnableStop(QString());
        progress.Finish();
        ShowAppException(e);
    }
    // This stands outside the try block on purpose of its effect: cards may have been taken back
    // even when the run then stopped or failed, and open card forms would show the old amounts.
    if (carried) RefreshTableForms(L("OC_NOM"));
    ShowProtocolAmort(false);
}

// --- the command ---

void TOCAmCalc::Run()
{
    if (!initialized_ && !Init()) return;
    ReadSettings();
    // The disposal question starts afresh for each command, so answers given in an earlier run are
    // not used again.
    Disposal = TOCDisposalQuestion();
    CloseTableFormOf(QStringLiteral("OC_AMORT"));
    GroupList = std::make_unique<TOC_AmGroupList>();
    // The setting is needed here even if nothing is calculated, because it decides below whether
    // the operator is asked which view to open.
    AmortByAccounts = AmortByAccountsSetting();
    byAccountsSet_ = true;
    try {
        TOCPeriod& per = GetOCPeriod();
        per.ReadSettings(true);
        const QString period = per.CurPeriod;
        // Calculate makes the same check for its other callers. Here it spares the operator the
        // questions that follow.
        if (per.IsClosed(period)) {
            Ask(TMsgKind::Warning, T(OCRunText::OpenPeriodFirst), mbOK, mrOk);
            return;
        }
        int rows = 0;
        {
            const TTblInfo& a = AmortInfo;
            TQuery check;
            check.DatabaseName = a.Database;
            check.SQL << L("/*** CheckQuery ***/ SELECT COUNT(*) FROM ") + Table(a)
                      << L(" WHERE ") + Col(a, "PERIOD") + L(" = :PERIOD");
            check.ParamByName(L("PERIOD")).SetAsString(period);
            check.Open();
            rows = check.Eof() ? 0 : int(check.Fields()[0].AsFloat());
        }
        // With no rows for the period the calculation is offered without this question. Answering
        // No keeps the existing results and goes straight to the view.
        bool calculate = rows == 0 || Ask(TMsgKind::Confirmation, T(OCRunText::RowsFound), mbYes | mbNo, mrYes) == mrYes;
        if (calculate) {
            per.AmortViewPeriod = period;
            const int chosen = OCAskChoice(T(OCRunText::CalcCaption),
                                           T(OCRunText::NotCalculatedHead) + per.PeriodText(1, period) +
                                               T(rows == 0 ? OCRunText::NotCalculatedTail : OCRunText::RecalculatedTail),
                                           T(OCRunText::CalcItems), 0, 0, T(OCRunText::CalcGroup));
            // Cancelling ends the command without opening a view. The first choice calculates, and
            // any other skips to the view.
            if (chosen < 0) return;
            if (chosen == 0) {
                // The department list has to exist before the calculation, whose scope clears it
                // at the end. Calculate shows its own errors and returns normally, so the view is
                // offered even after a stopped or failed run.
                CreateOtdelList();
                Calculate(-1, true, 0);
            }
        }
        // The choice between the two views is offered only when amortisation is kept by accounts.
        // Otherwise view 0, the plain OC_AMORT form, opens without a question.
        const int view = AmortByAccounts ? OCAskChoice(T(OCRunText::ViewCaption), T(OCRunText::ViewPrompt),
                                                       T(OCRunText::ViewItems), 0, 0, T(OCRunText::ViewGroup))
                                         : 0;
        if (view < 0) return;
        // Set again because the earlier assignment is skipped when the operator keeps the existing
        // results.
        per.AmortViewPeriod = period;
        // The table-form windows open in the main window's MDI area.
        ShowTfByAlias(nullptr, view == 1 ? L("OC_AMORT_CH") : L("OC_AMORT"), false, nullptr);
    } catch (const std::exception& e) {
        ShowAppException(e);
        GroupList.reset();
    }
}

void RunAmortisation() { GetOCAmCalc().Run(); }
