/*
 * Edits the columns of a table form: a list of columns on the left and tabbed sub-pages that show
 * the one selected. SelectColumn loads a TTfColumn from Form.Info.Columns into the controls, and
 * ColumnPageExit checks the controls and writes them back, so it has to succeed before another row
 * is shown or the columns are reordered. shownRow_ names the column the controls belong to, while
 * selecting_ silences the list's handler during changes made by code. Form.Tracking is switched
 * off while controls are filled, so that loading is not taken for typing. InstallTfEditColumns
 * hooks the page into the editor's steps.
 */
#include "tableforms/forms/tf_edit_columns.h"

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/tf_edit_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_man.h"
#include "platform/base/string_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

using namespace TfColMsg;
using TfEditMsg::Text;

// The stored title uses semicolons as line breaks. One empty piece at the end is dropped, so
// "Сумма;руб;" shows two lines and not three; the size test keeps an empty title as a single empty
// line.
QString TitleToText(const QString& title)
{
    QStringList lines = title.split(u';');
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines.join(u'\n');
}

// The reverse of TitleToText. White space is cut from the end of each line while leading spaces
// and blank lines stay, so "Сумма  \n\nруб" is stored as "Сумма;;руб".
QString TextToTitle(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        int end = line.size();
        while (end > 0 && line.at(end - 1).isSpace()) --end;
        line.truncate(end);
    }
    return lines.join(u';');
}

// Anything that is not a whole int, including an empty text and a number too large for int, counts
// as 0: " 12 " gives 12, "12a" gives 0. Callers thus need no error path for widths and lengths.
int NumberOfEdit(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Two decimals give "0.00". Zero or a negative count gives an empty mask, and more than 25
// decimals are cut to 25 zeros.
QString DecimalMask(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(std::min(decimals, 25), u'0') : QString();
}

// Counts separators, not names: "A;B" gives 2, "A;" also gives 2 and an empty list gives 1.
// CheckColumn therefore tests for empty lists before it compares two counts.
int KeyPieceCount(const QString& list) { return static_cast<int>(list.count(u';')) + 1; }

namespace {

// The constructor gives the page this object name and Of searches by it, so the two must use the
// same constant.
const char ColumnsObject[] = "TfEditColumns";

// The name by which a column refers to its field. It is used both when FieldAlias is stored and
// when the combo is searched for it, so the fallback to the alias must stay the same on both
// sides.
QString FieldNameOf(const TTblField& f) { return f.FieldName.isEmpty() ? f.Alias : f.FieldName; }

}  // namespace

// A control's caption as the designer's captions file gives it: the comparison of table
// forms makes its labels of the same entries.
QString TfColCaption(const char* control)
{
    // The entry's key is "Tf." followed by the control's name, for example "Tf.ColWidthLabel".
    // Renaming a control's caption key here means renaming the entry as well.
    return TTblEditCaptions::Shipped().Caption(QStringLiteral("Tf.") + QLatin1String(control));
}

namespace {
const auto Cap = TfColCaption;

}  // namespace

// The page object is a child of the sheet and goes away with it, and it holds the form by
// reference, so the form must outlive it. The sub-pages are built before the signals are
// connected, because the handlers use controls from several of them. AddAllColBtn and
// ColFieldNameCmb are created here but kept in members of the form.
TTfEditColumns::TTfEditColumns(TTfEditForm& form, QWidget* sheet) : QObject(sheet), Form(form)
{
    setObjectName(QLatin1String(ColumnsObject));
    auto* layout = new QHBoxLayout(sheet);
    auto* listBox = Named(new QGroupBox(QStringLiteral(" Список колонок "), sheet), "ColListGrBx");
    auto* listLayout = new QGridLayout(listBox);
    ColumnList = Named(new QListWidget(listBox), "ColumnList");
    ColumnList->setMinimumWidth(170);
    listLayout->addWidget(ColumnList, 0, 0, 1, 2);
    // Puts the new button into the member passed by reference. Auto-default is switched off
    // because in a dialog Enter would otherwise press whichever of these buttons has the focus.
    auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = Named(new QPushButton(text, listBox), name);
        b->setAutoDefault(false);
        return b;
    };
    listLayout->addWidget(button(NewColBtn, "NewColBtn", QStringLiteral("&Новая")), 1, 0);
    listLayout->addWidget(button(DelColBtn, "DelColBtn", QStringLiteral("&Удалить")), 1, 1);
    listLayout->addWidget(button(Form.AddAllColBtn, "AddAllColBtn", QStringLiteral("&Добавить все")), 2, 0);
    listLayout->addWidget(button(DelAllColBtn, "DelAllColBtn", QStringLiteral("Удалить &все")), 2, 1);
    listLayout->addWidget(button(ColMovUpBtn, "ColMovUpBtn", QStringLiteral("▲")), 3, 0);
    listLayout->addWidget(button(ColMovDownBtn, "ColMovDownBtn", QStringLiteral("▼")), 3, 1);
    ColMovUpBtn->setToolTip(QStringLiteral("Переместить колонку вверх"));
    ColMovDownBtn->setToolTip(QStringLiteral("Переместить колонку вниз"));
    auto* fixedBox = Named(new QGroupBox(Cap("ColFixedGrBox"), listBox), "ColFixedGrBox");
    auto* fixedRow = new QHBoxLayout(fixedBox);
    FixedColEdit = Named(new QSpinBox(fixedBox), "FixedColEdit");
    fixedRow->addWidget(FixedColEdit);
    fixedRow->addStretch(1);
    listLayout->addWidget(fixedBox, 4, 0, 1, 2);
    layout->addWidget(listBox);

    ColumnPage = Named(new QTabWidget(sheet), "ColumnPage");
    ColumnPage->setUsesScrollButtons(false);
    // The sheet is created without a parent; addTab gives it to the tab widget. The order of the
    // calls below sets the tab indexes, and the description sheet has to come first because the
    // page-change handler starts from index 0.
    auto page = [&](QWidget*& w, const char* name, const QString& caption) {
        w = Named(new QWidget, name);
        ColumnPage->addTab(w, caption);
        return w;
    };
    BuildDefPage(page(ColDefSheet, "ColDefSheet", QStringLiteral("Описание колонки")));
    BuildViewPage(page(ColViewSheet, "ColViewSheet", QStringLiteral("Вид на экране")));
    BuildValidityPage(page(ColValidateSheet, "ColValidateSheet", QStringLiteral("Контроль валидности")));
    BuildLinkPage(page(ColLinkSheet, "ColLinkSheet", QStringLiteral("Связь со справочником")));
    BuildSpecPage(page(ColSpecSheet, "ColSpecSheet", QStringLiteral("Спец. настройка")));
    layout->addWidget(ColumnPage, 1);

    // The list has already moved when this signal arrives, but shownRow_ still names the column in
    // the controls. That column is stored first; if its check fails, the list is put back on the
    // old row and the controls stay as they are. The comparison with count() skips the store when
    // the shown row is no longer in the list.
    connect(ColumnList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (selecting_) return;
        if (shownRow_ >= 0 && shownRow_ != row && shownRow_ < ColumnList->count() && !ColumnPageExit()) {
            SelectRow(shownRow_);
            return;
        }
        SelectColumn();
    });
    // Lets eventFilter take Insert and Delete before the list handles them.
    ColumnList->installEventFilter(this);
    connect(NewColBtn, &QPushButton::clicked, this, &TTfEditColumns::NewColBtnClick);
    connect(DelColBtn, &QPushButton::clicked, this, &TTfEditColumns::DelColBtnClick);
    connect(Form.AddAllColBtn, &QPushButton::clicked, this, &TTfEditColumns::AddAllColBtnClick);
    connect(DelAllColBtn, &QPushButton::clicked, this, &TTfEditColumns::DelAllColBtnClick);
    connect(ColMovUpBtn, &QPushButton::clicked, this, &TTfEditColumns::ColMovUpBtnClick);
    connect(ColMovDownBtn, &QPushButton::clicked, this, &TTfEditColumns::ColMovDownBtnClick);
    // This runs for values set by code too, not just for the user's. Code that adjusts the spin
    // box therefore blocks its signals, as ShowColumns does, or switches Tracking off, as
    // UpdateFixedCols does.
    connect(FixedColEdit, &QSpinBox::valueChanged, this, [this](int value) {
        Form.Info.FixedCols = value;
        Form.SetModified();
    });
    connect(FixedColEdit, &QSpinBox::editingFinished, this, &TTfEditColumns::UpdateFixedCols);
    // A column may be shown in the reference-book mode only while the form serves as one.
    connect(Form.CanLookup, &QCheckBox::clicked, this, [this] {
        // The clicked signal is not sent by setChecked, so EnableColumnControls applies the same
        // condition itself when a column is shown.
        if (EditorOn) ColLookupVisibleChkBx->setEnabled(Form.CanLookup->isChecked());
    });
    // Leaving "Описание колонки" is refused while the description has no column.
    auto last = std::make_shared<int>(0);
    // The signal comes after the page has changed, so a refusal is carried out by switching back.
    // `last` holds the index of the last accepted page and is shared by the copies of the lambda,
    // which keeps it alive as long as the connection. Example: going from page 0 to page 2 is
    // refused, `last` stays 0 and index 0 is set again with signals blocked, so the handler does
    // not run for the return.
    connect(ColumnPage, &QTabWidget::currentChanged, this, [this, last](int index) {
        if (index == *last) return;
        if (!Form.ColumnPageChanging(ColumnPage->widget(*last))) {
            QSignalBlocker block(ColumnPage);
            ColumnPage->setCurrentIndex(*last);
            return;
        }
        *last = index;
    });
}

// Gives null when the columns page has not been built for this form, and the installed steps test
// for that.
TTfEditColumns* TTfEditColumns::Of(TTfEditForm& form)
{
    return form.findChild<TTfEditColumns*>(QLatin1String(ColumnsObject));
}

// The boxes for all the kinds are created at once and ShowKindGroup later shows the one that fits.
// The choosing signals used here, clicked, activated and textEdited, come from the user alone, so
// filling the controls from a column does not set them off.
void TTfEditColumns::BuildDefPage(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    auto* nameRow = new QFormLayout;
    ColNameEdit = Named(new QLineEdit(sheet), "ColNameEdit");
    nameRow->addRow(Cap("ColNameLabel"), ColNameEdit);
    v->addLayout(nameRow);
    auto* kindBox = Named(new QGroupBox(Cap("GroupBox13"), sheet), "KindGrBx");
    auto* kindLayout = new QGridLayout(kindBox);
    // The position in this array is the value stored in TTfColumn::Kind: 0 table field, 1
    // calculated, 2 looked up, 3 decoded from a value list. Reordering the names would change the
    // meaning of stored columns. In the two-by-two grid, kind 3 lands in row 1, column 1.
    const char* names[4] = {"TblFieldRbtn", "CalcFieldRbtn", "LookupFieldRbtn", "DictionaryRBtn"};
    for (int k = 0; k < 4; ++k) {
        KindRbtn[k] = Named(new QRadioButton(Cap(names[k]), kindBox), names[k]);
        kindLayout->addWidget(KindRbtn[k], k / 2, k % 2);
        connect(KindRbtn[k], &QRadioButton::clicked, this, [this, k] { KindClicked(k); });
    }
    v->addWidget(kindBox);

    TblFieldGrBx = Named(new QGroupBox(Text(ForTableField), sheet), "TblFieldGrBx");
    auto* tf = new QFormLayout(TblFieldGrBx);
    Form.ColFieldNameCmb = Named(new QComboBox(TblFieldGrBx), "ColFieldNameCmb");
    Form.ColFieldNameCmb->setMinimumContentsLength(30);
    tf->addRow(Cap("ColFieldNameLabel"), Form.ColFieldNameCmb);
    ReadOnlyChkBx = Named(new QCheckBox(Cap("ReadOnlyChkBx"), TblFieldGrBx), "ReadOnlyChkBx");
    LVChkBx = Named(new QCheckBox(Cap("LVChkBx"), TblFieldGrBx), "LVChkBx");
    tf->addRow(ReadOnlyChkBx);
    tf->addRow(LVChkBx);
    connect(Form.ColFieldNameCmb, &QComboBox::activated, this, &TTfEditColumns::SelectColFieldName);
    v->addWidget(TblFieldGrBx);

    CalcFieldGrBx = Named(new QGroupBox(Cap("CalcFieldGrBx"), sheet), "CalcFieldGrBx");
    auto* cg = new QGridLayout(CalcFieldGrBx);
    FldCalcExprEdit = Named(new QLineEdit(CalcFieldGrBx), "FldCalcExprEdit");
    FldCalcExprWizardBtn = Named(new QPushButton(QStringLiteral("Конструктор"), CalcFieldGrBx), "FldCalcExprWizardBtn");
    FldCalcExprCheckBtn = Named(new QPushButton(QStringLiteral("Проверить"), CalcFieldGrBx), "FldCalcExprCheckBtn");
    FldCalcExprWizardBtn->setAutoDefault(false);
    FldCalcExprCheckBtn->setAutoDefault(false);
    cg->addWidget(FldCalcExprEdit, 0, 0, 1, 3);
    cg->addWidget(FldCalcExprWizardBtn, 1, 1);
    cg->addWidget(FldCalcExprCheckBtn, 1, 2);
    cg->addWidget(new QLabel(Cap("FldCalcTypeLabel"), CalcFieldGrBx), 2, 0);
    FldCalcTypeCmb = Named(new QComboBox(CalcFieldGrBx), "FldCalcTypeCmb");
    // The combo is filled from CalcTypeCodes, and its current index is later used to index that
    // same table. Sorting the combo or adding items to it would make StoreColumnKind store the
    // wrong code.
    FillComboFromTable(CalcTypeCodes, FldCalcTypeCmb);
    cg->addWidget(FldCalcTypeCmb, 2, 1, 1, 2);
    FldCalcLenLabel = Named(new QLabel(Cap("FldCalcLenLabel"), CalcFieldGrBx), "FldCalcLenLabel");
    FldCalcLenEdit = Named(new QLineEdit(CalcFieldGrBx), "FldCalcLenEdit");
    cg->addWidget(FldCalcLenLabel, 3, 0);
    cg->addWidget(FldCalcLenEdit, 3, 1, 1, 2);
    connect(FldCalcTypeCmb, &QComboBox::activated, this, &TTfEditColumns::FldCalcTypeChange);
    connect(FldCalcExprWizardBtn, &QPushButton::clicked, this, &TTfEditColumns::FldCalcExprWizardBtnClick);
    connect(FldCalcExprCheckBtn, &QPushButton::clicked, this, &TTfEditColumns::FldCalcExprCheckBtnClick);
    v->addWidget(CalcFieldGrBx);

    LookupFieldGrBx = Named(new QGroupBox(Cap("LookupFieldGrBx"), sheet), "LookupFieldGrBx");
    auto* lg = new QGridLayout(LookupFieldGrBx);
    LookupFieldTblEdit = Named(new QLineEdit(LookupFieldGrBx), "LookupFieldTblEdit");
    LookupFieldTblBtn = Named(new QPushButton(Text(TfEditMsg::ChooserBtn), LookupFieldGrBx), "LookupFieldTblBtn");
    LookupFieldTblBtn->setAutoDefault(false);
    KeyFieldsEdit = Named(new QLineEdit(LookupFieldGrBx), "KeyFieldsEdit");
    LookupKeyFieldsEdit = Named(new QLineEdit(LookupFieldGrBx), "LookupKeyFieldsEdit");
    LookupResultFieldCmb = Named(new QComboBox(LookupFieldGrBx), "LookupResultFieldCmb");
    lg->addWidget(new QLabel(QStringLiteral("Таблица:"), LookupFieldGrBx), 0, 0);
    lg->addWidget(LookupFieldTblEdit, 0, 1);
    lg->addWidget(LookupFieldTblBtn, 0, 2);
    lg->addWidget(new QLabel(Cap("KeyFieldsLabel"), LookupFieldGrBx), 1, 0);
    lg->addWidget(KeyFieldsEdit, 1, 1, 1, 2);
    lg->addWidget(new QLabel(Cap("LookupKeyFieldsLabel"), LookupFieldGrBx), 2, 0);
    lg->addWidget(LookupKeyFieldsEdit, 2, 1, 1, 2);
    lg->addWidget(new QLabel(Cap("LookupResultFieldLabel"), LookupFieldGrBx), 3, 0);
    lg->addWidget(LookupResultFieldCmb, 3, 1, 1, 2);
    // The form is marked as changed only when the chooser returned something, so a cancelled
    // choice leaves it alone.
    Form.AddChooser(KeyFieldsEdit, [this] {
        if (Form.ChooseTblField(KeyFieldsEdit, false).size()) Form.SetModified();
    });
    v->addWidget(LookupFieldGrBx);
    v->addStretch(1);

    // Unlike the edits below, this one listens to textChanged, which setText sends as well.
    // SetColName tells the two cases apart by the focus.
    connect(ColNameEdit, &QLineEdit::textChanged, this, &TTfEditColumns::SetColName);
    for (QLineEdit* e : {FldCalcExprEdit, FldCalcLenEdit, LookupFieldTblEdit, KeyFieldsEdit, LookupKeyFieldsEdit})
        connect(e, &QLineEdit::textEdited, &Form, &TTfEditForm::TfDataChanged);
    for (QCheckBox* c : {ReadOnlyChkBx, LVChkBx}) connect(c, &QCheckBox::clicked, &Form, &TTfEditForm::TfDataChanged);
    connect(LookupResultFieldCmb, &QComboBox::activated, &Form, &TTfEditForm::TfDataChanged);
}

// The alignment combo follows the same rule as the calculation types: its index is used directly
// as an index into AlignCodes.
void TTfEditColumns::BuildViewPage(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    auto* top = new QFormLayout;
    ColWidthEdit = Named(new QLineEdit(sheet), "ColWidthEdit");
    ColAlignCmb = Named(new QComboBox(sheet), "ColAlignCmb");
    FillComboFromTable(AlignCodes, ColAlignCmb);
    top->addRow(Cap("ColWidthLabel"), ColWidthEdit);
    top->addRow(Cap("ColAlignLabel"), ColAlignCmb);
    v->addLayout(top);
    auto* titleBox = Named(new QGroupBox(Cap("ColTitleGrBox"), sheet), "ColTitleGrBx");
    auto* tg = new QGridLayout(titleBox);
    ColTitleEdit = Named(new QPlainTextEdit(titleBox), "ColTitleEdit");
    ColTitleEdit->setMaximumHeight(80);
    tg->addWidget(ColTitleEdit, 0, 0, 1, 3);
    ColTitleAlignLeftRbtn = Named(new QRadioButton(Cap("ColTitleAlignLeftRbtn"), titleBox), "ColTitleAlignLeftRbtn");
    ColTitleAlignCenterRbtn = Named(new QRadioButton(Cap("ColTitleAlignCenterRbtn"), titleBox), "ColTitleAlignCenterRbtn");
    ColTitleAlignRightRbtn = Named(new QRadioButton(Cap("ColTitleAlignRightRbtn"), titleBox), "ColTitleAlignRightRbtn");
    tg->addWidget(ColTitleAlignLeftRbtn, 1, 0);
    tg->addWidget(ColTitleAlignCenterRbtn, 1, 1);
    tg->addWidget(ColTitleAlignRightRbtn, 1, 2);
    v->addWidget(titleBox);
    auto* masks = Named(new QGroupBox(Cap("GroupBox8"), sheet), "ColFormatGrBx");
    auto* mf = new QFormLayout(masks);
    ColFormatEdit = Named(new QLineEdit(masks), "ColFormatEdit");
    ColFormatForNullEdit = Named(new QLineEdit(masks), "ColFormatForNullEdit");
    ColFormatForNegEdit = Named(new QLineEdit(masks), "ColFormatForNegEdit");
    mf->addRow(Cap("ColFormatLabel"), ColFormatEdit);
    mf->addRow(Cap("ColFormatForNullLabel"), ColFormatForNullEdit);
    mf->addRow(Cap("ColFormatForNegLabel"), ColFormatForNegEdit);
    v->addWidget(masks);
    auto* edit = new QFormLayout;
    ColEditFormatEdit = Named(new QLineEdit(sheet), "ColEditFormatEdit");
    edit->addRow(Cap("ColEditFormatLabel"), ColEditFormatEdit);
    v->addLayout(edit);
    ColLookupVisibleChkBx = Named(new QCheckBox(Cap("ColLookupVisibleChkBx"), sheet),
                                  "ColLookupVisibleChkBx");
    ColHiddenChkBx = Named(new QCheckBox(Cap("ColHiddenChkBx"), sheet), "ColHiddenChkBx");
    v->addWidget(ColLookupVisibleChkBx);
    v->addWidget(ColHiddenChkBx);
    v->addStretch(1);
    for (QRadioButton* r : {ColTitleAlignLeftRbtn, ColTitleAlignCenterRbtn, ColTitleAlignRightRbtn})
        connect(r, &QRadioButton::clicked, this, [this] {
            SetColTitleAlign();
            Form.SetModified();
        });
    // QPlainTextEdit has no signal for typed changes alone, so this one also arrives when the
    // title is filled by code. ColTitleChanged relies on Form.Tracking to ignore those cases.
    connect(ColTitleEdit, &QPlainTextEdit::textChanged, this, &TTfEditColumns::ColTitleChanged);
    for (QLineEdit* e : {ColWidthEdit, ColFormatEdit, ColFormatForNullEdit, ColFormatForNegEdit, ColEditFormatEdit})
        connect(e, &QLineEdit::textEdited, &Form, &TTfEditForm::TfDataChanged);
    connect(ColAlignCmb, &QComboBox::activated, &Form, &TTfEditForm::TfDataChanged);
    for (QCheckBox* c : {ColLookupVisibleChkBx, ColHiddenChkBx})
        connect(c, &QCheckBox::clicked, &Form, &TTfEditForm::TfDataChanged);
}

// The link sheet's controls belong to TTfEditLinks. The two pointers copied here are the same
// widgets, used by CheckColumn and EnableColumnControls, so they can be read only after Links has
// been built.
void TTfEditColumns::BuildLinkPage(QWidget* sheet)
{
    Links = new TTfEditLinks(*this, sheet);
    LinkTypeCmb = Links->LinkTypeCmb;
    LookupGroupNoEdit = Links->LookupGroupNoEdit;
}

void TTfEditColumns::BuildSpecPage(QWidget* sheet)
{
    auto* v = new QVBoxLayout(sheet);
    auto* events = Named(new QGroupBox(QStringLiteral("События, обрабатываемые программистом"), sheet), "EventsGrBx");
    auto* ev = new QVBoxLayout(events);
    CallLookupEvent = Named(new QCheckBox(Cap("CallLookupEvent"), events), "CallLookupEvent");
    FieldChangeEvent =
        Named(new QCheckBox(Cap("FieldChangeEvent"), events), "FieldChangeEvent");
    FieldValidateEvent =
        Named(new QCheckBox(Cap("FieldValidateEvent"), events), "FieldValidateEvent");
    // This box also affects the check of a calculated column: while it is ticked, CheckColumn
    // accepts an empty formula.
    FieldCalcEvent = Named(new QCheckBox(Cap("FieldCalcEvent"), events), "FieldCalcEvent");
    for (QCheckBox* c : {CallLookupEvent, FieldChangeEvent, FieldValidateEvent, FieldCalcEvent}) {
        ev->addWidget(c);
        connect(c, &QCheckBox::clicked, &Form, &TTfEditForm::TfDataChanged);
    }
    v->addWidget(events);
    auto* f = new QFormLayout;
    CustCalcFieldNameEdit = Named(new QLineEdit(sheet), "CustCalcFieldNameEdit");
    f->addRow(Cap("CustCalcFieldNameLabel"), CustCalcFieldNameEdit);
    connect(CustCalcFieldNameEdit, &QLineEdit::textEdited, &Form, &TTfEditForm::TfDataChanged);
    v->addLayout(f);
    v->addStretch(1);
}

// Goes by shownRow_ and not by the list's current row, because during a row change the list
// already points at the new column while the controls still hold the old one. Callers take null to
// mean that no column is shown.
TTfColumn* TTfEditColumns::Current() const { return Form.Info.Columns.GetItem(shownRow_); }

// The combo's items carry pointers to field descriptions, not copies, so the descriptions must
// live as long as the items do. Null means that nothing is selected.
const TTblField* TTfEditColumns::SelectedField() const
{
    QComboBox* combo = Form.ColFieldNameCmb;
    if (combo->currentIndex() < 0) return nullptr;
    return static_cast<const TTblField*>(combo->currentData().value<const void*>());
}

// Moves the selection without storing the old column or loading the new one. A caller that wants
// the controls to follow calls SelectColumn afterwards.
void TTfEditColumns::SelectRow(int row)
{
    selecting_ = true;
    ColumnList->setCurrentRow(row);
    selecting_ = false;
}

// Rebuilds the page from Form.Info without storing what the controls held, so unsaved input must
// be stored before this is called.
void TTfEditColumns::ShowColumns()
{
    selecting_ = true;
    ColumnList->clear();
    for (const auto& c : Form.Info.Columns) ColumnList->addItem(c->ColName);
    selecting_ = false;
    // No column counts as shown from here on, so the old controls cannot be written into one of
    // the new columns.
    shownRow_ = -1;
    // Signals are blocked because a lower maximum can change the value, and the handler would then
    // write that into FixedCols before it has been read. The maximum goes first, as otherwise the
    // value would be cut to the previous form's limit.
    FixedColEdit->blockSignals(true);
    FixedColEdit->setMaximum(std::max(0, Form.Info.Columns.Count() - 1));
    FixedColEdit->setValue(Form.Info.FixedCols);
    FixedColEdit->blockSignals(false);
    UpdateFixedCols();
    // The editor's state is applied afresh, with the description's own "использование в
    // качестве справочника".
    EditorOn = ColumnList->count() == 0;
    // EditorOn now holds the opposite of the state wanted, which gets past the early return in
    // EnableColumnControls. With three columns it is false and SelectColumn turns the controls on;
    // with none it is true and the call below clears and disables them.
    if (ColumnList->count() > 0) {
        SelectRow(0);
        SelectColumn();
    } else {
        EnableColumnControls(false);
    }
}

// Works on children at any depth, so boxes within the sheet are covered. Plain-text edits are not
// among the types handled, which is why EnableColumnControls clears ColTitleEdit separately.
void TTfEditColumns::ClearSheet(QWidget* sheet)
{
    for (auto* e : sheet->findChildren<QLineEdit*>()) e->clear();
    for (auto* c : sheet->findChildren<QComboBox*>()) c->setCurrentIndex(-1);
    for (auto* c : sheet->findChildren<QCheckBox*>()) c->setChecked(false);
    for (auto* r : sheet->findChildren<QRadioButton*>()) {
        // Qt does not let the checked button of an exclusive group be unchecked by
        // setChecked(false), so exclusivity is lifted for that moment.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

// Switches the page between "a column is shown" and "no column". It does nothing when the state is
// already right, so moving from one column to the next does not clear the sheets.
void TTfEditColumns::EnableColumnControls(bool on)
{
    if (EditorOn == on) return;
    EditorOn = on;
    if (!on) {
        ClearSheet(ColDefSheet);
        ClearSheet(ColViewSheet);
        ClearSheet(ColValidateSheet);
        ClearSheet(ColSpecSheet);
        ColTitleEdit->clear();
        // ClearSheet leaves no uniqueness button checked, and StoreColumnKind would read that as
        // 2, since it tests for "none" and "yes" and takes the rest as a warning. "None" is
        // therefore checked again.
        ColUniqNoneRbtn->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(ReadOnlyChkBx), static_cast<QWidget*>(ColUniqNoneRbtn),
                           static_cast<QWidget*>(ColUniqYesRbtn), static_cast<QWidget*>(ColUniqWarnRbtn),
                           static_cast<QWidget*>(ColRangeChkBx), static_cast<QWidget*>(ColVerifyExprChkBx)})
            w->setEnabled(false);
        Links->SwitchOff();
    }
    QList<QWidget*> follow = {ColNameEdit,        ColAlignCmb,          ColWidthEdit,        ColTitleEdit,
                              ColTitleAlignLeftRbtn, ColTitleAlignCenterRbtn, ColTitleAlignRightRbtn,
                              ColFormatEdit,      ColFormatForNullEdit, ColFormatForNegEdit, ColEditFormatEdit,
                              ColHiddenChkBx,     ColRangeGrBox,        ColUniqGrBox,        ColVerifyExprGrBox,
                              CallLookupEvent,    FieldChangeEvent,     FieldValidateEvent,  FieldCalcEvent,
                              CustCalcFieldNameEdit, LinkTypeCmb,       Links->LinkTypeLabel};
    for (QRadioButton* r : KindRbtn) follow << r;
    for (QWidget* w : follow) w->setEnabled(on);
    // Needs both a shown column and a form that serves as a reference book.
    ColLookupVisibleChkBx->setEnabled(on && Form.CanLookup->isChecked());
    // In read-only mode these buttons are left as SetReadOnly set them. NewColBtn is not in the
    // list because it must remain usable when there are no columns yet.
    if (!Form.ReadOnly)
        for (QWidget* w : {DelColBtn, DelAllColBtn, ColMovUpBtn, ColMovDownBtn}) w->setEnabled(on);
}

// Ignores case and takes the first match. An empty or unknown name leaves the combo with no
// selection, which CheckColumn then reports for a table field if the combo has items.
void TTfEditColumns::SelectFieldByName(const QString& name)
{
    QComboBox* combo = Form.ColFieldNameCmb;
    combo->setCurrentIndex(-1);
    if (name.isEmpty()) return;
    for (int i = 0; i < combo->count(); ++i) {
        const auto* f = static_cast<const TTblField*>(combo->itemData(i).value<const void*>());
        if (f && FieldNameOf(*f).compare(name, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Loads the list's current column into the controls. shownRow_ is set first because Current and,
// through it, KindClicked depend on it. Nothing is stored here, so callers must already have dealt
// with the previous column.
void TTfEditColumns::SelectColumn()
{
    shownRow_ = ColumnList->currentRow();
    TTfColumn* c = Current();
    if (!c) return;
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    EnableColumnControls(true);
    ColNameEdit->setText(c->ColName);
    for (QRadioButton* r : KindRbtn) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    Links->ClearParked();
    // A stored kind above 3 is treated as 3. For a value of 5, KindClicked finds a difference,
    // StoreColumnKind has no case for 5 and writes nothing, and the column's kind becomes 3.
    const int kind = std::min<int>(c->Kind, 3);
    KindRbtn[kind]->setChecked(true);
    // setChecked does not send clicked, so the handler is called directly. Here the kind normally
    // equals the column's own, so nothing is taken from the controls, which still show the
    // previous column.
    KindClicked(kind);
    // Stored codes are 0 left, 1 right and anything else centre; ColumnPageExit writes centre as
    // 2.
    QRadioButton* titleAlign = c->TitleAlign == 0   ? ColTitleAlignLeftRbtn
                               : c->TitleAlign == 1 ? ColTitleAlignRightRbtn
                                                    : ColTitleAlignCenterRbtn;
    titleAlign->setChecked(true);
    SetColTitleAlign();
    ColTitleEdit->setPlainText(TitleToText(c->ColTitle));
    // A column that already has a title is treated as having one of its own, so changing the name
    // does not overwrite it. The assignment stands after the text is set and depends on Tracking
    // being off, as ColTitleChanged would otherwise set the flag for an empty title too.
    TitleEdited = !c->ColTitle.isEmpty();
    SelectComboByCode(AlignCodes, ColAlignCmb, c->Align);
    // A width of zero or less is shown as an empty edit, which NumberOfEdit reads back as 0.
    ColWidthEdit->setText(c->Width > 0 ? QString::number(c->Width) : QString());
    ColLookupVisibleChkBx->setChecked(c->LookupVisible);
    ColHiddenChkBx->setChecked(c->Hidden);
    ColFormatEdit->setText(c->Format);
    ColFormatForNullEdit->setText(c->FormatForNull);
    ColFormatForNegEdit->setText(c->FormatForNeg);
    ColEditFormatEdit->setText(c->EditFormat);
    CallLookupEvent->setChecked(c->CallLookupHandled);
    FieldChangeEvent->setChecked(c->FieldChangeHandled);
    FieldValidateEvent->setChecked(c->FieldValidateHandled);
    // EnableColumnControls enables controls without regard to read-only mode, so the restrictions
    // are applied again after loading.
    if (Form.ReadOnly) SetReadOnly();
    Form.Tracking = tracking;
}

// Kinds 0 and 3 both choose a table field and share one box, told apart by its title.
void TTfEditColumns::ShowKindGroup(int kind)
{
    TblFieldGrBx->setVisible(kind == 0 || kind == 3);
    CalcFieldGrBx->setVisible(kind == 1);
    LookupFieldGrBx->setVisible(kind == 2);
    if (kind == 0) TblFieldGrBx->setTitle(Text(ForTableField));
    if (kind == 3) TblFieldGrBx->setTitle(Text(ForDecodedField));
}

// Shows the lookup table and fills the combo with its fields. An empty or unknown table leaves
// both empty, and the result field and key edit stay disabled, as KindClicked left them, until the
// fields have been read.
void TTfEditColumns::FillLookupResult(const QString& table, const QString& result)
{
    LookupResultFieldCmb->clear();
    LookupFieldTblEdit->clear();
    TTblItem* item = table.isEmpty() ? nullptr : GetTblMan()->FindItem(table);
    if (!item) return;
    LookupFieldTblEdit->setText(DisplayTextOf(item->Alias(), item->Info.Caption));
    // When the description cannot be read, the table's name remains visible but there are no
    // fields to choose from, so CheckColumn will ask for a result field.
    try {
        GetTblMan()->ReadTblInfo(item->Alias(), lookupTable_);
    } catch (const std::exception&) {
        return;
    }
    TStringList list;
    lookupTable_.FillFieldList(&list, true);
    for (int i = 0; i < list.Count(); ++i) {
        // The item's data is the field's name as text and not a pointer, so the combo stays valid
        // when lookupTable_ is read again for another table.
        const auto* f = static_cast<const TTblField*>(list.Objects(i));
        LookupResultFieldCmb->addItem(list.Strings(i), f ? FieldNameOf(*f) : QString());
    }
    // MatchFixedString compares without regard to case. An unknown result field gives -1, that is,
    // no selection.
    LookupResultFieldCmb->setCurrentIndex(LookupResultFieldCmb->findData(result, Qt::UserRole, Qt::MatchFixedString));
    LookupResultFieldCmb->setEnabled(!Form.ReadOnly);
    LookupKeyFieldsEdit->setEnabled(!Form.ReadOnly);
}

// Runs for a click on a kind button and also from SelectColumn. It fits the controls on all the
// sub-pages to the kind and fills the ones that depend on it from the column.
void TTfEditColumns::KindClicked(int kind)
{
    TTfColumn* c = Current();
    ShowKindGroup(kind);
    if (!c) return;
    const bool on = !Form.ReadOnly;
    const bool tracking = Form.Tracking;
    // On a real change the controls of the old kind are kept in the column before they are
    // refilled, so a formula "A+B" comes back after switching to a table field and then to
    // calculated again. The store must precede the assignment, because StoreColumnKind chooses
    // what to save by the old Kind.
    if (c->Kind != kind) {
        StoreColumnKind(*c);
        c->Kind = static_cast<quint8>(kind);
    }
    Form.Tracking = false;
    if (kind == 0 || kind == 3) {
        Form.ColFieldNameCmb->setEnabled(on);
        SelectFieldByName(c->FieldAlias);
    }
    ReadOnlyChkBx->setVisible(kind != 3);
    LVChkBx->setVisible(kind == 3);
    // Calculated and looked-up columns show a ticked, disabled box, as they are stored as
    // read-only. For kind 3 the column's ReadOnly field is shown by LVChkBx instead.
    ReadOnlyChkBx->setEnabled(kind == 0 && on);
    ReadOnlyChkBx->setChecked(kind == 0 ? c->ReadOnly : true);
    if (kind == 3) LVChkBx->setChecked(c->ReadOnly);
    if (kind == 1) {
        FldCalcExprEdit->setText(c->Formula);
        FldCalcExprEdit->setEnabled(on);
        FldCalcExprWizardBtn->setEnabled(on);
        FldCalcExprCheckBtn->setEnabled(on);
        FldCalcTypeCmb->setEnabled(on);
        SelectComboByCode(CalcTypeCodes, FldCalcTypeCmb, c->CalcType);
        // Must come before the length is set, since it decides whether the length edit is enabled
        // and clears it when the type has no length.
        FldCalcTypeChange();
        if (FldCalcLenEdit->isEnabled()) FldCalcLenEdit->setText(QString::number(c->CalcLen));
    }
    if (kind == 2) {
        LookupFieldTblEdit->setEnabled(on);
        LookupFieldTblBtn->setEnabled(on);
        // Both are disabled first and are enabled again by FillLookupResult once the table's
        // fields have been read.
        LookupKeyFieldsEdit->setEnabled(false);
        LookupResultFieldCmb->setEnabled(false);
        FillLookupResult(c->LookupTable, c->LookupResultField);
        LookupKeyFieldsEdit->setText(c->LookupKeyFields);
        KeyFieldsEdit->setEnabled(on);
        KeyFieldsEdit->setText(c->KeyFields);
    }
    // The validity sub-page serves table fields only; another kind clears it.
    if (kind == 0) {
        ColValidateSheet->setEnabled(on);
        ShowValidity(*c);
        ColUniqGrBox->setVisible(true);
    } else {
        ClearSheet(ColValidateSheet);
        // As in EnableColumnControls, a button must stay checked here, or the column would be
        // stored with uniqueness 2.
        ColUniqNoneRbtn->setChecked(true);
        ColValidateSheet->setEnabled(false);
    }
    Links->ShowForKind(*c, kind);
    CustCalcFieldNameEdit->setEnabled(true);
    // The name is shown for every kind except 0, which matches ColumnPageExit, where it is stored
    // under the same condition.
    CustCalcFieldNameEdit->setText(kind == 0 ? QString() : c->CalcFieldName);
    FieldCalcEvent->setEnabled(kind != 3);
    FieldCalcEvent->setChecked(kind == 1 && c->CalcHandled);
    for (QCheckBox* e : {CallLookupEvent, FieldChangeEvent, FieldValidateEvent}) {
        e->setEnabled(kind == 0 || kind == 2);
        if (kind == 1 || kind == 3) e->setChecked(false);
    }
    // A decoded column needs a field with a value list. If the selected field has none, the user
    // is told and the choice moves to a field that has one.
    if (kind == 3) {
        if (!SelectedField()) {
            LVChkBx->setChecked(false);
        } else if (!FieldNameOf(*SelectedField()).isEmpty() && !SelectedField()->HasValueList) {
            ErrorBox(Text(TfEditMsg::ErrorCaption), Text(NoValueList));
            SelectLastListField();
        }
    }
    // Tracking is restored before SetModified is called. When SelectColumn is the caller, the
    // restored value is still "off", so the call is made in the loading state.
    Form.Tracking = tracking;
    Form.SetModified();
}

// Picks the last suitable field in the combo's order, or clears the selection when there is none.
// Setting the index does not send activated, so SelectColFieldName is not called again.
void TTfEditColumns::SelectLastListField()
{
    QComboBox* combo = Form.ColFieldNameCmb;
    int last = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const auto* f = static_cast<const TTblField*>(combo->itemData(i).value<const void*>());
        if (f && f->HasValueList) last = i;
    }
    combo->setCurrentIndex(last);
}

// Copies from the controls the fields that belong to c.Kind and leaves those of other kinds
// untouched. The controls must still show this column in that kind; c.Kind itself is the caller's
// to set.
void TTfEditColumns::StoreColumnKind(TTfColumn& c)
{
    switch (c.Kind) {
    case 0:
        c.FieldAlias = SelectedField() ? FieldNameOf(*SelectedField()) : QString();
        // 0 no check, 1 must be unique, 2 warning. The last is what remains when neither of the
        // other two buttons is checked.
        c.Uniq = ColUniqNoneRbtn->isChecked() ? 0 : ColUniqYesRbtn->isChecked() ? 1 : 2;
        c.ReadOnly = ReadOnlyChkBx->isChecked();
        // The validity checks as typed, so that switching back to a table field shows them
        // again; a check that is off has its texts parked in the column already.
        if (c.Uniq != 0) c.UniqErrorMsg = UniqErrorMsgEdit->text();
        c.RangeCheck = ColRangeChkBx->isChecked();
        if (c.RangeCheck) {
            c.RangeBegin = ColRangeBeginEdit->text();
            c.RangeEnd = ColRangeEndEdit->text();
            c.RangeErrorMsg = RangeCheckErrorMsgEdit->text();
        }
        c.VerifyCheck = ColVerifyExprChkBx->isChecked();
        if (c.VerifyCheck) {
            c.VerifyExpr = ColVerifyExprEdit->text();
            c.VerifyErrMsg = ColVerifyErrMsgEdit->text();
        }
        break;
    case 1: {
        c.Formula = FldCalcExprEdit->text();
        const int i = FldCalcTypeCmb->currentIndex();
        // Turns the combo's index into the table's code; no selection is stored as 0.
        c.CalcType = static_cast<quint8>(i >= 0 ? CalcTypeCodes[i].Code : 0);
        c.CalcLen = NumberOfEdit(FldCalcLenEdit->text());
        c.CalcFieldName = CustCalcFieldNameEdit->text();
        c.CalcHandled = FieldCalcEvent->isChecked();
        break;
    }
    case 2:
        // The edit may hold the display text made from alias and caption, so the alias is taken
        // out of it. If that gives nothing, the typed text itself is kept as the table's name.
        c.LookupTable = TTfEditForm::AliasOfDisplayText(LookupFieldTblEdit->text());
        if (c.LookupTable.isEmpty()) c.LookupTable = LookupFieldTblEdit->text().trimmed();
        c.KeyFields = KeyFieldsEdit->text();
        c.LookupKeyFields = LookupKeyFieldsEdit->text();
        c.LookupResultField = LookupResultFieldCmb->currentIndex() >= 0 ? LookupResultFieldCmb->currentData().toString()
                                                                        : QString();
        break;
    case 3:
        c.FieldAlias = SelectedField() ? FieldNameOf(*SelectedField()) : QString();
        // For this kind ReadOnly carries the state of LVChkBx, the same field that kind 0 fills
        // from ReadOnlyChkBx.
        c.ReadOnly = LVChkBx->isChecked();
        break;
    default: break;
    }
}

// Callers here compare the answer with mrYes and pass mrNo as the default, so anything but a clear
// yes leaves the data unchanged.
int TTfEditColumns::AskYesNo(const char16_t* caption, const QString& text, int defaultAnswer)
{
    return GetPrompts().Message(TMsgKind::Confirmation, Text(caption), text, mbYes | mbNo, defaultAnswer);
}

// Shows the fault with its control in view and returns false, so that CheckColumn can return the
// result directly. The sheet and the focus are set again after ShowFault, so the user ends up at
// the control in question whatever page that call left in front.
bool TTfEditColumns::Fail(const char16_t* message, QWidget* sheet, QWidget* control)
{
    ColumnPage->setCurrentWidget(sheet);
    TTfEditFault fault;
    fault.Message = Text(message);
    fault.Page = TfEditMsg::pgColumns;
    fault.Control = control->objectName();
    Form.ShowFault(fault);
    ColumnPage->setCurrentWidget(sheet);
    control->setFocus();
    return false;
}

// Reads the controls and stores nothing, stopping at the first fault. With no column shown, with
// the editor off or in read-only mode there is nothing to check and it returns true.
bool TTfEditColumns::CheckColumn()
{
    if (!EditorOn || !Current() || Form.ReadOnly) return true;
    QComboBox* field = Form.ColFieldNameCmb;
    // A missing field is a fault only when the table offers some; with an empty combo the column
    // could not be left at all.
    if (KindRbtn[0]->isChecked() && field->count() > 0 && field->currentIndex() < 0)
        return Fail(NoField, ColDefSheet, field);
    if (KindRbtn[1]->isChecked() && !FieldCalcEvent->isChecked() && FldCalcExprEdit->text().trimmed().isEmpty())
        return Fail(NoFormula, ColDefSheet, FldCalcExprEdit);
    // An empty group number is allowed, and a disabled edit is not looked at.
    if (LookupGroupNoEdit->isEnabled()) {
        const QString n = LookupGroupNoEdit->text().trimmed();
        if (!n.isEmpty() && !std::all_of(n.begin(), n.end(), [](QChar ch) { return ch.isDigit(); }))
            return Fail(BadGroupNo, ColLinkSheet, LookupGroupNoEdit);
    }
    if (KindRbtn[2]->isChecked()) {
        if (LookupFieldTblEdit->text().trimmed().isEmpty()) return Fail(NoLookupTable, ColDefSheet, LookupFieldTblEdit);
        if (KeyFieldsEdit->text().trimmed().isEmpty()) return Fail(NoKeyFields, ColDefSheet, KeyFieldsEdit);
        if (LookupResultFieldCmb->currentIndex() < 0) return Fail(NoResultField, ColDefSheet, LookupResultFieldCmb);
        if (LookupKeyFieldsEdit->text().trimmed().isEmpty())
            return Fail(NoLookupKeyFields, ColDefSheet, LookupKeyFieldsEdit);
        // The keys are matched in pairs, so both lists need the same number of pieces: "A;B"
        // against "X" is 2 against 1 and is refused.
        if (KeyPieceCount(KeyFieldsEdit->text()) != KeyPieceCount(LookupKeyFieldsEdit->text()))
            return Fail(KeyCountsDiffer, ColDefSheet, KeyFieldsEdit);
    }
    return true;
}

// Checks the shown column and, if it passes, writes all its controls into the TTfColumn. False
// means that nothing was stored and the caller must stay on this column. The controls are not
// changed, so it may be called again for the same column.
bool TTfEditColumns::ColumnPageExit()
{
    TTfColumn* c = Current();
    if (!c || !EditorOn || Form.ReadOnly) return true;
    if (!CheckColumn()) return false;
    c->ColName = ColNameEdit->text();
    // The fields that depend on the kind are reset first, because KindClicked may have kept values
    // of kinds tried earlier. StoreColumnKind then fills in the final kind alone: a column
    // switched from calculated to table field loses its formula here. ReadOnly starts as true,
    // which is what kinds 1 and 2 keep.
    c->Kind = 0;
    c->Uniq = 0;
    c->ReadOnly = true;
    c->CalcType = 0;
    c->CalcLen = 0;
    c->FieldAlias.clear();
    c->Formula.clear();
    c->LookupTable.clear();
    c->KeyFields.clear();
    c->LookupKeyFields.clear();
    c->LookupResultField.clear();
    // Has to be set before StoreColumnKind, which selects the fields by it.
    c->Kind = KindRbtn[1]->isChecked() ? 1 : KindRbtn[2]->isChecked() ? 2 : KindRbtn[3]->isChecked() ? 3 : 0;
    StoreColumnKind(*c);
    c->RangeCheck = ColRangeChkBx->isChecked();
    c->VerifyCheck = ColVerifyExprChkBx->isChecked();
    // The texts are cleared and taken again only for checks that are on, so a check that is off
    // leaves no text in the column. For kinds other than 0 the validity sheet was emptied by
    // KindClicked, so this stores no checks at all.
    c->RangeBegin.clear();
    c->RangeEnd.clear();
    c->RangeErrorMsg.clear();
    c->VerifyExpr.clear();
    c->VerifyErrMsg.clear();
    c->UniqErrorMsg.clear();
    if (ColUniqNoneRbtn->isChecked()) {
        c->Uniq = 0;
    } else {
        c->Uniq = ColUniqYesRbtn->isChecked() ? 1 : 2;
        c->UniqErrorMsg = UniqErrorMsgEdit->text();
    }
    if (c->RangeCheck) {
        c->RangeBegin = ColRangeBeginEdit->text();
        c->RangeEnd = ColRangeEndEdit->text();
        c->RangeErrorMsg = RangeCheckErrorMsgEdit->text();
    }
    if (c->VerifyCheck) {
        c->VerifyExpr = ColVerifyExprEdit->text();
        c->VerifyErrMsg = ColVerifyErrMsgEdit->text();
    }
    c->Width = NumberOfEdit(ColWidthEdit->text());
    const int align = ColAlignCmb->currentIndex();
    c->Align = static_cast<quint8>(align >= 0 ? AlignCodes[align].Code : 0);
    c->ColTitle = TextToTitle(ColTitleEdit->toPlainText());
    c->LookupVisible = ColLookupVisibleChkBx->isChecked();
    c->Hidden = ColHiddenChkBx->isChecked();
    c->TitleAlign = ColTitleAlignLeftRbtn->isChecked() ? 0 : ColTitleAlignRightRbtn->isChecked() ? 1 : 2;
    c->Format = ColFormatEdit->text();
    c->FormatForNull = ColFormatForNullEdit->text();
    c->FormatForNeg = ColFormatForNegEdit->text();
    c->EditFormat = ColEditFormatEdit->text();
    // Link settings are stored by a separate step, which may not be installed; then the column
    // keeps the ones it had.
    if (TfEditPageSteps().StoreLinkSettings) TfEditPageSteps().StoreLinkSettings(Form, *c);
    c->CallLookupHandled = CallLookupEvent->isChecked();
    c->FieldChangeHandled = FieldChangeEvent->isChecked();
    c->FieldValidateHandled = FieldValidateEvent->isChecked();
    c->CalcHandled = FieldCalcEvent->isChecked();
    // For a table field the edit is shown empty, so storing it would wipe the name the column
    // already has.
    if (c->Kind != 0) c->CalcFieldName = CustCalcFieldNameEdit->text();
    if (QListWidgetItem* item = ColumnList->item(shownRow_)) item->setText(c->ColName);
    return true;
}

// Runs when the user picks a field, and takes the column's name, title and number mask from it.
void TTfEditColumns::SelectColFieldName()
{
    const TTblField* f = SelectedField();
    if (!f) return;
    if (KindRbtn[3]->isChecked() && !f->HasValueList) {
        GetPrompts().Message(TMsgKind::Error, Text(TfEditMsg::ErrorCaption), Text(NoValueList), mbOK | mbCancel, mrOk);
        SelectLastListField();
        f = SelectedField();
        if (!f) return;
    }
    ColNameEdit->setText(f->Caption);
    // SetColName updates the list item only when one of its two controls has the focus, so the
    // item is set here as well.
    if (QListWidgetItem* item = ColumnList->currentItem()) item->setText(f->Caption);
    // A title the user typed is replaced only after a yes; one that still follows the name is
    // replaced without asking. A field with a blank caption leaves the title alone.
    if (!f->Caption.trimmed().isEmpty() &&
        (!TitleEdited || AskYesNo(TfEditMsg::QuestionCaption, Text(ChangeTitle), mrNo) == mrYes)) {
        // With Tracking off, ColTitleChanged does not take the new text for typing. TitleEdited is
        // then reset, so the title follows the name again.
        const bool tracking = Form.Tracking;
        Form.Tracking = false;
        ColTitleAlignCenterRbtn->setChecked(true);
        SetColTitleAlign();
        ColTitleEdit->setPlainText(TitleToText(f->Caption));
        Form.Tracking = tracking;
        TitleEdited = false;
    }
    // Two decimals give the mask "0.00". Fields that are not numbers, or have no decimals, leave
    // the present mask in place.
    if (f->Kind == TblKind::Number && f->Decimals > 0) ColFormatEdit->setText(DecimalMask(f->Decimals));
    Form.SetModified();
}

// The focus test separates typing or picking a field from a load by SelectColumn. Until the user
// edits the title, it is a centred copy of the name, in which a semicolon starts a new line.
void TTfEditColumns::SetColName()
{
    if (!ColNameEdit->hasFocus() && !Form.ColFieldNameCmb->hasFocus()) return;
    if (QListWidgetItem* item = ColumnList->currentItem()) item->setText(ColNameEdit->text());
    if (!TitleEdited) {
        const bool tracking = Form.Tracking;
        Form.Tracking = false;
        ColTitleAlignCenterRbtn->setChecked(true);
        SetColTitleAlign();
        ColTitleEdit->setPlainText(TitleToText(ColNameEdit->text()));
        Form.Tracking = tracking;
    }
    Form.SetModified();
}

// The first change made while Tracking is on cuts the title loose from the name; SetColName leaves
// it alone after that.
void TTfEditColumns::ColTitleChanged()
{
    if (!Form.Tracking) return;
    TitleEdited = true;
    Form.SetModified();
}

// Changes how the whole text is shown in the edit. The column itself receives the alignment in
// ColumnPageExit.
void TTfEditColumns::SetColTitleAlign()
{
    QTextOption option = ColTitleEdit->document()->defaultTextOption();
    option.setAlignment(ColTitleAlignLeftRbtn->isChecked()    ? Qt::AlignLeft
                        : ColTitleAlignRightRbtn->isChecked() ? Qt::AlignRight
                                                              : Qt::AlignHCenter);
    ColTitleEdit->document()->setDefaultTextOption(option);
}

// Only the type with code 1 has a length. For the others the edit is cleared, so StoreColumnKind
// reads the length as 0.
void TTfEditColumns::FldCalcTypeChange()
{
    const int i = FldCalcTypeCmb->currentIndex();
    const bool character = i >= 0 && CalcTypeCodes[i].Code == 1;
    FldCalcLenLabel->setEnabled(character);
    FldCalcLenEdit->setEnabled(character && !Form.ReadOnly);
    if (!character) FldCalcLenEdit->clear();
    Form.SetModified();
}

// The formula and the type are handed over and read back after a successful edit; otherwise the
// controls stay as they were. setText does not send textEdited, so the change is reported
// explicitly.
void TTfEditColumns::FldCalcExprWizardBtnClick()
{
    QString formula = FldCalcExprEdit->text();
    int kind = 7;
    if (!Form.TblInfo.EditExpression(formula, kind, true, nullptr)) return;
    FldCalcExprEdit->setText(formula);
    SelectComboByCode(CalcTypeCodes, FldCalcTypeCmb, kind);
    FldCalcTypeChange();
    Form.SetModified();
}

// An empty formula is passed over without a message. After a successful check the result type is
// set to the one found, which can also clear the length through FldCalcTypeChange.
void TTfEditColumns::FldCalcExprCheckBtnClick()
{
    const QString formula = FldCalcExprEdit->text().trimmed();
    if (formula.isEmpty()) return;
    int kind = -1;
    if (!Form.TblInfo.CheckExpression(formula, &kind, true, nullptr, nullptr)) {
        FldCalcExprEdit->setFocus();
        return;
    }
    SelectComboByCode(CalcTypeCodes, FldCalcTypeCmb, kind);
    FldCalcTypeChange();
    InfoBox(Text(FormulaCheck), Text(NoErrors));
}

// Keeps at least one column unfixed: with four columns the range is 0 to 3, and with fewer than
// two the value is 0 and the edit is disabled. It goes by Form.Info.Columns, so it must be called
// after columns are added or deleted.
void TTfEditColumns::UpdateFixedCols()
{
    const int count = Form.Info.Columns.Count();
    const bool tracking = Form.Tracking;
    Form.Tracking = false;
    if (count < 2) {
        FixedColEdit->setEnabled(false);
        FixedColEdit->setMaximum(0);
        FixedColEdit->setValue(0);
    } else {
        FixedColEdit->setEnabled(!Form.ReadOnly);
        FixedColEdit->setMaximum(count - 1);
        FixedColEdit->setValue(std::clamp(FixedColEdit->value(), 0, count - 1));
    }
    // Written explicitly because valueChanged is not sent when the value stays the same.
    Form.Info.FixedCols = FixedColEdit->value();
    Form.Tracking = tracking;
}

// The shown column is stored first, and a fault in it prevents the new one.
void TTfEditColumns::NewColBtnClick()
{
    if (Form.ReadOnly || !ColumnPageExit()) return;
    // The column and its list item are added together: throughout the page, list row n stands for
    // item n of Form.Info.Columns.
    Form.Info.Columns.Add();
    ColumnList->addItem(QString());
    SelectRow(ColumnList->count() - 1);
    UpdateFixedCols();
    SelectColumn();
    ColumnPage->setCurrentWidget(ColDefSheet);
    Form.ColFieldNameCmb->setFocus();
    Form.SetModified();
}

// The column is not stored beforehand, as it is about to go. If the user declines, CheckColumn is
// run just to point at a fault, and its result is not used.
void TTfEditColumns::DelColBtnClick()
{
    TTfColumn* c = Current();
    if (!c || Form.ReadOnly) return;
    if (AskYesNo(DeleteColumn, ColNameEdit->text(), mrNo) != mrYes) {
        CheckColumn();
        return;
    }
    const int row = shownRow_;
    // Before the last column is deleted the description page is brought up while the column still
    // exists, because the page-change handler asks the form for permission.
    if (ColumnList->count() == 1 && ColumnPage->currentWidget() != ColDefSheet) ColumnPage->setCurrentWidget(ColDefSheet);
    Form.Info.Columns.Delete(row);
    selecting_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here. It can also move
    // the current row, hence selecting_ around it.
    delete ColumnList->takeItem(row);
    selecting_ = false;
    shownRow_ = -1;
    if (ColumnList->count() == 0) {
        EnableColumnControls(false);
    } else {
        // The column after the deleted one is shown, or the new last one. With three columns,
        // deleting row 0 shows row 0 again, and deleting row 2 gives min(2, 1) = 1.
        SelectRow(std::min(row, ColumnList->count() - 1));
        SelectColumn();
    }
    UpdateFixedCols();
    Form.SetModified();
}

void TTfEditColumns::AddAllColBtnClick()
{
    if (Form.ReadOnly) return;
    if (AskYesNo(TfEditMsg::QuestionCaption, Text(AddAll), mrNo) != mrYes) return;
    // Storing the shown column first lets FindColumn see a field just chosen for it, so that field
    // is not added a second time.
    if (!ColumnPageExit()) return;
    int first = -1;
    for (const auto& f : Form.TblInfo.Fields) {
        // Fields without physical storage are skipped, as are those a column already uses. The
        // rest are appended in table order with the caption as name and title and the field's
        // length as width.
        if (!f->Physical) continue;
        const QString name = FieldNameOf(*f);
        if (Form.Info.FindColumn(name)) continue;
        TTfColumn* c = Form.Info.Columns.Add();
        c->FieldAlias = name;
        c->ColName = f->Caption;
        c->ColTitle = f->Caption;
        c->Width = f->Length;
        ColumnList->addItem(c->ColName);
        if (first < 0) first = ColumnList->count() - 1;
    }
    // The first added column is shown. If nothing was added, the present column stays in the
    // controls.
    if (first >= 0) {
        SelectRow(first);
        SelectColumn();
    }
    UpdateFixedCols();
    Form.SetModified();
}

void TTfEditColumns::DelAllColBtnClick()
{
    if (Form.ReadOnly || ColumnList->count() == 0) return;
    if (AskYesNo(TfEditMsg::QuestionCaption, Text(DeleteAll), mrNo) != mrYes) {
        CheckColumn();
        return;
    }
    // Done while the columns still exist, as in DelColBtnClick, so that the page-change handler is
    // asked before the list is empty.
    ColumnPage->setCurrentWidget(ColDefSheet);
    Form.Info.Columns.Clear();
    selecting_ = true;
    ColumnList->clear();
    selecting_ = false;
    shownRow_ = -1;
    EnableColumnControls(false);
    UpdateFixedCols();
    Form.SetModified();
}

// The column is stored before the move, so its record carries the current input along. The same
// column stays shown, so only shownRow_ has to follow and nothing is reloaded.
void TTfEditColumns::ColMovUpBtnClick()
{
    const int row = ColumnList->currentRow();
    if (row <= 0 || Form.ReadOnly || !ColumnPageExit()) return;
    selecting_ = true;
    // selecting_ is set because moving the item changes the current row, and the handler would
    // otherwise store the controls under the old index.
    MoveListItem([this](int a, int b) { Form.Info.Columns.Move(a, b); }, ColumnList, row, row - 1);
    selecting_ = false;
    shownRow_ = ColumnList->currentRow();
    Form.SetModified();
}

// The mirror of ColMovUpBtnClick; the last row has nowhere to go.
void TTfEditColumns::ColMovDownBtnClick()
{
    const int row = ColumnList->currentRow();
    if (row < 0 || row >= ColumnList->count() - 1 || Form.ReadOnly || !ColumnPageExit()) return;
    selecting_ = true;
    MoveListItem([this](int a, int b) { Form.Info.Columns.Move(a, b); }, ColumnList, row, row + 1);
    selecting_ = false;
    shownRow_ = ColumnList->currentRow();
    Form.SetModified();
}

// Insert and Delete act as the two buttons. Both keys are swallowed even when nothing is done, in
// read-only mode for instance, so the list does not handle them itself.
bool TTfEditColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ColumnList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
            if (!Form.ReadOnly) {
                if (key == Qt::Key_Insert) NewColBtnClick();
                else if (DelColBtn->isEnabled()) DelColBtnClick();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Called by the editor's step and again by SelectColumn after each load, so it must stay harmless
// when repeated.
void TTfEditColumns::SetReadOnly()
{
    for (QWidget* w : {NewColBtn, DelColBtn, Form.AddAllColBtn, DelAllColBtn, ColMovUpBtn, ColMovDownBtn})
        w->setEnabled(false);
    FixedColEdit->setEnabled(false);
    // The sheets are disabled whole; the list stays usable, so every column can be browsed.
    // The link sheet keeps its inner page control, whose first sheets stay readable.
    for (QWidget* sheet : {ColDefSheet, ColViewSheet, ColValidateSheet, ColSpecSheet}) sheet->setEnabled(false);
    Links->SetReadOnly();
}

// Has to run before a form builds its columns page. The steps are shared by all the forms, so each
// one looks up its own page through Of.
void InstallTfEditColumns()
{
    TTfEditPageSteps& steps = TfEditPageSteps();
    // The object is not leaked: its constructor makes it a child of the sheet.
    steps.BuildColumns = [](TTfEditForm& form, QWidget* sheet) { new TTfEditColumns(form, sheet); };
    steps.ShowColumns = [](TTfEditForm& form) {
        if (auto* page = TTfEditColumns::Of(form)) page->ShowColumns();
    };
    // Despite its name, this step also stores the column, since it goes through ColumnPageExit. A
    // form without the page passes.
    steps.CheckColumn = [](TTfEditForm& form) {
        auto* page = TTfEditColumns::Of(form);
        return !page || page->ColumnPageExit();
    };
    // The step already installed is copied and called first, so the page adds to it and does not
    // replace it. A later plain assignment to SetReadOnly would drop both.
    auto readOnly = steps.SetReadOnly;
    steps.SetReadOnly = [readOnly](TTfEditForm& form) {
        if (readOnly) readOnly(form);
        if (auto* page = TTfEditColumns::Of(form)) page->SetReadOnly();
    };
}
