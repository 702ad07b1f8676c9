/*
 * Runs the commands behind the buttons, pop-up items and closing of the fixed asset forms. A click
 * is looked up by table alias and code in constant tables, and what those do not claim goes to the
 * handlers named in the register object. The commands work on the form's current row or on a list
 * of row keys gathered from its table, and several ask OCFormMayWrite before they change anything.
 * Tax register calculations are built as call texts, run, and followed by a refresh of the open
 * forms. InstallOCRegisterButtons puts the pop-up and currency column functions into the shared
 * steps, so those two work only after it has run.
 */
#include "fixedassets/oc_register_buttons.h"

#include "fixedassets/oc_amort_commands.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_prov_ree.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_revaluation.h"
#include "fixedassets/oc_revaluation_rules.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "commondb/commondb_seams.h"
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_utils.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xfilters.h"
#include "tables/xtable.h"

#include <QMetaObject>
#include <QSet>

namespace {

// Without a table the alias is empty, which matches no row of kButtonTables, so such a form's
// clicks go on to the named handlers.
QString TableAlias(const TTfCom& com) { return com.Table ? com.Table->TblAlias() : QString(); }
QString FormAlias(const TTfCom& com) { return com.Info ? com.Info->TfAlias : com.TfAlias; }

// The table's field of the description's alias, by its column name.
TField* FieldOfAlias(TXTable& table, const char* alias)
{
    // When the description does not list the alias, the alias itself is tried as the column name.
    // The result can still be null, so callers test it before use.
    const TTblField* d = table.TblInfo().FindField(QLatin1String(alias));
    return table.FindField(d ? d->FieldName : QLatin1String(alias));
}

// The form's table, or the refusal when it has none.
TXTable& TableOf(TTfCom& com)
{
    // A command started on a form without a table ends here, before the reference is bound;
    // callers need no null test of their own.
    if (!com.Table) Abort();
    return *com.Table;
}

// Posting changes the journal: a view-only form refuses it first.
void Post(TTfCom& com)
{
    if (OCFormMayWrite(com)) GetOCEntries().PostAssetOperation(com);
}
void DeletePosting(TTfCom& com)
{
    if (OCFormMayWrite(com)) GetOCEntries().DeleteAssetEntry(com);
}

void NewAmort(TTfCom& com, const QString& code) { NewAmortCommand(com, code); }

// The codes of one table; a code it does not list does nothing.
struct TButtonRow {
    // The code is passed on to the function, so one function can serve several buttons: NewAmort
    // receives both CALC_NEWAMORT and DEL_NEWAMORT and hands the code on.
    const char* code;
    void (*run)(TTfCom& com, const QString& code);
};

// From here on, thin adapters give each command the one signature the button tables need. The
// unnamed second parameter marks those that do not depend on which code was pressed.
void AmortGroup(TTfCom& com, const QString&) { AmortGroupCommand(com, TOCCommandSource::Button); }
void Duplicate(TTfCom& com, const QString&) { DuplicateCard(com); }
void CardOfRow(TTfCom& com, const QString&) { OpenCardOfRow(TableOf(com), com); }
void PostRow(TTfCom& com, const QString&) { Post(com); }
// The result's rows the window shows, posted together: the window's period, the cards marked
// in it, or every card when none is.
void PostPeriodRows(TTfCom& com, const QString&)
{
    if (!OCFormMayWrite(com)) return;
    QString month = GetOCPeriod().AmortViewPeriod.trimmed();
    // month is passed by reference: if the view has no period, WindowRowKeys fills it from the
    // first row it keeps. It stays empty only when no kept row supplies one, and then the current
    // period is used.
    const QList<qint32> rows = WindowRowKeys(com, "COD", month);
    if (month.isEmpty()) month = GetOCPeriod().CurPeriod;
    PostAmortPeriodRows(month, rows);
    RefreshTableForms(QStringLiteral("OC_AMORT"));
    RefreshTableForms(QStringLiteral("OC_AMORT_CH"));
}
void DeleteRowPosting(TTfCom& com, const QString&) { DeletePosting(com); }
void Revaluation(TTfCom& com, const QString& code) { RevaluationButton(com, code); }
void MileageDept(TTfCom& com, const QString&) { MileageDeptCommand(com); }
void MileageRow(TTfCom& com, const QString&) { AddMileageRow(com); }
void Rroc(TTfCom& com, const QString&) { RunRegisterCalcProcs(com, TableAlias(com)); }
void Frri(TTfCom& com, const QString&) { RunFrriCalcProc(com, TableAlias(com)); }

constexpr TButtonRow kNomButtons[] = {{"AMO_IZNOC_RECALC", AmortGroup},
                                      {"DUBBING_CARD", Duplicate},
                                      {"CALC_NEWAMORT", NewAmort},
                                      {"DEL_NEWAMORT", NewAmort}};
constexpr TButtonRow kRrocButtons[] = {{"RROC_CALC", Rroc}};
constexpr TButtonRow kFrriButtons[] = {{"OC_FRRI_CALC", Frri}};
constexpr TButtonRow kAmortButtons[] = {{"CALC_GRP", AmortGroup}, {"DOC_CART", CardOfRow},      {"TO_GX", PostPeriodRows},
                                        {"DEL_GX", DeleteRowPosting}, {"CALC_NEWAMORT", NewAmort}, {"DEL_NEWAMORT", NewAmort}};
constexpr TButtonRow kPocrButtons[] = {
    {"CALC_PER", Revaluation}, {"CONF_PER", Revaluation}, {"CANS_PER", Revaluation}, {"DOC_CART", CardOfRow}, {"TO_GX", PostRow}};
constexpr TButtonRow kProbButtons[] = {{"CALC_OTD", MileageDept}, {"DOC_CART", CardOfRow}, {"DUB_RECORD", MileageRow}};
constexpr TButtonRow kMoveButtons[] = {{"TO_GX", PostRow}, {"DEL_GX", DeleteRowPosting}, {"DOC_CART", CardOfRow}};

// Holds plain pointers to the rows, which stay valid because the row arrays are constants at
// namespace scope.
struct TButtonTable {
    const char* table;
    const TButtonRow* rows;
    int count;
};

// The row count is deduced from the array, so it follows the table when a button is added:
// kAmortButtons gives 6, kRrocButtons gives 1.
template <int N>
constexpr TButtonTable Rows(const char* table, const TButtonRow (&rows)[N])
{
    return {table, rows, N};
}

// In order; aliases and codes compare exactly.
constexpr TButtonTable kButtonTables[] = {
    Rows("OC_NOM", kNomButtons),     Rows("OC_RROC", kRrocButtons),  Rows("OC_RRTBP", kRrocButtons),
    Rows("OC_FRRI", kFrriButtons),   Rows("OC_AMORT", kAmortButtons), Rows("OC_AMORT_CH", kAmortButtons),
    Rows("OC_POCR", kPocrButtons),   Rows("OC_PROB", kProbButtons),  Rows("OC_MOVE", kMoveButtons),
};

// The register object's named handlers: "form.CODE", else "CODE"; none: the message.
void RunNamedHandler(TTfOC& oc, TTfCom& com, const QString& code)
{
    TStringList& list = oc.ButtonHandlers();
    // The key with the form's alias is tried first, so a form can have its own handler for a code
    // that others share. On form OC_NOMO the code X looks for "OC_NOMO.X" and then for "X".
    int index = list.IndexOf(FormAlias(com) + u'.' + code);
    if (index < 0) index = list.IndexOf(code);
    if (index < 0) {
        const QString caption = com.Info ? com.Info->Title : com.Caption();
        InfoBox(caption, T(OCRegisterText::NoButtonHandler) + ApplicationTitle());
        return;
    }
    auto* entry = static_cast<TOCButtonEntry*>(list.Objects(index));
    // A name listed without an object is accepted silently; the message is only for a name that is
    // not listed at all.
    if (!entry) return;
    // Com is set before Run so that the handler can reach its form. It stays set afterwards, and
    // OCRegisterCloseQuery uses it to tell which windows belong to the closing form.
    entry->Com = &com;
    entry->Run(code);
}

}  // namespace

// Walks the whole table and returns the keys of the marked rows, or of every row with a key when
// nothing is marked. With keys 10, 12 and 15 and only 12 marked, the result is 12 alone. If marks
// exist but match no row, the list is empty and does not fall back to all rows. period is changed
// only when it comes in empty.
QList<qint32> WindowRowKeys(TTfCom& com, const char* keyAlias, QString& period)
{
    TXTable& table = TableOf(com);
    TField* key = FieldOfAlias(table, keyAlias);
    TField* rowPeriod = FieldOfAlias(table, "PERIOD");
    // Thrown before the controls are disabled, so there is nothing to restore yet.
    if (!key || !rowPeriod) throw Exception(T(OCRegisterText::NoPeriodRows));
    QSet<QString> marked;
    if (com.Form)
        for (const QString& k : com.Form->MarkedRowKeys()) marked.insert(k.trimmed());
    QList<qint32> rows;
    // The walk moves the form's own cursor, so the display is held still and the current row
    // remembered until the end.
    table.DisableControls();
    const TBookmark here = table.GetBookmark();
    struct TBack {
        TXTable& t;
        const TBookmark& b;
        // Runs on return and on an exception alike. A failed return to the bookmark is swallowed,
        // because an exception leaving a destructor would end the program, and because
        // EnableControls must still follow to balance DisableControls.
        ~TBack()
        {
            try {
                t.GotoBookmark(b);
            } catch (...) {
            }
            t.EnableControls();
        }
    } back{table, here};
    for (table.First(); !table.Eof(); table.Next()) {
        if (key->IsNull()) continue;
        // Marks are compared as displayed text, trimmed on both sides, so padding in either does
        // not matter.
        if (!marked.isEmpty() && !marked.contains(key->DisplayText().trimmed())) continue;
        // Comes after the mark test, so the period is that of a row that will be returned, not of
        // one skipped above it.
        if (period.isEmpty()) period = rowPeriod->AsString().trimmed();
        rows << qint32(key->AsInteger());
    }
    return rows;
}

// Shows the warning itself, so a caller only has to return on false. A form without a table counts
// as writable here; commands that need the table check that separately.
bool OCFormMayWrite(const TTfCom& com)
{
    const TXTable* t = com.Table;
    if (t && (t->ReadOnly || t->FViewOnly)) {
        WarningBox(ApplicationTitle(), T(OCDispatchText::ReadOnly));
        return false;
    }
    return true;
}

void OCRegisterButtonClick(TTfOC& oc, TTfCom& com, const QString& buttonId)
{
    const QString table = TableAlias(com);
    // OC_NOM counts as the register only in its own two forms.
    const bool registerForm = FormAlias(com) == u"OC_NOM" || FormAlias(com) == u"OC_NOMO";
    for (const TButtonTable& t : kButtonTables) {
        if (table != QLatin1String(t.table)) continue;
        // Leaving the loop, unlike returning, lets a form that shows OC_NOM under another alias
        // still reach the named handlers below.
        if (table == u"OC_NOM" && !registerForm) break;
        for (int i = 0; i < t.count; ++i)
            if (buttonId == QLatin1String(t.rows[i].code)) {
                t.rows[i].run(com, buttonId);
                return;
            }
        // A table found in the list owns its buttons completely: an unlisted code ends here and
        // never reaches the named handlers, so no "no handler" message appears.
        return;
    }
    // Of the amortisation summary's buttons only the posting posts; the others are the form's own.
    if (table == u"OC_ASVOD" && buttonId.compare(u"TO_GX", Qt::CaseInsensitive) == 0) {
        // An installed PostSummaryRow step takes the place of the ordinary posting, which is used
        // only while the slot is empty.
        if (auto& post = OCRegisterSteps().PostSummaryRow) post(com);
        else Post(com);
        return;
    }
    RunNamedHandler(oc, com, buttonId);
}

void OCRegisterCloseQuery(TTfOC& oc, TTfCom& com, bool& canClose)
{
    // The windows the named handlers opened for this form close with it.
    TStringList& list = oc.ButtonHandlers();
    for (int i = 0; i < list.Count(); ++i) {
        auto* entry = static_cast<TOCButtonEntry*>(list.Objects(i));
        // The window is known only as a QObject, so close is called by name through the
        // meta-object system. Entries last run from another form are left alone.
        if (entry && entry->Com == &com && entry->Window) QMetaObject::invokeMethod(entry->Window, "close");
    }
    canClose = true;
    const QString alias = TableAlias(com);
    if (alias.compare(u"OC_POCK", Qt::CaseInsensitive) == 0 || alias.compare(u"OC_POCR", Qt::CaseInsensitive) == 0)
        UpdateRevalStatusFlags(com);
}

// Opens the card table separately, finds the card by the row's COD and hands it to the installed
// card form step. Errors are shown here and do not reach the caller, so a button and a menu item
// can both use it.
void OpenCardOfRow(TXTable& table, TTfCom& com)
{
    try {
        TXTable cards;
        if (!GetTblMan()->OpenTable(QStringLiteral("OC_NOM"), cards)) return;
        TField* rowCod = FieldOfAlias(table, "COD");
        const TTblField* codField = cards.TblInfo().FindField(QStringLiteral("COD"));
        // A missing field on either side is treated like a card that was not found, and the
        // message then names the row by its INW, or by nothing if that field is missing too.
        if (!rowCod || !codField || !cards.Locate(codField->FieldName, rowCod->AsVariant())) {
            TField* rowInw = FieldOfAlias(table, "INW");
            const QString inw = rowInw ? rowInw->AsString().trimmed() : QString();
            TTblMan::CloseTable(cards);
            throw Exception(T(OCRegisterText::CardOfRowNotFound) + inw);
        }
        // Without an installed step or a register object nothing is opened, and the card table is
        // simply closed again.
        if (auto& open = OCRegisterSteps().OpenCardScreenForm)
            if (TTfOC* oc = GetTfOC()) open(oc->CardForm(), cards, com);
        TTblMan::CloseTable(cards);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// --- the tax registers' procedures ---

namespace {

// Takes off one trailing blank so that arguments can be appended; text without it is returned
// unchanged. The callers put the blank back at the end.
QString CallTail(const QString& text)
{
    // The call ends in its blank; further arguments go before it.
    return text.endsWith(u' ') ? text.chopped(1) : text;
}

void RunText(const QString& text) { GetTfProcedures().RunBPText(text, QString(), nullptr, nullptr, nullptr); }

}  // namespace

// The first call is always built for OC_RROC_CALC and ignores registerAlias, which matters only
// for the second. The first also gets the day returned through dayAfter as an extra quoted
// argument.
QString RegisterCalcCallText(bool first, const QString& registerAlias)
{
    if (!first) return OCTaxRegisterCallText(registerAlias);
    QString dayAfter;
    const QString text = OCTaxRegisterCallText(QStringLiteral("OC_RROC_CALC"), &dayAfter);
    return CallTail(text) + QStringLiteral(", \"") + dayAfter + QStringLiteral("\" ");
}

// Appends the quoted day and then the act number without quotes: for act 7 the text ends in the
// quoted day, a comma, 7 and a blank.
QString FrriCalcCallText(int actId)
{
    QString dayAfter;
    const QString text = OCTaxRegisterCallText(QStringLiteral("OC_FRRI_CALC"), &dayAfter);
    return CallTail(text) + QStringLiteral(", \"") + dayAfter + QStringLiteral("\",") + QString::number(actId) + u' ';
}

void RunRegisterCalcProcs(TTfCom& com, const QString& registerAlias)
{
    if (!OCFormMayWrite(com)) return;
    // Both texts are made (and their settings checked) before either runs.
    const QString first = RegisterCalcCallText(true, registerAlias);
    const QString second = RegisterCalcCallText(false, registerAlias);
    RunText(first);
    RunText(second);
    RefreshTableForms(registerAlias);
}

void RunFrriCalcProc(TTfCom& com, const QString& registerAlias)
{
    if (!OCFormMayWrite(com)) return;
    TField* act = FieldOfAlias(TableOf(com), "ID_AKT");
    // The act comes from the current row; without an ID_AKT field the call is made with 0.
    const QString text = FrriCalcCallText(act ? act->AsInteger() : 0);
    RunText(text);
    RefreshTableForms(registerAlias);
}

// --- pop-up items ---

namespace {

// An empty view period stands for the current one. Any other period gives false even if it is not
// closed, so the items that depend on this are enabled only for the current, unclosed period.
bool PeriodOpenFor(const QString& shown)
{
    const TOCPeriod& p = GetOCPeriod();
    const QString period = shown.isEmpty() ? p.CurPeriod : shown;
    return period == p.CurPeriod && !p.IsClosed(period);
}

constexpr auto kGroupsOnlyFilter = "OC_REGISTER_GROUPS";

// A pop-up item's command shows its own errors: nothing above the menu would.
std::function<void()> Guarded(std::function<void()> run)
{
    // The command is moved into the returned closure, which therefore owns it for as long as the
    // menu keeps the item. EAbort is caught first and stays silent, since it means the command was
    // given up, not that it failed.
    return [run = std::move(run)] {
        try {
            run();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    };
}

}  // namespace

// Adds the items that suit the form's table alias; other aliases get none. The closures keep a
// pointer to com, so it must outlive the menu.
void AddOCPopupItems(TTfCom& com)
{
    TTfWindowLink* w = com.Form;
    if (!w) return;
    const QString alias = TableAlias(com);
    TTfCom* c = &com;
    if (alias == u"OC_GROUP") {
        w->AddPopupSeparator();
        w->AddPopupCheckCommand(T(OCRegisterText::GroupsOnly), QStringLiteral("CTRL+F2"),
                                [c](bool checked) { Guarded([c, checked] { ToggleRegisterGroupsOnly(*c, checked); })(); });
        return;
    }
    if (alias == u"OC_AMORT") {
        // Worked out once, when the menu is built; a later change of period does not by itself
        // enable or disable these items.
        const bool open = PeriodOpenFor(GetOCPeriod().AmortViewPeriod);
        w->AddPopupSeparator();
        w->AddPopupCommand(T(OCRegisterText::CalcAmort), QStringLiteral("CTRL+F2"), Guarded([c] { AmortCardCommand(*c); }), open);
        // Ctrl+F2 is the calculation's: the posting takes Ctrl+Shift+F2 here.
        w->AddPopupCommand(MoveText(MoveMsg::PostEntry), QStringLiteral("CTRL+SHIFT+F2"), Guarded([c] { Post(*c); }));
        w->AddPopupCommand(MoveText(MoveMsg::DeleteEntry), QStringLiteral("Ctrl+Del"), Guarded([c] { DeletePosting(*c); }));
        if (w->IsTreeWindow()) {
            w->AddTreePopupSeparator();
            w->AddTreePopupCommand(T(OCRegisterText::CalcAmort), QStringLiteral("CTRL+F3"),
                                   Guarded([c] { AmortGroupCommand(*c, TOCCommandSource::PopupItem); }), open);
        }
        return;
    }
    if (alias == u"OC_POCK") {
        // The coefficients' rows go by Ctrl+Del as by the form's own deletion, its question first.
        w->AddCommandKey(QStringLiteral("DelRecBtnClick"), QStringLiteral("Ctrl+Del"));
        return;
    }
    if (alias == u"OC_AMORT_CH") {
        w->AddPopupSeparator();
        w->AddPopupCommand(MoveText(MoveMsg::PostEntry), QStringLiteral("CTRL+F2"), Guarded([c] { Post(*c); }));
        w->AddPopupCommand(MoveText(MoveMsg::DeleteEntry), QStringLiteral("Ctrl+Del"), Guarded([c] { DeletePosting(*c); }));
        return;
    }
    if (alias == u"OC_PROB") {
        const bool open = PeriodOpenFor(GetOCPeriod().ProbegViewPeriod);
        w->AddPopupSeparator();
        w->AddPopupCommand(T(OCRegisterText::ChangeRecord), QStringLiteral("CTRL+F2"), Guarded([c] { MileageCardCommand(*c); }), open);
        if (w->IsTreeWindow()) {
            w->AddTreePopupSeparator();
            w->AddTreePopupCommand(T(OCRegisterText::ChangeTable), QStringLiteral("CTRL+F3"), Guarded([c] { MileageDeptCommand(*c); }), open);
        }
    }
}

// Keeps only the rows whose PRIZNAK column is 1 while checked. The filter is found again by its
// fixed name, so repeated toggling reuses one entry and does not add more.
void ToggleRegisterGroupsOnly(TTfCom& com, bool checked)
{
    if (!com.Table) return;
    TXTable& t = *com.Table;
    // One server filter of its own among the table's: the others stay as they are.
    TServFilter* own = t.ServFilters.FindByName(QLatin1String(kGroupsOnlyFilter), true);
    const TTblField* f = t.TblInfo().FindField(QStringLiteral("PRIZNAK"));
    own->SQL = (f ? f->FieldName : QStringLiteral("PRIZNAK")) + QStringLiteral("=1");
    // Unchecking only switches the entry off. The combined text is then rebuilt from the whole
    // list, and filtering stays on below because other filters may still apply.
    own->Active = checked ? 1 : 0;
    SetFilterQuietly(t, t.ServFilters.GetSQL());
    t.SetXFiltered(true);
    // The row that was current may no longer pass the filter, so the cursor starts again from the
    // top.
    t.First();
}

// --- currency columns ---

bool CurrencyColumnTitle(QString& title)
{
    static const QString mark = QStringLiteral("ВАЛ");
    if (!title.contains(mark)) return true;
    TDescript* usOut = GetOCSettings().Find(1, QStringLiteral("cfg_OCUsOut"));
    if (!usOut || !usOut->Value.AsBool()) return false;
    title.replace(mark, CfgOCValue(QStringLiteral("cfg_OCusd")));
    return true;
}

// Only hides columns and never shows one again, so a column hidden here or earlier stays hidden
// even if the setting is switched on before a later call on the same info.
void ApplyCurrencyColumns(TTfInfo& info)
{
    for (int i = 0; i < info.Columns.Count(); ++i) {
        TTfColumn* c = info.Columns.GetItem(i);
        if (!c || c->Hidden) continue;
        if (!CurrencyColumnTitle(c->ColTitle)) c->Hidden = true;
    }
}

void InstallOCRegisterButtons()
{
    OCRegisterSteps().AddOCPopupItems = AddOCPopupItems;
    OCRegisterSteps().ApplyCurrencyColumns = [](TTfCom& com) {
        if (com.Info) ApplyCurrencyColumns(*com.Info);
    };
}
