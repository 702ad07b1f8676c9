// Functions by name: add-in functions only by a bare name from the add-in folder and only as
// their manifest declares them; the program's own entries called by name with their result's
// low byte, a missing entry and a failing one told to the user.

#include "admin/menu_fixture.h"
#include "admin/plug_ins.h"
#include "common/dll_functions.h"
#include "platform/os/add_in_modules.h"

namespace {

int EntryAnswer(quint8 mode, void* argument)
{
    *static_cast<int*>(argument) += 1;
    return mode == 1 ? 0x101 : 0x100;
}

int EntryFailing(quint8, void*) { throw Exception(QStringLiteral("Мастер не открылся")); }

const TExportRegistration answerReg("TestModuleEntry", &EntryAnswer);
const TExportRegistration failingReg("TestModuleFailing", &EntryFailing);

}  // namespace

TEST_F(MenuTest, AddInFunctionsBindOnlyByBareNameAndManifest)
{
    SetAddInDeclares([](const QString& addIn, const QString& function) {
        TPlugIns plugIn(addIn);
        return plugIn.Declares(function);
    });
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    AddPlugIn(QStringLiteral("Bare"));
    struct Case {
        const char* library;
        const char* function;
        const char* refusal;  // nullptr: bound
    } cases[] = {
        {"TestPlugIn", "RunOne", nullptr},
        {"TESTPLUGIN.DLL", "RunTwo", nullptr},
        {"TestPlugIn", "Hidden", "Не найдена функция \"Hidden\" в библиотеке \"TestPlugIn\"!"},
        {"TestPlugIn", "NoSuch", "Не найдена функция \"NoSuch\" в библиотеке \"TestPlugIn\"!"},
        {"Bare", "RunOne", "Не найдена функция \"RunOne\" в библиотеке \"Bare\"!"},
        {"Missing", "RunOne", "Не найдена библиотека \"Missing\"!"},
        {"../plugins/TestPlugIn", "RunOne", "Не найдена библиотека \"../plugins/TestPlugIn\"!"},
        {"/tmp/libTestPlugIn.so", "RunOne", "Не найдена библиотека \"/tmp/libTestPlugIn.so\"!"},
        {"", "NoSuchExport", "Не найдена функция \"NoSuchExport\" в библиотеке \"\"!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library + std::string("/") + c.function);
        if (c.refusal) prompts.Answer(mrOk, QString::fromUtf8(c.refusal));
        const TMyDllFunc f = BindDllFunction(QString::fromUtf8(c.library), QString::fromUtf8(c.function));
        EXPECT_EQ(f.Bound(), c.refusal == nullptr);
        EXPECT_EQ(f.Library != nullptr, c.refusal == nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    SetAddInDeclares({});
    // Without the manifests' answer no add-in function is declared.
    prompts.Answer(mrOk, QStringLiteral("Не найдена функция \"RunOne\""));
    EXPECT_FALSE(BindDllFunction(QStringLiteral("TestPlugIn"), QStringLiteral("RunOne")).Bound());

    // The program's own exports bind with the program's handle.
    const TMyDllFunc own = BindDllFunction(QString(), QStringLiteral("TestModuleEntry"));
    EXPECT_EQ(own.Library, ProgramModuleHandle());
    TMyDllFunc copy;
    copy.Assign(own);
    EXPECT_EQ(copy.Function, own.Function);
    copy.Clear();
    EXPECT_FALSE(copy.Bound());
}

TEST_F(MenuTest, ModuleEntriesAreCalledByName)
{
    int calls = 0;
    EXPECT_TRUE(CallModuleDllFunction(QStringLiteral("TestModuleEntry"), QStringLiteral("теста"), 1, &calls));
    EXPECT_FALSE(CallModuleDllFunction(QStringLiteral("TestModuleEntry"), QStringLiteral("теста"), 2, &calls));
    EXPECT_EQ(calls, 2);

    prompts.Answer(mrOk, QStringLiteral("Мастер не открылся"));
    EXPECT_FALSE(CallModuleDllFunction(QStringLiteral("TestModuleFailing"), QStringLiteral("теста"), 2, &calls));

    // Until the wizards register their entries the calls tell that they are not provided.
    QString name;
    prompts.Answer(mrOk, QStringLiteral("В данном модуле вызов мастера экранных форм не предусмотрен!"));
    EXPECT_FALSE(CallFormWizardDll(2, &name));
    prompts.Answer(mrOk, QStringLiteral("В данном модуле вызов мастера печатных форм не предусмотрен!"));
    EXPECT_FALSE(CallPrintWizardDll(2, &name));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Plain);
}
