/*
 * Supplies the shared parts of a store's list window: the framed header and list, the count line,
 * the keys and the choice of a second file. A derived window gets its list from MakeListPanel,
 * names its buttons through SetKeyButtons and answers the virtual InsertKey, DeleteKey and
 * HelpKey. Keys pressed in the list come through eventFilter to the same keyPressEvent as those of
 * the window. ChooseStoreFile runs the file dialog and asks the virtual IsOwnStoreFile about the
 * result.
 */
#include "tables/forms/store_list_form.h"

#include "config/dat_path.h"
#include "tables/forms/header_rows_delegate.h"
#include "tables/forms/tbl_list_messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kItemHeight = 16;
constexpr int kVisibleRows = 20;

}  // namespace

TStoreListForm::TStoreListForm(TSettings settings, QWidget* owner) : QDialog(owner), settings_(std::move(settings))
{
    NumItemsLabel = new QLabel(this);
    NumItemsLabel->setObjectName(QStringLiteral("NumItemsLabel"));
}

// Sets Header and list_, so it has to run before List() or a count of selected rows is used; the
// finished panel is left to the caller to place in a layout.
QFrame* TStoreListForm::MakeListPanel(std::function<QStringList(const QModelIndex&)> texts)
{
    auto* listPanel = new QFrame(this);
    listPanel->setFrameShape(QFrame::Box);
    listPanel->setFrameShadow(QFrame::Plain);
    auto* headerModel = new QStandardItemModel(0, 3, this);
    headerModel->setHorizontalHeaderLabels(settings_.Sections);
    Header = new QHeaderView(Qt::Horizontal, listPanel);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setModel(headerModel);
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setSectionsClickable(true);
    Header->setHighlightSections(false);
    for (int i = 0; i < 3; ++i) Header->resizeSection(i, settings_.SectionWidths[size_t(i)]);
    // The last section takes the rest of the header's width.
    Header->setStretchLastSection(true);
    Header->setFocusPolicy(Qt::NoFocus);
    Header->setFixedHeight(fontMetrics().height() + 8);
    list_ = new QListWidget(listPanel);
    list_->setObjectName(settings_.ListName);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new THeaderRowsDelegate(Header, std::move(texts), nullptr, kItemHeight, list_));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFixedHeight(std::max(kItemHeight, fontMetrics().height() + 2) * kVisibleRows);
    list_->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(1, 1, 1, 1);
    listLayout->setSpacing(0);
    // The header ends where the rows do, left of the list's scroll bar.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A bar shown at all times has a constant width, which the header row can leave free; a bar
    // that came and went would shift the rows against the captions.
    const int barWidth = list_->verticalScrollBar()->sizeHint().width();
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(Header);
    headerRow->addSpacing(barWidth);
    listLayout->addLayout(headerRow);
    listLayout->addWidget(list_);
    int width = 0;
    for (int w : settings_.SectionWidths) width += w;
    // The sections, the two margins and the bar: widths of 100, 50 and 200 with a bar of 17 pixels
    // give 369.
    listPanel->setFixedWidth(width + 2 + barWidth);
    connect(Header, &QHeaderView::sectionResized, list_->viewport(), [this] { list_->viewport()->update(); });
    return listPanel;
}

QPushButton* TStoreListForm::CommandButton(const char* name, const char16_t* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf16(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

void TStoreListForm::SetKeyButtons(QPushButton* newButton, QPushButton* delButton)
{
    newButton_ = newButton;
    delButton_ = delButton;
}

void TStoreListForm::ShowCount(const QString& countText)
{
    QString text = countText;
    if (several_) text += QString::fromUtf16(TblListText::Selected) + QString::number(list_->selectedItems().size());
    NumItemsLabel->setText(text);
}

QString TStoreListForm::ChooseStoreFile(QString& folder, bool refuseOwn, bool* own)
{
    // A native file dialog can change the working directory, so it is saved here and restored
    // after the dialog; otherwise relative paths would resolve against the folder the user
    // browsed.
    const QString current = QDir::currentPath();
    if (folder.isEmpty()) folder = StartDirectory();
    TOpenFileArgs args = settings_.FileDialog;
    args.InitialDir = folder;
    const QString file = GetPrompts().OpenFileName(args);
    if (settings_.RepaintAfterFileDialog) QApplication::processEvents();
    QDir::setCurrent(current);
    // Set before the first return, so that after a cancelled dialog the caller reads false.
    if (own) *own = false;
    if (file.isEmpty()) return {};
    // Remembered even if the file is then refused as the program's own.
    folder = QFileInfo(file).absolutePath();
    if (IsOwnStoreFile(file)) {
        if (own) *own = true;
        if (refuseOwn) {
            RefuseOwnStore(file);
            return {};
        }
    }
    return file;
}

void TStoreListForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        // With InsertNeedsNewButton a missing or disabled button makes the key do nothing; without
        // it Insert works whatever the button's state. Delete below depends on its button in both
        // cases.
        if (!settings_.InsertNeedsNewButton || (newButton_ && newButton_->isEnabled())) InsertKey();
        return;
    case Qt::Key_Delete:
        if (delButton_ && delButton_->isEnabled()) DeleteKey();
        return;
    case Qt::Key_F1:
        HelpKey();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TStoreListForm::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees the list's keys first.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_F1) {
            // The key is handled here and reported as done, so the list does not act on it and it
            // does not travel up to the window a second time.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
