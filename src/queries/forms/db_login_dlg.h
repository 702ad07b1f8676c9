#pragma once
// TfrmDBLogin: "Вход в базу данных", the user name and password of a connection the query
// editor opens. The password goes to the connection only: TakePassword hands it over once and
// clears the edit, and the dialog writes it nowhere.

#include <QDialog>

class QLineEdit;

class TfrmDBLogin final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDBLogin(QWidget* parent = nullptr);
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    // The password typed; the edit is emptied.
    QString TakePassword();
};
