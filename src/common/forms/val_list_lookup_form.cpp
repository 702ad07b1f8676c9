/*
 * Lets the user pick one line out of a list that the caller fills. AddLine splits a line into two
 * columns, keeps the whole text with the item and puts the object into objects_ at the same index.
 * OK, a double click and an item's activation all end in OkBtnClick, which copies the current line
 * and its object before the dialog closes as accepted. The delegate leaves the cell's background
 * to the style and draws the text itself.
 */
#include "common/forms/val_list_lookup_form.h"

#include "common/forms/control_utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCaption[] = u"Допустимые значения";
constexpr char16_t kValue[] = u"Значение";
constexpr char16_t kComment[] = u"Комментарий";
constexpr char16_t kOk[] = u"OK";
constexpr char16_t kCancel[] = u"Отмена";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// Rows are 16 high, as designed, unless the font needs more.
constexpr int kItemHeight = 16;

// Each part of a line in its section from two points past the section's left edge, cut with
// "..." where it does not fit; the selected line in the highlight colours.
class TEllipsisDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws in two passes: the style paints the cell without its text, then DrawTextEllipsis puts
    // the text on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text left in, the style would draw it too, under the shortened one.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        painter->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics fm(opt.font);
        QRect r = opt.rect.adjusted(2, 0, 0, 0);
        // Centres one line of text: in a row 20 high with a font 14 high the top moves down by 3.
        // The max keeps the offset at 0 when the font is taller than the row.
        r.setTop(r.top() + std::max(0, (r.height() - fm.height()) / 2));
        r.setHeight(std::min(opt.rect.height(), fm.height()));
        DrawTextEllipsis(*painter, r, text, 0);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Two spare pixels go to the font's height: a font 13 high gives 15 and so the row stays
        // 16, one 18 high gives a row of 20.
        size.setHeight(std::max(kItemHeight, QFontMetrics(option.font).height() + 2));
        return size;
    }
};

}  // namespace

TValListLookupForm::TValListLookupForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ValListLookupForm"));
    setWindowTitle(Text(kCaption));
    ListBox = new QTreeWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setColumnCount(2);
    ListBox->setRootIsDecorated(false);
    ListBox->setUniformRowHeights(true);
    ListBox->setAllColumnsShowFocus(true);
    ListBox->setItemDelegate(new TEllipsisDelegate(ListBox));
    HeaderControl = ListBox->header();
    HeaderControl->setObjectName(QStringLiteral("HeaderControl"));
    HeaderControl->setStretchLastSection(true);
    HeaderControl->setSectionsMovable(false);
    // SetSections works through both ListBox and HeaderControl, so it can run only after the two
    // are set.
    SetSections(Text(kValue), 65, Text(kComment), 175);
    HeaderControl->setDefaultAlignment(Qt::AlignCenter);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    OkBtn = new QPushButton(Text(kOk), Panel1);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(Text(kCancel), Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ListBox, 1);
    layout->addWidget(Panel1);
    resize(260, 300);

    connect(OkBtn, &QPushButton::clicked, this, &TValListLookupForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QTreeWidget::itemDoubleClicked, this, [this] { OkBtnClick(); });
    connect(ListBox, &QTreeWidget::itemActivated, this, [this] { OkBtnClick(); });
}

void TValListLookupForm::SetSections(const QString& first, int firstWidth, const QString& second, int secondWidth)
{
    ListBox->setHeaderLabels({first, second});
    HeaderControl->resizeSection(0, firstWidth);
    HeaderControl->resizeSection(1, secondWidth);
    // A second width of 0 or less hides the comment column; the comments stay in the items.
    HeaderControl->setSectionHidden(1, secondWidth <= 0);
}

void TValListLookupForm::AddLine(const QString& line, const void* object)
{
    // Without a tab the whole line is the value, with no comment.
    const qsizetype tab = line.indexOf(u'\t');
    // Only the first tab divides the line: "A", tab, "B", tab, "C" gives the value "A" and a
    // comment that still holds the second tab.
    const QString value = tab < 0 ? line : line.left(tab);
    const QString comment = tab < 0 ? QString() : line.mid(tab + 1);
    auto* item = new QTreeWidgetItem(ListBox, {value, comment});
    // The undivided line is kept beside the columns, so Line() returns exactly what the caller
    // added.
    item->setData(0, Qt::UserRole, line);
    // objects_ runs parallel to the top-level items. Sorting, removing or inserting items directly
    // through ListBox would pair lines with the wrong objects.
    objects_.push_back(object);
    // The first line becomes current, so OK has an answer even if the user selects nothing.
    if (!ListBox->currentItem()) ListBox->setCurrentItem(item);
}

int TValListLookupForm::LineCount() const { return ListBox->topLevelItemCount(); }

QString TValListLookupForm::Line(int index) const
{
    const QTreeWidgetItem* item = ListBox->topLevelItem(index);
    // An index out of range finds no item and gives an empty string, the same as an empty line
    // would.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TValListLookupForm::SetCurrentLine(int index)
{
    if (QTreeWidgetItem* item = ListBox->topLevelItem(index)) ListBox->setCurrentItem(item);
}

int TValListLookupForm::CurrentLine() const
{
    return ListBox->currentItem() ? ListBox->indexOfTopLevelItem(ListBox->currentItem()) : -1;
}

// The result is stored before accept(), so it is ready when the caller's modal call returns. A
// cancelled run leaves the earlier result in place, so the caller must look at the dialog's result
// first.
void TValListLookupForm::OkBtnClick()
{
    const int index = CurrentLine();
    if (index < 0) {
        reject();
        return;
    }
    chosen_ = Line(index);
    chosenObject_ = objects_[size_t(index)];
    accept();
}
