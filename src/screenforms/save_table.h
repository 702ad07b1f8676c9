#pragma once
// TSaveTable: the sub-form table service of the screen forms' place-bound grids. A grid's
// table alias may have events of its own; every other grid gets the two default events: one
// while the grid is set up (before its rows are filled) and one after the rows are filled.

#include <QString>

#include <functional>
#include <map>

class QObject;

class TSaveTable {
public:
    using TGridEvent = std::function<void(QObject* sender)>;
    struct TGridEvents {
        TGridEvent OnSetup, OnFilled;
    };
    // The events of grids of that table alias (letter case ignored); empty events remove them.
    void SetAliasEvents(const QString& alias, TGridEvents events);
    const TGridEvents* AliasEvents(const QString& alias) const;
    TGridEvents Defaults;

    // The grid (sender) of that alias is being set up / has its rows; errors pass on.
    void GridSetup(const QString& alias, QObject* sender) const;
    void GridFilled(const QString& alias, QObject* sender) const;

private:
    const TGridEvents& EventsOf(const QString& alias) const;
    std::map<QString, TGridEvents> byAlias_;
};
TSaveTable& GetSaveTable();
