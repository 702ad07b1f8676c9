#include "documents/ree_guards.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/id_service.h"
#include "configdb/config_db.h"
#include "documents/doc_numbering.h"
#include "documents/ree_handlers.h"
#include "documents/ree_places.h"
#include "formula/descript.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "refbooks/otdel_dates.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace {

bool IsFieldOf(TMasOb& array, const char* placeName, const TField& field)
{
    TMesto* place = array.FindMesto(QLatin1String(placeName));
    return place && place->FieldName == field.FieldName();
}

// A parameter the package's definitions may register; ours otherwise, once. Read as its
// stored text: a text that is no number reads as `otherValue` (what the setting does for a
// value it does not name); no value, or a parameter database that cannot answer, gives the
// default.
int ReadIntParam(const char* key, const char16_t* caption, const char* defaultValue, int otherValue)
{
    const int byDefault = QString::fromLatin1(defaultValue).toInt();
    TConfigDB* db = GetConfigDB();
    if (!db) return byDefault;
    TDescript* d = db->FindDescript(QLatin1String(key), 1);
    if (!d) {
        static std::map<QString, std::unique_ptr<TDescript>> own;
        auto& slot = own[QLatin1String(key)];
        if (!slot) {
            slot = std::make_unique<TDescript>(QLatin1String(key), T(caption), ckInteger, true,
                                               QLatin1String(defaultValue));
            db->RegisterDescripts(slot.get(), 1);
        }
        d = slot.get();
    }
    // A database not loaded yet answers nothing.
    if (db->ChangeCount == 0) return byDefault;
    int value = 0;
    QString text;
    try {
        db->ReadInt(*d, value);
        return value;
    } catch (const std::exception&) {
        // The stored text was read before the parameter refused to take it as its value.
        text = d->ValueText;
        if (text.trimmed().isEmpty()) return byDefault;
    }
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok ? value : otherValue;
}

// The settings of a type; a type of 0 is never asked of the user.
bool TypeSettings(qint32 type, TReeInfo& info)
{
    if (type == 0) return false;
    return GetReeInfo(type, riQuiet, info);
}

// The kept re-read of one table: its statement and the fields it compares, made anew when the
// table's fields, the connection, its transaction (a Firebird statement belongs to the
// transaction it was prepared in) or the schema change.
struct TKeptReRead {
    std::weak_ptr<TXTable*> Table;
    TField* IdField = nullptr;
    int FieldCount = -1;
    std::vector<TField*> Shown;
    QString Sql;
    TDatabase* Db = nullptr;
    QString Connection;
    const QSqlDriver* Driver = nullptr;
    quint64 Transaction = 0;
    quint64 Schema = 0;
    QSqlQuery Query;
    bool Prepared = false;
};

std::map<const TXTable*, TKeptReRead>& KeptReReads()
{
    static std::map<const TXTable*, TKeptReRead> kept;
    return kept;
}

// The table's entry with its statement prepared, or null when the table has no database.
TKeptReRead* ReReadOf(TXTable& table, TField& idField)
{
    auto& kept = KeptReReads();
    // Entries of tables that are gone go first; a new table at an old address starts afresh.
    if (kept.size() > 1)
        for (auto it = kept.begin(); it != kept.end();)
            it = it->second.Table.expired() ? kept.erase(it) : std::next(it);
    TKeptReRead& k = kept[&table];
    const TTblInfo& info = table.TblInfo();
    if (!k.Table.lock() || k.IdField != &idField || k.FieldCount != info.Fields.Count()) {
        k = TKeptReRead();
        k.Table = table.Guard();
        k.IdField = &idField;
        k.FieldCount = info.Fields.Count();
        k.Db = GetTblMan()->GetDatabase(info.Database);
        if (!k.Db) {
            kept.erase(&table);
            return nullptr;
        }
        const int kind = k.Db->ServerKind();
        // The table's own columns the row shows, compared with what the database holds now.
        const QString key = SqlIdentifier(idField.FieldName(), kind);
        QStringList columns{key};
        for (const auto& d : info.Fields) {
            if (!d->Field || d->ColumnKind != 0 || !d->Physical || d->Field == &idField) continue;
            if (d->Field->DataType() == ftBlob || d->Field->DataType() == ftMemo) continue;
            k.Shown.push_back(d->Field);
            columns << SqlIdentifier(d->Field->FieldName(), kind);
        }
        k.Sql = QStringLiteral("/*** ReReadDocument ***/ SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(columns.join(QStringLiteral(", ")), SqlIdentifier(info.PhysicalName, kind, true), key);
    }
    TDatabase& db = *k.Db;
    QSqlDatabase& h = db.Handle();
    const bool fresh = k.Prepared && k.Connection == h.connectionName() && k.Driver == h.driver() &&
                       k.Schema == db.SchemaSerial() &&
                       (db.ServerKind() == skLocal || k.Transaction == db.TransactionSerial());
    if (!fresh) {
        k.Connection = h.connectionName();
        k.Driver = h.driver();
        k.Transaction = db.TransactionSerial();
        k.Schema = db.SchemaSerial();
        // On Firebird outside a transaction a kept statement reads through the shared
        // read-committed transaction: one of its own would keep the rows of its first run.
        k.Query = db.ReadQuery(k.Sql);
        k.Query.setForwardOnly(true);
        k.Prepared = k.Query.prepare(k.Sql);
        if (!k.Prepared) {
            const QSqlError error = k.Query.lastError();
            const QString sql = k.Sql;
            kept.erase(&table);
            db.RaiseError(error, sql);
        }
    }
    return &k;
}

// Whether the database's value of a field and the row's read alike by the field's type: the
// server's and the row's forms of one value (CHAR padding, a date with or without its time,
// a date read as its ISO text, an integer read as a number, an empty text for NULL) are one.
bool SameValue(const TField& field, const QVariant& stored, const QVariant& shown)
{
    // Most values come back in the form the row holds them.
    if (stored.metaType() == shown.metaType() && stored == shown) return true;
    const TFieldType type = field.DataType();
    const auto blankText = [](const QVariant& v) {
        return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty());
    };
    if (stored.isNull() || shown.isNull()) return blankText(stored) && blankText(shown);
    if (type == ftDate) {
        const auto day = [](const QVariant& v) {
            const QDateTime dt = v.toDateTime();
            return dt.isValid() ? dt.date() : v.toDate();
        };
        return day(stored) == day(shown);
    }
    if (type == ftDateTime || type == ftTime) return stored.toDateTime() == shown.toDateTime();
    if (IsNumericType(type)) return stored.toDouble() == shown.toDouble();
    if (type == ftBoolean) return stored.toBool() == shown.toBool();
    QStringView a = QStringView(stored.toString()), b;
    const QString shownText = shown.toString();
    const QString storedText = stored.toString();
    a = storedText;
    b = shownText;
    while (!a.isEmpty() && a.back() == u' ') a.chop(1);
    while (!b.isEmpty() && b.back() == u' ') b.chop(1);
    return a == b;
}

}  // namespace

bool SameStoredValue(const TField& field, const QVariant& stored, const QVariant& shown)
{
    return SameValue(field, stored, shown);
}

TReeGuardSteps& ReeGuardSteps()
{
    static TReeGuardSteps steps;
    return steps;
}

std::vector<TReeFieldCheck>& ReeFieldChecks()
{
    static std::vector<TReeFieldCheck> checks;
    return checks;
}

int ReReadRowById(TXTable& table)
{
    if (!table.Active() || table.State() != dsBrowse || table.IsEmpty()) return 0;
    TField* idField = table.FieldByArrayElement(QStringLiteral("DOC@ID"), TXTable::erSilent);
    if (!idField || idField->IsNull()) return 0;
    TKeptReRead* k = ReReadOf(table, *idField);
    if (!k) return 0;
    QSqlQuery& q = k->Query;
    q.addBindValue(idField->Value());
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        TDatabase& db = *k->Db;
        const QString sql = k->Sql;
        KeptReReads().erase(&table);
        db.RaiseError(error, sql);
    }
    int result = 1;
    if (q.next()) {
        result = 0;
        for (size_t i = 0; i < k->Shown.size() && result == 0; ++i)
            if (!SameValue(*k->Shown[i], q.value(int(i) + 1), k->Shown[i]->Value())) result = 1;
    }
    q.finish();
    return result;
}

void ConfirmPostedEdit(TXTable& table)
{
    if (table.TblInfo().TableType.compare(QLatin1String(kReeTableType), Qt::CaseInsensitive) != 0) return;
    if (auto* com = dynamic_cast<TTfCom*>(TableOwner(&table))) {
        if (TReeCargo* cargo = TTfREE::Cargo(*com); cargo && cargo->ScrFormOpen) return;
    } else {
        TField* number = table.FieldByArrayElement(QStringLiteral("DOC@NOM_D"), TXTable::erRaise);
        if (!number->OnValidate) return;
    }
    const QString head = T(ReeGuardText::Posted);
    switch (ReadIntParam("cfg_edit_prov", u"", "1", 0)) {
    case 1:
        if (GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), head + T(ReeGuardText::PostedAsk),
                                 mbYes | mbNo, mrYes) != mrYes)
            throw EAbort();
        return;
    case 2: throw Exception(head + T(ReeGuardText::PostedRefused));
    default: return;
    }
}

bool CanEditPostedDoc(TXTable& table)
{
    TField* nom = FindFieldByPlace(table, QStringLiteral("DOC@NOM"), 0);
    if (!nom || FieldIntValue(*nom) == 0) return true;
    try {
        ConfirmPostedEdit(table);
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool IsAfterBanEditDate(TTfREE&, TXTable& table)
{
    TField* typeField = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erRaise);
    TReeInfo info;
    if (!TypeSettings(FieldIntValue(*typeField), info)) throw Exception(T(ReeGuardText::UnknownType));
    // No closing date is no limit.
    if (info.BANEDITDATE.IsNull()) return true;
    TField* dateField = table.FieldByArrayElement(QStringLiteral("DOC@DATA_D"), TXTable::erRaise);
    const TMDate date = FieldDateValue(*dateField);
    return !date.IsNull() && date > info.BANEDITDATE;
}

void ReeBeforeEdit(TTfREE&, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table || table->TblInfo().Alias.compare(QLatin1String("PRIKAZ"), Qt::CaseInsensitive) != 0) return;
    const TTblField* executed = table->TblInfo().FindField(QStringLiteral("EXECUTED"));
    if (!executed || !executed->Field || !table->Active() || FieldIntValue(*executed->Field) != 1) return;
    if (ReadIntParam("cfg_EditExecut", u"Можно корректировать исполненные приказы", "0", 1) == 0)
        throw Exception(T(ReeGuardText::OrderExecuted));
}

void ReeBeforeEditCell(TTfREE&, TTfCom& com)
{
    TXTable* table = com.Table;
    if (!table || !com.Grid || !table->Active() || table->State() != dsBrowse) return;
    // The grid's own handler is off while the check runs: a row brought up to date must not
    // start the check again.
    static bool running = false;
    if (running) return;
    struct Running {
        Running() { running = true; }
        ~Running() { running = false; }
    } guard;
    {
        TShowCursor hourglass(crHourGlass);
        if (ReReadDocument(*table) != 0) throw EAbort();
    }
    TField* nom = FindFieldByPlace(*table, QStringLiteral("DOC@NOM"), 0);
    if (nom && FieldIntValue(*nom) != 0) ConfirmPostedEdit(*table);
}

int ReReadDocument(TXTable& table)
{
    const auto& reRead = ReeGuardSteps().ReReadDocument;
    return reRead ? reRead(table) : ReReadRowById(table);
}

void ReeFieldValidate(TTfREE&, TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return;
    TMasOb array;
    array.LoadSmart(table, 0);
    if (IsFieldOf(array, "DOC@NOM_D", field)) throw Exception(T(ReeGuardText::NumberOnlyInForm));
    TMesto* numberPlace = array.FindMesto(QStringLiteral("DOC@NOM_D"));
    const QString number = numberPlace && !numberPlace->Value.IsBlank() ? numberPlace->Value.AsString() : QString();
    const bool isType = IsFieldOf(array, "DOC@TYP_D", field);
    if (isType && !number.trimmed().isEmpty()) throw Exception(T(ReeGuardText::TypeOfNumbered));
    TMesto* typePlace = array.FindMesto(QStringLiteral("DOC@TYP_D"));
    const qint32 type = typePlace ? typePlace->Value.AsInteger() : 0;
    if (isType && type == 0) throw Exception(T(ReeGuardText::TypeZero));
    if (IsFieldOf(array, "DOC@DATA_D", field)) {
        if (type == 0) throw Exception(T(ReeGuardText::TypeZero));
        TReeInfo info;
        if (!TypeSettings(type, info)) throw Exception(T(ReeGuardText::UnknownType));
        // The level is a number: "10" is above "2", a blank is none.
        if (!info.N_TIME.trimmed().isEmpty() && DocNumberLevel(info.D_LEVEL, 0) > 0)
            throw Exception(T(ReeGuardText::DateOnlyInForm));
    }
    // The rows that name departments stay inside the departments' periods; then the checks
    // the other units add.
    CheckOtdelDateField(field);
    for (const auto& check : ReeFieldChecks())
        if (check) check(field);
    TMesto* nomPlace = array.FindMesto(QStringLiteral("DOC@NOM"));
    if (!nomPlace || nomPlace->Value.AsInteger() == 0) return;
    const TTblField* described = nullptr;
    for (const auto& d : table->TblInfo().Fields)
        if (d->Field == &field) {
            described = d.get();
            break;
        }
    if (!described || !described->DefaultOnChange) ConfirmPostedEdit(*table);
}

void ReeBeforePost(TTfREE& ree, TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return;
    TMasOb array;
    array.LoadSmart(table, 0);
    if (TMesto* type = array.FindMesto(QStringLiteral("DOC@TYP_D")); type && type->Value.AsInteger() == 0)
        throw Exception(T(ReeGuardText::TypeZero));
    if (table->State() == dsInsert) {
        if (TMesto* number = array.FindMesto(QStringLiteral("DOC@NOM_D")); number && number->Value.IsBlank())
            throw Exception(T(ReeGuardText::NoNumber));
        if (TMesto* date = array.FindMesto(QStringLiteral("DOC@DATA_D")); date && date->Value.IsBlank())
            throw Exception(T(ReeGuardText::NoDate));
    }
    TMesto* id = array.FindMesto(QStringLiteral("DOC@ID"));
    if (!id) throw Exception(T(ReeGuardText::NoIdPlace));
    const QString idName = id->FieldName;
    bool must = false;
    auto* com = dynamic_cast<TTfCom*>(TableOwner(table));
    TReeCargo* cargo = com ? TTfREE::Cargo(*com) : nullptr;
    if (cargo && cargo->HasTempCopy()) {
        // A local copy numbers its key as a plain integer: the description tells.
        // A local copy takes a key the server numbers as a plain integer; the copy remembers
        // that its first field was such a key.
        const TTblInfo& info = table->TblInfo();
        const TTblField* d = info.Fields.FindByName(idName);
        const bool serverNumbers = cargo->AutoIncKey && d && d == info.Fields.GetItem(0);
        must = d && d->SubType != TblSubtype::AutoInc && !serverNumbers;
    } else if (TField* f = table->FindField(idName)) {
        must = f->DataType() != ftAutoInc;
    }
    // An integer place of a NULL field reads as 0: no identifier either.
    const QString idText = id->Value.IsBlank() ? QString() : id->Value.AsString().trimmed();
    if (must && (idText.isEmpty() || idText == u"0")) {
        AssignNewId(*table, idName);
        id->LoadFromDataSet(table);
    }
    if (IsAfterBanEditDate(ree, *table)) return;
    TMesto* date = array.FindMesto(QStringLiteral("DOC@DATA_D"));
    const TMDate when = date ? TMDate(date->Value) : TMDate();
    throw Exception(T(ReeGuardText::BanHead) +
                    (when.IsNull() ? T(ReeGuardText::BanEmptyDate) : T(ReeGuardText::BanDate) + when.AsText()) +
                    T(ReeGuardText::BanTail));
}

void InstallRegisterGuards()
{
    TReeHandlerSteps& s = ReeHandlerSteps();
    s.BeforeEdit = [](TTfREE& ree, TDataSet& t) { ReeBeforeEdit(ree, t); };
    s.BeforeEditCell = [](TTfREE& ree, TTfCom& com) { ReeBeforeEditCell(ree, com); };
    s.FieldValidate = [](TTfREE& ree, TField& f) { ReeFieldValidate(ree, f); };
    s.BeforePost = [](TTfREE& ree, TDataSet& t) { ReeBeforePost(ree, t); };
}
