// Compiled field actions found by name: the program's exports first, whatever the module;
// then only a function that an add-in's manifest declares, the add-in named by a bare name
// in the add-in folder. Everything else gives one of the two messages.

#include "tableforms/places_fixture.h"
#include "common/dll_functions.h"
#include "platform/os/locations.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

void ProgramAction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb*) { info->Apply = false; }
const TExportRegistration reg("ResolveTestAction", &ProgramAction);

class ResolveAction : public ::testing::Test {
protected:
    ResolveAction()
    {
        SetAddInFolder(dir.Path());
        EXPECT_TRUE(QFile::copy(QStringLiteral(TRAMIN_TEST_ACTIONS), dir.File(QStringLiteral("libTestActions.so"))));
        SetAddInDeclares([](const QString& addIn, const QString& function) {
            return addIn == QStringLiteral("TestActions.dll") && function == QStringLiteral("AddInRefuse");
        });
    }
    ~ResolveAction() override
    {
        SetAddInDeclares({});
        SetAddInFolder(QString());
    }
    TempFolder dir;
};

TEST_F(ResolveAction, ExportsFirstThenDeclaredAddInFunctions)
{
    const QString noModule = QStringLiteral("Не загрузить модуль, необходимый для выполнения операции:\n");
    const QString noOperation = QStringLiteral("Эта операция в данном модуле не предусмотрена!");
    struct Case {
        const char* module;
        const char* proc;
        bool found;
        QString error;
    };
    const Case cases[] = {
        {"", "", false, {}},
        {"Whatever.dll", "   ", false, {}},
        {"", "ResolveTestAction", true, {}},
        // The program's own function; the library is never loaded.
        {"NoSuchLib.dll", "ResolveTestAction", true, {}},
        {"", "NoSuchAction", false, noOperation},
        {"NoSuchLib.dll", "AddInRefuse", false, noModule + "NoSuchLib.dll"},
        {"../TestActions.dll", "AddInRefuse", false, noModule + "../TestActions.dll"},
        {"/tmp/TestActions.dll", "AddInRefuse", false, noModule + "/tmp/TestActions.dll"},
        {"TestActions.dll", "AddInHidden", false, noOperation},
        {"TestActions.dll", "dlopen", false, noOperation},
        {"TestActions.dll", "AddInRefuse", true, {}},
    };
    for (const Case& c : cases) {
        const TMCall call(QString::fromUtf8(c.proc), QString::fromUtf8(c.module));
        SCOPED_TRACE(std::string(c.module) + "/" + c.proc);
        TExportProc proc = nullptr;
        EXPECT_EQ(ErrorOf([&] { proc = ResolveActionProc(call); }), c.error);
        EXPECT_EQ(proc != nullptr, c.found);
    }

    // The add-in's action runs as a validation with the environment record.
    TMasOb array;
    TMesto* place = MakePlace(QStringLiteral("DOC"), QStringLiteral("X"), TMValue(1.0));
    array.AddMesto(place);
    TMValid valid(QStringLiteral("AddInRefuse"), QStringLiteral("TestActions.dll"));
    TValidInfo info;
    valid.Run(info, *place, array);
    EXPECT_FALSE(info.Apply);
}

}  // namespace
