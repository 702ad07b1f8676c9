/*
 * Runs two modal dialogs over one parameter list that the caller passes by reference and must keep
 * alive while they are open. The definition dialog keeps its list box and the parameters in step
 * row for row, and an accepted edit goes straight into the selected parameter, so closing the
 * dialog takes nothing back. While its loading flag is set, the change handlers ignore what the
 * code itself puts into the editors. The fill-in dialog instead gathers values in its own edits,
 * and a separate step copies them into the list once the dialog has closed as OK.
 */
#include "screenforms/forms/any_params_forms.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/kget_form.h"
#include "common/free_name.h"
#include "common/prompts.h"
#include "screenforms/forms/any_params_messages.h"
#include "screenforms/string_params.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString M(const char16_t* text) { return AnyParamsMessage(text); }

// Codes 0 to 3 index the name table directly. vtInteger lies outside the table and has a text of
// its own, and any other code gets the "unknown" text. The size test comes first, so the table is
// not read past its end.
QString TypeName(TValueType type)
{
    if (type < std::size(AnyParamsText::TypeNames)) return M(AnyParamsText::TypeNames[type]);
    if (type == vtInteger) return M(AnyParamsText::IntegerType);
    return M(AnyParamsText::UnknownType);
}

// ---- the definition dialog ----

class TFCreateAnyParams final : public TKGetForm {
public:
    explicit TFCreateAnyParams(TAnyParams& params);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAnyParam* Selected() const;
    void ShowParam();
    void EnableEditors(bool enabled);
    void EmptyEditors();
    void MarkModified();
    void NewParam();
    void DeleteParam();
    void NameAccepted(TValidInfo& info);

    TAnyParams& params_;
    // Goes from false to true and never back: typing an old value in again still counts as a
    // change.
    bool modified_ = false;
    // Set while code fills the controls, so that their change signals are not taken for the user's
    // edits and written into a parameter.
    bool loading_ = false;
    QListWidget* list_;
    TGetEdit* name_;
    QComboBox* type_;
    TGetEdit* value_;
    QLineEdit* desc_;
    TGetButton* new_;
    TGetButton* delete_;
    TGetButton* ok_;
};

// Builds the controls, connects the handlers, then loads the names with loading_ set. The list
// rows must follow the order of params_, because a row number is used as the index of its
// parameter.
TFCreateAnyParams::TFCreateAnyParams(TAnyParams& params) : params_(params)
{
    setObjectName(QStringLiteral("TFCreateAnyParams"));
    setWindowTitle(M(AnyParamsText::CreateCaption));
    setFixedSize(440, 232);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* listGroup = new QGroupBox(M(AnyParamsText::ListGroup), this);
    listGroup->setGeometry(8, 6, 160, 182);
    list_ = new QListWidget(listGroup);
    list_->setObjectName(QStringLiteral("lbParamList"));
    list_->setGeometry(8, 20, 144, 154);
    list_->installEventFilter(this);

    auto* props = new QGroupBox(M(AnyParamsText::PropsGroup), this);
    props->setGeometry(176, 6, 256, 182);
    auto label = [props](const char16_t* text, int top, QWidget* buddy) {
        auto* l = new QLabel(M(text), props);
        l->setGeometry(8, top + 3, 70, 16);
        l->setBuddy(buddy);
    };
    name_ = new TGetEdit(props);
    name_->setObjectName(QStringLiteral("edParamName"));
    name_->setGeometry(80, 20, 168, 21);
    name_->setMaxLength(15);
    name_->SetValue(TMValue(QString()));
    type_ = new QComboBox(props);
    type_->setObjectName(QStringLiteral("cbParamType"));
    type_->setGeometry(80, 46, 168, 22);
    // The items go in by type code, so the combo index can be cast to TValueType as it stands:
    // index 2 is the date, code 2.
    for (const char16_t* t : AnyParamsText::TypeNames) type_->addItem(M(t));
    value_ = new TGetEdit(props);
    value_->setObjectName(QStringLiteral("edDefaultValue"));
    value_->setGeometry(80, 73, 168, 21);
    desc_ = new QLineEdit(props);
    desc_->setObjectName(QStringLiteral("edParamDesc"));
    desc_->setGeometry(80, 99, 168, 21);
    label(AnyParamsText::NameLabel, 20, name_);
    label(AnyParamsText::TypeLabel, 46, type_);
    label(AnyParamsText::ValueLabel, 73, value_);
    label(AnyParamsText::DescLabel, 99, desc_);
    new_ = new TGetButton(M(AnyParamsText::NewButton), props);
    new_->setObjectName(QStringLiteral("bnNew"));
    new_->setGeometry(80, 144, 80, 25);
    delete_ = new TGetButton(M(AnyParamsText::DeleteButton), props);
    delete_->setObjectName(QStringLiteral("bnDelete"));
    delete_->setGeometry(168, 144, 80, 25);

    ok_ = new TGetButton(M(AnyParamsText::CancelButton), this);
    ok_->setObjectName(QStringLiteral("bnOk"));
    ok_->setGeometry(8, 198, 80, 25);
    // Nothing has changed yet, so the button starts out as a cancel button; MarkModified switches
    // it over at the first change.
    ok_->Cancel = true;
    ok_->AutoClose = true;

    new_->OnClick = [this](TGetButton*) { NewParam(); };
    delete_->OnClick = [this](TGetButton*) { DeleteParam(); };
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int) { ShowParam(); });
    name_->OnValid = [this](TGetEdit*, TValidInfo& info) { NameAccepted(info); };
    // Index -1 comes from EmptyEditors or from a type that is not offered, and must not be cast to
    // a type. The value is read back after SetType so that the edit shows what the parameter now
    // holds, and loading_ keeps that refill from being handled as another edit.
    QObject::connect(type_, &QComboBox::currentIndexChanged, this, [this](int index) {
        TAnyParam* p = Selected();
        if (loading_ || !p || index < 0) return;
        p->SetType(TValueType(index));
        loading_ = true;
        value_->SetValue(p->GetValue());
        loading_ = false;
        MarkModified();
    });
    value_->OnValid = [this](TGetEdit*, TValidInfo& info) {
        TAnyParam* p = Selected();
        if (loading_ || !p) return;
        p->SetValue(info.Value);
        MarkModified();
    };
    QObject::connect(desc_, &QLineEdit::textChanged, this, [this](const QString& text) {
        TAnyParam* p = Selected();
        if (loading_ || !p) return;
        p->SetCaption(text);
        MarkModified();
    });

    loading_ = true;
    if (params_.Count() == 0) {
        EmptyEditors();
        EnableEditors(false);
        type_->setCurrentIndex(0);
    } else {
        for (int i = 0; i < params_.Count(); ++i) list_->addItem(params_.Item(i)->GetName().toUpper());
        EnableEditors(true);
    }
    loading_ = false;
    // Making the first row current fires currentRowChanged, and so ShowParam fills the editors.
    if (list_->count() > 0) list_->setCurrentRow(0);
    list_->setFocus();
}

// Null when no row is current or when the row has no parameter behind it. The second case occurs
// inside DeleteParam, where the parameter goes before its list item: with row 2 current and two
// parameters left, the result is null. Callers have to test for it.
TAnyParam* TFCreateAnyParams::Selected() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < params_.Count() ? params_.Item(row) : nullptr;
}

// Copies the selected parameter into the editors. The old value of loading_ is put back instead of
// false, so a call made while an outer step is loading does not switch the handlers on too early.
// Without a selection the editors stay as they are.
void TFCreateAnyParams::ShowParam()
{
    TAnyParam* p = Selected();
    if (!p) return;
    const bool wasLoading = loading_;
    loading_ = true;
    name_->SetValue(TMValue(p->GetName()));
    // A type beyond the combo's items, such as vtInteger, shows as no choice. The handler ignores
    // -1, so merely viewing such a parameter does not change its type.
    type_->setCurrentIndex(p->GetType() < type_->count() ? int(p->GetType()) : -1);
    value_->SetValue(p->GetValue());
    desc_->setText(p->GetCaption());
    loading_ = wasLoading;
}

// The New button is left out on purpose of this list: with no parameters it is the way to get the
// first one.
void TFCreateAnyParams::EnableEditors(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{name_, type_, value_, desc_, delete_}) w->setEnabled(enabled);
}

void TFCreateAnyParams::EmptyEditors()
{
    const bool wasLoading = loading_;
    loading_ = true;
    name_->SetValue(TMValue(QString()));
    type_->setCurrentIndex(-1);
    value_->SetValue(TMValue(QString()));
    desc_->clear();
    loading_ = wasLoading;
}

// Has an effect once, at the first real change: the button becomes "Закрыть" and stops being a
// cancel button, which is how the caller learns that the list was altered.
void TFCreateAnyParams::MarkModified()
{
    if (loading_ || modified_) return;
    modified_ = true;
    ok_->setText(M(AnyParamsText::CloseButton));
    ok_->Cancel = false;
}

// The parameter is added to params_ before its name goes into the list box, so the new row already
// has a parameter behind it when currentRowChanged fires. The new parameter starts as an empty
// string value.
void TFCreateAnyParams::NewParam()
{
    const QString name = NextFreeName([this](int i) { return list_->item(i)->text(); }, list_->count(),
                                      M(AnyParamsText::NewName), true);
    EnableEditors(true);
    TAnyParam* p = params_.Add(name);
    p->SetValueText(QString(), vtString);
    list_->addItem(name);
    list_->setCurrentRow(list_->count() - 1);
    // Fills the editors even if the row was already current and no signal came.
    ShowParam();
    MarkModified();
    name_->setFocus();
    name_->SetEditing(true);
}

// Asks first, with "No" as the default answer, and does nothing unless the answer is "Yes".
void TFCreateAnyParams::DeleteParam()
{
    const int row = list_->currentRow();
    if (row < 0) return;
    const int answer = GetPrompts().Message(
        TMsgKind::Confirmation, M(AnyParamsText::Attention),
        M(AnyParamsText::DeleteHead) + name_->Value().AsString() + M(AnyParamsText::DeleteTail), mbYes | mbNo, mrNo);
    if (answer != mrYes) return;
    // Taking the item out can move the current row and fire ShowParam while the two lists are
    // being cut down, so the handlers are held off until both have the same length again.
    loading_ = true;
    params_.Delete(row);
    delete list_->takeItem(row);
    loading_ = false;
    if (list_->count() == 0) {
        EmptyEditors();
        EnableEditors(false);
    } else {
        // The row that moved up into the gap is selected, or the new last one: deleting row 2 of
        // rows 0 to 2 leaves two rows, and min(2, 1) selects row 1. ShowParam is called as well
        // because the row number may not have changed, though its parameter has.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
        ShowParam();
    }
    MarkModified();
}

// Checks a typed name before it reaches the parameter. A blank name or one used by another row is
// refused with a message, and parameter and list keep the old name.
void TFCreateAnyParams::NameAccepted(TValidInfo& info)
{
    TAnyParam* p = Selected();
    if (loading_ || !p) return;
    const QString name = info.Value.AsString().trimmed().toUpper();
    const int row = list_->currentRow();
    QString refusal;
    if (name.isEmpty()) {
        refusal = M(AnyParamsText::BlankName);
    } else {
        // The edited row is skipped, or accepting an unchanged name would count as a duplicate.
        // Plain equality is enough because the names compared are in upper case.
        for (int i = 0; i < list_->count(); ++i)
            if (i != row && list_->item(i)->text() == name) refusal = M(AnyParamsText::DuplicateName);
    }
    if (!refusal.isEmpty()) {
        info.Apply = false;
        info.RefuseAction = 2;
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), refusal, mbOK, mrOk);
        return;
    }
    // Edit, parameter and list all get the trimmed upper-case form: " abc " becomes "ABC" in each.
    info.Value = TMValue(name);
    p->SetName(name);
    list_->item(row)->setText(name);
    MarkModified();
}

// Lets Insert and Delete work on the list box like the two buttons. A handled key returns true and
// goes no further; with an empty list delete_ is disabled, so Delete passes on to the base class.
bool TFCreateAnyParams::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert && new_->isEnabled()) {
            NewParam();
            return true;
        }
        if (key == Qt::Key_Delete && delete_->isEnabled()) {
            DeleteParam();
            return true;
        }
    }
    return TKGetForm::eventFilter(watched, event);
}

// ---- the fill-in dialog ----

struct TParamRow {
    QWidget* panel;
    QLabel* label;
    TGetEdit* edit;
    // Index in params_, not the row number: if parameters 0 and 3 are to be asked, the second row
    // holds 3.
    int index;
};

class TFAskAnyParams final : public TKGetForm {
public:
    TFAskAnyParams(TAnyParams& params, const QString& caption);
    void WriteBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> layOut_;
    TAnyParams& params_;
    QScrollArea* scroll_;
    QWidget* rowsBox_;
    QLabel* hint_;
    std::vector<TParamRow> rows_;
    // Makes the fitting of the window to its rows a one-time step, so a later show keeps the size
    // the user chose.
    bool sized_ = false;
};

// Row k starts at 22 * k + 3 pixels, so row 2 stands at 47; with a height of 20 this leaves 2
// pixels between rows.
constexpr int kRowStep = 22;
constexpr int kRowTop = 3;
constexpr int kRowHeight = 20;
constexpr int kRowWidth = 429;
constexpr int kEditWidth = 110;

// Makes one row for each parameter marked to be asked and skips the others. The edits start with
// the current values; nothing is written to params_ here.
TFAskAnyParams::TFAskAnyParams(TAnyParams& params, const QString& caption) : params_(params)
{
    setObjectName(QStringLiteral("TFAskAnyParams"));
    setWindowTitle(caption.trimmed().isEmpty() ? M(AnyParamsText::AskCaption) : caption);
    resize(470, 200);

    auto* nameTitle = new QLabel(M(AnyParamsText::NameColumn), this);
    nameTitle->setObjectName(QStringLiteral("NameTitle"));
    auto* valueTitle = new QLabel(M(AnyParamsText::ValueColumn), this);
    valueTitle->setObjectName(QStringLiteral("ValueTitle"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ParamsBox"));
    // The scroll area must not size the box of rows itself: eventFilter sets its width, and its
    // height comes from the number of rows.
    scroll_->setWidgetResizable(false);
    rowsBox_ = new QWidget;
    scroll_->setWidget(rowsBox_);
    scroll_->viewport()->installEventFilter(this);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("HintLabel"));
    hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* ok = new TGetButton(M(AnyParamsText::OkButton), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    ok->AutoClose = true;
    auto* cancel = new TGetButton(M(AnyParamsText::CancelButton), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->Cancel = true;
    cancel->AutoClose = true;

    int k = 0;
    for (int i = 0; i < params_.Count(); ++i) {
        TAnyParam* p = params_.Item(i);
        if (!p->GetAsk()) continue;
        auto* panel = new QWidget(rowsBox_);
        panel->setObjectName(QStringLiteral("TParamPanel%1").arg(k));
        panel->setGeometry(0, kRowStep * k + kRowTop, kRowWidth, kRowHeight);
        auto* label = new QLabel(p->GetCaption(), panel);
        label->move(4, 3);
        label->adjustSize();
        // A caption wider than 290 pixels keeps its full width, which showEvent later uses to
        // widen the window.
        label->setMaximumWidth(std::max(290, label->width()));
        auto* edit = new TGetEdit(panel);
        edit->setObjectName(QStringLiteral("ParamEdit%1").arg(k));
        edit->setGeometry(kRowWidth - kEditWidth, 0, kEditWidth, kRowHeight);
        edit->SetValue(p->GetValue());
        edit->setToolTip(p->GetName() + QStringLiteral(": ") + TypeName(p->GetType()));
        edit->installEventFilter(this);
        rows_.push_back({panel, label, edit, i});
        ++k;
    }
    // Five rows give a height of 22 * 5 + 3 = 113; a visible box lower than that scrolls.
    rowsBox_->resize(kRowWidth, kRowStep * k + kRowTop);

    // Laid out by hand on every resize: titles, the box of rows, the buttons and the hint.
    auto layOut = [this, nameTitle, valueTitle, ok, cancel] {
        // At 470 by 200 the box of rows gets 454 by 136 and the buttons stand at y = 167.
        const int w = width(), h = height();
        nameTitle->setGeometry(12, 6, 290, 16);
        valueTitle->setGeometry(std::max(12, w - 24 - kEditWidth - 20), 6, kEditWidth + 30, 16);
        scroll_->setGeometry(8, 24, w - 16, h - 24 - 40);
        ok->setGeometry(8, h - 33, 75, 25);
        cancel->setGeometry(91, h - 33, 75, 25);
        hint_->setGeometry(174, h - 33, w - 182, 25);
    };
    layOut_ = layOut;
    layOut_();
    if (!rows_.empty()) rows_.front().edit->setFocus();
}

void TFAskAnyParams::resizeEvent(QResizeEvent* event)
{
    TKGetForm::resizeEvent(event);
    // A resize may come before the constructor has set layOut_, and calling an empty std::function
    // throws.
    if (layOut_) layOut_();
}

// On the first show the starting size becomes the minimum, then the window grows to fit its rows
// and captions within the screen. This waits for the show because it measures the viewport as laid
// out.
void TFAskAnyParams::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    if (sized_) return;
    sized_ = true;
    setMinimumSize(size());
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int needed = kRowStep * int(rows_.size()) + kRowTop;
    const int boxHeight = scroll_->viewport()->height();
    int h = height(), w = width();
    // Grows by the missing height, up to nine tenths of the screen: a box 130 high that needs 223
    // adds 93 pixels.
    if (needed > boxHeight) h = std::min(h + needed - boxHeight, screen.height() * 9 / 10);
    int widest = 0;
    for (const TParamRow& row : rows_) widest = std::max(widest, row.label->width());
    // The room for a caption is 429 - 110 - 10 = 309, so one 350 wide adds 41 pixels to the
    // window.
    const int room = kRowWidth - kEditWidth - 10;
    if (widest > room) w = std::min(w + widest - room, screen.width());
    if (h != height() || w != width()) resize(std::max(w, width()), std::max(h, height()));
}

// Serves two kinds of watched objects: the viewport, whose resize stretches the rows, and the
// edits, whose focus changes the hint. Nothing is swallowed; both events go on to the base class.
bool TFAskAnyParams::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // Every row 20 pixels narrower than the box of rows, the value edit at its right.
        const int rowWidth = std::max(kEditWidth + 10, scroll_->width() - 20);
        // With the box 454 wide a row becomes 434, and its edit moves to 434 - 110 = 324. The
        // lower limit of 120 keeps that position from going negative.
        rowsBox_->resize(rowWidth, rowsBox_->height());
        for (const TParamRow& row : rows_) {
            row.panel->resize(rowWidth, kRowHeight);
            row.edit->move(rowWidth - kEditWidth, 0);
        }
    } else if (event->type() == QEvent::FocusIn) {
        for (const TParamRow& row : rows_)
            if (row.edit == watched) hint_->setText(row.edit->toolTip());
    }
    return TKGetForm::eventFilter(watched, event);
}

// Stores the edits the user changed and leaves the other parameters alone. The saved indexes hold
// as long as the list is not reordered or shortened while the dialog is open.
void TFAskAnyParams::WriteBack()
{
    for (const TParamRow& row : rows_) {
        if (!row.edit->Modified()) continue;
        TAnyParam* p = params_.Item(row.index);
        // A changed edit left blank clears the value instead of storing spaces or an empty text.
        if (row.edit->GetText().trimmed().isEmpty())
            p->ClearValue();
        else
            p->SetValue(row.edit->Value());
    }
}

}  // namespace

// The pending events are run while the form still exists; it is destroyed on return.
bool CreateAnyParams(TAnyParams& params)
{
    auto form = std::make_unique<TFCreateAnyParams>(params);
    const bool ok = form->ShowModal() == mrOk;
    QCoreApplication::processEvents();
    return ok;
}

bool AskAnyParams(TAnyParams& params, const QString& caption)
{
    auto form = std::make_unique<TFAskAnyParams>(params, caption);
    const bool ok = form->ShowModal() == mrOk;
    // Must come before the form is destroyed, because the typed values live in its edits.
    if (ok) form->WriteBack();
    QCoreApplication::processEvents();
    return ok;
}
