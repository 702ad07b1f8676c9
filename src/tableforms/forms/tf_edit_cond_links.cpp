/*
 * Edits how one condition (TCondItem) is linked to a lookup, whose source is either a table form
 * or a query form. ShowCond fills the controls from the condition and StoreCond writes them back;
 * in between the handlers work on the controls, on query_ (the loaded query with its parameter and
 * macro values) and on linkTable_ (the description of the linked form's table). The radio pair
 * holds the current source, and ShowCondLink, StoreCond and the choosers read it, so
 * ShowCondLookup has to run before ShowCondLink. Typing and successful choices are reported
 * through Change; filling the controls from a condition is not.
 */
#include "tableforms/forms/tf_edit_cond_links.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "tableforms/forms/tf_edit_columns.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/forms/tf_field_choice.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_fields.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_utils.h"
#include "tables/cond_item.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using TfEditMsg::Text;

namespace {

// Both captions end in blanks because SetCountLabels appends a number to them: with 3 parameters
// the first label ends in "-  3". The two captions that follow stand for the state in which there
// is no number to show.
const char16_t kParamsCount[] = u"Параметров           -  ";
const char16_t kMacrosCount[] = u"Макропараметров -  ";
const char16_t kParamsEmpty[] = u"Параметров           -";
const char16_t kMacrosEmpty[] = u"Макропараметров - ";
const char16_t kQueryNotFound[] = u"Описание запроса не найдено";
// Despite the names, these words are the type the formula check wanted, not the type it found;
// ExprCheckBtnClick puts them into its error text.
const char16_t kNotString[] = u"строковый";
const char16_t kNotLogical[] = u"логический";
// The captions the two sources give the form's and the field's labels.
const char16_t* const kTfLabels[3] = {u"Табличная форма справочника:", nullptr, u"Псевдоним запросной формы:"};
// Both label arrays are indexed by the source constant. Entry 1 has no caption, so an index has to
// be reduced to lsTableForm or lsQueryForm first, as SetCondLinkLabels does.
const char16_t* const kFieldLabels[3] = {u"Поле связи в справочнике:", nullptr, u"Поле связи в запросе:"};



}  // namespace

// The panel becomes the QObject parent, so this object is destroyed with it. The controls are
// connected through clicked and textEdited, which Qt emits for the user's actions but not for
// setText or setChecked; that is what lets ShowCond and Clear fill the controls without reporting
// a change. With textChanged, showing a condition would already mark the form modified.
TTfEditCondLinks::TTfEditCondLinks(TTfEditForm& form, QWidget* panel) : QObject(panel), Form(form), Panel3(panel)
{
    setObjectName(QStringLiteral("TfEditCondLinks"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    DopLookupSourceGroupBox = Named(new QGroupBox(QStringLiteral(" Источник выбора "), panel), "DopLookupSourceGroupBox");
    auto* sources = new QHBoxLayout(DopLookupSourceGroupBox);
    DopTFormRBtn = Named(new QRadioButton(QStringLiteral("табличная форма"), DopLookupSourceGroupBox), "DopTFormRBtn");
    DopQFormRBtn = Named(new QRadioButton(QStringLiteral("запросная форма"), DopLookupSourceGroupBox), "DopQFormRBtn");
    sources->addWidget(DopTFormRBtn);
    sources->addWidget(DopQFormRBtn);
    v->addWidget(DopLookupSourceGroupBox);
    auto* g = new QGridLayout;
    DopLinkTfLabel = Named(new QLabel(QStringLiteral("Таб. форма справочника:"), panel), "DopLinkTfLabel");
    DopLinkTfEdit = Named(new QLineEdit(panel), "DopLinkTfEdit");
    DopLinkTfEdit->setReadOnly(true);
    DopLinkTfBtn = LinkChooserButton(panel, "DopLinkTfBtn");
    DopLinkFieldLabel = Named(new QLabel(QStringLiteral("Поле связи в справочнике:"), panel), "DopLinkFieldLabel");
    DopLinkFieldEdit = Named(new QLineEdit(panel), "DopLinkFieldEdit");
    DopLinkFieldBtn = LinkChooserButton(panel, "DopLinkFieldBtn");
    g->addWidget(DopLinkTfLabel, 0, 0);
    g->addWidget(DopLinkTfEdit, 0, 1);
    g->addWidget(DopLinkTfBtn, 0, 2);
    g->addWidget(DopLinkFieldLabel, 1, 0);
    g->addWidget(DopLinkFieldEdit, 1, 1);
    g->addWidget(DopLinkFieldBtn, 1, 2);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    Front = Named(new QStackedWidget(panel), "DopFront");
    // Created without a parent; Front takes ownership when the box is added to it below. The tab
    // pages in the loop are handed to the tab widget in the same way by addTab.
    ExprBox = Named(new QWidget, "ExprBox");
    auto* e = new QVBoxLayout(ExprBox);
    e->setContentsMargins(0, 0, 0, 0);
    DopFldLookupOptPage = Named(new QTabWidget(ExprBox), "DopFldLookupOptPage");
    const char* sheetNames[3] = {"TabSheet1", "TabSheet2", "TabSheet6"};
    const char16_t* sheetCaptions[3] = {u"Ограничение по ключу", u"Фильтр", u"Заголовок"};
    const char* editNames[3] = {"DopLookupRestrictExprEdit", "DopLookupFilterExprEdit", "DopFormCaptionEdit"};
    const char* wizardNames[3] = {"DopLookupRestrictExprWizardBtn", "DopLookupFilterExprWizardBtn",
                                  "DopFormCaptionExprWizardBtn"};
    const char* checkNames[3] = {"DopLookupRestrictExprCheckBtn", "DopLookupFilterExprCheckBtn", "DopFormCaptionExprCheckBtn"};
    // The index i is the expression's number for the whole class: 0 is the key restriction, 1 the
    // filter, 2 the caption. ExprWizardBtnClick and ExprCheckBtnClick choose the expected type by
    // it, so the name arrays and those handlers must keep the same order.
    for (int i = 0; i < 3; ++i) {
        auto* page = Named(new QWidget, sheetNames[i]);
        if (i == 0) TabSheet1 = page;
        DopFldLookupOptPage->addTab(page, Text(sheetCaptions[i]));
        auto* pg = new QGridLayout(page);
        ExprEdit[i] = Named(new QLineEdit(page), editNames[i]);
        ExprWizardBtn[i] = Named(new QPushButton(QStringLiteral("Конструктор"), page), wizardNames[i]);
        ExprCheckBtn[i] = Named(new QPushButton(QStringLiteral("Проверить"), page), checkNames[i]);
        // Push buttons in a QDialog are auto-default, so without this Enter pressed in an edit
        // could trigger one of them.
        for (QPushButton* b : {ExprWizardBtn[i], ExprCheckBtn[i]}) b->setAutoDefault(false);
        pg->addWidget(ExprEdit[i], 0, 0, 1, 3);
        pg->addWidget(ExprWizardBtn[i], 1, 1);
        pg->addWidget(ExprCheckBtn[i], 1, 2);
        pg->setColumnStretch(0, 1);
        pg->setRowStretch(2, 1);
        // The index is captured by value, because the loop variable no longer exists when the
        // click arrives.
        connect(ExprWizardBtn[i], &QPushButton::clicked, this, [this, i] { RunLinkHandler([&] { ExprWizardBtnClick(i); }); });
        connect(ExprCheckBtn[i], &QPushButton::clicked, this, [this, i] { RunLinkHandler([&] { ExprCheckBtnClick(i); }); });
        connect(ExprEdit[i], &QLineEdit::textEdited, this, &TTfEditCondLinks::Change);
    }
    DopLookupRestrictPrefixChkBx =
        Named(new QCheckBox(QStringLiteral("проверка по префиксу"), TabSheet1), "DopLookupRestrictPrefixChkBx");
    // Row 1, column 0 is the cell the loop left free beside the two buttons. The cast relies on
    // the loop having given this page a QGridLayout.
    static_cast<QGridLayout*>(TabSheet1->layout())->addWidget(DopLookupRestrictPrefixChkBx, 1, 0);
    connect(DopLookupRestrictPrefixChkBx, &QCheckBox::clicked, this, &TTfEditCondLinks::Change);
    e->addWidget(DopFldLookupOptPage);
    Front->addWidget(ExprBox);

    DopQueryParamsBox = Named(new QGroupBox(QStringLiteral("Параметры запроса"), panel), "DopQueryParamsBox");
    auto* q = new QGridLayout(DopQueryParamsBox);
    DopQFormParamsCountLabel = Named(new QLabel(Text(kParamsEmpty), DopQueryParamsBox), "DopQFormParamsCountLabel");
    DopQFormMParamsCountLabel = Named(new QLabel(Text(kMacrosEmpty), DopQueryParamsBox), "DopQFormMParamsCountLabel");
    DopQParamsEditBitBtn = Named(new QPushButton(QStringLiteral("Параметры"), DopQueryParamsBox), "DopQParamsEditBitBtn");
    DopMacroParamsBitBtn = Named(new QPushButton(QStringLiteral("Макропараметры"), DopQueryParamsBox), "DopMacroParamsBitBtn");
    DopQueryTestBitBtn = Named(new QPushButton(QStringLiteral("Тест запроса"), DopQueryParamsBox), "DopQueryTestBitBtn");
    DopQueryEditBtn = Named(new QPushButton(QStringLiteral("Редактировать"), DopQueryParamsBox), "DopQueryEditBtn");
    q->addWidget(DopQFormParamsCountLabel, 0, 0);
    q->addWidget(DopQParamsEditBitBtn, 0, 1);
    q->addWidget(DopQFormMParamsCountLabel, 1, 0);
    q->addWidget(DopMacroParamsBitBtn, 1, 1);
    q->addWidget(DopQueryTestBitBtn, 2, 1);
    q->addWidget(DopQueryEditBtn, 3, 1);
    q->setColumnStretch(0, 1);
    q->setRowStretch(4, 1);
    for (QPushButton* b : {DopQParamsEditBitBtn, DopMacroParamsBitBtn, DopQueryTestBitBtn, DopQueryEditBtn})
        b->setAutoDefault(false);
    Front->addWidget(DopQueryParamsBox);
    v->addWidget(Front, 1);

    connect(DopTFormRBtn, &QRadioButton::clicked, this, [this] { RunLinkHandler([&] { DopTFormRBtnClick(); }); });
    connect(DopQFormRBtn, &QRadioButton::clicked, this, [this] { RunLinkHandler([&] { DopQFormRBtnClick(); }); });
    Form.AddChooser(DopLinkTfEdit, [this] { DopLinkTfBtnClick(); });
    connect(DopLinkTfBtn, &QToolButton::clicked, this, [this] { RunLinkHandler([&] { DopLinkTfBtnClick(); }); });
    Form.AddChooser(DopLinkFieldEdit, [this] { DopLinkFieldBtnClick(); });
    connect(DopLinkFieldBtn, &QToolButton::clicked, this, [this] { RunLinkHandler([&] { DopLinkFieldBtnClick(); }); });
    connect(DopLinkFieldEdit, &QLineEdit::textEdited, this, &TTfEditCondLinks::Change);
    connect(DopQParamsEditBitBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QParamsClick(false); }); });
    connect(DopMacroParamsBitBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QParamsClick(true); }); });
    connect(DopQueryTestBitBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QueryTestClick(); }); });
    connect(DopQueryEditBtn, &QPushButton::clicked, this, [this] { RunLinkHandler([&] { QueryEditClick(); }); });
    // Stays off until EnableQueryButtons finds a loaded query and an installed Edit step.
    DopQueryEditBtn->setEnabled(false);
}

TTfEditCondLinks::~TTfEditCondLinks() = default;

// The callback is optional and runs before the form is marked modified.
void TTfEditCondLinks::Change()
{
    if (Changed) Changed();
    Form.SetModified();
}

// Empties the texts, the prefix flag and the loaded query. The selected source, the panel's
// visibility and linkTable_ stay as they were.
void TTfEditCondLinks::Clear()
{
    for (QLineEdit* e : {DopLinkTfEdit, DopLinkFieldEdit, ExprEdit[0], ExprEdit[1], ExprEdit[2]}) e->clear();
    DopLookupRestrictPrefixChkBx->setChecked(false);
    query_.reset();
}

// Puts a condition into the controls; `on` is kept in on_ and later decides whether the query
// buttons may be enabled. The old query is dropped before the early return, so a condition without
// a lookup hides the panel and leaves no query of the previous condition behind. The raw form and
// field names set first are replaced with display texts by ShowCondLink at the end.
void TTfEditCondLinks::ShowCond(const TCondItem& cond, bool on)
{
    on_ = on;
    DopLinkTfEdit->setText(cond.LookupForm);
    DopLinkFieldEdit->setText(cond.LookupField);
    ExprEdit[0]->setText(cond.LookupRestrict);
    DopLookupRestrictPrefixChkBx->setChecked(cond.LookupPrefix);
    ExprEdit[1]->setText(cond.LookupFilter);
    ExprEdit[2]->setText(cond.LookupCaption);
    query_.reset();
    if (!cond.HasLookup) {
        Panel3->hide();
        return;
    }
    ShowCondLookup(cond.LookupSource);
    // For a query form LookupRestrict carries the parameter values and LookupFilter the macro
    // values, the same mapping StoreCond writes. The load has to come before ShowCondLink, which
    // takes the title and the counts from query_; without a query it leaves both link edits empty.
    if (cond.LookupSource == lsQueryForm && TfLinkQueries().Load)
        RunLinkHandler([&] { query_ = TfLinkQueries().Load(cond.LookupForm, cond.LookupRestrict, cond.LookupFilter); });
    ShowCondLink(cond.LookupForm, cond.LookupField);
}

// Writes the controls into the condition. HasLookup is not touched, so whether the condition has a
// lookup at all is up to the caller.
void TTfEditCondLinks::StoreCond(TCondItem& c) const
{
    c.LookupSource = DopTFormRBtn->isChecked() ? lsTableForm : lsQueryForm;
    // The edits show a name together with its title, while the condition keeps the bare name that
    // ShowCondLink expects back as its alias.
    c.LookupForm = LinkNameOf(DopLinkTfEdit);
    c.LookupField = LinkNameOf(DopLinkFieldEdit);
    // A query form has no prefix check and no caption expression, so both are reset, and the
    // expression edits are not read. Restriction and filter take the query's parameter and macro
    // values instead, or become empty when no query is loaded.
    if (c.LookupSource == lsQueryForm) {
        c.LookupPrefix = false;
        c.LookupCaption.clear();
        c.LookupRestrict = query_ ? query_->ValuesText(false) : QString();
        c.LookupFilter = query_ ? query_->ValuesText(true) : QString();
        return;
    }
    c.LookupRestrict = ExprEdit[0]->text();
    c.LookupPrefix = DopLookupRestrictPrefixChkBx->isChecked();
    c.LookupFilter = ExprEdit[1]->text();
    c.LookupCaption = ExprEdit[2]->text();
}

// Shows the panel for a source. A value other than lsQueryForm is treated as a table form, and the
// expression tabs then start again at the key restriction.
void TTfEditCondLinks::ShowCondLookup(int source)
{
    Panel3->show();
    const bool query = source == lsQueryForm;
    SetRadioSilently(DopQFormRBtn, query);
    SetRadioSilently(DopTFormRBtn, !query);
    if (query) {
        Front->setCurrentWidget(DopQueryParamsBox);
    } else {
        Front->setCurrentWidget(ExprBox);
        DopFldLookupOptPage->setCurrentWidget(TabSheet1);
    }
    SetCondLinkLabels(query ? lsQueryForm : lsTableForm);
}

void TTfEditCondLinks::SetCondLinkLabels(int source)
{
    const int s = source == lsQueryForm ? lsQueryForm : lsTableForm;
    DopLinkTfLabel->setText(Text(kTfLabels[s]));
    DopLinkFieldLabel->setText(Text(kFieldLabels[s]));
}

// Without a loaded query the labels fall back to the captions without a number, even if numbers
// were asked for.
void TTfEditCondLinks::SetCountLabels(bool withNumbers)
{
    if (!withNumbers || !query_) {
        DopQFormParamsCountLabel->setText(Text(kParamsEmpty));
        DopQFormMParamsCountLabel->setText(Text(kMacrosEmpty));
        return;
    }
    DopQFormParamsCountLabel->setText(Text(kParamsCount) + QString::number(query_->ParamCount()));
    DopQFormMParamsCountLabel->setText(Text(kMacrosCount) + QString::number(query_->MacroCount()));
}

void TTfEditCondLinks::EnableQueryButtons()
{
    const bool linked = on_ && !DopLinkTfEdit->text().isEmpty();
    // This pass also reaches the four buttons, so it must come before their own rules below; run
    // afterwards it would switch them all to the same state. Example: with on_ set, a query
    // linked, 2 parameters and no macros, the loop enables both value buttons and the macro button
    // is then disabled again.
    for (QWidget* w : DopQueryParamsBox->findChildren<QWidget*>()) w->setEnabled(linked);
    DopQParamsEditBitBtn->setEnabled(on_ && query_ && query_->ParamCount() > 0);
    DopMacroParamsBitBtn->setEnabled(on_ && query_ && query_->MacroCount() > 0);
    DopQueryTestBitBtn->setEnabled(on_ && LinkQueryHasAlias(query_));
    DopQueryEditBtn->setEnabled(on_ && LinkQueryHasAlias(query_) && bool(TfLinkQueries().Edit));
    if (DopLinkTfEdit->text().isEmpty()) SetCountLabels(false);
}

// Shows the link's form and field with their titles for the source the radios select. In the table
// form case it also reads linkTable_, which the field chooser and the filter formula use
// afterwards.
void TTfEditCondLinks::ShowCondLink(const QString& alias, const QString& field)
{
    if (DopQFormRBtn->isChecked()) {
        DopLinkTfEdit->clear();
        DopLinkFieldEdit->clear();
        // The check covers the empty pointer too: query_ is dereferenced right after it. If it
        // fails, both edits stay cleared.
        if (LinkQueryHasAlias(query_)) {
            DopLinkTfEdit->setText(alias + Text(TfEditMsg::DisplayOpen) + query_->Title() + Text(TfEditMsg::DisplayClose));
            SetCountLabels(true);
            DopLinkFieldEdit->setText(LinkQueryFieldText(*query_, field));
        }
        // Comes after the texts are set, because the enabling depends on whether DopLinkTfEdit is
        // empty.
        EnableQueryButtons();
        return;
    }
    TTfItem* item = alias.trimmed().isEmpty() ? nullptr : Form.Man.FindItem(alias.trimmed());
    if (alias.trimmed().isEmpty()) DopLinkTfEdit->clear();
    else DopLinkTfEdit->setText(item ? DisplayTextOf(item->TfAlias, item->Title) : alias + QStringLiteral(" - [???]"));
    if (field.trimmed().isEmpty()) {
        DopLinkFieldEdit->clear();
        // The table is read even though there is no field to show, so that a field can be chosen
        // and the filter formula can refer to the linked table.
        if (item) RunLinkHandler([&] { GetTblMan()->ReadTblInfo(item->TblAlias, linkTable_); });
        return;
    }
    if (item) {
        RunLinkHandler([&] { GetTblMan()->ReadTblInfo(item->TblAlias, linkTable_); });
        QString title;
        RunLinkHandler([&] { GetTfFieldTitle(*item, field, &title, &Form.Man, &linkTable_); });
        // A field whose title can't be found keeps its name and gets question marks in place of
        // the title.
        if (title.isEmpty()) title = QStringLiteral("???");
        DopLinkFieldEdit->setText(field + Text(TfEditMsg::DisplayOpen) + title + Text(TfEditMsg::DisplayClose));
    } else {
        DopLinkFieldEdit->setText(field + FieldTitleSuffix(linkTable_, field));
    }
}

// A form name of one source means nothing to the other, so switching drops the link, its field and
// the loaded query. The expression edits keep their texts.
void TTfEditCondLinks::DopTFormRBtnClick()
{
    SetCondLinkLabels(lsTableForm);
    Front->setCurrentWidget(ExprBox);
    DopFldLookupOptPage->setCurrentWidget(TabSheet1);
    DopLinkTfEdit->clear();
    DopLinkFieldEdit->clear();
    query_.reset();
    Change();
}

void TTfEditCondLinks::DopQFormRBtnClick()
{
    SetCondLinkLabels(lsQueryForm);
    Front->setCurrentWidget(DopQueryParamsBox);
    DopLinkTfEdit->clear();
    DopLinkFieldEdit->clear();
    query_.reset();
    SetCountLabels(false);
    // No query is chosen yet, so the whole box is disabled, labels included. Choosing one enables
    // it again through ShowCondLink and EnableQueryButtons.
    for (QWidget* w : DopQueryParamsBox->findChildren<QWidget*>()) w->setEnabled(false);
    Change();
}

// Chooses the linked form, or the linked query when the query source is selected. A cancelled
// choice leaves the link as it was and reports no change.
void TTfEditCondLinks::DopLinkTfBtnClick()
{
    if (Form.ReadOnly) return;
    DopLinkTfEdit->setFocus();
    if (DopQFormRBtn->isChecked()) {
        const TTfLinkQueries& library = TfLinkQueries();
        if (!library.Load || !library.ChooseRefBook) return;
        QString name = LinkNameOf(DopLinkTfEdit);
        if (!ChooseRefBookQuery(&Form, name) || name.isEmpty()) return;
        // Loaded into a local first, so a query that isn't found leaves the current one and its
        // display untouched. The value texts are empty because a newly chosen query has no values
        // entered yet.
        std::unique_ptr<TLinkQuery> loaded = library.Load(name, QString(), QString());
        if (!LinkQueryHasAlias(loaded)) {
            InfoBox(ApplicationTitle(), Text(kQueryNotFound));
            return;
        }
        // ShowCondLink reads query_, so the new query has to be in place before the call.
        query_ = std::move(loaded);
        ShowCondLink(name, QString());
        Change();
        return;
    }
    // The edit is blank while the choice runs; the old text is kept to put back on cancel.
    const QString old = DopLinkTfEdit->text();
    DopLinkTfEdit->clear();
    TTfItem* item = Form.Man.ChooseForm(&Form, Form.TfAliasEdit->text().trimmed(), QString());
    if (!item) {
        DopLinkTfEdit->setText(old);
        return;
    }
    // A form chosen for a condition always leaves its link field empty.
    ShowCondLink(item->TfAlias, QString());
    Change();
}

// The list to choose from depends on the link: the fields of the table form if it is found, the
// fields of the loaded query for the query source, otherwise the fields of the table last read
// into linkTable_. An empty result means nothing was chosen, and the edit is left alone.
void TTfEditCondLinks::DopLinkFieldBtnClick()
{
    if (Form.ReadOnly || !DopLinkFieldEdit->isEnabled()) return;
    const QString current = LinkNameOf(DopLinkFieldEdit);
    TTfItem* item = DopTFormRBtn->isChecked() ? Form.Man.FindItem(LinkNameOf(DopLinkTfEdit)) : nullptr;
    QString chosen;
    if (item) {
        QString description;
        const QString name = SelectTfFieldByAlias(*item, &description, &Form.Man, current, &Form);
        if (!name.trimmed().isEmpty()) chosen = name + Text(TfEditMsg::DisplayOpen) + description + Text(TfEditMsg::DisplayClose);
    } else if (DopQFormRBtn->isChecked()) {
        if (query_)
            if (const TQueryFieldRef* f = ChooseQueryField(&Form, query_->Fields())) chosen = LinkQueryFieldText(*query_, f->Name);
    } else if (const TTblField* f = SelectTblField(linkTable_, current, &Form)) {
        chosen = f->FieldName + FieldTitleSuffix(linkTable_, f->FieldName);
    }
    if (chosen.isEmpty()) return;
    DopLinkFieldEdit->setText(chosen);
    Change();
}

void TTfEditCondLinks::ExprWizardBtnClick(int which)
{
    QString formula = ExprEdit[which]->text();
    // The codes are those of CalcTypeCodes: a filter must be logical (3), while the key
    // restriction and the caption are character expressions (1).
    int kind = which == 1 ? 3 : 1;
    // Just the filter may refer to the linked table as well, and only once its description has
    // been read, which a non-empty alias shows.
    const TTblInfo* second = which == 1 && !linkTable_.Alias.isEmpty() ? &linkTable_ : nullptr;
    if (!Form.TblInfo.EditExpression(formula, kind, false, second)) return;
    ExprEdit[which]->setText(formula);
    Change();
}

// Checks one formula and compares its type with the one its place needs. An empty formula is
// accepted silently. On an error or a wrong type the focus goes back to the edit. Example: for
// which = 1 a valid formula of kind 1 passes CheckExpression but is refused, since 3 is wanted.
void TTfEditCondLinks::ExprCheckBtnClick(int which)
{
    const QString formula = ExprEdit[which]->text().trimmed();
    if (formula.isEmpty()) return;
    const int want = which == 1 ? 3 : 1;
    const TTblInfo* second = which == 1 && !linkTable_.Alias.isEmpty() ? &linkTable_ : nullptr;
    // Starts at -1, which matches neither wanted type, so "no errors" can't be reported unless the
    // check has set a kind.
    int kind = -1;
    if (!Form.TblInfo.CheckExpression(formula, &kind, false, second, nullptr)) {
        ExprEdit[which]->setFocus();
        return;
    }
    if (kind == want) {
        InfoBox(Text(TfColMsg::FormulaCheck), Text(TfColMsg::NoErrors));
        return;
    }
    ErrorBox(Text(TfEditMsg::ErrorCaption), WrongExprTypeText(Text(which == 1 ? kNotLogical : kNotString)));
    ExprEdit[which]->setFocus();
}

// Opens the editor for the parameter values or, with `macros`, for the macro values. It does
// nothing when the query has none of that sort, and a change is reported only if the editor
// returns true.
void TTfEditCondLinks::QParamsClick(bool macros)
{
    if (!query_ || (macros ? query_->MacroCount() : query_->ParamCount()) == 0) return;
    if (query_->EditValues(macros, Form.TblInfo, false, &Form)) Change();
}

void TTfEditCondLinks::QueryTestClick()
{
    if (LinkQueryHasAlias(query_)) query_->Test(nullptr);
}

// Edits the linked query, then loads it again even if its name stayed the same, because its
// definition may have changed. The form is marked modified here just for a new name, since the
// condition stores the name and not the definition.
void TTfEditCondLinks::QueryEditClick()
{
    const QString oldName = LinkNameOf(DopLinkTfEdit);
    QString newName = oldName;
    if (!EditLinkQuery(&Form, newName)) return;
    if (newName != oldName) Form.SetModified();
    // The values entered survive the edit.
    const bool tracking = Form.Tracking;
    // Switched off while the controls are refilled and put back to its former value at the end,
    // not simply to true, as it may already have been off.
    Form.Tracking = false;
    // The field and both value texts are taken before query_ is replaced: the values live in the
    // old query, and ShowCondLink clears the field edit before filling it again.
    const QString field = AliasOfDisplayText(DopLinkFieldEdit->text());
    const QString params = query_ ? query_->ValuesText(false) : QString();
    const QString macros = query_ ? query_->ValuesText(true) : QString();
    query_ = TfLinkQueries().Load(newName, params, macros);
    ShowCondLink(newName, field);
    EnableQueryButtons();
    Form.Tracking = tracking;
}
