#pragma once
// TOCRepWnd: the one dialog through which the fixed-asset module prints its period reports
// (turnover statement, inventory register, movement report, object list, unified inventory
// forms, Form 2-DM). It collects the period and the selection, shows and orders the
// groupings of the kind's report template, and on "Печатать" hands over to the kind's print
// step. Modal, one window per Execute.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TGetEdit;
class TGetRadioGroup;
class TMValue;
class TReportInfo;
class TOCRepWnd;

// The print step of each report kind, which the report builders install at start-up. A step
// left empty answers "Команда пока недоступна: " and the window's caption.
struct TOCRepPrintSteps {
    std::function<void(TOCRepWnd& window)> PrintTurnover;           // kind 0
    std::function<void(TOCRepWnd& window)> PrintInventoryRegister;  // kind 1
    std::function<void(TOCRepWnd& window)> PrintMovement;           // kind 2
    std::function<void(TOCRepWnd& window)> PrintObjectList;         // kind 3
    std::function<void(TOCRepWnd& window)> PrintUnifiedForms;       // kind 4
    std::function<void(TOCRepWnd& window)> PrintForm2DM;            // kind 5
};
TOCRepPrintSteps& OCRepPrintSteps();

// Fills a grouping list from the description's groupings, its signals held: a fixed grouping
// is shown greyed and cannot be unticked; the list is disabled when empty (also without a
// description), else the row `index` (held within the list) becomes current.
void FillReportGroupList(QListWidget* list, const TReportInfo* info, int index);

class TOCRepWnd : public QDialog {
    Q_OBJECT
public:
    explicit TOCRepWnd(QWidget* parent = nullptr);
    ~TOCRepWnd() override;

    // The only entry: the window of the report kind (0 turnover statement, 1 inventory
    // register, 2 movement report, 3 object list, 4 unified inventory forms, 5 Form 2-DM),
    // shown modally; returns when it closes. `sender` plays no part.
    static void Execute(QObject* sender, int kind);

    // The report kind.
    int Tag = -1;

    std::int32_t FTreeGroup = 0;
    QString FTreeOtdel;
    TReportInfo* FCurInfo = nullptr;
    TReportInfo* FMainInfo = nullptr;
    TReportInfo* FBookInfo = nullptr;
    TReportInfo* FTotalsInfo = nullptr;

    QStackedWidget* Notebook1;
    QPushButton* PrintBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // "AmortObor"
    QComboBox* edMonth;
    QSpinBox* edYear;
    TGetEdit* edGroup;
    QLabel* lbGroup;
    QCheckBox* chkGroup;
    TGetEdit* edOtdel;
    QLabel* lbOtdel;
    QCheckBox* chkOtdel;
    TGetEdit* edMol;
    QLabel* lbMol;
    QGroupBox* ebGroup2;
    QListWidget* GroupList2;
    QToolButton* buUp2;
    QToolButton* buDown2;
    TGetRadioGroup* rgFilterOC;

    // "MoveRep"
    TGetRadioGroup* SposobMoveRadioGroup;
    TGetRadioGroup* VidMoveRadioGroup;
    TGetRadioGroup* CtoimIznosRadioGroup;

    // "OCRep"
    TGetRadioGroup* SposobOCRadioGroup;
    TGetRadioGroup* VidOCRadioGroup;
    QGroupBox* gbGroups;
    QListWidget* GroupList;
    QToolButton* buUp;
    QToolButton* buDown;

    // "InvPF"
    QComboBox* edMonth2;
    QSpinBox* edYear2;
    TGetRadioGroup* rgFilterGroupOC;
    TGetEdit* edGrInw;
    QLabel* lbGrInw;
    QCheckBox* chkGrInw;
    QCheckBox* ChkExpIn;
    TGetEdit* edOtInw;
    QLabel* lbOtInw;
    QCheckBox* chkOtInw;
    TGetEdit* geMolInw;
    QLabel* lbMolInw;
    TGetEdit* geMesto;
    QLabel* lbMesto;
    TGetEdit* geArend;
    QLabel* lbArend;
    QGroupBox* gbGroups3;
    QListWidget* GroupList3;
    QToolButton* buUp3;
    QToolButton* buDown3;
    TGetRadioGroup* cbProizv;

    // "Rep2DM"
    QComboBox* cbPeriod;
    QSpinBox* edYear2DM;
    QPushButton* bbTune2DM;

    // The handlers of the form.
    void FormShow();
    void CallLookup(TGetEdit* sender);
    // Throws the refusal of a code that names no row; the edit shows it and keeps editing.
    void CallValid(TGetEdit* sender, const TMValue& value);
    void PrintBtnClick();
    void buUpClick(QToolButton* button);
    void buDownClick(QToolButton* button);
    void GroupListClick(QListWidget* list);
    void GroupListClickCheck(QListWidget* list, int row);
    void GroupReflect(int index, QListWidget* list);
    void SortListClick();
    void VidOCRadioGroupClick();
    void SposobOCRadioGroupClick();
    void rgFilterGroupOCClick();

    // The print steps of the kinds, through OCRepPrintSteps.
    void PrintTurnover();
    void PrintInventoryRegister();
    void PrintMovement();
    void PrintObjectList();
    void PrintUnifiedForms();
    void PrintForm2DM();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sets the window up for the kind (page, caption, help, descriptions); errors reach the
    // caller, which then does not show the window.
    void SetUp(int kind);
    // Reads the template into the description; false when its rows come from no named query
    // (the description untouched). A missing query raises "Отсутствует описание запроса ".
    bool ReadInto(const QString& alias, TReportInfo& info);
    // The same for a kind whose window opens anyway: an error is shown, false returned.
    bool ReadShown(const QString& alias, TReportInfo& info);
    void TakeTreeSelection(const QString& alias, bool department);
    // A location, lessor or purpose control whose table or field is not described is disabled
    // with the name of what is missing.
    void CheckDescribed();
    void RunStep(const std::function<void(TOCRepWnd&)>& step);
    void SetPage(int page, int height);

    std::vector<std::unique_ptr<TReportInfo>> infos_;
    int helpContext_ = 0;
    bool shown_ = false;
};

// Registers the window as the module dispatcher's report target.
void InstallOCRepWnd();
