#pragma once
// The pools of tool buttons of the main window's two panels: the menu builder hands the
// pooled buttons out to the menu items in button-position order.

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;

class TToolButton {
public:
    explicit TToolButton(QAbstractButton* control = nullptr, qint32 code = 0) : Control(control), Code(code) {}
    QAbstractButton* Control;
    qint32 Code;
};

// Buttons under text keys; the list owns the entries (not the controls, which their
// panel owns).
class TToolList {
public:
    int Count() const { return int(items_.size()); }
    const QString& Key(int index) const { return items_[size_t(index)].first; }
    TToolButton* Button(int index) const { return items_[size_t(index)].second.get(); }
    void Add(const QString& key, std::unique_ptr<TToolButton> button);
    void Clear() { items_.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<TToolButton>>> items_;
};

// Pools the button: hidden, its click connections removed, added with code 0 under an
// empty key. A null button is not pooled.
void AddToolButton(TToolList& list, QAbstractButton* button);
