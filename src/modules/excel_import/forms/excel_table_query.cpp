/*
 * Asks for the workbook and sheet of an import and keeps the sheet box in step with the source
 * behind it. That source is either a window over an open workbook or the area dialog, which reads
 * the file itself. Showing the dialog fills the list, leaving a field applies what was typed
 * there, and OK repeats the checks before accepting. The caller fills both fields before exec and
 * reads them afterwards; the scheme is not touched here.
 */
#include "modules/excel_import/forms/excel_table_query.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/wait_window.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/forms/excel_form.h"
#include "modules/excel_import/forms/excel_table.h"
#include "modules/excel_import/import_utils.h"
#include "modules/excel_import/sheet_rows.h"
#include "platform/base/prompts.h"
#include "platform/db/session.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString T(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

// The caller keeps ownership of both sources, which must outlive the dialog. Either may be null,
// and the sheet source is asked first when the list is filled.
TExcelTableQuery::TExcelTableQuery(TSheetSource* sheets, TExcelTable* area, QWidget* parent)
    : QDialog(parent), sheets_(sheets), area_(area)
{
    setObjectName(QStringLiteral("ExcelTableQuery"));
    setWindowTitle(T(ExcelImportText::QueryCaption));
    edFile = Named(new QLineEdit(this), "edFile");
    edFileButton = Named(new QToolButton(this), "edFileButton");
    edFileButton->setText(QStringLiteral("..."));
    cbSheets = Named(new QComboBox(this), "cbSheets");
    // An editable box can hold a stored sheet name that the list lacks, and NoInsert keeps Enter
    // from adding a typed name to the list.
    cbSheets->setEditable(true);
    cbSheets->setInsertPolicy(QComboBox::NoInsert);
    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("Отменить"), this), "BitBtn2");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(edFileButton, &QToolButton::clicked, this, [this] {
        TOpenFileArgs args;
        args.Filter = T(ExcelImportText::ExcelFilter);
        args.DefaultExt = QStringLiteral("xlsx");
        args.InitialDir = QFileInfo(FilePath()).absolutePath();
        const QString file = GetPrompts().OpenFileName(args);
        if (file.isEmpty()) return;
        edFile->setText(file);
        // Text set from code does not count as modified, so the focus handler would not notice the
        // picked file and the step is called directly.
        edFileExit();
    });
    edFile->installEventFilter(this);
    cbSheets->installEventFilter(this);

    auto* group = new QGroupBox(QStringLiteral("Таблица-источник"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Файл"), group), 0, 0);
    auto* file = new QHBoxLayout;
    file->addWidget(edFile, 1);
    file->addWidget(edFileButton);
    grid->addLayout(file, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Страница"), group), 1, 0);
    grid->addWidget(cbSheets, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);
    resize(440, sizeHint().height());
}

QString TExcelTableQuery::FilePath() const { return ResolveWorkbookPath(edFile->text(), Session().InstallationDir()); }

bool TExcelTableQuery::FileExists()
{
    const QString path = FilePath();
    // Empty text is refused on its own, whatever path it would resolve to. The message quotes the
    // text as typed, not the resolved path.
    if (!edFile->text().isEmpty() && QFileInfo(path).isFile()) return true;
    MsgError(T(ExcelImportText::FileMissing).arg(edFile->text()));
    return false;
}

void TExcelTableQuery::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at showing and not in the constructor, because the caller sets the file and sheet in
    // between.
    FormShow();
}

bool TExcelTableQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only an edit by the user sets the modified flag, so passing through the field does not
        // read the workbook again. The flag is cleared first, which gives each edit one check even
        // if the file turns out to be missing.
        if (watched == edFile && edFile->isModified()) {
            edFile->setModified(false);
            edFileExit();
        } else if (watched == cbSheets) {
            cbSheetsExit();
        }
    }
    // The event is passed on, as both widgets still need it for their own focus handling.
    return QDialog::eventFilter(watched, event);
}

void TExcelTableQuery::FormShow()
{
    if (!FileExists()) return;
    // Saved before clear(), which empties the text of the box as well. The blocker below keeps the
    // refill from sending change signals.
    const QString wanted = cbSheets->currentText();
    if (sheets_) {
        const QSignalBlocker quiet(cbSheets);
        cbSheets->clear();
        cbSheets->addItems(sheets_->SheetNames());
        cbSheets->setCurrentText(wanted);
        return;
    }
    if (!area_) return;
    {
        TWaitCursor wait;
        area_->ReadFile(FilePath());
    }
    const QSignalBlocker quiet(cbSheets);
    cbSheets->clear();
    for (int n = 0; n < area_->SheetCount(); ++n) cbSheets->addItem(area_->SheetName(n));
    cbSheets->setCurrentText(wanted);
    // The area dialog may stand on a different sheet after reading, so the wanted one is applied
    // at once.
    ApplyAreaSheet();
}

void TExcelTableQuery::edFileExit()
{
    if (!FileExists()) return;
    const QSignalBlocker quiet(cbSheets);
    const QString wanted = cbSheets->currentText();
    cbSheets->clear();
    if (sheets_) {
        cbSheets->addItems(sheets_->SheetNames());
    } else if (area_) {
        TWaitCursor wait;
        area_->ReadFile(FilePath());
        for (int n = 0; n < area_->SheetCount(); ++n) cbSheets->addItem(area_->SheetName(n));
    }
    // The typed name survives the refill even if the new list lacks it. The area's sheet is not
    // switched here; that happens when the focus leaves the box or on OK.
    cbSheets->setCurrentText(wanted);
}

void TExcelTableQuery::cbSheetsExit()
{
    if (sheets_) {
        // Comparing first avoids loading the sheet that is already shown.
        if (cbSheets->currentText() != sheets_->CurrentSheet()) {
            try {
                sheets_->SelectSheet(cbSheets->currentText());
            } catch (const std::exception& e) {
                // The source raises for a name it lacks. The error is shown here because this runs
                // inside a Qt event filter, which exceptions should not leave.
                ShowAppException(e);
            }
        }
        return;
    }
    if (area_ && area_->HasBook()) ApplyAreaSheet();
}

void TExcelTableQuery::ApplyAreaSheet()
{
    // Needs an area with a book read, which has at least one sheet since ReadFile refuses an empty
    // one; index 0 is therefore a valid fallback. With sheets "A" and "B" and "C" typed, the
    // message names "C", sheet 0 is chosen and the box changes to "A".
    int found = -1;
    for (int n = 0; n < area_->SheetCount(); ++n)
        if (area_->SheetName(n) == cbSheets->currentText()) found = n;
    if (found < 0) {
        MsgError(T(ExcelImportText::SheetMissing).arg(cbSheets->currentText()));
        found = 0;
    }
    area_->SetCurrentSheet(found);
    const QSignalBlocker quiet(cbSheets);
    cbSheets->setCurrentIndex(found);
}

void TExcelTableQuery::BitBtn1Click()
{
    // A missing file keeps the dialog open, with the message already shown by the check.
    if (!FileExists()) return;
    // The sheet typed last counts even when the focus did not leave the box.
    if (area_ && area_->HasBook() && area_->SheetName(area_->CurrentSheet()) != cbSheets->currentText()) ApplyAreaSheet();
    if (sheets_ && cbSheets->currentText() != sheets_->CurrentSheet()) cbSheetsExit();
    accept();
}
