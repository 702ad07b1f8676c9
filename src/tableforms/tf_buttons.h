#pragma once
// TTfButList: handlers of toolbar buttons that application units register by name. A name is
// a table-form alias, "." and the button identifier (that form only), a table alias, ":" and
// the identifier (the forms over that table), or the identifier alone (every form). Lists
// are also used for pseudo-identifiers of form events, with the windows their handlers open.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class TTfCom;

class TCustButItem {
public:
    // Called with the record and the identifier; takes precedence.
    std::function<void(TCustButItem& item, const QString& buttonId)> OnItemClick;
    // Called with the form's component, the record and the identifier.
    std::function<void(TTfCom& com, TCustButItem& item, const QString& buttonId)> OnComClick;
    // A window a handler opened for Com (not owned), with its own close question.
    QPointer<QObject> Window;
    std::function<void(QObject* window, bool& canClose)> WindowCloseQuery;
    TTfCom* Com = nullptr;
    QString MarkField;  // alias of the key field the form's rows are marked by
    QString Text2;      // kept for the registering unit
    QString Hint;
    QString Bitmap;     // the glyph's resource name, or empty
    QString Caption;    // the text shown for the button
};

class TTfButList {
public:
    TTfButList() = default;
    ~TTfButList();
    TTfButList(const TTfButList&) = delete;
    TTfButList& operator=(const TTfButList&) = delete;

    // Appends a registration (names are not checked for repeats: the first one answers).
    TCustButItem& Add(const QString& name, std::unique_ptr<TCustButItem> item = nullptr);
    int Count() const { return int(items_.size()); }
    const QString& Name(int index) const { return items_[size_t(index)].first; }
    TCustButItem* Item(int index) const { return items_[size_t(index)].second.get(); }
    // The first registration of that name, compared without case; -1 when none.
    int IndexOf(const QString& name) const;
    void Clear();
    void Delete(int index)
    {
        if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
    }
    // Takes over the other list's registrations, leaving it empty.
    void MoveFrom(TTfButList& other)
    {
        Clear();
        items_ = std::move(other.items_);
        other.items_.clear();
    }

    // Runs the handler registered for the component's form, its table or every form; true
    // when a registration was found (also one without a handler).
    bool Execute(TTfCom& com, const QString& buttonId);

private:
    std::vector<std::pair<QString, std::unique_ptr<TCustButItem>>> items_;
};

// The message for an identifier no list and no component handles.
void ShowNoButtonHandler(const TTfButList& list, TTfCom& com, const QString& buttonId);
// Asks the windows that handlers opened for the component whether they may close; stops at
// the first that refuses.
void TfFormCloseQuery(const TTfButList& list, TTfCom& com, bool& canClose);
// Closes the windows that handlers opened for the component.
void TfFormClose(const TTfButList& list, TTfCom& com);
// The registration "form alias.identifier" of the component's form that carries a mark
// field; -1 when there is none.
int FindAliasedListEntry(const TTfButList& list, const TTfCom& com);

// The alias of the component's form and of its table, from its description when it has one.
QString ComFormAlias(const TTfCom& com);
QString ComTableAlias(const TTfCom& com);
