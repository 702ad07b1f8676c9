// "Связь со справочником" of the field pages: the field's link to a reference book (a table
// form or a register of documents) with its link type, link field, group number, the
// restriction, filter and caption expressions with their constructor and check, the message
// and the switches; for a query form the values of its parameters and macro parameters, its
// test run and its editor.

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/val_list_lookup_form.h"
#include "common/message_boxes.h"
#include "tables/forms/sel_field_form.h"
#include "tables/forms/tbl_edit_controls.h"
#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_edit_messages.h"
#include "tables/tbl_link_types.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace TblEditText;
using namespace TblEditControls;

namespace {

// The leading decimal integer of the text, 0 when there is none.
qint32 LeadingNumber(const QString& text)
{
    // Takes at most nine ASCII digits, so toInt cannot overflow: "12 - x" gives 12 and
    // "1234567890" gives 123456789. A sign or letter in front leaves n at 0, so "-5" gives 0.
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && n < 9 && t[n].isDigit() && t[n].unicode() < 128) ++n;
    return n ? t.left(n).toInt() : 0;
}

}  // namespace

// Undoes the "name - [caption]" form in which ShowLookupSource writes the link edits: "BOOK -
// [Books]" gives "BOOK". The first " - [" ends the name, so a caption holding the same characters
// does no harm. Whatever stores or compares a name from those edits has to go through here.
QString TTblEditForm::TextBeforeBracket(const QString& text)
{
    // A name typed by hand, without the caption the editor shows after it, is kept as typed.
    const int bracket = text.indexOf(QStringLiteral(" - ["));
    return bracket >= 0 ? text.left(bracket).trimmed() : text.trimmed();
}

// Creates the widgets, fills the type list and then connects the signals. Visibility and enabled
// state are left to EnableLookupControls, which decides them for the source and type of the
// current field.
void TTblEditForm::BuildLookupPage()
{
    auto* page = new QVBoxLayout(FldLookupSheet);
    auto* typeRow = new QHBoxLayout;
    FldLookupTypeCmb = Named(new QComboBox(FldLookupSheet), "FldLookupTypeCmb");
    typeRow->addWidget(new QLabel(C("FldLookupTypeLabel"), FldLookupSheet));
    typeRow->addWidget(FldLookupTypeCmb, 1);
    page->addLayout(typeRow);

    auto* sourceBox = Named(new QGroupBox(C("LookupSourceGroupBox"), FldLookupSheet), "LookupSourceGroupBox");
    auto* sources = new QHBoxLayout(sourceBox);
    auto* sourceGroup = new QButtonGroup(this);
    TFormRBtn = Named(new QRadioButton(C("TFormRBtn"), sourceBox), "TFormRBtn");
    ReeRBtn = Named(new QRadioButton(C("ReeRBtn"), sourceBox), "ReeRBtn");
    QFormRBtn = Named(new QRadioButton(C("QFormRBtn"), sourceBox), "QFormRBtn");
    // The button group is exclusive, so checking one source unchecks the others; LookupSourceShown
    // relies on at most one being checked.
    for (QRadioButton* r : {TFormRBtn, ReeRBtn, QFormRBtn}) {
        sourceGroup->addButton(r);
        sources->addWidget(r);
    }
    sources->addStretch();
    page->addWidget(sourceBox);

    auto* grid = new QGridLayout;
    FldLookupTfLabel = Named(new QLabel(C("FldLookupTfLabel"), FldLookupSheet), "FldLookupTfLabel");
    FldLookupTfEdit = Named(new QLineEdit(FldLookupSheet), "FldLookupTfEdit");
    // The form or query name is chosen by button and not typed, so this text comes from setText
    // and clear, which do not raise textEdited. The code that changes it has to call
    // TblDataChanged itself.
    FldLookupTfEdit->setReadOnly(true);
    FldLookupTfBtn = Button(FldLookupSheet, "FldLookupTfBtn", QStringLiteral("..."));
    FldLookupFieldLabel = Named(new QLabel(C("FldLookupFieldLabel"), FldLookupSheet), "FldLookupFieldLabel");
    FldLookupFieldEdit = Named(new QLineEdit(FldLookupSheet), "FldLookupFieldEdit");
    FldLookupFieldBtn = Button(FldLookupSheet, "FldLookupFieldBtn", QStringLiteral("..."));
    LinkFieldReeEdit = Named(new QLineEdit(FldLookupSheet), "LinkFieldReeEdit");
    FldLookupGroupNomLabel = Named(new QLabel(C("FldLookupGroupNomLabel"), FldLookupSheet), "FldLookupGroupNomLabel");
    FldLookupGroupNomEdit = Named(new QLineEdit(FldLookupSheet), "FldLookupGroupNomEdit");
    FldLookupGroupNomEdit->setMaximumWidth(80);
    FldLookupAutoAddChkBx = Named(new QCheckBox(C("FldLookupAutoAddChkBx"), FldLookupSheet), "FldLookupAutoAddChkBx");
    grid->addWidget(FldLookupTfLabel, 0, 0);
    grid->addWidget(FldLookupTfEdit, 0, 1);
    grid->addWidget(FldLookupTfBtn, 0, 2);
    grid->addWidget(FldLookupFieldLabel, 1, 0);
    grid->addWidget(FldLookupFieldEdit, 1, 1);
    // Shares cell 1,1 with FldLookupFieldEdit, as the two buttons share cell 1,2.
    // EnableLookupControls shows one pair for a register and the other pair for a form or query.
    grid->addWidget(LinkFieldReeEdit, 1, 1);
    grid->addWidget(FldLookupFieldBtn, 1, 2);
    LinkFieldReeBtn = Button(FldLookupSheet, "LinkFieldReeBtn", QStringLiteral("..."));
    grid->addWidget(LinkFieldReeBtn, 1, 2);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(FldLookupGroupNomEdit);
    btnGroup = Button(FldLookupSheet, "btnGroup", QStringLiteral("..."));
    groupRow->addWidget(btnGroup);
    groupRow->addSpacing(24);
    groupRow->addWidget(FldLookupAutoAddChkBx);
    groupRow->addStretch();
    grid->addWidget(FldLookupGroupNomLabel, 2, 0);
    grid->addLayout(groupRow, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    page->addLayout(grid);

    FldLookupOptPage = Named(new QTabWidget(FldLookupSheet), "FldLookupOptPage");
    FldLookupOptPage->setUsesScrollButtons(false);
    // Builds one options page with an expression edit, its check button and its wizard button. The
    // pointers are taken by reference so that the form's own members are filled. The sheet has no
    // parent until addTab takes it over.
    auto exprPage = [this](const char* name, QLineEdit*& edit, const char* editName, QPushButton*& check,
                           const char* checkName, QPushButton*& wizard, const char* wizardName) {
        auto* sheet = Named(new QWidget, name);
        auto* layout = new QVBoxLayout(sheet);
        auto* row = new QHBoxLayout;
        edit = Named(new QLineEdit(sheet), editName);
        check = Button(sheet, checkName, T(CheckHint));
        check->setToolTip(T(CheckHint));
        wizard = Button(sheet, wizardName, T(WizardHint));
        wizard->setToolTip(T(WizardHint));
        row->addWidget(edit, 1);
        row->addWidget(check);
        row->addWidget(wizard);
        layout->addLayout(row);
        // The three pages share the two slots; LookupExprOf tells them apart by the button that
        // sent the signal.
        connect(check, &QPushButton::clicked, this, &TTblEditForm::LookupExprCheckClick);
        connect(wizard, &QPushButton::clicked, this, &TTblEditForm::LookupExprWizardClick);
        return sheet;
    };
    TabSheet3 = exprPage("TabSheet3", FldLookupRestrictExprEdit, "FldLookupRestrictExprEdit",
                         FldLookupRestictExprCheckBtn, "FldLookupRestictExprCheckBtn", FldLookupRestictExprWizardBtn,
                         "FldLookupRestictExprWizardBtn");
    FldLookupRestrictPrefixChkBx = Named(new QCheckBox(C("FldLookupRestrictPrefixChkBx"), TabSheet3), "FldLookupRestrictPrefixChkBx");
    FldLookupRestrictValidateChkBx = Named(new QCheckBox(C("FldLookupRestrictValidateChkBx"), TabSheet3), "FldLookupRestrictValidateChkBx");
    // The cast holds because exprPage gives each of its sheets a QVBoxLayout; another layout there
    // would have to be matched here and in the stretch loop below.
    static_cast<QVBoxLayout*>(TabSheet3->layout())->addWidget(FldLookupRestrictPrefixChkBx);
    static_cast<QVBoxLayout*>(TabSheet3->layout())->addWidget(FldLookupRestrictValidateChkBx);
    TabSheet4 = exprPage("TabSheet4", FldLookupFilterExprEdit, "FldLookupFilterExprEdit", FldLookupFilterExprCheckBtn,
                         "FldLookupFilterExprCheckBtn", FldLookupFilterExprWizardBtn, "FldLookupFilterExprWizardBtn");
    FldLookupFilterValidateChkBx = Named(new QCheckBox(C("FldLookupFilterValidateChkBx"), TabSheet4), "FldLookupFilterValidateChkBx");
    static_cast<QVBoxLayout*>(TabSheet4->layout())->addWidget(FldLookupFilterValidateChkBx);
    tsMsgText = Named(new QWidget, "tsMsgText");
    auto* msg = new QVBoxLayout(tsMsgText);
    mmMsgText = Named(new QPlainTextEdit(tsMsgText), "mmMsgText");
    msg->addWidget(mmMsgText);
    TabSheet1 = exprPage("TabSheet1", FormCaptionEdit, "FormCaptionEdit", FormCaptionExprCheckBtn,
                         "FormCaptionExprCheckBtn", FormCaptionExprWizardBtn, "FormCaptionExprWizardBtn");
    // The stretch goes in after the check boxes, so that they stay directly under the expression
    // row and the free space falls below them.
    for (QWidget* sheet : {TabSheet3, TabSheet4, TabSheet1})
        static_cast<QVBoxLayout*>(sheet->layout())->addStretch();
    FldLookupOptPage->addTab(TabSheet3, C("TabSheet3"));
    FldLookupOptPage->addTab(TabSheet4, C("TabSheet4"));
    FldLookupOptPage->addTab(tsMsgText, C("tsMsgText"));
    FldLookupOptPage->addTab(TabSheet1, C("TabSheet1"));
    page->addWidget(FldLookupOptPage, 1);

    auto* queryBox = Named(new QGroupBox(C("QueryParamsBox"), FldLookupSheet), "QueryParamsBox");
    QueryParamsBox = queryBox;
    auto* q = new QGridLayout(queryBox);
    QFormParamsCountLabel = Named(new QLabel(T(QueryParamsCount), queryBox), "QFormParamsCountLabel");
    QFormMParamsCountLabel = Named(new QLabel(T(QueryMacrosCount), queryBox), "QFormMParamsCountLabel");
    QParamsEditBitBtn = Button(queryBox, "QParamsEditBitBtn", C("QParamsEditBitBtn"));
    MacroParamsBitBtn = Button(queryBox, "MacroParamsBitBtn", C("MacroParamsBitBtn"));
    QueryTestBitBtn = Button(queryBox, "QueryTestBitBtn", C("QueryTestBitBtn"));
    QueryEditBtn = Button(queryBox, "QueryEditBtn", C("QueryEditBtn"));
    q->addWidget(QFormParamsCountLabel, 0, 0);
    q->addWidget(QParamsEditBitBtn, 0, 1);
    q->addWidget(QFormMParamsCountLabel, 1, 0);
    q->addWidget(MacroParamsBitBtn, 1, 1);
    q->addWidget(QueryTestBitBtn, 2, 1);
    q->addWidget(QueryEditBtn, 3, 1);
    q->setColumnStretch(0, 1);
    q->setRowStretch(4, 1);
    page->addWidget(queryBox, 1);
    queryBox->hide();
    connect(QParamsEditBitBtn, &QPushButton::clicked, this, [this] { QParamsEditBitBtnClick(false); });
    connect(MacroParamsBitBtn, &QPushButton::clicked, this, [this] { QParamsEditBitBtnClick(true); });
    connect(QueryTestBitBtn, &QPushButton::clicked, this, &TTblEditForm::QueryTestBitBtnClick);
    connect(QueryEditBtn, &QPushButton::clicked, this, &TTblEditForm::QueryEditBtnClick);

    // No radio button is checked yet, so this counts as a table form and loads the full list; the
    // combo box was empty, so the code looked for is 0.
    FillLookupTypes();
    // The activated signal comes from the user's choice and not from setCurrentIndex, so code that
    // selects a type does not run the slot.
    connect(FldLookupTypeCmb, &QComboBox::activated, this, &TTblEditForm::FldLookupTypeCmbClick);
    // The clicked signal is not raised by setChecked, which lets ShowLookupPage set the source
    // quietly, but it is raised by click(), which btnGroupClick uses to switch the source in full.
    for (QRadioButton* r : {TFormRBtn, ReeRBtn, QFormRBtn})
        connect(r, &QRadioButton::clicked, this, &TTblEditForm::LookupSourceClick);
    connect(FldLookupTfBtn, &QPushButton::clicked, this, &TTblEditForm::FldLookupTfBtnClick);
    connect(FldLookupFieldBtn, &QPushButton::clicked, this, &TTblEditForm::FldLookupFieldBtnClick);
    connect(btnGroup, &QPushButton::clicked, this, &TTblEditForm::btnGroupClick);
    connect(LinkFieldReeBtn, &QPushButton::clicked, this, &TTblEditForm::LinkFieldReeBtnClick);
    for (QLineEdit* e : {FldLookupTfEdit, FldLookupFieldEdit, LinkFieldReeEdit}) e->installEventFilter(this);
    // Unlike textEdited, textChanged also reports text set by code, so a place put in by the
    // chooser is noticed. In return, code that merely shows a stored place must block the signal.
    connect(LinkFieldReeEdit, &QLineEdit::textChanged, this, &TTblEditForm::LinkFieldReeChanged);
    // textEdited reports typing alone, so filling these edits from the field does not mark the
    // description as changed.
    for (QLineEdit* e : {FldLookupFieldEdit, FldLookupGroupNomEdit, FldLookupRestrictExprEdit, FldLookupFilterExprEdit,
                         FormCaptionEdit})
        connect(e, &QLineEdit::textEdited, this, &TTblEditForm::TblDataChanged);
    // QPlainTextEdit has no signal for typing alone, so ShowLookup puts the stored message in
    // behind a signal blocker.
    connect(mmMsgText, &QPlainTextEdit::textChanged, this, &TTblEditForm::TblDataChanged);
    for (QCheckBox* b : {FldLookupAutoAddChkBx, FldLookupRestrictPrefixChkBx, FldLookupRestrictValidateChkBx,
                         FldLookupFilterValidateChkBx})
        connect(b, &QCheckBox::clicked, this, &TTblEditForm::TblDataChanged);
}

// Rebuilds the type list for the source and register place shown, and keeps the selection by its
// code and not by its row. When the new list lacks that code, findData gives -1 and the combo box
// is left without a selection; callers test for that and choose what to do.
void TTblEditForm::FillLookupTypes()
{
    // A register linked by anything but the document number offers the short list.
    const bool shortList = LookupSourceShown() == lsRegister && LinkFieldReeEdit->text().trimmed() != T(kDocNumberPlace);
    // Must be read before clear(), which drops the selection.
    const int code = LookupTypeShown();
    QSignalBlocker block(FldLookupTypeCmb);
    FldLookupTypeCmb->clear();
    for (const TLinkTypeRow& row : LinkTypeRows(shortList ? TLinkTypeList::Register : TLinkTypeList::Full))
        FldLookupTypeCmb->addItem(row.Caption, row.Code);
    FldLookupTypeCmb->setCurrentIndex(FldLookupTypeCmb->findData(code));
}

// With no button checked the answer is a table form, the same default that ShowLookupPage gives to
// a source value it does not know.
int TTblEditForm::LookupSourceShown() const
{
    return ReeRBtn->isChecked() ? lsRegister : QFormRBtn->isChecked() ? lsQueryForm : lsTableForm;
}

// Gives 0 both for the row with code 0 and for no selection at all. Code that has to tell these
// apart, as after FillLookupTypes, looks at currentIndex() instead.
int TTblEditForm::LookupTypeShown() const
{
    return FldLookupTypeCmb->currentIndex() >= 0 ? FldLookupTypeCmb->currentData().toInt() : 0;
}

// Replaces the query held for the page. For a blank name, or with no LoadQuery step, the query
// stays null. The name is kept beside it so that ShowLookupSource can see whether the query it
// needs is already read.
void TTblEditForm::LoadLookupQuery(const QString& name, const QString& params, const QString& macros)
{
    lookupQueryName_ = name;
    lookupQuery_.reset();
    if (!name.trimmed().isEmpty() && TblEditSteps().LoadQuery) lookupQuery_ = TblEditSteps().LoadQuery(name, params, macros);
    ShowLookupQueryCounts();
}

// Shows the counts, 0 without a query, and sets the query buttons. It reads the enabled state of
// QueryParamsBox and FldLookupFieldEdit, so EnableLookupControls must set both before calling it.
void TTblEditForm::ShowLookupQueryCounts()
{
    QFormParamsCountLabel->setText(T(QueryParamsCount) + QString::number(lookupQuery_ ? lookupQuery_->ParamCount() : 0));
    QFormMParamsCountLabel->setText(T(QueryMacrosCount) + QString::number(lookupQuery_ ? lookupQuery_->MacroCount() : 0));
    const bool on = QueryParamsBox->isEnabled() && lookupQuery_ && lookupQuery_->Found();
    // The tests on lookupQuery_ are guarded by "on", which is false for a null query. Editing
    // values needs at least one parameter or macro, while the test run below stays available in
    // read-only mode.
    QParamsEditBitBtn->setEnabled(on && !ReadOnly && lookupQuery_->ParamCount() > 0);
    MacroParamsBitBtn->setEnabled(on && !ReadOnly && lookupQuery_->MacroCount() > 0);
    QueryTestBitBtn->setEnabled(on);
    QueryEditBtn->setEnabled(on && !ReadOnly && TblEditSteps().EditQuery != nullptr);
    const int source = LookupSourceShown();
    // A table form's field button follows its edit, a query's also needs the query to be found,
    // and a register has its own button instead.
    FldLookupFieldBtn->setEnabled(FldLookupFieldEdit->isEnabled() && source != lsRegister && (source != lsQueryForm || on));
}

// Shows a link as "name - [caption]", or as the name with the unknown mark when the form, query or
// field is not found. It changes the edits, LookupInfo and, for a query, lookupQuery_, but does
// not write to CurField. The radio buttons must already show the source the alias belongs to.
void TTblEditForm::ShowLookupSource(const QString& alias, const QString& linkField)
{
    if (LookupSourceShown() == lsQueryForm) {
        // The query is read with the values the field keeps for it, unless it is read already.
        if (!lookupQuery_ || lookupQueryName_.compare(alias, Qt::CaseInsensitive) != 0)
            LoadLookupQuery(alias, CurField ? CurField->RestrictExpr : QString(), CurField ? CurField->FilterExpr : QString());
        const bool found = lookupQuery_ && lookupQuery_->Found();
        FldLookupTfEdit->setText(alias.isEmpty() ? QString() : found ? alias + QStringLiteral(" - [") + lookupQuery_->Title() + u']'
                                                                     : alias + T(UnknownCaption));
        // LookupInfo describes the table behind a table form. Left over from an earlier link, it
        // would offer that table's fields to the expression wizard and check.
        LookupInfo.Clear();
        // A null caption stands for an unknown field, while an empty one still counts as found and
        // is shown as "name - []". Hence the test with isNull() and not isEmpty().
        const QString caption = found && !linkField.isEmpty() ? lookupQuery_->FieldCaption(linkField) : QString();
        FldLookupFieldEdit->setText(linkField.isEmpty() ? QString() : caption.isNull() ? linkField + T(UnknownCaption)
                                                                                       : linkField + QStringLiteral(" - [") + caption + u']');
        return;
    }
    QString title, table;
    // FindTableForm fills in the title and the table name. A missing step is treated like a form
    // that was not found, so the alias stays visible with the unknown mark.
    const bool found = !alias.isEmpty() && TblEditSteps().FindTableForm && TblEditSteps().FindTableForm(alias, title, table);
    FldLookupTfEdit->setText(alias.isEmpty() ? QString() : found ? alias + QStringLiteral(" - [") + title + u']'
                                                                 : alias + T(UnknownCaption));
    LookupInfo.Clear();
    if (found) {
        try {
            Man.ReadTblInfo(table, LookupInfo);
        } catch (const std::exception&) {
            // A form over a table the dictionary lacks shows its fields unknown.
            LookupInfo.Clear();
        }
    }
    if (linkField.isEmpty()) {
        FldLookupFieldEdit->clear();
        return;
    }
    const TTblField* field = LookupInfo.FindField(linkField);
    // The second search is a fallback. Whichever one matches, the text keeps linkField as it was
    // given, so storing the page unchanged stores the same name.
    if (!field) field = LookupInfo.FindFieldByName(linkField);
    FldLookupFieldEdit->setText(field ? linkField + QStringLiteral(" - [") + field->Caption + u']'
                                      : linkField + T(UnknownCaption));
}

// Fits the page to the source shown. "link" says that the field has a link type, "options" that
// the expressions, message and switches apply. Parts that do not apply are cleared as well as
// disabled, so values meant to be shown must be filled in after this call. CurField is not
// assigned here.
void TTblEditForm::EnableLookupControls(bool link, bool options)
{
    if (!CurField) return;
    const int source = LookupSourceShown();
    const bool register_ = source == lsRegister, query = source == lsQueryForm;
    FldLookupTfLabel->setText(C("FldLookupTfLabel", source));
    FldLookupFieldLabel->setText(C("FldLookupFieldLabel", source));
    FldLookupOptPage->setTabText(0, C("TabSheet3", source));
    FldLookupOptPage->setTabText(1, C("TabSheet4", source));
    FldLookupFieldLabel->setEnabled(link);
    FldLookupFieldEdit->setEnabled(link && !ReadOnly);
    if (!link) {
        FldLookupTfEdit->clear();
        FldLookupFieldEdit->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{FldLookupTfEdit, FldLookupTfBtn, FldLookupTfLabel})
        w->setVisible(!register_);
    FldLookupFieldEdit->setVisible(!register_);
    FldLookupFieldBtn->setVisible(!register_);
    LinkFieldReeEdit->setVisible(register_);
    LinkFieldReeBtn->setVisible(register_);
    const bool form = link && !register_;
    FldLookupTfLabel->setEnabled(form);
    FldLookupTfEdit->setEnabled(form);
    // The chooser steps are optional hooks; without the one for this source the button stays
    // disabled.
    FldLookupTfBtn->setEnabled(form && !ReadOnly &&
                               (query ? TblEditSteps().ChooseQuery != nullptr : TblEditSteps().ChooseTableForm != nullptr));
    FldLookupGroupNomLabel->setEnabled(form);
    FldLookupGroupNomEdit->setEnabled(form && !ReadOnly);
    btnGroup->setEnabled(form && !ReadOnly);
    if (!form) FldLookupGroupNomEdit->clear();
    LinkFieldReeEdit->setEnabled(register_ && link && !ReadOnly);
    LinkFieldReeBtn->setEnabled(register_ && link && !ReadOnly && TblEditSteps().ChooseCommonPlace != nullptr);
    if (register_ && !link) {
        // Without the blocker, clearing would run LinkFieldReeChanged, which refills the types,
        // can call this method again and marks the data as changed.
        QSignalBlocker block(LinkFieldReeEdit);
        LinkFieldReeEdit->clear();
    }
    // A query form takes the values of its parameters in place of the expressions.
    FldLookupOptPage->setVisible(!query);
    QueryParamsBox->setVisible(query);
    // Set before ShowLookupQueryCounts, which takes the state of this box as the condition for its
    // buttons.
    QueryParamsBox->setEnabled(query && link);
    ShowLookupQueryCounts();
    const QList<QWidget*> exprControls = {FldLookupRestrictExprEdit, FldLookupFilterExprEdit, FormCaptionEdit,
                                          FldLookupRestictExprCheckBtn, FldLookupRestictExprWizardBtn,
                                          FldLookupFilterExprCheckBtn, FldLookupFilterExprWizardBtn,
                                          FormCaptionExprCheckBtn, FormCaptionExprWizardBtn};
    if (register_) {
        // For a register the expressions follow the type selected in the combo box, and "options"
        // is not looked at. The type must therefore be selected before this method is called.
        const bool on = LookupTypeShown() != 0;
        for (QWidget* w : exprControls) w->setEnabled(on && !ReadOnly);
        if (!on)
            for (QLineEdit* e : {FldLookupRestrictExprEdit, FldLookupFilterExprEdit, FormCaptionEdit}) e->clear();
        // The message page and the three check boxes do not apply to a register. The other branch
        // shows them again when the source changes back.
        FldLookupOptPage->setTabVisible(FldLookupOptPage->indexOf(tsMsgText), false);
        mmMsgText->clear();
        FldLookupAutoAddChkBx->setEnabled(false);
        for (QCheckBox* b : {FldLookupRestrictPrefixChkBx, FldLookupRestrictValidateChkBx, FldLookupFilterValidateChkBx}) {
            b->setEnabled(false);
            b->setVisible(false);
        }
        return;
    }
    FldLookupAutoAddChkBx->setEnabled(!query && options && !ReadOnly);
    FldLookupOptPage->setTabVisible(FldLookupOptPage->indexOf(tsMsgText), true);
    for (QWidget* w : exprControls) w->setEnabled(options && !ReadOnly);
    mmMsgText->setEnabled(options && !ReadOnly);
    for (QCheckBox* b : {FldLookupRestrictPrefixChkBx, FldLookupRestrictValidateChkBx, FldLookupFilterValidateChkBx}) {
        b->setVisible(true);
        b->setEnabled(options && !ReadOnly);
        // Unchecked through the silent helper, because clearing what does not apply is not an edit
        // by the user.
        if (!options) SetCheckedSilently(b, false);
    }
    if (!options) {
        for (QLineEdit* e : {FldLookupRestrictExprEdit, FldLookupFilterExprEdit, FormCaptionEdit}) e->clear();
        QSignalBlocker block(mmMsgText);
        mmMsgText->clear();
        SetCheckedSilently(FldLookupAutoAddChkBx, false);
    }
}

// Fills the controls from CurField: "source" covers the form, link field and group number,
// "options" the expressions, message and switches. A part left out keeps what EnableLookupControls
// left in it.
void TTblEditForm::ShowLookup(bool source, bool options)
{
    if (!CurField) return;
    const TTblField& f = *CurField;
    // Comes first because it clears controls that the lines below fill.
    EnableLookupControls(true, options);
    if (source) {
        ShowLookupSource(f.LookupForm, f.LinkField);
        FldLookupGroupNomEdit->setText(QString::number(f.GroupNumber));
    }
    if (options) {
        SetCheckedSilently(FldLookupAutoAddChkBx, f.AutoAdd);
        FldLookupRestrictExprEdit->setText(f.RestrictExpr);
        SetCheckedSilently(FldLookupRestrictPrefixChkBx, f.PrefixCheck);
        FormCaptionEdit->setText(f.CaptionExpr);
        FldLookupFilterExprEdit->setText(f.FilterExpr);
        {
            QSignalBlocker block(mmMsgText);
            mmMsgText->setPlainText(f.NotMatchMessage);
        }
        SetCheckedSilently(FldLookupRestrictValidateChkBx, f.ValidateRestrict);
        SetCheckedSilently(FldLookupFilterValidateChkBx, f.ValidateFilter);
    }
    // The steps above wrote the register place into the hidden form field edit and the number into
    // the group edit. Here the group is emptied and the place goes to the register's own edit.
    if (f.LookupSource == lsRegister) {
        FldLookupGroupNomEdit->clear();
        {
            QSignalBlocker block(LinkFieldReeEdit);
            LinkFieldReeEdit->setText(f.LinkField);
        }
        // Called by hand because the blocker kept LinkFieldReeChanged from running, and the list
        // offered depends on the place just set.
        FillLookupTypes();
        FldLookupTfEdit->clear();
    }
}

// Loads the page for CurField. The order matters: first the source and register place, which
// decide the type list, then the list, then the type, and last the controls that depend on all of
// these.
void TTblEditForm::ShowLookupPage()
{
    if (!CurField) return;
    const TTblField& f = *CurField;
    // Parked links and the query belong to the field shown before; kept, they would turn up in
    // this field when its source is switched.
    for (TParkedLink& p : parked_) p = {};
    lookupQuery_.reset();
    lookupQueryName_.clear();
    // Exactly one of the three conditions is true, whatever value is stored. In an exclusive group
    // the button set to true takes the mark from the one checked before.
    TFormRBtn->setChecked(f.LookupSource != lsRegister && f.LookupSource != lsQueryForm);
    ReeRBtn->setChecked(f.LookupSource == lsRegister);
    QFormRBtn->setChecked(f.LookupSource == lsQueryForm);
    {
        QSignalBlocker block(LinkFieldReeEdit);
        LinkFieldReeEdit->setText(f.LookupSource == lsRegister ? f.LinkField : QString());
    }
    {
        QSignalBlocker block(FldLookupTypeCmb);
        // Drops the previous field's type, which FillLookupTypes would otherwise carry over into
        // the new list.
        FldLookupTypeCmb->setCurrentIndex(-1);
    }
    FillLookupTypes();
    {
        QSignalBlocker block(FldLookupTypeCmb);
        FldLookupTypeCmb->setCurrentIndex(FldLookupTypeCmb->findData(int(f.LookupType)));
    }
    // The query-form source is chosen with the query library.
    QFormRBtn->setEnabled(!ReadOnly && TblEditSteps().LoadQuery != nullptr);
    TFormRBtn->setEnabled(!ReadOnly);
    ReeRBtn->setEnabled(!ReadOnly);
    FldLookupTypeCmb->setEnabled(!ReadOnly);
    if (f.LookupType != 0)
        ShowLookup(true, !(f.LookupType == 4 && f.LookupSource == lsTableForm));
    else
        EnableLookupControls(false, false);
}

// The reverse of ShowLookup: copies the chosen parts from the controls to CurField. A negative
// "shown" means the source of the radio buttons. LookupSourceClick passes the old source, since by
// then the buttons already show the new one.
void TTblEditForm::StoreLookup(bool source, bool options, int shown)
{
    if (!CurField) return;
    TTblField& f = *CurField;
    if (shown < 0) shown = LookupSourceShown();
    if (source) {
        f.LookupSource = quint8(shown);
        if (shown == lsRegister) {
            f.LookupForm.clear();
            f.LinkField = LinkFieldReeEdit->text().trimmed();
        } else {
            // The edits hold names with captions, and the field stores the bare name.
            f.LookupForm = TextBeforeBracket(FldLookupTfEdit->text());
            f.LinkField = TextBeforeBracket(FldLookupFieldEdit->text());
            f.GroupNumber = LeadingNumber(FldLookupGroupNomEdit->text());
        }
    }
    if (options && shown == lsQueryForm) {
        // The values of the query's parameters and macro parameters; a query the library
        // lacks keeps what was stored.
        if (lookupQuery_ && lookupQuery_->Found()) {
            // A query form keeps its values in the fields that hold expressions for the other
            // sources: parameters in RestrictExpr, macro parameters in FilterExpr. LoadLookupQuery
            // gets them back in the same order.
            f.RestrictExpr = lookupQuery_->ValuesText(false);
            f.FilterExpr = lookupQuery_->ValuesText(true);
        }
    } else if (options) {
        f.AutoAdd = FldLookupAutoAddChkBx->isChecked();
        f.RestrictExpr = FldLookupRestrictExprEdit->text();
        f.PrefixCheck = FldLookupRestrictPrefixChkBx->isChecked();
        f.CaptionExpr = FormCaptionEdit->text();
        f.FilterExpr = FldLookupFilterExprEdit->text();
        f.NotMatchMessage = mmMsgText->toPlainText();
        f.ValidateRestrict = FldLookupRestrictValidateChkBx->isChecked();
        f.ValidateFilter = FldLookupFilterValidateChkBx->isChecked();
    }
}

// Moves the field to another link type. What the controls hold is stored under the old type first,
// because the new type refills them from the field or clears them.
void TTblEditForm::FldLookupTypeCmbClick()
{
    if (!CurField) return;
    const int code = LookupTypeShown();
    TTblField& f = *CurField;
    if (code == f.LookupType) return;
    const bool register_ = LookupSourceShown() == lsRegister;
    // With old type 0 the controls are already cleared, and storing them would wipe the field. So
    // going from a type with options to none and then back to it brings the expressions, message
    // and switches back from CurField.
    if (f.LookupType != 0) StoreLookup(true, !(f.LookupType == 4 && !register_));
    f.LookupType = quint8(code);
    // For a form or query the link is not shown anew, as its edits still hold it when one type
    // replaces another. For a register the place is filled in again.
    if (code != 0)
        ShowLookup(register_, !(code == 4 && !register_));
    else
        EnableLookupControls(false, false);
    TblDataChanged();
}

// Runs after the radio button has changed, so CurField->LookupSource still tells which source is
// being left, while the link edits still hold that source's text.
void TTblEditForm::LookupSourceClick()
{
    if (!CurField) return;
    const int source = LookupSourceShown();
    if (source == CurField->LookupSource) return;
    // The link names a form or a register place of the old source: it is parked, and the new
    // source shows what it held when it was left, else nothing.
    const int old = CurField->LookupSource <= lsQueryForm ? CurField->LookupSource : lsTableForm;
    // Only the options are stored here, since the link itself is parked straight from the edits
    // below. A query is skipped because its values are in lookupQuery_ and not in the expression
    // edits.
    if (old != lsQueryForm) StoreLookup(false, true, old);
    TParkedLink& left = parked_[old];
    left.Set = true;
    // A query that was found may hold values newer than the field's, so it is asked first. If it
    // is missing or not found, the stored text is parked as it stands.
    left.Restrict = old == lsQueryForm && lookupQuery_ && lookupQuery_->Found() ? lookupQuery_->ValuesText(false)
                                                                                 : CurField->RestrictExpr;
    left.Filter = old == lsQueryForm && lookupQuery_ && lookupQuery_->Found() ? lookupQuery_->ValuesText(true)
                                                                               : CurField->FilterExpr;
    left.Form = old == lsRegister ? QString() : TextBeforeBracket(FldLookupTfEdit->text());
    left.Field = old == lsRegister ? LinkFieldReeEdit->text().trimmed() : TextBeforeBracket(FldLookupFieldEdit->text());
    left.Group = LeadingNumber(FldLookupGroupNomEdit->text());
    CurField->LookupSource = quint8(source);
    // A source not visited since the field was shown has an empty parked entry, so the new link
    // starts blank.
    CurField->LookupForm = parked_[source].Form;
    CurField->LinkField = parked_[source].Field;
    CurField->GroupNumber = parked_[source].Group;
    // A query's values and the expressions of the other sources are not each other's.
    if (old == lsQueryForm || source == lsQueryForm) {
        CurField->RestrictExpr = parked_[source].Restrict;
        CurField->FilterExpr = parked_[source].Filter;
        // Without this, returning to the same query name would find it already read and skip
        // loading it with the values just restored.
        lookupQuery_.reset();
        lookupQueryName_.clear();
    }
    {
        // LinkFieldReeChanged must not run here, while LookupType still belongs to the old source.
        // FillLookupTypes is called directly below, once the place is set.
        QSignalBlocker block(LinkFieldReeEdit);
        LinkFieldReeEdit->setText(source == lsRegister ? CurField->LinkField : QString());
    }
    FillLookupTypes();
    // A type the new source's list lacks falls back to none.
    if (FldLookupTypeCmb->currentIndex() < 0) {
        QSignalBlocker block(FldLookupTypeCmb);
        FldLookupTypeCmb->setCurrentIndex(FldLookupTypeCmb->findData(0));
    }
    // Taken from the combo box because the type may just have fallen back to 0.
    CurField->LookupType = quint8(LookupTypeShown());
    if (CurField->LookupType != 0)
        ShowLookup(true, !(CurField->LookupType == 4 && source != lsRegister));
    else
        EnableLookupControls(false, false);
    TblDataChanged();
}

// Runs at each change of the register place, since the place decides between the full and the
// short list. Moving away from the document number can thus remove the type in use.
void TTblEditForm::LinkFieldReeChanged()
{
    if (!CurField || LookupSourceShown() != lsRegister) return;
    FillLookupTypes();
    // A type the short list lacks is no longer offered: the link falls back to none.
    if (FldLookupTypeCmb->currentIndex() < 0) {
        QSignalBlocker block(FldLookupTypeCmb);
        FldLookupTypeCmb->setCurrentIndex(FldLookupTypeCmb->findData(0));
        CurField->LookupType = 0;
        // This empties the place edit behind a blocker, so the slot is not entered a second time.
        EnableLookupControls(false, false);
        LinkFieldReeEdit->setEnabled(false);
    }
    TblDataChanged();
}

void TTblEditForm::btnGroupClick()
{
    if (ReadOnly || !CurField) return;
    const QString typed = FldLookupGroupNomEdit->text().trimmed();
    // Stricter than LeadingNumber: the whole text must be digits, so "12a" counts as 0 here and
    // matches no listed group.
    bool digits = !typed.isEmpty();
    for (QChar c : typed) digits = digits && c.isDigit() && c.unicode() < 128;
    const int current = digits ? typed.toInt() : 0;
    const int source = LookupSourceShown();
    const QString alias = TextBeforeBracket(FldLookupTfEdit->text());
    // The groups of the description, one per number, source and form, each with the field
    // that stands for it: one that takes its value from the book only when no other does.
    struct TGroup {
        QString key;
        const TTblField* field;
    };
    std::vector<TGroup> groups;
    int highest = 0;
    for (const auto& f : Info.Fields) {
        if (f->LookupType == 0 || f->GroupNumber == 0 || f->LookupForm.trimmed().isEmpty() ||
            (f->LookupSource != lsTableForm && f->LookupSource != lsQueryForm))
            continue;
        // Counts just the fields that pass the test above, so the new number offered is one more
        // than the highest group linked to a form or query, or 1 when there is none.
        highest = std::max(highest, int(f->GroupNumber));
        // Group 3 on table form BOOK gives "3TFBOOK" and on a query form BOOK "3QFBOOK", so the
        // same number on different sources or forms is listed separately. Case is ignored in the
        // comparison.
        const QString key = QString::number(f->GroupNumber) +
                            (f->LookupSource == lsTableForm ? QStringLiteral("TF") : QStringLiteral("QF")) + f->LookupForm;
        auto listed = std::find_if(groups.begin(), groups.end(),
                                   [&](const TGroup& g) { return g.key.compare(key, Qt::CaseInsensitive) == 0; });
        if (listed == groups.end())
            groups.push_back({key, f.get()});
        else if (f->LookupType != 4 && (listed->field->LookupType == 4 || listed->field->LookupType < f->LookupType))
            listed->field = f.get();
    }
    TValListLookupForm form(this);
    form.setObjectName(QStringLiteral("FieldGroupsChoice"));
    form.setWindowTitle(T(GroupChoiceCaption));
    form.SetSections(T(GroupSection), 95, T(GroupFormSection), 260);
    // The sum comes to 100, so the dialog is made 100 wider than SetSections left it.
    form.resize(form.width() + 355 - 95 - 260 + 100, form.height());
    form.AddLine(T(NoFieldGroup));
    int selected = -1;
    for (const TGroup& g : groups) {
        const TTblField& f = *g.field;
        QString title, table;
        bool found = f.LookupSource == lsTableForm && TblEditSteps().FindTableForm &&
                     TblEditSteps().FindTableForm(f.LookupForm, title, table);
        if (f.LookupSource == lsQueryForm && TblEditSteps().LoadQuery) {
            // Read without values, because just the title is needed for the line.
            const std::unique_ptr<TLookupQuery> q = TblEditSteps().LoadQuery(f.LookupForm, QString(), QString());
            found = q && q->Found();
            if (found) title = q->Title();
        }
        // Preselects a group on the form now shown, the current number if it is there. With groups
        // 2 and 5 on that form and current number 5, the line of 2 is taken first and then
        // replaced by that of 5; with current number 9 it stays on 2.
        if (f.LookupSource == source && f.LookupForm.compare(alias, Qt::CaseInsensitive) == 0 &&
            (int(f.GroupNumber) == current || selected < 0))
            selected = form.LineCount();
        form.AddLine(QString::number(f.GroupNumber) + QStringLiteral("  ") + f.FieldName + u'\t' + f.LookupForm +
                         QStringLiteral("- [") + (found ? title : T(BlankAlias)) + u']',
                     &f);
    }
    form.AddLine(QString::number(highest + 1) + T(NewFieldGroup));
    if (selected >= 0) form.SetCurrentLine(selected);
    if (form.exec() != QDialog::Accepted) return;
    const QString line = form.ChosenLine();
    // The dialog gives back the text of the line, so its position is searched for; the position
    // tells the two fixed lines from the groups.
    const int row = [&] {
        for (int i = 0; i < form.LineCount(); ++i)
            if (form.Line(i) == line) return i;
        return -1;
    }();
    QString number;
    if (row == form.LineCount() - 1) {
        number = QString::number(highest + 1);
    } else if (row <= 0) {
        // Covers the "no group" line and also -1, when the text was not found.
        number = QStringLiteral("0");
    } else {
        // The line starts with the number followed by spaces, so "7  NAME" gives "7".
        number = line.left(line.indexOf(u' '));
        const auto* field = static_cast<const TTblField*>(form.ChosenObject());
        if (field && field->LookupSource != source) {
            (field->LookupSource == lsQueryForm ? QFormRBtn : TFormRBtn)->click();
        }
        // "source" and "alias" still hold the values from before the click, so this is also true
        // whenever the source was switched.
        if (field && !(field->LookupSource == source && field->LookupForm.compare(alias, Qt::CaseInsensitive) == 0)) {
            TblDataChanged();
            ShowLookupSource(field->LookupForm, TextBeforeBracket(FldLookupFieldEdit->text()));
            // The link field is carried over to the group's form and kept if that form knows it.
            // Otherwise the unknown mark ends the text and the field is cleared for a new choice.
            if (FldLookupFieldEdit->text().endsWith(T(UnknownCaption))) FldLookupFieldEdit->clear();
        }
    }
    if (FldLookupGroupNomEdit->text().trimmed() != number) {
        // setText does not raise textEdited, so the change is reported by hand, and just when the
        // number really differs.
        FldLookupGroupNomEdit->setText(number);
        TblDataChanged();
    }
}

void TTblEditForm::LinkFieldReeBtnClick()
{
    if (ReadOnly || !CurField || !TblEditSteps().ChooseCommonPlace) return;
    // The chooser is handed the edit itself. Text it puts there arrives through textChanged in
    // LinkFieldReeChanged, which refills the types and marks the change, so nothing more is needed
    // here.
    TblEditSteps().ChooseCommonPlace(LinkFieldReeEdit);
    LinkFieldReeEdit->setFocus();
}

void TTblEditForm::ChooseLookupQuery()
{
    FldLookupTfEdit->setFocus();
    if (ReadOnly || !CurField || !TblEditSteps().ChooseQuery || !TblEditSteps().LoadQuery) return;
    QString name = TextBeforeBracket(FldLookupTfEdit->text());
    if (!TblEditSteps().ChooseQuery(name, this) || name.isEmpty()) return;
    // Loaded with no values, as those entered for the former query do not belong to this one. It
    // must come before ShowLookupSource, which then finds the name already read and does not load
    // it again with the values still in CurField.
    LoadLookupQuery(name, QString(), QString());
    if (!lookupQuery_ || !lookupQuery_->Found()) {
        InfoBox(ApplicationTitle(), T(QueryNotFound));
        return;
    }
    CurField->LookupForm = name;
    // The link field starts empty, because the old one named a field of the former query.
    ShowLookupSource(name, QString());
    EnableLookupControls(true, true);
    TblDataChanged();
}

void TTblEditForm::QParamsEditBitBtnClick(bool macros)
{
    if (ReadOnly || !CurField || !lookupQuery_ || (macros ? lookupQuery_->MacroCount() : lookupQuery_->ParamCount()) == 0)
        return;
    // The new values stay in lookupQuery_ until StoreLookup writes them to the field as text.
    if (lookupQuery_->EditValues(macros, Info, this)) TblDataChanged();
}

// There is no ReadOnly test, as a test run does not edit the field.
void TTblEditForm::QueryTestBitBtnClick()
{
    if (lookupQuery_ && lookupQuery_->Found()) lookupQuery_->Test(Info);
}

// Opens the editor for the linked query, then reads the query again under the name the editor
// gives back, which may be a new one.
void TTblEditForm::QueryEditBtnClick()
{
    if (ReadOnly || !CurField || !TblEditSteps().LoadQuery || !TblEditSteps().EditQuery) return;
    const QString oldName = TextBeforeBracket(FldLookupTfEdit->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A separate copy, read just to make sure the library has the query before the editor opens;
    // lookupQuery_ with its entered values is left alone.
    const std::unique_ptr<TLookupQuery> stored = TblEditSteps().LoadQuery(oldName, QString(), QString());
    QApplication::restoreOverrideCursor();
    if (!stored || !stored->Found()) {
        InfoBox(ApplicationTitle(), T(QueryNotFound));
        return;
    }
    QString newName = oldName;
    if (!TblEditSteps().EditQuery(newName, this)) return;
    // Saving the query under its old name leaves the field's link as it was, so just a new name
    // counts as a change here.
    if (newName != oldName) TblDataChanged();
    // The values entered survive the edit, given again to the query as saved.
    const QString params = lookupQuery_ ? lookupQuery_->ValuesText(false) : CurField->RestrictExpr;
    const QString macros = lookupQuery_ ? lookupQuery_->ValuesText(true) : CurField->FilterExpr;
    const QString field = TextBeforeBracket(FldLookupFieldEdit->text());
    LoadLookupQuery(newName, params, macros);
    CurField->LookupForm = newName;
    // The name now matches the loaded query, so it is not read again; the call refreshes the title
    // and marks the link field unknown if the edit removed it.
    ShowLookupSource(newName, field);
    EnableLookupControls(true, true);
}

void TTblEditForm::FldLookupTfBtnClick()
{
    if (LookupSourceShown() == lsQueryForm) {
        ChooseLookupQuery();
        return;
    }
    if (ReadOnly || !CurField || !TblEditSteps().ChooseTableForm) return;
    QString alias = TextBeforeBracket(FldLookupTfEdit->text());
    if (!TblEditSteps().ChooseTableForm(alias, this)) return;
    // The link field is emptied, since the old one belonged to the former form. The new alias
    // stays in the edit until StoreLookup takes it from there.
    ShowLookupSource(alias, QString());
    TblDataChanged();
}

void TTblEditForm::FldLookupFieldBtnClick()
{
    if (LookupSourceShown() == lsQueryForm) {
        if (ReadOnly || !CurField || !lookupQuery_ || !lookupQuery_->Found()) return;
        const QString chosen = lookupQuery_->ChooseField(this);
        if (chosen.isEmpty()) return;
        // Put in as the query gives it; a caption after " - [" would be cut off again by
        // TextBeforeBracket.
        FldLookupFieldEdit->setText(chosen);
        TblDataChanged();
        return;
    }
    // LookupInfo has no fields when no form is chosen or its table could not be read, and then
    // there is nothing to choose from.
    if (ReadOnly || !CurField || LookupInfo.Fields.Count() == 0) return;
    const TTblField* field = SelectTblField(LookupInfo, TextBeforeBracket(FldLookupFieldEdit->text()), this);
    if (!field) return;
    // The separator must stay the one TextBeforeBracket looks for, or the caption would be stored
    // as part of the name.
    FldLookupFieldEdit->setText(field->FieldName + QStringLiteral(" - [") + field->Caption + u']');
    TblDataChanged();
}

namespace {

// Which expression a button of the options pages works on, the result it must give and
// whether the reference book's fields are offered beside the table's own.
struct TLookupExpr {
    QLineEdit* edit = nullptr;
    // The result kind the check must report for the expression to be accepted.
    int kind = 1;
    QString wrongType;
    bool withBook = false;
};

}  // namespace

// Used by both the wizard and the check, so an expression is edited and checked under the same
// rule. The expected kind of a restriction or filter depends on the source. A button that is none
// of the four tested here is taken as one of the caption's.
static TLookupExpr LookupExprOf(TTblEditForm& f, QObject* button, int source)
{
    if (button == f.FldLookupRestictExprCheckBtn || button == f.FldLookupRestictExprWizardBtn) {
        const TLinkExprType type = RestrictExprType(source);
        return {f.FldLookupRestrictExprEdit, type.Kind, WrongExprTypeText(type.Word), false};
    }
    if (button == f.FldLookupFilterExprCheckBtn || button == f.FldLookupFilterExprWizardBtn) {
        const TLinkExprType type = FilterExprType(source);
        return {f.FldLookupFilterExprEdit, type.Kind, WrongExprTypeText(type.Word), true};
    }
    return {f.FormCaptionEdit, 1, T(CaptionNotString), true};
}

// Passes the expression to the editor with the expected kind, and stores and marks the result only
// when the editor reports success; otherwise the edit is untouched.
void TTblEditForm::LookupExprWizardClick()
{
    if (ReadOnly || !CurField) return;
    const TLookupExpr e = LookupExprOf(*this, sender(), LookupSourceShown());
    QString formula = e.edit->text();
    int kind = e.kind;
    // LookupInfo is filled by ShowLookupSource. While it has no fields, a null pointer is passed
    // and the book's fields are not offered.
    const TTblInfo* book = e.withBook && LookupInfo.Fields.Count() > 0 ? &LookupInfo : nullptr;
    if (Info.EditExpression(formula, kind, true, book)) {
        e.edit->setText(formula);
        TblDataChanged();
    }
}

// Works in read-only mode too, as it changes nothing. An expression passes in two steps:
// CheckExpression must accept it, and the kind it reports must equal the one expected. A blank
// expression is skipped without a message.
void TTblEditForm::LookupExprCheckClick()
{
    if (!CurField) return;
    const TLookupExpr e = LookupExprOf(*this, sender(), LookupSourceShown());
    const QString formula = e.edit->text().trimmed();
    if (formula.isEmpty()) return;
    const TTblInfo* book = e.withBook && LookupInfo.Fields.Count() > 0 ? &LookupInfo : nullptr;
    int kind = -1;
    if (!Info.CheckExpression(formula, &kind, true, book, nullptr)) {
        e.edit->setFocus();
        return;
    }
    if (kind == e.kind) {
        InfoBox(T(CheckCaption), T(NoErrors));
        return;
    }
    // The expression is valid but gives the wrong kind of result, so the message is the one
    // LookupExprOf chose for this edit, and the focus goes back there.
    ErrorBox(T(FieldErrorCaption), e.wrongType, false);
    e.edit->setFocus();
}
