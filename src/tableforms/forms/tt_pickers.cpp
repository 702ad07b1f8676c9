// The table-type pickers over combo and list boxes whose entries carry TTTypeItem pointers.

#include "tableforms/tt_man.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// An entry without data gives null, which is why the callers test the item before reading its
// Info.
TTTypeItem* ItemOf(const QVariant& data) { return static_cast<TTTypeItem*>(data.value<void*>()); }

}  // namespace

TTTypeItem* TTTypeMan::SelectInCombo(const QString& name, QComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        TTTypeItem* item = ItemOf(combo->itemData(i));
        if (item && item->Info.Name == name) {
            combo->setCurrentIndex(i);
            return item;
        }
    }
    // Index -1 clears the former choice, so the box does not go on showing a type that was not
    // asked for.
    combo->setCurrentIndex(-1);
    return nullptr;
}

QString TTTypeMan::ComboTypeName(QComboBox* combo)
{
    const TTTypeItem* item = combo->currentIndex() < 0 ? nullptr : ItemOf(combo->currentData());
    return item ? item->Info.Name : QString();
}

void TTTypeMan::RemoveFromList(const QString& name, QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        const TTTypeItem* item = ItemOf(list->item(i)->data(Qt::UserRole));
        if (item && item->Info.Name == name) {
            // takeItem only detaches the row, so it must be deleted here; the type item it points
            // to stays.
            delete list->takeItem(i);
            return;
        }
    }
}
