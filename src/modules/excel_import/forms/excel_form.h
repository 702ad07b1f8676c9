#pragma once
// "Импорт из таблицы Excel": a scheme's workbook opened read-only, its sheets listed, the
// chosen sheet shown as rows, filtered and searched by the conditions kept for the sheet in
// CONFIG.DAT; OK stores the workbook and the sheet in the working scheme.

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class TCBExt;
class TCondGroup;
class TDataSet;
class TDataSource;
class TMemoryDataSet;
class TWorkbook;
class TXDBGrid;
class TXTable;

// What the import's run and its table dialog read from a window over a workbook: its sheets
// in workbook order, the chosen one and that sheet's rows.
class TSheetSource {
public:
    virtual ~TSheetSource() = default;
    virtual QStringList SheetNames() const = 0;
    virtual QString CurrentSheet() const = 0;
    // Raises the "not found" note's text for a name the book lacks.
    virtual void SelectSheet(const QString& name) = 0;
    virtual TDataSet& SheetData() = 0;
};

class TExcelForm : public QDialog, public TSheetSource {
    Q_OBJECT
public:
    // The scheme's relative workbook paths lie in the installation folder.
    explicit TExcelForm(TCBExt& workScheme, QWidget* parent = nullptr);
    ~TExcelForm() override;

    // Silent: the workbook and sheet the working scheme stores; else the one the user chooses
    // (an open book the scheme names is kept while the window is hidden). Raises the opening
    // error naming the file; the window keeps what it showed.
    void OpenWorkbook(bool silent);
    const QString& WorkbookPath() const { return path_; }
    int Tag = 0;

    QStringList SheetNames() const override;
    QString CurrentSheet() const override;
    void SelectSheet(const QString& name) override;
    TDataSet& SheetData() override;

    TCondGroup& FilterGroup() { return *filter_; }
    TCondGroup& FindGroup() { return *find_; }
    // The filter group applied to the rows and kept as the sheet's scheme "$1".
    void ApplyFilter();
    bool SearchFirst();
    bool SearchNext();

    void OpenBtnClick();
    void BitBtn1Click();
    void ExcelFilterClick();

    TXDBGrid* XDBGrid1;
    QPushButton* OpenBtn;
    QComboBox* Worksheets;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QToolButton* SpeedButton1;
    QToolButton* btFirstSearch;
    QToolButton* btNextSearch;
    QMenu* PopupMenu1;

private:
    void WorksheetsChange();
    void ShowSheet(int index);
    void BuildConditions();
    void LoadFilter();
    // The search from the current row on (the first row when `fromStart`).
    bool Search(bool fromStart, const QString& noneText);
    QString ConditionPath(const QString& leaf) const;
    TXTable& NoTable();

    TCBExt& scheme_;
    QString path_;
    std::unique_ptr<TWorkbook> book_;
    std::unique_ptr<TMemoryDataSet> rows_;
    std::unique_ptr<TDataSource> source_;
    std::unique_ptr<TCondGroup> filter_;
    std::unique_ptr<TCondGroup> find_;
    std::unique_ptr<TXTable> noTable_;
    bool filling_ = false;
};
