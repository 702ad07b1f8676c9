/*
 * Carries a saved or deleted movement row's effects into the asset's card and the chain of its
 * other movements. The steps talk through one shared move context: its Rule part holds the state
 * number, the card view and the notes taken before a deletion, with DeleteTx, Busy and WriteFailed
 * beside it. A save enters at MoveAfterPost, which reads the changed-field flags to decide whether
 * to mirror the row and re-chain. A deletion needs MoveBeforeDelete first, while the row can still
 * be read, and then MoveAfterDelete, which goes through the same after-save routine in state 2.
 */
#include "fixedassets/movements/move_save.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/mdate.h"
#include "common/prompts.h"
#include "commondb/commondb_seams.h"
#include "fixedassets/movements/move_card_form.h"
#include "fixedassets/movements/move_chain.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "formula/descript.h"
#include "common/message_boxes.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {
// Latin-1 turns each byte into one character, so this serves aliases and SQL only; Russian text
// has to come from MoveText or fromUtf16.
QString L(const char* text) { return QString::fromLatin1(text); }

int Setting(const char16_t* key)
{
    // Only settings array 3 is searched, and a missing setting reads as 0, the same as one that is
    // switched off.
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : 0;
}

// The row's field by its alias; null when the description or the data set lacks it.
TField* RowField(TDataSet& rows, const TTblInfo& info, const char* alias)
{
    const TTblField* f = info.FindField(L(alias));
    return f ? rows.FindField(f->FieldName) : nullptr;
}
QString RowText(TDataSet& rows, const TTblInfo& info, const char* alias)
{
    // A field that is not described, not in the data set or null gives the empty string alike. The
    // trimming lets a blank-padded column match an operation type.
    TField* f = RowField(rows, info, alias);
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}
int RowInt(TDataSet& rows, const TTblInfo& info, const char* alias)
{
    // The fraction is cut off, and an absent value becomes 0; callers rely on that, as with
    // NOM_PROV, where 0 means that there is no posting.
    TField* f = RowField(rows, info, alias);
    return f && !f->IsNull() ? int(f->AsFloat()) : 0;
}
QDate RowDate(TDataSet& rows, const TTblInfo& info, const char* alias)
{
    // An absent date comes back as an invalid QDate, so callers have to test isValid before
    // converting it.
    TField* f = RowField(rows, info, alias);
    return f && !f->IsNull() ? ToQDate(f->AsDateTime()) : QDate();
}

// The card view of the row, over the open card form when one is handed; raises when it did
// not open.
void OpenCardView(TDataSet& rows, const TTblInfo& info, TMoveCardForm* card)
{
    // The new view is in the shared state before Open is tried and stays there when it fails. That
    // is why ReflectMoveToCard and RunMoveRechain test Ok as well as the pointer.
    TMoveRuleState& rule = GetMoveContext().Rule;
    rule.CardView = std::make_unique<TNomStruct>();
    if (!rule.CardView->Open(info, RowInt(rows, info, "COD"), RowInt(rows, info, "ID"), RowText(rows, info, "INW"), card))
        throw Exception(MoveText(MoveMsg::LinkedTablesFailed));
}

// The card of the work: the card view's (after a deletion the data set stands on another
// row), else the row's.
int CardCode(TDataSet& rows, const TTblInfo& info)
{
    const TNomStruct* view = GetMoveContext().Rule.CardView.get();
    return view ? view->Cod : RowInt(rows, info, "COD");
}

// The empty value a card-linked place takes by its position (1 to 6).
TMValue EmptyOfPosition(int position)
{
    // Positions count from 1 here, while the loop in ReflectMoveToCard counts from 0 and passes p
    // + 1. The kind is fixed by position because the source field may be missing when a place is
    // emptied.
    if (position == 1 || position == 6) return TMValue(TMDate());
    if (position == 4) return TMValue(QString());
    return TMValue(0);
}

TMValue PlaceValueOf(const TField& field)
{
    // Dates and strings keep their kind; any other type goes through a double to an int, so 12.7
    // would arrive as 12.
    if (field.DataType() == ftDate || field.DataType() == ftDateTime) return TMValue(field.AsDateTime());
    if (field.DataType() == ftString) return TMValue(field.AsString());
    return TMValue(int(field.AsFloat()));
}

// Ends a deletion's transaction: committed after its work went through, else rolled back.
void EndDeleteTx(bool commit)
{
    TMoveContext& ctx = GetMoveContext();
    if (!ctx.DeleteTx) return;
    // The transaction leaves the context before it is ended, so even when Commit throws, no later
    // call can find it there and end it twice.
    std::unique_ptr<TXTransaction> tx = std::move(ctx.DeleteTx);
    if (commit)
        tx->Commit();
    else if (tx->IsStarted())
        tx->Rollback();
}

TOCEntries& DefaultEntries()
{
    // Built at the first call and kept until the program ends, so the reference from GetOCEntries
    // stays valid.
    static TOCEntries entries;
    return entries;
}
// Not owned: whoever installs an object keeps it alive while it is installed. Null means the
// default object.
TOCEntries* g_entries = nullptr;
}  // namespace

// --- the asset entries ---

bool TOCEntries::IsEntryInJournal(int postingId)
{
    if (postingId == 0) return false;
    TTblInfo gx;
    // Without a described journal or its posting column the answer is "not found", and
    // MoveBeforeDelete then does not refuse the row on this ground.
    if (!GetTblMan()->GetTblInfo(L("G_X"), gx) || !gx.FindField(L("NOM_PROV"))) return false;
    const int kind = gx.EffectiveServerKind();
    TQuery q;
    q.DatabaseName = gx.Database;
    q.SQL << L("/*** SelGXO ***/ SELECT count(*) FROM ") + SqlIdentifier(gx.PhysicalName, kind, true)
          << L("WHERE ") + SqlIdentifier(gx.FieldNameByAlias(L("NOM_PROV")), kind) + L(" = :NOM_PROV");
    q.ParamByName(L("NOM_PROV")).SetAsInteger(postingId);
    q.Open();
    return !q.Eof() && q.Fields()[0].AsFloat() > 0;
}

void TOCEntries::PostAssetOperation(TTfCom& com)
{
    // Entries are posted for movements, amortisation and the amortisation summary only.
    const QString alias = com.Table ? com.Table->TblAlias() : QString();
    // A component without a table has an empty alias, which matches none of the four names and is
    // refused like any other table.
    bool posted = false;
    for (const char* a : {"OC_MOVE", "OC_AMORT", "OC_AMORT_CH", "OC_ASVOD"}) posted = posted || alias == QLatin1String(a);
    if (!posted) {
        // The exception is built only to be shown, not thrown, so the menu command ends normally.
        ShowAppException(Exception(QString::fromUtf16(OCRegisterText::NotInThisVersion)));
        return;
    }
    InfoBox(ApplicationTitle(), QString::fromUtf16(OCDispatchText::NotAvailable) + MoveText(MoveMsg::PostEntry));
}

void TOCEntries::DeleteAssetEntry(TTfCom&)
{
    InfoBox(ApplicationTitle(), QString::fromUtf16(OCDispatchText::NotAvailable) + MoveText(MoveMsg::DeleteEntry));
}

TOCEntries& GetOCEntries() { return g_entries ? *g_entries : DefaultEntries(); }

TOCEntries* SetOCEntries(TOCEntries* entries)
{
    // The raw previous pointer is returned, null when the default was in use, so handing the
    // result back to this function restores the earlier state.
    TOCEntries* old = g_entries;
    g_entries = entries;
    return old;
}

// --- the card mirror ---

void ReflectMoveToCard(TDataSet& rows, const TTblInfo& info, bool clear, TMoveCardForm* form)
{
    TMoveContext& ctx = GetMoveContext();
    const int type = MoveOperTypeIndex(RowText(rows, info, "OPER_TYPE"));
    // Only types 0 to 2 are mirrored; a negative index or a higher type leaves the card untouched.
    if (type < 0 || type > 2) return;
    // State 0 is undecided, 1 lets the card follow, 2 is a deletion and 3 leaves the card alone.
    // Settling 0 as 1 here keeps RunMoveRechain from asking the question afterwards.
    if (ctx.Rule.RuleState == 0) ctx.Rule.RuleState = 1;
    if (form && form->MoveRows() && form->CardRow()) {
        TDataSet& card = *form->CardRow();
        TMasOb* places = form->CardPlaces();
        // A card row already in edit or insert is used as it stands; any other has to be put in
        // edit before its fields can be set.
        if (card.State() != dsEdit && card.State() != dsInsert) EditWithoutEvents(card);
        for (int p = 0; p < 6; ++p) {
            const QString cardField = L(kCardLinkedFields[type][p]);
            TMesto* place = places ? places->FindMesto(L("_FIELDS@") + cardField) : nullptr;
            // A linked field that has no place on the form is skipped altogether, so its column in
            // the card's data set keeps its value.
            if (!place) continue;
            TField* source = RowField(rows, info, kMoveLinkedFields[p]);
            TField* target = card.FindField(cardField);
            // A text of blanks counts as empty just like null, and then both the form's place and
            // the data set field are cleared.
            if (clear || !source || source->IsNull() || source->AsString().trimmed().isEmpty()) {
                place->SetValue(EmptyOfPosition(p + 1));
                if (target) target->Clear();
            } else {
                place->SetValue(PlaceValueOf(*source));
                if (target) SetFieldValue(*target, TMValue(source), true);
            }
        }
        if (places) places->RefreshControls(nullptr);
        // Posted once, after the loop, so that the six fields reach the card row together.
        PostWithoutEvents(card);
        form->ChangedByMoves();
        return;
    }
    TNomStruct* view = ctx.Rule.CardView.get();
    if (!view || !view->Ok) return;
    TMoveRecord row;
    ReadMoveRecord(rows, info, row);
    // The changes go into a copy, and the writer gets both the old and the new record along with
    // the names of the touched fields.
    TMoveRecord card = view->Card;
    QStringList fields;
    for (int p = 0; p < 6; ++p) {
        const QString cardField = L(kCardLinkedFields[type][p]);
        if (!view->NomInfo().FindField(cardField)) continue;
        const QVariant* v = row.Find(kMoveLinkedFields[p]);
        // An invalid QVariant empties the card field, both when clearing and when the row's record
        // lacks the source field.
        card[cardField] = clear || !v ? QVariant() : *v;
        fields << cardField;
    }
    std::unique_ptr<TMoveWriter> w = MakeMoveWriter(*view, RowText(rows, info, "OPER_TYPE"));
    try {
        w->Begin();
        w->WriteCard(view->NomInfo(), view->Cod, view->Card, card, fields);
        w->Commit();
    } catch (...) {
        w->Rollback();
        throw;
    }
    // The view takes the new record only after the commit; after a failed write it still shows
    // what the database holds.
    view->Card = card;
}

// --- after a save ---

bool RunMoveRechain(TDataSet& rows, const TTblInfo& info, const QString& typeText)
{
    TMoveContext& ctx = GetMoveContext();
    try {
        TNomStruct* view = ctx.Rule.CardView.get();
        // A decided state 1 or 2 passes through unchanged and only 0 leads to the question.
        // Without a usable card view the state is forced to 3.
        if (ctx.Rule.RuleState != 3 && view && view->Ok) {
            if (ctx.Rule.RuleState == 0) ctx.Rule.RuleState = ShouldReflectMove(typeText, view->Form) ? 1 : 3;
        } else {
            ctx.Rule.RuleState = 3;
        }
        RechainMoves(&rows, info, CardCode(rows, info), typeText, RowInt(rows, info, "ID"));
    } catch (const std::exception& e) {
        // The outcome is told by WriteFailed, not by the return value: the error is shown here,
        // and MoveAfterPost reads the flag to abandon the save.
        ctx.WriteFailed = true;
        ShowAppException(e);
    }
    return true;
}

void MoveAfterPost(TDataSet& rows, const TTblInfo& info, TMoveCardForm* form)
{
    TMoveContext& ctx = GetMoveContext();
    // Taken into a local because it is needed again after EndRun has closed the run.
    const bool deletion = ctx.Rule.Deleting;
    bool failed = false;
    ctx.WriteFailed = false;
    // While this is set, MoveBeforeDelete refuses to start and says that a save is still running.
    ctx.Busy = true;
    if (form) {
        // The grid stands on the newest row.
        try {
            TQuery q;
            q.DatabaseName = info.Database;
            const int kind = info.EffectiveServerKind();
            q.SQL << L(" /*** MoveAfterPost ***/ SELECT MAX(") + SqlIdentifier(info.FieldNameByAlias(L("ID")), kind) +
                         L(") FROM ") + SqlIdentifier(info.PhysicalName, kind, true);
            q.Open();
            // An empty table gives a null MAX, and the grid then stays where it is. An error in
            // this search is shown but does not stop the after-save work.
            if (!q.Eof() && !q.Fields()[0].IsNull()) rows.Locate(info.FieldNameByAlias(L("ID")), Variant(int(q.Fields()[0].AsFloat())));
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // After a deletion the data set no longer stands on the row, so the type is the one
    // MoveBeforeDelete noted.
    const QString typeText = deletion ? ctx.Rule.DeletedType : RowText(rows, info, "OPER_TYPE");
    const int type = MoveOperTypeIndex(typeText);
    // A change that came from the card is mirrored without a question, since ShouldReflectMove is
    // asked only in state 0.
    if (form && form->Marks().FromCardChange) ctx.Rule.RuleState = 1;
    bool work = false, mirror = false;
    if (ctx.Rule.RuleState == 2) {
        work = true;
    } else if (ctx.Rule.RevalSource) {
        ctx.Rule.RuleState = 1;
        work = true;
    } else {
        for (int i = 0; i < kTrackedMoveFieldCount; ++i) {
            if (!ctx.Changed[size_t(i)]) continue;
            // For type 1, a change in tracked field 5 means mirror and re-chain; for type 3 the
            // same field only re-chains. Field 2 of type 3 does neither, and field 8 only
            // re-chains for any type.
            if (i <= 6 && type <= 2) {
                mirror = true;
                work = true;
            } else if (i >= 4) {
                work = true;
            }
        }
    }
    bool controlsOff = false;
    try {
        const int id = RowInt(rows, info, "ID");
        if (work) {
            rows.DisableControls();
            controlsOff = true;
            // In a deletion the view was opened while the row was still there; opening it again
            // now would read the card of another row.
            if (ctx.Rule.RuleState != 2) OpenCardView(rows, info, form);
            bool ok = true;
            if (mirror && ctx.Rule.RuleState == 0) ok = ShouldReflectMove(typeText, form);
            TNomStruct* view = ctx.Rule.CardView.get();
            // In state 2 nothing is mirrored, as MoveBeforeDelete has already emptied the card
            // fields, and the state stays 2 as long as the view is usable.
            if (ok && mirror && ctx.Rule.RuleState <= 1)
                ReflectMoveToCard(rows, info, false, form);
            else if (!ok || !view || !view->Ok)
                ctx.Rule.RuleState = 3;
            if (form)
                RechainMoves(&rows, info, CardCode(rows, info), typeText, id);
            else
                RunMoveRechain(rows, info, typeText);
            // RunMoveRechain has already shown its error, so the silent abort marks the failure
            // without a second message.
            if (ctx.WriteFailed) throw EAbort();
            if (form && !deletion) {
                // The row is looked up again by its identifier before its fields are read, as the
                // re-chaining worked on this same data set. Its operation then becomes the default
                // of its type.
                if (rows.Locate(info.FieldNameByAlias(L("ID")), Variant(id)))
                    SetDefaultMoveOper(RowInt(rows, info, "OPER_COD"), RowInt(rows, info, "TYP_DOC"));
                else
                    rows.First();
            }
        }
        if (!ctx.Rule.RevalSource) RefreshTableForms(L("OC_NOM"));
    } catch (const EAbort&) {
        failed = true;
    } catch (const std::exception& e) {
        failed = true;
        ShowAppException(e);
    }
    // This clean-up runs after success and failure alike, before anything is thrown, so the
    // controls and the Busy mark are not left behind.
    if (controlsOff) rows.EnableControls();
    ctx.EndRun();
    ctx.Busy = false;
    ResetMoveFieldChanges();
    if (deletion) {
        // The deletion's transaction: kept when all went through; otherwise the row is back.
        try {
            EndDeleteTx(!failed);
        } catch (const std::exception& e) {
            failed = true;
            ShowAppException(e);
            EndDeleteTx(false);
        }
        if (failed) {
            try {
                TMoveHandlers guard(rows);
                rows.Refresh();
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
        }
        // A failed deletion returns normally, having been undone above; a failed save has to
        // raise, because only that stops the post.
        return;
    }
    // The post's transaction is rolled back and the row is back in edit.
    if (failed) throw EAbort();
}

// --- deleting ---

void DiscardMoveDelete()
{
    TMoveContext& ctx = GetMoveContext();
    // With nothing prepared it returns before EndRun, so a value put into Rule beforehand, such as
    // RevalSource, is not disturbed when MoveBeforeDelete calls this first.
    if (!ctx.DeleteTx && !ctx.Rule.Deleting) return;
    EndDeleteTx(false);
    ctx.EndRun();
}

void MoveBeforeDelete(TDataSet& rows, const TTblInfo& info, TMoveCardForm* card)
{
    // A row still being inserted is not in the database yet, so it needs neither checks nor a
    // transaction.
    if (rows.State() == dsInsert) return;
    TMoveContext& ctx = GetMoveContext();
    if (ctx.Busy) throw Exception(MoveText(MoveMsg::SaveRunning));
    DiscardMoveDelete();
    try {
        // The card's transaction has to be joined first, because the deletion then opens a
        // savepoint inside it and can be undone alone.
        if (card) card->JoinCardTransaction();
        ctx.DeleteTx = std::make_unique<TXTransaction>(
            info.Database, card ? TXTransaction::TNesting::Savepoint : TXTransaction::TNesting::None);
        ctx.DeleteTx->Start();
        const TOCPeriod& per = GetOCPeriod();
        const QDate date = RowDate(rows, info, "OPER_DATE");
        const TMDate first = per.FirstDay(per.CurPeriod);
        const TMDate d = date.isValid() ? TMDate(FromQDate(date), false) : TMDate();
        // With May as the current period, an operation dated 30 April is before the first day and
        // goes through this check; so does a May one once May is closed.
        if (d < first || per.IsClosed(per.CurPeriod)) {
            // Only the value 1 lets the user decide; any other value, or no setting, refuses at
            // once.
            if (Setting(u"cfg_OCIClosed") != 1) throw Exception(MoveText(MoveMsg::ClosedPeriod));
            if (GetPrompts().Message(TMsgKind::Confirmation, MoveText(MoveMsg::ClosedPeriodCaption),
                                     MoveText(MoveMsg::ClosedPeriodQuestion), mbYes | mbNo, mrNo) != mrYes)
                throw EAbort();  // "ClosePer": the row stays, nothing is shown
        }
        const int posting = RowInt(rows, info, "NOM_PROV");
        if (posting != 0 && GetOCEntries().IsEntryInJournal(posting))
            throw Exception(MoveText(MoveMsg::PostedInJournal));
        // Set only when the refusals are behind, since this flag makes MoveAfterPost treat the run
        // as a deletion.
        ctx.Rule.Deleting = true;
        const QString typeText = RowText(rows, info, "OPER_TYPE");
        ctx.Rule.DeletedType = typeText;
        if (ctx.Rule.RevalSource || ShouldReflectMove(typeText, card)) {
            // The state before the row, in the order of the carried positions: its "old"
            // fields and opening sums.
            static const char* const kSnapshot[kCarriedCount] = {"OTD_OLD", "OTD_OLD", "CONS",    "MOL_OLD",
                                                                 "MOL_OLD", "CTOIM",   "CTOIV",   "S_IZNOC",
                                                                 "S_IZNOV", "CTOIM_N", "SUBCOD_OLD", "SUBCOD_OLD"};
            for (int p = 0; p < kCarriedCount; ++p) {
                TField* f = RowField(rows, info, kSnapshot[p]);
                QVariant v;
                // A missing or null field stays an invalid QVariant rather than 0, so "no value"
                // can still be told from a zero sum.
                if (f && !f->IsNull()) v = f->DataType() == ftString ? QVariant(f->AsString()) : QVariant(f->AsFloat());
                ctx.Rule.Snapshot[size_t(p)] = v;
            }
            // For type 4 the row holds the flag as the operation left it, and the snapshot needs
            // the one before: 1 becomes 0, and 0 or an empty value becomes 1.
            if (MoveOperTypeIndex(typeText) == 4) ctx.Rule.Snapshot[2] = 1.0 - ctx.Rule.Snapshot[2].toDouble();
            OpenCardView(rows, info, card);
            // Has to precede the mirroring call, which would turn an undecided 0 into 1 and lose
            // the deletion.
            ctx.Rule.RuleState = 2;
            if (MoveOperTypeIndex(typeText) <= 2) ReflectMoveToCard(rows, info, true, card);
        }
        ctx.Rule.DeletedDate = RowDate(rows, info, "OPER_DATE");
    } catch (const EAbort&) {
        DiscardMoveDelete();
        throw;
    } catch (const std::exception& e) {
        DiscardMoveDelete();
        // Other errors are shown here once and go on as the silent abort, so the caller stops the
        // deletion without repeating the message.
        ShowAppException(e);
        throw EAbort();
    }
}

void MoveAfterDelete(TDataSet& rows, const TTblInfo& info, TMoveCardForm* card)
{
    TMoveContext& ctx = GetMoveContext();
    ctx.Rule.RuleState = 2;
    // The view exists only when MoveBeforeDelete chose to reflect the deletion. Otherwise nothing
    // is re-chained, and it remains to end the run and commit.
    if (ctx.Rule.CardView) {
        MoveAfterPost(rows, info, card);
        return;
    }
    ctx.EndRun();
    try {
        EndDeleteTx(true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
