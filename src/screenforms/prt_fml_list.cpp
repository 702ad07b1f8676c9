/*
 * Finds, counts and copies the formula items of a form's fields. TFmlList walks its fields' lists
 * as one sequence, and TBIPrtList checks labels in its own items before those of Form. Lookups
 * return pointers to items the lists own, valid only until the item is deleted.
 */
#include "screenforms/prt_fml_list.h"

#include "screenforms/fml_options.h"

namespace {

bool SameLabel(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

TPrtItem* LabelIn(const TTList<TPrtItem>& list, const QString& label, const TPrtItem* ignore = nullptr)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] != ignore && SameLabel(list[i]->Label, label)) return list[i];
    return nullptr;
}

}  // namespace

TPrtItem* TFmlCtl::FindLabel(const QString& label) const { return LabelIn(*this, label); }

TFmlCtl* TFmlList::FindControl(const void* control) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Control == control) return Items(i);
    return nullptr;
}

TPrtItem* TFmlList::FindLabel(const QString& label) const
{
    for (int i = 0; i < Count(); ++i)
        if (TPrtItem* item = Items(i)->FindLabel(label)) return item;
    return nullptr;
}

int TFmlList::ItemCount() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i) n += Items(i)->Count();
    return n;
}

TPrtItem* TFmlList::ItemAt(int index) const
{
    if (index < 0) return nullptr;
    // Each field's count comes off the index: with counts 2, 0 and 3, index 3 becomes 1, the third
    // field's second item.
    for (int i = 0; i < Count(); ++i) {
        if (index < Items(i)->Count()) return Items(i)->Items(index);
        index -= Items(i)->Count();
    }
    return nullptr;
}

void TFmlList::RemoveForControl(const void* control)
{
    // Runs backwards because a deletion moves the later entries down.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Control == control) Delete(i);
}

void TBIPrtList::Scan(const TRichText& text)
{
    Clear();
    for (const TRichItem& it : FindItems(text)) Add(new TPrtItem(it.Formula, it.Label, it.Options, {}));
}

void TBIPrtList::CopyItemsTo(TTList<TPrtItem>& target) const
{
    // The target must be another list, since clearing this one would lose the items to copy.
    target.Clear();
    for (int i = 0; i < Count(); ++i)
        target.Add(new TPrtItem(Items(i)->Formula, Items(i)->Label, Items(i)->Options, {}));
}

TPrtItem* TBIPrtList::FindByLabel(const QString& label) const { return LabelIn(*this, label); }

bool TBIPrtList::LabelTaken(const QString& label, const TPrtItem* ignore) const
{
    // The ignored item is skipped in this list only; an entry in Form with the same label still
    // counts as taken.
    return LabelIn(*this, label, ignore) || (Form && Form->FindLabel(label));
}

QString TBIPrtList::UniqueLabel(const QString& base) const
{
    QStringList taken;
    for (int i = 0; i < Count(); ++i) taken << Items(i)->Label;
    if (Form)
        for (int i = 0; i < Form->ItemCount(); ++i) taken << Form->ItemAt(i)->Label;
    return UniqueFmlLabel(taken, base);
}
