/*
 * Turns a table description into dBASE columns and copies a table's rows into an open dBASE
 * output. NewDbfLayout builds the columns and, index for index, the source field of each.
 * ExportShownRows takes such a list of sources and reads either one server query or the table's
 * own rows. On both paths a value goes through Typed and then TRowWriter, which passes the row to
 * the output and keeps the counts and reasons. ExportDoneText makes the closing message from those
 * counts.
 */
#include "tableforms/tf_export_dbf.h"

#include "platform/base/cp1251.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

namespace Text {
inline constexpr char16_t LongNames[] = u"Некоторые имена полей имеют длину более 10 символов.";
inline constexpr char16_t ShortenedAs[] = u"В dbf-файле имена будут укорочены следующим образом:";
inline constexpr char16_t Instead[] = u"\tвместо\t";
inline constexpr char16_t NoCodePage[] = u"В имени поля %1 символы, которых нет в кодировке Windows-1251, заменены на \"_\"";
inline constexpr char16_t LeftOut[] = u"Поле %1 (двоичные данные) в dbf-файл не переносится";
inline constexpr char16_t RowSkipped[] = u"Запись %1 пропущена: %2";
inline constexpr char16_t RowChanged[] = u"Запись %1: %2";
inline constexpr char16_t Done[] = u"Экспорт завершён успешно!";
inline constexpr char16_t DoneCounts[] = u"Экспорт завершён: перенесено %1 записей, пропущено %2";
// Appended to DoneCounts by ExportDoneText, hence the leading comma.
inline constexpr char16_t DoneCut[] = u", изменено при преобразовании %1";
}  // namespace Text

// Counted in code-page bytes; Windows-1251 has one byte per character, so this is also ten
// characters.
constexpr int kNameBytes = 10;
constexpr int kMaxText = 254;

// The width and decimals of a numeric field described without a size, by its subtype;
// -1 keeps the decimals. A subtype not listed keeps the size 0.
struct TNumberSize {
    // Applied by ColumnOf only when the description gives a length of 0; a length that is given is
    // kept.
    int Subtype, Width, Decimals;
};
constexpr TNumberSize kNumberSizes[] = {
    {0, 4, -1},   {TblSubtype::Byte, 3, -1},    {TblSubtype::Float, 17, 2},   {TblSubtype::LongFloat, 17, 2},
    {TblSubtype::LongInt, 10, -1}, {TblSubtype::ShortInt, 6, -1}, {TblSubtype::Word, 6, -1},
    {TblSubtype::Money, 17, 2},    {TblSubtype::AutoInc, 10, -1}, {TblSubtype::Bcd, 4, -1},
};
// What dBASE takes for a numeric field of size 0 after the table above.
constexpr int kDefaultNumberWidth = 10;

// The name as the file keeps it: each character the code page lacks becomes "_".
QByteArray NameBytes(const QString& name, bool& replaced)
{
    // One byte is added per character, so the size of the result can be compared with kNameBytes
    // directly.
    QByteArray bytes;
    replaced = false;
    for (QChar ch : name) {
        unsigned char b = 0;
        if (!Cp1251Byte(ch, b)) {
            b = '_';
            replaced = true;
        }
        bytes += char(b);
    }
    return bytes;
}

// The dBASE column of a described field; nullopt for a field dBASE cannot keep.
std::optional<TDbfColumn> ColumnOf(const TTblField& f)
{
    // The described length and decimals are the starting point; the branches below replace them
    // only where the type asks for it.
    TDbfColumn c;
    c.Width = f.Length;
    c.Decimals = f.Decimals;
    switch (f.Kind) {
    case TblKind::Number:
        c.Type = 'N';
        // A Float without a length becomes 17 wide with 2 decimals; a Byte becomes 3 wide and
        // keeps its described decimals. A length of 8 skips the table.
        if (c.Width == 0)
            for (const TNumberSize& s : kNumberSizes)
                if (s.Subtype == f.SubType) {
                    c.Width = s.Width;
                    if (s.Decimals >= 0) c.Decimals = s.Decimals;
                }
        if (c.Width == 0) c.Width = kDefaultNumberWidth;
        return c;
    case TblKind::Character:
        c.Type = 'C';
        // A length of 0 becomes 1 and 300 becomes 254; a memo takes the full 254 whatever its
        // length says.
        c.Width = f.Memo ? kMaxText : std::clamp(c.Width, 1, kMaxText);
        return c;
    case TblKind::Date: c.Type = 'D'; return c;
    case TblKind::Logical: c.Type = 'L'; return c;
    default: break;
    }
    // Kinds not settled above are decided by subtype. Whatever falls through here gives nullopt,
    // and NewDbfLayout then names the field in the protocol as left out.
    switch (f.SubType) {
    case TblSubtype::Bit: c.Type = 'L'; return c;
    case TblSubtype::TimeStamp: c.Type = 'D'; return c;
    case TblSubtype::Text:
    case TblSubtype::LongString: c.Type = 'C', c.Width = kMaxText; return c;
    case TblSubtype::Guid: c.Type = 'C', c.Width = 38; return c;
    default: return std::nullopt;
    }
}

// The value of a fetched column in the kind its description gives (SQLite hands dates and
// logical values back as text and numbers).
QVariant Typed(const QVariant& value, const TTblField* desc)
{
    // Null values and columns without a description pass through as they are.
    if (!desc || !value.isValid() || value.isNull()) return value;
    const int type = value.typeId();
    if (desc->Kind == TblKind::Date && type == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
        if (at.isValid()) return at.date();
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : value;
    }
    if (desc->Kind == TblKind::Logical && type != QMetaType::Bool) {
        // Numbers and numeric texts become logical by comparison with zero: 0 and "0" give false,
        // 2 gives true. A text that is no number stays as it is.
        bool ok = false;
        const double n = value.toDouble(&ok);
        return ok ? QVariant(n != 0) : value;
    }
    return value;
}

// The ORDER BY list of the rows as the table shows them: its order's fields, going down
// when its index does.
QString OrderOf(TXTable& table)
{
    // An index is looked up only when the order was set by index name; an order set by field names
    // is taken as ascending.
    const TIndexDef* index = table.IndexFieldNames().isEmpty() && !table.IndexName().isEmpty()
                                 ? table.IndexDefs().Find(table.IndexName())
                                 : nullptr;
    const bool down = index && (index->Options & ixDescending);
    QStringList by;
    // In SQL a direction applies only to the item it follows, so DESC is repeated: a descending
    // index on A and B gives "A DESC, B DESC".
    for (const QString& f : table.IndexFields()) by << SqlIdentifier(f, table.Database().ServerKind()) + (down ? QStringLiteral(" DESC") : QString());
    return by.join(QStringLiteral(", "));
}

// Feeds rows to the output and turns its per-value answers into counts and problem lines. It holds
// references, so the output and the result must outlive it; puts_ is reused from row to row.
class TRowWriter {
public:
    TRowWriter(TDbfOut& out, TDbfExportResult& result) : out_(out), result_(result) {}
    void Write(const std::vector<QVariant>& values)
    {
        // Skipped rows are numbered too, so the number in a problem line is the row's place in the
        // walk, starting at 1.
        ++row_;
        // When Add refuses the row, only the refused values are reported; values cut in the same
        // row are not mentioned, since nothing of it counts as written.
        if (!out_.Add(values, puts_)) {
            ++result_.Skipped;
            for (const TDbfOut::TPutResult& p : puts_)
                if (p.Result == TDbfOut::TPut::Refused)
                    result_.Problems << Txt(Text::RowSkipped).arg(QString::number(row_), p.Reason);
            return;
        }
        ++result_.Written;
        bool cut = false;
        for (const TDbfOut::TPutResult& p : puts_)
            if (p.Result == TDbfOut::TPut::Cut) {
                cut = true;
                result_.Problems << Txt(Text::RowChanged).arg(QString::number(row_), p.Reason);
            }
        // Adds at most 1 per row: a row with three cut values gives three problem lines but counts
        // once.
        result_.Cut += cut;
    }

private:
    TDbfOut& out_;
    TDbfExportResult& result_;
    std::vector<TDbfOut::TPutResult> puts_;
    int row_ = 0;
};

}  // namespace

QString WithDbfExt(const QString& name)
{
    // Only a dot after the last separator counts as an extension: "a.b/rows" becomes
    // "a.b/rows.dbf", while "a/rows.txt" stays. Without a separator the search starts at 0.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.indexOf(u'.', slash + 1) >= 0 ? name : name + QStringLiteral(".dbf");
}

bool IsValidDbfFileName(const QString& name)
{
    if (name.trimmed().isEmpty()) return false;
    for (QChar ch : name)
        if (QStringView(u"<>\"[]|\\").contains(ch)) return false;
    // "out/" is refused because nothing follows the last slash.
    return !name.section(u'/', -1).trimmed().isEmpty();
}

TNewDbfLayout NewDbfLayout(const TTblInfo& info)
{
    TNewDbfLayout layout;
    // Fields are collected here first because a shortened name can be chosen only when all the
    // names that stay whole are known.
    struct TPending {
        TDbfColumn Column;
        QString Source;
        QByteArray Bytes;
        bool Replaced;
    };
    std::vector<TPending> fields;
    QStringList leftOut;
    for (const auto& f : info.Fields) {
        // Only physical fields of column kind 0 are exported; the others are passed over without a
        // protocol line.
        if (!f->Physical || f->ColumnKind != 0) continue;
        std::optional<TDbfColumn> c = ColumnOf(*f);
        if (!c) {
            leftOut << Txt(Text::LeftOut).arg(f->FieldName);
            continue;
        }
        bool replaced = false;
        const QByteArray bytes = NameBytes(f->FieldName.trimmed(), replaced);
        fields.push_back({*c, f->FieldName, bytes, replaced});
    }
    // The names that stay as they are are final from the start: a shortened name avoids them
    // wherever they stand, and every name taken before it.
    QSet<QByteArray> taken;
    for (const TPending& p : fields)
        if (p.Bytes.size() <= kNameBytes) taken.insert(p.Bytes.toUpper());
    QStringList shortened, replaced;
    for (TPending& p : fields) {
        QByteArray name = p.Bytes;
        if (name.size() > kNameBytes) {
            name = name.left(kNameBytes);
            // "CUSTOMERNAME" is cut to "CUSTOMERNA"; if that is taken, "CUSTOMERN1" is tried, then
            // "CUSTOMERN2", and from 10 on the stem gives up one more byte: "CUSTOMER10". The
            // number always fits inside the ten bytes.
            for (int n = 1; taken.contains(name.toUpper()); ++n) {
                const QByteArray tail = QByteArray::number(n);
                name = p.Bytes.left(kNameBytes - tail.size()) + tail;
            }
            // Only shortened names are added here; the others went into the set before the loop.
            taken.insert(name.toUpper());
        }
        p.Column.Name = FromCp1251(name);
        // A name with a replaced character is listed as changed even when it was short enough.
        if (name != p.Bytes || p.Replaced) shortened << p.Column.Name + Txt(Text::Instead) + p.Source;
        if (p.Replaced) replaced << Txt(Text::NoCodePage).arg(p.Source);
        // Columns and Sources must grow together, because ExportShownRows pairs them by index.
        layout.Columns.push_back(p.Column);
        layout.Sources << p.Source;
    }
    if (!shortened.isEmpty()) layout.Protocol << Txt(Text::LongNames) << Txt(Text::ShortenedAs) << shortened;
    layout.Protocol << replaced << leftOut;
    return layout;
}

TDbfExportResult ExportShownRows(TXTable& table, TDbfOut& out, const QStringList& sources)
{
    TDbfExportResult result;
    TRowWriter writer(out, result);
    const TTblInfo& info = table.TblInfo();
    const size_t columns = out.Columns().size();
    // A column without a source or without a description keeps null here, and Typed then leaves
    // its value alone.
    std::vector<const TTblField*> descs(columns, nullptr);
    for (size_t i = 0; i < columns && int(i) < sources.size(); ++i)
        if (!sources[int(i)].isEmpty()) descs[i] = info.FindFieldByName(sources[int(i)]);
    std::vector<QVariant> values(columns);

    QString from, where;
    std::vector<QVariant> binds;
    if (table.RowsStatementParts(from, where, binds)) {
        TDatabase& db = table.Database();
        QString sql = QStringLiteral("SELECT * FROM ") + from;
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        const QString order = OrderOf(table);
        if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
        QSqlQuery q = db.ReadQuery(sql);
        // The rows are read once from first to last, so the driver need not keep those already
        // passed.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw Exception(q.lastError().text());
        // Values are bound by position, so their order must match the placeholders in the
        // statement.
        for (int i = 0; i < int(binds.size()); ++i) q.bindValue(i, binds[size_t(i)]);
        if (!q.exec()) throw Exception(q.lastError().text());
        const QSqlRecord record = q.record();
        // Each column's place in the result is found once, by name with letter case ignored. -1
        // means no such column and gives an empty value in each row; if the result repeats a name,
        // the last one is used.
        std::vector<int> places(columns, -1);
        for (size_t i = 0; i < columns && int(i) < sources.size(); ++i)
            for (int c = 0; c < record.count() && !sources[int(i)].isEmpty(); ++c)
                if (record.fieldName(c).compare(sources[int(i)], Qt::CaseInsensitive) == 0) places[i] = c;
        while (q.next()) {
            for (size_t i = 0; i < columns; ++i) values[i] = places[i] < 0 ? QVariant() : Typed(q.value(places[i]), descs[i]);
            writer.Write(values);
        }
        return result;
    }
    // The table decides more than the server could be told: its own rows, walked and left
    // where they stood.
    std::vector<TField*> fields(columns, nullptr);
    // Columns beyond the end of a shorter source list keep a null field and are written empty.
    for (size_t i = 0; i < columns && int(i) < sources.size(); ++i)
        if (!sources[int(i)].isEmpty()) fields[i] = table.FindField(sources[int(i)]);
    // The position is taken before First moves it. Both the normal end and the catch go back to it
    // and call EnableControls, which has to match the DisableControls below.
    const TBookmark at = table.GetBookmark();
    table.DisableControls();
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            for (size_t i = 0; i < columns; ++i) values[i] = fields[i] ? Typed(fields[i]->Value(), descs[i]) : QVariant();
            writer.Write(values);
        }
    } catch (...) {
        if (at.IsValid()) table.GotoBookmark(at);
        table.EnableControls();
        throw;
    }
    if (at.IsValid()) table.GotoBookmark(at);
    table.EnableControls();
    return result;
}

QString ExportDoneText(const TDbfExportResult& result)
{
    // With no row written the counts say so plainly.
    if (result.Skipped == 0 && result.Cut == 0 && result.Written > 0) return Txt(Text::Done);
    // With 8 written, 2 skipped and 1 changed the text gives the counts 8 and 2, followed by the
    // changed part with 1.
    QString text = Txt(Text::DoneCounts).arg(result.Written).arg(result.Skipped);
    if (result.Cut) text += Txt(Text::DoneCut).arg(result.Cut);
    return text;
}
