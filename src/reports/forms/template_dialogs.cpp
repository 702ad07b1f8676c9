/*
 * Builds three dialogs: the choice of a new template's kind, a plain text entry and an editor of
 * report parameters. The first two hold the user's input for the caller to read after closing. The
 * parameter editor works directly on the caller's TXRParams: an edit goes at once into the
 * parameter behind current_, so nothing is left to apply at the end. While code fills the controls
 * showing_ is raised, so that their signals are not taken for the user's edits. Closing passes
 * through done(), which keeps the editor open while a name is empty or repeated.
 */
#include "reports/forms/template_dialogs.h"

#include "common/forms/control_utils.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "reports/xr_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char16_t kHelpFile[] = u"..\\help\\Tramin2.hlp";
constexpr int kNewTemplateHelp = 37;
// Limits the edit box, not the stored name: a longer name is shown cut to 15 characters and stays
// whole in the parameter until the user edits it.
constexpr int kNameLength = 15;

// The position here is the number kept in a parameter's Type, since the combo box is filled in
// this order and its index is stored unchanged: "Дата" is 2. Reordering the entries would change
// the type shown for existing parameters.
const char16_t* const kParamTypes[] = {u"Числовой", u"Символьный", u"Дата", u"Логический", u"Целый"};

QPushButton* Button(QWidget* parent, const char* name, const char16_t* text)
{
    auto* b = new QPushButton(T(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without this a focused button of a dialog takes Enter for itself; now Enter goes to the
    // button set as default, and in the parameter editor, which has none, it closes nothing.
    b->setAutoDefault(false);
    return b;
}

TXRParam* ParamOf(const QListWidgetItem* item)
{
    // The list item carries the parameter's address as a number, not a copy. It must therefore go
    // from the list when the parameter is deleted; a null item, as from an empty list, gives null.
    return item ? reinterpret_cast<TXRParam*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

}  // namespace

// --- "Новый отчет" ---

TXRCreatForm::TXRCreatForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("XRCreatForm"));
    setWindowTitle(T(u"Новый отчет"));
    auto* label = new QLabel(T(u"Тип создаваемого отчета:"), this);
    rbSimple = new QRadioButton(T(u"простой отчет"), this);
    rbSimple->setObjectName(QStringLiteral("rbSimple"));
    rbCurrent = new QRadioButton(T(u"новый отчет на основе текущего"), this);
    rbCurrent->setObjectName(QStringLiteral("rbCurrent"));
    rbTableForm = new QRadioButton(T(u"новый отчет на основе табл. формы"), this);
    rbTableForm->setObjectName(QStringLiteral("rbTableForm"));
    rbSimple->setChecked(true);
    bnOk = Button(this, "bnOk", u"OK");
    bnOk->setDefault(true);
    bnCancel = Button(this, "bnCancel", u"Отмена");
    bnHelp = Button(this, "bnHelp", u"Справка");
    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bnHelp, &QPushButton::clicked, this, [] { ShowHelp(kNewTemplateHelp, T(kHelpFile)); });

    auto* choices = new QVBoxLayout;
    choices->addWidget(label);
    choices->addWidget(rbSimple);
    choices->addWidget(rbCurrent);
    choices->addWidget(rbTableForm);
    choices->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);
    buttons->addWidget(bnHelp);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(choices, 1);
    layout->addLayout(buttons);
    rbSimple->setFocus();
}

void TXRCreatForm::done(int result)
{
    // Taken before the base call closes the dialog and for Cancel as well, so Kind() tells which
    // button was marked, not that the user agreed; the caller has to look at the dialog's result
    // for that.
    kind_ = rbSimple->isChecked() ? 0 : rbCurrent->isChecked() ? 2 : 3;
    QDialog::done(result);
}

// --- "Введите текст элемента" ---

TGetTextForm::TGetTextForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("GetTextForm"));
    setWindowTitle(T(u"Введите текст элемента"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leads out of the memo to the buttons instead of entering a tab character into the text.
    Memo->setTabChangesFocus(true);
    bnOk = Button(this, "bnOk", u"OK");
    bnOk->setDefault(true);
    bnCancel = Button(this, "bnCancel", u"Отмена");
    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons);
    resize(420, 240);
    Memo->setFocus();
}

// --- "Параметры отчета" ---

TfmRepPrmsDlg::TfmRepPrmsDlg(QWidget* owner, TXRParams* params, bool viewOnly)
    : QDialog(owner), params_(params), viewOnly_(viewOnly)
{
    setObjectName(QStringLiteral("fmRepPrmsDlg"));
    setWindowTitle(T(u"Параметры отчета"));

    auto* listBox = new QGroupBox(T(u" Список параметров "), this);
    lbParamList = new QListWidget(listBox);
    lbParamList->setObjectName(QStringLiteral("lbParamList"));
    // The Insert and Delete keys on the list are caught in eventFilter and act as the two buttons.
    lbParamList->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(lbParamList);

    gbProps = new QGroupBox(T(u" Свойства параметра "), this);
    gbProps->setObjectName(QStringLiteral("gbProps"));
    edParamName = new QLineEdit(gbProps);
    edParamName->setObjectName(QStringLiteral("edParamName"));
    edParamName->setMaxLength(kNameLength);
    cbParamType = new QComboBox(gbProps);
    cbParamType->setObjectName(QStringLiteral("cbParamType"));
    for (const char16_t* t : kParamTypes) cbParamType->addItem(T(t));
    edDefaultValue = new QLineEdit(gbProps);
    edDefaultValue->setObjectName(QStringLiteral("edDefaultValue"));
    edParamDesc = new QLineEdit(gbProps);
    edParamDesc->setObjectName(QStringLiteral("edParamDesc"));
    // The box says "hidden" while the parameter stores Visible, so the value is turned round both
    // when it is shown and when it is stored.
    cbVisible = new QCheckBox(T(u"Скрытый параметр"), gbProps);
    cbVisible->setObjectName(QStringLiteral("cbVisible"));
    auto* form = new QFormLayout(gbProps);
    form->addRow(T(u"Имя:"), edParamName);
    form->addRow(T(u"Тип:"), cbParamType);
    form->addRow(T(u"Значение:"), edDefaultValue);
    form->addRow(T(u"Описание:"), edParamDesc);
    form->addRow(QString(), cbVisible);

    bnNew = Button(this, "bnNew", u"Новый");
    bnDelete = Button(this, "bnDelete", u"Удалить");
    bnClose = Button(this, "bnClose", u"Закрыть");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bnNew);
    buttons->addWidget(bnDelete);
    buttons->addStretch();
    buttons->addWidget(bnClose);
    auto* top = new QHBoxLayout;
    top->addWidget(listBox, 1);
    top->addWidget(gbProps, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(560, 280);

    connect(bnNew, &QPushButton::clicked, this, &TfmRepPrmsDlg::NewParam);
    connect(bnDelete, &QPushButton::clicked, this, &TfmRepPrmsDlg::DeleteParam);
    connect(bnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbParamList, &QListWidget::itemClicked, this, &TfmRepPrmsDlg::ListClicked);
    // A row change covers the arrow keys; the click signal above also covers a click on the row
    // that is already current, which changes no row.
    connect(lbParamList, &QListWidget::currentRowChanged, this, [this](int) { ListClicked(); });
    connect(edParamName, &QLineEdit::textEdited, this, &TfmRepPrmsDlg::NameEdited);
    connect(edParamName, &QLineEdit::editingFinished, this, &TfmRepPrmsDlg::NameLeft);
    connect(edDefaultValue, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (showing_ || !current_) return;
        current_->Value = text;
        changed_ = true;
    });
    connect(edParamDesc, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (showing_ || !current_) return;
        current_->Description = text;
        changed_ = true;
    });
    connect(cbParamType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || !current_) return;
        // A combo box with nothing chosen reports -1, which would become 255 in the unsigned byte;
        // it is stored as type 0 instead.
        current_->Type = quint8(index < 0 ? 0 : index);
        changed_ = true;
    });
    connect(cbVisible, &QCheckBox::toggled, this, [this](bool hidden) {
        if (showing_ || !current_) return;
        current_->Visible = hidden ? 0 : 1;
        changed_ = true;
    });

    if (params_ && params_->Count() > 0) {
        // The first item added or selected would otherwise reach ListClicked through
        // currentRowChanged. With the signals ignored, current_ and the property fields are set by
        // hand below.
        showing_ = true;
        for (int i = 0; i < params_->Count(); ++i) {
            auto* item = new QListWidgetItem(params_->Items(i)->Name, lbParamList);
            item->setData(Qt::UserRole, QVariant::fromValue(quintptr(params_->Items(i))));
        }
        lbParamList->setCurrentRow(0);
        showing_ = false;
        current_ = params_->Items(0);
        EnableProps(true);
        ShowParam(current_);
    } else {
        ClearProps();
        EnableProps(false);
    }
    bnNew->setEnabled(params_ != nullptr && !viewOnly_);
    bnDelete->setEnabled(!viewOnly_);
    // Disabling the group box also disables the fields in it, whatever EnableProps has set for
    // them, so a view-only dialog shows the values without letting them be edited.
    gbProps->setEnabled(!viewOnly_);
    changed_ = false;
    lbParamList->setFocus();
}

void TfmRepPrmsDlg::EnableProps(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(edParamName), static_cast<QWidget*>(cbParamType),
                       static_cast<QWidget*>(edDefaultValue), static_cast<QWidget*>(edParamDesc),
                       static_cast<QWidget*>(cbVisible)})
        w->setEnabled(on);
}

void TfmRepPrmsDlg::ClearProps()
{
    // The combo box and the check box signal changes made by code too; without the flag, clearing
    // them would write type 0 and a visible state into current_.
    showing_ = true;
    edParamName->clear();
    cbParamType->setCurrentIndex(-1);
    edDefaultValue->clear();
    edParamDesc->clear();
    cbVisible->setChecked(false);
    showing_ = false;
}

void TfmRepPrmsDlg::ShowParam(TXRParam* param)
{
    if (!param) return;
    showing_ = true;
    edParamName->setText(param->Name);
    // A type outside the list leaves the combo box blank: with five entries, Type 7 gives index
    // -1. The stored 7 stays until the user picks another type, because showing_ blocks the
    // handler.
    cbParamType->setCurrentIndex(param->Type < cbParamType->count() ? int(param->Type) : -1);
    edDefaultValue->setText(param->Value);
    edParamDesc->setText(param->Description);
    cbVisible->setChecked(!param->Visible);
    showing_ = false;
}

void TfmRepPrmsDlg::ListClicked()
{
    if (showing_ || lbParamList->count() == 0) return;
    TXRParam* p = ParamOf(lbParamList->currentItem());
    if (!p) return;
    current_ = p;
    ShowParam(p);
}

void TfmRepPrmsDlg::NewParam()
{
    if (!params_ || !bnNew->isEnabled()) return;
    TXRParam* p = params_->Add();
    // The counter starts at 0 with the dialog, giving NewParam0, NewParam1 and so on. If the
    // report already has such a name, done() asks for another before closing.
    p->Name = QStringLiteral("NewParam") + QString::number(newCounter_++);
    EnableProps(true);
    showing_ = true;
    auto* item = new QListWidgetItem(p->Name, lbParamList);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(p)));
    lbParamList->setCurrentItem(item);
    showing_ = false;
    current_ = p;
    ShowParam(p);
    edParamName->setFocus();
    changed_ = true;
}

void TfmRepPrmsDlg::DeleteParam()
{
    if (!bnDelete->isEnabled()) return;
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(u"Внимание !"),
                                            T(u"Удалить параметр ") + edParamName->text() + T(u" ?"), mbYes | mbNo,
                                            mrNo);
    if (answer == mrNo) return;
    if (current_ && params_) params_->Delete(current_);
    // The parameter is gone from here on, while its list item still holds the old address. The
    // item is therefore taken out with showing_ raised, so that the row change cannot pick up a
    // parameter halfway through.
    current_ = nullptr;
    const int row = lbParamList->currentRow();
    showing_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (row >= 0) delete lbParamList->takeItem(row);
    showing_ = false;
    if (lbParamList->count() == 0) {
        ClearProps();
        EnableProps(false);
    } else {
        // The row that moves up into the gap becomes current, or the new last one: deleting row 2
        // of three leaves two rows, so row 1 is chosen; deleting row 0 keeps row 0.
        const int next = row < lbParamList->count() ? row : lbParamList->count() - 1;
        showing_ = true;
        lbParamList->setCurrentRow(next < 0 ? 0 : next);
        showing_ = false;
        current_ = ParamOf(lbParamList->currentItem());
        ShowParam(current_);
    }
    changed_ = true;
}

void TfmRepPrmsDlg::NameEdited(const QString& text)
{
    if (showing_ || !current_) return;
    // The parameter follows the typing letter by letter; the caption in the list is renewed later
    // by NameLeft, when the field is left or Enter is pressed.
    current_->Name = text;
    changed_ = true;
}

void TfmRepPrmsDlg::NameLeft()
{
    // Leaving the field may coincide with a change of row, so the caption is set only if the
    // current item still belongs to the parameter being edited.
    if (QListWidgetItem* item = lbParamList->currentItem())
        if (ParamOf(item) == current_ && current_) item->setText(current_->Name);
}

int TfmRepPrmsDlg::FaultyParam(QString& message) const
{
    if (!params_) return -1;
    for (int i = 0; i < params_->Count(); ++i) {
        const QString name = params_->Items(i)->Name.trimmed();
        if (name.isEmpty()) {
            message = T(u"Имя параметра не задано");
            return i;
        }
        // Names are compared trimmed, without regard to case and only with earlier ones, so the
        // later of a pair is reported: "Sum" at 0 and " sum" at 2 give 2.
        for (int j = 0; j < i; ++j)
            if (params_->Items(j)->Name.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                message = T(u"Параметр с именем ") + params_->Items(i)->Name + T(u" уже есть");
                return i;
            }
    }
    return -1;
}

void TfmRepPrmsDlg::done(int result)
{
    // Escape and the window's close button arrive here too, by way of reject(). As the edits are
    // already in the parameters, they undergo the same check as the Close button; a view-only
    // dialog changes nothing and skips it.
    if (!viewOnly_) {
        NameLeft();
        QString message;
        const int faulty = FaultyParam(message);
        if (faulty >= 0) {
            GetPrompts().Message(TMsgKind::Warning, windowTitle(), message, mbOK, mrOk);
            TXRParam* p = params_->Items(faulty);
            for (int i = 0; i < lbParamList->count(); ++i)
                if (ParamOf(lbParamList->item(i)) == p) {
                    showing_ = true;
                    lbParamList->setCurrentRow(i);
                    showing_ = false;
                }
            current_ = p;
            ShowParam(p);
            edParamName->setFocus();
            edParamName->selectAll();
            return;
        }
    }
    QDialog::done(result);
}

bool TfmRepPrmsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbParamList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The button's state is the permission for the key as well, which keeps a view-only dialog
        // unchanged. Returning true stops the list from handling the key again.
        if (key == Qt::Key_Insert && bnNew->isEnabled()) {
            NewParam();
            return true;
        }
        if (key == Qt::Key_Delete && bnDelete->isEnabled()) {
            DeleteParam();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
