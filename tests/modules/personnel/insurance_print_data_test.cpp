// The insurance statement's print data on both servers: the provider found by its exported
// name serves every form, lists its two arrays for INSVED only and once however often it is
// asked, opens and walks their tables row by row, and frees every array on release even when
// closing one of them fails.

#include "personnel_fixture.h"

#include "modules/personnel/insurance_print_data.h"
#include "platform/os/export_table.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/prt_masob.h"

namespace {

QStringList Names(const TTovsList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list[i]->PrtAlias + u'|' + list[i]->Caption;
    return out;
}

}  // namespace

class InsurancePrintData : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        if (HasFailure()) return;
        for (const char* alias : {"STAZ_TMP", "NACHIS_TMP"}) {
            TTblInfo info;
            Describe(info, QLatin1String(alias));
            AddField(info, "ID", 0, 0, 0, {}, 11);
            AddField(info, "TEXT", 1, 30);
            std::vector<QVariantList> rows;
            if (alias[0] == 'S') rows = {{1, QStringLiteral("01.01.2001-31.12.2001")}, {2, QStringLiteral("01.01.2002-")}};
            MakeTable(info, rows);
        }
        WithTableForms({"STAZ_TMP", "NACHIS_TMP"});
        proc = FindExportAs<TDocDataProc>(QStringLiteral("FPrtTmplReg"));
        ASSERT_NE(proc, nullptr);
        document.FormAlias = QStringLiteral("INSVED");
    }
    qintptr Ask(int mode, TMasOb* array, void* argument) { return proc(nullptr, mode, array, argument); }
    // The rows of an opened array walked as the grid printing walks them.
    QStringList Walk(TPrtMasob& item)
    {
        QStringList rows;
        EXPECT_EQ(Ask(ddrFirst, &item, nullptr), 1);
        while (Ask(ddrEof, &item, nullptr) == 0) {
            EXPECT_EQ(Ask(ddrLoad, &item, nullptr), 1);
            rows << item.GetValue(QStringLiteral("_FIELDS@TEXT")).AsString().trimmed();
            EXPECT_EQ(Ask(ddrNext, &item, nullptr), 1);
            if (rows.size() > 10) break;
        }
        return rows;
    }

    TDocDataProc proc = nullptr;
    TMasOb document;
    TTovsList list;
};

TEST_P(InsurancePrintData, TheStatementGetsItsTwoArraysOnceAndWalksTheirRows)
{
    const QStringList expected = {QStringLiteral("STAZ_TMP|Данные о стаже работы"),
                                  QStringLiteral("NACHIS_TMP|Данные о начислениях")};
    // Another form is served but gets nothing.
    TMasOb other;
    other.FormAlias = QStringLiteral("INSVED2");
    EXPECT_EQ(Ask(ddrServes, &other, nullptr), 1);
    EXPECT_EQ(Ask(ddrRegister, &other, &list), 1);
    EXPECT_EQ(list.Count(), 0);
    // The statement: the two arrays; asked again, still the two.
    EXPECT_EQ(Ask(ddrRegister, &document, &list), 1);
    EXPECT_EQ(Names(list), expected);
    EXPECT_EQ(Ask(ddrRegister, &document, &list), 1);
    EXPECT_EQ(Names(list), expected);

    TPrtMasob& staz = *list[0];
    TPrtMasob& nachis = *list[1];
    EXPECT_EQ(Ask(ddrBuild, &document, &staz), 1);
    EXPECT_NE(staz.FindMesto(QStringLiteral("_FIELDS@TEXT")), nullptr);
    EXPECT_EQ(Ask(ddrOpen, &document, &staz), 1);
    EXPECT_EQ(Ask(ddrOpen, &document, &nachis), 1);
    ASSERT_NE(staz.Table(), nullptr);
    EXPECT_EQ(Walk(staz), QStringList({QStringLiteral("01.01.2001-31.12.2001"), QStringLiteral("01.01.2002-")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM STAZ_TMP")), QStringLiteral("2"));
    // An empty table is at its end at once.
    EXPECT_EQ(Ask(ddrFirst, &nachis, nullptr), 1);
    EXPECT_EQ(Ask(ddrEof, &nachis, nullptr), 1);

    // Unknown modes are answered 0 and change nothing.
    for (int mode : {9, 42, -1}) EXPECT_EQ(Ask(mode, &document, &list), 0) << mode;
    EXPECT_EQ(list.Count(), 2);

    EXPECT_EQ(Ask(ddrRelease, &document, &list), 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(InsurancePrintData, ReleaseFreesEveryArrayAndTellsAFailureOnce)
{
    ASSERT_EQ(Ask(ddrRegister, &document, &list), 1);
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(Ask(ddrOpen, &document, list[i]), 1);
    // Both tables refuse to close.
    for (int i = 0; i < list.Count(); ++i)
        list[i]->Table()->BeforeClose = [](TDataSet&) { throw Exception(QStringLiteral("Таблица занята")); };
    prompts.Answer(1);
    EXPECT_EQ(Ask(ddrRelease, &document, &list), 1);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("Таблица занята")));
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Servers, InsurancePrintData, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
