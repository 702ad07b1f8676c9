/*
 * Checks a movement form before it is saved, keeps a movement's basis document in step with it,
 * and fills the movement rows that belong to an asset card. On a card change, StartCardChangeMove
 * looks for a row of the wanted type, lets BeginMoveRow edit it or append a new one, and posts the
 * result. The card form's state supplies the tables, form places and document list, and may be
 * null or not open. Flags in the edit state tell UpdateMoveBasisDoc what is still to be written.
 * Fields are mostly reached by logical alias, so a field that a table lacks is skipped.
 */
#include "fixedassets/movements/move_form.h"
#include "fixedassets/movements/move_opers.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

// Gives the text as the form shows it, not the stored value. A missing place and an empty one both
// give an empty string, so callers can't tell them apart.
QString MoveFormPlaceText(TMasOb& places, const char* name)
{
    TMesto* place = places.FindMesto(QString::fromLatin1(name));
    if (!place || place->Value.IsEmpty()) return QString();
    return place->ShownText().trimmed();
}

// A setting that is not found reads as 0, the same as one stored as 0.
int MoveFormSetting(const char16_t* key)
{
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : 0;
}

// Translates the logical alias to the physical field name where the data set carries a table
// description that knows it. Otherwise the alias itself is tried as the field name. Callers must
// test the result for null.
TField* MoveRowField(TDataSet& row, const char* alias)
{
    const QString name = QString::fromLatin1(alias);
    if (auto* x = dynamic_cast<TXTable*>(&row))
        if (const TTblField* f = x->TblInfo().FindField(name)) return row.FindField(f->FieldName);
    return row.FindField(name);
}

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

void Warn(const QString& caption, const QString& text) { GetPrompts().Message(TMsgKind::Warning, caption, text, mbOK, mrOk); }

QString PlaceText(TMasOb& places, const char* name) { return MoveFormPlaceText(places, name); }
int Setting(const char16_t* key) { return MoveFormSetting(key); }
TField* RowField(TDataSet& row, const char* alias) { return MoveRowField(row, alias); }

// Runs a statement on OC_AKT with bound values; its error is shown.
void ExecOnActs(const TTblInfo& acts, const QString& set, const std::vector<std::pair<QString, QVariant>>& values,
                const QString& id)
{
    // Errors end here: an abort passes silently, anything else is shown, and the caller carries on
    // as after a successful update.
    try {
        const int kind = acts.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = acts.Database;
        q.SQL << L("UPDATE ") + SqlIdentifier(acts.PhysicalName, kind, true) + L(" SET ") + set
              << L("WHERE ") + SqlIdentifier(acts.FieldNameByAlias(L("ID")), kind) + L(" = :ACT_ID");
        for (const auto& [name, value] : values) {
            TParam& p = q.ParamByName(name);
            // A null value is bound as SQL NULL, so the column is emptied and not left at its old
            // content.
            if (value.isNull()) p.Clear();
            else p.SetValue(value);
        }
        q.ParamByName(L("ACT_ID")).SetAsInteger(id.trimmed().toInt());
        q.ExecSQL();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

}  // namespace

bool ValidateMoveForm(TMoveEditState&, TMasOb& places)
{
    TMesto* date = places.FindMesto(QStringLiteral("_FIELDS@OPER_DATE"));
    // The date must be present before the period test below, which reads it.
    if (!date || date->Value.IsEmpty()) {
        Warn(ApplicationTitle(), MoveText(MoveMsg::NeedOperDate));
        return false;
    }
    const TOCPeriod& per = GetOCPeriod();
    const TMDate d(TDateTime(date->AsDate()), false);
    // Two cases meet here: a date outside the current period, and a current period that is itself
    // closed. With March current, 2 April fails on the date, while 15 March fails only if March is
    // closed.
    if (d < per.FirstDay(per.CurPeriod) || d > per.LastDay(per.CurPeriod) || per.IsClosed(per.CurPeriod)) {
        // Only the value 1 lets the user confirm and go on; any other value, including a missing
        // setting read as 0, refuses outright.
        if (Setting(u"cfg_OCIClosed") == 1) {
            if (GetPrompts().Message(TMsgKind::Confirmation, MoveText(MoveMsg::ClosedPeriodCaption),
                                     MoveText(MoveMsg::OtherPeriodQuestion), mbYes | mbNo, mrNo) != mrYes)
                return false;
        } else {
            Warn(MoveText(MoveMsg::Attention), MoveText(MoveMsg::ClosedPeriod));
            return false;
        }
    }
    TMesto* code = places.FindMesto(QStringLiteral("_FIELDS@OPER_COD"));
    // Code 0 counts as no code, since 0 is what empties the operation fields.
    if (!code || code->Value.IsEmpty() || code->AsInteger() == 0) {
        Warn(ApplicationTitle(), MoveText(MoveMsg::NeedOperCode));
        return false;
    }
    return true;
}

// Offers the account stored in the register row as one side of the entry: the debit place for
// ПОСТ, the credit place for ВЫБ, nothing for other types. It writes to the form's place, not to
// the row. Being just a preset, it lets no standard exception out.
void PresetOperAccount(TOCCardFormState* state, TMoveEditState&, TDataSet& row, TMasOb& places)
{
    try {
        TField* type = RowField(row, "OPER_TYPE");
        const QString t = type ? type->AsString().trimmed() : QString();
        const char* target = t == QStringLiteral("ПОСТ") ? "DEBT_OPER" : t == QStringLiteral("ВЫБ") ? "CREDIT_OPER" : nullptr;
        if (!target || !state || !state->RegTable) return;
        TField* account = state->RegTable->FindField(QStringLiteral("N_CH"));
        if (!account) return;
        places.SetValueShow(QStringLiteral("_FIELDS@") + L(target), TMValue(account->AsString().trimmed()));
    } catch (const std::exception&) {
    }
}

// Compares the card's present amounts with those remembered for it, and writes the new and old
// amount of each changed one into the row. With CTOIM remembered as 1000 and now 1200, E_CTOIM
// becomes 1200 and CTOIM becomes 1000. Unchanged amounts leave the row's fields as they were.
void RecordCardDeltas(TOCCardFormState* state, TDataSet& row, const QString&)
{
    // Card alias, then the row's fields for the new and the old amount. The names don't always
    // match across the tables: the card's N_PERV_K goes to E_CTOIM_N and CTOIM_N.
    static const struct {
        const char* Card;
        const char* After;
        const char* Before;
    } kPairs[] = {{"CTOIM", "E_CTOIM", "CTOIM"},
                  {"CTOIV", "E_CTOIV", "CTOIV"},
                  {"N_PERV_K", "E_CTOIM_N", "CTOIM_N"},
                  {"S_IZNOC", "E_IZNOC", "S_IZNOC"},
                  {"S_IZNOV", "E_IZNOV", "S_IZNOV"}};
    TDataSet* card = state && state->Open ? state->CardTable : nullptr;
    if (!card) return;
    for (const auto& pair : kPairs) {
        const TRememberedCardValue* loaded = nullptr;
        for (const TRememberedCardValue& v : RememberedCardValues())
            if (qstrcmp(v.Alias, pair.Card) == 0) loaded = &v;
        TField* now = RowField(*card, pair.Card);
        // Without a remembered value there is nothing to compare with, so the pair is skipped and
        // not taken as a change from 0.
        if (!loaded || !now) continue;
        const double current = now->IsNull() ? 0.0 : now->AsFloat();
        // The comparison is exact, with no tolerance, so even a tiny difference is recorded. A
        // null amount counts as 0.
        if (current == loaded->Value) continue;
        if (TField* f = RowField(row, pair.After)) SetFieldValue(*f, TMValue(current), true);
        if (TField* f = RowField(row, pair.Before)) SetFieldValue(*f, TMValue(loaded->Value), true);
    }
}

// A changed basis document is updated in OC_AKT; one that was merely chosen is just noted in the
// open card's list. Each flag is cleared once handled, so a second call does not repeat the work.
void UpdateMoveBasisDoc(TOCCardFormState* state, TMoveEditState& edit, TMasOb& places, TDataSet& row)
{
    const bool cardOpen = state && state->Open;
    // Does nothing unless a card form with a document list is open. The values come from the
    // form's places, so they are the texts on screen.
    const auto record = [&] {
        if (!cardOpen || !state->Doks) return;
        AddCardDok(*state->Doks, PlaceText(places, "_FIELDS@ID"), PlaceText(places, "OSN@ID"),
                   PlaceText(places, "_FIELDS@OPER_COD"), PlaceText(places, "OSN@T_OSN"), PlaceText(places, "OSN@OC_N_OSN"),
                   PlaceText(places, "OSN@D_OSN"));
    };
    if (edit.BasisChanged) {
        TWaitBox wait(MoveText(MoveMsg::UpdatingBasis));
        TTblInfo acts;
        const QString actId = PlaceText(places, "OSN@ID");
        if (GetTblMan()->GetTblInfo(QStringLiteral("OC_AKT"), acts) && !actId.isEmpty()) {
            const int kind = acts.EffectiveServerKind();
            const auto col = [&](const char* alias) { return SqlIdentifier(acts.FieldNameByAlias(L(alias)), kind); };
            TField* cod = RowField(row, "COD");
            TField* inw = RowField(row, "INW");
            // With the card form open its own code is used; otherwise the row's COD, or 0 if the
            // row has no such field.
            const int cardCod = cardOpen ? state->CardCod : (cod ? int(cod->AsFloat()) : 0);
            ExecOnActs(acts, col("COD") + L(" = :CARD_COD, ") + col("INW") + L(" = :CARD_INW"),
                       {{L("CARD_COD"), cardCod}, {L("CARD_INW"), inw ? QVariant(inw->AsString()) : QVariant()}}, actId);
            // With an open card the link to the movement goes into the card's list; without one
            // there is no such list, so ID_MOVE is written to the document at once.
            if (cardOpen) {
                record();
            } else {
                TField* id = RowField(row, "ID");
                ExecOnActs(acts, col("ID_MOVE") + L(" = :MOVE_ID"), {{L("MOVE_ID"), id ? int(id->AsFloat()) : 0}}, actId);
            }
        }
        edit.BasisChanged = false;
    } else if (edit.BasisChosen) {
        try {
            record();
        } catch (const std::exception&) {
        }
        edit.BasisChosen = false;
    }
}

bool AddCardDok(TCardDoks& list, const QString& moveId, const QString& osnId, const QString& operCod, const QString& osnType,
                const QString& osnNumber, const QString& osnDate)
{
    // The search must run before Put, or the entry just added would itself be found. The result
    // tells whether the movement already had an entry, not whether adding worked.
    bool found = false;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i)->MoveId == moveId) found = true;
    list.Put(CardDok{moveId, osnId, operCod, osnType, osnNumber, osnDate});
    return found;
}


// --- the card form's movement grid ---

namespace {

bool Editing(const TDataSet& d) { return d.State() == dsEdit || d.State() == dsInsert; }

const TTblInfo& InfoOf(TDataSet& dataSet)
{
    // Static because a reference to it is returned. For a data set without a description, lookups
    // in this empty one find nothing and callers fall back to the alias as the name.
    static const TTblInfo none;
    auto* x = dynamic_cast<TXTable*>(&dataSet);
    return x ? x->TblInfo() : none;
}

void PutRow(TDataSet& row, const char* alias, const TMValue& value)
{
    if (TField* f = RowField(row, alias)) SetFieldValue(*f, value, true);
}

// A field of the register row the card was opened on (the card's stored values), else of the
// card's working row.
TMValue CardValue(const TOCCardFormState* state, const char* alias)
{
    if (!state) return TMValue();
    // The register row comes first, so an edit not yet stored there does not show. A field that
    // exists but is null still ends the search; the working row is used only if the register is
    // missing, inactive or lacks the field.
    for (TDataSet* source : {state->RegTable, state->CardTable})
        if (source && source->Active())
            if (TField* f = RowField(*source, alias)) return TMValue(f);
    return TMValue();
}

// The row's field handlers are off while the rules themselves fill it: what they write is
// asked about by nobody.
class TQuietRow {
public:
    explicit TQuietRow(TDataSet& row)
    {
        TFields& fields = row.Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            TField& f = fields[i];
            kept_.push_back({&f, std::move(f.OnValidate), std::move(f.OnChange)});
            // Cleared explicitly because a moved-from std::function is left in an unspecified
            // state and might still hold the handler.
            f.OnValidate = nullptr;
            f.OnChange = nullptr;
        }
    }
    // Handlers come back on every way out, exceptions included. The row's field objects must
    // therefore outlive this guard.
    ~TQuietRow()
    {
        for (TKept& k : kept_) {
            k.Field->OnValidate = std::move(k.Validate);
            k.Field->OnChange = std::move(k.Change);
        }
    }
    // A copy would restore the handlers a second time, by then from emptied slots.
    TQuietRow(const TQuietRow&) = delete;
    TQuietRow& operator=(const TQuietRow&) = delete;

private:
    struct TKept {
        TField* Field;
        std::function<void(TField&)> Validate, Change;
    };
    std::vector<TKept> kept_;
};

}  // namespace

// Collects the distinct types among the card's stored movements, limited to the first three type
// indexes, which are those tied to card fields. Two rows of index 1 and one of index 4 give a
// single entry.
void LoadCardMoveTypes(QStringList& types, int cardCod)
{
    types.clear();
    try {
        TTblInfo info;
        if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), info)) return;
        const int kind = info.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << L("SELECT ") + SqlIdentifier(info.FieldNameByAlias(L("OPER_TYPE")), kind) + L(" FROM ") +
                     SqlIdentifier(info.PhysicalName, kind, true)
              << L("WHERE ") + SqlIdentifier(info.FieldNameByAlias(L("COD")), kind) + L(" = :COD");
        q.ParamByName(L("COD")).SetAsInteger(cardCod);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QString t = q.Fields()[0].AsString().trimmed();
            const int index = MoveOperTypeIndex(t);
            if (index >= 0 && index <= 2 && !types.contains(t)) types << t;
        }
    } catch (const std::exception&) {
        // A partly read list is dropped, so a failure looks the same as a card without such
        // movements.
        types.clear();
    }
}

// On success the grid stays on the first matching row, and BeginMoveRow in mode 0 relies on that
// position. On failure after a search the cursor has run to the end.
bool LocateCardMoveRow(TDataSet& grid, const QString& typeText, const QVariant& complect)
{
    if (!grid.Active()) return false;
    const QString type = typeText.trimmed();
    TField* t = RowField(grid, "OPER_TYPE");
    // An invalid variant means no filter by COD_COMPLECT; a valid one makes that field required.
    TField* c = complect.isValid() ? RowField(grid, "COD_COMPLECT") : nullptr;
    if (!t || (complect.isValid() && !c)) return false;
    for (grid.First(); !grid.Eof(); grid.Next()) {
        if (t->AsString().trimmed() != type) continue;
        // A null is rejected before the comparison, so it does not match a wanted 0.
        if (c && (c->IsNull() || c->AsInteger() != complect.toInt())) continue;
        return true;
    }
    return false;
}

// Prepares a row of the given type and leaves it in edit or insert state for the caller to post.
// Mode 0 edits the current row, any other mode appends. `changed` is the card field just altered,
// or null to refill the row as a whole. On failure the pending row is cancelled and the result is
// false.
bool BeginMoveRow(TOCCardFormState* state, TMoveEditState& edit, TDataSet& grid, const QString& typeText, int mode,
                  TField* changed)
{
    const int k = MoveOperTypeIndex(typeText);
    if (typeText.trimmed().isEmpty() || k < 0) return false;
    edit.TypeIndex = qint8(k);
    const QString type = QString::fromUtf16(kMoveOperTypes[k].Text);
    const TTblInfo& info = InfoOf(grid);
    auto* card = state && state->Open ? dynamic_cast<TXTable*>(state->CardTable) : nullptr;
    // Guards every use of kCardLinkedFields[k] below, which is read only for type indexes 0 to 2.
    const bool linked = k <= 2;
    try {
        // Lives until the end of the try block, so on an exception the handlers are already back
        // when the catch cancels the row.
        TQuietRow quiet(grid);
        if (mode == 0) {
            if (!Editing(grid)) grid.Edit();
            // With a single changed field an existing row keeps its other values; the full copy
            // from the card is made only when no field is named.
            if (!changed && linked && card) CardToMoveRow(card->TblInfo(), *card, info, grid);
        } else {
            // The grid's new-record handler fills the row from the card.
            grid.Append();
            if (k == 1) PutRow(grid, "OPER_DATE", CardValue(state, "DPOST"));
        }
        TOC_DopTables& dop = CardGridContext().DopTables;
        if (k == 6 && dop.ChangeActive && dop.CompTable && dop.CompTable->Active())
            if (TField* date = RowField(*dop.CompTable, "DPRIH")) PutRow(grid, "OPER_DATE", TMValue(date));
        // Finds which of the six linked fields was changed, or gives -1. The two tables of names
        // run in parallel: a match at position 2 of the card's list is written to position 2 of
        // the row's list.
        const auto changedPosition = [&]() -> int {
            if (!changed || !linked || !changed->DataSet()) return -1;
            const QString name = changed->FieldName();
            const TTblInfo& cardInfo = InfoOf(*changed->DataSet());
            for (int p = 0; p < 6; ++p) {
                const TTblField* f = cardInfo.FindField(L(kCardLinkedFields[k][p]));
                const QString physical = f ? f->FieldName : L(kCardLinkedFields[k][p]);
                if (physical.compare(name, Qt::CaseInsensitive) == 0) return p;
            }
            return -1;
        };
        // A new row gets the full fill even when one field triggered it; an existing row with a
        // named field takes the lower branch and receives just that value.
        if (!changed || grid.State() == dsInsert) {
            // The form's places are laid over what was copied from the card, so values on screen
            // win over those in the table.
            if (linked && state && state->Places)
                for (int p = 0; p < 6; ++p)
                    if (TMesto* place = state->Places->FindMesto(L("_FIELDS@") + L(kCardLinkedFields[k][p])))
                        PutRow(grid, kMoveLinkedFields[p], place->Value);
            // Set again after the loop above so that DPOST has the last word over the linked
            // fields; this also covers mode 0, which skipped the append branch.
            if (k == 1) PutRow(grid, "OPER_DATE", CardValue(state, "DPOST"));
            PutRow(grid, "OPER_TYPE", TMValue(type));
            // The type has to be in the row first, because the fields are made consistent with it.
            // Only types from index 3 on get their default code here; the linked ones are handled
            // next.
            NormaliseMoveFields(grid, info, k >= 3);
            // A receipt, putting into service or disposal the card has not had yet starts with
            // its type's own operation, as the other types do: the card's code is still 0.
            if (TField* code = RowField(grid, "OPER_COD"); linked && grid.State() == dsInsert && code &&
                                                          (code->IsNull() || code->AsInteger() == 0)) {
                int docType = 0;
                if (const int def = DefaultMoveOper(type, &docType); def > 0) {
                    PutRow(grid, "OPER_COD", TMValue(def));
                    if (docType > 0) PutRow(grid, "TYP_DOC", TMValue(docType));
                }
            }
            if (k == 3) {
                // CardValue prefers the register row, so these hold the department and person from
                // before the card's unsaved edits.
                PutRow(grid, "OTD_OLD", CardValue(state, "OTDEL"));
                PutRow(grid, "SUBCOD_OLD", CardValue(state, "SUBCOD"));
            }
            // What the user has just typed on the card is the row's value, whatever the card's
            // other values say (a date of putting into service stays that date).
            if (const int p = changedPosition(); p >= 0) PutRow(grid, kMoveLinkedFields[p], TMValue(changed));
        } else if (const int p = changedPosition(); p >= 0) {
            PutRow(grid, kMoveLinkedFields[p], TMValue(changed));
        }
        // Comes last because the code's rules work on the filled row. Code 0 is kept out, as
        // applying it would empty the operation fields.
        if (TField* code = RowField(grid, "OPER_COD"); code && !code->IsNull() && code->AsInteger() != 0) {
            // A code the rules refuse leaves the row as it stands; the form's own checks follow.
            QString message;
            ApplyMoveOperCode(code->AsInteger(), grid, info, message, state);
        }
    } catch (const std::exception&) {
        if (Editing(grid)) grid.Cancel();
        return false;
    }
    return true;
}

void StartCardChangeMove(TOCCardFormState* state, TMoveEditState& edit, const QString& typeText, TField& changed)
{
    TDataSet* grid = state && state->Open ? state->MoveGrid : nullptr;
    if (!grid || !grid->Active()) return;
    try {
        // An edit already under way is dropped before the search below moves the cursor.
        if (Editing(*grid)) grid->Cancel();
        const bool found = LocateCardMoveRow(*grid, typeText);
        // Editing a found row and appending only when there is none keeps repeated changes of a
        // card from piling up rows of the same type.
        if (BeginMoveRow(state, edit, *grid, typeText, found ? 0 : 1, &changed) && Editing(*grid)) grid->Post();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // If the post failed, the grid may still be in edit state; it is released here. A further
    // error is swallowed, as the first has already been dealt with above.
    try {
        if (Editing(*grid)) grid->Cancel();
    } catch (const std::exception&) {
    }
}
