/*
 * Writes the rows of an open data set to disk as comma-separated text or as a dBASE table.
 * ResultKindOf settles the kind from the path and the dialog's filter, and SaveQueryResult hands
 * the rows to the matching writer. Both writers collect the whole output in memory first and put
 * the data set back on its first row before they touch the file, so a failed write leaves it there
 * too.
 */
#include "queries/qb_results.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/office/dbf_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace Qbuilder {

namespace {

QString Quoted(const QString& text)
{
    QString out = text;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

bool IsDateType(TFieldType t) { return t == ftDate || t == ftDateTime; }

void SaveText(TDataSet& rows, const QString& path)
{
    const TFields& fields = rows.Fields();
    QByteArray out;
    QStringList names;
    for (int i = 0; i < fields.Count(); ++i) names << Quoted(fields[i].FieldName());
    out += ToCp1251(names.join(u',')) + "\r\n";
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList line;
        for (int i = 0; i < fields.Count(); ++i) {
            const TField& f = fields[i];
            // Null is tested first so that it stays apart from an empty text: a row of 5, null and
            // an empty text gives 5,,"".
            if (f.IsNull())
                line << QString();
            else if (IsNumericType(f.DataType()) || f.DataType() == ftBoolean || IsDateType(f.DataType()))
                line << f.AsString();
            else
                line << Quoted(f.AsString());
        }
        out += ToCp1251(line.join(u',')) + "\r\n";
    }
    rows.First();
    // QSaveFile writes beside the target and replaces it only in commit(), which is reached only
    // after a complete write; leaving earlier drops the new data.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw Exception(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path));
}

// Works in two passes: field types give the columns, then the rows widen the text ones. The file
// can therefore be written only after the last row.
void SaveDbase(TDataSet& rows, const QString& path)
{
    const TFields& fields = rows.Fields();
    std::vector<TDbfColumn> columns;
    for (int i = 0; i < fields.Count(); ++i) {
        const TField& f = fields[i];
        TDbfColumn c;
        c.Name = f.FieldName();
        const TFieldType t = f.DataType();
        // Widths count the sign: -2147483648 takes 11 characters and the lowest 64-bit value 20.
        // Types without a branch of their own, date-time among them, become text starting at width
        // 1 and grow with their values.
        if (IsIntegerType(t)) c.Type = 'N', c.Width = t == ftLargeint ? 20 : 11;
        else if (t == ftFloat) c.Type = 'N', c.Width = 20, c.Decimals = 6;
        else if (t == ftCurrency || t == ftBCD) c.Type = 'N', c.Width = 20, c.Decimals = 4;
        else if (t == ftDate) c.Type = 'D';
        else if (t == ftBoolean) c.Type = 'L';
        else c.Type = 'C', c.Width = t == ftString ? std::clamp(f.Size(), 1, 254) : 1;
        columns.push_back(c);
    }
    std::vector<std::vector<QVariant>> data;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < fields.Count(); ++i) {
            const TField& f = fields[i];
            TDbfColumn& c = columns[size_t(i)];
            if (f.IsNull()) {
                row.emplace_back();
            } else if (c.Type == 'N') {
                row.emplace_back(f.AsFloat());
            } else if (c.Type == 'D') {
                row.emplace_back(f.Value().toDate());
            } else if (c.Type == 'L') {
                row.emplace_back(f.AsBoolean());
            } else {
                // The width is measured in Windows-1251 bytes. A string field declared as 10 with
                // a 12-byte value ends at 12; one declared as 40 stays at 40.
                const QString text = f.AsString();
                // A text column is as wide as its longest value, within dBASE's 254.
                c.Width = std::max(c.Width, std::min(254, int(ToCp1251(text).size())));
                row.emplace_back(text);
            }
        }
        data.push_back(std::move(row));
    }
    rows.First();
    WriteDbfFile(path, std::move(columns), data);
}

}  // namespace

TResultKind ResultKindOf(const QString& path, int filterIndex)
{
    // Only the last extension counts, in any case: "a.dbf.TXT" is text whatever the filter.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"dbf") return TResultKind::Dbase;
    if (suffix == u"txt") return TResultKind::Text;
    return filterIndex == 1 ? TResultKind::Text : TResultKind::Dbase;
}

void SaveQueryResult(TDataSet& rows, const QString& path, TResultKind kind)
{
    if (kind == TResultKind::Text)
        SaveText(rows, path);
    else
        SaveDbase(rows, path);
}

}  // namespace Qbuilder
