// The analytic kinds of an account in the chart on both servers: a kind by document type
// turns into the number of the type chosen, a cancelled choice empties it and the kinds after
// it, and a number is a type only when the type exists.

#include "doc_types_fixture.h"

#include "accounting/plan_ch.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

class PlanChKinds : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        if (HasFailure()) return;
        MakeUsualTypes();
        MakeReferenceBook();
        TTblInfo chart;
        chart.Alias = QStringLiteral("PLAN_CH");
        chart.PhysicalName = QStringLiteral("T_PLAN");
        chart.Database = QStringLiteral("TRAMIN");
        chart.ServerKind = static_cast<quint8>(ServerKind());
        AddField(chart, "CH", 1, 8);
        for (const char* f : {"ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "ANAL_CODE4"}) AddField(chart, QString::fromLatin1(f), 1, 5);
        MakeTable(chart, {{QStringLiteral("76"), QStringLiteral("пар"), QVariant(), QStringLiteral("дог"), QStringLiteral("отд")}});
        TTblInfo kinds;
        kinds.Alias = QStringLiteral("KOD_ANCD");
        kinds.PhysicalName = QStringLiteral("T_KINDS");
        kinds.Database = QStringLiteral("TRAMIN");
        kinds.ServerKind = static_cast<quint8>(ServerKind());
        AddField(kinds, "ANCD", 1, 5);
        AddField(kinds, "ANCDFORM", 1, 20);
        // The form of the kind by documents as an administrator may type it: blanks, any case.
        MakeTable(kinds, {{QStringLiteral("док"), QStringLiteral(" spr_dok")},
                          {QStringLiteral("пар"), QStringLiteral("PARTNERS")},
                          {QStringLiteral("дог"), QStringLiteral("DOG")},
                          {QStringLiteral("отд"), QStringLiteral("OTDEL")}});
        table.SetTblAlias(QStringLiteral("PLAN_CH"));
        table.Open();
        table.Edit();
    }
    void TearDown() override
    {
        if (table.Active()) {
            table.Cancel();
            table.Close();
        }
        PlanCh().ConfirmedAccount.clear();
        DocTypesTest::TearDown();
    }
    TField& Field(const char* alias) { return table.FieldByAlias(QString::fromLatin1(alias)); }
    // The value typed into the field, its change handled as the chart's window handles it.
    void Change(const char* alias, const QString& value)
    {
        TField& f = Field(alias);
        SetFieldValue(f, TMValue(value), true);
        PlanCh().DoFieldChange(f);
    }

    TXTable table;
};

TEST_P(PlanChKinds, AKindByDocumentsBecomesTheTypeChosen)
{
    const struct {
        const char* name;
        qint32 chosen;        // 0: the choice cancelled
        const char* kind2;    // ANAL_CODE2 afterwards
        const char* kind3;    // ANAL_CODE3 afterwards
        const char* kind4;
    } cases[] = {
        {"a type chosen", 7, "7", "дог", "отд"},
        {"the choice cancelled", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFieldValue(Field("ANAL_CODE3"), TMValue(QStringLiteral("дог")), true);
        SetFieldValue(Field("ANAL_CODE4"), TMValue(QStringLiteral("отд")), true);
        lookupChoice = c.chosen;
        const int shown = lookupsShown;
        Change("ANAL_CODE2", QStringLiteral("док"));
        EXPECT_EQ(lookupsShown, shown + 1);
        EXPECT_EQ(Field("ANAL_CODE2").AsString().trimmed(), QString::fromUtf8(c.kind2));
        EXPECT_EQ(Field("ANAL_CODE3").AsString().trimmed(), QString::fromUtf8(c.kind3));
        EXPECT_EQ(Field("ANAL_CODE4").AsString().trimmed(), QString::fromUtf8(c.kind4));
    }
    // Another kind asks for nothing and keeps what follows.
    const int shown = lookupsShown;
    SetFieldValue(Field("ANAL_CODE3"), TMValue(QStringLiteral("дог")), true);
    Change("ANAL_CODE2", QStringLiteral("пар"));
    EXPECT_EQ(lookupsShown, shown);
    EXPECT_EQ(Field("ANAL_CODE3").AsString().trimmed(), QStringLiteral("дог"));
}

TEST_P(PlanChKinds, ANumberIsATypeOnlyWhenTheTypeExists)
{
    // The account has no postings (no journal is described): nothing is asked about them.
    const struct {
        const char* typed;
        const char* error;  // nullptr: accepted; "": refused silently
    } cases[] = {
        {"7", nullptr},
        {"0", "Неверный тип документа: 0"},
        {"12", ""},
        {"xyz", "Неверный аналитический код: 'xyz'"},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompts prompts;
        // An absent type is told by the document types' own message.
        if (c.error && !*c.error) prompts.Answer(mrOk);
        TField& f = Field("ANAL_CODE2");
        SetFieldValue(f, TMValue(QString::fromUtf8(c.typed)), true);
        QString error = QStringLiteral("<accepted>");
        try {
            PlanCh().DoFieldValidate(f);
        } catch (const EAbort&) {
            error.clear();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QStringLiteral("<accepted>"));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlanChKinds, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
