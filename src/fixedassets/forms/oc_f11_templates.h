#pragma once
// TfrmShablList "Список шаблонов для формы 11": the year of the composition and the Form 11
// template to print, chosen from the printed forms of the table form OC_F11; and the menu
// commands "Составление формы 11" (ComposeForm11) and "Список шаблонов для формы 11".

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TfrmShablList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmShablList(QWidget* parent = nullptr);

    // The alias of the chosen template; empty until one is chosen.
    const QString& ChosenAlias() const { return chosen_; }

    QLabel* Label1;
    QSpinBox* edYear;
    QLabel* Label2;
    QTreeWidget* lvShabl;
    QPushButton* PrintButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

private:
    void lvShablClick();
    void lvShablDblClick();
    void PrintButtonClick();
    QString chosen_;
};

// Fills the list from the ";"-separated aliases: the title (property 3 of "Form") and the
// hidden text (property 1) of each printed form TMPLS.DAT stores; a store that does not open
// is told in a warning box and leaves the list empty, "Формировать" disabled.
void FillF11TemplateList(TfrmShablList& form, const QString& listText);
// "Составление формы 11": the template and year, the checks, December of the year as the
// working period, the printing.
void ComposeForm11();
// The dispatcher's targets of the Form 11 commands.
void InstallF11Commands();
