// Module texts: the program's and an add-in's named texts written and read back through the
// exports found by name, the byte copy into the caller's buffer, and the refusals that leave
// every file as it was.

#include "common/module_texts.h"
#include "platform/base/exception.h"
#include "support/error_text.h"
#include "platform/os/export_table.h"
#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using TGetResource = void (*)(const char*, const char*, char*, int);
using TResourceChange = void (*)(const char*, const char*, const char*);

// An unreadable or missing file gives an empty array, the same as an empty file, so a comparison
// through it can't tell these apart.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ModuleTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's own texts and the add-ins' texts get separate folders, so a test can tell
        // by the folder which file a call wrote.
        SetModuleTextsFolder(program.Path());
        SetAddInFolder(addIns.Path());
    }
    void TearDown() override
    {
        // GoogleTest runs this before the fixture's members are destroyed, so the folder settings
        // are cleared while both temporary folders still exist.
        SetModuleTextsFolder({});
        SetAddInFolder({});
    }
    TempFolder program;
    TempFolder addIns;
    TGetResource get = FindExportAs<TGetResource>(QStringLiteral("GetResource"));
    TResourceChange change = FindExportAs<TResourceChange>(QStringLiteral("ResourceChange"));
};

}  // namespace

TEST_F(ModuleTextsTest, TextsRoundTripThroughTheExports)
{
    ASSERT_NE(get, nullptr);
    ASSERT_NE(change, nullptr);
    // A null module means the program itself, whose file is tramin.texts.json. "TestAddIn.DLL"
    // loses its extension and becomes TestAddIn.texts.json in the add-in folder.
    change(nullptr, "VERSION", "11.85-1 (31.01.2008)");
    change(nullptr, "TITLE", "Основные средства");
    change("TestAddIn.DLL", "VERSION", "3");
    EXPECT_TRUE(QFile::exists(program.File(QStringLiteral("tramin.texts.json"))));
    EXPECT_TRUE(QFile::exists(addIns.File(QStringLiteral("TestAddIn.texts.json"))));

    struct Case {
        const char* module;
        const char* name;
        // Passed to the call as a size in bytes. The 20-byte version text is padded with four
        // zeros at 24; at 5 it is cut to "11.85" with no closing zero.
        int length;
        QByteArray expected;  // the whole buffer after the call
    } cases[] = {
        {nullptr, "VERSION", 24, QByteArray("11.85-1 (31.01.2008)\0\0\0\0", 24)},
        {nullptr, "VERSION", 5, QByteArray("11.85###", 8)},
        {nullptr, "TITLE", 34, QByteArray("Основные средства", 33) + QByteArray(1, '\0')},
        {"TestAddIn", "VERSION", 2, QByteArray("3\0######", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length));
        // The '#' filling reveals writes past the given length: with length 5 the last three of
        // the eight bytes must stay '#'.
        QByteArray buffer(qMax(8, c.length), '#');
        get(c.module, c.name, buffer.data(), c.length);
        EXPECT_EQ(buffer, c.expected);
    }

    // A change keeps the other texts.
    change(nullptr, "VERSION", "12.0");
    char buffer[8] = {};
    get(nullptr, "TITLE", buffer, 1);
    // The cut counts bytes, not letters, so length 1 yields just the first byte of a two-byte
    // UTF-8 letter.
    EXPECT_EQ(buffer[0], QByteArray("О").at(0));
    EXPECT_FALSE(RaiseLastWinError(true));
}

TEST_F(ModuleTextsTest, RefusalsLeaveTheFilesAsTheyWere)
{
    change(nullptr, "VERSION", "1");
    const QString own = program.File(QStringLiteral("tramin.texts.json"));
    const QByteArray before = Bytes(own);
    char buffer[16] = {};
    EXPECT_EQ(ErrorOf([&] { get(nullptr, "NOPE", buffer, 16); }), QStringLiteral("В модуле tramin нет текста NOPE"));
    EXPECT_TRUE(ErrorOf([&] { get("Other", "VERSION", buffer, 16); }).startsWith(QStringLiteral("Не найден файл текстов модуля")));
    EXPECT_EQ(ErrorOf([&] { change("../tramin", "VERSION", "2"); }), QStringLiteral("Недопустимое имя модуля: ../tramin"));
    EXPECT_EQ(ErrorOf([&] { change("/tmp/x", "VERSION", "2"); }), QStringLiteral("Недопустимое имя модуля: /tmp/x"));
    EXPECT_EQ(Bytes(own), before);

    const QString damaged = addIns.File(QStringLiteral("Broken.texts.json"));
    // Cut-off JSON, a top-level array and a value that is not text are refused alike, and the
    // change must not replace them with a new file.
    for (const QByteArray& text : {QByteArray("{\"VERSION\": "), QByteArray("[1, 2]"), QByteArray("{\"VERSION\": 3}")}) {
        SCOPED_TRACE(text.toStdString());
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closing flushes the buffered text; without it the change could read an empty file.
        f.close();
        EXPECT_TRUE(ErrorOf([&] { change("Broken", "VERSION", "4"); })
                        .startsWith(QStringLiteral("Файл текстов модуля Broken поврежден: ")));
        EXPECT_EQ(Bytes(damaged), text);
    }
    EXPECT_FALSE(RaiseLastWinError(false));
}
