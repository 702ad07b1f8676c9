/*
 * Decides whether a document may be opened and whether it opens read-only. CheckDocEditPermission
 * runs the checks in a fixed order over one shared TDocEditPermission; they can set ReadOnly but
 * never clear it, so each restriction holds for the rest of the run. A refusal leaves either as an
 * exception, from the access check, or as a result other than kDocEditGoOn, after a cancelled
 * question. Tests supplied from outside come through DocEditPermissionSteps, and one that is not
 * set is skipped.
 */
#include "documents/doc_edit_permission.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "configdb/config_dialog_params.h"
#include "documents/ree_handlers.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "screenforms/save_table.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

// A question of the checks: the wait window is hidden while it is up; the caller shows it
// again when the opening goes on.
int Ask(TDocEditPermission& s, const QString& text, int buttons, int defaultResult)
{
    if (s.Wait) s.Wait->SetVisible(false);
    return GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), text, buttons, defaultResult);
}

void GoOn(TDocEditPermission& s)
{
    // Not called after a cancelled question, so the wait window stays hidden when the opening is
    // given up.
    if (s.Wait) s.Wait->SetVisible(true);
}

// An integer parameter read anew; a value that is no number counts as the default.
int ReadIntParam(TDescript* d, int defaultValue)
{
    TConfigDB* db = GetConfigDB();
    QString text;
    // A missing database, a missing description and a failed read all give the default too.
    if (!db || !d || !db->ReadStr(*d, text)) return defaultValue;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// The treatment of a posted document: the package's record when it defines the key, else ours.
TDescript* EditProvParam()
{
    // Static because its address is returned and must outlive the call.
    static TDescript own(QStringLiteral("cfg_edit_prov"), QStringLiteral("Режим корректировки проведенного документа"),
                         ckInteger, true, QStringLiteral("1"));
    TConfigDB* db = GetConfigDB();
    if (!db) return nullptr;
    if (TDescript* known = db->FindDescript(own.Name, 1)) return known;
    db->RegisterDescripts(&own, 1);
    return &own;
}

bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

void CheckAccess(TDocEditPermission& s)
{
    // A null result means the table belongs to no such form, and the access is then checked here
    // in full.
    auto* com = dynamic_cast<TTfCom*>(TableOwner(s.Table));
    // A register window applied the form's access when it opened; the authorisation rule is
    // one of each document, so it is kept there too.
    const bool fromWindow = com && com->Form;
    const int code = TfMenuAccess(s.Info->TfAlias);
    if (!fromWindow) {
        // Codes from kTfDenied up are refusals as a whole, so they are sorted out before single
        // bits are tested. Abort throws, and nothing after it runs.
        if (code >= kTfDenied) {
            if (s.Wait) s.Wait->SetVisible(false);
            TfAccessDenied(code, s.Info->Title);
            Abort();
        }
        if (code & kTfReadOnlyBit) s.ReadOnly = true;
    }
    // The code is compared again because a table from a window skips the refusal above. A new
    // document has no earlier operator to compare with.
    if (code < kTfDenied && (code & kTfOwnRecordsBit) && !s.New) {
        const auto& own = DocEditPermissionSteps().IsOwnRecord;
        if (own && !own(*s.Table)) throw Exception(T(DocEditText::OtherOperator));
    }
}

void CheckKind(TDocEditPermission& s)
{
    const TReeInfo& type = *s.Type;
    if (type.SKL_OTN != 0) {
        s.ReadOnly = true;
        return;
    }
    // Documents of this format open for editing only when the save table has events for the alias.
    const bool aktWithoutEvent = Same(type.FORMAT, "AKT_VZM") && !GetSaveTable().AliasEvents(QStringLiteral("AKT_VZM"));
    const auto& narad = DocEditPermissionSteps().IsNaradRegister;
    if (aktWithoutEvent || (narad && narad(type.TFORMS, type.FORMAT, nullptr))) s.ReadOnly = true;
}

void CheckSettlements(TDocEditPermission& s)
{
    const int kind = s.Type->WHERE_OPL;
    // The hook is asked only when the type names a kind of settlement and the edit mode of that
    // kind is at least 12.
    if (kind <= 0 || GetOplatEditMode(kind) < 12) return;
    const auto& held = DocEditPermissionSteps().HeldBySettlements;
    if (held && held(*s.Array, s.Wait)) {
        s.ReadOnly = true;
        s.CaptionSuffix = T(DocEditText::SettlementsSuffix);
    }
}

int CheckClosedDate(TDocEditPermission& s)
{
    // A type without a closing date closes nothing.
    const TMDate closed = s.Type->BANEDITDATE;
    if (closed.IsNull()) return kDocEditGoOn;
    TMesto* place = s.Array->FindMesto(QStringLiteral("DOC@DATA_D"));
    if (!place) return kDocEditGoOn;
    const TMDate date(place->Value);
    // The closing date itself is closed: with 31 March set, a document of 31 March asks and one of
    // 1 April passes.
    if (!(date <= closed)) return kDocEditGoOn;
    const QString text = T(DocEditText::ClosedDateHead) + date.AsText() + T(DocEditText::ClosedDateTail);
    // Cancel gives 2 here and for the posted question in mode 1, but 0 in the other two places;
    // the caller receives the number unchanged.
    if (Ask(s, text, mbOK | mbCancel, mrOk) != mrOk) return 2;
    s.ReadOnly = true;
    GoOn(s);
    return kDocEditGoOn;
}

int CheckExecutedOrder(TDocEditPermission& s)
{
    if (!Same(s.Table->TblAlias(), "PRIKAZ")) return kDocEditGoOn;
    const TTblField* desc = s.Table->TblInfo().FindField(QStringLiteral("EXECUTED"));
    TField* field = desc ? s.Table->FindField(desc->FieldName) : nullptr;
    if (!field || field->AsInteger() != 1) return kDocEditGoOn;
    // Any value but 0 lifts the restriction without a question; an unreadable setting counts as 0
    // and keeps it.
    if (ReadIntParam(&ReeParam(TReeParam::EditExecut), 0) != 0) return kDocEditGoOn;
    if (Ask(s, T(DocEditText::OrderExecuted), mbOK | mbCancel, mrOk) != mrOk) return 0;
    s.ReadOnly = true;
    GoOn(s);
    return kDocEditGoOn;
}

int CheckPosted(TDocEditPermission& s)
{
    TMesto* place = s.Array->FindMesto(QStringLiteral("DOC@NOM"));
    // A document without this place, or with 0 in it, counts as not posted.
    if (!place || place->Value.AsInteger() == 0) return kDocEditGoOn;
    const QString head = T(DocEditText::Posted);
    // Mode 1, also used when the setting cannot be read, lets the user choose: Yes edits, No
    // views, Cancel stops. Mode 2 offers viewing only, and any other value edits without asking.
    switch (ReadIntParam(EditProvParam(), 1)) {
    case 1: {
        const int answer = Ask(s, head + T(DocEditText::PostedAsk), mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return 2;
        if (answer != mrYes) s.ReadOnly = true;
        GoOn(s);
        return kDocEditGoOn;
    }
    case 2:
        if (Ask(s, head + T(DocEditText::PostedRefused), mbOK | mbCancel, mrOk) != mrOk) return 0;
        s.ReadOnly = true;
        GoOn(s);
        return kDocEditGoOn;
    default:
        return kDocEditGoOn;
    }
}

}  // namespace

int CheckDocEditPermission(TDocEditPermission& s)
{
    CheckAccess(s);
    CheckKind(s);
    // The questions are for an existing document that is still editable.
    if (s.New) return kDocEditGoOn;
    if (!s.ReadOnly) CheckSettlements(s);
    for (int (*check)(TDocEditPermission&) : {&CheckClosedDate, &CheckExecutedOrder, &CheckPosted}) {
        // One restriction is enough: when OK is given for a closed date, the document is already
        // read-only and the questions about execution and posting are not put.
        if (s.ReadOnly) break;
        const int result = check(s);
        if (result != kDocEditGoOn) return result;
    }
    return kDocEditGoOn;
}

TDocEditPermissionSteps& DocEditPermissionSteps()
{
    // Created at the first call, so the hooks can be filled from static initialisers in whatever
    // order they run.
    static TDocEditPermissionSteps steps;
    return steps;
}
