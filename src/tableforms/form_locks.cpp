/*
 * Holds one counted lock per form while a procedure runs for it. TLockForm takes the lock in its
 * constructor and gives it back in its destructor; the register behind GetLockForms() keeps a
 * TLockItem for the form, whose event filter refuses closing. Work asked for meanwhile goes
 * through Defer onto that item and is run by the Unlock that brings the count to zero. Forms are
 * matched by address, so an item whose form is destroyed loses its key at once and is erased by a
 * later Lock or Unlock.
 */
#include "tableforms/form_locks.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_proc_messages.h"

#include <QEvent>
#include <QObject>
#include <QVariant>

#include <algorithm>

namespace {

// Stands for the form's own close query while the form is locked: closing is refused with
// the message.
class TCloseRefusal final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close) return false;
        event->ignore();
        ShowFormLockedMessage(watched, QString());
        return true;
    }
};

}  // namespace

TLockItem::TLockItem(QObject* form, std::function<void()> onDestroyed)
    : form_(form), key_(form), closeFilter_(std::make_unique<TCloseRefusal>())
{
    form->installEventFilter(closeFilter_.get());
    // The filter object is the context of the connection, so the connection ends with the item and
    // the callback cannot run once the form has been unlocked.
    QObject::connect(form, &QObject::destroyed, closeFilter_.get(), [onDestroyed = std::move(onDestroyed)] { onDestroyed(); });
}

TLockItem::~TLockItem()
{
    if (form_) form_->removeEventFilter(closeFilter_.get());
}

std::vector<std::unique_ptr<TLockItem>>::iterator TLockForms::Find(const QObject* form)
{
    if (!form) return items_.end();
    return std::find_if(items_.begin(), items_.end(), [form](const auto& item) { return item->Key() == form; });
}

void TLockForms::DropGone()
{
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const auto& item) { return !item->Key(); }), items_.end());
}

bool TLockForms::Lock(QObject* form, bool exclusive)
{
    if (!form) return true;
    DropGone();
    const auto it = Find(form);
    if (it == items_.end()) {
        // A form that goes while locked takes its item along: its deferred calls have
        // nothing left to act on, and a later object at the same address is a new form.
        items_.push_back(std::make_unique<TLockItem>(form, [this, form] {
            // Only the key is cleared: erasing the item here would destroy the filter object that
            // is the context of the connection now running.
            const auto gone = Find(form);
            if (gone != items_.end()) (*gone)->Forget();
        }));
        return true;
    }
    if (exclusive) {
        ShowFormLockedMessage(form, TfProcMsg::Text(TfProcMsg::NoSecond));
        return false;
    }
    ++(*it)->Count;
    return true;
}

void TLockForms::Unlock(QObject* form)
{
    if (!form) return;
    DropGone();
    const auto it = Find(form);
    if (it == items_.end()) return;
    // Locks nest: after two calls of Lock the first Unlock leaves 2 - 1 = 1 and returns, the
    // second reaches 0 and goes on.
    if (--(*it)->Count > 0) return;
    // The item leaves the list before its calls run, so a handler that locks the form again gets a
    // fresh item. The close filter stays on the form until `item` goes at the end of the method.
    std::unique_ptr<TLockItem> item = std::move(*it);
    items_.erase(it);
    // Every call runs and the item always goes; a failure is shown, not swallowed.
    for (TLockItem::TDeferred& call : item->Deferred) {
        if (call.Key && !call.Object) continue;  // the object that asked is gone
        try {
            call.Handler(call.Object);
        } catch (const std::exception& e) {
            ShowAppException(e);
        } catch (...) {
            ShowAppException(Exception(QStringLiteral("?")));
        }
    }
}

bool TLockForms::Defer(QObject* form, QObject* object, TLockHandler handler)
{
    if (!form) return false;
    const auto it = Find(form);
    if (it == items_.end()) return false;
    if (handler) {
        auto& calls = (*it)->Deferred;
        // One entry per object, and the first one asked for stays; calls without an object are not
        // compared and are all kept.
        const bool kept = object && std::any_of(calls.begin(), calls.end(), [object](const auto& c) { return c.Key == object; });
        if (!kept) calls.push_back({QPointer<QObject>(object), object, std::move(handler)});
    }
    return true;
}

bool TLockForms::IsLocked(QObject* form) const
{
    return form && std::any_of(items_.begin(), items_.end(), [form](const auto& item) { return item->Key() == form; });
}

qint32 TLockForms::LockCount(QObject* form) const
{
    for (const auto& item : items_)
        if (form && item->Key() == form) return item->Count;
    return 0;
}

TLockForms& GetLockForms()
{
    static TLockForms forms;
    return forms;
}

void ShowFormLockedMessage(QObject* form, const QString& reason)
{
    const QString caption = form ? form->property("windowTitle").toString() : QString();
    const QString tail = reason.trimmed().isEmpty() ? TfProcMsg::Text(TfProcMsg::NoClose) : reason;
    InfoBox(caption, TfProcMsg::Text(TfProcMsg::LockedFrame) + tail);
}

bool CheckFormLocked(QObject* form, const QString& reason)
{
    // An empty handler turns Defer into a plain test that adds no entry.
    if (!GetLockForms().Defer(form, nullptr, {})) return false;
    ShowFormLockedMessage(form, reason);
    return true;
}

QObject* FormOfDataSet(const TDataSet* dataSet)
{
    const TTableOwner* owner = TableOwner(dataSet);
    return owner ? owner->OwnerForm() : nullptr;
}

bool CheckDataSetFormLocked(TDataSet* dataSet, const QString& reason)
{
    return CheckFormLocked(FormOfDataSet(dataSet), reason);
}

void DeferWhileLocked(QObject* form, QObject* object, TLockHandler handler)
{
    GetLockForms().Defer(form, object, std::move(handler));
}

TLockForm::TLockForm(QObject* form, bool exclusive) : form_(form), exclusive_(exclusive)
{
    // Also true for a null form, for which nothing is registered; the destructor's test of form_
    // then skips the unlock.
    locked_ = GetLockForms().Lock(form, exclusive);
}

TLockForm::~TLockForm()
{
    // A form closed during the run has taken its lock along.
    if (locked_ && form_) GetLockForms().Unlock(form_);
}
