// The report-template pickers over combo boxes whose entries carry TXRItem pointers.

#include "reports/report_man.h"

#include <QComboBox>

namespace {

// An entry without data gives null, so both callers test the result.
TXRItem* ItemOf(const QVariant& data) { return static_cast<TXRItem*>(data.value<void*>()); }

}  // namespace

// The first entry with exactly this alias wins. Without one the selection is cleared, so no
// earlier choice stays behind.
TXRItem* TReportMan::SelectInCombo(const QString& alias, QComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        TXRItem* item = ItemOf(combo->itemData(i));
        if (item && item->Alias == alias) {
            combo->setCurrentIndex(i);
            return item;
        }
    }
    combo->setCurrentIndex(-1);
    return nullptr;
}

// No selection and an entry without an item both give an empty alias.
QString TReportMan::ComboAlias(QComboBox* combo)
{
    const TXRItem* item = combo->currentIndex() < 0 ? nullptr : ItemOf(combo->currentData());
    return item ? item->Alias : QString();
}
