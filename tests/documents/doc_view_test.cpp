// Looking at a document by type and number or id: the refusals of a missing type or number, of
// a type kept in no register and of a register without its screen form or places, the id
// first and the search by number after, the exact number of a register without an id, the
// access of the form and the other operator's document; the documents a row mentions, offered
// once each and chosen among; the journal's view installed.

#include "doc_view_fixture.h"

#include "accounting/gx_journal.h"
#include "common/wait_window.h"
#include "documents/ree_handlers.h"
#include "documents/screen_form_ree.h"
#include "platform/base/exception.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

// The message boxes shown, "|" between them.
std::string Told(const ScriptedPrompts& prompts)
{
    // Only message boxes are gathered. A choice dialog is left out, so a case where the user
    // merely chose a document gives an empty text.
    QStringList texts;
    for (const auto& shown : prompts.shown())
        if (shown.call == ScriptedPrompts::Call::Message) texts << shown.text;
    return texts.join(u'|').toStdString();
}

class DocView : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        // The return in the base SetUp leaves only that method, so the check is repeated here
        // before rows go into tables that may not exist.
        if (HasFatalFailure() || IsSkipped()) return;
        // The number 12 stands under types 5 and 6, so a search that ignored the type could find
        // the wrong one. Document 4 is the only one entered by PETROV.
        AddViewDoc(1, 5, QStringLiteral("АБ-0007/99"));
        AddViewDoc(2, 5, QStringLiteral("12"));
        AddViewDoc(3, 6, QStringLiteral("12"));
        AddViewDoc(4, 5, QStringLiteral("14"), QStringLiteral("PETROV"));
        AddViewDoc(5, 11, QStringLiteral("3"));
        // The numbers '12' and 'ab' serve the exact search: "12 " with a blank and "AB" in
        // capitals must both miss.
        Sql(QStringLiteral("INSERT INTO REE_N (NOM_D, TIP_D, DATA_D) VALUES ('12', 7, NULL)"));
        Sql(QStringLiteral("INSERT INTO REE_N (NOM_D, TIP_D, DATA_D) VALUES ('ab', 7, NULL)"));
        Sql(QStringLiteral("INSERT INTO REE_X (NOM_D) VALUES ('1')"));
        Sql(QStringLiteral("INSERT INTO REE_S (ID, TIP_D, NOM_D) VALUES (1, 10, '1')"));
    }
};

// One call of ShowDocByNumber with all that should come of it. A null caption or a shownId of 0
// means that point isn't checked, while the texts are compared in every case.
struct ShowCase {
    const char* name;
    int id;
    int type;
    const char* number;
    int access;
    const char* shown;  // the number of the document shown; null: none
    int shownId;
    const char* texts;  // what the user was told, "|" between boxes
    const char* caption;
};

TEST_P(DocView, ADocumentGivenByTypeAndNumberOrIdIsShownOrRefused)
{
    // Some cases work in pairs. The id 2 wins over the number 99, but the id 77, which is not in
    // REE_V, falls back to the number 12 of type 6 and finds document 3. For type 5, whose start
    // number is АБ-0015/99, the short number 7 finds АБ-0007/99. The same document 4 is refused at
    // level 3 and shown at level 4, so the operator counts only under authorisation.
    const ShowCase cases[] = {
        {"no type", 0, 0, "12", 0, nullptr, 0, "Укажите тип документа", "Просмотр документа"},
        {"a blank number", 0, 5, "   ", 0, nullptr, 0, "Укажите номер документа", "Просмотр документа"},
        {"a type of no register", 0, 9, "1", 0, nullptr, 0, "Письмо в реестрах не хранится", nullptr},
        {"an unknown type", 0, 77, "1", 0, nullptr, 0, "Неверный тип документа: 77", nullptr},
        {"by the id, whatever the number", 2, 5, "99", 0, "12", 2, "", nullptr},
        {"an id the register lacks: the number", 77, 6, "12", 0, "12", 3, "", nullptr},
        {"no id: a short number completed", 0, 5, "7", 0, "АБ-0007/99", 1, "", nullptr},
        {"a number the register lacks", 0, 5, "77", 0, nullptr, 0, "Счет с номером 77\nотсутствует в реестре!", nullptr},
        {"a register whose form names no screen form", 0, 10, "1", 0, nullptr, 0,
         "Не задана экранная форма в описании табличной формыREE_S", nullptr},
        {"a register without the type place", 0, 8, "1", 0, nullptr, 0,
         "В массиве общих мест для реестра'REE_X\nотсутствует описание типа документа", "Просмотр документа"},
        {"no id place: the number exactly", 0, 7, "12", 0, "12", 0, "", nullptr},
        {"no id place: trailing blanks count", 0, 7, "12 ", 0, nullptr, 0, "Документ не найден", nullptr},
        {"no id place: letter case counts", 0, 7, "AB", 0, nullptr, 0, "Документ не найден", nullptr},
        {"the form refused", 2, 5, "12", 6, nullptr, 0, "", nullptr},
        {"another operator's document under authorisation", 4, 5, "14", 3, nullptr, 0,
         "Этот документ включен в реестр другим оператором.\nВ режиме авторизации доступ к документу закрыт",
         "Просмотр документа"},
        {"another operator's document without authorisation", 4, 5, "14", 4, "14", 4, "", nullptr},
        {"the user's own document under authorisation", 2, 5, "12", 5, "12", 2, "", nullptr},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString texts = QString::fromUtf8(c.texts);
        // Splitting an empty string would give a list with one empty item, and an answer would be
        // queued for a box that is not expected.
        const QStringList told = texts.isEmpty() ? QStringList() : texts.split(u'|');
        // New prompts for each case keep the boxes and answers of one case out of the next.
        ScriptedPrompts local;
        for (qsizetype i = 0; i < told.size(); ++i) local.Answer(mrOk);
        // Both lists belong to the fixture and would otherwise still hold the results of the case
        // before.
        viewed.clear();
        deniedTitles.clear();
        access = c.access;
        ShowDocByNumber(c.id, c.type, QString::fromUtf8(c.number));
        if (c.shown) {
            // Must be an ASSERT, since the lines after it read the first entry.
            ASSERT_EQ(viewed.size(), 1u);
            EXPECT_EQ(viewed[0].number, QString::fromUtf8(c.shown));
            EXPECT_EQ(viewed[0].form, QStringLiteral("DOC_VIEW"));
            // Exactly one wait window is up while the form is being shown; the check at the end of
            // the loop sees that it has gone again.
            EXPECT_EQ(viewed[0].waitDepth, 1);
            if (c.shownId) EXPECT_EQ(viewed[0].id, c.shownId);
        } else {
            EXPECT_TRUE(viewed.empty());
        }
        EXPECT_EQ(Told(local), texts.toStdString());
        // Comparing with a list of one also proves that no second box was shown.
        if (c.caption) EXPECT_EQ(local.Captions(), QStringList{QString::fromUtf8(c.caption)});
        // The refusal reaches the user through the notice hook, not a message box, so the refused
        // case expects no text. The title is that of REE_V, so a case of level 6 on another
        // register would need its own title here.
        EXPECT_EQ(deniedTitles, c.access >= 6 ? QStringList{QStringLiteral("Реестр документов")} : QStringList());
        // Holds after refusals too: no way out of the call may leave a wait window behind.
        EXPECT_EQ(WaitStackDepth(), 0);
    }
}

TEST_P(DocView, AStoredDocumentIsReadAloneIntoACopyOfItsOwn)
{
    ShowDocByNumber(3, 6, QStringLiteral("12"));
    ASSERT_EQ(viewed.size(), 1u);
    // Only the document's row came from the server, by a bound condition.
    EXPECT_TRUE(viewed[0].ownCopy);
    // REE_V holds five documents, so one row means that the condition was applied on reading, not
    // by moving through the full table.
    EXPECT_EQ(viewed[0].rows, 1);
    // The id travels as a parameter, so its value does not appear in the text of the condition.
    EXPECT_TRUE(viewed[0].condition.contains(QStringLiteral(":DOC_ID"))) << viewed[0].condition.toStdString();
    EXPECT_EQ(viewed[0].id, 3);
    // The register positioned on an id it does not hold answers false and loads no row.
    TTfInfo description;
    auto own = std::make_unique<TXTable>();
    // The reference is taken before the pointer is moved into the context. The object stays where
    // it is and lives as long as the context does.
    TXTable& table = *own;
    TScreenFormREE context(std::move(own), nullptr);
    // Set before the form's description is given, so that the register is prepared for one
    // document from the start.
    context.SingleDoc = 1;
    GetTfMan()->LoadInfo(QStringLiteral("REE_V"), description);
    TReeInfo type;
    // A variable rather than a literal, as the type code is handed over with the exact type
    // qint32.
    qint32 code = 5;
    ASSERT_TRUE(GetReeInfo(code, riQuiet, type));
    context.SetTfInfo(description, type);
    // The id 2 is the second document, number 12 of type 5; its row alone is loaded.
    EXPECT_TRUE(LocateDocInRee(table, QStringLiteral("ID"), 2));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), QStringLiteral("12"));
    EXPECT_FALSE(LocateDocInRee(table, QStringLiteral("ID"), 77));
    // The row of id 2 loaded just before must not stay behind, or a caller could take it for the
    // document asked for.
    EXPECT_EQ(table.RecordCount(), 0);
    // A table of no register component is located as it stands.
    TXTable plain;
    plain.SetTblAlias(QStringLiteral("REE_V"));
    plain.Open();
    EXPECT_TRUE(LocateDocInRee(plain, QStringLiteral("ID"), 4));
    // All five rows are still there: without a register component the call only moves the cursor
    // and narrows nothing.
    EXPECT_EQ(plain.RecordCount(), 5);
    // Not finding a document is told by the return value alone; a message is left to the caller.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_P(DocView, AFormThatCannotBeShownIsReported)
{
    ScriptedPrompts local;
    local.Answer(mrOk);
    // The recorder now throws after noting the form, as a window that can't be loaded would.
    formFails = true;
    ShowDocByNumber(2, 5, QStringLiteral("12"));
    EXPECT_EQ(local.Texts(), QStringList{QStringLiteral("Не могу открыть экранную форму!")});
    // Without the windows' step no form can be shown.
    local.Answer(mrOk);
    // An empty step must end in the same message and not in a call of an empty function. The
    // fixture restores the step in TearDown.
    DocViewSeams().ShowViewForm = {};
    ShowDocByNumber(2, 5, QStringLiteral("12"));
    // The prompts are shared by both halves of the test, so the second box is counted on top of
    // the first.
    EXPECT_EQ(local.Texts().size(), 2);
    EXPECT_EQ(local.Texts().value(1), QStringLiteral("Не могу открыть экранную форму!"));
    EXPECT_EQ(WaitStackDepth(), 0);
}

// ---- the documents a row mentions

class DocViewFromRow : public DocView {
protected:
    void SetUp() override
    {
        DocView::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // A journal of links: four triples of id, type and number.
        if (TTblItem* old = GetTblMan()->FindItem(QStringLiteral("JRN_V"))) GetTblMan()->DeleteTblInfo(old);
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("JRN_V");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "LINE", 0, 0, 0, {}, 11);
        // Each letter ends the names of one triple, giving ID_D, TIP_D and NOM_D and so on. Line
        // relies on the same letters in the same order.
        for (const char* s : {"D", "O", "A", "B"}) {
            AddField(info, QStringLiteral("ID_") + QLatin1String(s), 0, 0, 0, {}, 11);
            AddField(info, QStringLiteral("TIP_") + QLatin1String(s), 0, 0, 0, {}, 11);
            AddField(info, QStringLiteral("NOM_") + QLatin1String(s), 1, 20);
        }
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("JRN_V_PK");
        pk->Key = QStringLiteral("LINE");
        pk->Primary = pk->Unique = true;
        MakeTable(info, {});
        // Only the alias is set here. Each test writes its lines first and then opens the journal,
        // so that they are among the rows read.
        journal.SetTblAlias(QStringLiteral("JRN_V"));
    }
    void TearDown() override
    {
        // The member is destroyed only after TearDown, so without this the table would still be
        // open while the base classes clean up.
        if (journal.Active()) journal.Close();
        DocView::TearDown();
    }
    // One line: the four triples (id, type, number), a null id or type for 0.
    void Line(int line, std::vector<std::tuple<int, int, const char*>> triples)
    {
        // The line number is the value of :p0; the triples are added behind it.
        QVariantList values{line};
        QStringList names{QStringLiteral("LINE")}, params{QStringLiteral(":p0")};
        const char* suffixes[] = {"D", "O", "A", "B"};
        // At most four triples, one for each suffix. When fewer are given, the columns of the rest
        // aren't named in the statement and stay null.
        for (size_t i = 0; i < triples.size(); ++i) {
            const auto& [id, type, number] = triples[i];
            const QString s = QLatin1String(suffixes[i]);
            names << QStringLiteral("ID_") + s << QStringLiteral("TIP_") + s << QStringLiteral("NOM_") + s;
            // Names and values grow in step, so the column at position n gets the parameter :pn.
            // The nulls carry a type, for the binding of integers and texts. A number of blanks is
            // stored as text; only a null pointer becomes null.
            values << (id ? QVariant(id) : QVariant(QMetaType(QMetaType::Int))) << (type ? QVariant(type) : QVariant(QMetaType(QMetaType::Int)))
                   << (number ? QVariant(QString::fromUtf8(number)) : QVariant(QMetaType(QMetaType::QString)));
        }
        // Begins at 1, as :p0 is already in the list. One triple gives four columns and the
        // parameters :p0 to :p3.
        for (qsizetype i = 1; i < values.size(); ++i) params << QStringLiteral(":p%1").arg(i);
        Sql(QStringLiteral("INSERT INTO JRN_V (") + names.join(u',') + QStringLiteral(") VALUES (") + params.join(u',') + u')', values);
    }
    TXTable journal;
};

// One line of the journal and what the user should be offered, shown or told. An answer of -1
// cancels the choice, and 0 or more is the index of the item taken.
struct RowCase {
    const char* name;
    int line;
    int answer;            // the choice given when there is one; -2: no choice expected
    const char* items;     // the items offered, "|" between them
    const char* shown;     // "type/number" of the document shown; null: none
    const char* told;      // the box shown; null: none
};

TEST_P(DocViewFromRow, TheDocumentsARowMentionsAreOfferedOnceEach)
{
    // The same document twice counts once, and type 9 has no register, so a single document is
    // left and no question is asked.
    Line(1, {{2, 5, "12"}, {2, 5, "12"}, {0, 9, "5"}, {0, 0, nullptr}});
    // The third triple has neither an id nor a number and the fourth has no type, so two remain.
    // Index 1 is then document 3, number 12 of type 6.
    Line(2, {{2, 5, "12"}, {3, 6, "12"}, {0, 5, "  "}, {0, 0, "7"}});
    // A type without a register and a type that doesn't exist are passed over without a message of
    // their own; only the closing box appears.
    Line(3, {{0, 9, "5"}, {0, 77, "1"}, {0, 0, nullptr}, {0, 0, nullptr}});
    // The documents stand in the first and last triple, with empty ones between. The offer shows
    // the number 7 as the row has it, while the document opened is АБ-0007/99.
    Line(4, {{0, 5, "7"}, {0, 0, nullptr}, {0, 0, nullptr}, {0, 6, "12"}});
    const RowCase cases[] = {
        {"one document mentioned twice and one of no register: shown at once", 1, -2, "", "5/12", nullptr},
        {"one number under two types: both offered, the second chosen", 2, 1, "Счет с номером 12|Накладная с номером 12", "6/12",
         nullptr},
        {"the choice cancelled", 2, -1, "Счет с номером 12|Накладная с номером 12", nullptr, nullptr},
        {"nothing a register keeps", 3, -2, "", nullptr, "В текущей строке журнала не упомянут\nни один документ, хранимый в реестре"},
        {"an id of 0 searched by its number, the order of the row kept", 4, 0, "Счет с номером 7|Накладная с номером 12",
         "5/АБ-0007/99", nullptr},
    };
    journal.Open();
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts local;
        // An answer is queued only where a question is expected, and the check below makes sure
        // that none came in the other cases.
        if (c.answer != -2) local.AnswerChoice(c.answer);
        if (c.told) local.Answer(mrOk);
        viewed.clear();
        ASSERT_TRUE(journal.Locate(QStringLiteral("LINE"), Variant(c.line)));
        // The columns of JRN_V have to cover the names that GxDocLinkFields gives, since a plain
        // field name the table lacks is an error. The last argument goes into the message about
        // the current row.
        ViewDocFromRow(journal, GxDocLinkFields(), QStringLiteral("журнала"));
        if (c.answer != -2) {
            ASSERT_EQ(local.choices.size(), 1u);
            const TAskChoiceArgs& args = local.choices[0];
            EXPECT_EQ(args.caption, QStringLiteral("Просмотр документа"));
            EXPECT_EQ(args.groupCaption, QStringLiteral("Какой документ будем смотреть?"));
            EXPECT_EQ(args.defaultIndex, 0);
            EXPECT_EQ(args.items.join(u'|'), QString::fromUtf8(c.items));
        } else {
            EXPECT_TRUE(local.choices.empty());
        }
        if (c.shown) {
            ASSERT_EQ(viewed.size(), 1u);
            // Type and number are compared together, because number 12 alone would fit two of the
            // documents.
            EXPECT_EQ(QString::number(viewed[0].type) + u'/' + viewed[0].number, QString::fromUtf8(c.shown));
        } else {
            EXPECT_TRUE(viewed.empty());
        }
        // The null pointer is tested first, as a std::string can't be made from one.
        EXPECT_EQ(Told(local), c.told ? std::string(c.told) : std::string());
        if (c.told) EXPECT_EQ(local.Captions(), QStringList{QStringLiteral("Просмотр документа")});
    }
}

TEST_P(DocViewFromRow, ElementNamesTheRowsPlacesAndAMissingAlias)
{
    TXTable table;
    table.SetTblAlias(QStringLiteral("REE_V"));
    table.Open();
    // Document 3 has type 6 and number 12; the blocks below all start from this row.
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(3)));
    {
        SCOPED_TRACE("common-array element names of the table's description");
        // Names with "@" are looked up as places in the table's description. REE_V has none of the
        // OSN places, and that triple is dropped without an error, unlike the missing plain name
        // in the last block.
        ViewDocFromRow(table, {QStringLiteral("DOC@ID"), QStringLiteral("DOC@TYP_D"), QStringLiteral("DOC@NOM_D"),
                               QStringLiteral("OSN@ID"), QStringLiteral("OSN@T_OSN"), QStringLiteral("OSN@N_OSN")},
                       QStringLiteral("таблицы"));
        ASSERT_EQ(viewed.size(), 1u);
        EXPECT_EQ(viewed[0].id, 3);
        EXPECT_EQ(viewed[0].type, 6);
    }
    {
        SCOPED_TRACE("without names: the places of the row's array, the caption given");
        viewed.clear();
        // An empty list of names makes the call take the document from the places of the row
        // itself.
        ViewDocFromRow(table, {}, QStringLiteral("таблицы"), QStringLiteral("Документы"));
        ASSERT_EQ(viewed.size(), 1u);
        EXPECT_EQ(viewed[0].id, 3);
        ScriptedPrompts local;
        local.Answer(mrOk);
        TXTable types;
        // The columns of SPR_DOK have no places, so its row mentions no document. That brings up
        // the box, where the given caption and the word for the table can be seen.
        types.SetTblAlias(QStringLiteral("SPR_DOK"));
        types.Open();
        ViewDocFromRow(types, {}, QStringLiteral("справочника"), QStringLiteral("Документы"));
        EXPECT_EQ(local.Captions(), QStringList{QStringLiteral("Документы")});
        EXPECT_EQ(local.Texts(),
                  QStringList{QStringLiteral("В текущей строке справочника не упомянут\nни один документ, хранимый в реестре")});
    }
    {
        SCOPED_TRACE("a field alias the table lacks is an error shown");
        ScriptedPrompts local;
        local.Answer(mrOk);
        viewed.clear();
        // REE_V has TIP_D but no TIP. The message must contain the missing name, and no document
        // may be opened from the two names that do exist.
        ViewDocFromRow(table, {QStringLiteral("ID"), QStringLiteral("TIP"), QStringLiteral("NOM_D")}, QStringLiteral("таблицы"));
        EXPECT_TRUE(viewed.empty());
        ASSERT_EQ(local.Texts().size(), 1);
        EXPECT_TRUE(local.Texts()[0].contains(QStringLiteral("TIP"))) << local.Texts()[0].toStdString();
    }
}

TEST_P(DocViewFromRow, TheJournalsViewIsInstalled)
{
    const TGxJournalServices before = GxJournalServices();
    // Emptied first, so that the check after the installation can't pass on a step set earlier.
    GxJournalServices().ViewDocFromRow = {};
    InstallDocView();
    ASSERT_TRUE(GxJournalServices().ViewDocFromRow);
    // Only the first triple is filled, so the document is shown at once and no choice needs an
    // answer.
    Line(1, {{3, 6, "12"}});
    journal.Open();
    GxJournalServices().ViewDocFromRow(journal, GxDocLinkFields(), QStringLiteral("журнала"));
    // The services are global and are put back before the results are checked, as a failed ASSERT
    // leaves the test at once.
    GxJournalServices() = before;
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].id, 3);
}

// The reference lines dataset goes with the reference when it owns it.
TEST(DocViewReference, TheLinesOfAReferenceGoWithItWhenOwned)
{
    // Counts its own destruction in a variable of the test, which therefore has to outlive every
    // object of this type.
    struct Counted : TXTable {
        explicit Counted(int& gone) : gone_(gone) {}
        ~Counted() override { ++gone_; }
        int& gone_;
    };
    int gone = 0;
    {
        TTriDok owning;
        EXPECT_EQ(owning.Id, 0);
        EXPECT_EQ(owning.Type, 0);
        EXPECT_TRUE(owning.Number.isEmpty());
        EXPECT_TRUE(owning.Date.IsNull());
        EXPECT_TRUE(owning.OwnsLines);
        EXPECT_FALSE(owning.Printed);
        // Ownership is on by default, so the reference must delete this object when the block
        // ends; nothing else here does.
        owning.Lines = new Counted(gone);
    }
    EXPECT_EQ(gone, 1);
    // Lives on the stack, so a reference that deleted it would be freeing memory that was not
    // allocated with new.
    Counted kept(gone);
    {
        TTriDok borrowing;
        borrowing.Lines = &kept;
        borrowing.OwnsLines = false;
    }
    // The count is still 1 from the first block. The borrowed object is destroyed only at the end
    // of the test, after this check.
    EXPECT_EQ(gone, 1);
}

// Runs each test of the suite once for each driver, with the driver's name as the ending of the
// test's name. The plain TEST above needs no server and runs once.
INSTANTIATE_TEST_SUITE_P(Drivers, DocView, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });
// A derived fixture is a suite of its own and needs its own instantiation. The tests written for
// DocView are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Drivers, DocViewFromRow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
