#pragma once
// The identity of the running program (computer, module, user) and the configuration that
// CFG_APPLICATION assigns to it. The computer name is what the machine calls itself, which
// its user can change: it picks a configuration, never a right.

#include <QString>

class TAppConfiguration {
public:
    // This computer (upper case), the logon component's module code and the user logged on;
    // raises "Не удалось получить имя компьютера" when the machine gives no name.
    TAppConfiguration();
    TAppConfiguration(const QString& computer, const QString& module, const QString& user);

    // The best configuration of the identity, -1 when none: roles separated by ";", and the
    // main role, as the user's account row holds them. Database errors raise.
    int FindConfiguration(const QString& roles, const QString& mainRole);
    // Assigns the configuration to the identity: the new row's ID, or -1 when the identity's
    // row was updated.
    qint32 SaveConfiguration(int configurationId);

    const QString& Computer() const { return computer_; }
    const QString& Module() const { return module_; }
    const QString& User() const { return user_; }

private:
    QString computer_;
    QString module_;
    QString user_;
};

// The logon's step after the user is known: the configuration of this program's identity,
// its stores mapped to the database store. A search that fails counts as none (the stores
// stay files); a mapping that fails is shown ("Ошибка при считывании путей к метаданным:")
// and leaves the mapping as it was. The configuration found, or -1.
int MapAppConfiguration(TAppConfiguration& app, const QString& roles, const QString& mainRole);
