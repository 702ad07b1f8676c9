/*
 * Looks for an unused code between two bounds by querying the codes a table already holds, and
 * prepares the texts of those bounds. FindFreeCode splits on the field's kind: numbers go to
 * FreeNumber, which lets SQL find the gap, and texts go to FreeText, which walks the sorted codes
 * itself. Both take their database, table and column from CodeTableOf and report a full range as
 * an empty optional, which FindFreeCode turns into a message and false. The queries only read, so
 * the code found is not reserved.
 */
#include "modules/personnel/range_code.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "modules/personnel/narad_messages.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <optional>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Accepts ASCII digits only, so a text that passes has no sign, blank or letter for toLongLong to
// stumble on. An empty text fails.
bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString TrimRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

struct TCodeTable {
    QString Database;
    QString Table;
    QString Field;
};

TCodeTable CodeTableOf(const TXTable& table, const TTblField& field)
{
    // Identifiers cannot be bound as query parameters, so both names go through SqlIdentifier for
    // this server kind before they are put into SQL text.
    const TTblInfo& info = table.TblInfo();
    const int kind = info.EffectiveServerKind();
    return {info.Database, SqlIdentifier(info.PhysicalName.trimmed(), kind, true),
            SqlIdentifier(field.FieldName.trimmed(), kind)};
}

void NoFreeCode() { InfoBox(ApplicationTitle(), T(NaradText::NoFreeCode)); }

// Numeric codes: the beginning when it is free, else the least used code of the range whose
// successor is free.
std::optional<qint64> FreeNumber(const TCodeTable& t, qint64 beginning, qint64 end)
{
    TQuery q;
    q.DatabaseName = t.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :b").arg(t.Table, t.Field);
    q.ParamByName(QStringLiteral("b")).SetAsFloat(double(beginning));
    q.Open();
    const bool used = q.Fields()[0].AsInteger() > 0;
    q.Close();
    if (!used) return beginning;
    TQuery next;
    next.DatabaseName = t.Database;
    // With 5, 6, 7 and 9 stored and a range of 5 to 10, the codes with a free successor are 7 and
    // 9, so MIN gives 8. The inner IS NOT NULL matters: a single NULL in the list would keep NOT
    // IN from being true for any row.
    next.SQL << QStringLiteral("SELECT MIN(%2 + 1) FROM %1 WHERE %2 >= :b AND %2 < :e AND %2 + 1 NOT IN "
                               "(SELECT %2 FROM %1 WHERE %2 IS NOT NULL)")
                    .arg(t.Table, t.Field);
    next.ParamByName(QStringLiteral("b")).SetAsFloat(double(beginning - 1));
    next.ParamByName(QStringLiteral("e")).SetAsFloat(double(end));
    next.Open();
    std::optional<qint64> found;
    // MIN over no rows still returns one row, holding NULL; that is how a full range shows.
    if (!next.Eof() && !next.Fields()[0].IsNull()) found = qRound64(next.Fields()[0].AsFloat());
    next.Close();
    return found;
}

// Whether the leading fill of a stored code is that of the search.
bool SameFill(const QString& code, bool zeros)
{
    for (QChar c : code) {
        if (c == u'0') {
            if (!zeros) return false;
        } else if (c == u' ') {
            if (zeros) return false;
        } else {
            break;
        }
    }
    return true;
}

// Text codes: the stored codes of the candidate's length and fill read in order, the
// candidate moved past each one it meets.
std::optional<QString> FreeText(const TCodeTable& t, const QString& beginning, const QString& end)
{
    TQuery q;
    q.DatabaseName = t.Database;
    q.SQL << QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2").arg(t.Table, t.Field);
    q.Open();
    const bool zeros = beginning.startsWith(u'0');
    const QChar fill = zeros ? QLatin1Char('0') : QLatin1Char(' ');
    const qint64 last = end.trimmed().toLongLong();
    qint64 candidate = beginning.trimmed().toLongLong();
    qsizetype length = beginning.size();
    bool restart = true;
    while (restart) {
        restart = false;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString code = TrimRight(q.Fields()[0].AsString());
            if (code.size() != length || !AllDigits(code.trimmed()) || !SameFill(code, zeros)) continue;
            const qint64 value = code.trimmed().toLongLong();
            // Codes of one length and fill sort as text in the order of their values, so a larger
            // value proves the candidate free. Smaller ones, repeats of a code already passed
            // included, are skipped.
            if (value > candidate) break;
            if (value < candidate) continue;
            if (candidate >= last) return std::nullopt;
            ++candidate;
            // Going from 99 to 100 the candidate outgrows its length, and "100" sorts before "98"
            // as text, so it has already been read past. Reading starts again with the new length:
            // with 98, 99 and 100 stored and an end of 105, a beginning of 98 gives 101.
            if (QString::number(candidate).size() > length) {
                length = QString::number(candidate).size();
                restart = true;
                break;
            }
        }
    }
    return QString::number(candidate).rightJustified(length, fill);
}

}  // namespace

bool IsNumericCodeField(const TTblField& field) { return field.Kind == TblKind::Number; }

int NumericCodeWidth(const TTblField& field)
{
    int width = 8;
    if (field.SubType == 0) width = field.Length - field.Decimals;
    else if (field.SubType == TblSubtype::ShortInt) width = 4;
    return std::clamp(width, 2, 8);
}

bool DetectCodeFormat(const TXTable& table, const TTblField& field, QChar& pad, int& width)
{
    try {
        const TCodeTable t = CodeTableOf(table, field);
        TQuery q;
        q.DatabaseName = t.Database;
        q.SQL << QStringLiteral("SELECT MIN(%2) FROM %1").arg(t.Table, t.Field);
        q.Open();
        const QString first = q.Eof() || q.Fields()[0].IsNull() ? QString() : TrimRight(q.Fields()[0].AsString());
        q.Close();
        // Leading blanks are still in the text here, so a blank-padded code such as "  12" fails
        // AllDigits and the field's size becomes the width.
        if (first.trimmed().isEmpty() || !AllDigits(first)) {
            width = field.Length;
        } else {
            width = int(first.size());
            if (pad == u' ' && first.startsWith(u'0')) pad = QLatin1Char('0');
        }
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool FindFreeCode(const TXTable& table, const TTblField& field, const QString& beginning, const QString& end,
                  QString& code)
{
    // Held in an optional so that it can be closed before a message box opens; the other paths
    // close it by leaving the function.
    std::optional<TWaitBox> wait(std::in_place, T(NaradText::WaitFreeCode));
    try {
        const TCodeTable t = CodeTableOf(table, field);
        if (IsNumericCodeField(field)) {
            const std::optional<qint64> found = FreeNumber(t, beginning.trimmed().toLongLong(), end.trimmed().toLongLong());
            if (found) code = QString::number(*found);
            if (!found) {
                wait.reset();
                NoFreeCode();
            }
            return found.has_value();
        }
        const std::optional<QString> found = FreeText(t, beginning, end);
        if (found) code = *found;
        if (!found) {
            wait.reset();
            NoFreeCode();
        }
        return found.has_value();
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        wait.reset();
        ShowAppException(e);
        return false;
    }
}

QString PadRangeText(const QString& text, QChar pad, int width)
{
    // An empty edit stays empty, so that the range is refused rather than begun at zero.
    const QString digits = text.trimmed();
    if (pad == u'1' || digits.isEmpty()) return text;
    // For a zero fill only the digits count, so " 12" at width 4 becomes "0012". For a blank fill
    // the leading blanks count too, so "  12" is already full. A longer text is not cut.
    if ((pad == u'0' ? digits : TrimRight(text)).size() >= width) return text;
    return digits.rightJustified(width, pad);
}

bool IsValidCodeRange(const QString& beginning, const QString& end)
{
    const QString b = beginning.trimmed(), e = end.trimmed();
    return AllDigits(b) && AllDigits(e) && e.toLongLong() >= b.toLongLong();
}
