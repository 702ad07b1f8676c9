/*
 * Finds unused numbers and codes in described tables and stores them in the current record, and
 * gathers small helpers for document types, filters, rounding, date parts and field edits. The
 * table searches share one path: an alias is resolved to its description, which supplies the
 * database, the quoted names and the server kind for a query. Searched values travel as query
 * parameters, whereas AddFilterCondition has to build literals into the filter text. The
 * workstation number is the only state kept between calls. Some lookups turn errors into an empty
 * result and others let them through, so check which kind you are calling.
 */
#include "commondb/free_values.h"

#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/sql_literal.h"
#include "config/dat_path.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/ini_file.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <QDir>

#include <set>

namespace {

// The texts of these routines, each kept once.
constexpr char16_t kSearchCaption[] = u"Поиск";
constexpr char16_t kAskFreeValue[] = u"Будем искать свободное\nзначение в диапазоне от 0 до 2147483647 ?";
constexpr char16_t kAskFreeCode[] = u"Будем искать свободное\nзначение в диапазоне от 0 до 9999 ?";
constexpr char16_t kNoFreeValue[] = u"Свободное значение не найдено";
constexpr char16_t kBadComputer[] = u"Неверный номер рабочей станции в TRAMIN.INI: %1 (допустимо от 0 до 99)";
constexpr char16_t kNoFilterField[] = u"Поля '%1' нет в таблице !";
constexpr char16_t kBadFilterValue[] = u"Неверное значение поля '%1'";
constexpr char16_t kSprDok[] = u"SPR_DOK";

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// Both limits are exclusive, so a found number is at most 2147483645 and a found code at most
// 9998.
constexpr qint32 kValueLimit = 2147483646;
constexpr int kCodeLimit = 9999;

// -1 means not read yet, which works as a marker because valid numbers run from 0 to 99.
int g_computerNumber = -1;

// The description of a table alias; raises the manager's errors for an unknown one.
void ReadInfo(const QString& alias, TTblInfo& info) { GetTblMan()->ReadTblInfo(alias, info); }

// The quoted column of a field the description has (by its physical name).
QString ColumnOf(const TTblInfo& info, const QString& fieldName)
{
    const TTblField* field = info.FindFieldByName(fieldName);
    if (!field) throw Exception(FormatTblString(TblMsg::TableLine, {info.Alias}) +
                                FormatTblString(TblMsg::NoDescribedField, {fieldName}));
    return SqlIdentifier(field->FieldName, info.EffectiveServerKind());
}

QString TableOf(const TTblInfo& info)
{
    return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true);
}

// The index counts fields in the table's description, unlike DataSetField, where it counts the
// fields of an open data set.
QString FieldNameAt(const TTblInfo& info, int fieldIndex)
{
    const TTblField* field = info.Fields.GetItem(fieldIndex);
    if (!field) throw Exception(FormatTblString(TblMsg::TableLine, {info.Alias}) +
                                FormatTblString(TblMsg::NoTableField, {IntToStr(fieldIndex)}));
    return field->FieldName;
}

// One returned row is enough to prove use, so the query selects a constant and only emptiness is
// tested. Binding the value as a parameter lets the numeric and text overloads share this code
// without quoting.
bool ValueUsed(const QString& tableAlias, int fieldIndex, const QVariant& value)
{
    TTblInfo info;
    ReadInfo(tableAlias, info);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT 1 FROM ") + TableOf(info) + QStringLiteral(" WHERE ") +
                 ColumnOf(info, FieldNameAt(info, fieldIndex)) + QStringLiteral(" = :V");
    q.ParamByName(QStringLiteral("V")).SetValue(value);
    q.Open();
    return !q.IsEmpty();
}

// Any answer other than OK counts as a refusal.
bool AskSearch(const char16_t* text)
{
    return GetPrompts().Message(TMsgKind::Confirmation, Text(kSearchCaption), Text(text), mbOK | mbCancel, mrOk) ==
           mrOk;
}

void NoFreeValue() { GetPrompts().Message(TMsgKind::Warning, Text(kSearchCaption), Text(kNoFreeValue), mbOK, mrOk); }

TField& DataSetField(TDataSet& dataSet, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= dataSet.Fields().Count())
        throw Exception(FormatTblString(TblMsg::NoTableField, {IntToStr(fieldIndex)}));
    return dataSet.Fields()[fieldIndex];
}

// Puts the found value into the record and posts it, the controls held meanwhile.
template <typename Set>
void StoreFound(TDataSet& dataSet, Set set)
{
    dataSet.DisableControls();
    try {
        // A record already being edited or inserted is used as it is, so the user's other unsaved
        // entries are posted together with the found value.
        if (dataSet.State() != dsEdit && dataSet.State() != dsInsert) dataSet.Edit();
        set();
        dataSet.Post();
    } catch (...) {
        // The controls have to be released on this path too, or they would stay held after a
        // failed assignment or post; the exception still reaches the caller.
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

// SPR_DOK's description; false when the table manager has none.
bool SprDokInfo(TTblInfo& info)
{
    const QString alias = Text(kSprDok);
    // Reading the description of an unknown alias raises an error, so its presence is checked
    // first and a missing table becomes a plain false.
    if (!GetTblMan()->FindItem(alias)) return false;
    ReadInfo(alias, info);
    return true;
}

QString FormattedDate(TDateTime date, const char* format) { return FormatDateTime(QLatin1String(format), date); }

}  // namespace

// Gives the number from the INI file, cached until reread is asked for. A missing or blank entry
// counts as 0 and surrounding blanks are ignored, so " 7 " gives 7, while "abc", "-1" and "100"
// raise an exception.
int GetComputerNumber(bool reread)
{
    if (g_computerNumber != -1 && !reread) return g_computerNumber;
    TIniFile ini(QDir(StartDirectory()).filePath(QStringLiteral("TRAMIN.INI")));
    const QString text = ini.ReadString(QStringLiteral("Computer"), QStringLiteral("Number"), QStringLiteral("0"));
    bool ok = false;
    const int number = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
    if ((!ok && !text.trimmed().isEmpty()) || number < 0 || number > 99) {
        // Clearing the cache makes the next call read the file again, even if an earlier read had
        // succeeded.
        g_computerNumber = -1;
        throw Exception(Text(kBadComputer).arg(text));
    }
    g_computerNumber = number;
    return number;
}

bool IsValueUsed(const QString& tableAlias, int fieldIndex, qint32 value)
{
    return ValueUsed(tableAlias, fieldIndex, QVariant(value));
}

bool IsValueUsed(const QString& tableAlias, int fieldIndex, const QString& value)
{
    return ValueUsed(tableAlias, fieldIndex, QVariant(value));
}

// Lets the server find the lowest gap in one query; 0 means none was found. With 1, 2, 3 and 5 in
// use, the values with a free successor are 3 and 5, so the smaller successor, 4, is returned.
// With 2 and 3 in use, the first branch gives 1. Stored zeros and negative numbers play no part.
qint32 FreeValueOf(const QString& tableAlias, const QString& fieldName)
{
    TTblInfo info;
    ReadInfo(tableAlias, info);
    const QString column = ColumnOf(info, fieldName);
    const QString table = TableOf(info);
    // 1 when it is free, else the smallest used v (from 1) whose successor is free.
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + column +
                 QStringLiteral(" = 1) THEN 1 ELSE (SELECT MIN(t.") + column + QStringLiteral(" + 1) FROM ") + table +
                 QStringLiteral(" t WHERE t.") + column + QStringLiteral(" >= 1 AND t.") + column +
                 QStringLiteral(" < :LIMIT AND NOT EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" u WHERE u.") +
                 column + QStringLiteral(" = t.") + column + QStringLiteral(" + 1)) END FROM RDB$DATABASE");
    // RDB$DATABASE is Firebird's one-row system table, there because that server wants a FROM
    // clause; for other kinds the tail is cut off. The cut goes by length, so this text must match
    // the end of the statement exactly, and the statement must stay a single SQL line.
    if (info.EffectiveServerKind() != 4) q.SQL.last().chop(QStringLiteral(" FROM RDB$DATABASE").size());
    // Used values considered stay below 2147483645, so adding 1 to them cannot overflow a 32-bit
    // integer.
    q.ParamByName(QStringLiteral("LIMIT")).SetValue(QVariant(kValueLimit - 1));
    q.Open();
    // MIN over no rows is NULL, which is how the query reports that no used value has a free
    // successor.
    if (q.IsEmpty() || q.Fields()[0].IsNull()) return 0;
    // A double holds every 32-bit integer exactly, so reading the result this way loses nothing in
    // the accepted range.
    const qint64 found = q.Fields()[0].AsFloat();
    return found >= 1 && found < kValueLimit ? qint32(found) : 0;
}

// Reads the distinct codes once and probes them in memory, instead of running a query per
// candidate. An empty string means that every candidate is taken.
QString FreeCodeOf(const QString& tableAlias, const QString& fieldName)
{
    TTblInfo info;
    ReadInfo(tableAlias, info);
    TQuery q;
    q.DatabaseName = info.Database;
    const QString column = ColumnOf(info, fieldName);
    q.SQL << QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") + TableOf(info) +
                 QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL");
    q.Open();
    std::set<QString> used;
    for (; !q.Eof(); q.Next()) used.insert(q.Fields()[0].AsString());
    for (int v = 1; v < kCodeLimit; ++v) {
        // Codes are padded to three digits and simply grow longer after that: 7 gives "007" and
        // 1000 gives "1000". The comparison is by text, so a stored "7" does not make "007" used.
        const QString code = FormatFloat(QStringLiteral("000"), v);
        if (!used.count(code)) return code;
    }
    return QString();
}

// The field name comes from the data set, but the search runs in the table behind tableAlias, so
// that table must describe a field of the same name. The record is not touched until a value has
// been found.
void FindFreeValue(TDataSet& dataSet, const QString& tableAlias, int fieldIndex)
{
    if (!AskSearch(kAskFreeValue)) return;
    TField& field = DataSetField(dataSet, fieldIndex);
    const qint32 value = FreeValueOf(tableAlias, field.FieldName());
    if (value == 0) return NoFreeValue();
    StoreFound(dataSet, [&] { field.SetValue(QVariant(value)); });
}

void FindFreeCode(TDataSet& dataSet, const QString& tableAlias, int fieldIndex)
{
    if (!AskSearch(kAskFreeCode)) return;
    TField& field = DataSetField(dataSet, fieldIndex);
    const QString code = FreeCodeOf(tableAlias, field.FieldName());
    if (code.isEmpty()) return NoFreeValue();
    StoreFound(dataSet, [&] { field.SetAsString(code); });
}

// Returns the column from the first row with this type. A missing table, a missing row and a
// failed query all give an empty string, so the caller cannot tell them apart.
QString SprDokValue(qint32 docType, const QString& column)
{
    try {
        TTblInfo info;
        if (!SprDokInfo(info)) return QString();
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + ColumnOf(info, column) + QStringLiteral(" FROM ") + TableOf(info) +
                     QStringLiteral(" WHERE ") + ColumnOf(info, QStringLiteral("TIP")) + QStringLiteral(" = :TIP");
        q.ParamByName(QStringLiteral("TIP")).SetValue(QVariant(docType));
        q.Open();
        if (!q.IsEmpty()) return q.Fields()[0].AsString();
    } catch (const std::exception&) {
        // A failed look-up reads as no value.
    }
    return QString();
}

// The comparison is exact and case-sensitive, and a failed lookup therefore reads as false.
bool IsMoviesFormat(qint32 docType) { return SprDokValue(docType, QStringLiteral("FORMAT")) == u"MOVIES"; }

// The reverse lookup, from a form alias to its type. 0 stands for nothing found, so a stored type
// of 0 looks the same to the caller.
qint32 SprDokTypeOfForm(const QString& tfAlias)
{
    try {
        TTblInfo info;
        if (!SprDokInfo(info)) return 0;
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << QStringLiteral("SELECT ") + ColumnOf(info, QStringLiteral("TIP")) + QStringLiteral(" FROM ") +
                     TableOf(info) + QStringLiteral(" WHERE ") + ColumnOf(info, QStringLiteral("NAME_R")) +
                     QStringLiteral(" = :NAME_R");
        q.ParamByName(QStringLiteral("NAME_R")).SetValue(QVariant(tfAlias));
        q.Open();
        if (!q.IsEmpty() && !q.Fields()[0].IsNull()) return q.Fields()[0].AsInteger();
    } catch (const std::exception&) {
        // Errors of the look-up read as no type.
    }
    return 0;
}

// Narrows the table's filter by one equality. An empty value adds nothing, so callers can pass
// optional criteria unchecked. An unknown field only shows a message, while an unreadable number
// or date raises an exception; in both cases the existing filter stays as it was.
void AddFilterCondition(TXTable& table, const QString& name, const QString& value)
{
    if (value.isEmpty()) return;
    TField* field = table.FindField(name);
    if (!field) {
        GetPrompts().Message(TMsgKind::Plain, QString(), Text(kNoFilterField).arg(name), mbOK, mrOk);
        return;
    }
    const int kind = table.TblInfo().EffectiveServerKind();
    QString literal;
    const TFieldType type = field->DataType();
    if (IsNumericType(type)) {
        double number = 0;
        // The parsed number serves only as a check; the literal is made from the trimmed text
        // itself.
        if (!TryStrToFloat(value.trimmed(), number)) throw Exception(Text(kBadFilterValue).arg(name));
        literal = SqlNumberLiteral(value.trimmed());
    } else if (type == ftDate || type == ftDateTime) {
        TDateTime date;
        if (!TryStrToDate(value.trimmed(), date)) throw Exception(Text(kBadFilterValue).arg(name));
        literal = SqlKindDateLiteral(TMDate(date, false), kind, true);
    } else {
        // Text is compared as given, without the trimming that numbers and dates get.
        literal = SqlTextLiteral(value);
    }
    // The filter names the field as the table's own filtering reads it: checked, unquoted.
    CheckSqlIdentifier(field->FieldName());
    const QString condition = field->FieldName() + u'=' + literal;
    const QString filter = table.Filter();
    // Conditions accumulate: with A=1 already set, a numeric field B and the value 2 give A=1 AND
    // B=2.
    table.SetFilter(filter.isEmpty() ? condition : filter + QStringLiteral(" AND ") + condition);
    table.SetXFiltered(true);
}

// Shows up to 15 decimals without trailing zeros, so 3 comes out as "3".
QString FormatNumber(double number) { return FormatFloat(QStringLiteral("0.###############"), number); }
// Rounding goes through text and back, so FormatFloat and StrToFloat must agree on the decimal
// separator; 1.234 becomes 1.23.
double Round2(double number) { return StrToFloat(FormatFloat(QStringLiteral("0.00"), number)); }
double Round0(double number) { return StrToFloat(FormatFloat(QStringLiteral("0"), number)); }

// Values equal to two decimals count as unchanged: a field holding 10.001 is left alone for
// 10.004. When a change is stored, the number goes in at full precision, or as a whole number if
// keepFraction is false.
void SetFieldIfChanged(TField& field, bool keepFraction, double number)
{
    if (Round2(field.AsFloat()) == Round2(number)) return;
    field.SetValue(QVariant(keepFraction ? number : Round0(number)));
}

int YearOfDate(TDateTime date) { return FormattedDate(date, "yyyy").toInt(); }
int MonthOfDate(TDateTime date) { return FormattedDate(date, "m").toInt(); }
// Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2 and December 11 / 3 +
// 1 = 4.
int QuarterOfDate(TDateTime date) { return (MonthOfDate(date) - 1) / 3 + 1; }
int YearOfText(const QString& date) { return YearOfDate(StrToDate(date)); }
int MonthOfText(const QString& date) { return MonthOfDate(StrToDate(date)); }
int QuarterOfText(const QString& date) { return QuarterOfDate(StrToDate(date)); }

// Posts only a record being edited or inserted. An empty fieldName drops the field condition;
// otherwise a missing or empty field leaves the record unposted.
void PostIfFilled(TDataSet* dataSet, const QString& fieldName)
{
    if (!dataSet || (dataSet->State() != dsEdit && dataSet->State() != dsInsert)) return;
    if (!fieldName.isEmpty()) {
        TField* field = dataSet->FindField(fieldName);
        if (!field || field->AsString().isEmpty()) return;
    }
    dataSet->Post();
}

void SetFieldText(TField& field, const QString& text)
{
    try {
        if (field.AsString() != text) field.SetAsString(text);
    } catch (const std::exception&) {
        // The routine never stops the caller's field action.
    }
}

// Adds a single zero per call rather than filling the whole width: with size 3, "7" becomes "07".
// Text that is empty, starts with a non-digit or already fills the field is left alone, and a
// field reporting size 0 is treated as three characters wide.
void PadWithZero(TField& field)
{
    const QString text = field.AsString();
    const int size = field.Size() == 0 ? 3 : field.Size();
    if (text.isEmpty() || !text[0].isDigit() || text.size() >= size) return;
    field.SetAsString(u'0' + text);
}
