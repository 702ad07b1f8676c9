// A month of the sample enterprise closed and opened again, by the standard road and by the
// road of the stored queries, with the queries and procedures the default installation ships:
// the cards and the month's rows come back as they were, every column of them.

#include "default_content_fixture.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_period_close.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_new_close.h"
#include "scripting/bp_services.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_event_procs.h"

namespace {

using namespace defaultcontent;

class DefaultReopen : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        oldProcedures_ = SetTfProcedures(&BPManTfProcedures());
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_FORMULA"));
        t.CreateTable(false, true);
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), kMonth));
        period.ReadSettings(true);
        period.LoadClosedPeriods();
    }
    void TearDown() override
    {
        SetTfProcedures(oldProcedures_);
        DefaultContentTest::TearDown();
    }

    // Every column of every row, an empty one told apart from a zero, numbers to the last digit.
    QStringList Rows(const QString& sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList row;
            for (int i = 0; i < q->Fields().Count(); ++i) {
                const TField& f = q->Fields()[i];
                const QString value = f.IsNull() ? QStringLiteral("NULL")
                                      : f.DataType() == ftFloat || f.DataType() == ftCurrency || f.DataType() == ftBCD
                                          ? QString::number(f.AsFloat(), 'g', 17)
                                          : f.AsString().trimmed();
                row << f.FieldName() + u'=' + value;
            }
            out << row.join(u' ');
        }
        return out;
    }
    QStringList State()
    {
        return Rows(QStringLiteral("SELECT * FROM OC_NOM ORDER BY COD")) +
               Rows(QStringLiteral("SELECT * FROM OC_AMORT ORDER BY PERIOD, COD, MAINFLAG, OTDEL")) +
               Rows(QStringLiteral("SELECT PERIOD, CLOSE_FLAG FROM OC_CLOSE ORDER BY PERIOD"));
    }

    const QString kMonth = QStringLiteral("202612");
    ScriptedPrompts prompts;

private:
    TTfProcedures* oldProcedures_ = nullptr;
};

TEST_P(DefaultReopen, AClosedMonthOpenedAgainGivesBackEveryCardAndRow)
{
    const auto standardClose = [&] { ASSERT_TRUE(ClosePeriodCore(false)) << prompts.Texts().join(u'\n').toStdString(); };
    const auto standardOpen = [&] { ASSERT_TRUE(OpenPeriodCore()) << prompts.Texts().join(u'\n').toStdString(); };
    const auto queriesClose = [&] {
        prompts.AnswerChoice(0);
        prompts.Answer(mrOk, QStringLiteral("Закрытие периода прошло успешно "));
        ASSERT_TRUE(ClosePeriodNew()) << prompts.Texts().join(u'\n').toStdString();
    };
    const auto queriesOpen = [&] {
        prompts.Answer(mrYes, QStringLiteral("Вы хотите открыть предыдущий период "));
        prompts.Answer(mrOk, QStringLiteral("Открытие периода прошло успешно"));
        ASSERT_TRUE(OpenPeriodNew()) << prompts.Texts().join(u'\n').toStdString();
    };
    const struct {
        const char* name;
        bool calculatedByQueries;  // the month calculated again by the run of the stored queries
        bool standard;
    } cases[] = {
        {"the shipped month, the standard road", false, true},
        {"the shipped month, the stored queries' road", false, false},
        {"the month of the stored queries' run, the standard road", true, true},
        {"the month of the stored queries' run, their own road", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.calculatedByQueries) {
            prompts.Answer(mrYes, QStringLiteral("Обнаружены записи за данный период."));
            ASSERT_EQ(CalcNewAmortisation(kMonth, 0, false, 0, false, QString()), 0) << prompts.Texts().join(u'\n').toStdString();
            ASSERT_TRUE(WriteClosePeriod(period, true, 0, kMonth));
        }
        // An open month is not in the cards.
        EXPECT_EQ(One(QStringLiteral("SELECT S_IZNOC, OSTCTOIM FROM OC_NOM WHERE COD = 1")),
                  QStringLiteral("1796875.23 10703124.77"));
        const QStringList before = State();

        c.standard ? standardClose() : queriesClose();
        if (HasFatalFailure()) return;
        EXPECT_EQ(One(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("1"));
        // The month is in the cards: the wear of the administrative building and, by the
        // standard road from the shipped month, its tax figures at the month's end.
        EXPECT_EQ(One(QStringLiteral("SELECT S_IZNOC, OSTCTOIM FROM OC_NOM WHERE COD = 1")),
                  QStringLiteral("1822916.90 10677083.10"));
        if (c.standard && !c.calculatedByQueries)
            EXPECT_EQ(One(QStringLiteral("SELECT N_AMNI_K, N_OST_K, N_MNA_K FROM OC_NOM WHERE COD = 1")),
                      QStringLiteral("1822916.90 10677083.10 70.00"));
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND ON_CARD = 1")),
                  One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612'")));

        c.standard ? standardOpen() : queriesOpen();
        if (HasFatalFailure()) return;
        if (period.CurPeriod != kMonth) {
            ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), kMonth));
            period.ReadSettings(true);
        }
        const QStringList after = State();
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultReopen, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
