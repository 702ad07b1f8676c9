/*
 * Shows the query descriptions of one store in a window for browsing, editing, grouping, importing
 * and comparing them, or for choosing one. LoadStore reads the store into FBox and closes it; the
 * rows of the list then carry pointers to the box's entries. Changes go through WithStore, which
 * opens the store just for the write, after which the list is refilled and the manager in FMan
 * reloaded. Button actions run inside Guarded, so they report failure by throwing. The install
 * function at the end makes the window available to the rest of the program.
 */
#include "queries/forms/query_list_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/text_compare_forms.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "queries/forms/query_edit_form.h"
#include "queries/query_box.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_list_messages.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using namespace QueryListMsg;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Reads back the entry pointer that FillList stored in the row as an integer. The row does not own
// the entry, so the list has to be refilled after entries are removed from the box.
TQueryInfo* QueryOf(const QTreeWidgetItem* row)
{
    return row ? reinterpret_cast<TQueryInfo*>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// The list's cells: a text that does not fit its column is cut and ends in "...".
class TEllipsisDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The style draws the background, selection and focus with the text emptied; otherwise its
        // own text would show beneath the shortened one drawn below.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        painter->setFont(opt.font);
        // Selected rows need the highlight's text colour, because the style has already painted
        // the highlight behind them.
        painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected)
                                                                 ? QPalette::HighlightedText
                                                                 : QPalette::Text));
        const QRect r = opt.rect.adjusted(2, 0, -2, 0);
        // Centres one line of text in the cell: with a row 20 pixels high and a font 14 high, the
        // text starts 3 pixels below the top.
        const int top = r.top() + (r.height() - painter->fontMetrics().height()) / 2;
        DrawTextEllipsis(*painter, QRect(r.left(), top, r.width(), painter->fontMetrics().height()), text, 0);
        painter->restore();
    }
};

// One description in the texts window: its name in the list, its head line, SQL and rule
// in the memo.
void AddQueryText(TfrmView& view, const QString& key, const TQueryInfo& info)
{
    const QString name = QStringLiteral("• ") + key;
    // A rule of 70 dashes on its own line ends each description, keeping neighbours apart in the
    // shared memo.
    view.AddText(name, name + QStringLiteral(" [") + info.Description + QStringLiteral("] БД: ") + info.DatabaseName +
                           QStringLiteral("\n\n") + info.SQL + u'\n' + QString(70, u'-'));
}

void Audit(const char16_t* what, const QString& subject) { GetTblServices().LogMetaDataChange(T(what) + subject); }

}  // namespace

EBadFileName::EBadFileName(const QString& file) : Exception(T(BadFileBegin) + file + T(BadFileEnd)) {}

TQueryListDialogs& QueryListDialogs()
{
    // Built on the first call and shared by all callers, so hooks set by the install function are
    // the ones the window later reads.
    static TQueryListDialogs dialogs;
    return dialogs;
}

// An empty store name falls back to the default store. The choice flag only decides which button
// panel shows. The manager starts as the program-wide one and can be replaced through SetManager
// before the window is run.
TfrmQueryList::TfrmQueryList(QWidget* owner, const QString& storeName, bool choice)
    : QDialog(owner),
      FStoreName(ResolveQueryStorePath(storeName.isEmpty() ? T(QueryMsg::DefaultStore) : storeName)),
      FMan(&QueryMan())
{
    setObjectName(QStringLiteral("frmQueryList"));
    setWindowTitle(T(Caption) + QStringLiteral("  [") + FStoreName + u']');

    auto* groupLabel = new QLabel(T(GroupLabel), this);
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setMinimumWidth(240);
    groupLabel->setBuddy(cbGroup);

    lbQueries = new QTreeWidget(this);
    lbQueries->setObjectName(QStringLiteral("lbQueries"));
    lbQueries->setColumnCount(2);
    lbQueries->setHeaderLabels({T(NameColumn), T(DescriptionColumn)});
    lbQueries->setRootIsDecorated(false);
    lbQueries->setUniformRowHeights(true);
    lbQueries->setSelectionMode(QAbstractItemView::SingleSelection);
    lbQueries->setItemDelegate(new TEllipsisDelegate(lbQueries));
    lbQueries->header()->setSectionsClickable(true);
    lbQueries->header()->setStretchLastSection(true);
    lbQueries->header()->setDefaultAlignment(Qt::AlignCenter);
    lbQueries->header()->setSortIndicatorShown(false);
    lbQueries->setColumnWidth(0, 130);
    lbQueries->setColumnWidth(1, 305);
    NumItemsLabel = new QLabel(this);
    NumItemsLabel->setObjectName(QStringLiteral("NumItemsLabel"));

    auto button = [this](const char* name, const char16_t* text) {
        auto* b = new QPushButton(T(text), this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, focus on a button does not make it the default, so btnEdit, set
        // below, keeps that role.
        b->setAutoDefault(false);
        return b;
    };
    btnNewQuery = button("btnNewQuery", NewQuery);
    btnNewFromCurrent = button("btnNewFromCurrent", NewFromCurrent);
    btnImport = button("btnImport", QueryListMsg::Import);
    btnDelete = button("btnDelete", Delete);
    btnEdit = button("btnEdit", Edit);
    btnNewGroup = button("btnNewGroup", QueryListMsg::NewGroup);
    btnEditGroup = button("btnEditGroup", QueryListMsg::EditGroup);
    btnDelGroup = button("btnDelGroup", DelGroup);
    btnText = button("btnText", Texts);
    btCompare = button("btCompare", QueryListMsg::Compare);
    btnEdit->setDefault(true);

    Panel1 = new QWidget(this);
    ExitBtn = button("ExitBtn", ExitButton);
    HelpBtn = button("HelpBtn", HelpButton);
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addWidget(ExitBtn);
    p1->addWidget(HelpBtn);
    Panel2 = new QWidget(this);
    OkBtn = button("OkBtn", OkButton);
    CancelBtn = button("CancelBtn", CancelButton);
    HelpBtn2 = button("HelpBtn2", HelpButton2);
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addWidget(OkBtn);
    p2->addWidget(CancelBtn);
    p2->addWidget(HelpBtn2);
    Panel1->setVisible(!choice);
    Panel2->setVisible(choice);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnNewQuery, btnNewFromCurrent, btnImport, btnDelete, btnEdit}) side->addWidget(b);
    side->addSpacing(12);
    for (QPushButton* b : {btnNewGroup, btnEditGroup, btnDelGroup}) side->addWidget(b);
    side->addSpacing(12);
    for (QPushButton* b : {btnText, btCompare}) side->addWidget(b);
    side->addStretch(1);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(groupLabel);
    groupRow->addWidget(cbGroup, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(groupRow);
    left->addWidget(lbQueries, 1);
    left->addWidget(NumItemsLabel);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Panel1);
    bottom->addWidget(Panel2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(720, 460);

    // Picking a group refills the list. Item 0 is the empty text added by FillGroups, so it asks
    // for an empty group; a negative index means the box has no current item and leaves the list
    // alone.
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) FillList(cbGroup->itemText(index));
        UpdateButtons();
    });
    // The number is the editing mode: 0 changes the selected query, 1 starts a blank one, 2 starts
    // from a copy of the selected one.
    connect(lbQueries, &QTreeWidget::itemDoubleClicked, this, [this] { Guarded([this] { EditQuery(0); }); });
    connect(lbQueries, &QTreeWidget::itemSelectionChanged, this, &TfrmQueryList::UpdateButtons);
    connect(lbQueries->header(), &QHeaderView::sectionClicked, this, &TfrmQueryList::SortBy);
    connect(btnEdit, &QPushButton::clicked, this, [this] { Guarded([this] { EditQuery(0); }); });
    connect(btnNewQuery, &QPushButton::clicked, this, [this] { Guarded([this] { EditQuery(1); }); });
    connect(btnNewFromCurrent, &QPushButton::clicked, this, [this] { Guarded([this] { EditQuery(2); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteQuery(); }); });
    connect(btnDelGroup, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteGroup(); }); });
    connect(btnNewGroup, &QPushButton::clicked, this, [this] { Guarded([this] { EditGroup(true); }); });
    connect(btnEditGroup, &QPushButton::clicked, this, [this] { Guarded([this] { EditGroup(false); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] { Guarded([this] { Import(); }); });
    connect(btCompare, &QPushButton::clicked, this, [this] { Guarded([this] { Compare(); }); });
    connect(btnText, &QPushButton::clicked, this, [this] { Guarded([this] { ShowTexts(); }); });
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* help : {HelpBtn, HelpBtn2}) connect(help, &QPushButton::clicked, this, [] { ShowHelp(33); });

    // Loading fills the combo box, the list and the count label, so it has to come after they are
    // created.
    LoadStore();
    UpdateButtons();
}

TfrmQueryList::~TfrmQueryList() = default;

// Keeps a failed action from throwing out of a Qt signal handler or event. The cursor is reset
// first, since an action may have failed while the wait cursor was on.
void TfrmQueryList::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        SetArrowCursor();
        ShowAppException(e);
    }
}

// Turns the throwing right check into a yes or no, for callers that only adapt to the answer.
// EditQuery uses it to open the editor read-only instead of refusing.
bool TfrmQueryList::IsAdministrator() const
{
    try {
        RequireAdministratorRight();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TfrmQueryList::NotYet(const QString& caption)
{
    GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(QueryListMsg::NotYet) + caption, mbOK, mrOk);
}

void TfrmQueryList::LoadStore()
{
    FStore = std::make_unique<TConfigBase>();
    // The box works on this store object, so the store is created first and both are kept for the
    // later writes.
    FBox = std::make_unique<TQueryBox>(*FStore);
    SetWaitCursor();
    try {
        if (!FStore->Open(FStoreName, true, T(QueryMsg::StoreKind))) Abort();
        try {
            FBox->Fill();
        } catch (...) {
            FStore->Close();
            throw;
        }
        // The store stays open only for the read; from here on the list lives on the entries in
        // FBox, and each change reopens the file through WithStore.
        FStore->Close();
        FillList(QString());
        FillGroups();
    } catch (const std::exception& e) {
        SetArrowCursor();
        ShowAppException(e);
        // A failed load leaves the sort column at -1, which FillList would treat as column 0.
        FViewColumn = -1;
        return;
    }
    SetArrowCursor();
}

// Opens the store for one piece of work and closes it whether the work succeeds or throws. The
// result is true whenever the function returns at all; failures leave as exceptions.
bool TfrmQueryList::WithStore(const std::function<void()>& work)
{
    if (!FStore->Open(FStoreName, false, QString())) Abort();
    try {
        work();
    } catch (...) {
        FStore->Close();
        throw;
    }
    FStore->Close();
    return true;
}

// Runs the work as one atomic unit of the store. It is meant to be called inside WithStore, so the
// store is still open when a failure makes it read the box again.
void TfrmQueryList::WriteUnit(const std::function<void()>& work)
{
    try {
        FStore->RunAtomic(work);
    } catch (...) {
        // The box may hold what the store gave back.
        try {
            // A second failure while refilling is dropped, so that the first one, the real cause,
            // is what the user sees.
            FBox->Fill();
        } catch (const std::exception&) {
        }
        // FillGroups goes back to the empty group, so the list is filled for the empty group as
        // well. Both must be rebuilt here, because the rows point to entries from before the
        // refill.
        FillGroups();
        FillList(QString());
        throw;
    }
}

// Brings the manager in line with the store after a change. A load failure is shown here and not
// passed on, so the steps after it in the caller, such as the audit entry or closing the window,
// still run.
void TfrmQueryList::ReloadManager()
{
    if (!FMan) return;
    try {
        FMan->Load();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// QDialog's accept and reject both end here, so the manager is reloaded whichever button closes
// the window.
void TfrmQueryList::done(int result)
{
    // The program runs what the store now holds.
    ReloadManager();
    QDialog::done(result);
}

// Gives an empty string for item 0 as well as for no current item; only items from 1 on are real
// groups.
QString TfrmQueryList::CurrentGroup() const { return cbGroup->currentIndex() > 0 ? cbGroup->currentText() : QString(); }

void TfrmQueryList::FillGroups()
{
    // Without the block, clearing and refilling the combo box would run its change handler and
    // rebuild the list midway. The combo box ends at the empty group, so callers that want another
    // group must select it again.
    const QSignalBlocker block(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(QString());
    cbGroup->addItems(FBox->Get());
    cbGroup->setCurrentIndex(0);
}

void TfrmQueryList::FillList(const QString& group, bool keepPosition)
{
    // Read before the list is cleared. It is -1 when no row is current.
    const int remembered = keepPosition ? lbQueries->indexOfTopLevelItem(lbQueries->currentItem()) : 0;
    const QSignalBlocker block(lbQueries);
    // Sorting is off while rows are added, so each one is not moved into place on insertion; a
    // single sort follows.
    lbQueries->setSortingEnabled(false);
    lbQueries->clear();
    for (const auto& [text, info] : FBox->ListGroup(group, 0)) {
        auto* row = new QTreeWidgetItem({info->Name, info->Description});
        row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
        lbQueries->addTopLevelItem(row);
    }
    lbQueries->setSortingEnabled(true);
    lbQueries->sortByColumn(FViewColumn < 0 ? 0 : FViewColumn, Qt::AscendingOrder);
    const int count = lbQueries->topLevelItemCount();
    NumItemsLabel->setText(PluralForm(T(CountOne), T(CountFew), T(CountMany), count));
    if (count > 0) {
        // Keeps the position within the new list. After deleting the last of 5 rows, remembered is
        // 4 and count is 4, so row 3 is taken; after deleting row 1, row 1 is taken again, which
        // is the next query. A remembered -1 becomes 0.
        const int index = std::max(0, remembered >= count ? count - 1 : remembered);
        lbQueries->setCurrentItem(lbQueries->topLevelItem(index));
    }
    // Selection signals were blocked during the rebuild, so the buttons have to be updated by
    // hand.
    UpdateButtons();
}

void TfrmQueryList::UpdateButtons()
{
    const bool rows = lbQueries->topLevelItemCount() > 0;
    btnNewFromCurrent->setEnabled(rows);
    btnDelete->setEnabled(rows);
    btnEdit->setEnabled(rows);
    btnDelGroup->setEnabled(cbGroup->currentIndex() > 0);
    btnEditGroup->setEnabled(cbGroup->currentIndex() > 0);
    // Choosing needs a selected query, not merely a filled list.
    OkBtn->setEnabled(SelectedQuery() != nullptr);
}

TQueryInfo* TfrmQueryList::SelectedQuery() const
{
    QTreeWidgetItem* row = lbQueries->currentItem();
    // A current row is not always a selected one in Qt, so both are required; callers must expect
    // null.
    return row && row->isSelected() ? QueryOf(row) : nullptr;
}

QString TfrmQueryList::SelectedAlias() const
{
    const TQueryInfo* info = SelectedQuery();
    return info ? info->ReferenceAlias() : QString();
}

// Finds the row by the identity of the entry, not by name, so it works only with pointers from the
// box that filled the list. If the current group does not show the entry, the selection stays as
// it was.
void TfrmQueryList::SelectRow(const TQueryInfo* info)
{
    for (int i = 0; i < lbQueries->topLevelItemCount(); ++i)
        if (QueryOf(lbQueries->topLevelItem(i)) == info) {
            lbQueries->setCurrentItem(lbQueries->topLevelItem(i));
            lbQueries->scrollToItem(lbQueries->topLevelItem(i));
            return;
        }
}

// Takes the first row whose alias matches, ignoring case, and changes nothing when none does.
void TfrmQueryList::SelectAlias(const QString& alias)
{
    for (int i = 0; i < lbQueries->topLevelItemCount(); ++i)
        if (const TQueryInfo* info = QueryOf(lbQueries->topLevelItem(i));
            info && info->ReferenceAlias().compare(alias, Qt::CaseInsensitive) == 0)
            return SelectRow(info);
}

void TfrmQueryList::SortBy(int column)
{
    // A click on the column already in use sorts it ascending again instead of reversing it. Only
    // columns 0 and 1 are accepted as a new sort column.
    if (column == FViewColumn || column < 0 || column > 1) {
        lbQueries->sortByColumn(FViewColumn, Qt::AscendingOrder);
        return;
    }
    // The rows carry their descriptions through the sort: the selected one stays selected.
    FViewColumn = static_cast<signed char>(column);
    lbQueries->sortByColumn(FViewColumn, Qt::AscendingOrder);
    if (QTreeWidgetItem* row = lbQueries->currentItem()) lbQueries->scrollToItem(row);
}

void TfrmQueryList::keyPressEvent(QKeyEvent* event)
{
    // The key deletes a query only while the list has the focus; elsewhere it goes to the dialog's
    // normal handling.
    if (event->key() == Qt::Key_Delete && lbQueries->hasFocus()) {
        Guarded([this] { DeleteQuery(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// True means the name is taken and the user has been told. A full name that differs from the old
// one at most in case passes at once, since the entry found would be the edited one itself.
bool TfrmQueryList::CheckQueryName(const TQueryInfo& info, const QString& oldFullName)
{
    if (info.FullName().compare(oldFullName, Qt::CaseInsensitive) == 0 || !FBox->Contains(info)) return false;
    ErrorBox(T(ErrorCaption), T(QueryMsg::QueryExists));
    return true;
}

// Writes the description and remembers the stored entry in editing_. That lets a repeated save in
// the same editor replace this entry, and tells EditQuery afterwards which one to select.
bool TfrmQueryList::SaveQuery(bool newForList, const TQueryInfo& info)
{
    RequireAdministratorRight();
    // The entry the editor works on: none before a new description's first save.
    const TQueryInfo* old = newForList ? nullptr : (editing_ ? editing_ : SelectedQuery());
    TQueryInfo* stored = nullptr;
    WithStore([&] { stored = FBox->Store(info, old); });
    editing_ = stored;
    return true;
}

void TfrmQueryList::EditQuery(int mode)
{
    TQueryInfo* selected = SelectedQuery();
    if (mode != 1 && !selected) return;
    const bool admin = IsAdministrator();
    // Only the modes that create a query demand the right; mode 0 goes on without it and opens the
    // editor read-only.
    if (mode != 0) RequireAdministratorRight();
    // The editor is given a separate description, so the entry in the box changes only when
    // SaveQuery stores it. It is declared before the editor and so outlives it.
    auto info = mode == 1 ? std::make_unique<TQueryInfo>() : std::make_unique<TQueryInfo>(*selected);
    if (mode == 1 && cbGroup->currentIndex() > 0) info->Group = cbGroup->currentText();
    const int groupIndex = cbGroup->currentIndex();
    const QStringList groups = FBox->Get();
    // SaveQuery replaces the entry named here; with null, a new query's first save adds one.
    editing_ = mode == 0 ? selected : nullptr;
    TfrmQueryEdit editor(this, !admin, &groups, *info);
    editor.FIsNew = mode != 0;
    editor.FOldFullName = mode == 0 ? info->FullName() : QString();
    editor.FNewForList = mode != 0;
    editor.FSaved = false;
    editor.Open();
    editor.exec();
    // Picked up before editing_ is cleared, because a later SaveQuery must not find the entry of a
    // finished edit.
    const TQueryInfo* stored = editing_;
    editing_ = nullptr;
    if (!editor.FSaved || !stored) return;
    FillGroups();
    // The view without a group stays as it is. A group view follows the query: if it was saved
    // from group "A" into "B", the combo box moves to "B" so that the query is visible. A group
    // that is not found gives -1, which becomes item 0.
    if (groupIndex <= 0) {
        FillList(QString());
    } else {
        const QSignalBlocker block(cbGroup);
        const int index = cbGroup->findText(stored->Group, Qt::MatchFixedString);
        cbGroup->setCurrentIndex(std::max(0, index));
        FillList(CurrentGroup());
    }
    SelectRow(stored);
    ReloadManager();
    Audit(mode == 0 ? AuditChanged : AuditCreated, stored->FullName());
    UpdateButtons();
}

void TfrmQueryList::DeleteQuery()
{
    TQueryInfo* selected = SelectedQuery();
    if (!selected) return;
    RequireAdministratorRight();
    if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(AskDelete), mbYes | mbNo, mrNo) != mrYes)
        return;
    // The name is needed for the audit entry, so it is copied before the removal; the pointer is
    // not used after that.
    const QString key = selected->FullName();
    WithStore([&] { FBox->Remove(selected); });
    FillList(CurrentGroup(), true);
    ReloadManager();
    Audit(AuditDeleted, key);
    UpdateButtons();
}

void TfrmQueryList::DeleteGroup()
{
    if (cbGroup->currentIndex() <= 0) return;
    RequireAdministratorRight();
    // Copied now, because FillGroups resets the combo box before the audit entry is written.
    const QString group = cbGroup->currentText();
    if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption),
                             T(AskDeleteGroupBegin) + group + T(AskDeleteGroupEnd), mbYes | mbNo, mrNo) != mrYes)
        return;
    WithStore([&] { FBox->RemoveGroup(group); });
    FillGroups();
    FillList(QString());
    Audit(AuditGroupDeleted, group);
    UpdateButtons();
    ReloadManager();
}

// The leading :: calls the free function; without it the method would call itself without end.
bool TfrmQueryList::SameQueryText(const QString& a, const QString& b) { return ::SameQueryText(a, b); }

void TfrmQueryList::EditGroup(bool isNew)
{
    if (!isNew && cbGroup->currentIndex() <= 0) return;
    RequireAdministratorRight();
    const auto& dialog = QueryListDialogs().EditGroup;
    // The message names the button's text with its shortcut mark taken out.
    if (!dialog) return NotYet((isNew ? btnNewGroup : btnEditGroup)->text().remove(u'&'));
    const auto result = dialog(this, *FBox, isNew ? QString() : cbGroup->currentText());
    // A group lives only through its descriptions: with none moved nothing changes, and the
    // audit log is not told otherwise.
    if (!result || result->Moves.empty()) return;
    QStringList refused;
    // The order of nesting matters: WithStore opens the file, and WriteUnit inside it makes all
    // the moves one atomic unit.
    WithStore([&] {
        WriteUnit([&] {
            for (const TMoveQueryRec& move : result->Moves) {
                // A move is skipped when the box does not hold its query.
                if (!FBox->Holds(move.Query)) continue;
                try {
                    FBox->MoveToGroup(move.Query, move.Group);
                } catch (const EQueryInGroup& e) {
                    // That one stays where it is; the others go on.
                    refused << e.Message();
                }
            }
        });
    });
    // The refusals are shown only now, when the store is closed, so it is not held open while the
    // user reads them.
    for (const QString& message : refused) WarningBox(T(ErrorCaption), message);
    FillGroups();
    {
        const QSignalBlocker block(cbGroup);
        // If every move into a new group was refused, the group may not be in the list; the -1
        // then becomes item 0.
        cbGroup->setCurrentIndex(std::max(0, cbGroup->findText(result->Group, Qt::MatchFixedString)));
    }
    FillList(CurrentGroup());
    Audit(isNew ? AuditGroupCreated : AuditGroupChanged, result->Group);
    ReloadManager();
    UpdateButtons();
}

// Returns an empty string when the user cancels or the file is rejected, so callers need only that
// one test. The reason for a rejection is shown here.
QString TfrmQueryList::ChooseOtherStore()
{
    TOpenFileArgs args;
    args.DefaultExt = QStringLiteral("dat");
    args.FileName = QStringLiteral("Queries.dat");
    args.Filter = QStringLiteral("Файлы конфигурации (.dat)|*.dat|Все файлы|*.*");
    args.InitialDir = FLastDir.isEmpty() ? QDir::currentPath() : FLastDir;
    const QString file = GetPrompts().OpenFileName(args);
    if (file.isEmpty()) return {};
    // The folder is remembered even if the file is turned down below, so the next attempt starts
    // in the same place.
    FLastDir = QFileInfo(file).absolutePath();
    if (IsSameStoreFile(FStoreName, file)) {
        SetArrowCursor();
        ErrorBox(windowTitle(), EBadFileName(file).Message(), false);
        return {};
    }
    // Another kind of store holds no query descriptions.
    QString kind;
    if (!ReadStoreKind(file, kind)) return {};
    // A file with no kind recorded is let through; only a different, non-empty kind is rejected.
    if (!kind.isEmpty() && kind != T(QueryMsg::StoreKind)) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(CannotOpenFile) + file + T(NoQueriesInFile), mbOK, mrOk);
        return {};
    }
    return file;
}

void TfrmQueryList::Import()
{
    RequireAdministratorRight();
    const auto& dialog = QueryListDialogs().ImportQueries;
    if (!dialog) return NotYet(btnImport->text().remove(u'&'));
    const QString file = ChooseOtherStore();
    if (file.isEmpty()) return;
    auto chosen = dialog(this, file, *FBox);
    if (chosen.empty()) return;
    // The SQL that the import would make runnable is shown before a byte is written.
    {
        TfrmView view(this);
        view.setWindowTitle(T(ImportCaption) + QStringLiteral(" [") + file + u']');
        for (const auto& info : chosen) AddQueryText(view, info->FullName(), *info);
        view.Show();
    }
    QStringList names;
    for (const auto& info : chosen) names << info->FullName();
    if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(ImportAsk) + names.join(u'\n'), mbYes | mbNo,
                             mrNo) != mrYes)
        return;
    const int groupIndex = cbGroup->currentIndex();
    const TQueryInfo* last = nullptr;
    WithStore([&] {
        WriteUnit([&] {
            // With null as the old entry, each description is stored as a new one. The last stored
            // entry decides below which group and row are shown.
            for (const auto& info : chosen) last = FBox->Store(*info, nullptr);
        });
    });
    for (const auto& info : chosen) Audit(AuditCreated, info->Name);
    FillGroups();
    // Without a group, or with nothing stored, the whole list is shown; otherwise the view moves
    // to the group of the last imported query.
    if (groupIndex <= 0 || !last) {
        FillList(QString());
    } else {
        const QSignalBlocker block(cbGroup);
        cbGroup->setCurrentIndex(std::max(0, cbGroup->findText(last->Group, Qt::MatchFixedString)));
        FillList(CurrentGroup());
    }
    if (last) SelectRow(last);
    ReloadManager();
    UpdateButtons();
}

// Compares the SQL held by two query managers, not the entries in this window's list, so the
// selected group has no effect.
void TfrmQueryList::Compare()
{
    const QString file = ChooseOtherStore();
    if (file.isEmpty()) return;
    SetWaitCursor();
    // Lets pending repaints happen before the load, which may keep the window from responding.
    QApplication::processEvents();
    TQueryMan other;
    other.Path = file;
    try {
        other.Load();
    } catch (...) {
        SetArrowCursor();
        throw;
    }
    TfrmCompare window(this);
    window.setWindowTitle(T(CompareCaption) + FStoreName + T(CompareAnd) + file);
    bool shown = false;
    // One difference shown; false when the user ends the comparison.
    const auto show = [&](const QString& alias, const QString& mine, const QString& theirs) {
        shown = true;
        window.pnAlias->setText(alias);
        window.Memo1->setPlainText(mine);
        window.Memo2->setPlainText(theirs);
        SetArrowCursor();
        const bool next = window.exec() != TfrmCompare::ResultExit;
        SetWaitCursor();
        return next;
    };
    const QString absent = T(Absent);
    TQueryMan& man = FMan ? *FMan : QueryMan();
    bool go = true;
    // Two passes cover both sides. With A and B here and B and C in the other store, this pass
    // shows A against the "absent" text and B if its SQL differs; the next one shows only C, since
    // B is already done.
    for (int i = 0; go && i < man.Count(); ++i) {
        const QString& alias = man.Key(i);
        const TQueryInfo* theirs = other.FindQuery(alias);
        if (!theirs) go = show(alias, man.Item(i)->SQL, absent);
        else if (!SameQueryText(man.Item(i)->SQL, theirs->SQL)) go = show(alias, man.Item(i)->SQL, theirs->SQL);
    }
    for (int i = 0; go && i < other.Count(); ++i)
        if (!man.FindQuery(other.Key(i))) go = show(other.Key(i), absent, other.Item(i)->SQL);
    SetArrowCursor();
    // When the user has ended the comparison, no closing message appears, as not everything was
    // compared.
    if (!go) return;
    GetPrompts().Message(TMsgKind::Information, T(CompareDone), T(shown ? CompareEnd : NoDifferences), mbOK, mrOk);
}

void TfrmQueryList::ShowTexts()
{
    TfrmView view(this);
    view.setWindowTitle(T(AllQueries));
    // The texts come from the manager, so queries of all groups are listed, whatever the combo box
    // shows.
    const TQueryMan& man = FMan ? *FMan : QueryMan();
    for (int i = 0; i < man.Count(); ++i) AddQueryText(view, man.Key(i), *man.Item(i));
    view.Show();
}

// Has to run before the window is asked for through these hooks. The first one opens the window
// for management, the second for choosing a query, and the third is the command that picks the
// manager to show.
void InstallQueryList()
{
    InstallQueryListDialogs();
    QueryWindows().ShowQueryList = [](const QString& resolvedStore, TQueryMan& man) {
        TfrmQueryList window(QApplication::activeWindow(), resolvedStore, false);
        if (!window.Loaded()) return;
        // The constructor set the program-wide manager; this replaces it, so reloads and
        // comparisons use the caller's one.
        window.SetManager(&man);
        window.exec();
    };
    SetChooseQuery([](QString& alias, const QString& resolvedStore) {
        TfrmQueryList window(QApplication::activeWindow(), resolvedStore, true);
        if (!window.Loaded()) return false;
        window.SelectAlias(alias);
        // The alias is overwritten only after an accepted choice with a non-empty alias; in all
        // other cases the caller's value is kept.
        if (window.exec() != QDialog::Accepted || window.SelectedAlias().isEmpty()) return false;
        alias = window.SelectedAlias();
        return true;
    });
    SetCommandWindow(TCommandWindow::QueryList, [](const QString& store) {
        // No store name, or one that leads to the file already in use, opens the list over the
        // program's own manager, so changes reach the running program.
        if (store.isEmpty() || IsSameStoreFile(QueryMan().StorePath(), ResolveQueryStorePath(store))) {
            QueryMan().ShowQueryList(QueryMan().Path);
            return true;
        }
        // Another store: a manager of its own, read again after the window's changes.
        TQueryMan other;
        other.Path = store;
        try {
            // An EAbort from loading does not stop the command: the window is still opened for
            // that store. Other exceptions go on to the caller.
            other.Load();
        } catch (const EAbort&) {
        }
        other.ShowQueryList(store);
        return true;
    });
}
