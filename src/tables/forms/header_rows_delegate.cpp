/*
 * Paints a list's rows as table rows under a separate header: for each header section it takes the
 * section's present position and width and draws the matching text there, so the columns follow
 * the header and no widths are kept here.
 */
#include "tables/forms/header_rows_delegate.h"

#include "common/forms/control_utils.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

THeaderRowsDelegate::THeaderRowsDelegate(QHeaderView* header, TTexts texts, TFlags flags, int itemHeight,
                                         QObject* parent)
    : QStyledItemDelegate(parent), header_(header), texts_(std::move(texts)), flags_(std::move(flags)),
      itemHeight_(itemHeight)
{
}

void THeaderRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter->setFont(option.font);
    const QStringList texts = texts_(index);
    const int textTop = option.rect.top() + (option.rect.height() - painter->fontMetrics().height()) / 2;
    // A row with fewer texts than the header has sections gets empty strings from value(), and
    // with no flags_ function each column is drawn with flags 0.
    for (int i = 0; i < header_->count(); ++i) {
        const int left = header_->sectionViewportPosition(i);
        const QRect r(left + 2, textTop, header_->sectionSize(i) - 2, option.rect.bottom() - textTop + 1);
        DrawTextEllipsis(*painter, r, texts.value(i), flags_ ? flags_(i) : 0);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one pixel smaller.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}

QSize THeaderRowsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {header_->length(), std::max(itemHeight_, option.fontMetrics.height() + 2)};
}
