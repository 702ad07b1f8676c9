/*
 * Runs the visual query builder window, where tables are dragged from a list onto an area, their
 * fields ticked and linked, columns arranged in a grid, and SQL built, run and saved. Widgets pass
 * the user's actions to Model, and Refresh, set as its OnChanged hook, brings panels, links and
 * grid back in line with it. Drags carry indexes plus a number unique to the window and are
 * resolved against the model. Drops act on a zero timer, after the drop event has ended.
 * TQBuilderDialog::Execute creates the window, runs it and copies out the text.
 */
#include "queries/forms/qb_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "platform/db/query.h"
#include "queries/forms/qb_dialogs.h"
#include "queries/qb_messages.h"
#include "queries/qb_results.h"
#include "queries/query_messages.h"

#include <QActionGroup>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

using namespace Qbuilder;

namespace {

// A drag taken or refused as it enters or moves over a control.
void TakeDrag(QDragMoveEvent* event, bool take)
{
    if (take)
        event->acceptProposedAction();
    else
        event->ignore();
}

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Separate formats keep the two kinds of drag apart: the area asks for a listed table, the field
// lists and the grid for a field.
const QString kTableMime = QStringLiteral("application/x-tramin-qb-table");
const QString kFieldMime = QStringLiteral("application/x-tramin-qb-field");

QFont PanelFont(const QFont& base, bool bold)
{
    // The constructor of TQBForm measures text with this same font for Model.Metrics, so a change
    // here alters the measured widths along with the drawn text.
    QFont font = base;
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// The pictures of a table's close and unlink buttons.
QIcon ButtonPicture(bool close)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1.5));
    if (close) {
        p.drawLine(3, 3, 8, 8);
        p.drawLine(8, 3, 3, 8);
    } else {
        // Two links of a chain and the cut between them.
        p.drawRoundedRect(QRectF(0.5, 4.5, 4.5, 3), 1.5, 1.5);
        p.drawRoundedRect(QRectF(7, 4.5, 4.5, 3), 1.5, 1.5);
        p.drawLine(5, 1, 7, 11);
    }
    return QIcon(pixmap);
}

quint64 NextToken()
{
    // Counting starts at 1 because toULongLong gives 0 for bytes it cannot read; such drag data
    // then matches no window's token.
    static std::atomic<quint64> next{1};
    return next++;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The builder.

TQBuilderDialog::~TQBuilderDialog() = default;

// Returns true only after OK, with SQL replaced by the text of the memo. A second call while the
// window is open, a cancelled database choice and Cancel all return false and leave SQL as it was.
bool TQBuilderDialog::Execute()
{
    if (QBForm) return false;
    auto form = std::make_unique<TQBForm>(this, Parent);
    QBForm = form.get();
    // Resets QBForm on each way out below, including an exception from OpenDatabase, which is not
    // caught here. Declared after form, it is destroyed first, so QBForm is already null when the
    // window itself goes.
    struct Clear {
        TQBuilderDialog* d;
        ~Clear() { d->QBForm = nullptr; }
    } clear{this};
    if (!Database.isEmpty())
        form->OpenDatabase(Database, SystemTables);
    else if (!form->SelectDatabase())
        return false;
    if (form->exec() != QDialog::Accepted) return false;
    // The memo can still be read after exec, since done clears the model but not the SQL text.
    const QString text = form->MemoSQL->toPlainText();
    // Splitting an empty text would give a list with one empty line, so that case is made an empty
    // list by hand.
    SQL = text.isEmpty() ? QStringList() : text.split(u'\n');
    return true;
}

// ---------------------------------------------------------------------------------------------
// A table's field list.

TQBLbx::TQBLbx(TQBForm* form, TQBTablePanel* panel) : QListWidget(panel), form_(form), panel_(panel)
{
    setFont(PanelFont(font(), false));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // Scroll bars are not needed because TQBTablePanel::Sync makes the list high enough for all
    // its fields.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // This signal reports changes of font or tooltip as well as ticks, and changes made in code
    // too. Sync therefore blocks the list's signals while it writes the model's state into the
    // items.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        form_->Model.SetTicked(panel_->Table(), row(item), item->checkState() == Qt::Checked);
    });
}

void TQBLbx::mousePressEvent(QMouseEvent* event)
{
    pressAt_ = event->position().toPoint();
    QListWidgetItem* item = itemAt(pressAt_);
    // The row stays -1 for another button or a press on empty space, and mouseMoveEvent then
    // starts no drag.
    pressRow_ = event->button() == Qt::LeftButton && item ? row(item) : -1;
    QListWidget::mousePressEvent(event);
}

void TQBLbx::mouseMoveEvent(QMouseEvent* event)
{
    // The base handler is not called on any path here, so the view neither starts a drag of its
    // own nor changes the selection as the mouse moves. The drag begins once the pointer has gone
    // the platform's start distance from the press.
    if (pressRow_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    const int dragged = pressRow_;
    // Cleared before exec, which runs its own event loop, so that one press starts at most one
    // drag.
    pressRow_ = -1;
    auto* drag = new QDrag(this);
    drag->setMimeData(form_->FieldDragData(panel_->Table(), dragged));
    drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
}

void TQBLbx::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TQBLbx::dragMoveEvent(QDragMoveEvent* event)
{
    // DraggedField needs somewhere to write its answer; while hovering only its verdict matters.
    // The field's own table is not refused here.
    TQBTable* table = nullptr;
    int index = 0;
    TakeDrag(event, form_->DraggedField(event->mimeData(), table, index));
}

void TQBLbx::dropEvent(QDropEvent* event)
{
    TQBTable* source = nullptr;
    int index = 0;
    if (!form_->DraggedField(event->mimeData(), source, index)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The position is copied now because the event does not outlive this handler, while the model
    // step runs later.
    const int y = event->position().toPoint().y();
    TQBTable* target = panel_->Table();
    // The model may free this list's panel in the step: act once the drop has ended.
    QTimer::singleShot(0, form_, [form = form_, source, index, target, y] {
        // Either table may have left the model between the drop and this call. PanelOf looks the
        // pointers up without following them, so a table that is gone gives null and the drop is
        // skipped.
        if (form->PanelOf(source) && form->PanelOf(target)) form->Model.DropField(source, index, target, y);
    });
}

// ---------------------------------------------------------------------------------------------
// A table's panel.

TQBTablePanel::TQBTablePanel(TQBForm* form, TQBTable* table, QWidget* area) : QFrame(area), form_(form), table_(table)
{
    setObjectName(QStringLiteral("QBTable_") + table->Description->TableName);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setFont(PanelFont(font(), true));
    FieldList = new TQBLbx(form, this);
    FieldList->setObjectName(QStringLiteral("FieldList"));
    const auto button = [this](const char16_t* hint, bool close, const char* name) {
        auto* b = Named(new QToolButton(this), name);
        b->setToolTip(T(hint));
        b->setIcon(ButtonPicture(close));
        b->setIconSize(QSize(10, 10));
        b->setAutoRaise(true);
        b->setFixedSize(12, 12);
        return b;
    };
    CloseButton = button(QbMsg::HintClose, true, "CloseButton");
    UnlinkButton = button(QbMsg::HintUnlink, false, "UnlinkButton");
    connect(CloseButton, &QToolButton::clicked, this, [this] { form_->Model.CloseTable(table_); });
    connect(UnlinkButton, &QToolButton::clicked, this, [this] { form_->Model.UnlinkTable(table_); });
    // Sync places and fills the child widgets, so it has to come after all of them have been
    // created.
    Sync();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    show();
}

// Copies position, ticks and link marks from the table into the widgets, in that direction only.
// It runs when the panel is created and again on each Refresh while the table exists.
void TQBTablePanel::Sync()
{
    const QRect& bounds = table_->Bounds;
    setGeometry(bounds);
    setToolTip(table_->Description->GetDescription());
    // The list takes ItemHeight per field plus 4 pixels and sits one pixel above the panel's lower
    // edge. With 5 fields of 16 it is 84 high, and in a panel 110 high its top is 110 - 1 - 84 =
    // 25, leaving the title strip above.
    const int listHeight = table_->ItemHeight * table_->FieldCount() + 4;
    FieldList->setGeometry(1, bounds.height() - 1 - listHeight, bounds.width() - 2, listHeight);
    // The buttons are 12 wide and stand side by side: this one covers width - 16 to width - 4, the
    // other width - 28 to width - 16.
    CloseButton->move(bounds.width() - 16, 4);
    UnlinkButton->move(bounds.width() - 28, 4);
    // Without the block, setCheckState below would fire itemChanged and send the ticks back to the
    // model in the middle of a refresh.
    const QSignalBlocker block(FieldList);
    // Rows are rebuilt only when their number differs. Otherwise the items stay, along with the
    // current selection, and just ticks and fonts are brought up to date.
    if (FieldList->count() != table_->FieldCount()) {
        FieldList->clear();
        for (int i = 0; i < table_->FieldCount(); ++i) {
            auto* item = new QListWidgetItem(table_->Fields[size_t(i)].Text, FieldList);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
            item->setToolTip(table_->Field(i)->GetDescription());
            item->setSizeHint(QSize(bounds.width() - 4, table_->ItemHeight));
        }
    }
    const QFont regular = PanelFont(font(), false);
    const QFont bold = PanelFont(font(), true);
    for (int i = 0; i < FieldList->count(); ++i) {
        QListWidgetItem* item = FieldList->item(i);
        item->setCheckState(table_->Ticked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
        // A field with a link flag is shown in bold.
        item->setFont(table_->LinkFlags[size_t(i)] ? bold : regular);
    }
}

void TQBTablePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setFont(PanelFont(font(), true));
    // The title is 34 narrower than the panel and starts at 4, so it ends at width - 30, two
    // pixels short of the unlink button. Moving the buttons in Sync means changing this width too.
    const QRect title(4, 4, width() - 34, 14);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, table_->Caption());
}

void TQBTablePanel::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button brings the table to the front; only the left one goes on to start a move.
    form_->Model.BringToFront(table_);
    if (event->button() != Qt::LeftButton) return;
    // Global coordinates keep the distance independent of the panel's own position.
    pressAt_ = event->globalPosition().toPoint();
    moving_ = true;
    // The band belongs to the area, since a child of the panel would be clipped at the panel's
    // edges. It is created at the first press and reused; the panel itself stays put until the
    // button is released.
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, parentWidget());
    band_->setGeometry(geometry());
    band_->show();
}

void TQBTablePanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!moving_) return;
    // Each step starts from the panel's unchanged geometry, so rounding or clamping does not add
    // up over many moves.
    QRect moved = geometry().translated(event->globalPosition().toPoint() - pressAt_);
    const QRect area = parentWidget()->rect();
    // Keeps the outline inside the area: in an area 600 wide, a panel 150 wide may have x from 0
    // to 450. The inner max covers a panel larger than the area, where the upper limit would turn
    // negative and std::clamp would get its bounds in the wrong order.
    moved.moveTo(std::clamp(moved.x(), 0, std::max(0, area.width() - moved.width())),
                 std::clamp(moved.y(), 0, std::max(0, area.height() - moved.height())));
    band_->setGeometry(moved);
}

void TQBTablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (band_) band_->hide();
    const QPoint delta = event->globalPosition().toPoint() - pressAt_;
    // A plain click has a zero distance and counts as no move, as does the release of another
    // button; such a release just routes the table's links again.
    const bool moved = moving_ && event->button() == Qt::LeftButton && !delta.isNull();
    moving_ = false;
    if (moved)
        form_->Model.MoveTable(table_, delta, parentWidget()->rect());
    else
        form_->Model.RouteLinksOf(table_);
    // Called directly so that the panel and the lines are redrawn whether or not the step above
    // has reported a change.
    form_->Refresh();
}

// ---------------------------------------------------------------------------------------------
// The model area.

TQBArea::TQBArea(TQBForm* form) : QWidget(form), form_(form)
{
    setObjectName(QStringLiteral("QBArea"));
    setAcceptDrops(true);
    // A plain QWidget does not paint its own background; with this flag Qt fills it with the
    // palette's Window colour, set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 255));
    setPalette(pal);
}

void TQBArea::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    for (const auto& link : form_->Model.Links()) {
        // Each route needs at least one point by the time of painting, because its first and last
        // points are read for the end marks. The points are in the area's own coordinates.
        const std::vector<QPoint>& line = link->Route.Line;
        p.drawPolyline(line.data(), int(line.size()));
        // A small mark at each end, on its table's edge.
        p.setBrush(Qt::black);
        p.drawEllipse(line.front(), 2, 2);
        p.drawEllipse(line.back(), 2, 2);
        p.setBrush(Qt::NoBrush);
    }
}

void TQBArea::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Any mouse button opens the menu. Table panels are child widgets that handle their own
    // presses, so a line running beneath a panel cannot be hit there.
    if (TQBLink* link = form_->Model.LinkAt(at)) form_->OpenLinkMenu(link, event->globalPosition().toPoint());
}

void TQBArea::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TQBArea::dragMoveEvent(QDragMoveEvent* event) { TakeDrag(event, form_->DraggedListIndex(event->mimeData()) >= 0); }

void TQBArea::dropEvent(QDropEvent* event)
{
    const int index = form_->DraggedListIndex(event->mimeData());
    if (index < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    // The index and position are copied into the call, which runs after the drop has ended. With
    // the form as its context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, form_, [form = form_, index, at] { form->Model.InsertTable(index, at); });
}

// ---------------------------------------------------------------------------------------------
// The table list and the grid.

TQBTableList::TQBTableList(TQBForm* form) : QListWidget(form), form_(form)
{
    setObjectName(QStringLiteral("QBTables"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Replaces the view's standard drag, so that the data carries this window's token and the row, as
// DraggedListIndex expects. Qt deletes the drag object itself.
void TQBTableList::startDrag(Qt::DropActions)
{
    if (currentRow() < 0) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(form_->TableDragData(currentRow()));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

TQBGrid::TQBGrid(TQBForm* form) : QTableWidget(kQBRowCount, 2, form), form_(form)
{
    setObjectName(QStringLiteral("QBGrid"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(18);
    horizontalHeader()->setSectionsMovable(true);
    // The header has blank labels and is this low because it serves merely as a grip for moving
    // and resizing columns.
    horizontalHeader()->setFixedHeight(8);
    horizontalHeader()->setMinimumSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void TQBGrid::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

// While hovering, only a table from this window's list is refused. Whether the data really holds a
// field is decided in dropEvent.
void TQBGrid::dragMoveEvent(QDragMoveEvent* event) { TakeDrag(event, form_->DraggedListIndex(event->mimeData()) < 0); }

void TQBGrid::dropEvent(QDropEvent* event)
{
    TQBTable* table = nullptr;
    int index = 0;
    if (!form_->DraggedField(event->mimeData(), table, index)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QTimer::singleShot(0, form_, [form = form_, table, index] {
        // As in TQBLbx::dropEvent, the table may be gone by the time this runs.
        if (form->PanelOf(table)) form->Model.DropFieldOnGrid(table, index);
    });
}

// Mouse events of the cells come through here before the view handles them. A right press or a
// left double click opens the menu of the cell beneath and is used up by returning true, even
// outside the cells; anything else takes the normal path.
bool TQBGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool opens = (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) ||
                           (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton);
        if (opens) {
            const QModelIndex at = indexAt(mouse->position().toPoint());
            if (at.isValid()) form_->OpenCellMenu(at.column(), at.row(), mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QTableWidget::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The window.

TQBForm::TQBForm(TQBuilderDialog* dialog, QWidget* parent)
    : QDialog(parent), QBDialog(dialog), Model(*dialog), token_(NextToken())
{
    setObjectName(QStringLiteral("QBForm"));
    setWindowTitle(T(QbMsg::FormCaption));
    resize(820, 600);

    Panel1 = Named(new QWidget(this), "Panel1");
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    const auto tool = [&](const char* name, const char16_t* hint, QStyle::StandardPixmap picture) {
        auto* b = Named(new QToolButton(Panel1), name);
        b->setToolTip(T(hint));
        b->setIcon(style()->standardIcon(picture));
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    btnDB = tool("btnDB", QbMsg::HintDB, QStyle::SP_DriveHDIcon);
    btnNew = tool("btnNew", QbMsg::HintNew, QStyle::SP_FileIcon);
    btnOpen = tool("btnOpen", QbMsg::HintOpen, QStyle::SP_DialogOpenButton);
    btnSave = tool("btnSave", QbMsg::HintSave, QStyle::SP_DialogSaveButton);
    bar->addSpacing(8);
    btnPages = tool("btnPages", QbMsg::HintPages, QStyle::SP_TitleBarShadeButton);
    btnTables = tool("btnTables", QbMsg::HintTables, QStyle::SP_FileDialogListView);
    bar->addSpacing(8);
    btnSQL = tool("btnSQL", QbMsg::HintSQL, QStyle::SP_FileDialogContentsView);
    // A tool button in its default style shows its text only when it has no icon, so the icon
    // given by the helper is removed again.
    btnSQL->setIcon(QIcon());
    btnSQL->setText(T(QbMsg::SqlButton));
    btnResults = tool("btnResults", QbMsg::HintResults, QStyle::SP_MediaPlay);
    btnSaveResults = tool("btnSaveResults", QbMsg::HintSaveResults, QStyle::SP_DialogSaveButton);
    // Running is enabled once the memo holds text, saving once a query has been run.
    btnResults->setEnabled(false);
    btnSaveResults->setEnabled(false);
    bar->addStretch(1);

    HSplitter = Named(new QSplitter(Qt::Vertical, this), "HSplitter");
    VSplitter = Named(new QSplitter(Qt::Horizontal, HSplitter), "VSplitter");
    QBScroll = Named(new QScrollArea(VSplitter), "QBScroll");
    QBArea = new TQBArea(this);
    QBScroll->setWidget(QBArea);
    // The area fills the visible part but does not shrink below the minimum size that Refresh
    // sets, and that is when scroll bars appear.
    QBScroll->setWidgetResizable(true);
    QBTables = new TQBTableList(this);
    VSplitter->addWidget(QBScroll);
    VSplitter->addWidget(QBTables);
    VSplitter->setStretchFactor(0, 1);
    VSplitter->setSizes({620, 180});

    Pages = Named(new QTabWidget(HSplitter), "Pages");
    TabColumns = Named(new QWidget(Pages), "TabColumns");
    QBGrid = new TQBGrid(this);
    // The grid is built with the form as parent, as its constructor requires, and then moved to
    // its page.
    QBGrid->setParent(TabColumns);
    (new QVBoxLayout(TabColumns))->addWidget(QBGrid);
    TabColumns->layout()->setContentsMargins(0, 0, 0, 0);
    TabSQL = Named(new QWidget(Pages), "TabSQL");
    MemoSQL = Named(new QPlainTextEdit(TabSQL), "MemoSQL");
    (new QVBoxLayout(TabSQL))->addWidget(MemoSQL);
    TabSQL->layout()->setContentsMargins(0, 0, 0, 0);
    TabResults = Named(new QWidget(Pages), "TabResults");
    ResDBGrid = Named(new QTableView(TabResults), "ResDBGrid");
    (new QVBoxLayout(TabResults))->addWidget(ResDBGrid);
    TabResults->layout()->setContentsMargins(0, 0, 0, 0);
    results_ = new QStandardItemModel(this);
    ResDBGrid->setModel(results_);
    ResDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResDBGrid->setWordWrap(false);
    ResDBGrid->verticalHeader()->setDefaultSectionSize(ResDBGrid->fontMetrics().height() + 6);
    Pages->addTab(TabColumns, T(QbMsg::PageColumns));
    Pages->addTab(TabSQL, T(QbMsg::PageSQL));
    Pages->addTab(TabResults, T(QbMsg::PageResults));
    HSplitter->addWidget(VSplitter);
    HSplitter->addWidget(Pages);
    HSplitter->setStretchFactor(0, 1);
    HSplitter->setSizes({400, 170});

    auto* buttonsPanel = Named(new QWidget(this), "ButtonsPanel");
    BitBtn1 = Named(new QPushButton(T(QbMsg::Ok), buttonsPanel), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(T(QbMsg::Cancel), buttonsPanel), "BitBtn2");
    auto* buttons = new QHBoxLayout(buttonsPanel);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(HSplitter, 1);
    layout->addWidget(buttonsPanel);

    // The metrics are captured by value in the lambdas below, since these outlive the constructor.
    // Model.Metrics has to be complete before a table can be placed, hence before any database is
    // opened.
    const QFontMetrics bold(PanelFont(font(), true));
    const QFontMetrics grid(QBGrid->font());
    Model.Metrics.ItemHeight = 16;
    Model.Metrics.CheckWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
    Model.Metrics.BoldTextWidth = [bold](const QString& text) { return bold.horizontalAdvance(text); };
    // A cell draws its text inside margins of its own.
    Model.Metrics.GridTextWidth = [grid](const QString& text) { return grid.horizontalAdvance(text) + 8; };
    Model.OnChanged = [this] { Refresh(); };

    BuildMenus();
    connect(btnDB, &QToolButton::clicked, this, [this] { SelectDatabase(); });
    connect(btnNew, &QToolButton::clicked, this, [this] { ClearModel(true); });
    connect(btnOpen, &QToolButton::clicked, this, [this] { OpenModel(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveModel(); });
    connect(btnPages, &QToolButton::clicked, this, [this] { Pages->setVisible(!Pages->isVisible()); });
    connect(btnTables, &QToolButton::clicked, this, [this] { QBTables->setVisible(!QBTables->isVisible()); });
    connect(btnSQL, &QToolButton::clicked, this, [this] { BuildSql(); });
    connect(MemoSQL, &QPlainTextEdit::textChanged, this, [this] {
        // settingSql_ is up while the program itself writes the memo, so sqlEdited_ records typing
        // by the user only. The button's state is updated in both cases.
        if (!settingSql_) sqlEdited_ = true;
        btnResults->setEnabled(!MemoSQL->document()->isEmpty());
    });
    connect(btnResults, &QToolButton::clicked, this, [this] { RunSql(); });
    connect(btnSaveResults, &QToolButton::clicked, this, [this] { SaveResults(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // SQL typed by the user is kept as it is. Otherwise the text is built once more, so that
        // the last changes to the model are in it.
        if (!sqlEdited_) BuildSql();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(QBGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // RefreshGrid moves sections back into order itself; those moves must not reach the model
        // as if the user had made them.
        if (refreshing_) return;
        // Waits until the header has finished its own move, because either branch may rearrange
        // the sections again.
        QTimer::singleShot(0, this, [this, from, to] {
            // Column 0 is fixed: a move from 3 to 1 goes to the model, while one from 0 to 2 is
            // simply undone by RefreshGrid. As the view's order is restored after each move,
            // visual positions equal the model's column numbers.
            if (from >= 1 && to >= 1 && !Model.IsEmpty())
                Model.MoveColumn(from, to);
            else
                RefreshGrid();
        });
    });
    connect(QBGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int width) {
        // Widths set during a refresh come from the model already; only the user's resizing is
        // reported back.
        if (!refreshing_) Model.SetColumnWidth(logical, width);
    });
    Refresh();
}

TQBForm::~TQBForm()
{
    // Model is a member and is destroyed after this body. With the hook gone, nothing it does
    // while being destroyed can call Refresh on a window that is half taken down.
    Model.OnChanged = nullptr;
}

// Builds each menu once. The actions read PopupCol and menuLink_ when triggered, so OpenCellMenu
// and OpenLinkMenu must set these before the menu is shown.
void TQBForm::BuildMenus()
{
    mnuTbl = Named(new QMenu(this), "mnuTbl");
    connect(mnuTbl->addAction(T(QbMsg::MenuDelete)), &QAction::triggered, this,
            [this] { Model.DeleteColumnByMenu(PopupCol); });
    const auto toggle = [this](QMenu*& menu, const char* name, const char16_t* caption, TQBMenu kind) {
        menu = Named(new QMenu(this), name);
        QAction* a = menu->addAction(T(caption));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, kind] { Model.ChooseMenuItem(PopupCol, kind); });
    };
    toggle(mnuShow, "mnuShow", QbMsg::MenuShow, TQBMenu::Show);
    toggle(mnuGroup, "mnuGroup", QbMsg::MenuGroup, TQBMenu::Group);
    const auto choice = [this](QMenu*& menu, const char* name, const auto& items, TQBMenu kind) {
        menu = Named(new QMenu(this), name);
        auto* group = new QActionGroup(menu);
        for (size_t i = 0; i < items.size(); ++i) {
            QAction* a = menu->addAction(T(items[i].Caption));
            a->setCheckable(true);
            // Tags count from 1 and equal the number passed to ChooseMenuItem below. OpenCellMenu
            // relies on this when it looks for the item to tick.
            a->setData(int(i) + 1);
            // An action group is exclusive by default, so ticking one item clears the others.
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, kind, tag = int(i) + 1] { Model.ChooseMenuItem(PopupCol, kind, tag); });
            if (i == 0) menu->addSeparator();
        }
    };
    choice(mnuSort, "mnuSort", kSortMenu, TQBMenu::Sort);
    choice(mnuFunc, "mnuFunc", kFuncMenu, TQBMenu::Func);
    LinkMenu = Named(new QMenu(this), "LinkMenu");
    QAction* name = LinkMenu->addAction(QString());
    name->setObjectName(QStringLiteral("mnuLinkName"));
    name->setEnabled(false);
    LinkMenu->addSeparator();
    QAction* options = LinkMenu->addAction(T(QbMsg::LinkOptions));
    options->setObjectName(QStringLiteral("mnuOptions"));
    QAction* unlink = LinkMenu->addAction(T(QbMsg::LinkUnlink));
    unlink->setObjectName(QStringLiteral("mnuUnlink"));
    // The link may have been removed while its menu was open. The stored pointer is therefore only
    // compared with the links the model still holds, and null is returned when it is not among
    // them.
    const auto current = [this]() -> TQBLink* {
        for (const auto& l : Model.Links())
            if (l.get() == menuLink_) return menuLink_;
        return nullptr;
    };
    connect(options, &QAction::triggered, this, [this, current] {
        if (TQBLink* link = current()) EditLink(link);
    });
    connect(unlink, &QAction::triggered, this, [this, current] {
        if (TQBLink* link = current()) Model.RemoveLink(link);
    });
}

void TQBForm::OpenDatabase(const QString& name, bool systemTables)
{
    // Comes first so that an exception leaves the dialog's Database, the window title and the
    // table list as they were.
    Model.OpenDatabase(name, systemTables);
    QBDialog->Database = name;
    QBDialog->SystemTables = systemTables;
    setWindowTitle(T(QbMsg::FormCaption) + QStringLiteral(" [") + name + u']');
    QBTables->clear();
    for (int i = 0; i < int(Model.TableList.size()); ++i) {
        // Row i of the list stands for entry i of Model.TableList. Table drags carry this row
        // number as the index for InsertTable, so the list must not be sorted or filtered on its
        // own.
        auto* item = new QListWidgetItem(Model.TableList[size_t(i)].Text, QBTables);
        item->setToolTip(Model.TableList[size_t(i)].Object->GetDescription());
    }
    if (QBTables->count() > 0) QBTables->setCurrentRow(0);
    // Before the window is shown the splitter has no final width; showEvent does the fitting then.
    if (isVisible()) FitTableList();
}

void TQBForm::FitTableList()
{
    // The list as wide as its longest caption, within half the window: the dictionary's
    // captions carry the table's name after its description.
    const int wanted = QBTables->sizeHintForColumn(0) + QBTables->verticalScrollBar()->sizeHint().width() + 8;
    const int total = VSplitter->width();
    // With a splitter 800 wide and 300 wanted, the list gets 300 and the area 500. At 250 the
    // upper limit rises from 125 to 160, so the clamp's bounds stay in order, and the area is
    // asked for at least 100.
    const int list = std::clamp(wanted, 160, std::max(160, total / 2));
    VSplitter->setSizes({std::max(100, total - list), list});
}

// False means that the user cancelled, and nothing has changed. A database that fails to open
// gives a message but still returns true, so Execute goes on to show the window, where another can
// be chosen. The old model is cleared before the attempt and does not come back on failure.
bool TQBForm::SelectDatabase()
{
    TQBDatabaseDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QString name = dialog.DatabaseName();
    ClearModel(true);
    try {
        OpenDatabase(name, dialog.SystemTables());
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
    }
    return true;
}

void TQBForm::ClearModel(bool clearSql)
{
    Model.ClearModel();
    if (clearSql) {
        // clear makes the memo emit textChanged; the flag keeps that from counting as an edit by
        // the user. sqlEdited_ is then reset, so the next OK builds the text from the model.
        settingSql_ = true;
        MemoSQL->clear();
        settingSql_ = false;
        sqlEdited_ = false;
    }
    Pages->setCurrentWidget(TabColumns);
}

void TQBForm::BuildSql()
{
    const QStringList lines = Model.SqlText();
    // When the model yields no SQL, the memo keeps its text and the current page stays in front.
    if (lines.isEmpty()) return;
    settingSql_ = true;
    MemoSQL->setPlainText(lines.join(u'\n'));
    settingSql_ = false;
    // The text now comes from the model, so earlier typing has been replaced and no longer needs
    // keeping.
    sqlEdited_ = false;
    Pages->setCurrentWidget(TabSQL);
}

std::function<QString(QWidget*, bool)> TQBForm::ChooseModelFile = [](QWidget* parent, bool save) {
    QFileDialog dialog(parent, T(save ? QbMsg::ModelSaveCaption : QbMsg::ModelOpenCaption), QString(),
                       T(QbMsg::ModelFilter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("qb"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                    : QString();
};

void TQBForm::RunSql()
{
    const QString text = MemoSQL->toPlainText();
    if (text.isEmpty()) return;
    results_->clear();
    // Replaces and frees the query of the previous run. The new one is kept after this method
    // returns because SaveResults writes from it.
    ResQuery = std::make_unique<TQuery>();
    ResQuery->DatabaseName = Model.Database;
    for (const QString& line : text.split(u'\n')) ResQuery->SQL << line;
    try {
        ResQuery->Open();
        QStringList names;
        for (int i = 0; i < ResQuery->Fields().Count(); ++i) names << ResQuery->Fields()[i].FieldName();
        results_->setColumnCount(int(names.size()));
        results_->setHorizontalHeaderLabels(names);
        // Reads the whole result into memory as text, one item per field. The item model takes
        // ownership of the items with appendRow.
        for (; !ResQuery->Eof(); ResQuery->Next()) {
            QList<QStandardItem*> row;
            for (int i = 0; i < ResQuery->Fields().Count(); ++i) row << new QStandardItem(ResQuery->Fields()[i].AsString());
            results_->appendRow(row);
        }
        // The loop has left the cursor at the end; this returns the query that is kept to its
        // first record.
        ResQuery->First();
        ResDBGrid->resizeColumnsToContents();
    } catch (const Exception& e) {
        // An error may strike halfway through the rows. The query and the partly filled table are
        // both dropped, so that SaveResults finds no query and says so.
        ResQuery.reset();
        results_->clear();
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
    }
    Pages->setCurrentWidget(TabResults);
    btnSaveResults->setEnabled(true);
}

std::function<QString(QWidget*, int&)> TQBForm::ChooseResultFile = [](QWidget* parent, int& filterIndex) {
    QFileDialog dialog(parent, T(QbMsg::ResultSaveCaption), QString(), T(QbMsg::ResultFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("dbf"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // The suffix added to a name typed without one follows the chosen filter: txt for a filter
        // that contains *.txt, otherwise dbf.
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.txt")) ? QStringLiteral("txt") : QStringLiteral("dbf"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // Set only when a file was chosen; after a cancel the caller's value is left alone.
    filterIndex = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    return dialog.selectedFiles().front();
};

void TQBForm::SaveResults()
{
    // The button is enabled after a failed run as well, so a missing or closed query has to be
    // caught here.
    if (!ResQuery || !ResQuery->Active()) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(QbMsg::NoResult), mbOK, mrOk);
        return;
    }
    int filter = 0;
    const QString name = ChooseResultFile(this, filter);
    if (name.isEmpty()) return;
    try {
        Qbuilder::SaveQueryResult(*ResQuery, name, Qbuilder::ResultKindOf(name, filter));
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
    }
}

Qbuilder::TQBLayout TQBForm::Layout() const
{
    Qbuilder::TQBLayout l;
    l.Maximized = isMaximized();
    const QRect g = geometry();
    l.Top = g.top(), l.Left = g.left(), l.Height = g.height(), l.Width = g.width();
    // isHidden tells whether the list itself was switched off. isVisible would also be false while
    // the window around it is not shown.
    l.TablesShown = !QBTables->isHidden();
    l.TablesWidth = QBTables->width();
    l.PagesShown = !Pages->isHidden();
    l.PagesHeight = Pages->height();
    return l;
}

void TQBForm::SetLayout(const Qbuilder::TQBLayout& l)
{
    if (l.Maximized) {
        showMaximized();
    } else {
        if (isMaximized()) showNormal();
        // Sizes from a file are raised to at least 200 by 150, so a tiny or negative value still
        // gives a window that can be used.
        setGeometry(l.Left, l.Top, std::max(l.Width, 200), std::max(l.Height, 150));
    }
    QBTables->setVisible(l.TablesShown);
    Pages->setVisible(l.PagesShown);
    const QList<int> across = VSplitter->sizes();
    // A stored width of zero or less leaves the splitter alone. Otherwise the total is kept: sizes
    // of 620 and 180 with a stored width of 250 become 550 and 250. A width above the total leaves
    // 0 for the area. The pages below are treated alike.
    if (across.size() == 2 && l.TablesWidth > 0) {
        const int total = across[0] + across[1];
        VSplitter->setSizes({std::max(0, total - l.TablesWidth), l.TablesWidth});
    }
    const QList<int> down = HSplitter->sizes();
    if (down.size() == 2 && l.PagesHeight > 0) {
        const int total = down[0] + down[1];
        HSplitter->setSizes({std::max(0, total - l.PagesHeight), l.PagesHeight});
    }
}

void TQBForm::SaveModel()
{
    const QString name = ChooseModelFile(this, true);
    if (name.isEmpty()) return;
    TStringList lines;
    // The window's layout goes into the file with the model, and OpenModel hands it to SetLayout.
    for (const QString& line : Model.ModelFileLines(Layout())) lines.Add(line);
    try {
        lines.SaveToFile(name);
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
    }
}

void TQBForm::OpenModel()
{
    const QString name = ChooseModelFile(this, false);
    if (name.isEmpty()) return;
    QStringList lines;
    try {
        TStringList read;
        read.LoadFromFile(name);
        for (int i = 0; i < read.Count(); ++i) lines << read[i];
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
        return;
    }
    Qbuilder::TQBModelFile file;
    // Reading, parsing and the question below all come before ClearModel, so the current model
    // survives a file that cannot be used and a refusal by the user.
    if (!Qbuilder::ParseModelFile(lines, QFileInfo(name).fileName(), file)) return;
    // Another database than the window's is opened only when the user agrees.
    if (file.Database.compare(Model.Database, Qt::CaseInsensitive) != 0 &&
        GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(QbMsg::OpenModelDatabase).arg(file.Database),
                             mbYes | mbNo, mrNo) != mrYes)
        return;
    // From here on the old model is gone. The database is opened again even when it is the same
    // one, and if that fails the window stays empty in its new layout, because nothing can be
    // built without the tables.
    ClearModel(true);
    SetLayout(file.Layout);
    try {
        OpenDatabase(file.Database, file.SystemTables);
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), e.Message(), mbOK, mrOk);
        return;
    }
    const QList<int> skipped = Model.BuildModelFile(file);
    // Skipped entries lead to a warning only; what was built from the rest of the file stays.
    if (!skipped.isEmpty())
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), Qbuilder::DamagedModelMessage(skipped), mbOK, mrOk);
}

QMimeData* TQBForm::TableDragData(int listIndex) const
{
    auto* data = new QMimeData;
    // Window 7 and row 3 give "7:3". The drag carries numbers rather than pointers, so the
    // receiver can check them against the model.
    data->setData(kTableMime, QByteArray::number(token_) + ':' + QByteArray::number(listIndex));
    return data;
}

QMimeData* TQBForm::FieldDragData(const TQBTable* table, int index) const
{
    auto* data = new QMimeData;
    // Window 7, table 0 and field 4 give "7:0:4". The table's number is its place in
    // Model.Tables() at the start of the drag.
    data->setData(kFieldMime, QByteArray::number(token_) + ':' + QByteArray::number(Model.IndexOf(table)) + ':' +
                                  QByteArray::number(index));
    return data;
}

int TQBForm::DraggedListIndex(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kTableMime)) return -1;
    const QList<QByteArray> parts = data->data(kTableMime).split(':');
    // The token rejects a drag that began in another builder window, whose numbers would point at
    // unrelated tables here.
    if (parts.size() != 2 || parts[0].toULongLong() != token_) return -1;
    bool ok = false;
    const int index = parts[1].toInt(&ok);
    return ok && Model.ListedTable(index) ? index : -1;
}

bool TQBForm::DraggedField(const QMimeData* data, TQBTable*& table, int& index) const
{
    if (!data || !data->hasFormat(kFieldMime)) return false;
    const QList<QByteArray> parts = data->data(kFieldMime).split(':');
    // table and index can be relied on only when the result is true: index may already be
    // overwritten when a later check fails.
    if (parts.size() != 3 || parts[0].toULongLong() != token_) return false;
    bool okTable = false, okIndex = false;
    const int t = parts[1].toInt(&okTable);
    index = parts[2].toInt(&okIndex);
    // The table number is checked before it is used, as a table may have been closed since the
    // drag began; the field number is checked against that table below.
    if (!okTable || !okIndex || t < 0 || t >= int(Model.Tables().size())) return false;
    table = Model.Tables()[size_t(t)].get();
    return index >= 0 && index < table->FieldCount();
}

void TQBForm::OpenCellMenu(int col, int row, const QPoint& globalPos)
{
    const TQBMenuChoice choice = Model.MenuFor(col, row);
    QMenu* menu = nullptr;
    switch (choice.Menu) {
    case TQBMenu::Table: menu = mnuTbl; break;
    case TQBMenu::Show: menu = mnuShow; break;
    case TQBMenu::Group: menu = mnuGroup; break;
    case TQBMenu::Sort: menu = mnuSort; break;
    case TQBMenu::Func: menu = mnuFunc; break;
    case TQBMenu::None: return;
    }
    // popup returns at once and the choice comes later, so the column has to be remembered in a
    // field for the menu's actions.
    PopupCol = col;
    if (choice.Menu == TQBMenu::Show || choice.Menu == TQBMenu::Group) {
        menu->actions().constFirst()->setChecked(choice.Ticked == 1);
    } else if (choice.Menu == TQBMenu::Sort || choice.Menu == TQBMenu::Func) {
        // Tags count from 1 and Ticked from 0 here, so Ticked 0 ticks the item with tag 1. The
        // separators are entries of the menu too and are passed over.
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) a->setChecked(a->data().toInt() == choice.Ticked + 1);
    }
    menu->popup(globalPos);
}

void TQBForm::OpenLinkMenu(TQBLink* link, const QPoint& globalPos)
{
    menuLink_ = link;
    // The first entry is a disabled line used as a heading; it gets this link's name each time the
    // menu opens.
    for (QAction* a : LinkMenu->actions())
        if (a->objectName() == QLatin1String("mnuLinkName")) a->setText(link->MenuName);
    LinkMenu->popup(globalPos);
}

void TQBForm::EditLink(TQBLink* link)
{
    TQBLinkDialog dialog(*link, this);
    // The link is used again after the modal dialog has closed, so it must still be in the model
    // then.
    if (dialog.exec() == QDialog::Accepted) Model.SetLinkOptions(link, dialog.LinkOperator(), dialog.LinkType());
}

TQBTablePanel* TQBForm::PanelOf(const TQBTable* table) const
{
    // The pointer serves merely as a key and is not followed, so asking about a table that has
    // already been freed is allowed. A panel that was destroyed also gives null.
    const auto it = panels_.find(table);
    return it == panels_.end() ? nullptr : it->second.data();
}

void TQBForm::Refresh()
{
    // Creating and syncing widgets can lead back here through signals or the model's hook; a
    // nested call ends at once and leaves the work to the outer one.
    if (refreshing_) return;
    refreshing_ = true;
    // Panels of tables gone from the model go; new tables get theirs.
    for (auto it = panels_.begin(); it != panels_.end();) {
        if (Model.IndexOf(it->first) < 0) {
            if (it->second) {
                it->second->hide();
                // Deletion is put off because the panel may be handling an event at this very
                // moment, such as the click on its own close button. Hiding it takes it off the
                // screen right away.
                it->second->deleteLater();
            }
            it = panels_.erase(it);
        } else {
            ++it;
        }
    }
    QRect used;
    for (const auto& table : Model.Tables()) {
        // The lookup adds an empty slot for a new table, which then gets a panel; the panel's
        // constructor calls Sync itself.
        QPointer<TQBTablePanel>& slot = panels_[table.get()];
        if (!slot)
            slot = new TQBTablePanel(this, table.get(), QBArea);
        else
            slot->Sync();
        // Raising the panels in the model's order leaves the last table of Model.Tables() on top.
        slot->raise();
        used |= table->Bounds;
    }
    // Leaves a margin beyond the outermost tables. One table at (30, 10) sized 150 by 100 has
    // right 179 and bottom 109, so the area needs at least 199 by 129. Without tables the minimum
    // drops to zero.
    QBArea->setMinimumSize(used.isEmpty() ? QSize(0, 0) : QSize(used.right() + 20, used.bottom() + 20));
    RefreshGrid();
    QBArea->update();
    refreshing_ = false;
}

void TQBForm::RefreshGrid()
{
    // This method runs both on its own and inside Refresh. Restoring the earlier value, not plain
    // false, keeps the guard up for the rest of an outer Refresh.
    const bool was = refreshing_;
    refreshing_ = true;
    QHeaderView* header = QBGrid->horizontalHeader();
    // The user's move of a column reaches the model; the view's own order is undone.
    for (int visual = 0; visual < header->count(); ++visual)
        if (header->logicalIndex(visual) != visual) header->moveSection(header->visualIndex(visual), visual);
    QBGrid->clear();
    QBGrid->setColumnCount(Model.GridColumnCount());
    // Qt numbers the columns of a table widget that has no header labels; blank ones keep the
    // narrow header empty.
    QBGrid->setHorizontalHeaderLabels(QStringList(Model.GridColumnCount(), QString()));
    QBGrid->setColumnWidth(0, 100);
    const QBrush fixed = palette().brush(QPalette::Button);
    for (int col = 0; col < Model.GridColumnCount(); ++col) {
        for (int row = 0; row < kQBRowCount; ++row) {
            auto* item = new QTableWidgetItem(Model.Cell(col, row));
            // Enabled alone makes the cells neither selectable nor editable; changes go through
            // the cell menus.
            item->setFlags(Qt::ItemIsEnabled);
            if (col == 0) item->setBackground(fixed);
            QBGrid->setItem(row, col, item);
        }
        // With an empty model the columns after the first have no TQBColumn behind them, so they
        // get a plain width of 64 and Model.Column is not asked.
        if (col >= 1 && !Model.IsEmpty()) {
            const TQBColumn& column = Model.Column(col);
            if (column.Field) QBGrid->item(rowField, col)->setToolTip(column.Field->GetDescription());
            // The same 20 as the header's minimum section size set in TQBGrid.
            QBGrid->setColumnWidth(col, std::max(column.Width, 20));
        } else if (col >= 1) {
            QBGrid->setColumnWidth(col, 64);
        }
    }
    refreshing_ = was;
}

void TQBForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, but the fitting and the hook belong to the first time.
    // The hook runs last, so it sees the fitted window and can still change it.
    if (shownOnce_) return;
    shownOnce_ = true;
    FitTableList();
    QBDialog->AfterShowForm(this);
}

void TQBForm::done(int result)
{
    // The hook runs before the model is cleared, so it can still look at the tables and links. OK
    // and Cancel both end in this method.
    QBDialog->BeforeCloseForm(this);
    ClearModel(false);
    QDialog::done(result);
}
