#pragma once
// The formula items of a printed form's fields: one list per field that is not being edited
// (with the field's design control), the list of the field being edited, and the labels that
// must stay unique across the whole form.

#include "common/tlist.h"
#include "platform/print/rich_text.h"
#include "screenforms/doc_formulas.h"

// The items of one field, owned, with the field's design control.
class TFmlCtl : public TTList<TPrtItem> {
public:
    explicit TFmlCtl(const void* control) : TTList<TPrtItem>(true), Control(control) {}
    // The item whose label is the given one, compared case-insensitively; null when none.
    TPrtItem* FindLabel(const QString& label) const;
    const void* Control;
};

// The designer's list of every field's items, one entry per field, owned.
class TFmlList : public TTList<TFmlCtl> {
public:
    TFmlList() : TTList<TFmlCtl>(true) {}
    TFmlCtl* FindControl(const void* control) const;
    // The first field's item with the label, in list order.
    TPrtItem* FindLabel(const QString& label) const;
    int ItemCount() const;
    // The index over every field's items in list order; null beyond the end.
    TPrtItem* ItemAt(int index) const;
    // The entry of the control goes (and is freed).
    void RemoveForControl(const void* control);
};

// The items of the field being edited, bound to the form's list (which may be null).
class TBIPrtList : public TTList<TPrtItem> {
public:
    explicit TBIPrtList(TFmlList* form = nullptr) : TTList<TPrtItem>(true), Form(form) {}
    // The list rebuilt from the protected items of the text, in text order.
    void Scan(const TRichText& text);
    // The target cleared and given copies of the items (no description).
    void CopyItemsTo(TTList<TPrtItem>& target) const;
    TPrtItem* FindByLabel(const QString& label) const;
    // Another item of this list, or an item of any field of the form, has the label
    // (case-insensitive).
    bool LabelTaken(const QString& label, const TPrtItem* ignore) const;
    // The next free label for the base over this list's labels and then the form's.
    QString UniqueLabel(const QString& base) const;

    TFmlList* Form;
};
