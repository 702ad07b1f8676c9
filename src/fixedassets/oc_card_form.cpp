#include "fixedassets/oc_card_form.h"
#include "platform/base/utf16_text.h"
#include "fixedassets/movements/move_card_form.h"
#include "tableforms/ref_code_checks.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_utils.h"
#include "fixedassets/movements/move_opers.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_com.h"
#include "queries/query_runners.h"
#include "tableforms/mesto.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <utility>

namespace {

const QString kCardsGroup = QStringLiteral("Карточки ОС.");

void Warn(const char16_t* text)
{
    GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(text), mbOK, mrOk);
}

// The text of a place, empty when the array lacks it or the place holds no value.
QString PlaceText(TMasOb& places, const char* name)
{
    TMesto* place = places.FindMesto(QLatin1String(name));
    if (!place || place->Value.IsEmpty()) return QString();
    return place->ShownText().trimmed();
}
double PlaceNumber(TMasOb& places, const char* name)
{
    TMesto* place = places.FindMesto(QLatin1String(name));
    return place ? place->AsFloat() : 0.0;
}

TXTable* XTable(TDataSet* dataSet) { return dynamic_cast<TXTable*>(dataSet); }

// A field of the data set by its alias in the table's description, else by its name.
TField* FieldOf(TDataSet& dataSet, const QString& alias)
{
    if (TXTable* table = XTable(&dataSet))
        if (const TTblField* f = table->TblInfo().FindField(alias)) return dataSet.FindField(f->FieldName);
    return dataSet.FindField(alias);
}
int IntOf(TDataSet& dataSet, const char* alias)
{
    TField* f = FieldOf(dataSet, QLatin1String(alias));
    return f && !f->IsNull() ? int(f->AsFloat()) : 0;
}
QString TextOf(TDataSet& dataSet, const char* alias)
{
    TField* f = FieldOf(dataSet, QLatin1String(alias));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

bool Editing(const TDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

// The stored fields of a description: ordinary columns, not calculated or looked up.
bool Stored(const TTblField& f) { return f.Physical && f.ColumnKind == 0; }

const TTblInfo& InfoOf(TDataSet& dataSet, TTblInfo& scratch)
{
    if (TXTable* table = XTable(&dataSet)) return table->TblInfo();
    return scratch;
}

// Copies every stored field of `from`'s description that `to` describes under the same alias;
// with `skipNull` a null value is not copied, and a field named in `skip` neither. A field
// that refuses its value is left as it was, unless `strict`: a card written back must not be
// written in part, so there the refusal passes on.
void CopyFields(TDataSet& from, TDataSet& to, bool skipNull, const QString& skip, bool strict = false)
{
    TTblInfo scratch;
    const TTblInfo& info = InfoOf(from, scratch);
    for (const auto& f : info.Fields) {
        if (!Stored(*f) || f->FieldName.compare(skip, Qt::CaseInsensitive) == 0) continue;
        TField* source = from.FindField(f->FieldName);
        TField* target = FieldOf(to, f->Alias);
        if (!source || !target || (skipNull && source->IsNull())) continue;
        try {
            SetFieldValue(*target, TMValue(source), true);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            if (strict) throw;
        }
    }
}

// The group's own card table receives the card's row: every stored field of its description
// by physical name, COD the card's code, the others from the working row's field of that
// alias. Bound values on the register's connection.
//
// The statements are worked out once for a description of the group table, the working
// table's description and the columns the working row has, and again whenever one of them
// reads differently (the group table's description is read anew at every store).
struct TMirrorPlan {
    QString tableAlias, physical, database, codName;
    int kind = 0;
    std::vector<QString> columns;                         // the group table's stored fields but COD
    std::vector<std::pair<QString, QString>> cardFields;  // the working table's aliases and names
    std::vector<QString> sources;                         // the working row's field of each column
    std::vector<bool> present;                            // the columns the working row has
    QString update, insert, count;                        // with named marks, as shown in errors
    QString updateKept, insertKept;                       // the same with marks by place

    bool Describes(const TTblInfo& info, const TTblField& cod, TXTable& card) const
    {
        if (info.Alias != tableAlias || info.PhysicalName != physical || info.Database != database || info.ServerKind != kind ||
            cod.FieldName != codName)
            return false;
        size_t i = 0;
        for (const auto& f : info.Fields) {
            if (!Stored(*f) || f.get() == &cod) continue;
            if (i >= columns.size() || columns[i] != f->FieldName) return false;
            ++i;
        }
        if (i != columns.size()) return false;
        size_t k = 0;
        for (const auto& f : card.TblInfo().Fields) {
            if (k >= cardFields.size() || f->Alias != cardFields[k].first || f->FieldName != cardFields[k].second) return false;
            ++k;
        }
        return k == cardFields.size();
    }

    void Describe(const TTblInfo& info, const TTblField& cod, TXTable& card)
    {
        tableAlias = info.Alias;
        physical = info.PhysicalName;
        database = info.Database;
        kind = info.ServerKind;
        codName = cod.FieldName;
        columns.clear();
        sources.clear();
        cardFields.clear();
        present.clear();
        for (const auto& f : card.TblInfo().Fields) cardFields.emplace_back(f->Alias, f->FieldName);
        for (const auto& f : info.Fields) {
            if (!Stored(*f) || f.get() == &cod) continue;
            columns.push_back(f->FieldName);
            // The working row's field of that alias in its description, else of that name.
            const TTblField* own = card.TblInfo().FindField(f->FieldName);
            sources.push_back(own ? own->FieldName : f->FieldName);
        }
    }

    // The statements for the columns the working row has; the marks are numbered among them.
    void Write(const std::vector<bool>& has)
    {
        present = has;
        const QString table = SqlIdentifier(physical, kind, true);
        const QString codColumn = SqlIdentifier(codName, kind);
        QStringList names, marks, kept, sets, setsKept;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!has[c]) continue;
            const QString mark = QStringLiteral("P%1").arg(names.size());
            names << SqlIdentifier(columns[c], kind);
            marks << u':' + mark;
            kept << QStringLiteral("?");
            sets << names.back() + QStringLiteral(" = :") + mark;
            setsKept << names.back() + QStringLiteral(" = ?");
        }
        const QString where = QStringLiteral(" WHERE ") + codColumn;
        update = sets.isEmpty() ? QString()
                                : QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + where +
                                      QStringLiteral(" = :COD");
        updateKept = sets.isEmpty() ? QString()
                                    : QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + setsKept.join(QStringLiteral(", ")) +
                                          where + QStringLiteral(" = ?");
        count = QStringLiteral("SELECT COUNT(*) FROM ") + table + where + QStringLiteral(" = :COD");
        const QString into = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + (QStringList{codColumn} + names).join(QStringLiteral(", "));
        insert = into + QStringLiteral(") VALUES (") + (QStringList{QStringLiteral(":COD")} + marks).join(QStringLiteral(", ")) + u')';
        insertKept = into + QStringLiteral(") VALUES (") + (QStringList{QStringLiteral("?")} + kept).join(QStringLiteral(", ")) + u')';
    }
};

void MirrorIntoGroupTable(TOCCardFormState& state, TXTable& card)
{
    const std::shared_ptr<const TTblInfo> described = GetTblMan()->SharedTblInfo(state.CardTableAlias);
    const TTblInfo& info = *described;
    const TTblField* codField = info.FindField(QStringLiteral("COD"));
    if (!codField) throw Exception(T(OCCardText::NoCardTable) + state.CardTableAlias);
    static TMirrorPlan plan;
    if (!plan.Describes(info, *codField, card)) {
        plan.Describe(info, *codField, card);
        plan.present.clear();
    }
    // The working row's values, as the named marks would bind them.
    std::vector<bool> has(plan.columns.size());
    std::vector<TField*> sources;
    std::vector<QVariant> binds;
    TDatabase* db = GetTblMan()->GetDatabase(info.Database);
    if (!db) throw Exception(T(OCCardText::NoCardTable) + state.CardTableAlias);
    const int serverKind = db->ServerKind();
    const auto valueOf = [](TField& source, TParam& p) {
        p.DataType = source.DataType();
        if (source.IsNull())
            p.Clear();
        else
            p.SetValue(source.Value());
    };
    for (size_t c = 0; c < plan.columns.size(); ++c) {
        TField* source = card.FindField(plan.sources[c]);
        has[c] = source != nullptr;
        if (!source) continue;
        sources.push_back(source);
        TParam p;
        valueOf(*source, p);
        binds.push_back(ToStoredValue(p.Value(), p.DataType, serverKind));
    }
    if (has != plan.present) plan.Write(has);
    // SQLite runs the statements prepared once, their values by place; the other servers
    // take them by their named marks.
    const auto run = [&](const QString& named, const QString& byPlace, bool codFirst) {
        std::vector<QVariant> values;
        values.reserve(binds.size() + 1);
        const QVariant cod = ToStoredValue(QVariant(state.CardCod), ftInteger, serverKind);
        if (codFirst) values.push_back(cod);
        values.insert(values.end(), binds.begin(), binds.end());
        if (!codFirst) values.push_back(cod);
        int rows = 0;
        if (db->ExecuteKept(byPlace, values, named, rows)) return rows;
        TParams params;
        for (size_t k = 0; k < sources.size(); ++k) valueOf(*sources[k], params.CreateParam(ftUnknown, QStringLiteral("P%1").arg(k), ptInput));
        params.CreateParam(ftInteger, QStringLiteral("COD"), ptInput).SetAsInteger(state.CardCod);
        return db->Execute(named, &params);
    };
    // The row is written where it is, else added: one keyed statement, bound values.
    if (!plan.update.isEmpty() && run(plan.update, plan.updateKept, false) > 0) return;
    if (plan.update.isEmpty()) {
        TQuery count;
        count.DatabaseName = info.Database;
        count.SQL << plan.count;
        count.ParamByName(QStringLiteral("COD")).SetAsInteger(state.CardCod);
        count.Open();
        if (count.Fields()[0].AsInteger() > 0) return;
    }
    run(plan.insert, plan.insertKept, true);
}

}  // namespace

void TCardDoks::Put(const CardDok& entry)
{
    for (CardDok& d : items_)
        if (d.MoveId == entry.MoveId) {
            d = entry;
            return;
        }
    items_.push_back(entry);
}

bool CheckInwDuplicate(const QString& inw, TDataSet& dataSet, QString& errorText, int cod)
{
    try {
        const auto count = [&](const TTblInfo& info) {
            const TTblField* inwField = info.FindField(QStringLiteral("INW"));
            const TTblField* codField = info.FindField(QStringLiteral("COD"));
            if (!inwField || !codField) throw Exception(T(OCCardText::NoCardTable) + info.Alias);
            TQuery q;
            q.DatabaseName = info.Database;
            QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true) +
                          QStringLiteral(" WHERE ") + SqlIdentifier(inwField->FieldName, info.ServerKind) + QStringLiteral(" = :INW");
            if (cod > 0) sql += QStringLiteral(" AND ") + SqlIdentifier(codField->FieldName, info.ServerKind) + QStringLiteral(" <> :COD");
            q.SQL << sql;
            q.ParamByName(QStringLiteral("INW")).SetAsString(inw);
            if (cod > 0) q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
            q.Open();
            return q.Fields()[0].AsInteger();
        };
        TTblInfo scratch;
        const TTblInfo* own = XTable(&dataSet) ? &XTable(&dataSet)->TblInfo() : nullptr;
        if (!own) {
            if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_NOM"), scratch)) throw Exception(T(OCCardText::NoCardTable) + QStringLiteral("OC_NOM"));
            own = &scratch;
        }
        bool duplicate = count(*own) > 0;
        if (!duplicate && own->Alias.compare(QStringLiteral("OC_NOM"), Qt::CaseInsensitive) != 0) {
            TTblInfo nom;
            if (!GetTblMan()->GetTblInfo(QStringLiteral("OC_NOM"), nom)) throw Exception(T(OCCardText::NoCardTable) + QStringLiteral("OC_NOM"));
            duplicate = count(nom) > 0;
        }
        if (duplicate) {
            Warn(OCCardText::InwDuplicate);
            return false;
        }
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        errorText = e.Message();
        return false;
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
        return false;
    }
}

bool CheckCardRequiredFields(TOCCardFormState& state, TMasOb& places)
{
    bool result = true;
    const QString inw = PlaceText(places, "_FIELDS@INW");
    if (inw.isEmpty()) {
        Warn(OCCardText::NeedInw);
        result = false;
    } else if (state.RegTable && inw != TextOf(*state.RegTable, "INW")) {
        QString error;
        if (!CheckInwDuplicate(inw, *state.RegTable, error, IntOf(*state.RegTable, "COD"))) {
            // A check that could not run says why.
            if (!error.isEmpty()) GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), error, mbOK, mrOk);
            result = false;
        }
    }
    // The department and the responsible person are those of their reference books; each
    // check shows its own refusal.
    if (result) {
        QString department = PlaceText(places, "_FIELDS@OTDEL");
        if (!department.isEmpty() && places.FindMesto(QStringLiteral("_FIELDS@OTDEL")) &&
            !CheckDepartmentCode(department, true))
            result = false;
    }
    if (result && GetTblMan()->FindItem(QStringLiteral("KADRY"))) {
        TMValue person(PlaceText(places, "_FIELDS@MOL"));
        if (!person.AsString().isEmpty() && places.FindMesto(QStringLiteral("_FIELDS@MOL")) &&
            !CheckRefCode(QStringLiteral("KADRY"), QStringLiteral("TAB_N"), QString::fromUtf16(OCCardText::UnknownPerson), person, 1))
            result = false;
    }
    if (result && !PlaceText(places, "_FIELDS@N_PERV").isEmpty()) {
        const struct {
            const char* place;
            const char16_t* text;
        } needed[] = {{"_FIELDS@SROC_PI", OCCardText::NeedUsefulLife},
                      {"_FIELDS@N_GR", OCCardText::NeedAmortGroup},
                      {"_FIELDS@N_METOD", OCCardText::NeedTaxMethod}};
        // The tax method 0 is the linear one: the method is missing only where none is stored.
        const auto missing = [&](const char* name) {
            if (!PlaceText(places, name).isEmpty()) return false;
            if (qstrcmp(name, "_FIELDS@N_METOD") != 0 || !state.CardTable) return true;
            const TField* f = FieldOf(*state.CardTable, QStringLiteral("N_METOD"));
            return !f || f->IsNull();
        };
        for (const auto& n : needed)
            if (missing(n.place)) {
                Warn(n.text);
                result = false;
                break;
            }
    }
    const double bonus = PlaceNumber(places, "_FIELDS@N_AMORT");
    if (bonus > 0 && result && PlaceNumber(places, "_FIELDS@N_AMNI_K") == 0)
        places.SetValueShow(QStringLiteral("_FIELDS@N_AMNI_K"), TMValue(bonus));
    return result;
}

void OCCardBeforeOpen(TOCCardFormState& state, TDataSet& dataSet)
{
    auto* card = dynamic_cast<TXTable*>(&dataSet);
    if (!card) return;
    card->UpdateMode = upWhereKeyOnly;
    const int cod = state.RegTable ? IntOf(*state.RegTable, "COD") : 0;
    if (cod <= 0) return;
    // The working copy holds the card alone.
    ExecScriptByAlias(kCardsGroup + QStringLiteral("ZAP_") + card->TblAlias(), {TMacroValue(card->TblInfo().PhysicalName)},
                      nullptr, {QString::number(cod)});
}

void PrepareCardTable(TOCCardFormState& state, TXTable& card)
{
    if (card.Active()) card.Close();
    TDataSet* reg = state.RegTable;
    const int cod = reg ? IntOf(*reg, "COD") : 0;
    if (!card.FTempMode) {
        // Every card form works on a copy of its own: two forms (two users) never empty each
        // other's working rows. The copy has no counter of its own; its rows are the card's.
        card.BeforeOpen = [&state](TDataSet& dataSet) { OCCardBeforeOpen(state, dataSet); };
        if (card.FTempKeyField.isEmpty()) card.FTempKeyField = QStringLiteral("COD");
        // The next form of the same card table takes the copy over, emptied: opening a card
        // changes no structure.
        card.FKeepTempCopy = true;
        card.SetTempMode(true);
    }
    card.Open();
    // The register is written by the card's own store: the copy is dropped at closing, never
    // written back over the table it was made from.
    card.BeforeClose = nullptr;
    if (reg && reg->State() == dsInsert) {
        // A new card: no row of its own yet; its first row is the register row being added.
        if (!(card.Bof() && card.Eof()) && cod <= 0) {
            for (card.First(); !card.Eof();) card.Delete();
        }
        card.Append();
        {
            TLookupFieldsRemover lookups(&card);
            CopyFields(*reg, card, false, QString());
            int docType = 0;
            const int oper = DefaultMoveOper(QStringLiteral("ПОСТ"), &docType);
            if (TField* f = FieldOf(card, QStringLiteral("OPER_POST"))) SetFieldValue(*f, oper ? TMValue(oper) : TMValue(), true);
            if (TField* f = FieldOf(card, QStringLiteral("TYP_POST"))) SetFieldValue(*f, docType > 0 ? TMValue(docType) : TMValue(), true);
            PostWithoutEvents(card);
        }
        card.First();
    }
    if (auto& remember = OCCardSeams().RememberCardValues) remember(card);
}

void WriteCardBack(TOCCardFormState& state, TXTable& card)
{
    TDataSet* reg = state.RegTable;
    if (!reg) return;
    if (state.NewCard && reg->State() != dsInsert) reg->Append();
    // PROD_NAME of a vehicle is its make and number. Every working table has the two fields
    // (they are the register's), so a card with neither keeps the name it was given.
    const QString make = TextOf(card, "MARKA_SH"), number = TextOf(card, "GOSNOM");
    if (FieldOf(card, QStringLiteral("MARKA")) && FieldOf(card, QStringLiteral("GOSNOM")) && FieldOf(card, QStringLiteral("PROD_NAME")) &&
        !(make.isEmpty() && number.isEmpty())) {
        const QString name = make + QStringLiteral(", ") + number;
        if (!Editing(card)) card.Edit();
        SetFieldValue(*FieldOf(card, QStringLiteral("PROD_NAME")), TMValue(name), true);
        PostWithoutEvents(card);
    }
    if (!state.NewCard) {
        // A changed inventory number goes into the card's rows of the other tables.
        if (auto& apply = OCCardSeams().ApplyCardToOCTables)
            if (IntOf(*reg, "COD") != 0 && TextOf(*reg, "INW") != TextOf(card, "INW"))
                apply(card, FieldOf(card, QStringLiteral("INW")), false);
        state.CardCod = IntOf(card, "COD");
        ExecScriptByAlias(kCardsGroup + QStringLiteral("UPD_OC_NOMTMP"), {TMacroValue(card.TblInfo().PhysicalName)}, nullptr,
                          {QString::number(state.CardCod)});
    } else {
        CopyFields(card, *reg, true, QStringLiteral("COD"), true);
        TLookupFieldsRemover lookups(XTable(reg));
        reg->Post();
    }
    state.CardCod = IntOf(*reg, "COD");
    card.First();
    if (!Editing(card)) card.Edit();
    if (TField* f = FieldOf(card, QStringLiteral("COD"))) SetFieldValue(*f, TMValue(state.CardCod), true);
    PostWithoutEvents(card);
    if (auto& setup = OCCardSeams().SetupCardMoveGrids) setup(state);
    MirrorIntoGroupTable(state, card);
}

TXTransaction::TNesting JoinCardFormTransaction(TOCCardFormState& state, const TDataSet& table)
{
    if (!state.Open || !state.Form || &table != state.CardTable) return TXTransaction::TNesting::None;
    state.Form->JoinCardTransaction();
    return TXTransaction::TNesting::Savepoint;
}

TOCCardSeams& OCCardSeams()
{
    static TOCCardSeams seams;
    return seams;
}

namespace {
TOCOpenCard* g_openCard = nullptr;
}

TOCOpenCard* OpenCard() { return g_openCard; }

TOCCardFormState* OpenCardFormState()
{
    TOCCardFormState* state = g_openCard ? &g_openCard->State() : nullptr;
    return state && state->Open ? state : nullptr;
}

TOpenCardHandle::TOpenCardHandle(TOCOpenCard& card) : before_(std::exchange(g_openCard, &card)) {}
TOpenCardHandle::~TOpenCardHandle() { g_openCard = before_; }

bool AskSaveNewCardOfForm(TOCCardFormState&)
{
    TOCOpenCard* card = OpenCard();
    return card ? card->AskSaveNewCard() : true;
}

void StoreCard(TOCCardFormState& state, TXTable& card, TMasOb& places)
{
    if (auto* caller = XTable(state.CallerTable); caller && caller->FViewOnly) throw Exception(T(OCDispatchText::ReadOnly));
    TDataSet* reg = state.RegTable;
    const bool wasNew = state.NewCard;
    // Inside the card form's transaction (movements written from the form wait there for the
    // card) the store is a part of it of its own, undone alone when it fails.
    TXTransaction transaction(card.TblInfo().Database.isEmpty() ? QStringLiteral("TRAMIN") : card.TblInfo().Database,
                              TXTransaction::TNesting::Savepoint);
    transaction.Start();
    try {
        // The working row's own AfterPost is the write-back; it runs inside this transaction.
        places.StoreToTable();
        if (Editing(card)) card.Post();
        WriteCardBack(state, card);
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        // The rows as the database holds them again; the form keeps what the user typed.
        state.NewCard = wasNew;
        try {
            if (Editing(card)) card.Cancel();
            if (reg && Editing(*reg) && !wasNew) reg->Cancel();
            card.Refresh();
            if (reg && !wasNew) RefreshCurrentRecord(*reg);
        } catch (const std::exception&) {
        }
        throw;
    }
    if (wasNew) {
        places.SetValueShow(QStringLiteral("_FIELDS@COD"), TMValue(QString::number(state.CardCod)));
        state.NewCard = false;
    } else if (reg) {
        RefreshCurrentRecord(*reg);
    }
    state.RefreshRegister = true;
}

void UpdateCardDocuments(TOCCardFormState& state)
{
    if (!state.Doks) return;
    const QString cod = state.RegTable ? QString::number(IntOf(*state.RegTable, "COD")) : QString();
    for (int i = 0; i < state.Doks->Count(); ++i) {
        const CardDok& d = *state.Doks->Item(i);
        try {
            ExecQueryByAlias(QStringLiteral("Для документов ОС.UPDATE_AKT"), {}, nullptr,
                             {cod, d.OperCod, d.OsnType, d.OsnNumber, d.OsnDate, d.OsnId});
        } catch (const EAbort&) {
        } catch (const std::exception&) {
            // One document that cannot be updated does not keep the others from it.
        }
    }
    state.Doks = std::make_shared<TCardDoks>();
}
