#pragma once
// The register of forms for which a business procedure runs. Procedures let the message loop
// run between their statements, so while one runs for a form the user may neither close the
// form nor start commands on it; calls asked for meanwhile run when the lock ends.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TDataSet;

// A deferred call: the handler is called with the object that asked as its sender.
using TLockHandler = std::function<void(QObject* sender)>;

// One locked form.
class TLockItem {
public:
    // `onDestroyed` runs when the form goes while it is locked.
    TLockItem(QObject* form, std::function<void()> onDestroyed);
    // Takes the refusal of closing off the form again and forgets the deferred calls.
    ~TLockItem();
    TLockItem(const TLockItem&) = delete;
    TLockItem& operator=(const TLockItem&) = delete;

    QObject* Form() const { return form_; }
    const QObject* Key() const { return key_; }
    // The form has gone: the item matches no form any more and is dropped at the next call.
    void Forget() { key_ = nullptr; }
    qint32 Count = 1;

    struct TDeferred {
        QPointer<QObject> Object;
        const QObject* Key = nullptr;  // the object as it was registered, for the one-entry rule
        TLockHandler Handler;
    };
    std::vector<TDeferred> Deferred;

private:
    QPointer<QObject> form_;
    const QObject* key_ = nullptr;
    std::unique_ptr<QObject> closeFilter_;
};

class TLockForms {
public:
    TLockForms() = default;
    // Remaining items go without their deferred calls.
    ~TLockForms() = default;
    TLockForms(const TLockForms&) = delete;
    TLockForms& operator=(const TLockForms&) = delete;

    // True at once for a null form. A form locked already refuses an exclusive lock with the
    // message and false; otherwise its count goes up.
    bool Lock(QObject* form, bool exclusive);
    // At the count's end the deferred calls run in their order; a failing one is shown and
    // the rest still run.
    void Unlock(QObject* form);
    // Whether the form is locked; with a handler an entry is kept for the object unless one
    // is kept for it already.
    bool Defer(QObject* form, QObject* object, TLockHandler handler);
    bool IsLocked(QObject* form) const;
    qint32 LockCount(QObject* form) const;

private:
    std::vector<std::unique_ptr<TLockItem>>::iterator Find(const QObject* form);
    void DropGone();
    std::vector<std::unique_ptr<TLockItem>> items_;
};

// The program's register.
TLockForms& GetLockForms();

// The information box of a locked form, captioned with the form's title; a blank reason
// says that the form cannot be closed.
void ShowFormLockedMessage(QObject* form, const QString& reason);
// True, after the message, when the form is locked: the command is then not to run.
bool CheckFormLocked(QObject* form, const QString& reason);
bool CheckDataSetFormLocked(TDataSet* dataSet, const QString& reason);
// The window of the table's component, or the parent form of its control; null otherwise.
QObject* FormOfDataSet(const TDataSet* dataSet);
void DeferWhileLocked(QObject* form, QObject* object, TLockHandler handler);

// Locks a form for the time of a call; Locked() tells whether this guard holds the lock.
class TLockForm {
public:
    TLockForm(QObject* form, bool exclusive);
    ~TLockForm();
    TLockForm(const TLockForm&) = delete;
    TLockForm& operator=(const TLockForm&) = delete;
    bool Locked() const { return locked_; }

private:
    QPointer<QObject> form_;
    bool locked_ = false;
    bool exclusive_ = false;
};
