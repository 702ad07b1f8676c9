#pragma once
// The export dialog "Экспорт в MS Excel": the target workbook file with its sheet list, the
// sheet and the top-left cell, and what the file is to include; relabelled for a report's
// output into a sheet. ExportGridToSheet writes a table grid through it into the spreadsheet
// window and then saves the workbook and opens it, or shows the window as a preview.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TfrmSheet;
class TWorkbook;
class TXCustomDBGrid;

// What a name typed into the file edit stands for: the workbook read for its sheets (empty
// for none) and the file written. One leading and one trailing double quote go; a name
// without an extension gets ".xlsx"; an ".xls" workbook is read and written beside it as
// ".xlsx"; any other extension is kept.
struct TXLProFile {
    QString Read;
    QString Write;
};
TXLProFile XLProFileName(const QString& typed);

class TfrmXLPro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXLPro(TfrmSheet& sheet, QWidget* owner = nullptr);

    // For a report: the captions of a report and, with `full`, its band boxes; without it
    // the boxes are hidden.
    void SetupForReport(bool full);
    // The names of the sheets of the workbook read (a "Sheet1" listed as "Страница 1", while the
    // book has no sheet of that name; the book keeps the sheet's own name).
    const QStringList& ListedSheets() const { return sheets_; }
    // The name in the file edit taken: the workbook read for its sheets, or a new one.
    // False (after the message) while the name cannot be used; the name stays unprocessed.
    bool edFileExit();
    bool NameChanged() const { return nameChanged_; }

    QLabel* Label1;
    QLineEdit* edFile;
    QToolButton* edFileButton;
    QComboBox* cbSheets;
    QSpinBox* eRow;
    QSpinBox* eCol;
    QGroupBox* gbInclude;
    QCheckBox* chbShowColHeads;
    QCheckBox* chbShowCaption;
    QCheckBox* chbShowPgHead;
    QCheckBox* chbShowFooter;
    QCheckBox* chbShowPgFooter;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void done(int result) override;

    // The file dialog of the file edit: the owner, the folder and the name it starts with;
    // the name chosen, empty when cancelled (tests set their own).
    static std::function<QString(QWidget*, const QString&, const QString&)>& FileDialog();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseFile();
    bool CheckSheetName();
    void NewBook();

    TfrmSheet& sheet_;
    QStringList sheets_;
    bool nameChanged_ = false;
    QString startDir_;
};

// The name a sheet of the book is listed by in the dialog.
QString ListedSheetName(const TWorkbook& book, const QString& name);

// A spreadsheet window for one export or one report's output, hidden.
std::unique_ptr<TfrmSheet> CreateSheetForm(QWidget* owner = nullptr);

// The sheet of the export: the workbook's sheet of that name (letter case aside), or a new
// one after the last, named so or "Новая" for an empty name; a new workbook then loses its
// default first sheet. The sheet becomes active and the window's SheetName; its index, and
// whether it was there before.
int ChooseExportSheet(TfrmSheet& sheet, const QString& name, bool* existed = nullptr);

// The end of a grid's export, after the window's show step: without a file name the preview
// question, with one the workbook written and opened in the user's spreadsheet program; the
// window is shown modally when either fails, the workbook written by then.
void FinishSheetExport(TfrmSheet& sheet);

// The whole export of a grid: the dialog, the grid written, the workbook saved and opened.
void ExportGridToSheet(TXCustomDBGrid& grid, const QString& caption);

// Table-form and query windows export their grids, and reports go to sheets, from now on.
void InstallSheetExport();
