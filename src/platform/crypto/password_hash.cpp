/*
 * Makes and checks password hashes in two stored forms. New ones are Argon2id strings; an MD5
 * digest can still be matched but gets its own result, so the caller knows to replace it.
 * VerifyPassword picks the form from the stored text alone. The two forms encode the password
 * differently, UTF-8 for Argon2id and Windows-1251 for MD5.
 */
#include "platform/crypto/password_hash.h"

#include "platform/base/cp1251.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/crypto_messages.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

namespace {

QByteArray Md5Bytes(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &size, EVP_md5(), nullptr) != 1)
        throw EPGP(CryptoMessage(CryptoText::HashFailed));
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

const QString kArgonPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

}  // namespace

void CryptoInit()
{
    // The static makes the library start once, even with several threads calling. A result of 1
    // means already started; a failure is remembered and raises on each call.
    static const int result = sodium_init();
    if (result < 0) throw EPGP(CryptoMessage(CryptoText::LibraryFailed));
}

TDataString Md5Digest(const QString& text) { return BytesToHex(Md5Bytes(ToCp1251(text))); }

QString HashPassword(const QString& password)
{
    CryptoInit();
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before rc is looked at, so the failure path is covered too.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0) throw EPGP(CryptoMessage(CryptoText::HashFailed));
    // The string carries its own salt and limits, so verifying needs nothing else stored.
    return QString::fromLatin1(out);
}

bool IsLegacyPasswordHash(const QString& stored)
{
    // IsHexText knows only upper-case digits, hence the conversion.
    return stored.size() == 32 && IsHexText(stored.toUpper());
}

bool IsSaltedPasswordHash(const QString& stored) { return stored.startsWith(kArgonPrefix); }

TPasswordMatch VerifyPassword(const QString& stored, const QString& password)
{
    CryptoInit();
    if (IsSaltedPasswordHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        QByteArray utf8 = password.toUtf8();
        const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
        sodium_memzero(utf8.data(), size_t(utf8.size()));
        return ok ? TPasswordMatch::Yes : TPasswordMatch::No;
    }
    if (IsLegacyPasswordHash(stored)) {
        const QByteArray expected = HexToBytes(stored.toUpper());
        const QByteArray actual = Md5Bytes(ToCp1251(password));
        // Both sides are 16 bytes: 32 digits were required above, and MD5 yields 16.
        return CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(expected.size())) == 0
                   ? TPasswordMatch::YesLegacy
                   : TPasswordMatch::No;
    }
    // An empty stored text ends here, so an account without a hash matches no password, not even
    // an empty one.
    return TPasswordMatch::No;
}
