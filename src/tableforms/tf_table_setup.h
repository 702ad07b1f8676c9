#pragma once
// The set-up of an extended table for a table-form description, before the table opens: the
// form's columns become fields of the table's description (with their checks, links, labels
// and formats), and its conditions, totals, sort orders, key restriction, settings path,
// event procedures and owner's handlers go into the table.

#include "tableforms/table_owner.h"

#include <QString>

#include <functional>

class QObject;
class TField;
class TRestrictInfo;
class TTfColumn;
class TTfCom;
class TTfInfo;
class TXTable;

// The table-form control as the set-up reaches it; the control implements it and becomes
// the owner of the table.
class TTfTableControl : public TTableOwner {
public:
    // Copies the control's dataset and field handlers onto the table.
    virtual void HookTableEvents(TXTable& table) = 0;
    // The control's own key restriction, which a reload of its local copy applies through
    // the control; null for none.
    virtual TRestrictInfo* ControlRestriction() { return nullptr; }
    virtual void ApplyControlRestriction() {}
};

// `com` (may be null) is the component that attaches application code to the form.
void ApplyTfInfo(TXTable& table, TTfInfo& info, TTfCom* com = nullptr);
void ApplyTfInfo(TXTable& table, TTfInfo& info, TTfTableControl& control);

// The label and formats a column gives the field it shows: its title, and for a number the
// display format "positive;negative;zero" and the edit format (the main mask without
// thousands separators when the column has none), for other fields the edit mask, and for a
// date or time the display format too; and its width in characters.
struct TTfColumnLook {
    QString Title;
    QString Format;
    QString FormatForNeg;
    QString FormatForNull;
    QString EditFormat;
    // The width in characters; 0 leaves the field's own.
    int Width = 0;

    static TTfColumnLook Of(const TTfColumn& column);
    void ApplyTo(TField& field) const;
};

// The form's stored settings beyond its layout (stored filter, colour conditions), read for
// the table once the description is applied and its LAYOUT read; nothing is read until the
// settings service installs one.
using TFormSettingsLoader = std::function<void(TXTable& table, TTfInfo& info)>;
TFormSettingsLoader SetFormSettingsLoader(TFormSettingsLoader loader);

// The first shown tree view of the window that owns the table; none without an owner, a
// window or such a tree.
QObject* FindOwnerTreeView(const TXTable& table);
