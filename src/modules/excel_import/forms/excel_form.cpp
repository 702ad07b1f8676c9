/*
 * Shows the sheets of an Excel workbook in a read-only grid, where the user can filter and search
 * the rows and choose the sheet to import. OpenWorkbook reads the book and fills the sheet list,
 * then ShowSheet copies one sheet into an in-memory data set, rebuilds the conditions for its
 * columns and applies the filter saved for it. A change in the sheet list runs ShowSheet again,
 * except while filling_ is set. The scheme supplies the path and sheet at opening and gets them
 * back when OK is pressed.
 */
#include "modules/excel_import/forms/excel_form.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "config/config_base.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/scheme_store.h"
#include "modules/excel_import/sheet_rows.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/data_source.h"
#include "platform/db/memory_data_set.h"
#include "platform/db/session.h"
#include "platform/sheet/workbook_io.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Reads up to the terminating zero and copies, so the result does not depend on the source text.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString kPropertyPath = QStringLiteral("EXCEL\\PROPERTY\\");
// Numbers under which the scheme keeps the path and the sheet name. OpenWorkbook and BitBtn1Click
// must use the same ones, and changed numbers would miss values already stored.
constexpr int kPathProperty = 10;
constexpr int kSheetProperty = 20;
constexpr int kColumnWidth = 200;
// The fixed name of the saved filter: LoadFilter asks for it, and ApplyFilter replaces what is
// stored under it.
const QString kFilterScheme = QStringLiteral("$1");

// Accepts both separators, whichever comes last: "C:\data/a.xls" gives "a.xls". With neither, both
// searches return -1 and mid(0) returns the whole text.
QString FileNameOnly(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QToolButton* HintButton(QWidget* parent, const char* name, const char16_t* hint, const char16_t* text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(T(text));
    b->setToolTip(T(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

// Builds the controls and connects them but reads no workbook. Both condition groups exist from
// here on, though empty, so the handlers have something to ask before a sheet is shown.
TExcelForm::TExcelForm(TCBExt& workScheme, QWidget* parent)
    : QDialog(parent),
      scheme_(workScheme),
      rows_(std::make_unique<TMemoryDataSet>()),
      source_(std::make_unique<TDataSource>()),
      filter_(std::make_unique<TCondGroup>(T(ExcelImportText::FilterHint), kCondWhite, false, 0, true, false)),
      find_(std::make_unique<TCondGroup>(T(ExcelImportText::SearchHint), kCondWhite, false, 0, true, false))
{
    setObjectName(QStringLiteral("ExcelForm"));
    setWindowTitle(T(ExcelImportText::ExcelCaption));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    SpeedButton1 = HintButton(this, "SpeedButton1", ExcelImportText::FilterHint, ExcelImportText::FilterHint);
    btFirstSearch = HintButton(this, "btFirstSearch", ExcelImportText::SearchHint, ExcelImportText::SearchHint);
    btNextSearch = HintButton(this, "btNextSearch", ExcelImportText::SearchNextHint, ExcelImportText::SearchNextHint);
    // Stays off until a first search has been made; after that the search methods' results switch
    // it.
    btNextSearch->setEnabled(false);
    for (QToolButton* b : {SpeedButton1, btFirstSearch, btNextSearch}) top->addWidget(b);
    top->addStretch();
    layout->addLayout(top);

    XDBGrid1 = new TXDBGrid(this);
    XDBGrid1->setObjectName(QStringLiteral("XDBGrid1"));
    XDBGrid1->SetReadOnly(true);
    // The grid reads through the source and the source through the rows. Both are held by the form
    // as members, not as Qt children, which is why the destructor has to detach the grid.
    source_->SetDataSet(rows_.get());
    XDBGrid1->SetDataSource(source_.get());
    layout->addWidget(XDBGrid1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* filterItem = PopupMenu1->addAction(T(ExcelImportText::FilterHint), this, [this] { ExcelFilterClick(); });
    filterItem->setObjectName(QStringLiteral("ExcelFilter"));
    XDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(XDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(XDBGrid1->mapToGlobal(at)); });

    auto* bottom = new QHBoxLayout;
    OpenBtn = new QPushButton(T(ExcelImportText::OpenFile), this);
    OpenBtn->setObjectName(QStringLiteral("OpenBtn"));
    Worksheets = new QComboBox(this);
    Worksheets->setObjectName(QStringLiteral("Worksheets"));
    Worksheets->setMinimumWidth(180);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(T(ExcelImportText::Cancel), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bottom->addWidget(OpenBtn);
    bottom->addWidget(Worksheets);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    layout->addLayout(bottom);

    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ExcelFilterClick(); });
    connect(btFirstSearch, &QToolButton::clicked, this, [this] { btNextSearch->setEnabled(SearchFirst()); });
    connect(btNextSearch, &QToolButton::clicked, this, [this] { btNextSearch->setEnabled(SearchNext()); });
    // Clearing and filling the list also changes its index, so without the flag OpenWorkbook would
    // load a sheet in the middle of filling the list.
    connect(Worksheets, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) WorksheetsChange();
    });
    // The grid reads its rows through a cursor of its own, which asks with itself: the
    // conditions then test that cursor's record, not the current one of the rows.
    rows_->OnFilterRecord = [this](TDataSet& ds, bool& accept) {
        // The conditions are bound to the fields of rows_ by default, so its own records can be
        // tested at once. The group is reached through filter_ at each call and so may be replaced
        // by BuildConditions.
        if (&ds == rows_.get()) {
            accept = filter_->MatchRecord();
            return;
        }
        filter_->BindFields(ds);
        accept = filter_->MatchRecord();
        // Binds back to the main rows; otherwise the next test for rows_ would read the record of
        // the other cursor.
        filter_->BindFields(*rows_);
    };
    resize(720, 460);
    setMinimumSize(size());
}

// Members are destroyed before the base class deletes the child widgets, so the grid would outlive
// its source and rows; it lets go of them first.
TExcelForm::~TExcelForm() { XDBGrid1->SetDataSource(nullptr); }

// With silent set, opens the path named in the scheme; otherwise asks the user for a file. Tag is
// 1 after a cancelled choice and 0 after a successful opening. Throws when the file cannot be
// read.
void TExcelForm::OpenWorkbook(bool silent)
{
    QString stored;
    QString storedSheet;
    scheme_.GetString(kPropertyPath, kPathProperty, stored);
    scheme_.GetString(kPropertyPath, kSheetProperty, storedSheet);
    const QString storedFile = ResolveWorkbookPath(stored, Session().InstallationDir());
    QString file = storedFile;
    if (!silent) {
        setWindowTitle(T(ExcelImportText::ExcelCaption) + QStringLiteral(" [") + stored + u']');
        // While the window is hidden, a book already loaded from the scheme's path is kept and no
        // file is asked for. In the visible window the Open button goes on to the dialog even for
        // the same path.
        if (book_ && storedFile == path_ && !isVisible()) return;
        TOpenFileArgs args;
        args.Filter = T(ExcelImportText::ExcelFilter);
        args.DefaultExt = QStringLiteral("xls");
        args.InitialDir = storedFile.isEmpty() ? Session().InstallationDir() : QFileInfo(storedFile).absolutePath();
        file = GetPrompts().OpenFileName(args);
        if (file.isEmpty()) {
            Tag = 1;
            return;
        }
    }
    // Read into a local first: if reading fails, the book, path and rows shown so far stay as they
    // were.
    std::unique_ptr<TWorkbook> book;
    try {
        TWaitCursor wait;
        book = ReadWorkbook(file);
        // A book without sheets takes the same way out as an unreadable one: the handler below
        // replaces the error with a message naming the file.
        if (book->SheetCount() == 0) throw Exception(QString());
    } catch (const std::exception&) {
        throw Exception(T(ExcelImportText::OpenFileError) + FileNameOnly(file));
    }
    setWindowTitle(T(ExcelImportText::ExcelCaption) + QStringLiteral(" [") + file + u']');
    book_ = std::move(book);
    path_ = file;
    filling_ = true;
    Worksheets->clear();
    for (int i = 0; i < book_->SheetCount(); ++i) Worksheets->addItem(book_->Sheet(i).Name());
    // No stored name means the first sheet. A name not in the book gives a negative index, which
    // is raised to 0 for display and kept in the variable for the message at the end.
    int sheet = storedSheet.isEmpty() ? 0 : book_->FindSheet(storedSheet);
    Worksheets->setCurrentIndex(std::max(sheet, 0));
    filling_ = false;
    // Called directly because the list's handler was silenced while filling; the path and the
    // current list entry must already be set, as the saved filter is looked up by them.
    ShowSheet(std::max(sheet, 0));
    Tag = 0;
    // Comes last, so the first sheet is already on display behind the message.
    if (sheet < 0) InfoBox(T(ExcelImportText::InfoCaption), T(ExcelImportText::SheetNotFound) + storedSheet);
}

// Replaces the rows with those of the sheet at this index, which must be valid for book_. The
// fields are made anew, so the conditions that point to them have to be rebuilt before a filter is
// switched on.
void TExcelForm::ShowSheet(int index)
{
    const TSheetRows sheet = ReadSheetRows(book_->Sheet(index));
    rows_->Close();
    // Off before the new rows open: the old conditions still belong to the columns of the previous
    // sheet.
    rows_->SetFiltered(false);
    rows_->FieldDefs().Clear();
    for (const TSheetColumn& c : sheet.Columns)
        rows_->FieldDefs().Add(c.Name, c.Type, c.Type == ftString ? c.Size : 0);
    rows_->SetRows(sheet.Rows);
    rows_->Open();
    // Every column of one width, in the grid's digits; the grid lays its columns out again.
    const int digit = std::max(1, QFontMetrics(XDBGrid1->font()).horizontalAdvance(u'0'));
    // Turns the pixel width into characters: with digits 7 pixels wide, (200 - 4) / 7 gives 28.
    // The lower bound of 1 on the digit width prevents a division by zero.
    for (int i = 0; i < rows_->Fields().Count(); ++i) rows_->Fields()[i].DisplayWidth = (kColumnWidth - 4) / digit;
    XDBGrid1->SetDataSource(nullptr);
    XDBGrid1->SetDataSource(source_.get());
    BuildConditions();
    // Must follow BuildConditions, since the saved filter is loaded into the conditions created
    // there.
    LoadFilter();
}

// Errors are shown here because the call comes from a Qt signal, through which an exception must
// not pass. An index of -1 means that the list has no current entry.
void TExcelForm::WorksheetsChange()
{
    if (!book_ || Worksheets->currentIndex() < 0) return;
    try {
        ShowSheet(Worksheets->currentIndex());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

QStringList TExcelForm::SheetNames() const
{
    QStringList names;
    for (int i = 0; i < Worksheets->count(); ++i) names << Worksheets->itemText(i);
    return names;
}

QString TExcelForm::CurrentSheet() const { return Worksheets->currentText(); }

// Changing the index sends the signal that loads the sheet. Naming the sheet already current sends
// none, so nothing is reloaded. An unknown name throws, whereas an error while loading is shown by
// WorksheetsChange and does not reach the caller.
void TExcelForm::SelectSheet(const QString& name)
{
    const int at = Worksheets->findText(name, Qt::MatchExactly);
    if (at < 0) throw Exception(T(ExcelImportText::SheetNotFound) + name);
    Worksheets->setCurrentIndex(at);
}

// The reference stays good while the form lives, but its fields and rows are replaced whenever
// another sheet is shown.
TDataSet& TExcelForm::SheetData() { return *rows_; }

// The condition editor's table: a sheet is no table of the program.
TXTable& TExcelForm::NoTable()
{
    if (!noTable_) noTable_ = std::make_unique<TXTable>();
    return *noTable_;
}

// One condition of each group for each column, by the column's type.
void TExcelForm::BuildConditions()
{
    // New groups are made because the old conditions hold pointers to fields of the previous
    // sheet.
    filter_ = std::make_unique<TCondGroup>(T(ExcelImportText::FilterHint), kCondWhite, false, 0, true, false);
    find_ = std::make_unique<TCondGroup>(T(ExcelImportText::SearchHint), kCondWhite, false, 0, true, false);
    for (int i = 0; i < rows_->Fields().Count(); ++i) {
        TField& field = rows_->Fields()[i];
        const QString name = field.FieldName().toUpper();
        for (TCondGroup* group : {filter_.get(), find_.get()}) {
            TCondItem& c = group->Add();
            c.ID = i;
            c.Name = name;
            c.FieldNames = name;
            // Ties the condition to the field object itself, so it is valid until the fields are
            // next rebuilt.
            c.BoundFields[0] = &field;
            c.FieldCount = 1;
            // Float columns compare as numbers and both date types as dates; any other type is
            // treated as text.
            c.Kind = field.DataType() == ftFloat ? cvkNumber
                     : field.DataType() == ftDate || field.DataType() == ftDateTime ? cvkDate
                                                                                    : cvkText;
        }
    }
    // The new search group has no conditions yet, so there is nothing to continue.
    btNextSearch->setEnabled(false);
}

// Made of the file, the current sheet and the kind of condition, so filters are kept apart by book
// and sheet.
QString TExcelForm::ConditionPath(const QString& leaf) const
{
    return ExcelConditionPath(path_, Worksheets->currentText(), leaf);
}

// If the store cannot be opened or has nothing for this sheet, the rows stay unfiltered and no
// message is given.
void TExcelForm::LoadFilter()
{
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), true, {})) return;
    const int node = store.OpenPath(0, ConditionPath(T(ExcelImportText::FilterConditionPart)), true, false);
    if (node < 0) return;
    filter_->LoadScheme(store, node, true, kFilterScheme);
    rows_->SetFiltered(false);
    if (filter_->HasConditions()) rows_->SetFiltered(true);
}

// Filters the rows first and saves afterwards, so a store that cannot be opened costs the saved
// copy but not the filter on screen.
void TExcelForm::ApplyFilter()
{
    {
        TWaitCursor wait;
        // Switched off and on again so that changed conditions are applied to the rows afresh; an
        // empty group leaves the filter off.
        rows_->SetFiltered(false);
        if (filter_->HasConditions()) rows_->SetFiltered(true);
    }
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), true, {})) return;
    const int node = store.OpenPath(0, ConditionPath(T(ExcelImportText::FilterConditionPart)), true, false);
    if (node < 0) return;
    // Removes the earlier filter first, so none of its conditions remain beside the new ones.
    store.DeletePart(node, kFilterScheme);
    const QString name = filter_->Name;
    // The group takes the fixed name for the time of saving and gets its own back afterwards.
    filter_->Name = kFilterScheme;
    filter_->SaveScheme(store, node, cskFilter);
    filter_->Name = name;
}

void TExcelForm::ExcelFilterClick()
{
    if (!rows_->Active()) return;
    rows_->CheckBrowseMode();
    const QString path = ConditionPath(T(ExcelImportText::FilterConditionPart));
    if (!EditCondGroup(*filter_, kCondEditFilter, GetConfigDatName(), path, NoTable())) return;
    // Lets the closed condition editor vanish from the screen before the filtering, which may take
    // a while.
    QApplication::processEvents();
    ApplyFilter();
}

// Moves to the next matching row. From the start the first row is tested too; otherwise the test
// begins after the current row, so with matches in rows 5 and 9 and row 5 current, it stops at 9.
// With no match the cursor returns to where it was.
bool TExcelForm::Search(bool fromStart, const QString& noneText)
{
    TWaitCursor wait;
    // Keeps the grid from following the cursor through the rows; it is released before the message
    // so that the right row is seen behind it.
    rows_->DisableControls();
    const TBookmark mark = rows_->GetBookmark();
    bool found = false;
    if (fromStart)
        rows_->First();
    else
        rows_->Next();
    while (!rows_->Eof()) {
        if (find_->MatchRecord()) {
            found = true;
            break;
        }
        rows_->Next();
    }
    if (!found) rows_->GotoBookmark(mark);
    rows_->EnableControls();
    if (!found) InfoBox(T(ExcelImportText::InfoCaption), noneText);
    return found;
}

// The result becomes the state of the Next button, not just a sign of success: a cancelled editor
// returns true while conditions exist, so the search can still be continued.
bool TExcelForm::SearchFirst()
{
    if (!rows_->Active()) return false;
    rows_->CheckBrowseMode();
    if (!EditCondGroup(*find_, kCondEditSearch, GetConfigDatName(), ConditionPath(T(ExcelImportText::FindConditionPart)),
                       NoTable()))
        return find_->HasConditions();
    if (!find_->HasConditions()) return false;
    QApplication::processEvents();
    return Search(true, T(ExcelImportText::NoneFound));
}

// Continues from the current row with the conditions of the last search. A miss returns false and
// so switches the Next button off.
bool TExcelForm::SearchNext()
{
    if (!rows_->Active()) return false;
    rows_->CheckBrowseMode();
    if (!find_->HasConditions()) {
        ErrorBox(T(ExcelImportText::SearchHint), T(ExcelImportText::SetSearchFirst), true);
        return false;
    }
    return Search(false, T(ExcelImportText::NoMoreFound));
}

void TExcelForm::OpenBtnClick()
{
    try {
        OpenWorkbook(false);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A file choice cancelled from this button leaves the window open with its old book, so the
    // cancel mark set by OpenWorkbook is cleared.
    Tag = 0;
}

void TExcelForm::BitBtn1Click()
{
    // The scheme keeps the path as it names it while that is the book shown (the shipped
    // sample's path relative to the installation stays so).
    QString stored;
    scheme_.GetString(kPropertyPath, kPathProperty, stored);
    // Compares the resolved path, not the stored text, so a relative path that leads to the shown
    // book is left as written. Any other book is stored under the path it was opened with.
    if (ResolveWorkbookPath(stored, Session().InstallationDir()) != path_) stored = path_;
    scheme_.SetString(kPropertyPath, kPathProperty, stored);
    scheme_.SetString(kPropertyPath, kSheetProperty, Worksheets->currentText());
    accept();
}
