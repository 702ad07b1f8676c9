/*
 * Checks the ini file class against real files in a temporary folder, written and compared as code
 * page 1251 bytes, so that letters, line ends and untouched lines all count. The reading tests
 * take one sample with damaged and repeated parts and look up values in it. The writing tests
 * change a file through TIniFile and compare the whole text afterwards, or read it with a second
 * object. The rest covers refused names, the folder that a bare name belongs to, and a write that
 * fails.
 */
#include "platform/os/ini_file.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened. The file is not
// opened in text mode, so line ends come back as they are.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file closes on return, so the text is on disk before a TIniFile is made on it. A failed
// ASSERT ends only this function.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    // The file as an editor of the Windows days would have left it, in the code page.
    QString Make(const QString& text)
    {
        const QString path = dir.File(QStringLiteral("test.ini"));
        WriteBytes(path, ToCp1251(text));
        return path;
    }
    QString Text(const QString& path) { return FromCp1251(ReadBytes(path)); }

    TempFolder dir;
};

// "[Broken" has no closing bracket and opens no section, so Stray still falls under [User]. The
// last block repeats that section in another letter case, after a different one has come between.
const QString kSample = QStringLiteral(
    "orphan=before any section\r\n"
    "; comment of the file\r\n"
    "[User]\r\n"
    "LastName = Иванов \r\n"
    "LastBase=TRAMIN\r\n"
    "this line is damaged\r\n"
    "=no key\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "LastName=second copy\r\n"
    "\r\n"
    "[Broken\r\n"
    "Stray=after the damaged header\r\n"
    "[Компьютер]\r\n"
    "Номер=7\r\n"
    ";Commented=1\r\n"
    "[user]\r\n"
    "Extra=from the second block\r\n");

}  // namespace

TEST_F(IniFileTest, ReadsValuesAsThePlatformDoes)
{
    TIniFile ini(Make(kSample));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"User", "LastName", "Иванов"},           // trimmed; the first of two wins
        {"USER", "lastname", "Иванов"},           // names ignore letter case
        {" User ", " LastBase ", "TRAMIN"},
        {"User", "Quoted", "  padded  "},         // one pair of quotes removed
        {"User", "Single", "x"},
        {"компьютер", "НОМЕР", "7"},              // Cyrillic names ignore case too
        {"User", "Stray", "after the damaged header"},  // a damaged header is skipped
        {"user", "Extra", "from the second block"},     // a repeated section adds to the first
        {"Компьютер", "Commented", "<default>"},  // a comment holds no key
        {"", "orphan", "<default>"},              // lines before any section belong to none
        {"User", "this line is damaged", "<default>"},
        {"Missing", "LastName", "<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << " / " << c.key;
    }
    // The repeated [user] is not listed again, and the spelling of its first header is the one
    // returned.
    EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("User"), QStringLiteral("Компьютер")}));
    // Keys come in file order, with those of the second block at the end. LastName appears once in
    // spite of its two lines, and the line with nothing before "=" gives no key.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("user")),
              QStringList({QStringLiteral("LastName"), QStringLiteral("LastBase"), QStringLiteral("Quoted"),
                           QStringLiteral("Single"), QStringLiteral("Stray"), QStringLiteral("Extra")}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Компьютер")), QStringList(QStringLiteral("Номер=7")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("USER"), QStringLiteral("lastbase")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("User"), QStringLiteral("Nothing")));
}

TEST_F(IniFileTest, IntegersAndBooleansFollowTheClassLibrary)
{
    // Decimal, 0x and $ forms are accepted, with spaces around them. A value with a tail, an empty
    // one or one beyond the int range gives the default: 2147483648 is one more than the largest
    // int. The hexadecimal 0XFFFFFFFF is taken as 32 bits and so becomes -1.
    TIniFile ini(Make(QStringLiteral("[N]\nplain=12\nspaced= -5 \nhex=0x1F\nallbits=0XFFFFFFFF\ndollar=$ff\n"
                                     "tail=12abc\nempty=\nbig=2147483648\nsmallest=-2147483648\n"
                                     "two=2\nzero=0\nword=yes\n")));
    // The default 99 stands nowhere in the file, so getting it means the text was not accepted.
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    struct Case {
        const char* key;
        int expected;
    } ints[] = {{"plain", 12},  {"spaced", -5}, {"hex", 31},         {"allbits", -1},
                {"dollar", 255}, {"tail", 99},  {"empty", 99},       {"big", 99},
                {"smallest", -2147483647 - 1},   {"missing", 99}};
    for (const Case& c : ints)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), QString::fromUtf8(c.key), 99), c.expected) << c.key;

    // Here and on the next line the default is the opposite of the expected answer, so a reader
    // that fell back to it would fail. Any integer other than zero, such as 2, is true.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("two"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("word"), true));  // no integer: default
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("missing"), false));

    ini.WriteBool(QStringLiteral("N"), QStringLiteral("flag"), true);
    ini.WriteInteger(QStringLiteral("N"), QStringLiteral("count"), -42);
    EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("flag"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("count"), QString()), QStringLiteral("-42"));
}

TEST_F(IniFileTest, RewriteKeepsCommentsBlankAndDamagedLines)
{
    const QString path = Make(QStringLiteral("; Трамин\r\n[User]\r\n  LastName = Петров\r\ngarbage line\r\n\r\n"
                                             "[Computer]\r\n; workstation\r\nNumber=1\r\n"));
    TIniFile ini(path);
    // The key is found without regard to case and keeps the spelling of the file, LastName, though
    // the call says LASTNAME. The rewritten line loses its indent and the spaces around "=".
    ini.WriteString(QStringLiteral("user"), QStringLiteral("LASTNAME"), QStringLiteral("Сидоров"));
    ini.WriteString(QStringLiteral("User"), QStringLiteral("LastBase"), QStringLiteral("TRAMIN"));
    ini.WriteString(QStringLiteral("Новый"), QStringLiteral("Ключ"), QStringLiteral("Значение"));
    ini.DeleteKey(QStringLiteral("computer"), QStringLiteral("number"));

    // LastBase goes after the last line of its section that is not blank, here the damaged one,
    // and so before the empty line. The new section comes at the end with an empty line before it,
    // and the deleted key takes only its own line away.
    EXPECT_EQ(Text(path), QStringLiteral("; Трамин\r\n[User]\r\nLastName=Сидоров\r\ngarbage line\r\nLastBase=TRAMIN\r\n\r\n"
                                         "[Computer]\r\n; workstation\r\n\r\n[Новый]\r\nКлюч=Значение\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList(QStringLiteral("test.ini")));
}

TEST_F(IniFileTest, NewFileIsWrittenInTheCodePageAndReadBackByAnotherObject)
{
    const QString path = dir.File(QStringLiteral("new.ini"));
    // The reader trims values and removes one pair of quotes, so some of these survive only if the
    // writer adds a pair: a bare "  padded  " would come back as "padded". The last one shows that
    // ";", "=" and brackets are plain text inside a value.
    const QStringList values = {QStringLiteral("Основные средства №1 «Трамин»"), QStringLiteral("  padded  "),
                                QStringLiteral("\"quoted\""), QStringLiteral("'single'"), QString(),
                                QStringLiteral("a;b=c [d]")};
    {
        TIniFile ini(path);
        for (int i = 0; i < values.size(); ++i)
            ini.WriteString(QStringLiteral("Раздел"), QStringLiteral("Ключ%1").arg(i), values[i]);
        ini.WriteString(QStringLiteral("Second"), QStringLiteral("k"), QStringLiteral("v"));
    }
    const QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith(QByteArray("[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n")));  // [Раздел] in 1251
    // Both sections were added by the writer to a file that did not exist; it used CRLF and put an
    // empty line between them.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n[Second]\r\nk=v\r\n")) << bytes.constData();
    TIniFile again(path);
    // A new object has to read from disk, and the names are now in lower case. The default "?"
    // differs from all the values, so the empty one must be found as empty and not as missing.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(again.ReadString(QStringLiteral("раздел"), QStringLiteral("ключ%1").arg(i), QStringLiteral("?")), values[i]);
}

TEST_F(IniFileTest, SectionsAreErasedAndCounted)
{
    const QString path = Make(QStringLiteral("[A]\nx=1\n[Empty]\n[B]\ny=2\n[a]\nz=3\n"));
    TIniFile ini(path);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("b")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Empty")));  // a section counts by its keys
    // ReadSections lists a header without keys although SectionExists denies it, so the two answer
    // different questions.
    EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("A"), QStringLiteral("Empty"), QStringLiteral("B")}));

    ini.EraseSection(QStringLiteral("a"));  // both blocks of it
    EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Empty"), QStringLiteral("B")}));
    EXPECT_EQ(Text(path), QStringLiteral("[Empty]\n[B]\ny=2\n"));  // LF-only file stays LF-only
    // Removing a section or key that is not there raises no error and leaves the text as it was.
    ini.EraseSection(QStringLiteral("Nothing"));
    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("nothing"));
    EXPECT_EQ(Text(path), QStringLiteral("[Empty]\n[B]\ny=2\n"));
}

TEST_F(IniFileTest, ChangesOfAnotherObjectAreSeen)
{
    const QString path = Make(QStringLiteral("[S]\nk=1\n"));
    TIniFile reader(path);
    // This first reading matters: the reader has now seen the old content, so the second reading
    // shows whether it notices the change. The new value is as long as the old one, so the file
    // size gives no hint.
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 1);
    TIniFile writer(path);
    writer.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 2);
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 2);
}

TEST_F(IniFileTest, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    const QString path = Make(QStringLiteral("[S]\nk=1\n"));
    const QByteArray before = ReadBytes(path);
    TIniFile ini(path);
    // Written out, these names would be read back as something else or break the line. For example
    // "a=b" would become the key "a", "[T]" would look like a header and ";x" like a comment.
    // Empty names are refused for both section and key.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("a]b"), QStringLiteral("k")},  {QStringLiteral(""), QStringLiteral("k")},
        {QStringLiteral("a\nb"), QStringLiteral("k")}, {QStringLiteral("S"), QStringLiteral("a=b")},
        {QStringLiteral("S"), QStringLiteral("")},     {QStringLiteral("S"), QStringLiteral("[T]")},
        {QStringLiteral("S"), QStringLiteral(";x")},   {QStringLiteral("S"), QStringLiteral("x\r\ny")},
    };
    for (const auto& [section, key] : names)
        EXPECT_THROW(ini.WriteString(section, key, QStringLiteral("v")), Exception) << section.toStdString() << "/" << key.toStdString();
    try {
        // If written as it is, this value would end its line and add a section of its own to the
        // file.
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("one\r\n[Injected]\r\nx=1"));
        ADD_FAILURE() << "a value with a line break was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Значение параметра 'k' ini-файла не может содержать перевод строки"));
    }
    // Each refusal comes before the file is touched, so after all the attempts the bytes are the
    // same.
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(IniFileTest, BareNameIsTakenFromTheInstallationFolderIgnoringCase)
{
    // The objects are made while the temporary folder is the current one, and the old folder is
    // restored before the checks. The paths must therefore be settled in the constructor.
    // Restoring also matters for later tests, as the current folder belongs to the whole process.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.Path()));
    WriteBytes(dir.File(QStringLiteral("tramin.ini")), "[Computer]\r\nNumber=12\r\n");
    TIniFile upper(QStringLiteral("TRAMIN.INI"));
    TIniFile fresh(QStringLiteral("Fresh.ini"));
    TIniFile nested(QStringLiteral("sub\\other.ini"));
    QDir::setCurrent(previous);

    // A file that exists under another letter case gives its real name, tramin.ini for TRAMIN.INI.
    // With no such file, as for Fresh.ini, the given spelling stays, and a backslash becomes a
    // slash.
    EXPECT_EQ(upper.FileName(), QDir(dir.Path()).filePath(QStringLiteral("tramin.ini")));
    EXPECT_EQ(upper.ReadInteger(QStringLiteral("Computer"), QStringLiteral("Number"), 0), 12);
    EXPECT_EQ(fresh.FileName(), QDir(dir.Path()).filePath(QStringLiteral("Fresh.ini")));
    EXPECT_EQ(nested.FileName(), QDir(dir.Path()).filePath(QStringLiteral("sub/other.ini")));
}

TEST_F(IniFileTest, WriteThatCannotBeMadeNamesTheFile)
{
    TIniFile ini(dir.File(QStringLiteral("no such folder/x.ini")));
    // The folder is missing too, yet making the object and reading raise no error: the default
    // comes back. Only the write below throws, and its message carries the full path.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    try {
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не удалось записать файл '%1'").arg(ini.FileName()));
    }
}
