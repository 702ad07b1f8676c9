/*
 * Runs two modal dialogs over the dependencies between tables and the personnel number. The list
 * dialog shows one row per table and opens the settings dialog for a new or a selected one; a new
 * row is added and the list saved when that dialog ends with the result 1. In the settings dialog
 * Setup loads the stored texts into loaded_, the first show copies them into the controls, and OK
 * writes back the settings whose text differs from loaded_. Level, also set by Setup, decides
 * which controls refuse a change. The list dialog is tied to its command by an installer
 * registered during static initialisation.
 */
#include "modules/personnel/forms/kadr_settings_dialogs.h"
#include "modules/personnel/forms/range_form.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/help_topics.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/valid_info.h"
#include "configdb/config_db.h"
#include "formula/evaluate.h"
#include "fixedassets/module_installers.h"
#include "modules/personnel/kadr_messages.h"
#include "modules/personnel/kadr_relations.h"
#include "modules/personnel/kadr_settings_store.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QApplication>
#include <QTreeWidget>

using namespace KadrText;

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// One help topic serves both dialogs and the replace-or-add question of ge_edTab_NomF7.
constexpr int kHelpContext = 72;

// The control becomes a child of the parent, so Qt deletes it with the dialog and the callers just
// keep a plain pointer.
TGetEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* e = new TGetEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 21);
    return e;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 16);
    return l;
}

// Callers compare the answer with mrYes, so an answer other than Yes counts as a refusal.
int Ask(const QString& caption, const QString& text)
{
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, mbYes | mbNo, mrNo);
}

}  // namespace

// --- TgeFChange ---

TgeFChange::TgeFChange(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("geFChange"));
    setWindowTitle(T(SettingsCaptionBare));
    setFixedSize(660, 430);
    grb_No = new QGroupBox(QStringLiteral(" Формулы для вычисления условий "), this);
    grb_No->setObjectName(QStringLiteral("grb_No"));
    grb_No->setGeometry(8, 8, 644, 168);
    MakeLabel(grb_No, QStringLiteral("Табельный номер нельзя удалять"), 10, 22, 620);
    ge_edNoDelete = MakeEdit(grb_No, "ge_edNoDelete", 10, 40, 624);
    MakeLabel(grb_No, QStringLiteral("Табельный номер нельзя изменять"), 10, 66, 620);
    ge_edNoChange = MakeEdit(grb_No, "ge_edNoChange", 10, 84, 624);
    MakeLabel(grb_No, QStringLiteral("При изменении табельного номера в кадровой картотеке его надо изменить во всех"), 10, 110,
              624);
    MakeLabel(grb_No, QStringLiteral("записях, где выполнено условие:"), 10, 126, 520);
    ge_edChangeTabn = MakeEdit(grb_No, "ge_edChangeTabn", 10, 142, 624);
    // The three conditions share their handlers; the sender argument tells Locked which of them is
    // being edited.
    for (TGetEdit* e : {ge_edNoDelete, ge_edNoChange, ge_edChangeTabn}) {
        e->OnValid = [this](TGetEdit* s, TValidInfo& r) { ResVBuild(s, r); };
        e->SetOnF7Keys([this](TGetEdit* s, TF7Info& i) { ResBuild(s, i); });
        // The look-up is on until Setup knows the table's level and switches it off for the locked
        // conditions.
        e->F7Keys.Only.SetEnabled(true);
    }

    rgrClear = new TGetRadioGroup(this);
    rgrClear->setObjectName(QStringLiteral("rgrClear"));
    rgrClear->setTitle(QStringLiteral(" При удалении карточки таблицу "));
    rgrClear->SetItems({QStringLiteral("не чистить"), QStringLiteral("надо чистить")});
    rgrClear->setGeometry(8, 182, 250, 70);
    rgrClear->OnValid = [this](QWidget*, TValidInfo& r) { rgrClearValid(r); };

    gbFieldAlias = new QGroupBox(this);
    gbFieldAlias->setObjectName(QStringLiteral("gbFieldAlias"));
    gbFieldAlias->setGeometry(266, 182, 386, 70);
    MakeLabel(gbFieldAlias, QStringLiteral("Псевдоним поля (полей) для табельного  номера "), 10, 14, 370);
    ge_edTab_Nom = MakeEdit(gbFieldAlias, "ge_edTab_Nom", 10, 36, 366);
    ge_edTab_Nom->OnValid = [this](TGetEdit*, TValidInfo& r) { ge_edTab_NomValid(r); };
    ge_edTab_Nom->SetOnF7Keys([this](TGetEdit*, TF7Info& i) { ge_edTab_NomF7(i); });
    ge_edTab_Nom->F7Keys.Only.SetEnabled(true);

    gbMessages = new QGroupBox(QStringLiteral(" Тексты сообщений "), this);
    gbMessages->setObjectName(QStringLiteral("gbMessages"));
    gbMessages->setGeometry(8, 258, 644, 112);
    MakeLabel(gbMessages, QStringLiteral("Табельный номер нельзя удалять"), 10, 20, 620);
    ge_edMesNoDel = MakeEdit(gbMessages, "ge_edMesNoDel", 10, 38, 624);
    MakeLabel(gbMessages, QStringLiteral("Табельный номер нельзя изменять"), 10, 64, 620);
    ge_edMesNoChg = MakeEdit(gbMessages, "ge_edMesNoChg", 10, 82, 624);

    lbNoChange = new QLabel(QStringLiteral("Часть настроек для этой таблицы изменять нельзя"), this);
    lbNoChange->setObjectName(QStringLiteral("lbNoChange"));
    lbNoChange->setStyleSheet(QStringLiteral("color: maroon"));
    lbNoChange->setGeometry(12, 400, 380, 16);

    ge_btOk = new TGetButton(QStringLiteral("OK"), this);
    ge_btOk->setObjectName(QStringLiteral("ge_btOk"));
    ge_btOk->setDefault(true);
    // OK has no ModalResult of its own: ge_btOkClick closes the dialog itself, and just after a
    // successful save.
    ge_btOk->OnClick = [this](TGetButton*) { ge_btOkClick(); };
    ge_btCancel = new TGetButton(QStringLiteral("Отмена"), this);
    ge_btCancel->setObjectName(QStringLiteral("ge_btCancel"));
    ge_btCancel->Cancel = true;
    // The result 2 differs from the 1 of a stored dialog, so OpenSettings reports a cancel as not
    // stored.
    ge_btCancel->ModalResult = 2;
    ge_btCancel->AutoClose = true;
    GetButton1 = new TGetButton(QStringLiteral("Справка"), this);
    GetButton1->setObjectName(QStringLiteral("GetButton1"));
    GetButton1->SetNoFocus(true);
    GetButton1->OnClick = [](TGetButton*) { ShowHelp(kHelpContext); };
    ge_btOk->setGeometry(400, 394, 80, 25);
    ge_btCancel->setGeometry(486, 394, 80, 25);
    GetButton1->setGeometry(572, 394, 80, 25);
}

// Defined here and not in the header because info_ is a unique_ptr to TTblInfo, which the header
// merely declares; deleting it needs the full type.
TgeFChange::~TgeFChange() = default;

// Has to run before the dialog is shown, since FormShow fills the controls from loaded_ and the
// validators depend on Alias and Level.
void TgeFChange::Setup(const QString& caption, const QString& alias)
{
    setWindowTitle(caption);
    Alias = alias;
    // The load comes before the GetKadrRelSetting calls and also yields the level. loaded_ has
    // seven slots, so KadrRel::Count must not grow past 7 without enlarging it.
    Level = LoadKadrRelSettings(alias);
    for (int i = 0; i < KadrRel::Count; ++i) loaded_[i] = GetKadrRelSetting(alias, i);
    lbNoChange->setVisible(Level > 0);
    // The settings a default table keeps have no look-up.
    for (TGetEdit* e : {ge_edNoDelete, ge_edNoChange, ge_edChangeTabn}) e->F7Keys.Only.SetEnabled(!Locked(e));
    // Locked has no case for the alias edit, so its look-up is tied to the level directly: any
    // level above 0 turns it off.
    ge_edTab_Nom->F7Keys.Only.SetEnabled(Level == 0);
}

void TgeFChange::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    // showing_ starts as true and FormShow clears it, so a later show event, after the window was
    // hidden for instance, does not overwrite what the user has typed.
    if (showing_) FormShow();
}

void TgeFChange::FormShow()
{
    const QString clear = loaded_[KadrRel::Clear].trimmed();
    // The stored text counts as an item number when it consists of digits; the range check then
    // leaves 0 or 1. So "1" selects the second item, while "", "-1", "x" and "5" all select the
    // first.
    bool digits = !clear.isEmpty();
    for (QChar c : clear) digits = digits && c.isDigit();
    int index = digits ? clear.toInt() : 0;
    if (index < 0 || index >= 2) index = 0;
    // Set without a change by the user in mind; showing_ is still true here, so rgrClearValid
    // would let the value through in any case.
    rgrClear->SetItemIndexSilently(index);
    ge_edTab_Nom->SetValue(TMValue(loaded_[KadrRel::FieldAlias]));
    ge_edChangeTabn->SetValue(TMValue(loaded_[KadrRel::Change]));
    ge_edNoDelete->SetValue(TMValue(loaded_[KadrRel::NoDelete]));
    ge_edNoChange->SetValue(TMValue(loaded_[KadrRel::NoChange]));
    ge_edMesNoDel->SetValue(TMValue(loaded_[KadrRel::MsgNoDelete]));
    ge_edMesNoChg->SetValue(TMValue(loaded_[KadrRel::MsgNoChange]));
    // A long text shows from its beginning.
    for (TGetEdit* e : {ge_edTab_Nom, ge_edChangeTabn, ge_edNoDelete, ge_edNoChange, ge_edMesNoDel, ge_edMesNoChg})
        e->setCursorPosition(0);
    // Cleared last, so that the controls are filled before rgrClearValid starts to refuse changes
    // on a locked table.
    showing_ = false;
}

// Not a plain test: above level 0 it also tells the user that the setting can't be changed, so
// call it just where that message is wanted.
bool TgeFChange::CanChange()
{
    if (Level == 0) return true;
    InfoBox(windowTitle(), T(CannotChange));
    return false;
}

// Reads the table description on first need and keeps it for later calls with the same alias. On
// failure it warns the user itself, so the callers add no message of their own.
bool TgeFChange::LoadTblInfo()
{
    if (info_ && info_->Alias.compare(Alias, Qt::CaseInsensitive) == 0) return true;
    // The description is read into a local object and moved to info_ after success, so a failed
    // read does not leave a half-filled description in the cache.
    auto info = std::make_unique<TTblInfo>();
    if (GetTblMan()->FindItem(Alias) && GetTblMan()->GetTblInfo(Alias, *info)) {
        info_ = std::move(info);
        return true;
    }
    WarningBox(windowTitle(), T(NoTableDescription) + Alias);
    return false;
}

// The locks add up with the level: 1 locks ge_edChangeTabn, 2 also ge_edNoChange, 3 also
// ge_edNoDelete. At level 2, for example, the delete condition can still be edited. Other edits
// get false here.
bool TgeFChange::Locked(const TGetEdit* edit) const
{
    if (edit == ge_edChangeTabn) return Level >= 1;
    if (edit == ge_edNoChange) return Level >= 2;
    if (edit == ge_edNoDelete) return Level >= 3;
    return false;
}

void TgeFChange::ResBuild(TGetEdit* sender, TF7Info& info)
{
    if (Locked(sender)) return;
    try {
        TEvaluate ev;
        // The identifiers are added before the text is set, so the constructor opens knowing the
        // names that a condition on this table may use.
        AddKadrConditionIds(ev, Alias);
        ev.SetText(sender->Value().AsString());
        // Leaving the constructor without a result returns before info is touched, so the edit
        // keeps its text.
        if (!ShowExprBuilder(ev, evtLogical, QString())) return;
        info.Value = TMValue(ev.Text);
        info.Apply = true;
        // The new formula is still unchecked, so the edit is asked to validate it, unlike
        // ge_edTab_NomF7, which checks its field before returning it.
        info.Action = f7aValidate;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Refuses a change to a locked condition and otherwise checks the formula. The two refusals
// differ: a locked edit also sets RefuseAction, a wrong formula leaves it as it came.
void TgeFChange::ResVBuild(TGetEdit* sender, TValidInfo& res)
{
    if (Locked(sender)) {
        // Called for its message; a locked edit implies a level of at least 1, so the result is
        // known to be false.
        CanChange();
        res.Apply = false;
        res.RefuseAction = 2;
        return;
    }
    // An empty error text means that the condition is accepted.
    const QString error = KadrConditionError(Alias, res.Value.AsString());
    if (error.isEmpty()) return;
    WarningBox(windowTitle(), error);
    res.Apply = false;
}

void TgeFChange::rgrClearValid(TValidInfo& res)
{
    // showing_ is tested first, so that CanChange does not bring up its message while the form is
    // being filled.
    if (showing_ || CanChange()) return;
    res.Apply = false;
    res.RefuseAction = 2;
}

// Checks a field from the hardest rule to the softest: a wrong type or a short field is refused
// outright, a long field or an unlikely caption is left to the user. Both the look-up and the
// validator of the alias use it, so a rule changed here holds for picked and typed aliases alike.
bool TgeFChange::CheckTabNField(const TTblField& field)
{
    const QString caption = field.Caption;
    if (field.Kind != TblKind::Character) {
        InfoBox(caption, T(WrongFieldType));
        return false;
    }
    int needed = 5;
    // The required length comes from the configuration, with 5 when it has none. The value is set
    // again after a failed read, so it does not matter what the call left in needed.
    if (!GetConfigDB()->GetInt(QStringLiteral("kfg_tablen"), needed, 0)) needed = 5;
    if (field.Length < needed) {
        WarningBox(caption, T(FieldTooShort));
        return false;
    }
    // With needed at 5, a field of 4 was refused above, one of 5 passes without a question, and
    // one of 8 is taken if the user agrees.
    if (field.Length > needed && Ask(caption, T(FieldTooLong)) != mrYes) return false;
    // The caption is compared in upper case, so "Табельный номер" matches by "ТАБ". A blank
    // caption gives nothing to judge by and passes; another caption needs the user's consent.
    const QString upper = field.Caption.trimmed().toUpper();
    if (upper.isEmpty() || upper.contains(QStringLiteral("ТАБ")) || upper.contains(QStringLiteral("МОЛ"))) return true;
    return Ask(caption, T(NotANumberField)) == mrYes;
}

void TgeFChange::ge_edTab_NomF7(TF7Info& info)
{
    if (Level > 0) return;
    try {
        if (!LoadTblInfo()) return;
        const QString current = ge_edTab_Nom->Value().AsString().trimmed();
        // The picker opens on the last alias of the list: for "TAB1;TAB2" that is "TAB2". An empty
        // text gives an empty alias.
        const TTblField* field = SelectTblField(*info_, current.section(u';', -1).trimmed(), this);
        if (!field || !CheckTabNField(*field)) return;
        QString value = field->Alias;
        // The question is asked when there is a text and it differs, as a whole and in any case,
        // from the picked alias; otherwise the alias goes in directly.
        if (!current.isEmpty() && current.compare(value, Qt::CaseInsensitive) != 0) {
            TAskChoiceArgs args;
            args.caption = T(NewFieldCaption);
            args.items = {T(ReplaceOldField), T(AddNewField)};
            args.defaultIndex = 0;
            args.helpContext = kHelpContext;
            const int choice = GetPrompts().AskChoice(args);
            // A negative choice means that the question was dismissed, and the edit stays as it
            // was.
            if (choice < 0) return;
            // Choice 1 appends: "TAB1" with "TAB2" picked becomes "TAB1;TAB2". Choice 0 leaves
            // value as the picked alias alone, which replaces the old text.
            if (choice == 1) value = current + u';' + value;
        }
        info.Value = TMValue(value);
        info.Apply = true;
        info.Action = f7aMarkModified;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Checks each alias of the list against the table and puts the text in upper case. The first alias
// that fails ends the check, so the user gets one refusal at a time.
void TgeFChange::ge_edTab_NomValid(TValidInfo& res)
{
    const QString value = res.Value.AsString().toUpper();
    const auto refuse = [&] {
        res.Apply = false;
        res.RefuseAction = 2;
    };
    if (value.trimmed().isEmpty()) {
        InfoBox(windowTitle(), T(SomeAliasNeeded));
        return refuse();
    }
    try {
        // When the description can't be loaded, LoadTblInfo has already warned, and the text is
        // accepted without a check of its fields.
        if (LoadTblInfo()) {
            for (const QString& raw : value.split(u';')) {
                const QString alias = raw.trimmed();
                const TTblField* f = info_->FindField(alias);
                if (!f) {
                    WarningBox(windowTitle(), T(InTable) + Alias + T(NoFieldAlias) + alias);
                    return refuse();
                }
                if (!CheckTabNField(*f)) return refuse();
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        return refuse();
    }
    // Spaces around the aliases stay as typed: "tab1; tab2" becomes "TAB1; TAB2". They are trimmed
    // just for the look-up above.
    res.Value = TMValue(value);
}

void TgeFChange::ge_btOkClick()
{
    const QString fieldAlias = ge_edTab_Nom->Value().AsString();
    if (fieldAlias.trimmed().isEmpty()) {
        WarningBox(windowTitle(), T(NoFieldAliasGiven));
        return;
    }
    // The values are compared as texts. A radio group with no selection gives -1, which becomes
    // "0"; a blank stored Clear setting therefore counts as changed and is written as "0".
    const std::pair<int, QString> now[] = {
        {KadrRel::Clear, QString::number(std::max(rgrClear->GetItemIndex(), 0))},
        {KadrRel::Change, ge_edChangeTabn->Value().AsString()},
        {KadrRel::NoDelete, ge_edNoDelete->Value().AsString()},
        {KadrRel::NoChange, ge_edNoChange->Value().AsString()},
        {KadrRel::FieldAlias, fieldAlias},
        {KadrRel::MsgNoDelete, ge_edMesNoDel->Value().AsString()},
        {KadrRel::MsgNoChange, ge_edMesNoChg->Value().AsString()},
    };
    // The list may be empty; the dialog still closes with 1, so a new table can be added with its
    // settings left as loaded.
    std::vector<std::pair<int, QString>> changed;
    for (const auto& [index, value] : now)
        if (value != loaded_[index]) changed.emplace_back(index, value);
    // A failed or aborted save returns with the dialog still open and the typed texts in place.
    try {
        SaveKadrRelSettings(Alias, changed);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The value that OpenSettings tests for; a different number here would make a stored dialog
    // look cancelled.
    done(1);
}

// --- TfrmPerKadrTab ---

TfrmPerKadrTab::TfrmPerKadrTab(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("frmPerKadrTab"));
    setWindowTitle(T(ListCaption));
    setFixedSize(520, 330);
    KadrTabView = new QTreeWidget(this);
    KadrTabView->setObjectName(QStringLiteral("KadrTabView"));
    KadrTabView->setGeometry(8, 8, 400, 314);
    KadrTabView->setRootIsDecorated(false);
    KadrTabView->setHeaderLabels({QStringLiteral("Псевдоним"), QStringLiteral("Описание")});
    KadrTabView->setColumnWidth(0, 125);
    // The columns take 125 and 256 of the list's 400 pixels, leaving 19 free beside them.
    KadrTabView->setColumnWidth(1, KadrTabView->width() - 144);
    connect(KadrTabView, &QTreeWidget::currentItemChanged, this, [this] { KadrTabViewChange(); });
    connect(KadrTabView, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click obeys the same enabled state as the button, set by KadrTabViewChange.
        if (ge_btChangeRec->isEnabled()) ge_btChangeRecClick();
    });
    const auto button = [this](const QString& text, const char* name, int y, std::function<void()> click) {
        auto* b = new TGetButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(416, y, 96, 25);
        // click is captured by copy because the handler outlives this constructor. After it has
        // run, the focus goes back to the list, so the keyboard works on the rows again.
        b->OnClick = [this, click](TGetButton*) {
            click();
            KadrTabView->setFocus();
        };
        return b;
    };
    ge_btAdd = button(QStringLiteral("Добавить"), "ge_btAdd", 8, [this] { ge_btAddClick(); });
    ge_btDel = button(QStringLiteral("Удалить"), "ge_btDel", 40, [this] { ge_btDelClick(); });
    ge_btChangeRec = button(QStringLiteral("Изменить"), "ge_btChangeRec", 72, [this] { ge_btChangeRecClick(); });
    bit_btQuit = new TGetButton(QStringLiteral("Выход"), this);
    bit_btQuit->setObjectName(QStringLiteral("bit_btQuit"));
    bit_btQuit->setGeometry(416, 264, 96, 25);
    bit_btQuit->Cancel = true;
    bit_btQuit->ModalResult = 2;
    bit_btQuit->AutoClose = true;
    GetButton1 = button(QStringLiteral("Справка"), "GetButton1", 296, [] { ShowHelp(kHelpContext); });
    // Has to come last: filling the list triggers KadrTabViewChange, which uses the buttons made
    // above.
    FormCreate();
}

// Rebuilds the rows from the stored list. Besides the first fill it serves ge_btDelClick, which
// uses it to bring back a row whose removal could not be saved.
void TfrmPerKadrTab::FormCreate()
{
    KadrTabView->clear();
    for (const QString& alias : KadrPerTables()) {
        TTblItem* item = GetTblMan()->FindItem(alias);
        auto* row = new QTreeWidgetItem(KadrTabView);
        row->setText(0, alias);
        // A table without a description still gets its row, with a message in the second column,
        // so it stays visible and can be selected.
        row->setText(1, item ? item->Info.Caption : T(TableNotFound) + alias);
    }
    if (KadrTabView->topLevelItemCount() > 0) KadrTabView->setCurrentItem(KadrTabView->topLevelItem(0));
    // Called directly as well, since an empty list has no current row to set and the buttons must
    // still be disabled.
    KadrTabViewChange();
}

void TfrmPerKadrTab::KadrTabViewChange()
{
    const bool selected = KadrTabView->currentItem() != nullptr;
    ge_btDel->setEnabled(selected);
    ge_btChangeRec->setEnabled(selected);
}

// Stores the aliases of the rows that are not default relations, so the rows must already be in
// their new state when it is called. The leading :: picks the free function; the plain name would
// find this method instead.
void TfrmPerKadrTab::SaveKadrPerList()
{
    QStringList added;
    for (int i = 0; i < KadrTabView->topLevelItemCount(); ++i) {
        const QString alias = KadrTabView->topLevelItem(i)->text(0);
        if (!FindDefaultKadrRelation(alias)) added << alias;
    }
    ::SaveKadrPerList(added);
}

void TfrmPerKadrTab::ge_btDelClick()
{
    QTreeWidgetItem* row = KadrTabView->currentItem();
    if (!row) return;
    const QString alias = row->text(0);
    if (FindDefaultKadrRelation(alias)) {
        WarningBox(windowTitle(), T(CannotRemoveDefault));
        return;
    }
    if (Ask(windowTitle(), T(RemoveQuestion).arg(alias)) != mrYes) return;
    try {
        // Deleting the item takes it out of the tree, and this must come before the save, which
        // reads the remaining rows.
        delete row;
        SaveKadrPerList();
    } catch (const std::exception& e) {
        ShowAppException(e);
        FormCreate();
    }
}

bool TfrmPerKadrTab::OpenSettings(const QString& alias, const QString& description)
{
    // The dialog lives for this call alone; Setup precedes exec because the first show reads what
    // Setup has loaded.
    TgeFChange dialog(this);
    dialog.Setup(T(SettingsCaption) + alias + QStringLiteral(": ") + description, alias);
    return dialog.exec() == 1;
}

void TfrmPerKadrTab::ge_btAddClick()
{
    try {
        TSelTableForm picker(this);
        picker.setWindowTitle(T(ChooseTable));
        TTblCollect& items = GetTblMan()->GetItems();
        for (int i = 0; i < items.Count(); ++i) picker.AddItem(items.GetItem(i));
        if (picker.exec() != QDialog::Accepted || !picker.SelectedItem()) return;
        const QString alias = picker.SelectedItem()->Alias();
        // The card index itself is turned away here, before the check for duplicates.
        if (alias.compare(QStringLiteral("KADRY"), Qt::CaseInsensitive) == 0) {
            InfoBox(windowTitle(), T(NoCardIndex));
            return;
        }
        for (int i = 0; i < KadrTabView->topLevelItemCount(); ++i)
            if (KadrTabView->topLevelItem(i)->text(0).compare(alias, Qt::CaseInsensitive) == 0) {
                InfoBox(windowTitle(), T(AlreadyListed));
                return;
            }
        QStringList listed;
        for (int i = 0; i < KadrTabView->topLevelItemCount(); ++i) listed << KadrTabView->topLevelItem(i)->text(0);
        // A warning and not a refusal: the user goes on to the settings dialog after reading it.
        if (const QString shared = KadrSharedSettingsWarning(alias, listed); !shared.isEmpty())
            WarningBox(windowTitle(), shared);
        const QString description = picker.SelectedItem()->Info.Caption;
        // The settings are stored before the row exists, so a cancelled dialog leaves both the
        // list and its stored copy untouched.
        if (!OpenSettings(alias, description)) return;
        auto* row = new QTreeWidgetItem;
        row->setText(0, alias);
        row->setText(1, description);
        // The added tables stand before the default ones.
        int at = 0;
        while (at < KadrTabView->topLevelItemCount() && !FindDefaultKadrRelation(KadrTabView->topLevelItem(at)->text(0))) ++at;
        // With two added tables followed by the default ones, at stops at 2 and the new row
        // becomes the third; with default tables alone it is 0. The tree takes ownership of the
        // row here, and the save below needs it in place.
        KadrTabView->insertTopLevelItem(at, row);
        SaveKadrPerList();
        KadrTabView->setCurrentItem(row);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TfrmPerKadrTab::ge_btChangeRecClick()
{
    QTreeWidgetItem* row = KadrTabView->currentItem();
    if (!row) return;
    try {
        // The result is ignored because the row shows the alias and the description, neither of
        // which the settings dialog edits.
        OpenSettings(row->text(0), row->text(1));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void InstallPersonnelForms()
{
    InstallRangeCodeLookup();
    SetCommandWindow(TCommandWindow::PersonnelTables, [](const QString&) {
        // Built when the command runs, not at installation, so it gets the window active at that
        // moment as its parent and reads a fresh list.
        TfrmPerKadrTab dialog(QApplication::activeWindow());
        dialog.exec();
        return true;
    });
}

namespace {

// The constant exists for the side effect of its initialiser: the comma expression registers the
// installer during static initialisation and then yields true.
const bool registered = (RegisterModuleInstaller(&InstallPersonnelForms), true);

}  // namespace
