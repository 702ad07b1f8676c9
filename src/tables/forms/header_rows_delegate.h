#pragma once
// The rows of a choice list drawn as the header's sections lie: each row's texts, cut with
// "..." where they do not fit, a dotted frame round the focused row.

#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QHeaderView;

class THeaderRowsDelegate final : public QStyledItemDelegate {
public:
    using TTexts = std::function<QStringList(const QModelIndex& index)>;
    // The drawing flags of a column's text (0 left, 2 centred).
    using TFlags = std::function<int(int column)>;
    THeaderRowsDelegate(QHeaderView* header, TTexts texts, TFlags flags, int itemHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QHeaderView* header_;
    TTexts texts_;
    TFlags flags_;
    int itemHeight_;
};
