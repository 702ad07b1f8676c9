// The password hash, the hexadecimal form and TDBUser with both cipher formats.

#include "platform/base/cp1251.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/data_string.h"
#include "platform/crypto/db_user.h"
#include "platform/crypto/installation_secrets.h"
#include "platform/crypto/password_hash.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/stat.h>

namespace {

// The name tells the length: 24 bytes, what three-key triple DES takes. The test texts written as
// hexadecimal literals were enciphered under this same key, so changing it breaks them as well as
// the LegacyCipher default.
const QByteArray kTestKey = QByteArrayLiteral("TestKeyOnly-24-bytes-abc");

// The old format's block enciphered as the old program did, for damaged and odd texts.
QString LegacyCipher(const QByteArray& plain, const QByteArray& key = kTestKey)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char iv[8] = {};
    // One block of 8 more than the text, since OpenSSL may write up to a block beyond the input
    // length; the surplus is cut off below.
    QByteArray out(plain.size() + 8, '\0');
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), iv);
    // Without padding the cipher text is as long as the plain text, and the filler is just what
    // the caller wrote. The plain text must therefore be a multiple of 8 bytes, as in "4\nabcd  ".
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n1 + n2);
    return BytesToHex(out);
}

// Gives the message of the EPGP that f raises, or an empty text when f returns normally. Checks
// that only ask for a non-empty result rely on this. An exception of another type passes through
// and fails the test.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EPGP& e) {
        return e.Message();
    }
    return {};
}

// Gives each test its own secrets file, so a key set or made in one test is not found by the next.
// TearDown runs before dir is destroyed, so the path is reset while the folder object still
// exists.
class CryptoTest : public ::testing::Test {
protected:
    void SetUp() override { SetSecretsFilePath(dir.File(QStringLiteral("secrets.ini"))); }
    void TearDown() override { SetSecretsFilePath({}); }
    TempFolder dir;
};

}  // namespace

TEST(DataString, HexFormAndItsTwoMessages)
{
    // The length is passed because the first byte is zero: a plain C string would end there and
    // give no bytes.
    EXPECT_EQ(BytesToHex(QByteArray("\x00\x1f\xa0\xff", 4)), QStringLiteral("001FA0FF"));
    EXPECT_EQ(HexToBytes(QStringLiteral("001FA0FF")), QByteArray("\x00\x1f\xa0\xff", 4));
    EXPECT_TRUE(HexToBytes(QString()).isEmpty());
    // All three characters are valid digits, so only the odd length can be the cause.
    EXPECT_EQ(MessageOf([] { HexToBytes(QStringLiteral("ABC")); }),
              QStringLiteral("Длинна строки данных должна быть кратной двум"));
    // Each text has an even number of characters and so passes the length check. "ab" shows that
    // lower-case digits are refused; "ЖЖ" is four bytes in UTF-8 but two characters once
    // converted.
    for (const char* bad : {"ab", "0G", "A ", "ЖЖ"})
        EXPECT_EQ(MessageOf([&] { HexToBytes(QString::fromUtf8(bad)); }), QStringLiteral("Неверный символ")) << bad;
}

TEST(PasswordHash, LegacyDigestIsMd5OfWindows1251Bytes)
{
    EXPECT_EQ(Md5Digest(QString()), QStringLiteral("D495655882F9D46F63A4F23FEACB0C09"));
    EXPECT_EQ(Md5Digest(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // "пароль" in Windows-1251, not in UTF-8.
    EXPECT_EQ(Md5Digest(QStringLiteral("пароль")), QStringLiteral("749789E4982B0C563F6729AAC100A614"));
    // The password is hashed with its letter case kept.
    EXPECT_NE(Md5Digest(QStringLiteral("пароль")), Md5Digest(QStringLiteral("ПАРОЛЬ")));
}

TEST(PasswordHash, SaltedHashVerifiesAndDiffersEachTime)
{
    const QString a = HashPassword(QStringLiteral("Секрет1"));
    const QString b = HashPassword(QStringLiteral("Секрет1"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
    // Equal passwords give different hashes, so a stored hash can only be checked with
    // VerifyPassword, never by hashing again and comparing.
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsSaltedPasswordHash(a));
    EXPECT_FALSE(IsLegacyPasswordHash(a));
    EXPECT_EQ(VerifyPassword(a, QStringLiteral("Секрет1")), TPasswordMatch::Yes);
    EXPECT_EQ(VerifyPassword(b, QStringLiteral("Секрет1")), TPasswordMatch::Yes);
    EXPECT_EQ(VerifyPassword(a, QStringLiteral("секрет1")), TPasswordMatch::No);
    EXPECT_EQ(VerifyPassword(a, QString()), TPasswordMatch::No);
}

TEST(PasswordHash, StoredFormsAndTheirAnswers)
{
    const QString md5 = Md5Digest(QStringLiteral("пароль"));
    // YesLegacy lets a caller tell a match on an old digest from one on a salted hash. A digest
    // matches in either letter case, but 31 of its 32 digits do not. A text with the argon2id
    // prefix and nonsense after it answers No and raises nothing.
    struct Case {
        QString stored;
        QString password;
        TPasswordMatch expected;
    } cases[] = {
        {md5, QStringLiteral("пароль"), TPasswordMatch::YesLegacy},
        {md5.toLower(), QStringLiteral("пароль"), TPasswordMatch::YesLegacy},
        {md5, QStringLiteral("Пароль"), TPasswordMatch::No},
        {md5, QString(), TPasswordMatch::No},
        // The digest of the empty password is no longer a way in by itself: it matches only
        // the empty text, which the accounts refuse before they get here.
        {QStringLiteral("D495655882F9D46F63A4F23FEACB0C09"), QStringLiteral("x"), TPasswordMatch::No},
        {QString(), QString(), TPasswordMatch::No},
        {QStringLiteral("!"), QString(), TPasswordMatch::No},
        {md5.left(31), QStringLiteral("пароль"), TPasswordMatch::No},
        {QStringLiteral("$argon2id$garbage"), QStringLiteral("пароль"), TPasswordMatch::No},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyPassword(c.stored, c.password), c.expected) << c.stored.toStdString();
}

TEST_F(CryptoTest, LegacyFormatDecipheredWithTheKeyFromTheSecretsFile)
{
    // Enciphered outside the program (openssl enc -des-ede3-cbc -iv 0 -nopad), so both the
    // cipher and the block layout are pinned independently of this code.
    const QString four = QStringLiteral("6E75AA314815AFA0");                   // "4\nabcd" + 2 blanks
    // The length digit, the line feed and six Windows-1251 letters fill one block of 8 exactly,
    // yet a second block of filler follows. A reader must accept 8 bytes of filler, not just 0 to
    // 7.
    const QString six = QStringLiteral("E58E4BCE192F08B7E441B9185AEF5E74");    // "6\nпароль" + 8 bytes
    EXPECT_EQ(DecipherLegacyPassword(four, kTestKey), QStringLiteral("abcd"));
    EXPECT_EQ(DecipherLegacyPassword(six, kTestKey), QStringLiteral("пароль"));

    // TDBUser is given no key, so it has to be in the secrets file before GetPassword is called.
    SetLegacyCipherKey(QString::fromLatin1(kTestKey));
    TDBUser user;
    user.SetCipherText(six);
    EXPECT_TRUE(user.HasLegacyCipherText());
    EXPECT_EQ(user.GetPassword(), QStringLiteral("пароль"));
    EXPECT_TRUE(user.Migrated());
    // Read only to migrate: what is written back is the sealed form.
    const QString renewed = user.GetCipherText();
    EXPECT_TRUE(renewed.startsWith(QStringLiteral("$S1$")));
    TDBUser again;
    again.SetCipherText(renewed);
    EXPECT_EQ(again.GetPassword(), QStringLiteral("пароль"));
    EXPECT_FALSE(again.Migrated());
}

TEST_F(CryptoTest, DamagedLegacyTextsRaiseInsteadOfGivingGarbage)
{
    // A wrong key and a damaged text both decipher to nonsense and cannot be told apart, so they
    // share a message. Faults found in the hexadecimal form or the key length have their own.
    const QString damaged = QStringLiteral("Пароль не расшифрован: текст шифра повреждён или зашифрован другим ключом");
    // Each text breaks one rule. "9\nabcd  " promises 9 characters where 6 remain; "1\na" padded
    // to 16 bytes has 13 of filler, more than a block; 14 digits make 7 bytes. The flipped digit
    // changes the first block, which holds the length.
    struct Case {
        const char* name;
        QString text;
        QByteArray key;
        QString message;
    } cases[] = {
        {"wrong key", QStringLiteral("E58E4BCE192F08B7E441B9185AEF5E74"), QByteArrayLiteral("Another-key-of-24-bytes!"), damaged},
        {"flipped digit", QStringLiteral("F58E4BCE192F08B7E441B9185AEF5E74"), kTestKey, damaged},
        {"no line feed", LegacyCipher("abcdefgh"), kTestKey, damaged},
        {"length past the text", LegacyCipher("9\nabcd  "), kTestKey, damaged},
        {"filler out of range", LegacyCipher(QByteArray("4\nabcd\x01\x01", 8)), kTestKey, damaged},
        {"filler of a whole extra block", LegacyCipher("1\na     " "        "), kTestKey, damaged},
        {"not a number", LegacyCipher("x\nabcd  "), kTestKey, damaged},
        {"not whole blocks", QStringLiteral("E58E4BCE192F08"), kTestKey, damaged},
        {"odd length", QStringLiteral("E58E4"), kTestKey, QStringLiteral("Длинна строки данных должна быть кратной двум")},
        {"lower-case digit", QStringLiteral("e58e4bce192f08b7"), kTestKey, QStringLiteral("Неверный символ")},
        {"short key", QStringLiteral("6E75AA314815AFA0"), QByteArrayLiteral("short"),
         QStringLiteral("Длинна ключа не соответствует алгоритму шифрования")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { DecipherLegacyPassword(c.text, c.key); }), c.message) << c.name;
}

TEST_F(CryptoTest, LegacyTextWithoutKeyIsAClearErrorAndChangesNothing)
{
    TDBUser user;
    user.Login = QStringLiteral("SYSDBA");
    user.SetCipherText(QStringLiteral("6E75AA314815AFA0"));
    // No legacy key has been set in this test's secrets file. The failed read must leave the old
    // text in place, or saving the user afterwards would lose the password.
    const QString message = MessageOf([&] { user.GetPassword(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Пароль записан в старом формате"))) << message.toStdString();
    EXPECT_EQ(user.GetCipherText(), QStringLiteral("6E75AA314815AFA0"));
    EXPECT_FALSE(user.Migrated());
}

TEST_F(CryptoTest, SealedFormUsesARandomKeyInAnOwnerOnlyFile)
{
    EXPECT_EQ(SealPassword(QString()), QString());
    const QString a = SealPassword(QStringLiteral("masterkey"));
    const QString b = SealPassword(QStringLiteral("masterkey"));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("masterkey")));
    EXPECT_EQ(OpenSealedPassword(a), QStringLiteral("masterkey"));
    EXPECT_EQ(OpenSealedPassword(b), QStringLiteral("masterkey"));

    const QString path = dir.File(QStringLiteral("secrets.ini"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another installation's key does not open it, nor does a changed character.
    QString tampered = a;
    // The last character becomes a different one in every case and is still a valid digit, so the
    // refusal cannot come from the hexadecimal check.
    tampered[tampered.size() - 1] = tampered.back() == u'0' ? u'1' : u'0';
    EXPECT_FALSE(MessageOf([&] { OpenSealedPassword(tampered); }).isEmpty());
    EXPECT_FALSE(MessageOf([&] { OpenSealedPassword(a, QByteArray(32, 'k')); }).isEmpty());
    // The legacy key added later keeps the sealing key.
    SetLegacyCipherKey(QString::fromLatin1(kTestKey));
    // Writing the legacy key changes the same file, which must keep both the sealing key and the
    // owner-only mode.
    EXPECT_EQ(OpenSealedPassword(a), QStringLiteral("masterkey"));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CryptoTest, DBUserFormsClearEachOtherAndCopy)
{
    TDBUser user;
    user.Login = QStringLiteral("SYSDBA");
    EXPECT_EQ(user.GetPassword(), QString());
    EXPECT_EQ(user.GetCipherText(), QString());

    user.SetPassword(QStringLiteral("masterkey"));
    const QString sealed = user.GetCipherText();
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("$S1$")));
    EXPECT_FALSE(user.HasLegacyCipherText());

    TDBUser copy;
    copy.Assign(user);
    EXPECT_EQ(copy.Login, QStringLiteral("SYSDBA"));
    // Sealing the same password twice gives different texts, so equality here shows that the
    // sealed text was kept and copied, not made again.
    EXPECT_EQ(copy.GetCipherText(), sealed);
    // Setting the cipher text discards the plain password that came with Assign, so the next read
    // has to open the sealed form.
    copy.SetCipherText(sealed);
    EXPECT_EQ(copy.GetPassword(), QStringLiteral("masterkey"));

    copy.SetPassword(QStringLiteral("other"));
    EXPECT_NE(copy.GetCipherText(), sealed);
    // A damaged sealed text raises and the holder keeps it.
    TDBUser damaged;
    damaged.SetCipherText(QStringLiteral("$S1$00"));
    EXPECT_FALSE(MessageOf([&] { damaged.GetPassword(); }).isEmpty());
    EXPECT_EQ(damaged.GetCipherText(), QStringLiteral("$S1$00"));
}
