/*
 * Runs a spreadsheet window over a workbook in memory and fills that workbook from table grids.
 * TfrmSheet owns the book and a model over it; the view and the sheet tabs show the model, and
 * menu commands pass through Run, which turns exceptions into messages. Loading replaces book and
 * model together in SetBook, and saving asks before it overwrites a file that could not be read in
 * full. Cells written singly refresh the view at once, while those between BeginUpdate and
 * EndUpdate are shown together at the end. The page, alignment and format dialogs only gather
 * input, which TfrmSheet applies to the active sheet.
 */
#include "reports/forms/sheet_form.h"

#include "common/forms/help_topic_forms.h"
#include "common/mvalue.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/sheet/cell_text.h"
#include "platform/sheet/forms/sheet_print.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "reports/forms/sheet_form_messages.h"
#include "tableforms/forms/db_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The row of buttons shared by the three dialogs. It is connected to the virtual accept, so the
// check in TfrmPage::accept runs before that dialog closes.
QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(T(SheetFormText::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    buttons->addButton(T(SheetFormText::Cancel), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Up to six significant digits without trailing zeros: 0.75 reads "0.75" and 1.0 reads "1". The
// decimal sign is a dot, as MarginValue expects.
QString MarginText(double inches) { return QString::number(inches, 'g', 6); }

// False for an empty, unreadable or negative entry. The output is written even then, so it counts
// only after true.
bool MarginValue(const QLineEdit* edit, double& value)
{
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    return ok && value >= 0;
}

// Gives the name a book is written under: "a.xlsx" stays, "a.xls" becomes "a.xlsx", "a" becomes
// "a.xlsx" and "a.txt" becomes "a.txt.xlsx".
QString XlsxName(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) return fileName;
    if (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) return fileName + u'x';
    return fileName + QStringLiteral(".xlsx");
}

// The book written, and what it could not hold told.
void WriteBook(const TWorkbook& book, const QString& fileName)
{
    QStringList emptied;
    WriteXlsx(book, fileName, &emptied);
    if (emptied.isEmpty()) return;
    // Keeps the message short: 25 entries are cut to the first 20 with "..." after them.
    if (emptied.size() > 20) emptied = emptied.mid(0, 20) << QStringLiteral("...");
    ShowWarning(QString::fromUtf16(SheetFormText::NoNumberCells).arg(emptied.join(QStringLiteral(", "))));
}

// Judged by the extension alone, in either letter case; the file is not opened.
bool IsXlsx(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

// A title of a grid column as a heading: its lines joined by blanks and one blank after.
QString HeadingText(const QString& caption)
{
    // A semicolon parts the lines of a caption: "Сумма;руб" becomes "Сумма руб ".
    QString title = caption;
    title.replace(u';', u' ');
    return title + u' ';
}

}  // namespace

// The file is read at the first call and the list kept while the program runs, so later edits of
// the file show after a restart. A file that does not open gives an empty list.
const QStringList& SheetFormatList()
{
    static const QStringList list = [] {
        QStringList out;
        QFile file(T(SheetFormText::FormatsFile));
        if (file.open(QIODevice::ReadOnly)) {
            for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                // Only the carriage return is cut. Trimming serves to find blank lines, and a
                // format keeps its own blanks at either end.
                if (line.endsWith(u'\r')) line.chop(1);
                if (!line.trimmed().isEmpty()) out << line;
            }
        }
        return out;
    }();
    return list;
}

// Turns pixels into a width in digits, rounded to hundredths: 75 pixels give 70 / 7 = 10 and 100
// give 13.57. Very narrow columns would come out near or below zero and get 0.5.
double SheetColumnWidthOfPixels(int pixels)
{
    const double digits = (pixels - 5) / 7.0;
    return std::max(0.5, std::round(digits * 100) / 100);
}

// --- the window ---

TfrmSheet::TfrmSheet(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSheet"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(menu_);
    view_ = new TSheetView(this);
    view_->setObjectName(QStringLiteral("S"));
    editBar_ = new TSheetEditBar(view_, this);
    editBar_->setObjectName(QStringLiteral("EditBar"));
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("SheetTabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    layout->addWidget(editBar_);
    layout->addWidget(view_, 1);
    layout->addWidget(tabs_);
    // The signal also comes while code refills or selects the tabs; fillingTabs_ silences those,
    // and the comparison drops a change to the sheet already shown.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!fillingTabs_ && index >= 0 && index != model_->SheetIndex()) SetActiveSheet(index);
    });

    // From here on the window has a book and a model, which the other methods rely on without
    // testing for null.
    NewWorkbook();
    BuildMenu();
    UpdateCaption();
}

// The book gets a sheet before SetBook, which needs at least one to pick an active sheet. The
// modified flag is cleared last, because it lives in the model that SetBook has just replaced.
void TfrmSheet::NewWorkbook()
{
    auto book = std::make_unique<TWorkbook>();
    book->AddSheet(QString::fromUtf16(SheetFormText::NewSheetName).arg(1));
    unkeptFile_.clear();
    SetBook(std::move(book));
    SetModified(false);
}

// The view is a child widget, deleted by the base class after model_ and book_ have already gone.
TfrmSheet::~TfrmSheet()
{
    // The view lets go of the model before it is freed.
    view_->SetSheetModel(nullptr);
}

void TfrmSheet::BuildMenu()
{
    // The handler name becomes the object name, by which Action finds the item. The command is
    // captured by value, since it has to live as long as the menu, and an empty key sets no
    // shortcut.
    auto add = [this](QMenu* menu, const char* handler, const char16_t* caption, QKeySequence key,
                      std::function<void()> run) {
        QAction* a = menu->addAction(T(caption));
        a->setObjectName(QLatin1String(handler));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, run] { Run(run); });
        return a;
    };
    QMenu* file = menu_->addMenu(T(SheetFormText::MenuFile));
    file->setObjectName(QStringLiteral("N1"));
    add(file, "N2Click", SheetFormText::Open, QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenClick(); });
    add(file, "N25Click", SheetFormText::Save, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
    add(file, "N3Click", SheetFormText::SaveAs, {}, [this] { SaveAs(); });
    file->addSeparator();
    add(file, "N5Click", SheetFormText::Print, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintClick(); });
    add(file, "N6Click", SheetFormText::PageSetup, {}, [this] { PageClick(); });
    file->addSeparator();
    // Goes through closeEvent, so leaving by the menu also asks about unsaved changes.
    add(file, "N4Click", SheetFormText::Exit, {}, [this] { close(); });

    QMenu* edit = menu_->addMenu(T(SheetFormText::MenuEdit));
    edit->setObjectName(QStringLiteral("N9"));
    add(edit, "N10Click", SheetFormText::Cut, QKeySequence(Qt::CTRL | Qt::Key_X), [this] { view_->Cut(); });
    add(edit, "N11Click", SheetFormText::Copy, QKeySequence(Qt::CTRL | Qt::Key_C), [this] { view_->Copy(); });
    add(edit, "N12Click", SheetFormText::Paste, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { view_->Paste(); });
    add(edit, "N13Click", SheetFormText::Clear, {}, [this] { view_->Clear(0); });
    edit->addSeparator();
    add(edit, "miAddSheetClick", SheetFormText::AddSheet, {}, [this] { AddSheet(); });
    add(edit, "miDelSheetClick", SheetFormText::DelSheet, {}, [this] { DeleteSheet(); });

    QMenu* format = menu_->addMenu(T(SheetFormText::MenuFormat));
    format->setObjectName(QStringLiteral("N14"));
    add(format, "N15Click", SheetFormText::Font, {}, [this] { FontClick(); });
    add(format, "N17Click", SheetFormText::Align, {}, [this] { AlignClick(); });
    format->addSeparator();
    // These items differ only in the format they pass to NumberFormatClick; the last one takes it
    // from a dialog.
    add(format, "N18Click", SheetFormText::FormatStandard, {}, [this] { NumberFormatClick(T(SheetNumberFormat::Standard)); });
    add(format, "N24Click", SheetFormText::FormatInteger, {}, [this] { NumberFormatClick(T(SheetNumberFormat::Integer)); });
    add(format, "N19Click", SheetFormText::FormatFixed, {}, [this] { NumberFormatClick(T(SheetNumberFormat::Fixed)); });
    add(format, "N20Click", SheetFormText::FormatPercent, {}, [this] { NumberFormatClick(T(SheetNumberFormat::Percent)); });
    add(format, "N21Click", SheetFormText::FormatCurrency, {}, [this] { NumberFormatClick(T(SheetNumberFormat::Currency)); });
    add(format, "N22Click", SheetFormText::FormatDate, {}, [this] { NumberFormatClick(T(SheetNumberFormat::Date)); });
    add(format, "N23Click", SheetFormText::FormatChoose, {}, [this] { FormatClick(); });

    QAction* help = menu_->addAction(T(SheetFormText::Help));
    help->setObjectName(QStringLiteral("N16Click"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The action belongs to the window as well as to the menu bar, so F1 does not hang on the menu
    // bar alone.
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { Run([] { ShowHelpIndex(T(SheetFormText::HelpFile)); }); });
}

// Null when no action carries that name.
QAction* TfrmSheet::Action(const char* handler) const { return findChild<QAction*>(QLatin1String(handler)); }

// The common frame of the menu commands. EAbort is caught first and ends a command without a
// message, an Exception is shown to the user, and other exceptions pass on.
void TfrmSheet::Run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TfrmSheet::SetBook(std::unique_ptr<TWorkbook> book)
{
    auto model = std::make_unique<TSheetModel>(*book);
    // An index outside the book is pulled to its nearest sheet: 7 in a book of three opens the one
    // with index 2.
    model->SetSheet(std::clamp(book->ActiveSheet(), 0, book->SheetCount() - 1));
    // The order matters: the view takes the new model before the assignment to model_ frees the
    // old one, and the old model goes before the old book it was built over.
    view_->SetSheetModel(model.get());
    model_ = std::move(model);
    book_ = std::move(book);
    SheetsChanged();
}

// Rebuilds the tabs from the book. Removing and adding tabs emits currentChanged, and without
// fillingTabs_ the handler would switch sheets halfway through.
void TfrmSheet::SheetsChanged()
{
    fillingTabs_ = true;
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (int i = 0; i < book_->SheetCount(); ++i) tabs_->addTab(book_->Sheet(i).Name());
    tabs_->setCurrentIndex(model_->SheetIndex());
    fillingTabs_ = false;
}

// Moves the model, the active cell and the tab together. The flag keeps the tab from calling this
// method again.
void TfrmSheet::SetActiveSheet(int index)
{
    model_->SetSheet(index);
    view_->SetActiveCell(1, 1);
    fillingTabs_ = true;
    tabs_->setCurrentIndex(index);
    fillingTabs_ = false;
}

// Brings the model and the tabs up to date after changes made straight in the book, as in a batch.
void TfrmSheet::Refresh()
{
    model_->Reload();
    SheetsChanged();
}

// Batches can be nested: only the call that takes batch_ from 1 to 0 refreshes the window and
// marks the book modified. A call without an open batch does nothing and leaves the counter at 0.
void TfrmSheet::EndUpdate()
{
    if (batch_ == 0 || --batch_ > 0) return;
    Refresh();
    SetModified(true);
}

bool TfrmSheet::Modified() const { return model_->Modified(); }
void TfrmSheet::SetModified(bool modified) { model_->SetModified(modified); }

void TfrmSheet::UpdateCaption()
{
    setWindowTitle(FileName.isEmpty() || !HasFileName ? T(SheetFormText::Caption)
                                                      : T(SheetFormText::CaptionPrefix) + FileName);
}

// --- files ---

void TfrmSheet::LoadFile(const QString& fileName)
{
    // Reading comes before any change to the window, so a file that cannot be read leaves the
    // present book in place.
    std::unique_ptr<TWorkbook> book = ReadWorkbook(fileName);
    // An .xls read without the office program: what it lacks is said before it is shown.
    if (!book->StylesKnown() && !book->Unkept().isEmpty())
        ShowWarning(QString::fromUtf16(SheetFormText::PartlyRead)
                        .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), book->Unkept().join(QStringLiteral(", "))));
    // Kept as an absolute path, so that MayWriteTo also knows the file under a relative name.
    unkeptFile_ = book->Unkept().isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    SetBook(std::move(book));
    FileName = fileName;
    view_->SetShowEditBar(true);
    SetModified(false);
    HasFileName = true;
    NewFile = false;
    UpdateCaption();
}

// True means the book has been written. CanClose and OpenClick rely on false to keep the changes
// in the window.
bool TfrmSheet::Save()
{
    // A book read from another kind of file is written as a new .xlsx, never over its file.
    if (!HasFileName || FileName.isEmpty() || !IsXlsx(FileName)) return SaveAs();
    // A refusal to lose the unread content leads to the question for another name.
    if (!MayWriteTo(FileName)) return SaveAs();
    try {
        WriteBook(*book_, FileName);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    SetModified(false);
    return true;
}

// Asks only when the target is the file whose content was read in part; other targets pass at
// once. After a Yes the path is forgotten, so later saves to the same file do not ask again.
bool TfrmSheet::MayWriteTo(const QString& target)
{
    if (unkeptFile_.isEmpty() || QFileInfo(target).absoluteFilePath() != unkeptFile_) return true;
    const QString text = QString::fromUtf16(SheetFormText::AskLoseUnkept)
                             .arg(QDir::toNativeSeparators(unkeptFile_), book_->Unkept().join(QStringLiteral(", ")));
    if (GetPrompts().Message(TMsgKind::Confirmation, T(SheetFormText::Attention), text, mbYes | mbNo, mrNo) != mrYes) return false;
    unkeptFile_.clear();
    return true;
}

// Saves under the given name without a file dialog and without touching its extension. The window
// takes over the name only after a successful write, so a failure leaves it on its former file.
bool TfrmSheet::SaveTo(const QString& fileName)
{
    if (!MayWriteTo(fileName)) return false;
    try {
        WriteBook(*book_, fileName);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    FileName = fileName;
    HasFileName = true;
    SetModified(false);
    UpdateCaption();
    return true;
}

bool TfrmSheet::SaveAs()
{
    TOpenFileArgs args;
    args.Title = T(SheetFormText::SaveTitle);
    // A book opened as "prices.xls" is proposed as "prices.xlsx".
    args.FileName = FileName.isEmpty() ? QString() : XlsxName(FileName);
    args.DefaultExt = T(SheetFormText::DefaultExt);
    args.InitialDir = startDir_;
    args.Filter = T(SheetFormText::SaveFilter);
    args.Save = true;
    QString name = GetPrompts().OpenFileName(args);
    // An empty name means that the dialog was cancelled, which counts as not saved.
    if (name.isEmpty()) return false;
    // The extension is settled before MayWriteTo, so the question concerns the file that will
    // really be written.
    name = XlsxName(name);
    if (!MayWriteTo(name)) return false;
    try {
        WriteBook(*book_, name);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    FileName = name;
    HasFileName = true;
    SetModified(false);
    UpdateCaption();
    return true;
}

// Only asks: the caller acts on mrYes, mrNo or mrCancel. The text differs for a book that has no
// file name yet.
int TfrmSheet::AskSave(const QString& caption)
{
    const QString text = FileName.isEmpty() ? T(SheetFormText::AskSaveNew) : T(SheetFormText::AskSaveChanged);
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, mbYes | mbNo | mbCancel, mrYes);
}

// Cancel, or a Yes whose saving does not succeed, leaves the present book open. After No the book
// still stays until LoadFile has read the new one, so cancelling the file dialog loses nothing.
void TfrmSheet::OpenClick()
{
    if (Modified()) {
        const int answer = AskSave(T(SheetFormText::OpenCaption));
        if (answer == mrCancel) return;
        if (answer == mrYes && !Save()) return;
    }
    TOpenFileArgs args;
    args.Title = T(SheetFormText::OpenTitle);
    args.InitialDir = startDir_;
    args.Filter = T(SheetFormText::OpenFilter);
    const QString name = GetPrompts().OpenFileName(args);
    if (name.isEmpty()) return;
    LoadFile(name);
}

// Prepares the window for each show. A closing_ left from the last closing would let the next one
// pass without a question. The current folder is noted as the start of the file dialogs and for
// Restore.
void TfrmSheet::FormShow()
{
    closing_ = false;
    HasFileName = !FileName.isEmpty();
    startDir_ = QDir::currentPath();
    UpdateCaption();
}

void TfrmSheet::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// True when there is nothing to save, the save succeeded or the user answered No. A failed save
// after Yes keeps the window open.
bool TfrmSheet::CanClose()
{
    if (!Modified()) return true;
    const int answer = AskSave(T(SheetFormText::CloseCaption));
    if (answer == mrCancel) return false;
    if (answer == mrYes) return Save();
    return true;
}

// Puts back the working folder noted by FormShow; an empty one means that the window has not been
// shown.
void TfrmSheet::Restore()
{
    if (!startDir_.isEmpty()) QDir::setCurrent(startDir_);
}

// QDialog::closeEvent calls reject for a visible dialog. With closing_ set before it, reject
// neither asks nor restores the folder a second time.
void TfrmSheet::closeEvent(QCloseEvent* event)
{
    if (!closing_ && !CanClose()) {
        event->ignore();
        return;
    }
    closing_ = true;
    Restore();
    QDialog::closeEvent(event);
}

void TfrmSheet::reject()
{
    // Escape and the window's close both ask first.
    if (!closing_) {
        if (!CanClose()) return;
        closing_ = true;
        Restore();
    }
    // Reached at once when closeEvent has already asked, and after the user's consent when Escape
    // came here directly.
    QDialog::reject();
}

// --- sheets ---

void TfrmSheet::AddSheet()
{
    // Numbering starts after the number of sheets and skips names in use: with three sheets it
    // tries 4 first, and 5 if that name is taken.
    int n = book_->SheetCount() + 1;
    while (book_->FindSheet(QString::fromUtf16(SheetFormText::NewSheetName).arg(n)) >= 0) ++n;
    const int at = model_->SheetIndex() + 1;
    book_->InsertSheet(at, QString::fromUtf16(SheetFormText::NewSheetName).arg(n));
    // The tabs are rebuilt first, since SetActiveSheet selects a tab that has to exist.
    SheetsChanged();
    SetActiveSheet(at);
    SetModified(true);
}

void TfrmSheet::DeleteSheet()
{
    // The last sheet is refused, because after deleting it there would be none to make active.
    if (book_->SheetCount() <= 1) {
        ShowError(T(SheetFormText::LastSheet));
        return;
    }
    const int index = model_->SheetIndex();
    const QString text = QString::fromUtf16(SheetFormText::DelSheetQuestion).arg(book_->Sheet(index).Name());
    if (GetPrompts().Message(TMsgKind::Confirmation, T(SheetFormText::Attention), text, mbYes | mbNo, mrYes) != mrYes)
        return;
    book_->DeleteSheet(index);
    // The sheet that moves into the gap becomes active, or the new last one: deleting index 2 of
    // three gives min(2, 1) = 1.
    const int active = std::min(index, book_->SheetCount() - 1);
    // The model moves to its new sheet before SheetsChanged, which takes the tab to select from
    // it.
    model_->SetSheet(active);
    SheetsChanged();
    view_->SetActiveCell(1, 1);
    SetModified(true);
}

// --- formats ---

TSheetRange TfrmSheet::Selection() const
{
    // Gives a single range, the first one selected. Without a selection it is the active cell
    // alone, with row and column raised to at least 1.
    const std::vector<TSheetRange> ranges = view_->SelectedRanges();
    if (!ranges.empty()) return ranges.front();
    const int row = std::max(1, view_->ActiveRow()), column = std::max(1, view_->ActiveColumn());
    return {row, column, row, column};
}

// Works on each selected range, where Selection gives just the first one, and marks the book
// modified once at the end.
void TfrmSheet::ChangeSelection(const std::function<void(TCellStyle&)>& change)
{
    for (const TSheetRange& r : view_->SelectedRanges()) {
        // A whole column or row reaches only the cells in use: the workbook keeps no style of
        // a whole line, and a million styled cells would be no better.
        TSheetRange used = r;
        // A selection spanning more than 10000 rows is cut to the last used row: a whole column in
        // a sheet filled to row 50 is styled from row 1 to 50. A selection of 200 rows is styled
        // in full, unused cells included. The clamp keeps at least the first row.
        if (r.LastRow - r.FirstRow >= 10000)
            used.LastRow = std::clamp(model_->Sheet().LastRow(), r.FirstRow, r.LastRow);
        if (r.LastColumn - r.FirstColumn >= 1000)
            used.LastColumn = std::clamp(model_->Sheet().LastColumn(), r.FirstColumn, r.LastColumn);
        model_->Sheet().ChangeStyle(used, change);
        model_->CellsChanged(used);
    }
    SetModified(true);
}

void TfrmSheet::NumberFormatClick(const QString& format)
{
    ChangeSelection([&](TCellStyle& s) { s.NumberFormat = format; });
}

void TfrmSheet::FontClick()
{
    const TSheetRange r = Selection();
    // The dialog starts with the font of the top left cell of the first range; the choice then
    // goes to all selected ranges.
    const TCellStyle& style = model_->CellStyle(r.FirstRow, r.FirstColumn);
    QFont font = SheetCellFont(*book_, style);
    if (!FontDialog()(this, font)) return;
    ChangeSelection([&](TCellStyle& s) {
        s.Font.Name = font.family();
        // Qt gives -1 for a font sized in pixels, and 10 points are stored then.
        s.Font.Size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
        s.Font.Bold = font.bold();
        s.Font.Italic = font.italic();
        s.Font.Underline = font.underline();
        s.Font.StrikeOut = font.strikeOut();
    });
}

void TfrmSheet::AlignClick()
{
    TfrmAlign dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The dialog counts from 0 and the style from 1: horizontal centring is button 2 and is stored
    // as 3, vertical centring is button 1 and is stored as 2.
    const quint8 h = quint8(dialog.Horizontal() + 1), v = quint8(dialog.Vertical() + 1);
    const bool wrap = dialog.WordWrap();
    ChangeSelection([&](TCellStyle& s) {
        s.HorzAlign = h;
        s.VertAlign = v;
        s.WordWrap = wrap;
        // Setting the alignment also turns slanted text back to level.
        s.Rotation = 0;
    });
}

void TfrmSheet::FormatClick()
{
    TfrmFormat dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    NumberFormatClick(dialog.Format());
}

void TfrmSheet::PageClick()
{
    TfrmPage dialog(this);
    TWorksheet& sheet = model_->Sheet();
    dialog.Fill(sheet.PageSetup());
    if (dialog.exec() != QDialog::Accepted) return;
    // Store fills a copy, so a refusal leaves the sheet's own setup as it was, and settings that
    // the dialog does not show carry over.
    TPageSetup page = sheet.PageSetup();
    if (!dialog.Store(page)) return;
    sheet.PageSetup() = page;
    // The print area is one range, so of several selected ranges the first is taken.
    if (dialog.OnlySelection()) sheet.SetPrintArea(Selection());
    SetModified(true);
}

// Returns the function by reference, so another one can be put in place of the standard dialog for
// the whole program. The standard one changes the font only after OK.
std::function<bool(QWidget*, QFont&)>& TfrmSheet::FontDialog()
{
    static std::function<bool(QWidget*, QFont&)> dialog = [](QWidget* owner, QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner, QString(), QFontDialog::DontUseNativeDialog);
        if (ok) font = chosen;
        return ok;
    };
    return dialog;
}

// Replaceable in the same way as FontDialog. The option lets the user pick printing of the
// selection, which comes back in the last argument; a cancelled dialog leaves that argument alone.
std::function<bool(QWidget*, QPrinter&, bool&)>& TfrmSheet::PrintDialog()
{
    static std::function<bool(QWidget*, QPrinter&, bool&)> dialog = [](QWidget* owner, QPrinter& printer, bool& selection) {
        QPrintDialog d(&printer, owner);
        d.setOption(QAbstractPrintDialog::PrintSelection, true);
        if (d.exec() != QDialog::Accepted) return false;
        selection = d.printRange() == QAbstractPrintDialog::Selection;
        return true;
    };
    return dialog;
}

void TfrmSheet::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FileName.isEmpty() ? T(SheetFormText::Caption) : QFileInfo(FileName).fileName());
    bool selection = false;
    if (!PrintDialog()(this, printer, selection)) return;
    PrintTo(printer, selection);
}

int TfrmSheet::PrintTo(QPrinter& printer, bool selection)
{
    // Without a wish for the selection a range left at its defaults is passed in its place.
    return PrintWorksheet(model_->Sheet(), selection ? Selection() : TSheetRange(), printer);
}

// --- writing cells ---

void TfrmSheet::Written(int row, int column)
{
    // Within a batch the view is not told of single cells; EndUpdate reloads the model and sets
    // the modified flag once for them all.
    if (batch_ > 0) return;
    model_->EnsureCell(row, column);
    SetModified(true);
    model_->CellsChanged({row, column, row, column});
}

// Replaces the alignment, wrapping, rotation and all four borders of the range. The fill changes
// only when the format asks for one, and font and number format are left alone. As in Written, a
// batch puts off the notice to the view.
void TfrmSheet::ApplyFormat(const TSheetRange& range, const TSheetCellFormat& f)
{
    model_->Sheet().ChangeStyle(range, [&](TCellStyle& s) {
        s.HorzAlign = f.HorzAlign;
        s.VertAlign = f.VertAlign;
        s.WordWrap = f.WordWrap;
        s.Rotation = 0;
        if (f.Fill) {
            s.Pattern = 1;
            s.PatternColor = SheetHeadingFill;
            s.BackgroundColor = 0xFFFFFF;
        }
        s.Left = {quint8(f.Left), 0};
        s.Right = {quint8(f.Right), 0};
        s.Top = {quint8(f.Top), 0};
        s.Bottom = {quint8(f.Bottom), 0};
    });
    if (batch_ == 0) {
        model_->CellsChanged(range);
        SetModified(true);
    }
}

// Takes the text as an entry typed into the cell. An empty text does not clear the cell: the
// content stays and just the format is applied. The result is the cell's entry text after writing.
QString TfrmSheet::WriteEntry(int row, int column, const QString& text, const TSheetCellFormat* format)
{
    TWorksheet& sheet = model_->Sheet();
    if (!text.isEmpty()) sheet.SetEntry(row, column, text);
    if (format) ApplyFormat({row, column, row, column}, *format);
    Written(row, column);
    // The sheet may hold no cell here, for example after an empty text without a format; the
    // result is then empty.
    const TSheetCell* cell = sheet.Cell(row, column);
    return cell ? CellEntryText(*cell) : QString();
}

// Differs from WriteEntry in storing the text as text, not as an entry, and in returning what the
// cell displays under its number format.
QString TfrmSheet::WriteText(int row, int column, const QString& text, const TSheetCellFormat* format)
{
    TWorksheet& sheet = model_->Sheet();
    if (!text.isEmpty()) sheet.SetText(row, column, text);
    if (format) ApplyFormat({row, column, row, column}, *format);
    Written(row, column);
    const TSheetCell* cell = sheet.Cell(row, column);
    return cell ? CellDisplayText(*cell, book_->Style(cell->Style()).NumberFormat) : QString();
}

// Picks the kind of cell and its number format by the type of the value. ApplyFormat may follow
// because it does not touch the number format.
void TfrmSheet::WriteValue(int row, int column, const TSheetCellFormat* format, const TMValue& value)
{
    TWorksheet& sheet = model_->Sheet();
    auto numberFormat = [&](const char16_t* f) {
        const QString text = T(f);
        sheet.ChangeStyle({row, column, row, column}, [&](TCellStyle& s) { s.NumberFormat = text; });
    };
    switch (value.Type()) {
    case vtNumber:
        sheet.SetNumber(row, column, value.AsDouble());
        numberFormat(SheetNumberFormat::Decimal);
        break;
    case vtInteger:
        sheet.SetNumber(row, column, value.AsInteger());
        numberFormat(SheetNumberFormat::Integer);
        break;
    case vtDate: {
        const TMDate date(value);
        // A null date becomes an empty text without a date format, so no date is shown for it.
        if (date.IsNull()) {
            sheet.SetText(row, column, QString());
        } else {
            sheet.SetDate(row, column, TDateTime(value.AsDouble()));
            numberFormat(SheetNumberFormat::DateValue);
        }
        break;
    }
    default: {
        // An unassigned or null value, and a kind without a text, write an empty text.
        QString text;
        if (value.Filled() && value.Type() != vtOther && !value.Value().IsEmpty() && !value.Value().IsNull()) {
            // A value that cannot be turned into text is treated as empty; the exception goes no
            // further, and the cell is still written.
            try {
                text = value.AsText();
            } catch (const Exception&) {
            }
        }
        // Called for an empty text too, so former content is replaced, while WriteText would leave
        // it.
        sheet.SetText(row, column, text);
    }
    }
    if (format) ApplyFormat({row, column, row, column}, *format);
    Written(row, column);
}

// --- writing a grid ---

void TfrmSheet::ExportGrid(TXCustomDBGrid& grid, int firstRow, const QString& caption, int firstColumn)
{
    // Rows and columns count from 1, so lower arguments are raised to 1.
    firstRow = std::max(1, firstRow);
    firstColumn = std::max(1, firstColumn);
    book_->SetDefaultFont(QStringLiteral("MS Sans Serif"), 9);
    // The sheet is looked up by SheetName or, when that is empty, by the standard export name. If
    // the book has no such sheet, the active one is used.
    const int chosen = book_->FindSheet(SheetName.isEmpty() ? T(SheetFormText::ExportSheet) : SheetName);
    if (chosen >= 0 && chosen != model_->SheetIndex()) model_->SetSheet(chosen);
    TWorksheet& sheet = model_->Sheet();

    // From here the writers below skip their own refresh; the window is brought up to date once at
    // the end.
    BeginUpdate();
    // The destructor closes the batch on each way out, an exception included; otherwise batch_
    // would stay raised and later writes would not be shown. The cell cursor moves after the
    // refresh.
    struct TBatchEnd {
        TfrmSheet* form;
        ~TBatchEnd()
        {
            form->EndUpdate();
            form->view_->SetActiveCell(1, 1);
        }
    } batchEnd{this};

    // The sheet is emptied first, so a shorter export leaves no rows of a longer one below it.
    const TSheetRange used = sheet.UsedRange();
    if (!used.IsEmpty()) sheet.ClearRange(used);

    int row = firstRow;
    if (!caption.isEmpty()) {
        WriteText(row, firstColumn, caption);
        ++row;
    }

    // The visible columns and their fields.
    struct TOut {
        int Column;
        TField* Field;
    };
    std::vector<TOut> out;
    int column = firstColumn;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        TXColumn& c = grid.Columns()[i];
        // A skipped column takes no place in the sheet: with the middle one of three hidden, the
        // other two land side by side.
        if (!c.Visible || c.Width() < 2) continue;
        if (ShowColHeads) WriteText(row, column, HeadingText(c.Title().Caption()));
        sheet.SetColumnWidth(column, SheetColumnWidthOfPixels(c.Width()));
        out.push_back({column, c.Field()});
        ++column;
    }
    // Three columns from column 1 leave the counter at 4, so the last is 3. With no visible column
    // the counter has not moved, and max keeps the value from falling below the first.
    const int lastColumn = std::max(firstColumn, column - 1);
    if (ShowColHeads && !out.empty()) {
        sheet.SetRowHeight(row, 35);
        TSheetCellFormat heading;
        heading.HorzAlign = HAlignCenter;
        heading.VertAlign = VAlignCenter;
        heading.WordWrap = true;
        heading.Fill = true;
        heading.Top = heading.Bottom = heading.Left = heading.Right = 2;
        // Applied to the whole heading row at once, after all its texts are written; the data then
        // begin one row lower.
        ApplyFormat({row, firstColumn, row, lastColumn}, heading);
        ++row;
    }

    const int dataTop = row;
    // The data area is framed: a medium outline, thin lines inside. Each cell takes its frame
    // as it is written; the last row gets its bottom edge afterwards.
    QHash<int, int> frames;
    // Keeps one style per combination of edges, so a long table adds at most 16 to the book. The
    // key gives each edge two bits: top 2, bottom 1, left 2, right 1 make 128 + 16 + 8 + 1 = 153.
    // Line codes must therefore stay below 4.
    auto frame = [&](int top, int bottom, int left, int right) {
        const int key = (top << 6) | (bottom << 4) | (left << 2) | right;
        auto it = frames.find(key);
        if (it == frames.end()) {
            TCellStyle st;
            st.Top = {quint8(top), 0};
            st.Bottom = {quint8(bottom), 0};
            st.Left = {quint8(left), 0};
            st.Right = {quint8(right), 0};
            it = frames.insert(key, book_->AddStyle(st));
        }
        return it.value();
    };
    // An edge on the outline gets 2, an inner one 1; in a table of one column both sides lie on
    // the outline. Which row is last is not known while reading, so the caller tells.
    auto frameOf = [&](int r, int c, bool last) {
        return frame(r == dataTop ? 2 : 1, last ? 2 : 1, c == firstColumn ? 2 : 1, c == lastColumn ? 2 : 1);
    };

    TDataSource* source = grid.DataSource();
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (ds && ds->Active() && !out.empty()) {
        // With the controls disabled the grid does not follow the cursor through the records; the
        // bookmark remembers where it stood.
        ds->DisableControls();
        TBookmark mark = ds->GetBookmark();
        const int cursor = GetPrompts().ScreenCursor();
        GetPrompts().SetScreenCursor(crHourGlass);
        int written = 0;
        try {
            ds->First();
            while (!ds->Eof()) {
                for (const TOut& o : out) {
                    TField* f = o.Field;
                    TSheetCell cell;
                    // A null field, or a column without a field, leaves the cell empty, but the
                    // cell still gets its frame.
                    if (f && !f->IsNull()) {
                        const TFieldType type = f->DataType();
                        // The field's type decides the kind of cell. A string stays text, so "007"
                        // keeps its zeros; numbers, dates and booleans keep their kind for the
                        // sheet to work with, and other types give their display text.
                        if (type == ftString || type == ftMemo) cell = TSheetCell::MakeText(f->AsString());
                        else if (IsNumericType(type)) cell = TSheetCell::MakeNumber(f->AsFloat());
                        else if (type == ftDate || type == ftDateTime) cell = TSheetCell::MakeDate(f->AsDateTime());
                        else if (type == ftBoolean) cell = TSheetCell::MakeBoolean(f->AsBoolean());
                        else cell = TSheetCell::MakeText(f->Text());
                    }
                    cell.SetStyle(frameOf(row, o.Column, false));
                    sheet.SetCell(row, o.Column, cell);
                }
                ++row;
                ++written;
                ds->Next();
            }
            // Goes back to the former record only when the loop has read any and the bookmark
            // still holds.
            if (written > 0 && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            ShowError(e.Message());
        }
        // Stands after the handlers, so an abort or a reported error also brings back the mouse
        // cursor and the controls and frees the bookmark. The rows written until then stay in the
        // sheet.
        GetPrompts().SetScreenCursor(cursor);
        ds->EnableControls();
        ds->FreeBookmark(mark);
    }
    // At least one row; the last one closes the outline.
    const int lastRow = std::max(dataTop, row - 1);
    // With data in rows 3 to 7 the counter stands at 8 and row 7 gets the closing edge. Without
    // records the counter is still at the top row, so one empty framed row is drawn.
    if (!out.empty())
        for (int c = firstColumn; c <= lastColumn; ++c) sheet.SetStyle(lastRow, c, frameOf(lastRow, c, true));
}

// --- the page parameters dialog ---

TfrmPage::TfrmPage(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPage"));
    setWindowTitle(T(SheetFormText::PageCaption));
    auto* layout = new QVBoxLayout(this);

    auto* heads = new QGroupBox(T(SheetFormText::HeadersBox), this);
    auto* headsForm = new QFormLayout(heads);
    edHeader = new QLineEdit(heads);
    edHeader->setObjectName(QStringLiteral("edHeader"));
    edHeader->setMaxLength(SheetMaxHeaderLength);
    edFooter = new QLineEdit(heads);
    edFooter->setObjectName(QStringLiteral("edFooter"));
    edFooter->setMaxLength(SheetMaxHeaderLength);
    headsForm->addRow(T(SheetFormText::Header), edHeader);
    headsForm->addRow(T(SheetFormText::Footer), edFooter);
    layout->addWidget(heads);

    auto* middle = new QHBoxLayout;
    auto* margins = new QGroupBox(T(SheetFormText::MarginsBox), this);
    auto* marginsForm = new QFormLayout(margins);
    // Makes one margin edit with its label. The validator allows 0 to 100 with four decimals; its
    // C locale asks for a dot, matching what MarginText writes and MarginValue reads.
    auto margin = [&](const char* name, const char16_t* label) {
        auto* e = new QLineEdit(margins);
        e->setObjectName(QLatin1String(name));
        auto* v = new QDoubleValidator(0, 100, 4, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
        e->setMaximumWidth(80);
        marginsForm->addRow(T(label), e);
        return e;
    };
    edLeft = margin("edLeft", SheetFormText::Left);
    edRight = margin("edRight", SheetFormText::Right);
    edTop = margin("edTop", SheetFormText::Top);
    edBottom = margin("edBottom", SheetFormText::Bottom);
    middle->addWidget(margins);

    auto* right = new QVBoxLayout;
    auto* center = new QGroupBox(T(SheetFormText::CenterBox), this);
    auto* centerLayout = new QVBoxLayout(center);
    HCenter = new QCheckBox(T(SheetFormText::HCenter), center);
    HCenter->setObjectName(QStringLiteral("HCenter"));
    VCenter = new QCheckBox(T(SheetFormText::VCenter), center);
    VCenter->setObjectName(QStringLiteral("VCenter"));
    centerLayout->addWidget(HCenter);
    centerLayout->addWidget(VCenter);
    right->addWidget(center);
    auto* orient = new QGroupBox(T(SheetFormText::OrientBox), this);
    orient->setObjectName(QStringLiteral("Orient"));
    auto* orientLayout = new QVBoxLayout(orient);
    Portrait = new QRadioButton(T(SheetFormText::Portrait), orient);
    Portrait->setObjectName(QStringLiteral("Portrait"));
    Landscape = new QRadioButton(T(SheetFormText::Landscape), orient);
    Landscape->setObjectName(QStringLiteral("Landscape"));
    // Gives the pair a choice from the start; Fill replaces it with the orientation of the sheet.
    Portrait->setChecked(true);
    orientLayout->addWidget(Portrait);
    orientLayout->addWidget(Landscape);
    right->addWidget(orient);
    middle->addLayout(right);
    layout->addLayout(middle);

    auto* print = new QGroupBox(T(SheetFormText::PrintBox), this);
    auto* printLayout = new QGridLayout(print);
    ColHeaders = new QCheckBox(T(SheetFormText::ColHeaders), print);
    ColHeaders->setObjectName(QStringLiteral("ColHeaders"));
    RowHeaders = new QCheckBox(T(SheetFormText::RowHeaders), print);
    RowHeaders->setObjectName(QStringLiteral("RowHeaders"));
    GridLines = new QCheckBox(T(SheetFormText::GridLines), print);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    BW = new QCheckBox(T(SheetFormText::BlackWhite), print);
    BW->setObjectName(QStringLiteral("BW"));
    printLayout->addWidget(ColHeaders, 0, 0);
    printLayout->addWidget(RowHeaders, 0, 1);
    printLayout->addWidget(GridLines, 1, 0);
    printLayout->addWidget(BW, 1, 1);
    layout->addWidget(print);

    OnlySelect = new QCheckBox(T(SheetFormText::OnlySelect), this);
    OnlySelect->setObjectName(QStringLiteral("OnlySelect"));
    layout->addWidget(OnlySelect);
    layout->addWidget(OkCancel(this));
    edHeader->setFocus();
}

// The counterpart of Store: a setting added to one belongs in the other too. OnlySelect is not
// part of the page setup, so it starts unchecked each time.
void TfrmPage::Fill(const TPageSetup& page)
{
    edHeader->setText(page.Header);
    edFooter->setText(page.Footer);
    edLeft->setText(MarginText(page.LeftMargin));
    edRight->setText(MarginText(page.RightMargin));
    edTop->setText(MarginText(page.TopMargin));
    edBottom->setText(MarginText(page.BottomMargin));
    HCenter->setChecked(page.CenterHorizontally);
    VCenter->setChecked(page.CenterVertically);
    // "Номера строк" drives the column headings, "Номера столбцов" the row headings.
    ColHeaders->setChecked(page.ColumnHeadings);
    RowHeaders->setChecked(page.RowHeadings);
    GridLines->setChecked(page.GridLines);
    BW->setChecked(page.BlackAndWhite);
    (page.Landscape ? Landscape : Portrait)->setChecked(true);
}

bool TfrmPage::Store(TPageSetup& page) const
{
    // All four margins are read before the first field is assigned, so false means that the page
    // has not been changed.
    double l = 0, r = 0, t = 0, b = 0;
    if (!MarginValue(edLeft, l) || !MarginValue(edRight, r) || !MarginValue(edTop, t) || !MarginValue(edBottom, b))
        return false;
    page.Header = edHeader->text();
    page.Footer = edFooter->text();
    page.LeftMargin = l;
    page.RightMargin = r;
    page.TopMargin = t;
    page.BottomMargin = b;
    page.CenterHorizontally = HCenter->isChecked();
    page.CenterVertically = VCenter->isChecked();
    page.ColumnHeadings = ColHeaders->isChecked();
    page.RowHeadings = RowHeaders->isChecked();
    page.GridLines = GridLines->isChecked();
    page.BlackAndWhite = BW->isChecked();
    page.Landscape = Landscape->isChecked();
    return true;
}

bool TfrmPage::OnlySelection() const { return OnlySelect->isChecked(); }

// The validators still let a field be empty, so the margins are checked again on OK. The first bad
// one, in the order left, right, top, bottom, is reported and gets the focus, and the dialog stays
// open.
void TfrmPage::accept()
{
    for (QLineEdit* e : {edLeft, edRight, edTop, edBottom}) {
        double value = 0;
        if (!MarginValue(e, value)) {
            ShowError(T(SheetFormText::BadMargin));
            e->setFocus();
            return;
        }
    }
    QDialog::accept();
}

// --- the alignment dialog ---

TfrmAlign::TfrmAlign(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAlign"));
    setWindowTitle(T(SheetFormText::AlignCaption));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* h = new QGroupBox(T(SheetFormText::HorzBox), this);
    h->setObjectName(QStringLiteral("HA"));
    auto* hl = new QVBoxLayout(h);
    const char16_t* hTexts[4] = {SheetFormText::HorzStandard, SheetFormText::HorzLeft, SheetFormText::HorzCenter,
                                 SheetFormText::HorzRight};
    // The position of a text is the value that Horizontal returns and AlignClick turns into the
    // stored code, so the order of the texts must not change.
    for (int i = 0; i < 4; ++i) {
        HA[i] = new QRadioButton(T(hTexts[i]), h);
        HA[i]->setObjectName(QStringLiteral("HA%1").arg(i));
        hl->addWidget(HA[i]);
    }
    HA[0]->setChecked(true);
    auto* v = new QGroupBox(T(SheetFormText::VertBox), this);
    v->setObjectName(QStringLiteral("VA"));
    auto* vl = new QVBoxLayout(v);
    const char16_t* vTexts[3] = {SheetFormText::VertTop, SheetFormText::VertCenter, SheetFormText::VertBottom};
    // The order counts here as well: 0 is top, 1 centre and 2 bottom, as Vertical returns them.
    for (int i = 0; i < 3; ++i) {
        VA[i] = new QRadioButton(T(vTexts[i]), v);
        VA[i]->setObjectName(QStringLiteral("VA%1").arg(i));
        vl->addWidget(VA[i]);
    }
    vl->addStretch();
    // Starts at the centre, the same value that Vertical falls back to.
    VA[1]->setChecked(true);
    groups->addWidget(h);
    groups->addWidget(v);
    layout->addLayout(groups);
    Wrap = new QCheckBox(T(SheetFormText::Wrap), this);
    Wrap->setObjectName(QStringLiteral("Wrap"));
    layout->addWidget(Wrap);
    layout->addWidget(OkCancel(this));
}

int TfrmAlign::Horizontal() const
{
    for (int i = 0; i < 4; ++i)
        if (HA[i]->isChecked()) return i;
    // Stands for the standard alignment when no button is checked.
    return 0;
}

int TfrmAlign::Vertical() const
{
    for (int i = 0; i < 3; ++i)
        if (VA[i]->isChecked()) return i;
    return 1;
}

bool TfrmAlign::WordWrap() const { return Wrap->isChecked(); }

// --- the cell format dialog ---

TfrmFormat::TfrmFormat(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFormat"));
    setWindowTitle(T(SheetFormText::FormatCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(T(SheetFormText::FormatLabel), this);
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    // A format missing from the list can be typed in; NoInsert keeps the typed text from becoming
    // a list entry.
    cbFormat->setEditable(true);
    cbFormat->setInsertPolicy(QComboBox::NoInsert);
    cbFormat->addItems(SheetFormatList());
    // The width is measured on the seventh entry. With a shorter or empty list value() gives an
    // empty string, and the minimum is 60 pixels.
    cbFormat->setMinimumWidth(cbFormat->fontMetrics().horizontalAdvance(SheetFormatList().value(6)) + 60);
    // Set after the entries, because adding them to an empty box makes the first one current and
    // would replace the text.
    cbFormat->setCurrentText(T(SheetFormText::FormatStart));
    label->setBuddy(cbFormat);
    layout->addWidget(label);
    layout->addWidget(cbFormat);
    layout->addWidget(OkCancel(this));
    cbFormat->setFocus();
}

// The text as it stands in the box, chosen or typed, without a check; FormatClick passes it on to
// the selected cells.
QString TfrmFormat::Format() const { return cbFormat->currentText(); }
