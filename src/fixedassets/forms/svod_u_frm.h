#pragma once
// TSvodUFrm: the summary dialog of the fixed-asset module. Tag selects its notebook page; so
// far the page of Tag 6 is built: the amortisation account, asset group, department and
// responsible-person boxes and the period of the run, as the amortisation run by stored
// queries shows them. The group and department edits show the names of their codes.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TGetCheckBox;
class TGetEdit;

class TSvodUFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSvodUFrm(QWidget* parent = nullptr);

    int Tag = 0;
    bool Found = false;
    // The modal result: 1 the action button, 4 repeat, 2 cancelled.
    int ShowModal();

    // The group code typed (0 when blank) and the department code (blank when empty).
    int GroupCode() const;
    QString DepartmentCode() const;

    QStackedWidget* Notebook1;
    QLabel* LPeriod;
    QLabel* LFound;
    QGroupBox* GroupBox8;
    TGetEdit* GetEdit1;
    QGroupBox* GroupBox9;
    TGetEdit* GetEdit2;
    TGetCheckBox* GetCheckBox1;
    QLabel* labGrName;
    QGroupBox* GroupBox10;
    TGetEdit* GetEdit3;
    TGetCheckBox* GetCheckBox2;
    QLabel* labPodrName;
    QGroupBox* GroupBox11;
    TGetEdit* edMol;
    QPushButton* CountButton;
    QPushButton* LookButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowGroupName();
    void ShowDepartmentName();

    bool shown_ = false;
};
