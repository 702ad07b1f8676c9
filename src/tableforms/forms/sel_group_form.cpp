/*
 * Puts a group combo above the list of the base chooser and refills that list through the derived
 * class's ListGroup whenever another group is picked. A derived chooser constructs the form, adds
 * its groups with AddGroup and then calls Start, which makes the first fill.
 */
#include "tableforms/forms/sel_group_form.h"

#include "tables/tbl_messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelGroupForm::TSelGroupForm(QWidget* owner, const QString& caption, const QString& groupLabel)
    : TSelEntryForm(owner, caption, false)
{
    Label1 = new QLabel(groupLabel, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    Label1->setBuddy(cbGroup);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(cbGroup, 1);
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertLayout(0, row);
    cbGroup->addItem(QString());
}

void TSelGroupForm::AddGroup(const QString& group)
{
    if (group.trimmed().isEmpty()) return;
    // The scan starts at 1 because item 0 is the empty entry that stands for every group.
    for (int i = 1; i < cbGroup->count(); ++i)
        if (cbGroup->itemText(i).compare(group, Qt::CaseInsensitive) == 0) return;
    cbGroup->addItem(group);
}

void TSelGroupForm::FillByGroup(const QString& group)
{
    ListBox->clear();
    ListGroup(group);
    if (ListBox->count() > 0) ListBox->setCurrentRow(0);
    OkBtn->setEnabled(ListBox->count() > 0);
    StatusLabel->setText(ItemCountText(ListBox->count()));
}

void TSelGroupForm::Start()
{
    cbGroup->setCurrentIndex(0);
    FillByGroup(QString());
    // Connected after the first fill, so the reset to item 0 above does not list the entries
    // twice. An index of -1, meaning no current item, is ignored.
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) FillByGroup(cbGroup->itemText(index));
    });
}
