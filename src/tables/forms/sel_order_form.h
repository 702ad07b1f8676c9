#pragma once
// TSelOrderForm "Выбор сортировки": the current sort order picked from the usable ones.

#include <QDialog>

class QListWidget;
class QPushButton;
class TOrders;

class TSelOrderForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelOrderForm(QWidget* owner = nullptr);

    // Lists the usable orders by title, the current one (else the first) selected.
    void SetOrders(TOrders& orders);

    QListWidget* OrderList;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

public slots:
    // The selected order becomes current; with nothing listed the dialog closes as Cancel.
    void OkBtnClick();

private:
    TOrders* orders_ = nullptr;
};
