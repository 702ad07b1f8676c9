#include "fixedassets/movements/move_chain.h"
#include "fixedassets/movements/move_card_form.h"

#include "common/app_exception.h"
#include "common/mdate.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "formula/descript.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/xtable_texts.h"
#include "tables/xtransaction.h"
#include "tableforms/mas_ob.h"
#include "fixedassets/oc_card_values.h"
#include "platform/db/field.h"

#include <QSet>

#include <cmath>
#include <unordered_map>
#include <optional>

const TMoveCardPair kMoveCardFieldMap[kMoveCardPairCount] = {
    {"OTDEL", "OTDEL", "OTDEL"},         {"OTD_OLD", "OTD_OLD", "OTD_OLD"},      {"CONS", "CONS", "OC_CHECK"},
    {"MOL", "MOL", "MOL"},               {"SUBCOD", "SUBCOD", "SUBCOD"},         {"SUBCOD_OLD", "SUBCOD_OLD", "SUBCOD_OLD"},
    {"E_CTOIM", "CTOIM", "CTOIM"},       {"E_IZNOC", "S_IZNOC", "S_IZNOC"},      {"E_CTOIV", "CTOIV", "CTOIV"},
    {"E_IZNOV", "S_IZNOV", "S_IZNOV"},   {"E_CTOIM_N", "N_PERV_K", "N_PERV_K"},  {"E_CTOIM_N", "N_PERV", "N_PERV"},
    {"E_CTOIM_N", "N_OST_K", "N_OST_K"}, {"KOL", "KOL", "KOL"},
};

const char* const kWatchedMoveFields[kWatchedMoveFieldCount] = {
    "OPER_DATE", "OTDEL",   "OTD_OLD", "CONS",     "MOL",       "MOL_OLD", "E_CTOIM", "E_CTOIV",
    "E_IZNOC",   "E_IZNOV", "C_CHANGE", "E_CTOIM_N", "LEADER", "SUBCOD",  "SUBCOD_OLD",
};

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }
QString U(const char16_t* text) { return QString::fromUtf16(text); }

QVariant Get(const TMoveRecord& r, const QString& alias)
{
    const QVariant* v = r.Find(alias);
    return v ? *v : QVariant();
}
QVariant Get(const TMoveRecord& r, const char* alias) { return r.Value(alias); }

QDate DateOf(const TMoveRecord& r) { return Get(r, "OPER_DATE").toDate(); }
TMDate MDate(const QDate& d) { return d.isValid() ? TMDate(FromQDate(d), false) : TMDate(); }
int Decimals(const TTblField* f) { return f && f->Decimals > 0 ? f->Decimals : 2; }
double Money(double v, const TTblField* f) { return RoundSum(v, Decimals(f), 0); }

// Whether two values of a field are the same as stored.
bool Same(const QVariant& a, const QVariant& b, int kind)
{
    if (kind == TblKind::Character) {
        // Compared trimmed on the right; a text held as text is not copied.
        auto text = [](const QVariant& v, QString& held) -> QStringView {
            if (v.isNull()) return {};
            QStringView s;
            if (v.typeId() == QMetaType::QString) {
                s = *static_cast<const QString*>(v.constData());
            } else {
                held = v.toString();
                s = held;
            }
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            return s;
        };
        QString heldA, heldB;
        return text(a, heldA) == text(b, heldB);
    }
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (kind == TblKind::Number) return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

int MoveSetting(const char16_t* key)
{
    const TDescript* d = GetOCSettings().Find(3, U(key));
    return d ? d->Value.AsInteger() : 0;
}

bool Watched(const char* field)
{
    for (const char* w : kWatchedMoveFields)
        if (qstrcmp(w, field) == 0) return true;
    return false;
}

// The described fields by upper-case alias, looked up once per run.
class TFieldMap {
public:
    explicit TFieldMap(const TTblInfo& info)
    {
        for (int i = 0; i < info.Fields.Count(); ++i)
            if (const TTblField* f = info.Fields.GetItem(i)) fields_.emplace(f->Alias.toUpper(), f);
    }
    const TTblField* Find(const QString& alias) const
    {
        const auto it = fields_.find(alias);
        return it == fields_.end() ? nullptr : it->second;
    }
    // The field of a slot of the record's layout, found once per layout and slot.
    const TTblField* Find(const TMoveRecord& r, int slot) const
    {
        if (r.Layout() != layout_.get()) {
            // Held, so that no other layout takes its address while the map knows its slots.
            layout_ = r.SharedLayout();
            bySlot_.clear();
        }
        if (size_t(slot) >= bySlot_.size()) bySlot_.resize(size_t(slot) + 1, {false, nullptr});
        auto& [known, field] = bySlot_[size_t(slot)];
        if (!known) {
            field = Find(r.AliasAt(slot));
            known = true;
        }
        return field;
    }

private:
    std::map<QString, const TTblField*> fields_;
    mutable std::shared_ptr<const TMoveLayout> layout_;
    mutable std::vector<std::pair<bool, const TTblField*>> bySlot_;
};

// The field map of a view's shared description, made once while that copy lives; `own` holds
// one made for a view without it.
const TFieldMap& FieldMapOf(const std::shared_ptr<const TTblInfo>& shared, const TTblInfo& info,
                            std::optional<TFieldMap>& own)
{
    if (!shared) return own.emplace(info);
    static std::pair<std::weak_ptr<const TTblInfo>, std::unique_ptr<TFieldMap>> kept[2];
    for (auto& [held, map] : kept)
        if (map && !held.expired() && held.lock() == shared) return *map;
    // The older of the two goes.
    std::swap(kept[0], kept[1]);
    kept[0].first = shared;
    kept[0].second = std::make_unique<TFieldMap>(*shared);
    return *kept[0].second;
}

// The fields of `now` that differ from `before`, among the described ones.
QStringList ChangedFields(const TFieldMap& info, const TMoveRecord& before, const TMoveRecord& now)
{
    QStringList out;
    const bool shared = before.Layout() == now.Layout();
    for (int i = 0; i < now.Slots(); ++i) {
        if (!now.Holds(i)) continue;
        const TTblField* f = info.Find(now, i);
        if (!f) continue;
        const QString& alias = now.AliasAt(i);
        static const QVariant kNone;
        const QVariant* old = &kNone;
        if (shared) {
            if (i < before.Slots() && before.Holds(i)) old = &before.At(i);
        } else if (const QVariant* v = before.Find(alias)) {
            old = v;
        }
        if (!Same(*old, now.At(i), f->Kind)) out << alias;
    }
    return out;
}

// The value a field takes in a data set: an empty value is written as NULL.
void SetDataSetField(TField& field, int kind, const QVariant& value)
{
    if (IsBlankValue(value)) {
        field.Clear();
    } else if (kind == TblKind::Number) {
        field.SetAsFloat(value.toDouble());
    } else if (kind == TblKind::Date) {
        field.SetAsDateTime(FromQDate(value.toDate()));
    } else {
        field.SetAsString(value.toString());
    }
}

// A card field written by the movement rules: what they write is theirs and starts none of the
// card's change events.
void SetCardField(TField& field, int kind, const QVariant& value)
{
    std::function<void(TField&)> onChange = std::move(field.OnChange);
    field.OnChange = nullptr;
    try {
        SetDataSetField(field, kind, value);
    } catch (...) {
        field.OnChange = std::move(onChange);
        throw;
    }
    field.OnChange = std::move(onChange);
}

QVariant FieldValue(const TField& field, int kind)
{
    if (field.IsNull()) return {};
    if (kind == TblKind::Date) return ToQDate(field.AsDateTime());
    if (kind == TblKind::Number) return field.AsFloat();
    return field.AsString();
}

// The card form closed: one transaction per database (the caller's when one is open), each
// row and the card by an UPDATE keyed by ID or COD that also requires the values read
// before, so that a row another user changed meanwhile is not overwritten.
class TSqlMoveWriter final : public TMoveWriter {
public:
    TSqlMoveWriter(const TTblInfo& moveInfo, const TTblInfo& nomInfo)
        : moveTx_(moveInfo.Database), nomTx_(nomInfo.Database)
    {
    }
    // The view's descriptions: their shared copies let the statement a table ran last serve
    // the writers that come after this one.
    explicit TSqlMoveWriter(const TNomStruct& view) : TSqlMoveWriter(view.MoveInfo(), view.NomInfo())
    {
        shared_[0] = view.SharedMoveInfo();
        shared_[1] = view.SharedNomInfo();
    }
    void Begin() override
    {
        moveTx_.Start();
        nomTx_.Start();
    }
    void WriteRow(const TTblInfo& info, const TMoveRecord& before, const TMoveRecord& row,
                  const QStringList& fields) override
    {
        Update(info, "ID", int(Get(row, "ID").toDouble()), before, row, fields);
    }
    void WriteCard(const TTblInfo& info, int cod, const TMoveRecord& before, const TMoveRecord& card,
                   const QStringList& fields) override
    {
        Update(info, "COD", cod, before, card, fields);
    }
    void Commit() override
    {
        nomTx_.Commit();
        moveTx_.Commit();
    }
    void Rollback() override
    {
        if (nomTx_.IsStarted()) nomTx_.Rollback();
        if (moveTx_.IsStarted()) moveTx_.Rollback();
    }

private:
    // One prepared statement per table, list of fields and pattern of empty old values,
    // bound again for each row. On SQLite it runs through the statements the connection keeps
    // by their text, its values bound by place; elsewhere through its query.
    void Update(const TTblInfo& info, const char* key, int keyValue, const TMoveRecord& before,
                const TMoveRecord& values, const QStringList& fields)
    {
        if (fields.isEmpty()) return;
        if (auto& hook = GetMoveContext().BeforeWrite) hook(info.Alias, keyValue);
        const TStatementText& st = StatementFor(info, key, before, fields);
        // A missing name is reported by the query as anywhere else.
        TDatabase* db = st.database.isEmpty() ? nullptr : Session().OpenDatabase(st.database);
        if (db && !db->Connected()) db->Open();
        int rows = 0;
        if (db && db->ServerKind() == skLocal) {
            // The values as the query's parameters would give them to the server.
            std::vector<QVariant>& binds = keptBinds_;
            binds.clear();
            params_.resize(2 * st.fields.size());
            for (size_t i = 0; i < st.fields.size(); ++i) {
                const TStatementField& sf = st.fields[i];
                TParam& p = params_[i];
                SetBoundParam(p, sf.kind, BlankForKind(sf.kind, Get(values, sf.alias)));
                binds.push_back(ToStoredValue(p.Value(), p.DataType, skLocal));
            }
            binds.emplace_back(keyValue);
            for (size_t i = 0; i < st.fields.size(); ++i) {
                const TStatementField& sf = st.fields[i];
                if (sf.oldParam.isEmpty()) continue;
                TParam& p = params_[st.fields.size() + i];
                SetBoundParam(p, sf.kind, Get(before, sf.alias));
                binds.push_back(ToStoredValue(p.Value(), p.DataType, skLocal));
            }
            if (!db->ExecuteKept(st.kept, binds, st.shown, rows)) rows = RunQuery(st, keyValue, before, values);
        } else {
            rows = RunQuery(st, keyValue, before, values);
        }
        if (rows != 1) throw Exception(QString::fromUtf16(XTableText::RecordChanged));
    }

    struct TStatementField {
        QString alias;
        int kind;          // TblKind
        QString oldParam;  // empty: the old value was empty
        QString param;
    };
    // What a statement is made of: its texts and fields depend only on the description's
    // table, key and fields, so they are kept for the program and made once per such text.
    struct TStatementText {
        QString database;
        // The fields written and their empty old values.
        QStringList written;
        std::vector<char> empties;
        QStringList sql;
        std::vector<TStatementField> fields;
        // SQLite: the statement with its values by place and the text errors name.
        QString kept;
        QString shown;
    };

    // Runs the statement through this writer's query of its text; the rows it changed.
    int RunQuery(const TStatementText& st, int keyValue, const TMoveRecord& before, const TMoveRecord& values)
    {
        std::unique_ptr<TQuery>& query = queries_[&st];
        if (!query) {
            query = std::make_unique<TQuery>();
            query->DatabaseName = st.database;
            query->SQL = st.sql;
            query->Prepare();
        }
        std::vector<TBoundValue>& binds = binds_;
        binds.clear();
        for (const TStatementField& sf : st.fields) {
            binds.push_back({sf.param, sf.kind, BlankForKind(sf.kind, Get(values, sf.alias))});
            if (!sf.oldParam.isEmpty()) binds.push_back({sf.oldParam, sf.kind, Get(before, sf.alias)});
        }
        BindValues(*query, binds);
        query->ParamByName(L("KEY_VALUE")).SetAsInteger(keyValue);
        query->ExecSQL();
        return query->RowsAffected();
    }

    // The texts made so far, by everything they were made from; never destroyed (a text is
    // small and the kinds of statement few).
    static std::unordered_map<QString, std::unique_ptr<const TStatementText>>& Texts()
    {
        static auto* texts = new std::unordered_map<QString, std::unique_ptr<const TStatementText>>;
        return *texts;
    }

    // This writer's queries of the texts it ran through one (other servers), the statement
    // run last (the rows of a chain mostly write the same fields with the same empty old
    // values: its text is taken again without making its key) and its working values.
    std::unordered_map<const TStatementText*, std::unique_ptr<TQuery>> queries_;
    const TStatementText* last_ = nullptr;
    const TTblInfo* lastInfo_ = nullptr;
    // The shared descriptions of the view written for (null without them) and, for each, the
    // statement run last by any writer: a shared copy is never changed, and held here its
    // address stands for no other description.
    std::shared_ptr<const TTblInfo> shared_[2];
    struct TLastRun {
        std::shared_ptr<const TTblInfo> info;
        const TStatementText* text = nullptr;
    };
    static TLastRun& LastRun(int which)
    {
        static TLastRun last[2];
        return last[which];
    }
    std::vector<char> empties_;
    std::vector<TParam> params_;
    std::vector<QVariant> keptBinds_;
    std::vector<TBoundValue> binds_;

    // The statement of a table, its fields and their empty old values.
    const TStatementText& StatementFor(const TTblInfo& info, const char* key, const TMoveRecord& before,
                                       const QStringList& fields)
    {
        std::vector<char>& empties = empties_;
        empties.resize(size_t(fields.size()));
        for (qsizetype i = 0; i < fields.size(); ++i) empties[size_t(i)] = Get(before, fields[i]).isNull() ? 1 : 0;
        if (last_ && lastInfo_ == &info && last_->empties == empties && last_->written == fields) return *last_;
        int which = -1;
        for (int i = 0; i < 2; ++i)
            if (shared_[i] && shared_[i].get() == &info) which = i;
        if (which >= 0) {
            const TLastRun& run = LastRun(which);
            if (run.text && run.info == shared_[which] && run.text->empties == empties && run.text->written == fields) {
                last_ = run.text;
                lastInfo_ = &info;
                return *last_;
            }
        }
        const int kind = info.EffectiveServerKind();
        const QString keyColumn = SqlIdentifier(info.FieldNameByAlias(L(key)), kind);
        // Everything the texts are made of: the database, table and key, and each field's
        // alias, name, kind and whether its old value is empty.
        QString cacheKey;
        cacheKey.reserve(info.Database.size() + info.PhysicalName.size() + keyColumn.size() + 24 * fields.size() + 8);
        cacheKey += info.Database;
        cacheKey += u'|';
        cacheKey += info.PhysicalName;
        cacheKey += u'|';
        cacheKey += QString::number(kind);
        cacheKey += u'|';
        cacheKey += keyColumn;
        std::vector<const TTblField*> described;
        described.reserve(size_t(fields.size()));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const TTblField* f = info.FindField(fields[i]);
            described.push_back(f);
            cacheKey += u'|';
            cacheKey += fields[i];
            if (!f) continue;
            cacheKey += u'=';
            cacheKey += f->FieldName;
            cacheKey += u':';
            cacheKey += QString::number(f->Kind);
            cacheKey += empties[size_t(i)] ? u'0' : u'1';
        }
        auto& texts = Texts();
        auto it = texts.find(cacheKey);
        if (it == texts.end()) {
            auto st = std::make_unique<TStatementText>();
            QString set, where, setKept, whereKept;
            std::vector<TBoundValue> setBinds;
            where = keyColumn + L(" = :KEY_VALUE");
            whereKept = keyColumn + L(" = ?");
            for (qsizetype i = 0; i < fields.size(); ++i)
                if (const TTblField* f = described[size_t(i)]) {
                    AppendSetPair(*f, kind, QVariant(), set, setBinds);
                    const QString column = SqlIdentifier(f->FieldName, kind);
                    if (!setKept.isEmpty()) setKept += L(", ");
                    setKept += column + L(" = ?");
                    const bool wasNull = empties[size_t(i)] != 0;
                    const QString old = L("o") + QString::number(st->fields.size());
                    where += L(" AND ") + column + (wasNull ? L(" IS NULL") : L(" = :") + old);
                    whereKept += L(" AND ") + column + (wasNull ? L(" IS NULL") : L(" = ?"));
                    st->fields.push_back({fields[i], f->Kind, wasNull ? QString() : old, setBinds.back().Name});
                }
            const QString table = SqlIdentifier(info.PhysicalName, kind, true);
            st->sql = QStringList{L("UPDATE ") + table, L(" SET ") + set, L("WHERE ") + where};
            st->shown = st->sql.join(u'\n');
            st->kept = L("UPDATE ") + table + L("\n SET ") + setKept + L("\nWHERE ") + whereKept;
            st->database = info.Database;
            st->written = fields;
            st->empties = empties;
            it = texts.emplace(cacheKey, std::move(st)).first;
        }
        last_ = it->second.get();
        lastInfo_ = &info;
        if (which >= 0) LastRun(which) = {shared_[which], last_};
        return *last_;
    }
    TXTransaction moveTx_;
    TXTransaction nomTx_;
};

// The card form open: the rows are edited and posted in the form's movement data set, the
// card's fields are set in its working table and places (the form saves the card), all in
// the one transaction of the form's database. A rollback reads the rows again and gives the
// card's fields and places back their values.
class TFormMoveWriter final : public TMoveWriter {
public:
    TFormMoveWriter(const TNomStruct& view, const QString& operType)
        : view_(view), operType_(operType.trimmed()), moveTx_(view.MoveInfo().Database), nomTx_(view.NomInfo().Database)
    {
    }
    void Begin() override
    {
        moveTx_.Start();
        nomTx_.Start();
    }
    void WriteRow(const TTblInfo& info, const TMoveRecord&, const TMoveRecord& row, const QStringList& fields) override
    {
        if (fields.isEmpty()) return;
        const int id = int(Get(row, "ID").toDouble());
        if (auto& hook = GetMoveContext().BeforeWrite) hook(info.Alias, id);
        TDataSet& ds = *view_.MoveSet;
        if (!LocateId(ds, info, id)) throw Exception(QString::fromUtf16(XTableText::RecordChanged));
        TMoveHandlers guard(ds);
        EditWithoutEvents(ds);
        rowsTouched_ = true;
        try {
            for (const QString& alias : fields)
                if (const TTblField* f = info.FindField(alias))
                    if (TField* field = ds.FindField(f->FieldName)) SetDataSetField(*field, f->Kind, Get(row, alias));
            PostWithoutEvents(ds);
        } catch (...) {
            ds.Cancel();
            throw;
        }
    }
    void WriteCard(const TTblInfo& info, int cod, const TMoveRecord&, const TMoveRecord& card,
                   const QStringList& fields) override
    {
        if (fields.isEmpty()) return;
        if (auto& hook = GetMoveContext().BeforeWrite) hook(info.Alias, cod);
        TDataSet& ds = *view_.CardSet;
        TMoveHandlers guard(ds);
        if (ds.State() != dsEdit && ds.State() != dsInsert) {
            EditWithoutEvents(ds);
            cardEdited_ = true;
        }
        for (const QString& alias : fields) {
            const TTblField* f = info.FindField(alias);
            TField* field = f ? ds.FindField(f->FieldName) : nullptr;
            if (!field) continue;
            cardOld_.push_back({field, f->Kind, FieldValue(*field, f->Kind)});
            SetCardField(*field, f->Kind, Get(card, alias));
            SetPlace(alias, Get(card, alias));
        }
    }
    void Commit() override
    {
        nomTx_.Commit();
        moveTx_.Commit();
        if (!cardOld_.empty() && view_.Form) view_.Form->ChangedByMoves();
    }
    void Rollback() override
    {
        if (nomTx_.IsStarted()) nomTx_.Rollback();
        if (moveTx_.IsStarted()) moveTx_.Rollback();
        TDataSet& moves = *view_.MoveSet;
        if (moves.State() == dsEdit || moves.State() == dsInsert) moves.Cancel();
        if (rowsTouched_) {
            TMoveHandlers guard(moves);
            moves.Refresh();
        }
        for (auto it = cardOld_.rbegin(); it != cardOld_.rend(); ++it) SetCardField(*it->field, it->kind, it->value);
        if (cardEdited_) view_.CardSet->Cancel();
        for (auto it = placesOld_.rbegin(); it != placesOld_.rend(); ++it) it->first->SetValue(it->second);
    }

private:
    static bool LocateId(TDataSet& ds, const TTblInfo& info, int id)
    {
        TField* key = ds.FindField(info.FieldNameByAlias(L("ID")));
        if (!key) return false;
        if (!key->IsNull() && int(key->AsFloat()) == id) return true;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!key->IsNull() && int(key->AsFloat()) == id) return true;
        return false;
    }
    // The form's place of a card field of the map's first six pairs or its quantity; the
    // person and the group stay as they are after a disposal.
    void SetPlace(const QString& cardField, const QVariant& value)
    {
        if (!view_.Places) return;
        for (int i = 0; i < kMoveCardPairCount; ++i) {
            const TMoveCardPair& pair = kMoveCardFieldMap[i];
            if (!(i <= 5 || i == 13) || cardField != MoveName(pair.CardField)) continue;
            const QString place = L(pair.Place);
            if (operType_ == U(u"ВЫБ") && (place == L("MOL") || place == L("SUBCOD"))) return;
            TMesto* m = view_.Places->FindMesto((i == 2 ? L("OC@") : L("_FIELDS@")) + place);
            if (!m) return;
            placesOld_.emplace_back(m, m->Value);
            if (i == 2)
                m->SetValue(TMValue(int(value.toDouble())));
            else
                m->SetValue(PlaceValue(m->Value, value));
            return;
        }
    }
    static TMValue PlaceValue(const TMValue& like, const QVariant& value)
    {
        if (IsBlankValue(value)) {
            TMValue v = like;
            v.EmptyOfType(like.Type());
            return v;
        }
        if (value.typeId() == QMetaType::QDate) return TMValue(FromQDate(value.toDate()));
        if (value.typeId() == QMetaType::Double) {
            if (like.Type() == vtInteger) return TMValue(int(value.toDouble()));
            return TMValue(value.toDouble());
        }
        return TMValue(value.toString());
    }

    struct TOldField {
        TField* field;
        int kind;
        QVariant value;
    };
    const TNomStruct& view_;
    QString operType_;
    TXTransaction moveTx_;
    TXTransaction nomTx_;
    bool rowsTouched_ = false;
    bool cardEdited_ = false;
    std::vector<TOldField> cardOld_;
    std::vector<std::pair<TMesto*, TMValue>> placesOld_;
};

// --- the card ---

// The described field of one of the rules' fixed aliases, found once per shared description
// (`which` tells the card's description from the movements').
const TTblField* FixedField(const std::shared_ptr<const TTblInfo>& shared, const TTblInfo& info, int which,
                            const char* alias)
{
    if (!shared) return info.FindField(MoveName(alias));
    static struct {
        std::weak_ptr<const TTblInfo> info;
        const TTblInfo* at = nullptr;
        std::unordered_map<const void*, const TTblField*> fields;
    } kept[2];
    auto& k = kept[which];
    // The copy known while it lives (no shared pointer made to compare it).
    if (k.info.expired() || k.at != shared.get()) {
        k.fields.clear();
        k.info = shared;
        k.at = shared.get();
    }
    auto it = k.fields.find(alias);
    if (it == k.fields.end()) it = k.fields.emplace(alias, shared->FindField(MoveName(alias))).first;
    return it->second;
}

// The card's residual values worked out by their rules from its cost and wear, for the rules
// `takes` accepts.
template <class Takes>
void FollowResiduals(const TNomStruct& view, const TTblInfo& ni, TMoveRecord& card, Takes takes)
{
    for (const TCardFollowRule& rule : kCardFollowRules) {
        if (!IsResidualRule(rule) || !takes(rule)) continue;
        const TTblField* t = FixedField(view.SharedNomInfo(), ni, 0, rule.Target);
        if (!t || !card.Find(rule.Target)) continue;
        const std::optional<double> v = CardFollowValue(rule, [&](const char* alias) -> std::optional<double> {
            const QVariant* x = card.Find(alias);
            if (!x) return std::nullopt;
            return x->isNull() ? 0.0 : x->toDouble();
        });
        if (v) card[MoveName(rule.Target)] = Money(*v, t);
    }
}

// A revaluation changes the card's cost and wear alone, and its cancellation gives back what
// stood before it: the values after revaluation from its row, or on deletion the row's values
// before it. Nothing else of the card is planned again (the card's other fields, its wear of
// the month, a NULL left as a NULL); a residual value follows only where its cost or wear
// changed. An empty amount and a zero are the same amount here.
bool PlanRevaluedCard(const TNomStruct& view, const std::vector<TMoveRecord>& rows, TMoveRecord& card)
{
    static const char* const kCard[] = {"CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV"};
    static const char* const kAfter[] = {"E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV"};
    // The positions of the values before the row in the deletion's snapshot.
    static const int kBefore[] = {5, 6, 7, 8};
    const TMoveContext& ctx = GetMoveContext();
    std::array<QVariant, 4> values;
    if (ctx.Rule.Deleting) {
        for (size_t i = 0; i < values.size(); ++i) values[i] = ctx.Rule.Snapshot[size_t(kBefore[i])];
    } else {
        static const QString kReval = U(u"ПЕРЕОЦ");
        const TMoveRecord* row = nullptr;
        for (const TMoveRecord& r : rows)
            if (RecordText(r, "OPER_TYPE").trimmed() == kReval) row = &r;
        if (!row) return false;
        for (size_t i = 0; i < values.size(); ++i) values[i] = Get(*row, kAfter[i]);
    }
    const TTblInfo& ni = view.NomInfo();
    const auto amount = [](const QVariant* v) { return !v || IsBlankValue(*v) ? 0.0 : v->toDouble(); };
    QSet<QString> changed;
    for (size_t i = 0; i < values.size(); ++i) {
        const TTblField* t = FixedField(view.SharedNomInfo(), ni, 0, kCard[i]);
        if (!t) continue;
        const QString& target = MoveName(kCard[i]);
        const double value = Money(IsBlankValue(values[i]) ? 0.0 : values[i].toDouble(), t);
        if (Money(amount(card.Find(target)), t) == value) continue;
        card[target] = value;
        changed.insert(target);
    }
    FollowResiduals(view, ni, card, [&](const TCardFollowRule& rule) {
        return changed.contains(MoveName(rule.From)) || changed.contains(MoveName(rule.Less));
    });
    return true;
}

// The card as its rows say it should be; false when nothing is to be written.
bool PlanCard(const TNomStruct& view, const std::vector<TMoveRecord>& rows, int cardCode, const QString& operType,
              TMoveRecord& card)
{
    const TOCPeriod& per = GetOCPeriod();
    if (per.IsClosed(per.CurPeriod)) return false;
    card = view.Card;
    if (GetMoveContext().Rule.RevalSource) return PlanRevaluedCard(view, rows, card);
    if (rows.empty()) return false;
    const TTblInfo& mi = view.MoveInfo();
    const TTblInfo& ni = view.NomInfo();

    // The reference row: the latest one dated within or before the current period.
    int k = -1;
    QDate d;
    for (int j = int(rows.size()) - 1; j >= 0; --j) {
        d = DateOf(rows[size_t(j)]);
        const int p = per.CurPeriod.trimmed().isEmpty() ? 1 : per.ComparePeriod(MDate(d), per.CurPeriod);
        if (p > 0) continue;
        k = j;
        break;
    }
    if (cardCode == 0) cardCode = int(Get(rows.back(), "COD").toDouble());
    const bool dInCurrent = per.ComparePeriod(MDate(d), QString()) == 0;
    static const QString kOut = U(u"ВЫБ"), kMixed = U(u"СМЕС"), kArrival = U(u"ПОСТ");
    const bool byType = operType.trimmed() == kOut;
    const TMoveRecord* row = &rows.back();
    bool wear = false;
    double wearRub = 0, wearCur = 0;
    // Whether the row read from is a mixed change, worked out again only when the row changes.
    const TMoveRecord* mixedOf = nullptr;
    bool mixed = false;
    for (int i = 0; i < kMoveCardPairCount; ++i) {
        const TMoveCardPair& pair = kMoveCardFieldMap[i];
        if (mixedOf != row) {
            mixed = RecordText(*row, "C_CHANGE") == kMixed;
            mixedOf = row;
        }
        if (i >= 6 && i <= 9 && mixed && dInCurrent) continue;
        const char* srcName = pair.MoveField;
        if (i == 0 && IsBlankValue(Get(*row, "OTDEL"))) srcName = "OTD_OLD";
        if (i == 3 && IsBlankValue(Get(*row, "MOL"))) srcName = "MOL_OLD";
        // A group emptied by a statement reads 0: no group either.
        if (i == 4 && (IsBlankValue(Get(*row, "SUBCOD")) || Get(*row, "SUBCOD").toDouble() == 0)) srcName = "SUBCOD_OLD";
        const QString& src = MoveName(srcName);
        if (i == 6) {
            if (k >= 0) {
                row = &rows[size_t(k)];
                const QString pd = TOCPeriod::PeriodOfDate(MDate(d));
                wear = pd == per.CurPeriod ? GetOCAmCalc().CardWearInPeriod(wearRub, wearCur, pd, cardCode)
                                           : GetOCAmCalc().CardWearByPeriods(wearRub, wearCur, per.CurPeriod, cardCode);
            }
        }
        const QString& target = MoveName(pair.CardField);
        const TTblField* t = FixedField(view.SharedNomInfo(), ni, 0, pair.CardField);
        // A pair whose field either side lacks is left alone.
        if (!t || !FixedField(view.SharedMoveInfo(), mi, 1, srcName)) continue;
        const QVariant value = Get(*row, src);
        auto number = [&](double v) { card[target] = Money(v, t); };
        if (i >= 5 && k < 0) {
            card[target] = value;
        } else if (i == 7 && wear) {
            number(wearRub);
        } else if (i == 9 && wear) {
            number(wearCur);
        } else if (i == 10 && IsBlankValue(value)) {
            card[target] = Get(card, "N_PERV");
        } else if (i == 12) {
            const QVariant x = IsBlankValue(value) ? Get(card, "N_PERV") : value;
            const QVariant amni = Get(card, "N_AMNI_K");
            const QVariant y = IsBlankValue(amni) ? Get(card, "N_AMORT") : amni;
            number(x.toDouble() - y.toDouble());
        } else if (i == 2) {
            const int cons = int(value.toDouble());
            if (!(cons == 2 || (mixed && dInCurrent))) card[target] = double(cons);
        } else if (i == 11) {
            if (RecordText(*row, "OPER_TYPE").trimmed() == kArrival && value.toDouble() > 0) card[target] = value;
        } else if (!(i == 3 && byType)) {
            card[target] = value;
        }
        if (i > 5) CardChangesToMoves(card, ni, target);
    }
    // The residual values follow the cost and wear just planned.
    FollowResiduals(view, ni, card, [](const TCardFollowRule&) { return true; });
    return true;
}

struct TRowWrite {
    const TMoveRecord* before;
    const TMoveRecord* row;
    QStringList fields;
};

// Writes the changed rows and the card's changed fields in one transaction; false after a
// failure, which is shown, with nothing written.
bool WriteAll(const TNomStruct& view, const QString& operType, const std::vector<TRowWrite>& rows,
              const TMoveRecord* card, const QStringList& cardFields)
{
    if (rows.empty() && cardFields.isEmpty()) return true;
    std::unique_ptr<TMoveWriter> w = MakeMoveWriter(view, operType);
    try {
        w->Begin();
        for (const TRowWrite& r : rows) w->WriteRow(view.MoveInfo(), *r.before, *r.row, r.fields);
        if (card) w->WriteCard(view.NomInfo(), view.Cod, view.Card, *card, cardFields);
        w->Commit();
        return true;
    } catch (const std::exception& e) {
        w->Rollback();
        GetMoveContext().WriteFailed = true;
        ShowAppException(e);
        return false;
    }
}

// The card's plan and whether it is to be written after the difference test and question.
bool DecideCard(TNomStruct& view, const std::vector<TMoveRecord>& rows, int cardCode, bool ask,
                const QString& operType, TMoveRecord& card, QStringList& fields)
{
    TMoveContext& ctx = GetMoveContext();
    if (!view.Ok || !view.HasCard || ctx.Rule.RuleState == 3) return false;
    if (!PlanCard(view, rows, cardCode, operType, card)) return false;
    std::optional<TFieldMap> own;
    fields = ChangedFields(FieldMapOf(view.SharedNomInfo(), view.NomInfo(), own), view.Card, card);
    if (fields.isEmpty()) return false;
    if (ctx.Rule.RuleState == 0 && ask && !ShouldReflectMove(operType, view.Form)) return false;
    return true;
}
}  // namespace

std::unique_ptr<TMoveWriter> MakeMoveWriter(const TNomStruct& view, const QString& operType)
{
    if (view.FormMode) return std::make_unique<TFormMoveWriter>(view, operType);
    return std::make_unique<TSqlMoveWriter>(view);
}

void WriteCardFromMoves(TDataSet* moves, const TTblInfo& /*moveInfo*/, int cardCode, bool ask, const QString& operType)
{
    TNomStruct* view = GetMoveContext().Rule.CardView.get();
    if (!view) return;
    std::optional<TMoveHandlers> guard;
    if (moves) guard.emplace(*moves);
    TMoveRecord card;
    QStringList fields;
    try {
        if (!DecideCard(*view, view->Moves, cardCode, ask, operType, card, fields)) return;
    } catch (const std::exception& e) {
        GetMoveContext().WriteFailed = true;
        ShowAppException(e);
        return;
    }
    if (WriteAll(*view, operType, {}, &card, fields)) {
        view->Card = card;
        if (view->FormMode) RememberCardSums(card);
    }
}

int RechainMoves(TDataSet* moves, const TTblInfo& moveInfo, int cardCode, const QString& operType, int rowId)
{
    TMoveContext& ctx = GetMoveContext();
    TNomStruct* view = ctx.Rule.CardView.get();
    if (!view || view->Moves.empty()) return 0;
    std::optional<TMoveHandlers> guard;
    if (moves) guard.emplace(*moves);
    const TOCPeriod& per = GetOCPeriod();
    std::vector<TMoveRecord> rows = view->Moves;
    std::optional<TFieldMap> ownMap;
    const TFieldMap& mi = FieldMapOf(view->SharedMoveInfo(), view->MoveInfo(), ownMap);
    const TFieldMap& moveFields = mi;
    Q_UNUSED(moveInfo);

    try {
        // Whether to re-chain, and from which row.
        bool r = rows.size() > 1;
        if (r && !ctx.Rule.RevalSource && !ctx.Rule.Deleting) {
            r = false;
            for (int i = 0; i < kTrackedMoveFieldCount; ++i)
                if (ctx.Changed[size_t(i)] && Watched(kTrackedMoveFields[i])) r = true;
        }
        int m = ctx.Rule.RevalSource ? 1 : MoveSetting(u"cfg_OCIMoveC");
        if (m == 2) m = 1;
        if (m == 3) r = false;
        size_t pos = 0;
        bool fromSnapshot = false;
        if (m == 1 && r) {
            if (!ctx.Rule.Deleting) {
                r = false;
                for (size_t j = 0; j < rows.size(); ++j)
                    if (int(Get(rows[j], "ID").toDouble()) == rowId) {
                        pos = j;
                        r = true;
                        break;
                    }
            } else {
                r = false;
                const QDate deleted = ctx.Rule.DeletedDate;
                for (size_t j = 0; j < rows.size(); ++j) {
                    const QDate d = DateOf(rows[j]);
                    if (!d.isValid() || (deleted.isValid() && d <= deleted)) continue;
                    fromSnapshot = j == 0;
                    pos = j == 0 ? 0 : j - 1;
                    r = true;
                    break;
                }
            }
        }

        std::vector<TRowWrite> changed;
        if (r) {
            std::array<QVariant, kCarriedCount> carried;
            if (m == 0) {
                // From the first row: its state stands, its opening sums start from nothing.
                pos = 0;
                for (int p = 0; p < kCarriedCount; ++p) carried[size_t(p)] = Get(rows[0], kCarriedFields[p]);
                for (int p = 5; p <= 9; ++p) carried[size_t(p)] = 0.0;
                carried[2] = 0.0;
            } else {
                for (int p = 0; p < kCarriedCount; ++p)
                    carried[size_t(p)] = fromSnapshot ? ctx.Rule.Snapshot[size_t(p)] : Get(rows[pos], kCarriedFields[p]);
                if (fromSnapshot && MoveOperTypeIndex(RecordText(rows[0], "OPER_TYPE")) != 4) carried[2] = 0.0;
            }
            {
                switch (MoveOperTypeIndex(RecordText(rows[pos], "OPER_TYPE"))) {
                case 0:
                    carried[1] = carried[0];
                    carried[11] = carried[10];
                    carried[4] = carried[3];
                    break;
                case 3:
                    carried[1] = carried[0];
                    carried[11] = carried[10];
                    break;
                case 2:
                    carried[0] = carried[1];
                    carried[3] = carried[4];
                    carried[10] = carried[11];
                    break;
                case 5:
                    carried[4] = carried[3];
                    carried[11] = carried[10];
                    break;
                default: break;
                }
                if (m != 0 && !fromSnapshot) ++pos;
            }
            const QString lastClosed = per.LastClosed.trimmed();
            static const QString kMixed = U(u"СМЕС"), kOpeningLeads = U(u"ОСУМ"), kClosingLeads = U(u"КСУМ");
            // The carried fields and the sums' pairs, looked up once for all the rows.
            static const int kState[] = {0, 1, 2, 3, 4, 10, 11};
            std::array<std::pair<QString, bool>, std::size(kState)> state;
            for (size_t i = 0; i < state.size(); ++i) {
                state[i].first = L(kCarriedFields[kState[i]]);
                state[i].second = mi.Find(state[i].first) != nullptr;
            }
            static const char* const kOpening[] = {"CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV"};
            struct TSumPair {
                const TTblField* sf;
                const TTblField* ef;
                QString s, e;
            };
            std::array<TSumPair, 4> sums;
            for (int p = 5; p <= 8; ++p) {
                TSumPair& sp = sums[size_t(p - 5)];
                sp.sf = mi.Find(L(kOpening[p - 5]));
                sp.ef = mi.Find(L(kCarriedFields[p]));
                if (sp.sf && sp.ef) sp.s = sp.sf->Alias.toUpper(), sp.e = sp.ef->Alias.toUpper();
            }
            for (size_t j = pos; j < rows.size(); ++j) {
                TMoveRecord& row = rows[j];
                const int t = MoveOperTypeIndex(RecordText(row, "OPER_TYPE"));
                for (size_t i = 0; i < state.size(); ++i) {
                    const int p = kState[i];
                    if (!state[i].second) continue;
                    QVariant& cell = row[state[i].first];
                    if (t == 3 && (p == 0 || p == 10))
                        carried[size_t(p)] = cell;
                    else if (t == 4 && p == 2)
                        carried[size_t(p)] = cell;
                    else if (t == 5 && p == 3)
                        carried[size_t(p)] = cell;
                    else if (t == 0 && (p == 1 || p == 4 || p == 11))
                        cell = QVariant();
                    else if (t == 2 && (p == 0 || p == 3 || p == 10))
                        cell = QVariant();
                    else
                        cell = carried[size_t(p)];
                }
                const int pr = lastClosed.isEmpty() ? 1 : per.ComparePeriod(MDate(DateOf(row)), lastClosed);
                const bool mixed = RecordText(row, "C_CHANGE") == kMixed;
                const QString leader = RecordText(row, "LEADER").trimmed();
                for (int p = 5; p <= 8; ++p) {
                    const bool run = p <= 6 ? (pr <= 0 || !mixed) : (pr > 0 && !mixed);
                    const TSumPair& sp = sums[size_t(p - 5)];
                    if (!run || !sp.sf || !sp.ef) continue;
                    const QString& s = sp.s;
                    const QString& e = sp.e;
                    const double delta =
                        leader == kOpeningLeads ? Money(Get(row, e).toDouble() - Get(row, s).toDouble(), sp.ef) : 0.0;
                    row[s] = carried[size_t(p)].isNull() ? QVariant() : QVariant(Money(carried[size_t(p)].toDouble(), sp.sf));
                    if (leader != kClosingLeads) row[e] = Money(carried[size_t(p)].toDouble() + delta, sp.ef);
                    carried[size_t(p)] = row[e];
                }
                if (t == 3) {
                    carried[1] = carried[0];
                    carried[11] = carried[10];
                }
                // After a change of responsible person the later rows' old person is the new
                // one, as after a transfer for the department.
                if (t == 5) carried[4] = carried[3];
                QStringList fields = ChangedFields(moveFields, view->Moves[j], row);
                if (!fields.isEmpty()) changed.push_back({&view->Moves[j], &row, fields});
            }
        }

        TMoveRecord card;
        QStringList cardFields;
        const bool writeCard = ctx.Rule.RuleState < 3 && DecideCard(*view, rows, cardCode, true, operType, card, cardFields);
        if (!WriteAll(*view, operType, changed, writeCard ? &card : nullptr, writeCard ? cardFields : QStringList()))
            return 1;
        view->Moves = std::move(rows);
        if (writeCard) {
            view->Card = card;
            if (view->FormMode) RememberCardSums(card);
        }
    } catch (const std::exception& e) {
        ctx.WriteFailed = true;
        ShowAppException(e);
    }
    return 1;
}
