/*
 * Puts tool buttons into a pool, detaching a button from its panel's screen and click handlers
 * before it goes in.
 */
#include "common/forms/tool_list.h"

#include <QAbstractButton>

void TToolList::Add(const QString& key, std::unique_ptr<TToolButton> button)
{
    items_.emplace_back(key, std::move(button));
}

void AddToolButton(TToolList& list, QAbstractButton* button)
{
    if (!button) return;
    button->hide();
    // The null receiver and method match every connection of clicked, whichever object made it.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    list.Add(QString(), std::make_unique<TToolButton>(button, 0));
}
