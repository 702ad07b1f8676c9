/*
 * Keeps one process-wide period state and rewrites stored texts against it. Loading or setting the
 * period fills that state, and a substitution reads it on each call, so the period has to be in
 * place before a text is worked out. Substitution replaces the markers first and then reads the
 * result letter by letter as a pattern. The column letter functions at the end share nothing with
 * the period.
 */
#include "modules/excel_import/import_period.h"

#include "configdb/config_db.h"
#include "formula/descript.h"
#include "modules/excel_import/excel_import_texts.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/sheet/workbook.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The pattern letters (Cyrillic, lower case only).
constexpr char16_t kYear = u'г';
constexpr char16_t kQuarter = u'к';
constexpr char16_t kMonth = u'м';

// With the pattern ггггкмм a month 202405 gives 2024, nothing for к and 05 for мм; a quarter 20242
// gives 2024, then 2, and nothing for мм. The same pattern therefore serves both kinds of period.
QString ApplyPattern(const QString& text, const TImportPeriodState& s)
{
    QString out;
    bool quoted = false;
    // Positions the period lacks (no period configured) give nothing.
    const QString year = s.Period.left(4);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\'') {
            // A doubled quote gives one quote character, inside a quoted part as well as outside
            // it, and leaves the quoting as it was.
            if (i + 1 < text.size() && text[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted) {
            out += c;
            ++i;
            continue;
        }
        if (c == kYear) {
            int run = 0;
            while (i < text.size() && text[i] == kYear && run < 4) {
                ++run;
                ++i;
            }
            // The run takes digits from the right of the year: for 2024, гг gives 24 and гггг
            // gives 2024.
            out += year.right(run);
        } else if (c == kQuarter) {
            if (s.Quarterly) out += s.Period.mid(4, 1);
            ++i;
        } else if (c == kMonth) {
            if (!s.Quarterly) out += s.Period.mid(4, 2);
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

TImportPeriodState& ImportPeriodState()
{
    static TImportPeriodState state;
    return state;
}

void LoadImportPeriod()
{
    TImportPeriodState& s = ImportPeriodState();
    TConfigDB* db = GetConfigDB();
    if (!db) return;
    static TDescript description(T(ExcelImportText::PeriodCode), T(ExcelImportText::PeriodCaption), ckString, false,
                                 T(ExcelImportText::PeriodDefault));
    // Each value is read into a local first, so a failed read cannot overwrite the state.
    QString period;
    if (db->GetStr(QStringLiteral("kfg_perd"), period, 3)) s.Period = period;
    int quarterly = 0;
    if (db->GetInt(QStringLiteral("kfg_ot_p"), quarterly, 3)) s.Quarterly = quarterly != 0;
    QString dataPer;
    if (db->ReadStr(description, dataPer)) s.DataPer = dataPer;
}

void SetImportPeriod(const QString& period)
{
    TImportPeriodState& s = ImportPeriodState();
    s.Quarterly = period.size() != 6;
    s.Period = period;
}

QString SubstituteImportValue(const QString& source)
{
    QString text = source;
    text.replace(T(ExcelImportText::DateMarker), DateToStr(Date()));
    text.replace(T(ExcelImportText::PeriodMarker), T(ExcelImportText::PeriodPattern));
    const TImportPeriodState& s = ImportPeriodState();
    // Returned before the pattern step, so letters such as г or м in the configured value stay as
    // they are.
    if (text == T(ExcelImportText::DataPer)) return s.DataPer;
    return ApplyPattern(text, s);
}

namespace ExcelImport {

QString ColumnLetters(int column)
{
    const QString name = ColumnName(column);
    return name.size() == 1 ? u' ' + name : name;
}

int ColumnNumber(const QString& text)
{
    QStringView letters(text);
    if (letters.startsWith(u' ')) {
        letters = letters.mid(1);
        // The blank stands before one letter only.
        if (letters.size() != 1) return 0;
    }
    for (QChar c : letters)
        if (c < u'A' || c > u'Z') return 0;
    // The leading :: is needed: without it the name would resolve to this function and call
    // itself.
    return ::ColumnNumber(letters.toString());
}

}  // namespace ExcelImport
