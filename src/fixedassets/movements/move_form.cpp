#include "fixedassets/movements/move_form.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "fixedassets/movements/move_texts.h"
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

QString MoveFormPlaceText(TMasOb& places, const char* name)
{
    TMesto* place = places.FindMesto(QString::fromLatin1(name));
    if (!place || place->Value.IsEmpty()) return QString();
    return place->ShownText().trimmed();
}

int MoveFormSetting(const char16_t* key)
{
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : 0;
}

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
    try {
        const int kind = acts.EffectiveServerKind();
        TQuery q;
        q.DatabaseName = acts.Database;
        q.SQL << L("UPDATE ") + SqlIdentifier(acts.PhysicalName, kind, true) + L(" SET ") + set
              << L("WHERE ") + SqlIdentifier(acts.FieldNameByAlias(L("ID")), kind) + L(" = :ACT_ID");
        for (const auto& [name, value] : values) {
            TParam& p = q.ParamByName(name);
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
    if (!date || date->Value.IsEmpty()) {
        Warn(ApplicationTitle(), MoveText(MoveMsg::NeedOperDate));
        return false;
    }
    const TOCPeriod& per = GetOCPeriod();
    const TMDate d(TDateTime(date->AsDate()), false);
    if (d < per.FirstDay(per.CurPeriod) || d > per.LastDay(per.CurPeriod) || per.IsClosed(per.CurPeriod)) {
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
    if (!code || code->Value.IsEmpty() || code->AsInteger() == 0) {
        Warn(ApplicationTitle(), MoveText(MoveMsg::NeedOperCode));
        return false;
    }
    return true;
}

void PresetOperAccount(TMoveEditState&, TDataSet& row, TMasOb& places)
{
    try {
        TField* type = RowField(row, "OPER_TYPE");
        const QString t = type ? type->AsString().trimmed() : QString();
        const char* target = t == QStringLiteral("ПОСТ") ? "DEBT_OPER" : t == QStringLiteral("ВЫБ") ? "CREDIT_OPER" : nullptr;
        TOCCardFormState* state = OCCardFormState();
        if (!target || !state || !state->RegTable) return;
        TField* account = state->RegTable->FindField(QStringLiteral("N_CH"));
        if (!account) return;
        places.SetValueShow(QStringLiteral("_FIELDS@") + L(target), TMValue(account->AsString().trimmed()));
    } catch (const std::exception&) {
    }
}

void RecordCardDeltas(TDataSet& row, const QString&)
{
    static const struct {
        const char* Card;
        const char* After;
        const char* Before;
    } kPairs[] = {{"CTOIM", "E_CTOIM", "CTOIM"},
                  {"CTOIV", "E_CTOIV", "CTOIV"},
                  {"N_PERV_K", "E_CTOIM_N", "CTOIM_N"},
                  {"S_IZNOC", "E_IZNOC", "S_IZNOC"},
                  {"S_IZNOV", "E_IZNOV", "S_IZNOV"}};
    const TOCCardFormState* state = OCCardFormState();
    TDataSet* card = state && state->Open ? state->CardTable : nullptr;
    if (!card) return;
    for (const auto& pair : kPairs) {
        const TRememberedCardValue* loaded = nullptr;
        for (const TRememberedCardValue& v : RememberedCardValues())
            if (qstrcmp(v.Alias, pair.Card) == 0) loaded = &v;
        TField* now = RowField(*card, pair.Card);
        if (!loaded || !now) continue;
        const double current = now->IsNull() ? 0.0 : now->AsFloat();
        if (current == loaded->Value) continue;
        if (TField* f = RowField(row, pair.After)) SetFieldValue(*f, TMValue(current), true);
        if (TField* f = RowField(row, pair.Before)) SetFieldValue(*f, TMValue(loaded->Value), true);
    }
}

void UpdateMoveBasisDoc(TMoveEditState& edit, TMasOb& places, TDataSet& row)
{
    const TOCCardFormState* state = OCCardFormState();
    const bool cardOpen = state && state->Open;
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
            const int cardCod = cardOpen ? state->CardCod : (cod ? int(cod->AsFloat()) : 0);
            ExecOnActs(acts, col("COD") + L(" = :CARD_COD, ") + col("INW") + L(" = :CARD_INW"),
                       {{L("CARD_COD"), cardCod}, {L("CARD_INW"), inw ? QVariant(inw->AsString()) : QVariant()}}, actId);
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
    bool found = false;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i)->MoveId == moveId) found = true;
    list.Put(CardDok{moveId, osnId, operCod, osnType, osnNumber, osnDate});
    return found;
}

