#pragma once
// The program's spreadsheet window "Трамин XL": a workbook in a sheet view under the menu of
// file, edit and format commands, its page parameters, alignment and cell format dialogs,
// and the writers that put cells and whole table grids into the workbook. The export to a
// workbook and the report's sheet output create the window, write through WriteEntry,
// WriteText, WriteValue and ExportGrid, and then save the workbook or show the window.

#include "platform/sheet/workbook.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFont;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QRadioButton;
class QTabBar;
class TMValue;
class TSheetEditBar;
class TSheetModel;
class TSheetView;
class TXCustomDBGrid;

// How a written cell looks: the alignment codes of the workbook (TCellStyle), word wrap, the
// light yellow fill, and the border style of each edge (0 none, 1 thin, 2 medium, 5 thick).
struct TSheetCellFormat {
    quint8 HorzAlign = HAlignStandard;
    quint8 VertAlign = VAlignBottom;
    bool WordWrap = false;
    bool Fill = false;
    quint16 Top = 0;
    quint16 Bottom = 0;
    quint16 Left = 0;
    quint16 Right = 0;
};

// The fill of headings: the Windows colour value 0x00C8FFFF as RGB.
inline constexpr quint32 SheetHeadingFill = 0xFFFFC8;

// The number formats of the format commands.
namespace SheetNumberFormat {
inline constexpr char16_t Standard[] = u"";
inline constexpr char16_t Integer[] = u"0";
inline constexpr char16_t Fixed[] = u"0.00";
inline constexpr char16_t Percent[] = u"0%";
inline constexpr char16_t Currency[] = u"#,##0.00\"р.\"";
// What WriteValue gives a number; no menu item carries it.
inline constexpr char16_t Decimal[] = u"#,##0.00";
inline constexpr char16_t Date[] = u"dd.mm.yy";
inline constexpr char16_t DateValue[] = u"dd.mm.yyyy";
}  // namespace SheetNumberFormat

// The entries of the cell format dialog's list, read once from the default content.
const QStringList& SheetFormatList();

// A grid column's width in pixels as a width of the sheet in digits of its default font (the
// view shows a width of n digits as 7n + 5 pixels).
double SheetColumnWidthOfPixels(int pixels);

class TfrmSheet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSheet(QWidget* owner = nullptr);
    ~TfrmSheet() override;

    TWorkbook& Workbook() const { return *book_; }
    TSheetModel& Model() const { return *model_; }
    TSheetView& View() const { return *view_; }

    // The workbook's file; the caption shows it once known.
    QString FileName;
    bool HasFileName = false;
    // The workbook was not read from a file (the export drops its default first sheet).
    bool NewFile = true;
    // ExportGrid writes the column headings.
    bool ShowColHeads = true;
    // The sheet the export chose; empty: the sheet it added, "Новая".
    QString SheetName;

    bool Modified() const;
    void SetModified(bool modified);
    // The caption: "Трамин XL", or the prefix and the file name.
    void UpdateCaption();

    // Reads a workbook into the window; raises Exception with the reader's message, the
    // current workbook staying then.
    void LoadFile(const QString& fileName);
    // Writes to FileName; without a file name, or for a book whose file is no .xlsx, it is
    // SaveAs. False when cancelled or failed (the failure shown); Modified stays then. Over
    // the file the book was read from, while it held what the book does not keep, the user
    // is asked first, naming what would be lost (Save goes on to SaveAs on "Нет").
    bool Save();
    bool SaveAs();
    // Writes the workbook as .xlsx under that name whatever its extension (the export chose
    // it); the window's file from then on. False when it failed (the failure shown).
    bool SaveTo(const QString& fileName);
    // A new workbook of one empty sheet in place of the current one.
    void NewWorkbook();
    // The show step: the file name known or not, the folder remembered, the caption.
    void FormShow();
    // The question before the workbook is left: mrYes, mrNo or mrCancel.
    int AskSave(const QString& caption);

    // One cell, rows and columns from 1. WriteEntry interprets the text as typed (numbers,
    // dates, formulas), WriteText keeps it a literal text, whole; an empty text leaves the
    // cell's value. Both return what the cell shows then.
    QString WriteEntry(int row, int column, const QString& text, const TSheetCellFormat* format = nullptr);
    QString WriteText(int row, int column, const QString& text, const TSheetCellFormat* format = nullptr);
    // A typed value: numbers with the decimal format, integers with the "&Целый" format,
    // dates as dates, an empty value as an empty text, anything else as its display text.
    void WriteValue(int row, int column, const TSheetCellFormat* format, const TMValue& value);
    // Puts the cell's look of the record on the range.
    void ApplyFormat(const TSheetRange& range, const TSheetCellFormat& format);
    // The records of the grid's data set into the active workbook from the first row and
    // column: the caption, the column headings (with ShowColHeads) and one sheet row per
    // record, over the grid's visible columns. A data-set error is shown and ends the rows;
    // the rows written stay.
    void ExportGrid(TXCustomDBGrid& grid, int firstRow, const QString& caption, int firstColumn);

    // Sheets.
    void AddSheet();
    void DeleteSheet();
    void SetActiveSheet(int index);
    // Tells the view that the workbook changed (after writing to it directly).
    void Refresh();
    // Between the two the writers tell the view nothing; the end refreshes it once and marks
    // the workbook modified (a long run of cells, as a report writes them).
    void BeginUpdate() { ++batch_; }
    void EndUpdate();

    // The print run over a printer the print dialog set up: the print area, else the used
    // range (the selection when `selection`); the number of pages printed.
    int PrintTo(QPrinter& printer, bool selection);

    // The file, font and print dialogs (tests set their own).
    static std::function<bool(QWidget* owner, QFont& font)>& FontDialog();
    static std::function<bool(QWidget* owner, QPrinter& printer, bool& selection)>& PrintDialog();

    // The menu commands, by their handlers' names.
    QAction* Action(const char* handler) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Whether the book may be written to `target`: not over the file it was read from while
    // that held what the book does not keep, unless the user agrees.
    bool MayWriteTo(const QString& target);
    QString unkeptFile_;
    void BuildMenu();
    void SetBook(std::unique_ptr<TWorkbook> book);
    void SheetsChanged();
    bool CanClose();
    void Restore();
    // The selection's first range, the active cell when there is none.
    TSheetRange Selection() const;
    void ChangeSelection(const std::function<void(TCellStyle&)>& change);
    void Written(int row, int column);
    void Run(const std::function<void()>& command);

    void OpenClick();
    void PrintClick();
    void PageClick();
    void FontClick();
    void AlignClick();
    void FormatClick();
    void NumberFormatClick(const QString& format);

    std::unique_ptr<TWorkbook> book_;
    std::unique_ptr<TSheetModel> model_;
    TSheetView* view_;
    TSheetEditBar* editBar_;
    QTabBar* tabs_;
    QMenuBar* menu_;
    QString startDir_;
    bool closing_ = false;
    // While ExportGrid writes, the view hears of it once at the end.
    int batch_ = 0;
    bool fillingTabs_ = false;
};

// "Параметры страницы": the page set-up of the active sheet.
class TfrmPage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPage(QWidget* owner = nullptr);
    void Fill(const TPageSetup& page);
    // False for a margin that is no number; the set-up stays then.
    bool Store(TPageSetup& page) const;
    bool OnlySelection() const;
    // OK with a margin that is no number says so and keeps the dialog open.
    void accept() override;

    QLineEdit* edHeader;
    QLineEdit* edFooter;
    QLineEdit* edLeft;
    QLineEdit* edRight;
    QLineEdit* edTop;
    QLineEdit* edBottom;
    QCheckBox* HCenter;
    QCheckBox* VCenter;
    QCheckBox* ColHeaders;
    QCheckBox* RowHeaders;
    QCheckBox* GridLines;
    QCheckBox* BW;
    QRadioButton* Portrait;
    QRadioButton* Landscape;
    QCheckBox* OnlySelect;
};

// "Выравнивание": the horizontal and vertical alignment and the word wrap of the selection.
class TfrmAlign : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAlign(QWidget* owner = nullptr);
    // 0 standard, 1 left, 2 centre, 3 right; 0 top, 1 centre, 2 bottom.
    int Horizontal() const;
    int Vertical() const;
    bool WordWrap() const;

    QRadioButton* HA[4];
    QRadioButton* VA[3];
    QCheckBox* Wrap;
};

// "Формат ячеек": a number format chosen from the list or typed.
class TfrmFormat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFormat(QWidget* owner = nullptr);
    QString Format() const;

    QComboBox* cbFormat;
};
