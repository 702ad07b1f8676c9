#pragma once
// Password hashes as CFG_USERACCS keeps them: the salted slow hash (Argon2id, libsodium's
// string form) for every new hash, and the old unsalted MD5 digest, accepted only so that a
// logon can replace it.

#include "platform/crypto/data_string.h"

#include <QString>

// The MD5 digest of the password's Windows-1251 bytes: 32 upper-case hexadecimal digits.
TDataString Md5Digest(const QString& text);

// A new salted hash of the password (UTF-8 bytes) with the interactive limits; raises EPGP
// when the library cannot make one.
QString HashPassword(const QString& password);

enum class TPasswordMatch {
    No,
    Yes,
    // The stored hash is an old MD5 digest and matches: replace it by HashPassword.
    YesLegacy,
};

// Compares the password with a stored hash in constant time; a stored text of neither form
// matches no password.
TPasswordMatch VerifyPassword(const QString& stored, const QString& password);

// True for a stored old MD5 digest (32 hexadecimal digits, either case).
bool IsLegacyPasswordHash(const QString& stored);
// True for a stored salted hash of the current form.
bool IsSaltedPasswordHash(const QString& stored);
