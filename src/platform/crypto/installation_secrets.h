#pragma once
// The installation's secrets file: the key that seals stored alias passwords (made at random
// on first use) and, while old alias definitions are migrated, the key of their old cipher.
// Only the installation's owner may read it: it is written with mode 0600, and nothing of
// it is ever in the source or in the stored descriptions.

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr auto kSecretsFileName = "secrets.ini";

// The file in use: the one set, else secrets.ini in the default session's installation folder.
QString SecretsFilePath();
// Empty restores the default.
void SetSecretsFilePath(const QString& path);

// The sealing key (32 bytes); created and written on first use.
QByteArray InstallationSealKey();
// The old cipher's key text as the administrator put it in the file ("LegacyKey"); nothing
// when the file has none.
std::optional<QByteArray> LegacyCipherKey();
// Writes the old cipher's key into the file (the installation builder, migration tools).
void SetLegacyCipherKey(const QString& key);
