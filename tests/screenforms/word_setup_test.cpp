/*
 * Runs the Word back end's setup checks with the registry redirected to a temporary folder:
 * version report, template acceptance, WordPrint settings and document extensions. Googletest
 * builds a new fixture for each test, so settings written by one test don't reach the next.
 * Messages go to a scripted recorder; a test queues its answers before the call that will ask,
 * then compares the recorded texts.
 */
#include "screenforms/word_setup.h"

#include "common/wait_window.h"
#include "config/dat_path.h"
#include "platform/os/locations.h"
#include "platform/os/registry.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_forms_list.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("\\Software\\Tramin\\SQL\\WordPrint");
const QString kTooNew =
    QStringLiteral("Шаблон документа рассчитан на более новую версию.\nФормирование и печать документа невозможны.");

class WordSetup : public ::testing::Test {
protected:
    // The members are built before this body runs, so dir already has a path to give.
    WordSetup() { SetRegistryFolder(dir.Path()); }
    ~WordSetup() override
    {
        // This body runs before dir is destroyed, so the registry leaves the folder while it still
        // exists. The version hook outlives the fixture and is cleared here, or a test calling
        // InstallWordSetup would leave it set for later ones.
        SetRegistryFolder(QString());
        WordTemplateSeam().InstalledWordVersion = {};
    }
    TempFolder dir;
    ScriptedPrompts prompts;
};

TEST_F(WordSetup, TheBackEndStandsForTheLatestVersion)
{
    // The strings start non-empty to prove that the call clears folder and key rather than leaving
    // them alone.
    QString folder = QStringLiteral("x"), key = QStringLiteral("y"), text;
    EXPECT_EQ(CheckWordSetup(folder, true, key, text), 9);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(key, "");
    EXPECT_EQ(text, "2000 (9.0)");
    EXPECT_TRUE(prompts.Texts().isEmpty());  // no office program to miss, no STARTUP folder

    // The seam the printed-form lists and the interpreter read.
    InstallWordSetup();
    EXPECT_EQ(InstalledWordVersion(), 9);
}

// No stored template is refused but one made for a version above the back end's.
TEST_F(WordSetup, OnlyATemplateStoredForANewerVersionIsRefused)
{
    // 9 is the boundary, equal to the back end's version; -1 passes as well, and 10 below is the
    // first value refused.
    for (int stored : {7, 8, 9, -1}) {
        EXPECT_TRUE(CheckTemplateWordVersion(true, stored)) << stored;
        EXPECT_TRUE(CheckTemplateWordVersion(false, stored)) << stored;
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // The first argument decides only whether a refusal is shown: the result is false either way.
    EXPECT_FALSE(CheckTemplateWordVersion(false, 10));
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // A wait message is up before the refusal, so the test can see it hidden during the prompt and
    // visible again afterwards.
    PushWaitMessage(QStringLiteral("Формирование документа"));
    prompts.Answer(1, QStringLiteral("более новую"));
    EXPECT_FALSE(CheckTemplateWordVersion(true, 10));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0], kTooNew);
    EXPECT_FALSE(prompts.shown().back().waitVisible);  // hidden while the message shows
    EXPECT_TRUE(IsWaitWindowVisible());
    SetWaitMessage(QString(), true, false);
}

TEST_F(WordSetup, SettingsTakeTheirDefaultsWhenMissingOrUnreadable)
{
    EXPECT_EQ(GetWordEngineVersion(), 0);
    EXPECT_TRUE(GetWordShowDialog());
    EXPECT_EQ(GetWordDotPath(), StartDirectory());

    SetWordShowDialog(false);
    EXPECT_FALSE(GetWordShowDialog());
    SetWordShowDialog(true);
    EXPECT_TRUE(GetWordShowDialog());
    SetWordEngineVersion();
    EXPECT_EQ(GetWordEngineVersion(), 2);

    {
        // The inner scope destroys this registry object before the getters read the key.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("EngineVersion"), QStringLiteral("two"));  // another type
        reg.WriteString(QStringLiteral("ShowDialog"), QStringLiteral("yes"));
        reg.WriteString(QStringLiteral("DOT-PATH"), QStringLiteral("C:\\TRAMIN\\DOT"));
    }
    EXPECT_EQ(GetWordEngineVersion(), 0);
    EXPECT_TRUE(GetWordShowDialog());
    // The path was stored without a closing backslash; the getter adds it.
    EXPECT_EQ(GetWordDotPath(), "C:\\TRAMIN\\DOT\\");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        // A path of blanks counts as missing and gives the start directory, not blanks with a
        // backslash.
        reg.WriteString(QStringLiteral("DOT-PATH"), QStringLiteral("  "));
    }
    EXPECT_EQ(GetWordDotPath(), StartDirectory());
}

TEST_F(WordSetup, AfterLogonTheEngineVersionIsRecordedSilently)
{
    UpdateWordSupportTemplate();
    EXPECT_EQ(GetWordEngineVersion(), 2);
    EXPECT_TRUE(GetWordShowDialog());  // untouched
    UpdateWordSupportTemplate();
    EXPECT_EQ(GetWordEngineVersion(), 2);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(WordSetup, DocumentFilesByTheirExtension)
{
    for (const char* ext : {"doc", ".doc", "DOCX", ".dot", "dotx", "rtf", ".ODT"}) {
        EXPECT_TRUE(CheckWordDocFile(QString::fromUtf8(ext), true)) << ext;
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // The whole argument is compared as an extension, so "doc.exe" fails although it begins with
    // an accepted one.
    for (const char* ext : {"", ".", " ", "txt", ".xls", "docm", "doc.exe"}) {
        EXPECT_FALSE(CheckWordDocFile(QString::fromUtf8(ext), false)) << ext;
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // One answer for each of the two refusals below; the calls with false above asked nothing.
    prompts.Answer(1).Answer(1);
    EXPECT_FALSE(CheckWordDocFile(QStringLiteral("."), true));
    EXPECT_FALSE(CheckWordDocFile(QStringLiteral("txt"), true));
    EXPECT_EQ(prompts.Texts(), QStringList({QStringLiteral("Тип документа . не соответствует документу .docx!"),
                                            QStringLiteral("Тип документа txt не соответствует документу .docx!")}));
}

}  // namespace
