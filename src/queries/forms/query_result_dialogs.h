#pragma once
// The two dialogs of the query result views: the totals window "Итоги" and the question
// "Ошибка!" about a value missing in a column's reference query.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmItog final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmItog(QWidget* parent = nullptr);
    QListWidget* List;
    QLabel* pnSum;
};

class TfrmNotFound final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNotFound(QWidget* parent = nullptr);
    QLabel* MsgText;
    QPushButton* LookupBtn;  // answers mrOk
    QPushButton* CancelBtn;  // answers mrCancel
    QPushButton* IgnoreBtn;  // answers mrIgnore
    // Esc and the close box answer as "&Отменить".
    void reject() override;
};
