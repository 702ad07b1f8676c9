#pragma once
// TTfReportForm: the list printing of a table form's grid. The user chooses which columns go
// on paper and in which order, marks the numeric ones whose total is printed, switches the
// row numbers on, may keep the choice for the form, and prints every row of the grid's data
// set into the report engine.

#include "reports/xreport.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class TCustomConfigBase;
class TTfColumn;
class TXDBGrid;

class TTfReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TTfReportForm(QWidget* parent = nullptr);
    ~TTfReportForm() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QHeaderView* Header;
    QListWidget* ColumnList;
    QPushButton *InclBtn, *ExclBtn, *InclAllBtn, *ExclAllBtn, *MovUpBtn, *MovDownBtn;
    QLabel *ColCountLabel, *SelCountLabel;
    QCheckBox* cbNumber;
    QPushButton *PrintBtn, *SaveBtn, *ExitBtn, *HelpBtn;
    TXReport Report;

    TXDBGrid* Grid = nullptr;
    QString TfAlias;
    int SelCount = 0;
    int CheckWidth = 13;
    int CheckHeight = 13;
    bool DblClickToggles = true;
    bool LoadingSetup = false;

    // The description column of a row.
    TTfColumn* ColumnOf(int row) const;
    // What a row shows: the title the grid gives the column, its lines joined by blanks, else
    // the description column's name.
    QString RowCaption(int row) const;
    // The store path of this form's choice: TFORMS, the alias (when there is one), PRINT_SETUP.
    QString SetupPath() const;
    bool LoadPrintSetup();
    void SavePrintSetup();
    // The print settings of this form's choice, else the defaults at the store's root.
    void ReadPrintSettings();
    void ToggleCurrent();

    static constexpr int kRowHeight = 17;
    // The total box of a row in the list's viewport.
    QRect CheckRect(int row) const;
    int ColSectionWidth() const;
    int TotalSectionWidth() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void ShowForm();
    void AppendRow(TTfColumn* column);
    void UpdateLabels();
    void Changed() ;
    void InclBtnClick();
    void ExclBtnClick();
    void InclAllBtnClick();
    void ExclAllBtnClick();
    void TotalsSectionClick();
    void MoveCurrent(int step);
    void PrintBtnClick();
    void ExitBtnClick();
    bool shown_ = false;
    friend std::vector<TTfColumn*> GridDescColumns(TTfReportForm& form);
    // A grid without a table-form description (a query result) prints from columns made
    // from its own while the window is open.
    std::vector<std::unique_ptr<TTfColumn>> ownColumns_;
};

// The list printing over a grid under a title; the alias names the table form (empty for a
// query result, whose choice all query results share).
void ShowTfReportForm(const QString& title, TXDBGrid& grid, const QString& tfAlias);

// Installs the list printing as the table-form window's and the query windows' service.
void InstallTfReportForm();
