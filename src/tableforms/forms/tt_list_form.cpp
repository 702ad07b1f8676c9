#include "tableforms/forms/tt_list_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/text_compare_forms.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/dat_path.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "tables/forms/header_rows_delegate.h"
#include "tables/tbl_messages.h"
#include "tableforms/forms/tt_edit_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/forms/tt_form_messages.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tableforms/tt_man.h"
#include "tableforms/tt_messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

using TtFormMsg::Text;

namespace {

constexpr int kItemHeight = 16;
constexpr int kVisibleRows = 18;
constexpr int kNameWidth = 130;
constexpr int kDescriptionWidth = 305;
constexpr int kHelpContext = 38;
constexpr int ItemRole = Qt::UserRole + 1;

// The list keeps its entries in the order of their key texts, without regard to case.
class TTypeEntry final : public QListWidgetItem {
public:
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

TTTypeItem* ItemOf(const QListWidgetItem* entry)
{
    return entry ? static_cast<TTTypeItem*>(entry->data(ItemRole).value<void*>()) : nullptr;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char16_t* text)
{
    auto* b = new QPushButton(Text(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Whether the chosen file is the manager's own store however either path is spelt: the same
// file when both are there, else the same path; a different file whose name differs only in
// letter case is another file.
bool IsOwnTypeFile(const QString& storeName, const QString& file)
{
    const QFileInfo chosen(file);
    QString own = MapDatFilePath(ResolveDatPath(storeName));
    if (own.isEmpty()) own = storeName;
    const QFileInfo mine(own);
    if (mine.exists() && chosen.exists()) return mine.canonicalFilePath() == chosen.canonicalFilePath();
    return mine.absoluteFilePath() == chosen.absoluteFilePath();
}

}  // namespace

TTTypeListForm::TTTypeListForm(TTTypeMan& manager, QWidget* owner) : QDialog(owner), Manager(manager)
{
    setObjectName(QStringLiteral("TTTypeListForm"));
    setWindowTitle(Text(TtFormMsg::ListDesignCaption));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    auto* headerModel = new QStandardItemModel(0, 2, this);
    headerModel->setHorizontalHeaderLabels({Text(TtFormMsg::NameColumn), Text(TtFormMsg::DescriptionColumn)});
    Header = new QHeaderView(Qt::Horizontal, panel);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setModel(headerModel);
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setSectionsClickable(true);
    Header->setHighlightSections(false);
    Header->resizeSection(0, kNameWidth);
    Header->resizeSection(1, kDescriptionWidth);
    Header->setStretchLastSection(true);
    Header->setFocusPolicy(Qt::NoFocus);
    Header->setFixedHeight(fontMetrics().height() + 8);
    TTypeList = new QListWidget(panel);
    TTypeList->setObjectName(QStringLiteral("TTypeList"));
    TTypeList->setFrameShape(QFrame::NoFrame);
    TTypeList->setUniformItemSizes(true);
    TTypeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TTypeList->setItemDelegate(new THeaderRowsDelegate(
        Header,
        [](const QModelIndex& index) {
            const auto* item = static_cast<const TTTypeItem*>(index.data(ItemRole).value<void*>());
            return item ? QStringList{item->Info.Name, item->Info.Description} : QStringList{};
        },
        nullptr, kItemHeight, TTypeList));
    TTypeList->setSortingEnabled(true);
    TTypeList->setFixedHeight(std::max(kItemHeight, fontMetrics().height() + 2) * kVisibleRows);
    TTypeList->installEventFilter(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Header);
    panelLayout->addWidget(TTypeList);
    panel->setFixedWidth(kNameWidth + kDescriptionWidth + 2);

    NumItemsLabel = new QLabel(this);
    NumItemsLabel->setObjectName(QStringLiteral("NumItemsLabel"));
    NewBtn = MakeButton(this, "NewBtn", TtFormMsg::NewBtn);
    NewFromBtn = MakeButton(this, "NewFromBtn", TtFormMsg::NewFromBtn);
    NewFromBtn->setEnabled(false);
    ImportBtn = MakeButton(this, "ImportBtn", TtFormMsg::ImportBtn);
    DelBtn = MakeButton(this, "DelBtn", TtFormMsg::DelBtn);
    DelBtn->setEnabled(false);
    ChngBtn = MakeButton(this, "ChngBtn", TtFormMsg::ChngBtn);
    ChngBtn->setEnabled(false);
    ChngBtn->setDefault(true);

    PanelExit = new QWidget(this);
    ExitBtn = MakeButton(PanelExit, "ExitBtn", TtFormMsg::ExitBtn);
    HelpBtn = MakeButton(PanelExit, "HelpBtn", TtFormMsg::HelpBtn);
    auto* exitLayout = new QVBoxLayout(PanelExit);
    exitLayout->setContentsMargins(0, 0, 0, 0);
    exitLayout->addWidget(ExitBtn);
    exitLayout->addWidget(HelpBtn);
    PanelOk = new QWidget(this);
    OkBtn = MakeButton(PanelOk, "OkBtn", TtFormMsg::OkBtn);
    CancelBtn = MakeButton(PanelOk, "CancelBtn", TtFormMsg::CancelBtn);
    HelpBtn2 = MakeButton(PanelOk, "HelpBtn2", TtFormMsg::HelpBtn2);
    auto* okLayout = new QVBoxLayout(PanelOk);
    okLayout->setContentsMargins(0, 0, 0, 0);
    okLayout->addWidget(OkBtn);
    okLayout->addWidget(CancelBtn);
    okLayout->addWidget(HelpBtn2);
    PanelOk->hide();

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {NewBtn, NewFromBtn, ImportBtn, DelBtn, ChngBtn}) side->addWidget(b);
    side->addStretch();
    side->addWidget(PanelExit);
    side->addWidget(PanelOk);
    auto* left = new QVBoxLayout;
    left->addWidget(panel);
    left->addWidget(NumItemsLabel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Header, &QHeaderView::sectionResized, TTypeList->viewport(), [this] { TTypeList->viewport()->update(); });
    connect(Header, &QHeaderView::sectionClicked, this, &TTTypeListForm::HeaderSectionClick);
    connect(TTypeList, &QListWidget::itemSelectionChanged, this, &TTTypeListForm::TTypeListClick);
    connect(TTypeList, &QListWidget::itemDoubleClicked, this, &TTTypeListForm::EditCurrent);
    connect(NewBtn, &QPushButton::clicked, this, &TTTypeListForm::NewBtnClick);
    connect(NewFromBtn, &QPushButton::clicked, this, &TTTypeListForm::NewFromBtnClick);
    connect(ImportBtn, &QPushButton::clicked, this, &TTTypeListForm::ImportBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(true); });
    connect(ChngBtn, &QPushButton::clicked, this, &TTTypeListForm::EditCurrent);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OkBtn, &QPushButton::clicked, this, &TTTypeListForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* help : {HelpBtn, HelpBtn2}) connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
}

void TTTypeListForm::SetChoice(bool several)
{
    if (several) TTypeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PanelExit->hide();
    PanelOk->show();
    ChngBtn->setDefault(false);
    OkBtn->setDefault(true);
}

QListWidgetItem* TTTypeListForm::AddEntry(TTTypeItem* item)
{
    auto* entry = new TTypeEntry;
    entry->setText(SortColumn == 0 ? item->Info.Name : item->Info.Description);
    entry->setData(ItemRole, QVariant::fromValue(static_cast<void*>(item)));
    TTypeList->addItem(entry);
    return entry;
}

void TTTypeListForm::ShowCount()
{
    QString text = ItemCountText(TTypeList->count());
    if (TTypeList->selectionMode() == QAbstractItemView::ExtendedSelection)
        text += Text(TtFormMsg::Selected) + QString::number(TTypeList->selectedItems().size());
    NumItemsLabel->setText(text);
}

void TTTypeListForm::SelectRow(int row)
{
    if (row < 0 || row >= TTypeList->count()) return;
    TTypeList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TTTypeListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    TStringList names;
    Manager.FillList(names, false);
    TTypeList->clear();
    for (int i = 0; i < names.Count(); ++i) AddEntry(static_cast<TTTypeItem*>(names.Objects(i)));
    ShowCount();
    if (ReadOnly) {
        ChngBtn->setText(Text(TtFormMsg::ViewBtn));
        for (QPushButton* b : {NewBtn, NewFromBtn, DelBtn, ImportBtn}) b->setEnabled(false);
    }
    const bool several = TTypeList->selectionMode() == QAbstractItemView::ExtendedSelection;
    if (TTypeList->count() == 0) {
        SetButtons(false);
    } else {
        if (several) TTypeList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        else SelectRow(0);
        SetButtons(true);
        TTypeList->setFocus();
    }
    ShowCount();
    const bool okOn = TTypeList->count() > 0 && !several;
    OkBtn->setEnabled(okOn);
    OkBtn->setDefault(okOn);
}

void TTTypeListForm::SetButtons(bool on)
{
    if (on == ButtonsOn) return;
    ButtonsOn = on;
    if (!ReadOnly) {
        NewFromBtn->setEnabled(on);
        DelBtn->setEnabled(on);
    }
    ChngBtn->setEnabled(on);
}

TTTypeItem* TTTypeListForm::CurrentItem() const { return ItemOf(TTypeList->currentItem()); }

void TTTypeListForm::EditCurrent()
{
    TTTypeItem* item = CurrentItem();
    if (!item) return;
    try {
        SetWaitCursor();
        Manager.EditType(this, item, ReadOnly, nullptr);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A new type left without saving goes again.
    if (CurrentItem() == item && item->Info.IsNew) DelBtnClick(false);
}

void TTTypeListForm::NewBtnClick() { NewEntry(false); }

void TTTypeListForm::NewEntry(bool fromCurrent)
{
    if (ReadOnly) return;
    const QString from = fromCurrent && CurrentItem() ? CurrentItem()->Info.Name : QString();
    TTTypeItem* item = Manager.GetItems().Add();
    item->Info.Item = item;
    QListWidgetItem* entry = AddEntry(item);
    TTypeList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    // A copy starts from the stored type of the current entry's name; it stays new.
    if (!from.isEmpty()) item->Info.Name = from;
    NumItemsLabel->setText(ItemCountText(TTypeList->count()));
    SetButtons(true);
    EditCurrent();
}

void TTTypeListForm::NewFromBtnClick() { NewEntry(true); }

void TTTypeListForm::DelBtnClick(bool ask)
{
    QListWidgetItem* entry = TTypeList->currentItem();
    TTTypeItem* item = ItemOf(entry);
    if (!item) return;
    if (ask) {
        const QString text = Text(TtFormMsg::DeleteType).arg(item->Info.Name);
        if (GetPrompts().Message(TMsgKind::Confirmation, Text(TtFormMsg::Attention), text, mbYes | mbNo, mrNo) != mrYes)
            return;
    }
    const int row = TTypeList->row(entry);
    try {
        Manager.DeleteType(item);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    delete TTypeList->takeItem(row);
    NumItemsLabel->setText(ItemCountText(TTypeList->count()));
    if (TTypeList->count() == 0) {
        SetButtons(false);
        return;
    }
    SelectRow(std::min(row, TTypeList->count() - 1));
}

void TTTypeListForm::OkBtnClick()
{
    if (const TTTypeItem* item = CurrentItem()) ChosenName = item->Info.Name;
    accept();
}

void TTTypeListForm::TTypeListClick()
{
    if (TTypeList->selectionMode() != QAbstractItemView::ExtendedSelection) return;
    ShowCount();
    const bool any = !TTypeList->selectedItems().isEmpty();
    OkBtn->setEnabled(any);
    OkBtn->setDefault(any);
}

QStringList TTTypeListForm::ChosenNames() const
{
    QStringList names;
    for (int i = 0; i < TTypeList->count(); ++i)
        if (TTypeList->item(i)->isSelected())
            if (const TTTypeItem* item = ItemOf(TTypeList->item(i))) names << item->Info.Name;
    return names;
}

void TTTypeListForm::HeaderSectionClick(int section)
{
    if (section == SortColumn || section < 0 || section > 1) return;
    const bool several = TTypeList->selectionMode() == QAbstractItemView::ExtendedSelection;
    std::vector<TTTypeItem*> selected;
    for (QListWidgetItem* e : TTypeList->selectedItems()) selected.push_back(ItemOf(e));
    TTTypeItem* current = several && selected.empty() ? nullptr : CurrentItem();
    TTypeList->setSortingEnabled(false);
    for (int i = 0; i < TTypeList->count(); ++i) {
        QListWidgetItem* e = TTypeList->item(i);
        const TTTypeItem* item = ItemOf(e);
        e->setText(section == 0 ? item->Info.Name : item->Info.Description);
    }
    TTypeList->setSortingEnabled(true);
    TTypeList->sortItems(Qt::AscendingOrder);
    TTypeList->clearSelection();
    for (int i = 0; i < TTypeList->count(); ++i) {
        QListWidgetItem* e = TTypeList->item(i);
        if (ItemOf(e) == current) TTypeList->setCurrentItem(e, several ? QItemSelectionModel::NoUpdate
                                                                        : QItemSelectionModel::ClearAndSelect);
        if (several && std::find(selected.begin(), selected.end(), ItemOf(e)) != selected.end()) e->setSelected(true);
    }
    SortColumn = section;
    if (several) ShowCount();
}

void TTTypeListForm::RefreshCurrentEntry()
{
    QListWidgetItem* entry = TTypeList->currentItem();
    const TTTypeItem* item = ItemOf(entry);
    if (!item) return;
    entry->setText(SortColumn == 0 ? item->Info.Name : item->Info.Description);
    TTypeList->sortItems(Qt::AscendingOrder);
    TTypeList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
    TTypeList->viewport()->update();
}

bool TTTypeListForm::ConfirmImport(const TTTypeInfo& info)
{
    // What the type would run: its document templates' module and function, and the
    // procedures of its buttons.
    auto view = std::make_unique<TfrmView>(this);
    bool any = false;
    if (!info.Module.trimmed().isEmpty() || !info.Function.trimmed().isEmpty()) {
        view->AddText(info.Name, Text(TtFormMsg::ImportModule).arg(info.Module, info.Function));
        any = true;
    }
    for (const auto& b : info.ToolBar) {
        if (b->Action.trimmed().isEmpty()) continue;
        const QString name = Text(TtFormMsg::ImportButton).arg(b->ButtonID, b->Hint);
        view->AddText(name, name + u'\n' + b->Action);
        any = true;
    }
    if (!any) return true;
    view->setWindowTitle(Text(TtFormMsg::ImportProcsCaption).arg(info.Name));
    view->Splitter->setSizes({220, 580});
    view->Show();
    return GetPrompts().Message(TMsgKind::Confirmation, TtMsg::Text(TtMsg::ErrorCaption),
                                Text(TtFormMsg::ImportWithProcs).arg(info.Name), mbYes | mbNo, mrNo) == mrYes;
}

void TTTypeListForm::ImportBtnClick()
{
    if (ReadOnly || !ImportBtn->isEnabled()) return;
    if (Manager.ImportDir.isEmpty()) Manager.ImportDir = StartDirectory();
    TOpenFileArgs args;
    args.Title = Text(TtFormMsg::ImportTitle);
    args.Filter = Text(TtFormMsg::ImportFilter);
    args.DefaultExt = Text(TtFormMsg::ImportExt);
    args.FileName = Text(TtFormMsg::ImportFile);
    args.InitialDir = Manager.ImportDir;
    const QString file = GetPrompts().OpenFileName(args);
    if (file.isEmpty()) return;
    Manager.ImportDir = QFileInfo(file).absolutePath();
    if (IsOwnTypeFile(Manager.FileName, file)) {
        ErrorBox(Text(TtFormMsg::Message), TtMsg::Text(TtMsg::FileInUse).arg(file));
        return;
    }
    try {
        TTTypeMan other(TTTypeMan::Second);
        other.FileName = file;
        other.Open();
        QString current;
        QStringList names;
        if (!ShowTableTypesWizard(other, this, &current, &names, true)) return;
        for (const QString& name : names) {
            TTTypeInfo info;
            other.LoadTypeInfo(name, info);
            const bool taken = Manager.FindType(name) != nullptr;
            if (!ConfirmImport(info)) continue;
            TTTypeItem* item = Manager.GetItems().Add();
            item->Info.Name = info.Name;
            item->Info.Description = info.Description;
            item->Info.Item = item;
            info.IsNew = true;
            info.Item = item;
            QListWidgetItem* entry = AddEntry(item);
            TTypeList->setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
            SetButtons(true);
            NumItemsLabel->setText(ItemCountText(TTypeList->count()));
            if (taken) {
                InfoBox(Text(TtFormMsg::Message), TtMsg::Text(TtMsg::NameTaken).arg(name));
                Manager.EditType(this, item, false, &info);
                if (CurrentItem() == item && item->Info.IsNew) DelBtnClick(false);
            } else {
                Manager.SaveType(info);
                RefreshCurrentEntry();
            }
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTTypeListForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TTTypeListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TTypeList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            if (NewBtn->isEnabled()) NewBtnClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (DelBtn->isEnabled()) DelBtnClick(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

class TTypeWindows final : public TTTypeWindows {
public:
    bool EditType(QObject* listWindow, TTTypeInfo& info, bool readOnly) override
    {
        TTTypeEditForm editor(*GetEditManager(listWindow), info, readOnly, qobject_cast<QWidget*>(listWindow));
        editor.exec();
        return editor.Saved;
    }
    void RefreshListEntry(QObject* listWindow) override
    {
        if (auto* list = qobject_cast<TTTypeListForm*>(listWindow)) list->RefreshCurrentEntry();
    }
    bool ShowList(TTTypeMan& manager, QObject* owner, bool choice, bool several, bool importMode,
                  QString& chosenName, QStringList& chosenNames) override
    {
        TTTypeListForm list(manager, qobject_cast<QWidget*>(owner));
        manager.ListWindow = &list;
        list.setWindowTitle(TtMsg::Text(importMode ? TtMsg::ImportCaption : TtMsg::ListCaption).arg(manager.FileName));
        if (choice) {
            list.SetChoice(several);
            list.ReadOnly = importMode;
        }
        const bool ok = list.exec() == QDialog::Accepted;
        manager.ListWindow = nullptr;
        if (!choice) return true;
        if (!ok) return false;
        if (several) chosenNames = list.ChosenNames();
        else chosenName = list.ChosenName;
        return true;
    }

private:
    static TTTypeMan* GetEditManager(QObject* listWindow)
    {
        if (auto* list = qobject_cast<TTTypeListForm*>(listWindow)) return &list->Manager;
        return GetTTypeMan();
    }
};

}  // namespace

void InstallTableTypeWindows()
{
    static TTypeWindows windows;
    SetTTypeWindows(&windows);
    // The open table forms of a saved type's tables take its buttons again.
    SetTableTypeSavedListener([](const QString& typeName) {
        TTfCollect& list = GetTfMan()->GetList();
        for (int i = 0; i < list.Count(); ++i) {
            auto* w = dynamic_cast<TTfWndForm*>(list.GetItem(i)->Window);
            if (w && w->Table() && w->Table()->TblInfo().TableType.compare(typeName, Qt::CaseInsensitive) == 0)
                w->RebindTypeToolBar();
        }
    });
    SetCommandWindow(TCommandWindow::TableTypes, [](const QString&) {
        try {
            return ShowTableTypesWizard(*GetTTypeMan(), QApplication::activeWindow(), nullptr, nullptr, false);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return false;
    });
}
