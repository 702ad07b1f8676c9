/*
 * Exports a grid into a sheet of a workbook. A dialog asks for the file, the sheet, the starting
 * row and column and the parts to include; the sheet form is then filled, and saved or shown.
 * Dialog and export share one TfrmSheet: committing a file name in the dialog loads or renews its
 * workbook and sets FileName and NewFile, which the later steps read. So the dialog must be
 * accepted before ChooseExportSheet runs, and FinishSheetExport comes last. The install function
 * at the end hooks this export into the table-form windows and the sheet output into the report
 * engine.
 */
#include "reports/forms/xl_pro_form.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "reports/workbook_open.h"
#include "platform/sheet/workbook.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/sheet_report_output.h"
#include "reports/forms/xl_pro_messages.h"
#include "reports/xreport.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The suffix is the text after the last dot, compared without regard to case: "a.b.XLS" has the
// suffix "xls".
bool HasSuffix(const QString& name, const char* suffix)
{
    return QFileInfo(name).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// The caption of the window that shows the grid: a table-form control passes it on to the
// form it stands on.
QString OwnerCaption(QWidget& grid)
{
    // Climbs from the grid and stops at the first table form, MDI subwindow or top-level window.
    // The control test comes first, so a TTfCtl is passed over even where it would satisfy the
    // second test. The result is empty when the climb finds none.
    for (QWidget* p = grid.parentWidget(); p; p = p->parentWidget()) {
        if (dynamic_cast<TTfCtl*>(p)) continue;
        if (dynamic_cast<TTfWndForm*>(p) || qobject_cast<QMdiSubWindow*>(p) || p->isWindow()) return p->windowTitle();
    }
    return {};
}

}  // namespace

// Splits a typed name into the file to read and the file to write; both are empty when nothing is
// typed. "list" and "list." give "list.xlsx" for both, "list.xls" is read as it is but written as
// "list.xlsx", and a name with another suffix, such as "list.csv", stays unchanged. One quote is
// dropped at each end, as pasted paths often carry them.
TXLProFile XLProFileName(const QString& typed)
{
    QString name = typed;
    if (name.startsWith(u'"')) name.remove(0, 1);
    if (name.endsWith(u'"')) name.chop(1);
    if (name.isEmpty()) return {};
    // The dot is looked for in the file part alone, so a dotted folder does not count as a suffix:
    // "v1.2/list" still becomes "v1.2/list.xlsx".
    const QString file = QFileInfo(name).fileName();
    if (!file.contains(u'.')) {
        name += QStringLiteral(".xlsx");
        return {name, name};
    }
    if (file.endsWith(u'.')) {
        name += QStringLiteral("xlsx");
        return {name, name};
    }
    if (HasSuffix(name, "xls")) {
        // The added letter follows the case of the suffix: "A.XLS" is written as "A.XLSX". This
        // test is case-sensitive, so a mixed "A.Xls" gets a small x.
        const bool upper = name.endsWith(QStringLiteral("XLS"));
        const QString written = name + (upper ? u'X' : u'x');
        // The old workbook is read when it is there; else the new one the name stands for.
        if (!QFileInfo::exists(name) && QFileInfo::exists(written)) return {written, written};
        // Also reached when neither file exists; edFileExit then finds nothing to read and starts
        // a new workbook under the written name.
        return {name, written};
    }
    return {name, name};
}

// --- the dialog ---

TfrmXLPro::TfrmXLPro(TfrmSheet& sheet, QWidget* owner) : QDialog(owner), sheet_(sheet)
{
    setObjectName(QStringLiteral("frmXLPro"));
    setWindowTitle(T(XLProText::Caption));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);

    Label1 = new QLabel(T(XLProText::InsertTable), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);

    auto* grid = new QGridLayout;
    auto* fileLabel = new QLabel(T(XLProText::ToFile), this);
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setMinimumWidth(280);
    edFileButton = new QToolButton(this);
    edFileButton->setObjectName(QStringLiteral("edFileButton"));
    edFileButton->setText(QStringLiteral("..."));
    // Without focus of its own the button leaves the focus in the edit when clicked, so the click
    // itself does not commit a half-typed name.
    edFileButton->setFocusPolicy(Qt::NoFocus);
    fileLabel->setBuddy(edFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(edFileButton);
    grid->addWidget(fileLabel, 0, 0);
    grid->addLayout(fileRow, 0, 1, 1, 3);

    auto* sheetLabel = new QLabel(T(XLProText::Sheet), this);
    cbSheets = new QComboBox(this);
    cbSheets->setObjectName(QStringLiteral("cbSheets"));
    cbSheets->setEditable(true);
    // A typed sheet name is not added to the list; the export takes it from currentText().
    cbSheets->setInsertPolicy(QComboBox::NoInsert);
    cbSheets->setEditText(T(XLProText::FirstSheet));
    sheetLabel->setBuddy(cbSheets);
    grid->addWidget(sheetLabel, 1, 0);
    grid->addWidget(cbSheets, 1, 1, 1, 3);

    auto spin = [this](const char* name) {
        auto* e = new QSpinBox(this);
        e->setObjectName(QLatin1String(name));
        // Rows and columns count from 1 here, and the values go to ExportGrid unchanged.
        e->setRange(1, 1000);
        e->setValue(1);
        return e;
    };
    eRow = spin("eRow");
    eCol = spin("eCol");
    auto* rowLabel = new QLabel(T(XLProText::FromRow), this);
    rowLabel->setBuddy(eRow);
    auto* colLabel = new QLabel(T(XLProText::FromColumn), this);
    colLabel->setBuddy(eCol);
    grid->addWidget(rowLabel, 2, 0);
    grid->addWidget(eRow, 2, 1);
    grid->addWidget(colLabel, 2, 2, Qt::AlignRight);
    grid->addWidget(eCol, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    gbInclude = new QGroupBox(T(XLProText::Include), this);
    gbInclude->setObjectName(QStringLiteral("gbInclude"));
    auto* include = new QGridLayout(gbInclude);
    auto box = [this](const char* name, const char16_t* caption) {
        auto* b = new QCheckBox(T(caption), gbInclude);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    chbShowColHeads = box("chbShowColHeads", XLProText::ColHeads);
    chbShowColHeads->setChecked(true);
    chbShowCaption = box("chbShowCaption", XLProText::TableCaption);
    chbShowPgHead = box("chbShowPgHead", XLProText::PageHeader);
    chbShowFooter = box("chbShowFooter", XLProText::ReportFooter);
    chbShowPgFooter = box("chbShowPgFooter", XLProText::PageFooter);
    include->addWidget(chbShowCaption, 0, 0);
    include->addWidget(chbShowPgHead, 0, 1);
    include->addWidget(chbShowColHeads, 1, 0);
    include->addWidget(chbShowPgFooter, 1, 1);
    include->addWidget(chbShowFooter, 2, 0);
    // These three parts belong to reports: SetupForReport(true) shows them, and the grid export
    // does not read them.
    for (QCheckBox* b : {chbShowPgHead, chbShowFooter, chbShowPgFooter}) b->hide();
    layout->addWidget(gbInclude);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(T(XLProText::Ok), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(T(XLProText::Cancel), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // OK with an empty name: the workbook is a new one.
        if (XLProFileName(edFile->text()).Write.isEmpty()) sheet_.NewFile = true;
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // textEdited fires for the user's typing but not for setText(), so code that fills the edit
    // has to set the flag itself, as ChooseFile does.
    connect(edFile, &QLineEdit::textEdited, this, [this] { nameChanged_ = true; });
    connect(edFileButton, &QToolButton::clicked, this, [this] { ChooseFile(); });
    edFile->installEventFilter(this);
    setTabOrder(edFile, cbSheets);
    setTabOrder(cbSheets, eRow);
    setTabOrder(eRow, eCol);
    edFile->setFocus();
}

// Turns the grid dialog into the report one. Without the full set the whole group of parts is
// hidden; the size is adjusted last, when the visible widgets are settled.
void TfrmXLPro::SetupForReport(bool full)
{
    setWindowTitle(T(XLProText::ReportCaption));
    Label1->setText(T(XLProText::InsertReport));
    if (full) {
        chbShowCaption->setText(T(XLProText::ReportTitle));
        for (QCheckBox* b : {chbShowPgHead, chbShowFooter, chbShowPgFooter}) b->show();
        gbInclude->show();
    } else {
        gbInclude->hide();
    }
    adjustSize();
}

void TfrmXLPro::showEvent(QShowEvent* event)
{
    // A name put in before the dialog is shown counts as changed, so it is still checked and
    // loaded on OK even if the user never touches it.
    nameChanged_ = !edFile->text().isEmpty();
    sheet_.NewFile = true;
    // Remembered because choosing a file may change the current folder; done() puts it back.
    startDir_ = QDir::currentPath();
    QDialog::showEvent(event);
}

// Commits the file name when the focus leaves the edit, so that the sheet list is filled before
// the user gets to it. The event is still passed on, as the edit needs its own FocusOut handling.
bool TfrmXLPro::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edFile && event->type() == QEvent::FocusOut && nameChanged_) {
        // Leaving for a button: cancel takes nothing, OK takes the name itself.
        QWidget* next = QApplication::focusWidget();
        // Qt moves the focus before it sends FocusOut, so focusWidget() already gives the widget
        // being entered.
        if (next != BitBtn1 && next != BitBtn2 && isVisible()) edFileExit();
    }
    return QDialog::eventFilter(watched, event);
}

// Returns a reference to the stored function, so a caller can replace the file chooser by
// assigning to it. A chooser returns an empty string for a cancelled choice, which ChooseFile
// takes as no change.
std::function<QString(QWidget*, const QString&, const QString&)>& TfrmXLPro::FileDialog()
{
    // A new name or an existing workbook, which the export adds a sheet to: no question of
    // overwriting.
    static std::function<QString(QWidget*, const QString&, const QString&)> dialog =
        [](QWidget* owner, const QString& folder, const QString& name) {
            QFileDialog d(owner, T(XLProText::FileTitle), folder);
            d.setOption(QFileDialog::DontUseNativeDialog);
            d.setOption(QFileDialog::DontConfirmOverwrite);
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setFileMode(QFileDialog::AnyFile);
            d.setNameFilters({T(XLProText::FileFilter), T(XLProText::AllFilter)});
            d.setDefaultSuffix(T(XLProText::FileExt));
            if (!name.isEmpty()) d.selectFile(name);
            if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
            return d.selectedFiles().front();
        };
    return dialog;
}

void TfrmXLPro::ChooseFile()
{
    const QString name = FileDialog()(this, startDir_.isEmpty() ? QDir::currentPath() : startDir_, edFile->text());
    if (name.isEmpty()) return;
    edFile->setText(QDir::toNativeSeparators(name));
    nameChanged_ = true;
    edFileExit();
}

// Shows the spreadsheet program's default sheet name as our own first-sheet name, unless the book
// already has a sheet of that name, as two entries would then look alike. ChooseExportSheet maps
// the shown name back, so the two must stay in step.
QString ListedSheetName(const TWorkbook& book, const QString& name)
{
    if (name == T(XLProText::DefaultSheet) && book.FindSheet(T(XLProText::FirstSheet)) < 0) return T(XLProText::FirstSheet);
    return name;
}

void TfrmXLPro::NewBook()
{
    sheets_.clear();
    cbSheets->clear();
    cbSheets->setEditText(T(XLProText::FirstSheet));
}

// Commits the typed name: checks the target, loads the workbook or starts a new one, and refills
// the sheet list. On failure it returns false and leaves nameChanged_ set, so OK tries again and
// cannot pass over the error. An unchanged name returns at once, which keeps the workbook from
// being loaded twice.
bool TfrmXLPro::edFileExit()
{
    if (!nameChanged_) return true;
    const TXLProFile file = XLProFileName(edFile->text());
    if (!file.Write.isEmpty()) {
        // The folder must take the file, and an existing file must be writable.
        const QFileInfo target(QDir::current().absoluteFilePath(file.Write));
        const QFileInfo folder(target.absolutePath());
        if (!folder.isDir() || !folder.isWritable()) {
            ShowError(QString::fromUtf16(XLProText::BadFolder).arg(QDir::toNativeSeparators(folder.filePath())));
            return false;
        }
        if (target.exists() && (!target.isFile() || !target.isWritable())) {
            ShowError(QString::fromUtf16(XLProText::ReadOnlyFile).arg(QDir::toNativeSeparators(target.filePath())));
            return false;
        }
    }
    if (file.Read.isEmpty() || !QFileInfo(file.Read).isFile()) {
        // A fresh workbook with its single sheet is reused; a loaded one, or one with another
        // number of sheets, is replaced.
        if (!sheet_.NewFile || sheet_.Workbook().SheetCount() != 1) sheet_.NewWorkbook();
        // An empty name is kept as it is: FinishSheetExport takes it as the sign to offer a
        // preview instead of saving.
        sheet_.FileName = file.Write;
        sheet_.NewFile = true;
        NewBook();
    } else {
        try {
            sheet_.LoadFile(file.Read);
        } catch (const Exception& e) {
            ShowError(e.Message());
            return false;
        }
        TWorkbook& book = sheet_.Workbook();
        // Written over its own file, the book would lose what the program does not carry.
        if (!book.Unkept().isEmpty() && QFileInfo(QDir::current().absoluteFilePath(file.Write)) == QFileInfo(file.Read)) {
            ShowError(QString::fromUtf16(XLProText::UnkeptParts)
                          .arg(QDir::toNativeSeparators(QFileInfo(file.Read).absoluteFilePath()), book.Unkept().join(QStringLiteral(", "))));
            // LoadFile has already put the refused book into the sheet form, so it is dropped
            // here. The message comes first because it still reads from that book.
            sheet_.NewWorkbook();
            sheet_.FileName.clear();
            sheet_.HasFileName = false;
            sheet_.NewFile = true;
            return false;
        }
        sheet_.FileName = file.Write;
        sheet_.NewFile = false;
        sheets_.clear();
        for (int i = 0; i < book.SheetCount(); ++i) sheets_ << ListedSheetName(book, book.Sheet(i).Name());
        cbSheets->clear();
        cbSheets->addItems(sheets_);
        cbSheets->setCurrentIndex(0);
    }
    nameChanged_ = false;
    return true;
}

// An empty name is accepted because ChooseExportSheet puts a default name in its place.
bool TfrmXLPro::CheckSheetName()
{
    const QString name = cbSheets->currentText();
    if (name.isEmpty() || TWorkbook::IsValidSheetName(name)) return true;
    ShowError(T(XLProText::BadSheetName) + name);
    cbSheets->setFocus();
    return false;
}

// Both accept() and reject() end here, and returning before QDialog::done() keeps the dialog open.
// The file is committed before the sheet name is checked, because loading a book refills the sheet
// list and selects its first entry.
void TfrmXLPro::done(int result)
{
    if (result == QDialog::Accepted) {
        if (nameChanged_ && !edFileExit()) {
            edFile->setFocus();
            return;
        }
        if (!CheckSheetName()) return;
    }
    // FinishSheetExport resolves a relative file name against the current folder, so the folder
    // must be restored before the export goes on.
    if (!startDir_.isEmpty()) QDir::setCurrent(startDir_);
    QDialog::done(result);
}

// --- the export ---

std::unique_ptr<TfrmSheet> CreateSheetForm(QWidget* owner)
{
    const int cursor = GetPrompts().ScreenCursor();
    GetPrompts().SetScreenCursor(crHourGlass);
    auto sheet = std::make_unique<TfrmSheet>(owner);
    GetPrompts().SetScreenCursor(cursor);
    return sheet;
}

// Finds the sheet to fill, or adds it, makes it active and returns its index. It tries the name as
// given, then the first-sheet name as the default sheet, then a match that ignores case. The
// optional existed tells whether a sheet was found and is set before any is added.
int ChooseExportSheet(TfrmSheet& sheet, const QString& name, bool* existed)
{
    TWorkbook& book = sheet.Workbook();
    const QString wanted = name.isEmpty() ? T(XLProText::NewSheet) : name;
    int at = book.FindSheet(wanted);
    // Our name for the spreadsheet program's default first sheet, which keeps its own.
    if (at < 0 && wanted == T(XLProText::FirstSheet)) {
        const int first = book.FindSheet(T(XLProText::DefaultSheet));
        if (first >= 0 && ListedSheetName(book, book.Sheet(first).Name()) == wanted) at = first;
    }
    // Spreadsheet programs treat sheet names that differ only in case as the same, so "data" must
    // reuse "Data" and not stand beside it.
    for (int i = 0; at < 0 && i < book.SheetCount(); ++i)
        if (book.Sheet(i).Name().compare(wanted, Qt::CaseInsensitive) == 0) at = i;
    if (existed) *existed = at >= 0;
    if (at < 0) {
        book.AddSheet(wanted);
        at = book.SheetCount() - 1;
        // A new file should hold just the exported sheet, so its initial one goes. With one sheet
        // at the start, adding makes two and at is 1; deleting sheet 0 moves the new one to 0.
        // Adding first means the book is never without a sheet.
        if (sheet.NewFile && book.SheetCount() > 1) {
            book.DeleteSheet(0);
            --at;
        }
        sheet.Refresh();
    }
    sheet.SetActiveSheet(at);
    // Takes the name from the book, as it may differ from the wanted one in case or be the default
    // sheet's own name.
    sheet.SheetName = book.Sheet(at).Name();
    return at;
}

// Without a file name it offers a preview, and answering no ends the export with nothing saved.
// With one it saves and then opens the workbook.
void FinishSheetExport(TfrmSheet& sheet)
{
    if (sheet.FileName.isEmpty()) {
        if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(XLProText::UsePreview), mbYes | mbNo,
                                 mrYes) == mrYes)
            sheet.exec();
        return;
    }
    const QString path = QDir::current().absoluteFilePath(sheet.FileName);
    QApplication::processEvents();
    // The order matters: OpenWorkbook runs only after a successful save. The sheet's own window
    // appears when saving failed or when OpenWorkbook answers OwnWindow.
    if (!sheet.SaveTo(path) || OpenWorkbook(path) == TWorkbookOpen::OwnWindow) sheet.exec();
}

void ExportGridToSheet(TXCustomDBGrid& grid, const QString& captionArg)
{
    QWidget* owner = QApplication::activeWindow();
    // Declared before the dialog, which keeps a reference to it, so that the sheet is destroyed
    // after the dialog.
    std::unique_ptr<TfrmSheet> sheet = CreateSheetForm(owner);
    TfrmXLPro dialog(*sheet, owner);
    QString caption = captionArg;
    if (caption.isEmpty()) {
        caption = OwnerCaption(grid);
        // With no caption from the caller or the window there is nothing to print, so the box is
        // disabled.
        dialog.chbShowCaption->setEnabled(!caption.isEmpty());
    }
    if (!caption.isEmpty()) dialog.chbShowCaption->setChecked(true);
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::processEvents();
    ChooseExportSheet(*sheet, dialog.cbSheets->currentText());
    // An unticked box reaches ExportGrid as an empty caption.
    if (!dialog.chbShowCaption->isChecked()) caption.clear();
    sheet->ShowColHeads = dialog.chbShowColHeads->isChecked();
    sheet->ExportGrid(grid, dialog.eRow->value(), caption, dialog.eCol->value());
    sheet->FormShow();
    FinishSheetExport(*sheet);
}

// Must run before a window or report asks for a sheet export. The factory makes a new output
// object on each call and hands over its ownership.
void InstallSheetExport()
{
    TfWndServices().ExportGridToSheet = [](TXDBGrid& grid, const QString& caption) { ExportGridToSheet(grid, caption); };
    SetReportSheetFactory([](TXReport&) -> std::unique_ptr<TReportSheet> { return std::make_unique<TSheetReportOutput>(); });
}
