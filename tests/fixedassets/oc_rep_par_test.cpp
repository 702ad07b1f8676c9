// The report parameters of the movement report and the object list: the shipped table of
// parameter sets, the condition of every entry with values and with blanks on each server
// kind's literals, the refused answers, the titles of both modes and every title kind,
// END_DATE, the entry and template of every choice of the window, the damaged table, and the
// conditions run over the sample enterprise on each server.

#include "common/mdate.h"
#include "fixedassets/default_content_fixture.h"
#include "fixedassets/oc_rep_par.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "reports/xr_info.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <map>
#include <set>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Answers as the dialog gives them: dates as dates, codes as texts.
class Answers final : public TRepParAnswers {
public:
    Answers() = default;
    Answers(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [stem, text] : values) Set(stem, text);
    }
    void Set(const char* stem, const QString& text)
    {
        const QString s = QLatin1String(stem);
        const bool date = s == u"BEG_DATE" || s == u"END_DATE" || s == u"DPRIH" || s == u"DPOST" || s == u"DSPIS";
        bool ok = false;
        const TMDate d = TMDate::Parse(text, ok);
        values_[s] = date && ok && !text.isEmpty() ? TMValue(d) : TMValue(text);
    }
    void Set(const char* stem, const char* text) { Set(stem, S(text)); }
    TMValue Answer(const QString& stem) const override
    {
        const auto it = values_.find(stem);
        return it == values_.end() ? TMValue(QString()) : it->second;
    }

private:
    std::map<QString, TMValue> values_;
};

// Every stem of the table answered.
Answers Full()
{
    return Answers{{"BEG_DATE", "01.12.2026"}, {"END_DATE", "31.12.2026"}, {"DPRIH", "31.12.2026"},
                   {"DPOST", "31.12.2026"},    {"DSPIS", "31.12.2026"},    {"OPER_COD", "5"},
                   {"CREDIT_OPER", "01"},      {"DEBT_OPER", "02"},        {"OTDEL", "021"},
                   {"SUBCOD", "32"},           {"N_CH", "01"},             {"CH_ZT", "26"},
                   {"AMORT", "11"}};
}

class RepParTableGuard : public ::testing::Test {
protected:
    void TearDown() override { SetRepParTableText(QString()); }
};

using RepPar = RepParTableGuard;

// The shipped table: 30 entries, the movement report's on OPER_DATE, the object list's first
// row a latest date, the inventory book without title words.
TEST_F(RepPar, TheShippedTableHoldsTheThirtyParameterSets)
{
    const TRepParTable& t = RepParTable();
    struct Case {
        int index;
        int titleKind;
        QStringList stems;
    } cases[] = {
        {0, 0, {"BEG_DATE", "END_DATE"}},   {1, 1, {"BEG_DATE", "END_DATE", "OPER_COD"}},
        {2, 2, {"BEG_DATE", "END_DATE", "CREDIT_OPER", "DEBT_OPER"}},
        {3, 3, {"BEG_DATE", "END_DATE", "OTDEL"}}, {4, 5, {"BEG_DATE", "END_DATE", "SUBCOD"}},
        {5, 0, {"DPRIH"}},  {6, 6, {"DPRIH", "N_CH"}},  {10, 5, {"DPRIH", "SUBCOD"}}, {11, 8, {"DPRIH"}},
        {12, 0, {"DPOST"}}, {16, 4, {"DPOST", "AMORT"}}, {18, 0, {"DPRIH"}}, {21, 3, {"DPRIH", "OTDEL"}},
        {24, 0, {"DSPIS"}}, {29, 5, {"DSPIS", "SUBCOD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TRepParEntry& e = t.Entry(c.index);
        EXPECT_EQ(e.TitleKind, c.titleKind);
        QStringList stems;
        for (const TRepParRow& r : e.Rows) stems << r.Stem();
        EXPECT_EQ(stems, c.stems);
    }
    EXPECT_EQ(t.Entry(4).Rows[2].Field, S("M.SUBCOD"));
    EXPECT_EQ(t.Entry(0).Rows[0].Caption, S("Самая ранняя дата операции:"));
    EXPECT_EQ(t.Entry(12).Rows[0].Caption, S("Наиболее поздняя дата поступления основных средств:"));
    for (int i : {-1, 30, 1000}) {
        try {
            t.Entry(i);
            ADD_FAILURE() << i;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), S("Внутренняя ошибка: нет набора параметров отчета ") + QString::number(i));
        }
    }
}

// Every entry's condition with every answer given, on SQLite and on Firebird; with every
// answer blank, nothing but the not-disposed term of the entries 18 to 23.
TEST_F(RepPar, TheConditionOfEveryEntryWithValuesAndBlanks)
{
    const std::pair<int, const char*> cases[] = {
        {0, " AND OPER_DATE>='2026-12-01' AND OPER_DATE<='2026-12-31'"},
        {1, " AND OPER_DATE>='2026-12-01' AND OPER_DATE<='2026-12-31' AND OPER_COD=5"},
        {2, " AND OPER_DATE>='2026-12-01' AND OPER_DATE<='2026-12-31' AND CREDIT_OPER='01' AND DEBT_OPER='02'"},
        {3, " AND OPER_DATE>='2026-12-01' AND OPER_DATE<='2026-12-31' AND M.OTDEL='021'"},
        {4, " AND OPER_DATE>='2026-12-01' AND OPER_DATE<='2026-12-31' AND M.SUBCOD=32"},
        {5, " AND DPRIH<='2026-12-31'"},
        {6, " AND DPRIH<='2026-12-31' AND N_CH='01'"},
        {7, " AND DPRIH<='2026-12-31' AND CH_ZT='26'"},
        {8, " AND DPRIH<='2026-12-31' AND OTDEL='021'"},
        {9, " AND DPRIH<='2026-12-31' AND AMORT='11'"},
        {10, " AND DPRIH<='2026-12-31' AND SUBCOD=32"},
        {11, " AND DPRIH<='2026-12-31'"},
        {12, " AND DPOST<='2026-12-31'"},
        {13, " AND DPOST<='2026-12-31' AND N_CH='01'"},
        {14, " AND DPOST<='2026-12-31' AND CH_ZT='26'"},
        {15, " AND DPOST<='2026-12-31' AND OTDEL='021'"},
        {16, " AND DPOST<='2026-12-31' AND AMORT='11'"},
        {17, " AND DPOST<='2026-12-31' AND SUBCOD=32"},
        {18, " AND DPRIH<='2026-12-31' AND DSPIS IS NULL "},
        {19, " AND DPRIH<='2026-12-31' AND N_CH='01' AND DSPIS IS NULL "},
        {20, " AND DPRIH<='2026-12-31' AND CH_ZT='26' AND DSPIS IS NULL "},
        {21, " AND DPRIH<='2026-12-31' AND OTDEL='021' AND DSPIS IS NULL "},
        {22, " AND DPRIH<='2026-12-31' AND AMORT='11' AND DSPIS IS NULL "},
        {23, " AND DPRIH<='2026-12-31' AND SUBCOD=32 AND DSPIS IS NULL "},
        {24, " AND DSPIS<='2026-12-31'"},
        {25, " AND DSPIS<='2026-12-31' AND N_CH='01'"},
        {26, " AND DSPIS<='2026-12-31' AND CH_ZT='26'"},
        {27, " AND DSPIS<='2026-12-31' AND OTDEL='021'"},
        {28, " AND DSPIS<='2026-12-31' AND AMORT='11'"},
        {29, " AND DSPIS<='2026-12-31' AND SUBCOD=32"},
    };
    const Answers full = Full(), blank;
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(RepParCondition(index, full, 0).Text(), S(expected));
        QString firebird = S(expected);
        firebird.replace(QStringLiteral("'2026-"), QStringLiteral("DATE '2026-"));
        EXPECT_EQ(RepParCondition(index, full, 4).Text(), firebird);
        EXPECT_EQ(RepParCondition(index, blank, 0).Text(),
                  index >= 18 && index <= 23 ? S(" AND DSPIS IS NULL ") : QString());
    }
    // Some answers blank: only the given ones count, a code given alone among them.
    struct Partial {
        int index;
        Answers answers;
        const char* expected;
    } partial[] = {
        {0, {{"END_DATE", "31.12.2026"}}, " AND OPER_DATE<='2026-12-31'"},
        {4, {{"SUBCOD", " 32 "}}, " AND M.SUBCOD=32"},
        {2, {{"DEBT_OPER", "02"}, {"CREDIT_OPER", "   "}}, " AND DEBT_OPER='02'"},
        {10, {{"DPRIH", "15.03.2024"}, {"SUBCOD", "12"}}, " AND DPRIH<='2024-03-15' AND SUBCOD=12"},
        {11, {{"DPRIH", "01.01.2025"}, {"SUBCOD", "12"}}, " AND DPRIH<='2025-01-01'"},
        {23, {{"SUBCOD", "12"}}, " AND SUBCOD=12 AND DSPIS IS NULL "},
        // A code that names no row is still a condition.
        {9, {{"AMORT", "99999"}}, " AND AMORT='99999'"},
    };
    for (const Partial& p : partial) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(RepParCondition(p.index, p.answers, 0).Text(), S(p.expected));
    }
}

// A number row takes a whole number only, a text row becomes an escaped literal, a date row
// refuses a text that is no date: nothing typed ever reaches the statement as SQL.
TEST_F(RepPar, TypedAnswersAreLiteralsOrRefused)
{
    struct Case {
        int index;
        const char* stem;
        const char* text;
        const char* refusal;  // null: accepted, with `condition`
        const char* condition;
    } cases[] = {
        {1, "OPER_COD", "1 OR 1=1", "Значение '1 OR 1=1' не является числом", nullptr},
        {4, "SUBCOD", "32; DROP TABLE OC_MOVE", "Значение '32; DROP TABLE OC_MOVE' не является числом", nullptr},
        {10, "SUBCOD", "1.5", "Недопустимый код в условии отбора: 1.5", nullptr},
        {10, "SUBCOD", "99999999999", "Недопустимый код в условии отбора: 99999999999", nullptr},
        {0, "END_DATE", "31.02.2026", "Неверная дата: 31.02.2026", nullptr},
        {5, "DPRIH", "вчера", "Неверная дата: вчера", nullptr},
        {3, "OTDEL", "01' OR '1'='1", nullptr, " AND M.OTDEL='01'' OR ''1''=''1'"},
        {6, "N_CH", "01'--", nullptr, " AND N_CH='01''--'"},
        {4, "SUBCOD", "-3", nullptr, " AND M.SUBCOD=-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Answers a;
        a.Set(c.stem, c.text);
        if (!c.refusal) {
            EXPECT_EQ(RepParCondition(c.index, a, 0).Text(), S(c.condition));
            continue;
        }
        try {
            RepParCondition(c.index, a, 0);
            ADD_FAILURE() << "accepted";
        } catch (const ERepParRefused& e) {
            EXPECT_EQ(e.Message(), S(c.refusal));
            EXPECT_EQ(e.Stem, QLatin1String(c.stem));
        }
    }
}

// The titles of both modes and every title kind.
TEST_F(RepPar, TheTitlesOfBothModesAndEveryTitleKind)
{
    const Answers a = Full();
    const char* const period = " за период с 01.12.2026 по 31.12.2026";
    const std::pair<int, QString> movement[] = {
        {0, S(" по всему предприятию ") + S(period)},
        {1, S(" по операции 5") + S(period)},
        {2, S(" по кредитовому счету 01 дебетовому счету 02") + S(period)},
        {3, S(" по отделу 021") + S(period)},
        {4, S(" по группе ОС 32") + S(period)},
    };
    for (const auto& [index, title] : movement) EXPECT_EQ(RepParTitle(a, 0, index), title) << index;
    const std::pair<int, const char*> objects[] = {
        {5, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по всему предприятию "},
        {6, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по счету учета ОС 01"},
        {7, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по счету затрат ОС 26"},
        {8, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по отделу 021"},
        {9, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по шифру амортизации 11"},
        {10, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по группе ОС 32"},
        {11, ""},
        {12, " ПО ВСЕМУ СПИСКУ, ВКЛЮЧАЯ ПОСТУПИВШИЕ И ВЫБЫВШИЕ  по всему предприятию "},
        {17, " ПО ВСЕМУ СПИСКУ, ВКЛЮЧАЯ ПОСТУПИВШИЕ И ВЫБЫВШИЕ  по группе ОС 32"},
        {18, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ  по всему предприятию "},
        {21, " ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ  по отделу 021"},
        {24, " ВЫБЫВШИХ ИЗ ЭКСПЛУАТАЦИИ  по всему предприятию "},
        {27, " ВЫБЫВШИХ ИЗ ЭКСПЛУАТАЦИИ  по отделу 021"},
    };
    for (const auto& [index, title] : objects) EXPECT_EQ(RepParTitle(a, 1, index), S(title)) << index;
    // A blank code leaves its place empty; a failure gives no title.
    EXPECT_EQ(RepParTitle(Answers{}, 0, 3), S(" по отделу  за период с  по "));
    EXPECT_EQ(RepParTitle(a, 1, 30), QString());
}

// END_DATE takes the END_DATE row where the entry has one (never the beginning date), else
// the entry's first row, the latest date of the object list.
TEST_F(RepPar, EndDateTakesTheEndDateRowOrTheFirstRow)
{
    Answers a{{"BEG_DATE", "01.12.2026"}, {"END_DATE", "20.12.2026"}, {"DPRIH", "10.11.2026"},
              {"DPOST", "11.11.2026"},    {"DSPIS", "12.11.2026"},    {"SUBCOD", "32"}};
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(RepParEndDate(a, i), S("20.12.2026")) << i;
    for (int i : {5, 10, 11, 18, 23}) EXPECT_EQ(RepParEndDate(a, i), S("10.11.2026")) << i;
    for (int i : {12, 17}) EXPECT_EQ(RepParEndDate(a, i), S("11.11.2026")) << i;
    for (int i : {24, 29}) EXPECT_EQ(RepParEndDate(a, i), S("12.11.2026")) << i;
    EXPECT_EQ(RepParEndDate(Answers{}, 0), QString());

    // The template's parameters: the title and the date filled, the company named, none asked.
    TXRInfo info;
    info.Params = std::make_unique<TXRParams>();
    for (const char* name : {"COMPANY", "rep_title", "END_DATE", "OTHER"}) {
        TXRParam* p = info.Params->Add();
        p->Name = QLatin1String(name);
        p->Value = QStringLiteral("kept");
    }
    SetRepParams(0, info, 4, a, S("ООО Ромашка"));
    EXPECT_EQ(info.Params->Find(QStringLiteral("COMPANY"))->Value, S("ООО Ромашка"));
    EXPECT_EQ(info.Params->Find(QStringLiteral("REP_TITLE"))->Value, S(" по группе ОС 32 за период с 01.12.2026 по 20.12.2026"));
    EXPECT_EQ(info.Params->Find(QStringLiteral("END_DATE"))->Value, S("20.12.2026"));
    EXPECT_EQ(info.Params->Find(QStringLiteral("OTHER"))->Value, S("kept"));
    for (int i = 0; i < info.Params->Count(); ++i) EXPECT_EQ(info.Params->Items(i)->Visible, 0);
}

// The entry and the template of the object list for every way and view; the movement
// report's templates.
TEST_F(RepPar, TheEntryAndTemplateOfEveryChoice)
{
    // Rows: the way 0 to 5; columns: the view 0 to 7.
    const int entries[6][8] = {
        {5, 5, 12, 12, 18, 18, 24, 24},  {6, 6, 13, 13, 19, 19, 25, 25},  {7, 7, 14, 14, 20, 20, 26, 26},
        {8, 8, 15, 15, 21, 21, 27, 27},  {9, 9, 16, 16, 22, 22, 28, 28}, {10, 10, 17, 17, 23, 23, 29, 29},
    };
    for (int way = 0; way < 6; ++way)
        for (int view = 0; view < 8; ++view) {
            EXPECT_EQ(ObjectListEntry(way, view), entries[way][view]) << way << ' ' << view;
            EXPECT_EQ(ObjectListTemplate(way, view), view % 2 ? S("OC_REP1") : S("OC_REP2")) << way << ' ' << view;
        }
    // The inventory book: entry 11 and its template whatever the view.
    for (int view = 0; view < 8; ++view) {
        EXPECT_EQ(ObjectListEntry(6, view), 11);
        EXPECT_EQ(ObjectListTemplate(6, view), S("OC_INW_BOOK"));
    }
    EXPECT_EQ(MovementTemplate(1, 0), S("OC_MOVE1"));
    EXPECT_EQ(MovementTemplate(0, 0), S("OC_MOVE2"));
    EXPECT_EQ(MovementTemplate(1, 1), S("OC_MOVE3"));
    EXPECT_EQ(MovementTemplate(0, 1), S("OC_MOVE4"));
}

// A damaged table names its line; every use then gives that message, until a sound one.
TEST_F(RepPar, ADamagedTableNamesItsLine)
{
    const QString shipped = [] {
        QFile f(RepParTableFileName());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }();
    const auto lineOf = [&](const QString& text) {
        const QStringList lines = shipped.split(u'\n');
        return int(lines.indexOf(text)) + 1;
    };
    const QString entry4 = QStringLiteral("entry\t4\t5");
    struct Case {
        QString text;
        QString message;
    } cases[] = {
        {QString(shipped).replace(entry4, QStringLiteral("entry\t4\t9")),
         S("Повреждена таблица параметров отчетов :/default/OC_REPPAR.TSV, строка %1: entry\t4\t9").arg(lineOf(entry4))},
        {QString(shipped).replace(entry4, QStringLiteral("entry\t5\t5")),
         S("Повреждена таблица параметров отчетов :/default/OC_REPPAR.TSV, строка %1: entry\t5\t5").arg(lineOf(entry4))},
        {QString(shipped).replace(S("OPER_COD\t2\t2"), S("OPER COD\t2\t2")),
         S("Повреждена таблица параметров отчетов :/default/OC_REPPAR.TSV, строка %1: row\tКод операции:\tOPER COD\t2\t2")
             .arg(lineOf(S("row\tКод операции:\tOPER_COD\t2\t2")))},
        {QString(shipped).replace(S("DPRIH\t9\t0"), S("DPRIH\t9\t1")), QString()},
        {shipped.left(shipped.indexOf(S("entry\t29"))), S("нет всех 30 наборов параметров")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        SetRepParTableText(c.text);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                RepParTable();
                ADD_FAILURE() << "read";
            } catch (const Exception& e) {
                if (c.message.isEmpty()) EXPECT_TRUE(e.Message().startsWith(S("Повреждена таблица параметров отчетов ")));
                else EXPECT_TRUE(e.Message().endsWith(c.message)) << e.Message().toStdString();
            }
        }
    }
    SetRepParTableText(QString());
    EXPECT_EQ(RepParTable().Entry(29).RowCount(), 2);
}

// The conditions run over the sample enterprise on each server: the rows they select are
// the ones the answers mean, worked out here from the rows themselves.
class RepParRows : public defaultcontent::DefaultContentTest {};

TEST_P(RepParRows, TheConditionsSelectTheRowsTheAnswersMean)
{
    struct Card {
        QString cod, subcod, otdel, amort, chzt;
        QDate dprih, dpost, dspis;
    };
    std::vector<Card> cards;
    for (const QString& line : Column(QStringLiteral(
             "SELECT COD, SUBCOD, OTDEL, AMORT, CH_ZT, DPRIH, DPOST, DSPIS FROM OC_NOM ORDER BY COD"))) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 8) << line.toStdString();
        const auto date = [](const QString& t) {
            if (t == u"-") return QDate();
            const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
            return iso.isValid() ? iso : QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
        };
        cards.push_back({f[0], f[1], f[2], f[3], f[4], date(f[5]), date(f[6]), date(f[7])});
    }
    ASSERT_GE(cards.size(), 10u);
    // One card disposed, so that the disposed views have a row.
    Run(QStringLiteral("UPDATE OC_NOM SET DSPIS = DPRIH WHERE COD = ") + cards[3].cod);
    cards[3].dspis = cards[3].dprih;
    const QDate latest = cards[5].dprih;
    const QString group = cards[5].subcod, otdel = cards[5].otdel, amort = cards[5].amort;
    ASSERT_TRUE(latest.isValid());
    struct Case {
        int index;
        Answers answers;
        std::function<bool(const Card&)> means;
    } cases[] = {
        {5, {{"DPRIH", latest.toString(u"dd.MM.yyyy").toLatin1().constData()}},
         [&](const Card& c) { return c.dprih.isValid() && c.dprih <= latest; }},
        {8, {{"OTDEL", otdel.toLatin1().constData()}}, [&](const Card& c) { return c.otdel == otdel; }},
        {9, {{"AMORT", amort.toLatin1().constData()}}, [&](const Card& c) { return c.amort == amort; }},
        {10, {{"DPRIH", latest.toString(u"dd.MM.yyyy").toLatin1().constData()}, {"SUBCOD", group.toLatin1().constData()}},
         [&](const Card& c) { return c.dprih.isValid() && c.dprih <= latest && c.subcod == group; }},
        {12, {{"DPOST", latest.toString(u"dd.MM.yyyy").toLatin1().constData()}},
         [&](const Card& c) { return c.dpost.isValid() && c.dpost <= latest; }},
        {18, {}, [&](const Card& c) { return !c.dspis.isValid(); }},
        {24, {{"DSPIS", "31.12.2026"}}, [&](const Card& c) { return c.dspis.isValid(); }},
        {3, {{"OTDEL", "01' OR '1'='1"}}, [](const Card& c) { return c.otdel == S("01' OR '1'='1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const QString condition = RepParCondition(c.index, c.answers, Kind()).Text();
        // The movement entries name the subquery M of the movement report; here the cards.
        QStringList got = Column(QStringLiteral("SELECT COD FROM OC_NOM M WHERE 1 = 1") + condition +
                                 QStringLiteral(" ORDER BY COD"));
        QStringList meant;
        for (const Card& card : cards)
            if (c.means(card)) meant << card.cod;
        got.sort();
        meant.sort();
        EXPECT_EQ(got, meant) << condition.toStdString();
    }
    // The movements of one group in a period, as the movement report selects them.
    const QString moves = QStringLiteral(
        "SELECT M.ID FROM (SELECT mv.ID, mv.OPER_DATE, mv.SUBCOD, mv.OTDEL, mv.OPER_COD FROM OC_MOVE mv) M WHERE ");
    const Answers period{{"BEG_DATE", "01.01.2021"}, {"END_DATE", "31.12.2022"}, {"SUBCOD", group.toLatin1().constData()}};
    QStringList got = Column(moves + QStringLiteral("1 = 1") + RepParCondition(4, period, Kind()).Text());
    QStringList meant;
    for (const QString& line : Column(QStringLiteral("SELECT ID, SUBCOD, OPER_DATE FROM OC_MOVE"))) {
        const QStringList f = line.split(u' ');
        QDate d = QDate::fromString(f.value(2).left(10), Qt::ISODate);
        if (!d.isValid()) d = QDate::fromString(f.value(2).left(10), QStringLiteral("dd.MM.yyyy"));
        if (f.value(1) == group && d.isValid() && d.year() >= 2021 && d.year() <= 2022) meant << f[0];
    }
    ASSERT_FALSE(meant.isEmpty());
    got.sort();
    meant.sort();
    EXPECT_EQ(got, meant);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RepParRows, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
