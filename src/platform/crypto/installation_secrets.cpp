/*
 * Keeps the installation's keys in a small Name=Value file. Each request reads the file again and
 * nothing but the path is held between calls. A change reads all values, sets one and replaces the
 * whole file, so names unknown to this code survive, while comment and section lines do not.
 */
#include "platform/crypto/installation_secrets.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/crypto_messages.h"
#include "platform/crypto/data_string.h"
#include "platform/db/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_path;

const QString kSealKey = QStringLiteral("SealKey");
const QString kLegacyKey = QStringLiteral("LegacyKey");

QString Message(const char16_t* text, const QString& path) { return CryptoMessage(text).arg(path); }

// Name=Value lines; a missing file has none.
QMap<QString, QString> ReadSecrets(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    // A missing file is the normal state before first use. One that exists but cannot be opened
    // raises instead: taken as empty, it would lead InstallationSealKey to make a new key.
    if (!file.exists()) return values;
    if (!file.open(QIODevice::ReadOnly)) throw EPGP(Message(CryptoText::SecretsUnreadable, path));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.startsWith('[')) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) throw EPGP(Message(CryptoText::SecretsDamaged, path));
        // The split is at the first '=', so a value may contain more of them. Of a repeated name
        // the last value wins.
        values.insert(QString::fromUtf8(line.left(eq)).trimmed(), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

// Written to a temporary file created with mode 0600 and renamed over the old one, so the
// secrets are never readable by others, not even for a moment, and never half written.
void WriteSecrets(const QString& path, const QMap<QString, QString>& values)
{
    QByteArray text = "; Secrets of this installation. Keep this file readable by its owner only.\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".tmp";
    ::unlink(temp.constData());
    // O_EXCL refuses an existing name, so the file is always a new one; the unlink above clears
    // what an interrupted run left.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    bool ok = fd >= 0;
    if (ok) {
        // fchmod sets the mode whatever the umask is. fsync puts the data on disk before the
        // rename makes it the current file.
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() &&
             ::fsync(fd) == 0;
        // Closes the descriptor even after a failed write, and counts a failed close as a failure.
        ok = ::close(fd) == 0 && ok;
    }
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    sodium_memzero(text.data(), size_t(text.size()));
    if (!ok) {
        ::unlink(temp.constData());
        throw EPGP(Message(CryptoText::SecretsUnwritable, path));
    }
}

}  // namespace

QString SecretsFilePath()
{
    if (!g_path.isEmpty()) return g_path;
    const QString dir = Session().InstallationDir();
    if (dir.isEmpty()) throw EPGP(CryptoMessage(CryptoText::NoSecretsFolder));
    return QDir(dir).filePath(QLatin1String(kSecretsFileName));
}

void SetSecretsFilePath(const QString& path) { g_path = path; }

QByteArray InstallationSealKey()
{
    CryptoInit();
    const QString path = SecretsFilePath();
    QMap<QString, QString> values = ReadSecrets(path);
    const QString stored = values.value(kSealKey);
    if (!stored.isEmpty()) {
        // The key is 32 bytes, so 64 digits. A damaged value raises and is not replaced, because
        // passwords sealed under the old key would no longer open.
        if (!IsHexText(stored) || stored.size() != 2 * crypto_secretbox_KEYBYTES)
            throw EPGP(Message(CryptoText::SecretsDamaged, path));
        return HexToBytes(stored);
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    values.insert(kSealKey, BytesToHex(key));
    // Written before it is returned: if the write fails, no caller gets a key that would be lost.
    WriteSecrets(path, values);
    return key;
}

std::optional<QByteArray> LegacyCipherKey()
{
    const QMap<QString, QString> values = ReadSecrets(SecretsFilePath());
    const auto it = values.constFind(kLegacyKey);
    if (it == values.cend() || it->isEmpty()) return std::nullopt;
    // Takes the text as bytes, one per character; the length is checked where the key is used, in
    // DecipherLegacyPassword.
    return it->toLatin1();
}

void SetLegacyCipherKey(const QString& key)
{
    const QString path = SecretsFilePath();
    // Read first so that the sealing key is written back along with the new value.
    QMap<QString, QString> values = ReadSecrets(path);
    values.insert(kLegacyKey, key);
    WriteSecrets(path, values);
}
