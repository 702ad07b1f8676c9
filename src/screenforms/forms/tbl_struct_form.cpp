/*
 * Shows the fields and indexes of a chosen table as rows of two work tables, restricted to this
 * run's owner key. ChooseTbl stores the chosen item and changes the edit's text, which leads to
 * cbTableChange; that refills the rows, refreshes both grids and has PagesChange set the buttons.
 * Guarded turns exceptions from the handlers passed to it into messages. The separator setting is
 * read when the window is shown and written back as it closes.
 */
#include "screenforms/forms/tbl_struct_form.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "screenforms/forms/tf_print_choice.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tbl_struct.h"
#include "tableforms/tbl_struct_messages.h"
#include "tableforms/tf_refresh.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace S = TblStructText;

namespace {

// Callers test the result for null: without a descriptor the setting is neither read nor written,
// and the radio group starts at its first choice.
TDescript* SepDescript()
{
    return DeclaredDescript(T(S::SepParam), T(S::SepParamCaption), ckString, QStringLiteral("0"));
}

// The button takes no focus, so a click leaves the keyboard in the grid or edit where it was.
QToolButton* SpeedButton(QWidget* parent, const char* name, const char16_t* hint, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    b->setToolTip(T(hint));
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TTfCtl* PageControl(QWidget* page, const char* name)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* control = new TTfCtl(page);
    control->setObjectName(QLatin1String(name));
    control->SetBorderStyle(1);
    control->SetShowStatusPanel(false);
    layout->addWidget(control);
    return control;
}

// The control over this run's rows of its work table.
void OpenOwnRows(TTfCtl& control, const QString& alias)
{
    // When the alias does not open, the control stays inactive. HasRows, Refresh and the focus
    // calls test Active() for that reason.
    if (!control.OpenAlias(alias)) return;
    control.SetShowStatusPanel(false);
    // The restriction is set before activation, so the rows are limited to one owner from the
    // first time they are fetched.
    TRestrictInfo& r = control.RestrictInfo();
    r.NumKeyFields = 1;
    r.KeyField[0] = T(S::OwnerField);
    r.NumKeyVals = 1;
    r.KeyVal[0] = StructOwnerKey();
    control.SetActive(true);
}

// A data set that is at its beginning and its end at once is empty. With filled false the answer
// is no whatever the table holds, as before the first choice of a table.
bool HasRows(TTfCtl& control, bool filled)
{
    if (!filled || !control.Active()) return false;
    TXTable& t = control.Table();
    return !(t.Bof() && t.Eof());
}

// Goes back to the first row after rereading, because the row that was current may belong to the
// replaced contents.
void Refresh(TTfCtl& control)
{
    if (!control.Active()) return;
    RefreshAnyDataSet(control.Table());
    control.Table().First();
}

}  // namespace

// Builds the controls, connects them and calls FormCreate last, since that needs both grids.
// FormCreate runs guarded, so a failure there is shown and the window still opens.
TfrmStruct::TfrmStruct(QWidget* owner) : QDialog(owner ? owner : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("frmStruct"));
    setWindowTitle(T(S::Caption));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(T(S::TableLabel), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    TblAliasEdit = new QLineEdit(Panel1);
    TblAliasEdit->setObjectName(QStringLiteral("TblAliasEdit"));
    // The user can't type here, so the text changes only through ChooseTbl and a textChanged
    // signal means a new choice.
    TblAliasEdit->setReadOnly(true);
    TblAliasEdit->setFocusPolicy(Qt::ClickFocus);
    TblAliasEdit->installEventFilter(this);
    TblAliasBtn = SpeedButton(Panel1, "TblAliasBtn", S::ChooseHint, QStringLiteral("..."));
    btSave = SpeedButton(Panel1, "btSave", S::SaveHint, T(S::SaveHint));
    btPrint = SpeedButton(Panel1, "btPrint", S::PrintHint, T(S::PrintHint));
    btExit = SpeedButton(Panel1, "btExit", S::ExitHint, T(S::ExitHint));
    // Both stay disabled until PagesChange finds rows to save or print.
    btSave->setEnabled(false);
    btPrint->setEnabled(false);
    top->addWidget(Label1);
    top->addWidget(TblAliasEdit, 1);
    top->addWidget(TblAliasBtn);
    top->addSpacing(12);
    top->addWidget(btSave);
    top->addWidget(btPrint);
    top->addWidget(btExit);
    layout->addWidget(Panel1);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    TabStru = new QWidget(Pages);
    TabStru->setObjectName(QStringLiteral("TabStru"));
    TabIndex = new QWidget(Pages);
    TabIndex->setObjectName(QStringLiteral("TabIndex"));
    TabConfig = new QWidget(Pages);
    TabConfig->setObjectName(QStringLiteral("TabConfig"));
    Pages->addTab(TabStru, T(S::PageFields));
    Pages->addTab(TabIndex, T(S::PageIndexes));
    Pages->addTab(TabConfig, T(S::PageConfig));
    TF = PageControl(TabStru, "TF");
    TFI = PageControl(TabIndex, "TFI");
    auto* configLayout = new QVBoxLayout(TabConfig);
    grgSep = new TGetRadioGroup(TabConfig);
    grgSep->setObjectName(QStringLiteral("grgSep"));
    grgSep->setTitle(T(S::SepGroup));
    grgSep->SetColumns(2);
    grgSep->SetItems({T(S::SepPadded), T(S::SepTabs)});
    configLayout->addWidget(grgSep);
    configLayout->addStretch(1);
    layout->addWidget(Pages, 1);

    connect(TblAliasBtn, &QToolButton::clicked, this, [this] { Guarded([this] { ChooseTbl(); }); });
    connect(TblAliasEdit, &QLineEdit::textChanged, this, [this] { Guarded([this] { cbTableChange(); }); });
    connect(btSave, &QToolButton::clicked, this, [this] { Guarded([this] { btSaveClick(); }); });
    connect(btPrint, &QToolButton::clicked, this, [this] { Guarded([this] { btPrintClick(); }); });
    connect(btExit, &QToolButton::clicked, this, [this] { close(); });
    // Connected after the pages and grids exist: adding the first tab already emits
    // currentChanged, and PagesChange uses both grids.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { PagesChange(); });
    resize(1040, 560);
    Guarded([this] { FormCreate(); });
}

TfrmStruct::~TfrmStruct() = default;

// EAbort ends the handler silently, while other standard exceptions are shown. Handlers run from
// Qt's event loop, which exceptions must not pass through.
template <class F>
void TfrmStruct::Guarded(F f)
{
    try {
        f();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TfrmStruct::FormCreate()
{
    TWaitCursor wait;
    // Removes rows left under this key by an earlier opening of the window. Each table has its own
    // guard, so a failure on one does not keep the other from being cleared.
    for (const char16_t* alias : {S::FieldsAlias, S::IndexesAlias}) Guarded([&] { ClearStructRows(T(alias), StructOwnerKey()); });
    OpenOwnRows(*TF, T(S::FieldsAlias));
    OpenOwnRows(*TFI, T(S::IndexesAlias));
}

void TfrmStruct::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Guarded([this] { ShowEvent(); });
}

void TfrmStruct::ShowEvent()
{
    // A window shown at 1040 by 560 can be made no narrower than 1040 and no lower than 280.
    setMinimumSize(width(), height() / 2);
    if (TF->Active()) TF->Grid().setFocus();
    int sep = 0;
    if (TDescript* d = SepDescript()) {
        QString text;
        if (GetConfigDB()->ReadStr(*d, text)) sep = text.trimmed().toInt();
    }
    // Text that is no number becomes 0, and other values are pulled into the two choices: 7 gives
    // 1, -3 gives 0. Loading must not count as a change, because FormClose writes whatever is
    // marked as modified.
    grgSep->SetItemIndexSilently(std::clamp(sep, 0, 1));
}

bool TfrmStruct::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TblAliasEdit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Guarded([this] { ChooseTbl(); });
        // The press is consumed here and does not reach the edit.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmStruct::ChooseTbl()
{
    TblAliasEdit->setFocus();
    QString alias = TblAliasEdit->text();
    // The edit holds alias, ItemOpen, caption and a closing bracket, as put together below.
    // Cutting at the first ItemOpen gives back the alias to offer in the selection; an empty edit
    // gives an empty alias.
    if (const qsizetype at = alias.indexOf(T(S::ItemOpen)); at >= 0) alias = alias.left(at);
    TTblItem* item = GetTblMan()->SelectTable(this, QString(), alias);
    if (!item) return;
    // Must be set before the text, since setText calls cbTableChange at once through textChanged
    // and that reads chosen_.
    chosen_ = item;
    const QString text = item->Alias() + T(S::ItemOpen) + item->Info.Caption + u']';
    // Setting an equal text emits no signal, so choosing the same table again calls the refill
    // directly and rereads its description.
    if (text == TblAliasEdit->text())
        cbTableChange();
    else
        TblAliasEdit->setText(text);
}

void TfrmStruct::cbTableChange()
{
    if (!chosen_) return;
    // Lets pending repaints through, such as the area under the closed selection window, before
    // the reading blocks the interface.
    QApplication::processEvents();
    TWaitCursor wait;
    const QString alias = chosen_->Alias();
    TTblInfo info;
    bool read = false;
    try {
        // An exception and a false result are treated alike: the pages are emptied and the missing
        // description is reported at the end.
        read = GetTblMan()->GetTblInfo(alias, info);
    } catch (const std::exception&) {
    }
    // Set before the rows are written, so that PagesChange judges by the rows really present, even
    // after a failed fill.
    structFilled_ = indexFilled_ = true;
    tableAlias_ = alias;
    setWindowTitle(TblAliasEdit->text());
    try {
        if (read) {
            FillStructRows(info, StructOwnerKey());
        } else {
            // The pages never show the rows of the table chosen before.
            ClearStructRows(T(S::FieldsAlias), StructOwnerKey());
            ClearStructRows(T(S::IndexesAlias), StructOwnerKey());
        }
    } catch (...) {
        // A fill that broke off may have changed some rows. Both grids and the buttons are brought
        // in line with them before the error goes on to the caller.
        Refresh(*TF);
        Refresh(*TFI);
        PagesChange();
        throw;
    }
    Refresh(*TF);
    Refresh(*TFI);
    PagesChange();
    // Thrown last, when the grids are already empty and the buttons disabled, so the message
    // appears over a window in its final state.
    if (!read) throw Exception(T(S::NoDescription) + alias);
}

// Saving is offered on the field page alone, printing on the field and index pages, each when its
// grid has rows. The settings page offers neither.
void TfrmStruct::PagesChange()
{
    QWidget* page = Pages->currentWidget();
    if (page == TabStru) {
        const bool on = HasRows(*TF, structFilled_);
        btPrint->setEnabled(on);
        btSave->setEnabled(on);
        if (TF->Active()) TF->Grid().setFocus();
        return;
    }
    btSave->setEnabled(false);
    if (page == TabIndex) {
        btPrint->setEnabled(HasRows(*TFI, indexFilled_));
        if (TFI->Active()) TFI->Grid().setFocus();
    } else {
        btPrint->setEnabled(false);
    }
}

void TfrmStruct::btPrintClick()
{
    TTfCtl* control = Pages->currentWidget() == TabStru ? TF : TFI;
    PrintTfStandard(control, -1, T(S::PrintTitle), true);
}

void TfrmStruct::btSaveClick()
{
    const QString folder = QDir::currentPath();
    // The destructor puts the working folder back on every way out, including a cancelled dialog
    // and an exception while saving.
    struct Restore {
        QString folder;
        ~Restore() { QDir::setCurrent(folder); }
    } restore{folder};
    QFileDialog dialog(this, T(S::SaveHint), QString(), T(S::SaveFilter));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(tableAlias_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (Pages->currentWidget() != TabStru) return;
    TWaitCursor wait;
    // Choice 1 is the tab-separated layout and 0 the padded one, in the order given to SetItems.
    // The window title is the text of the chosen table, set by cbTableChange.
    const QStringList lines = StructTextLines(windowTitle(), grgSep->GetItemIndex() == 1, StructOwnerKey());
    SaveStructText(dialog.selectedFiles().constFirst(), lines);
}

// Accepting, rejecting and closing a visible QDialog all come through here. A failed write of the
// setting is shown, and the window closes all the same.
void TfrmStruct::done(int result)
{
    Guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TfrmStruct::FormClose()
{
    if (!grgSep->Modified()) return;
    grgSep->SetModified(false);
    if (TDescript* d = SepDescript()) GetConfigDB()->WriteInt(*d, grgSep->GetItemIndex());
}

void ShowTableStructure(QWidget* owner)
{
    TfrmStruct window(owner);
    window.exec();
}
