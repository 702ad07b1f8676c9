#pragma once
// TOCFRMTMEC: the amortisation run's question about an asset with a "ТМЕС" disposal in the
// period: charge this one, not this one, all such, none such.

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;

class TOCFRMTMEC : public QDialog {
    Q_OBJECT
public:
    explicit TOCFRMTMEC(QWidget* parent = nullptr);

    // The chosen answer, -1 while none.
    int ItemIndex() const;

    QLabel* Label1;
    QLabel* Label2;
    QButtonGroup* RadioGroup1;
    QPushButton* BitBtn1;
};
