// A business operation on both servers: its start against the working period, its checks
// and their report, the missing analytic codes, and its write into the journal in one
// transaction: numbers unique in the period, identifiers in the workstation's range, an
// edited operation rewritten, and a refused statement leaving the journal as it was.

#include "gx_fixture.h"

#include "accounting/gx_messages.h"
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

namespace {

const QString kCannot = QStringLiteral("Операция не может быть записана в журнал");

class GxWrite : public GxTest {};

TEST_P(GxWrite, ANewOperationIsWrittenWholeWithItsAnalytics)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("41"));
    auto op = NewOperation(Day(2024, 3, 10));
    EXPECT_EQ(op->Nom, 42);
    const qint32 a = AddLine(*op, QStringLiteral("60"), QStringLiteral("51"), 100.004);
    AddAnalit(*op, a, QStringLiteral("D"), 60);
    AddAnalit(*op, a, QStringLiteral("D"), 40);
    const qint32 b = AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 0.125);
    op->Lines->Locate(QStringLiteral("F_PROV"), Variant(int(b)));
    op->Lines->Edit();
    SetFieldValue((*op->Lines).FieldByAlias(QStringLiteral("DATA_D")), TMValue(Day(2024, 3, 5)), true);
    op->Lines->Post();
    AddLine(*op, QStringLiteral("001"), QString(), 7);  // off-balance: the credit may stay empty
    qint32 marks[2] = {0, 0};
    op->OnWritten = [&](qint32 nom, qint32 prov) {
        marks[0] = nom;
        marks[1] = prov;
    };
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE NOM=42")), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(F_PROV) FROM T_GX")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(F_PROV) FROM T_GX")), 3);
    // The operation's date is its last line's (the first added, -1): every line takes it.
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{QStringLiteral("SELECT DISTINCT DATA_D FROM T_GX")};
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields()[0].AsDateTime(), Day(2024, 3, 10).DateTime().Val);
    q.Close();
    // Sums are written rounded, the analytics under the lines' permanent identifiers.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE S_SUM=100")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD WHERE ID=3 AND SIDE='D'")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE PERIOD='202403' AND NOM=42")), 1);
    EXPECT_EQ(marks[0], 42);
    EXPECT_EQ(marks[1], op->NomProv);
    EXPECT_EQ(op->Mode, 3);
    EXPECT_TRUE(op->Written);
    EXPECT_FALSE(op->LinesChanged);
    // The temporary tables hold what the journal holds.
    EXPECT_FALSE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(-1)));
    EXPECT_TRUE(op->Lines->Locate(QStringLiteral("F_PROV"), Variant(3)));
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NOM")).AsInteger(), 42);
    EXPECT_TRUE(op->DbtAnalit->Locate(QStringLiteral("ID"), Variant(3)));
    int nxoz = 0;
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::NXoz), nxoz);
    EXPECT_EQ(nxoz, 42);
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::GkFlag), nxoz);
    EXPECT_EQ(nxoz, 0);
}

TEST_P(GxWrite, TheChecksReportWhatKeepsAnOperationOut)
{
    struct Case {
        const char* name;
        std::function<void(GxWrite&, TGX_Class&)> fill;
        QString report;  // empty: written
    };
    const std::vector<Case> cases = {
        {"empty", [](GxWrite& t, TGX_Class& op) { t.AddLine(op, "60", "51", 0); },
         QStringLiteral("Нет ни одной проводки с ненулевой суммой\n") + kCannot},
        {"no credit", [](GxWrite& t, TGX_Class& op) { t.AddLine(op, "60", QString(), 5); },
         QStringLiteral("В 1 новой проводке заполнены суммы, но не заполнены счета.\n") + kCannot},
        {"three without", [](GxWrite& t, TGX_Class& op) {
             for (int i = 0; i < 3; ++i) t.AddLine(op, QString(), "51", 5);
         },
         QStringLiteral("В 3 новых проводках заполнены суммы, но не заполнены счета.\n") + kCannot},
        {"off-balance debit", [](GxWrite& t, TGX_Class& op) { t.AddLine(op, "001", QString(), 5); }, QString()},
        {"analytics within a half-cent", [](GxWrite& t, TGX_Class& op) {
             const qint32 id = t.AddLine(op, "60", "51", 100.004);
             t.AddAnalit(op, id, "D", 70);
             t.AddAnalit(op, id, "D", 30);
         },
         QString()},
        {"analytics a cent apart", [](GxWrite& t, TGX_Class& op) {
             const qint32 id = t.AddLine(op, "60", "51", 100.01);
             t.AddAnalit(op, id, "D", 100);
         },
         QStringLiteral("В проводке 60 - 51 ошибка аналитики по дебету: сумма в рублях: аналитика 100, в проводке "
                        "100.01\n") + kCannot},
        {"sums on a plain account", [](GxWrite& t, TGX_Class& op) {
             const qint32 id = t.AddLine(op, "20", "51", 5);
             t.AddAnalit(op, id, "K", 5);
         },
         QStringLiteral("В проводке 20 - 51 ошибка аналитики по кредиту: счет не аналитический, а суммы по "
                        "аналитике имеются\n") + kCannot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM T_GX"));
        auto op = NewOperation(Day(2024, 3, 10));
        c.fill(*this, *op);
        ScriptedPrompts prompts;
        if (c.report.isEmpty()) {
            EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 1);
            EXPECT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
            continue;
        }
        prompts.Answer(mrOk);
        EXPECT_EQ(op->ValidateAndWrite(nullptr, false), 3);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, c.report);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
        EXPECT_TRUE(op->LinesChanged);
        EXPECT_EQ(op->Mode, 1);
    }
}

TEST_P(GxWrite, ASilentWriteSaysWhatWasLeftOut)
{
    {
        auto op = NewOperation(Day(2024, 3, 10));
        AddLine(*op, "60", "51", 0);
        ScriptedPrompts prompts;
        EXPECT_EQ(op->ValidateAndWrite(nullptr, true), 3);  // nothing could be written
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_TRUE(op->LinesChanged);
    }
    {
        auto op = NewOperation(Day(2024, 3, 10));
        AddLine(*op, "60", "51", 10);
        AddLine(*op, "60", QString(), 5);
        AddLine(*op, "60", "51", 0);
        ScriptedPrompts prompts;
        EXPECT_EQ(op->ValidateAndWrite(nullptr, true), 2);  // the line with a sum was left out
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
        EXPECT_TRUE(op->LinesChanged);
    }
}

TEST_P(GxWrite, MissingCodesAreListedAndFillGoesBack)
{
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        db->Execute(QStringLiteral("DELETE FROM T_GX"));
        auto op = NewOperation(Day(2024, 3, 10));
        const qint32 id = AddLine(*op, "60", "51", 10);
        AddAnalit(*op, id, "D", 10, QString());
        QStringList listed;
        const TMissingAnalitRunner previous = SetMissingAnalitRunner([&](const QStringList& missing) {
            listed = missing;
            return answer;
        });
        ScriptedPrompts prompts;
        const int result = op->ValidateAndWrite(nullptr, false);
        SetMissingAnalitRunner(previous);
        EXPECT_EQ(listed, QStringList{QStringLiteral("Счета 60 - 51  -  код партнера")});
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_EQ(result, answer == mrOk ? 3 : 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), answer == mrOk ? 0 : 1);
    }
}

TEST_P(GxWrite, TheNumberIsFreeInThePeriodOfTheDate)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("5"));
    auto op = NewOperation(Day(2024, 3, 10));
    EXPECT_EQ(op->Nom, 6);
    AddLine(*op, "20", "51", 10);
    // Meanwhile another workstation raised cfg_nxoz and wrote 7; an unfinished one holds 8.
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("6"));
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, DATA_D, S_SUM) VALUES (20000001, 7, '2024-03-01', 1)")
                    .replace(QStringLiteral("'2024-03-01'"), ServerKind() == 4 ? QStringLiteral("DATE '2024-03-01'")
                                                                              : QStringLiteral("'2024-03-01'")));
    EnsureGxNoms(gxInfo);
    ASSERT_TRUE(InsertGxNoms(gxInfo, QStringLiteral("202403"), 8, 30000001));
    ScriptedPrompts prompts;
    ASSERT_EQ(op->ValidateAndWrite(nullptr, false), 1);
    EXPECT_EQ(op->Nom, 9);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM T_GX WHERE F_PROV=1")), 9);
    int nxoz = 0;
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::NXoz), nxoz);
    EXPECT_EQ(nxoz, 9);
    // An operation dated in an earlier period takes the number there and leaves cfg_nxoz.
    ScriptedPrompts again;
    again.AnswerChoice(1, QStringLiteral("лежит в прошлом"));  // keep the date outside the period
    auto past = NewOperation(Day(2024, 2, 10));
    EXPECT_EQ(past->Nom, 10);
    AddLine(*past, "20", "51", 10);
    ASSERT_EQ(past->ValidateAndWrite(nullptr, false), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE PERIOD='202402' AND NOM=10")), 1);
    GetConfigDB()->ReadInt(JournalParam(TJournalParam::NXoz), nxoz);
    EXPECT_EQ(nxoz, 9);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GxWrite, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
