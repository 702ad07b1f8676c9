/*
 * Keeps values outside a main table: the main field holds just a key, and the value sits in a
 * companion row found through the table dictionary. Reading, saving and deleting take the same
 * path: the key text is normalised, the companion table is opened and the row is located by its
 * first field. Saving appends a row under a fresh key when no row matches, then carries that key
 * back into the main record.
 */
#include "commondb/g_table.h"

#include "commondb/commondb_messages.h"
#include "commondb/next_keys.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

QString CompanionAlias(const QString& tableAlias) { return tableAlias.trimmed() + QStringLiteral("_G"); }

// The companion opened; false when the dictionary has none. One without a value field is
// an error of its description.
bool OpenCompanion(TXTable& table, const QString& tableAlias)
{
    const QString alias = CompanionAlias(tableAlias);
    if (tableAlias.trimmed().isEmpty() || !GetTblMan()->FindItem(alias)) return false;
    table.SetTblAlias(alias);
    table.Open();
    if (table.Fields().Count() < 2)
        throw Exception(CommonDbMessage(CommonDbText::NoCompanionValueField) + alias +
                        CommonDbMessage(CommonDbText::HasNoValueField));
    return true;
}

bool LocateKey(TXTable& table, const QString& key)
{
    return table.Locate(table.Fields()[0].FieldName(), Variant(key));
}

// Keys keep their leading blanks ("    2" is a key of its own); trailing ones are padding.
QString KeyText(const QString& text)
{
    QString t = text;
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    // A text of blanks alone means no key, so the callers need to test just for an empty string.
    return t.trimmed().isEmpty() ? QString() : t;
}

QString KeyOf(const TField& field) { return field.IsNull() ? QString() : KeyText(field.AsString()); }

bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Posting stays with the caller; a record already being edited or inserted is left in its state.
void EditMainRecord(TField& field)
{
    if (TDataSet* main = field.DataSet(); main && main->State() != dsEdit && main->State() != dsInsert) main->Edit();
}

bool IsBlankValue(const TMValue& value)
{
    // A blob is judged by its byte count, other types by their own blank test.
    return value.Type() == vtBlob ? Blob(value.Value()).Size() == 0 : value.IsBlank();
}

}  // namespace

QVariant NewGTableKey(TXTable& companion)
{
    TTblInfo& info = companion.TblInfo();
    TField& keyField = companion.Fields()[0];
    const TTblField& desc = companion.GetTblField(keyField);
    if (desc.SubType == TblSubtype::AutoInc) return {};
    const int kind = info.EffectiveServerKind();
    const QString key = SqlIdentifier(desc.FieldName, kind);
    const QString table = SqlIdentifier(info.PhysicalName, kind, true);
    TQuery q;
    q.DatabaseName = info.Database;
    if (desc.Kind != TblKind::Character) {
        q.SQL << QStringLiteral("SELECT MAX(%1)").arg(key) << QStringLiteral("FROM %1").arg(table);
        q.Open();
        // MAX over an empty table is null, which makes the first numeric key 1.
        return QVariant((q.Fields()[0].IsNull() ? 0 : q.Fields()[0].AsString().trimmed().toLongLong()) + 1);
    }
    const int w = desc.Length > 0 ? desc.Length : keyField.Size();
    q.SQL << QStringLiteral("SELECT MAX(%1)").arg(key) << QStringLiteral("FROM %1").arg(table)
          << QStringLiteral("WHERE %1 < :cKey").arg(key);
    // The bound keeps keys that begin with a letter out of the MAX. In ASCII ':' comes right after
    // '9', so a width of 5 gives "9999:", which sorts above "99999" but below "A1".
    q.ParamByName(QStringLiteral("cKey")).SetAsString(QString(qMax(0, w - 1), QLatin1Char('9')) + QLatin1Char(':'));
    q.Open();
    QString max = q.Fields()[0].IsNull() ? QString() : q.Fields()[0].AsString();
    while (max.endsWith(QLatin1Char(' '))) max.chop(1);
    qint64 number = 1;
    qsizetype h = w;
    QChar pad = QLatin1Char(' ');
    // The largest digit key sets the layout as well as the number: "0041" leads to "0042", and "
    // 9" to "   10". Without such a key a width of 5 gives "    2", because the loop adds one
    // before its first try.
    if (AllDigits(max.trimmed())) {
        number = max.trimmed().toLongLong();
        h = max.size();
        if (max.startsWith(QLatin1Char('0'))) pad = QLatin1Char('0');
    }
    q.Close();
    TQuery count;
    count.DatabaseName = info.Database;
    count.SQL << QStringLiteral("SELECT COUNT(%1)").arg(key) << QStringLiteral("FROM %1").arg(table)
              << QStringLiteral("WHERE %1 = :cKey").arg(key);
    // MAX compares text and can miss larger numbers: with "99" and "100" stored unpadded it
    // returns "99". So each candidate is looked up in the table, and here the loop steps from 100
    // on to 101.
    for (;;) {
        ++number;
        const QString candidate = QString::number(number).rightJustified(h, pad);
        // rightJustified does not cut, so a number that has outgrown the field shows as a longer
        // text: "99999" in a field of 5 is followed by "100000".
        if (candidate.size() > w) RaiseNoFreeKeyValue(companion.TblAlias(), desc.FieldName);
        count.Close();
        count.ParamByName(QStringLiteral("cKey")).SetAsString(candidate);
        count.Open();
        if (count.Fields()[0].AsInteger() == 0) return candidate;
    }
}

void ReadValueFromGTable(const QString& tableAlias, const TMValue& key, TMValue& target)
{
    const TValueType type = target.Type();
    // Emptied before anything is looked up, so each early return below leaves an empty value of
    // the caller's type.
    target.EmptyOfType(type);
    if (key.IsBlank()) return;
    TXTable table;
    if (!OpenCompanion(table, tableAlias)) return;
    if (!LocateKey(table, KeyText(key.AsString()))) return;
    TField& body = table.Fields()[1];
    if (type == vtBlob)
        target = TMValue(FieldBlobValue(body));
    else
        target = TMValue(&body);
}

void DeleteGTableValue(const QString& tableAlias, TField& field, bool keepKey)
{
    const QString key = KeyOf(field);
    if (key.isEmpty()) return;
    TXTable table;
    // A missing companion or row does not stop the routine: the main field is still cleared below
    // unless keepKey is set.
    if (OpenCompanion(table, tableAlias) && LocateKey(table, key)) table.Delete();
    if (keepKey) return;
    EditMainRecord(field);
    field.Clear();
}

void SaveFieldValueToGTable(const QString& tableAlias, const TMValue& value, TField& field, const QString& keyText)
{
    const QString key = keyText.trimmed().isEmpty() ? KeyOf(field) : KeyText(keyText);
    if (IsBlankValue(value)) {
        if (key.isEmpty()) return;
        TXTable table;
        if (OpenCompanion(table, tableAlias) && LocateKey(table, key)) table.Delete();
        if (!field.IsNull()) {
            EditMainRecord(field);
            field.Clear();
        }
        return;
    }
    TXTable table;
    if (!OpenCompanion(table, tableAlias)) return;
    // A key that matches no row is not used again; the value is then appended under a new one.
    if (!key.isEmpty() && LocateKey(table, key)) {
        table.Edit();
        SetFieldValue(table.Fields()[1], value, true);
        table.Post();
        return;
    }
    // The key is written into the main record only once the companion row is stored.
    const QVariant newKey = NewGTableKey(table);
    table.Append();
    if (newKey.isValid()) table.Fields()[0].SetValue(newKey);
    SetFieldValue(table.Fields()[1], value, true);
    table.Post();
    // Read back from the posted row, because an auto-increment key was not known before the post.
    const QString stored = KeyOf(table.Fields()[0]);
    if (stored != KeyOf(field)) {
        EditMainRecord(field);
        field.SetAsString(stored);
    }
}
