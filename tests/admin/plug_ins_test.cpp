// Add-ins: listed and described from their manifests without loading them, called only
// through the functions they declare, with the permission and the about box of PlugInsInfo.

#include "admin/menu_fixture.h"
#include "platform/os/add_in_modules.h"
#include "support/error_text.h"

namespace {

// What the test add-in counted, read through its own undeclared entry.
int Calls(const QString& module, const char* what)
{
    using Counter = int (*)(const char*);
    // AddInFunction looks the export up by name, past the manifest, which is how a count can be
    // read from an entry that CallFunction refuses. Counter must match the export's real
    // signature, since reinterpret_cast checks nothing.
    return reinterpret_cast<Counter>(AddInFunction(module, QStringLiteral("TestPlugInCalls")))(what);
}

// Sets the two answers the add-in gives from now on: with about 0 no about box appears, with allow
// 0 a declared function is not run.
void Answers(const QString& module, int about, int allow)
{
    using Setter = void (*)(int, int);
    reinterpret_cast<Setter>(AddInFunction(module, QStringLiteral("TestPlugInAnswers")))(about, allow);
}

}  // namespace

TEST_F(MenuTest, AddInsAreListedFromTheirManifestsWithoutRunningThem)
{
    const QString folder = QFileInfo(AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest())).absolutePath();
    AddPlugIn(QStringLiteral("Bare"));
    // The text breaks off after 14 characters, which is why the parse error expected below names
    // position 14, the end of the input.
    AddPlugIn(QStringLiteral("Broken"), "{\"version\": 2,");
    // This one parses as JSON, but its version is a string, so it fails the later check for a
    // number and gets a different message.
    AddPlugIn(QStringLiteral("Wrong"), R"({"version": "два", "functions": []})");
    QFile note(QDir(folder).filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();

    // Scan itself raises these prompts, so the answers have to be scripted before it runs, each
    // tied to the add-in's quoted name.
    prompts.Answer(mrOk, QStringLiteral("'Broken'"));
    prompts.Answer(mrOk, QStringLiteral("'Wrong'"));
    TPlugInsList list;
    list.Scan();
    // Four add-ins and not five entries: readme.txt lies in the same folder and is passed over.
    ASSERT_EQ(list.Count(), 4);
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows << list[i].FileName + u'|' + list[i].Description + u'|' + QString::number(list[i].Version);
    // Without a usable manifest an add-in stays listed, with its file name as description and -1
    // as version. The rows come sorted by name, which the indexes 0 and 2 used below rely on.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Bare|Bare|-1"), QStringLiteral("Broken|Broken|-1"),
                                 QStringLiteral("TestPlugIn|Тестовая надстройка|3"), QStringLiteral("Wrong|Wrong|-1")}));
    // Bare has no manifest and raises no prompt: a missing manifest is accepted, only a damaged
    // one is reported.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("Описание надстройки 'Broken' (")));
    EXPECT_TRUE(prompts.shown()[0].text.endsWith(QStringLiteral("повреждено: ошибка разбора JSON в позиции 14")))
        << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(prompts.shown()[1].text.contains(QStringLiteral("ожидается объект с числом version")));

    TPlugIns& described = list[2];
    described.ReadFunctions();
    ASSERT_EQ(described.Functions.size(), 2u);
    EXPECT_EQ(described.Functions[0].Name, QStringLiteral("RunOne"));
    EXPECT_EQ(described.Functions[0].Description, QStringLiteral("Первая функция"));
    EXPECT_EQ(described.Functions[1].Name, QStringLiteral("RunTwo"));
    // A function's missing description stays empty; it does not fall back to the name as the
    // add-in's own does.
    EXPECT_EQ(described.Functions[1].Description, QString());
    list[0].ReadFunctions();
    EXPECT_TRUE(list[0].Functions.empty());
    // Reading ran nothing of the add-in.
    for (int i = 0; i < list.Count(); ++i) EXPECT_FALSE(list[i].Loaded());

    EXPECT_EQ(list.IndexOf(QStringLiteral("TestPlugIn")), 2);
    // The search is case-sensitive and gives -1 when nothing matches.
    EXPECT_EQ(list.IndexOf(QStringLiteral("testplugin")), -1);
}

TEST_F(MenuTest, OnlyDeclaredFunctionsAreCalledAndPlugInsInfoMayCancel)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    const QString module = QStringLiteral("TestPlugIn");
    TPlugIns plugIn(module);
    plugIn.CallFunction(QStringLiteral("RunOne"));
    plugIn.CallFunction(QStringLiteral("RunOne"));
    EXPECT_TRUE(plugIn.Loaded());
    EXPECT_EQ(Calls(module, "RunOne"), 2);
    // Two calls give a count of 2, so the add-in is asked anew for each call and the first answer
    // is not kept.
    EXPECT_EQ(Calls(module, "info1"), 2);

    // An export the manifest leaves out is never called, nor a function it lacks.
    const struct {
        // Hidden is exported but undeclared, runone differs from RunOne only in case, and
        // TestPlugInCalls certainly exists, as Calls uses it. All get the same refusal as a name
        // that is absent.
        const char* function;
    } refused[] = {{"Hidden"}, {"Absent"}, {"runone"}, {"TestPlugInCalls"}};
    for (const auto& r : refused)
        EXPECT_EQ(ErrorOf([&] { plugIn.CallFunction(QLatin1String(r.function)); }),
                  QStringLiteral("Ошибка вызова модуля надстройки:\nTestPlugIn не содержит функции ") +
                      QLatin1String(r.function));
    // The error text alone would not show that the function stayed unrun; the counter does.
    EXPECT_EQ(Calls(module, "Hidden"), 0);

    // RunTwo is declared, so only the answer of 0 can stop it. The call then returns quietly, with
    // no exception and no prompt.
    Answers(module, 1, 0);
    plugIn.CallFunction(QStringLiteral("RunTwo"));
    EXPECT_EQ(Calls(module, "RunTwo"), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(MenuTest, AnAddInThatDoesNotLoadOrDescribeItselfIsRefused)
{
    AddPlugIn(QStringLiteral("Bare"));
    // Valid JSON, but an array where the manifest has to be an object.
    AddPlugIn(QStringLiteral("Broken"), "[1, 2]");
    const struct {
        const char* module;
        const char* function;
        QString error;
    } cases[] = {
        {"Nowhere", "RunOne", QStringLiteral("Не удалось загрузить модуль надстройки: Nowhere")},
        {"../Bare", "RunOne", QStringLiteral("Не удалось загрузить модуль надстройки: ../Bare")},
        {"", "RunOne", QStringLiteral("Не удалось загрузить модуль надстройки: ")},
        // Without a manifest the add-in declares nothing.
        {"Bare", "RunOne", QStringLiteral("Ошибка вызова модуля надстройки:\nBare не содержит функции RunOne")},
    };
    for (const auto& c : cases) {
        // Constructing the object stands outside ErrorOf: a bad name is accepted here and fails
        // only when a function is called.
        TPlugIns plugIn(QString::fromUtf8(c.module));
        EXPECT_EQ(ErrorOf([&] { plugIn.CallFunction(QLatin1String(c.function)); }), c.error) << c.module;
    }
    TPlugIns broken(QStringLiteral("Broken"));
    // During Scan a damaged manifest becomes a prompt; here it arrives as an exception. Only the
    // start is compared, as details follow it.
    EXPECT_TRUE(ErrorOf([&] { broken.CallFunction(QStringLiteral("RunOne")); })
                    .startsWith(QStringLiteral("Описание надстройки 'Broken'")));
    EXPECT_EQ(Calls(QStringLiteral("Bare"), "RunOne"), 0);
}

TEST_F(MenuTest, TheAboutBoxShowsWhatPlugInsInfoFillsIn)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    std::vector<TPlugInsAboutInfo> shown;
    SetPlugInsAboutDialog([&](const TPlugIns& p, const TPlugInsAboutInfo& info) {
        EXPECT_EQ(p.FileName, QStringLiteral("TestPlugIn"));
        shown.push_back(info);
    });
    TPlugIns plugIn(QStringLiteral("TestPlugIn"));
    plugIn.ShowAbout();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Info, QStringLiteral("Тестовая надстройка (c) 2026"));
    EXPECT_EQ(shown[0].Address[0], QStringLiteral("Улица, 1"));
    EXPECT_EQ(shown[0].Address[1], QString());
    EXPECT_EQ(shown[0].Address[3], QStringLiteral("Город"));
    // An answer of 0 shows no about box.
    Answers(QStringLiteral("TestPlugIn"), 0, 1);
    plugIn.ShowAbout();
    EXPECT_EQ(shown.size(), 1u);
    // The callback refers to the local vector shown, so it must not stay installed once the test
    // is over.
    SetPlugInsAboutDialog({});
}
