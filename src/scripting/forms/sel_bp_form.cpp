#include "scripting/forms/sel_bp_form.h"

#include "common/app_exception.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tt_messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kInfoRole = Qt::UserRole;

}  // namespace

TSelBPForm::TSelBPForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelBPForm"));
    setWindowTitle(QStringLiteral("Бизнес-процедуры"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Группа процедур:"), this));
    cbGroup = new QComboBox(this);
    top->addWidget(cbGroup, 1);
    layout->addLayout(top);
    ListBox = new QTreeWidget(this);
    ListBox->setRootIsDecorated(false);
    ListBox->setHeaderLabels({QStringLiteral("Псевдоним"), QStringLiteral("Описание")});
    ListBox->header()->setDefaultAlignment(Qt::AlignCenter);
    ListBox->header()->setSectionsClickable(true);
    ListBox->header()->setSortIndicatorShown(false);
    ListBox->setColumnWidth(0, 140);
    ListBox->setTextElideMode(Qt::ElideRight);
    layout->addWidget(ListBox, 1);
    StatusLabel = new QLabel(this);
    layout->addWidget(StatusLabel);
    auto* buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    OkBtn->setDefault(true);
    layout->addWidget(buttons);
    resize(388, 293);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QTreeWidget::itemDoubleClicked, this, [this] { OkBtnClick(); });
    connect(ListBox->header(), &QHeaderView::sectionClicked, this, [this](int section) { SortBy(section); });

    cbGroup->addItem(QString());
    try {
        TBPList list;
        BPMan().LoadList(list);
        for (auto& entry : list) {
            if (!entry.second) continue;
            all_.push_back(entry.second);
            const QString group = entry.second->Group.trimmed();
            if (group.isEmpty()) continue;
            bool known = false;
            for (int i = 1; i < cbGroup->count() && !known; ++i)
                known = cbGroup->itemText(i).compare(group, Qt::CaseInsensitive) == 0;
            if (!known) cbGroup->addItem(entry.second->Group);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    cbGroup->setCurrentIndex(0);
    FillByGroup(QString());
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this] { FillByGroup(cbGroup->currentText()); });
}

void TSelBPForm::FillByGroup(const QString& group)
{
    ListBox->clear();
    for (const auto& info : all_) {
        if (!group.trimmed().isEmpty() && info->Group.compare(group, Qt::CaseInsensitive) != 0) continue;
        auto* item = new QTreeWidgetItem(ListBox, {info->DisplayName(), info->Desc});
        item->setData(0, kInfoRole, QVariant::fromValue(static_cast<void*>(info.get())));
    }
    ListBox->sortItems(SortColumn, Qt::AscendingOrder);
    if (ListBox->topLevelItemCount() > 0) ListBox->setCurrentItem(ListBox->topLevelItem(0));
    OkBtn->setEnabled(ListBox->topLevelItemCount() > 0);
    StatusLabel->setText(QString::fromUtf16(TtMsg::TemplateCount).arg(ListBox->topLevelItemCount()));
}

void TSelBPForm::SortBy(int column)
{
    if (column == SortColumn) return;
    QTreeWidgetItem* current = ListBox->currentItem();
    SortColumn = column;
    ListBox->sortItems(SortColumn, Qt::AscendingOrder);
    if (current) ListBox->setCurrentItem(current);
}

void TSelBPForm::OkBtnClick()
{
    QTreeWidgetItem* item = ListBox->currentItem();
    if (!item || !item->isSelected()) return reject();
    auto* chosen = static_cast<TBPInfo*>(item->data(0, kInfoRole).value<void*>());
    for (const auto& info : all_)
        if (info.get() == chosen) SelectedInfo = info;
    if (!SelectedInfo) return reject();
    SelectedName = SelectedInfo->DisplayName();
    accept();
}

void InstallSelBPForm()
{
    TfEditServices().SelectBP = [](QObject* owner, QString& alias, QString& title) {
        TSelBPForm chooser(qobject_cast<QWidget*>(owner));
        if (chooser.exec() != QDialog::Accepted || !chooser.SelectedInfo) return false;
        alias = chooser.SelectedName;
        title = chooser.SelectedInfo->Desc;
        return true;
    };
}
