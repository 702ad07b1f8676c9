// The check of a typed or saved document number against its type's numbering, and the offer of
// a number a document gives up, on each server.

#include "documents/doc_numbering_fixture.h"

#include "configdb/config_db.h"
#include "configdb/config_dialog_params.h"
#include "documents/doc_number_check.h"

#include <functional>
#include <utility>

namespace {

// Runs CheckDocNumber and CheckDocNumberForm with the type rows in SPR_DOK and scripted answers to
// the questions. N_START holds the last number of a type, so a stored 0015 makes 0016 the next
// one. Both settings that steer the check start at 0, and a test changes what it needs.
class DocNumberCheck : public ServerSkipping<DocNumberingTest> {
protected:
    void SetUp() override
    {
        ServerSkipping<DocNumberingTest>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The parameters have to be registered before Setting can find them by key.
        RegisterConfigParams();
        Setting("cfg_AutoNums", 0);
        Setting("cfg_NumDocs", 0);
    }
    void Setting(const char* key, int value)
    {
        // An ASSERT returns only from this helper, so after a failure here the calling test still
        // runs on.
        TDescript* d = PackageConfigParams().Find(TConfigGroup::Dialog, QLatin1String(key));
        ASSERT_TRUE(d) << key;
        ASSERT_TRUE(cfg->WriteInt(*d, value));
    }
    // Returns an empty string when the type has no row, so a missing row fails the comparison
    // instead of crashing.
    QString Start(int tip) { return Rows(QStringLiteral("SELECT N_START FROM SPR_DOK WHERE TIP = %1").arg(tip)).value(0); }
    // The check of the number for a new document of type 5 dated 10.01.1999; "refused" or the
    // number accepted.
    QString Check(const QString& typed, bool onSave, bool interactive = true, const QString& previous = {})
    {
        TMasOb& doc = NewDoc(5, QDate(1999, 1, 10));
        QString number = typed;
        // The number is passed by reference and may be replaced: a typed 16 can come back as 0017.
        // The helper returns the number after the call, so one comparison covers both acceptance
        // and replacement.
        return CheckDocNumber(doc, number, onSave, previous, interactive) ? number : QStringLiteral("refused");
    }
    // Hides the function of the same name in gtest for calls inside this class, so SetUp asks this
    // one. It answers from the parameter alone: the server driver is skipped when no test server
    // can be had.
    bool IsSkipped() const { return GetParam() == TestDriver::FirebirdServer && !TestFirebirdServer::Get(); }
};

TEST_P(DocNumberCheck, ADocumentWithoutTypeNumberOrDateIsRefusedWithItsText)
{
    AddType(5, QStringLiteral("0015"));
    struct Case {
        int type;
        const char* number;
        QDate date;
        const char* text;
    };
    // Each row spoils one of the three values and leaves the other two valid, so the message
    // expected can only come from that value.
    const Case cases[] = {
        {0, "0016", QDate(1999, 1, 10), "Не задан тип документа!"},
        {5, "  ", QDate(1999, 1, 10), "Не задан номер документа!"},
        {5, "0016", QDate(), "Не задана дата документа!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompts.Answer(mrOk, QString::fromUtf8(c.text));
        TMasOb& doc = NewDoc(c.type, c.date);
        QString number = QString::fromUtf8(c.number);
        EXPECT_FALSE(CheckDocNumber(doc, number, true, {}, true));
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // None of the refused saves may have moved the numbering.
    EXPECT_EQ(Start(5), QStringLiteral("0015"));
}

// The blocks share one type row and one taken number, 0016, and build on each other. Each one
// therefore releases the number it was given and resets its setting; otherwise the next block
// would not get 0017 again.
TEST_P(DocNumberCheck, ADuplicateIsKeptRefusedOrReplacedByTheLevelOfControl)
{
    // The last argument is the level of control, D_LEVEL. At level 2 a duplicate is not accepted
    // as it stands: it is replaced or refused.
    AddType(5, QStringLiteral("0015"), {}, {}, {}, QStringLiteral("2"));
    AddDoc(1, 5, QStringLiteral("0016"), QDate(1999, 1, 5));
    {
        SCOPED_TRACE("a typed 16 is completed to 0016, taken: another number is given on OK");
        prompts.Answer(mrOk, QStringLiteral("Счет с номером 0016 уже есть в реестре!\nПодобрать другой номер для этого документа?"));
        EXPECT_EQ(Check(QStringLiteral("16"), false), QStringLiteral("0017"));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // The number given is this document's: reserved.
        EXPECT_EQ(Reservations(), QStringList{QStringLiteral("TIP:5|-|0017")});
        // Frees 0017 again, since the block on cfg_AutoNums expects to be given the same number.
        ReleaseDocNumber(5, QStringLiteral("0017"), TMDate());
    }
    {
        SCOPED_TRACE("Cancel refuses it");
        prompts.Answer(mrCancel, QStringLiteral("Подобрать другой номер"));
        EXPECT_EQ(Check(QStringLiteral("0016"), false), QStringLiteral("refused"));
    }
    {
        SCOPED_TRACE("not interactive: refused with the message");
        prompts.Answer(mrOk, QStringLiteral("Счет с номером 0016 уже есть в реестре!\n"));
        EXPECT_EQ(Check(QStringLiteral("0016"), true, false), QStringLiteral("refused"));
    }
    {
        SCOPED_TRACE("cfg_AutoNums bit 0: replaced without a question");
        Setting("cfg_AutoNums", 1);
        // The count of prompts is taken before the call and compared after it, which proves that
        // nothing was shown, not merely that no answer was left over.
        const size_t before = prompts.shown().size();
        EXPECT_EQ(Check(QStringLiteral("0016"), false), QStringLiteral("0017"));
        EXPECT_EQ(prompts.shown().size(), before);
        ReleaseDocNumber(5, QStringLiteral("0017"), TMDate());
        Setting("cfg_AutoNums", 0);
    }
    {
        SCOPED_TRACE("level 1: typed in silently, asked on save");
        Sql(QStringLiteral("UPDATE SPR_DOK SET D_LEVEL = '1' WHERE TIP = 5"));
        const size_t before = prompts.shown().size();
        // The same number at the same level behaves differently by the onSave argument: false lets
        // the duplicate pass in silence, true asks first, and Cancel then refuses it.
        EXPECT_EQ(Check(QStringLiteral("0016"), false), QStringLiteral("0016"));
        EXPECT_EQ(prompts.shown().size(), before);
        prompts.Answer(mrOk, QStringLiteral("Записать еще один документ под тем же номером?"));
        EXPECT_EQ(Check(QStringLiteral("0016"), true), QStringLiteral("0016"));
        prompts.Answer(mrCancel, QStringLiteral("Записать еще один документ под тем же номером?"));
        EXPECT_EQ(Check(QStringLiteral("0016"), true), QStringLiteral("refused"));
    }
    {
        SCOPED_TRACE("level 0: any number, the numbering still moved on");
        Sql(QStringLiteral("UPDATE SPR_DOK SET D_LEVEL = '0' WHERE TIP = 5"));
        // No answer is scripted for level 0: the duplicate is accepted on save without a question,
        // and N_START ends at 0016.
        EXPECT_EQ(Check(QStringLiteral("0016"), true), QStringLiteral("0016"));
        EXPECT_EQ(Start(5), QStringLiteral("0016"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(DocNumberCheck, OnSaveTheOrderOfNumbersIsKeptAndTheNumberingMovesOn)
{
    struct Case {
        const char* name;
        const char* typed;
        int answer;  // to "Следующим по порядку ...", 0 when not asked
        const char* result;
        const char* start;  // N_START afterwards
    };
    // All cases start from 0015, so the number due is 0016. Saving 0014 lies behind it and changes
    // nothing. Saving 0018 leaves a gap: Yes replaces it by 0016 and stores that, while No keeps
    // 0018 but leaves N_START at 0015, so that 0016 is still the next one offered.
    const Case cases[] = {
        {"the next number is stored", "0016", 0, "0016", "0016"},
        {"a number behind stores nothing", "0014", 0, "0014", "0015"},
        {"a gap: Yes gives the next one", "0018", mrYes, "0016", "0016"},
        {"a gap: No keeps the typed one, nothing stored", "0018", mrNo, "0018", "0015"},
        {"a gap: Cancel stops the save", "0018", mrCancel, "refused", "0015"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type row is made anew for each case, because a case that stores a number would shift
        // the starting point of the next.
        Sql(QStringLiteral("DELETE FROM SPR_DOK"));
        AddType(5, QStringLiteral("0015"));
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("Следующим по порядку должен быть номер 0016\nПрисвоить этот номер документу?"));
        EXPECT_EQ(Check(QString::fromUtf8(c.typed), true), QString::fromUtf8(c.result));
        EXPECT_EQ(Start(5), QString::fromUtf8(c.start));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // The replacement taken on Yes is a reserved number; releasing it keeps the reservation
        // out of the following cases.
        ReleaseDocNumber(5, QStringLiteral("0016"), TMDate());
    }
    {
        SCOPED_TRACE("a document of a past period is saved as it is; a new period's number starts the numbering there");
        Sql(QStringLiteral("DELETE FROM SPR_DOK"));
        // The numbering stands at 5 April. The first document, of 10 January, belongs to an
        // earlier period and must leave N_START alone. The second, of 2 July, belongs to a later
        // one and restarts the numbering at 0001.
        AddType(5, QStringLiteral("0015"), {}, QStringLiteral("К"), QDate(1999, 4, 5));
        EXPECT_EQ(Check(QStringLiteral("0003"), true), QStringLiteral("0003"));
        EXPECT_EQ(Start(5), QStringLiteral("0015"));
        TMasOb& doc = NewDoc(5, QDate(1999, 7, 2));
        QString number = QStringLiteral("0001");
        EXPECT_TRUE(CheckDocNumber(doc, number, true, {}, true));
        // Only the number and the separator are compared, so the check does not depend on how a
        // server writes the date.
        EXPECT_EQ(Rows(QStringLiteral("SELECT N_START, N_DATE FROM SPR_DOK WHERE TIP = 5")).value(0).left(5), QStringLiteral("0001|"));
    }
    EXPECT_TRUE(prompts.Texts().isEmpty() || prompts.AllAnswered());
}

TEST_P(DocNumberCheck, ANumberOfAnotherPatternFollowsTheSettingOfTheForm)
{
    struct Case {
        int setting;
        int choice;  // answered to the choice, -2 when none is shown
        const char* result;
        const char* start;
    };
    // The setting decides first: 1 accepts the number and makes it the new form, 2 accepts it
    // without touching the numbering, 3 refuses it and 0 asks. The answers 0 and 1 to that
    // question act like the settings 1 and 2, and -1 refuses.
    const Case cases[] = {
        {1, -2, "АБ-0007", "АБ-0007"},
        {2, -2, "АБ-0007", "0015"},
        {0, 0, "АБ-0007", "АБ-0007"},
        {0, 1, "АБ-0007", "0015"},
        {0, -1, "refused", "0015"},
        {3, -2, "refused", "0015"},
    };
    for (const Case& c : cases) {
        // Folds both values into one number that differs for every row: setting 1 without a choice
        // gives 10 - 2 = 8, setting 0 with choice 1 gives 1.
        SCOPED_TRACE(c.setting * 10 + c.choice);
        Sql(QStringLiteral("DELETE FROM SPR_DOK"));
        AddType(5, QStringLiteral("0015"));
        Setting("cfg_NumDocs", c.setting);
        if (c.choice != -2) prompts.AnswerChoice(c.choice, QStringLiteral("Номер документа не отвечает форме нумерации документов этого типа"));
        if (c.setting == 3) prompts.Answer(mrOk, QStringLiteral(".\nДокумент с таким номером записывать в реестр не разрешается"));
        EXPECT_EQ(Check(QStringLiteral("АБ-0007"), true), QString::fromUtf8(c.result));
        EXPECT_EQ(Start(5), QString::fromUtf8(c.start));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    }
    // The form changed: the prefix is new, so its digits are found anew.
    Sql(QStringLiteral("DELETE FROM SPR_DOK"));
    AddType(5, QStringLiteral("0015"));
    Setting("cfg_NumDocs", 1);
    EXPECT_EQ(Check(QStringLiteral("АБ-0007"), true), QStringLiteral("АБ-0007"));
    // N_POS is the position of the digits counted from one: "АБ-" takes three characters, so the
    // digits of АБ-0007 start at 4.
    EXPECT_EQ(Rows(QStringLiteral("SELECT N_POS FROM SPR_DOK WHERE TIP = 5")).value(0), QStringLiteral("4"));
}

// Another save moves the numbering on while this one asks about the gap: this number, behind
// what the other wrote, does not take the numbering back.
TEST_P(DocNumberCheck, AConcurrentSaveIsNotUndone)
{
    // Every message goes on to the test's scripted answers; the first one lets the other save
    // write first.
    struct TRacing : Prompts {
        // Installs itself as the current prompts and remembers the previous ones for the
        // destructor. The members are initialized in the order of their declaration, so answers_
        // is already bound when SetPrompts runs.
        explicit TRacing(ScriptedPrompts& answers) : answers_(answers), previous_(SetPrompts(this)) {}
        ~TRacing() override { SetPrompts(previous_); }
        std::function<void()> before;
        int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult) override
        {
            // The exchange empties the function before it is called, so the other save happens
            // once, at the first message, and before the answer is returned.
            if (before) std::exchange(before, nullptr)();
            return answers_.Message(kind, caption, text, buttons, defaultResult);
        }
        bool InputText(const QString& caption, const QString& label, QString& value) override
        {
            return answers_.InputText(caption, label, value);
        }
        int Choose(const QString& caption, const QString& text, const QStringList& items, int current) override
        {
            return answers_.Choose(caption, text, items, current);
        }
        ScriptedPrompts& answers_;
        Prompts* previous_;
    } racing(prompts);
    AddType(5, QStringLiteral("0015"));
    // The other save puts 0020 into SPR_DOK while the question about the gap is open. The document
    // still gets the 0016 it was offered, but 0016 is behind 0020, so N_START must stay at 0020.
    racing.before = [this] { Sql(QStringLiteral("UPDATE SPR_DOK SET N_START = '0020' WHERE TIP = 5")); };
    prompts.Answer(mrYes, QStringLiteral("Следующим по порядку должен быть номер 0016"));
    EXPECT_EQ(Check(QStringLiteral("0018"), true), QStringLiteral("0016"));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Start(5), QStringLiteral("0020"));
    ReleaseDocNumber(5, QStringLiteral("0016"), TMDate());
    // A number beyond what the other wrote is stored (level 1: a duplicate kept after its question).
    Sql(QStringLiteral("UPDATE SPR_DOK SET N_START = '0015', D_LEVEL = '1' WHERE TIP = 5"));
    AddDoc(1, 5, QStringLiteral("0018"), QDate(1999, 1, 5));
    // Now the other save writes 0016 during the question about the duplicate. The number being
    // saved, 0018, is greater, so it must win and N_START ends at 0018.
    racing.before = [this] { Sql(QStringLiteral("UPDATE SPR_DOK SET N_START = '0016' WHERE TIP = 5")); };
    prompts.Answer(mrOk, QStringLiteral("Записать еще один документ под тем же номером?"));
    EXPECT_EQ(Check(QStringLiteral("0018"), true), QStringLiteral("0018"));
    EXPECT_EQ(Start(5), QStringLiteral("0018"));
}

TEST_P(DocNumberCheck, AGivenUpNumberIsOfferedBackToTheNumbering)
{
    // Level 3 is needed here: the last block shows that at level 2 the same call passes without a
    // question.
    AddType(5, QStringLiteral("0015"), {}, {}, QDate(1999, 1, 10), QStringLiteral("3"));
    AddDoc(1, 5, QStringLiteral("0013"), QDate(1999, 1, 3));
    AddDoc(2, 5, QStringLiteral("0015"), QDate(1999, 1, 9));
    struct Case {
        const char* name;
        int answer;
        bool goesOn;
        const char* start;
    };
    // Document 2 gives up 0015, the last number. On Yes the numbering goes back to 0013, the
    // greatest smaller number left in the register, and not simply to 0014, which no document has
    // yet.
    const Case cases[] = {
        {"Cancel stops the change", mrCancel, false, "0015"},
        {"No leaves the numbering", mrNo, true, "0015"},
        {"Yes: the greatest smaller number of the type becomes the last", mrYes, true, "0013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(QStringLiteral("UPDATE SPR_DOK SET N_START = '0015' WHERE TIP = 5"));
        prompts.Answer(c.answer, QStringLiteral("Использовать номер 0015 для следующего документа?"));
        TMasOb& doc = NewDoc(5, QDate(1999, 1, 9), 2);
        TReeInfo info;
        qint32 type = 5;
        ASSERT_TRUE(GetReeInfo(type, 0, info));
        // The result tells whether the change of the document may go on, not whether the number
        // was taken back: No and Yes both return true, and only Cancel returns false.
        EXPECT_EQ(CheckDocNumberForm(QStringLiteral("0015"), doc, info, guNumberChange, true), c.goesOn);
        EXPECT_EQ(Start(5), QString::fromUtf8(c.start));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    }
    {
        SCOPED_TRACE("a later number of an earlier date: the number stays a gap, the deletion asked");
        Sql(QStringLiteral("UPDATE SPR_DOK SET N_START = '0015' WHERE TIP = 5"));
        // With 0014 and 0015 both in the register, 0013 is not the last number and cannot be
        // offered again. The message only announces the gap and asks whether to delete; OK lets
        // the deletion go on.
        AddDoc(3, 5, QStringLiteral("0014"), QDate(1999, 1, 4));
        TMasOb& doc = NewDoc(5, QDate(1999, 1, 3), 1);
        TReeInfo info;
        qint32 type = 5;
        ASSERT_TRUE(GetReeInfo(type, 0, info));
        prompts.Answer(mrOk, QStringLiteral("В реестре есть номера документов,\nотносящиеся к прошедшей дате и большие 0013.\nНомер 0013 "
                                            "останется пропущенным.\nБудем удалять документ?"));
        EXPECT_TRUE(CheckDocNumberForm(QStringLiteral("0013"), doc, info, guDeletion, false));
        // The caption shows that the question was put as one about a deletion, according to the
        // guDeletion argument.
        EXPECT_EQ(prompts.Captions().back(), QStringLiteral("Удаление документа"));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    }
    {
        SCOPED_TRACE("a level of 2 or less is not asked");
        Sql(QStringLiteral("UPDATE SPR_DOK SET D_LEVEL = '2' WHERE TIP = 5"));
        TMasOb& doc = NewDoc(5, QDate(1999, 1, 9), 2);
        TReeInfo info;
        qint32 type = 5;
        ASSERT_TRUE(GetReeInfo(type, 0, info));
        const size_t before = prompts.shown().size();
        EXPECT_TRUE(CheckDocNumberForm(QStringLiteral("0015"), doc, info, guDeletion, false));
        EXPECT_EQ(prompts.shown().size(), before);
    }
}

// The server driver is always listed; where no test server is available, its tests are skipped by
// the fixture.
INSTANTIATE_TEST_SUITE_P(Servers, DocNumberCheck,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
