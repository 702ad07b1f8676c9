#pragma once
// TActivator: a named entry point that application code puts on its forms so that menu items
// of the activator kind reach it by name. It registers with the menu administrator once it
// is set up and leaves it when destroyed.

#include <QString>
#include <QStringList>

#include <functional>

class TMenuAdmin;

// The main window's activator: its handler runs the module's commands by their texts.
inline constexpr auto kMainActivatorName = "Tune";

class TActivator {
public:
    using TActivateEvent = std::function<void(TActivator& activator, const QString& parameter, const QString& access)>;

    explicit TActivator(QString name, QString description = {});
    ~TActivator();
    TActivator(const TActivator&) = delete;
    TActivator& operator=(const TActivator&) = delete;

    // Registers with the program's menu administrator.
    void Loaded();

    QString Name;
    QString Description;
    QStringList Params;  // offered by the editors for an item's parameter
    QStringList Access;  // offered by the access dialogs as a user's access text
    TActivateEvent OnActivate;

private:
    TMenuAdmin* FRegisteredIn = nullptr;
};
