#pragma once
// TConfigFix "Настройка модуля": after a failed load of the parameter database, the error and
// the set-up actions that may repair it (the store paths, the database manager, the table
// wizard); OK asks for another attempt.

#include <QDialog>
#include <QString>

#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TConfigFix : public QDialog {
    Q_OBJECT
public:
    // `actions`: bit 0 the store paths, bit 1 the database manager, bit 2 the table wizard.
    TConfigFix(const QString& message, int actions, QWidget* parent = nullptr);

    QString PathFile = QStringLiteral("files.db");
    QLabel* Label1;
    QGroupBox* RadioG;
    std::vector<QRadioButton*> Items;
    QPushButton* OkButton;
    QPushButton* ExitButton;
    QPushButton* HelpButton;

private:
    void RunAction(int action);
};

// The dialog for an administrator, a warning for anyone else (Cancel); 1 asks the caller to
// try the load again.
int ShowConfigFix(const QString& errorText, int actions);
// Installs it as the parameter database's set-up window.
void InstallConfigFix();
