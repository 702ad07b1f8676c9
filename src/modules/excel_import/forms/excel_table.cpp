/*
 * Shows a workbook and turns the user's marks on it into an import area. ReadFile supplies the
 * book and the view's model, while the menu and heading clicks change Defs. After a change
 * ShowImportArea computes the area from the current sheet and Defs and paints it as the selection.
 * SelectRC loads the definitions from the working scheme and SelectedRC writes them back with the
 * file and sheet; until then edits live only in Defs.
 */
#include "modules/excel_import/forms/excel_table.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/wait_window.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/import_period.h"
#include "modules/excel_import/import_utils.h"
#include "modules/excel_import/scheme_store.h"
#include "modules/excel_import/sheet_rows.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/session.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString kPropertyPath = QStringLiteral("EXCEL\\PROPERTY\\");
constexpr int kHelpContext = 41;
// The criteria are bit sets: 14 and 16 share no bit, and 14 | 16 = 30, so the last value asks for
// both comparisons at once.
constexpr quint8 kByFill = 14;
constexpr quint8 kByText = 16;
constexpr quint8 kByBoth = 30;

}  // namespace

TExcelTable::TExcelTable(TCBExt& workScheme, QWidget* parent) : QDialog(parent), scheme_(workScheme)
{
    setObjectName(QStringLiteral("ExcelTable"));
    setWindowTitle(T(ExcelImportText::AreaCaption));
    VCFormulaOne1 = Named(new TSheetView(this), "VCFormulaOne1");
    VCFormulaOne1->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto button = [this](const char* name, const QString& text) {
        auto* b = Named(new QPushButton(text, this), name);
        // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
        // press one of them while the user works on the sheet.
        b->setAutoDefault(false);
        return b;
    };
    OpenBtn = button("OpenBtn", QStringLiteral("Открыть файл"));
    OkBtn = button("OkBtn", QStringLiteral("OK"));
    CancelBtn = button("CancelBtn", QStringLiteral("Отмена"));
    GoBtn = button("GoBtn", QStringLiteral("Применить"));
    OkBtnUser = button("OkBtnUser", QStringLiteral("OK"));
    HelpBtn = button("HelpBtn", QStringLiteral("Справка"));
    OkBtnUser->hide();
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(OkBtnUser, &QPushButton::clicked, this, [this] { OkBtnUserClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(GoBtn, &QPushButton::clicked, this, [this] { GoBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    QMenu* rows = PopupMenu1->addMenu(QStringLiteral("Определение &строк"));
    // Builds the same four entries for each kind of definition, so the bounds, exclusions and
    // columns differ only in the two callbacks passed in. The callbacks are copied into the
    // actions because they are called long after this constructor returns.
    const auto definitions = [this](QMenu* menu, const std::function<void(quint8)>& define, const QString& clearText,
                                    const std::function<void()>& clear) {
        menu->addAction(QStringLiteral("По &параметрам ячеки"), this, [define] { define(kByFill); });
        menu->addAction(QStringLiteral("По &тексту в ячейке"), this, [define] { define(kByText); });
        menu->addAction(QStringLiteral("По параметрам &и тексту"), this, [define] { define(kByBoth); });
        menu->addAction(clearText, this, clear);
    };
    const auto repaint = [this] {
        ShowImportArea();
        Focus();
    };
    definitions(rows->addMenu(QStringLiteral("&Верхняя граница")), [this](quint8 c) { DefineBegin(c); }, QStringLiteral("&Очистить"),
                [this, repaint] {
                    // Column 0 means that the bound is not defined. ActiveCell raises the column
                    // to at least 1, so a bound taken from a cell does not collide with this mark.
                    Defs.BeginRow.Column = 0;
                    repaint();
                });
    definitions(rows->addMenu(QStringLiteral("&Нижняя граница")), [this](quint8 c) { DefineEnd(c); }, QStringLiteral("&Очистить"),
                [this, repaint] {
                    Defs.EndRow.Column = 0;
                    repaint();
                });
    definitions(rows->addMenu(QStringLiteral("&Исключить")), [this](quint8 c) { DefineExcluded(c); },
                QStringLiteral("&Очистить список"), [this, repaint] {
                    Defs.Excluded.clear();
                    repaint();
                });
    pmDefColumns = PopupMenu1->addMenu(QStringLiteral("Определение &колонок"));
    pmDefColumns->setObjectName(QStringLiteral("pmDefColumns"));
    definitions(pmDefColumns, [this](quint8 c) { DefineColumn(c); }, QStringLiteral("&Очистить список"), [this] {
        Defs.Columns.clear();
        ShowImportArea();
    });
    PopupMenu1->addAction(QStringLiteral("&Применить"), this, [this] { GoBtnClick(); });
    N1 = PopupMenu1->addSeparator();
    pmFileOpen = PopupMenu1->addAction(QStringLiteral("&Открыть файл"), this, [this] { OpenBtnClick(); });
    connect(VCFormulaOne1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(VCFormulaOne1->viewport()->mapToGlobal(at)); });
    connect(VCFormulaOne1, &TSheetView::CellClicked, this, [this](int row, int column) {
        // Row 0 is the heading row. Column 0 is left out, so a click on the corner defines no
        // column.
        if (row == 0 && column != 0) HeadingClick(column);
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {OpenBtn, GoBtn}) buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {OkBtn, OkBtnUser, CancelBtn, HelpBtn}) buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(VCFormulaOne1, 1);
    main->addLayout(buttons);
    VCFormulaOne1->hide();
    GoBtn->setEnabled(false);
    OkBtn->setEnabled(false);
    resize(760, 480);
}

// The view is a child widget and is destroyed by the base class after model_ and book_ are gone,
// so it has to let go of the model first.
TExcelTable::~TExcelTable() { VCFormulaOne1->SetSheetModel(nullptr); }

void TExcelTable::ReadFile(const QString& path)
{
    // The new book is held locally until it has been read and found to have a sheet. If either
    // step raises, the view, the old book and the definitions stay as they were.
    std::unique_ptr<TWorkbook> book = ReadWorkbook(path);
    if (book->SheetCount() == 0) throw Exception(T(ExcelImportText::OpenFileError) + path);
    auto model = std::make_unique<TSheetModel>(*book);
    // The view moves to the new model before the old one is freed. The old model is then replaced
    // before the old book, because a model is built over its book.
    VCFormulaOne1->SetSheetModel(model.get());
    model_ = std::move(model);
    book_ = std::move(book);
    // Must precede the assignment below, which would make the two paths equal. Reading the same
    // file again keeps the definitions.
    if (path != fileName_) Defs.Clear();
    fileName_ = path;
    VCFormulaOne1->show();
    GoBtn->setEnabled(true);
    OkBtn->setEnabled(true);
}

int TExcelTable::SheetCount() const { return book_ ? book_->SheetCount() : 0; }
// Without a book the index is not looked at, so the -1 that CurrentSheet gives then is harmless
// here. With a book the caller must pass an index below SheetCount.
QString TExcelTable::SheetName(int index) const { return book_ ? book_->Sheet(index).Name() : QString(); }
int TExcelTable::CurrentSheet() const { return model_ ? model_->SheetIndex() : -1; }

void TExcelTable::SetCurrentSheet(int index)
{
    if (!model_ || index < 0 || index >= SheetCount()) return;
    // Model and book each hold a sheet index, and both are set so that the displayed sheet and the
    // book's active sheet agree.
    model_->SetSheet(index);
    book_->SetActiveSheet(index);
}

void TExcelTable::SelectRC()
{
    scheme_.GetString(kPropertyPath, 10, fileName_);
    // Only the name is taken over; the workbook is not read here. A later ReadFile of this same
    // path therefore keeps the definitions loaded below, while any other path clears them.
    fileName_ = ResolveWorkbookPath(fileName_, Session().InstallationDir());
    Defs.LoadColumns(scheme_);
    Defs.LoadRows(scheme_);
    ShowImportArea();
}

void TExcelTable::SelectedRC()
{
    Defs.SaveColumns(scheme_);
    Defs.SaveRows(scheme_);
    QString stored;
    // The stored text is replaced only when it resolves to a different file. For example, a bare
    // file name that resolves to the open workbook in the installation folder is written back as
    // that bare name, whereas a book opened from another folder is stored by its full path.
    scheme_.GetString(kPropertyPath, 10, stored);
    // A path the scheme keeps relative to the installation stays so.
    if (ResolveWorkbookPath(stored, Session().InstallationDir()) != fileName_) stored = fileName_;
    scheme_.SetString(kPropertyPath, 10, stored);
    scheme_.SetString(kPropertyPath, 20, SheetName(CurrentSheet()));
}

void TExcelTable::ShowImportArea()
{
    // Without a book there is nothing to compute, so definitions may be loaded before a file is
    // read.
    if (!model_) return;
    try {
        area_ = ComputeImportArea(model_->Sheet(), Defs);
    } catch (const Exception& e) {
        // The old area and its selection are dropped before the message, so that neither passes
        // for the result of definitions that could not be computed.
        area_ = {};
        VCFormulaOne1->SetSelection({});
        MsgError(e.Message());
        return;
    }
    if (area_.Ranges.empty()) {
        VCFormulaOne1->SetSelection({});
        return;
    }
    QStringList parts;
    for (const TSheetRange& r : area_.Ranges) parts << r.Text();
    // The same separator is used to join the ranges and to tell the view how to split them, so the
    // two cannot drift apart.
    const QChar separator = u';';
    VCFormulaOne1->SetSelectionText(parts.join(separator), separator);
}

void TExcelTable::SetRunMode(bool on)
{
    // Each control is set from the flag both ways, so a call with false restores the editing
    // layout. The menu's separator goes together with the file entry it sets apart.
    pmDefColumns->menuAction()->setVisible(!on);
    N1->setVisible(!on);
    pmFileOpen->setVisible(!on);
    OpenBtn->setVisible(!on);
    OkBtn->setVisible(!on);
    OkBtnUser->setVisible(on);
}

bool TExcelTable::ActiveCell(quint8 criteria, TParameters& out)
{
    if (!model_) return false;
    try {
        // Checked before anything is written to the output. DefineBegin and DefineEnd pass their
        // stored bound directly, and a refusal must leave it unchanged.
        CheckFillCriteria(*book_, criteria);
    } catch (const Exception& e) {
        MsgError(e.Message());
        return false;
    }
    // Cells count from 1, while the view can report a heading as 0. An active position of row 0,
    // column 3 is thus read as row 1, column 3.
    const int row = std::max(VCFormulaOne1->ActiveRow(), 1), column = std::max(VCFormulaOne1->ActiveColumn(), 1);
    out = ReadAreaCell(model_->Sheet(), row, column);
    // Set after the read, which assigns the whole definition and would overwrite it.
    out.Criteria = criteria;
    return true;
}

void TExcelTable::Focus()
{
    if (!VCFormulaOne1->isVisible()) return;
    VCFormulaOne1->SetShowEditBar(true);
    VCFormulaOne1->setFocus();
}

void TExcelTable::DefineBegin(quint8 criteria)
{
    if (!ActiveCell(criteria, Defs.BeginRow)) return;
    ShowImportArea();
    Focus();
}

void TExcelTable::DefineEnd(quint8 criteria)
{
    if (!ActiveCell(criteria, Defs.EndRow)) return;
    ShowImportArea();
    Focus();
}

void TExcelTable::DefineExcluded(quint8 criteria)
{
    TParameters p;
    if (!ActiveCell(criteria, p)) return;
    // Exclusions add up, unlike the bounds, where a new definition replaces the old one. The list
    // is not searched for an equal entry first.
    Defs.Excluded.push_back(p);
    ShowImportArea();
    Focus();
}

void TExcelTable::DefineColumn(quint8 criteria)
{
    TParameters p;
    if (!ActiveCell(criteria, p)) return;
    p.Title = ExcelImport::ColumnLetters(p.Column);
    Defs.Columns.push_back(p);
    ShowImportArea();
    Focus();
}

void TExcelTable::HeadingClick(int column)
{
    // The search goes by column number alone, so a click also removes a definition made by fill or
    // text. With no definition for column 3, the first click adds one by position and the second
    // removes it. One click erases one entry, and the return right after erase keeps the loop from
    // going on over the changed vector.
    for (size_t i = 0; i < Defs.Columns.size(); ++i)
        if (Defs.Columns[i].Column == column) {
            Defs.Columns.erase(Defs.Columns.begin() + qsizetype(i));
            ShowImportArea();
            return;
        }
    TParameters p;
    p.Column = column;
    p.Title = ExcelImport::ColumnLetters(column);
    p.Criteria = TParameters::FixedPosition;
    Defs.Columns.push_back(p);
    ShowImportArea();
}

void TExcelTable::OpenBtnClick()
{
    TOpenFileArgs args;
    args.Filter = T(ExcelImportText::ExcelFilter);
    args.DefaultExt = QStringLiteral("xlsx");
    args.InitialDir = fileName_.isEmpty() ? Session().InstallationDir() : QFileInfo(fileName_).absolutePath();
    const QString file = GetPrompts().OpenFileName(args);
    if (!file.isEmpty()) {
        setWindowTitle(T(ExcelImportText::AreaCaption) + QStringLiteral(" [") + file + u']');
        try {
            // The wait cursor lives inside the try block, so it is already gone when the handler
            // shows its message.
            TWaitCursor wait;
            ReadFile(file);
        } catch (const std::exception& e) {
            QApplication::beep();
            MsgError(QString::fromUtf8(e.what()) + T(ExcelImportText::TryOtherMode));
            return;
        }
        ShowImportArea();
    }
    Focus();
}

void TExcelTable::OkBtnClick()
{
    {
        // The inner block closes the wait box before the dialog is accepted.
        TWaitBox wait(T(ExcelImportText::SaveWait));
        SelectedRC();
    }
    accept();
}

void TExcelTable::OkBtnUserClick()
{
    // A run stores just the row definitions; the columns, file and sheet in the scheme are not
    // written here.
    Defs.SaveRows(scheme_);
    accept();
}

// Nothing is written to the scheme, but Defs keeps its edits until SelectRC loads the stored ones
// again or another file clears them.
void TExcelTable::CancelBtnClick() { reject(); }

void TExcelTable::GoBtnClick()
{
    ShowImportArea();
    Focus();
}

void TExcelTable::HelpBtnClick() { ShowHelp(kHelpContext); }
