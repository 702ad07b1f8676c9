/*
 * Lets the user pick the current sort order of a TOrders from a modal list. SetOrders lists the
 * usable orders and keeps a pointer to the object; OkBtnClick writes the choice straight into its
 * CurrentOrder, while Cancel leaves it as it was. ChooseOrder wraps both steps and is registered
 * as the program's order chooser during static initialization.
 */
#include "tables/forms/sel_order_form.h"

#include "platform/base/utf16_text.h"
#include "tables/forms/sel_form_messages.h"
#include "tables/xorders.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kItemHeight = 16;
constexpr int kVisibleRows = 10;
constexpr int kOrderRole = Qt::UserRole + 1;

void ChooseOrder(TOrders& orders, QWidget* owner)
{
    TSelOrderForm form(owner);
    form.SetOrders(orders);
    form.exec();
}

// The comma expression is there for its side effect: initializing the constant makes the
// SetOrderChooser call.
[[maybe_unused]] const bool g_installed = (SetOrderChooser(&ChooseOrder), true);

}  // namespace

TSelOrderForm::TSelOrderForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(T(SelFormText::OrdersCaption));
    OrderList = new QListWidget(this);
    OrderList->setUniformItemSizes(true);
    const int rowHeight = std::max(kItemHeight, fontMetrics().height() + 2);
    OrderList->setFixedSize(260, rowHeight * kVisibleRows + 2 * OrderList->frameWidth());
    OkBtn = new QPushButton(T(SelFormText::Ok), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(T(SelFormText::Cancel), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OrderList);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(OkBtn, &QPushButton::clicked, this, &TSelOrderForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OrderList, &QListWidget::itemDoubleClicked, this, &TSelOrderForm::OkBtnClick);
}

void TSelOrderForm::SetOrders(TOrders& orders)
{
    orders_ = &orders;
    OrderList->clear();
    // Stays 0, the first row, when the current order is unset or not usable.
    int current = 0;
    for (const auto& order : orders) {
        if (!order->Usable) continue;
        auto* item = new QListWidgetItem(order->OrderTitle, OrderList);
        item->setData(kOrderRole, QVariant::fromValue(static_cast<void*>(order.get())));
        // Skipped orders make row numbers differ from positions in `orders`: if the first of three
        // is unusable, the second stands in row 0.
        if (order.get() == orders.CurrentOrder) current = OrderList->count() - 1;
    }
    if (OrderList->count() > 0) OrderList->setCurrentRow(current);
    OrderList->setFocus();
}

void TSelOrderForm::OkBtnClick()
{
    const QListWidgetItem* item = OrderList->currentItem();
    // Without SetOrders, or with no usable order, there is nothing to write.
    if (!orders_ || !item) {
        reject();
        return;
    }
    orders_->CurrentOrder = static_cast<TOrder*>(item->data(kOrderRole).value<void*>());
    accept();
}
