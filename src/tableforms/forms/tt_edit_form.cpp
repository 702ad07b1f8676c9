/*
 * Edits one TTTypeInfo in place: its general fields, its document template and the buttons of its
 * toolbar. The first show copies Info into the controls; a toolbar button is loaded by
 * ToolsListClick and written back by CommitButton before another row, page or save takes over.
 * CurrentButton and shownRow_ name the button whose fields are on screen, and list rows match
 * toolbar indexes throughout. Filled is false while code fills the controls, so that MarkChanged
 * ignores it, and the enabled state of SaveBtn serves as the "changed" flag. SaveInfo checks,
 * collects the fields and passes Info to the manager.
 */
#include "tableforms/forms/tt_edit_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "tables/tbl_services.h"
#include "tableforms/forms/std_buttons_form.h"
#include "tableforms/forms/tf_edit_toolbar.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tt_form_messages.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_edit_pages.h"
#include "tableforms/tf_toolbar.h"
#include "tableforms/tt_man.h"
#include "tableforms/tt_messages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using TtFormMsg::Text;

namespace {

constexpr int kHelpContext = 38;
// These are tab indexes and follow the order of the addTab calls on TTypePage: general 0,
// templates 1, tools 2. Reordering the tabs means changing them.
constexpr int kGeneralPage = 0;
constexpr int kToolsPage = 2;

// A push button in a dialog is autoDefault unless told otherwise. With that off for the buttons
// here, Enter in a field does not press one of them.
QPushButton* MakeButton(QWidget* parent, const char* name, const char16_t* text)
{
    auto* b = Named(new QPushButton(Text(text), parent), name);
    b->setAutoDefault(false);
    return b;
}

// The grid must already belong to a widget, because parentWidget() supplies the parent of both the
// label and the field. The buddy link lets a mnemonic in the caption move the focus to the field.
QLineEdit* LabelledEdit(QGridLayout* grid, int row, const char* name, const char16_t* caption)
{
    QWidget* parent = grid->parentWidget();
    auto* edit = Named(new QLineEdit(parent), name);
    auto* label = new QLabel(Text(caption), parent);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

}  // namespace

// Builds and connects the controls without reading the fields of Info, which waits for the first
// show. Info and the manager are held by reference, so both must outlive the dialog.
TTTypeEditForm::TTTypeEditForm(TTTypeMan& manager, TTTypeInfo& info, bool readOnly, QWidget* owner)
    : QDialog(owner), Manager(manager), Info(info), ReadOnly(readOnly)
{
    setObjectName(QStringLiteral("TTTypeEditForm"));
    setWindowTitle(Text(TtFormMsg::EditDesignCaption));
    TTypePage = Named(new QTabWidget(this), "TTypePage");

    // "Общие сведения".
    TTypeSheet = Named(new QWidget, "TTypeSheet");
    auto* general = new QVBoxLayout(TTypeSheet);
    auto* names = new QGridLayout;
    general->addLayout(names);
    auto* namesHost = new QWidget(TTypeSheet);
    delete names;
    // Installed on namesHost, so LabelledEdit makes the fields its children.
    names = new QGridLayout(namesHost);
    names->setContentsMargins(0, 0, 0, 0);
    general->addWidget(namesHost);
    TTypeDescEdit = LabelledEdit(names, 0, "TTypeDescEdit", TtFormMsg::DescLabel);
    TTypeNameEdit = LabelledEdit(names, 1, "TTypeNameEdit", TtFormMsg::NameLabel);
    auto* version = new QGroupBox(Text(TtFormMsg::VersionGroup), TTypeSheet);
    auto* vgrid = new QGridLayout(version);
    edVerBeg = LabelledEdit(vgrid, 0, "edVerBeg", TtFormMsg::VerBegLabel);
    edVerEnd = LabelledEdit(vgrid, 1, "edVerEnd", TtFormMsg::VerEndLabel);
    auto* notesLabel = new QLabel(Text(TtFormMsg::NotesLabel), version);
    meOpis = Named(new QPlainTextEdit(version), "meOpis");
    meOpis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesLabel->setBuddy(meOpis);
    vgrid->addWidget(notesLabel, 2, 0, 1, 2);
    vgrid->addWidget(meOpis, 3, 0, 1, 2);
    general->addWidget(version);
    TTypePage->addTab(TTypeSheet, Text(TtFormMsg::GeneralSheet));

    // "Шаблоны документов".
    TmplSheet = Named(new QWidget, "TmplSheet");
    auto* tmpl = new QGridLayout(TmplSheet);
    TmplModuleEdit = LabelledEdit(tmpl, 0, "TmplModuleEdit", TtFormMsg::ModuleLabel);
    TmplFuncEdit = LabelledEdit(tmpl, 1, "TmplFuncEdit", TtFormMsg::FunctionLabel);
    tmpl->setRowStretch(2, 1);
    TTypePage->addTab(TmplSheet, Text(TtFormMsg::TmplSheet));

    // "Инструменты".
    TTypeSpecSheet = Named(new QWidget, "TTypeSpecSheet");
    auto* tools = new QHBoxLayout(TTypeSpecSheet);
    auto* listGroup = new QGroupBox(Text(TtFormMsg::ToolsGroup), TTypeSpecSheet);
    auto* listGrid = new QGridLayout(listGroup);
    ToolsList = Named(new QListWidget(listGroup), "ToolsList");
    // The filter lets a click into the list commit the edited button first; see eventFilter.
    ToolsList->installEventFilter(this);
    NewToolBtn = MakeButton(listGroup, "NewToolBtn", TtFormMsg::AddTool);
    DelToolBtn = MakeButton(listGroup, "DelToolBtn", TtFormMsg::DelTool);
    DelToolBtn->setEnabled(false);
    UpToolBtn = Named(new QToolButton(listGroup), "UpToolBtn");
    UpToolBtn->setArrowType(Qt::UpArrow);
    UpToolBtn->setEnabled(false);
    DownToolBtn = Named(new QToolButton(listGroup), "DownToolBtn");
    DownToolBtn->setArrowType(Qt::DownArrow);
    DownToolBtn->setEnabled(false);
    listGrid->addWidget(ToolsList, 0, 0, 1, 4);
    listGrid->addWidget(NewToolBtn, 1, 0);
    listGrid->addWidget(DelToolBtn, 1, 1);
    listGrid->addWidget(UpToolBtn, 1, 2);
    listGrid->addWidget(DownToolBtn, 1, 3);
    tools->addWidget(listGroup, 2);

    PageControl1 = Named(new QTabWidget(TTypeSpecSheet), "PageControl1");
    PageControl1->installEventFilter(this);
    // "Кнопка".
    ToolBtnSheet = Named(new QWidget, "ToolBtnSheet");
    auto* bgrid = new QGridLayout(ToolBtnSheet);
    ToolHintLabel = new QLabel(Text(TtFormMsg::HintLabel), ToolBtnSheet);
    ToolHintEdit = Named(new QLineEdit(ToolBtnSheet), "ToolHintEdit");
    ToolHintLabel->setBuddy(ToolHintEdit);
    ToolIDLabel = new QLabel(Text(TtFormMsg::IdLabel), ToolBtnSheet);
    ToolIDEdit = Named(new QLineEdit(ToolBtnSheet), "ToolIDEdit");
    ToolIDLabel->setBuddy(ToolIDEdit);
    ToolIDBtn = Named(new QToolButton(ToolBtnSheet), "ToolIDBtn");
    ToolIDBtn->setText(QStringLiteral("···"));
    ToolIDBtn->setToolTip(Text(TtFormMsg::StdButtonsHint));
    bgrid->addWidget(ToolHintLabel, 0, 0);
    bgrid->addWidget(ToolHintEdit, 0, 1, 1, 2);
    bgrid->addWidget(ToolIDLabel, 1, 0);
    bgrid->addWidget(ToolIDEdit, 1, 1);
    bgrid->addWidget(ToolIDBtn, 1, 2);
    auto* pictGroup = new QGroupBox(Text(TtFormMsg::PictureGroup), ToolBtnSheet);
    auto* pgrid = new QGridLayout(pictGroup);
    PictBtn = Named(new QToolButton(pictGroup), "PictBtn");
    PictBtn->setMinimumSize(40, 40);
    PictBtn->setIconSize(QSize(32, 32));
    PictNumGlyphsLabel = new QLabel(Text(TtFormMsg::GlyphsLabel), pictGroup);
    PictNumGlyphsEdit = Named(new QLineEdit(pictGroup), "PictNumGlyphsEdit");
    PictNumGlyphsEdit->installEventFilter(this);
    PictNumGlyphsLabel->setBuddy(PictNumGlyphsEdit);
    PictLoadBtn = MakeButton(pictGroup, "PictLoadBtn", TtFormMsg::PictLoad);
    PictCopyBtn = MakeButton(pictGroup, "PictCopyBtn", TtFormMsg::PictCopy);
    PictPasteBtn = MakeButton(pictGroup, "PictPasteBtn", TtFormMsg::PictPaste);
    pgrid->addWidget(PictBtn, 0, 0, 2, 1);
    pgrid->addWidget(PictNumGlyphsLabel, 0, 1);
    pgrid->addWidget(PictNumGlyphsEdit, 0, 2);
    auto* pictButtons = new QHBoxLayout;
    pictButtons->addWidget(PictLoadBtn);
    pictButtons->addWidget(PictCopyBtn);
    pictButtons->addWidget(PictPasteBtn);
    pgrid->addLayout(pictButtons, 1, 1, 1, 2);
    bgrid->addWidget(pictGroup, 2, 0, 1, 3);
    ToolDisableChkBx = Named(new QCheckBox(Text(TtFormMsg::NoShow), ToolBtnSheet), "ToolDisableChkBx");
    bgrid->addWidget(ToolDisableChkBx, 3, 0, 1, 3);
    bgrid->setRowStretch(4, 1);
    PageControl1->addTab(ToolBtnSheet, Text(TtFormMsg::ButtonSheet));
    // "Бизнес-процедура".
    BProcSheet = Named(new QWidget, "BProcSheet");
    auto* proc = new QVBoxLayout(BProcSheet);
    BPSourceGroup = Named(new QGroupBox(Text(TtFormMsg::SourceGroup), BProcSheet), "BPSourceGroup");
    auto* sources = new QHBoxLayout(BPSourceGroup);
    RadioButton1 = Named(new QRadioButton(Text(TtFormMsg::ProcNone), BPSourceGroup), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(Text(TtFormMsg::ProcAlias), BPSourceGroup), "RadioButton2");
    RadioButton3 = Named(new QRadioButton(Text(TtFormMsg::ProcText), BPSourceGroup), "RadioButton3");
    RadioButton1->setChecked(true);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) sources->addWidget(r);
    proc->addWidget(BPSourceGroup);
    // The pages are added in the order none, alias, text, the same numbers ProcSource returns and
    // SetRadioSilently takes.
    ToolBtnBPOptNoteBook = Named(new QStackedWidget(BProcSheet), "ToolBtnBPOptNoteBook");
    ToolBtnBPOptNoteBook->addWidget(Named(new QWidget, "BPNull"));
    ToolBPPanel = Named(new QWidget, "BPAlias");
    auto* aliasGrid = new QGridLayout(ToolBPPanel);
    auto* aliasLabel = new QLabel(Text(TtFormMsg::ProcAliasLabel), ToolBPPanel);
    edBPName = Named(new QLineEdit(ToolBPPanel), "edBPName");
    // The field holds display text composed from an alias and a title, so it is changed only
    // through the selection calls and not by typing.
    edBPName->setReadOnly(true);
    edBPName->installEventFilter(this);
    aliasLabel->setBuddy(edBPName);
    btBPName = Named(new QToolButton(ToolBPPanel), "btBPName");
    btBPName->setText(QStringLiteral("···"));
    btnEdit = MakeButton(ToolBPPanel, "btnEdit", TtFormMsg::ProcEdit);
    aliasGrid->addWidget(aliasLabel, 0, 0, 1, 2);
    aliasGrid->addWidget(edBPName, 1, 0);
    aliasGrid->addWidget(btBPName, 1, 1);
    aliasGrid->addWidget(btnEdit, 2, 0, 1, 2, Qt::AlignLeft);
    aliasGrid->setRowStretch(3, 1);
    ToolBtnBPOptNoteBook->addWidget(ToolBPPanel);
    auto* textPage = Named(new QWidget, "BPText");
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = Named(new QPlainTextEdit(textPage), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    textLayout->addWidget(Memo1);
    ToolBtnBPOptNoteBook->addWidget(textPage);
    proc->addWidget(ToolBtnBPOptNoteBook, 1);
    PageControl1->addTab(BProcSheet, Text(TtFormMsg::ProcSheet));
    // "Пункт меню".
    MenuSheet = Named(new QWidget, "MenuSheet");
    auto* menu = new QVBoxLayout(MenuSheet);
    LocalMenuGroupBox = Named(new QGroupBox(MenuSheet), "LocalMenuGroupBox");
    auto* mgrid = new QGridLayout(LocalMenuGroupBox);
    LocalMenuChkBox = Named(new QCheckBox(Text(TtFormMsg::LocalMenu), LocalMenuGroupBox), "LocalMenuChkBox");
    HotKeyLabel = new QLabel(Text(TtFormMsg::HotKeyLabel), LocalMenuGroupBox);
    HotKeyCmb = Named(new QKeySequenceEdit(LocalMenuGroupBox), "HotKeyCmb");
    HotKeyCmb->installEventFilter(this);
    HotKeyLabel->setBuddy(HotKeyCmb);
    mgrid->addWidget(LocalMenuChkBox, 0, 0, 1, 2);
    mgrid->addWidget(HotKeyLabel, 1, 0);
    mgrid->addWidget(HotKeyCmb, 1, 1);
    menu->addWidget(LocalMenuGroupBox);
    menu->addStretch();
    PageControl1->addTab(MenuSheet, Text(TtFormMsg::MenuSheet));
    tools->addWidget(PageControl1, 3);
    TTypePage->addTab(TTypeSpecSheet, Text(TtFormMsg::ToolsSheet));

    OkBtn = MakeButton(this, "OkBtn", TtFormMsg::EditOk);
    CancelBtn = MakeButton(this, "CancelBtn", TtFormMsg::EditCancel);
    SaveBtn = MakeButton(this, "SaveBtn", TtFormMsg::EditSave);
    SaveBtn->setEnabled(false);
    HelpBtn = MakeButton(this, "HelpBtn", TtFormMsg::EditHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {OkBtn, CancelBtn, SaveBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TTypePage);
    layout->addLayout(buttons);
    setMinimumSize(640, 440);

    // The version notes are the maintainers': only an administrator changes them.
    const bool admin = CurrentUserKind() == ukAdministrator;
    for (QWidget* w : std::initializer_list<QWidget*>{meOpis, edVerEnd, edVerBeg}) w->setEnabled(admin);

    // The window title shows the description, so it follows the typing.
    connect(TTypeDescEdit, &QLineEdit::textChanged, this, [this] {
        ShowCaption();
        MarkChanged();
    });
    for (QLineEdit* e : {TTypeNameEdit, edVerBeg, edVerEnd, TmplModuleEdit, TmplFuncEdit, ToolIDEdit})
        connect(e, &QLineEdit::textChanged, this, &TTTypeEditForm::MarkChanged);
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TTTypeEditForm::MarkChanged);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TTTypeEditForm::MarkChanged);
    connect(ToolDisableChkBx, &QCheckBox::toggled, this, &TTTypeEditForm::MarkChanged);
    // Bound to textEdited, which fires for typing but not for setText(). Code that sets the hint
    // therefore has to call ToolHintEditChange itself, as ToolIDBtnClick does.
    connect(ToolHintEdit, &QLineEdit::textEdited, this, &TTTypeEditForm::ToolHintEditChange);
    // The list has already moved when this runs, while CurrentButton and the fields still belong
    // to the old row. The old button is committed first; if it is refused, the selection returns
    // to shownRow_ with signals blocked, so the handler does not run again.
    connect(ToolsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row == shownRow_ || !Filled) return;
        if (!CommitButton()) {
            QSignalBlocker block(ToolsList);
            ToolsList->setCurrentRow(shownRow_);
            return;
        }
        ToolsListClick();
    });
    connect(NewToolBtn, &QPushButton::clicked, this, &TTTypeEditForm::NewToolBtnClick);
    connect(DelToolBtn, &QPushButton::clicked, this, &TTTypeEditForm::DelToolBtnClick);
    connect(UpToolBtn, &QToolButton::clicked, this, [this] { MoveToolBtn(-1); });
    connect(DownToolBtn, &QToolButton::clicked, this, [this] { MoveToolBtn(1); });
    connect(PictLoadBtn, &QPushButton::clicked, this, &TTTypeEditForm::PictLoadBtnClick);
    connect(PictCopyBtn, &QPushButton::clicked, this, &TTTypeEditForm::PictCopyBtnClick);
    connect(PictPasteBtn, &QPushButton::clicked, this, &TTTypeEditForm::PictPasteBtnClick);
    connect(ToolIDBtn, &QToolButton::clicked, this, &TTTypeEditForm::ToolIDBtnClick);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, &TTTypeEditForm::RadioButtonClick);
    connect(btBPName, &QToolButton::clicked, this, &TTTypeEditForm::BPNameChoose);
    connect(btnEdit, &QPushButton::clicked, this, &TTTypeEditForm::btnEditClick);
    connect(LocalMenuChkBox, &QCheckBox::toggled, this, &TTTypeEditForm::LocalMenuChkBoxClick);
    // The control can record several chords in a row, but a button keeps one: "Ctrl+K, Ctrl+S" is
    // cut to "Ctrl+K". Setting the shorter sequence fires this signal once more, and that time the
    // count is 1.
    connect(HotKeyCmb, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& keys) {
        if (keys.count() > 1) HotKeyCmb->setKeySequence(QKeySequence(keys[0]));
        MarkChanged();
    });
    // The tab has already switched, so page_ still tells which page is being left. A refused
    // button brings the tools page back with the signal blocked.
    connect(TTypePage, &QTabWidget::currentChanged, this, [this](int index) {
        // The tools page is left only with its button in order.
        if (page_ == kToolsPage && index != kToolsPage && !ReadOnly && !CommitButton()) {
            QSignalBlocker block(TTypePage);
            TTypePage->setCurrentIndex(kToolsPage);
            return;
        }
        page_ = index;
    });
    connect(OkBtn, &QPushButton::clicked, this, &TTTypeEditForm::OkBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TTTypeEditForm::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TTTypeEditForm::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
}

// Fills the controls on the first show only; doing it on a later show would overwrite what was
// typed with the values of Info.
void TTTypeEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    SetArrowCursor();
    ShowInfo();
    if (ReadOnly) CancelBtn->setFocus();
    else TTypeNameEdit->setFocus();
}

void TTTypeEditForm::ShowCaption()
{
    const QString full = TTypeDescEdit->text();
    setWindowTitle(Text(TtFormMsg::EditCaption) + (full.trimmed().isEmpty() ? Text(TtFormMsg::NoCaption) : full));
}

// Filled stays false while the general fields are set, so their change signals do not mark the
// type as changed.
void TTTypeEditForm::ShowInfo()
{
    Filled = false;
    TTypeNameEdit->setText(Info.Name);
    TTypeDescEdit->setText(Info.Description);
    ShowCaption();
    TmplModuleEdit->setText(Info.Module);
    TmplFuncEdit->setText(Info.Function);
    edVerBeg->setText(Info.VerBegin);
    edVerEnd->setText(Info.VerEnd);
    meOpis->setPlainText(Info.Notes);
    {
        // The rows are filled and the first one selected with signals blocked; ToolsListClick is
        // then called explicitly, so the first button is loaded exactly once.
        QSignalBlocker block(ToolsList);
        ToolsList->clear();
        for (const auto& b : Info.ToolBar) ToolsList->addItem(b->Hint);
    }
    if (ToolsList->count() > 0) {
        {
            QSignalBlocker block(ToolsList);
            ToolsList->setCurrentRow(0);
        }
        ToolsListClick();
    } else {
        EnableButtonControls(false);
    }
    Filled = true;
    // A new type counts as changed from the start, so closing it asks about saving even if nothing
    // was typed.
    SaveBtn->setEnabled(Info.IsNew);
    TTypePage->setCurrentIndex(kGeneralPage);
    page_ = kGeneralPage;
    // The list of tools itself stays enabled, so that the buttons can still be looked through.
    // With SaveBtn disabled, AskSave lets the dialog close without a question.
    if (ReadOnly) {
        TTypeSheet->setEnabled(false);
        TmplSheet->setEnabled(false);
        EnableButtonControls(true);
        for (QWidget* w : std::initializer_list<QWidget*>{OkBtn, SaveBtn, NewToolBtn, DelToolBtn, UpToolBtn, DownToolBtn})
            w->setEnabled(false);
    }
}

// Changes made by code while Filled is false, and those in a read-only dialog, do not count.
void TTTypeEditForm::MarkChanged()
{
    if (Filled && !ReadOnly && !SaveBtn->isEnabled()) SaveBtn->setEnabled(true);
}

// An existing type without changes closes without being saved, so its stamp of user and time stays
// as it was. A failed save leaves the dialog open.
void TTTypeEditForm::OkBtnClick()
{
    if (!SaveBtn->isEnabled() && !Info.IsNew) {
        accept();
        return;
    }
    if (SaveInfo()) accept();
}

void TTTypeEditForm::SaveBtnClick()
{
    if (SaveBtn->isEnabled()) SaveInfo();
}

// QDialog::reject() is called by its qualified name, because the override below leads back here.
// Through that override Esc and the window's close button ask the same question.
void TTTypeEditForm::CancelBtnClick()
{
    if (AskSave()) QDialog::reject();
}

void TTTypeEditForm::reject() { CancelBtnClick(); }

// Returns true when the dialog may close. "Yes" depends on the save succeeding, "No" closes
// without saving, and "Cancel" stays. Button edits committed earlier are in Info.ToolBar already,
// whatever the answer.
bool TTTypeEditForm::AskSave()
{
    if (!SaveBtn->isEnabled()) return true;
    const QString text = Text(Info.IsNew ? TtFormMsg::AskSaveNew : TtFormMsg::AskSaveChanged);
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, Text(TtFormMsg::Attention), text,
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) return SaveInfo();
    return answer == mrNo;
}

bool TTTypeEditForm::SaveInfo()
{
    if (TTypeNameEdit->text().trimmed().isEmpty()) {
        ErrorBox(Text(TtFormMsg::ErrorCaption), Text(TtFormMsg::NoTypeName));
        TTypePage->setCurrentIndex(kGeneralPage);
        TTypeNameEdit->setFocus();
        return false;
    }
    // The checks come before GetFields, so a refused name or button leaves the general fields of
    // Info untouched.
    if (!CheckNameUnique() || !CommitButton()) return false;
    GetFields();
    // After a failure SaveBtn stays enabled and the dialog counts as changed, so the save can be
    // tried again. EAbort brings no message.
    try {
        Manager.SaveType(Info);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Clearing the flag makes a following Cancel close without a question. Saved remains true from
    // here on, even if the dialog is cancelled later.
    SaveBtn->setEnabled(false);
    Saved = true;
    return true;
}

// The type's own item is skipped by its pointer, otherwise saving under an unchanged name would be
// refused. Letter case does not distinguish names: "Report" clashes with "REPORT".
bool TTTypeEditForm::CheckNameUnique()
{
    const QString name = TTypeNameEdit->text().trimmed();
    TTTypeCollect& items = Manager.GetItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TTTypeItem* other = items.GetItem(i);
        if (other == Info.Item || other->Info.Name.compare(name, Qt::CaseInsensitive) != 0) continue;
        InfoBox(Text(TtFormMsg::Message), TtMsg::Text(TtMsg::NameTaken).arg(name));
        TTypePage->setCurrentIndex(kGeneralPage);
        TTypeNameEdit->setFocus();
        return false;
    }
    return true;
}

// Collects the general and template fields only; the toolbar is already up to date through
// CommitButton. It also stamps the user and the time, so it belongs right before SaveType.
void TTTypeEditForm::GetFields()
{
    Info.Name = TTypeNameEdit->text().trimmed();
    Info.Description = TTypeDescEdit->text();
    Info.Module = TmplModuleEdit->text();
    Info.Function = TmplFuncEdit->text();
    Info.VerBegin = edVerBeg->text().trimmed();
    Info.VerEnd = edVerEnd->text().trimmed();
    Info.Notes = meOpis->toPlainText().trimmed();
    GetNetUserAndTime(Info.ChangedBy, Info.ChangedAt);
}

// Switches the fields of one button on or off. Off also forgets the current button and clears its
// id, hint and picture; CurrentButton is reset first, so nothing cleared here can be written into
// a button.
void TTTypeEditForm::EnableButtonControls(bool on)
{
    if (!on) {
        CurrentButton = nullptr;
        shownRow_ = -1;
        ToolIDEdit->clear();
        ToolHintEdit->clear();
        PictNumGlyphsEdit->clear();
        picture_ = QImage();
        pictureBytes_.clear();
        ShowPicture();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ToolIDEdit, ToolIDBtn, ToolIDLabel, ToolHintEdit, ToolHintLabel,
                                                      PictNumGlyphsEdit, PictNumGlyphsLabel, LocalMenuChkBox, HotKeyLabel,
                                                      HotKeyCmb, RadioButton1, RadioButton2, RadioButton3, ToolDisableChkBx})
        w->setEnabled(on);
    // A read-only dialog disables whole panels whatever is passed in, and returns before the
    // list's buttons could be enabled. The procedure text is only made read-only, so it can still
    // be scrolled and selected.
    if (ReadOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{MenuSheet, ToolBPPanel, BPSourceGroup, ToolBtnSheet, LocalMenuGroupBox})
            w->setEnabled(false);
        Memo1->setReadOnly(true);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DelToolBtn, UpToolBtn, DownToolBtn, PictBtn, PictLoadBtn, PictPasteBtn})
        w->setEnabled(on);
    UpdateCopyEnabled();
    // The loop above has enabled the hot key along with the rest; this call disables it again when
    // the button is not in the menu.
    if (on) LocalMenuChkBoxClick();
}

void TTTypeEditForm::UpdateCopyEnabled()
{
    PictCopyBtn->setEnabled(!ReadOnly && CurrentButton && !picture_.isNull() && picture_.height() > 0);
}

void TTTypeEditForm::ShowPicture()
{
    if (picture_.isNull()) {
        PictBtn->setIcon(QIcon());
        return;
    }
    // The first of the picture's variants, as the table form's button shows it.
    const int width = glyphs_ > 1 ? picture_.width() / glyphs_ : picture_.width();
    // The picture holds its variants side by side: 64 pixels with 2 variants show the left 32. The
    // lower bound keeps one column when the typed count exceeds the width, as 16 / 20 gives 0.
    PictBtn->setIcon(QIcon(QPixmap::fromImage(picture_.copy(0, 0, std::max(1, width), picture_.height()))));
}

void TTTypeEditForm::SetRadioSilently(int index)
{
    QRadioButton* radios[] = {RadioButton1, RadioButton2, RadioButton3};
    // The leading :: is required, since the plain name would find this one-argument member and not
    // the helper.
    for (QRadioButton* r : radios) ::SetRadioSilently(r, false);
    ::SetRadioSilently(radios[index], true);
    ToolBtnBPOptNoteBook->setCurrentIndex(index);
}

int TTTypeEditForm::ProcSource() const
{
    if (RadioButton2->isChecked()) return 1;
    if (RadioButton3->isChecked()) return 2;
    return 0;
}

// Loads the button of the current row into the fields. It does not save the one shown before, so
// callers have to commit or delete that one first.
void TTTypeEditForm::ToolsListClick()
{
    const int row = ToolsList->currentRow();
    TTfToolItem* b = Info.ToolBar.GetItem(row);
    if (!b) return;
    // This has to come before CurrentButton changes. EnableButtonControls ends in
    // LocalMenuChkBoxClick, which, with Filled still true, would store the previous button's key
    // in the new button.
    Filled = false;
    CurrentButton = b;
    shownRow_ = row;
    EnableButtonControls(true);
    ToolIDEdit->setText(b->ButtonID);
    ToolHintEdit->setText(b->Hint);
    ToolDisableChkBx->setChecked(b->NoShow);
    // A picture that cannot be read gives a null image and empty bytes. StoreButtonFields then
    // leaves the button's own bytes alone, so they are not lost by opening it.
    picture_ = b->Picture.isEmpty() ? QImage() : ReadButtonPicture(b->Picture, nullptr);
    pictureBytes_ = picture_.isNull() ? QByteArray() : b->Picture;
    glyphs_ = std::max(1, int(b->NumGlyphs));
    ShowPicture();
    PictBtn->setToolTip(b->Hint + u'|');
    UpdateCopyEnabled();
    PictNumGlyphsEdit->setText(QString::number(b->NumGlyphs));
    edBPName->clear();
    Memo1->clear();
    // One string holds all three sources: empty means no procedure, a line break means text, and
    // anything else is an alias. That is why StoreButtonFields adds a line break after the text: a
    // single line would otherwise come back as an alias.
    if (b->Action.isEmpty()) {
        SetRadioSilently(0);
    } else if (b->Action.contains(u'\n')) {
        SetRadioSilently(2);
        Memo1->setPlainText(b->Action);
    } else {
        SetRadioSilently(1);
        edBPName->setText(ProcDisplayText(b->Action));
    }
    {
        // Blocked because the toggled handler would run before the key is set; the explicit call
        // below does its work once both are in place.
        QSignalBlocker block(LocalMenuChkBox);
        LocalMenuChkBox->setChecked(b->InMenu);
    }
    HotKeyCmb->setKeySequence(StoredShortCut(b->HotKey));
    LocalMenuChkBoxClick();
    Filled = true;
}

// Checks the id against the other buttons of the toolbar. When it is refused, the tools page, the
// button tab and the id field are brought up before returning false.
bool TTTypeEditForm::ValidateButtonId()
{
    if (!CurrentButton) return true;
    TTfToolTexts texts;
    texts.ButtonID = ToolIDEdit->text();
    const TTfEditResult fault = CheckToolTexts(texts, Info.ToolBar, CurrentButton);
    // The check may hand back a changed id, which is then shown. Filled is lowered for that moment
    // and restored to its previous value, so the correction alone does not count as a change.
    if (!texts.ButtonID.trimmed().isEmpty() && texts.ButtonID != ToolIDEdit->text()) {
        const bool filled = Filled;
        Filled = false;
        ToolIDEdit->setText(texts.ButtonID);
        Filled = filled;
    }
    if (!fault) return true;
    ErrorBox(Text(TtFormMsg::ErrorCaption), fault->Message);
    ShowToolsPage();
    PageControl1->setCurrentWidget(ToolBtnSheet);
    ToolIDEdit->setFocus();
    return false;
}

// Blocked because the page handler would commit the button, and this is also called after that
// button was refused. With the handler silent, page_ has to be updated here.
void TTTypeEditForm::ShowToolsPage()
{
    QSignalBlocker block(TTypePage);
    TTypePage->setCurrentIndex(kToolsPage);
    page_ = kToolsPage;
}

// Returns true when there is nothing to store, so callers can treat false simply as "stay here".
// On false the user has been told why and the button is unchanged.
bool TTTypeEditForm::CommitButton()
{
    if (!CurrentButton || ReadOnly) return true;
    if (!ValidateButtonId()) return false;
    StoreButtonFields();
    return true;
}

void TTTypeEditForm::StoreButtonFields()
{
    if (!CurrentButton) return;
    TTfToolItem& b = *CurrentButton;
    b.ButtonID = ToolIDEdit->text().trimmed();
    b.Hint = ToolHintEdit->text();
    b.NoShow = ToolDisableChkBx->isChecked();
    if (!picture_.isNull()) b.Picture = pictureBytes_;
    b.NumGlyphs = glyphs_;
    b.InMenu = LocalMenuChkBox->isChecked();
    // Without the menu tick the key field is empty, so storing it would erase the key that
    // LocalMenuChkBoxClick has parked in the button.
    if (b.InMenu) b.HotKey = ShortCutOfKeys(HotKeyCmb->keySequence());
    switch (ProcSource()) {
    case 1: b.Action = ExtractBPAlias(edBPName->text()); break;
    case 2: b.Action = Memo1->toPlainText() + u'\n'; break;
    default: b.Action.clear();
    }
    if (QListWidgetItem* line = ToolsList->item(shownRow_)) line->setText(b.Hint);
}

QString TTTypeEditForm::ExtractBPAlias(const QString& text) { return AliasOfDisplayText(text); }

void TTTypeEditForm::NewToolBtnClick()
{
    // The button being edited is committed before the new one is added; if it is refused, nothing
    // is added.
    if (ReadOnly || !CommitButton()) return;
    TTfToolItem* b = Info.ToolBar.Add();
    b->Origin = tboOwn;
    b->NumGlyphs = 1;
    {
        // The line goes in with signals blocked, so the row handler does not commit again; the
        // explicit call below loads the new button.
        QSignalBlocker block(ToolsList);
        ToolsList->addItem(QString());
        ToolsList->setCurrentRow(ToolsList->count() - 1);
    }
    ToolsListClick();
    MarkChanged();
    ShowToolsPage();
    PageControl1->setCurrentWidget(ToolBtnSheet);
    ToolHintEdit->setFocus();
}

// Asks first, with "No" as the default. The button's fields are not checked or committed, as it is
// going away.
void TTTypeEditForm::DelToolBtnClick()
{
    const int row = ToolsList->currentRow();
    if (ReadOnly || !CurrentButton || row < 0) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, Text(TtFormMsg::Attention), TtFormMsg::Text(TfToolMsg::DeleteButton),
                             mbYes | mbNo, mrNo) != mrYes)
        return;
    // Dropped before the deletion, so that no handler can reach the deleted button through this
    // pointer.
    CurrentButton = nullptr;
    Info.ToolBar.Delete(row);
    {
        QSignalBlocker block(ToolsList);
        // takeItem() passes the ownership of the line to the caller, so it has to be deleted here.
        delete ToolsList->takeItem(row);
    }
    if (ToolsList->count() == 0) {
        EnableButtonControls(false);
    } else {
        {
            QSignalBlocker block(ToolsList);
            // The next button takes the selection, or the new last one if the last was deleted:
            // with three rows, deleting row 0 selects row 0 and deleting row 2 selects row 1.
            ToolsList->setCurrentRow(std::min(row, ToolsList->count() - 1));
        }
        ToolsListClick();
    }
    MarkChanged();
}

void TTTypeEditForm::MoveToolBtn(int step)
{
    const int row = ToolsList->currentRow();
    const int to = row + step;
    // The commit stands last, so a press at either end of the list returns before anything is
    // checked or stored.
    if (ReadOnly || row < 0 || to < 0 || to >= ToolsList->count() || !CommitButton()) return;
    {
        QSignalBlocker block(ToolsList);
        // The callback moves the button in the toolbar along with its line, which keeps rows and
        // indexes matched. The same button stays on screen, so only CurrentButton and shownRow_
        // are updated and the fields are not reloaded.
        MoveListItem([this](int a, int b) { Info.ToolBar.Move(a, b); }, ToolsList, row, to);
    }
    CurrentButton = Info.ToolBar.GetItem(to);
    shownRow_ = to;
    MarkChanged();
}

void TTTypeEditForm::ToolHintEditChange()
{
    // The line follows the typing at once, while the button itself gets the hint only when it is
    // committed.
    if (QListWidgetItem* line = ToolsList->item(shownRow_)) line->setText(ToolHintEdit->text());
    PictBtn->setToolTip(ToolHintEdit->text() + u'|');
    MarkChanged();
}

void TTTypeEditForm::PictNumGlyphsEditExit()
{
    // The leading digits of the text; the text itself stays as typed.
    const QString text = PictNumGlyphsEdit->text().trimmed();
    int digits = 0;
    while (digits < text.size() && text[digits].isDigit() && digits < 9) ++digits;
    // "2x" gives 2; an empty text or "abc" gives 0 and so counts as 1. The limit of nine digits
    // keeps the number within int.
    const int n = text.left(digits).toInt();
    glyphs_ = n > 0 ? n : 1;
    ShowPicture();
}

// Takes the image together with its bytes: the image is for display, the bytes are what gets
// stored in the button. For a picture with a height the number of variants is worked out from its
// size and the previous count, and put into the field.
void TTTypeEditForm::TakePicture(const QImage& image, const QByteArray& bytes)
{
    picture_ = image;
    pictureBytes_ = bytes;
    UpdateCopyEnabled();
    if (!picture_.isNull() && picture_.height() > 0) {
        glyphs_ = GlyphVariants(picture_.width(), picture_.height(), glyphs_);
        PictNumGlyphsEdit->setText(QString::number(glyphs_));
    }
    ShowPicture();
}

void TTTypeEditForm::PictLoadBtnClick()
{
    if (!CurrentButton || ReadOnly) return;
    TOpenFileArgs args;
    args.Filter = TtFormMsg::Text(TfToolMsg::PictureFilter);
    args.DefaultExt = QStringLiteral("bmp");
    args.InitialDir = PictDir;
    const QString path = GetPrompts().OpenFileName(args);
    if (path.isEmpty()) return;
    // The folder is remembered before loading, so the next attempt starts there even if this file
    // cannot be read.
    PictDir = QFileInfo(path).absolutePath();
    QImage image;
    QByteArray bytes;
    if (!LoadButtonPicture(path, image, bytes)) return;
    TakePicture(image, bytes);
    MarkChanged();
}

void TTTypeEditForm::PictCopyBtnClick()
{
    if (!CurrentButton || pictureBytes_.isEmpty()) return;
    // The clipboard helper takes a tool item, so a temporary one carries the picture on screen,
    // including one not yet committed.
    TTfToolItem copy;
    copy.Picture = pictureBytes_;
    CopyButtonGlyph(copy);
}

void TTTypeEditForm::PictPasteBtnClick()
{
    if (!CurrentButton || ReadOnly) return;
    QImage image;
    QByteArray bytes;
    if (!PasteButtonPicture(image, bytes)) return;
    TakePicture(image, bytes);
    // A pasted picture goes into the button at once; a loaded one waits in pictureBytes_ for the
    // next commit.
    CurrentButton->Picture = bytes;
    MarkChanged();
}

void TTTypeEditForm::ToolIDBtnClick()
{
    if (!CurrentButton || ReadOnly) return;
    QString id = ToolIDEdit->text();
    QString hint;
    // The current picture goes in and is read back after the call, as is the id. An empty hint
    // leaves the old one, and false leaves every field as it was.
    QPixmap bitmap = picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_);
    if (!TfStdButtonsForm(QString(), TTypeNameEdit->text(), id, &bitmap, hint, this)) return;
    ToolIDEdit->setText(id);
    if (!hint.isEmpty()) {
        ToolHintEdit->setFocus();
        ToolHintEdit->setText(hint);
        ToolHintEditChange();
    }
    MarkChanged();
    if (!bitmap.isNull()) {
        const QImage image = bitmap.toImage();
        const QByteArray bytes = BmpBytes(image);
        if (!bytes.isEmpty()) {
            TakePicture(image, bytes);
            CurrentButton->Picture = bytes;
        }
    }
}

// Ties the key field to the menu tick. Unticking Ctrl+P stores it in the button and empties the
// field; ticking again reads it back. While a button is being loaded nothing is stored, because
// the field may still show another button's key.
void TTTypeEditForm::LocalMenuChkBoxClick()
{
    const bool checked = LocalMenuChkBox->isChecked();
    const bool on = checked && LocalMenuChkBox->isEnabled() && !ReadOnly;
    HotKeyCmb->setEnabled(on);
    HotKeyLabel->setEnabled(on);
    if (CurrentButton) {
        const bool filled = Filled;
        // Changing the key field fires its own signal; with Filled lowered, only the MarkChanged
        // at the end decides.
        Filled = false;
        if (checked) {
            HotKeyCmb->setKeySequence(StoredShortCut(CurrentButton->HotKey));
        } else {
            // The key is parked in the button, so that ticking the box again brings it back.
            if (filled) CurrentButton->HotKey = ShortCutOfKeys(HotKeyCmb->keySequence());
            HotKeyCmb->clear();
        }
        Filled = filled;
    }
    MarkChanged();
}

void TTTypeEditForm::HotKeyCmbExit()
{
    TTfToolTexts texts;
    texts.HotKey = ShortCutOfKeys(HotKeyCmb->keySequence());
    // The check takes an id as well. With "?" and an empty toolbar, neither the typed id nor the
    // other buttons take part, which leaves the key as the subject.
    texts.ButtonID = QStringLiteral("?");
    if (texts.HotKey == 0 || !CurrentButton) return;
    TTfToolBar none;
    const TTfEditResult fault = CheckToolTexts(texts, none, CurrentButton);
    // Only findings meant for an information box are shown. They are advice: the key stays in the
    // field, and CommitButton does not check it.
    if (!fault || fault->Box != TTfEditFault::Info) return;
    ShowToolsPage();
    PageControl1->setCurrentWidget(MenuSheet);
    GetPrompts().Message(TMsgKind::Information, fault->Caption, fault->Message, mbOK, mrOk);
    HotKeyCmb->setFocus();
}

// Only the visible page changes. The alias and the text stay in their controls, so switching back
// finds them again until another button is loaded; a commit stores just the selected source.
void TTTypeEditForm::RadioButtonClick()
{
    ToolBtnBPOptNoteBook->setCurrentIndex(ProcSource());
    MarkChanged();
}

void TTTypeEditForm::BPNameChoose()
{
    const TTfEditServices& services = TfEditServices();
    // The selection service is optional; when it is not set, the button does nothing.
    if (ReadOnly || !services.SelectBP) return;
    edBPName->setFocus();
    QString alias, title;
    if (!services.SelectBP(this, alias, title)) return;
    edBPName->setText(DisplayTextOf(alias, title));
    MarkChanged();
}

void TTTypeEditForm::btnEditClick()
{
    const TTfEditServices& services = TfEditServices();
    if (ReadOnly || !services.ChooseBP) return;
    const QString old = ExtractBPAlias(edBPName->text());
    QString alias = old, title;
    if (!services.ChooseBP(this, alias, title)) return;
    // The display text is not connected to MarkChanged, so a new alias is reported by hand. The
    // text is refreshed even for the same alias, since the title may differ, and that alone is not
    // a change of the type.
    if (alias != old) MarkChanged();
    edBPName->setText(DisplayTextOf(alias, title));
}

void TTTypeEditForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// A right click in the alias field opens the selection and goes no further. Focus leaving the
// variants or key field triggers their checks, and the event then continues as usual.
bool TTTypeEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edBPName && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        BPNameChoose();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == PictNumGlyphsEdit) PictNumGlyphsEditExit();
        else if (watched == HotKeyCmb) HotKeyCmbExit();
    }
    // Entering the list commits the button on screen. If it is refused, the focus has already been
    // sent to the id field, so the list does not get to handle this event.
    if (watched == ToolsList && event->type() == QEvent::FocusIn && !CommitButton()) return true;
    return QDialog::eventFilter(watched, event);
}
