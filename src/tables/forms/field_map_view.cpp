#include "tables/forms/field_map_view.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemHeight = 17;
constexpr int kMarkWidth = 11;

enum class TMark { Red, Blue, Check };

// A 10 x 15 mark on a transparent ground.
const QPixmap& MarkPixmap(TMark mark)
{
    static const auto make = [](TMark m) {
        QPixmap p(10, 15);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        if (m == TMark::Check) {
            g.setPen(QPen(QColor(0, 128, 0), 2));
            g.drawPolyline(QPolygonF({QPointF(1, 8), QPointF(4, 11), QPointF(9, 3)}));
        } else {
            QPainterPath arrow;
            arrow.moveTo(1, 3);
            arrow.lineTo(9, 7.5);
            arrow.lineTo(1, 12);
            arrow.closeSubpath();
            g.fillPath(arrow, m == TMark::Red ? QColor(Qt::red) : QColor(Qt::blue));
        }
        return p;
    };
    static const QPixmap marks[] = {make(TMark::Red), make(TMark::Blue), make(TMark::Check)};
    return marks[int(mark)];
}

// Draws an item's text after the mark cell and the marks the map gives it.
class TFieldMarkDelegate final : public QStyledItemDelegate {
public:
    TFieldMarkDelegate(const TFieldMapView& view, bool dest, QObject* parent)
        : QStyledItemDelegate(parent), view_(view), dest_(dest)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(kItemHeight, option.fontMetrics.height() + 2));
        s.setWidth(s.width() + 2 * kMarkWidth);
        return s;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        const bool focused = opt.widget && opt.widget->hasFocus();
        const QRect r = opt.rect;
        // A selected item of a list without focus keeps window colours under a frame.
        if (selected && focused) {
            painter->fillRect(r, opt.palette.highlight());
            painter->setPen(opt.palette.highlightedText().color());
        } else {
            painter->fillRect(r, opt.palette.base());
            if (selected && dest_) {
                painter->setPen(opt.palette.highlight().color());
                painter->drawRect(r.adjusted(0, 0, -1, -1));
            }
            painter->setPen(opt.palette.text().color());
        }
        const int row = index.row();
        const QPoint cell(r.left() + 1, r.top() + (r.height() - 15) / 2);
        QRect textRect = r.adjusted(kMarkWidth, 0, 0, 0);
        const TFieldMap& map = view_.Map();
        if (dest_) {
            if (map.SourceOf(row) >= 0) painter->drawPixmap(cell, MarkPixmap(selected ? TMark::Red : TMark::Blue));
        } else {
            if (map.UseCount(row) != 0) {
                painter->drawPixmap(QPoint(r.right() - 12, cell.y()), MarkPixmap(TMark::Check));
                textRect.setRight(r.right() - kMarkWidth);
            }
            if (row == view_.CurSrcIndex()) painter->drawPixmap(cell, MarkPixmap(TMark::Red));
        }
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, opt.text);
    }

private:
    const TFieldMapView& view_;
    bool dest_;
};

}  // namespace

TFieldMapView::TFieldMapView(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    DstFieldsLabel = new QLabel(QStringLiteral("Новая структура:"), this);
    SrcFieldsLabel = new QLabel(QStringLiteral("Старая структура:"), this);
    dstModel_ = new QStringListModel(this);
    srcModel_ = new QStringListModel(this);
    const auto makeList = [this](QStringListModel* model, bool dest, const char* name) {
        auto* list = new QListView(this);
        list->setObjectName(QLatin1String(name));
        list->setModel(model);
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setItemDelegate(new TFieldMarkDelegate(*this, dest, list));
        list->installEventFilter(this);
        return list;
    };
    DstFieldsList = makeList(dstModel_, true, "DstFieldsList");
    SrcFieldsList = makeList(srcModel_, false, "SrcFieldsList");
    DstFieldsLabel->setBuddy(DstFieldsList);
    SrcFieldsLabel->setBuddy(SrcFieldsList);
    DstStatusBar = new QStatusBar(this);
    SrcStatusBar = new QStatusBar(this);
    DstStatusBar->setSizeGripEnabled(false);
    SrcStatusBar->setSizeGripEnabled(false);
    grid->addWidget(DstFieldsLabel, 0, 0);
    grid->addWidget(SrcFieldsLabel, 0, 1);
    grid->addWidget(DstFieldsList, 1, 0);
    grid->addWidget(SrcFieldsList, 1, 1);
    grid->addWidget(DstStatusBar, 2, 0);
    grid->addWidget(SrcStatusBar, 2, 1);

    connect(DstFieldsList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { SelectDstField(); });
    connect(SrcFieldsList, &QListView::doubleClicked, this, [this] { SelectSrcField(); });
    Refresh();
}

void TFieldMapView::SetDest(const QStringList& names, const QStringList& aliases)
{
    map_->SetDest(names, aliases);
    dstModel_->setStringList(names);
    Reset();
}

void TFieldMapView::Reset()
{
    map_->Reset();
    srcModel_->setStringList({});
    curSrc_ = -1;
    if (dstModel_->rowCount() > 0) DstFieldsList->setCurrentIndex(dstModel_->index(0));
    Refresh();
}

void TFieldMapView::SetSource(const QStringList& columns)
{
    map_->SetSource(columns);
    srcModel_->setStringList(columns);
    curSrc_ = -1;
    if (dstModel_->rowCount() > 0) {
        DstFieldsList->setCurrentIndex(dstModel_->index(0));
        ShowSource(map_->SourceOf(0));
    }
    Refresh();
}

void TFieldMapView::Show(TFieldMap& map)
{
    map_ = &map;
    dstModel_->setStringList(map.Dest());
    srcModel_->setStringList(map.Source());
    curSrc_ = -1;
    if (dstModel_->rowCount() > 0) {
        DstFieldsList->setCurrentIndex(dstModel_->index(0));
        ShowSource(map_->SourceOf(0));
    }
    Refresh();
}

void TFieldMapView::SetSourceEnabled(bool enabled)
{
    SrcFieldsLabel->setEnabled(enabled);
    SrcFieldsList->setEnabled(enabled);
}

int TFieldMapView::CurrentDst() const
{
    const QModelIndex i = DstFieldsList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFieldMapView::ShowSource(int src)
{
    curSrc_ = src;
    SrcFieldsList->clearSelection();
    if (src >= 0) SrcFieldsList->setCurrentIndex(srcModel_->index(src));
    SrcFieldsList->viewport()->update();
}

void TFieldMapView::SelectDstField()
{
    const int d = CurrentDst();
    if (d < 0 || srcModel_->rowCount() == 0) return;
    ShowSource(map_->SourceOf(d));
    DstFieldsList->viewport()->update();
}

void TFieldMapView::SelectSrcField()
{
    const int d = CurrentDst();
    const QModelIndex s = SrcFieldsList->currentIndex();
    if (d < 0 || !s.isValid()) return;
    map_->Choose(d, s.row());
    curSrc_ = map_->SourceOf(d);
    Refresh();
}

void TFieldMapView::Refresh()
{
    DstStatusBar->showMessage(map_->DestStatus());
    SrcStatusBar->showMessage(map_->SourceStatus());
    DstFieldsList->viewport()->update();
    SrcFieldsList->viewport()->update();
    emit MapChanged();
}

bool TFieldMapView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ControlModifier) {
            (watched == DstFieldsList ? SrcFieldsList : DstFieldsList)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == SrcFieldsList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                         key->key() == Qt::Key_Space)) {
            SelectSrcField();
            return true;
        }
        if (watched == DstFieldsList && key->key() == Qt::Key_Delete) {
            const int d = CurrentDst();
            if (d >= 0 && map_->SourceOf(d) >= 0) {
                map_->Release(d);
                curSrc_ = -1;
                SrcFieldsList->clearSelection();
                Refresh();
            }
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        static_cast<QListView*>(watched)->viewport()->update();
    return QWidget::eventFilter(watched, event);
}
