// "Поля таблицы" of the table description editor: the list of the working copy's fields and
// the pages of the field shown, "Определение поля", "Контроль валидности" and the field's
// locks. A page's values go into the field only through StoreField, after CheckField.

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "tables/field_groups.h"
#include "tables/forms/field_group_choice.h"
#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_edit_controls.h"
#include "tables/forms/tbl_edit_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace TblEditText;
using namespace TblEditControls;

namespace {

// Makes a named radio button with its shipped caption, owned by `parent`; the group makes it
// exclusive and lets ClearGroup uncheck it together with the others.
QRadioButton* Radio(QWidget* parent, const char* name, QButtonGroup* group)
{
    auto* r = Named(new QRadioButton(C(name), parent), name);
    group->addButton(r);
    return r;
}

// The leading decimal integer of the text, 0 when there is none.
qint32 LeadingInt(const QString& text)
{
    // At most nine digits are read, so the number fits a qint32. "12ab" gives 12; "-5" gives 0, as
    // a sign is no digit. The bound of 128 leaves out the digits of other scripts, which isDigit
    // accepts.
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && n < 9 && t[n].isDigit() && t[n].unicode() < 128) ++n;
    return n ? t.left(n).toInt() : 0;
}

// A field name: a Latin letter or "_", then Latin letters, digits or "_".
bool IsLatinName(const QString& name)
{
    // The loop would let an empty name through.
    if (name.isEmpty()) return false;
    for (int i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // A digit passes from the second character on: "A1" is accepted, "1A" and "A-1" are not.
        if (!letter && (i == 0 || c < u'0' || c > u'9')) return false;
    }
    return true;
}

// A field alias: any letter (Cyrillic too) or "_", then letters, digits or "_".
bool IsAliasName(const QString& alias)
{
    if (alias.isEmpty()) return false;
    for (int i = 0; i < alias.size(); ++i) {
        const QChar c = alias[i];
        const bool letter = c.isLetter() || c == u'_';
        // isDigit also knows the digits of other scripts; the bound of 128 keeps them out,
        // although letters of other scripts are welcome.
        if (!letter && (i == 0 || !(c.isDigit() && c.unicode() < 128))) return false;
    }
    return true;
}

// The text that DefaultValue holds when the default is worked out and not given literally.
// SelectField compares with it to pick the radio button, and StoreField writes it.
QString Marker(int code) { return TblString(code); }

// Tells a marker from a literal default, so that FldIsDefaultValRbtnClick does not show a marker
// as if it had been typed. A literal text equal to a marker counts as the marker.
bool IsMarker(const QString& value)
{
    return value == Marker(TblMsg::DefaultDate) || value == Marker(TblMsg::DefaultUser) ||
           value == Marker(TblMsg::DefaultUnique);
}

// The lists end with an entry whose name is null; a null list counts as empty.
int CountOf(const TTblCodeName* list)
{
    int n = 0;
    while (list && list[n].name) ++n;
    return n;
}

// The toggled signal is held back, and setChecked does not emit clicked, so no click handler runs.
// SelectField calls the matching handler itself where the page has to follow.
void SetRadioSilently(QRadioButton* radio, bool on)
{
    QSignalBlocker block(radio);
    radio->setChecked(on);
}

// Unchecks every radio of an exclusive group.
void ClearGroup(QButtonGroup* group)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and restored after it.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) {
        QSignalBlocker block(b);
        b->setChecked(false);
    }
    group->setExclusive(true);
}

QString KindName(int kind) { return CodeName(kFieldKindNames, kind); }

}  // namespace

// Creates the controls of the field pages, lays them out and connects them. The control pointers
// and button groups are set here, so FillFieldList, SelectField and the handlers can work only
// after it. The connections come last, when each control they name exists.
void TTblEditForm::BuildFieldPages()
{
    auto* page = new QHBoxLayout(FieldsSheet);

    // " Список полей ".
    auto* listBox = Named(new QGroupBox(C("FieldsGrBox"), FieldsSheet), "FieldsGrBox");
    auto* listLayout = new QVBoxLayout(listBox);
    lbMesto = Named(new QLabel(listBox), "lbMesto");
    FieldList = Named(new QListWidget(listBox), "FieldList");
    // eventFilter makes Insert and Delete in the list act as the buttons for a new and a deleted
    // field.
    FieldList->installEventFilter(this);
    NewFldBtn = Button(listBox, "NewFldBtn", C("NewFldBtn"));
    DelFldBtn = Button(listBox, "DelFldBtn", C("DelFldBtn"));
    FldMovUpBtn = Button(listBox, "FldMovUpBtn", QString(QChar(0x25B2)));
    FldMovDownBtn = Button(listBox, "FldMovDownBtn", QString(QChar(0x25BC)));
    MestaBtn = Button(listBox, "MestaBtn", C("MestaBtn"));
    listLayout->addWidget(lbMesto);
    listLayout->addWidget(FieldList, 1);
    auto* listButtons = new QGridLayout;
    listButtons->addWidget(NewFldBtn, 0, 0);
    listButtons->addWidget(DelFldBtn, 0, 1);
    listButtons->addWidget(FldMovUpBtn, 1, 0);
    listButtons->addWidget(FldMovDownBtn, 1, 1);
    listButtons->addWidget(MestaBtn, 2, 0, 1, 2);
    listLayout->addLayout(listButtons);
    page->addWidget(listBox, 2);

    FldPage = Named(new QTabWidget(FieldsSheet), "FldPage");
    // Every page's tab is seen at once.
    FldPage->setUsesScrollButtons(false);
    page->addWidget(FldPage, 5);

    // "Определение поля".
    FldMainSheet = Named(new QWidget, "FldMainSheet");
    auto* main = new QVBoxLayout(FldMainSheet);
    auto* names = new QFormLayout;
    FieldNameEdit = Named(new QLineEdit(FldMainSheet), "FieldNameEdit");
    FldDescEdit = Named(new QLineEdit(FldMainSheet), "FldDescEdit");
    FldAliasEdit = Named(new QLineEdit(FldMainSheet), "FldAliasEdit");
    names->addRow(C("FieldNameLabel"), FieldNameEdit);
    names->addRow(C("FldDescLabel"), FldDescEdit);
    names->addRow(C("FldAliasLabel"), FldAliasEdit);
    main->addLayout(names);

    auto* kindRow = new QGridLayout;
    FldTypeCmb = Named(new QComboBox(FldMainSheet), "FldTypeCmb");
    // The code travels as item data, so the handlers read currentData and the order of the rows
    // does not matter.
    for (const TTblCodeName* k = kFieldKindNames; k->name; ++k) FldTypeCmb->addItem(T(k->name), k->code);
    FldSubTypeCmb = Named(new QComboBox(FldMainSheet), "FldSubTypeCmb");
    // Wide enough for the longest subtype of any kind.
    FldSubTypeCmb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FldSubTypeCmb->setMinimumContentsLength(24);
    FldSubTypeLabel = Named(new QLabel(C("FldSubTypeLabel"), FldMainSheet), "FldSubTypeLabel");
    FldLenLabel = Named(new QLabel(C("FldLenLabel"), FldMainSheet), "FldLenLabel");
    FldDecLabel = Named(new QLabel(C("FldDecLabel"), FldMainSheet), "FldDecLabel");
    FldLenEdit = Named(new QLineEdit(FldMainSheet), "FldLenEdit");
    FldDecEdit = Named(new QLineEdit(FldMainSheet), "FldDecEdit");
    // Sizes are whole numbers: nothing else can be typed.
    for (QLineEdit* e : {FldLenEdit, FldDecEdit}) {
        // Nine digits is also as far as LeadingInt reads. An empty text is accepted and is stored
        // as 0.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
        e->setMaximumWidth(80);
    }
    cbMemoField = Named(new QCheckBox(C("cbMemoField"), FldMainSheet), "cbMemoField");
    kindRow->addWidget(new QLabel(C("FldTypeLabel"), FldMainSheet), 0, 0);
    kindRow->addWidget(FldTypeCmb, 0, 1);
    kindRow->addWidget(FldSubTypeLabel, 0, 2);
    kindRow->addWidget(FldSubTypeCmb, 0, 3);
    kindRow->addWidget(FldLenLabel, 1, 0);
    kindRow->addWidget(FldLenEdit, 1, 1);
    kindRow->addWidget(FldDecLabel, 1, 2);
    kindRow->addWidget(FldDecEdit, 1, 3);
    // The memo box shares its cells with the decimals label and edit above; SetFieldKind and
    // FldSubTypeCmbChange show either the pair or the box.
    kindRow->addWidget(cbMemoField, 1, 2, 1, 2);
    kindRow->setColumnStretch(3, 1);
    main->addLayout(kindRow);

    auto* nullRow = new QHBoxLayout;
    nullGroup_ = new QButtonGroup(this);
    nullRow->addWidget(new QLabel(C("FldNullLabel"), FldMainSheet));
    FldAllowNullRbtn = Radio(FldMainSheet, "FldAllowNullRbtn", nullGroup_);
    FldNoNullRbtn = Radio(FldMainSheet, "FldNoNullRbtn", nullGroup_);
    nullRow->addWidget(FldAllowNullRbtn);
    nullRow->addWidget(FldNoNullRbtn);
    nullRow->addStretch();
    main->addLayout(nullRow);

    auto* valuesRow = new QHBoxLayout;
    auto* listGr = Named(new QGroupBox(C("FldValListGrBox"), FldMainSheet), "FldValListGrBox");
    auto* listGrLayout = new QGridLayout(listGr);
    listGroup_ = new QButtonGroup(this);
    FldIsValListRbtn = Radio(listGr, "FldIsValListRbtn", listGroup_);
    FldNoValListRbtn = Radio(listGr, "FldNoValListRbtn", listGroup_);
    FldValListMemo = Named(new QPlainTextEdit(listGr), "FldValListMemo");
    // The loss of focus is what refreshes the choices of the default, through FldValListMemoExit.
    FldValListMemo->installEventFilter(this);
    FldValListCountLabel = Named(new QLabel(C("FldValListCountLabel"), listGr), "FldValListCountLabel");
    FldValListCount = Named(new QLabel(listGr), "FldValListCount");
    listGrLayout->addWidget(FldIsValListRbtn, 0, 0);
    listGrLayout->addWidget(FldNoValListRbtn, 0, 1);
    listGrLayout->addWidget(FldValListCountLabel, 0, 2, Qt::AlignRight);
    listGrLayout->addWidget(FldValListCount, 0, 3);
    listGrLayout->addWidget(FldValListMemo, 1, 0, 1, 4);
    valuesRow->addWidget(listGr, 1);

    auto* defGr = Named(new QGroupBox(C("FldDefaultValGrBox"), FldMainSheet), "FldDefaultValGrBox");
    auto* defLayout = new QGridLayout(defGr);
    defaultGroup_ = new QButtonGroup(this);
    FldDefaultValCmb = Named(new QComboBox(defGr), "FldDefaultValCmb");
    // Free text is the state without a value list; FldIsValListRbtnClick makes the box a plain
    // choice and FldNoValListRbtnClick makes it editable again.
    FldDefaultValCmb->setEditable(true);
    FldDefaultValCmb->setInsertPolicy(QComboBox::NoInsert);
    FldIsDefaultValRbtn = Radio(defGr, "FldIsDefaultValRbtn", defaultGroup_);
    FldNoDefaultValRbtn = Radio(defGr, "FldNoDefaultValRbtn", defaultGroup_);
    FldIsDefDateRbtn = Radio(defGr, "FldIsDefDateRbtn", defaultGroup_);
    FldIsDefUserRbtn = Radio(defGr, "FldIsDefUserRbtn", defaultGroup_);
    FldIsDefUniqRbtn = Radio(defGr, "FldIsDefUniqRbtn", defaultGroup_);
    cbChangedVal = Named(new QCheckBox(C("cbChangedVal"), defGr), "cbChangedVal");
    defLayout->addWidget(FldDefaultValCmb, 0, 0, 1, 3);
    defLayout->addWidget(FldIsDefaultValRbtn, 1, 0);
    defLayout->addWidget(FldNoDefaultValRbtn, 1, 1);
    defLayout->addWidget(FldIsDefDateRbtn, 2, 0);
    defLayout->addWidget(FldIsDefUserRbtn, 2, 1);
    defLayout->addWidget(FldIsDefUniqRbtn, 2, 2);
    defLayout->addWidget(cbChangedVal, 3, 0, 1, 3);
    defLayout->setRowStretch(4, 1);
    valuesRow->addWidget(defGr, 1);
    main->addLayout(valuesRow, 1);

    auto* groupRow = new QHBoxLayout;
    FldGroupEdit = Named(new QLineEdit(FldMainSheet), "FldGroupEdit");
    FldGroupBtn = Button(FldMainSheet, "FldGroupBtn", QStringLiteral("..."));
    groupRow->addWidget(new QLabel(C("lbGroup"), FldMainSheet));
    groupRow->addWidget(FldGroupEdit, 1);
    groupRow->addWidget(FldGroupBtn);
    main->addLayout(groupRow);
    FldPage->addTab(FldMainSheet, C("FldMainSheet"));

    // "Контроль валидности".
    FldValidateSheet = Named(new QWidget, "FldValidateSheet");
    auto* valid = new QVBoxLayout(FldValidateSheet);
    auto* uniqGr = Named(new QGroupBox(C("FldUniqGrBox"), FldValidateSheet), "FldUniqGrBox");
    auto* uniqLayout = new QGridLayout(uniqGr);
    uniqGroup_ = new QButtonGroup(this);
    FldUniqNoneRbtn = Radio(uniqGr, "FldUniqNoneRbtn", uniqGroup_);
    FldUniqYesRbtn = Radio(uniqGr, "FldUniqYesRbtn", uniqGroup_);
    FldUniqWarnRbtn = Radio(uniqGr, "FldUniqWarnRbtn", uniqGroup_);
    UniqErrorMsgLabel = Named(new QLabel(C("UniqErrorMsgLabel"), uniqGr), "UniqErrorMsgLabel");
    UniqErrorMsgEdit = Named(new QLineEdit(uniqGr), "UniqErrorMsgEdit");
    uniqLayout->addWidget(FldUniqNoneRbtn, 0, 0);
    uniqLayout->addWidget(FldUniqYesRbtn, 0, 1);
    uniqLayout->addWidget(FldUniqWarnRbtn, 0, 2);
    uniqLayout->addWidget(UniqErrorMsgLabel, 1, 0, 1, 3);
    uniqLayout->addWidget(UniqErrorMsgEdit, 2, 0, 1, 3);
    valid->addWidget(uniqGr);

    auto* rangeGr = Named(new QGroupBox(C("FldRangeGrBox"), FldValidateSheet), "FldRangeGrBox");
    auto* rangeLayout = new QGridLayout(rangeGr);
    FldRangeChkBx = Named(new QCheckBox(C("FldRangeChkBx"), rangeGr), "FldRangeChkBx");
    FldRangeBeginLabel = Named(new QLabel(C("FldRangeBeginLabel"), rangeGr), "FldRangeBeginLabel");
    FldRangeEndLabel = Named(new QLabel(C("FldRangeEndLabel"), rangeGr), "FldRangeEndLabel");
    FldRangeBeginEdit = Named(new QLineEdit(rangeGr), "FldRangeBeginEdit");
    FldRangeEndEdit = Named(new QLineEdit(rangeGr), "FldRangeEndEdit");
    RangeCheckErrorMsgLabel = Named(new QLabel(C("RangeCheckErrorMsgLabel"), rangeGr), "RangeCheckErrorMsgLabel");
    RangeCheckErrorMsgEdit = Named(new QLineEdit(rangeGr), "RangeCheckErrorMsgEdit");
    rangeLayout->addWidget(FldRangeChkBx, 0, 0);
    rangeLayout->addWidget(FldRangeBeginLabel, 0, 1);
    rangeLayout->addWidget(FldRangeBeginEdit, 0, 2);
    rangeLayout->addWidget(FldRangeEndLabel, 0, 3);
    rangeLayout->addWidget(FldRangeEndEdit, 0, 4);
    rangeLayout->addWidget(RangeCheckErrorMsgLabel, 1, 0, 1, 5);
    rangeLayout->addWidget(RangeCheckErrorMsgEdit, 2, 0, 1, 5);
    rangeLayout->setColumnStretch(2, 1);
    rangeLayout->setColumnStretch(4, 1);
    valid->addWidget(rangeGr);

    auto* exprGr = Named(new QGroupBox(C("FldVerifyExprGrBox"), FldValidateSheet), "FldVerifyExprGrBox");
    auto* exprLayout = new QGridLayout(exprGr);
    FldVerifyExprChkBx = Named(new QCheckBox(C("FldVerifyExprChkBx"), exprGr), "FldVerifyExprChkBx");
    FldVerifyExprEdit = Named(new QLineEdit(exprGr), "FldVerifyExprEdit");
    FldVerifyExprCheckBtn = Button(exprGr, "FldVerifyExprCheckBtn", T(CheckHint));
    FldVerifyExprCheckBtn->setToolTip(T(CheckHint));
    FldVerifyExprWizardBtn = Button(exprGr, "FldVerifyExprWizardBtn", T(WizardHint));
    FldVerifyExprWizardBtn->setToolTip(T(WizardHint));
    FldVerifyErrMsgLabel = Named(new QLabel(C("FldVerifyErrMsgLabel"), exprGr), "FldVerifyErrMsgLabel");
    FldVerifyErrMsgEdit = Named(new QLineEdit(exprGr), "FldVerifyErrMsgEdit");
    exprLayout->addWidget(FldVerifyExprChkBx, 0, 0);
    exprLayout->addWidget(FldVerifyExprEdit, 0, 1);
    exprLayout->addWidget(FldVerifyExprCheckBtn, 0, 2);
    exprLayout->addWidget(FldVerifyExprWizardBtn, 0, 3);
    exprLayout->addWidget(FldVerifyErrMsgLabel, 1, 0, 1, 4);
    exprLayout->addWidget(FldVerifyErrMsgEdit, 2, 0, 1, 4);
    exprLayout->setColumnStretch(1, 1);
    valid->addWidget(exprGr);
    valid->addStretch();
    FldPage->addTab(FldValidateSheet, C("FldValidateSheet"));

    FldLookupSheet = Named(new QWidget, "FldLookupSheet");
    BuildLookupPage();
    FldPage->addTab(FldLookupSheet, C("FldLookupSheet"));

    FldSpecialSheet = Named(new QWidget, "FldSpecialSheet");
    auto* locks = new QVBoxLayout(FldSpecialSheet);
    NoChngFieldName = Named(new QCheckBox(C("NoChngFieldName"), FldSpecialSheet), "NoChngFieldName");
    NoChngFieldType = Named(new QCheckBox(C("NoChngFieldType"), FldSpecialSheet), "NoChngFieldType");
    NoChngFieldLen = Named(new QCheckBox(C("NoChngFieldLen"), FldSpecialSheet), "NoChngFieldLen");
    for (QCheckBox* b : {NoChngFieldName, NoChngFieldType, NoChngFieldLen}) locks->addWidget(b);
    locks->addStretch();
    FldPage->addTab(FldSpecialSheet, C("FldSpecialSheet"));
    // The page is set before the signals are connected, so FldPageChanged does not run while the
    // pages are being built.
    FldPage->setCurrentWidget(FldMainSheet);

    // The handlers.
    connect(FieldList, &QListWidget::currentRowChanged, this, &TTblEditForm::FieldListRowChanged);
    connect(FldPage, &QTabWidget::currentChanged, this, &TTblEditForm::FldPageChanged);
    connect(NewFldBtn, &QPushButton::clicked, this, &TTblEditForm::NewFldBtnClick);
    connect(DelFldBtn, &QPushButton::clicked, this, &TTblEditForm::DelFldBtnClick);
    connect(FldMovUpBtn, &QPushButton::clicked, this, &TTblEditForm::FldMovUpBtnClick);
    connect(FldMovDownBtn, &QPushButton::clicked, this, &TTblEditForm::FldMovDownBtnClick);
    connect(MestaBtn, &QPushButton::clicked, this, &TTblEditForm::MestaBtnClick);
    connect(FldGroupBtn, &QPushButton::clicked, this, &TTblEditForm::FldGroupBtnClick);
    // textEdited reports only the user's typing, so loading a field leaves this handler alone.
    // FieldNameChanged hears textChanged, which setText fires too, and therefore tests Loaded.
    connect(FldDescEdit, &QLineEdit::textEdited, this, &TTblEditForm::FldDescChanged);
    connect(FieldNameEdit, &QLineEdit::textChanged, this, &TTblEditForm::FieldNameChanged);
    // activated comes from the user's choice only, not from the setCurrentIndex calls that load a
    // field.
    connect(FldTypeCmb, &QComboBox::activated, this, &TTblEditForm::FldTypeChanged);
    connect(FldSubTypeCmb, &QComboBox::activated, this, &TTblEditForm::FldSubTypeCmbChange);
    connect(cbMemoField, &QCheckBox::clicked, this, &TTblEditForm::cbMemoFieldClick);
    connect(FldIsValListRbtn, &QRadioButton::clicked, this, &TTblEditForm::FldIsValListRbtnClick);
    connect(FldNoValListRbtn, &QRadioButton::clicked, this, &TTblEditForm::FldNoValListRbtnClick);
    connect(FldValListMemo, &QPlainTextEdit::textChanged, this, &TTblEditForm::FldValListChanged);
    connect(FldIsDefaultValRbtn, &QRadioButton::clicked, this, &TTblEditForm::FldIsDefaultValRbtnClick);
    for (QRadioButton* r : {FldNoDefaultValRbtn, FldIsDefDateRbtn, FldIsDefUserRbtn, FldIsDefUniqRbtn})
        connect(r, &QRadioButton::clicked, this, &TTblEditForm::FldNoDefaultValRbtnClick);
    connect(cbChangedVal, &QCheckBox::clicked, this, &TTblEditForm::cbChangedValClick);
    for (QRadioButton* r : {FldUniqNoneRbtn, FldUniqYesRbtn, FldUniqWarnRbtn})
        connect(r, &QRadioButton::clicked, this, &TTblEditForm::FldUniqRbtnClick);
    connect(FldRangeChkBx, &QCheckBox::clicked, this, &TTblEditForm::FldRangeChkBxClick);
    connect(FldVerifyExprChkBx, &QCheckBox::clicked, this, &TTblEditForm::FldVerifyExprChkBxClick);
    connect(FldVerifyExprWizardBtn, &QPushButton::clicked, this, &TTblEditForm::FldVerifyExprWizardBtnClick);
    connect(FldVerifyExprCheckBtn, &QPushButton::clicked, this, &TTblEditForm::FldVerifyExprCheckBtnClick);
    for (QLineEdit* e : {FldAliasEdit, FldLenEdit, FldDecEdit, FldGroupEdit, UniqErrorMsgEdit, FldRangeBeginEdit,
                         FldRangeEndEdit, RangeCheckErrorMsgEdit, FldVerifyExprEdit, FldVerifyErrMsgEdit})
        connect(e, &QLineEdit::textEdited, this, &TTblEditForm::TblDataChanged);
    // Two signals are needed: editTextChanged covers typing in the editable box, activated covers
    // a choice when the box is not editable.
    connect(FldDefaultValCmb, &QComboBox::editTextChanged, this, &TTblEditForm::TblDataChanged);
    connect(FldDefaultValCmb, &QComboBox::activated, this, &TTblEditForm::TblDataChanged);
    for (QRadioButton* r : {FldAllowNullRbtn, FldNoNullRbtn})
        connect(r, &QRadioButton::clicked, this, &TTblEditForm::TblDataChanged);
    for (QCheckBox* b : {NoChngFieldName, NoChngFieldType, NoChngFieldLen})
        connect(b, &QCheckBox::clicked, this, &TTblEditForm::TblDataChanged);
    // No field is selected yet, so the pages start in the state of a table without fields.
    EnableFieldControls(false);
}

// Gives the field and index lists their Insert and Delete keys, watches the memo lose focus and
// turns right clicks in the look-up edits into their choosers. Returning true keeps the event from
// the watched control; whatever is not handled goes on to QDialog. A read-only editor leaves the
// keys of both lists alone.
bool TTblEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FieldList && event->type() == QEvent::KeyPress && !ReadOnly) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            NewFldBtnClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            // The key is swallowed even while the button is disabled, as it is for a field with a
            // locked name.
            if (DelFldBtn->isEnabled()) DelFldBtnClick();
            return true;
        }
    }
    if (watched == IndexList && event->type() == QEvent::KeyPress && !ReadOnly) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            NewIndexBtnClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (DelIndexBtn->isEnabled()) DelIndexBtnClick();
            return true;
        }
    }
    // There is no return here, because the memo still has to process the loss of focus itself.
    if (watched == FldValListMemo && event->type() == QEvent::FocusOut) FldValListMemoExit();
    // A right click in a look-up edit runs its chooser, as its button does.
    if (watched == FldLookupTfEdit || watched == FldLookupFieldEdit || watched == LinkFieldReeEdit) {
        // Holds back the edit's standard menu, which would otherwise open along with the chooser.
        if (event->type() == QEvent::ContextMenu) return true;
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            auto* edit = static_cast<QWidget*>(watched);
            // A disabled edit or button keeps the chooser closed, but the click is swallowed all
            // the same.
            if (edit->isEnabled()) {
                edit->setFocus();
                if (watched == FldLookupTfEdit && FldLookupTfBtn->isEnabled()) FldLookupTfBtnClick();
                else if (watched == FldLookupFieldEdit && FldLookupFieldBtn->isEnabled()) FldLookupFieldBtnClick();
                else if (watched == LinkFieldReeEdit && LinkFieldReeBtn->isEnabled()) LinkFieldReeBtnClick();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Handles nearly every edit on the field pages: it reports the change and then applies the three
// lock boxes to the controls they govern. While SelectField is loading, Loaded is false and the
// locks are left to SelectField, which applies them at its end.
void TTblEditForm::TblDataChanged()
{
    SetModified();
    if (!CurField || !Loaded) return;
    DelFldBtn->setEnabled(!NoChngFieldName->isChecked() && !ReadOnly);
    FldTypeCmb->setEnabled(!NoChngFieldType->isChecked() && !ReadOnly);
    // A logical field has no subtype to choose, so the box stays disabled whatever the lock says.
    FldSubTypeCmb->setEnabled(!NoChngFieldType->isChecked() && !ReadOnly && CurField->Kind != TblKind::Logical);
    // The label's state tells whether the kind has a length at all. Without this test, unchecking
    // the lock would enable the length of a date field.
    if (FldLenLabel->isEnabled()) {
        FldLenEdit->setEnabled(!NoChngFieldLen->isChecked());
        FldDecEdit->setEnabled(!NoChngFieldLen->isChecked() && FldDecLabel->isEnabled());
    }
}

// Rebuilds the list from Info.Fields and loads the first field. Row and field share one index,
// which SelectField relies on and which adding, deleting and moving keep up. What was typed into
// the field shown before is not stored here.
void TTblEditForm::FillFieldList()
{
    {
        // Clearing and filling move the current row, and the signal would call FieldListRowChanged
        // on a half-built list.
        QSignalBlocker block(FieldList);
        FieldList->clear();
        for (const auto& field : Info.Fields) FieldList->addItem(field->Caption);
    }
    NumFieldsLabel->setText(QString::number(Info.Fields.Count()));
    // SelectField sets it again; until then the handlers find no field and return.
    CurField = nullptr;
    if (Info.Fields.Count() == 0) {
        EnableFieldControls(false);
        return;
    }
    {
        // SelectField is called directly below, so the signal would only load the field a second
        // time.
        QSignalBlocker block(FieldList);
        FieldList->setCurrentRow(0);
    }
    SelectField();
}

// Switches the field controls as one set. `on` is just a starting point: SelectField then disables
// what the field's kind, options and locks rule out. Off also forgets CurField and empties the
// controls, which is the state of a table without fields.
void TTblEditForm::EnableFieldControls(bool on)
{
    const QList<QWidget*> controls = {FieldNameEdit, FldDescEdit, FldAliasEdit, FldTypeCmb, FldSubTypeCmb,
                                      FldSubTypeLabel, FldLenLabel, FldLenEdit, FldDecLabel, FldDecEdit,
                                      cbMemoField, FldAllowNullRbtn, FldNoNullRbtn, FldIsValListRbtn,
                                      FldNoValListRbtn, FldValListMemo, FldValListCountLabel, FldValListCount,
                                      FldDefaultValCmb, FldIsDefaultValRbtn, FldNoDefaultValRbtn, FldIsDefDateRbtn,
                                      FldIsDefUserRbtn, FldIsDefUniqRbtn, cbChangedVal, FldGroupEdit, FldGroupBtn,
                                      FldUniqNoneRbtn, FldUniqYesRbtn, FldUniqWarnRbtn, UniqErrorMsgLabel,
                                      UniqErrorMsgEdit, FldRangeChkBx, FldRangeBeginLabel, FldRangeEndLabel,
                                      RangeCheckErrorMsgLabel, FldRangeBeginEdit, FldRangeEndEdit,
                                      RangeCheckErrorMsgEdit, FldVerifyExprChkBx, FldVerifyExprEdit,
                                      FldVerifyExprCheckBtn, FldVerifyExprWizardBtn, FldVerifyErrMsgLabel,
                                      FldVerifyErrMsgEdit, NoChngFieldName, NoChngFieldType, NoChngFieldLen};
    for (QWidget* w : controls) w->setEnabled(on);
    // These depend on more than `on`. NewFldBtn ignores it, since a table without fields needs the
    // button for its first one; MestaBtn wants an installed EditCommonPlaces step and FldGroupBtn
    // a group manager.
    FldLookupSheet->setEnabled(on && !ReadOnly);
    DelFldBtn->setEnabled(on && !ReadOnly);
    FldMovUpBtn->setEnabled(on && !ReadOnly);
    FldMovDownBtn->setEnabled(on && !ReadOnly);
    NewFldBtn->setEnabled(!ReadOnly);
    MestaBtn->setEnabled(!ReadOnly && TblEditSteps().EditCommonPlaces != nullptr);
    FldGroupBtn->setEnabled(on && !ReadOnly && GetFieldGroupMan() != nullptr);
    if (on) return;
    // Forgotten before the controls are emptied: the handlers return at once without a field, so
    // nothing cleared below can be written into the field shown before.
    CurField = nullptr;
    lbMesto->clear();
    for (QLineEdit* e : {FieldNameEdit, FldDescEdit, FldAliasEdit, FldLenEdit, FldDecEdit, FldGroupEdit,
                         UniqErrorMsgEdit, FldRangeBeginEdit, FldRangeEndEdit, RangeCheckErrorMsgEdit,
                         FldVerifyExprEdit, FldVerifyErrMsgEdit}) {
        QSignalBlocker block(e);
        e->clear();
    }
    {
        QSignalBlocker b1(FldTypeCmb), b2(FldSubTypeCmb), b3(FldDefaultValCmb), b4(FldValListMemo);
        FldTypeCmb->setCurrentIndex(-1);
        FldSubTypeCmb->clear();
        FldDefaultValCmb->clear();
        // The field shown last may have had a value list, which makes the box a plain choice that
        // takes no typed text.
        FldDefaultValCmb->setEditable(true);
        FldDefaultValCmb->setEditText(QString());
        FldValListMemo->clear();
    }
    FldValListCount->clear();
    for (QButtonGroup* g : {nullGroup_, listGroup_, defaultGroup_, uniqGroup_}) ClearGroup(g);
    for (QCheckBox* b : {cbMemoField, cbChangedVal, FldRangeChkBx, FldVerifyExprChkBx, NoChngFieldName,
                         NoChngFieldType, NoChngFieldLen})
        SetCheckedSilently(b, false);
}

// Loads the field of the current row into the pages, without storing the one shown before; callers
// do that through StoreField first. Loaded is false meanwhile, which keeps FieldNameChanged out.
// The order counts: the kind decides which edits exist, the value list decides what the default
// box offers, and the locks and the read-only state come last because they override what earlier
// steps enabled.
void TTblEditForm::SelectField()
{
    const int row = FieldList->currentRow();
    TTblField* field = Info.Fields.GetItem(row);
    // No row, or a row without a field, leaves the pages as they are.
    if (!field) return;
    Loaded = false;
    EnableFieldControls(true);
    CurField = field;
    TTblField& f = *field;

    lbMesto->setText(f.ElementName);
    // Filling FieldNameEdit fires FieldNameChanged, which returns because Loaded is false;
    // otherwise it could rewrite the alias just set.
    for (auto [edit, text] : {std::pair{FldDescEdit, &f.Caption}, std::pair{FldAliasEdit, &f.Alias},
                              std::pair{FieldNameEdit, &f.FieldName}, std::pair{FldGroupEdit, &f.AccountGroup}})
        edit->setText(*text);

    {
        QSignalBlocker block(FldTypeCmb);
        // A kind that is not in the box gives -1 and shows nothing.
        FldTypeCmb->setCurrentIndex(FldTypeCmb->findData(int(f.Kind)));
    }
    SetFieldKind(f.Kind, f.SubType);
    // SetFieldKind has just decided which of the two edits apply; the others stay empty instead of
    // showing 0.
    if (FldLenEdit->isEnabled()) FldLenEdit->setText(QString::number(f.Length));
    if (FldDecEdit->isEnabled()) FldDecEdit->setText(QString::number(f.Decimals));

    SetRadioSilently(f.NotNull ? FldNoNullRbtn : FldAllowNullRbtn, true);

    // The value list and the default: the memo is parked first, so that showing "нет" keeps
    // the field's list.
    {
        QSignalBlocker b1(FldValListMemo), b2(FldDefaultValCmb);
        FldValListMemo->clear();
        FldValListMemo->setEnabled(false);
        FldDefaultValCmb->clear();
        FldDefaultValCmb->setEditText(QString());
    }
    ClearGroup(listGroup_);
    // Both groups are empty before the value list handlers run. Those copy the default box into
    // DefaultValue when FldIsDefaultValRbtn is checked, and the box has just been cleared, so a
    // button left checked by the previous field would wipe out this field's default.
    ClearGroup(defaultGroup_);
    SetCheckedSilently(cbChangedVal, false);
    // SetRadioSilently emits no clicked, so the handler that arranges the memo and the default box
    // is called by hand. The default comes after it, since its choices are the lines of the list.
    if (f.HasValueList) {
        SetRadioSilently(FldIsValListRbtn, true);
        FldIsValListRbtnClick();
    } else {
        SetRadioSilently(FldNoValListRbtn, true);
        FldNoValListRbtnClick();
    }
    if (!f.HasDefault) {
        SetRadioSilently(FldNoDefaultValRbtn, true);
        FldNoDefaultValRbtnClick();
    } else {
        // A default that equals one of the three markers checks that marker's button; any other
        // text, an empty one included, is a literal default.
        QRadioButton* radio = f.DefaultValue == Marker(TblMsg::DefaultDate)     ? FldIsDefDateRbtn
                              : f.DefaultValue == Marker(TblMsg::DefaultUser)   ? FldIsDefUserRbtn
                              : f.DefaultValue == Marker(TblMsg::DefaultUnique) ? FldIsDefUniqRbtn
                                                                                : FldIsDefaultValRbtn;
        SetRadioSilently(radio, true);
        if (radio == FldIsDefaultValRbtn)
            FldIsDefaultValRbtnClick();
        else
            FldNoDefaultValRbtnClick();
    }
    SetCheckedSilently(cbMemoField, IsMemoField(f));

    // The edit gets the message before FldUniqRbtnClick runs, because that handler copies an
    // enabled edit back into UniqueMessage when no control is chosen.
    UniqErrorMsgEdit->setText(f.UniqueMessage);
    // 1 refuses or 2 warns as the buttons name it, and any other value shows as none; StoreField
    // writes 0, 1 or 2.
    QRadioButton* uniq = f.UniqueControl == 1 ? FldUniqYesRbtn : f.UniqueControl == 2 ? FldUniqWarnRbtn : FldUniqNoneRbtn;
    SetRadioSilently(uniq, true);
    FldUniqRbtnClick();

    SetCheckedSilently(FldRangeChkBx, f.RangeCheck);
    FldRangeChkBxClick();
    SetCheckedSilently(FldVerifyExprChkBx, f.CheckOn);
    FldVerifyExprChkBxClick();

    ShowLookupPage();

    SetCheckedSilently(NoChngFieldName, f.ProtectName);
    SetCheckedSilently(NoChngFieldType, f.ProtectType);
    SetCheckedSilently(NoChngFieldLen, f.ProtectLength);
    // The locks are applied after the handlers, which enable controls by kind and option and know
    // nothing of locks.
    if (f.ProtectName)
        for (QWidget* w : std::initializer_list<QWidget*>{FieldNameEdit, FldAliasEdit, DelFldBtn}) w->setEnabled(false);
    if (f.ProtectType)
        for (QWidget* w : std::initializer_list<QWidget*>{FldTypeCmb, FldSubTypeCmb}) w->setEnabled(false);
    if (f.ProtectLength)
        for (QWidget* w : std::initializer_list<QWidget*>{FldLenEdit, FldDecEdit}) w->setEnabled(false);
    if (ReadOnly) ApplyFieldsReadOnly();
    Loaded = true;
}

// Fits length, decimals, subtype, memo box and default markers to a kind, and writes the resulting
// subtype into CurField. SelectField calls it on loading and FldTypeChanged after a change of
// kind. A subtype that the kind's list lacks leaves the box without a choice and SubType at 255,
// which CheckField later refuses.
void TTblEditForm::SetFieldKind(int kind, int subtype)
{
    if (!CurField) return;
    // Only these kinds have a length; for the others the edit is emptied and disabled, and
    // StoreField then stores 0.
    const bool length = kind == TblKind::Number || kind == TblKind::Character || kind == TblKind::Special;
    FldLenLabel->setEnabled(length);
    FldLenEdit->setEnabled(length);
    if (!length) FldLenEdit->clear();
    {
        QSignalBlocker block(FldSubTypeCmb);
        FldSubTypeCmb->clear();
    }
    if (kind == TblKind::Logical) {
        for (QWidget* w : std::initializer_list<QWidget*>{FldDecLabel, FldDecEdit, FldSubTypeCmb, FldSubTypeLabel})
            w->setEnabled(false);
        // The decimals pair is visible but disabled here, and since it shares its cells with the
        // memo box, that box has to be hidden.
        FldDecLabel->setVisible(true);
        FldDecEdit->setVisible(true);
        FldDecEdit->clear();
        cbMemoField->setVisible(false);
        CurField->SubType = 0;
        QSignalBlocker block(FldSubTypeCmb);
        // The logical kind shows a single fixed entry, the name of number subtype 0, in a box that
        // stays disabled.
        FldSubTypeCmb->addItem(CodeName(SubtypeList(TblKind::Number), 0), 0);
        FldSubTypeCmb->setCurrentIndex(0);
    } else {
        const TTblCodeName* list = SubtypeList(kind);
        {
            QSignalBlocker block(FldSubTypeCmb);
            for (int i = 0; i < CountOf(list); ++i) FldSubTypeCmb->addItem(T(list[i].name), list[i].code);
            FldSubTypeCmb->setCurrentIndex(FldSubTypeCmb->findData(subtype));
        }
        // Character fields and special text fields offer the memo option in place of decimals, so
        // `hidden` shows the box and hides the pair.
        const bool hidden = kind == TblKind::Character || (kind == TblKind::Special && subtype == TblSubtype::Text);
        FldDecLabel->setVisible(!hidden);
        FldDecEdit->setVisible(!hidden);
        FldDecLabel->setEnabled(!hidden && length);
        FldDecEdit->setEnabled(!hidden && length);
        if (hidden || !length) FldDecEdit->clear();
        cbMemoField->setVisible(hidden);
        FldSubTypeCmb->setEnabled(true);
        FldSubTypeLabel->setEnabled(true);
        // 255 marks a field without a valid subtype: currentIndex is -1 when findData did not find
        // the one asked for.
        CurField->SubType = quint8(FldSubTypeCmb->currentIndex() >= 0 ? FldSubTypeCmb->currentData().toInt() : 255);
    }
    // The default markers each kind can take.
    const bool guid = kind == TblKind::Special && CurField->SubType == TblSubtype::Guid;
    // Disabling a radio button does not uncheck it, so a marker chosen before the kind changed can
    // remain checked. CheckField therefore tests the same kinds again before storing.
    FldIsDefUserRbtn->setEnabled(kind == TblKind::Character);
    FldIsDefUniqRbtn->setEnabled(kind == TblKind::Character || kind == TblKind::Number);
    FldIsDefDateRbtn->setEnabled(kind == TblKind::Character || kind == TblKind::Date || guid);
    // One button and one marker serve several kinds and only the caption changes: DefaultTime for
    // characters, DefaultGuid for a guid field, the shipped caption for the rest.
    FldIsDefDateRbtn->setText(kind == TblKind::Character ? T(DefaultTime) : guid ? T(DefaultGuid) : C("FldIsDefDateRbtn"));
    if (ReadOnly) ApplyFieldsReadOnly();
}

// Shows the message, then opens the page with the faulty control and puts the focus there.
// turningBack_ makes FldPageChanged return at once; without it the turn of the page would store
// the field again and report the same error once more. That handler then does not record the page
// either, so the index is set here by hand.
void TTblEditForm::FieldError(const QString& text, QWidget* page, QWidget* control)
{
    ErrorBox(T(FieldErrorCaption), text);
    turningBack_ = true;
    TblPage->setCurrentWidget(FieldsSheet);
    tblPageIndex_ = TblPage->currentIndex();
    FldPage->setCurrentWidget(page);
    fldPageIndex_ = FldPage->currentIndex();
    turningBack_ = false;
    control->setFocus();
}

// Tests what the pages hold before StoreField copies it, and stops at the first error, which
// FieldError reports. It also tidies two edits on the way: the name is trimmed and put in upper
// case, and an empty alias takes the name.
bool TTblEditForm::CheckField()
{
    if (!CurField) return true;
    const QString name = FieldNameEdit->text().trimmed().toUpper();
    // Setting the name runs FieldNameChanged, which carries an alias equal to the old name along:
    // with "abc" in both edits, both end as "ABC". An unchanged name is not set again, since
    // setText would move the cursor.
    if (FieldNameEdit->text() != name) FieldNameEdit->setText(name);
    // The name must not be empty, must be Latin and must be unique in the table. The field itself
    // is skipped by its address, as its FieldName already follows the edit.
    QString nameError;
    if (name.isEmpty())
        nameError = T(NoFieldName);
    else if (!IsLatinName(name))
        nameError = T(BadFieldName);
    else
        for (const auto& other : Info.Fields)
            if (other.get() != CurField && other->FieldName == name) nameError = T(FieldNameTaken);
    if (!nameError.isEmpty()) {
        FieldError(nameError, FldMainSheet, FieldNameEdit);
        return false;
    }

    QString alias = FldAliasEdit->text().trimmed();
    if (alias.isEmpty()) alias = name;
    if (FldAliasEdit->text() != alias) FldAliasEdit->setText(alias);
    // Aliases that differ only in case count as taken, so "Sum" and "SUM" cannot stand side by
    // side.
    QString aliasError;
    if (!IsAliasName(alias))
        aliasError = T(BadFieldAlias);
    else
        for (const auto& other : Info.Fields)
            if (other.get() != CurField && other->Alias.trimmed().compare(alias, Qt::CaseInsensitive) == 0)
                aliasError = T(FieldAliasTaken);
    if (!aliasError.isEmpty()) {
        FieldError(aliasError, FldMainSheet, FldAliasEdit);
        return false;
    }

    // Only a field with a look-up has a group number to check. An empty one is allowed, "7"
    // passes, "7a" is refused.
    if (CurField->LookupType != 0) {
        bool whole = true;
        const QString group = FldLookupGroupNomEdit->text().trimmed();
        if (!group.isEmpty()) group.toInt(&whole);
        if (!whole) {
            FieldError(T(BadGroupNumber), FldLookupSheet, FldLookupGroupNomEdit);
            return false;
        }
    }

    // The subtype: a kind whose list lacks the field's subtype would store 255.
    const int kind = FldTypeCmb->currentData().toInt();
    if (kind != TblKind::Logical && FldSubTypeCmb->currentIndex() < 0) {
        FieldError(T(NoSubtype), FldMainSheet, FldSubTypeCmb);
        return false;
    }

    // An empty literal default is let through in one case: cbChangedVal is checked and the field
    // allows nulls.
    if (FldIsDefaultValRbtn->isChecked() && FldDefaultValCmb->currentText().isEmpty() &&
        !(cbChangedVal->isChecked() && FldAllowNullRbtn->isChecked())) {
        FieldError(T(NoDefault), FldMainSheet, FldDefaultValCmb);
        return false;
    }
    // The marker buttons may have been checked under another kind, so each is compared with the
    // kind now chosen. The error leads to the kind box, where the mismatch can be resolved.
    const bool guid = kind == TblKind::Special && FldSubTypeCmb->currentData().toInt() == TblSubtype::Guid;
    const QString kindText = u'"' + KindName(kind) + QStringLiteral("\".");
    if (FldIsDefDateRbtn->isChecked() && kind != TblKind::Date && kind != TblKind::Character && !guid) {
        FieldError(T(DateDefaultKind) + kindText, FldMainSheet, FldTypeCmb);
        return false;
    }
    if (FldIsDefUserRbtn->isChecked() && kind != TblKind::Character) {
        FieldError(T(UserDefaultKind) + kindText, FldMainSheet, FldTypeCmb);
        return false;
    }
    if (FldIsDefUniqRbtn->isChecked() && kind != TblKind::Character && kind != TblKind::Number) {
        FieldError(T(UniqueDefaultKind) + kindText, FldMainSheet, FldTypeCmb);
        return false;
    }
    return true;
}

// Copies the pages into CurField once CheckField has accepted them. False means that the field has
// to stay on show, and the callers then give up what they were about to do. Without a field, or in
// a read-only editor, it writes nothing and returns true, so that the callers can go on.
bool TTblEditForm::StoreField()
{
    if (!CurField || ReadOnly) return true;
    if (!CheckField()) return false;
    TTblField& f = *CurField;
    f.Caption = FldDescEdit->text();
    f.Alias = FldAliasEdit->text().trimmed();
    f.FieldName = FieldNameEdit->text().trimmed().toUpper();
    f.AccountGroup = FldGroupEdit->text();
    f.Kind = quint8(FldTypeCmb->currentData().toInt());
    f.SubType = f.Kind == TblKind::Logical ? 0
                : FldSubTypeCmb->currentIndex() >= 0 ? quint8(FldSubTypeCmb->currentData().toInt())
                                                     : quint8(255);
    // A kind without a length or decimals has its edits emptied, and an empty text is stored as 0.
    f.Length = LeadingInt(FldLenEdit->text());
    f.Decimals = LeadingInt(FldDecEdit->text());
    f.NotNull = FldNoNullRbtn->isChecked();
    // A disabled memo is empty while the field still keeps its list for the moment the user
    // switches it on again; copying the empty text would erase that list.
    if (FldValListMemo->isEnabled()) f.SetValueList(FldValListMemo->toPlainText());
    f.HasValueList = FldIsValListRbtn->isChecked();
    // No button checked at all also means no default. DefaultOnChange depends on this flag, so it
    // is dropped together with the default.
    f.HasDefault = !FldNoDefaultValRbtn->isChecked() && defaultGroup_->checkedButton() != nullptr;
    f.DefaultOnChange = f.HasDefault && cbChangedVal->isChecked();
    // With "none" checked DefaultValue is left as it is; HasDefault alone says that it is not in
    // use.
    if (FldIsDefaultValRbtn->isChecked())
        f.DefaultValue = FldDefaultValCmb->currentText();
    else if (FldIsDefDateRbtn->isChecked())
        f.DefaultValue = Marker(TblMsg::DefaultDate);
    else if (FldIsDefUserRbtn->isChecked())
        f.DefaultValue = Marker(TblMsg::DefaultUser);
    else if (FldIsDefUniqRbtn->isChecked())
        f.DefaultValue = Marker(TblMsg::DefaultUnique);
    // isHidden asks about the box's own setting. isVisible would be false whenever another tab is
    // in front, and the memo option would be lost on storing from there.
    f.SetMemo(!cbMemoField->isHidden() && cbMemoField->isChecked());
    f.UniqueControl = quint8(FldUniqYesRbtn->isChecked() ? 1 : FldUniqWarnRbtn->isChecked() ? 2 : 0);
    // When the edit is disabled FldUniqRbtnClick has already moved its text into the field and
    // emptied it, so copying it would lose the message.
    if (UniqErrorMsgEdit->isEnabled()) f.UniqueMessage = UniqErrorMsgEdit->text();
    f.RangeCheck = FldRangeChkBx->isChecked();
    if (FldRangeBeginEdit->isEnabled()) {
        f.RangeFrom = FldRangeBeginEdit->text();
        f.RangeTo = FldRangeEndEdit->text();
        f.RangeMessage = RangeCheckErrorMsgEdit->text();
    }
    f.CheckOn = FldVerifyExprChkBx->isChecked();
    if (FldVerifyExprEdit->isEnabled()) {
        f.CheckExpr = FldVerifyExprEdit->text();
        f.CheckMessage = FldVerifyErrMsgEdit->text();
    }
    StoreLookup(true, true);
    f.ProtectName = NoChngFieldName->isChecked();
    f.ProtectType = NoChngFieldType->isChecked();
    f.ProtectLength = NoChngFieldLen->isChecked();
    ChangeScript();
    return true;
}

// Disabling a sheet disables each control on it, whatever a handler enables one by one afterwards.
// FieldList is left out, so the fields can still be looked through.
void TTblEditForm::ApplyFieldsReadOnly()
{
    for (QWidget* w : std::initializer_list<QWidget*>{FldMainSheet, FldValidateSheet, FldLookupSheet, FldSpecialSheet,
                                                      NewFldBtn, DelFldBtn, FldMovUpBtn, FldMovDownBtn, MestaBtn})
        w->setEnabled(false);
}

// Stores the field being left, then loads the chosen one. The list's current row has already moved
// when the signal arrives, so CurField tells which field is being left.
void TTblEditForm::FieldListRowChanged(int row)
{
    if (!CurField) {
        SelectField();
        return;
    }
    const int current = Info.Fields.IndexOf(CurField);
    if (row == current) return;
    // A field that cannot be stored stays shown with what was typed into it.
    if (!ReadOnly && !StoreField()) {
        QSignalBlocker block(FieldList);
        // The signal is blocked, since the way back to the old row is not a new choice to handle.
        FieldList->setCurrentRow(current);
        return;
    }
    SelectField();
}

// Lets the user turn to another page only with a field that can be stored. If StoreField fails,
// FieldError has already opened the page of the error and the page shown is kept; without fields
// the main page is brought back.
void TTblEditForm::FldPageChanged(int index)
{
    if (turningBack_) return;
    const int left = fldPageIndex_;
    // Recorded before StoreField runs, because FieldError may replace it with the page of the
    // error.
    fldPageIndex_ = index;
    const bool empty = Info.Fields.Count() == 0 && left == FldPage->indexOf(FldMainSheet);
    if (empty || (!ReadOnly && !StoreField())) {
        turningBack_ = true;
        FldPage->setCurrentIndex(empty ? left : FldPage->currentIndex());
        if (empty) fldPageIndex_ = left;
        turningBack_ = false;
    }
}

// Stores the field on show first, since SelectField would replace its typed values with those of
// the new one. The new field goes to the end of Info.Fields and of the list alike, so that the
// indexes still agree.
void TTblEditForm::NewFldBtnClick()
{
    if (ReadOnly || !StoreField()) return;
    Info.Fields.Add();
    {
        QSignalBlocker block(FieldList);
        FieldList->addItem(QString());
        FieldList->setCurrentRow(FieldList->count() - 1);
    }
    NumFieldsLabel->setText(QString::number(Info.Fields.Count()));
    SelectField();
    // With turningBack_ set FldPageChanged stays out; it would check and store the new field
    // before anything was typed into it.
    turningBack_ = true;
    FldPage->setCurrentWidget(FldMainSheet);
    fldPageIndex_ = FldPage->currentIndex();
    turningBack_ = false;
    FldDescEdit->setFocus();
    SetModified();
}

// Removes the field on show after a confirmation, for which No is the default answer. What was
// typed is neither checked nor stored, so a field with errors can be deleted as well.
void TTblEditForm::DelFldBtnClick()
{
    if (ReadOnly || !CurField) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(AttentionCaption), T(AskDeleteField), mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    // Without fields only the main page may be shown, as FldPageChanged turns back any attempt to
    // leave it; so the deletion of the last field goes there first.
    if (Info.Fields.Count() == 1 && FldPage->currentWidget() != FldMainSheet) {
        turningBack_ = true;
        FldPage->setCurrentWidget(FldMainSheet);
        fldPageIndex_ = FldPage->currentIndex();
        turningBack_ = false;
    }
    const int row = Info.Fields.IndexOf(CurField);
    // Cleared before the deletion, so that no handler can reach the field being removed.
    CurField = nullptr;
    Info.Fields.Delete(row);
    {
        QSignalBlocker block(FieldList);
        // takeItem gives up the ownership of the item, so it is deleted here.
        delete FieldList->takeItem(row);
    }
    NumFieldsLabel->setText(QString::number(Info.Fields.Count()));
    if (Info.Fields.Count() == 0) {
        EnableFieldControls(false);
    } else {
        {
            QSignalBlocker block(FieldList);
            // The following field moves into the freed row, and after the last one the field above
            // is taken: of five fields, deleting row 4 leaves four and selects min(4, 3) = 3.
            FieldList->setCurrentRow(std::min(row, Info.Fields.Count() - 1));
        }
        SelectField();
    }
    // The branch without fields does not pass through SelectField, which would set it.
    Loaded = true;
    ChangeScript();
    SetModified();
}

void TTblEditForm::FldMovUpBtnClick()
{
    if (ReadOnly || !CurField || !StoreField()) return;
    const int row = Info.Fields.IndexOf(CurField);
    // The first field has nowhere to go; this also covers a field that is not found.
    if (row <= 0) return;
    // MoveListItem gets the list together with a callback on Info.Fields, so that both are put in
    // the same order.
    MoveListItem([this](int a, int b) { Info.Fields.Move(a, b); }, FieldList, row, row - 1);
    ChangeScript();
    SetModified();
}

void TTblEditForm::FldMovDownBtnClick()
{
    if (ReadOnly || !CurField || !StoreField()) return;
    const int row = Info.Fields.IndexOf(CurField);
    // With four fields, row 3 is the last one and stays where it is.
    if (row < 0 || row >= Info.Fields.Count() - 1) return;
    MoveListItem([this](int a, int b) { Info.Fields.Move(a, b); }, FieldList, row, row + 1);
    ChangeScript();
    SetModified();
}

// The installed step works on Info itself, so the typed values are stored before it runs, and the
// place shown for the field is read again after it.
void TTblEditForm::MestaBtnClick()
{
    if (ReadOnly || !TblEditSteps().EditCommonPlaces || !StoreField()) return;
    TblEditSteps().EditCommonPlaces(Info, this);
    SetModified();
    if (CurField) lbMesto->setText(CurField->ElementName);
}

void TTblEditForm::FldGroupBtnClick()
{
    TFieldGroupMan* man = GetFieldGroupMan();
    if (ReadOnly || !CurField || !man) return;
    QString code;
    // The choice starts from the group typed, else from the field's alias.
    const QString start = FldGroupEdit->text().trimmed();
    // A choice that is given up leaves the group as typed.
    if (!ChooseFieldGroup(*man, code, true, start.isEmpty() ? FldAliasEdit->text().trimmed() : start, this)) return;
    FldGroupEdit->setText(code);
    // setText emits no textEdited, so the change is reported by hand.
    TblDataChanged();
}

// The list shows the captions, so its current row follows each letter typed. The field itself
// takes the caption only in StoreField.
void TTblEditForm::FldDescChanged(const QString& text)
{
    if (!CurField) return;
    if (QListWidgetItem* item = FieldList->currentItem()) item->setText(text);
    TblDataChanged();
}

// The alias follows the name as long as it is empty or still equal to the old name: with "AB" in
// both, typing "ABC" changes both, while an alias of its own such as "Total" stays. FieldName is
// written at each letter because the next comparison needs it as the old name.
void TTblEditForm::FieldNameChanged(const QString& text)
{
    if (!Loaded || !CurField) return;
    const QString name = text.trimmed();
    const QString alias = FldAliasEdit->text().trimmed();
    if (alias.isEmpty() || alias == CurField->FieldName.trimmed()) FldAliasEdit->setText(name);
    CurField->FieldName = name;
    TblDataChanged();
}

// Refits the page to the kind just chosen. Length and decimals are first parked in the field,
// because SetFieldKind empties the edits of a kind that has none: a number of length 10 changed to
// a date and back shows 10 again, unless the field was stored in between.
void TTblEditForm::FldTypeChanged()
{
    if (!CurField) return;
    if (FldLenEdit->isEnabled()) CurField->Length = LeadingInt(FldLenEdit->text());
    if (FldDecEdit->isEnabled()) CurField->Decimals = LeadingInt(FldDecEdit->text());
    CurField->Kind = quint8(FldTypeCmb->currentData().toInt());
    const bool loaded = Loaded;
    Loaded = false;
    SetFieldKind(CurField->Kind, CurField->SubType);
    if (FldLenEdit->isEnabled()) FldLenEdit->setText(QString::number(CurField->Length));
    if (FldDecEdit->isEnabled()) FldDecEdit->setText(QString::number(CurField->Decimals));
    // Put back to what it was, not simply set, so that a call during loading does not end the
    // loading.
    Loaded = loaded;
    TblDataChanged();
}

// Gives the subtype to the field, swaps the decimals and the memo box, then stores and reloads the
// field so that SetFieldKind renews what else depends on the subtype, such as the marker of a guid
// field. If the field cannot be stored, what was typed remains on the page.
void TTblEditForm::FldSubTypeCmbChange()
{
    if (!CurField) return;
    TblDataChanged();
    CurField->SubType = quint8(FldSubTypeCmb->currentIndex() >= 0 ? FldSubTypeCmb->currentData().toInt() : 255);
    const int kind = CurField->Kind;
    const bool hidden = kind == TblKind::Character || (kind == TblKind::Special && CurField->SubType == TblSubtype::Text);
    FldDecLabel->setVisible(!hidden);
    FldDecEdit->setVisible(!hidden);
    cbMemoField->setVisible(hidden);
    if (hidden) SetCheckedSilently(cbMemoField, IsMemoField(*CurField));
    if (StoreField()) SelectField();
}

void TTblEditForm::cbMemoFieldClick()
{
    if (!CurField) return;
    TblDataChanged();
    CurField->SetMemo(cbMemoField->isChecked());
    // The box is set again from the field, so it shows what SetMemo made of the click and not just
    // the click.
    SetCheckedSilently(cbMemoField, IsMemoField(*CurField));
}

// Offers the lines of the memo as defaults: a line with a tab gives its value part, a line without
// one is taken whole.
void TTblEditForm::FillDefaultItems()
{
    QSignalBlocker block(FldDefaultValCmb);
    FldDefaultValCmb->clear();
    for (const TAllowedValue& line : AllowedValueLines(FldValListMemo->toPlainText()))
        FldDefaultValCmb->addItem(line.HasTab ? line.Value : line.Line);
}

void TTblEditForm::SelectDefaultItem()
{
    if (!CurField) return;
    QSignalBlocker block(FldDefaultValCmb);
    // A default that is not among the items gives -1, which leaves nothing chosen.
    FldDefaultValCmb->setCurrentIndex(FldDefaultValCmb->findText(CurField->DefaultValue, Qt::MatchExactly));
}

// Switches the value list on: the memo gets the list kept in the field, and the default box turns
// from free text into a choice of its lines.
void TTblEditForm::FldIsValListRbtnClick()
{
    if (!CurField) return;
    FldValListCountLabel->setEnabled(true);
    FldValListCount->setEnabled(true);
    FldValListCount->setText(QStringLiteral("0"));
    FldValListMemo->setEnabled(!ReadOnly);
    {
        QSignalBlocker block(FldValListMemo);
        FldValListMemo->setPlainText(CurField->ValueList);
    }
    // The blocker held back textChanged, so the count is brought up to date by this one call.
    FldValListChanged();
    // The default typed so far is saved before the box is made a plain choice and refilled;
    // SelectDefaultItem then looks for it among the lines.
    if (FldIsDefaultValRbtn->isChecked()) CurField->DefaultValue = FldDefaultValCmb->currentText();
    FldDefaultValCmb->setEditable(false);
    FillDefaultItems();
    if (FldIsDefaultValRbtn->isChecked()) SelectDefaultItem();
    TblDataChanged();
}

// Switches the value list off without forgetting it: the memo's text moves into the field, so
// FldIsValListRbtnClick can bring it back. A memo that is already disabled is not read, because it
// has been emptied and would overwrite the kept list.
void TTblEditForm::FldNoValListRbtnClick()
{
    if (!CurField) return;
    if (FldValListMemo->isEnabled()) CurField->SetValueList(FldValListMemo->toPlainText());
    {
        QSignalBlocker block(FldValListMemo);
        FldValListMemo->clear();
    }
    FldValListMemo->setEnabled(false);
    FldValListCountLabel->setEnabled(false);
    FldValListCount->setEnabled(false);
    FldValListCount->clear();
    // A literal default outlives the change from a choice to free text; for a marker or no default
    // the box starts empty.
    const bool given = FldIsDefaultValRbtn->isChecked();
    if (given) CurField->DefaultValue = FldDefaultValCmb->currentText();
    {
        QSignalBlocker block(FldDefaultValCmb);
        FldDefaultValCmb->clear();
        FldDefaultValCmb->setEditable(true);
        FldDefaultValCmb->setEditText(given ? CurField->DefaultValue : QString());
    }
    TblDataChanged();
}

void TTblEditForm::FldValListChanged()
{
    if (!CurField || !FldIsValListRbtn->isChecked()) return;
    QStringList lines = FldValListMemo->toPlainText().split(u'\n');
    // A final line break leaves an empty last piece that is no value: "A", "B" and a line break at
    // the end split into three pieces and count as 2, and an empty memo counts as 0. Empty lines
    // in between are counted.
    if (lines.last().isEmpty()) lines.removeLast();
    FldValListCount->setText(QString::number(lines.size()));
    TblDataChanged();
}

// The choices are renewed when the memo is left and not at each letter, so half-typed values do
// not appear among them.
void TTblEditForm::FldValListMemoExit()
{
    if (!CurField || !FldIsValListRbtn->isChecked()) return;
    FillDefaultItems();
    SelectDefaultItem();
}

void TTblEditForm::FldIsDefaultValRbtnClick()
{
    if (!CurField) return;
    cbChangedVal->setEnabled(!ReadOnly);
    SetCheckedSilently(cbChangedVal, CurField->DefaultOnChange);
    FldDefaultValCmb->setEnabled(!ReadOnly);
    SelectDefaultItem();
    // Coming from one of the marker buttons, DefaultValue still holds the marker's text, which is
    // not offered as a literal. A box that is not editable can show only one of its items, so
    // there SelectDefaultItem has done all that is possible.
    if (!IsMarker(CurField->DefaultValue)) {
        QSignalBlocker block(FldDefaultValCmb);
        if (FldDefaultValCmb->isEditable())
            FldDefaultValCmb->setEditText(CurField->DefaultValue);
    }
    TblDataChanged();
}

// Serves "none" and the three markers, which all leave the default box empty and disabled.
// DefaultValue is settled first, since the box is cleared right after it.
void TTblEditForm::FldNoDefaultValRbtnClick()
{
    if (!CurField) return;
    // An enabled box means that a literal default was shown until now. On "none" its text then
    // goes into DefaultValue, and a return to the literal default shows it again; coming from a
    // marker the box is disabled, and the value is cleared.
    if (!FldDefaultValCmb->isEnabled() && FldNoDefaultValRbtn->isChecked())
        CurField->DefaultValue.clear();
    else if (FldIsDefDateRbtn->isChecked())
        CurField->DefaultValue = Marker(TblMsg::DefaultDate);
    else if (FldIsDefUserRbtn->isChecked())
        CurField->DefaultValue = Marker(TblMsg::DefaultUser);
    else if (FldIsDefUniqRbtn->isChecked())
        CurField->DefaultValue = Marker(TblMsg::DefaultUnique);
    else
        CurField->DefaultValue = FldDefaultValCmb->currentText();
    {
        QSignalBlocker block(FldDefaultValCmb);
        FldDefaultValCmb->setCurrentIndex(-1);
        if (FldDefaultValCmb->isEditable()) FldDefaultValCmb->setEditText(QString());
    }
    FldDefaultValCmb->setEnabled(false);
    const bool none = FldNoDefaultValRbtn->isChecked();
    cbChangedVal->setEnabled(!none && !ReadOnly);
    // Without a default the box shows unchecked, while DefaultOnChange keeps its value in the
    // field and returns with the next kind of default chosen.
    SetCheckedSilently(cbChangedVal, !none && CurField->DefaultOnChange);
    TblDataChanged();
}

void TTblEditForm::cbChangedValClick()
{
    if (cbChangedVal->isEnabled()) TblDataChanged();
    // Written to the field at once, because the handlers of the default buttons restore the box
    // from there.
    if (CurField && Loaded) CurField->DefaultOnChange = cbChangedVal->isChecked();
}

// While no control is chosen the message waits in the field and its edit is empty and disabled.
// Whether the edit is enabled tells where the message is: a change from one control to the other
// finds it enabled and keeps what was typed.
void TTblEditForm::FldUniqRbtnClick()
{
    if (!CurField) return;
    if (FldUniqNoneRbtn->isChecked()) {
        if (UniqErrorMsgEdit->isEnabled()) CurField->UniqueMessage = UniqErrorMsgEdit->text();
        UniqErrorMsgEdit->clear();
        UniqErrorMsgLabel->setEnabled(false);
        UniqErrorMsgEdit->setEnabled(false);
    } else {
        if (!UniqErrorMsgEdit->isEnabled()) UniqErrorMsgEdit->setText(CurField->UniqueMessage);
        UniqErrorMsgLabel->setEnabled(true);
        UniqErrorMsgEdit->setEnabled(!ReadOnly);
    }
    TblDataChanged();
}

void TTblEditForm::FldRangeChkBxClick()
{
    if (!CurField) return;
    const bool on = FldRangeChkBx->isChecked();
    const QList<QLineEdit*> edits = {FldRangeBeginEdit, FldRangeEndEdit, RangeCheckErrorMsgEdit};
    if (on) {
        FldRangeBeginEdit->setText(CurField->RangeFrom);
        FldRangeEndEdit->setText(CurField->RangeTo);
        RangeCheckErrorMsgEdit->setText(CurField->RangeMessage);
    } else if (FldRangeBeginEdit->isEnabled()) {
        // The bounds and the message are kept in the field while the check is off.
        CurField->RangeFrom = FldRangeBeginEdit->text();
        CurField->RangeTo = FldRangeEndEdit->text();
        CurField->RangeMessage = RangeCheckErrorMsgEdit->text();
    }
    for (QLineEdit* e : edits) {
        if (!on) e->clear();
        e->setEnabled(on && !ReadOnly);
    }
    // The labels follow the check box alone; the read-only state matters only for the edits.
    for (QLabel* l : {FldRangeBeginLabel, FldRangeEndLabel, RangeCheckErrorMsgLabel}) l->setEnabled(on);
    TblDataChanged();
}

void TTblEditForm::FldVerifyExprChkBxClick()
{
    if (!CurField) return;
    const bool on = FldVerifyExprChkBx->isChecked();
    if (on) {
        FldVerifyExprEdit->setText(CurField->CheckExpr);
        FldVerifyErrMsgEdit->setText(CurField->CheckMessage);
    } else if (FldVerifyExprEdit->isEnabled()) {
        CurField->CheckExpr = FldVerifyExprEdit->text();
        CurField->CheckMessage = FldVerifyErrMsgEdit->text();
    }
    for (QLineEdit* e : {FldVerifyExprEdit, FldVerifyErrMsgEdit}) {
        if (!on) e->clear();
        e->setEnabled(on && !ReadOnly);
    }
    FldVerifyErrMsgLabel->setEnabled(on);
    // The check and the constructor both work on the text of the edit, so they are available only
    // while it can be edited.
    FldVerifyExprCheckBtn->setEnabled(on && !ReadOnly);
    FldVerifyExprWizardBtn->setEnabled(on && !ReadOnly);
    TblDataChanged();
}

void TTblEditForm::FldVerifyExprWizardBtnClick()
{
    if (!CurField) return;
    QString formula = FldVerifyExprEdit->text();
    // 3 is the logical kind, the same value that FldVerifyExprCheckBtnClick demands. The formula
    // is edited in a copy and returns to the page only if EditExpression reports true.
    int kind = 3;
    if (Info.EditExpression(formula, kind, true, nullptr)) {
        FldVerifyExprEdit->setText(formula);
        TblDataChanged();
    }
}

// Tries the expression as it stands in the edit, without storing it. Two things are demanded:
// CheckExpression accepts the formula, and its result is logical, since the check has to answer
// yes or no. An empty expression is passed over without a message.
void TTblEditForm::FldVerifyExprCheckBtnClick()
{
    const QString formula = FldVerifyExprEdit->text();
    if (formula.trimmed().isEmpty()) return;
    // Starts as no kind at all, so that only a kind filled in by CheckExpression can count as
    // logical.
    int kind = -1;
    if (!Info.CheckExpression(formula, &kind, true, nullptr, nullptr)) {
        FldVerifyExprEdit->setFocus();
        return;
    }
    if (kind == 3) {
        InfoBox(T(CheckCaption), T(NoErrors));
        return;
    }
    ErrorBox(T(FieldErrorCaption), T(NotLogical));
    FldVerifyExprEdit->setFocus();
}
