// Closing, opening and checking the periods of the run by stored queries on each server: the
// close and reopen rules with their messages, December to January both ways, the settings
// written and read again, the check's protocol, No to the check question, and a failure at
// the third department leaving everything as it was.

#include "config/config_base.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_new_close.h"
#include "oc_am_calc_fixture.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// Exercises closing, reopening and checking a month of amortisation on a small database of five
// departments with one card apiece. A test puts rows into OC_CLOSE and OC_AMORT, writes the period
// settings, queues the replies to the expected dialogs, and then calls ClosePeriodNew,
// OpenPeriodNew or CheckAmortCalculation. The queries come from a store file built by the fixture,
// so a test can replace or drop one. Results are judged by a text snapshot of the tables and
// settings, and by a log of query names and macro values. Replies must be queued before the call,
// and the log emptied, or earlier entries mix in.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Both overloads sit in Qt's own namespace, where argument-dependent lookup from GoogleTest finds
// them. A list that fails a comparison then prints on one line, as in [a | b].
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

using namespace octest;

// The literals contain Cyrillic text, so they are decoded explicitly as UTF-8.
QString S(const char* text) { return QString::fromUtf8(text); }

// One query of the test store. The name is also the key by which MakeStore replaces or drops it,
// and rows becomes ReturnsRows, true only for the counting query.
struct TStoredQuery {
    const char* name;
    const char* sql;
    bool rows;
};

// The carry moves SAM of the period's rows into S_IZNOC of the cards and marks them; the
// month queries log the department each ran for; the expected count is the department's
// cards in movements.
const TStoredQuery kQueries[] = {
    {"OC_UPD_NOM",
     "UPDATE OC_NOM SET S_IZNOC = COALESCE(S_IZNOC, 0) %4:s (SELECT COALESCE(SUM(a.SAM), 0) FROM OC_AMORT a "
     "WHERE a.COD = OC_NOM.COD AND a.PERIOD = %s) WHERE COD IN (SELECT am.COD FROM OC_AMORT am WHERE am.PERIOD = %0:s "
     "AND %s AND %s AND %s AND COALESCE(am.ON_CARD, 0) = CASE WHEN '%s' = '-' THEN 1 ELSE 0 END);\n"
     "UPDATE OC_AMORT SET ON_CARD = CASE WHEN '%4:s' = '-' THEN 0 ELSE 1 END WHERE PERIOD = %0:s",
     false},
    {"OC_CLOSE_MON",
     "INSERT INTO MON_LOG (PERIOD, OTDEL, KIND) SELECT DISTINCT %s, mov.OTDEL, 'C' FROM OC_MOVE mov WHERE %s OR %s", false},
    {"OC_OPEN_MON",
     "INSERT INTO MON_LOG (PERIOD, OTDEL, KIND) SELECT DISTINCT %s, mov.OTDEL, 'O' FROM OC_MOVE mov WHERE %s OR %s", false},
    {"OC_CNT_CLOSE",
     "SELECT COUNT(DISTINCT mov.COD) + d.EXPECTED FROM OC_MOVE mov, OTDEL d WHERE %s <> '' AND %s AND %s AND %s AND "
     "(%s OR 1=1) AND d.COD = mov.OTDEL GROUP BY d.EXPECTED",
     true},
};

// Counts plain %s only: in indexed forms such as %4:s or %0:s the percent sign and the s are not
// adjacent, so they reuse a value without adding one. OC_UPD_NOM gives 5, which matches the five
// values logged when it runs, and OC_CLOSE_MON gives 3.
int Placeholders(const QString& sql)
{
    int n = 0;
    for (qsizetype i = sql.indexOf(QLatin1String("%s")); i >= 0; i = sql.indexOf(QLatin1String("%s"), i + 2)) ++n;
    return n;
}

// Five cards start with S_IZNOC 100, a total of 500, and the sums expected in the tests (530, 480,
// 450) are counted from there. The fixture also owns the query store and the observer that records
// which queries ran.
class OCNewCloseTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(S("OC_AMORT"), Text("PERIOD", 6) + Numbers({"COD", "SUBCOD", "SAM", "ON_CARD"}) + Text("OTDEL", 10));
        DescribeTable(S("OC_NOM"), Numbers({"COD", "SUBCOD", "S_IZNOC"}) + Text("OTDEL", 10));
        DescribeTable(S("OC_MOVE"), Numbers({"COD"}) + Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("PERIOD", 6));
        DescribeTable(S("OTDEL"), Text("COD", 10) + Text("D_NAME", 40) + Numbers({"EXPECTED"}));
        DescribeTable(S("MON_LOG"), Text("PERIOD", 6) + Text("OTDEL", 10) + Text("KIND", 1));
        // PERIOD is left out of the key on purpose of the failure test: a mark planted under
        // another period still collides with the department's next insert. It also means a second
        // close or reopen fails unless MON_LOG is emptied first.
        Run(S("CREATE UNIQUE INDEX MON_LOG_U ON MON_LOG (OTDEL, KIND)"));
        DescribeClose();

        // By name the departments come А, Б, В, Г, Д; the last one's code holds an apostrophe.
        const char* const departments[][2] = {{"01", "А-цех"}, {"02", "Б-склад"}, {"03", "В-гараж"}, {"04", "Г-офис"},
                                              {"O'K", "Д-двор"}};
        // Card numbers follow the departments: card 1 belongs to 01, card 2 to 02, and card 5 to
        // O'K.
        int cod = 0;
        for (const auto& [code, name] : departments) {
            ++cod;
            // Codes go in as parameters, so the apostrophe in O'K needs no quoting here. The same
            // parameter set serves all three inserts, though the last two use only :c.
            TParams p;
            p.CreateParam(ftString, S("c"), ptInput).SetAsString(S(code));
            p.CreateParam(ftString, S("n"), ptInput).SetAsString(S(name));
            db->Execute(S("INSERT INTO OTDEL (COD, D_NAME, EXPECTED) VALUES (:c, :n, 0)"), &p);
            db->Execute(S("INSERT INTO OC_NOM (COD, SUBCOD, S_IZNOC, OTDEL) VALUES (%1, 1, 100, :c)").arg(cod), &p);
            // OTDEL and OTD_OLD hold the same code, so both halves of the month queries' OR match
            // this row; their DISTINCT still yields one mark for a department.
            db->Execute(S("INSERT INTO OC_MOVE (COD, OTDEL, OTD_OLD, PERIOD) VALUES (%1, :c, :c, '202501')").arg(cod), &p);
        }
        SetCurrent(S("202601"));
        MakeStore({});
        // The group before the first dot is cut off, so an entry reads like
        // OC_CLOSE_MON|'202601'|... with the macro values in order. The replaced observer is kept
        // so that TearDown can put it back.
        previousObserver = SetNewAmortQueryObserver([this](const QString& alias, const QStringList& values) {
            seen << alias.section(u'.', 1) + u'|' + values.join(u'|');
        });
    }
    void TearDown() override
    {
        // The fixture's observer captures this, so it has to be taken out before the fixture is
        // destroyed.
        SetNewAmortQueryObserver(previousObserver);
        TConfigBase store;
        // Loading a store with no queries in it keeps this test's replaced or dropped queries from
        // reaching whatever runs next.
        const QString empty = storeDir.File(S("empty.dat"));
        if (store.Create(empty)) {
            store.SetSign(2, S("QR"));
            store.Close();
            QueryMan().Path = empty;
            QueryMan().Load();
        }
        OCTest::TearDown();
    }

    void Run(const QString& sql) { db->Execute(sql); }
    // Writes the current and last closed periods to the settings. With no last closed period a
    // single space is stored, which Stored trims back to an empty string.
    void SetCurrent(const QString& p, const QString& lastClosed = {})
    {
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), p));
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperClose"), lastClosed.isEmpty() ? S(" ") : lastClosed));
    }
    // Rows of amortisation of the period for the five cards, SAM 10 each; `carried` of them
    // already in the cards.
    void AddRows(const char* p, int carried)
    {
        // With carried = 2, cards 1 and 2 get ON_CARD 1 and cards 3 to 5 get 0. Only the mark is
        // set: S_IZNOC is not raised for the carried cards, which matters for the sums after a
        // reopen.
        for (int cod = 1; cod <= 5; ++cod)
            Run(S("INSERT INTO OC_AMORT (PERIOD, COD, SUBCOD, SAM, ON_CARD, OTDEL) SELECT '%1', COD, 1, 10, %2, OTDEL "
                  "FROM OC_NOM WHERE COD = %3")
                    .arg(S(p))
                    .arg(cod <= carried ? 1 : 0)
                    .arg(cod));
    }
    // Builds a fresh store from kQueries and loads it. A pair in replaced substitutes the SQL of
    // the query with that name, and empty SQL leaves the query out altogether. Since each store
    // starts from kQueries again, changes made by an earlier call do not carry over.
    void MakeStore(const std::vector<std::pair<QString, QString>>& replaced)
    {
        // The counter gives each store its own file name, so a later call does not write over a
        // file loaded before.
        const QString path = storeDir.File(S("q%1.dat").arg(++stores));
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, S("QR"));
        for (const TStoredQuery& q : kQueries) {
            TQueryInfo info;
            info.Group = S("Расчет_Амортизации");
            info.Name = S(q.name);
            info.DatabaseName = S("TRAMIN");
            info.ReturnsRows = q.rows;
            info.SQL = S(q.sql);
            for (const auto& [name, sql] : replaced)
                if (name == info.Name) info.SQL = sql;
            if (info.SQL.isEmpty()) continue;
            // One macro parameter is stored for each plain %s. The initial 1=0 is a false
            // condition, so a macro left at it in a WHERE clause would match nothing.
            for (int i = Placeholders(info.SQL); i > 0; --i) info.MacroParams.Add()->Value = S("1=0");
            info.Save(store);
        }
        // The store is closed before QueryMan is pointed at the file and loads it.
        store.Close();
        QueryMan().Path = path;
        QueryMan().Load();
    }
    // Flattens a result into one string: fields joined by a colon, rows by a space, as in
    // "202512:1 202601:0". No rows gives an empty string, so callers need an ORDER BY for a stable
    // text.
    QString Select(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = S("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                // NULL becomes a dash, which keeps it apart from zero and from an empty string.
                // Trimming removes the padding of fixed-width text.
                row << (f.IsNull() ? S("-") : f.AsString().trimmed());
            }
            out << row.join(u':');
        }
        return out.join(u' ');
    }
    QString Close() { return Select(S("SELECT PERIOD, CLOSE_FLAG FROM OC_CLOSE ORDER BY PERIOD")); }
    QString Wear() { return Select(S("SELECT SUM(S_IZNOC) FROM OC_NOM")); }
    QString Carried() { return Select(S("SELECT PERIOD, SUM(ON_CARD) FROM OC_AMORT GROUP BY PERIOD ORDER BY PERIOD")); }
    // Rows of period 199901 are the marks planted to provoke a failure; they are left out so that
    // only marks written by the operations show.
    QString Log() { return Select(S("SELECT KIND, OTDEL FROM MON_LOG WHERE PERIOD <> '199901' ORDER BY KIND, OTDEL")); }
    QString Stored(const char16_t* key)
    {
        TDescript& d = Setting(1, key);
        QString v;
        cfg->IncConfigChangeCount();
        cfg->ReadStr(d, v);
        return v.trimmed();
    }
    // What the whole state reads as, for "nothing changed".
    QString State()
    {
        // Covers the tables and the stored settings only. The period object in memory is not part
        // of it, so tests that care about CurPeriod compare that separately.
        return Close() + u'|' + Wear() + u'|' + Carried() + u'|' + Log() + u'|' + Stored(u"cfg_OCperd") + u'|' +
               Stored(u"cfg_OCperClose");
    }
    // Returns the log and empties it in one step. Calling it just before an operation discards
    // older entries, so the next call returns that operation's queries alone.
    QStringList TakeSeen() { return std::exchange(seen, {}); }

    // Holds the queued replies and records the dialogs shown; AllAnswered tells whether any reply
    // was left unused.
    ScriptedPrompts prompts;
    TempFolder storeDir;
    int stores = 0;
    QStringList seen;
    TNewAmortQueryObserver previousObserver;
};

// The expected macro values of a month query: %1 is the period and %2 the department code, used
// twice. For 202601 and 01 this gives '202601'|(mov.OTDEL='01')|(mov.OTD_OLD='01').
const QString kMonthValues = S("'%1'|(mov.OTDEL='%2')|(mov.OTD_OLD='%2')");

// Lists the log entries expected for the first departments, in the order of their names. O'K
// appears with its apostrophe doubled, as it must stand inside an SQL literal. A smaller count
// describes a run that stopped early: 3 means it ended at department 03.
QStringList MonthQueries(const char* kind, const char* p, int departments = 5)
{
    const char* const codes[] = {"01", "02", "03", "04", "O''K"};
    QStringList out;
    for (int i = 0; i < departments; ++i) out << S(kind) + u'|' + kMonthValues.arg(S(p), S(codes[i]));
    return out;
}

TEST_P(OCNewCloseTest, TheCloseRulesRefuseAskOrCloseInTheirOrder)
{
    // Choice 0 in the close dialog, which closes without the check.
    const std::pair<int, const char*> kFirst{0, nullptr};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> close;  // OC_CLOSE before
        const char* current;
        // The answers in order; a null fragment answers the choice dialog with that index.
        std::vector<std::pair<int, const char*>> answers;
        bool closed;
        const char* closeAfter;
    };
    // The rows walk through the rules one by one. With 202511 and 202601 listed, 202512 is absent
    // and the close is refused, yet 202601 alone is accepted because nothing precedes it. Choice
    // -1 stands for a cancelled dialog. A month without a row in OC_CLOSE may still be closed
    // after a Yes, and its row is then added.
    const Case cases[] = {
        {"no row, No", {}, "202601", {{mrNo, "таблице амортизации.\nПродолжить"}, {mrOk, "\nТекущий период еще не расчитан"}}, false, ""},
        {"no row, Yes", {}, "202601", {{mrYes, "Не обнаружено записей"}, kFirst, {mrOk, "Закрытие периода прошло успешно "}}, true, "202601:1"},
        {"already closed", {{"202601", 1}}, "202601", {{mrOk, "\nТекущий период уже закрыт"}}, false, "202601:1"},
        {"gap before", {{"202511", 1}, {"202601", 0}}, "202601", {{mrOk, "\nПредыдущий период еще не расчитан"}}, false,
         "202511:1 202601:0"},
        {"previous open", {{"202512", 0}, {"202601", 0}}, "202601", {{mrOk, "\nПредыдущий период еще не закрыт"}}, false,
         "202512:0 202601:0"},
        {"cancelled", {{"202512", 1}, {"202601", 0}}, "202601", {{-1, nullptr}, {mrOk, "Закрытие периода отменено ..."}}, false,
         "202512:1 202601:0"},
        {"first in list", {{"202601", 0}}, "202601", {kFirst, {mrOk, "Закрытие периода прошло успешно "}}, true, "202601:1"},
        {"previous closed", {{"202512", 1}, {"202601", 0}}, "202601", {kFirst, {mrOk, "прошло успешно"}}, true,
         "202512:1 202601:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(S("DELETE FROM OC_CLOSE"));
        for (const auto& [p, flag] : c.close) AddClose(S(p), flag);
        SetCurrent(S(c.current));
        for (const auto& [answer, fragment] : c.answers)
            fragment ? prompts.Answer(answer, S(fragment)) : prompts.AnswerChoice(answer);
        // Taken after the case's rows and settings are in place, so a refusal is compared with the
        // case's own starting point.
        const QString before = State();
        TakeSeen();
        EXPECT_EQ(ClosePeriodNew(), c.closed);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Close(), S(c.closeAfter));
        if (c.closed) {
            EXPECT_EQ(Stored(u"cfg_OCperd"), S("202602"));
            EXPECT_EQ(Stored(u"cfg_OCperClose"), S("202601"));
            EXPECT_EQ(period.CurPeriod, S("202602"));
            EXPECT_EQ(period.LastClosed, S("202601"));
            EXPECT_EQ(period.AmortViewPeriod, S("202602"));
            // OC_AMORT is empty in this test, so no carry is expected, only the month query for
            // the five departments.
            EXPECT_EQ(TakeSeen(), MonthQueries("OC_CLOSE_MON", "202601"));
        } else {
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(TakeSeen().isEmpty());
        }
        // Without this the next closing case would break the unique index on department and kind.
        Run(S("DELETE FROM MON_LOG"));
    }
    ASSERT_FALSE(prompts.choices.empty());
    const TAskChoiceArgs& asked = prompts.choices.back();
    EXPECT_TRUE(asked.caption.startsWith(S("Закрытие периода "))) << asked.caption.toStdString();
    // The order of the items gives the indexes used throughout: 0 closes without checks, 1 runs
    // the check by department first.
    EXPECT_EQ(asked.items, (QStringList{S("Закрыть период без проверок."), S("Закрыть период с проверкой по отделам.")}));
    EXPECT_EQ(asked.defaultIndex, 0);
}

TEST_P(OCNewCloseTest, ClosingCarriesOnlyWhatIsNotCarriedAndDecemberGoesToJanuary)
{
    // Cards 1 and 2 are marked as carried already, so the close may add 10 only to cards 3, 4 and
    // 5: 500 + 30 = 530.
    AddRows("202512", 2);
    AddClose(S("202512"), 0);
    SetCurrent(S("202512"));
    prompts.AnswerChoice(0);
    prompts.Answer(mrOk, S("Закрытие периода прошло успешно "));
    ASSERT_TRUE(ClosePeriodNew());
    // A success is told under the information icon, not a warning.
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    // Three cards received their 10, the two carried already kept theirs.
    EXPECT_EQ(Wear(), S("530"));
    EXPECT_EQ(Carried(), S("202512:5"));
    // After the period come three conditions left open as 1=1, then the sign. With + the query
    // takes rows whose ON_CARD is 0 and sets the mark to 1; with - it does the reverse.
    QStringList expected{S("OC_UPD_NOM|'202512'|1=1|1=1|1=1|+")};
    expected << MonthQueries("OC_CLOSE_MON", "202512");
    EXPECT_EQ(TakeSeen(), expected);
    EXPECT_EQ(Log(), S("C:01 C:02 C:03 C:04 C:O'K"));
    EXPECT_EQ(Stored(u"cfg_OCperd"), S("202601"));
    EXPECT_EQ(Stored(u"cfg_OCperClose"), S("202512"));
    // Both are stored for every working date, so the value read on any day is the one written.
    EXPECT_EQ(Rows(S("cfg_OCperd")), QStringList{S("1900-01-01..2095-12-07=202601")});
    EXPECT_EQ(Rows(S("cfg_OCperClose")), QStringList{S("1900-01-01..2095-12-07=202512")});

    // January, without results, opens back to December, and December's carry is taken out of
    // the cards: an open month is not in them.
    Run(S("DELETE FROM MON_LOG"));
    prompts.Answer(mrYes, S("Вы хотите открыть предыдущий период "));
    prompts.Answer(mrOk, S("Открытие периода прошло успешно"));
    ASSERT_TRUE(OpenPeriodNew());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    expected = QStringList{S("OC_UPD_NOM|'202512'|1=1|1=1|1=1|-")};
    expected << MonthQueries("OC_OPEN_MON", "202512");
    EXPECT_EQ(TakeSeen(), expected);
    EXPECT_EQ(Close(), S("202512:0"));
    EXPECT_EQ(Stored(u"cfg_OCperd"), S("202512"));
    // December was the only closed month, so once it is open no last closed period remains.
    EXPECT_EQ(Stored(u"cfg_OCperClose"), QString());
    EXPECT_EQ(period.AmortViewPeriod, S("202512"));
    // All five rows are marked by now, so the reopen takes out 5 x 10: 530 - 50 = 480. It does not
    // return to 500 because AddRows marked two cards as carried without adding their 10.
    EXPECT_EQ(Wear(), S("480"));
    EXPECT_EQ(Carried(), S("202512:0"));
}

TEST_P(OCNewCloseTest, TheReopenRulesAskOrRefuseInTheirOrder)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> close;
        const char* current;
        const char* lastClosed;
        std::vector<std::pair<int, const char*>> answers;
        const char* opened;  // null: nothing opened
        const char* closeAfter;
    };
    // A closed following month blocks the reopen even when the current one is closed. Otherwise a
    // closed current month is offered first, then a closed previous one. When the current month
    // has no row, the previous month must also equal the stored last closed period: with 202512
    // closed but 202511 stored, the reopen is refused.
    const Case cases[] = {
        {"next closed", {{"202601", 1}, {"202602", 1}}, "202601", "202602", {{mrOk, "\nСледующий период уже закрыт"}}, nullptr,
         "202601:1 202602:1"},
        {"previous, Yes", {{"202512", 1}, {"202601", 0}}, "202601", "202512",
         {{mrYes, "Вы хотите открыть предыдущий период "}, {mrOk, "Открытие периода прошло успешно"}}, "202512",
         "202512:0 202601:0"},
        {"previous, No", {{"202512", 1}, {"202601", 0}}, "202601", "202512", {{mrNo, "открыть предыдущий период "}}, nullptr,
         "202512:1 202601:0"},
        {"previous open", {{"202512", 0}, {"202601", 0}}, "202601", "", {{mrOk, "Текущий и предыдущий периоды не закрыты."}},
         nullptr, "202512:0 202601:0"},
        {"absent, previous last closed", {{"202511", 1}, {"202512", 1}}, "202601", "202512",
         {{mrYes, "открыть предыдущий период "}, {mrOk, "прошло успешно"}}, "202512", "202511:1 202512:0"},
        {"absent, previous not last closed", {{"202512", 1}}, "202601", "202511",
         {{mrOk, "Текущий и предыдущий периоды не закрыты."}}, nullptr, "202512:1"},
        {"current closed", {{"202601", 1}}, "202601", "202601",
         {{mrYes, "Вы хотите открыть текущий период "}, {mrOk, "прошло успешно"}}, "202601", "202601:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(S("DELETE FROM OC_CLOSE"));
        // Rows left from the preceding case would be counted in this case's carry and in Carried.
        Run(S("DELETE FROM OC_AMORT"));
        for (const auto& [p, flag] : c.close) AddClose(S(p), flag);
        SetCurrent(S(c.current), S(c.lastClosed));
        // The month after the one opened is in the cards.
        if (c.opened) AddRows(period.NextPeriod(S(c.opened)).toLatin1().constData(), 5);
        for (const auto& [answer, fragment] : c.answers) prompts.Answer(answer, S(fragment));
        const QString before = State();
        TakeSeen();
        EXPECT_EQ(OpenPeriodNew(), c.opened != nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Close(), S(c.closeAfter));
        if (c.opened) {
            const QString next = period.NextPeriod(S(c.opened));
            // Only the month after the opened one has rows here, so a single reversal is expected,
            // and for that month: opening 202512 takes out 202601. In the test before this one
            // only December had rows, and December itself was reversed.
            QStringList expected{S("OC_UPD_NOM|'") + next + S("'|1=1|1=1|1=1|-")};
            expected << MonthQueries("OC_OPEN_MON", c.opened);
            EXPECT_EQ(TakeSeen(), expected);
            EXPECT_EQ(Carried(), next + S(":0"));
            // The five rows are marked as carried without having been added, so taking them out
            // gives 500 - 50 = 450.
            EXPECT_EQ(Wear(), S("450"));
            EXPECT_EQ(Stored(u"cfg_OCperd"), S(c.opened));
            EXPECT_EQ(period.CurPeriod, S(c.opened));
            EXPECT_EQ(period.AmortViewPeriod, S(c.opened));
            // Puts the cards back to a total of 500 for the next case; a refused case has not
            // touched them.
            Run(S("UPDATE OC_NOM SET S_IZNOC = 100"));
        } else {
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(TakeSeen().isEmpty());
        }
        Run(S("DELETE FROM MON_LOG"));
    }
    // The last closed period follows the list.
    EXPECT_EQ(Stored(u"cfg_OCperClose"), QString());
}

TEST_P(OCNewCloseTest, AFailureAtTheThirdDepartmentLeavesEverythingAsItWas)
{
    AddRows("202601", 0);
    AddClose(S("202512"), 1);
    AddClose(S("202601"), 0);
    SetCurrent(S("202601"), S("202512"));
    // The third department by name already has its mark: its insert breaks the unique index.
    Run(S("INSERT INTO MON_LOG (PERIOD, OTDEL, KIND) VALUES ('199901', '03', 'C')"));
    const QString before = State();
    prompts.AnswerChoice(0);
    // Two messages are expected in this order: the failed query's own, naming it, and then the
    // advice to repeat the close.
    prompts.Answer(mrOk, S("OC_CLOSE_MON"));
    prompts.Answer(mrOk, S("К сожалению, закрытие периода придется повторить "));
    EXPECT_FALSE(ClosePeriodNew());
    EXPECT_TRUE(prompts.AllAnswered());
    // The carry and the first two departments ran, then nothing further.
    QStringList expected{S("OC_UPD_NOM|'202601'|1=1|1=1|1=1|+")};
    // Department 03 is in the log although its insert fails: the observer records the attempt, not
    // the outcome. Departments 04 and O'K must be absent.
    expected << MonthQueries("OC_CLOSE_MON", "202601", 3);
    EXPECT_EQ(TakeSeen(), expected);
    // The carry had added 50 to the cards and two departments had their marks, so equality here
    // shows that all of it was undone together.
    EXPECT_EQ(State(), before);
    EXPECT_EQ(period.CurPeriod, S("202601"));
    EXPECT_EQ(List(), (QStringList{S("202512:closed"), S("202601:open")}));

    // The same on opening.
    Run(S("DELETE FROM MON_LOG"));
    // The planted mark now has kind O, since the index treats closing and opening marks of a
    // department separately.
    Run(S("INSERT INTO MON_LOG (PERIOD, OTDEL, KIND) VALUES ('199901', '03', 'O')"));
    const QString beforeOpen = State();
    prompts.Answer(mrYes, S("Вы хотите открыть предыдущий период "));
    prompts.Answer(mrOk, S("OC_OPEN_MON"));
    prompts.Answer(mrOk, S("К сожалению, открытие  периода придется повторить..."));
    EXPECT_FALSE(OpenPeriodNew());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(State(), beforeOpen);

    // A missing month query: its message, then the same.
    Run(S("DELETE FROM MON_LOG"));
    MakeStore({{S("OC_CLOSE_MON"), QString()}});
    prompts.AnswerChoice(0);
    prompts.Answer(mrOk, S("Нет запроса с псевдонимом Расчет_Амортизации.OC_CLOSE_MON"));
    prompts.Answer(mrOk, S("придется повторить"));
    // This snapshot also serves the two failures below, so nothing between them may change the
    // tables or the settings.
    const QString beforeMissing = State();
    EXPECT_FALSE(ClosePeriodNew());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(State(), beforeMissing);

    // An abort inside the carry (a step that stops without a message of its own) is told as
    // well, and changes nothing.
    {
        // Takes the place of the fixture's observer for this block, so nothing is added to the log
        // meanwhile. EAbort brings no message of its own, which is why just the advice to repeat
        // is queued.
        const TNewAmortQueryObserver seeing = SetNewAmortQueryObserver([](const QString& alias, const QStringList&) {
            if (alias.endsWith(S("OC_UPD_NOM"))) throw EAbort();
        });
        prompts.AnswerChoice(0);
        prompts.Answer(mrOk, S("К сожалению, закрытие периода придется повторить "));
        EXPECT_FALSE(ClosePeriodNew());
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(State(), beforeMissing);
        SetNewAmortQueryObserver(seeing);
    }

    // A failing carry is shown once, and also changes nothing.
    MakeStore({{S("OC_UPD_NOM"), S("UPDATE NO_SUCH_TABLE SET X = %s %s %s %s %s")}});
    prompts.AnswerChoice(0);
    // The replacement SQL keeps five %s, so the carry still receives its usual values and fails on
    // the missing table instead. The rebuilt store contains OC_CLOSE_MON again.
    prompts.Answer(mrOk, S("OC_UPD_NOM"));
    prompts.Answer(mrOk, S("придется повторить"));
    EXPECT_FALSE(ClosePeriodNew());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(State(), beforeMissing);
}

TEST_P(OCNewCloseTest, TheCheckListsTheDepartmentsThatDiffer)
{
    // Card 2 then loses its row, so department 02 has one object in movements and none calculated.
    AddRows("202601", 0);
    Run(S("DELETE FROM OC_AMORT WHERE COD = 2"));
    // Department 04 expects one object more than it has.
    Run(S("UPDATE OTDEL SET EXPECTED = 1 WHERE COD = '04'"));
    period.CurPeriod = S("202601");

    // From the menu: No answers false, nothing shown.
    prompts.Answer(mrNo, S("Формировать протокол проверки?"));
    EXPECT_FALSE(CheckAmortCalculation(0));
    EXPECT_TRUE(prompts.protocols.empty());

    prompts.Answer(mrYes, S("Режим проверки служит для контроля возможности закрытия периода."));
    // False comes back for a mismatch just as for a No, so the two are told apart by whether a
    // protocol was shown.
    EXPECT_FALSE(CheckAmortCalculation(0));
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    EXPECT_EQ(prompts.protocolViews[0].Caption, S("Протокол проверки начисления амортизации по отделам:"));
    // Within the mask 0x1100, bit 0x100 must be set and 0x1000 clear.
    EXPECT_EQ(prompts.protocolViews[0].Flags & 0x1100, 0x100);
    EXPECT_EQ(prompts.protocolViews[0].Lines,
              (QStringList{S("02  Б-склад:  должно быть начислено на 1 единиц,  начислено :0"),
                           S("04  Г-офис:  должно быть начислено на 2 единиц,  начислено :1")}));
    const QStringList seenCheck = TakeSeen();
    // The log has not been emptied since the test began, so exactly five entries, one for each
    // department, also prove that the run answered No queried nothing.
    ASSERT_EQ(seenCheck.size(), 5);
    EXPECT_EQ(seenCheck[4], S("OC_CNT_CLOSE|'202601'|1=1|(mov.OTDEL='O''K')|1=1|(mov.OTD_OLD='O''K')"));

    // Closing with the check: the protocol, then the advice, and nothing closed.
    AddClose(S("202601"), 0);
    const QString before = State();
    prompts.AnswerChoice(1);
    prompts.Answer(mrYes, S("Формировать протокол проверки?"));
    prompts.Answer(mrOk, S("После анализа протокола расхожденний, вернитесь к закрытию снова ..."));
    EXPECT_FALSE(ClosePeriodNew());
    // The views accumulate over the test: one from the check on its own and one from this close.
    // The count stays at 2 from here on, as later checks show no protocol.
    EXPECT_EQ(prompts.protocolViews.size(), 2u);
    // No to the check question cancels the close instead of closing unchecked.
    prompts.AnswerChoice(1);
    prompts.Answer(mrNo, S("Формировать протокол проверки?"));
    prompts.Answer(mrOk, S("Закрытие периода отменено ..."));
    EXPECT_FALSE(ClosePeriodNew());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(State(), before);

    // Everything matching: true, no protocol, and the check lets the close go on.
    Run(S("UPDATE OTDEL SET EXPECTED = 0"));
    // Gives card 2 its row back. With EXPECTED at 0 throughout, each department needs one object
    // and has one.
    Run(S("INSERT INTO OC_AMORT (PERIOD, COD, SUBCOD, SAM, ON_CARD, OTDEL) VALUES ('202601', 2, 1, 10, 0, '02')"));
    prompts.Answer(mrYes, S("Формировать протокол проверки?"));
    EXPECT_TRUE(CheckAmortCalculation(0));
    prompts.AnswerChoice(1);
    prompts.Answer(mrYes, S("Формировать протокол проверки?"));
    prompts.Answer(mrOk, S("Закрытие периода прошло успешно "));
    EXPECT_TRUE(ClosePeriodNew());
    EXPECT_EQ(prompts.protocolViews.size(), 2u);

    // A missing count query ends the check with its message and no protocol.
    MakeStore({{S("OC_CNT_CLOSE"), QString()}});
    prompts.Answer(mrYes, S("Формировать протокол проверки?"));
    prompts.Answer(mrOk, S("Нет запроса с псевдонимом Расчет_Амортизации.OC_CNT_CLOSE"));
    // A query missing from the store also yields false, so a check that could not run is not taken
    // for a match.
    EXPECT_FALSE(CheckAmortCalculation(0));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.protocolViews.size(), 2u);
}

TEST_P(OCNewCloseTest, StoredPeriodsThatAreNotYearAndMonthRefuseTheOperation)
{
    AddClose(S("202601"), 0);
    // Six characters long, like a proper period, but with a dash in it, so a test of length alone
    // would let it through.
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), S("2026-1")));
    const QString before = State();
    // Without a text fragment the reply is not tied to a particular wording; the second message
    // must name the setting. The pair is queued again for the reopen.
    prompts.Answer(mrOk);  // the period object's own warning
    prompts.Answer(mrOk, S("cfg_OCperd"));
    EXPECT_FALSE(ClosePeriodNew());
    prompts.Answer(mrOk);
    prompts.Answer(mrOk, S("cfg_OCperd"));
    EXPECT_FALSE(OpenPeriodNew());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(TakeSeen().isEmpty());
    EXPECT_EQ(State(), before);
}

// Runs the tests of this fixture once on SQLite and once on Firebird, so the SQL in kQueries has
// to be valid on both.
INSTANTIATE_TEST_SUITE_P(Drivers, OCNewCloseTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
