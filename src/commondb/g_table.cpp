#include "commondb/g_table.h"

#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/db/field.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

QString CompanionAlias(const QString& tableAlias) { return tableAlias.trimmed() + QStringLiteral("_G"); }

// The companion opened; false when the dictionary has none.
bool OpenCompanion(TXTable& table, const QString& tableAlias)
{
    const QString alias = CompanionAlias(tableAlias);
    if (tableAlias.trimmed().isEmpty() || !GetTblMan()->FindItem(alias)) return false;
    table.SetTblAlias(alias);
    table.Open();
    return table.Fields().Count() >= 2;
}

bool LocateKey(TXTable& table, const QString& key)
{
    return table.Locate(table.Fields()[0].FieldName(), Variant(key));
}

// One more than the largest numeric key.
QString NewKey(TXTable& table)
{
    qint64 last = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        bool ok = false;
        const qint64 n = table.Fields()[0].AsString().trimmed().toLongLong(&ok);
        if (ok && n > last) last = n;
    }
    return QString::number(last + 1);
}

}  // namespace

void ReadValueFromGTable(const QString& tableAlias, const TMValue& key, TMValue& target)
{
    const TValueType type = target.Type();
    target.EmptyOfType(type);
    if (key.IsBlank()) return;
    TXTable table;
    if (!OpenCompanion(table, tableAlias)) return;
    if (!LocateKey(table, key.AsString().trimmed())) return;
    TField& body = table.Fields()[1];
    if (type == vtBlob)
        target = TMValue(FieldBlobValue(body));
    else
        target = TMValue(&body);
}

void SaveFieldValueToGTable(const QString& tableAlias, const TMValue& value, TField& field, const QString& keyText)
{
    const QString key = keyText.trimmed().isEmpty() ? field.AsString().trimmed() : keyText.trimmed();
    TXTable table;
    if (!OpenCompanion(table, tableAlias)) return;
    const bool found = !key.isEmpty() && LocateKey(table, key);
    const bool blank = value.Type() == vtBlob ? Blob(value.Value()).Size() == 0 : value.IsBlank();
    if (blank) {
        if (found) table.Delete();
        if (!field.IsNull()) field.Clear();
        return;
    }
    if (found) {
        table.Edit();
    } else {
        const QString newKey = key.isEmpty() ? NewKey(table) : key;
        table.Append();
        table.Fields()[0].SetAsString(newKey);
        if (newKey != field.AsString().trimmed()) field.SetAsString(newKey);
    }
    SetFieldValue(table.Fields()[1], value, true);
    table.Post();
}
