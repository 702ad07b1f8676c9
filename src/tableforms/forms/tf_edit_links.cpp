/*
 * Runs the sub-page on which a form's column is linked to a table form, a register or a query
 * form. ShowForKind picks the offered link types and goes through ShowLinkSource and
 * ShowLinkSettings to EnableLinkControls, which decides what is usable; StoreLinkSettings carries
 * the controls back to the column. The handlers share query_, the loaded query with its values,
 * linkTable_, the table behind the linked form, and parked_, the links set aside when the source
 * is switched. The column's LinkSource must be written before the controls are refreshed, because
 * they follow the column rather than the radio buttons.
 */
#include "tableforms/forms/tf_edit_links.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "tableforms/forms/tf_edit_col_groups.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_field_choice.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_fields.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_messages.h"
#include "tableforms/tf_utils.h"
#include "tableforms/tt_messages.h"
#include "tables/tbl_messages.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using TfEditMsg::Text;

namespace {

// Object name by which Of finds the sub-page again; it has to stay unique among the form's
// children of this type.
const char LinksObject[] = "TfEditLinks";

const char16_t kParamsCount[] = u"Кол-во параметров в запросе            -  ";
const char16_t kMacrosCount[] = u"Кол-во макропараметров в запросе -  ";
const char16_t kQueryChooserCaption[] = u"Запросные формы - справочники";
const char16_t kQueryNotFound[] = u"Описание запроса не найдено";
const char16_t kOtherTable[] =
    u"Допускается выбирать только табличные формы,\nсвязанные с той же таблицей, по которой\nвычисляется значение в колонке";
const char16_t kNotString[] = u"Формула должна возвращать строковый тип!";

QString Caption(const char* control, int source = -1)
{
    const QString name = QStringLiteral("Tf.") + QLatin1String(control);
    return source < 0 ? TTblEditCaptions::Shipped().Caption(name) : TTblEditCaptions::Shipped().Caption(name, source);
}

QString NameOf(const QLineEdit* edit) { return LinkNameOf(edit); }
QToolButton* ChooserButton(QWidget* parent, const char* name) { return LinkChooserButton(parent, name); }



}  // namespace

// An exception must not pass out of a Qt slot, so handlers run through this wrapper and a
// std::exception ends as a message. Work done before the throw is not undone. The call is
// synchronous, which lets callers capture locals by reference.
void RunLinkHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool LinkQueryHasAlias(const std::unique_ptr<TLinkQuery>& query) { return query && !query->Alias().isEmpty(); }

// Gives back the name from text shown as name plus title. If AliasOfDisplayText finds no alias,
// the text is taken as a bare name and returned trimmed.
QString LinkNameOf(const QLineEdit* edit)
{
    const QString alias = AliasOfDisplayText(edit->text());
    return alias.isEmpty() ? edit->text().trimmed() : alias;
}

QToolButton* LinkChooserButton(QWidget* parent, const char* name)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setText(Text(TfEditMsg::ChooserBtn));
    return b;
}

// Field names match without regard to case, but the caller's spelling is kept. A field the query
// lacks is returned bare, with no caption.
QString LinkQueryFieldText(const TLinkQuery& query, const QString& field)
{
    for (const TQueryFieldRef& f : query.Fields().Fields)
        if (f.Name.compare(field, Qt::CaseInsensitive) == 0)
            return field + Text(TfEditMsg::DisplayOpen) + f.Caption + Text(TfEditMsg::DisplayClose);
    return field;
}

// ---- the query chooser ----

bool ChooseRefBookQuery(QWidget* owner, QString& name)
{
    const TTfLinkQueries& library = TfLinkQueries();
    return library.ChooseRefBook && library.ChooseRefBook(owner, Text(kQueryChooserCaption), name);
}

// ---- the sub-page ----

TTfEditLinks::TTfEditLinks(TTfEditColumns& columns, QWidget* sheet)
    : QObject(sheet), Columns(columns), Form(columns.Form), Sheet(sheet)
{
    // The sheet is the QObject parent and so deletes this object; Columns and Form are held by
    // reference and must outlive it.
    setObjectName(QLatin1String(LinksObject));
    BuildPage(sheet);
}

TTfEditLinks::~TTfEditLinks() = default;

// Returns null if the sub-page was not built under this form, so callers have to test the result.
// findChild searches nested children too, which is needed as the object hangs under the sheet.
TTfEditLinks* TTfEditLinks::Of(TTfEditForm& form) { return form.findChild<TTfEditLinks*>(QLatin1String(LinksObject)); }

// Creates the controls, then connects them, then takes over the look-up controls of the columns
// page; those must already exist when this runs.
void TTfEditLinks::BuildPage(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    auto* top = new QGridLayout;
    LinkTypeLabel = Named(new QLabel(Caption("LinkTypeLabel"), sheet), "LinkTypeLabel");
    LinkTypeCmb = Named(new QComboBox(sheet), "LinkTypeCmb");
    top->addWidget(LinkTypeLabel, 0, 0);
    top->addWidget(LinkTypeCmb, 0, 1, 1, 2);

    LookupSourceGroupBox = Named(new QGroupBox(Caption("LookupSourceGroupBox"), sheet), "LookupSourceGroupBox");
    auto* sources = new QHBoxLayout(LookupSourceGroupBox);
    TFormRBtn = Named(new QRadioButton(Caption("TFormRBtn"), LookupSourceGroupBox), "TFormRBtn");
    ReeRBtn = Named(new QRadioButton(Caption("ReeRBtn"), LookupSourceGroupBox), "ReeRBtn");
    QFormRBtn = Named(new QRadioButton(Caption("QFormRBtn"), LookupSourceGroupBox), "QFormRBtn");
    for (QRadioButton* r : {TFormRBtn, ReeRBtn, QFormRBtn}) sources->addWidget(r);
    top->addWidget(LookupSourceGroupBox, 1, 0, 1, 3);

    LinkTfLabel = Named(new QLabel(Caption("LinkTfLabel"), sheet), "LinkTfLabel");
    LinkTfEdit = Named(new QLineEdit(sheet), "LinkTfEdit");
    LinkTfEdit->setReadOnly(true);
    LinkTfBtn = ChooserButton(sheet, "LinkTfBtn");
    top->addWidget(LinkTfLabel, 2, 0);
    top->addWidget(LinkTfEdit, 2, 1);
    top->addWidget(LinkTfBtn, 2, 2);

    LinkFieldLabel = Named(new QLabel(Caption("LinkFieldLabel"), sheet), "LinkFieldLabel");
    LinkFieldEdit = Named(new QLineEdit(sheet), "LinkFieldEdit");
    // Shares a grid cell with LinkFieldEdit, and the two buttons share the next one.
    // ShowLinkSource and the radio handlers show one of each pair: this edit for the register, the
    // other for a table form or query form.
    LinkFieldReeEdit = Named(new QLineEdit(sheet), "LinkFieldReeEdit");
    LinkFieldBtn = ChooserButton(sheet, "LinkFieldBtn");
    LinkFieldReeBtn = ChooserButton(sheet, "LinkFieldReeBtn");
    auto* fieldEdits = new QHBoxLayout;
    fieldEdits->setContentsMargins(0, 0, 0, 0);
    fieldEdits->addWidget(LinkFieldEdit);
    fieldEdits->addWidget(LinkFieldReeEdit);
    auto* fieldButtons = new QHBoxLayout;
    fieldButtons->setContentsMargins(0, 0, 0, 0);
    fieldButtons->addWidget(LinkFieldBtn);
    fieldButtons->addWidget(LinkFieldReeBtn);
    top->addWidget(LinkFieldLabel, 3, 0);
    top->addLayout(fieldEdits, 3, 1);
    top->addLayout(fieldButtons, 3, 2);

    LookupGroupNoLabel = Named(new QLabel(QStringLiteral("Номер группы\nколонок"), sheet), "LookupGroupNoLabel");
    LookupGroupNoEdit = Named(new QLineEdit(sheet), "LookupGroupNoEdit");
    LookupGroupNoEdit->setMaximumWidth(80);
    LinkAutoAddChkBx = Named(new QCheckBox(Caption("LinkAutoAddChkBx"), sheet), "LinkAutoAddChkBx");
    btnGroup = ChooserButton(sheet, "btnGroup");
    btnGroup->setToolTip(QStringLiteral("Выбор группы колонок"));
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(LookupGroupNoEdit);
    groupRow->addWidget(btnGroup);
    groupRow->addStretch(1);
    groupRow->addWidget(LinkAutoAddChkBx);
    top->addWidget(LookupGroupNoLabel, 4, 0);
    top->addLayout(groupRow, 4, 1, 1, 2);
    top->setColumnStretch(1, 1);
    v->addLayout(top);

    FldLookupOptPage = Named(new QTabWidget(sheet), "FldLookupOptPage");
    FldLookupOptPage->setUsesScrollButtons(false);
    // The arrays run in parallel, and the index is the which of the wizard and check handlers: 0
    // restriction, 1 filter, 2 form caption. A new order here would have to be followed wherever
    // ExprEdit is indexed.
    const char* sheetNames[3] = {"TabSheet3", "TabSheet4", "TabSheet5"};
    const char* editNames[3] = {"LookupRestrictExprEdit", "LookupFilterExprEdit", "FormCaptionEdit"};
    const char* wizardNames[3] = {"LookupRestrictExprWizardBtn", "LookupFilterExprWizardBtn", "FormCaptionExprWizardBtn"};
    const char* checkNames[3] = {"LookupRestrictExprCheckBtn", "LookupFilterExprCheckBtn", "FormCaptionExprCheckBtn"};
    QWidget** sheets[3] = {&TabSheet3, &TabSheet4, &TabSheet5};
    for (int i = 0; i < 3; ++i) {
        QWidget* page = *sheets[i] = Named(new QWidget, sheetNames[i]);
        FldLookupOptPage->addTab(page, Caption(sheetNames[i]));
        auto* g = new QGridLayout(page);
        ExprEdit[i] = Named(new QLineEdit(page), editNames[i]);
        ExprWizardBtn[i] = Named(new QPushButton(QStringLiteral("Конструктор"), page), wizardNames[i]);
        ExprCheckBtn[i] = Named(new QPushButton(QStringLiteral("Проверить"), page), checkNames[i]);
        ExprWizardBtn[i]->setAutoDefault(false);
        ExprCheckBtn[i]->setAutoDefault(false);
        g->addWidget(ExprEdit[i], 0, 0, 1, 3);
        g->addWidget(ExprWizardBtn[i], 1, 1);
        g->addWidget(ExprCheckBtn[i], 1, 2);
        g->setColumnStretch(0, 1);
        g->setRowStretch(3, 1);
        connect(ExprWizardBtn[i], &QPushButton::clicked, this, [this, i] { RunLinkHandler([&] { ExprWizardBtnClick(i); }); });
        connect(ExprCheckBtn[i], &QPushButton::clicked, this, [this, i] { RunLinkHandler([&] { ExprCheckBtnClick(i); }); });
        // textEdited is raised by typing, not by setText, so filling the page does not report a
        // change; code that sets a text for the user calls SetModified itself.
        connect(ExprEdit[i], &QLineEdit::textEdited, &Form, &TTfEditForm::TfDataChanged);
    }
    auto* restrictGrid = static_cast<QGridLayout*>(TabSheet3->layout());
    LookupRestrictPrefixChkBx = Named(new QCheckBox(Caption("LookupRestrictPrefixChkBx"), TabSheet3), "LookupRestrictPrefixChkBx");
    LookupRestrictValidateChkBx =
        Named(new QCheckBox(Caption("LookupRestrictValidateChkBx"), TabSheet3), "LookupRestrictValidateChkBx");
    restrictGrid->addWidget(LookupRestrictPrefixChkBx, 2, 0, 1, 3);
    restrictGrid->addWidget(LookupRestrictValidateChkBx, 1, 0);
    LookupFilterValidateChkBx =
        Named(new QCheckBox(Caption("LookupFilterValidateChkBx"), TabSheet4), "LookupFilterValidateChkBx");
    static_cast<QGridLayout*>(TabSheet4->layout())->addWidget(LookupFilterValidateChkBx, 1, 0);
    tsMsgText = Named(new QWidget, "tsMsgText");
    FldLookupOptPage->addTab(tsMsgText, QStringLiteral("Текст сообщения"));
    auto* msg = new QVBoxLayout(tsMsgText);
    lbMsgText = Named(new QLabel(QStringLiteral("Текст сообщения при ошибке контроля:"), tsMsgText), "lbMsgText");
    mmMsgText = Named(new QPlainTextEdit(tsMsgText), "mmMsgText");
    msg->addWidget(lbMsgText);
    msg->addWidget(mmMsgText);
    v->addWidget(FldLookupOptPage, 1);

    QueryParamsBox = Named(new QGroupBox(QStringLiteral("Параметры запроса"), sheet), "QueryParamsBox");
    auto* q = new QGridLayout(QueryParamsBox);
    QFormParamsCountLabel = Named(new QLabel(Text(kParamsCount), QueryParamsBox), "QFormParamsCountLabel");
    QFormMParamsCountLabel = Named(new QLabel(Text(kMacrosCount), QueryParamsBox), "QFormMParamsCountLabel");
    QParamsEditBitBtn = Named(new QPushButton(Caption("QParamsEditBitBtn"), QueryParamsBox), "QParamsEditBitBtn");
    MacroParamsBitBtn = Named(new QPushButton(Caption("MacroParamsBitBtn"), QueryParamsBox), "MacroParamsBitBtn");
    QueryTestBitBtn = Named(new QPushButton(QStringLiteral("Тест запроса"), QueryParamsBox), "QueryTestBitBtn");
    QueryEditBtn = Named(new QPushButton(QStringLiteral("Редактировать"), QueryParamsBox), "QueryEditBtn");
    q->addWidget(QFormParamsCountLabel, 0, 0);
    q->addWidget(QParamsEditBitBtn, 0, 1);
    q->addWidget(QFormMParamsCountLabel, 1, 0);
    q->addWidget(MacroParamsBitBtn, 1, 1);
    q->addWidget(QueryTestBitBtn, 2, 1);
    q->addWidget(QueryEditBtn, 3, 1);
    q->setColumnStretch(0, 1);
    q->setRowStretch(4, 1);
    for (QPushButton* b : {QParamsEditBitBtn, MacroParamsBitBtn, QueryTestBitBtn, QueryEditBtn}) b->setAutoDefault(false);
    v->addWidget(QueryParamsBox, 1);
    QueryParamsBox->hide();

    // activated is raised by the user's choice and not by setCurrentIndex, so FillTypes and
    // SelectType can run without storing anything; code that changes the type itself has to call
    // LinkTypeChanged.
    connect(LinkTypeCmb, &QComboBox::activated, this, [this] { RunLinkHandler([&] { LinkTypeChanged(); }); });
    connect(btnGroup, &QToolButton::clicked, this, [this] { ChooseColumnGroup(*this); });
    for (QRadioButton* r : {TFormRBtn, QFormRBtn})
        connect(r, &QRadioButton::clicked, this, [this] { RunLinkHandler([&] { TFormRBtnClick(); }); });
    connect(ReeRBtn, &QRadioButton::clicked, this, [this] { RunLinkHandler([&] { ReeRBtnClick(); }); });
    Form.AddChooser(LinkTfEdit, [this] { LinkTfBtnClick(); });
    connect(LinkTfBtn, &QToolButton::clicked, this, [this] { RunLinkHandler([&] { LinkTfBtnClick(); }); });
    Form.AddChooser(LinkFieldEdit, [this] { LinkFieldBtnClick(); });
    connect(LinkFieldBtn, &QToolButton::clicked, this, [this] { RunLinkHandler([&] { LinkFieldBtnClick(); }); });
    Form.AddChooser(LinkFieldReeEdit, [this] { LinkFieldReeBtnClick(); });
    connect(LinkFieldReeBtn, &QToolButton::clicked, this, [this] { RunLinkHandler([&] { LinkFieldReeBtnClick(); }); });
    // textChanged also fires on setText and clear. showingRee_ shuts the handler out while the
    // page is being filled; otherwise it would rebuild the type list and might change the column's
    // link type.
    connect(LinkFieldReeEdit, &QLineEdit::textChanged, this, [this] {
        if (!showingRee_) RunLinkHandler([&] { LinkFieldReeEditChange(); });
    });
    connect(QParamsEditBitBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QParamsEditBitBtnClick(false); }); });
    connect(MacroParamsBitBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QParamsEditBitBtnClick(true); }); });
    connect(QueryTestBitBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QueryTestBitBtnClick(); }); });
    connect(QueryEditBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QueryEditBtnClick(); }); });
    for (QLineEdit* e : {LinkFieldEdit, LookupGroupNoEdit})
        connect(e, &QLineEdit::textEdited, &Form, &TTfEditForm::TfDataChanged);
    for (QCheckBox* c : {LinkAutoAddChkBx, LookupRestrictPrefixChkBx, LookupRestrictValidateChkBx, LookupFilterValidateChkBx})
        connect(c, &QCheckBox::clicked, &Form, &TTfEditForm::TfDataChanged);
    // QPlainTextEdit has no signal for typing alone, so text set by code reports here too; where
    // that must not count, Form.Tracking is lowered around the call.
    connect(mmMsgText, &QPlainTextEdit::textChanged, &Form, &TTfEditForm::TfDataChanged);

    // The looked-up column's choosers on "Описание колонки".
    Form.AddChooser(Columns.LookupFieldTblEdit, [this] { ChooseLookupTbl(); });
    Columns.LookupFieldTblEdit->setReadOnly(true);
    Columns.LookupFieldTblBtn->setMaximumWidth(32);
    connect(Columns.LookupFieldTblBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { ChooseLookupTbl(); }); });
    connect(Columns.LookupFieldTblEdit, &QLineEdit::textChanged, this, [this] { RunLinkHandler([&] { LookupFieldTblEditChange(); }); });
    Form.AddChooser(Columns.LookupKeyFieldsEdit, [this] { ChooseLookupTblField(); });
    // Moves the edit into column 1 of row 2 to make room for a button in column 2. If the parent
    // has another kind of layout no button is made, which is why SetReadOnly tests the pointer.
    if (auto* grid = qobject_cast<QGridLayout*>(Columns.LookupKeyFieldsEdit->parentWidget()->layout())) {
        LookupKeyFieldsBtn = ChooserButton(Columns.LookupKeyFieldsEdit->parentWidget(), "btLookupKeyFields");
        grid->removeWidget(Columns.LookupKeyFieldsEdit);
        grid->addWidget(Columns.LookupKeyFieldsEdit, 2, 1);
        grid->addWidget(LookupKeyFieldsBtn, 2, 2);
        connect(LookupKeyFieldsBtn, &QToolButton::clicked, this, [this] { RunLinkHandler([&] { ChooseLookupTblField(); }); });
    }
    connect(Columns.LookupResultFieldCmb, &QComboBox::activated, this, [this] { LookupResultFieldCmbChange(); });
}

// ---- the link types ----

void TTfEditLinks::FillTypes(TLinkTypeList list)
{
    // Clearing drops the selection, so SelectType has to follow. The code goes in as item data
    // because a type's position can differ from list to list.
    LinkTypeCmb->clear();
    for (const TLinkTypeRow& row : LinkTypeRows(list)) LinkTypeCmb->addItem(row.Caption, row.Code);
}

// Falls back to the first row when the list lacks the code, or to no row when the list is empty.
// The result tells the caller about the fallback; the column itself is not changed.
bool TTfEditLinks::SelectType(int code)
{
    const int index = LinkTypeCmb->findData(code);
    LinkTypeCmb->setCurrentIndex(index >= 0 ? index : (LinkTypeCmb->count() > 0 ? 0 : -1));
    return index >= 0;
}

int TTfEditLinks::SelectedType() const
{
    return LinkTypeCmb->currentIndex() >= 0 ? LinkTypeCmb->currentData().toInt() : 0;
}

// Table form is the answer when neither of the other two radios is on, so the result is valid even
// with none checked.
int TTfEditLinks::CheckedSource() const
{
    return ReeRBtn->isChecked() ? lsRegister : QFormRBtn->isChecked() ? lsQueryForm : lsTableForm;
}

bool TTfEditLinks::LookedUp() const { return Columns.KindRbtn[2]->isChecked(); }

// ---- showing and storing ----

void TTfEditLinks::ClearParked()
{
    // parked_ is not tied to a column. It has to be emptied when another column is shown, or
    // SwitchLinkSource would hand that column the link of the previous one.
    for (TParked& p : parked_) p = TParked();
}

// Kinds 1 and 3 carry no link, so the sheet is disabled and the query dropped. Kind 2 is held to
// table forms and the Lookup list of types; other kinds get the Full list.
void TTfEditLinks::ShowForKind(TTfColumn& c, int kind)
{
    if (kind == 1 || kind == 3) {
        showingRee_ = true;
        EnableControlsTree(Sheet, false);
        showingRee_ = false;
        SetRadioSilently(TFormRBtn, true);
        LinkTypeCmb->clear();
        query_.reset();
        return;
    }
    // The whole sheet is enabled first and narrowed afterwards: EnableLinkControls lets the source
    // radios on only if their group box is already enabled.
    showingRee_ = true;
    EnableControlsTree(Sheet, true);
    showingRee_ = false;
    if (kind == 2) {
        c.LinkSource = lsTableForm;
        FillTypes(TLinkTypeList::Lookup);
    } else {
        FillTypes(TLinkTypeList::Full);
    }
    SelectType(c.LinkType);
    // Has to precede ShowLinkSettings, which needs query_ loaded to show the query's title and
    // field captions.
    ShowLinkSource(c);
    if (c.LinkType != 0) ShowLinkSettings(c, true, c.LinkType != 4);
    else EnableLinkControls(false, false);
    // For kind 2 the link field follows LookupResultFieldCmb and is locked; this comes last
    // because EnableLinkControls may just have enabled it.
    if (kind == 2)
        for (QWidget* w : {static_cast<QWidget*>(LinkFieldEdit), static_cast<QWidget*>(LinkFieldBtn),
                           static_cast<QWidget*>(LinkFieldLabel)})
            w->setEnabled(false);
}

void TTfEditLinks::SwitchOff()
{
    LinkTypeCmb->setCurrentIndex(-1);
    showingRee_ = true;
    EnableControlsTree(Sheet, false);
    showingRee_ = false;
    SetRadioSilently(TFormRBtn, true);
    query_.reset();
}

// Fills the controls from the column. withForm covers the form, field and group; expressions
// covers automatic adding and what is on the tabs. EnableLinkControls runs before the expressions
// are set, because it clears controls that it switches off.
void TTfEditLinks::ShowLinkSettings(TTfColumn& c, bool withForm, bool expressions)
{
    if (withForm) {
        ShowColumnLink(c.LinkTf, c.LinkField);
        LookupGroupNoEdit->setText(QString::number(c.LookupGroupNo));
    }
    EnableLinkControls(true, expressions);
    if (expressions) {
        LinkAutoAddChkBx->setChecked(c.AutoAdd);
        ExprEdit[0]->setText(c.RestrictExpr);
        LookupRestrictPrefixChkBx->setChecked(c.RestrictPrefix);
        ExprEdit[1]->setText(c.FilterExpr);
        // The old value is put back rather than true, since a caller may have lowered Tracking
        // already.
        const bool tracking = Form.Tracking;
        Form.Tracking = false;
        mmMsgText->setPlainText(c.MsgText);
        Form.Tracking = tracking;
        ExprEdit[2]->setText(c.CaptionExpr);
        LookupRestrictValidateChkBx->setChecked(c.RestrictValidate);
        LookupFilterValidateChkBx->setChecked(c.FilterValidate);
    }
    // The register has no form or group and keeps its element in LinkField. The handler is called
    // by hand, as its signal was held back, so that the type list fits the element shown.
    if (c.LinkSource == lsRegister) {
        LookupGroupNoEdit->clear();
        showingRee_ = true;
        LinkFieldReeEdit->setText(c.LinkField);
        showingRee_ = false;
        LinkTfEdit->clear();
        LinkFieldReeEditChange();
    }
}

// The reverse of ShowLinkSettings. The source is taken from the radios first, since the branches
// below depend on c.LinkSource; with withForm false they use the source the column already has.
void TTfEditLinks::StoreLinkSettings(TTfColumn& c, bool withForm, bool expressions)
{
    if (withForm) {
        c.LinkTf = NameOf(LinkTfEdit);
        c.LinkSource = static_cast<quint8>(CheckedSource());
        c.LinkField = c.LinkSource == lsRegister ? LinkFieldReeEdit->text() : NameOf(LinkFieldEdit);
        c.LookupGroupNo = NumberOfEdit(LookupGroupNoEdit->text());
    }
    if (!expressions) {
        // "забор значения из справочника" of a table form keeps only the form, the field and
        // the group.
        if (c.LinkSource == lsTableForm) {
            c.AutoAdd = c.RestrictPrefix = c.RestrictValidate = c.FilterValidate = false;
            c.RestrictExpr.clear();
            c.FilterExpr.clear();
            c.CaptionExpr.clear();
            c.MsgText.clear();
        }
        return;
    }
    // For a query form the two expression fields carry the query's values: RestrictExpr the
    // parameters, FilterExpr the macros. LoadColumnQuery hands them back in that order, so the two
    // methods must change together.
    if (c.LinkSource == lsQueryForm) {
        c.RestrictExpr = query_ ? query_->ValuesText(false) : QString();
        c.FilterExpr = query_ ? query_->ValuesText(true) : QString();
        return;
    }
    c.AutoAdd = LinkAutoAddChkBx->isChecked();
    c.RestrictExpr = ExprEdit[0]->text();
    c.RestrictPrefix = LookupRestrictPrefixChkBx->isChecked();
    c.FilterExpr = ExprEdit[1]->text();
    c.CaptionExpr = ExprEdit[2]->text();
    c.MsgText = mmMsgText->toPlainText();
    c.RestrictValidate = LookupRestrictValidateChkBx->isChecked();
    c.FilterValidate = LookupFilterValidateChkBx->isChecked();
}

void TTfEditLinks::SetCountLabels(bool withNumbers)
{
    QFormParamsCountLabel->setText(Text(kParamsCount) +
                                   (withNumbers && query_ ? QString::number(query_->ParamCount()) : QString()));
    QFormMParamsCountLabel->setText(Text(kMacrosCount) +
                                    (withNumbers && query_ ? QString::number(query_->MacroCount()) : QString()));
}

void TTfEditLinks::ShowColumnLink(const QString& alias, const QString& field)
{
    TTfColumn* c = Columns.Current();
    if (c && c->LinkSource == lsQueryForm) {
        LinkTfEdit->clear();
        LinkFieldEdit->clear();
        if (LinkQueryHasAlias(query_)) {
            LinkTfEdit->setText(alias + Text(TfEditMsg::DisplayOpen) + query_->Title() + Text(TfEditMsg::DisplayClose));
            SetCountLabels(true);
            LinkFieldEdit->setText(LinkQueryFieldText(*query_, field));
        }
        return;
    }
    TTfItem* item = alias.trimmed().isEmpty() ? nullptr : Form.Man.FindItem(alias.trimmed());
    if (alias.trimmed().isEmpty()) LinkTfEdit->clear();
    else if (!item) LinkTfEdit->setText(alias + QStringLiteral(" - [???]"));
    if (item) {
        LinkTfEdit->setText(DisplayTextOf(item->TfAlias, item->Title));
        RunLinkHandler([&] { GetTblMan()->ReadTblInfo(item->TblAlias, linkTable_); });
        if (field.trimmed().isEmpty()) {
            LinkFieldEdit->clear();
        } else {
            QString title;
            RunLinkHandler([&] { GetTfFieldTitle(*item, field, &title, &Form.Man, &linkTable_); });
            if (title.isEmpty()) title = QStringLiteral("???");
            LinkFieldEdit->setText(field + Text(TfEditMsg::DisplayOpen) + title + Text(TfEditMsg::DisplayClose));
        }
        // Here the field argument is overridden by the chosen result field, which is why
        // LinkTfBtnClick can pass an empty one.
        if (c && c->Kind == 2 && Columns.LookupResultFieldCmb->currentIndex() >= 0) {
            LinkFieldEdit->setText(Columns.LookupResultFieldCmb->currentText());
            for (QWidget* w : {static_cast<QWidget*>(LinkFieldEdit), static_cast<QWidget*>(LinkFieldBtn),
                               static_cast<QWidget*>(LinkFieldLabel)})
                w->setEnabled(false);
        }
        return;
    }
    if (field.trimmed().isEmpty()) LinkFieldEdit->clear();
    else LinkFieldEdit->setText(field + FieldTitleSuffix(linkTable_, field));
}

void TTfEditLinks::SetLinkLabels(int source)
{
    LinkTfLabel->setText(Caption("LinkTfLabel", source));
    LinkFieldLabel->setText(Caption("LinkFieldLabel", source));
    if (source == lsQueryForm) return;
    FldLookupOptPage->setTabText(FldLookupOptPage->indexOf(TabSheet3), Caption("TabSheet3", source));
    FldLookupOptPage->setTabText(FldLookupOptPage->indexOf(TabSheet4), Caption("TabSheet4", source));
}

// Sets visibility, enabling and clearing for the current column's source. linked says that a link
// is being set up, expressions that the expression tabs are in use; ReadOnly holds the chooser
// buttons off as well. Clearing touches the controls alone: the column keeps its values until
// StoreLinkSettings runs.
void TTfEditLinks::EnableLinkControls(bool linked, bool expressions)
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    const int s = c->LinkSource;
    const bool ro = Form.ReadOnly;
    SetLinkLabels(s);
    // 1. The source radios.
    const bool sources = LookupSourceGroupBox->isEnabled() && Columns.KindRbtn[0]->isChecked();
    for (QRadioButton* r : {TFormRBtn, ReeRBtn, QFormRBtn}) r->setEnabled(sources);
    // 2. The link field.
    LinkFieldEdit->setEnabled(linked);
    LinkFieldLabel->setEnabled(linked);
    LinkFieldBtn->setEnabled(linked && !ro);
    if (!linked) {
        LinkTfEdit->clear();
        LinkFieldEdit->clear();
    }
    // 3. The form and the group.
    LinkTfEdit->setVisible(s != lsRegister);
    LinkTfBtn->setVisible(s != lsRegister);
    const bool withForm = linked && s != lsRegister;
    LinkTfEdit->setEnabled(withForm);
    LinkTfLabel->setEnabled(withForm);
    LinkTfBtn->setEnabled(withForm && !ro);
    LookupGroupNoEdit->setEnabled(withForm);
    LookupGroupNoLabel->setEnabled(withForm);
    btnGroup->setEnabled(withForm && !ro);
    if (!withForm) LookupGroupNoEdit->clear();
    // 4. The register's link field.
    LinkFieldReeEdit->setEnabled(s == lsRegister && linked);
    LinkFieldReeBtn->setEnabled(s == lsRegister && linked && !ro);
    if (s == lsRegister && !linked) {
        showingRee_ = true;
        LinkFieldReeEdit->clear();
        showingRee_ = false;
    }
    // 5. The expressions or the query's parameters.
    FldLookupOptPage->setVisible(s != lsQueryForm);
    QueryParamsBox->setVisible(s == lsQueryForm);
    const bool hasQuery = LinkQueryHasAlias(query_);
    if (s == lsQueryForm) {
        // 6.
        for (QWidget* w : QueryParamsBox->findChildren<QWidget*>()) w->setEnabled(linked && !c->LinkTf.isEmpty());
        // The loop has set the whole box alike, so the buttons are narrowed after it: for a linked
        // query, 2 parameters and 0 macros leave QParamsEditBitBtn on and MacroParamsBitBtn off.
        QParamsEditBitBtn->setEnabled(linked && query_ && query_->ParamCount() > 0);
        MacroParamsBitBtn->setEnabled(linked && query_ && query_->MacroCount() > 0);
        QueryEditBtn->setEnabled(linked && hasQuery && bool(TfLinkQueries().Edit));
        QueryTestBitBtn->setEnabled(linked && hasQuery);
        LinkAutoAddChkBx->setEnabled(false);
        if (LinkTfEdit->text().isEmpty()) SetCountLabels(false);
        return;
    }
    if (s == lsRegister) {
        // 7.
        for (int i = 0; i < 3; ++i) {
            ExprEdit[i]->setEnabled(linked);
            ExprWizardBtn[i]->setEnabled(linked && !ro);
            ExprCheckBtn[i]->setEnabled(linked && !ro);
            if (!linked) ExprEdit[i]->clear();
        }
        // For the register the message tab and the three check boxes are hidden, so the table form
        // branch below has to show them again when the source changes back.
        FldLookupOptPage->setTabVisible(FldLookupOptPage->indexOf(tsMsgText), false);
        mmMsgText->clear();
        LinkAutoAddChkBx->setEnabled(false);
        for (QCheckBox* b : {LookupRestrictPrefixChkBx, LookupRestrictValidateChkBx, LookupFilterValidateChkBx}) {
            b->setEnabled(false);
            b->setVisible(false);
        }
        return;
    }
    // 8.
    for (int i = 0; i < 3; ++i) {
        ExprEdit[i]->setEnabled(expressions);
        ExprWizardBtn[i]->setEnabled(expressions && !ro);
        ExprCheckBtn[i]->setEnabled(expressions && !ro);
        if (!expressions) ExprEdit[i]->clear();
    }
    FldLookupOptPage->setTabVisible(FldLookupOptPage->indexOf(tsMsgText), true);
    lbMsgText->setEnabled(expressions && !ro);
    mmMsgText->setEnabled(expressions && !ro);
    LinkAutoAddChkBx->setEnabled(expressions);
    for (QCheckBox* b : {LookupRestrictPrefixChkBx, LookupRestrictValidateChkBx, LookupFilterValidateChkBx}) {
        b->setEnabled(expressions);
        b->setVisible(true);
        if (!expressions) b->setChecked(false);
    }
    if (!expressions) {
        const bool tracking = Form.Tracking;
        Form.Tracking = false;
        mmMsgText->clear();
        Form.Tracking = tracking;
        LinkAutoAddChkBx->setChecked(false);
    }
}

// Stores the controls under the old type before the new one is set, then shows the column again.
// Example for a table form going from type 1 to 4 and back: 1 is stored with its expressions, 4
// shows none, and on leaving 4 StoreLinkSettings clears them in the column, so they do not return.
void TTfEditLinks::LinkTypeChanged()
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    const int code = SelectedType();
    if (code == c->LinkType) return;
    const bool reg = ReeRBtn->isChecked();
    if (c->LinkType != 0) StoreLinkSettings(*c, true, c->LinkType != 4 || reg);
    c->LinkType = static_cast<quint8>(code);
    if (code != 0) ShowLinkSettings(*c, true, code != 4 || reg);
    else EnableLinkControls(false, false);
    // A looked-up column can be linked with type 1 alone. With no form chosen yet, the controls
    // are switched off and just the form and group are switched on again, so that a form can be
    // picked; the field stays locked to the result field.
    if (LookedUp()) {
        const auto lockField = [this] {
            if (Columns.LookupResultFieldCmb->currentIndex() >= 0)
                LinkFieldEdit->setText(Columns.LookupResultFieldCmb->currentText());
            for (QWidget* w : {static_cast<QWidget*>(LinkFieldEdit), static_cast<QWidget*>(LinkFieldBtn),
                               static_cast<QWidget*>(LinkFieldLabel)})
                w->setEnabled(false);
        };
        if (code == 1 && !LinkTfEdit->text().isEmpty()) {
            lockField();
        } else if (code == 1) {
            // Must come before lockField, because it empties LinkFieldEdit.
            EnableLinkControls(false, false);
            lockField();
            for (QWidget* w : {static_cast<QWidget*>(LinkTfLabel), static_cast<QWidget*>(LinkTfEdit),
                               static_cast<QWidget*>(LookupGroupNoEdit), static_cast<QWidget*>(LookupGroupNoLabel)})
                w->setEnabled(true);
            LinkTfBtn->setEnabled(!Form.ReadOnly);
            btnGroup->setEnabled(!Form.ReadOnly);
        } else {
            EnableLinkControls(false, false);
        }
    }
    Form.SetModified();
}

// ---- the source ----

void TTfEditLinks::LoadColumnQuery(const TTfColumn& c)
{
    // A blank name or a library without Load leaves no query. Otherwise the column's two
    // expression texts become the query's parameter and macro values.
    if (c.LinkTf.trimmed().isEmpty()) {
        query_.reset();
        return;
    }
    query_ = TfLinkQueries().Load ? TfLinkQueries().Load(c.LinkTf, c.RestrictExpr, c.FilterExpr) : nullptr;
}

void TTfEditLinks::LoadQuery(const QString& name)
{
    if (TTfColumn* c = Columns.Current()) c->LinkTf = name;
    query_ = TfLinkQueries().Load ? TfLinkQueries().Load(name, QString(), QString()) : nullptr;
}

void TTfEditLinks::ShowLinkSource(TTfColumn& c)
{
    for (QRadioButton* r : {TFormRBtn, ReeRBtn, QFormRBtn}) SetRadioSilently(r, false);
    const bool ree = c.LinkSource == lsRegister;
    LinkFieldEdit->setVisible(!ree);
    LinkFieldBtn->setVisible(!ree);
    LinkFieldReeEdit->setVisible(ree);
    LinkFieldReeBtn->setVisible(ree);
    // Dropped before loading, so that a failing load, which RunLinkHandler reports, leaves no
    // query rather than that of the column shown before.
    query_.reset();
    if (c.LinkSource == lsQueryForm) {
        RunLinkHandler([&] { LoadColumnQuery(c); });
        SetRadioSilently(QFormRBtn, true);
    } else {
        SetRadioSilently(ree ? ReeRBtn : TFormRBtn, true);
    }
}

void TTfEditLinks::SwitchLinkSource()
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    // At this point the radios show the new source while the column still has the old one. The cap
    // keeps a larger stored number from indexing past slot 2.
    const int s = std::min<int>(c->LinkSource, 2);
    TParked& old = parked_[s];
    old.Tf = NameOf(LinkTfEdit);
    old.Field = s == lsRegister ? LinkFieldReeEdit->text() : NameOf(LinkFieldEdit);
    if (s == lsQueryForm) {
        old.Restrict = query_ ? query_->ValuesText(false) : QString();
        old.Filter = query_ ? query_->ValuesText(true) : QString();
    } else {
        old.Restrict = ExprEdit[0]->text();
        old.Filter = ExprEdit[1]->text();
    }
    const int n = CheckedSource();
    c->LinkSource = static_cast<quint8>(n);
    // Form, field and the two expressions come back from the slot; the group, caption expression,
    // flags and message are not parked. Clicking the radio that is already on saves and reloads
    // the same slot.
    c->LinkTf = parked_[n].Tf;
    c->LinkField = parked_[n].Field;
    c->RestrictExpr = parked_[n].Restrict;
    c->FilterExpr = parked_[n].Filter;
    query_.reset();
    // LoadColumnQuery reads the values just restored into the column, and ShowColumnLink needs the
    // query, so this stands between them.
    if (n == lsQueryForm) LoadColumnQuery(*c);
    ShowColumnLink(c->LinkTf, c->LinkField);
}

void TTfEditLinks::SourceTail(TTfColumn& c, bool expressions)
{
    if (c.LinkType != 0) ShowLinkSettings(c, true, expressions);
    else EnableLinkControls(false, false);
    Form.SetModified();
}

// Serves both the table form and the query form radio. SwitchLinkSource comes first, because the
// rest reads the source and link it puts into the column.
void TTfEditLinks::TFormRBtnClick()
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    SwitchLinkSource();
    LinkFieldEdit->show();
    LinkFieldBtn->show();
    LinkFieldReeBtn->hide();
    LinkFieldReeEdit->hide();
    FldLookupOptPage->setTabVisible(FldLookupOptPage->indexOf(tsMsgText), true);
    FillTypes(LookedUp() ? TLinkTypeList::Lookup : TLinkTypeList::Full);
    SelectType(c->LinkType);
    SourceTail(*c, c->LinkType != 4);
}

// The type list is not refilled here: for a linked column ShowLinkSettings ends in
// LinkFieldReeEditChange, which does that according to the register element.
void TTfEditLinks::ReeRBtnClick()
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    SwitchLinkSource();
    LinkFieldEdit->hide();
    LinkFieldBtn->hide();
    LinkFieldReeBtn->show();
    LinkFieldReeEdit->show();
    FldLookupOptPage->setTabVisible(FldLookupOptPage->indexOf(tsMsgText), false);
    FldLookupOptPage->setCurrentWidget(TabSheet3);
    SourceTail(*c, true);
}

void TTfEditLinks::LinkFieldReeEditChange()
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    // One register element, kDocNumberPlace, is offered the Full list of types; other texts get
    // the Register list.
    if (LinkFieldReeEdit->text() == QString::fromUtf16(kDocNumberPlace)) {
        FillTypes(TLinkTypeList::Full);
        SelectType(c->LinkType);
    } else {
        FillTypes(TLinkTypeList::Register);
        // The column's type may be missing from the register list. Type 1 is then selected and
        // LinkTypeChanged stores the switch; that comes back here through ShowLinkSettings, finds
        // the column's type in the list this time and goes no deeper.
        if (!SelectType(c->LinkType)) {
            SelectType(1);
            LinkTypeChanged();
        }
    }
    Form.SetModified();
}

// ---- the choosers ----

void TTfEditLinks::LinkTfBtnClick()
{
    if (QFormRBtn->isChecked()) {
        ChooseQueryForm(LinkTfEdit);
        return;
    }
    // ChooseLookupTf returns nothing, so an edit still empty afterwards means a cancelled choice,
    // and the old text is put back.
    const QString old = LinkTfEdit->text();
    LinkTfEdit->clear();
    ChooseLookupTf(LinkTfEdit);
    if (LinkTfEdit->text().isEmpty()) {
        LinkTfEdit->setText(old);
        return;
    }
    TTfColumn* c = Columns.Current();
    if (!c || !LookedUp()) return;
    TTfItem* item = Form.Man.FindItem(NameOf(LinkTfEdit));
    const QString table = NameOf(Columns.LookupFieldTblEdit);
    if (!item || item->TblAlias.compare(table, Qt::CaseInsensitive) != 0) {
        InfoBox(QString::fromUtf16(kTfWizardCaption), Text(kOtherTable));
        LinkTfEdit->setText(old);
        return;
    }
    ShowColumnLink(NameOf(LinkTfEdit), QString());
}

// Another edit can be passed, but the link field is adjusted just for LinkTfEdit of a column that
// is not looked up. The field is kept with its new title if the chosen form has it, and cleared if
// not.
void TTfEditLinks::ChooseLookupTf(QLineEdit* edit)
{
    edit->setFocus();
    const QString start = NameOf(edit);
    edit->clear();
    TTfItem* item = Form.Man.ChooseForm(&Form, Form.TfAliasEdit->text().trimmed(), start);
    if (!item) return;
    edit->setText(DisplayTextOf(item->TfAlias, item->Title));
    if (edit != LinkTfEdit || LookedUp()) return;
    GetTblMan()->ReadTblInfo(item->TblAlias, linkTable_);
    const QString field = NameOf(LinkFieldEdit);
    QString title;
    if (!field.isEmpty() && GetTfFieldTitle(*item, field, &title, &Form.Man, &linkTable_))
        LinkFieldEdit->setText(field + Text(TfEditMsg::DisplayOpen) + title + Text(TfEditMsg::DisplayClose));
    else
        LinkFieldEdit->clear();
    Form.SetModified();
}

// The field is chosen from the linked form's columns, from the loaded query's fields, or, with the
// register or no form found, from linkTable_.
void TTfEditLinks::LinkFieldBtnClick()
{
    if (!LinkFieldEdit->isEnabled()) return;
    const QString current = NameOf(LinkFieldEdit);
    TTfItem* item = TFormRBtn->isChecked() ? Form.Man.FindItem(NameOf(LinkTfEdit)) : nullptr;
    if (item) {
        QString description;
        const QString name = SelectTfFieldByAlias(*item, &description, &Form.Man, current, &Form);
        if (name.trimmed().isEmpty()) return;
        LinkFieldEdit->setText(name + Text(TfEditMsg::DisplayOpen) + description + Text(TfEditMsg::DisplayClose));
        Form.SetModified();
        return;
    }
    const QString old = LinkFieldEdit->text();
    const bool tracking = Form.Tracking;
    // Tracking is lowered for the temporary clearing; on cancel the old text returns and
    // SetModified is not called.
    Form.Tracking = false;
    LinkFieldEdit->clear();
    QString chosen;
    if (QFormRBtn->isChecked()) {
        if (query_) {
            const TQueryFieldsView view = query_->Fields();
            if (const TQueryFieldRef* f = ChooseQueryField(&Form, view))
                chosen = f->Caption.isEmpty() ? f->Name
                                              : f->Name + Text(TfEditMsg::DisplayOpen) + f->Caption + Text(TfEditMsg::DisplayClose);
        }
    } else if (const TTblField* f = SelectTblField(linkTable_, current, &Form)) {
        chosen = f->FieldName + FieldTitleSuffix(linkTable_, f->FieldName);
    }
    LinkFieldEdit->setText(chosen.isEmpty() ? old : chosen);
    Form.Tracking = tracking;
    if (!chosen.isEmpty()) Form.SetModified();
}

void TTfEditLinks::LinkFieldReeBtnClick()
{
    if (!LinkFieldReeEdit->isEnabled() || Form.ReadOnly) return;
    ChooseCommonPlaceElement(LinkFieldReeEdit);
}

void TTfEditLinks::ChooseQueryForm(QLineEdit* edit)
{
    edit->setFocus();
    TTfColumn* c = Columns.Current();
    if (!c) return;
    const TTfLinkQueries& library = TfLinkQueries();
    if (!library.Load || !library.ChooseRefBook) return;
    RunLinkHandler([&] {
        QString name = NameOf(edit);
        if (!ChooseRefBookQuery(&Form, name) || name.isEmpty()) return;
        // The new query is held apart until it proves to exist. A cancelled choice, an unknown
        // name or a failing load thus leaves the column and query_ as they were.
        std::unique_ptr<TLinkQuery> loaded = library.Load(name, QString(), QString());
        if (!LinkQueryHasAlias(loaded)) {
            InfoBox(ApplicationTitle(), Text(kQueryNotFound));
            return;
        }
        // The name and the query go in first: ShowColumnLink reads query_, and EnableLinkControls
        // tests both.
        c->LinkTf = name;
        query_ = std::move(loaded);
        ShowColumnLink(name, QString());
        EnableLinkControls(true, true);
        Form.SetModified();
    });
}

void TTfEditLinks::QParamsEditBitBtnClick(bool macros)
{
    if (!query_ || (macros ? query_->MacroCount() : query_->ParamCount()) == 0) return;
    // The edited values stay inside query_ and reach the column when StoreLinkSettings calls
    // ValuesText.
    if (query_->EditValues(macros, Form.TblInfo, true, &Form)) Form.SetModified();
}

void TTfEditLinks::QueryTestBitBtnClick()
{
    if (LinkQueryHasAlias(query_)) query_->Test(&Form.TblInfo);
}

// name goes in as the query to edit and may come out changed by the editor. The query is loaded
// beforehand merely to see that it exists; without Load or Edit in the library the answer is false
// at once.
bool EditLinkQuery(QWidget* owner, QString& name)
{
    const TTfLinkQueries& library = TfLinkQueries();
    if (!library.Load || !library.Edit) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = LinkQueryHasAlias(library.Load(name, QString(), QString()));
    QApplication::restoreOverrideCursor();
    if (!found) {
        InfoBox(ApplicationTitle(), Text(kQueryNotFound));
        return false;
    }
    return library.Edit(owner, name);
}

void TTfEditLinks::QueryEditBtnClick()
{
    TTfColumn* c = Columns.Current();
    const TTfLinkQueries& library = TfLinkQueries();
    if (!c) return;
    const QString oldName = NameOf(LinkTfEdit);
    QString newName = oldName;
    if (!EditLinkQuery(&Form, newName)) return;
    if (newName != oldName) Form.SetModified();
    // The values entered survive the edit.
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    // Field and values are read first, because the reload replaces query_ and ShowColumnLink
    // clears the edit.
    const QString field = AliasOfDisplayText(LinkFieldEdit->text());
    const QString params = query_ ? query_->ValuesText(false) : QString();
    const QString macros = query_ ? query_->ValuesText(true) : QString();
    c->LinkTf = newName;
    query_ = library.Load(newName, params, macros);
    ShowColumnLink(newName, field);
    Form.Tracking = tracking;
}

// ---- the expressions ----

void TTfEditLinks::ExprWizardBtnClick(int which)
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    TTblInfo merged;
    MergeTfColumns(merged, Form.Info, &Form.TblInfo);
    const int s = c->LinkSource;
    int kind = which == 0 ? RestrictExprType(s).Kind : which == 1 ? FilterExprType(s).Kind : 1;
    QString formula = ExprEdit[which]->text();
    // Just the filter gets a second table, that of the linked form, and then only once linkTable_
    // has been read.
    const TTblInfo* second = which == 1 && !linkTable_.Alias.isEmpty() ? &linkTable_ : nullptr;
    if (!merged.EditExpression(formula, kind, true, second)) return;
    ExprEdit[which]->setText(formula);
    Form.SetModified();
}

void TTfEditLinks::ExprCheckBtnClick(int which)
{
    TTfColumn* c = Columns.Current();
    if (!c) return;
    const QString formula = ExprEdit[which]->text().trimmed();
    if (formula.isEmpty()) return;
    TTblInfo merged;
    MergeTfColumns(merged, Form.Info, &Form.TblInfo);
    const int s = c->LinkSource;
    // The wanted type depends on the tab and the source. For the caption it is kind 1, a string: a
    // formula that comes back as kind 2 gives the kNotString message. For the restriction and the
    // filter the message is built from want.Word.
    const TLinkExprType want = which == 0 ? RestrictExprType(s) : which == 1 ? FilterExprType(s) : TLinkExprType{1, {}};
    const TTblInfo* second = which == 1 && !linkTable_.Alias.isEmpty() ? &linkTable_ : nullptr;
    int kind = -1;
    if (!merged.CheckExpression(formula, &kind, true, second, nullptr)) {
        ExprEdit[which]->setFocus();
        return;
    }
    if (kind == want.Kind) {
        InfoBox(Text(TfColMsg::FormulaCheck), Text(TfColMsg::NoErrors));
        return;
    }
    ErrorBox(Text(TfEditMsg::ErrorCaption), which == 2 ? Text(kNotString) : WrongExprTypeText(want.Word));
    ExprEdit[which]->setFocus();
}

// ---- the looked-up column ----

void TTfEditLinks::ChooseLookupTbl()
{
    if (Form.ReadOnly) return;
    QLineEdit* edit = Columns.LookupFieldTblEdit;
    edit->setFocus();
    TTblItem* chosen = GetTblMan()->SelectTable(&Form, Form.TblInfo.Alias, NameOf(edit));
    if (!chosen) return;
    TTfColumn* c = Columns.Current();
    // The result field on screen is saved to the column first, so that FillLookupResult is given
    // it for the new table's list.
    if (c && Columns.LookupResultFieldCmb->currentIndex() >= 0)
        c->LookupResultField = Columns.LookupResultFieldCmb->currentData().toString();
    if (c) c->LookupTable = chosen->Alias();
    Columns.FillLookupResult(chosen->Alias(), c ? c->LookupResultField : QString());
    if (c) Columns.LookupKeyFieldsEdit->setText(c->LookupKeyFields);
    Form.SetModified();
}

void TTfEditLinks::ChooseLookupTblField()
{
    if (Form.ReadOnly) return;
    QLineEdit* edit = Columns.LookupKeyFieldsEdit;
    const TTblField* field = SelectTblField(Columns.LookupTableInfo(), edit->text(), &Form);
    if (!field) return;
    QString text = edit->text();
    // Key fields build up into a list separated by semicolons: "A" and then a choice of B gives
    // "A;B"; an empty edit gets no leading separator.
    if (!text.isEmpty()) text += u';';
    edit->setText(text + field->FieldName);
    edit->setCursorPosition(int(edit->text().size()));
    Form.SetModified();
}

void TTfEditLinks::LookupFieldTblEditChange()
{
    // The edit is read-only and changes through code, so Tracking tells a newly chosen table from
    // page filling. With no type or the first one selected, or no form or table named, there is
    // nothing to compare.
    if (!Form.Tracking || LinkTypeCmb->currentIndex() <= 0 || LinkTfEdit->text().trimmed().isEmpty() ||
        NameOf(Columns.LookupFieldTblEdit).isEmpty())
        return;
    TTfItem* item = Form.Man.FindItem(NameOf(LinkTfEdit));
    if (!item || item->TblAlias.compare(NameOf(Columns.LookupFieldTblEdit), Qt::CaseInsensitive) == 0) return;
    // A form on another table cannot stay linked, so the type goes back to the first row.
    // setCurrentIndex does not raise activated, hence the direct call of LinkTypeChanged.
    LinkTypeCmb->setCurrentIndex(0);
    LinkTypeChanged();
}

void TTfEditLinks::LookupResultFieldCmbChange()
{
    if (!LinkTfEdit->text().trimmed().isEmpty()) LinkFieldEdit->setText(Columns.LookupResultFieldCmb->currentText());
    Form.SetModified();
}

void TTfEditLinks::SetReadOnly()
{
    // The tab widget and what it holds are left out here, because the tabs of a disabled tab
    // widget cannot be switched; the three expression pages are disabled one by one below.
    for (QWidget* w : Sheet->findChildren<QWidget*>())
        if (w != FldLookupOptPage && !FldLookupOptPage->isAncestorOf(w)) w->setEnabled(false);
    for (QWidget* w : {TabSheet3, TabSheet4, TabSheet5}) w->setEnabled(false);
    if (LookupKeyFieldsBtn) LookupKeyFieldsBtn->setEnabled(false);
}

void InstallTfEditLinks()
{
    // Lets the edit form's page steps store a link without knowing this class; a form without the
    // sub-page leaves the column as it is.
    TfEditPageSteps().StoreLinkSettings = [](TTfEditForm& form, TTfColumn& column) {
        TTfEditLinks* links = TTfEditLinks::Of(form);
        if (!links) return;
        if (column.Kind == 1 || column.Kind == 3) {
            // Calculated and decoded columns have no link.
            column.LinkType = 0;
            column.LinkTf.clear();
            column.LinkField.clear();
            column.LookupGroupNo = 0;
            return;
        }
        // Both flags are true even for type 4: on a table form its expression controls were
        // emptied by EnableLinkControls, so blanks are stored.
        links->StoreLinkSettings(column, true, true);
    };
}
