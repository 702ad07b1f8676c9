/*
 * Turns a login's password into its stored cipher text and back. New texts are sealed by libsodium
 * under the installation's key; texts without the sealed prefix go through OpenSSL's triple DES
 * and a strict check of the deciphered layout. TDBUser converts lazily in its getters and keeps
 * the result, so the getters change its state and can raise EPGP. Key and plain-text byte buffers
 * are overwritten after use, on several error paths too.
 */
#include "platform/crypto/db_user.h"

#include "platform/base/cp1251.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/crypto_messages.h"
#include "platform/crypto/data_string.h"
#include "platform/crypto/installation_secrets.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <memory>

namespace {

// Marks the sealed form and is the only thing that tells it from the old one; '$' is no
// hexadecimal digit, so an old text cannot start with it.
const QString kSealedPrefix = QStringLiteral("$S1$");
constexpr int kLegacyBlock = 8;
constexpr int kLegacyKeySize = 24;

[[noreturn]] void BadText() { throw EPGP(CryptoMessage(CryptoText::BadCipherText)); }

void Wipe(QByteArray& bytes) { sodium_memzero(bytes.data(), size_t(bytes.size())); }

QByteArray DecryptDes3(const QByteArray& data, const QByteArray& key)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const unsigned char iv[kLegacyBlock] = {};
    // The spare block is the room OpenSSL may ask for beyond the input size.
    QByteArray out(data.size() + kLegacyBlock, '\0');
    int n1 = 0, n2 = 0;
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key.constData()), iv) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                          reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    if (!ok) {
        // A failed run may already have written part of the plain text.
        Wipe(out);
        throw EPGP(CryptoMessage(CryptoText::CipherFailed));
    }
    out.truncate(n1 + n2);
    return out;
}

}  // namespace

QString DecipherLegacyPassword(const QString& text, const QByteArray& key)
{
    if (key.size() != kLegacyKeySize) throw EPGP(CryptoMessage(CryptoText::KeyLength));
    const QByteArray data = HexToBytes(text);
    if (data.isEmpty() || data.size() % kLegacyBlock != 0) BadText();
    QByteArray plain = DecryptDes3(data, key);
    // The block is "length\npassword" and 1..8 filler bytes of 32..231 up to the next whole
    // block: anything else is what a wrong key or a damaged text deciphers to.
    const qsizetype feed = plain.indexOf('\n');
    // At most four digits are taken, so the length cannot exceed 9999 and the sums below cannot
    // overflow.
    bool ok = feed > 0 && feed <= 4;
    qsizetype length = 0;
    for (qsizetype i = 0; ok && i < feed; ++i) {
        ok = plain[i] >= '0' && plain[i] <= '9';
        length = length * 10 + (plain[i] - '0');
    }
    const qsizetype used = feed + 1 + length;
    // The total must be the next whole block after the used bytes. "3\nabc" uses 5 bytes and fills
    // one block of 8; with 8 bytes used the total is 16, a full block of filler.
    ok = ok && used < plain.size() && plain.size() == kLegacyBlock * (used / kLegacyBlock + 1);
    for (qsizetype i = used; ok && i < plain.size(); ++i) {
        const auto b = static_cast<unsigned char>(plain[i]);
        ok = b >= 32 && b <= 231;
    }
    const QString password = ok ? FromCp1251(plain.constData() + feed + 1, length) : QString();
    // Wiped before the error is raised, so a refused text leaves no plain bytes in this buffer
    // either.
    Wipe(plain);
    if (!ok) BadText();
    return password;
}

QString SealPassword(const QString& password)
{
    if (password.isEmpty()) return {};
    CryptoInit();
    // The first call in an installation may create the key and write the secrets file, so sealing
    // can fail on file errors.
    QByteArray key = InstallationSealKey();
    QByteArray plain = password.toUtf8();
    // The layout is nonce, authentication tag, cipher text. "abc" takes 24 + 16 + 3 = 43 bytes,
    // which is 86 digits after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A nonce must not repeat under one key, so each sealing draws a new one; the same password
    // gives a different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    Wipe(plain);
    Wipe(key);
    return kSealedPrefix + BytesToHex(out);
}

QString OpenSealedPassword(const QString& text, const QByteArray& key)
{
    CryptoInit();
    if (!text.startsWith(kSealedPrefix) || key.size() != int(crypto_secretbox_KEYBYTES)) BadText();
    const QByteArray data = HexToBytes(text.mid(kSealedPrefix.size()));
    constexpr int head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A text with no cipher bytes is refused: SealPassword returns an empty string for an empty
    // password and never seals one.
    if (data.size() <= head) BadText();
    const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData());
    QByteArray plain(data.size() - head, '\0');
    // The tag is verified before anything is deciphered, so a wrong key and an altered text both
    // end here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(data.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        BadText();
    const QString password = QString::fromUtf8(plain);
    Wipe(plain);
    return password;
}

QString OpenSealedPassword(const QString& text)
{
    QByteArray key = InstallationSealKey();
    // The key is wiped on both ways out, and the error passes on unchanged.
    try {
        const QString password = OpenSealedPassword(text, key);
        Wipe(key);
        return password;
    } catch (...) {
        Wipe(key);
        throw;
    }
}

TDBUser::~TDBUser() = default;

bool TDBUser::IsLegacyCipherText(const QString& text)
{
    return !text.isEmpty() && !text.startsWith(kSealedPrefix);
}

QString TDBUser::GetPassword()
{
    // Deciphers only when no plain password is held, so later calls return the kept one without
    // touching the key file.
    if (FPassword.isEmpty() && !FCipherText.isEmpty()) {
        if (!IsLegacyCipherText(FCipherText)) {
            // The cipher text stays, so GetCipherText returns the stored text as it was and does
            // not seal again.
            FPassword = OpenSealedPassword(FCipherText);
        } else {
            std::optional<QByteArray> key = LegacyCipherKey();
            if (!key) throw EPGP(CryptoMessage(CryptoText::NoLegacyKey).arg(SecretsFilePath()));
            try {
                FPassword = DecipherLegacyPassword(FCipherText, *key);
            } catch (...) {
                Wipe(*key);
                throw;
            }
            Wipe(*key);
            // Reached only after a successful deciphering; a failure leaves the old text in place
            // for another try.
            FCipherText.clear();
            FMigrated = true;
        }
    }
    return FPassword;
}

void TDBUser::SetPassword(const QString& password)
{
    FPassword = password;
    FCipherText.clear();
    FMigrated = false;
}

QString TDBUser::GetCipherText()
{
    // The result is kept, since sealing again would give another text for the same password.
    if (FCipherText.isEmpty() && !FPassword.isEmpty()) FCipherText = SealPassword(FPassword);
    return FCipherText;
}

void TDBUser::SetCipherText(const QString& text)
{
    FCipherText = text;
    FPassword.clear();
    FMigrated = false;
}
