#pragma once
// The dialog "Не заполнена аналитика": the analytic codes an operation still lacks, with the
// choice to go back and fill them ("Заполнить", Escape) or to write without them
// ("Продолжить", Enter).

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TMissingAnalitDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMissingAnalitDialog(const QStringList& missing, QWidget* parent = nullptr);
    // mrOk for "Заполнить", mrCancel for "Продолжить" and for the close button.
    int Run();

    void reject() override;

private:
    QListWidget* FList = nullptr;
    QPushButton* FFill = nullptr;
    QPushButton* FGoOn = nullptr;
    int FResult = 0;
};

// Makes the dialog the one the journal's write shows.
void InstallMissingAnalitDialog();
