/*
 * Turns a worksheet into a table of named, typed columns and rows, and builds workbook and store
 * paths. ReadSheetRows gathers the cells with values, sorted by row and column, and takes the
 * first such row as the header. It settles the type of each column over all the rows below, then
 * converts the values in a second pass, since a late cell can still change the type.
 * WorkbookBookPart and StorePathNode supply the names that ExcelConditionPath joins.
 */
#include "modules/excel_import/sheet_rows.h"

#include "platform/base/date_time.h"
#include "platform/sheet/workbook.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>

namespace {

// What a cell stores, a formula standing for its result.
TCellKind StoredKind(const TSheetCell& cell)
{
    // A formula cell takes the kind of its cached result; nothing is calculated here.
    return cell.Kind() == TCellKind::Formula ? cell.CachedKind() : cell.Kind();
}

bool HasValue(const TSheetCell* cell) { return cell && StoredKind(*cell) != TCellKind::Empty; }

}  // namespace

TSheetRows ReadSheetRows(const TWorksheet& sheet)
{
    TSheetRows out;
    // The rows holding a value, each with its cells by column.
    std::map<int, std::map<int, const TSheetCell*>> rows;
    int firstColumn = SheetMaxColumns + 1;
    int lastColumn = 0;
    const auto covered = [&sheet](int row, int column) {
        // In a merged range only the top left cell counts; the others are passed over even if they
        // hold a value.
        for (const TSheetRange& m : sheet.MergedRanges())
            if (m.Contains(row, column) && (row != m.FirstRow || column != m.FirstColumn)) return true;
        return false;
    };
    sheet.ForEachCell([&](int row, int column, const TSheetCell& cell) {
        if (!HasValue(&cell) || covered(row, column)) return;
        rows[row][column] = &cell;
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    });
    if (rows.empty()) return out;
    out.HeaderRow = rows.begin()->first;
    const auto& header = rows.begin()->second;
    QStringList seen;
    // Columns are counted from the first one holding a value; the names F1, F2 ... keep the
    // sheet's column numbers.
    const int offset = firstColumn - 1;
    // With values in C to E, firstColumn is 3, offset 2 and lastColumn becomes 3; a first column
    // without a header is then called F3, not F1.
    lastColumn -= offset;
    for (int c = 1; c <= lastColumn; ++c) {
        TSheetColumn col;
        const auto it = header.find(c + offset);
        col.Name = it == header.end() ? QString() : it->second->ValueText().trimmed();
        if (col.Name.isEmpty() || seen.contains(col.Name, Qt::CaseInsensitive)) col.Name = u'F' + QString::number(c + offset);
        seen << col.Name;
        out.Columns.push_back(col);
    }
    // The kinds of each column below the header.
    std::vector<int> kinds(static_cast<size_t>(lastColumn), -1);  // -1 none yet, else a TCellKind, 99 mixed
    std::vector<bool> withTime(static_cast<size_t>(lastColumn), false);
    for (auto r = std::next(rows.begin()); r != rows.end(); ++r)
        for (const auto& [column, cell] : r->second) {
            const int c = column - offset;
            int kind = int(StoredKind(*cell));
            if (kind == int(TCellKind::Boolean)) kind = int(TCellKind::Text);
            int& k = kinds[size_t(c - 1)];
            // No cell kind equals 99, so once a column is mixed no later cell can turn it back.
            k = k < 0 || k == kind ? kind : 99;
            // A fraction is a time of day: one cell such as 45000.5, noon, makes a date column
            // ftDateTime.
            if (kind == int(TCellKind::Date) && cell->Number() != std::floor(cell->Number())) withTime[size_t(c - 1)] = true;
        }
    for (int c = 0; c < lastColumn; ++c) {
        TSheetColumn& col = out.Columns[size_t(c)];
        // Mixed columns and those without values become ftString, which can take the text of any
        // cell.
        col.Type = kinds[size_t(c)] == int(TCellKind::Number) ? ftFloat
                   : kinds[size_t(c)] == int(TCellKind::Date) ? (withTime[size_t(c)] ? ftDateTime : ftDate)
                                                              : ftString;
    }
    for (auto r = std::next(rows.begin()); r != rows.end(); ++r) {
        // A column without a value in this row keeps an invalid QVariant.
        std::vector<QVariant> values(static_cast<size_t>(lastColumn));
        for (const auto& [column, cell] : r->second) {
            const int c = column - offset;
            TSheetColumn& col = out.Columns[size_t(c - 1)];
            QVariant& v = values[size_t(c - 1)];
            const double number = cell->Kind() == TCellKind::Formula || cell->Kind() == TCellKind::Date ||
                                          cell->Kind() == TCellKind::Number
                                      ? cell->Number()
                                      : 0;
            switch (col.Type) {
            case ftFloat: v = number; break;
            case ftDate: v = ToQDate(TDateTime(number)); break;
            case ftDateTime: v = ToQDateTime(TDateTime(number)); break;
            default: {
                const QString text = cell->ValueText();
                // Size grows to the longest text below the header; columns of other types leave it
                // as it was.
                col.Size = std::max(col.Size, int(text.size()));
                v = text;
            }
            }
        }
        out.Rows.push_back(std::move(values));
    }
    return out;
}

QString ResolveWorkbookPath(const QString& stored, const QString& installationDir)
{
    if (stored.isEmpty() || QDir::isAbsolutePath(stored) || QFileInfo(stored).isAbsolute()) return stored;
    // A path written on Windows ("excel\OC_XLS.xlsx") names the same folder.
    QString relative = stored;
    relative.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(installationDir).absoluteFilePath(relative));
}

QString WorkbookBookPart(const QString& workbookPath)
{
    // The folders of a path on this system end in "/"; "\\" is a letter of a file's name.
    const QString name = workbookPath.mid(workbookPath.lastIndexOf(u'/') + 1);
    // The first lower-case ".xls" ends the name: "book.xlsx" gives "book", and "BOOK.XLS" gives an
    // empty string.
    const qsizetype at = name.indexOf(QStringLiteral(".xls"));
    return at < 0 ? QString() : name.left(at);
}

QString StorePathNode(const QString& name)
{
    QString out;
    for (const QChar ch : name) {
        // The escape sign is escaped too, so different names stay different: "a\b" becomes
        // "a%5Cb", while a literal "a%5Cb" becomes "a%255Cb".
        if (ch == u'%' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            out += u'%' + QStringLiteral("%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out;
}

QString ExcelConditionPath(const QString& workbookPath, const QString& sheet, const QString& leaf)
{
    // `leaf` is joined unescaped, so it can hold several levels. "/d/book.xlsx", "Sheet1" and "X"
    // give "EXCEL\book\Sheet1\X".
    return QStringLiteral("EXCEL\\") + StorePathNode(WorkbookBookPart(workbookPath)) + u'\\' + StorePathNode(sheet) +
           u'\\' + leaf;
}
