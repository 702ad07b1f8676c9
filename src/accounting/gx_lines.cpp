// The change handler of a posting line's fields and the writes one rule makes on another.
// While FieldChanged works on a table its change-suppression flag (FChecksOff, which a saved
// table state sets as well) is up, so the fields a rule writes only mirror into the form.

#include "accounting/gx_class.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "tables/xtable.h"

namespace {

QString Logical(const TXTable& table, const TField& field) { return table.GetTblField(field).Alias.toUpper(); }

}  // namespace

void TGX_Class::SetLineField(TField& field, const TMValue& value)
{
    TDataSet* set = field.DataSet();
    if (set && set->State() == dsBrowse) set->Edit();
    SetFieldValue(field, value, true);
    FieldChanged(field);
}

void TGX_Class::MirrorToPlace(TXTable& table, TField& field)
{
    // The screen form's places follow the line once its place-bound grid shows the table.
    (void)table;
    (void)field;
}

void TGX_Class::DeferCorrection(TField& field, const QString& text)
{
    if (field.AsString() == text) return;
    PendingText = text;
    PendingField = &field;
}

void TGX_Class::FieldChanged(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    if (PendingField == &field) {
        PendingField = nullptr;
        SetFieldValue(field, TMValue(PendingText), true);
    }
    if (table->TblAlias().compare(QStringLiteral("G_X_ANCD"), Qt::CaseInsensitive) == 0) return;
    if (table->ControlsDisabled()) return;
    MirrorToPlace(*table, field);
    if (table->FChecksOff) return;
    const QString name = Logical(*table, field);
    if (name.isEmpty()) return;
    table->FChecksOff = true;
    try {
        if (name == u"S_SUM" || name == u"S_SUM_V")
            LineFieldChanged(field);
        else if (name == u"KOD" || name == u"KURS" || name == u"DATA_D")
            RateFieldChanged(field);
        // The analytics, the typical operation and the document's requisites join as their
        // rules are built.
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    table->FChecksOff = false;
}
