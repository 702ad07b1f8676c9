// The books behind the built-in analytic kinds on each server: a partner's and a department's
// code typed into the analytics is checked against PL_TR and OTDEL, brought into its stored
// form and named from the book; a code the book lacks is refused with the book's message (none
// when quiet); a kind whose book the installation does not describe checks nothing.

#include "accounting/anal_decode.h"
#include "accounting/doc_types_fixture.h"
#include "documents/anal_ref_books.h"

#include <gtest/gtest.h>

namespace {

class AnalRefBooks : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        TTblInfo partners;
        partners.Alias = QStringLiteral("PL_TR");
        partners.PhysicalName = QStringLiteral("T_PLTR");
        partners.Database = QStringLiteral("TRAMIN");
        partners.ServerKind = static_cast<quint8>(ServerKind());
        AddField(partners, "COD1", 0, 0, 0, {}, 11);
        AddField(partners, "PYR3", 1, 40);
        MakeTable(partners, {{5, QStringLiteral("Ромашка")}, {6, QStringLiteral("Лютик")}});
        TTblInfo departments;
        departments.Alias = QStringLiteral("OTDEL");
        departments.PhysicalName = QStringLiteral("T_OTDEL");
        departments.Database = QStringLiteral("TRAMIN");
        departments.ServerKind = static_cast<quint8>(ServerKind());
        AddField(departments, "COD", 1, 10);
        AddField(departments, "D_NAME", 1, 40);
        MakeTable(departments, {{QStringLiteral("03"), QStringLiteral("Склад")}, {QStringLiteral("021"), QStringLiteral("Цех")}});
        previous_ = &AnalRefServices();
        InstallAnalRefBooks();
    }
    void TearDown() override
    {
        SetAnalRefServices(previous_);
        GetTblMan()->CloseLookupTables(true);
        DocTypesTest::TearDown();
    }

private:
    TAnalRefServices* previous_ = nullptr;
};

TEST_P(AnalRefBooks, ACodeIsCheckedAndNamedByTheBookOfItsKind)
{
    struct Case {
        const char16_t* kind;
        const char16_t* typed;
        bool quiet, display;
        TAnalCheck result;
        const char16_t* code;  // as stored
        const char16_t* name;
        const char16_t* told;  // the message, empty when none
    };
    const Case cases[] = {
        {u"пар", u" 5", false, true, TAnalCheck::Valid, u"           5", u"Ромашка", u""},
        {u"пар", u"6", true, false, TAnalCheck::Valid, u"           6", u"Лютик", u""},
        {u"пар", u"77", false, false, TAnalCheck::Invalid, u"          77", u"", u"Партнера с кодом 77 нет в справочнике!"},
        {u"пар", u"77", true, true, TAnalCheck::Invalid, u"          77", u"Партнер 77", u""},
        {u"отд", u"03", false, true, TAnalCheck::Valid, u"03", u"Склад", u""},
        {u"отд", u"021", false, false, TAnalCheck::Valid, u"021", u"Подразделение 021", u""},
        {u"отд", u"99", false, false, TAnalCheck::Invalid, u"99", u"", u"Подразделение с кодом 99 не найдено в справочнике!"},
        {u"отд", u"99", true, true, TAnalCheck::Invalid, u"99", u"Подразделение 99", u""},
        // No book of cost items in this installation: nothing to check against.
        {u"с/с", u"7", false, false, TAnalCheck::NotChecked, u"7", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.kind).toStdString() + " " + QString::fromUtf16(c.typed).toStdString());
        const size_t before = prompts.shown().size();
        const QString told = QString::fromUtf16(c.told);
        if (!told.isEmpty()) prompts.Answer(mrOk, told);
        QString code = QString::fromUtf16(c.typed), name;
        EXPECT_EQ(DecodeAnalCodeCheck(code, QString::fromUtf16(c.kind), c.quiet, name, c.display), c.result);
        EXPECT_EQ(code, QString::fromUtf16(c.code));
        EXPECT_EQ(name, QString::fromUtf16(c.name));
        EXPECT_EQ(prompts.shown().size(), before + (told.isEmpty() ? 0 : 1));
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, AnalRefBooks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
