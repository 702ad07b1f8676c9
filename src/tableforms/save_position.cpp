/*
 * Freezes a data set's controls while a window is prepared and later puts the record back. The
 * constructors arm the object and may note a bookmark or key values; a filter on the window
 * catches its first show, and FormShow or the destructor then ends in Restore. done_ is true both
 * before arming and after restoring, so Restore acts once and an unarmed object does nothing. The
 * data set is held by a plain pointer and must outlive an armed object.
 */
#include "tableforms/save_position.h"

#include "platform/db/field.h"
#include "tables/xtable.h"

#include <QEvent>
#include <QObject>

namespace {

// Stands for the window's OnShow while the object is armed.
class TShowHook final : public QObject {
public:
    explicit TShowHook(TSavePosition& owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show) return false;
        // The event is reported as handled because FormShow has already delivered it to the
        // window.
        owner_.FormShow(watched, event);
        return true;
    }

private:
    TSavePosition& owner_;
};

}  // namespace

TSavePosition::TSavePosition(TDataSet* dataSet, QObject* form) { Arm(dataSet, form); }

TSavePosition::TSavePosition(TDataSet* dataSet, QObject* form, const std::optional<TBookmark>& bookmark)
{
    Arm(dataSet, form);
    if (done_) return;
    if (bookmark) bookmark_ = bookmark;
    else if (dataSet_->Active()) bookmark_ = dataSet_->GetBookmark();
}

TSavePosition::TSavePosition(TDataSet* dataSet, QObject* form, TXTable& keyTable)
{
    Arm(dataSet, form);
    if (!done_) RememberKey(keyTable);
}

TSavePosition::TSavePosition(TDataSet* dataSet, QObject* form, const QString& keyFields, std::vector<Variant> keyValues)
{
    Arm(dataSet, form);
    if (done_) return;
    keyFields_ = keyFields;
    keyValues_ = std::move(keyValues);
}

TSavePosition::~TSavePosition() { Restore(); }

void TSavePosition::Arm(TDataSet* dataSet, QObject* form)
{
    if (!dataSet || !form) return;
    dataSet_ = dataSet;
    form_ = form;
    dataSet_->DisableControls();
    showHook_ = std::make_unique<TShowHook>(*this);
    form->installEventFilter(showHook_.get());
    done_ = false;
}

void TSavePosition::RememberKey(TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    // Walks from the last index back to the first unique one met; its key "A; B" gives the fields
    // A and B with the values of the current record.
    for (int i = info.Indexes.Count() - 1; i >= 0; --i) {
        const TTblIndex& index = *info.Indexes.GetItem(i);
        if (!index.Unique) continue;
        QStringList names;
        std::vector<Variant> values;
        for (const QString& f : index.Key.split(u';', Qt::SkipEmptyParts)) {
            names << f.trimmed();
            values.push_back(table.FieldByName(f.trimmed()).AsVariant());
        }
        if (names.isEmpty()) return;
        keyFields_ = names.join(u';');
        keyValues_ = std::move(values);
        return;
    }
}

void TSavePosition::Restore()
{
    if (done_) return;
    done_ = true;
    try {
        if (bookmark_ && dataSet_->Active() && dataSet_->BookmarkValid(*bookmark_)) dataSet_->GotoBookmark(*bookmark_);
    } catch (...) {
        // The position is a convenience: a failure leaves the record where it stands.
    }
    bookmark_.reset();
    try {
        // Runs after the bookmark, so a remembered key decides the final record when both are set
        // and the key is found.
        if (!keyFields_.isEmpty() && dataSet_->Active()) dataSet_->Locate(keyFields_, keyValues_);
    } catch (...) {
    }
    keyFields_.clear();
    keyValues_.clear();
    dataSet_->EnableControls();
    dataSet_ = nullptr;
    if (form_) form_->removeEventFilter(showHook_.get());
    form_ = nullptr;
    // The hook may be the caller of this restore: it goes when the object does.
}

void TSavePosition::FormShow(QObject* sender, QEvent* event)
{
    // The window's own show handling first; the hook is off so that it is not asked again.
    if (form_) form_->removeEventFilter(showHook_.get());
    try {
        // Calling event directly does not pass through event filters.
        if (sender) sender->event(event);
    } catch (...) {
        Restore();
        throw;
    }
    Restore();
}
