/*
 * Writes prepared sheet rows into a database table as one repeatable import. Two readers bring a
 * dataset or a worksheet area to the same row form, and the run then resolves which fields take
 * values, from a link to a column, a fill text or a generated key. It prepares the table's
 * structure first, checks the links next, and only then opens the transaction that deletes the
 * earlier rows and inserts the new ones. The run mark ties these steps together: the insert writes
 * it, the delete finds rows by it, and the index covers it. The period state must be loaded before
 * the run, since the mark and the fill texts are derived from it.
 */
#include "modules/excel_import/import_run.h"

#include "commondb/id_service.h"
#include "config/store_environment.h"
#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/import_period.h"
#include "modules/excel_import/import_utils.h"
#include "modules/excel_import/scheme_store.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/sheet/workbook.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <cmath>
#include <optional>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString kMark = QStringLiteral("GM_TRAN");
const QString kConvertation = QStringLiteral("CONVERTATION\\");

// One target field that takes a value.
struct TItem {
    const TTblField* Field = nullptr;
    QString Link;
    QString Fill;
    bool Required = false;
    bool GeneratedKey = false;
};

// Decides between binding as an integer and as a floating number. A plain number field counts as
// an integer when it has no decimals and a length of 1 to 9, because nine digits (999999999) still
// fit a 32-bit integer and ten may not.
bool IsIntegerField(const TTblField& f)
{
    if (f.Kind != TblKind::Number) return false;
    switch (f.SubType) {
    case TblSubtype::Byte:
    case TblSubtype::LongInt:
    case TblSubtype::ShortInt:
    case TblSubtype::Word:
    case TblSubtype::AutoInc:
    case TblSubtype::AutoIncId: return true;
    default: return f.Decimals == 0 && f.Length > 0 && f.Length < 10;
    }
}

// Fifteen significant digits hide binary rounding noise: a stored 0.30000000000000004 becomes 0.3.
QString NumberText(double v) { return QString::number(v, 'g', 15); }

// A cell's value as text: a number as its stored value, a date as dd.mm.yyyy.
QString ValueText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return NumberText(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

// A text of blanks counts as empty, so it is bound as null and fails a required field just as a
// missing cell does.
bool IsEmpty(const QVariant& v) { return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()); }

// Accepts numbers typed as text: "1 234,5" loses its blank, gets a point for the comma and gives
// 1234.5. A text with both separators, such as "1,234.5", becomes "1.234.5" and gives nothing.
std::optional<double> NumberOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return v.toDouble();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    QString text = v.toString().trimmed();
    text.remove(u' ').remove(QChar(0xA0));
    text.replace(u',', u'.');
    bool ok = false;
    const double d = text.toDouble(&ok);
    // The conversion also accepts texts such as "inf" and "nan"; they are refused here so that
    // they do not reach the database.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<QDate> DateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // A plain number is taken as a date serial; floor drops the time of day, which is its
    // fraction.
    if (v.typeId() == QMetaType::Double) return ToQDate(TDateTime(std::floor(v.toDouble())));
    TDateTime d;
    if (TryStrToDate(v.toString().trimmed(), d)) return ToQDate(d);
    return std::nullopt;
}

// The value bound for the field; false for one the field cannot take.
bool Bind(TParam& p, const TTblField& f, const QVariant& v)
{
    // Empty is tested before the field's kind, so an empty value becomes null for a field of any
    // kind and is not a refusal. Required fields have to be checked by the caller.
    if (IsEmpty(v)) {
        p.Clear();
        return true;
    }
    switch (f.Kind) {
    case TblKind::Number: {
        const auto n = NumberOf(v);
        if (!n) return false;
        if (IsIntegerField(f)) {
            // The limit is tested before the conversion to int, which could not hold a larger
            // value. Within it the value is rounded, not cut: 2.5 becomes 3.
            if (std::abs(*n) > 2147483647.0) return false;
            p.SetAsInteger(int(std::llround(*n)));
        } else {
            p.SetAsFloat(*n);
        }
        return true;
    }
    case TblKind::Date: {
        const auto d = DateOf(v);
        if (!d || !d->isValid()) return false;
        p.SetAsDate(*d);
        return true;
    }
    case TblKind::Logical: p.SetAsBoolean(v.typeId() == QMetaType::Bool ? v.toBool() : TextToBool(ValueText(v))); return true;
    default: {
        QString text = ValueText(v);
        // An overlong text is shortened to the field's length and accepted; with a length of 5,
        // "202405" would become "20240". A length of 0 sets no limit.
        if (f.Length > 0 && text.size() > f.Length) text = text.left(f.Length);
        p.SetAsString(text);
        return true;
    }
    }
}

// A fill text: the markers become their values; a text with single quotes is a pattern of
// the period's letters; any other text is written as it stands.
QString FillValue(const QString& fill)
{
    if (fill == T(ExcelImportText::DataPer) || fill.contains(u'\'') || fill.contains(T(ExcelImportText::DateMarker)) ||
        fill.contains(T(ExcelImportText::PeriodMarker))) {
        // Without quotes the markers are replaced one at a time and the rest of the text is kept
        // away from the pattern step. Otherwise, in a period marker followed by " мая", the
        // letters "ма" would be read as the month and replaced by its digits.
        if (!fill.contains(u'\'')) {
            QString text = fill;
            if (text == T(ExcelImportText::DataPer)) return SubstituteImportValue(text);
            text.replace(T(ExcelImportText::DateMarker), SubstituteImportValue(T(ExcelImportText::DateMarker)));
            text.replace(T(ExcelImportText::PeriodMarker), SubstituteImportValue(T(ExcelImportText::PeriodMarker)));
            return text;
        }
        return SubstituteImportValue(fill);
    }
    return fill;
}

// The server the table's database runs on: a shipped description may name another kind.
int ServerKindOf(const TTblInfo& info)
{
    if (TDatabase* db = GetTblMan()->GetDatabase(info.Database)) return db->ServerKind();
    return info.ServerKind;
}

QString Quoted(const TTblInfo& info, const QString& name) { return SqlIdentifier(name, ServerKindOf(info)); }

// The description as the database's server takes its DDL.
void OnServer(const TTblInfo& info, TTblInfo& copy)
{
    copy.Assign(info);
    copy.ServerKind = quint8(ServerKindOf(info));
}

// The index key is looked up in two ways, the second only when the first finds nothing. The result
// may be null, and the run then does no duplicate check on the key.
TTblField* KeyField(const TTblInfo& info, const QString& key)
{
    if (TTblField* f = info.FindField(key)) return f;
    return info.FindFieldByName(key);
}

void AskOrEnd(const QString& question, bool& go)
{
    go = MsgYesNo(question) == mrYes;
}

// The description changed, saved and the table brought to it; the old description back when
// the restructuring did not happen.
bool Restructure(TTblInfo& info, const TTblInfo& before)
{
    GetTblMan()->SaveTblInfo(info, false);
    bool done = false;
    try {
        done = GetTblMan()->RestructTable(info, false, true, -1);
    } catch (...) {
        // The old description is stored again before the exception goes on, so that the stored
        // structure does not promise fields the table may lack.
        TTblInfo back;
        back.Assign(before);
        GetTblMan()->SaveTblInfo(back, false);
        throw;
    }
    if (!done) {
        TTblInfo back;
        back.Assign(before);
        GetTblMan()->SaveTblInfo(back, false);
    }
    return done;
}

}  // namespace

// Column names and values are gathered in the same field order, so a position in Columns is also
// the position in each row. Reading moves the dataset's cursor, which is left on the first row.
TImportRows ImportRowsOfDataSet(TDataSet& data)
{
    TImportRows rows;
    rows.FillFirst = true;
    for (int i = 0; i < data.Fields().Count(); ++i) rows.Columns << data.Fields()[i].FieldName();
    int n = 0;
    for (data.First(); !data.Eof(); data.Next()) {
        std::vector<QVariant> values;
        for (int i = 0; i < data.Fields().Count(); ++i) values.push_back(data.Fields()[i].Value());
        rows.Rows.push_back(std::move(values));
        // Here the row number is a plain count from 1 in reading order, not a number taken from
        // the data.
        rows.SheetRows.push_back(++n);
    }
    data.First();
    return rows;
}

TImportRows ImportRowsOfArea(const TWorksheet& sheet, const TImportArea& area)
{
    TImportRows rows;
    rows.FillFirst = false;
    const int lastColumn = sheet.LastColumn();
    // Columns without a title are kept with an empty name, so that sheet column c stays at
    // position c - 1 in Columns and in each row.
    for (int c = 1; c <= lastColumn; ++c) rows.Columns << area.Title(c);
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        if (!area.Row(r)) continue;
        std::vector<QVariant> values(static_cast<size_t>(lastColumn));
        for (int c = 1; c <= lastColumn; ++c) {
            const TSheetCell* cell = sheet.Cell(r, c);
            if (!cell) continue;
            // A formula is judged by the kind of its cached result, so a formula that gives a date
            // is imported as a date.
            TCellKind kind = cell->Kind() == TCellKind::Formula ? cell->CachedKind() : cell->Kind();
            QVariant& v = values[size_t(c - 1)];
            switch (kind) {
            case TCellKind::Number: v = cell->Number(); break;
            case TCellKind::Date: v = ToQDate(TDateTime(cell->Number())); break;
            case TCellKind::Boolean: v = cell->Number() != 0; break;
            case TCellKind::Text: v = cell->Kind() == TCellKind::Formula ? cell->CachedText() : cell->Text(); break;
            // A cell of another kind leaves its value invalid, which counts as empty further on.
            default: break;
            }
        }
        rows.Rows.push_back(std::move(values));
        rows.SheetRows.push_back(r);
    }
    return rows;
}

// Gives at most six characters: SALES01 becomes ESALES. Aliases that share their first five
// characters get the same prefix.
QString ImportSchemePrefix(const QString& alias) { return u'E' + alias.left(5); }

// Walks the field nodes of the scheme and takes the first match. Once opened, the store is closed
// on both the normal and the exception path; a store that does not open gives an empty name, the
// same answer as no period field.
QString ImportPeriodField(TCBExt& scheme)
{
    QString found;
    if (scheme.OpenStore() < 1) return found;
    try {
        const int node = scheme.OpenPartPath(kConvertation);
        if (node > 0) {
            QStringList names;
            QString name;
            TCBEntryKinds kinds;
            scheme.RestartChildren();
            // The names are collected before the fill texts are read, so no read of a value comes
            // between two steps of the walk.
            while (scheme.NextChildEntry(node, name, kinds))
                if (kinds.HasCollection) names << name;
            for (const QString& n : names) {
                QString fill;
                if (scheme.GetStringIn(kConvertation, n, fill, 2) && fill == T(ExcelImportText::PeriodMarker)) {
                    found = n;
                    break;
                }
            }
        }
    } catch (...) {
        scheme.CloseStore();
        throw;
    }
    scheme.CloseStore();
    return found;
}

// Only the first index flagged primary counts. When its key is blank the loop ends and the table
// is treated as having no primary index, even if another one is flagged later.
QString ImportPrimaryField(const TTblInfo& info)
{
    for (const auto& x : info.Indexes) {
        if (!x->Primary) continue;
        if (x->Key.trimmed().isEmpty()) break;
        if (x->Key.contains(u';')) throw Exception(T(ExcelImportText::CompositePrimaryIndex).arg(info.PhysicalName));
        return x->Key.trimmed();
    }
    throw Exception(T(ExcelImportText::NoPrimaryIndex).arg(info.PhysicalName));
}

// For dbo.Orders and the period field PERIOD the table part is Orders__, the suffix GM_PER covers
// its last six places, and the name is OrGM_PER. Without a period field the suffix is GM_ and the
// name is OrderGM_.
QString ImportIndexName(const QString& tableName, const QString& periodField)
{
    QString table = tableName;
    if (table.contains(QStringLiteral("dbo."), Qt::CaseInsensitive)) table = table.mid(4);
    const QString suffix = QStringLiteral("GM_") + periodField.left(3);
    QString name(8, u'_');
    for (int i = 0; i < std::min<qsizetype>(8, table.size()); ++i) name[i] = table[i];
    for (int i = 0; i < suffix.size(); ++i) name[8 - suffix.size() + i] = suffix[i];
    return name;
}

// Goes through its stages in a fixed order: table, marks, structure, items, links, then the
// transaction and the record. An early return leaves Done false and the table's rows untouched,
// although a table or a structure change made by then remains.
TImportOutcome RunImport(TCBExt& work, TCBExt* saved, const TImportSettings& settings, const TImportRows& rows)
{
    TImportOutcome out;
    if (settings.TableAlias.trimmed().isEmpty()) {
        MsgError(T(ExcelImportText::NoTargetTable));
        return out;
    }
    // A sheet without rows would only delete the period's previous run.
    if (rows.Rows.empty()) {
        MsgError(T(ExcelImportText::NoRowsToImport));
        return out;
    }
    TTblMan& man = *GetTblMan();
    TTblInfo info;
    man.ReadTblInfo(settings.TableAlias, info);
    if (!man.TableExists(info)) {
        RequireAdministratorRight();
        TTblInfo ddl;
        OnServer(info, ddl);
        man.CreateTable(ddl, false);
    }
    const QString keyName = ImportPrimaryField(info);
    // Later compared by address with the fields of `info`, so both must come from this same
    // description.
    const TTblField* keyField = KeyField(info, keyName);
    out.PeriodField = ImportPeriodField(work);
    // Twelve characters hold the six of the prefix and a six-character period; six are enough when
    // the period has a field of its own.
    const int markLength = out.PeriodField.isEmpty() ? 12 : 6;
    out.PeriodCode = SubstituteImportValue(T(ExcelImportText::PeriodPattern));
    const QString prefix = ImportSchemePrefix(settings.SchemeAlias);
    out.RunMark = prefix + out.PeriodCode;
    // ESALES and 202405 give the row mark ESALES202405 when the mark alone must identify the run.
    // With a period field the rows carry just ESALES, and the period is matched in its own column.
    out.RowMark = out.PeriodField.isEmpty() ? out.RunMark : prefix;

    // The structure the run needs: each change is the administrator's.
    TTblField* mark = info.Fields.FindByName(kMark);
    // An existing mark field can be too short as well: a scheme with a period field needs 6
    // characters, and one without it needs 12 in the same table.
    if (!mark || mark->Length < markLength) {
        RequireAdministratorRight();
        bool go = false;
        AskOrEnd(T(ExcelImportText::AskMarkField).arg(kMark, info.PhysicalName).arg(markLength), go);
        if (!go) return out;
        TTblInfo before;
        before.Assign(info);
        if (!mark) {
            mark = info.Fields.Add();
            mark->Caption = T(ExcelImportText::MarkFieldCaption);
            mark->Alias = mark->FieldName = kMark;
            mark->Kind = TblKind::Character;
        }
        mark->Length = markLength;
        if (!Restructure(info, before)) return out;
    }
    TTblField* period = out.PeriodField.isEmpty() ? nullptr : info.Fields.FindByName(out.PeriodField);
    // A month code has six characters. In a shorter field the binding would cut 202405 to 20240,
    // and the delete, which compares with the whole code, would not find those rows on the next
    // run.
    if (period && period->Kind == TblKind::Character && period->Length < 6) {
        RequireAdministratorRight();
        bool go = false;
        AskOrEnd(T(ExcelImportText::AskPeriodField).arg(out.PeriodField).arg(6).arg(info.PhysicalName), go);
        if (!go) return out;
        TTblInfo before;
        before.Assign(info);
        period->Length = 6;
        if (!Restructure(info, before)) return out;
    }
    const QString periodAlias = period ? period->Alias : QString();
    // The delete compares both fields for equality, so an index with them in either order will do.
    const bool indexed = period ? info.FindIndexByFields({kMark, periodAlias}, 2) || info.FindIndexByFields({periodAlias, kMark}, 2)
                                : info.FindIndexByFields({kMark}, 1) != nullptr;
    if (!indexed) {
        RequireAdministratorRight();
        TTblIndex* x = info.Indexes.Add();
        x->Name = ImportIndexName(info.PhysicalName, out.PeriodField);
        if (period) {
            x->Caption = T(ExcelImportText::IndexByFields) + periodAlias + QStringLiteral(", ") + kMark;
            x->Key = periodAlias + u';' + kMark;
        } else {
            x->Caption = T(ExcelImportText::IndexByField) + kMark;
            // A plain index: the mark is written and looked up as it stands, and the result's view
            // restricts its rows by this index.
            x->Key = kMark;
        }
        man.SaveTblInfo(info, false);
        TTblInfo ddl;
        OnServer(info, ddl);
        // The index was added at the end of the list just before the copy was made, so the last
        // one in the copy is the one to create.
        man.CreateIndex(ddl, *ddl.Indexes.GetItem(ddl.Indexes.Count() - 1));
    }

    // The items: the fields that take a value, in the description's order.
    std::vector<TItem> items;
    for (const auto& f : info.Fields) {
        // Left out are fields that are not physical, fields of the auto-increment subtype and the
        // mark, which has a parameter of its own; naming the mark twice would break the INSERT.
        if (!f->Physical || f->SubType == TblSubtype::AutoInc || f->FieldName.compare(kMark, Qt::CaseInsensitive) == 0) continue;
        TItem item;
        item.Field = f.get();
        // With generated keys the key field is taken whether or not the scheme defines it, and its
        // link and fill text are not read.
        if (settings.AutoInc && f.get() == keyField) {
            item.GeneratedKey = true;
            items.push_back(item);
            continue;
        }
        if (!work.NodeExists(kConvertation, f->FieldName)) continue;
        work.GetStringIn(kConvertation, f->FieldName, item.Link, 1);
        work.GetStringIn(kConvertation, f->FieldName, item.Fill, 2);
        qint32 required = 0;
        work.GetLongIn(kConvertation, f->FieldName, required, 4);
        item.Required = required == 1;
        // In this mode a field with neither source is left out of the INSERT altogether. In the
        // other mode it stays, and its empty fill text is written as null.
        if (rows.FillFirst && item.Link.isEmpty() && item.Fill.isEmpty()) continue;
        items.push_back(item);
    }
    // Links are resolved to positions once, ahead of the transaction, so a missing column ends the
    // run while the previous rows are still there. A link that the fill text overrides is not
    // looked up, and its column may be missing.
    std::vector<int> columnOf(items.size(), -1);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].GeneratedKey || items[i].Link.isEmpty() || (rows.FillFirst && !items[i].Fill.isEmpty())) continue;
        columnOf[i] = int(rows.Columns.indexOf(items[i].Link));
        if (columnOf[i] < 0) {
            MsgError(T(ExcelImportText::NoSheetColumn).arg(items[i].Link));
            return out;
        }
    }

    TQuery insert, exists, remove;
    insert.DatabaseName = exists.DatabaseName = remove.DatabaseName = info.Database;
    QStringList names{Quoted(info, kMark)}, places{QStringLiteral(":M")};
    for (size_t i = 0; i < items.size(); ++i) {
        names << Quoted(info, items[i].Field->FieldName);
        // The number in the parameter name is the item's index; the row loop builds the same name
        // to bind the value, so `items` must not change after this point.
        places << QStringLiteral(":P%1").arg(i);
    }
    const QString table = SqlIdentifier(info.PhysicalName, ServerKindOf(info), true);
    insert.SQL << QStringLiteral("INSERT INTO ") + table + u'(' + names.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')';
    int keyItem = -1;
    // Stays -1 when the scheme does not fill the key field and keys are not generated; the
    // duplicate check is then left out.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Field == keyField) keyItem = int(i);
    if (keyItem >= 0)
        exists.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + Quoted(info, keyField->FieldName) +
                          QStringLiteral(" = :K");
    remove.SQL << QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + Quoted(info, kMark) + QStringLiteral(" = :M") +
                      (period ? QStringLiteral(" AND ") + Quoted(info, period->FieldName) + QStringLiteral(" = :P") : QString());

    TXTransaction unit(info.Database);
    unit.Start();
    // Still 0 while the old rows are being deleted, so a failure message with row 0 points to the
    // delete and not to a sheet row.
    int sheetRow = 0;
    try {
        // The delete comes before the inserts, so that the previous run's rows do not make the
        // same keys look taken in the check below.
        remove.ParamByName(QStringLiteral("M")).SetAsString(out.RowMark);
        if (period) remove.ParamByName(QStringLiteral("P")).SetAsString(out.PeriodCode);
        remove.ExecSQL();
        QSet<QString> keys;
        for (size_t r = 0; r < rows.Rows.size(); ++r) {
            sheetRow = rows.SheetRows[r];
            const std::vector<QVariant>& row = rows.Rows[r];
            bool skip = false;
            std::vector<QVariant> values(items.size());
            for (size_t i = 0; i < items.size() && !skip; ++i) {
                const TItem& item = items[i];
                if (item.GeneratedKey) continue;
                // With both a link and a fill text, the dataset mode takes the fill text and the
                // area mode takes the cell, even when that cell is empty.
                const bool fromFill = rows.FillFirst ? !item.Fill.isEmpty() : item.Link.isEmpty();
                if (fromFill) values[i] = FillValue(item.Fill);
                else if (columnOf[i] >= 0 && size_t(columnOf[i]) < row.size()) values[i] = row[size_t(columnOf[i])];
                if (item.Required && IsEmpty(values[i])) skip = true;
            }
            for (size_t i = 0; i < items.size() && !skip; ++i) {
                TParam& p = insert.ParamByName(QStringLiteral("P%1").arg(i));
                if (items[i].GeneratedKey) {
                    p.SetAsInteger(GetNewId(info.PhysicalName, info.Database, keyField->FieldName, 1, true));
                    continue;
                }
                // A value the field cannot take skips the row and counts it; it does not end the
                // run. A database error does, by way of the handlers below.
                if (!Bind(p, *items[i].Field, values[i])) skip = true;
            }
            if (!skip && keyItem >= 0 && !items[size_t(keyItem)].GeneratedKey) {
                // Keys are compared as trimmed text, so the number 5 and the text "5 " are the
                // same key. The first row with a key is written and later ones are skipped.
                const QString key = ValueText(values[size_t(keyItem)]).trimmed();
                if (keys.contains(key)) {
                    skip = true;
                } else {
                    TParam& k = exists.ParamByName(QStringLiteral("K"));
                    // The result needs no check: the same value was already bound to the same
                    // field for the insert.
                    Bind(k, *keyField, values[size_t(keyItem)]);
                    exists.Open();
                    // Looks for the key among rows that this run did not delete, such as those of
                    // another scheme or period.
                    skip = exists.Fields()[0].AsInteger() > 0;
                    exists.Close();
                }
                if (!skip) keys.insert(key);
            }
            if (skip) {
                ++out.Skipped;
                continue;
            }
            insert.ParamByName(QStringLiteral("M")).SetAsString(out.RowMark);
            insert.ExecSQL();
            ++out.Written;
        }
        unit.Commit();
    } catch (const Exception& e) {
        // The transaction may already have ended when the error arrives, so its state is checked
        // before the rollback.
        if (unit.IsStarted()) unit.Rollback();
        MsgError(T(ExcelImportText::RowFailed).arg(sheetRow).arg(e.Message()));
        // A fresh outcome with zero counts replaces the running one, because the rows counted so
        // far were rolled back. The marks are kept for the caller.
        return TImportOutcome{false, 0, 0, out.RunMark, out.RowMark, out.PeriodCode, out.PeriodField};
    } catch (const std::exception& e) {
        if (unit.IsStarted()) unit.Rollback();
        MsgError(T(ExcelImportText::RowFailed).arg(sheetRow).arg(QString::fromUtf8(e.what())));
        return TImportOutcome{false, 0, 0, out.RunMark, out.RowMark, out.PeriodCode, out.PeriodField};
    }

    // Taken once, so that both schemes record the same moment.
    const double now = double(Now());
    // Reached only after the commit. The working scheme is updated along with the stored one, so
    // that the two agree on the last run; without a stored scheme only the working one gets the
    // record.
    for (TCBExt* scheme : {saved, &work}) {
        if (!scheme) continue;
        scheme->SetString(QStringLiteral("PROPERTY\\"), 20, out.RunMark);
        scheme->SetFloat(QStringLiteral("PROPERTY\\"), 30, now);
        scheme->SetString(QStringLiteral("PROPERTY\\"), 40, out.PeriodCode);
    }
    out.Done = true;
    return out;
}
