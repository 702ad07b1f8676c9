/*
 * Lets the user reorder the tool buttons of two panels by rearranging one joint list of pointers
 * and showing the part that belongs to the chosen panel. The constructor collects and sorts the
 * items, Move swaps two of them and has FillList rebuild the visible list, and Confirm turns the
 * final order into new positions. Until Confirm runs, the items themselves stay untouched, so
 * cancelling has nothing to undo. The pointers lead into the caller's tree, which must therefore
 * outlive the dialog and keep its items while it is open.
 */
#include "admin/forms/tool_order_form.h"

#include "admin/admin_messages.h"
#include "admin/forms/admin_buttons.h"
#include "admin/tool_buttons.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return AdmMessage(text); }

// Draws an entry: the first glyph of the item's picture, its colour at the top-left pixel
// transparent, then the caption.
class TItemSeqDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Keeps the width the style asks for but fixes the height, so that rows are equal whatever the
    // font; setUniformItemSizes in the dialog counts on that.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TfrmItemSeq::kEntryHeight);
        return size;
    }

    // Paints the whole row without the base class, so the selection's background and text colour
    // have to be chosen here, and the background must come first.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        // FillList stores the item's pointer under this role. An entry without one is drawn as
        // text alone.
        const auto* item = static_cast<const TCustMenuItem*>(index.data(Qt::UserRole).value<void*>());
        int textLeft = r.left() + 2;
        if (item && item->Glyph && !item->Glyph->isEmpty()) {
            QImage picture = QImage::fromData(*item->Glyph, "BMP");
            if (!picture.isNull()) {
                // At least 1, because the picture's width is divided by it below.
                const int glyphs = std::max(1, int(item->NumGlyphs));
                const int listWidth = option.widget ? option.widget->width() : r.width();
                // The glyphs lie side by side, so a picture 32 wide with 2 glyphs gives 16. A wide
                // glyph is cut at a third of the list, which leaves room for the caption.
                const int w = std::min(picture.width() / glyphs, listWidth / 3);
                const int h = std::min(picture.height(), r.height());
                QImage glyph = picture.copy(0, 0, w, h).convertToFormat(QImage::Format_ARGB32);
                // Colours are compared without their alpha byte, and a match becomes 0, fully
                // transparent. That needs the ARGB32 format the glyph was converted to.
                const QRgb transparent = picture.pixel(0, 0);
                for (int y = 0; y < glyph.height(); ++y)
                    for (int x = 0; x < glyph.width(); ++x)
                        if ((glyph.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF)) glyph.setPixel(x, y, 0);
                // QRect's bottom is top + height - 1, hence the + 1: in a row 20 high a picture 16
                // high starts 2 pixels down. For a picture taller than the row the result lies
                // above it, and the max below pins it to the row's top.
                const int top = r.top() + (r.bottom() - picture.height() - r.top() + 1) / 2;
                painter->drawImage(QPoint(r.left() + 2, std::max(r.top(), top)), glyph);
                // The glyph starts 2 pixels in, so the text follows it after a gap of 4.
                textLeft = r.left() + w + 6;
            }
        }
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
    }
};

QToolButton* Arrow(const char* name, Qt::ArrowType type, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setArrowType(type);
    b->setFixedSize(28, 28);
    return b;
}

}  // namespace

TfrmItemSeq::TfrmItemSeq(TCustMenuItems& tree, QWidget* parent) : QDialog(parent), FTree(tree)
{
    setObjectName(QStringLiteral("frmItemSeq"));
    setWindowTitle(T(AdmText::ToolOrderCaption));
    rgPanels = new QGroupBox(T(AdmText::ToolOrderCaption), this);
    rgPanels->setObjectName(QStringLiteral("rgPanels"));
    rbUpper = new QRadioButton(T(AdmText::ToolOrderUpper), rgPanels);
    rbUpper->setObjectName(QStringLiteral("rbUpper"));
    rbLower = new QRadioButton(T(AdmText::ToolOrderLower), rgPanels);
    rbLower->setObjectName(QStringLiteral("rbLower"));
    auto* panels = new QHBoxLayout(rgPanels);
    panels->addWidget(rbUpper);
    panels->addWidget(rbLower);
    // Set before the toggled handlers are connected: FillList would otherwise run while the list
    // and the arrows do not exist yet.
    rbUpper->setChecked(true);

    lbItems = new QListWidget(this);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setItemDelegate(new TItemSeqDelegate(lbItems));
    lbItems->setUniformItemSizes(true);
    lbItems->setMinimumSize(320, 260);
    bbUp = Arrow("bbUp", Qt::UpArrow, this);
    bbDown = Arrow("bbDown", Qt::DownArrow, this);
    bbOK = AdminButton("bbOK", AdmText::ToolOrderOk, this);
    bbCancel = AdminButton("bbCancel", AdmText::ToolOrderCancel, this);

    auto* movers = new QVBoxLayout;
    movers->addStretch();
    movers->addWidget(bbUp);
    movers->addWidget(bbDown);
    movers->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(lbItems, 1);
    middle->addLayout(movers);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgPanels);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // On show: both panels' items, sorted by their positions.
    for (int panel = 0; panel <= 1; ++panel) CollectToolItems(FTree, panel, FList);
    // Both panels are sorted together, so their items may alternate in FList; FillList and Move
    // pick out one panel by ToolPanel.
    SortToolItems(FList);
    FillList(0);
    // There is nothing to confirm until Move has swapped something.
    bbOK->setEnabled(false);

    // A switch makes one button go off and the other on, and both signal it. Reacting to "on"
    // alone refills the list once.
    connect(rbUpper, &QRadioButton::toggled, this, [this](bool on) {
        if (on) FillList(0);
    });
    connect(rbLower, &QRadioButton::toggled, this, [this](bool on) {
        if (on) FillList(0);
    });
    connect(lbItems, &QListWidget::currentRowChanged, this, [this] { SetButtons(); });
    connect(bbUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(bbDown, &QToolButton::clicked, this, [this] { Move(1); });
    connect(bbOK, &QPushButton::clicked, this, &TfrmItemSeq::Confirm);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmItemSeq::Panel() const { return rbLower->isChecked() ? 1 : 0; }

void TfrmItemSeq::FillList(int select)
{
    // Keeps clear and setCurrentRow from calling SetButtons on a half-built list; it is called
    // once at the end.
    const QSignalBlocker block(lbItems);
    lbItems->clear();
    for (TCustMenuItem* item : FList) {
        if (item->ToolPanel != Panel()) continue;
        // The menu's key marks are dropped from a copy of the caption: "&Файл" is listed as
        // "Файл", and the item keeps its own text.
        auto* line = new QListWidgetItem(QString(item->Caption).remove(u'&'), lbItems);
        line->setData(Qt::UserRole, QVariant::fromValue<void*>(item));
    }
    // An empty list is left out because clamp would get an upper bound of -1, below the lower one.
    if (lbItems->count() > 0) lbItems->setCurrentRow(std::clamp(select, 0, lbItems->count() - 1));
    SetButtons();
}

void TfrmItemSeq::SetButtons()
{
    const int count = lbItems->count();
    const int row = lbItems->currentRow();
    if (count < 2) {
        bbUp->setEnabled(false);
        bbDown->setEnabled(false);
        return;
    }
    bbUp->setEnabled(row > 0);
    // In a list of three, row 0 allows only Down and row 2 only Up. With no current row Down stays
    // enabled, and Move then returns without a change.
    bbDown->setEnabled(row < 0 || row < count - 1);
}

// Moves the current item one visible place up (-1) or down (1) by swapping it with the nearest
// item of the same panel in FList.
void TfrmItemSeq::Move(int step)
{
    const QListWidgetItem* line = lbItems->currentItem();
    if (!line) return;
    const auto* selected = static_cast<const TCustMenuItem*>(line->data(Qt::UserRole).value<void*>());
    // The item is found by its Code, not by its address, so the codes in FList have to differ.
    const auto at = std::find_if(FList.begin(), FList.end(), [&](const TCustMenuItem* i) { return i->Code == selected->Code; });
    if (at == FList.end()) return;
    const int from = int(at - FList.begin());
    // Items of the other panel are stepped over. With upper A, lower X, upper B, moving A down
    // goes from 0 past 1 to 2 and gives B, X, A; X keeps its place, so the other panel's order
    // does not change.
    int to = from + step;
    while (to >= 0 && to < int(FList.size()) && FList[size_t(to)]->ToolPanel != selected->ToolPanel) to += step;
    // Running off either end means the item is already the first or last of its panel.
    if (to < 0 || to >= int(FList.size())) return;
    std::swap(FList[size_t(from)], FList[size_t(to)]);
    // The visible list still shows the old order here, so its current row plus the step is where
    // the moved item will stand.
    FillList(lbItems->currentRow() + step);
    bbOK->setEnabled(true);
}

void TfrmItemSeq::Confirm()
{
    // Each panel is numbered from 0 on its own: B, X, A with X on the lower panel gives B 0, X 0,
    // A 1. The panel check below also keeps the index within these two counters.
    int next[2] = {0, 0};
    for (TCustMenuItem* item : FList)
        if (item->ToolPanel == 0 || item->ToolPanel == 1) item->ToolPos = next[item->ToolPanel]++;
    accept();
}

void InstallToolOrderForm()
{
    SetToolOrderDialog([](TCustMenuItems& tree) {
        // An open modal window has to be the parent, so that the dialog comes up in front of it;
        // the active window serves when there is none.
        QWidget* parent = QApplication::activeModalWidget();
        TfrmItemSeq dialog(tree, parent ? parent : QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    });
}
