/*
 * Builds and runs the dialog that picks the two classifier files, marks regions and starts the
 * import. Editing a file name drives the rest: the change handlers show the file's code page,
 * enable or reset the dependent controls and set what the next "Отметить все" will do. Loading the
 * regions fills the list and codes_ together, and the OK handler pairs them by index, so both must
 * keep the same order. Errors from loading and importing are shown to the user and leave the
 * dialog open.
 */
#include "refbooks/forms/kladr_import_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "platform/base/utf16_text.h"
#include "refbooks/dbf_reader.h"
#include "refbooks/kladr_import.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order is fixed by MarkOf and ShowCodePage, which translate between these positions and the
// marks: 0 is the default, 1 is CP866, 2 is CP1251.
const char16_t* const kCodePages[] = {u"По умолчанию", u"Кириллица DOS (CP866)", u"Кириллица Windows (CP1251)"};

// With nothing selected (index -1) the result is 0, the same as for "По умолчанию"; TDbfReader
// takes 0 as a request for the file's own mark.
quint8 MarkOf(const QComboBox* box)
{
    return box->currentIndex() == 1 ? kDbfMarkCp866 : box->currentIndex() == 2 ? kDbfMarkCp1251 : 0;
}

bool IsFile(const QString& name) { return !name.trimmed().isEmpty() && QFileInfo(name).isFile(); }

// The box starts disabled and with no line selected; the change handler of its file name enables
// it once a file is found.
QComboBox* CodePageBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const char16_t* page : kCodePages) box->addItem(T(page));
    box->setCurrentIndex(-1);
    box->setEnabled(false);
    return box;
}

// The picture of a check box in the state: the legend's pictures and that of "Отметить все".
QPixmap CheckStatePicture(const QWidget* widget, Qt::CheckState state)
{
    QStyle* style = widget->style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    QPixmap picture(w, h);
    // A new pixmap has undefined contents, and a style may leave the corners of the indicator
    // unpainted.
    picture.fill(Qt::transparent);
    QStyleOptionButton option;
    option.initFrom(widget);
    // initFrom copies the widget's own rectangle and state, so both are set after it. The picture
    // therefore looks enabled even when it is made for a disabled button.
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled |
                   (state == Qt::Checked ? QStyle::State_On : state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off);
    QPainter painter(&picture);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return picture;
}

}  // namespace

// Creates the controls, connects them and restores the saved window geometry. The dialog starts
// with no file, so the street row, the marking commands and the import stay disabled until the
// change handlers enable them.
TFImportKladr::TFImportKladr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FImportKladr"));
    setWindowTitle(T(u"Импорт КЛАДР"));
    auto* top = new QGridLayout;
    // Builds one row of the file grid and stores the new edit and box in the members passed by
    // reference. The browse button is reached only through its object name, for example
    // "fneKladrBrowse".
    const auto fileRow = [&](int row, const char16_t* caption, QLineEdit*& edit, const char* name, QComboBox*& box,
                             const char* boxName) {
        top->addWidget(new QLabel(T(caption), this), row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        top->addWidget(edit, row, 1);
        auto* browse = new QToolButton(this);
        browse->setText(QStringLiteral("..."));
        browse->setObjectName(QLatin1String(name) + QStringLiteral("Browse"));
        top->addWidget(browse, row, 2);
        box = CodePageBox(this, boxName);
        top->addWidget(box, row, 3);
        // The click handler outlives this call, so it captures a copy of the pointer and not the
        // reference parameter.
        QLineEdit* target = edit;
        connect(browse, &QToolButton::clicked, this, [this, target] {
            const QString picked = QFileDialog::getOpenFileName(this, T(u"Выбор файла"), target->text(), T(u"Файлы dBase (*.dbf)"));
            if (picked.isEmpty()) return;
            // setText runs the change handler at once, so the code page is already chosen when the
            // regions are loaded below.
            target->setText(picked);
            if (target == fneKladr && IsFile(picked) &&
                GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(u"Загрузить перечень регионов?"),
                                     mbYes | mbNo, mrYes) == mrYes)
                btnLoadRegionsClick();
        });
    };
    fileRow(0, u"Файл kladr.dbf:", fneKladr, "fneKladr", cbKladrCodePage, "cbKladrCodePage");
    fileRow(1, u"Файл street.dbf:", fneStreet, "fneStreet", cbStreetCodePage, "cbStreetCodePage");
    fneStreet->setEnabled(false);
    connect(fneKladr, &QLineEdit::textChanged, this, [this] { fneKladrChange(); });
    connect(fneStreet, &QLineEdit::textChanged, this, [this] { fneStreetChange(); });
    // The extension is added only when editing ends, so it does not interfere with typing. If the
    // text changes, setText runs the change handler again with the full name.
    connect(fneKladr, &QLineEdit::editingFinished, this, [this] { fneKladr->setText(AddDbfExtension(fneKladr->text())); });
    connect(fneStreet, &QLineEdit::editingFinished, this, [this] { fneStreet->setText(AddDbfExtension(fneStreet->text())); });

    RegionsList = new QListWidget(this);
    RegionsList->setObjectName(QStringLiteral("RegionsList"));
    // Without this policy the list does not emit customContextMenuRequested.
    RegionsList->setContextMenuPolicy(Qt::CustomContextMenu);
    RegionsMenu = new QMenu(this);
    miCheckAll = RegionsMenu->addAction(T(u"Отметить все"), this, [this] { btnCheckAllClick(); });
    miUncheckAll = RegionsMenu->addAction(T(u"Снять все отметки"), this, [this] { btnUncheckAllClick(); });
    miCheckAll->setEnabled(false);
    miUncheckAll->setEnabled(false);
    // The position arrives in the coordinates of the viewport, not of the list widget, so the
    // viewport maps it to the screen.
    connect(RegionsList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { RegionsMenu->popup(RegionsList->viewport()->mapToGlobal(at)); });

    btnLoadRegions = new QPushButton(T(u"Загрузить перечень"), this);
    btnCheckAll = new QPushButton(T(u"Отметить все"), this);
    btnUncheckAll = new QPushButton(T(u"Снять все отметки"), this);
    btnOK = new QPushButton(T(u"Загрузить"), this);
    auto* cancel = new QPushButton(T(u"Отмена"), this);
    btnLoadRegions->setObjectName(QStringLiteral("btnLoadRegions"));
    btnCheckAll->setObjectName(QStringLiteral("btnCheckAll"));
    btnUncheckAll->setObjectName(QStringLiteral("btnUncheckAll"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnLoadRegions, btnCheckAll, btnUncheckAll, btnOK}) b->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter could make this one the default and
    // start the import; this keeps it out of that choice.
    btnOK->setAutoDefault(false);
    connect(btnLoadRegions, &QPushButton::clicked, this, [this] { btnLoadRegionsClick(); });
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { btnCheckAllClick(); });
    connect(btnUncheckAll, &QPushButton::clicked, this, [this] { btnUncheckAllClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    Legend = new QWidget(this);
    auto* legend = new QVBoxLayout(Legend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->addWidget(new QLabel(T(u"Обозначения, используемые в перечне регионов:"), Legend));
    const std::pair<Qt::CheckState, const char16_t*> legendLines[] = {
        {Qt::Checked, u"Загружать данные по региону из kladr.dbf и street.dbf"},
        {Qt::PartiallyChecked, u"Загружать данные по региону только из kladr.dbf (без улиц)"},
        {Qt::Unchecked, u"Не загружать данные по региону"},
    };
    for (const auto& [state, text] : legendLines) {
        auto* line = new QHBoxLayout;
        auto* picture = new QLabel(Legend);
        // The pictures are drawn with the list's own style, so that the legend matches the check
        // boxes shown in the lines.
        picture->setPixmap(CheckStatePicture(RegionsList, state));
        picture->setObjectName(state == Qt::Checked     ? QStringLiteral("imgChecked")
                               : state == Qt::Unchecked ? QStringLiteral("imgUnchecked")
                                                        : QStringLiteral("imgGrayed"));
        line->addWidget(picture);
        line->addWidget(new QLabel(T(text), Legend), 1);
        legend->addLayout(line);
    }
    Legend->hide();
    // This needs btnCheckAll to exist, since it sets the button's icon. Tag 2 fits the start, when
    // no street file is given.
    SetCheckAllTag(2);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnLoadRegions, btnCheckAll, btnUncheckAll}) side->addWidget(b);
    side->addStretch();
    side->addWidget(btnOK);
    side->addWidget(cancel);
    auto* middle = new QHBoxLayout;
    auto* listBox = new QVBoxLayout;
    listBox->addWidget(new QLabel(T(u"Регионы :"), this));
    listBox->addWidget(RegionsList);
    middle->addLayout(listBox, 1);
    middle->addLayout(side);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addWidget(Legend);
    resize(720, 480);
    QSettings settings;
    // On the first run nothing is stored, and the size set above stays.
    const QByteArray geometry = settings.value(QStringLiteral("FImportKladr/geometry")).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// The geometry is saved however the dialog was closed, under the key that the constructor reads.
TFImportKladr::~TFImportKladr() { QSettings().setValue(QStringLiteral("FImportKladr/geometry"), saveGeometry()); }

void TFImportKladr::ShowCodePage(QComboBox* box, const QString& file)
{
    box->setEnabled(true);
    const quint8 mark = ReadDbfCodePageMark(file);
    box->setCurrentIndex(mark == kDbfMarkCp866 ? 1 : mark == kDbfMarkCp1251 ? 2 : 0);
}

// One existing file of the two is enough to enable the import.
void TFImportKladr::EnableOk() { btnOK->setEnabled(IsFile(fneKladr->text()) || IsFile(fneStreet->text())); }

// Separates three cases: the name is a file, it becomes one with the extension added, or it is
// neither. Only the last one resets the controls that depend on kladr.dbf.
void TFImportKladr::fneKladrChange()
{
    const QString name = fneKladr->text();
    if (IsFile(name)) {
        ShowCodePage(cbKladrCodePage, name);
        fneStreet->setEnabled(true);
        btnLoadRegions->setEnabled(true);
    } else if (IsFile(AddDbfExtension(name))) {
        // The name lacks only its extension, so the list and the street file are left alone; the
        // full name set at the end of editing leads to the first branch.
        cbKladrCodePage->setEnabled(true);
    } else {
        cbKladrCodePage->setEnabled(false);
        btnLoadRegions->setEnabled(false);
        cbKladrCodePage->setCurrentIndex(-1);
        fneStreet->setEnabled(false);
        // Clearing a non-empty field runs fneStreetChange, which also disables the street code
        // page and returns the tag to 2.
        fneStreet->clear();
        cbStreetCodePage->setCurrentIndex(-1);
        RegionsList->clear();
        // The codes go together with the lines, because btnOKClick matches them by index.
        codes_.clear();
        Legend->hide();
        EnableMarking(false);
    }
    // This comes last, since the reset above may have emptied the street name that it checks.
    EnableOk();
}

// A street file that exists, with or without its extension typed, makes the next "Отметить все"
// mark both files (tag 1); otherwise only kladr.dbf can be marked (tag 2).
void TFImportKladr::fneStreetChange()
{
    const QString name = fneStreet->text();
    if (IsFile(name)) {
        ShowCodePage(cbStreetCodePage, name);
        SetCheckAllTag(1);
    } else if (IsFile(AddDbfExtension(name))) {
        cbStreetCodePage->setEnabled(true);
        SetCheckAllTag(1);
    } else {
        cbStreetCodePage->setEnabled(false);
        cbStreetCodePage->setCurrentIndex(-1);
        SetCheckAllTag(2);
    }
    EnableOk();
}

void TFImportKladr::btnLoadRegionsClick()
{
    TWaitBox wait(T(u"Загрузка перечня регионов"));
    // The browse handler also calls this method directly, so the file is tested here and not only
    // through the button's enabled state.
    if (!IsFile(fneKladr->text())) return;
    RegionsList->setUpdatesEnabled(false);
    try {
        QStringList lines;
        // Fills codes_ and lines in one call; the lines become list items in the same order, so
        // that item i belongs to codes_[i].
        LoadKladrRegions(fneKladr->text(), MarkOf(cbKladrCodePage), &codes_, &lines);
        RegionsList->clear();
        for (const QString& line : lines) {
            auto* item = new QListWidgetItem(line, RegionsList);
            // The user-tristate flag lets a click step through all three states; without it the
            // user could not set the partial one.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
            // Each region starts as kladr.dbf only, so streets are loaded just for the regions the
            // user marks fully.
            item->setCheckState(Qt::PartiallyChecked);
        }
        EnableMarking(true);
        Legend->show();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Placed after the catch, so that the list repaints again after a failed load too.
    RegionsList->setUpdatesEnabled(true);
}

// Marks all lines by the current tag and then switches it. With a street name given, tag 1 sets
// the lines to checked and becomes 2, and the next use sets them to partial and returns to 1.
// Without a street name the tag stays 2, and each use gives partial.
void TFImportKladr::btnCheckAllClick()
{
    if (RegionsList->count() == 0) return;
    const Qt::CheckState state = CheckAllTag == 2 ? Qt::PartiallyChecked : Qt::Checked;
    for (int i = 0; i < RegionsList->count(); ++i) RegionsList->item(i)->setCheckState(state);
    if (CheckAllTag == 2) {
        if (!fneStreet->text().trimmed().isEmpty()) SetCheckAllTag(1);
    } else {
        SetCheckAllTag(2);
    }
}

void TFImportKladr::SetCheckAllTag(int tag)
{
    CheckAllTag = tag;
    // The picture shows what the next use does: both files (1) or kladr.dbf only (2).
    btnCheckAll->setIcon(QIcon(CheckStatePicture(btnCheckAll, tag == 1 ? Qt::Checked : Qt::PartiallyChecked)));
    // The property holds Qt's numbers, which run opposite to the tag: tag 1 stores 2 (Checked) and
    // tag 2 stores 1 (PartiallyChecked).
    btnCheckAll->setProperty("checkState", int(tag == 1 ? Qt::Checked : Qt::PartiallyChecked));
}

void TFImportKladr::EnableMarking(bool enabled)
{
    for (QPushButton* b : {btnCheckAll, btnUncheckAll}) b->setEnabled(enabled);
    for (QAction* a : {miCheckAll, miUncheckAll}) a->setEnabled(enabled);
}

void TFImportKladr::btnUncheckAllClick()
{
    for (int i = 0; i < RegionsList->count(); ++i) RegionsList->item(i)->setCheckState(Qt::Unchecked);
    // The cycle starts over, so with a street name given the next "Отметить все" marks both files.
    SetCheckAllTag(fneStreet->text().trimmed().isEmpty() ? 2 : 1);
}

// Turns the marks into two code lists and two flags that say whether no region was left out. With
// three regions checked, partial and unchecked, kladr gets the first two codes, streets gets the
// first, and both flags are false. With an empty list both code lists are empty and both flags
// stay true.
void TFImportKladr::btnOKClick()
{
    QStringList kladr, streets;
    bool allKladr = true, allStreets = true;
    for (int i = 0; i < RegionsList->count() && i < codes_.size(); ++i) {
        switch (RegionsList->item(i)->checkState()) {
        case Qt::Checked:
            kladr << codes_[i];
            streets << codes_[i];
            break;
        case Qt::PartiallyChecked:
            kladr << codes_[i];
            // A partial line leaves out only the streets, so allKladr keeps its value.
            allStreets = false;
            break;
        default:
            allKladr = allStreets = false;
        }
    }
    try {
        // A false result closes nothing and shows no message here; the dialog stays open with its
        // marks, as it does after an exception.
        if (!ImportKladr(fneKladr->text(), MarkOf(cbKladrCodePage), fneStreet->text(), MarkOf(cbStreetCodePage), kladr,
                         streets, allKladr, allStreets))
            return;
        GetPrompts().Message(TMsgKind::Information, ApplicationTitle(), T(u"Загрузка классификатора адресов завершена"),
                             mbOK, mrOk);
        accept();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void InstallKladrImportForm()
{
    SetCommandWindow(TCommandWindow::KladrImport, [](const QString&) {
        // The dialog is created inside the callback, so the main window is looked up at each run
        // and not at registration. It lives on the stack, and its destructor saves the geometry
        // once exec returns.
        ImportKladrRun([] {
            TFImportKladr dialog(MainWindowWidget());
            dialog.exec();
        });
        return true;
    });
}
