/*
 * Runs the modal window in which the user picks a row of a table shown in a table form's grid.
 * TLookupWindow hands a TLookupForm to the manager: Init binds the table, the description and an
 * optional component, the first show event finishes the layout, and closing goes through done to
 * FormClose, which undoes those links. Characters typed in the grid go to the prefix edit, whose
 * changes start a search, while a move to another record clears the prefix; searchActive_ keeps
 * these two from setting each other off. Editing opens the table-form window or a screen form, the
 * latter on this table or on a second one. The window holds plain pointers to the table, the
 * description and the component and does not free them.
 */
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_tree_lookup.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "tableforms/forms/cargo_status_bar.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_messages.h"
#include "tableforms/prefix_search.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/tf_table_setup.h"
#include "tableforms/tf_utils.h"
#include "tables/xtable.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return LookupMessage(text); }

constexpr int kHelpContext = 201;
constexpr int kBevelWidth = 1;

// The component's key handler speaks the codes of the old key events: the keys it may ask
// for by code, the rest by their character.
quint16 OldKeyCode(int key)
{
    // Return and the keypad Enter both become 13, so a component's handler cannot tell them apart.
    static const std::pair<int, quint16> keys[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Escape, 27},   {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
        {Qt::Key_Home, 36},     {Qt::Key_Left, 37},   {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},     {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
    };
    for (const auto& [qt, old] : keys)
        if (qt == key) return old;
    // Qt numbers the function keys in sequence, so the offset carries over: F1 gives 0x70, F12
    // gives 0x7B.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return quint16(0x70 + (key - Qt::Key_F1));
    // Qt's values for these keys are the character codes themselves, with letters as capitals:
    // Key_A is 65 with or without Shift.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return quint16(key);
    // Zero stands for a key without an old code; ComponentKey does not offer such a key to the
    // handler.
    return 0;
}

int OldShift(Qt::KeyboardModifiers m)
{
    // The modifiers are bits that add up: Ctrl+Shift gives 4 + 1 = 5.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::AltModifier) ? 2 : 0) | ((m & Qt::ControlModifier) ? 4 : 0);
}

QPushButton* Button(QWidget* parent, const char* name, const char16_t* text)
{
    auto* b = new QPushButton(T(text), parent);
    // SetShortForm finds its buttons by these names and quietly does nothing when one is missing,
    // so a name must change in both places.
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The window of the manager's look-ups.
class TLookupWindow final : public TTfLookupWindow {
public:
    explicit TLookupWindow(TLookupForm* form) : form_(form) {}
    ~TLookupWindow() override { delete form_.data(); }
    QObject* Form() override { return form_; }
    QString Caption() const override { return form_ ? form_->Caption() : QString(); }
    void SetCaption(const QString& caption) override
    {
        if (form_) form_->SetCaption(caption);
    }
    // Needs a live form, so it has to come before ShowModal, which deletes the form when it
    // returns.
    void Init(TXTable& table, TTfInfo& info, TTfCom* com) override { form_->Init(table, info, com); }
    void SetShortForm() override
    {
        if (!form_) return;
        // Stops ShowEvent from applying the stored placement and FormClose from saving this one,
        // so the reduced size does not replace the user's size of the full window.
        form_->KeepPlacement = true;
        auto* edit = form_->findChild<QPushButton*>(QStringLiteral("EditBtn"));
        auto* help = form_->findChild<QPushButton*>(QStringLiteral("HelpBtn"));
        if (edit && help) {
            const QRect place = edit->geometry();
            // ShowEvent looks at this hidden state and then hides the editing items of the popup
            // menu too.
            edit->hide();
            help->setGeometry(place);
        }
        form_->resize(form_->width(), std::max(form_->minimumHeight(), form_->height() / 2));
    }
    void CloseUnshown() override
    {
        // The argument says that the window was not on screen, so its geometry and column layout
        // are not written to the description.
        if (form_) form_->FormClose(false);
    }
    bool ShowModal() override
    {
        // The result is kept because the form is deleted next. After that form_ is null, Caption
        // gives an empty string and the destructor has nothing left to delete.
        const int result = form_->exec();
        // Closing frees the window.
        delete form_.data();
        return result == QDialog::Accepted;
    }

private:
    // A guarded pointer, because the form's Qt parent may free it first; it then reads as null and
    // is not deleted twice.
    QPointer<TLookupForm> form_;
};

}  // namespace

// Decides whether a stored rectangle can be used. A corner outside the permitted area gives
// nothing, and ShowEvent then centres the window; an excessive size is just replaced by the
// current one. On a screen 1000 high a top of 899 is kept and 900 refused, while a height of 900
// is kept and 901 replaced.
std::optional<QRect> LookupPlacement(const QRect& stored, const QSize& current, const QSize& screen)
{
    if (stored.left() < 0 || stored.left() >= screen.width()) return std::nullopt;
    // Multiplying both sides compares with nine tenths without rounding, and the 64-bit product
    // cannot overflow on a damaged stored value.
    if (stored.top() < 0 || qint64(stored.top()) * 10 >= qint64(screen.height()) * 9) return std::nullopt;
    QRect r = stored;
    // setWidth and setHeight move the right and bottom edges, so the stored corner stays where it
    // was.
    if (r.width() > screen.width()) r.setWidth(current.width());
    if (qint64(r.height()) * 10 > qint64(screen.height()) * 9) r.setHeight(current.height());
    return r;
}

TLookupForm::TLookupForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setSizeGripEnabled(true);
    BuildControls();
    BuildPopup();
}

TLookupForm::~TLookupForm()
{
    // Covers a window destroyed without passing through done. Otherwise the table's handler and
    // the component would still point to the freed window.
    if (!closed_) FormClose(false);
}

// Builds the grid with the button column at its right, and the prefix search, sort order and
// status bar below. The right column has no layout of its own: its two panels are placed by hand,
// so that PlaceButtons can centre the lower one.
void TLookupForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("MainPanel"));
    auto* mainLayout = new QHBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    grid_ = new TXDBGrid(main);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->InLookupWindow = true;
    grid_->EventSender = this;
    grid_->SetDBOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgConfirmDelete |
                        dgCancelOnExit);
    grid_->SetReadOnly(true);
    // The form has to see the grid's keys before the grid acts on them. The viewport needs its own
    // filter because the mouse events arrive there and not at the grid.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    mainLayout->addWidget(grid_, 1);

    rightPanel_ = new QWidget(main);
    rightPanel_->setObjectName(QStringLiteral("RightPanel"));
    findPanel_ = new QWidget(rightPanel_);
    findPanel_->setObjectName(QStringLiteral("FindPanel"));
    auto* findLayout = new QVBoxLayout(findPanel_);
    findLayout->setContentsMargins(6, 6, 6, 6);
    findLayout->addWidget(new QLabel(T(LookupText::FindLabel), findPanel_));
    findBtn_ = Button(findPanel_, "FindBtn", LookupText::FindFirst);
    findNextBtn_ = Button(findPanel_, "FindNextBtn", LookupText::FindNext);
    findLayout->addWidget(findBtn_);
    findLayout->addWidget(findNextBtn_);
    controlPanel2_ = new QWidget(rightPanel_);
    controlPanel2_->setObjectName(QStringLiteral("ControlPanel2"));
    auto* commands = new QVBoxLayout(controlPanel2_);
    commands->setContentsMargins(6, 6, 6, 6);
    okBtn_ = Button(controlPanel2_, "OkBtn", LookupText::OkButton);
    okBtn_->setDefault(true);
    cancelBtn_ = Button(controlPanel2_, "CancelBtn", LookupText::CancelButton);
    editBtn_ = Button(controlPanel2_, "EditBtn", LookupText::EditButton);
    helpBtn_ = Button(controlPanel2_, "HelpBtn", LookupText::Help);
    for (QPushButton* b : {okBtn_, cancelBtn_, editBtn_, helpBtn_}) commands->addWidget(b);
    findPanel_->adjustSize();
    controlPanel2_->adjustSize();
    // With no layout in the right panel, its size is worked out here: the wider of the two panels
    // sets the width, and the sum of their heights is the minimum, so they cannot overlap.
    const int rightWidth = std::max(findPanel_->sizeHint().width(), controlPanel2_->sizeHint().width());
    rightPanel_->setFixedWidth(rightWidth);
    findPanel_->setGeometry(0, 0, rightWidth, findPanel_->sizeHint().height());
    controlPanel2_->resize(rightWidth, controlPanel2_->sizeHint().height());
    rightPanel_->setMinimumHeight(findPanel_->height() + controlPanel2_->height());
    rightPanel_->installEventFilter(this);
    mainLayout->addWidget(rightPanel_);
    layout->addWidget(main, 1);

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    bottom->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bottom->setLineWidth(kBevelWidth);
    bottomPanel_ = bottom;
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(kBevelWidth, kBevelWidth, kBevelWidth, kBevelWidth);
    controlPanel_ = new QWidget(bottom);
    controlPanel_->setObjectName(QStringLiteral("ControlPanel"));
    auto* control = new QHBoxLayout(controlPanel_);
    control->setContentsMargins(6, 3, 6, 3);
    auto* prefixLabel = new QLabel(T(LookupText::PrefixLabel), controlPanel_);
    prefixEdit_ = new QLineEdit(controlPanel_);
    prefixEdit_->setObjectName(QStringLiteral("PrefixEdit"));
    QFont font = prefixEdit_->font();
    font.setBold(true);
    font.setUnderline(true);
    prefixEdit_->setFont(font);
    // Stays disabled until DeterminePrefixField finds a field to search by.
    prefixEdit_->setEnabled(false);
    // Leaves the edit out of the Tab order. The prefix is normally typed while the grid has the
    // focus, and eventFilter passes it on.
    prefixEdit_->setFocusPolicy(Qt::ClickFocus);
    prefixEdit_->setMinimumWidth(160);
    prefixLabel->setBuddy(prefixEdit_);
    control->addWidget(prefixLabel);
    control->addWidget(prefixEdit_);
    control->addSpacing(12);
    control->addWidget(new QLabel(T(LookupText::SortLabel), controlPanel_));
    sortPanel_ = new QLabel(controlPanel_);
    sortPanel_->setObjectName(QStringLiteral("SortPanel"));
    sortPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sortPanel_->setMinimumWidth(160);
    control->addWidget(sortPanel_);
    sortBtn_ = new QToolButton(controlPanel_);
    sortBtn_->setObjectName(QStringLiteral("SortBtn"));
    sortBtn_->setIcon(TfStandardIcon(*style(), QStyle::SP_ArrowDown));
    // The hint holds a short and a long text separated by a bar; the tooltip takes the part before
    // it.
    sortBtn_->setToolTip(T(LookupText::SortHint).section(u'|', 0, 0));
    control->addWidget(sortBtn_);
    bottomLayout->addWidget(controlPanel_);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    layout->addWidget(statusBar_);

    source_ = std::make_unique<TDataSource>();
    source_->OnDataChange = [this](TDataSource&, TField* field) { RecordChanged(field); };

    connect(okBtn_, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { reject(); });
    connect(editBtn_, &QPushButton::clicked, this, [this] { EditBtnClick(editBtn_); });
    connect(helpBtn_, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    // F1 gets an action of the window itself, as the help item of the popup menu carries no key.
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("HelpKey"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { HelpBtnClick(); });
    connect(findBtn_, &QPushButton::clicked, this, [this] { FindBtnClick(); });
    connect(findNextBtn_, &QPushButton::clicked, this, [this] { FindNextBtnClick(); });
    connect(sortBtn_, &QToolButton::clicked, this, [this] { SortBtnClick(); });
    connect(prefixEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The flag is off while the program itself sets the text, which would otherwise start a
        // search of its own.
        if (searchActive_) SearchPrefix(text);
    });
    setTabOrder(grid_, okBtn_);
    resize(620, 400);
}

// Builds the popup menu from a table of rows. A row without a caption becomes a separator, and a
// row with a key also works as a shortcut of the window.
void TLookupForm::BuildPopup()
{
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu"));
    struct TItem {
        const char* name;
        const char16_t* caption;
        const char* key;
        void (*run)(TLookupForm& form, QObject* sender);
    };
    static const TItem items[] = {
        {"FixColumnItem", LookupText::FixColumnItem, "Alt+F2", [](TLookupForm& f, QObject*) { f.FixColumnItemClick(); }},
        {"FindItem", LookupText::FindItem, "F5", [](TLookupForm& f, QObject*) { f.FindBtnClick(); }},
        {"FindNextItem", LookupText::FindNextItem, "Alt+F5", [](TLookupForm& f, QObject*) { f.FindNextBtnClick(); }},
        {"SortItem", LookupText::SortItem, "Ctrl+O", [](TLookupForm& f, QObject*) { f.SortBtnClick(); }},
        {"mnRefresh", LookupText::RefreshItem, "Ctrl+R", [](TLookupForm& f, QObject*) { f.mnRefreshClick(); }},
        {"N3", nullptr, nullptr, nullptr},
        {"EditItem", LookupText::EditItem, nullptr, [](TLookupForm& f, QObject* s) { f.EditBtnClick(s); }},
        {"NewRecordMenuItem", LookupText::NewRecordItem, nullptr, [](TLookupForm& f, QObject* s) { f.EditBtnClick(s); }},
        {"ScreenFormItem", LookupText::ScreenFormItem, nullptr, [](TLookupForm& f, QObject* s) { f.EditBtnClick(s); }},
        {"HelpItem", LookupText::Help, nullptr, [](TLookupForm& f, QObject*) { f.HelpBtnClick(); }},
    };
    for (const TItem& item : items) {
        QAction* action = item.caption ? popup_->addAction(T(item.caption)) : popup_->addSeparator();
        action->setObjectName(QString::fromLatin1(item.name));
        if (!item.run) continue;
        if (item.key) {
            action->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A shortcut works through a widget that is on screen, and the menu is mostly hidden,
            // so the action is added to the form as well.
            addAction(action);
        }
        const auto run = item.run;
        // The action is passed along as the sender, which is how EditBtnClick tells the editing
        // items apart.
        connect(action, &QAction::triggered, this, [this, run, action] { run(*this, action); });
    }
    Item("FixColumnItem")->setCheckable(true);
    connect(popup_, &QMenu::aboutToShow, this, [this] { PopupEvent(); });
}

// Gives null for an unknown name, and the callers use the result without a test, so a name must be
// one from the table in BuildPopup.
QAction* TLookupForm::Item(const char* objectName) const
{
    return popup_->findChild<QAction*>(QString::fromLatin1(objectName));
}

TDataSet* TLookupForm::FormDataSet() const { return table_; }

// Binds the window to its data and sets what the user may do. It must run before the window is
// shown, and the table, the description and the component must live until FormClose has run.
void TLookupForm::Init(TXTable& table, TTfInfo& info, TTfCom* com)
{
    GetPrompts().ProcessMessages();
    table_ = &table;
    info_ = &info;
    // A temporary copy refreshes itself by this key.
    if (table.FUseTempCargo) {
        QAction* refresh = Item("mnRefresh");
        refresh->setVisible(false);
        refresh->setEnabled(false);
    }
    // The component's own caption, read before it links to this window.
    const QString comCaption = com ? com->Caption() : QString();
    // From here on the component points into this window; FormClose clears these links again.
    if (com) {
        com_ = com;
        com->Info = &info;
        com->Form = this;
        com->Table = &table;
        com->Grid = static_cast<TXCustomDBGrid*>(grid_);
        com->InLookup = true;
        if (com->OnKeyDown) {
            // The component's handler wants keys from the other controls too. The grid and its
            // viewport are left out because BuildControls has already hooked them.
            installEventFilter(this);
            for (QWidget* w : findChildren<QWidget*>())
                if (w != grid_ && w != grid_->viewport()) w->installEventFilter(this);
        }
    }
    // The component's caption comes first, then one set earlier through SetCaption, and last the
    // title of the description, completed with the first key value when the table is restricted.
    if (!comCaption.isEmpty()) {
        SetCaption(comCaption);
    } else if (Caption().trimmed().isEmpty()) {
        const TRestrictInfo& r = table.RestrictInfo;
        const QString title = r.NumKeyVals > 0 ? TTfMan::SubstituteAt(info.Title, r.KeyVal[0]) : info.Title;
        SetCaption(T(LookupText::CaptionHead) + title);
    }

    accessCode_ = TfMenuAccess(info.TfAlias);
    // Codes above 3 take away adding and editing. With 4 or 5 the screen form stays for viewing;
    // from 6 up it goes too.
    if (accessCode_ > 3) {
        Item("NewRecordMenuItem")->setVisible(false);
        Item("EditItem")->setVisible(false);
        // EditInSeparateTable reads this disabled state and opens its table read-only.
        editBtn_->setEnabled(false);
        if (accessCode_ >= 6) Item("ScreenFormItem")->setVisible(false);
        else Item("ScreenFormItem")->setText(T(LookupText::ViewScreenForm));
    }
    // The lowest bit works apart from the level: code 5 limits editing and sets the filter, code 4
    // limits editing alone.
    if (accessCode_ & 1) {
        // A table-form window opened from here applies the filter as well.
        editBtn_->setProperty("Tag", 1);
        GetTfMan()->SetAuthorizationFilter(table);
    }

    source_->SetDataSet(&table);
    grid_->SetupColumns(info, source_.get(), true);
    // A restriction set later hides or locks its key columns here too.
    if (!fixedFieldsHooked_) {
        // Saved just once. A second Init would otherwise save this window's own handler, and
        // FormClose would put back one that refers to a closed window.
        savedFixedFieldsChanged_ = table.OnFixedFieldsChanged;
        fixedFieldsHooked_ = true;
    }
    // Takes the place of the saved handler, which is not called while this window is open.
    table.OnFixedFieldsChanged = [this] {
        if (info_ && source_) grid_->SetupColumns(*info_, source_.get(), true);
    };

    findBtn_->setEnabled(info.Conds.Count() > 0);
    bool withOperator = false;
    // One condition with an operator is enough to offer the next search at the start; later each
    // search sets the button by its own result.
    for (int i = 0; i < info.Conds.Count(); ++i) withOperator = withOperator || info.Conds.GetItem(i).Op != coNone;
    findNextBtn_->setEnabled(withOperator);
    sortBtn_->setEnabled(table.Orders().UsableCount > 1);
    ShowSortOrder();
    DeterminePrefixField();
}

void TLookupForm::ShowSortOrder()
{
    const TOrder* order = table_ ? table_->Orders().CurrentOrder : nullptr;
    sortPanel_->setText(order ? u' ' + order->OrderTitle : QString());
}

bool TLookupForm::DeterminePrefixField()
{
    // A prefix typed for the former sort order means nothing in the new one, so it is cleared
    // first.
    SetPrefixText(QString(), 0);
    TPrefixSearchArgs args = LookupPrefixArgs(*table_);
    // The leading colons choose the free function; without them the name would mean this method.
    prefixField_ = ::DeterminePrefixField(args);
    prefixEdit_->setEnabled(prefixField_ != nullptr);
    // The edit takes the window colour while it can search, the button face otherwise.
    QPalette palette = prefixEdit_->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(prefixField_ ? QPalette::Base : QPalette::Button));
    prefixEdit_->setPalette(palette);
    return prefixField_ != nullptr;
}

// Changes the prefix without starting a search. The flag returns to its former value and not
// simply to true, because SearchPrefix calls this with the search already off and needs it to stay
// off until it has finished.
void TLookupForm::SetPrefixText(const QString& text, int caret)
{
    const bool active = searchActive_;
    searchActive_ = false;
    prefixEdit_->setText(text);
    prefixEdit_->setCursorPosition(caret);
    searchActive_ = active;
}

// Applies one character from the grid to the prefix. Without a search field, or for a control
// character other than Backspace, nothing changes.
void TLookupForm::KeyPressEvent(QChar key)
{
    if (!prefixField_) return;
    QString text = prefixEdit_->text();
    if (key == QChar(8)) {
        // On an empty text this does nothing, and setting the same text again emits no change, so
        // no search starts.
        text.chop(1);
    } else if (!key.isNull() && (key.category() != QChar::Other_Control || key.isLetterOrNumber())) {
        text += key;
    } else {
        return;
    }
    // Set directly and not through SetPrefixText, because here the change signal is wanted: it
    // starts the search.
    prefixEdit_->setText(text);
}

void TLookupForm::SearchPrefix(const QString& text)
{
    if (!prefixField_) return;
    TPrefixSearchArgs args = LookupPrefixArgs(*table_);
    args.PrefixField = prefixField_;
    // The search moves the table, and that comes back through RecordChanged. With the flag off the
    // move does not wipe the prefix that caused it.
    searchActive_ = false;
    const TPrefixOutcome outcome = ::SearchPrefix(args, text);
    // The edit shows the text and caret that the search returns, which need not be what was typed.
    if (outcome.Searched) SetPrefixText(outcome.Text, outcome.Caret);
    searchActive_ = true;
}

void TLookupForm::RecordChanged(TField* field)
{
    // A change of a single field leaves the prefix alone. When the whole record changes for
    // another reason than the search, the prefix no longer describes the current row and is
    // cleared.
    if (field || !searchActive_ || prefixEdit_->text().isEmpty()) return;
    SetPrefixText(QString(), 0);
}

bool TLookupForm::HasScreenForm() const
{
    // Either the description names a screen form or the component brings one; the component needs
    // both its flag and a handler to call.
    return !info_->ScrForm.trimmed().isEmpty() || (com_ && com_->LookupScrForm && com_->OnCallScrForm());
}

void TLookupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event again when a window is restored or shown anew, but the first layout
    // must not be repeated over the user's changes.
    if (!shown_) ShowEvent();
    shown_ = true;
}

void TLookupForm::ShowEvent()
{
    const TDBGridOptions options = grid_->DBOptions();
    // Read before the next step, which turns multiple selection off for an empty table. The
    // remembered flag lets RestoreRowSelection turn it on once there are records.
    rowSelect_ = options & dgRowSelect;
    multiSelect_ = options & dgMultiSelect;
    if (table_ && table_->Bof() && table_->Eof()) grid_->SetDBOptions(options & ~dgMultiSelect);

    // Takes from the current size the part that may shrink and leaves what the fixed panels need.
    // With a window and bottom panel 620 wide and a control panel of 400, the minimum is 620 + 400
    // + 2 - 620 = 402. It needs laid-out sizes, which is why it waits for the show event.
    minTrackWidth_ = width() + controlPanel_->width() + 2 * kBevelWidth - bottomPanel_->width();
    minTrackHeight_ = height() + findPanel_->height() + controlPanel2_->height() + 2 * kBevelWidth - grid_->height();
    setMinimumSize(minTrackWidth_, minTrackHeight_);

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize();
    std::optional<QRect> placed;
    if (!isMinimized() && !isMaximized() && !KeepPlacement && info_)
        placed = LookupPlacement(QRect(info_->LookupLeft, info_->LookupTop, info_->LookupWidth, info_->LookupHeight),
                                 size(), area);
    if (placed) {
        setGeometry(*placed);
    } else if (screen) {
        // Wide enough for the grid's columns, within the screen: the right columns are read
        // without scrolling.
        int columns = 0;
        for (int c = 0; c < grid_->ColCount(); ++c) columns += grid_->ColWidths(c) + grid_->GridLineWidth();
        const int shown = grid_->viewport()->width();
        const int room = screen->availableGeometry().width() - 16;
        // Grows by the width of the hidden columns and a few pixels, but not past the room on the
        // screen. With columns of 900, a viewport of 500, a window of 620 and room for 1904, the
        // new width is 620 + 900 - 500 + 4 = 1024.
        if (columns > shown && width() < room) resize(std::min(room, width() + columns - shown + 4), height());
        // Read after the resize, so that the new width is what gets centred.
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    if (info_) {
        // isHidden is true for a button hidden on purpose, as SetShortForm does; isVisible would
        // also depend on whether its parents are on screen yet.
        if (editBtn_->isHidden()) {
            for (const char* name : {"EditItem", "ScreenFormItem", "NewRecordMenuItem"}) Item(name)->setVisible(false);
        } else if (HasScreenForm()) {
            Item("EditItem")->setText(T(LookupText::EditTableForm));
            // Such a component edits in a second table, where the current record has to be found
            // again, so without a key field the item is not offered.
            if (com_ && !com_->LookupInPlace && !TblInfoHasKeyField(table_->TblInfo()))
                Item("ScreenFormItem")->setVisible(false);
            if (!table_->CanModify()) {
                Item("EditItem")->setText(T(LookupText::ViewTableForm));
                Item("ScreenFormItem")->setText(T(LookupText::ViewScreenForm));
                Item("NewRecordMenuItem")->setVisible(false);
            }
        } else {
            Item("ScreenFormItem")->setVisible(false);
            Item("NewRecordMenuItem")->setVisible(false);
        }
    }
    PlaceButtons();
    // The grid starts with the focus because typed characters reach the prefix search from there.
    grid_->setFocus();
}

void TLookupForm::PlaceButtons()
{
    // Centres the command buttons in the space below the search panel. With a column of 400, a
    // search panel of 100 and buttons of 160, the top is 100 + (400 - 100 - 160) / 2 = 170.
    const int top = findPanel_->height() + (rightPanel_->height() - findPanel_->height() - controlPanel2_->height()) / 2;
    controlPanel2_->move(0, top);
}

// Brings the items up to date just before the menu opens. Shortcuts do not pass through here, so a
// command that needs a limit checks it again, as FixColumnItemClick does.
void TLookupForm::PopupEvent()
{
    const int selected = grid_->SelectedIndex();
    const int columns = grid_->Columns().Count();
    QAction* fix = Item("FixColumnItem");
    fix->setEnabled(selected >= 0 && selected < columns - 1);
    fix->setChecked(selected >= 0 && selected < grid_->FixedColumns());
    Item("ScreenFormItem")->setEnabled(table_ && !(table_->Bof() && table_->Eof()));
    Item("FindItem")->setEnabled(findBtn_->isEnabled());
    Item("FindNextItem")->setEnabled(findNextBtn_->isEnabled());
    Item("SortItem")->setEnabled(sortBtn_->isEnabled());
}

void TLookupForm::contextMenuEvent(QContextMenuEvent* event)
{
    popup_->popup(event->globalPos());
}

// Offers the key to the component in its old code. The handler sets the code to zero to say that
// it has used the key, and the true result then stops the event.
bool TLookupForm::ComponentKey(QKeyEvent* event)
{
    if (!com_ || !com_->OnKeyDown) return false;
    quint16 key = OldKeyCode(event->key());
    if (key == 0) return false;
    com_->OnKeyDown(*com_, key, OldShift(event->modifiers()));
    return key == 0;
}

bool TLookupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rightPanel_ && event->type() == QEvent::Resize) {
        PlaceButtons();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key the focused control leaves comes up to its parents: the handler hears it
        // where it first arrives.
        QWidget* focus = QApplication::focusWidget();
        // The component comes before the window's own keys, so it can take Enter or Esc for
        // itself. When no widget has the focus, the grid stands in for it.
        if (watched == (focus ? static_cast<QObject*>(focus) : grid_) && ComponentKey(key)) return true;
        // The keys below belong to the grid; the other controls keep their usual behaviour.
        if (watched != grid_) return false;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OkBtnClick();
            return true;
        }
        // The grid would take Esc for itself; in this window it is Отменить.
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            reject();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_PageUp) {
            table_->First();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_PageDown) {
            table_->Last();
            return true;
        }
        // The key still reaches the grid.
        if (key->key() == Qt::Key_Backspace) KeyPressEvent(QChar(8));
        else if (!key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            KeyPressEvent(key->text().at(0));
        return false;
    }
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OkBtnClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Ends in done, so the component can still refuse to let the window close.
void TLookupForm::OkBtnClick() { done(QDialog::Accepted); }

void TLookupForm::FindBtnClick()
{
    TWaitCursor wait;
    // The result decides whether a next search makes sense: a miss disables the button, and the
    // popup item follows it.
    findNextBtn_->setEnabled(table_->FindFirstByCondition());
    grid_->setFocus();
}

void TLookupForm::FindNextBtnClick()
{
    TWaitCursor wait;
    findNextBtn_->setEnabled(table_->FindNextByCondition());
    grid_->setFocus();
}

void TLookupForm::SortBtnClick()
{
    const bool chosen = table_->SelectOrder(this);
    ShowSortOrder();
    // After a change of order the column of the new search field is selected, with the names
    // compared regardless of case, and the typed prefix then belongs to the selected column.
    if (chosen && DeterminePrefixField()) {
        for (int i = 0; i < grid_->Columns().Count(); ++i)
            if (grid_->Columns()[i].FieldName.compare(prefixField_->FieldName(), Qt::CaseInsensitive) == 0) {
                grid_->SetSelectedIndex(i);
                break;
            }
    }
    grid_->setFocus();
}

void TLookupForm::FixColumnItemClick()
{
    const int selected = grid_->SelectedIndex();
    // As the popup offers it: a selected column other than the last.
    if (selected < 0 || selected >= grid_->Columns().Count() - 1) return;
    // Fixes the columns up to and including the selected one, or, when it is fixed already,
    // releases it and those after it. With two fixed columns, selecting index 3 gives 4 and
    // selecting index 1 gives 1.
    grid_->SetFixedColumns(selected < grid_->FixedColumns() ? selected : selected + 1);
}

void TLookupForm::mnRefreshClick()
{
    if (table_->FUseTempCargo) {
        RefreshAnyDataSet(*table_);
    } else if (table_->State() == dsBrowse) {
        // Refreshes just in the browse state, so a record being entered or changed is not
        // disturbed.
        table_->Refresh();
    }
}

// Must follow Init, which hides the refresh item for a table with a temporary copy; in the other
// order the item would end up hidden.
void TLookupForm::AttachTempCargo(TTempCargo& copy)
{
    copy.StatusBar = MakeCargoStatusBar(statusBar_);
    // The copy's refresh: Ctrl+R, "Обновить".
    QAction* refresh = Item("mnRefresh");
    refresh->setText(T(LookupText::RefreshItem));
    refresh->setVisible(true);
    refresh->setEnabled(true);
}

int TLookupForm::HelpContext() const { return kHelpContext; }

void TLookupForm::HelpBtnClick() { ShowHelp(HelpContext()); }

// Asks what the edit button should open. The answer is an index into the offered items, and a
// negative one means that the user cancelled.
TLookupForm::TEditMode TLookupForm::AskEditMode()
{
    const bool empty = table_->Bof() && table_->Eof();
    // The item's visibility already sums up the access code, the key field and the screen form, as
    // Init and ShowEvent have set it.
    const bool current = !empty && Item("ScreenFormItem")->isVisible();
    TAskChoiceArgs args;
    args.helpContext = kHelpContext;
    if (!table_->CanModify()) {
        // Just one choice is left, so there is no question.
        if (!current) return TEditMode::TableForm;
        args.caption = T(LookupText::ViewCaption);
        args.items = {T(LookupText::ViewTableForm), T(LookupText::ViewScreenForm)};
        const int answer = GetPrompts().AskChoice(args);
        if (answer < 0) return TEditMode::None;
        return answer == 1 ? TEditMode::CurrentRecord : TEditMode::TableForm;
    }
    args.caption = T(LookupText::EditCaption);
    args.items = {T(LookupText::EditTableForm), T(LookupText::NewRecordItem)};
    // Added last, so that indexes 0 and 1 keep their meaning whether or not this choice is
    // offered.
    if (current) args.items << T(LookupText::ScreenFormItem);
    switch (GetPrompts().AskChoice(args)) {
        case 0: return TEditMode::TableForm;
        case 1: return TEditMode::NewRecord;
        case 2: return TEditMode::CurrentRecord;
        default: return TEditMode::None;
    }
}

// The sender decides the mode. The edit button asks when a screen form exists; the plain edit item
// goes straight to the table form.
void TLookupForm::EditBtnClick(QObject* sender)
{
    if (!table_) return;
    TEditMode mode = TEditMode::TableForm;
    if (sender == Item("NewRecordMenuItem")) mode = TEditMode::NewRecord;
    else if (sender == Item("ScreenFormItem")) mode = TEditMode::CurrentRecord;
    else if (sender == editBtn_ && HasScreenForm()) mode = AskEditMode();
    if (mode == TEditMode::None) return;

    // Row selection is off while another window works on the data. Errors are shown inside the try
    // block, so the options are restored after a failed edit too.
    SuspendRowSelection();
    try {
        if (mode == TEditMode::TableForm) {
            // The description carries the table's present restriction to the other window, so that
            // it opens on the same records.
            info_->Restrict.Assign(table_->RestrictInfo);
            // Set before the call and tested after it: if it has been cleared in the meantime, the
            // table is not refreshed a second time.
            RefreshPending = true;
            GetTfMan()->ShowFormOfInfo(this, *info_, accessCode_);
            if (RefreshPending) RefreshAnyDataSet(*table_);
        } else {
            EditWithScreenForm(mode == TEditMode::NewRecord);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    RestoreRowSelection();
    grid_->setFocus();
    // The table-form window chose a row of this look-up without returning here.
    if (choiceAccepted_) OkBtnClick();
}

void TLookupForm::SuspendRowSelection()
{
    grid_->SetDBOptions(grid_->DBOptions() & ~(dgRowSelect | dgMultiSelect));
}

void TLookupForm::RestoreRowSelection()
{
    TDBGridOptions restored = grid_->DBOptions();
    // Marks made before the edit may belong to records that have changed or gone, so they are
    // dropped.
    if (rowSelect_ || multiSelect_) grid_->SelectedRows().Clear();
    if (rowSelect_) restored |= dgRowSelect;
    if (multiSelect_ && !(table_->Bof() && table_->Eof())) restored |= dgMultiSelect;
    grid_->SetDBOptions(restored);
}

// Chooses where the screen form works. Without a component, or with one that edits in place, it
// uses this window's table; otherwise a second table with the component registered for the form. A
// component that is missing or allows several forms is replaced by a private one that lives until
// this method returns.
void TLookupForm::EditWithScreenForm(bool newRecord)
{
    if (!com_ || com_->LookupInPlace) {
        EditInOwnTable(newRecord);
        return;
    }
    TTfMan& man = *GetTfMan();
    TTfCom* found = man.FindTfCom(info_->TfAlias, table_->TblInfo().TableType, false);
    std::unique_ptr<TTfCom> own;
    if (!found || found->MultiForm()) {
        own = found ? TTfCom::CreateClone(*found) : std::make_unique<TTfCom>();
        // The private component is destroyed at the end of this method, so the manager must not
        // keep it in its register.
        if (own->Registered) man.UnregisterTfCom(own.get());
        found = own.get();
    }
    EditInSeparateTable(*found, newRecord);
}

// Stands in for the table's handler during an edit and passes the call on. The saved handler is
// filled just while one of the two edit methods below runs.
void TLookupForm::DoNewRecord(TDataSet& dataSet)
{
    if (savedNewRecord_) savedNewRecord_(dataSet);
}

void TLookupForm::DoBeforePost(TDataSet& dataSet)
{
    if (savedBeforePost_) savedBeforePost_(dataSet);
}

void TLookupForm::EditInOwnTable(bool newRecord)
{
    TXTable& table = *table_;
    // The table outlives the edit, so its handlers are saved here and put back at the end, which
    // is also reached after an error because the catch block does not throw it on.
    savedNewRecord_ = table.XOnNewRecord;
    savedBeforePost_ = table.XBeforePost;
    table.XOnNewRecord = [this](TDataSet& d) { DoNewRecord(d); };
    table.XBeforePost = [this](TDataSet& d) { DoBeforePost(d); };
    try {
        if (newRecord) table.Insert();
        if (com_ && com_->OnCallScrForm()) com_->OnCallScrForm()(*com_);
        else ShowScreenFormOfTf(table, *info_);
        // A new record that the screen form left unposted is dropped here and in the error branch,
        // so the look-up does not stay in the insert state.
        if (table.State() == dsInsert) table.Cancel();
    } catch (const std::exception& e) {
        if (table.State() == dsInsert) table.Cancel();
        ShowAppException(e);
    }
    table.XOnNewRecord = savedNewRecord_;
    table.XBeforePost = savedBeforePost_;
    savedNewRecord_ = nullptr;
    savedBeforePost_ = nullptr;
}

// Edits through a second table opened for the same alias with its own copy of the description, so
// the look-up keeps its place until the edit is done. Afterwards it is refreshed and moved to the
// edited record.
void TLookupForm::EditInSeparateTable(TTfCom& com, bool newRecord)
{
    // Both are declared before the lend object below and so are destroyed after it: the component
    // lets go of them while they still exist.
    auto table = std::make_unique<TXTable>();
    auto info = std::make_unique<TTfInfo>();
    const bool inRecordEdit = com.InRecordEdit;
    const bool forRecordEdit = com.ForRecordEdit;
    // The component gives back what it was lent however the edit ends.
    struct TLend {
        TTfCom& com;
        bool inRecordEdit, forRecordEdit;
        ~TLend()
        {
            // The links become null, while the two flags get back the values they had on entry.
            com.Info = nullptr;
            com.Table = nullptr;
            com.InRecordEdit = inRecordEdit;
            com.ForRecordEdit = forRecordEdit;
        }
    } lend{com, inRecordEdit, forRecordEdit};
    try {
        table->LoadTblAlias(info_->TblAlias);
        info->Assign(*info_);
        // The restriction in force is the table's, so it replaces the one copied with the
        // description.
        info->Restrict.Assign(table_->RestrictInfo);
        com.Info = info.get();
        com.Table = table.get();
        com.InRecordEdit = true;
        com.ForRecordEdit = true;
        bool failed = false;
        if (com.OnInit) {
            com.InitPending = true;
            try {
                com.OnInit(com);
            } catch (const EAbort&) {
                // An abort ends the edit without a message; other errors are shown unless their
                // text is empty.
                failed = true;
            } catch (const std::exception& e) {
                failed = true;
                const QString message = ExceptionText(e);
                if (!message.isEmpty()) ErrorBox(info_->TfAlias, message, true);
            }
            com.InitPending = false;
        }
        // A component with this handler does not accept new records: the handler is called instead
        // of the screen form, and the edit ends.
        if (!failed && newRecord && com.NewRecordRefusal) {
            com.NewRecordRefusal(com);
            failed = true;
        }
        if (failed || com.Cancel) {
            // Reset so that the next use of the component does not find itself cancelled.
            com.Cancel = false;
            return;
        }
        ApplyTfInfo(*table, *info, &com);
        if (!editBtn_->isEnabled()) table->ReadOnly = true;
        table->Open();
        // Taken after ApplyTfInfo and Open, so that handlers installed by then are the ones passed
        // on.
        savedNewRecord_ = table->XOnNewRecord;
        savedBeforePost_ = table->XBeforePost;
        table->XOnNewRecord = [this](TDataSet& d) { DoNewRecord(d); };
        table->XBeforePost = [this](TDataSet& d) { DoBeforePost(d); };
        if (newRecord) table->Insert();
        else if (!LocateSameRecord(*table, *table_)) throw Exception(T(LookupText::RecordNotFound));
        bool ok = true;
        // The component's own form gives no result here, so ok stays true and the look-up is
        // refreshed after it in each case.
        if (com.OnCallScrForm()) com.OnCallScrForm()(com);
        else ok = ShowScreenFormOfTf(*table, *info);
        if (ok) {
            // Refreshed first, because a newly added record can be found only once it is in this
            // table's data.
            RefreshAnyDataSet(*table_);
            LocateSameRecord(*table_, *table);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The second table goes away with its hooks when the method returns, so just the saved copies
    // are dropped.
    savedNewRecord_ = nullptr;
    savedBeforePost_ = nullptr;
}

// OK, Cancel, Esc and the close button of the title bar meet here. The component is asked first
// and may keep the window open.
void TLookupForm::done(int result)
{
    // The links were already released by an earlier FormClose, so the dialog just ends without
    // asking again.
    if (closed_) {
        QDialog::done(result);
        return;
    }
    bool canClose = true;
    if (com_ && com_->OnFormCloseQuery) {
        try {
            com_->OnFormCloseQuery(*com_, canClose);
        } catch (const std::exception& e) {
            ShowAppException(e);
            // A question that ends in an error counts as a refusal.
            canClose = false;
        }
    }
    if (!canClose) return;
    // Runs while the dialog is still on screen, so that the geometry saved is the one the user
    // sees.
    FormClose(true);
    QDialog::done(result);
}

// Gives back what Init took, once. The order matters: the layout is saved while the columns still
// have their data, then the loading stops, and the table is let go after that.
void TLookupForm::FormClose(bool shown)
{
    if (closed_) return;
    // Set before any handler runs, so a nested call returns at once.
    closed_ = true;
    if (shown && info_ && !isMinimized() && !KeepPlacement) {
        const QRect r = geometry();
        info_->LookupLeft = r.left();
        info_->LookupTop = r.top();
        info_->LookupWidth = r.width();
        info_->LookupHeight = r.height();
        try {
            grid_->SaveLayout(*info_);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // A local copy still loading stops before the window lets its table go.
    if (com_ && com_->TempCargo) com_->TempCargo->StopReader(true);
    if (table_ && fixedFieldsHooked_) table_->OnFixedFieldsChanged = std::move(savedFixedFieldsChanged_);
    fixedFieldsHooked_ = false;
    // The grid leaves the source before the source leaves the table, so the grid no longer hears
    // of that second step.
    grid_->SetDataSource(nullptr);
    source_->SetDataSet(nullptr);
    if (com_) {
        // Cleared before the closing handler is called, so the handler already finds the component
        // without a window or table.
        com_->Form = nullptr;
        com_->Grid = nullptr;
        com_->Info = nullptr;
        com_->Table = nullptr;
        com_->InLookup = false;
        // The look-up that made the component frees it.
        if (com_->OnFormClose) {
            try {
                com_->OnFormClose(*com_);
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        }
        // The other methods test this pointer and leave the component alone from now on.
        com_ = nullptr;
    }
}

// Registers the function with which the manager makes its look-up windows; the description's tree
// mode decides which form it creates.
void InstallTfLookupWindow()
{
    SetTfLookupWindowMaker([](QObject* owner, const TTfInfo& info, std::unique_ptr<TXTable> groupTable) {
        // The cast gives null for an owner that is not a widget, and the main window then becomes
        // the parent.
        auto* parent = qobject_cast<QWidget*>(owner);
        // A description with a group tree opens in the tree look-up, which keeps its group table.
        TLookupForm* form = info.TreeMode != 0 ? new TFTreeLookup(parent ? parent : MainWindowWidget())
                                               : new TLookupForm(parent ? parent : MainWindowWidget());
        return TfLookupWindowOf(form, std::move(groupTable));
    });
}

// Wraps a form for the manager. The wrapper owns the form and the form owns the group table, so
// the table lives exactly as long as the window that shows it.
std::unique_ptr<TTfLookupWindow> TfLookupWindowOf(TLookupForm* form, std::unique_ptr<TXTable> groupTable)
{
    form->GroupTable = std::move(groupTable);
    return std::unique_ptr<TTfLookupWindow>(new TLookupWindow(form));
}
