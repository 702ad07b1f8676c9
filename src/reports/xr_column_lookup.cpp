/*
 * Resolves field names through the table's description, runs one SELECT with the result as field 0
 * and the keys after it, and loads the rows into one of two maps. Open chooses the map: a single
 * integer key goes to integerRows_, while other keys are joined into text for textRows_. Lookup
 * builds a key from the source's current field values and returns the stored result, or Null when
 * Open has not succeeded. The maps are a snapshot, so later changes to the table show only after
 * another Open.
 */
#include "reports/xr_column_lookup.h"

#include "common/value_type.h"
#include "commondb/field_ids.h"
#include "platform/db/database.h"
#include "platform/db/db_types.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "reports/report_error.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// Trims each part and drops empty ones, so " A; ;B " gives A and B, and ";" gives an empty list.
QStringList SplitNames(const QString& text)
{
    QStringList names;
    for (const QString& part : text.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

// The physical name of a field of the description, by its name or else by its alias;
// 13017 with the table and the name when it holds neither.
QString DescribedField(const TTblInfo& info, const QString& tableAlias, const QString& name)
{
    const TTblField* field = info.FindFieldByName(name);
    if (!field) field = info.FindField(name);
    if (!field) throw EXReportError(13017, QStringList{tableAlias, name});
    return field->FieldName;
}

// The bound lies just below 2^53, so a whole number that passes is exact as a double and fits
// qint64. NaN and infinities fail the first test.
bool IsIntegerValue(double d) { return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15; }

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares TQuery, and
// unique_ptr needs the complete type to delete it.
TXRColumnLookup::TXRColumnLookup() = default;
TXRColumnLookup::~TXRColumnLookup() { Close(); }

void TXRColumnLookup::Open(const QString& tableAlias, const QString& keyFields, quint8 valueType, TDataSet* source,
                           const QString& resultField, const QString& lookupFields)
{
    // Closing first means that an Open which fails on its arguments leaves Lookup answering Null,
    // not values of the previous table.
    Close();
    if (tableAlias.trimmed().isEmpty()) throw EXReportError(13022);
    if (keyFields.trimmed().isEmpty() || lookupFields.trimmed().isEmpty()) throw EXReportError(13023);
    if (resultField.trimmed().isEmpty()) throw EXReportError(13024);

    TTblInfo info;
    try {
        GetTblMan()->ReadTblInfo(tableAlias, info);
    } catch (const Exception&) {
        throw EXReportError(13026, tableAlias);
    }
    const TTblField* result = info.FindFieldByName(resultField.trimmed());
    if (!result) result = info.FindField(resultField.trimmed());
    if (!result) throw EXReportError(13017, QStringList{tableAlias, resultField.trimmed()});

    const QStringList keys = SplitNames(keyFields);
    const QStringList lookups = SplitNames(lookupFields);
    // Counts are checked after splitting because ";" passes the blank tests above yet holds no
    // name. Keys "a;b" with the single lookup field "x" count 2 against 1 and raise 13025.
    if (keys.isEmpty() || lookups.isEmpty() || keys.size() != lookups.size()) throw EXReportError(13025);
    QStringList physicalKeys;
    for (const QString& k : keys) physicalKeys << DescribedField(info, tableAlias, k);

    source_ = source;
    keyFields_ = keys;
    tableAlias_ = tableAlias;
    // Fields pair with the keys by position. The pointers are borrowed, so the source's fields
    // must outlive their use in Lookup; without a source each entry is null and reads as a null
    // value.
    for (const QString& name : lookups) items_.push_back(source ? &source->FieldByName(name) : nullptr);

    // Every name is checked and quoted; the SELECT carries no value.
    int serverKind = 0;
    try {
        if (TDatabase* db = GetTblMan()->GetDatabase(info.Database)) serverKind = db->ServerKind();
        // The loading loop relies on this order: the result is field 0 and key part n is field n +
        // 1.
        QStringList columns{SqlIdentifier(result->FieldName, serverKind)};
        for (const QString& k : physicalKeys) columns << SqlIdentifier(k, serverKind);
        select_ = QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                  SqlIdentifier(info.PhysicalName, serverKind, true);
        auto query = std::make_unique<TQuery>();
        query->DatabaseName = info.Database;
        query->SQL = QStringList{select_};
        query->Open();
        // Stored only once it has opened, because a non-null query_ is what IsOpen and Lookup take
        // as open.
        query_ = std::move(query);
    } catch (const EXReportError&) {
        Close();
        throw;
    } catch (const std::exception&) {
        Close();
        throw EXReportError(13016, tableAlias);
    }

    const TValueType resultType = TblKindToValueType(result->Kind, result->SubType);
    if (valueType != 255 && !SameValueType(resultType, TValueType(valueType))) {
        Close();
        throw EXReportError(15033, result->FieldName);
    }

    // One read of the table into the index; the first row of a key wins, as a search would.
    TFields& fields = query_->Fields();
    const TFieldType resultFieldType = fields[0].DataType();
    numericKeys_.clear();
    // Must be filled before the loop, since AppendKeyPart reads the flag of its part to choose the
    // number form.
    for (int i = 1; i < fields.Count(); ++i) numericKeys_.push_back(IsNumericType(fields[i].DataType()));
    integerIndex_ = keys.size() == 1 && IsIntegerType(fields[1].DataType());
    try {
        for (query_->First(); !query_->Eof(); query_->Next()) {
            Variant value = ToVariant(fields[0].Value(), resultFieldType);
            if (integerIndex_) {
                const QVariant k = fields[1].Value();
                // Null keys are left out of the integer index, and Lookup answers Null for a null
                // value. In the text index a null part is a key like others, so null matches null
                // there.
                if (k.isNull()) continue;
                integerRows_.try_emplace(k.toLongLong(), std::move(value));
            } else {
                QString key;
                for (int i = 1; i < fields.Count(); ++i) AppendKeyPart(key, fields[i].Value(), i - 1);
                textRows_.try_emplace(std::move(key), std::move(value));
            }
        }
    } catch (const std::exception& e) {
        const QString text = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                : QString::fromLocal8Bit(e.what());
        // Drops the partly filled maps, so no lookup runs over half a table.
        Close();
        throw EXReportError(13027, QStringList{tableAlias, text});
    }
}

// Converts a source value to the integer index's key; false means that no row can match. 5.0 gives
// 5, 5.5 fails, and the text " 42 " gives 42.
bool TXRColumnLookup::IntegerKey(const QVariant& value, qint64& key) const
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort: key = value.toLongLong(); return true;
    case QMetaType::Bool: key = value.toBool() ? 1 : 0; return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!IsIntegerValue(d)) return false;
        key = qint64(d);
        return true;
    }
    default: {
        bool ok = false;
        key = value.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    }
}

// Values of one key field compare by the reference field's kind: numbers by value (5 and 5.0
// are one key), dates by day, texts as they are.
void TXRColumnLookup::AppendKeyPart(QString& key, const QVariant& value, int part) const
{
    // The separator keeps parts apart: without it "ab","c" and "a","bc" would make the same key.
    if (part > 0) key += QChar(0x1F);
    if (value.isNull()) {
        // A mark of its own keeps null distinct from an empty text, which adds nothing.
        key += QChar(0x1E);
        return;
    }
    // The reference field decides, not the value's type, so the text " 5 " from the source meets a
    // numeric 5. A value that does not convert falls through to the forms below.
    if (numericKeys_[size_t(part)]) {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        if (ok) {
            // 17 significant digits tell any two different doubles apart.
            key += IsIntegerValue(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
            return;
        }
    }
    switch (value.typeId()) {
    case QMetaType::QDate: key += QString::number(value.toDate().toJulianDay()); return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        key += QString::number(dt.date().toJulianDay());
        // A date-time at midnight gets the same key as the plain date; any other time is added and
        // must match to the millisecond.
        if (dt.time() != QTime(0, 0)) key += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss.zzz"));
        return;
    }
    case QMetaType::Bool: key += value.toBool() ? u'1' : u'0'; return;
    default: key += value.toString(); return;
    }
}

Variant TXRColumnLookup::Lookup()
{
    // After loading, the query serves here only as the open flag; the answers come from the maps.
    if (!query_) return Variant::Null();
    try {
        if (integerIndex_) {
            const QVariant v = items_[0] ? items_[0]->Value() : QVariant();
            qint64 k = 0;
            if (v.isNull() || !IntegerKey(v, k)) return Variant::Null();
            const auto it = integerRows_.find(k);
            return it == integerRows_.end() ? Variant::Null() : it->second;
        }
        QString key;
        // Must build the key exactly as the load did. Open made both lists equally long, so the
        // part number stays within numericKeys_.
        for (size_t i = 0; i < items_.size(); ++i) AppendKeyPart(key, items_[i] ? items_[i]->Value() : QVariant(), int(i));
        const auto it = textRows_.find(key);
        return it == textRows_.end() ? Variant::Null() : it->second;
    } catch (const Exception& e) {
        throw EXReportError(13027, QStringList{tableAlias_, e.Message()});
    }
}

// May be called repeatedly. The SELECT text is kept, so SelectText still answers after closing.
void TXRColumnLookup::Close()
{
    query_.reset();
    items_.clear();
    integerRows_.clear();
    textRows_.clear();
    numericKeys_.clear();
    integerIndex_ = false;
    source_ = nullptr;
}
