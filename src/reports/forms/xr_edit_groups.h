#pragma once
// "Итоги / субитоги" of the template editor: the template's groups in their order, the current
// group's definition, its header and footer band lines (edited in "Определение полосы") and
// the group with totals for every numeric column made in one command.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TXREditForm;
class TXRGroup;
class TXRTotalLine;

class TXRGroupsPage : public QWidget {
    Q_OBJECT
public:
    TXRGroupsPage(TXREditForm* editor, QWidget* parent);

    // One entry per group of the template; the first one shown.
    void Fill();
    // Takes the controls into the current group, with the two formulas checked when `test`;
    // false (the message shown, the faulty control focused) when they do not pass.
    bool StoreGroup(bool test);
    TXRGroup* CurrentGroup() const { return group_; }
    // The band-line editor over the selected line of the list; true when it ended with OK.
    bool EditBandLine(QListWidget* list, bool newFooter);
    // The page last open in the band-line editor.
    int BandPage = 0;

    QListWidget* GroupList;
    QPushButton* NewGroupBtn;
    QPushButton* DelGroupBtn;
    QPushButton* GroupUpBtn;
    QPushButton* GroupDownBtn;
    QPushButton* AllTotalsBtn;
    QTabWidget* GroupPage;
    QWidget* GroupDefPage;
    QWidget* BandsPage;
    QWidget* GroupSpecPage;
    QLineEdit* GroupNameEdit;
    QLineEdit* GroupExprEdit;
    QPushButton* GroupExprBuilderBtn;
    QPushButton* GroupExprCheckBtn;
    QLineEdit* GroupCondEdit;
    QPushButton* GroupCondBuilderBtn;
    QPushButton* GroupCondCheckBtn;
    QCheckBox* chbSeparate;
    QCheckBox* chbPerPage;
    QCheckBox* chbItogFor1Line;
    QCheckBox* chbFont1LineGrp;
    QLineEdit* GroupIDEdit;
    QCheckBox* GroupNoDeleteChkBx;

    // The two band lists and their buttons: 0 the header's, 1 the footer's.
    struct TBandList {
        QListWidget* List;
        QPushButton* NewBtn;
        QPushButton* SpaceBtn;
        QPushButton* DelBtn;
        QPushButton* EditBtn;
        QPushButton* UpBtn;
        QPushButton* DownBtn;
    };
    TBandList Bands[2];
    QListWidget* HdrLinesList;
    QListWidget* FtrLinesList;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDefinition();
    void BuildBands();
    void EnableGroupControls(bool on);
    void ShowGroup();
    void ShowBandLines();
    void SetOneLineBox();
    void OneLineClicked();
    void CountFooterLines();
    void EnableBandButtons(int kind);
    void NewGroup();
    void DeleteGroup();
    void MoveGroup(int step);
    void AllTotals();
    void NewBand(int kind, bool space);
    void DeleteBand(int kind, bool ask);
    void MoveBand(int kind, int step);
    void EditBand(int kind);
    void EditFormula(QLineEdit* box, int resultType);
    void CheckFormula(QLineEdit* box, int resultType);
    bool CodeFault(const QString& message);
    void SelectGroup(int row);
    TXRTotalLine* LineOf(QListWidget* list, int row) const;
    void Changed();
    friend class TXREditForm;

    TXREditForm* editor_;
    TXRGroup* group_ = nullptr;
    int oneRowSet_ = 0;
    int oneRowClear_ = 0;
    bool showing_ = false;
    bool bandModified_ = false;
};
