/*
 * Runs the modal editor of one table description, which the form keeps in its own Info while the
 * user works on it. LoadInfo fills Info, ShowTblInfo copies it into the controls, StoreTblPage
 * copies the main controls back, and Save runs the checks before it hands Info to the table
 * manager. Two pieces of state tie the handlers together: the enabled state of SaveBtn is the
 * modified flag, and Loaded is false while code fills the controls, so that their signals are not
 * taken for edits. InstallTblEditForm registers the function that opens the form, and it calls
 * SetDatabases, LoadInfo, ShowTblInfo and exec in that order.
 */
#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_edit_controls.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tables/forms/tbl_edit_messages.h"
#include "tables/forms/tbl_load_form.h"
#include "tables/forms/tbl_name_form.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace TblEditText;
using namespace TblEditControls;

namespace {

// The system's messages carry "%s" for their one argument.
QString Arg(const char16_t* text, const QString& value) { return T(text).replace(QStringLiteral("%s"), value); }

// Help contexts by page.
constexpr int kHelpTable = 8, kHelpFields = 11, kHelpLookup = 12, kHelpValidity = 13, kHelpIndexes = 15, kHelpOther = 6;

// The server kinds a database is offered: the engine's local databases, its servers, and a name
// it has no description of.
constexpr int kFileServerKinds = 3, kServerKindsFrom = 3, kServerKinds = 5, kShortKinds = 4;

// Counts the entries up to the first one with a null name, so a list passed here must end with
// such an entry.
int Count(const TTblCodeName* list)
{
    int n = 0;
    while (list[n].name) ++n;
    return n;
}

}  // namespace

// Gives out the one set of hooks shared by all edit forms, created on the first call. A hook may
// be left unset: this form tests each one before calling it and does without it otherwise.
TTblEditSteps& TblEditSteps()
{
    static TTblEditSteps steps;
    return steps;
}

// Builds the pages and the buttons first and connects the signals last. The order matters for
// TblPage: adding the first tab already emits currentChanged, which would otherwise run
// TblPageChanged on a half-built form. AdminMode is fixed here for the life of the form.
TTblEditForm::TTblEditForm(TTblMan& man, bool readOnly, QWidget* owner)
    : QDialog(owner), Man(man), ReadOnly(readOnly), AdminMode(CurrentUserKind() == ukAdministrator)
{
    setObjectName(QStringLiteral("TblEditForm"));
    setWindowTitle(T(Caption));
    auto* top = new QVBoxLayout(this);
    TblPage = Named(new QTabWidget(this), "TblPage");
    top->addWidget(TblPage);

    // "Общие сведения".
    TblSheet = Named(new QWidget, "TblSheet");
    auto* general = new QVBoxLayout(TblSheet);
    auto* form = new QFormLayout;
    TblAliasEdit = Named(new QLineEdit(TblSheet), "TblAliasEdit");
    TblDescEdit = Named(new QLineEdit(TblSheet), "TblDescEdit");
    TblTypeEdit = Named(new QLineEdit(TblSheet), "TblTypeEdit");
    // The text is composed by TypeText and cut apart again by StoreTblPage, so it is changed
    // through TblTypeBtn and not typed.
    TblTypeEdit->setReadOnly(true);
    TblTypeBtn = Button(TblSheet, "TblTypeBtn", T(ChooseBtn));
    form->addRow(C("TblAliasLabel"), TblAliasEdit);
    form->addRow(C("TblDescLabel"), TblDescEdit);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(TblTypeEdit, 1);
    typeRow->addWidget(TblTypeBtn);
    form->addRow(C("TblTypeLabel"), typeRow);
    general->addLayout(form);

    auto* dbGroup = Named(new QGroupBox(T(DbGroup), TblSheet), "DbGroup");
    auto* dbForm = new QFormLayout(dbGroup);
    DbAliasCmb = Named(new QComboBox(dbGroup), "DbAliasCmb");
    DbAliasCmb->setEditable(true);
    // A typed database name stays in the edit line and does not become a list entry, so the list
    // remains what SetDatabases put there.
    DbAliasCmb->setInsertPolicy(QComboBox::NoInsert);
    TblNameEdit = Named(new QLineEdit(dbGroup), "TblNameEdit");
    SelTblNameBtn = Button(dbGroup, "SelTblNameBtn", T(ChooseBtn));
    DBMSCmb = Named(new QComboBox(dbGroup), "DBMSCmb");
    dbForm->addRow(C("Label1"), DbAliasCmb);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(TblNameEdit, 1);
    nameRow->addWidget(SelTblNameBtn);
    dbForm->addRow(C("Label2"), nameRow);
    dbForm->addRow(C("DBMSLabel"), DBMSCmb);
    auto* actions = new QHBoxLayout;
    CreatTableBtn = Button(dbGroup, "CreatTableBtn", T(CreateBtn));
    LoadDataBtn = Button(dbGroup, "LoadDataBtn", T(LoadBtn));
    // The caption needs its namespace because the button member of the same name hides it inside
    // the class. The same holds for the captions of the four bottom buttons.
    RestructBtn = Button(dbGroup, "RestructBtn", T(TblEditText::RestructBtn));
    DeleteTable = Button(dbGroup, "DeleteTable", T(DeleteBtn));
    for (QPushButton* b : {CreatTableBtn, LoadDataBtn, RestructBtn, DeleteTable}) actions->addWidget(b);
    dbForm->addRow(actions);
    general->addWidget(dbGroup);
    auto* counts = new QHBoxLayout;
    NumFieldsLabel = Named(new QLabel(TblSheet), "NumFieldsLabel");
    NumIndexesLabel = Named(new QLabel(TblSheet), "NumIndexesLabel");
    counts->addWidget(new QLabel(T(NumFields), TblSheet));
    counts->addWidget(NumFieldsLabel);
    counts->addSpacing(24);
    counts->addWidget(new QLabel(T(NumIndexes), TblSheet));
    counts->addWidget(NumIndexesLabel);
    counts->addStretch();
    general->addLayout(counts);
    general->addStretch();
    TblPage->addTab(TblSheet, C("TblSheet"));

    FieldsSheet = Named(new QWidget, "FieldsSheet");
    BuildFieldPages();
    TblPage->addTab(FieldsSheet, C("FieldsSheet"));
    IndexesSheet = Named(new QWidget, "IndexesSheet");
    TblPage->addTab(IndexesSheet, C("IndexesSheet"));

    // "Спец. настройка".
    TblSpecialSheet = Named(new QWidget, "TblSpecialSheet");
    auto* special = new QVBoxLayout(TblSpecialSheet);
    TblSQL = Named(new QCheckBox(C("TblSQL"), TblSpecialSheet), "TblSQL");
    cbCreateIndexes = Named(new QCheckBox(C("cbCreateIndexes"), TblSpecialSheet), "cbCreateIndexes");
    cbCreateIndexes1 = Named(new QCheckBox(C("cbCreateIndexes1"), TblSpecialSheet), "cbCreateIndexes1");
    cbCreateTable = Named(new QCheckBox(C("cbCreateTable"), TblSpecialSheet), "cbCreateTable");
    cbTableFull = Named(new QCheckBox(C("cbTableFull"), TblSpecialSheet), "cbTableFull");
    for (QCheckBox* b : {cbCreateTable, cbTableFull}) special->addWidget(b);
    special->addStretch();
    TblPage->addTab(TblSpecialSheet, C("TblSpecialSheet"));
    // The script box goes on this page, the index boxes on "Индексы".
    BuildIndexPages();

    // "Версия".
    tsVer = Named(new QWidget, "tsVer");
    auto* ver = new QFormLayout(tsVer);
    edVerBeg = Named(new QLineEdit(tsVer), "edVerBeg");
    edVerEnd = Named(new QLineEdit(tsVer), "edVerEnd");
    meOpis = Named(new QPlainTextEdit(tsVer), "meOpis");
    ver->addRow(C("Label9"), edVerBeg);
    ver->addRow(C("Label10"), edVerEnd);
    ver->addRow(new QLabel(C("Label11"), tsVer));
    ver->addRow(meOpis);
    TblPage->addTab(tsVer, C("tsVer"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = Button(this, "OkBtn", T(TblEditText::OkBtn));
    CancelBtn = Button(this, "CancelBtn", T(TblEditText::CancelBtn));
    SaveBtn = Button(this, "SaveBtn", T(TblEditText::SaveBtn));
    HelpBtn = Button(this, "HelpBtn", T(TblEditText::HelpBtn));
    for (QPushButton* b : {OkBtn, CancelBtn, SaveBtn, HelpBtn}) buttons->addWidget(b);
    top->addLayout(buttons);
    // This state is what Changed() reads, so the form starts as unmodified. Enabling or disabling
    // the button anywhere changes whether closing asks to save.
    SaveBtn->setEnabled(false);

    // The administrator's controls follow the user's kind, never a setting he can write.
    for (QWidget* w : std::initializer_list<QWidget*>{cbTableFull, cbCreateTable, meOpis, edVerEnd, edVerBeg})
        w->setEnabled(AdminMode);
    TblPage->setTabEnabled(TblPage->indexOf(tsVer), AdminMode);
    for (QPushButton* b : {CreatTableBtn, DeleteTable}) b->setEnabled(AdminMode);
    // Loading data writes every user's rows: the administrator's.
    LoadDataBtn->setEnabled(AdminMode && !ReadOnly);
    // So does bringing the table to the description.
    RestructBtn->setEnabled(AdminMode && !ReadOnly);

    connect(TblAliasEdit, &QLineEdit::textChanged, this, &TTblEditForm::TblAliasChanged);
    connect(DbAliasCmb, &QComboBox::editTextChanged, this, &TTblEditForm::DbAliasChanged);
    // These signals also fire when code sets the text. SetModified tells the two cases apart by
    // Loaded.
    for (QLineEdit* e : {TblDescEdit, TblTypeEdit, TblNameEdit, edVerBeg, edVerEnd})
        connect(e, &QLineEdit::textChanged, this, &TTblEditForm::SetModified);
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TTblEditForm::SetModified);
    connect(DBMSCmb, &QComboBox::currentIndexChanged, this, &TTblEditForm::DBMSChanged);
    connect(TblPage, &QTabWidget::currentChanged, this, &TTblEditForm::TblPageChanged);
    for (QCheckBox* b : {cbCreateIndexes, cbCreateIndexes1, cbCreateTable, cbTableFull})
        connect(b, &QCheckBox::toggled, this, &TTblEditForm::SetModified);
    connect(OkBtn, &QPushButton::clicked, this, &TTblEditForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TTblEditForm::CancelBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TTblEditForm::SaveBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TTblEditForm::HelpBtnClick);
    connect(TblTypeBtn, &QPushButton::clicked, this, &TTblEditForm::TblTypeBtnClick);
    connect(SelTblNameBtn, &QPushButton::clicked, this, &TTblEditForm::SelTblNameBtnClick);
    connect(CreatTableBtn, &QPushButton::clicked, this, &TTblEditForm::CreatTableBtnClick);
    connect(LoadDataBtn, &QPushButton::clicked, this, &TTblEditForm::LoadDataBtnClick);
    connect(RestructBtn, &QPushButton::clicked, this, &TTblEditForm::RestructBtnClick);
    connect(DeleteTable, &QPushButton::clicked, this, &TTblEditForm::DeleteTableClick);
}

TTblEditForm::~TTblEditForm() = default;

// Replaces the offered databases. Clearing and filling the combo box changes its text, so Loaded
// is lowered meanwhile to keep DbAliasChanged from acting, and then put back to its former value,
// which may be false when the form has not been shown yet.
void TTblEditForm::SetDatabases(const QStringList& names)
{
    const bool loaded = Loaded;
    Loaded = false;
    DbAliasCmb->clear();
    DbAliasCmb->addItems(names);
    Loaded = loaded;
}

// Takes the description from source when one is given and has the manager read it otherwise.
// Exceptions pass to the caller. The controls are not touched: ShowTblInfo must follow.
void TTblEditForm::LoadInfo(TTblItem& item, const TTblInfo* source)
{
    if (source)
        Info.Assign(*source);
    else
        Man.LoadItemInfo(item, Info);
    // Set after either way of filling Info. CheckTblAlias compares items with this pointer, and
    // without it the table's own alias would be reported as taken.
    Info.OwnerItem = &item;
    // Remembers the name the description came with, so that CheckDbAlias does not question an
    // unknown database the user has not changed.
    storedDatabase_ = Info.Database;
}

bool TTblEditForm::Changed() const { return SaveBtn->isEnabled(); }

// Turns the modified flag on and never off: only ShowTblInfo and a successful Save clear it.
// Changes made while Loaded is false or in a read-only form do not count.
void TTblEditForm::SetModified()
{
    if (Loaded && !ReadOnly && !SaveBtn->isEnabled()) SaveBtn->setEnabled(true);
}

// Follows a change of the server kind by the user or by SelTblNameBtnClick. The expression marks
// are cleared in Info itself, so choosing the former kind again does not bring them back. The
// script is renewed after that, since the indexes may have changed.
void TTblEditForm::DBMSChanged()
{
    if (!Loaded) return;
    // The file-server kinds without expression keys: no index keeps its key as an expression.
    const int kind = SelectedServerKind();
    if (kind == TblServer::Paradox || kind == TblServer::FoxPro)
        for (const auto& index : Info.Indexes) index->KeyIsExpression = false;
    ChangeScript();
    TblDataChanged();
}

// The signal comes after the tab has already switched, so the page being left is known only from
// tblPageIndex_. Going from tab 1 to tab 2 arrives with index 2 while tblPageIndex_ still holds 1.
void TTblEditForm::TblPageChanged(int index)
{
    if (turningBack_) return;
    const int left = tblPageIndex_;
    tblPageIndex_ = index;
    // The shown field or index is stored before its page is left; a refusal keeps the page.
    const bool refused = !ReadOnly && ((left == TblPage->indexOf(FieldsSheet) && !StoreField()) ||
                                       (left == TblPage->indexOf(IndexesSheet) && !StoreIndex()));
    if (refused) {
        // Switching back emits currentChanged once more. The flag makes that nested call return at
        // once, otherwise it would try to store the page the user was just turned away from.
        turningBack_ = true;
        TblPage->setCurrentIndex(left);
        tblPageIndex_ = left;
        turningBack_ = false;
        return;
    }
    if (TblPage->widget(index) == TblSpecialSheet) TblSpecialSheetEnter();
}

// ShowTblInfo also calls this directly, because setText emits nothing when the alias equals the
// text already shown, and the window title must be set even then.
void TTblEditForm::TblAliasChanged()
{
    const QString alias = TblAliasEdit->text();
    setWindowTitle(T(Caption) + (alias.trimmed().isEmpty() ? T(BlankAlias) : alias));
    SetModified();
}

// Runs on each keystroke in the combo box as well as on a choice, so the list of kinds follows a
// name while it is being typed.
void TTblEditForm::DbAliasChanged()
{
    if (!Loaded) return;
    FillDbmsList(DbAliasCmb->currentText().trimmed());
    SetModified();
}

// Joins a type and its caption for display: type "Doc" with the caption "Documents" gives "Doc -
// [Documents]". StoreTblPage and TblTypeBtnClick get the type back by cutting at " - [", so the
// separator must stay the same in all three places. An empty type gives an empty text.
QString TTblEditForm::TypeText(const QString& type) const
{
    if (type.isEmpty()) return {};
    QString caption = TblEditSteps().TypeCaption ? TblEditSteps().TypeCaption(type) : QString();
    if (caption.isEmpty()) caption = T(BlankAlias);
    return type + QStringLiteral(" - [") + caption + u']';
}

// Translates the row chosen in DBMSCmb to its code through dbmsList_, so the combo box and that
// list must always be filled together. 255 means that no kind is chosen, and Save refuses it.
int TTblEditForm::SelectedServerKind() const
{
    const int i = DBMSCmb->currentIndex();
    return dbmsList_ && i >= 0 && i < dbmsCount_ ? dbmsList_[i].code : 255;
}

// Rebuilds the list of server kinds for a database and tries to keep the kind chosen before. An
// empty or unknown alias gets the short list, with FileServer false.
void TTblEditForm::FillDbmsList(const QString& databaseAlias)
{
    // Read before anything else, since replacing dbmsList_ or clearing the combo box would lose
    // the user's choice.
    const int kind = SelectedServerKind();
    const TSession& session = Session();
    if (!databaseAlias.isEmpty() && session.IsAlias(databaseAlias)) {
        FileServer = session.GetAliasDriverName(databaseAlias).compare(QStringLiteral("STANDARD"), Qt::CaseInsensitive) == 0;
        // Both lists are parts of one table: a STANDARD database is offered entries 0 to 2, any
        // other known one entries 3 to 7. The second pointer starts inside the table, so row 0 of
        // the combo box is then entry 3.
        dbmsList_ = FileServer ? kServerKindNames : kServerKindNames + kServerKindsFrom;
        dbmsCount_ = FileServer ? kFileServerKinds : kServerKinds;
    } else {
        FileServer = false;
        dbmsList_ = kShortServerKindNames;
        dbmsCount_ = Count(kShortServerKindNames);
    }
    // Guards the fixed counts against the table: if entries are removed from kServerKindNames, the
    // constants above must be changed with it.
    Q_ASSERT(dbmsCount_ <= Count(dbmsList_));
    const bool loaded = Loaded;
    // Refilling is not a choice of the user. With Loaded true, clear() and addItem would reach
    // DBMSChanged, which can drop expression marks from the indexes.
    Loaded = false;
    DBMSCmb->clear();
    int select = -1;
    for (int i = 0; i < dbmsCount_; ++i) {
        DBMSCmb->addItem(T(dbmsList_[i].name));
        if (dbmsList_[i].code == kind) select = i;
    }
    // A server database whose list lacks the kind takes the kind of its driver, so that no
    // description is stored without one.
    if (select < 0 && !databaseAlias.isEmpty() && session.IsAlias(databaseAlias)) {
        const int own = DriverServerKind(session.GetAliasDriverName(databaseAlias));
        for (int i = 0; i < dbmsCount_; ++i)
            if (dbmsList_[i].code == own) select = i;
    }
    // With -1 no row is chosen and SelectedServerKind returns 255. This happens when the former
    // kind is not in the list and the database is empty or unknown, or its driver's kind is not
    // listed either.
    DBMSCmb->setCurrentIndex(select);
    Loaded = loaded;
}

// Copies Info into all the controls and resets the modified flag, so whatever the controls hold
// and Info does not is lost. A caller that wants to keep it runs StoreTblPage first, as
// SelTblNameBtnClick does. It may be called repeatedly.
void TTblEditForm::ShowTblInfo(bool focus)
{
    Loaded = false;
    TblAliasEdit->setText(Info.Alias);
    TblAliasChanged();
    TblTypeEdit->setText(TypeText(Info.TableType));
    TblDescEdit->setText(Info.Caption);
    TblNameEdit->setText(Info.PhysicalName);
    SetCheckedSilently(TblSQL, Info.Flags & TTblInfo::kCreateByScript);
    // One number holds two boxes: 1 ticks both, 2 only cbCreateIndexes1, 3 only cbCreateIndexes,
    // and any other value neither. StoreTblPage does the reverse, and the two must be changed
    // together.
    SetCheckedSilently(cbCreateIndexes, Info.IndexCreateMode == 1 || Info.IndexCreateMode == 3);
    SetCheckedSilently(cbCreateIndexes1, Info.IndexCreateMode == 1 || Info.IndexCreateMode == 2);
    int found = -1;
    for (int i = DbAliasCmb->count() - 1; i >= 0 && found < 0; --i)
        if (DbAliasCmb->itemText(i).compare(Info.Database, Qt::CaseInsensitive) == 0) found = i;
    // When nothing was found this is -1, which also empties the edit line. The unknown name is
    // therefore written into it afterwards, so that it is shown and saved as it was.
    DbAliasCmb->setCurrentIndex(found);
    if (found < 0) {
        DbAliasCmb->setEditText(Info.Database);
        if (!Info.Database.isEmpty()) WarningBox(T(WarningCaption), Arg(UnknownDatabase, Info.Database));
    }
    // The list of kinds is that of the database the description holds, the stored kind chosen in it.
    DBMSCmb->clear();
    // With no list SelectedServerKind gives 255, so FillDbmsList does not carry over a kind from
    // what was shown before.
    dbmsList_ = nullptr;
    FillDbmsList(Info.Database);
    // The stored kind wins over the one FillDbmsList took from the driver. If the list does not
    // contain it, the choice made there stands.
    for (int i = 0; i < dbmsCount_; ++i)
        if (dbmsList_[i].code == Info.ServerKind) DBMSCmb->setCurrentIndex(i);
    edVerBeg->setText(Info.VersionFrom);
    edVerEnd->setText(Info.VersionTo);
    meOpis->setPlainText(Info.History);
    cbCreateTable->setChecked(Info.AutoCreate);
    cbTableFull->setChecked(Info.Prefilled);
    NumFieldsLabel->setText(QString::number(Info.Fields.Count()));
    NumIndexesLabel->setText(QString::number(Info.Indexes.Count()));
    FillFieldList();
    FillIndexList();
    ShowScript();
    Loaded = true;
    // Set last, when the filling is over. A description that is not yet saved opens as modified,
    // so closing the form asks about it even if nothing was edited.
    SaveBtn->setEnabled(Info.Unsaved && !ReadOnly);
    if (ReadOnly) ApplyReadOnly();
    if (focus) FocusOn(TblSheet, ReadOnly ? static_cast<QWidget*>(CancelBtn) : TblAliasEdit);
}

// Disabling TblSheet disables everything on it, the table buttons included. meOpis is only made
// read-only here, so that a long text can still be scrolled. CancelBtn and HelpBtn are left
// working.
void TTblEditForm::ApplyReadOnly()
{
    ApplyFieldsReadOnly();
    ApplyIndexesReadOnly();
    TblSheet->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{TblSQL, cbCreateIndexes, cbCreateIndexes1, cbCreateTable,
                                                      cbTableFull, edVerBeg, edVerEnd, OkBtn, SaveBtn})
        w->setEnabled(false);
    meOpis->setReadOnly(true);
}

// The page is brought forward first, as a control on a hidden tab cannot take the focus at once.
// The switch passes through TblPageChanged, which may turn it back if the page being left refuses
// to store.
void TTblEditForm::FocusOn(QWidget* page, QWidget* control)
{
    TblPage->setCurrentWidget(page);
    control->setFocus();
}

// Copies the controls of the general, special and version pages into Info without checking them.
// The shown field and index are stored separately, by StoreField and StoreIndex.
void TTblEditForm::StoreTblPage()
{
    Info.Alias = TblAliasEdit->text().trimmed();
    Info.Caption = TblDescEdit->text();
    const QString type = TblTypeEdit->text();
    const int bracket = type.indexOf(QStringLiteral(" - ["));
    // Undoes TypeText: "Doc - [Documents]" gives "Doc". A text without the separator is taken
    // whole, unless it contains a bracket, in which case the type is stored empty.
    Info.TableType = bracket >= 0 ? type.left(bracket) : (type.contains(u'[') ? QString() : type);
    Info.Database = DbAliasCmb->currentText().trimmed();
    Info.PhysicalName = TblNameEdit->text().trimmed();
    Info.ServerKind = quint8(SelectedServerKind());
    // kHasScript is kept as it was, kCreateByScript follows the box, and any other bit is cleared.
    Info.Flags = (Info.Flags & TTblInfo::kHasScript) | (TblSQL->isChecked() ? TTblInfo::kCreateByScript : 0);
    const bool open = cbCreateIndexes->isChecked(), create = cbCreateIndexes1->isChecked();
    // The two boxes become one mode: both ticked give 1, only cbCreateIndexes1 gives 2, only
    // cbCreateIndexes gives 3, none gives 0.
    Info.IndexCreateMode = open && create ? 1 : create ? 2 : open ? 3 : 0;
    Info.AutoCreate = cbCreateTable->isChecked();
    Info.Prefilled = cbTableFull->isChecked();
    Info.VersionFrom = edVerBeg->text().trimmed();
    Info.VersionTo = edVerEnd->text().trimmed();
    Info.History = meOpis->toPlainText().trimmed();
    // The user and the time are stamped on each call, so also when SelTblNameBtnClick stores the
    // page without saving.
    Info.ChangedBy = NetUserName();
    if (Info.ChangedBy.isEmpty()) Info.ChangedBy = QStringLiteral("?");
    Info.ChangedAt = DateTimeToStr(Now());
}

// Requires an alias that no other table has, ignoring case: "Orders" is refused if another item is
// called "ORDERS". The trimmed alias is put back into the edit line, so the user sees what will be
// stored.
bool TTblEditForm::CheckTblAlias()
{
    const QString alias = TblAliasEdit->text().trimmed();
    if (alias.isEmpty()) {
        ErrorBox(T(ErrorCaption), T(NoAlias));
        FocusOn(TblSheet, TblAliasEdit);
        return false;
    }
    if (TblAliasEdit->text() != alias) TblAliasEdit->setText(alias);
    for (const auto& item : Man.GetItems()) {
        if (item.get() == Info.OwnerItem) continue;
        if (item->Alias().compare(alias, Qt::CaseInsensitive) == 0) {
            InfoBox(T(MessageCaption), Arg(AliasTaken, alias));
            FocusOn(TblSheet, TblAliasEdit);
            return false;
        }
    }
    return true;
}

// Only asks, and lets the user go on with OK. An empty name is questioned every time, an unknown
// one only if it differs from the name last loaded or saved.
bool TTblEditForm::CheckDbAlias()
{
    const QString alias = DbAliasCmb->currentText().trimmed();
    QString question;
    if (alias.isEmpty())
        question = T(NoDatabase);
    else if (alias != storedDatabase_ && !Session().IsAlias(alias))
        question = Arg(UnknownDatabase, alias);
    if (!question.isEmpty() &&
        GetPrompts().Message(TMsgKind::Warning, T(WarningCaption), question, mbOK | mbCancel, mrOk) != mrOk) {
        FocusOn(TblSheet, DbAliasCmb);
        return false;
    }
    return true;
}

// Returns true only when the manager has taken the description. The steps that can refuse come
// first, so Info receives the main controls only after all of them have passed. On false the
// modified flag stays on and the form remains open.
bool TTblEditForm::Save()
{
    if (ReadOnly) return false;
    if (!StoreField() || !StoreIndex()) return false;
    if (!CheckTblAlias() || !CheckDbAlias()) return false;
    // A description without a server kind would be stored with kind 255.
    if (SelectedServerKind() == 255) {
        ErrorBox(T(ErrorCaption), T(NoServerKind));
        FocusOn(TblSheet, DBMSCmb);
        return false;
    }
    StoreTblPage();
    // Asked only when creation by script is ticked and the description carries a script of its
    // own. No keeps that script and goes on saving; Cancel stops before the manager is called.
    if (TblSQL->isChecked() && !Info.CreateScript.isEmpty()) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(StaleScript),
                                                mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return false;
        // Yes drops the description's own script: the generated one stands for it from now on.
        if (answer == mrYes) {
            Info.CreateScript.clear();
            ChangeScript();
        }
    }
    // EAbort is caught ahead of the general handler, so an operation that was broken off ends
    // without a message, while other errors are shown.
    try {
        Man.SaveTblInfo(Info, true);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // The saved name becomes the accepted one, so a second Save does not question the same unknown
    // database again. Stored is not reset by later edits, because it reports that at least one
    // save took place.
    storedDatabase_ = Info.Database;
    Stored = true;
    SaveBtn->setEnabled(false);
    return true;
}

// Tells whether the form may close. True means there was nothing to save, the save succeeded, or
// the user answered No; false means Cancel or a save that failed.
bool TTblEditForm::AskSave()
{
    if (!Changed()) return true;
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(AttentionCaption), T(TblEditText::AskSave),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) return Save();
    return answer == mrNo;
}

// Closes with acceptance if there is nothing to save or the save succeeds; otherwise the form
// stays open with the user's input.
void TTblEditForm::OkBtnClick()
{
    if (!Changed() || Save()) accept();
}

// Calls the base class by name: the form's own reject() leads back here, and an unqualified call
// would never end.
void TTblEditForm::CancelBtnClick()
{
    if (AskSave()) QDialog::reject();
}

// QDialog calls this for the Esc key, which thereby asks the same question as the button.
void TTblEditForm::reject() { CancelBtnClick(); }

// The close box asks as "Отменить" does: closing must not lose the changes unasked.
void TTblEditForm::closeEvent(QCloseEvent* event)
{
    // A form already accepted or hidden is let go without a question. The event is answered here
    // and not passed to QDialog, whose handler calls reject() and would ask a second time.
    if (result() == QDialog::Accepted || !isVisible() || AskSave()) {
        event->accept();
        return;
    }
    event->ignore();
}

void TTblEditForm::SaveBtnClick()
{
    if (Changed()) Save();
}

// Keys other than F1 must go on to QDialog, which handles Esc and Enter.
void TTblEditForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Picks the help topic by the open tab. Only the fields page looks further, at its inner tab: with
// FldLookupSheet open the topic is 12, on any inner tab but lookup and validity 11. The special
// and version pages share topic 6.
void TTblEditForm::HelpBtnClick()
{
    QWidget* page = TblPage->currentWidget();
    const QWidget* inner = FldPage->currentWidget();
    const int context = page == TblSheet      ? kHelpTable
                        : page == FieldsSheet ? (inner == FldValidateSheet ? kHelpValidity
                                                 : inner == FldLookupSheet ? kHelpLookup
                                                                           : kHelpFields)
                        : page == IndexesSheet ? kHelpIndexes
                                               : kHelpOther;
    ShowHelp(context, T(HelpFile));
}

// The hook works on the bare type, so the caption is cut off before the call and added again after
// it. If the hook returns false, the shown text stays.
void TTblEditForm::TblTypeBtnClick()
{
    if (!TblEditSteps().ChooseType) return;
    const int bracket = TblTypeEdit->text().indexOf(QStringLiteral(" - ["));
    QString type = bracket >= 0 ? TblTypeEdit->text().left(bracket) : TblTypeEdit->text();
    if (!TblEditSteps().ChooseType(type)) return;
    TblTypeEdit->setText(TypeText(type));
}

// Lets the user pick a physical table and, if asked to, takes field descriptions from its
// structure. All changes stay in the controls and in Info until Save.
void TTblEditForm::SelTblNameBtnClick()
{
    TTblNameForm dialog(this);
    const QString name = TblNameEdit->text().trimmed();
    const int kind = SelectedServerKind();
    // File tables are shown in the dialog with their suffix: "Orders" becomes "Orders.DB" for
    // Paradox and "Orders.DBF" for dBASE and FoxPro. It is cut off again below.
    dialog.TableName = kind == TblServer::Paradox ? name + QStringLiteral(".DB")
                       : kind == TblServer::Dbase || kind == TblServer::FoxPro ? name + QStringLiteral(".DBF")
                                                                                : name;
    for (int i = 0; i < DbAliasCmb->count(); ++i) dialog.AliasesCmb->addItem(DbAliasCmb->itemText(i));
    dialog.DatabaseIndex = DbAliasCmb->findText(DbAliasCmb->currentText().trimmed(), Qt::MatchFixedString);
    // Replacing is proposed only for a description without fields, so that existing fields are not
    // dropped by default.
    dialog.FieldAction = Info.Fields.Count() > 0 ? TTblNameForm::faNothing : TTblNameForm::faReplace;
    if (dialog.exec() != QDialog::Accepted) return;

    if (dialog.DatabaseIndex >= 0 && dialog.DatabaseIndex != DbAliasCmb->currentIndex()) {
        DbAliasCmb->setCurrentIndex(dialog.DatabaseIndex);
        SetModified();
    }
    // Needed even when the database did not change, because the suffix test below relies on
    // FileServer being set for the current text.
    FillDbmsList(DbAliasCmb->currentText().trimmed());
    QString chosen = dialog.TableName;
    const int dot = chosen.indexOf(u'.');
    // For file databases the suffix selects the kind: "orders.dbf" chooses dBASE and any other
    // suffix Paradox, and the name becomes "orders". On a server the dot is part of the name, so
    // "dbo.Orders" stays whole.
    if (FileServer && dot >= 0) {
        // The suffix of a dBASE file is compared without regard to case.
        const bool dbase = chosen.mid(dot).compare(QStringLiteral(".DBF"), Qt::CaseInsensitive) == 0;
        for (int i = 0; i < dbmsCount_; ++i)
            if (dbmsList_[i].code == (dbase ? TblServer::Dbase : TblServer::Paradox)) DBMSCmb->setCurrentIndex(i);
        chosen = chosen.left(dot);
    }
    TblNameEdit->setText(chosen);
    if (dialog.FieldAction == TTblNameForm::faNothing) return;
    if (dialog.FieldAction == TTblNameForm::faReplace) Info.Fields.Clear();
    // ShowTblInfo at the end refills the controls from Info, so what the user has typed must be in
    // Info by then. The table opened below also takes its database from there.
    StoreTblPage();
    try {
        TTable table;
        table.DatabaseName = Info.Database;
        table.TableName = chosen;
        table.Open();
        const TFieldDefs& defs = table.FieldDefs();
        for (int i = 0; i < defs.Count(); ++i) {
            const TFieldDef& def = defs.Items(i);
            // A field already described keeps its settings; only names that are not yet present
            // are added.
            if (Info.FindFieldByName(def.Name)) continue;
            TTblField* field = Info.Fields.Add();
            field->FieldName = field->Alias = def.Name;
            // Makes a first caption out of the column name: "CUSTNAME" gives "Custname".
            field->Caption = def.Name.left(1).toUpper() + def.Name.mid(1).toLower();
            int subtype = 0;
            const int kind = FieldTypeToKind(def.DataType, subtype);
            field->Kind = quint8(kind);
            field->SubType = quint8(subtype);
            const bool floating = def.DataType == ftFloat || def.DataType == ftBCD || def.DataType == ftCurrency;
            field->Length = def.Size;
            field->Decimals = floating ? def.Precision : 0;
        }
        table.Close();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ErrorBox(QString(), T(CannotOpen) + chosen + QStringLiteral(": ") + ExceptionText(e));
    }
    ShowTblInfo(false);
    // Must come after ShowTblInfo, which sets the modified flag from Info.Unsaved alone and would
    // wipe out this mark.
    SetModified();
}

// Checks the right again when a command is used, in addition to the disabled buttons. The
// exception raised here is caught in the same function, so both refusals are shown in the same way
// and callers only have to return on false.
bool TTblEditForm::AdminRight()
{
    try {
        RequireAdministratorRight();
        if (!AdminMode) throw Exception(QString::fromUtf16(kAdminOnlyCommand));
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

// Pending changes are saved first, because the manager is given just the alias and not the
// contents of the form. If that save fails or is cancelled, nothing is created.
void TTblEditForm::CreatTableBtnClick()
{
    if (ReadOnly || !AdminRight()) return;
    if (Changed() && !Save()) return;
    try {
        bool overwrite = false;
        if (Man.TableExists(Info)) {
            // Creating anew loses the rows: the question names the table and its database.
            const QString text = Arg(TableTaken, Info.PhysicalName) + u'\n' + T(InDatabase) + Info.Database;
            // No is the preset answer, and any answer but Yes leaves the table alone. Overwriting
            // is requested only after this consent.
            if (GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), text, mbYes | mbNo, mrNo) != mrYes)
                return;
            overwrite = true;
        }
        Man.CreateTableByAlias(Info.Alias, overwrite);
        InfoBox(T(WizardCaption), T(Created));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ErrorBox(T(WizardCaption), ExceptionText(e));
    }
}

// Saves pending changes before loading, so that the description on the screen and the stored one
// agree. The loading form is offered the same databases as this one.
void TTblEditForm::LoadDataBtnClick()
{
    if (ReadOnly || !AdminRight()) return;
    if (Changed() && !Save()) return;
    QStringList aliases;
    for (int i = 0; i < DbAliasCmb->count(); ++i) aliases << DbAliasCmb->itemText(i);
    RunTblLoad(this, Info, aliases);
}

// Works by alias like the creation of a table, so the changes must be saved before the manager is
// called.
void TTblEditForm::RestructBtnClick()
{
    if (ReadOnly || !AdminRight()) return;
    if (Changed() && !Save()) return;
    Man.RestructTable(Info.Alias);
}

void TTblEditForm::DeleteTableClick()
{
    if (ReadOnly || !AdminRight()) return;
    const QString text = T(AskDrop) + u'\n' + Info.PhysicalName + QStringLiteral(" (") + T(InDatabase) +
                         Info.Database + u')';
    if (GetPrompts().Message(TMsgKind::Warning, T(WarningCaption), text, mbYes | mbNo, mrNo) != mrYes) return;
    if (Changed() && !Save()) return;
    // Both handlers return, so the closing message appears only when the manager has finished
    // without an exception.
    try {
        Man.DropTableOfInfo(Info, true);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        WarningBox(T(WizardCaption), ExceptionText(e));
        return;
    }
    InfoBox(T(WizardCaption), T(Dropped));
}

// Registers the editor with the table manager's windows, so the manager can open it through a
// function without knowing the form. It has to run before the first description is edited.
void InstallTblEditForm()
{
    TblManWindows().EditTblInfo = [](TTblMan& man, QObject* owner, TTblItem& item, bool readOnly,
                                     const TTblInfo* info) {
        SetWaitCursor();
        TTblEditForm form(man, readOnly, qobject_cast<QWidget*>(owner));
        // The engine's aliases and the databases the session holds besides them.
        QStringList names, databases;
        Session().GetAliasNames(names);
        Session().GetDatabaseNames(databases);
        // The two lists can overlap, and names that differ only in case count as the same
        // database, so each is added once.
        for (const QString& name : databases)
            if (!names.contains(name, Qt::CaseInsensitive)) names << name;
        if (TblEditSteps().AddAliasNames) TblEditSteps().AddAliasNames(names);
        // The names must be in the combo box before ShowTblInfo looks for the description's
        // database there; otherwise it would warn that the database is unknown.
        form.SetDatabases(names);
        try {
            form.LoadInfo(item, info);
        } catch (const EAbort&) {
            // The arrow is restored on every way out, and before an error is shown, so that no
            // message appears under the wait cursor.
            SetArrowCursor();
            return false;
        } catch (const std::exception& e) {
            SetArrowCursor();
            ShowAppException(e);
            return false;
        }
        SetArrowCursor();
        form.ShowTblInfo(true);
        form.exec();
        // Reports whether anything was saved, not how the form was closed: after a save by SaveBtn
        // and a later cancel the result is still true.
        return form.Stored;
    };
}
