// The logical database aliases: tramindb.ini read and written against hand-made files, the
// standard aliases, the main-database choice, stored passwords, owner names, the Oracle
// synonyms' statements, the table-types store as a source, and connections of logical
// aliases to SQLite, Firebird and ODBC engine aliases.

#include "config/config_base.h"
#include "configdb/alias_man.h"
#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/crypto/installation_secrets.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tbl_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Exercises the list of logical database aliases from its ini file to open connections. Many tests
// write a small ini file into a fresh installation folder, load it through the fixture's manager
// and check the entries or the file's text, often with a second manager to show what was really
// stored. The helpers convert between plain text and Windows-1251 with CR LF, so expected texts
// can be written with simple line feeds. Other tests connect aliases through engine aliases
// registered in the session, or go through the program-wide manager, whose state has to be reset
// afterwards.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file written as the old program wrote it: Windows-1251 with CR LF.
void WriteIni(const QString& path, const QString& text)
{
    // The replacement works in place, so it needs a copy of the constant argument.
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    WriteBytes(path, ToCp1251(crlf));
}

// The reverse of WriteIni: decodes the bytes and turns CR LF back into single line feeds.
QString ReadIni(const QString& path) { return FromCp1251(ReadBytes(path)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Runs the action and returns the text of the exception it raised. An empty result means that
// nothing was thrown, which some tests below expect.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

class AliasManTest : public ::testing::Test {
protected:
    // Sealed passwords depend on this file, so the path has to be set before a test loads or saves
    // an alias.
    void SetUp() override { SetSecretsFilePath(inst.File(QStringLiteral("secrets.ini"))); }
    // The path outlives the test object, so it is cleared before the temporary installation goes
    // away.
    void TearDown() override { SetSecretsFilePath({}); }
    QString Ini() const { return inst.File(QString::fromLatin1(kAliasIniFileName)); }

    TestInstallation inst;
    TAliasMan man;
};

}  // namespace

TEST_F(AliasManTest, MissingFileGivesTheTwoStandardAliasesWithoutALogin)
{
    man.LoadFromIni(Ini());
    ASSERT_EQ(man.GetAliases(), (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP")}));
    const TAliasInfo* main = man.GetAliasInfo(0);
    EXPECT_EQ(main->BdeAlias, QStringLiteral("TRAMIN"));
    EXPECT_EQ(main->Params, QString());  // no built-in "USER NAME = sa"
    EXPECT_EQ(main->Type, akAll);
    EXPECT_EQ(man.GetAliasInfo(1)->BdeAlias, QStringLiteral("TraminTMP"));
    // Loading a missing file supplies the two entries in memory and does not create the file.
    EXPECT_FALSE(QFileInfo::exists(Ini()));
    // The path is remembered all the same, because SaveAlias and DeleteAlias take no path of their
    // own.
    EXPECT_EQ(man.IniFileName, Ini());

    // The first run writes the file, "TRAMIN" first, every key in its order.
    man.SaveToIni(Ini());
    // Type=2 is the stored form of akAll. The sections are parted by one blank line, with none
    // after the last.
    EXPECT_EQ(ReadIni(Ini()), QStringLiteral("[TRAMIN]\nBdeAlias=TRAMIN\nOwnerBase=\nOra8Support=1\nTI=0\nLP=1\n"
                                             "Params=\nLogin=\nType=2\nDescription=\n\n"
                                             "[TraminTMP]\nBdeAlias=TraminTMP\nOwnerBase=\nOra8Support=1\nTI=0\nLP=1\n"
                                             "Params=\nLogin=\nType=2\nDescription=\n"));
    // Indexes 0 and 1 are in use; one past the end raises an exception instead of returning null.
    EXPECT_THROW(man.GetAliasInfo(2), EStringListError);
}

TEST_F(AliasManTest, HandMadeFileReadsWithItsDefaultsKindsAndOrder)
{
    // Mixes decimal and hexadecimal numbers, an empty section, values that are not numbers, a main
    // alias of the wrong kind, and a section name repeated in another letter case.
    WriteIni(Ini(), QStringLiteral("[Склад]\nBdeAlias=SKLAD\nOwnerBase=BUH\nOra8Support=0\nTI=0x102\nLP=0\n"
                                   "Params=USER NAME=ivanov;LANGDRIVER=ancyrr\nLogin=ivanov\nType=0X03\n"
                                   "Description=Первая строка;вторая\n"
                                   "[Empty]\n"
                                   "[TRAMIN]\nBdeAlias=MAINDB\nType=1\nDescription=Главная\n"
                                   "[Bad]\nTI=two\nType=\nLP=abc\nOra8Support=0x0\n"
                                   "[склад]\nBdeAlias=OTHER\n"));
    man.LoadFromIni(Ini());
    // "TraminTMP" is missing: it stands first; the sections follow in file order, and a name
    // that differs only in case is one alias.
    ASSERT_EQ(man.GetAliases(), (QStringList{QStringLiteral("TraminTMP"), QStringLiteral("Склад"), QStringLiteral("Empty"),
                                             QStringLiteral("TRAMIN"), QStringLiteral("Bad")}));
    const TAliasInfo* s = man.FindAlias(QStringLiteral("СКЛАД"));
    ASSERT_NE(s, nullptr);
    // The first section wins: the later "[склад]" with BdeAlias=OTHER neither replaces this value
    // nor adds an entry.
    EXPECT_EQ(s->BdeAlias, QStringLiteral("SKLAD"));
    EXPECT_EQ(s->OwnerBase, QStringLiteral("BUH"));
    EXPECT_FALSE(s->Ora8Support);
    EXPECT_EQ(s->TransIsolation, 2);  // the low byte of 0x102
    EXPECT_FALSE(s->LoginPrompt);
    // A semicolon in the file separates lines, and in memory the lines are joined with CR LF.
    EXPECT_EQ(s->Params, QStringLiteral("USER NAME=ivanov\r\nLANGDRIVER=ancyrr"));
    EXPECT_EQ(s->User.Login, QStringLiteral("ivanov"));
    // The file says 0X03: a capital X in the hexadecimal prefix is accepted, and 3 is akReserve.
    EXPECT_EQ(s->Type, akReserve);
    EXPECT_EQ(s->Description, QStringLiteral("Первая строка\r\nвторая"));

    for (const char* name : {"Empty", "Bad"}) {
        const TAliasInfo* e = man.FindAlias(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        // An empty section and one with unusable values such as TI=two, LP=abc and an empty Type
        // end up with the same defaults.
        EXPECT_EQ(e->BdeAlias, QString()) << name;
        EXPECT_EQ(e->Type, akAll) << name;
        EXPECT_TRUE(e->LoginPrompt) << name;
        EXPECT_EQ(e->TransIsolation, 0) << name;
    }
    EXPECT_FALSE(man.FindAlias(QStringLiteral("Bad"))->Ora8Support);  // "0x0" is an integer
    // The key is absent here, so the default applies, which is on; above, a readable zero switched
    // it off.
    EXPECT_TRUE(man.FindAlias(QStringLiteral("Empty"))->Ora8Support);

    // "TRAMIN" of kind 1 has kind 2 and is written back with the values read.
    const TAliasInfo* main = man.FindAlias(QStringLiteral("tramin"));
    EXPECT_EQ(main->Type, akAll);
    EXPECT_EQ(main->BdeAlias, QStringLiteral("MAINDB"));
    // The load alone has already rewritten the file. Keys that were present keep their places,
    // with Type corrected, and the missing ones follow after Description in the standard order.
    EXPECT_TRUE(ReadIni(Ini()).contains(QStringLiteral("[TRAMIN]\nBdeAlias=MAINDB\nType=2\nDescription=Главная\n"
                                                       "OwnerBase=\nOra8Support=1\nTI=0\nLP=1\nParams=\nLogin=\n")));
    // True because of "Склад", the one entry of kind 3.
    EXPECT_TRUE(man.HasReserveAlias());

    EXPECT_TRUE(IsStdAlias(QStringLiteral("TRAMIN")));
    // This test is exact about letter case, unlike FindAlias, which found the same entry under
    // "tramin" above.
    EXPECT_FALSE(IsStdAlias(QStringLiteral("tramin")));
    // Blank and empty names find nothing, so callers must be ready for a null pointer.
    EXPECT_EQ(man.FindAlias(QStringLiteral("   ")), nullptr);
    EXPECT_EQ(man.FindAlias(QString()), nullptr);
}

TEST_F(AliasManTest, LineValuesKeepTheirSemicolonsAndLength)
{
    man.LoadFromIni(Ini());
    TAliasInfo a;
    a.Name = QStringLiteral("ODBC1");
    a.BdeAlias = QStringLiteral("MS");
    // A connection string has semicolons of its own, which would break it into several lines if
    // they were stored as they are.
    const QString conn = QStringLiteral("ODBC CONNECT=DRIVER={SQL Server};SERVER=srv;UID=u");
    // This value already looks like the escapes and ends in a backslash right before the
    // separator, so a careless decoder would change it.
    const QString tricky = QStringLiteral("LITERAL=a\\x3Bb\\x5Cc\\");
    const QString longLine = QStringLiteral("LONG=") + QString(3000, u'я');
    a.Params = conn + QStringLiteral("\r\n") + tricky + QStringLiteral("\r\n") + longLine;
    // A lone line feed also counts as a line break; it comes back as CR LF below.
    a.Description = QStringLiteral("строка 1\nстрока; 2");
    ASSERT_TRUE(man.SaveAlias(a));
    const QString text = ReadIni(Ini());
    // Within a line ";" becomes \x3B. A backslash is escaped as \x5C where it starts something
    // that looks like an escape, so \x3B is stored as \x5Cx3B, while the final backslash before
    // the separator stays as it is.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Params=ODBC CONNECT=DRIVER={SQL Server}\\x3BSERVER=srv\\x3BUID=u;LITERAL=a\\x5Cx3Bb\\x5Cx5Cc\\;LONG=")))
        << text.toStdString();

    TAliasMan again;
    again.LoadFromIni(Ini());
    const TAliasInfo* b = again.FindAlias(QStringLiteral("ODBC1"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Params, a.Params);  // whole: no line is cut at 1023 characters
    EXPECT_EQ(b->Description, QStringLiteral("строка 1\r\nстрока; 2"));

    // Texts of files written without the escape read as they always did.
    const struct {
        // Pairs of stored text and its lines, checked in both directions. Ordinary backslashes, as
        // in paths and server names, pass unchanged, and a single ";" stands for two empty lines.
        const char* stored;
        const char* lines;
    } cases[] = {
        {"A=1;B=2", "A=1\r\nB=2"},
        {"PATH=C:\\DATA\\;X=1", "PATH=C:\\DATA\\\r\nX=1"},
        {"\\\\server\\share", "\\\\server\\share"},
        {";", "\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitIniLines(QString::fromUtf8(c.stored)), QString::fromUtf8(c.lines)) << c.stored;
        // Joining must give back exactly the stored text, otherwise saving an untouched alias
        // would alter the file.
        EXPECT_EQ(JoinIniLines(QString::fromUtf8(c.lines)), QString::fromUtf8(c.stored)) << c.stored;
    }
}

TEST_F(AliasManTest, DeleteAndSaveWorkOnTheFileOfTheLastLoad)
{
    // Neither standard alias is in the file, so both are added ahead of the sections read.
    WriteIni(Ini(), QStringLiteral("[Z]\nBdeAlias=Z\n[A]\nBdeAlias=A\n[M]\nBdeAlias=M\n"));
    man.LoadFromIni(Ini());
    // The name is matched without regard to case: "a" removes the section "[A]".
    EXPECT_TRUE(man.DeleteAlias(QStringLiteral("a")));
    EXPECT_EQ(man.GetAliases(), (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP"), QStringLiteral("Z"),
                                             QStringLiteral("M")}));
    EXPECT_FALSE(ReadIni(Ini()).contains(QStringLiteral("[A]")));
    // A name no entry has still has its section erased.
    WriteIni(Ini(), ReadIni(Ini()) + QStringLiteral("[Ghost]\nBdeAlias=G\n"));
    // The section was added after the load, so the list does not know it; deletion still goes to
    // the file and reports success.
    EXPECT_TRUE(man.DeleteAlias(QStringLiteral("Ghost")));
    EXPECT_FALSE(ReadIni(Ini()).contains(QStringLiteral("Ghost")));

    // A name the ini file cannot hold is refused, the list keeps its entries' sections.
    TAliasInfo bad;
    // The bracket would end the section header early, and the name would be read back as "a".
    bad.Name = QStringLiteral("a]b");
    EXPECT_FALSE(man.SaveAlias(bad));
    EXPECT_FALSE(ReadIni(Ini()).contains(QStringLiteral("a]b")));
    EXPECT_EQ(man.FindAlias(QStringLiteral("a]b")), nullptr);

    // Without a loaded file nothing is written anywhere.
    TAliasMan none;
    // The manager gets an existing store with no databases in it, so its list can load without an
    // ini file.
    none.StoreName = inst.File(QStringLiteral("TBLTYPES.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(none.StoreName));
        store.SetSign(0, QStringLiteral("TT"));
        store.Close();
    }
    TAliasInfo x;
    x.Name = QStringLiteral("X");
    // No ini path was ever loaded, so there is nowhere to save and the call returns false instead
    // of choosing a file.
    EXPECT_FALSE(none.SaveAlias(x));
}

TEST_F(AliasManTest, UnreadableFileIsNeverWrittenOver)
{
    // A folder in the file's place cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(Ini()));
    // The failed read does not stop the load: the two standard aliases are still there to work
    // with.
    man.LoadFromIni(Ini());
    EXPECT_EQ(man.GetAliases().size(), 2);
    // Saving must raise an exception here, because the manager has not seen the content it would
    // replace.
    EXPECT_ANY_THROW(man.SaveToIni(Ini()));
    EXPECT_TRUE(QFileInfo(Ini()).isDir());
}

TEST_F(AliasManTest, ChosenDatabaseStandsInForTheMainOneInMemoryOnly)
{
    WriteIni(Ini(), QStringLiteral("[TRAMIN]\nBdeAlias=MAINDB\nOwnerBase=\nOra8Support=1\nTI=0\nLP=1\nParams=\nLogin=\n"
                                   "Type=2\nDescription=Основная\n"
                                   "[Reserve]\nBdeAlias=RESDB\nOwnerBase=OWN\nOra8Support=1\nTI=1\nLP=0\n"
                                   "Params=X=1\nLogin=petrov\nType=3\nDescription=Резерв\n"));
    man.LoadFromIni(Ini());
    // Taken after the load, which may itself rewrite the file, so that the comparison below covers
    // the selection alone.
    const QByteArray before = ReadBytes(Ini());
    SelectStdAlias(man, QStringLiteral("reserve"));
    const TAliasInfo* main = man.FindAlias(QStringLiteral("TRAMIN"));
    // The main entry keeps its name and kind and takes the connection settings of the chosen one:
    // engine alias, owner, parameters and login.
    EXPECT_EQ(main->Name, QStringLiteral("TRAMIN"));
    EXPECT_EQ(main->Type, akAll);
    EXPECT_EQ(main->BdeAlias, QStringLiteral("RESDB"));
    EXPECT_EQ(main->OwnerBase, QStringLiteral("OWN"));
    EXPECT_EQ(main->Params, QStringLiteral("X=1"));
    EXPECT_EQ(main->User.Login, QStringLiteral("petrov"));
    // The chosen alias itself is left as it was and can still be found under its own name.
    EXPECT_EQ(man.FindAlias(QStringLiteral("Reserve"))->Type, akReserve);
    EXPECT_EQ(ReadBytes(Ini()), before);

    // Writing every section, or "TRAMIN" with a new description, keeps the main settings.
    man.SaveToIni(Ini());
    TAliasInfo edited;
    // The copy carries the borrowed settings, RESDB and petrov, so saving it tests that they are
    // not written under "TRAMIN".
    edited.Assign(*main);
    edited.Description = QStringLiteral("Новое описание");
    ASSERT_TRUE(man.SaveAlias(edited));
    TAliasMan again;
    again.LoadFromIni(Ini());
    const TAliasInfo* stored = again.FindAlias(QStringLiteral("TRAMIN"));
    // A new manager reads the file without the selection: the engine alias and the empty login are
    // the original ones, while the description is the edited one.
    EXPECT_EQ(stored->BdeAlias, QStringLiteral("MAINDB"));
    EXPECT_EQ(stored->User.Login, QString());
    EXPECT_EQ(stored->Description, QStringLiteral("Новое описание"));

    EXPECT_EQ(MessageOf([&] { SelectStdAlias(man, QStringLiteral("nowhere")); }),
              QStringLiteral("Псевдоним 'nowhere' не найден в списке допустимых псевдонимов!"));
}

TEST_F(AliasManTest, PasswordIsStoredSealedOnlyWhenAskedAndTheFileIsPrivate)
{
    man.LoadFromIni(Ini());
    TAliasInfo a;
    a.Name = QStringLiteral("FB");
    a.BdeAlias = QStringLiteral("FB");
    a.User.Login = QStringLiteral("SYSDBA");
    // The password is set in memory while StorePassword keeps its default, so the file must not
    // get a Password key.
    a.User.SetPassword(QStringLiteral("masterkey"));
    ASSERT_TRUE(man.SaveAlias(a));
    EXPECT_FALSE(ReadIni(Ini()).contains(QStringLiteral("Password")));

    a.StorePassword = true;
    ASSERT_TRUE(man.SaveAlias(a));
    const QString text = ReadIni(Ini());
    // The prefix marks the sealed form; the next check makes sure that the plain text is absent.
    EXPECT_TRUE(text.contains(QStringLiteral("Password=$S1$"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("masterkey")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Ini()).constData(), &st), 0);
    // Read and write for the owner and nothing for the group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Later rewrites keep the file private, also one another program opened up.
    ASSERT_EQ(::chmod(QFile::encodeName(Ini()).constData(), 0644), 0);
    // Saving an unrelated alias rewrites the same file, which must bring the permissions back from
    // 0644 to 0600.
    TAliasInfo other;
    other.Name = QStringLiteral("Other");
    ASSERT_TRUE(man.SaveAlias(other));
    ASSERT_EQ(::stat(QFile::encodeName(Ini()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TAliasMan again;
    again.LoadFromIni(Ini());
    TAliasInfo* b = again.FindAlias(QStringLiteral("FB"));
    // The flag is not saved as a key of its own in the texts shown here; a stored password
    // switches it on at load.
    EXPECT_TRUE(b->StorePassword);
    EXPECT_EQ(b->User.GetPassword(), QStringLiteral("masterkey"));

    // The administrator takes the password out of the file.
    b->StorePassword = false;
    // The password is still set in memory; clearing the flag is enough to remove the key from the
    // file.
    ASSERT_TRUE(again.SaveAlias(*b));
    EXPECT_FALSE(ReadIni(Ini()).contains(QStringLiteral("Password")));
}

TEST_F(AliasManTest, OldCipherTextIsSealedAnewWhenLoaded)
{
    // "пароль" in the old cipher under a test key (pinned by the cipher's own tests).
    SetLegacyCipherKey(QStringLiteral("TestKeyOnly-24-bytes-abc"));
    WriteIni(Ini(), QStringLiteral("[Old]\nBdeAlias=OLD\nLogin=u\nPassword=E58DCEAAFCA8798B0E87D5AB0CE63F56\n"));
    // Loading is what converts: the file is rewritten with the new sealed form without a call to
    // save.
    man.LoadFromIni(Ini());
    const QString text = ReadIni(Ini());
    EXPECT_FALSE(text.contains(QStringLiteral("E58DCEAAFCA8798B0E87D5AB0CE63F56")));
    EXPECT_TRUE(text.contains(QStringLiteral("Password=$S1$"))) << text.toStdString();
    TAliasMan again;
    again.LoadFromIni(Ini());
    // Read by a second manager from the rewritten file, so it shows that the new form still opens
    // to the same password.
    EXPECT_EQ(again.FindAlias(QStringLiteral("Old"))->User.GetPassword(), QStringLiteral("пароль"));
}

TEST_F(AliasManTest, ActiveNamesFollowTheKindsAndTheMainServer)
{
    // Registered now and used at the end, where the main alias is pointed at a server engine.
    Session().AddAlias(QStringLiteral("FBMAIN"), QStringLiteral("INTRBASE"), {});
    WriteIni(Ini(), QStringLiteral("[SqlOnly]\nType=0\n[FileOnly]\nType=1\n[All]\nType=2\n[Reserve]\nType=3\n"));
    man.LoadFromIni(Ini());
    // The main database on the default SQLite file: a file-server installation.
    EXPECT_FALSE(IsServerAliasSQL(man));
    // The caller's list already holds "all" in another letter case than the alias "All".
    QStringList list{QStringLiteral("DBDEMOS"), QStringLiteral("all")};
    man.AddActiveAliasNames(list);
    // With a file-server main database, kinds 1 and 2 qualify and kinds 0 and 3 do not. The alias
    // names go in front of the caller's entries, and "All" is skipped because the list already has
    // "all".
    EXPECT_EQ(list, (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP"), QStringLiteral("FileOnly"),
                                 QStringLiteral("DBDEMOS"), QStringLiteral("all")}));

    for (const char* driver : {"INTRBASE", "ORACLE", "MSSQL", "SYBASE", "DB2", "STANDARD"}) {
        // The same name is registered again on each pass, so the main alias has to follow the
        // latest driver.
        Session().AddAlias(QStringLiteral("SRV"), QLatin1String(driver), {});
        man.FindAlias(QStringLiteral("TRAMIN"))->BdeAlias = QStringLiteral("SRV");
        // INTRBASE, ORACLE and MSSQL count as SQL servers here; the other three names do not.
        EXPECT_EQ(IsServerAliasSQL(man), QByteArray(driver) == "INTRBASE" || QByteArray(driver) == "ORACLE" ||
                                             QByteArray(driver) == "MSSQL")
            << driver;
    }
    man.FindAlias(QStringLiteral("TRAMIN"))->BdeAlias = QStringLiteral("FBMAIN");
    EXPECT_TRUE(IsServerAliasSQL(man));
    list.clear();
    man.AddActiveAliasNames(list);
    // Now kinds 0 and 2 qualify. The reserve database stays out in both modes.
    EXPECT_EQ(list, (QStringList{QStringLiteral("TRAMIN"), QStringLiteral("TraminTMP"), QStringLiteral("SqlOnly"),
                                 QStringLiteral("All")}));
}

TEST_F(AliasManTest, OwnerNamesQualifyOnlyWhenTheUserDoesNotOwnTheTables)
{
    TAliasInfo a;
    a.OwnerBase = QStringLiteral(" BUH ");
    const struct {
        // The cases show the rules: an owner gets names back untouched, and so does an alias
        // without an owner base. Otherwise the owner is trimmed and put in front, unless it is
        // there already or the name is empty.
        bool isOwner;
        const char* owner;
        const char* name;
        const char* qualified;
        const char* stripped;
    } cases[] = {
        {false, " BUH ", "T", "BUH.T", "T"},
        {false, " BUH ", " T ", "BUH.T", " T "},
        {false, " BUH ", "BUH.T", "BUH.T", "T"},
        {false, " BUH ", "", "", ""},
        {true, " BUH ", "T", "T", "T"},
        {true, " BUH ", "BUH.T", "BUH.T", "BUH.T"},
        {false, "", "T", "T", "T"},
        {false, "", "S.T", "S.T", "S.T"},
    };
    for (const auto& c : cases) {
        a.IsOwner = c.isOwner;
        a.OwnerBase = QString::fromUtf8(c.owner);
        EXPECT_EQ(a.QualifyTable(QString::fromUtf8(c.name)), QString::fromUtf8(c.qualified)) << c.name;
        // Stripping removes a matching owner prefix and nothing else, so " T " keeps its blanks,
        // while qualifying turns it into "BUH.T".
        EXPECT_EQ(a.StripOwnerPrefix(QString::fromUtf8(c.name)), QString::fromUtf8(c.stripped)) << c.name;
    }

    // The table layer asks the program's manager through its services.
    InstallAliasServices();
    WriteIni(Ini(), QStringLiteral("[ORA]\nBdeAlias=ORA\nOwnerBase=BUH\n[MINE]\nBdeAlias=M\n"));
    // This is the program-wide manager behind the table services, not the fixture's own one.
    AliasMan().LoadFromIni(Ini());
    EXPECT_EQ(GetTblServices().QualifyingOwner(QStringLiteral("ora")), QStringLiteral("BUH"));
    // "MINE" has no OwnerBase and "NONE" does not exist; both give an empty owner, so table names
    // stay unqualified.
    EXPECT_EQ(GetTblServices().QualifyingOwner(QStringLiteral("MINE")), QString());
    EXPECT_EQ(GetTblServices().QualifyingOwner(QStringLiteral("NONE")), QString());
    // Grants on new objects name the owner base of an alias whose user owns the data.
    EXPECT_EQ(GetTblServices().OwnedBase(QStringLiteral("ORA")), std::nullopt);
    // Turning ownership on swaps the two answers: the qualifying owner becomes empty and OwnedBase
    // starts to name the base.
    AliasMan().FindAlias(QStringLiteral("ORA"))->IsOwner = true;
    EXPECT_EQ(GetTblServices().QualifyingOwner(QStringLiteral("ORA")), QString());
    EXPECT_EQ(GetTblServices().OwnedBase(QStringLiteral("ora")), std::optional<QString>(QStringLiteral("BUH")));
    EXPECT_EQ(GetTblServices().OwnedBase(QStringLiteral("MINE")), std::nullopt);
    // The manager and the two installed services outlast this test, so they are reset for the
    // tests that follow.
    AliasMan().Clear();
    SetTblQualifyingOwner({});
    SetTblOwnedBase({});
}

TEST_F(AliasManTest, SynonymStatementsAndTheirRefusals)
{
    // The query lists the tables and sequences of the owner that do not yet have a synonym of the
    // same name, so a repeated run leaves out those already done.
    EXPECT_EQ(SynonymQueryText(),
              QStringLiteral("select TABLE_NAME from ALL_TABLES where OWNER = :OWNER AND TABLE_NAME NOT IN (SELECT "
                             "SYNONYM_NAME FROM USER_SYNONYMS) union all select SEQUENCE_NAME from ALL_SEQUENCES "
                             "where SEQUENCE_OWNER = :OWNER AND SEQUENCE_NAME NOT IN (SELECT SYNONYM_NAME FROM "
                             "USER_SYNONYMS)"));
    EXPECT_EQ(SynonymStatement(QStringLiteral("BUH"), QStringLiteral("OS_CARD")),
              QStringLiteral("create or replace synonym\nOS_CARD\nfor\nBUH.OS_CARD"));

    Session().AddAlias(QStringLiteral("ORA"), QStringLiteral("ORACLE"), {QStringLiteral("ODBC DSN=ora")});
    Session().AddAlias(QStringLiteral("LITE"), QStringLiteral("STANDARD"), {});
    TAliasInfo a;
    a.Name = QStringLiteral("X");
    a.BdeAlias = QStringLiteral("LITE");
    // Ownership is already set, yet the wrong driver is still reported: the driver is checked
    // before ownership.
    a.IsOwner = true;
    EXPECT_EQ(MessageOf([&] { a.CreateSynonyms(); }), QStringLiteral("Создание синонимов возможно только для СУБД ORACLE"));
    a.BdeAlias = QStringLiteral("ORA");
    EXPECT_EQ(MessageOf([&] { a.CreateSynonyms(); }), QString());  // the owner needs none, connected or not
    a.IsOwner = false;
    EXPECT_EQ(MessageOf([&] { a.CreateSynonyms(); }), QStringLiteral("Соединение с БД не установлено"));
    TDatabase db;
    a.Database = &db;
    // Set by hand to get past the connection check without a real server; the blank owner is the
    // next thing refused.
    a.Connected = true;
    EXPECT_EQ(MessageOf([&] { a.CreateSynonyms(); }), QStringLiteral("Не задан владелец БД"));
}

TEST_F(AliasManTest, LogicalAliasesConnectThroughTheirEngineAliases)
{
    struct Case {
        TestDriver driver;
        bool login;  // the stored login instead of the engine alias's
    } cases[] = {{TestDriver::Sqlite, false}, {TestDriver::Firebird, true}, {TestDriver::OdbcSqlite, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(TestDriverName(c.driver).toStdString());
        // The session is shared between tests, so the names are made unique to avoid clashing with
        // aliases registered elsewhere.
        const QString engine = UniqueTestName(QStringLiteral("ENG"));
        // Kept in a variable so that the test database lives as long as the logical alias uses its
        // engine alias.
        std::unique_ptr<TDatabase> made = MakeTestDatabase(c.driver, inst.Path(), engine);
        TDatabase db;
        TAliasInfo a;
        a.Name = UniqueTestName(QStringLiteral("LOGICAL"));
        a.BdeAlias = engine;
        a.LoginPrompt = false;
        // The stored number 1 must arrive as tiReadCommitted on the database object.
        a.TransIsolation = 1;
        a.Database = &db;
        if (c.login) {
            a.User.Login = QStringLiteral("SYSDBA");
            a.User.SetPassword(QStringLiteral("masterkey"));
        }
        ASSERT_TRUE(a.Connect());
        EXPECT_TRUE(a.Connected);
        // The database object goes by the logical name and refers to the engine alias separately;
        // that is how the query below finds it by a.Name.
        EXPECT_EQ(db.DatabaseName, a.Name);
        EXPECT_EQ(db.AliasName, engine);
        EXPECT_EQ(db.TransIsolation, tiReadCommitted);
        // A description names the logical alias as its database.
        TQuery q;
        q.DatabaseName = a.Name;
        // Firebird does not accept a select without a from clause, and RDB$DATABASE is its system
        // table with a single row.
        q.SQL = {c.driver == TestDriver::Firebird ? QStringLiteral("select 1 from RDB$DATABASE") : QStringLiteral("select 1")};
        q.Open();
        EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("1"));
        q.Close();
        db.Close();
    }
}

TEST_F(AliasManTest, ConnectionFailuresAndTheStandardDefaults)
{
    TDatabase db;
    TAliasInfo a;
    a.Name = QStringLiteral("X");
    // The checks run in this order: the database object, then the engine alias name, then the
    // connection itself. The fields are filled in one by one to reach the next message.
    EXPECT_EQ(MessageOf([&] { a.Connect(); }), QStringLiteral("Не создан объект БД"));
    a.Database = &db;
    // A name made of blanks counts as not given.
    a.BdeAlias = QStringLiteral("  ");
    EXPECT_EQ(MessageOf([&] { a.Connect(); }), QStringLiteral("Не задан псевдоним BDE"));
    a.BdeAlias = QStringLiteral("NOPE");
    EXPECT_EQ(MessageOf([&] { a.Connect(); }), QStringLiteral("Не установить связь с 'NOPE' !"));
    EXPECT_FALSE(a.Connected);

    // The stored login goes in only without the login prompt; otherwise the parameters are
    // exactly the stored ones.
    std::unique_ptr<TDatabase> made = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("LITE"));
    a.BdeAlias = QStringLiteral("LITE");
    // The blank line in the middle must be dropped and not passed on as an empty parameter.
    a.Params = QStringLiteral("BUSY TIMEOUT=500\r\n\r\nX=1");
    a.User.Login = QStringLiteral("ivanov");
    a.User.SetPassword(QStringLiteral("p"));
    for (bool prompt : {true, false}) {
        a.LoginPrompt = prompt;
        ASSERT_TRUE(a.Connect());
        EXPECT_EQ(db.Params, prompt ? (QStringList{QStringLiteral("BUSY TIMEOUT=500"), QStringLiteral("X=1")})
                                    : (QStringList{QStringLiteral("BUSY TIMEOUT=500"), QStringLiteral("X=1"),
                                                   QStringLiteral("USER NAME=ivanov"), QStringLiteral("PASSWORD=p")}));
        // Closed so that the second pass really connects again, with the login added to the
        // parameters.
        db.Close();
    }

    // The standard aliases on their own names get the installation's SQLite files.
    man.LoadFromIni(Ini());
    for (const char* name : {"TRAMIN", "TraminTMP"}) {
        TAliasInfo* s = man.FindAlias(QLatin1String(name));
        TDatabase sdb;
        s->Database = &sdb;
        s->LoginPrompt = false;
        ASSERT_TRUE(s->Connect()) << name;
        EXPECT_EQ(s->DriverName(), QStringLiteral("STANDARD"));
        EXPECT_EQ(QFileInfo(sdb.Location()).fileName(),
                  QLatin1String(name) == QLatin1String("TRAMIN") ? QStringLiteral("tramin.db") : QStringLiteral("tramintmp.db"));
        EXPECT_EQ(QFileInfo(sdb.Location()).absolutePath(), QFileInfo(inst.Path()).absoluteFilePath());
        sdb.Close();
        // The alias stays in the manager while sdb ends with this pass, so the pointer has to be
        // taken back.
        s->Database = nullptr;
    }
    // Another engine name that the installation lacks is an error, not an empty database.
    TAliasInfo* tmp = man.FindAlias(QStringLiteral("TraminTMP"));
    // The fallback to a local file depends on the standard engine name, so renaming it must turn
    // the connection into an error.
    tmp->BdeAlias = QStringLiteral("TMPDB");
    tmp->Database = &db;
    EXPECT_EQ(MessageOf([&] { tmp->Connect(); }), QStringLiteral("Не установить связь с 'TMPDB' !"));
    // The local db is destroyed before the fixture's manager, which must not keep a pointer to it.
    tmp->Database = nullptr;
}

TEST_F(AliasManTest, TableTypesStoreIsTheSourceBeforeAnyFile)
{
    man.StoreName = inst.File(QStringLiteral("TBLTYPES.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(man.StoreName));
        store.SetSign(0, QStringLiteral("TT"));
        // The store keeps a part per alias below DATABASES, and the alias's values in the
        // collection COMMON of that part.
        const int root = store.OpenPart(-1, QStringLiteral("DATABASES"), true);
        // A kind of -1 means that no COMMON collection is written, which differs from a stored
        // kind of 0.
        for (const auto& [name, kind, text] : {std::tuple{"Склад", 3, "Резервный склад"}, std::tuple{"NoColl", -1, ""},
                                               std::tuple{"Kind0", 0, ""}}) {
            const int part = store.OpenPart(root, QString::fromUtf8(name), true);
            if (kind >= 0) {
                const int coll = store.OpenCollection(part, QStringLiteral("COMMON"), true);
                store.WriteByte(coll, 0, quint8(kind));
                if (*text) store.WriteString(coll, 1, QString::fromUtf8(text));
                store.CloseCollection(coll);
            }
            store.ClosePart(part);
        }
        store.ClosePart(root);
        store.Close();
    }
    // Asking for the list triggers the load. The size is exactly 3: unlike an ini load, this
    // source does not add the standard aliases.
    ASSERT_EQ(man.GetAliases().size(), 3);
    EXPECT_TRUE(man.Loaded());
    const TAliasInfo* s = man.FindAlias(QStringLiteral("склад"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Type, akReserve);
    EXPECT_EQ(s->Description, QStringLiteral("Резервный склад"));
    // The store holds kind and description but no engine alias, so this field stays empty.
    EXPECT_EQ(s->BdeAlias, QString());
    // Without the collection the kind falls back to akAll, whereas a stored 0 is taken as
    // akSqlOnly.
    EXPECT_EQ(man.FindAlias(QStringLiteral("NoColl"))->Type, akAll);
    EXPECT_EQ(man.FindAlias(QStringLiteral("Kind0"))->Type, akSqlOnly);

    // A store that cannot be opened ends the operation silently with an empty list.
    TAliasMan missing;
    missing.StoreName = inst.File(QStringLiteral("NONE.DAT"));
    ScriptedPrompts prompts;
    // Prepares the answer to the prompt raised when the store cannot be opened, so the test does
    // not wait for a user.
    prompts.Answer(mrNo);
    EXPECT_THROW(missing.GetAliases(), EAbort);
    // The failed attempt still counts as loaded, so the next call returns the empty list instead
    // of trying the store and raising EAbort again.
    EXPECT_TRUE(missing.Loaded());
    EXPECT_TRUE(missing.GetAliases().isEmpty());
}
