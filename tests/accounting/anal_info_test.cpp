/*
 * Checks how an analytic kind is looked up, how a code of that kind is normalised, verified and
 * named, and how a code is picked from a book. Described kinds come from the tables and forms that
 * MakeKinds builds, while built-in kinds are answered by a fake set of books that a test registers
 * for its own scope. QuietPrompts collects the messages, so a test can tell a silent refusal from
 * a reported one. Decoding rewrites its code and name arguments in place, which is why the tests
 * compare both along with the result. The suite runs on each server.
 */
#include "accounting/anal_decode.h"
#include "accounting/anal_info.h"
#include "anal_fixture.h"
#include "common/text_utils.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

// Reference books of the built-in kinds that answer from a table and record what was asked.
class FakeRefServices final : public TAnalRefServices {
public:
    // The fake is a local of the test, so the earlier services must come back in the destructor;
    // otherwise the global pointer would outlive the object it points to.
    FakeRefServices() { previous_ = SetAnalRefServices(this); }
    ~FakeRefServices() override { SetAnalRefServices(previous_); }
    // The request is logged before the lookup, so unknown codes are recorded too. The code is
    // matched exactly as passed, blanks included, and on Invalid both code and name stay as they
    // were.
    TAnalCheck Check(const QString& kind, QString& code, bool quiet, QString& name) override
    {
        checks << kind + u'|' + code + (quiet ? QStringLiteral("|q") : QString());
        if (!known.contains(kind + u'|' + code)) return TAnalCheck::Invalid;
        name = known.value(kind + u'|' + code);
        // Padding comes after the lookup: the book is keyed by "5" but hands back "005", which
        // shows whether the caller takes over a code that the book has rewritten.
        if (kind == u"отд") code = code.trimmed().rightJustified(3, u'0');
        return TAnalCheck::Valid;
    }
    // A kind without an entry in chosen acts like a cancelled choice: false, with code left alone.
    bool Choose(const QString& kind, QString& code, bool currency) override
    {
        chooses << kind + (currency ? QStringLiteral("|cur") : QString());
        if (!chosen.contains(kind)) return false;
        code = chosen.value(kind);
        return true;
    }
    // known is keyed by "kind|code", chosen by the kind alone.
    QMap<QString, QString> known, chosen;
    QStringList checks, chooses;

private:
    TAnalRefServices* previous_ = nullptr;
};

class AnalInfoTest : public AnalTest {};

TEST_P(AnalInfoTest, KindsAreReadOnceAndUnknownOnesEveryTime)
{
    MakeKinds();
    QuietPrompts prompts;
    TAnalInfo& info = GetAnalInfo();
    // The result grows with what is found: 0 for an unknown kind, 1 for the kind alone, 3 when its
    // form is there too, 7 when the form's table is also described.
    EXPECT_EQ(info.Get(QStringLiteral("скл"), false), 7);
    EXPECT_EQ(info.Name, "Склады (места хранения)");
    EXPECT_EQ(info.FormAlias, "TF_SKLAD");
    EXPECT_EQ(info.Get(QStringLiteral("скл"), false), 7);
    // SetUp zeroed the counter, so 1 means the second Get was answered from memory.
    EXPECT_EQ(info.Queries, 1);

    // A failed lookup is not remembered: two calls add two queries to the first one, giving 3. A
    // kind added later is therefore found without a reset.
    EXPECT_EQ(info.Get(QStringLiteral("чужой"), true), 0);
    EXPECT_EQ(info.Get(QStringLiteral("чужой"), true), 0);
    EXPECT_EQ(info.Queries, 3);
    // An apostrophe in the kind is a value, not SQL.
    EXPECT_EQ(info.Get(QStringLiteral("x' OR '1'='1"), true), 0);

    // A kind saved through its form is read again.
    info.Get(QStringLiteral("скл"), false);
    // Taken after a Get of the same kind, so that whatever this call cost is left out and the one
    // extra query below comes from Reset.
    const int before = info.Queries;
    info.Reset();
    info.Get(QStringLiteral("скл"), false);
    EXPECT_EQ(info.Queries, before + 1);
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join("; ").toStdString();
}

TEST_P(AnalInfoTest, MissingFormsAndTablesAreReportedUnlessQuiet)
{
    MakeKinds();
    QuietPrompts prompts;
    TAnalInfo& info = GetAnalInfo();
    EXPECT_EQ(info.Get(QStringLiteral("нет"), true), 3);
    EXPECT_TRUE(prompts.texts.isEmpty());
    // The message is repeated on each loud call, even though the kind itself has already been
    // read.
    EXPECT_EQ(info.Get(QStringLiteral("нет"), false), 3);
    EXPECT_EQ(info.Get(QStringLiteral("нет"), false), 3);
    EXPECT_EQ(prompts.texts, QStringList({"Нет описания таблицы 'LOST'", "Нет описания таблицы 'LOST'"}));
    prompts.texts.clear();
    // A kind without a form is a legitimate state here, so even a loud Get reports nothing.
    EXPECT_EQ(info.Get(QStringLiteral("пус"), false), 1);
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_P(AnalInfoTest, AccountAnalDescTakesTheFormsFirstColumn)
{
    MakeKinds();
    QuietPrompts prompts;
    TAncdInfo d;
    ASSERT_TRUE(FillAccountAnalDesc(QStringLiteral("обк"), d, true));
    EXPECT_EQ(d.Code, "обк");
    EXPECT_EQ(d.Caption, "Номер");
    // Table receives the alias of the form, not that of the table OBJ beneath it.
    EXPECT_EQ(d.Table, "TF_OBJ");
    EXPECT_EQ(d.Name, "Объекты");
    EXPECT_EQ(d.Alignment, 1);  // a number key stands right-aligned
    ASSERT_TRUE(FillAccountAnalDesc(QStringLiteral("скл"), d, true));
    EXPECT_EQ(d.Alignment, 0);

    // Without a form: the name cut into lines, only when no table is needed.
    QString title = "?", form = "?", name = "?";
    // Starts as true so that the false expected below proves the call wrote it. The "?" strings
    // serve the same end: a refused call must leave them as they are.
    bool numeric = true;
    EXPECT_FALSE(GetAccountAnalDesc(QStringLiteral("пус"), title, form, numeric, name, true));
    EXPECT_EQ(title, "?");
    ASSERT_TRUE(GetAccountAnalDesc(QStringLiteral("пус"), title, form, numeric, name, false));
    EXPECT_EQ(title, "Без формы");
    EXPECT_FALSE(numeric);
    EXPECT_FALSE(GetAccountAnalDesc(QStringLiteral("чужой"), title, form, numeric, name, false));
    EXPECT_EQ(ParseKeyMask(QStringLiteral("Склады (места хранения)"), 12, true), "Склады");
    // "Основные средства" takes 17 characters, over the limit of 12, so each word gets its own
    // line, with ";" between lines.
    EXPECT_EQ(ParseKeyMask(QStringLiteral("Основные средства предприятия"), 12, false), "Основные;средства;предприятия");
}

TEST_P(AnalInfoTest, DecodeDescribedKinds)
{
    MakeKinds();
    QuietPrompts prompts;
    struct Case {
        const char16_t* kind;
        QString code;
        bool quiet, display;
        TAnalCheck want;
        QString wantCode, wantName;
    };
    // Numeric codes are right-aligned to 12 characters: ten blanks and two digits. Both " 42" and
    // "42.0" must end in this one form, or equal codes would not compare equal as text.
    const QString pad42 = QString(10, u' ') + "42";
    // A name of "было" means the call left it untouched. The display flag softens a miss: "ZZ" is
    // Invalid without it, but with it becomes NotChecked and is named by its kind and code.
    const Case cases[] = {
        {u"скл", "A1  ", true, true, TAnalCheck::Valid, "A1", "Главный склад"},
        {u"скл", "B2", true, true, TAnalCheck::Valid, "B2", "Склады (места хранения) B2"},  // blank name
        {u"скл", "ZZ", true, false, TAnalCheck::Invalid, "ZZ", "было"},
        {u"скл", "ZZ", true, true, TAnalCheck::NotChecked, "ZZ", "Склады (места хранения) ZZ"},
        {u"скл", "  ", true, true, TAnalCheck::NotChecked, "  ", "было"},  // empty: nothing changes
        {u"обк", " 42", true, true, TAnalCheck::Valid, pad42, "Цех"},
        {u"обк", "42.0", true, false, TAnalCheck::Valid, pad42, "было"},
        {u"обк", "4x2", true, false, TAnalCheck::Invalid, "4x2", "было"},  // no number, no database error
        {u"клк", "A1", true, true, TAnalCheck::Valid, "A1", "Вычисляемые A1"},
        {u"пус", "X", true, true, TAnalCheck::NotChecked, "X", "Без формы X"},
        {u"чужой", "X", true, true, TAnalCheck::NotChecked, "X", "Неизвестный вид аналики: чужой"},
        {u"чужой", "X", true, false, TAnalCheck::NotChecked, "X", "было"},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, since the call may change both arguments.
        QString code = c.code, name = "было";
        const QString kind = QString::fromUtf16(c.kind);
        EXPECT_EQ(DecodeAnalCodeCheck(code, kind, c.quiet, name, c.display), c.want) << kind.toStdString() << " " << c.code.toStdString();
        EXPECT_EQ(code, c.wantCode) << kind.toStdString() << " " << c.code.toStdString();
        EXPECT_EQ(name, c.wantName) << kind.toStdString() << " " << c.code.toStdString();
    }
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join("; ").toStdString();

    // The bool form refuses an Invalid code but accepts a NotChecked one, so the unknown kind
    // returns true although it is reported as well.
    QString code = "ZZ", name;
    EXPECT_FALSE(DecodeAnalCode(code, QStringLiteral("скл"), false, name, false));
    code = "X";
    EXPECT_TRUE(DecodeAnalCode(code, QStringLiteral("чужой"), false, name, false));
    EXPECT_EQ(prompts.texts, QStringList({"Аналитический код не найден в справочнике: ZZ", "Неизвестный вид аналики: чужой"}));
}

TEST_P(AnalInfoTest, DecodeBuiltInKinds)
{
    QuietPrompts prompts;
    FakeRefServices refs;
    const QString pad42 = QString(10, u' ') + "42";
    // The partner code is padded before the book is asked, so the key needs the padded form; the
    // department below is asked for as typed.
    refs.known[QStringLiteral("пар|") + pad42] = "ООО Ромашка";
    refs.known[QStringLiteral("отд|") + "5"] = "Бухгалтерия";
    refs.known[QStringLiteral("таб|") + "17"] = "Иванов И.И.";
    refs.known[QStringLiteral("с/с|") + "20"] = "Материалы";
    struct Case {
        const char16_t* kind;
        QString code;
        bool display;
        TAnalCheck want;
        QString wantCode, wantName;
    };
    // A partner code that is zero or not a number becomes empty and counts as the valid "other
    // partners". Without display, departments and cost items get a name composed from the code
    // even when the book knows them, while an employee still gets the book's name.
    const Case cases[] = {
        {u"пар", " 42", true, TAnalCheck::Valid, pad42, "ООО Ромашка"},
        {u"пар", "АБВ", false, TAnalCheck::Valid, "", "Прочие партнеры"},
        {u"пар", "0", true, TAnalCheck::Valid, "", "Прочие партнеры"},
        {u"пар", "43", true, TAnalCheck::Invalid, QString(10, u' ') + "43", "Партнер 43"},
        {u"отд", "5", true, TAnalCheck::Valid, "005", "Бухгалтерия"},
        {u"отд", "5", false, TAnalCheck::Valid, "005", "Подразделение 005"},
        {u"отд", " ", true, TAnalCheck::Valid, " ", "Прочие подразделения"},
        {u"таб", "17", false, TAnalCheck::Valid, "17", "Иванов И.И."},
        {u"таб", "18", true, TAnalCheck::Invalid, "18", "Работник с таб.N 18"},
        {u"с/с", "20", false, TAnalCheck::Valid, "20", "Статья затрат 20"},
        {u"шпз", "", true, TAnalCheck::Valid, "", "Прочие шифры"},
        {u"шпз", "9", true, TAnalCheck::Invalid, "9", "Шифр 9"},
        {u"дог", "Д-7 ", true, TAnalCheck::NotChecked, "Д-7 ", "Договор № Д-7"},
        {u"дог", "", false, TAnalCheck::Valid, "", "Прочие договора"},
        {u"12", "N-1", true, TAnalCheck::NotChecked, "N-1", "Документ № N-1"},
        {u"12", "", true, TAnalCheck::Valid, "", "Прочие документы"},
    };
    for (const Case& c : cases) {
        QString code = c.code, name = "было";
        const QString kind = QString::fromUtf16(c.kind);
        EXPECT_EQ(DecodeAnalCodeCheck(code, kind, true, name, c.display), c.want) << kind.toStdString() << " " << c.code.toStdString();
        EXPECT_EQ(code, c.wantCode) << kind.toStdString() << " " << c.code.toStdString();
        EXPECT_EQ(name, c.wantName) << kind.toStdString() << " " << c.code.toStdString();
    }
    // With display the contract and the document are shown without asking their books.
    EXPECT_FALSE(refs.checks.join(",").contains(u"дог"));
    EXPECT_FALSE(refs.checks.join(",").contains(u"12|"));
    EXPECT_TRUE(prompts.texts.isEmpty());
}

// No fake is registered here. A built-in code then passes as NotChecked instead of being refused,
// while choosing fails because there is nothing to choose from.
TEST_P(AnalInfoTest, UnfilledBooksLeaveCodesUnchecked)
{
    QString code = "5", name;
    EXPECT_EQ(DecodeAnalCodeCheck(code, QStringLiteral("отд"), true, name, false), TAnalCheck::NotChecked);
    EXPECT_TRUE(DecodeAnalCode(code, QStringLiteral("отд"), true, name, false));
    EXPECT_FALSE(ChooseAnalCode(code, QStringLiteral("отд"), false));
}

TEST_P(AnalInfoTest, ChooseAnalCodeOfBuiltInKinds)
{
    FakeRefServices refs;
    refs.chosen[QStringLiteral("пар")] = "42";
    refs.chosen[QStringLiteral("отд")] = "003";
    refs.chosen[QStringLiteral("12")] = "N-5";
    QString code;
    // The book returns a bare "42" and the caller pads it to 12 characters, so a chosen partner
    // code matches a decoded one; department and document codes pass through unchanged.
    ASSERT_TRUE(ChooseAnalCode(code, QStringLiteral("пар"), false));
    EXPECT_EQ(code, QString(10, u' ') + "42");
    ASSERT_TRUE(ChooseAnalCode(code, QStringLiteral("отд"), false));
    EXPECT_EQ(code, "003");
    ASSERT_TRUE(ChooseAnalCode(code, QStringLiteral("12"), false));
    EXPECT_EQ(code, "N-5");
    code = "keep";
    EXPECT_FALSE(ChooseAnalCode(code, QStringLiteral("дог"), true));
    EXPECT_EQ(code, "keep");
    // The last argument of ChooseAnalCode reaches the book as its currency flag, and the request
    // is logged even though the choice failed.
    EXPECT_EQ(refs.chooses.last(), "дог|cur");
}

TEST_P(AnalInfoTest, ChooseAnalCodeOfDescribedKindsWithoutABook)
{
    MakeKinds();
    QuietPrompts prompts;
    QString code = "keep";
    EXPECT_FALSE(ChooseAnalCode(code, QStringLiteral("чужой"), false));
    EXPECT_FALSE(ChooseAnalCode(code, QStringLiteral("пус"), false));
    EXPECT_EQ(code, "keep");
    // Unlike a loud Get, choosing does report a kind without a form, because it has no list to
    // show. Messages are compared in call order.
    EXPECT_EQ(prompts.texts, QStringList({"Неизвестный вид аналики: чужой",
                                          "В справочнике видов аналитики не указана\nтабличная форма для вида аналитики пус"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, AnalInfoTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
