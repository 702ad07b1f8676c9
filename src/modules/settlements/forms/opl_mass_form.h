#pragma once
// TFMasOplat "Включение документов в журнал взаиморасчетов": how the inclusion of all marked or
// filtered documents answers the questions each document would ask, remembered per type.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct TMasOplatOpts;

class TFMasOplat : public QDialog {
    Q_OBJECT
public:
    TFMasOplat(TMasOplatOpts& opts, int docType, QWidget* parent = nullptr);

    // Reads the type's four settings and fits the form to its FORMAT.
    void FormShow();
    // "Выполнить": the choices written to the settings and to the record.
    void btOkClick();

    QLabel *lbHead, *lbIF, *lbIF1, *lbIF2;
    QCheckBox *cbSelDoks, *cbEqual, *cbOFill;
    QGroupBox* AvotPanel;
    QRadioButton *AvotRasBtn, *AvotReeBtn;
    QPushButton *btOk, *btCancel, *btHelp;

private:
    TMasOplatOpts& opts_;
    int docType_;
};

// The dialog shown modally: true on "Выполнить".
bool ShowMassOplataDialog(const QString& head, int docType, TMasOplatOpts& opts);
// The settlements control's windows and the seams of the registers, the journal of business
// operations, the deletion, the edit permission and the script object.
void InstallSettlementsControl();
