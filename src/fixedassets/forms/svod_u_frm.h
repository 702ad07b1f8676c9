#pragma once
// TSvodUFrm: the dialog "Формирование свода" through which the period commands ask what to do
// for a period and with which selection. Tag is the mode: 0 the amortisation summary (its
// conditions go into TSvodCond), 1 the consolidated turnover statement (its selection goes
// into TRep1Data), 2 the material report (the caller reads the page and the groupings of its
// report description), 3 the amortisation totals, 6 the run by stored queries (page 3, read by
// the caller). It builds nothing: "Формировать" gives 1, "Повторить" 4, "Отменить" and
// closing 2.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TGetCheckBox;
class TGetEdit;
class TGetRadioGroup;
class TMValue;
class TReportInfo;

class TSvodUFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSvodUFrm(QWidget* parent = nullptr);

    int Tag = 0;
    // The period already holds data of this kind: "Повторить" is offered.
    bool FFound = false;
    // The report description whose groupings the material report's list shows; not owned.
    TReportInfo* FReportInfo = nullptr;
    // The help topic of "Справка"; 0 the form's own.
    int HelpContext = 0;

    // The modal result: 1 "Формировать", 4 "Повторить", 2 cancelled.
    int ShowModal();

    // Page 3 as the run by stored queries reads it: the group code typed (0 when blank) and
    // the department code (blank when empty).
    int GroupCode() const;
    QString DepartmentCode() const;

    QLabel* LPeriod;
    QLabel* LFound;
    QStackedWidget* Notebook1;

    // Page 0 "AmortSvod".
    QCheckBox* CheckOtdel;
    QCheckBox* CheckGroup;
    QCheckBox* CheckMOL;
    QCheckBox* CheckShpz;

    // Page 1 "Svved".
    TGetEdit* edGroup;
    QLabel* lbGroup;
    QCheckBox* chkGroup;
    TGetEdit* edOtdel;
    QLabel* lbOtdel;
    QCheckBox* chkOtdel;
    QRadioButton* SortGroup;
    QRadioButton* SortDevision;
    QRadioButton* SortMol;
    TGetEdit* edMol;
    QLabel* lbMol;
    TGetRadioGroup* RadioGroup1;

    // Page 2 "MatRep".
    TGetEdit* edOtdel2;
    QLabel* lbOtdel2;
    QCheckBox* chkOtdel2;
    QToolButton* buUp;
    QToolButton* buDown;
    QHeaderView* GroupListHeader;
    QListWidget* GroupList;
    TGetEdit* edGroup2;
    QLabel* lbGroup2;
    QCheckBox* chkGroup2;
    TGetEdit* edMol2;
    QLabel* lbMol2;
    TGetRadioGroup* RadioGroup2;

    // Page 3 "RepTotalAmort".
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
    TGetEdit* GetEdit4;
    QLabel* labMOL;

    QPushButton* CountButton;
    QPushButton* LookButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // The handlers of the form.
    void FormShow();
    void CountButtonClick();
    void LookButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    // F7 of a code edit: the reference book's row chosen gives the code and the name; an
    // error is shown and the edit keeps its value.
    void CallLookup(TGetEdit* sender);
    // Throws the refusal of a code; the edit shows it and keeps editing.
    void CallValid(TGetEdit* sender, const TMValue& value);
    void FirstLoad();
    void buUpClick();
    void buDownClick();
    void GroupReflect(int index);
    void GroupListClick();
    void GroupListClickCheck(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateGroupButtons();
    // The form's height; the notebook and the buttons follow it.
    void SetHeight(int height);
    // The code edits of the page shown; false when one of them refuses to be left.
    bool LeaveEditing();
    QList<TGetEdit*> PageEdits() const;
    void ShowGroupName();
    void ShowDepartmentName();

    bool refusedByPress_ = false;
};
