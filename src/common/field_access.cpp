#include "common/field_access.h"

#include "common/db_variant.h"
#include "common/extended_tables.h"
#include "common/mvalue.h"
#include "common/text_utils.h"
#include "common/var_text.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

#include <typeinfo>

namespace {

// Queries here take their parameters by name only, so only a detail table has a source.
TDataSource* OwnDataSource(TDataSet& dataSet)
{
    // Whether a data set is a table is a matter of its class alone: the class met last and
    // the answer for it are kept, so a run of writes into one query does not search the
    // class hierarchy for every field.
    thread_local const std::type_info* lastClass = nullptr;
    thread_local bool lastIsTable = false;
    const std::type_info& cls = typeid(dataSet);
    if (lastClass && *lastClass == cls && !lastIsTable) return nullptr;
    auto* table = dynamic_cast<TTable*>(&dataSet);
    lastClass = &cls;
    lastIsTable = table != nullptr;
    return table ? table->MasterSource() : nullptr;
}

TField& ByAlias(TDataSet& table, const QString& alias)
{
    return GetExtendedTables().FieldByAlias(table, alias);
}

// The data source whose refresh a write must not trigger: the dataset's own (a table's
// master source, a query's parameter source) or that of the table-form control that owns it.
TDataSource* SourceToSilence(TDataSet& dataSet)
{
    if (TDataSource* own = OwnDataSource(dataSet)) return own;
    return GetExtendedTables().OwnerControlSource(dataSet);
}

}  // namespace

QString FieldValueText(TField& field, bool pad)
{
    QString text = VarAsText(FieldVariantValue(field));
    // Only texts have a width to fill; a number or a date is never cut to a byte count.
    if (pad && field.DataType() == ftString) text = PadStr(text, field.Size());
    return text;
}

double FieldAsDouble(TField& field)
{
    // A number field holding a number is that number (the road below gives the same).
    if (double d = 0; field.StoredNumber(d)) return d;
    const Variant v = FieldVariantValue(field);
    return IsBlankVariant(v) ? 0 : v.AsDouble();
}

int FieldIntValue(TField& field)
{
    const Variant v = FieldVariantValue(field);
    return IsBlankVariant(v) ? 0 : v.AsInteger();
}

bool FieldBoolValue(TField& field) { return VarAsBool(FieldVariantValue(field)); }

qint64 FieldRoundValue(TField& field) { return VarAsComp(FieldVariantValue(field)); }

TMDate FieldDateValue(TField& field)
{
    if (field.IsNull()) return TMDate();
    return TMDate(FieldVariantValue(field).AsDateTime(), false);
}

Variant FieldVariantValue(TField& field)
{
    return field.IsNull() ? Variant::Null() : VariantFromDb(field.Value());
}

Blob FieldBlobValue(TField& field)
{
    return Blob(field.IsNull() ? QByteArray() : field.Value().toByteArray());
}

namespace {
// Runs the write with what SetFieldValue switches off switched off, and everything put back
// on the way out, also on an error.
template <class Write>
void WriteQuietly(TField& field, bool quiet, Write write)
{
    struct Restore {
        TDataSource* source = nullptr;
        std::function<void(TDataSource&, TField*)> onDataChange;
        TField* field = nullptr;
        std::function<void(TField&)> onChange, onValidate;
        bool readOnly = false;
        ~Restore()
        {
            if (source) source->OnDataChange = std::move(onDataChange);
            if (field) {
                field->OnChange = std::move(onChange);
                field->OnValidate = std::move(onValidate);
                field->ReadOnly = readOnly;
            }
        }
    } restore;
    restore.source = SourceToSilence(*field.DataSet());
    if (restore.source) restore.onDataChange = std::exchange(restore.source->OnDataChange, {});
    if (quiet) {
        restore.onChange = std::exchange(field.OnChange, {});
        restore.onValidate = std::exchange(field.OnValidate, {});
        restore.readOnly = std::exchange(field.ReadOnly, false);
        restore.field = &field;
    }
    write();
}

bool WritesNull(const TMValue& value)
{
    return value.Type() == vtOther || (value.Type() == vtDate && TMDate(value).IsNull()) ||
           (value.Type() == vtBlob && Blob(value.Value()).Size() == 0);
}
}  // namespace

void SetFieldValue(TField& field, const TMValue& value, bool quiet)
{
    WriteQuietly(field, quiet, [&] {
        if (WritesNull(value)) {
            if (!field.IsNull()) field.Clear();
        } else {
            field.SetValue(DbValueOf(value));
        }
    });
}

QVariant DbValueOf(const TMValue& value)
{
    if (WritesNull(value)) return {};
    if (value.Type() == vtBlob) return Blob(value.Value()).Bytes();
    return VariantToDb(value.Value());
}

void SetFieldDbValue(TField& field, const QVariant& value, bool quiet)
{
    WriteQuietly(field, quiet, [&] {
        if (!value.isValid()) {
            if (!field.IsNull()) field.Clear();
        } else {
            field.SetValue(value);
        }
    });
}

QString FieldText(TDataSet& ds, const QString& name, bool pad)
{
    return FieldValueText(ds.FieldByName(name), pad);
}
double FieldFloat(TDataSet& ds, const QString& name) { return FieldAsDouble(ds.FieldByName(name)); }
int FieldInt(TDataSet& ds, const QString& name) { return FieldIntValue(ds.FieldByName(name)); }
bool FieldBool(TDataSet& ds, const QString& name) { return FieldBoolValue(ds.FieldByName(name)); }
qint64 FieldRound(TDataSet& ds, const QString& name)
{
    return FieldRoundValue(ds.FieldByName(name));
}
TMDate FieldDate(TDataSet& ds, const QString& name) { return FieldDateValue(ds.FieldByName(name)); }
Variant FieldVariant(TDataSet& ds, const QString& name)
{
    return FieldVariantValue(ds.FieldByName(name));
}
Blob FieldBlob(TDataSet& ds, const QString& name) { return FieldBlobValue(ds.FieldByName(name)); }
void SetFieldValueByName(TDataSet& ds, const QString& name, const TMValue& value, bool quiet)
{
    SetFieldValue(ds.FieldByName(name), value, quiet);
}

QString AliasText(TDataSet& t, const QString& alias, bool pad)
{
    return FieldValueText(ByAlias(t, alias), pad);
}
double AliasFloat(TDataSet& t, const QString& alias) { return FieldAsDouble(ByAlias(t, alias)); }
int AliasInt(TDataSet& t, const QString& alias) { return FieldIntValue(ByAlias(t, alias)); }
bool AliasBool(TDataSet& t, const QString& alias) { return FieldBoolValue(ByAlias(t, alias)); }
qint64 AliasRound(TDataSet& t, const QString& alias) { return FieldRoundValue(ByAlias(t, alias)); }
TMDate AliasDate(TDataSet& t, const QString& alias) { return FieldDateValue(ByAlias(t, alias)); }
Variant AliasVariant(TDataSet& t, const QString& alias)
{
    return FieldVariantValue(ByAlias(t, alias));
}
Blob AliasBlob(TDataSet& t, const QString& alias) { return FieldBlobValue(ByAlias(t, alias)); }
void SetAliasValue(TDataSet& t, const QString& alias, const TMValue& value, bool quiet)
{
    SetFieldValue(ByAlias(t, alias), value, quiet);
}
