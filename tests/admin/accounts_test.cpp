// Accounts on SQLite and Firebird: the logon check with new and old hashes and both marks,
// the list merged from the users file, saving, deleting and copying accounts.

#include "admin_fixture.h"

#include "admin/account_sql.h"
#include "admin/admin_messages.h"
#include "platform/db/db_error.h"
#include "platform/crypto/password_hash.h"

#include <QDateTime>

namespace {

// Expected text of a refused logon. Tests script it with prompts.Answer before a CheckPassword
// call that has to fail.
const QString kDenied = QStringLiteral("Неверный логин или пароль.");


}  // namespace

TEST_P(AdminTest, LogonChecksOfNewHashesMarksAndExpiry)
{
    // The rows below are written straight into the table, so the hash column holds exactly the
    // text under test and nothing SaveUser would make of it.
    DescribeAccounts();
    // Both terms are relative to the clock of the run: ten days ahead stays valid, one day back is
    // already over, whatever the date.
    const QDateTime future = QDateTime::currentDateTime().addDays(10);
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    AddAccount(QStringLiteral("IVANOV"), HashPassword(QStringLiteral("Секрет1")), future);
    // No expiry argument means NULL in D_EXPIRE. Such a password has no term: the logon succeeds
    // and asks for no change.
    AddAccount(QStringLiteral("NOEXPIRY"), HashPassword(QStringLiteral("abc")));
    AddAccount(QStringLiteral("ПЕТРОВ"), HashPassword(QStringLiteral("abc")), future);
    AddAccount(QStringLiteral("OLD"), HashPassword(QStringLiteral("abc")), past);
    // A password the administrator set leaving its term blank: the account keeps the null date.
    AddAccount(QStringLiteral("GIVEN"), HashPassword(QStringLiteral("abc")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // A stored text starting with an exclamation mark is a mark and no hash. The cases type the
    // mark itself as the password, and that is refused as well.
    AddAccount(QStringLiteral("NEWBIE"), QStringLiteral("!"));
    AddAccount(QStringLiteral("SETUP"), QStringLiteral("!FIRST"));
    // What the old program wrote for the empty password.
    AddAccount(QStringLiteral("EMPTY"), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));

    // A row can expect both a box and a true answer: an expired or administrator-given password
    // lets the user in, shows its box and sets MustChangePassword. The wrong password for GIVEN
    // gets only the common refusal, so the state of an account shows only to someone who knows its
    // password.
    struct Case {
        const char* login;
        const char* password;
        bool answer;
        bool mustChange;
        const char* box;  // the fragment of the one box shown, or none
        const char* caption = "Отказано в доступе";
    } cases[] = {
        {"IVANOV", "Секрет1", true, false, nullptr},
        {"ivanov", "Секрет1", true, false, nullptr},
        {"IVANOV", "секрет1", false, false, "Неверный логин или пароль."},
        {"IVANOV", "", false, false, "Неверный логин или пароль."},
        {"NOBODY", "Секрет1", false, false, "Неверный логин или пароль."},
        {"NOEXPIRY", "abc", true, false, nullptr},
        {"петров", "abc", true, false, nullptr},
        {"OLD", "abc", true, true, "Срок действия пароля истек."},
        {"GIVEN", "abc", true, true, "Пароль задан администратором. При первом входе замените его своим паролем.",
         "Смена пароля"},
        {"GIVEN", "abd", false, false, "Неверный логин или пароль."},
        {"NEWBIE", "", false, false, "Неверный логин или пароль."},
        {"NEWBIE", "!", false, false, "Неверный логин или пароль."},
        {"SETUP", "", false, false, "Неверный логин или пароль."},
        {"SETUP", "!FIRST", false, false, "Неверный логин или пароль."},
        {"EMPTY", "", false, false, "Неверный логин или пароль."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        // Cleared for each row, or the true left by OLD or GIVEN would still stand at the rows
        // after them that expect false.
        adm.MustChangePassword = false;
        if (c.box) prompts.Answer(mrOk, QString::fromUtf8(c.box));
        // The list of shown boxes grows over the whole loop, so each row compares with the count
        // before its own call: one more with a box, the same number without.
        const size_t before = prompts.shown().size();
        EXPECT_EQ(adm.CheckPassword(QStringLiteral("TRAMIN"), QString::fromUtf8(c.login), QString::fromUtf8(c.password)),
                  c.answer);
        EXPECT_EQ(adm.MustChangePassword, c.mustChange);
        // An assertion that stops the test, because back() below needs a box in the list.
        ASSERT_EQ(prompts.shown().size(), before + (c.box ? 1 : 0));
        if (c.box) {
            EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(prompts.shown().back().text, QString::fromUtf8(c.box));
        }
    }
    // The unknown login and the wrong password look the same.
    EXPECT_EQ(prompts.shown()[0].text, prompts.shown()[2].text);
    // The indexes count boxes, not rows. Box 0 is IVANOV with the password in the wrong letter
    // case, box 1 his empty password, box 2 the unknown NOBODY; the two rows before them show
    // none.
    EXPECT_EQ(prompts.shown()[0].kind, prompts.shown()[2].kind);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(AdminTest, LegacyHashIsCheckedOnceAndReplacedAtThatLogon)
{
    // The hash column has its default width of 128 here, enough for the salted hash that replaces
    // the old digest.
    DescribeAccounts();
    AddAccount(QStringLiteral("PETROV"), Md5Digest(QStringLiteral("пароль")));
    // The same kind of digest with its hex letters in lower case, which must be accepted too.
    AddAccount(QStringLiteral("LOWER"), Md5Digest(QStringLiteral("abc")).toLower());

    // A failed attempt must not touch the stored digest: the replacement needs the right password,
    // as that logon is the only moment the plain text is at hand.
    prompts.Answer(mrOk, kDenied);
    EXPECT_FALSE(adm.CheckPassword({}, QStringLiteral("PETROV"), QStringLiteral("Пароль")));
    EXPECT_EQ(HashOf(QStringLiteral("PETROV")), Md5Digest(QStringLiteral("пароль")));

    // The login is typed in lower case while the row holds PETROV, so both the check and the
    // replacement have to find the row without regard to case.
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("petrov"), QStringLiteral("пароль")));
    const QString renewed = HashOf(QStringLiteral("PETROV"));
    EXPECT_TRUE(IsSaltedPasswordHash(renewed)) << renewed.toStdString();
    EXPECT_EQ(VerifyPassword(renewed, QStringLiteral("пароль")), TPasswordMatch::Yes);
    // The second logon goes against the salted hash. Hashing the password again would take a new
    // salt and give another text, so an unchanged column shows that nothing was rewritten.
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("PETROV"), QStringLiteral("пароль")));
    EXPECT_EQ(HashOf(QStringLiteral("PETROV")), renewed);

    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("LOWER"), QStringLiteral("abc")));
    EXPECT_TRUE(IsSaltedPasswordHash(HashOf(QStringLiteral("LOWER"))));
    // A replacement that fails is logged as a warning and does not fail the logon, so the empty
    // list is what shows that none failed.
    EXPECT_TRUE(CapturedWarnings().isEmpty());
}

TEST_P(AdminTest, ATooNarrowHashColumnKeepsTheOldHashAndLogsTheFailure)
{
    // A hex MD5 digest has exactly 32 characters and fits; the salted hash is longer, so the
    // database refuses the update. The user must still get in, because his password was right.
    DescribeAccounts(32);
    AddAccount(QStringLiteral("PETROV"), Md5Digest(QStringLiteral("пароль")));
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("PETROV"), QStringLiteral("пароль")));
    EXPECT_EQ(HashOf(QStringLiteral("PETROV")), Md5Digest(QStringLiteral("пароль")));
    // Exactly one warning for one failed replacement, and the assertion guards the index 0 used
    // below.
    ASSERT_EQ(CapturedWarnings().size(), 1);
    EXPECT_TRUE(CapturedWarnings()[0].startsWith(QStringLiteral("Не удалось заменить хэш пароля пользователя 'PETROV'")));
    // The wording of the warning itself contains a form of the word used as password, so the test
    // looks for the password followed by a closing quote, as a quoted value would appear.
    EXPECT_FALSE(CapturedWarnings()[0].contains(QStringLiteral("пароль'")));
    // The next logon still works, and tries again.
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("PETROV"), QStringLiteral("пароль")));
}

TEST_P(AdminTest, MissingAccountTableIsReported)
{
    // Neither table has been described yet, so the logon check and the list both fail at the
    // dictionary, before any statement reaches the database.
    const QString missing = QStringLiteral("Нет описания таблицы 'CFG_USERACCS'");
    EXPECT_TRUE(MessageOf([&] { adm.CheckPassword({}, QStringLiteral("IVANOV"), QStringLiteral("x")); }).contains(missing));
    EXPECT_TRUE(MessageOf([&] { adm.LoadUsers(); }).contains(missing));
    // Described but not in the database: the database's own error, never an empty list.
    DescribeAccounts(128, false);
    // The text comes from the server and differs between the two drivers, so the test only demands
    // that something was raised.
    EXPECT_NE(MessageOf([&] { adm.LoadUsers(); }), QStringLiteral("(no error)"));
}

TEST_P(AdminTest, UserListMergesTheUsersFile)
{
    DescribeAccounts();
    // IVANOV is in both places, PETROV only in the database, SIDOROV and TRAMIN only in the file.
    // The card of IVANOV has another letter case and another name, to show which side wins.
    AddAccount(QStringLiteral("IVANOV"), QStringLiteral("!"), QDateTime(QDate(2030, 1, 2), QTime(3, 4)), QStringLiteral("Иванов И.И."));
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"), {}, QStringLiteral("Петров П.П."));
    AddFileCard(1, QStringLiteral("ivanov"), 1, QStringLiteral("из файла"));
    AddFileCard(2, QStringLiteral("SIDOROV"), 2, QStringLiteral("Сидоров С.С."));
    AddFileCard(3, QStringLiteral("TRAMIN"), 1);

    // One call brings both sources together: PETROV, who has no card, is in the list as well.
    adm.LoadUserFile();
    // Three entries from two rows and three cards: the two spellings of IVANOV become one, and the
    // card of TRAMIN is left out.
    ASSERT_EQ(adm.Users.size(), 3u);
    struct Expect {
        const char* login;
        qint32 number;
        int kind;
        const char* fio;
    } expected[] = {{"IVANOV", 1, 1, "Иванов И.И."}, {"PETROV", 0, 0, "Петров П.П."}, {"SIDOROV", 2, 2, "Сидоров С.С."}};
    // For a login found in both, the name comes from the database and the number and kind from the
    // file. PETROV has no card and so keeps number 0 and kind 0.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(adm.Users[i]->Login, QString::fromUtf8(expected[i].login));
        EXPECT_EQ(adm.Users[i]->UserNumber, expected[i].number);
        EXPECT_EQ(adm.Users[i]->Kind, expected[i].kind);
        EXPECT_EQ(adm.Users[i]->FullName, QString::fromUtf8(expected[i].fio));
    }
    EXPECT_EQ(ToQDateTime(adm.Users[0]->ExpiryDate).toString(u"dd.MM.yyyy hh:mm"), QStringLiteral("02.01.2030 03:04"));
    // A NULL expiry in the table arrives in the list as the date value 0.0.
    EXPECT_EQ(double(adm.Users[1]->ExpiryDate), 0.0);
    EXPECT_EQ(adm.IndexOfUser(QStringLiteral("sidorov")), 2);
    EXPECT_EQ(adm.IndexOfUser(QStringLiteral("TRAMIN")), -1);

    // The comparers order by login and by name without regard to case.
    TDescUser a, b;
    // Both pairs would come out the other way round by character code: B (66) is before a (97),
    // and the capital Я (U+042F) before the small а (U+0430).
    a.Login = QStringLiteral("alpha");
    b.Login = QStringLiteral("BETA");
    a.FullName = QStringLiteral("Яковлев");
    b.FullName = QStringLiteral("абрамов");
    EXPECT_LT(CompareUsersByLogin(a, b), 0);
    EXPECT_GT(CompareUsersByName(a, b), 0);
    EXPECT_EQ(UserKindName(1), QStringLiteral("Администратор"));
    EXPECT_EQ(UserKindName(3), QStringLiteral("Пользователь временно лишенный доступа"));
    // Kind 0, which an account without a card carries, has a placeholder for a name, so a list can
    // show it.
    EXPECT_EQ(UserKindName(0), QStringLiteral("<>"));
}

TEST_P(AdminTest, SavingWritesTheDatabaseFirstAndThenTheCard)
{
    DescribeAccounts();
    TDescUser card;
    // The number only names the card: 7 becomes the part USER7 of the users file. The row in the
    // database is found by login.
    card.UserNumber = 7;
    card.Login = QStringLiteral("SIDOROV");
    card.FullName = QStringLiteral("Сидоров");
    card.Kind = 2;
    card.Password = QStringLiteral("Пароль-7");
    card.ExpiryDate = EncodeDate(2030, 5, 6);
    // The second argument tells whether the password is to be saved. The table gets a salted hash,
    // which VerifyPassword checks here, and not the typed text.
    adm.SaveUser(card, true);
    EXPECT_EQ(VerifyPassword(HashOf(QStringLiteral("SIDOROV")), QStringLiteral("Пароль-7")), TPasswordMatch::Yes);
    EXPECT_EQ(FileParts(), QStringList{QStringLiteral("USER7")});

    // Without password: the hash stays, the other columns change; letter case finds the row.
    card.Login = QStringLiteral("sidorov");
    card.FullName = QStringLiteral("Сидоров С.");
    card.Password.clear();
    // Taken before the second save, so the comparison below covers that save alone.
    const QString hash = HashOf(QStringLiteral("SIDOROV"));
    adm.SaveUser(card, false);
    // The list holds a single name, which also proves that the lower-case login updated the row of
    // SIDOROV and did not insert a second one.
    EXPECT_EQ(Column(QStringLiteral("SELECT FIO FROM CFG_USERACCS")), QStringList{QStringLiteral("Сидоров С.")});
    EXPECT_EQ(HashOf(QStringLiteral("SIDOROV")), hash);
    // Reading everything back shows that the card still belongs to number 7 and merges with its
    // row into one user.
    adm.LoadUserFile();
    ASSERT_EQ(adm.Users.size(), 1u);
    EXPECT_EQ(adm.Users[0]->UserNumber, 7);
    EXPECT_EQ(adm.Users[0]->Kind, 2);

    // A new account without a password gets the mark no password matches.
    TDescUser fresh;
    fresh.UserNumber = 8;
    fresh.Login = QStringLiteral("NEWBIE");
    // No row has this login yet, so a save without a password has to insert one, and the hash
    // column needs some value. A mark keeps the account closed until a password is set.
    adm.SaveUser(fresh, false);
    EXPECT_EQ(HashOf(QStringLiteral("NEWBIE")), QStringLiteral("!"));
    prompts.Answer(mrOk, kDenied);
    EXPECT_FALSE(adm.CheckPassword({}, QStringLiteral("NEWBIE"), QString()));
}

TEST_P(AdminTest, RefusedSavesLeaveNothingBehind)
{
    DescribeAccounts();
    // Five characters against a minimum of six: the refusal names the login and the limit, and
    // comes before anything is written.
    adm.MinPassLenCache = 6;
    TDescUser card;
    card.UserNumber = 5;
    card.Login = QStringLiteral("KOZLOV");
    card.Password = QStringLiteral("12345");
    EXPECT_EQ(MessageOf([&] { adm.SaveUser(card, true); }),
              QStringLiteral("Пароль пользователя 'KOZLOV' должен быть не менее 6 символов"));
    card.Password.clear();
    // With the minimum at 0 the length rule can no longer refuse, so the message that follows
    // comes from the separate rule against empty passwords. That rule applies because the second
    // argument asks for a password to be saved.
    adm.MinPassLenCache = 0;
    EXPECT_EQ(MessageOf([&] { adm.SaveUser(card, true); }), QStringLiteral("Пустой пароль недопустим"));
    EXPECT_TRUE(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")).isEmpty());
    EXPECT_TRUE(FileParts().isEmpty());

    // A database that refuses the row: the error is raised and the users file is untouched.
    card.Login = QString(30, u'Ж');
    // A password that passes both rules, so only the login of 30 characters in a column of 20 can
    // stop this save.
    card.Password = QStringLiteral("abcdef");
    LimitWidth(QStringLiteral("CFG_USERACCS"), QStringLiteral("LOGIN"), 20, false);
    EXPECT_NE(MessageOf([&] { adm.SaveUser(card, true); }), QStringLiteral("(no error)"));
    EXPECT_TRUE(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")).isEmpty());
    // The card is written after the row. In the other order the failed insert would leave a card
    // USER5 without an account.
    EXPECT_TRUE(FileParts().isEmpty());

    // Only an administrator changes another user's account.
    adm.CurrentUser.Kind = kUserOrdinary;
    card.Login = QStringLiteral("KOZLOV");
    EXPECT_EQ(MessageOf([&] { adm.SaveUser(card, true); }),
              QStringLiteral("Изменять учетные записи других пользователей может только администратор"));
    EXPECT_EQ(MessageOf([&] { adm.DeleteUser(5); }),
              QStringLiteral("Изменять учетные записи других пользователей может только администратор"));
}

TEST_P(AdminTest, AnOrdinaryUserChangesOnlyHisOwnPassword)
{
    DescribeAccounts();
    // The logged-on user becomes PETROV, and the card is a copy of his own record, so the save
    // counts as a change to his own account.
    adm.CurrentUser.Login = QStringLiteral("PETROV");
    adm.CurrentUser.Kind = kUserOrdinary;
    adm.CurrentUser.UserNumber = 4;
    TDescUser card = adm.CurrentUser;
    card.Kind = kUserAdministrator;  // not his to change
    card.Password = QStringLiteral("новый1");
    card.ExpiryDate = Date() + 30;
    // Neither a row nor a card of PETROV exists yet, so this save creates both.
    adm.SaveUser(card, true);
    adm.LoadUserFile();
    ASSERT_EQ(adm.Users.size(), 1u);
    // The save succeeds but does not take over the administrator kind from the card: what comes
    // back from the file is the kind of the logged-on user. Otherwise anyone could raise his own
    // rights while changing his password.
    EXPECT_EQ(adm.Users[0]->Kind, kUserOrdinary);
    // No box is scripted: the term set above is 30 days ahead, so the logon passes without a
    // notice.
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("PETROV"), QStringLiteral("новый1")));
}

TEST_P(AdminTest, OldFilePasswordBecomesTheHashOfACopiedAccount)
{
    DescribeAccounts();
    // Words: the first skipped, then one character per word as the complement of its byte.
    QByteArray block(4, '\0');
    // Each character takes a word of four bytes, the complemented byte first: a is 0x61 and is
    // stored as 0x9E 00 00 00. With the skipped word in front, abc takes 4 + 3 * 4 = 16 bytes.
    for (const char c : QByteArray("abc")) block += QByteArray(1, char(~c)) + QByteArray(3, '\0');
    AddFileCard(3, QStringLiteral("OLDUSER"), 2, QStringLiteral("Старый"), block);
    // A block with nothing after the skipped word means no password, so the copied account gets
    // the mark and not a hash of empty text.
    AddFileCard(4, QStringLiteral("NOPASS"), 2, {}, QByteArray(4, '\0'));
    AddAccount(QStringLiteral("IVANOV"), QStringLiteral("!"));
    // IVANOV has a row already under another letter case. The copy must leave that row alone and
    // add no second one.
    AddFileCard(1, QStringLiteral("ivanov"), 1);
    adm.MinPassLenCache = 8;  // copies carry no new password: the length rule does not stop them
    adm.LoadUserFile();
    // The result is the collected error text, so an empty string means every user was handled.
    EXPECT_EQ(ListUserLogins(adm), QString());

    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS ORDER BY LOGIN")),
              (QStringList{QStringLiteral("IVANOV"), QStringLiteral("NOPASS"), QStringLiteral("OLDUSER")}));
    // The old password is decoded from the block and hashed anew, so the user can go on logging on
    // with it.
    EXPECT_EQ(VerifyPassword(HashOf(QStringLiteral("OLDUSER")), QStringLiteral("abc")), TPasswordMatch::Yes);
    EXPECT_EQ(HashOf(QStringLiteral("NOPASS")), QStringLiteral("!"));
    // A copied account gets a term of 365 days. The test compares the start of the text only,
    // since a time of day may follow the date.
    const QString expiry = Column(QStringLiteral("SELECT D_EXPIRE FROM CFG_USERACCS WHERE LOGIN = 'OLDUSER'")).value(0);
    EXPECT_TRUE(expiry.startsWith(QDate::currentDate().addDays(365).toString(u"dd.MM.yyyy"))) << expiry.toStdString();
    // A second run copies nothing again.
    EXPECT_EQ(ListUserLogins(adm), QString());
    // The list in memory is the same as before, so all three users pass through again and are
    // found to have their rows.
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")).size(), 3);
}

TEST_P(AdminTest, ListUserLoginsCollectsTheErrors)
{
    DescribeAccounts();
    // Limits inserts, because the copy adds new rows. On Firebird the column of 20 characters
    // refuses the long login by itself.
    LimitWidth(QStringLiteral("CFG_USERACCS"), QStringLiteral("LOGIN"), 20, false);
    // Cards go straight into the list in memory, so this test needs no users file entries.
    auto add = [&](const QString& login) {
        auto card = std::make_unique<TDescUser>();
        card->Login = login;
        adm.Users.push_back(std::move(card));
    };
    // The failing login comes first on purpose: GOOD reaches the table only if the loop goes on
    // after an error.
    add(QString(25, u'A'));
    add(QStringLiteral("GOOD"));
    const QString errors = ListUserLogins(adm);
    // The server's own message follows this prefix and differs by driver, so only the start is
    // compared.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("При обработке пользователя '") + QString(25, u'A') +
                                  QStringLiteral("' произошла ошибка: ")))
        << errors.toStdString();
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")), QStringList{QStringLiteral("GOOD")});
}

TEST_P(AdminTest, DeletingRemovesRowCardAndWritesTheEvent)
{
    DescribeAccounts();
    DescribeLog();
    AddAccount(QStringLiteral("IVANOV"), QStringLiteral("!"));
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"));
    AddFileCard(1, QStringLiteral("IVANOV"), 2);
    AddFileCard(2, QStringLiteral("PETROV"), 2);
    adm.LoadUserFile();
    // The call gets the number of the card, and the row that goes is the one with the login on
    // that card. The neighbour must keep both his row and his card.
    adm.DeleteUser(1);
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")), QStringList{QStringLiteral("PETROV")});
    EXPECT_EQ(FileParts(), QStringList{QStringLiteral("USER2")});
    // A number no card carries deletes no row and logs an empty message.
    adm.DeleteUser(99);
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")), QStringList{QStringLiteral("PETROV")});
    // Two entries: the call with number 99 is logged too, although it removed no row.
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")),
              (QStringList{QStringLiteral("Удаление пользователя"), QStringLiteral("Удаление пользователя")}));
    // The statement has no ORDER BY, so the test looks for the login anywhere in the result and
    // not at a fixed place.
    EXPECT_TRUE(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")).contains(QStringLiteral("IVANOV")));
}

TEST_P(AdminTest, PasswordChangeSavesLogsAndCopiesTheCurrentUser)
{
    DescribeAccounts();
    DescribeLog();
    adm.CurrentUser.Login = QStringLiteral("IVANOV");
    adm.CurrentUser.Kind = kUserOrdinary;
    adm.CurrentUser.Password = QStringLiteral("старый");
    // The validity in days decides the expiry date offered to the user: 0 days from today is
    // today.
    adm.PassValidityCache = 0;
    adm.MustChangePassword = true;
    TPasswUserArgs shown;
    // Stands in for the dialog. It copies the arguments before it fills in the answer, so the
    // checks below see what the user would have been offered; returning true stands for a
    // confirmed dialog.
    SetPasswUserDialog([&](TPasswUserArgs& args) {
        shown = args;
        args.NewPassword = QStringLiteral("новый-пароль");
        args.NewExpDate = args.ExpDate;
        return true;
    });
    TDescUser card = adm.CurrentUser;
    adm.ChangePassword(card);
    // The function holds references to locals of this test and is kept outside the fixture, so it
    // has to be removed before the test ends.
    SetPasswUserDialog({});
    EXPECT_EQ(shown.Login, QStringLiteral("IVANOV"));
    EXPECT_EQ(shown.OldPassword, QStringLiteral("старый"));
    // A forced change does not let the user choose his own term: the date field is disabled.
    EXPECT_FALSE(shown.ExpDateEnabled);
    // A forced change with a validity of 0 days expires today.
    EXPECT_EQ(double(shown.ExpDate), double(Date()));
    // The card passed in is only a copy, so the new password has to be carried over to the
    // logged-on user as well, or the session would go on with the old one.
    EXPECT_EQ(adm.CurrentUser.Password, QStringLiteral("новый-пароль"));
    EXPECT_EQ(VerifyPassword(HashOf(QStringLiteral("IVANOV")), QStringLiteral("новый-пароль")), TPasswordMatch::Yes);
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")), QStringList{QStringLiteral("Смена пароля пользователя")});
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")), QStringList{QStringLiteral("IVANOV")});
    // Another user's password is the administrator's to change.
    TDescUser other;
    // The logged-on user is still the ordinary IVANOV. The dialog has been removed by now, so the
    // refusal has to come from the check of rights.
    other.Login = QStringLiteral("PETROV");
    EXPECT_EQ(MessageOf([&] { adm.ChangePassword(other); }),
              QStringLiteral("Изменять учетные записи других пользователей может только администратор"));
}

// A rename changes the one account in place: the hash stays, no second account appears, and
// the users file follows. Logins another account holds in any letter case, and TRAMIN, are
// refused; an update that finds no row changes nothing.
TEST_P(AdminTest, RenameKeepsOneAccountWithItsHash)
{
    // The second case changes only the letter case of the user's own login, which must not count
    // as taken by another account.
    DescribeAccounts();
    const QString secret = QStringLiteral("Пароль-1");
    struct Case {
        const char* from;
        const char* to;
        const char* error;  // the start of the refusal, or none
    } cases[] = {
        {"IVANOV", "IVANOVA", nullptr},
        {"IVANOV", "ivanov", nullptr},
        {"IVANOV", "petrov", "Пользователь с таким идентификатором уже есть"},
        {"IVANOV", "Tramin", "Пользователь с таким идентификатором уже есть"},
        {"IVANOV", "sidorov", "Пользователь с таким идентификатором уже есть"},  // an account the list lacks
        {"GHOST", "GHOST2", "Переименование пользователя 'GHOST' отменено: в таблице пользователей изменено записей: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Each case starts from the same state. The rows are deleted here, while the cards need no
        // deleting: AddFileCard writes the same numbers 2 to 4 again and so takes back the rename
        // of the case before.
        db->Execute(QStringLiteral("DELETE FROM CFG_USERACCS"));
        AddAccount(QStringLiteral("IVANOV"), HashPassword(secret), {}, QStringLiteral("Иванов"));
        AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"));
        AddFileCard(2, QStringLiteral("IVANOV"), 2, QStringLiteral("Иванов"));
        AddFileCard(3, QStringLiteral("PETROV"), 2);
        // GHOST has a card but no row, so his update meets 0 records and the rename is called off.
        AddFileCard(4, QStringLiteral("GHOST"), 2);
        adm.LoadUserFile();
        // Added after the list was loaded, so the list does not know SIDOROV. Only a look into the
        // table itself can find this login taken.
        AddAccount(QStringLiteral("SIDOROV"), QStringLiteral("!"));
        const QString hash = HashOf(QStringLiteral("IVANOV"));
        TDescUser& card = *adm.Users[size_t(adm.IndexOfUser(QString::fromUtf8(c.from)))];
        const QString message = MessageOf([&] { adm.RenameUser(card, QString::fromUtf8(c.to), QStringLiteral("Иванова")); });
        const QStringList logins = Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS ORDER BY LOGIN"));
        if (c.error) {
            EXPECT_EQ(message, QString::fromUtf8(c.error));
            EXPECT_EQ(logins, (QStringList{QStringLiteral("IVANOV"), QStringLiteral("PETROV"), QStringLiteral("SIDOROV")}));
            // A refused rename must leave the card in memory as it was, and the reload below
            // checks the same for the file.
            EXPECT_EQ(card.Login, QString::fromUtf8(c.from));
            adm.LoadUserFile();
            EXPECT_GE(adm.IndexOfUser(QString::fromUtf8(c.from)), 0);
            continue;
        }
        EXPECT_EQ(message, QStringLiteral("(no error)"));
        EXPECT_EQ(logins.size(), 3);
        // Looked up without regard to position, since the place of the lower-case ivanov in the
        // sorted list depends on the collation of the server.
        EXPECT_TRUE(logins.contains(QString::fromUtf8(c.to)));
        // HashOf compares the login exactly, so this also shows that the row holds the new
        // spelling. The hash must be the old one: the password was not known at the rename and
        // cannot be hashed again.
        EXPECT_EQ(HashOf(QString::fromUtf8(c.to)), hash);
        EXPECT_EQ(Column(QStringLiteral("SELECT FIO FROM CFG_USERACCS WHERE LOGIN = '%1'").arg(QString::fromUtf8(c.to))),
                  QStringList{QStringLiteral("Иванова")});
        EXPECT_TRUE(adm.CheckPassword({}, QString::fromUtf8(c.to), secret));
        adm.LoadUserFile();
        const int at = adm.IndexOfUser(QString::fromUtf8(c.to));
        ASSERT_GE(at, 0);
        // The number belongs to the card and survives the rename, so the part USER2 was changed in
        // place.
        EXPECT_EQ(adm.Users[size_t(at)]->UserNumber, 2);
        EXPECT_EQ(adm.Users[size_t(at)]->FullName, QStringLiteral("Иванова"));
        // Four users: the renamed one, PETROV, GHOST from his card alone and SIDOROV from his row
        // alone. A leftover under the old login would make five.
        EXPECT_EQ(adm.Users.size(), 4u);
    }
    adm.CurrentUser.Kind = kUserOrdinary;
    adm.LoadUserFile();
    EXPECT_EQ(MessageOf([&] { adm.RenameUser(*adm.Users[0], QStringLiteral("X"), {}); }),
              QStringLiteral("Изменять учетные записи других пользователей может только администратор"));
}

// New cards take the smallest number from 2 that no card carries, and a new account opens to
// no password until one is set for it.
TEST_P(AdminTest, NewUsersTakeTheFirstFreeNumberAndNoPasswordUntilOneIsSet)
{
    DescribeAccounts();
    struct Case {
        std::vector<qint32> numbers;
        qint32 free;
    } cases[] = {{{1, 2, 4}, 3}, {{1}, 2}, {{}, 2}, {{4, 2, 3}, 5}, {{0, 1}, 2}};
    // The numbers are not sorted and may start below 2: 4, 2, 3 gives 5, and 0, 1 gives 2, because
    // neither 0 nor 1 stands in the way of the first number tried.
    for (const Case& c : cases) {
        adm.ClearUsers();
        for (qint32 n : c.numbers) {
            auto card = std::make_unique<TDescUser>();
            card->UserNumber = n;
            adm.Users.push_back(std::move(card));
        }
        EXPECT_EQ(adm.FreeUserNumber(), c.free) << c.numbers.size();
    }
    // The numbered cards of the last case have no logins and must not mix with the account saved
    // next.
    adm.ClearUsers();

    TDescUser card;
    card.UserNumber = 2;
    card.Login = QStringLiteral("BUH");
    card.FullName = QStringLiteral("Иванова Мария Петровна");
    card.Kind = kUserOrdinary;
    adm.SaveUser(card, false);
    EXPECT_EQ(HashOf(QStringLiteral("BUH")), QStringLiteral("!"));
    // Whatever someone might try on a new account: nothing, the mark, the login, the full name and
    // a digest as older rows carry it.
    for (const char* typed : {"", "!", "BUH", "Иванова Мария Петровна", "D41D8CD98F00B204E9800998ECF8427E"}) {
        SCOPED_TRACE(typed);
        prompts.Answer(mrOk, kDenied);
        EXPECT_FALSE(adm.CheckPassword({}, QStringLiteral("BUH"), QString::fromUtf8(typed)));
    }
    // Saving the card again without a password keeps the mark.
    card.FullName = QStringLiteral("Иванова М. П.");
    // A save without a password must not be taken for setting one, even when the column holds only
    // the mark.
    adm.SaveUser(card, false);
    EXPECT_EQ(HashOf(QStringLiteral("BUH")), QStringLiteral("!"));
    card.Password = QStringLiteral("Бух-2026");
    card.ExpiryDate = Date() + 30;
    // Setting a password replaces the mark with a hash, and the term 30 days ahead keeps the logon
    // free of boxes.
    adm.SaveUser(card, true);
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("BUH"), QStringLiteral("Бух-2026")));
    // TRAMIN counts as taken in any letter case, though no row in the table has that login.
    EXPECT_TRUE(adm.LoginTaken(QStringLiteral("tramin")));
}

// Runs each AdminTest case once on SQLite and once on Firebird. The AccountRules tests below need
// no database and run once.
INSTANTIATE_TEST_SUITE_P(Drivers, AdminTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         AdminDriverName);

TEST(AccountRules, NewPasswordChecksInTheirOrder)
{
    ScriptedPrompts prompts;
    TPasswUserArgs args;
    // The old password has six characters and so meets the minimum of five; repeating it can only
    // break the rule against an unchanged password.
    args.OldPassword = QStringLiteral("старый");
    args.MinLength = 5;
    struct Case {
        QString password, confirmation, error;
        bool answer;
    } cases[] = {
        {QStringLiteral("старый"), QStringLiteral("старый"), QStringLiteral("Новый пароль идентичен старому"), false},
        {QString(), QString(), QStringLiteral("Пустой пароль недопустим"), false},
        {QStringLiteral("abcd"), QStringLiteral("abcd"), QStringLiteral("Пароль должен быть не менее 5 символов"), false},
        {QStringLiteral("abcde"), QStringLiteral("abcdX"), QString(), false},
        {QStringLiteral("abcde"), QStringLiteral("abcde"), QString(), true},
    };
    // One box for five cases: the first three failures are raised as exceptions, and only the
    // mismatch of the two entries shows a box and returns false, so the user can type again.
    prompts.Answer(mrOk, QStringLiteral("Новый пароль и его подтверждение не совпадают !!!"));
    for (const Case& c : cases) {
        QString error;
        // Stays false when the call raises, which is what the throwing rows expect.
        bool answer = false;
        try {
            answer = ValidateNewPassword(args, c.password, c.confirmation);
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error) << c.password.toStdString();
        EXPECT_EQ(answer, c.answer) << c.password.toStdString();
    }
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка ввода!"));
    // The box offers Cancel too, but the answer OK given here still leaves the new password
    // refused.
    EXPECT_EQ(prompts.shown()[0].buttons, mbOK | mbCancel);
}

TEST(AccountRules, OracleAndMsSqlStatements)
{
    // The description exists in memory only. These builders return text, so statements for servers
    // the tests do not run on can be compared literally.
    TTblInfo info;
    info.PhysicalName = QStringLiteral("CFG_USERACCS");
    for (const char* f : {"LOGIN", "HASHP", "D_EXPIRE", "FIO", "ROLELIST", "MAINROLE", "BANMODULELIST"})
        AddField(info, f, 1, 20);
    // Server kind 3 quotes names with square brackets. The difference to GETDATE() converted to
    // float is the time left in days, for example 1.5 for a day and a half and a negative number
    // once the term is over.
    const TAccountTable ms = AccountTableOf(info, 3);
    EXPECT_EQ(AccountCheckSql(ms),
              (QStringList{QStringLiteral("SELECT [LOGIN], [HASHP], [D_EXPIRE], convert(float, [D_EXPIRE]-GETDATE()) EXPIRE"),
                           QStringLiteral("FROM [CFG_USERACCS] WHERE UPPER([LOGIN])=UPPER(:USR)")}));
    // The second argument adds the line with the hash. Without it the update leaves the column
    // alone, which is how a save without a password keeps the old one.
    EXPECT_EQ(AccountUpdateSql(ms, true),
              (QStringList{QStringLiteral("update [CFG_USERACCS] set [D_EXPIRE] = :EXP_DATE, [FIO] = :FIO, [ROLELIST] = "
                                          ":ROLELIST, [MAINROLE] = :MAINROLE, [BANMODULELIST] = :BANMODULELIST "),
                           QStringLiteral(",[HASHP] = :HASH"), QStringLiteral("where UPPER([LOGIN]) = UPPER(:LOGIN)")}));
    // Server kind 7 quotes names with double quotes, and its check has no EXPIRE column, so the
    // remaining time cannot be read from this result.
    const TAccountTable ora = AccountTableOf(info, 7);
    EXPECT_EQ(AccountCheckSql(ora),
              (QStringList{QStringLiteral("SELECT \"LOGIN\", \"HASHP\", \"D_EXPIRE\""),
                           QStringLiteral("FROM \"CFG_USERACCS\" WHERE UPPER(\"LOGIN\")=UPPER(:USR)")}));
    // The owner is turned to upper case and quoted, since a quoted name is matched exactly. An
    // empty owner leaves the procedure unqualified and without a stray dot.
    EXPECT_EQ(SetRoleSql(QStringLiteral("tramin")), QStringList{QStringLiteral("{call \"TRAMIN\".SETROLETOUSER(:USR, :HASHP)}")});
    EXPECT_EQ(SetRoleSql(QString()), QStringList{QStringLiteral("{call SETROLETOUSER(:USR, :HASHP)}")});
    EXPECT_EQ(AccountInsertSql(ora),
              QStringList{QStringLiteral("insert into \"CFG_USERACCS\"(\"LOGIN\", \"HASHP\", \"D_EXPIRE\", \"FIO\", "
                                         "\"ROLELIST\", \"MAINROLE\", \"BANMODULELIST\")values(:LOGIN, :HASH, "
                                         ":EXP_DATE, :FIO, :ROLELIST, :MAINROLE, :BANMODULELIST)")});
}

TEST(AccountRules, NativeCodesOfAnyEntryOfTheError)
{
    // An error can carry several entries, each with its own native code. Here 6550 stands in the
    // first and 20003 in the second, so a look at the first entry alone would miss 20003.
    const EDBEngineError error(QStringLiteral("ORA"), {{13059, 6550, QStringLiteral("first")}, {13059, 20003, QStringLiteral("second")}},
                               QStringLiteral("{call SETROLETOUSER(?, ?)}"));
    EXPECT_TRUE(HasNativeError(error, 20003));
    EXPECT_TRUE(HasNativeError(error, 6550));
    EXPECT_FALSE(HasNativeError(error, 20001));
}
