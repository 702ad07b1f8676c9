/*
 * Checks how the errors of the table layer are worded, from numbered string to finished message.
 * TblString supplies a template by code, the EXTableError constructors fill it in and put a line
 * naming the table in front, and AddTableToMessage keeps that line from being repeated. The other
 * tests follow the same texts outwards, to the manager's message box, to the engine's error stack
 * and to field access that throws. Messages are compared whole, so a changed space or line break
 * in a template fails here.
 */
#include "common/extended_tables.h"
#include "platform/db/db_error.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_man.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The error comes from a callable, not a ready object, so its constructor runs inside the loop,
// where the trace already names the case.
struct FormCase {
    const char* name;
    std::function<EXTableError()> make;
    QString message;
    int engineCode;
};

TEST(TableErrors, EveryConstructorFormPutsTheTableLineAsItsFormSays)
{
    // The engine code stays 0 unless the form is given one, as with 9729 and 13059. A missing
    // argument leaves its place blank: with only "A" for 11011 the text ends after "до". With code
    // 10013 first, the table name is an argument of the text, so no table line is added.
    const FormCase cases[] = {
        {"1 text", [] { return EXTableError("OC_NOM", QStringLiteral("Текст")); },
         QStringLiteral("Таблица:  OC_NOM\nТекст"), 0},
        {"2 empty alias", [] { return EXTableError(QString(), 10010); },
         QStringLiteral("Не задан псевдоним таблицы"), 0},
        {"2 alias", [] { return EXTableError("OC_NOM", 10041); },
         QStringLiteral("Таблица:  OC_NOM\nТаблица не открыта как временная"), 0},
        {"3", [] { return EXTableError("OC_NOM", QStringLiteral("OC_NOM"), 10011); },
         QStringLiteral("Таблица:  OC_NOM\nНет описания таблицы 'OC_NOM'"), 0},
        {"4 never a line", [] { return EXTableError(10013, QStringLiteral("OC_NOM")); },
         QStringLiteral("Ошибка в описании таблицы 'OC_NOM'"), 0},
        {"5", [] { return EXTableError("T", QStringList{"A", "B"}, 11011); },
         QStringLiteral("Таблица:  T\nЗначение должно входить в диапазон:\nот  A  до  B"), 0},
        {"5 too few arguments", [] { return EXTableError("T", QStringList{"A"}, 11011); },
         QStringLiteral("Таблица:  T\nЗначение должно входить в диапазон:\nот  A  до  "), 0},
        {"6", [] { return EXTableError("T", QStringLiteral("x"), 9729, 10017); },
         QStringLiteral("Таблица:  T\nНевозможно открыть таблицу 'x'.\n"), 9729},
        {"7", [] { return EXTableError("T", QStringList{"I", "m"}, 13059, 10018); },
         QStringLiteral("Таблица:  T\nОшибка создания индекса 'I':\nm"), 13059},
        {"missing code keeps the line", [] { return EXTableError("T", 10039); },
         QStringLiteral("Таблица:  T\n"), 0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EXTableError e = c.make();
        EXPECT_EQ(e.Message(), c.message);
        EXPECT_EQ(e.EngineCode(), c.engineCode);
    }
}

TEST(TableErrors, StringTableHoldsEveryCodeOfTheLayer)
{
    // Comparing the two booleans checks both directions: 10039 must have no text, and its
    // neighbours must have one. The constructor case with 10039 relies on this gap.
    for (int code = 10010; code <= 10046; ++code)
        EXPECT_EQ(TblString(code).isEmpty(), code == 10039) << code;
    for (int code = 11010; code <= 11030; ++code) EXPECT_FALSE(TblString(code).isEmpty()) << code;
    // This is the template of the table line itself. Its two spaces and closing line break
    // reappear in the messages expected elsewhere in these tests.
    EXPECT_EQ(TblString(11030), QStringLiteral("Таблица:  %s\n"));
    EXPECT_EQ(TblString(15039), QStringLiteral("\t<пользователь>\t"));
    // An unknown code gives an empty string and does not throw.
    EXPECT_TRUE(TblString(99999).isEmpty());
}

TEST(TableErrors, TheTableLineIsAddedOnceWhateverItsCase)
{
    const QString once = AddTableToMessage("OC_NOM", "Ошибка");
    EXPECT_EQ(once, QStringLiteral("Таблица:  OC_NOM\nОшибка"));
    EXPECT_EQ(AddTableToMessage("OC_NOM", once), once);
    EXPECT_EQ(AddTableToMessage("oc_nom", once), once);
    // The existing line stands second here and differs in case, yet it still counts, and the text
    // comes back unchanged with its lower-case name.
    const QString lower = QStringLiteral("x\nТаблица:  oc_nom\nОшибка");
    EXPECT_EQ(AddTableToMessage("OC_NOM", lower), lower);
    EXPECT_EQ(AddTableToMessage("", "Ошибка"), QStringLiteral("Ошибка"));
    // A line of another table is no reason to leave this one out.
    EXPECT_EQ(AddTableToMessage("B", "Таблица:  A\nОшибка"),
              QStringLiteral("Таблица:  B\nТаблица:  A\nОшибка"));
    // Passed through two layers, an error still names its table once.
    EXPECT_EQ(EXTableError("OC_NOM", EXTableError("OC_NOM", 10041).Message()).Message(),
              EXTableError("OC_NOM", 10041).Message());
}

TEST(TableErrors, ManagerErrorBoxHasItsCaptionAndTheTableLine)
{
    ScriptedPrompts prompts;
    // The answer has to be queued before the box is raised, because ShowError asks for it during
    // the call.
    prompts.Answer(mrOk, "Лишний вызов");
    TTblMan::ShowError("OC_NOM", "Лишний вызов: 'ReleaseLookupTable'");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Менеджер таблиц"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Таблица:  OC_NOM\nЛишний вызов: 'ReleaseLookupTable'"));
}

TEST(TableErrors, EngineTextSkipsRepeatedStackMessages)
{
    // The stack entry differs from the main text by a trailing space and is still dropped as a
    // repeat.
    const EDBEngineError repeated("Нарушен ключ", {{9729, 1, "Нарушен ключ "}}, {});
    EXPECT_EQ(DbiErrorText(repeated), QStringLiteral("Нарушен ключ"));
    // Both entries carry code 13059 and both are kept: repetition is judged by the text, not by
    // the code.
    const EDBEngineError two("Ошибка", {{13059, 1, "первая"}, {13059, 2, "вторая"}}, {});
    EXPECT_EQ(DbiErrorText(two), QStringLiteral("Ошибка\nпервая\nвторая"));
}

TEST(TableErrors, FieldAccessOfTheCommonServicesRaisesTheTableLayersError)
{
    try {
        // The call must leave by exception. Reaching the next line is the failure, and an
        // exception of another type would not be caught here.
        RaiseNoFieldAlias("OC_NOM", "NOSUCH");
        ADD_FAILURE();
    } catch (const EXTableError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  OC_NOM\nНет поля с псевдонимом 'NOSUCH'"));
    }
}

}  // namespace
