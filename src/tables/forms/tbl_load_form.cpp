/*
 * Runs the dialog that fills one table from another. RunTblLoad supplies the aliases, then
 * OpenDestFields creates the TTblLoad that the other methods share through load_. Choosing an
 * alias lists its tables, choosing a table sets the source, and after each change the field map is
 * shown anew from load_->Fields. The number of marked fields decides whether OK is enabled;
 * LoadData then asks about the old rows, runs the load and closes the dialog only if data was
 * copied.
 */
#include "tables/forms/tbl_load_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/session.h"
#include "tables/forms/field_map_view.h"
#include "tables/forms/tbl_list_messages.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

namespace Text {
inline constexpr char16_t MappingTab[] = u"Соответствие полей";
inline constexpr char16_t SourceTab[] = u"Источник данных";
inline constexpr char16_t DestLabel[] = u"Заполняемая таблица:";
inline constexpr char16_t SourceLabel[] = u"Таблица - источник:";
inline constexpr char16_t AliasLabel[] = u"База данных:";
inline constexpr char16_t TableLabel[] = u"Таблица:";
inline constexpr char16_t UseQuery[] = u"Использовать запрос для выборки данных";
inline constexpr char16_t Where[] = u"Условие отбора ";
inline constexpr char16_t OkBtn[] = u"&Выполнить";
inline constexpr char16_t CancelBtn[] = u"Отменить";
inline constexpr char16_t HelpBtn[] = u"&Справка";
}  // namespace Text

constexpr int kHelpContext = 9;

// No length is passed, so fromUtf16 reads up to the terminating zero; the text must have one.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Live for the whole run of the program: the next dialog starts from them.
QString& RememberedAlias()
{
    static QString alias;
    return alias;
}
bool& RememberedUseQuery()
{
    static bool use = false;
    return use;
}

}  // namespace

TTblLoadForm::TTblLoadForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TblLoadForm"));
    caption_ = T(TblLoadText::Caption);
    setWindowTitle(caption_);
    auto* top = new QVBoxLayout(this);

    DataSourcePage = Named(new QTabWidget(this), "DataSourcePage");
    // Created without a parent: addTab hands the page over to the tab widget, which then owns it.
    auto* sourceSheet = new QWidget;
    auto* sourceForm = new QFormLayout(sourceSheet);
    SrcAliasCmb = Named(new QComboBox(sourceSheet), "SrcAliasCmb");
    SrcTableCmb = Named(new QComboBox(sourceSheet), "SrcTableCmb");
    SrcAliasCmb->setMinimumContentsLength(24);
    SrcTableCmb->setMinimumContentsLength(24);
    sourceForm->addRow(T(Text::AliasLabel), SrcAliasCmb);
    sourceForm->addRow(T(Text::TableLabel), SrcTableCmb);
    cbUseQuery = Named(new QCheckBox(T(Text::UseQuery), sourceSheet), "cbUseQuery");
    sourceForm->addRow(cbUseQuery);
    lbWhere = Named(new QLabel(T(Text::Where), sourceSheet), "lbWhere");
    edWhere = Named(new QLineEdit(sourceSheet), "edWhere");
    lbWhere->setBuddy(edWhere);
    sourceForm->addRow(lbWhere, edWhere);
    DataSourcePage->addTab(sourceSheet, T(Text::SourceTab));
    top->addWidget(DataSourcePage);

    FieldsPage = Named(new QTabWidget(this), "FieldsPage");
    auto* fieldsSheet = new QWidget;
    auto* lists = new QVBoxLayout(fieldsSheet);
    FieldMap = Named(new TFieldMapView(fieldsSheet), "FieldMap");
    FieldMap->DstFieldsLabel->setText(T(Text::DestLabel));
    FieldMap->SrcFieldsLabel->setText(T(Text::SourceLabel));
    lists->addWidget(FieldMap);
    FieldsPage->addTab(fieldsSheet, T(Text::MappingTab));
    top->addWidget(FieldsPage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = Named(new QPushButton(T(Text::OkBtn), this), "OkBtn");
    CancelBtn = Named(new QPushButton(T(Text::CancelBtn), this), "CancelBtn");
    HelpBtn = Named(new QPushButton(T(Text::HelpBtn), this), "HelpBtn");
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn}) {
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in
        // the condition field could press one of them and start the load.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    // Stays disabled until EnableOk finds at least one marked field.
    OkBtn->setEnabled(false);
    edWhere->setEnabled(false);
    resize(560, 480);

    // activated reports only a choice made by the user. Code that calls setCurrentIndex must
    // therefore call SelectSrcAlias or SelectSrcTable itself, as OpenDestFields and SelectSrcAlias
    // do.
    connect(SrcAliasCmb, &QComboBox::activated, this, &TTblLoadForm::SelectSrcAlias);
    connect(SrcTableCmb, &QComboBox::activated, this, &TTblLoadForm::SelectSrcTable);
    connect(FieldMap, &TFieldMapView::MapChanged, this, &TTblLoadForm::EnableOk);
    connect(cbUseQuery, &QCheckBox::toggled, this, &TTblLoadForm::cbUseQueryClick);
    connect(OkBtn, &QPushButton::clicked, this, &TTblLoadForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TTblLoadForm::HelpBtnClick);
}

TTblLoadForm::~TTblLoadForm() = default;

// Binds the dialog to the table to fill and returns false if it cannot be opened, after a message
// unless the failure was an EAbort. SrcAliasCmb must already hold the aliases, since the
// remembered one is looked up among its items. The form keeps a pointer to info, so info must
// outlive it.
bool TTblLoadForm::OpenDestFields(TTblInfo& info)
{
    SetWaitCursor();
    try {
        info_ = &info;
        load_ = std::make_unique<TTblLoad>(info);
        load_->OpenDest();
        ResetMapping();
        SrcTableCmb->clear();
        // No source until one is chosen, but the one of the last load.
        SrcAliasCmb->setCurrentIndex(-1);
        const QString remembered = RememberedAlias();
        if (!remembered.isEmpty()) {
            for (int i = 0; i < SrcAliasCmb->count(); ++i) {
                // The comparison is exact; if the remembered alias is no longer listed, the loop
                // ends with no source chosen.
                if (SrcAliasCmb->itemText(i) != remembered) continue;
                SrcAliasCmb->setCurrentIndex(i);
                SelectSrcAlias();
                break;
            }
        }
        cbUseQuery->setChecked(RememberedUseQuery());
        // toggled fires only when the state changes, so restoring an unchecked box sends nothing;
        // the direct call brings the condition field and its label in line either way.
        cbUseQueryClick();
        setWindowTitle(caption_ + QStringLiteral(": ") + info.Alias);
    } catch (const EAbort&) {
        SetArrowCursor();
        return false;
    } catch (const std::exception& e) {
        SetArrowCursor();
        ErrorBox(QString(), ExceptionText(e));
        return false;
    }
    SetArrowCursor();
    return true;
}

QString TTblLoadForm::DestCaption() const { return info_ ? info_->PhysicalName.trimmed() : QString(); }

// Drops the source from the load and redraws the map, so that pairs made for the previous source
// do not linger while another is chosen.
void TTblLoadForm::ResetMapping()
{
    if (!load_) return;
    load_->ClearSource();
    FieldMap->Show(load_->Fields);
}

void TTblLoadForm::EnableOk() { OkBtn->setEnabled(load_ && load_->MarkedCount() > 0); }

// Lists the tables of the chosen alias and, when the load finds a matching one, selects it at
// once. A failure to read the list is reported, and the method goes on with an empty list.
void TTblLoadForm::SelectSrcAlias()
{
    if (SrcAliasCmb->currentIndex() < 0 || !load_) return;
    SetWaitCursor();
    ResetMapping();
    SrcTableCmb->clear();
    const QString alias = SrcAliasCmb->currentText();
    QStringList tables;
    try {
        tables = TTblLoad::SourceTables(alias);
    } catch (const std::exception&) {
        SetArrowCursor();
        ErrorBox(T(TblLoadText::CannotOpenDb), alias);
        // The arrow was only for the message box; the work below continues under the wait cursor.
        SetWaitCursor();
    }
    SrcTableCmb->addItems(tables);
    // Adding items to an empty combo box makes the first one current, which would look like a
    // chosen table although no source is set.
    SrcTableCmb->setCurrentIndex(-1);
    QString driver;
    try {
        driver = Session().GetAliasDriverName(alias);
    } catch (const std::exception&) {
    }
    // A result of 2 selects the third table and loads its fields; a negative one leaves the choice
    // to the user.
    const int match = load_->MatchingSourceTable(tables, driver);
    SetArrowCursor();
    if (match >= 0) {
        SrcTableCmb->setCurrentIndex(match);
        SelectSrcTable();
    }
}

void TTblLoadForm::SelectSrcTable()
{
    if (SrcTableCmb->currentIndex() < 0 || !load_) return;
    SetWaitCursor();
    ResetMapping();
    try {
        // An EAbort is passed over silently, other errors are shown; in both cases the map is
        // drawn from whatever Fields then holds.
        load_->SetSource(SrcAliasCmb->currentText(), SrcTableCmb->currentText());
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        SetArrowCursor();
        ErrorBox(QString(), ExceptionText(e));
        SetWaitCursor();
    }
    FieldMap->Show(load_->Fields);
    SetArrowCursor();
}

void TTblLoadForm::cbUseQueryClick()
{
    edWhere->setEnabled(cbUseQuery->isChecked());
    lbWhere->setEnabled(cbUseQuery->isChecked());
}

void TTblLoadForm::HelpBtnClick() { ShowHelp(kHelpContext, QString::fromUtf16(TblListText::HelpFile)); }

void TTblLoadForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTblLoadForm::OkBtnClick()
{
    // Checks the count again, so a load never starts without a marked field even if the button's
    // state lags behind.
    if (!load_ || load_->MarkedCount() == 0) return;
    LoadData();
}

// Yes loads with DeleteOld set, No loads with it cleared, and any other answer returns before
// anything is changed, leaving the dialog open.
void TTblLoadForm::LoadData()
{
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, DestCaption(), T(TblLoadText::AskDelete),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer != mrYes && answer != mrNo) return;
    TTblLoad::TOptions options;
    options.DeleteOld = answer == mrYes;
    options.UseQuery = cbUseQuery->isChecked();
    // Unchecking the box disables the field but does not clear it, so its text is passed along
    // even when UseQuery is false.
    options.Condition = edWhere->text();
    TTblLoad::TResult result;
    // Both buttons are off during the load, so a click cannot start a second one or cancel the
    // dialog under it; they are restored after failures too, since the exceptions are caught
    // below.
    OkBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    SetWaitCursor();
    try {
        result = load_->Load(options);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // A condition refused before anything was touched.
        result.CopyError = ExceptionText(e);
    }
    SetArrowCursor();
    OkBtn->setEnabled(load_->MarkedCount() > 0);
    CancelBtn->setEnabled(true);
    // Remembered after every attempt, failed ones included, but not when the question was
    // cancelled.
    RememberedAlias() = SrcAliasCmb->currentText();
    RememberedUseQuery() = cbUseQuery->isChecked();
    GetPrompts().Beep();
    // The three reports are independent: a copy can succeed and still have step errors, in which
    // case the counts come first, then the warning, and the dialog closes. Without a copy it stays
    // open for another try.
    if (!result.CopyError.isEmpty()) WarningBox(DestCaption(), result.CopyError);
    if (result.Copied) InfoBox(DestCaption(), TblLoadCountsText(result.Moved, result.KeyViolations));
    if (!result.StepErrors.isEmpty()) WarningBox(DestCaption(), result.StepErrors);
    if (result.Copied) accept();
}

// Returns true only when data was copied; a destination that fails to open and a cancelled dialog
// both give false. The aliases go in before OpenDestFields, which searches them.
bool RunTblLoad(QWidget* owner, TTblInfo& info, const QStringList& aliases)
{
    TTblLoadForm form(owner);
    form.SrcAliasCmb->addItems(aliases);
    if (!form.OpenDestFields(info)) return false;
    return form.exec() == QDialog::Accepted;
}
