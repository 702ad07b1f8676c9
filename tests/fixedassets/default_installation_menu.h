#pragma once
// The table-form items of a built installation's menu file, for the installation's tests.

#include "admin/menu_items.h"
#include "config/config_base.h"
#include "fixedassets/default_installation.h"

#include <QDir>
#include <QString>

#include <utility>
#include <vector>

namespace defaultinstall {

// The table-form items below `part`: code and form alias, in menu order.
inline void TableFormItems(TConfigBase& store, int part, std::vector<std::pair<QString, QString>>& items)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        if (name == QLatin1String(kSubMenu)) continue;
        if (rec.hasPart) {
            const int sub = store.OpenPart(part, name, false);
            TableFormItems(store, sub, items);
            store.ClosePart(sub);
            continue;
        }
        const int coll = store.OpenCollection(part, name, false);
        quint16 kind = 0;
        QString alias;
        store.ReadWord(coll, kMenuKind, kind);
        store.ReadString(coll, 40, alias);
        store.CloseCollection(coll);
        if (kind == mikTableForm) items.emplace_back(name, alias);
    }
}

// The form aliases of the menu file of the installation in `folder`, in menu order.
inline QStringList MenuFormAliases(const QString& folder)
{
    TConfigBase store;
    if (!store.Open(QDir(folder).filePath(QLatin1String(kMenuFile)), false, QStringLiteral("ME"))) return {};
    const int menu = store.OpenPart(-1, QLatin1String(kMenuRoot), false);
    std::vector<std::pair<QString, QString>> items;
    if (menu >= 1) {
        TableFormItems(store, menu, items);
        store.ClosePart(menu);
    }
    store.Close();
    QStringList aliases;
    for (const auto& [code, alias] : items) aliases << alias;
    return aliases;
}

}  // namespace defaultinstall
