/*
 * Ties the dialog's controls to stored settings through one static table, and fills, saves, checks
 * and locks them by walking that table. Each walk finds a row's controls by object name and, where
 * the value matters, its record by group and key, then acts by the row's encoding. Filling runs
 * from record to control and ends by clearing change marks; saving runs from marked controls into
 * a write batch, whose callbacks clear the marks later. ValidateBoundControls has to pass before
 * SaveBoundControls is called, because the save branches convert what they find without checking
 * it.
 */
#include "configdb/forms/config_bindings.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "configdb/config_dialog_messages.h"
#include "configdb/config_write_batch.h"
#include "configdb/forms/config_form.h"

#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace {

using G = TConfigGroup;
using K = TBindKind;

// Dynamic property that holds the mark of controls without a modified flag of their own, such as a
// QSpinBox or a group box.
const char* const kTag = "Tag";

}  // namespace

const std::vector<TConfigBinding>& ConfigBindings()
{
    // Built once, on the first call. A row without a fifth value gets Fallback -1, so nothing is
    // selected for an unknown index, while grgOt_P with a stored 7 shows item 1. cbUseP_St stands
    // in two rows: as the flag of cfg_p_ust, which stores it, and as the second control of
    // cfg_p_cli, where saving just reads it.
    static const std::vector<TConfigBinding> rows = {
        {G::Init, "geSelf", u"kfg_self", K::Int},
        {G::Init, "gePredpr", u"kfg_pred", K::Text},
        {G::Init, "grgOt_P", u"kfg_ot_p", K::Index, 1},
        {G::Init, "gcbMonth,rseYear", u"kfg_perd", K::Period},
        {G::Init, "geSbNal", u"kfg_sbnal", K::Text},
        {G::Init, "grgUch_Pol", u"kfg_uch_pol", K::Index, 0},
        {G::Init, "gcbPodNal", u"kfg_dognal", K::Bool},
        {G::Init, "gcbNpBack", u"kfg_npback", K::Bool},
        {G::Init, "geRubli", u"kfg_rubli", K::Text},
        {G::Init, "IsNds", u"IS_NDS", K::IsText},
        {G::Init, "IsVal", u"IS_VAL", K::IsText},
        {G::Init, "IsValRub", u"IS_VALRUB", K::IsText},
        {G::Init, "geNxoz", u"cfg_nxoz", K::Int},
        {G::Init, "geDefNal", u"cfg_defNalSxm", K::Text},
        {G::Init, "cbUseKurs1,cbUseKurs2", u"cfg_UseNewKurs", K::Bits},
        {G::Init, "geValGX", u"kfg_val_gx", K::Text},
        {G::Init, "gcbValGXDok", u"kfg_val_gxdok", K::Flag},
        {G::Init, "gcbDivByGTD", u"cfg_DivByGTD", K::CheckedBool},
        {G::Init, "gcbDivByRows", u"cfg_DivByRows", K::CheckedBool},
        {G::Init, "gcbCheckOldPeriod", u"cfg_CheckOldPer", K::CheckedBool},
        {G::Print, "grgEditor", u"cfg_editor", K::Index, 0},
        {G::Print, "geTxtPath", u"cfg_p_rab", K::Text},
        {G::Print, "geEditor", u"cfg_edit", K::Text},
        {G::Print, "geP_St", u"cfg_p_st", K::Text},
        {G::Print, "gedBooksAvans", u"kfg_BookAvans", K::Date},
        {G::Print, "rgPeriodNDS", u"kfg_otpr_nal", K::Index},
        {G::Defaults, "geChtKassa", u"kfg_kassa", K::Text},
        {G::Defaults, "geChtPotch", u"kfg_potch", K::Text},
        {G::Defaults, "geChtZarp", u"kfg_zarpl", K::Text},
        {G::Dialog, "gcbCloseTf", u"cfg_CloseTf", K::Bool},
        {G::Dialog, "gcbCloseSForm", u"cfg_CloseSForm", K::Bool},
        {G::Dialog, "gcbTerminate", u"cfg_Terminate", K::Bool},
        {G::Dialog, "geNotes", u"NOTES", K::Text},
        {G::Dialog, "gcbAutoNums", u"cfg_AutoNums", K::InvBits},
        {G::Dialog, "grgFirstRec", u"cfg_FirstRec", K::Index, 0},
        {G::Dialog, "grgSprMol,grgSprAgent", u"cfg_SprMol", K::BitItems},
        {G::Dialog, "grgValRubDog", u"cfg_ValRubDog", K::Index},
        {G::Dialog, "grgDocNums", u"cfg_NumDocs", K::Index},
        {G::Dialog, "gcbCod1Dog", u"cfg_Cod1Dog", K::Flag},
        {G::Dialog, "FormMode", u"cfg_MailForm", K::Flag},
        {G::Dialog, "MassMail", u"cfg_MassSend", K::Flag},
        {G::Dialog, "Mastmplt", u"cfg_MassTmplt", K::Flag},
        {G::Dialog, "gcbFullLoad", u"cfg_FullLoad", K::Flag},
        {G::Dialog, "gchAutoGP_GO", u"cfg_AutoGP_GO", K::Flag},
        {G::Dialog, "cbSPRNOMAllow", u"cid_SPRNOM", K::Flag},
        {G::Dialog, "cbPLTRAllow", u"cid_PLTR", K::Flag},
        {G::Dialog, "grgCacheTree", u"cfg_CacheTree", K::Index},
        {G::Dialog, "grgCacheDupe", u"cfg_CacheDupe", K::Reversed},
        {G::Dialog, "cbUseP_St", u"cfg_p_ust", K::Flag},
        {G::Dialog, "geBankCli,cbUseP_St", u"cfg_p_cli", K::BankFolder},
        {G::Dialog, "gcbCodeFilter1,gcbCodeFilter2", u"cfg_CodeFilter", K::Bits},
        {G::Control, "rseOkr_B", u"kfg_okr_b", K::Spin},
        {G::Control, "rseOkr_Nd", u"kfg_okr_nd", K::Spin},
        {G::Control, "rseOkr_Ns", u"kfg_okr_ns", K::Spin},
        {G::Control, "grgDateFill", u"cfg_date_fill", K::Index, 0},
        {G::Control, "gbDatesWarn", u"cfg_dates_warn", K::DatesWarn},
        {G::Control, "grgEditProv", u"cfg_edit_prov", K::Index, 1},
        {G::Control, "grgLevelProv", u"cfg_level", K::Index, 1},
        {G::Control, "grgProvColor", u"cfg_ProvColor", K::Index, 1},
        {G::Control, "gcbDelProv", u"cfg_DelProvDok", K::Flag},
        {G::Control, "gcbDelBook", u"kfg_del_fromboo", K::InvFlag},
        {G::Control, "gcbDelOpl", u"kfg_del_fromopl", K::Flag},
        {G::Control, "gcbCheckAktVzm", u"kfg_SaveAktVzm", K::Flag},
        {G::Control, "gcbNoDeletePD", u"kfg_NoDeletePD", K::Flag},
        {G::Control, "gcbFillRec", u"cfg_FillRec", K::Flag},
        {G::Control, "gcbFillRecDialog", u"cfg_FRDialog", K::Flag},
        {G::Control, "gcbFillRecAnals", u"cfg_FRAnals", K::Flag},
        {G::Control, "gcb_BO_RestrPartner", u"cfg_BO_RestPart", K::Flag},
        {G::Control, "gcb_BO_RestrictYear", u"cfg_BO_RestYear", K::Flag},
        {G::Control, "gcb_BO_UserDefined", u"cfg_BO_UserDef", K::Flag},
        {G::Control, "gcbFillKodDolg", u"kfg_Dolgn", K::Flag},
        {G::Control, "gcbEditDataF", u"cfg_EditDataF", K::InvFlag},
        {G::Control, "gcbPrikazExec", u"cfg_EditExecut", K::Flag},
        {G::Control, "grgChetDate", u"cfg_ChetDate", K::Index, 2},
        {G::Control, "cbOtdStart", u"kfg_OtdelDate", K::Flag},
        {G::Author, "gcbAutor", u"cfg_autor", K::Bool},
        {G::Author, "gcbWhereOpl1,gcbWhereOpl2,gcbWhereOpl3", u"cfg_OplatDoks", K::InvBits},
        {G::Author, "grgOplatEdit1,grgOplatEdit2", u"cfg_OplatEdit", K::OplatEdit},
    };
    return rows;
}

// The casts are tried in turn and the first match decides. The pointer must not be null, since the
// last line uses it directly; ControlsOf leaves out names it cannot find for that reason too.
bool ControlMarked(const QWidget* control)
{
    if (auto* c = qobject_cast<const TGetCheckBox*>(control)) return c->Modified();
    if (auto* r = qobject_cast<const TGetRadioGroup*>(control)) return r->Modified();
    if (auto* b = qobject_cast<const TGetComboBox*>(control)) return b->Modified();
    if (auto* e = qobject_cast<const TGetEdit*>(control)) return e->Modified();
    // A property that was never set converts to 0, so a control that nothing has marked yet reads
    // as unmarked.
    return control->property(kTag).toInt() == 1;
}

// Has to test the same classes as ControlMarked: a class handled in just one of the two would have
// its mark set in one place and looked for in another.
void SetControlMark(QWidget* control, bool marked)
{
    if (auto* c = qobject_cast<TGetCheckBox*>(control)) return c->SetModified(marked);
    if (auto* r = qobject_cast<TGetRadioGroup*>(control)) return r->SetModified(marked);
    if (auto* b = qobject_cast<TGetComboBox*>(control)) return b->SetModified(marked);
    if (auto* e = qobject_cast<TGetEdit*>(control)) return e->SetModified(marked);
    control->setProperty(kTag, marked ? 1 : 0);
}

namespace {

// Splits the names at the commas and searches the form's descendants for each. The result keeps
// the order of the names, and that order is the bit number for Bits, InvBits and BitItems rows. A
// name that is not found shortens the list, so the controls after it move down by one position.
std::vector<QWidget*> ControlsOf(TFKConfig& form, const TConfigBinding& row)
{
    std::vector<QWidget*> out;
    for (const QString& name : QString::fromLatin1(row.Controls).split(u','))
        if (QWidget* w = form.findChild<QWidget*>(name)) out.push_back(w);
    return out;
}

// Null when the group has no such key; the callers then pass over the row.
TDescript* RecordOf(const TConfigBinding& row)
{
    return PackageConfigParams().Find(row.Group, QString::fromUtf16(row.Key));
}

// Selects the value if it is one of the items, otherwise the fallback, which goes through the same
// range test. With three items, value 5 and fallback 1 select item 1; value 5 and fallback -1, or
// a group without items, select nothing.
void ShowItem(TGetRadioGroup* group, int value, int fallback)
{
    const int count = int(group->Items().size());
    const int index = value >= 0 && value < count ? value : fallback;
    group->SetItemIndexSilently(index >= 0 && index < count ? index : -1);
}

// These two casts give null for a widget of another class, so the callers test the result and
// leave such a control alone.
TGetCheckBox* Box(QWidget* w) { return qobject_cast<TGetCheckBox*>(w); }
TGetRadioGroup* Group(QWidget* w) { return qobject_cast<TGetRadioGroup*>(w); }
QRadioButton* Radio(TFKConfig& form, const char* name) { return form.findChild<QRadioButton*>(QLatin1String(name)); }

// The first character of the text is the choice for dates before the period, the second for dates
// after it. "12" checks rbBegWarn and rbEndStop; an empty text gives null characters, which match
// no digit and so lead to rbEndNo and to rbBegHide or rbBegStop.
void FillDatesWarn(TFKConfig& form, const QString& warn)
{
    TDescript* view = PackageConfigParams().Find(G::Control, QStringLiteral("cfg_gxview"));
    // Matters only when the first character is not 1: the text cannot tell hiding from stopping,
    // so this second setting decides. A missing record counts as not hidden.
    const bool hidden = view && view->Value.AsInteger() != 0;
    const QChar begin = warn.size() > 0 ? warn[0] : QChar();
    const QChar end = warn.size() > 1 ? warn[1] : QChar();
    const char* before = begin == u'1' ? "rbBegWarn" : hidden ? "rbBegHide" : "rbBegStop";
    const char* after = end == u'1' ? "rbEndWarn" : end == u'2' ? "rbEndStop" : "rbEndNo";
    // No button is unchecked here; that is left to the exclusivity of radio buttons that belong
    // together.
    for (const char* name : {before, after})
        if (QRadioButton* b = Radio(form, name)) b->setChecked(true);
}

// Asks the stored record, not the radio group on the page, so a choice not yet saved does not
// count. Zero or a missing record means months.
bool Quarterly()
{
    TDescript* size = PackageConfigParams().Find(G::Init, QStringLiteral("kfg_ot_p"));
    return size && size->Value.AsInteger() != 0;
}

// The year and the month or quarter number of a stored period; texts that are no number
// count as 0.
void FillPeriod(TFKConfig& form, const std::vector<QWidget*>& controls, const QString& period)
{
    // The list has to get its items first, because the range test below compares with its count.
    form.FillPeriodList(Quarterly());
    auto* list = qobject_cast<TGetComboBox*>(controls.front());
    auto* year = controls.size() > 1 ? qobject_cast<QSpinBox*>(controls[1]) : nullptr;
    if (list) {
        // The text is four digits of year followed by the month or quarter. "202411" gives 11 and
        // item 10, the quarterly "20243" gives 3 and item 2. An empty text gives 0 and item -1, so
        // nothing is selected.
        const int item = period.mid(4, 2).toInt() - 1;
        list->SetItemIndexSilently(item >= 0 && item < list->count() ? item : -1);
    }
    if (year) {
        // Without the blocker the change of year would reach the handlers as if the user had made
        // it.
        const QSignalBlocker quiet(year);
        // The spin box holds the number within its own range, so the 0 of an empty text shows as
        // its minimum when that is higher.
        year->setValue(period.left(4).toInt());
    }
}

// While the common template folder serves the bank client, its own folder is stored empty at
// every save; otherwise the edit is written when it changed.
void SaveBankFolder(TDescript& d, const std::vector<QWidget*>& controls, TConfigWriteBatch& batch)
{
    auto* edit = qobject_cast<TGetEdit*>(controls.front());
    TGetCheckBox* common = controls.size() > 1 ? Box(controls[1]) : nullptr;
    if (!edit) return;
    // The state of the check box is what counts here, not its mark or that of the edit, so this
    // branch adds its entry even if neither was touched.
    if (common && common->isChecked()) {
        // The edit is emptied in the callback, once the value is stored; a save that fails leaves
        // the folder on screen as it was. The mark is cleared last, so one raised by SetValue does
        // not survive.
        batch.AddStr(d, QString(), [edit] {
            edit->SetValue(TMValue(QString()));
            edit->SetModified(false);
        });
    } else if (edit->Modified()) {
        batch.AddStr(d, edit->Value().AsString(), [edit] { edit->SetModified(false); });
    }
}

}  // namespace

// Expects the page's records to have been read, which LoadPage does just before. Each row ends by
// clearing the marks of its controls, so that a value set here is not taken for a user's change;
// the CheckedBool branch leaves the loop body early to avoid exactly that.
void FillBoundControls(TFKConfig& form, TConfigGroup group)
{
    for (const TConfigBinding& row : ConfigBindings()) {
        if (row.Group != group) continue;
        TDescript* d = RecordOf(row);
        const std::vector<QWidget*> controls = ControlsOf(form, row);
        if (!d || controls.empty()) continue;
        // Only integer settings are read as numbers; a text setting never raises here.
        const int value = d->Type == ckInteger ? d->Value.AsInteger() : d->Value.AsString().trimmed().toInt();
        QWidget* first = controls.front();
        switch (row.Kind) {
        case K::Flag:
        case K::InvFlag:
            // Comparing with the kind turns the test round for InvFlag: a stored 0 gives false ==
            // false, which checks the box.
            if (TGetCheckBox* b = Box(first)) b->SetCheckedDirect((value != 0) == (row.Kind == K::Flag));
            break;
        case K::Bool:
            if (TGetCheckBox* b = Box(first)) b->SetCheckedDirect(d->Value.AsBool());
            break;
        case K::CheckedBool:
            if (TGetCheckBox* b = Box(first)) b->SetChecked(d->Value.AsBool());
            // A state the setter changed stays marked: it is written again at the next save.
            continue;
        case K::IsText:
            // Everything except "0" checks the box, an empty text included.
            if (TGetCheckBox* b = Box(first)) b->SetCheckedDirect(d->Value.AsString() != u"0");
            break;
        case K::Text:
            if (auto* e = qobject_cast<TGetEdit*>(first)) e->SetValue(TMValue(d->Value.AsString()));
            break;
        case K::Int:
            // A stored text that is no number has become 0 by now, so the edit shows 0.
            if (auto* e = qobject_cast<TGetEdit*>(first)) e->SetValue(TMValue(value));
            break;
        case K::Period:
            FillPeriod(form, controls, d->Value.AsString());
            break;
        case K::Date:
            // A blank text is skipped before parsing, so the edit keeps what it showed.
            if (auto* e = qobject_cast<TGetEdit*>(first); e && !d->Value.AsString().trimmed().isEmpty()) {
                // A text that is no date leaves the edit as it is.
                bool ok = false;
                const TMDate date = TMDate::Parse(d->Value.AsString(), ok);
                if (ok) e->SetValue(TMValue(date));
            }
            break;
        case K::Index:
            if (TGetRadioGroup* g = Group(first)) ShowItem(g, value, row.Fallback);
            break;
        case K::Spin:
            if (auto* s = qobject_cast<QSpinBox*>(first)) {
                // A plain spin box has no silent setter, so its signals are held back while the
                // value is set.
                const QSignalBlocker quiet(s);
                s->setValue(value);
            }
            break;
        case K::Bits:
        case K::InvBits:
            // With a stored 2 and two boxes, Bits checks only the second box and InvBits only the
            // first.
            for (size_t i = 0; i < controls.size(); ++i)
                if (TGetCheckBox* b = Box(controls[i]))
                    b->SetCheckedDirect(((value >> i) & 1) == (row.Kind == K::Bits ? 1 : 0));
            break;
        case K::BitItems:
            // A stored 1 shows the second item in the first group and the first item in the second
            // group.
            for (size_t i = 0; i < controls.size(); ++i)
                if (TGetRadioGroup* g = Group(controls[i])) ShowItem(g, (value >> i) & 1, -1);
            break;
        case K::Reversed:
            // Stored 0, 1 and 2 show items 2, 1 and 0. Other values become -1 before the
            // subtraction could yield a valid index, and nothing is selected.
            if (TGetRadioGroup* g = Group(first)) ShowItem(g, value >= 0 && value <= 2 ? 2 - value : -1, -1);
            break;
        case K::BankFolder:
            // Just the edit is filled; the check box of this row gets its state from the row of
            // cfg_p_ust.
            if (auto* e = qobject_cast<TGetEdit*>(first)) e->SetValue(TMValue(d->Value.AsString()));
            break;
        case K::DatesWarn:
            FillDatesWarn(form, d->Value.AsString());
            break;
        // One integer carries both groups: the remainder by 4 is the item of the first, the
        // quotient the item of the second. A stored 6 gives 6 % 4 = 2 and 6 / 4 = 1, the third and
        // the second item. A remainder of 3 selects nothing in the first group.
        case K::OplatEdit:
            // C++ division truncates as the stored encoding expects.
            if (TGetRadioGroup* g = Group(first)) ShowItem(g, value % 4 < 3 ? value % 4 : -1, -1);
            // For 12 and above the second group is not touched and keeps the selection it had.
            if (controls.size() > 1 && value < 12)
                if (TGetRadioGroup* g = Group(controls[1])) ShowItem(g, (value < 0 ? value + 3 : value) / 4, -1);
            break;
        }
        // Has to follow the setters, since they may have raised marks themselves. It covers all
        // controls of the row, not just the first.
        for (QWidget* w : controls) SetControlMark(w, false);
    }
}

// Walks the rows of all pages at once and needs only each record's Private flag and the place of
// the control, not its value. That is why FormCreate can call it before a page is loaded.
void LockCommonBoundControls(TFKConfig& form)
{
    for (const TConfigBinding& row : ConfigBindings()) {
        const TDescript* d = RecordOf(row);
        if (!d) continue;
        for (QWidget* w : ControlsOf(form, row)) {
            // The sub-page for all operators holds the posting controls every operator works
            // under, though some are kept per operator: only an administrator sets them.
            const bool everybodys = form.tsUchetAll && form.tsUchetAll->isAncestorOf(w);
            if (!d->Private || everybodys) TFKConfig::KeepReadOnly(w);
        }
    }
}

// Stores nothing itself: the values go to the batch in table order, each with a callback for its
// marks. SaveAll comes here for all pages, also those that were not opened, and rows without a
// mark add nothing, apart from the bank folder.
void SaveBoundControls(TFKConfig& form, TConfigGroup group, TConfigWriteBatch& batch)
{
    for (const TConfigBinding& row : ConfigBindings()) {
        if (row.Group != group) continue;
        TDescript* d = RecordOf(row);
        const std::vector<QWidget*> controls = ControlsOf(form, row);
        if (!d || controls.empty()) continue;
        // Handled ahead of the mark test, because the folder may have to be written although
        // nothing in its row is marked.
        if (row.Kind == K::BankFolder) {
            SaveBankFolder(*d, controls, batch);
            continue;
        }
        bool marked = false;
        // One marked control is enough: the controls of a row share a single setting, so the value
        // is built again from all of them.
        for (QWidget* w : controls) marked = marked || ControlMarked(w);
        // What the dialog shows read-only is never written.
        if (!marked || TFKConfig::IsKeptReadOnly(controls.front())) continue;
        // Takes a copy of the control list, because the batch runs the callback after this
        // function has returned and its local list is gone.
        auto clear = [controls] {
            for (QWidget* w : controls) SetControlMark(w, false);
        };
        QWidget* first = controls.front();
        switch (row.Kind) {
        case K::Flag:
        case K::InvFlag:
            // The same comparison as in filling, read backwards: an unchecked InvFlag box gives
            // false == false and is written as 1.
            if (TGetCheckBox* b = Box(first)) batch.AddInt(*d, (b->isChecked() == (row.Kind == K::Flag)) ? 1 : 0, clear);
            break;
        case K::Bool:
        case K::CheckedBool:
            if (TGetCheckBox* b = Box(first)) batch.AddBool(*d, b->isChecked(), clear);
            break;
        case K::IsText:
            if (TGetCheckBox* b = Box(first)) batch.AddStr(*d, b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), clear);
            break;
        case K::Text:
            if (auto* e = qobject_cast<TGetEdit*>(first)) batch.AddStr(*d, e->Value().AsString(), clear);
            break;
        case K::Int:
            // The number is handed over as text. ValidateBoundControls has by then refused a
            // marked edit whose text is no number.
            if (auto* e = qobject_cast<TGetEdit*>(first)) batch.AddStr(*d, QString::number(e->Value().AsInteger()), clear);
            break;
        case K::Date:
            if (auto* e = qobject_cast<TGetEdit*>(first)) {
                const TMDate date(e->Value());
                batch.AddStr(*d, date.IsNull() ? QString() : date.AsText(), clear);
            }
            break;
        case K::Period: {
            auto* list = qobject_cast<TGetComboBox*>(first);
            auto* year = controls.size() > 1 ? qobject_cast<QSpinBox*>(controls[1]) : nullptr;
            // Leaves without an entry in the batch, so the marks stay as they are.
            if (!list || !year) break;
            // The list on screen decides, not the stored kfg_ot_p: four items are quarters and
            // take one digit, other lists take two.
            const bool quarterly = list->count() == 4;
            // The year is padded to four digits because FillPeriod cuts the text at fixed
            // positions. Year 2024 with item 2 becomes "20243" for quarters and "202403" for
            // months. Item -1 would give a zero here; ValidateBoundControls stops that earlier.
            batch.AddStr(*d, QStringLiteral("%1").arg(year->value(), 4, 10, QLatin1Char('0')) +
                                 QStringLiteral("%1").arg(list->GetItemIndex() + 1, quarterly ? 1 : 2, 10, QLatin1Char('0')),
                         clear);
            break;
        }
        case K::Index:
            // The index is written as it stands. A -1 falls outside the items at the next fill,
            // which then shows the row's Fallback.
            if (TGetRadioGroup* g = Group(first)) batch.AddInt(*d, g->GetItemIndex(), clear);
            break;
        case K::Spin:
            if (auto* s = qobject_cast<QSpinBox*>(first)) batch.AddInt(*d, s->value(), clear);
            break;
        case K::Bits:
        case K::InvBits: {
            // The number is built up from zero, so bits beyond the row's controls are not carried
            // over from the old value. With three InvBits boxes and only the first checked, the
            // other two give 2 + 4 = 6.
            int bits = 0;
            for (size_t i = 0; i < controls.size(); ++i)
                if (TGetCheckBox* b = Box(controls[i]); b && b->isChecked() == (row.Kind == K::Bits)) bits |= 1 << i;
            batch.AddInt(*d, bits, clear);
            break;
        }
        case K::BitItems: {
            int bits = 0;
            // Only an item after the first sets the bit; the first item and no selection at all
            // both leave it clear.
            for (size_t i = 0; i < controls.size(); ++i)
                if (TGetRadioGroup* g = Group(controls[i]); g && g->GetItemIndex() > 0) bits |= 1 << i;
            batch.AddInt(*d, bits, clear);
            break;
        }
        case K::Reversed:
            // With nothing selected there is no value to turn round: nothing is added and the
            // marks remain.
            if (TGetRadioGroup* g = Group(first); g && g->GetItemIndex() >= 0) batch.AddInt(*d, 2 - g->GetItemIndex(), clear);
            break;
        // Already dealt with before the switch; the case stays so that the switch names every
        // kind.
        case K::BankFolder:
            break;
        case K::DatesWarn: {
            auto on = [&](const char* name) {
                QRadioButton* b = Radio(form, name);
                return b && b->isChecked();
            };
            // The mirror of FillDatesWarn. Stopping before the period and no check after it give
            // "20"; hiding is written as 2 as well, which is why cfg_gxview has to go along to
            // tell the two apart.
            const QString warn = QString(on("rbBegWarn") ? u'1' : u'2') + (on("rbEndWarn") ? u'1' : on("rbEndStop") ? u'2' : u'0');
            batch.AddStr(*d, warn, clear);
            // No callback is passed, since the entry for the text above already clears the mark
            // both settings share.
            if (TDescript* view = PackageConfigParams().Find(G::Control, QStringLiteral("cfg_gxview")))
                batch.AddInt(*view, on("rbBegHide") ? 1 : 0);
            break;
        }
        case K::OplatEdit: {
            TGetRadioGroup* g1 = Group(first);
            TGetRadioGroup* g2 = controls.size() > 1 ? Group(controls[1]) : nullptr;
            // An unselected group counts as its first item.
            const int mode1 = g1 ? std::max(g1->GetItemIndex(), 0) : 0;
            const int mode2 = g2 ? std::max(g2->GetItemIndex(), 0) : 0;
            // Packs the items the way filling takes them apart: items 2 and 1 give 2 + 4 * 1 = 6.
            batch.AddInt(*d, mode1 + 4 * mode2, clear);
            break;
        }
        }
    }
}

// Stops at the first refusal in table order. Rows without a mark are not examined, so a bad value
// that was already stored does not block saving something else. Only the Period, Date and Int
// kinds can be refused.
bool ValidateBoundControls(TFKConfig& form, TConfigGroup group, TConfigRefusal& refusal)
{
    for (const TConfigBinding& row : ConfigBindings()) {
        if (row.Group != group) continue;
        const std::vector<QWidget*> controls = ControlsOf(form, row);
        bool marked = false;
        for (QWidget* w : controls) marked = marked || ControlMarked(w);
        if (controls.empty() || !marked) continue;
        if (row.Kind == K::Period) {
            // A period without its month or quarter would be stored as the year and "00".
            auto* list = qobject_cast<TGetComboBox*>(controls.front());
            if (list && list->GetItemIndex() < 0) {
                refusal.Control = list;
                refusal.Text = QString::fromUtf16(ConfigPageText::NoPeriodItem);
                return false;
            }
        } else if (row.Kind == K::Date) {
            auto* e = qobject_cast<TGetEdit*>(controls.front());
            const QString text = e ? e->GetText() : QString();
            // An empty date edit shows only its mask's separators.
            QString bare = text;
            bare.remove(u'.');
            // Starts as true so that an empty edit passes; only Parse can turn it to false.
            bool ok = true;
            if (!bare.trimmed().isEmpty()) TMDate::Parse(text, ok);
            // The edit cannot be null here: without one the text is empty, the parse is skipped
            // and ok stays true.
            if (!ok) {
                refusal.Control = e;
                refusal.Text = QString::fromUtf16(ConfigPageText::BadDate) + e->GetText().trimmed();
                return false;
            }
        } else if (row.Kind == K::Int) {
            auto* e = qobject_cast<TGetEdit*>(controls.front());
            const QString text = e ? e->GetText().trimmed() : QString();
            // An empty text is accepted. Otherwise toInt refuses both "12a" and a number too large
            // for an int.
            bool ok = text.isEmpty();
            if (!ok) text.toInt(&ok);
            if (!ok) {
                refusal.Control = e;
                refusal.Text = QString::fromUtf16(ConfigPageText::BadNumber) + text;
                return false;
            }
        }
    }
    return true;
}
