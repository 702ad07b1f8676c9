/*
 * Finds button registrations by name, runs their handlers and manages the windows those handlers
 * record. Execute goes from the most specific name to the most general. A registration's Window
 * and Com together tell the closing functions which windows belong to a component. TfFormClose
 * does not consult WindowCloseQuery, so TfFormCloseQuery has to be called before it.
 */
#include "tableforms/tf_buttons.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tt_messages.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

TTfButList::~TTfButList() { Clear(); }

// Windows are let go here, not closed, since the list does not own them.
void TTfButList::Clear()
{
    while (!items_.empty()) {
        items_.back().second->Window = nullptr;
        items_.back().second->Com = nullptr;
        items_.pop_back();
    }
}

// A null item is replaced by an empty one, so lookups can dereference what they find. The returned
// reference survives later additions, because growth of the vector moves the pointers and not the
// items.
TCustButItem& TTfButList::Add(const QString& name, std::unique_ptr<TCustButItem> item)
{
    if (!item) item = std::make_unique<TCustButItem>();
    items_.emplace_back(name, std::move(item));
    return *items_.back().second;
}

int TTfButList::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Name(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString ComFormAlias(const TTfCom& com) { return com.Info ? com.Info->TfAlias : com.TfAlias; }

QString ComTableAlias(const TTfCom& com)
{
    if (com.Info) return com.Info->TblAlias;
    return com.Table ? com.Table->TblAlias() : QString();
}

// For form Ord, table T and button Print the names tried are Ord.Print, T:Print and Print. The
// first match ends the search, even if it has no handler.
bool TTfButList::Execute(TTfCom& com, const QString& buttonId)
{
    int index = IndexOf(ComFormAlias(com) + u'.' + buttonId);
    if (index < 0) index = IndexOf(ComTableAlias(com) + u':' + buttonId);
    if (index < 0) index = IndexOf(buttonId);
    if (index < 0) return false;
    TCustButItem& item = *Item(index);
    if (item.OnItemClick) {
        // This handler gets no component argument and finds it in the item. The OnComClick branch
        // leaves Com unchanged.
        item.Com = &com;
        item.OnItemClick(item, buttonId);
    } else if (item.OnComClick) {
        item.OnComClick(com, item, buttonId);
    }
    return true;
}

void ShowNoButtonHandler(const TTfButList&, TTfCom& com, const QString&)
{
    const QString title = com.Info ? com.Info->Title : com.Caption();
    InfoBox(title, TtMsg::Text(TtMsg::NoButtonHandler) + ComFormAlias(com) + TtMsg::Text(TtMsg::NoButtonHandlerTask) +
                       ApplicationTitle());
}

void TfFormCloseQuery(const TTfButList& list, TTfCom& com, bool& canClose)
{
    canClose = true;
    for (int i = 0; i < list.Count() && canClose; ++i) {
        TCustButItem& item = *list.Item(i);
        // A window without a close question counts as agreeing.
        if (item.Window && item.Com == &com && item.WindowCloseQuery) item.WindowCloseQuery(item.Window, canClose);
    }
}

void TfFormClose(const TTfButList& list, TTfCom& com)
{
    for (int i = 0; i < list.Count(); ++i) {
        // Pending events run before the item is read, because they may destroy a window; the
        // QPointer is then null and the entry is skipped.
        QCoreApplication::processEvents();
        TCustButItem& item = *list.Item(i);
        // A window is closed through its own close slot, which the engine reaches by name.
        if (item.Window && item.Com == &com) QMetaObject::invokeMethod(item.Window, "close");
    }
}

int FindAliasedListEntry(const TTfButList& list, const TTfCom& com)
{
    const QString alias = ComFormAlias(com);
    for (int i = 0; i < list.Count(); ++i) {
        const QString& name = list.Name(i);
        const qsizetype point = name.indexOf(u'.');
        // Names without a point, or with nothing before it, are passed over. Letter case matters
        // here, unlike in IndexOf.
        if (point <= 0 || name.left(point) != alias) continue;
        if (!list.Item(i)->MarkField.trimmed().isEmpty()) return i;
    }
    return -1;
}
