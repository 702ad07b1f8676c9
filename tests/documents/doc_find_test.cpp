// Finding documents in their registers and choosing one: by identifier, by a keyed query with
// the partners, by number with the completion of a short typed number, the messages of a
// document that is not found, and the choice among a partner's documents by role.

#include "doc_numbering_fixture.h"

#include "accounting/gx_class.h"
#include "documents/doc_find.h"
#include "tableforms/doc_services.h"
#include "fixedassets/default_forms.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"

#include <gtest/gtest.h>

namespace {

// Works on a MASOB.DAT of default places and a fixed set of documents. DropStandardRegister is
// called at both switches of TMBases, so that a register built with one set of places is not used
// with the other.
class DocFind : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        // Leaving early keeps bases_ null, which is how TearDown knows there is nothing to put
        // back.
        if (HasFatalFailure() || IsSkipped()) return;
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        // The sample number gives the form that completes a short one: 7 becomes АБ-0007/99,
        // padded to four digits between prefix and suffix.
        AddType(5, QStringLiteral("АБ-0015/99"));
        AddType(6, QStringLiteral("0001"), {}, {}, {}, {}, 0, QStringLiteral("REE_T"), 1);  // a warehouse type
        AddType(9, QStringLiteral("0001"), {}, {}, {}, {}, 0, QStringLiteral("  "));       // kept in no register
        // The last two arguments are the payer and the recipient: 100 pays document 1 and 200
        // receives it. Number 12 occurs twice in type 5 and once in type 6, so a match by number
        // alone can be told from one that also heeds the type or the partner.
        AddDoc(1, 5, QStringLiteral("АБ-0007/99"), QDate(1999, 1, 5), 100, 200);
        AddDoc(2, 5, QStringLiteral("12"), QDate(1999, 1, 6), 100, 300);
        AddDoc(3, 5, QStringLiteral("12"), QDate(1999, 1, 7), 400, 100);
        AddDoc(4, 6, QStringLiteral("12"), QDate(1999, 1, 8), 500, 600);
    }
    void TearDown() override
    {
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        ServerSkipping<DocNumberingTest>::TearDown();
    }

    bool Find(qint32 type, QString& number, int flags, TMasOb* array = nullptr, qint32 partner = 0, qint32* id = nullptr,
              QString alias = {})
    {
        return FindDocInRee(type, number, flags, array, nullptr, alias, partner, id);
    }

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

struct FindCase {
    const char* name;
    int type;
    const char* typed;
    int flags;
    int partner;
    int id;
    bool found;
    const char* number;  // the number returned
    int idOut;
};

TEST_P(DocFind, DocumentsFoundByNumberPartnerAndIdentifier)
{
    // Flag 4 makes the search silent and also stops the completion: 7 with flag 16 finds document
    // 1, with 4 | 16 nothing. Without a partner the row is located by the text as typed, blanks
    // included; with partner 300 a query runs, which trims the text to 12 and finds document 2. A
    // given identifier 3 replaces the typed 99 by the stored 12.
    const FindCase cases[] = {
        {"the number as stored", 5, "АБ-0007/99", 16, 0, 0, true, "АБ-0007/99", 1},
        {"a short number completed by the form", 5, "7", 16, 0, 0, true, "АБ-0007/99", 1},
        {"no completion when silent", 5, "7", 4 | 16, 0, 0, false, "7", 0},
        {"the locate path takes the text as typed", 5, "12  ", 4 | 16, 0, 0, false, "12  ", 0},
        {"the query trims the typed text", 5, "12  ", 4 | 16, 300, 0, true, "12", 2},
        {"a partner as recipient", 5, "12", 4 | 16, 300, 0, true, "12", 2},
        {"a partner as payer", 5, "12", 4 | 16, 400, 0, true, "12", 3},
        {"a partner in neither field", 5, "12", 4 | 16, 999, 0, false, "12", 0},
        {"the identifier wins over a changed number", 5, "99", 4 | 16, 0, 3, true, "12", 3},
        {"a type of no register with flag 32", 9, "5", 32 | 16, 0, 0, true, "5", 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Firebird compares texts with trailing blanks as padded: the typed text finds "12" there.
        if (IsFirebird(GetParam()) && QByteArray(c.typed) == "12  " && c.partner == 0) continue;
        QString number = QString::fromUtf8(c.typed);
        // Goes in as the identifier to look for, 0 for none, and comes back as that of the
        // document found. After a failed search it is not compared.
        qint32 id = c.id;
        EXPECT_EQ(Find(c.type, number, c.flags, nullptr, c.partner, &id), c.found);
        EXPECT_EQ(number, QString::fromUtf8(c.number));
        if (c.found) EXPECT_EQ(id, c.idOut);
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_P(DocFind, TheFoundRowFillsThePlacesOfTheArray)
{
    TMasOb array;
    QString number = QStringLiteral("7");
    qint32 id = 0;
    ASSERT_TRUE(Find(5, number, 8, &array, 0, &id));
    EXPECT_EQ(number, QStringLiteral("АБ-0007/99"));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(array.GetValue(QStringLiteral("DOC@DATA_D")).AsString(), TMValue(Day(1999, 1, 5)).AsString());
    EXPECT_EQ(array.GetValue(QStringLiteral("PLAT@COD1")).AsInteger(), 100);
}

TEST_P(DocFind, SeveralDocumentsOfOneNumberAreOfferedForChoice)
{
    TMasOb array;
    QString number = QStringLiteral("12");
    // The choice is scripted by number, and documents 2 and 3 both carry 12, so either identifier
    // is a right answer. Document 4 has the same number but type 6 and must not be offered.
    seen.chosen = QStringLiteral("12");
    qint32 id = 0;
    // Partner 100 is the payer of one and the recipient of the other.
    ASSERT_TRUE(Find(5, number, 8, &array, 100, &id));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.rows, 2);  // only the rows of the number are copied
    EXPECT_TRUE(seen.shortForm);
    EXPECT_EQ(seen.caption, QStringLiteral("Счета с номером 12 и партнером 100"));
    EXPECT_TRUE(id == 2 || id == 3);
    // Nothing chosen: false.
    seen.chosen.clear();
    number = QStringLiteral("12");
    // id has to return to 0, since an identifier left from the choice above would find its
    // document directly, without a window.
    id = 0;
    EXPECT_FALSE(Find(5, number, 8, &array, 100, &id));
}

TEST_P(DocFind, ADocumentNotFoundIsReportedOrAccepted)
{
    struct NotFound {
        int type;
        int flags;
        int partner;
        int answer;  // mrYes, mrNo, or mrOk for a warning
        bool result;
        const char* text;
    };
    // Flag 2 turns the question into a plain warning and the result stays false. Otherwise mrYes
    // accepts a number the register does not hold and gives true. A partner adds its code to the
    // text, and a warehouse type such as 6 adds the hint at the archive.
    const NotFound cases[] = {
        {5, 16, 0, mrNo, false, "Счет с номером 77\nотсутствует в реестре!\nПринять ввод?"},
        {5, 16, 0, mrYes, true, "Счет с номером 77\nотсутствует в реестре!\nПринять ввод?"},
        {5, 2 | 16, 0, mrOk, false, "Счет с номером 77\nотсутствует в реестре!"},
        {5, 16, 300, mrNo, false, "Счет с номером 77 и партнером 300\nотсутствует в реестре!\nПринять ввод?"},
        {6, 16, 0, mrNo, false,
         "Счет с номером 77\nотсутствует в реестре.\nВозможно, этот складской документ уже в архиве.\nПринять ввод?"},
    };
    for (const NotFound& c : cases) {
        SCOPED_TRACE(c.text);
        // A new script for each case, so Texts holds that case's message alone.
        ScriptedPrompts local;
        local.Answer(c.answer);
        QString number = QStringLiteral("77");
        EXPECT_EQ(Find(c.type, number, c.flags, nullptr, c.partner), c.result);
        EXPECT_EQ(local.Texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(local.Captions(), QStringList{QStringLiteral("Проверка документа")});
        // The typed text comes back as it was, even when accepted: 77 is not turned into
        // АБ-0077/99.
        EXPECT_EQ(number, QStringLiteral("77"));
    }
}

TEST_P(DocFind, ARegisterWithoutItsFormOrPlacesIsReported)
{
    AddType(11, QStringLiteral("0001"), {}, {}, {}, {}, 0, QStringLiteral("NO_FORM"));
    ScriptedPrompts local;
    local.Answer(mrOk);
    QString number = QStringLiteral("1");
    EXPECT_FALSE(Find(11, number, 16));
    EXPECT_EQ(local.Texts(), QStringList{QStringLiteral("Нет описания табличной формы\nс псевдонимом 'NO_FORM'")});
}

struct RoleCase {
    const char* role;
    int partner;
    int rows;  // -1: no window
    const char* caption;
    bool shortForm;
};

TEST_P(DocFind, ChoosingAPartnersDocumentsByRole)
{
    // "+" selects by payer, "-" by recipient, and an empty role or "*" by either. With document 5
    // added below, partner 100 pays documents 1, 2 and 5 and receives 3, hence 4, 3 and 1 rows;
    // partner 300 receives document 2.
    const RoleCase cases[] = {
        {"", 100, 4, "Реестр счетов по партнеру с кодом 100", true},
        {"+", 100, 3, "Реестр счетов по плательщику с кодом 100", true},
        {"-", 100, 1, "Реестр счетов по получателю с кодом 100", true},
        {"*", 300, 1, "Реестр счетов по партнеру с кодом 300", true},
    };
    AddDoc(5, 5, QStringLiteral("13"), QDate(1999, 1, 9), 100, 700);
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.role);
        seen = {};
        seen.chosen = QStringLiteral("12");
        QString number;
        qint32 id = 0;
        EXPECT_TRUE(ChooseDocInRee(5, number, QString::fromUtf8(c.role), c.partner, nullptr, 16, &id));
        EXPECT_EQ(seen.rows, c.rows);
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.shortForm, c.shortForm);
        EXPECT_EQ(number, QStringLiteral("12"));
    }
    // Without a partner the register opens restricted to the type on the server, full size.
    seen = {};
    seen.chosen = QStringLiteral("12");
    QString number;
    EXPECT_TRUE(ChooseDocInRee(6, number, QString(), 0, nullptr, 16, nullptr));
    EXPECT_EQ(seen.rows, 1);
    EXPECT_FALSE(seen.shortForm);
    EXPECT_EQ(number, QStringLiteral("12"));
    // The register alias with no type: its types by an IN list.
    seen = {};
    // With type 0 the third argument carries the register's alias in place of a role. Partner 500
    // pays document 4, the one row expected.
    seen.chosen = QStringLiteral("12");
    EXPECT_TRUE(ChooseDocInRee(0, number, QStringLiteral("REE_T"), 500, nullptr, 16, nullptr));
    EXPECT_EQ(seen.rows, 1);
    // The look-up of a partner's document without a number goes to the choice.
    seen = {};
    // Partner 700 occurs in document 5 alone, whose number 13 comes back through number. That has
    // to be empty on entry for the choice to open.
    seen.chosen = QStringLiteral("13");
    qint32 type = 5;
    number.clear();
    EXPECT_TRUE(LookupDocInRee(type, number, 16, 700, nullptr, nullptr));
    EXPECT_EQ(number, QStringLiteral("13"));
}

TEST_P(DocFind, ARegisterLackingAPartnerPlaceIsReportedForItsRole)
{
    Sql(QStringLiteral("DROP TABLE REE_T"));
    // Builds REE_T anew without the partner columns, which the insert leaves out as well, so the
    // payer role has no PLAT@COD1 place to select by.
    MakeRegister(false);
    Sql(QStringLiteral("INSERT INTO REE_T (ID, TIP_D, NOM_D, DATA_D) VALUES (1, 5, '1', :p0)"), {QDate(1999, 1, 5)});
    ScriptedPrompts local;
    local.Answer(mrOk);
    QString number;
    EXPECT_FALSE(ChooseDocInRee(5, number, QStringLiteral("+"), 100, nullptr, 16, nullptr));
    // ASSERT ends the test here when no message came, because the next check reads element 0.
    ASSERT_EQ(local.Texts().size(), 1);
    EXPECT_TRUE(local.Texts()[0].endsWith(QStringLiteral("В массиве общих мест отсутствует\nэлемент PLAT@COD1 \"Код плательщика\"")))
        << local.Texts()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, DocFind, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace

namespace {

// The document services of the start-up find a document by type and identifier, silently.
TEST_P(DocFind, TheInstalledServicesFindADocumentByItsIdentifier)
{
    // InstallDocNumbering replaces both services for the whole program, so the pointers are kept
    // and put back before the test ends.
    TDocServices* before = &GetDocServices();
    TGxLineServices* lines = &GxLineServices();
    InstallDocNumbering();
    EXPECT_TRUE(GetDocServices().FindDocInRee(5, 3));
    EXPECT_FALSE(GetDocServices().FindDocInRee(5, 77));
    EXPECT_FALSE(GetDocServices().FindDocInRee(5, 0));
    TMasOb places;
    // The line services complete the typed 7 by the type's form, as the direct search with flag 8
    // does, and fill the places handed in.
    EXPECT_TRUE(GxLineServices().FindDocInRee(5, QStringLiteral("7"), places, 8));
    EXPECT_EQ(places.GetValue(QStringLiteral("DOC@NOM_D")).AsString(), QStringLiteral("АБ-0007/99"));
    SetDocServices(before);
    SetGxLineServices(lines);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace
