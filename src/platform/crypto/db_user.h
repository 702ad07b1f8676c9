#pragma once
// TDBUser: a database login with its password in two forms, the plain one (in memory only)
// and the stored cipher text. Setting one form clears the other; the missing one is made on
// demand. New cipher texts are sealed under the installation's key; a text of the old
// triple-DES format is only read, and deciphering it leaves no cipher text behind, so the
// next GetCipherText seals the password anew.

#include <QByteArray>
#include <QString>

class TDBUser {
public:
    TDBUser() = default;
    TDBUser(const TDBUser&) = default;
    TDBUser& operator=(const TDBUser&) = default;
    ~TDBUser();

    void Assign(const TDBUser& other) { *this = other; }

    QString GetPassword();
    void SetPassword(const QString& password);
    QString GetCipherText();
    void SetCipherText(const QString& text);

    // True while the cipher text is of the old format.
    bool HasLegacyCipherText() const { return IsLegacyCipherText(FCipherText); }
    // The password was deciphered from the old format: the holder should write
    // GetCipherText back.
    bool Migrated() const { return FMigrated; }
    static bool IsLegacyCipherText(const QString& text);

    QString Login;

private:
    QString FCipherText;
    QString FPassword;
    bool FMigrated = false;
};

// The sealed form of a password (empty for an empty password): "$S1$" and the hexadecimal
// digits of the nonce and the authenticated cipher text.
QString SealPassword(const QString& password);
// Raises EPGP for a text that does not open under the key.
QString OpenSealedPassword(const QString& text);
QString OpenSealedPassword(const QString& text, const QByteArray& key);
// The old format: triple DES in CBC mode with a zero vector over "length\npassword" and
// filler. Raises EPGP for a text that a wrong key or damage made unreadable.
QString DecipherLegacyPassword(const QString& text, const QByteArray& key);
