#include "screenforms/forms/masob_sel.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "screenforms/forms/wiz_panel.h"
#include "tableforms/mesto.h"

#include <QCloseEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr char16_t kCaption[] = u"Данные";
constexpr char16_t kNoneOfType[] = u"Нет ни одного элемента подходящего типа!";
constexpr int kAnyType = vtOther;
constexpr int kNameRole = Qt::UserRole + 1;

}  // namespace

TMasobSel::TMasobSel(TMasOb& places, const QString& caption, quint16 filter, bool modal, QWidget* owner)
    : QDialog(owner), modal_(modal)
{
    setObjectName(QStringLiteral("MasobSel"));
    setWindowTitle(caption.trimmed().isEmpty() ? T(kCaption) : caption);
    auto* layout = new QVBoxLayout(this);
    tvMO = new QTreeWidget(this);
    tvMO->setObjectName(QStringLiteral("tvMO"));
    tvMO->setHeaderHidden(true);
    tvMO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tvMO, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tvMO, &QTreeWidget::currentItemChanged, this, &TMasobSel::tvMOChange);
    connect(tvMO, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (modal_ && SelectedPlace()) accept();
    });
    if (!modal_) {
        // Beside the surface: the tree alone, kept above, its places dragged away.
        setWindowFlag(Qt::Tool);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QPushButton* b : {bOk, bCancel}) {
            b->hide();
            b->setEnabled(false);
        }
        tvMO->viewport()->installEventFilter(this);
    }
    resize(300, 360);
    Fill(places, filter);
    tvMOChange();
}

void TMasobSel::Fill(TMasOb& places, quint16 filter)
{
    const TMasOb::Position before = places.GetPos();
    // The groups first: the walk of a group's places moves the array's iterator.
    std::vector<std::pair<QString, QString>> groups;
    places.FirstGroup();
    while (TMGroup* group = places.NextGroup())
        groups.emplace_back(group->Code, group->Description.isEmpty() ? group->Code : group->Description);
    for (const auto& [code, description] : groups) {
        const QString key = code + u'@';
        QTreeWidgetItem* node = nullptr;
        places.First(key);
        while (TMesto* place = places.Next(key)) {
            const quint16 type = place->Value.Type();
            if (filter != kAnyType && type != filter) continue;
            if (modal_ && filter < vtSpecial0 && (type & vtSpecial0)) continue;
            if (!node) {
                node = new QTreeWidgetItem(tvMO, {description});
                node->setExpanded(true);
            }
            auto* leaf = new QTreeWidgetItem(node, {place->Caption.isEmpty() ? place->Name : place->Caption});
            leaf->setData(0, kNameRole, place->FullName());
            filled_ = true;
        }
    }
    places.SetPos(before);
    tvMO->expandAll();
    if (!filled_) ShowAppException(Exception(T(kNoneOfType)));
    // Nothing stands for a place until one is chosen.
    chosen_ = TMName();
    places_ = &places;
}

const TMesto* TMasobSel::SelectedPlace() const
{
    const QTreeWidgetItem* item = tvMO->currentItem();
    if (!item || !item->parent() || !places_) return nullptr;
    return places_->FindMesto(item->data(0, kNameRole).toString());
}

void TMasobSel::tvMOChange() { bOk->setEnabled(modal_ && SelectedPlace()); }

QString TMasobSel::FullNameOf(const QTreeWidgetItem* node)
{
    return node && node->parent() ? node->data(0, kNameRole).toString() : QString();
}

QMimeData* TMasobSel::PlaceMime(const QString& fullName)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(kWizPlaceMime), fullName.toUtf8());
    return data;
}

QString TMasobSel::ChosenFullName() const
{
    return chosen_.Name.isEmpty() ? QString() : TMesto::FullName(chosen_);
}

bool TMasobSel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvMO->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = tvMO->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (item) tvMO->setCurrentItem(item);
        if (item && item->parent()) {
            // The drag starts at once, carrying the place's full name.
            auto* drag = new QDrag(tvMO);
            drag->setMimeData(PlaceMime(FullNameOf(item)));
            drag->exec(Qt::CopyAction);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMasobSel::closeEvent(QCloseEvent* event)
{
    if (!modal_) {
        hide();
        event->ignore();
        if (OnClosed) OnClosed(*this);
        return;
    }
    QDialog::closeEvent(event);
}

void TMasobSel::done(int result)
{
    if (modal_ && result == QDialog::Accepted) {
        const TMesto* place = SelectedPlace();
        if (!place) return;  // OK only on a place
        chosen_ = place->Names();
    }
    QDialog::done(result);
    if (OnClosed) OnClosed(*this);
}

QString ChoosePlace(TMasOb& places, quint16 filter, QWidget* owner, bool always)
{
    TMasobSel chooser(places, QString(), filter, true, owner);
    if (!chooser.Filled() && !always) return {};
    if (chooser.exec() != QDialog::Accepted) return {};
    return chooser.ChosenFullName();
}
