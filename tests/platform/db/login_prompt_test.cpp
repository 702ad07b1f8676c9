// The fallback login of a server database: the user name is asked as text, the password
// through the password input, and the password is never among what was shown.

#include "driver_fixture.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"

TEST(LoginPrompt, ThePasswordIsAskedMaskedAndNeverRecorded)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Firebird, inst.Path(), QStringLiteral("FBLOGIN"));
    db->Params.clear();  // no password given with the connection
    db->LoginPrompt = true;
    const QString secret = QStringLiteral("masterkey");
    {
        ScriptedPrompts prompts;
        prompts.AnswerText(QStringLiteral("SYSDBA"), true, QStringLiteral("Имя пользователя"))
            .AnswerPassword(secret, true, QStringLiteral("Пароль"));
        db->Open();
        EXPECT_TRUE(db->Connected());
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_EQ(prompts.shown()[1].call, ScriptedPrompts::Call::InputPassword);
        for (const auto& s : prompts.shown()) {
            EXPECT_FALSE(s.text.contains(secret));
            EXPECT_FALSE(s.caption.contains(secret));
        }
    }
    db->Close();
    // A cancelled password input opens nothing.
    ScriptedPrompts prompts;
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(QString(), false);
    EXPECT_THROW(db->Open(), EAbort);
    EXPECT_FALSE(db->Connected());
}
