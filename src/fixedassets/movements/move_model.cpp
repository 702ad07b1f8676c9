#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_card_form.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_register.h"
#include "tableforms/mesto.h"
#include "fixedassets/oc_settings.h"
#include "formula/descript.h"
#include "platform/db/field.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/kept_queries.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/straight_rows.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }
}  // namespace

const TMoveOperType kMoveOperTypes[kMoveOperTypeCount] = {
    {u"ПОСТ", u"поступлении"},
    {u"ВВОД", u"вводе в эксплуатацию"},
    {u"ВЫБ", u"выбытии"},
    {u"ПЕРЕМ", u"перемещении"},
    {u"КОНС", u"консервации"},
    {u"МОЛ", u"смене материально ответственного лица"},
    {u"МОДЕР", u"модернизации основного средства"},
    {u"ПЕРЕОЦ", u"переоценке основного средства"},
};

int MoveOperTypeIndex(const QString& typeText)
{
    static const std::array<QString, kMoveOperTypeCount> texts = [] {
        std::array<QString, kMoveOperTypeCount> out;
        for (int i = 0; i < kMoveOperTypeCount; ++i) out[size_t(i)] = QString::fromUtf16(kMoveOperTypes[i].Text);
        return out;
    }();
    const QString t = typeText.trimmed();
    for (int i = 0; i < kMoveOperTypeCount; ++i)
        if (t == texts[size_t(i)]) return i;
    return -1;
}

const char* const kMoveLinkedFields[6] = {"DATE_DOC", "ID_DOC", "TYP_DOC", "NOM_DOC", "OPER_COD", "OPER_DATE"};
const char* const kCardLinkedFields[3][6] = {
    {"DAT_POST", "ID_POST", "TYP_POST", "DOC_POST", "OPER_POST", "DPOST"},
    {"DAT_PRIH", "ID_PRIH", "TYP_PRIH", "DOC_PRIH", "OPER_PRIH", "DPRIH"},
    {"DAT_SPIS", "ID_SPIS", "TYP_SPIS", "DOC_SPIS", "OPER_SPIS", "DSPIS"},
};

bool MoveOperGroup(const QString& cardField, QString& group)
{
    for (int t = 0; t < 3; ++t)
        for (const char* f : kCardLinkedFields[t])
            if (cardField.compare(L(f), Qt::CaseInsensitive) == 0) {
                group = QString::fromUtf16(kMoveOperTypes[t].Text);
                return true;
            }
    return false;
}

void LockCardOperFields(TMasOb& places)
{
    for (int t = 0; t < 3; ++t)
        for (int p = 0; p < 4; ++p) {
            TMesto* place = places.FindMesto(L("_FIELDS@") + L(kCardLinkedFields[t][p]));
            if (!place || !place->Control) continue;
            place->Control->SetControlEnabled(false);
            if (place->Control->IsPlaceEdit()) place->Control->RemoveLookup();
        }
}

const char* const kTrackedMoveFields[kTrackedMoveFieldCount] = {
    "NOM_DOC", "TYP_DOC",  "ID_DOC",    "DATE_DOC", "OPER_DATE", "OPER_COD", "OPER_TYPE", "OTDEL",
    "OTD_OLD", "CONS",     "MOL",       "MOL_OLD",  "CTOIM",     "E_CTOIM",  "CTOIV",     "E_CTOIV",
    "S_IZNOC", "E_IZNOC",  "S_IZNOV",   "E_IZNOV",  "INW",       "C_CHANGE", "CTOIM_N",   "E_CTOIM_N",
    "S_IZNOVN", "E_IZNOVN", "SUBCOD",   "SUBCOD_OLD", "KOL",     "KOL_OLD",
};

void MarkMoveFieldChanged(const QString& field)
{
    for (int i = 0; i < kTrackedMoveFieldCount; ++i)
        if (field.compare(L(kTrackedMoveFields[i]), Qt::CaseInsensitive) == 0) GetMoveContext().Changed[size_t(i)] = true;
}

void ResetMoveFieldChanges() { GetMoveContext().Changed.fill(false); }

const char* const kCarriedFields[kCarriedCount] = {"OTDEL",   "OTD_OLD", "CONS",    "MOL",       "MOL_OLD", "E_CTOIM",
                                                   "E_CTOIV", "E_IZNOC", "E_IZNOV", "E_CTOIM_N", "SUBCOD",  "SUBCOD_OLD"};

void TMoveContext::EndRun()
{
    Rule.RuleState = 0;
    Rule.Deleting = false;
    Rule.CardView.reset();
}

TMoveContext& GetMoveContext()
{
    static TMoveContext context;
    return context;
}

TMoveFromCardScope::TMoveFromCardScope(TMoveCardForm* form) : form_(form)
{
    if (form_) form_->Marks().FromCardChange = true;
}
TMoveFromCardScope::~TMoveFromCardScope()
{
    if (form_) form_->Marks().FromCardChange = false;
}

// --- values ---

bool IsBlankValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return true;
    if (value.typeId() == QMetaType::QString) return value.toString().trimmed().isEmpty();
    return false;
}

// --- records ---

int TMoveLayout::IndexOf(const QString& alias) const { return index_.value(alias, -1); }

int TMoveLayout::IndexOf(const char* alias)
{
    const auto it = byName_.find(alias);
    if (it != byName_.end()) return it->second;
    const int i = IndexOf(MoveName(alias));
    // Only a found name is kept: a field added later is looked up by its text again.
    if (i >= 0) byName_.emplace(alias, i);
    return i;
}

int TMoveLayout::Add(const QString& alias)
{
    const int i = IndexOf(alias);
    if (i >= 0) return i;
    aliases_.push_back(alias);
    index_.insert(alias, int(aliases_.size()) - 1);
    return int(aliases_.size()) - 1;
}

const QVariant* TMoveRecord::Find(const QString& alias) const
{
    if (!layout_) return nullptr;
    const int i = layout_->IndexOf(alias);
    return i >= 0 && size_t(i) < values_.size() && present_[size_t(i)] ? &values_[size_t(i)] : nullptr;
}

const QVariant* TMoveRecord::Find(const char* alias) const
{
    if (!layout_) return nullptr;
    const int i = layout_->IndexOf(alias);
    return i >= 0 && size_t(i) < values_.size() && present_[size_t(i)] ? &values_[size_t(i)] : nullptr;
}

QVariant TMoveRecord::Value(const char* alias) const
{
    const QVariant* v = Find(alias);
    return v ? *v : QVariant();
}

QVariant& TMoveRecord::operator[](const QString& alias)
{
    if (!layout_) layout_ = std::make_shared<TMoveLayout>();
    const int i = layout_->Add(alias);
    if (size_t(i) >= values_.size()) {
        values_.resize(size_t(i) + 1);
        present_.resize(size_t(i) + 1, 0);
    }
    present_[size_t(i)] = 1;
    return values_[size_t(i)];
}

void TMoveRecord::Put(int slot, QVariant value)
{
    if (size_t(slot) >= values_.size()) {
        values_.resize(size_t(slot) + 1);
        present_.resize(size_t(slot) + 1, 0);
    }
    values_[size_t(slot)] = std::move(value);
    present_[size_t(slot)] = 1;
}

QString RecordText(const TMoveRecord& record, const char* alias)
{
    const QVariant* v = record.Find(alias);
    if (!v || v->isNull()) return {};
    QString s = v->typeId() == QMetaType::QDate ? v->toDate().toString(u"dd.MM.yyyy") : v->toString();
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

double RecordNumber(const TMoveRecord& record, const char* alias)
{
    const QVariant* v = record.Find(alias);
    return !v || v->isNull() ? 0.0 : v->toDouble();
}

// --- the card view ---

namespace {
// The query's field of each described field, found once for all rows, and the layout the
// rows read share.
struct TColumn {
    int slot;
    int kind;
    const TField* field;
};
struct TColumns {
    std::shared_ptr<TMoveLayout> layout = std::make_shared<TMoveLayout>();
    std::vector<TColumn> columns;
    int width = 0;
};
// What the rules read of a table's description: its table, server and fields.
bool AlikeForRules(const TTblInfo& a, const TTblInfo& b)
{
    if (a.Fields.Count() != b.Fields.Count() || a.ServerKind != b.ServerKind || a.TemporaryCopy != b.TemporaryCopy ||
        a.Database != b.Database || a.PhysicalName != b.PhysicalName || a.Alias != b.Alias)
        return false;
    for (int i = 0; i < a.Fields.Count(); ++i) {
        const TTblField* x = a.Fields.GetItem(i);
        const TTblField* y = b.Fields.GetItem(i);
        if (!x || !y) {
            if (x != y) return false;
            continue;
        }
        if (x->Kind != y->Kind || x->SubType != y->SubType || x->Length != y->Length || x->Decimals != y->Decimals ||
            x->FieldName != y->FieldName || x->Alias != y->Alias)
            return false;
    }
    return true;
}

// The layout of the records read with a shared description: every described field has its
// slot, made once while the description's copy lives (a record of the rows read lacks the
// fields its data set lacks).
struct TDescribedSlots {
    std::weak_ptr<const TTblInfo> info;
    std::shared_ptr<TMoveLayout> layout;
    struct TSlot {
        QString fieldName;
        int slot;
        int kind;
    };
    std::vector<TSlot> described;
    // Where the described fields stood among the fields of the last data set read (-1 for
    // one it lacks), and that data set's field names in their order: a data set whose fields
    // bear the same names in the same order finds each described field at the same place.
    std::vector<QString> shapeNames;
    std::vector<int> shapeAt;
};

// Whether the data set's fields bear the names in that order, compared exactly.
bool SameFieldNames(const TFields& fields, const std::vector<QString>& names)
{
    if (size_t(fields.Count()) != names.size()) return false;
    for (size_t i = 0; i < names.size(); ++i)
        if (fields[int(i)].FieldName() != names[i]) return false;
    return true;
}

TColumns Columns(const TDataSet& q, const std::shared_ptr<const TTblInfo>& shared)
{
    static TDescribedSlots kept[2];
    TDescribedSlots* entry = nullptr;
    for (TDescribedSlots& k : kept)
        if (!k.info.expired() && k.info.lock() == shared) entry = &k;
    if (!entry) {
        // The older of the two goes.
        std::swap(kept[0], kept[1]);
        entry = &kept[0];
        entry->info = shared;
        entry->layout = std::make_shared<TMoveLayout>();
        entry->described.clear();
        entry->shapeNames.clear();
        entry->shapeAt.clear();
        const TTblInfo& info = *shared;
        for (int i = 0; i < info.Fields.Count(); ++i)
            if (const TTblField* d = info.Fields.GetItem(i))
                entry->described.push_back({d->FieldName, entry->layout->Add(d->Alias.toUpper()), d->Kind});
    }
    TColumns out;
    out.layout = entry->layout;
    out.columns.reserve(entry->described.size());
    const TFields& fields = q.Fields();
    if (entry->shapeAt.size() != entry->described.size() || !SameFieldNames(fields, entry->shapeNames)) {
        entry->shapeAt.clear();
        entry->shapeNames.clear();
        for (int i = 0; i < fields.Count(); ++i) entry->shapeNames.push_back(fields[i].FieldName());
        for (const TDescribedSlots::TSlot& s : entry->described) {
            const TField* f = q.FindField(s.fieldName);
            entry->shapeAt.push_back(f ? f->Index() : -1);
        }
    }
    for (size_t i = 0; i < entry->described.size(); ++i) {
        const int at = entry->shapeAt[i];
        if (at < 0) continue;
        const TDescribedSlots::TSlot& s = entry->described[i];
        out.columns.push_back({s.slot, s.kind, &fields[at]});
        out.width = std::max(out.width, s.slot + 1);
    }
    return out;
}

TColumns Columns(const TDataSet& q, const TTblInfo& info)
{
    TColumns out;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* d = info.Fields.GetItem(i);
        if (!d) continue;
        if (const TField* f = q.FindField(d->FieldName)) {
            const int slot = out.layout->Add(d->Alias.toUpper());
            out.columns.push_back({slot, d->Kind, f});
            out.width = std::max(out.width, slot + 1);
        }
    }
    return out;
}

void ReadRecord(const TColumns& columns, const TDataSet& ds, TMoveRecord& out)
{
    out = TMoveRecord(columns.layout, columns.width);
    // The row as stored, where no edit, filter or mark stands between a field and its cell:
    // a data field's value is then its cell, read as the field reads it.
    const QVariant* row = ds.StraightRow();
    for (const TColumn& c : columns.columns) {
        QVariant v;
        if (row && c.field->FieldKind() == fkData && c.field->FieldNo() > 0) {
            const QVariant& cell = row[c.field->FieldNo() - 1];
            if (!cell.isNull()) {
                double d = 0;
                const TFieldType type = c.field->DataType();
                if (c.kind == TblKind::Date) {
                    v = FromStoredValue(cell, type);
                    if (v.typeId() == QMetaType::QDateTime)
                        v = v.toDateTime().date();
                    else if (v.typeId() != QMetaType::QDate)
                        v = ToQDate(c.field->AsDateTime());
                } else if (c.kind == TblKind::Number)
                    v = c.field->FloatOfStored(cell, d) ? d : c.field->AsFloat();
                else if ((type == ftString || type == ftMemo) && cell.typeId() == QMetaType::QString)
                    v = cell;
                else
                    v = c.field->AsString();
            }
            out.Put(c.slot, std::move(v));
            continue;
        }
        if (!c.field->IsNull()) {
            if (c.kind == TblKind::Date) {
                // A date field's value is its day as fetched; anything else through the date.
                v = c.field->Value();
                if (v.typeId() == QMetaType::QDateTime)
                    v = v.toDateTime().date();
                else if (v.typeId() != QMetaType::QDate)
                    v = ToQDate(c.field->AsDateTime());
            } else if (c.kind == TblKind::Number)
                v = c.field->AsFloat();
            else
                v = c.field->AsString();
        }
        out.Put(c.slot, std::move(v));
    }
}

QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

// The card view's queries on SQLite, kept between views by their database and text, so that
// the next view runs the same statement again with its own card's values: every run reads
// afresh, and only the work of making the query (its text parsed, its columns defined, its
// statement prepared) is not done again. The server's schema version, the program's own DDL
// and a closed database make that statement anew. On any other server each view makes its
// own (`own`): Firebird holds a table in use while a statement on it stays prepared, so one
// kept there would keep another user's DDL of the table out. Never destroyed: at exit the
// sessions they would close are gone.
TQuery& ViewQuery(const QString& database, const QStringList& sql, std::optional<TQuery>& own)
{
    // A missing name is reported by the query as anywhere else.
    TDatabase* db = database.isEmpty() ? nullptr : Session().OpenDatabase(database);
    if (db && !db->Connected()) db->Open();
    if (!db || db->ServerKind() != skLocal) {
        own.emplace();
        own->DatabaseName = database;
        own->SQL = sql;
        return *own;
    }
    // The rows, the rows but one and the card: a few texts per description.
    static auto* kept = new TKeptQueries<QStringList>(6);
    const QStringList key = QStringList{database} + sql;
    bool made = false;
    TQuery& q = kept->Get(key, [&](const QStringList& k) { return k == key; }, made);
    if (made) {
        q.DatabaseName = database;
        q.SQL = sql;
    }
    q.Close();
    if (!q.Prepared()) q.Prepare();
    return q;
}

// Closes a view query however its reading ends: an open cursor would hold SQLite's snapshot.
struct TViewQueryClose {
    TQuery& query;
    ~TViewQueryClose()
    {
        try {
            query.Close();
        } catch (...) {
            // Closing reads nothing; the next run closes it again.
        }
    }
};
QString Ident(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
}  // namespace

namespace {
// The rows of the table written through the connection so far; false where they are not counted.
bool TableWrites(TDatabase& db, const QString& table, quint64& writes)
{
    return db.ServerKind() == skLocal && db.Connected() && db.InTransaction() && SqliteTableWrites(db.Handle(), table, writes);
}
}  // namespace

TCardOffer::TCardOffer(TDataSet& card, const TTblInfo& cardInfo, int cod) : card_(&card), cod_(cod) { Offer(cardInfo); }

TCardOffer::TCardOffer() = default;

void TCardOffer::Offer(const TTblInfo& cardInfo)
{
    table_ = cardInfo.PhysicalName.trimmed();
    TDatabase* db = cardInfo.Database.isEmpty() ? nullptr : Session().FindDatabase(cardInfo.Database);
    if (db && TableWrites(*db, table_, writes_)) {
        db_ = db;
        transaction_ = db->TransactionSerial();
        schema_ = db->SchemaSerial();
    }
    TMoveContext& ctx = GetMoveContext();
    previous_ = ctx.CardOffer;
    ctx.CardOffer = this;
    offered_ = true;
}

TCardOffer::~TCardOffer()
{
    if (offered_) GetMoveContext().CardOffer = previous_;
}

bool TCardOffer::Stands(const TTblInfo& cardInfo, int cod) const
{
    if (!db_ || cod != cod_ || cardInfo.PhysicalName.trimmed() != table_) return false;
    TDatabase* db = Session().FindDatabase(cardInfo.Database);
    quint64 writes = 0;
    return db == db_ && db->TransactionSerial() == transaction_ && db->SchemaSerial() == schema_ &&
           TableWrites(*db, table_, writes) && writes == writes_;
}

TDataSet* TCardOffer::Take(const TTblInfo& cardInfo, int cod) const
{
    if (!card_ || !card_->Active() || card_->Eof() || !Stands(cardInfo, cod)) return nullptr;
    return card_;
}

const TMoveRecord* TCardOffer::TakeRecord(const TTblInfo& cardInfo, int cod, const TTblInfo* description) const
{
    return record_ && recordDescription_.get() == description && Stands(cardInfo, cod) ? &*record_ : nullptr;
}

namespace {
// The card view's records read inside the caller's transaction on SQLite straight from the
// engine (TStraightRows), once a read of the same statement through a data set showed the
// type of each field the view reads: each value is made from the column's value as the data
// set's cell holds it and read as the field reads it. Where a value is not one of the plain
// forms so read (a whole number or a double for a number, a text for a text, a day for a date,
// or null), or anything has changed since (the description's copy, the connection, the
// schema), the rows are read through the data set as before.
struct TStraightViewRows {
    // The record's slot and the described kind of each column read.
    struct TSlot {
        int slot = 0;
        int kind = 0;
    };
    std::weak_ptr<const TTblInfo> info;
    const TTblInfo* at = nullptr;
    std::shared_ptr<TMoveLayout> layout;
    int width = 0;
    std::vector<TSlot> places;
    TStraightRows rows;
};

// Notes what a read through the data set `q` (open on its first row) showed of the statement
// `sql` (the same text with its values by place).
void LearnStraightView(TStraightViewRows& v, const std::shared_ptr<const TTblInfo>& info, const QString& sql,
                       const TDataSet& q, const TColumns& columns)
{
    std::vector<const TField*> fields;
    std::vector<TStraightViewRows::TSlot> places;
    for (const TColumn& c : columns.columns) {
        fields.push_back(c.field);
        places.push_back({c.slot, c.kind});
    }
    if (!v.rows.Learn(info->Database, sql, q, fields)) return;
    v.info = info;
    v.at = info.get();
    v.layout = columns.layout;
    v.width = columns.width;
    v.places = std::move(places);
}

// The value of a column as the view's record reads it from the data set's cell; false for a
// value not of a plain form.
bool StraightViewValue(const TStraightRows::TColumn& c, int kind, const QVariant& cell, QVariant& value)
{
    if (cell.isNull()) return true;
    if (kind == TblKind::Date) {
        QVariant day = FromStoredValue(cell, c.Type);
        if (day.typeId() == QMetaType::QDateTime)
            value = day.toDateTime().date();
        else if (day.typeId() == QMetaType::QDate)
            value = std::move(day);
        else
            return false;
        return true;
    }
    if (kind == TblKind::Number) {
        double d = 0;
        if (!c.Probe->FloatOfStored(cell, d)) return false;
        value = d;
        return true;
    }
    if (c.Type != ftString || cell.typeId() != QMetaType::QString) return false;
    value = cell;
    return true;
}

// The rows read straight; false, with nothing read, where they are to be read through the
// data set.
using TStraightTake = std::function<bool(const TStraightRows&, const QVariant*)>;

// `take`, when given, also gets each row's cells (see TCardOffer::ReadStraight).
bool ReadStraightView(TStraightViewRows& v, const std::shared_ptr<const TTblInfo>& info,
                      const std::vector<QVariant>& binds, std::vector<TMoveRecord>& out,
                      const TStraightTake* take = nullptr)
{
    if (!v.rows.Ready() || v.info.expired() || v.at != info.get()) return false;
    const std::vector<TStraightRows::TColumn>& columns = v.rows.Columns();
    std::vector<TMoveRecord> rows;
    const bool read = v.rows.Read(info->Database, binds, [&](const QVariant* cells) {
        TMoveRecord r(v.layout, v.width);
        for (size_t i = 0; i < columns.size(); ++i) {
            QVariant value;
            if (!StraightViewValue(columns[i], v.places[i].kind, cells[i], value)) return false;
            r.Put(v.places[i].slot, std::move(value));
        }
        if (take && !(*take)(v.rows, cells)) return false;
        rows.push_back(std::move(r));
        return true;
    });
    if (!read) return false;
    out = std::move(rows);
    return true;
}
// The card view's reader of its card (see TStraightViewRows).
TStraightViewRows& CardViewCardRows()
{
    static TStraightViewRows rows;
    return rows;
}

// The statement the card view reads its card by straight, its value by place.
QString CardViewCardText(const TTblInfo& nomInfo)
{
    return L("/*** CardViewCard ***/ SELECT * FROM ") + Table(nomInfo) + L(" WHERE ") + Ident(nomInfo, "COD") + L(" = ?");
}

// The card's description the card views read with: read from the dictionary once until the
// dictionary changes; a changed one is read into a new copy, so a view opened before keeps its
// own.
std::shared_ptr<const TTblInfo> CardViewDescription()
{
    static struct {
        quint64 serial = 0;
        std::shared_ptr<const TTblInfo> info;
    } nom;
    TTblMan* man = GetTblMan();
    if (nom.serial != man->ChangeSerial() || !nom.info) {
        nom.serial = 0;
        nom.info.reset();
        auto info = std::make_shared<TTblInfo>();
        if (!man->GetTblInfo(L("OC_NOM"), *info)) throw Exception(QStringLiteral("Нет такой таблицы OC_NOM"));
        nom.info = std::move(info);
        nom.serial = man->ChangeSerial();
    }
    return nom.info;
}
}  // namespace

bool TCardOffer::ReadStraight(const TTblInfo& cardInfo, int cod, const TStraightTake& take)
{
    if (offered_) return false;
    std::shared_ptr<const TTblInfo> nom;
    try {
        nom = CardViewDescription();
    } catch (const std::exception&) {
        return false;
    }
    if (nom->PhysicalName.trimmed() != cardInfo.PhysicalName.trimmed() || nom->Database != cardInfo.Database) return false;
    std::vector<TMoveRecord> read;
    if (!ReadStraightView(CardViewCardRows(), nom, {QVariant(cod)}, read, &take) || read.size() != 1) return false;
    record_ = std::move(read.front());
    recordDescription_ = std::move(nom);
    cod_ = cod;
    Offer(cardInfo);
    return true;
}

const TTblInfo TNomStruct::kNoInfo;

bool TNomStruct::Open(const TTblInfo& moveInfo, int cod, int id, const QString& inw, TMoveCardForm* form)
{
    Ok = false;
    HasCard = false;
    {
        // The last copy serves while the description given reads alike.
        static std::shared_ptr<const TTblInfo> last;
        if (!last || !AlikeForRules(*last, moveInfo)) {
            auto copy = std::make_shared<TTblInfo>();
            copy->Assign(moveInfo);
            last = std::move(copy);
        }
        moveInfo_ = last;
    }
    Cod = cod;
    skipId_ = GetMoveContext().Rule.Deleting ? id : 0;
    FormMode = form && form->MoveRows() && form->CardRow();
    Form = FormMode ? form : nullptr;
    MoveSet = FormMode ? form->MoveRows() : nullptr;
    CardSet = FormMode ? form->CardRow() : nullptr;
    Places = FormMode ? form->CardPlaces() : nullptr;
    try {
        nomInfo_ = CardViewDescription();
        const TTblInfo& NomInfo = *nomInfo_;
        ReloadMoves();
        const TCardOffer* offer = FormMode ? nullptr : GetMoveContext().CardOffer;
        // The card read straight inside a transaction, as the moves are; the reader learns the
        // columns from the first card read through a data set, its own or one offered.
        TStraightViewRows& cardStraight = CardViewCardRows();
        if (FormMode) {
            ReadRecord(Columns(*CardSet, nomInfo_), *CardSet, Card);
        } else if (const TMoveRecord* record = offer ? offer->TakeRecord(NomInfo, cod, nomInfo_.get()) : nullptr) {
            Card = *record;
        } else if (TDataSet* offered = offer ? offer->Take(NomInfo, cod) : nullptr) {
            const TColumns columns = Columns(*offered, nomInfo_);
            ReadRecord(columns, *offered, Card);
            LearnStraightView(cardStraight, nomInfo_, CardViewCardText(NomInfo), *offered, columns);
        } else if (std::vector<TMoveRecord> read;
                   ReadStraightView(cardStraight, nomInfo_, {QVariant(cod)}, read) && read.size() == 1) {
            // Read straight as the moves are (see TStraightViewRows); no row, or more than
            // one, is the data set's to answer.
            Card = std::move(read.front());
        } else {
            std::optional<TQuery> own;
            TQuery& q = ViewQuery(NomInfo.Database,
                                  {L("SELECT * FROM ") + Table(NomInfo), L("WHERE ") + Ident(NomInfo, "COD") + L(" = :COD")},
                                  own);
            TViewQueryClose close{q};
            q.ParamByName(L("COD")).SetAsInteger(cod);
            q.Open();
            if (q.Eof()) throw Exception(MoveText(MoveMsg::CardNotFound) + inw + MoveText(MoveMsg::CardNotFoundTail));
            const TColumns columns = Columns(q, nomInfo_);
            ReadRecord(columns, q, Card);
            LearnStraightView(cardStraight, nomInfo_, CardViewCardText(NomInfo), q, columns);
        }
        HasCard = true;
        Ok = true;
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return Ok;
}

void TNomStruct::ReloadMoves()
{
    Moves.clear();
    if (FormMode) {
        // The form's own rows, the one being deleted left out, in operation-date order.
        TDataSet& ds = *MoveSet;
        const TColumns columns = Columns(ds, moveInfo_);
        const TBookmark mark = ds.GetBookmark();
        ds.DisableControls();
        try {
            for (ds.First(); !ds.Eof(); ds.Next()) {
                TMoveRecord r;
                ReadRecord(columns, ds, r);
                if (skipId_ && int(r.Value("ID").toDouble()) == skipId_) continue;
                Moves.push_back(std::move(r));
            }
        } catch (...) {
            ds.EnableControls();
            throw;
        }
        if (ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
        ds.EnableControls();
        std::stable_sort(Moves.begin(), Moves.end(), [](const TMoveRecord& a, const TMoveRecord& b) {
            return a.Value("OPER_DATE").toDate() < b.Value("OPER_DATE").toDate();
        });
        return;
    }
    // The statement's text is made once for the description's copy (and for each of its two
    // forms).
    static struct {
        std::weak_ptr<const TTblInfo> info;
        QStringList sql[2];
        // The same statements with their values by place, read straight (see TStraightViewRows).
        QString straightSql[2];
    } text;
    static TStraightViewRows straight[2];
    if (text.info.expired() || text.info.lock() != moveInfo_) {
        text.info.reset();
        const TTblInfo& mi = *moveInfo_;
        for (int skip = 0; skip < 2; ++skip) {
            text.sql[skip] = QStringList{L("SELECT * FROM ") + Table(mi),
                                         L("WHERE ") + Ident(mi, "COD") + L(" = :COD") +
                                             (skip ? L(" AND ") + Ident(mi, "ID") + L(" <> :ID") : QString()),
                                         L("ORDER BY ") + Ident(mi, "OPER_DATE") + L(", ") + Ident(mi, "ID")};
            text.straightSql[skip] = L("/*** CardViewMoves ***/ SELECT * FROM ") + Table(mi) + L(" WHERE ") +
                                     Ident(mi, "COD") + L(" = ?") + (skip ? L(" AND ") + Ident(mi, "ID") + L(" <> ?") : QString()) +
                                     L(" ORDER BY ") + Ident(mi, "OPER_DATE") + L(", ") + Ident(mi, "ID");
        }
        text.info = moveInfo_;
    }
    const int form = skipId_ ? 1 : 0;
    std::vector<QVariant> binds{QVariant(Cod)};
    if (skipId_) binds.emplace_back(skipId_);
    if (ReadStraightView(straight[form], moveInfo_, binds, Moves)) return;
    std::optional<TQuery> own;
    TQuery& q = ViewQuery(moveInfo_->Database, text.sql[form], own);
    TViewQueryClose close{q};
    q.ParamByName(L("COD")).SetAsInteger(Cod);
    if (skipId_) q.ParamByName(L("ID")).SetAsInteger(skipId_);
    q.Open();
    const TColumns columns = Columns(q, moveInfo_);
    LearnStraightView(straight[form], moveInfo_, text.straightSql[form], q, columns);
    while (!q.Eof()) {
        TMoveRecord r;
        ReadRecord(columns, q, r);
        Moves.push_back(std::move(r));
        q.Next();
    }
}

void ReadMoveRecord(TDataSet& dataSet, const TTblInfo& info, TMoveRecord& out)
{
    ReadRecord(Columns(dataSet, info), dataSet, out);
}

const QString& MoveName(const char* alias)
{
    static std::unordered_map<const void*, QString> names;
    auto it = names.find(alias);
    if (it == names.end()) it = names.emplace(alias, QString::fromLatin1(alias)).first;
    return it->second;
}

// --- seams filled by the card form ---

void CardChangesToMoves(TMoveRecord&, const TTblInfo&, const QString&) {}
void RememberCardSums(const TMoveRecord& card)
{
    for (TRememberedCardValue& v : RememberedCardValues())
        if (const QVariant* value = card.Find(v.Alias)) v.Value = value->isNull() ? 0.0 : value->toDouble();
}

// --- reflection question ---

namespace {
int MoveSetting(const char16_t* key)
{
    const TDescript* d = GetOCSettings().Find(3, QString::fromUtf16(key));
    return d ? d->Value.AsInteger() : 0;
}
}  // namespace

bool ShouldReflectMove(const QString& typeText, const TMoveCardForm* form)
{
    const bool fromCard = form && form->Marks().FromCardChange;
    if (MoveSetting(fromCard ? u"cfg_OCIMove" : u"cfg_OCIMoveC1") == 2) return false;
    const int index = MoveOperTypeIndex(typeText);
    if (index < 0) return false;
    if (fromCard) return true;
    return AskReflectMoveChange(index, false);
}

bool AskReflectMoveChange(int typeIndex, bool intoMoveTable)
{
    const QString phrase = typeIndex >= 0 && typeIndex < kMoveOperTypeCount
                               ? QString::fromUtf16(kMoveOperTypes[typeIndex].Phrase)
                               : QString();
    const QString text = MoveText(MoveMsg::ReflectText) + MoveText(MoveMsg::ReflectAbout) + phrase +
                         MoveText(MoveMsg::ReflectIn) +
                         MoveText(intoMoveTable ? MoveMsg::ReflectIntoMoves : MoveMsg::ReflectIntoCard);
    const QString caption = MoveText(intoMoveTable ? MoveMsg::ReflectCaptionMoves : MoveMsg::ReflectCaptionCard);
    return GetPrompts().Message(TMsgKind::Confirmation, caption, text, mbYes | mbNo, mrYes) == mrYes;
}

// --- handler guard ---

TMoveHandlers::TMoveHandlers(TDataSet& dataSet)
    : afterPost_(std::move(dataSet.AfterPost)),
      beforeDelete_(std::move(dataSet.BeforeDelete)),
      afterDelete_(std::move(dataSet.AfterDelete)),
      dataSet_(dataSet)
{
    dataSet.AfterPost = nullptr;
    dataSet.BeforeDelete = nullptr;
    dataSet.AfterDelete = nullptr;
}

TMoveHandlers::~TMoveHandlers()
{
    dataSet_.AfterPost = std::move(afterPost_);
    dataSet_.BeforeDelete = std::move(beforeDelete_);
    dataSet_.AfterDelete = std::move(afterDelete_);
}

// --- SET lists ---

void AppendSetPair(const TTblField& field, int serverKind, const QVariant& value, QString& statement,
                   std::vector<TBoundValue>& binds)
{
    const QString name = L("p") + QString::number(binds.size());
    if (!statement.isEmpty()) statement += L(", ");
    statement += SqlIdentifier(field.FieldName, serverKind) + L(" = :") + name;
    binds.push_back({name, field.Kind, BlankForKind(field.Kind, value)});
}

QVariant BlankForKind(int kind, const QVariant& value)
{
    if (!IsBlankValue(value)) return value;
    if (kind == TblKind::Number) return 0.0;
    if (kind == TblKind::Character) return QStringLiteral("");
    return {};
}

void SetBoundParam(TParam& p, int kind, const QVariant& value)
{
    if (value.isNull()) {
        p.DataType = kind == TblKind::Date ? ftDate : kind == TblKind::Number ? ftFloat : ftString;
        p.Clear();
    } else if (kind == TblKind::Number) {
        p.SetAsFloat(value.toDouble());
    } else if (kind == TblKind::Date) {
        p.SetAsDate(value.toDate());
    } else if (kind == TblKind::Character) {
        p.SetAsString(value.toString());
    } else {
        p.SetValue(value);
    }
}

void BindValues(TQuery& query, const std::vector<TBoundValue>& binds)
{
    for (const TBoundValue& b : binds) SetBoundParam(query.ParamByName(b.Name), b.Kind, b.Value);
}
