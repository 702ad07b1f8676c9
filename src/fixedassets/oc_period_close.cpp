#include "fixedassets/oc_period_close.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_card_loop.h"
#include "fixedassets/oc_clear_texts.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_period_close_texts.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_proc_messages.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
namespace Txt = OCPeriodCloseText;

QString L(const char* text) { return QString::fromLatin1(text); }

QString Col(const TTblInfo& info, const char* alias) { return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind()); }
QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }
QString Field(const TTblInfo& info, const char* alias) { return info.FieldNameByAlias(L(alias)); }
bool Has(const TTblInfo& info, const char* alias) { return info.FindField(L(alias)) != nullptr; }

// The physical field names of one description by alias, looked up once per operation; empty
// for a field the description lacks.
class TNames {
public:
    explicit TNames(const TTblInfo& info) : info_(info) {}
    const QString& operator[](const char* alias)
    {
        for (const auto& [a, name] : names_)
            if (a == alias) return name;
        names_.emplace_back(alias, Has(info_, alias) ? Field(info_, alias) : QString());
        return names_.back().second;
    }

private:
    const TTblInfo& info_;
    std::vector<std::pair<const char*, QString>> names_;
};

// The card amounts and the row fields they come from: closing adds the pair, opening takes
// back the same-named field.
struct TAmountPair {
    const char* Card;
    const char* Added;
};
constexpr TAmountPair kAmounts[] = {{"S_IZNOC", "E_IZNOC"}, {"AMMEC", "SAM"},        {"S_IZNOV", "E_IZNOV"},
                                    {"AVMEC", "SAM_V"},     {"AMMEC_KR", "SAM_KR"}, {"AVMEC_KR", "SAM_KR_V"}};

// The residual values follow the wear the month carries into the card or takes back out of
// it, to the kopeck, as the stored queries' carry keeps them; a month that adds nothing
// leaves them as they are, an empty one empty.
void FollowResiduals(TDataSet& card, TDataSet& row, TNames& n, TNames& a, int sign);

bool IsMissingProcedure(const std::exception& e, const QString& alias)
{
    return ExceptionText(e) == TfProcMsg::Text(TfProcMsg::NoProcedure) + alias;
}

// The data of one close or open. The cards are read a block at a time, before the block's
// first card is written (a cursor kept across the cards' commits would be read again from the
// start), with the block's rows of the period and the cards that have movements; a card's
// own statements are bound per card.
class TPeriodCards {
public:
    static constexpr int kBlock = 500;

    TPeriodCards(TOCAmCalc& engine, const QString& period) : engine_(engine), period_(period)
    {
        const TTblInfo& a = engine.AmortInfo;
        const TTblInfo& n = engine.NomInfo;
        const TTblInfo& m = engine.MoveInfo;
        // The card's period row when it is not of this period: its main row with the greatest
        // period before it.
        row_.DatabaseName = a.Database;
        row_.SQL << L("/*** AmortQ ***/ SELECT * FROM ") + Table(a)
                 << L("WHERE ") + Col(a, "PERIOD") + L(" <= :PERIOD AND ") + Col(a, "MAINFLAG") + L(" = 0") << L(" AND  ") +
                        Col(a, "COD") + L(" = :COD") << L(" AND ") + Col(a, "PERIOD") + L(" IN ")
                 << L("( SELECT MAX(") + Col(a, "PERIOD") + L(") FROM ") + Table(a)
                 << L("WHERE ") + Col(a, "PERIOD") + L(" <= :PERIOD2 AND ") + Col(a, "MAINFLAG") + L(" = 0")
                 << L(" AND  ") + Col(a, "COD") + L(" = :COD2 )");
        row_.Prepare();
        rows_.DatabaseName = a.Database;
        rows_.SQL << L("/*** AmortQ ***/ SELECT * FROM ") + Table(a)
                  << L("WHERE ") + Col(a, "PERIOD") + L(" = :PERIOD AND ") + Col(a, "MAINFLAG") + L(" = 0 AND ") +
                         Col(a, "COD") + L(" >= :LO AND ") + Col(a, "COD") + L(" <= :HI ORDER BY ") + Col(a, "COD");
        mark_.DatabaseName = a.Database;
        mark_.SQL << L("UPDATE ") + Table(a) + L(" SET ") + Col(a, "ON_CARD") + L(" = :MARK ") + L(" WHERE ") +
                         Col(a, "PERIOD") + L(" = :PERIOD AND ") + Col(a, "COD") + L(" = :COD");
        // The editable query names its table unquoted; the name is checked as any other.
        Table(n);
        cards_.DatabaseName = n.Database;
        cards_.RequestLive = true;
        cards_.UpdateMode = upWhereChanged;
        cards_.SQL << L("SELECT * FROM ") + n.PhysicalName
                   << L("WHERE ") + Col(n, "COD") + L(" >= :LO AND ") + Col(n, "COD") + L(" <= :HI ORDER BY ") + Col(n, "COD");
        moved_.DatabaseName = m.Database;
        moved_.SQL << L("SELECT DISTINCT ") + Col(m, "COD") + L(" FROM ") + Table(m)
                   << L("WHERE ") + Col(m, "COD") + L(" >= :LO AND ") + Col(m, "COD") + L(" <= :HI");
        // The procedures see the card's columns and the period as a number.
        proc_.DatabaseName = n.Database;
        proc_.SQL << L("SELECT N.* , CAST(:PERIOD AS INTEGER) PERIOD FROM ") + Table(n) + L(" N ")
                  << L("WHERE N.") + Col(n, "COD") + L(" = :COD");
    }

    // Every card, in the order of their codes.
    std::vector<TCardLoopCard> ReadCards()
    {
        const TTblInfo& n = engine_.NomInfo;
        TQuery q;
        q.DatabaseName = n.Database;
        q.SQL << L("SELECT ") + Col(n, "COD") + (Has(n, "INW") ? L(", ") + Col(n, "INW") : QString()) + L(" FROM ") +
                     Table(n) + L(" ORDER BY ") + Col(n, "COD");
        q.Open();
        std::vector<TCardLoopCard> cards;
        const bool inw = q.Fields().Count() > 1;
        for (; !q.Eof(); q.Next()) {
            TCardLoopCard c;
            c.Cod = int(FieldAsDouble(q.Fields()[0]));
            if (inw) c.Inw = FieldValueText(q.Fields()[1]).trimmed();
            c.Index = int(cards.size());
            cards.push_back(c);
        }
        return cards;
    }

    // Reads the block of the card (of `all`, the list Cards gave) when it is not read yet;
    // outside the card's transaction.
    void Prepare(const TCardLoopCard& c, const std::vector<TCardLoopCard>& all)
    {
        if (c.Index < blockEnd_) return;
        blockEnd_ = std::min<int>(int(all.size()), c.Index + kBlock);
        const int lo = c.Cod, hi = all[size_t(blockEnd_ - 1)].Cod;
        auto open = [&](TQuery& q, bool period) {
            q.Close();
            if (period) q.ParamByName(L("PERIOD")).SetAsString(period_);
            q.ParamByName(L("LO")).SetAsInteger(lo);
            q.ParamByName(L("HI")).SetAsInteger(hi);
            q.Open();
            q.Last();  // read whole: the cards' commits follow
            q.First();
        };
        open(cards_, false);
        open(rows_, true);
        moved_.Close();
        moved_.ParamByName(L("LO")).SetAsInteger(lo);
        moved_.ParamByName(L("HI")).SetAsInteger(hi);
        moved_.Open();
        withMoves_.clear();
        for (; !moved_.Eof(); moved_.Next()) withMoves_.insert(int(FieldAsDouble(moved_.Fields()[0])));
        moved_.Close();
    }

    // The card, editable; null when it is gone.
    TDataSet* Card(int cod)
    {
        const QString& f = nomCod_;
        while (!cards_.Eof() && FieldAsDouble(cards_.FieldByName(f)) < cod) cards_.Next();
        if (cards_.Eof() || int(FieldAsDouble(cards_.FieldByName(f))) != cod) return nullptr;
        return &cards_;
    }
    // The card's period row (current record), or an empty result.
    TDataSet& Row(int cod)
    {
        const QString& f = amortCod_;
        while (!rows_.Eof() && FieldAsDouble(rows_.FieldByName(f)) < cod) rows_.Next();
        if (!rows_.Eof() && int(FieldAsDouble(rows_.FieldByName(f))) == cod) return rows_;
        row_.Close();
        row_.ParamByName(L("PERIOD")).SetAsString(period_);
        row_.ParamByName(L("PERIOD2")).SetAsString(period_);
        row_.ParamByName(L("COD")).SetAsInteger(cod);
        row_.ParamByName(L("COD2")).SetAsInteger(cod);
        row_.Open();
        return row_;
    }
    bool HasMoves(int cod) const { return withMoves_.contains(cod); }
    // Every row of the card in the period: 1 carried, 0 not carried (the mark both runs
    // write their rows with, so that a close and an open leave them as they were).
    void Mark(int cod, int mark)
    {
        mark_.ParamByName(L("MARK")).SetAsInteger(mark);
        mark_.ParamByName(L("PERIOD")).SetAsString(period_);
        mark_.ParamByName(L("COD")).SetAsInteger(cod);
        mark_.ExecSQL();
    }
    // The installation's per-card procedure over the card's row; false when there is none.
    bool RunProcedure(const QString& alias, int cod)
    {
        proc_.Close();
        proc_.ParamByName(L("PERIOD")).SetAsInteger(period_.toInt());
        proc_.ParamByName(L("COD")).SetAsInteger(cod);
        OpenKeepingFields(proc_);
        try {
            GetTfProcedures().RunBPRaising(alias, &proc_, nullptr);
        } catch (const EAbort&) {
            proc_.Close();
            throw;
        } catch (const std::exception& e) {
            proc_.Close();
            if (IsMissingProcedure(e, alias)) return false;
            throw;
        }
        proc_.Close();
        return true;
    }
    // After a card: a failed one leaves nothing half-edited behind.
    void EndCard()
    {
        if (cards_.State() == dsEdit || cards_.State() == dsInsert) cards_.Cancel();
        row_.Close();
        proc_.Close();
    }

private:
    TOCAmCalc& engine_;
    QString period_;
    TQuery row_, rows_, mark_, cards_, moved_, proc_;
    QString nomCod_ = Field(engine_.NomInfo, "COD"), amortCod_ = Field(engine_.AmortInfo, "COD");
    QSet<int> withMoves_;
    int blockEnd_ = 0;
};

double RowNum(TDataSet& row, TNames& a, const char* alias)
{
    if (row.Eof() || a[alias].isEmpty()) return 0;
    TField* f = row.FindField(a[alias]);
    return f ? FieldAsDouble(*f) : 0;
}

void SetCardNum(TDataSet& card, TNames& n, const char* alias, double value)
{
    if (!n[alias].isEmpty()) SetFieldValue(card.FieldByName(n[alias]), value);
}

void SetCardDate(TDataSet& card, TNames& n, const char* alias, const TMDate& value)
{
    if (!n[alias].isEmpty()) SetFieldValue(card.FieldByName(n[alias]), value);
}

TMDate CardDate(TDataSet& card, TNames& n, const char* alias)
{
    if (n[alias].isEmpty()) return {};
    TField& f = card.FieldByName(n[alias]);
    if (f.IsNull()) return {};
    const QString text = FieldValueText(f).trimmed();
    TMDate d;
    try {
        d = FieldDateValue(f);
    } catch (const std::exception&) {
        d = {};
    }
    // A stored text that is no date would otherwise count as no date at all.
    if (d.IsNull() || d.DayNumber() == 0) throw Exception(QString::fromUtf16(Txt::BadDpost).arg(text));
    return d;
}

// What the card's history gives when it has no movement at all: the start wear from the
// period row (and its wear of the period, for the next period), and no conservation. It saves
// the two reads of the history for such cards; a null date, as no movement changed the wear.
TMDate StartWithoutMoves(TNames& n, TNames& a, TDataSet& card, TDataSet& row, bool current)
{
    SetCardNum(card, n, "S_IZNOC", RowNum(row, a, "C_IZNOC") + (current ? 0.0 : RowNum(row, a, "E_IZNOC")));
    SetCardNum(card, n, "S_IZNOV", RowNum(row, a, "C_IZNOV") + (current ? 0.0 : RowNum(row, a, "E_IZNOV")));
    SetCardNum(card, n, "CONS", 0.0);
    return {};
}

// The protocol lines of the failed cards and, once, of a missing procedure.
QStringList ProtocolLines(const TCardLoopResult& result, const QStringList& notes)
{
    QStringList lines = notes;
    for (const TCardLoopFailure& f : result.Failures)
        lines << QString::fromUtf16(Txt::CardFailed).arg(f.Cod).arg(f.Inw, f.Text);
    return lines;
}

void ShowLoopProtocol(const TCardLoopResult& result, const QStringList& notes, int cards, const char16_t* caption,
                      const char* file, bool closing = false)
{
    QStringList lines = ProtocolLines(result, notes);
    if (result.Stopped) lines << QString::fromUtf16(closing ? Txt::CloseStopped : Txt::Stopped).arg(result.Done).arg(cards);
    else if (!result.Complete()) lines << T(closing ? Txt::CloseNotFinished : Txt::NotMarked);
    if (!lines.isEmpty()) GetPrompts().ShowProtocol(lines, T(caption), L(file));
}

bool HasMainRows(const TOCAmCalc& engine, const QString& period)
{
    const TTblInfo& a = engine.AmortInfo;
    TQuery q;
    q.DatabaseName = a.Database;
    q.SQL << L("/*** AmortQ ***/ SELECT COUNT(*) FROM ") + Table(a)
          << L("WHERE ") + Col(a, "PERIOD") + L(" = :PERIOD AND ") + Col(a, "MAINFLAG") + L(" = 0");
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.Open();
    return !q.Eof() && FieldAsDouble(q.Fields()[0]) > 0;
}

void StartProgress(const char16_t* text, const QString& periodText, int maximum, const char16_t* stopQuestion)
{
    TOCProgress& progress = OCProgress();
    progress.Start(T(text) + periodText + T(Txt::Ellipsis), maximum);
    progress.EnableStop(T(stopQuestion));
}

void FinishProgress()
{
    TOCProgress& progress = OCProgress();
    progress.EnableStop(QString());
    progress.Finish();
}

TOCAmCalc& ReadyEngine()
{
    TOCAmCalc& engine = GetOCAmCalc();
    if (!engine.Initialized() && !engine.Init()) throw EAbort();
    return engine;
}

// --- closing ---

// What a close and an open share: the operation's cards and the names of the fields they use.
class TPeriodWork {
public:
    TPeriodWork(TOCAmCalc& engine, TOCPeriod& per) : engine_(engine), per_(per), cards_(engine, per.CurPeriod) {}
    TPeriodCards& Cards() { return cards_; }
    // The cards committed so far.
    int Committed = 0;

protected:
    TOCAmCalc& engine_;
    TOCPeriod& per_;
    TPeriodCards cards_;
    TNames nom_{engine_.NomInfo}, amort_{engine_.AmortInfo};
};

class TCloser : public TPeriodWork {
public:
    TCloser(TOCAmCalc& engine, TOCPeriod& per, bool nextCarried)
        : TPeriodWork(engine, per), next_(per.NextPeriod()), lastDay_(per.LastDay()), nextCarried_(nextCarried)
    {
    }

    QStringList Notes;

    void Card(const TCardLoopCard& c)
    {
        TDataSet* cardQ = cards_.Card(c.Cod);
        if (!cardQ) return;
        TDataSet& card = *cardQ;
        const TMDate dpost = CardDate(card, nom_, "DPOST");
        // A card that comes after this period is not touched.
        if (!dpost.IsNull() && TOCPeriod::PeriodOfDate(dpost) > per_.CurPeriod) return;
        TDataSet& row = cards_.Row(c.Cod);
        const bool hasRow = !row.Eof();
        const bool moves = cards_.HasMoves(c.Cod);
        card.Edit();
        if (!nextCarried_)
            for (const TAmountPair& p : kAmounts)
                SetCardNum(card, nom_, p.Card, hasRow ? RowNum(row, amort_, p.Card) + RowNum(row, amort_, p.Added) : 0.0);
        const TMDate moved = moves ? engine_.ApplyMovesToCard(false, card, row) : StartWithoutMoves(nom_, amort_, card, row, false);
        if (moves) engine_.StateAtDate(card);
        if (!hasRow && moves) WearFromMoves(card, c.Cod);
        SetCardDate(card, nom_, "DBBOD", moved > lastDay_ ? moved : lastDay_);
        const bool carrying = hasRow && !amort_["ON_CARD"].isEmpty() && int(RowNum(row, amort_, "ON_CARD")) != 1;
        if (carrying) FollowResiduals(card, row, nom_, amort_, -1);
        card.Post();
        if (carrying) cards_.Mark(c.Cod, 1);
        if (hasRow && procedure_) {
            if (!cards_.RunProcedure(L("OC_CLOSE_NP"), c.Cod)) {
                // Told once; the close goes on as with an empty procedure.
                procedure_ = false;
                Notes << TfProcMsg::Text(TfProcMsg::NoProcedure) + L("OC_CLOSE_NP");
            }
        }
        // The next period's row is marked already: it is carried again, which sets the
        // card's totals from it.
        if (nextCarried_) engine_.TransferToCards(next_, c.Cod, tmCarry | tmAgain);
        cards_.EndCard();
    }

private:
    // The wear of the card's latest movement up to the end of the period.
    void WearFromMoves(TDataSet& card, int cod)
    {
        const TTblInfo& m = engine_.MoveInfo;
        TNames& n = nom_;
        if (!moves_) {
            moves_.emplace();
            moves_->DatabaseName = m.Database;
            moves_->SQL << L("/*** qGetIznocFromMove ***/ SELECT ") + Col(m, "E_IZNOC") + L(", ") + Col(m, "E_IZNOV") +
                               L(" FROM ") + Table(m)
                        << L("WHERE ") + Col(m, "COD") + L(" = :COD AND ") + Col(m, "OPER_DATE") + L(" <= :LASTDAY ORDER BY ") +
                               Col(m, "OPER_DATE") + L(" DESC") + (Has(m, "ID") ? L(", ") + Col(m, "ID") + L(" DESC") : QString());
            moves_->Prepare();
        }
        moves_->Close();
        moves_->ParamByName(L("COD")).SetAsInteger(cod);
        moves_->ParamByName(L("LASTDAY")).SetAsDate(lastDay_.DateTime());
        moves_->Open();
        if (!moves_->Eof()) {
            const double rub = FieldAsDouble(moves_->Fields()[0]);
            const double cur = FieldAsDouble(moves_->Fields()[1]);
            SetCardNum(card, n, "S_IZNOC", rub);
            SetCardNum(card, n, "S_IZNOV", cur);
        }
        moves_->Close();
    }

    QString next_;
    TMDate lastDay_;
    bool nextCarried_;
    bool procedure_ = true;
    std::optional<TQuery> moves_;
};

// --- opening ---

class TOpener : public TPeriodWork {
public:
    TOpener(TOCAmCalc& engine, TOCPeriod& per) : TPeriodWork(engine, per)
    {
        lastCur_ = per.LastDay();
        const int before = per.LastBefore(per.CurPeriod, true);
        hasBefore_ = before >= 0;
        if (hasBefore_) prevLast_ = per.LastDay(per.Periods[size_t(before)].Period);
    }

    void Card(const TCardLoopCard& c)
    {
        TDataSet* cardQ = cards_.Card(c.Cod);
        if (!cardQ) return;
        TDataSet& card = *cardQ;
        TDataSet& row = cards_.Row(c.Cod);
        const bool hasRow = !row.Eof();
        const bool moves = cards_.HasMoves(c.Cod);
        const bool inPeriod = hasRow && FieldValueText(row.FieldByName(amort_["PERIOD"])).trimmed() == per_.CurPeriod;
        const double s1 = nom_["S_IZNOC"].isEmpty() ? 0 : FieldAsDouble(card.FieldByName(nom_["S_IZNOC"]));
        const double s2 = nom_["S_IZNOV"].isEmpty() ? 0 : FieldAsDouble(card.FieldByName(nom_["S_IZNOV"]));
        card.Edit();
        double atOnce[2] = {0, 0};
        const TMDate moved =
            moves ? engine_.ApplyMovesToCard(true, card, row, &atOnce) : StartWithoutMoves(nom_, amort_, card, row, true);
        const bool carried = hasRow && !amort_["ON_CARD"].isEmpty() && int(RowNum(row, amort_, "ON_CARD")) == 1;
        if (carried) {
            for (const TAmountPair& p : kAmounts) SetCardNum(card, nom_, p.Card, RowNum(row, amort_, p.Card));
            // The wear of the period's movements that the row does not hold stays in the card.
            if (inPeriod) {
                SetCardNum(card, nom_, "S_IZNOC", RowNum(row, amort_, "S_IZNOC") + atOnce[0]);
                SetCardNum(card, nom_, "S_IZNOV", RowNum(row, amort_, "S_IZNOV") + atOnce[1]);
            }
        }
        if (moves) engine_.StateAtDate(card);
        TMDate dbbod;
        if (hasBefore_) dbbod = moved > prevLast_ ? moved : prevLast_;
        const TMDate received = CardDate(card, nom_, "DPRIH");
        if (!received.IsNull() && per_.ComparePeriod(received) == 0) {
            SetCardNum(card, nom_, "S_IZNOC", s1);
            SetCardNum(card, nom_, "S_IZNOV", s2);
            dbbod = lastCur_;
        }
        SetCardDate(card, nom_, "DBBOD", dbbod);
        if (carried && inPeriod) FollowResiduals(card, row, nom_, amort_, 1);
        card.Post();
        // A missing procedure is no error here, and is not looked for again.
        if (hasRow && procedure_) procedure_ = cards_.RunProcedure(L("OC_OPEN_NP"), c.Cod);
        if (carried && inPeriod) cards_.Mark(c.Cod, 0);
        cards_.EndCard();
    }

private:
    TMDate lastCur_, prevLast_;
    bool hasBefore_ = false;
    bool procedure_ = true;
};

void FollowResiduals(TDataSet& card, TDataSet& row, TNames& n, TNames& a, int sign)
{
    for (const auto& [residual, month] : {std::pair{"OSTCTOIM", "SAM"}, std::pair{"OSTCTOIV", "SAM_V"}}) {
        const double amount = RowNum(row, a, month);
        if (amount == 0 || n[residual].isEmpty()) continue;
        TField& f = card.FieldByName(n[residual]);
        f.SetAsFloat(RoundTo(FieldAsDouble(f) + sign * amount, 2));
    }
}

// Runs the card steps over every card with the progress panel counting and Stop offered.
// The count label names the card's inventory number while a period closes.
template <class Worker>
TCardLoopResult RunOver(Worker& worker, const TOCAmCalc& engine, const std::vector<TCardLoopCard>& cards,
                        bool inwInCount)
{
    TOCProgress& progress = OCProgress();
    size_t next = 0;
    TCardLoopOptions options;
    options.Database = engine.AmortInfo.Database;
    TCardLoopSteps steps;
    steps.next = [&](TCardLoopCard& card) {
        if (next >= cards.size()) return false;
        card = cards[next++];
        worker.Cards().Prepare(card, cards);
        progress.SetPosition(int(next));
        QString count = QString::number(next) + T(Txt::CountOf) + QString::number(cards.size());
        if (inwInCount) count += T(Txt::CountInv) + card.Inw + T(Txt::CountEnd);
        progress.SetCountText(count);
        return true;
    };
    steps.body = [&](const TCardLoopCard& card) { worker.Card(card); };
    steps.committed = [&](const TCardLoopCard&) { ++worker.Committed; };
    steps.failed = [&](const TCardLoopCard&, const QString&) { worker.Cards().EndCard(); };
    return RunCardLoop(options, steps);
}
}  // namespace

bool ClosePeriodCore(bool forced)
{
    TOCPeriod& per = GetOCPeriod();
    bool closed = false;
    // A close that began and closed no card gives the period back as it found it.
    std::optional<TCloser> closerHeld;
    bool begun = false, wasBegun = false, hadRow = false;
    const auto undoUntouched = [&] {
        if (!begun || wasBegun || (closerHeld && closerHeld->Committed > 0)) return;
        try {
            WriteClosePeriodRow(per.CurPeriod, hadRow, 0);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        per.LoadClosedPeriods();
    };
    try {
        CloseTableFormOf(QStringLiteral("OC_AMORT"));
        TOCAmCalc& engine = ReadyEngine();
        const bool nextCarried = engine.HasTransfer(per.NextPeriod(), 0);
        if (!HasMainRows(engine, per.CurPeriod) && !forced &&
            GetPrompts().Message(TMsgKind::Warning, T(Txt::CloseCaption), T(Txt::NoRows), mbYes | mbNo, mrNo) != mrYes)
            throw EAbort();
        TCloser& closer = closerHeld.emplace(engine, per, nextCarried);
        const std::vector<TCardLoopCard> cards = closer.Cards().ReadCards();
        // The cards are committed one by one: until the last is done the period is marked as
        // a close begun, so that a close cut short (stopped, failed or killed) is known as such
        // and nothing runs on its half-closed cards.
        const int i = per.IndexOf(per.CurPeriod);
        hadRow = i >= 0;
        wasBegun = hadRow && per.Periods[size_t(i)].Info->Closing;
        WriteClosePeriodRow(per.CurPeriod, true, kCloseBegun);
        begun = true;
        per.LoadClosedPeriods();
        StartProgress(Txt::Closing, per.PeriodText(1), int(cards.size()), Txt::StopClose);
        const TCardLoopResult result = RunOver(closer, engine, cards, true);
        FinishProgress();
        ShowLoopProtocol(result, closer.Notes, int(cards.size()), Txt::CloseProtocol, "close_period.txt", true);
        if (result.Complete()) closed = WriteClosePeriod(per, true, 1);
        else undoUntouched();
    } catch (const EAbort&) {
        FinishProgress();
        undoUntouched();
    } catch (const std::exception& e) {
        FinishProgress();
        const QString text = ExceptionText(e);
        if (!text.trimmed().isEmpty())
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(Txt::CloseFailed) + text, mbOK, mrOk);
        undoUntouched();
    }
    for (const char* alias : {"OC_NOM", "OC_MOVE", "OC_AMORT"}) RefreshTableForms(L(alias));
    return closed;
}

void ClosePeriod()
{
    TOCPeriod& per = GetOCPeriod();
    const QString caption = T(Txt::CloseCaption);
    const int i = per.IndexOf(per.CurPeriod);
    bool forced = false;
    const char16_t* reason = nullptr;
    const bool finishing = i >= 0 && per.Periods[size_t(i)].Info->Closing;
    if (finishing) {
        // A close cut short is only finished: its checks passed when it began.
        if (GetPrompts().Message(TMsgKind::Confirmation, caption,
                                 T(Txt::CloseBegunHead) + per.PeriodText(1) + T(Txt::CloseBegunAsk), mbYes | mbNo,
                                 mrYes) != mrYes)
            return;
        forced = true;
    } else if (i < 0) {
        if (GetPrompts().Message(TMsgKind::Warning, caption, T(Txt::NoRows), mbYes | mbNo, mrNo) == mrYes) forced = true;
        else reason = Txt::NotCalculated;
    } else if (per.Periods[size_t(i)].Info->Closed) {
        reason = OCClearText::AlreadyClosed;
    }
    // Periods close in order: the entry before this one is the month just before it, closed.
    if (!reason) {
        const int before = i >= 0 ? i - 1 : per.LastBefore(per.CurPeriod, false);
        if (before >= 0) {
            const TOCPeriodEntry& e = per.Periods[size_t(before)];
            if (!per.Follows(per.CurPeriod, e.Period)) reason = Txt::PrevNotCalculated;
            else if (!e.Info->Closed) reason = Txt::PrevNotClosed;
        }
    }
    if (reason) {
        GetPrompts().Message(TMsgKind::Warning, caption, T(Txt::CannotClose) + per.PeriodText(1) + T(reason), mbOK, mrOk);
        return;
    }
    if (!finishing &&
        GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(Txt::AskClose), mbYes | mbNo, mrNo) != mrYes)
        return;
    if (!ClosePeriodCore(forced)) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(Txt::AskNext), mbYes | mbNo, mrNo) != mrYes)
        return;
    try {
        TWaitBox wait(T(Txt::MovingOn));
        // The last closed period is OC_CLOSE's to say: only the current period moves.
        WriteOCSetting(T(OCKey::Perd), per.NextPeriod());
        per.ReadSettings(true);
        per.AmortViewPeriod = per.CurPeriod;
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool OpenPeriodCore()
{
    TOCPeriod& per = GetOCPeriod();
    bool opened = false;
    try {
        CloseTableFormOf(QStringLiteral("OC_AMORT"));
        TOCAmCalc& engine = ReadyEngine();
        TOpener opener(engine, per);
        if (!HasMainRows(engine, per.CurPeriod))
            throw Exception(QString::fromUtf16(Txt::NoMainRows).arg(per.PeriodText(1)));
        const std::vector<TCardLoopCard> cards = opener.Cards().ReadCards();
        StartProgress(Txt::Opening, per.PeriodText(1), int(cards.size()), Txt::StopOpen);
        const TCardLoopResult result = RunOver(opener, engine, cards, false);
        FinishProgress();
        ShowLoopProtocol(result, {}, int(cards.size()), Txt::OpenProtocol, "open_period.txt");
        if (result.Complete()) opened = WriteClosePeriod(per, true, 0);
    } catch (const EAbort&) {
        FinishProgress();
    } catch (const std::exception& e) {
        FinishProgress();
        ShowAppException(e);
    }
    for (const char* alias : {"OC_NOM", "OC_MOVE"}) RefreshTableForms(L(alias));
    return opened;
}

bool OpenPeriod()
{
    TOCPeriod& per = GetOCPeriod();
    const QString caption = T(Txt::OpenCaption);
    const QString current = per.CurPeriod;
    const int i = per.IndexOf(current);
    // Only the latest closed period opens. The module may already stand in the month after
    // it (the close moved on): that month has no results yet, and the open goes back.
    const QString prev = per.PrevPeriod(current);
    const int p = prev.isEmpty() ? -1 : per.IndexOf(prev);
    const bool back = i < 0 && p >= 0 && per.Periods[size_t(p)].Info->Closed && LastClosedOf(per) == prev;
    const QString target = back ? prev : current;
    const char16_t* reason = nullptr;
    if (!back) {
        if (i >= 0 && per.Periods[size_t(i)].Info->Closing) reason = Txt::CloseNotDone;
        else if (i < 0) reason = Txt::NotCalculated;
        else if (!per.Periods[size_t(i)].Info->Closed) reason = Txt::NotClosed;
        else if (i < per.Count() - 1 && per.Periods[size_t(i) + 1].Info->Closed) reason = Txt::NextClosed;
    }
    if (reason) {
        QString text = T(Txt::CannotOpen) + per.PeriodText(1) + T(reason);
        if (reason != Txt::CloseNotDone) {
            text += T(Txt::OnlyLastClosed);
            const QString last = LastClosedOf(per);
            if (!last.isEmpty()) text += T(Txt::LastClosedIs) + per.PeriodText(1, last);
        }
        GetPrompts().Message(TMsgKind::Warning, caption, text, mbOK, mrOk);
        return false;
    }
    if (GetPrompts().Message(TMsgKind::Confirmation, caption, T(Txt::AskOpen) + per.PeriodText(1, target) + T(Txt::AskSuffix),
                             mbYes | mbNo | mbCancel, mrYes) != mrYes)
        return false;
    // The module's current period is moved to `period`; a failure is shown and answers false.
    const auto moveTo = [&](const QString& period) {
        try {
            WriteOCSetting(T(OCKey::Perd), period);
            per.ReadSettings(true);
            per.AmortViewPeriod = per.CurPeriod;
            return true;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    };
    if (back && !moveTo(target)) return false;
    const bool opened = OpenPeriodCore();
    // The period stays closed: the module stays where it stood.
    if (!opened && back) moveTo(current);
    if (opened)
        GetPrompts().Message(TMsgKind::Information, caption,
                             T(Txt::Opened) + T(Txt::NowCurrent) + per.PeriodText(1, per.CurPeriod), mbOK, mrOk);
    return opened;
}
