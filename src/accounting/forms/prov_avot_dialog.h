#pragma once
// The dialog "Многострочный авансовый отчет": how the lines of a multi-line advance report are
// posted (by lines, by accounts with a split by cipher and cost item, or the ordinary way), in
// one operation or one per line, and whether the posting form is shown.

#include "accounting/prov_form.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

class TFProvAvot : public QDialog {
    Q_OBJECT
public:
    explicit TFProvAvot(const TProvAvotChoice& choice, QWidget* parent = nullptr);
    // The choice as the dialog shows it.
    TProvAvotChoice Choice() const;

private:
    // "Многострочная проводка" only with a mode that forms the lines itself; the split only
    // by accounts.
    void ModeClicked();

    QButtonGroup* Modes = nullptr;
    QRadioButton* ByLines = nullptr;
    QRadioButton* ByAccounts = nullptr;
    QRadioButton* Ordinary = nullptr;
    QCheckBox* Multi = nullptr;
    QGroupBox* Split = nullptr;
    QCheckBox* Cipher = nullptr;
    QCheckBox* CostItem = nullptr;
    QCheckBox* Show = nullptr;
    TProvAvotChoice Given;
};

// Makes the dialog the one the advance-report posting asks.
void InstallProvAvotDialog();
