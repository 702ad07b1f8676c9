/*
 * Parses the tab-separated parameter sets and turns the dialog's answers into a query condition, a
 * report title and template parameters. An entry index selects the set, and each row's stem is the
 * key under which its answer is fetched. The parsed table lives in one static state that
 * RepParTable fills on demand and SetRepParTableText marks for rereading. RepParCondition reports
 * a bad answer by raising ERepParRefused with the stem, whereas RepParTitle falls back to an empty
 * text.
 */
#include "fixedassets/oc_rep_par.h"

#include "common/mdate.h"
#include "common/sql_literal.h"
#include "common/text_utils.h"
#include "common/var_text.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_texts.h"
#include "platform/base/utf16_text.h"
#include "reports/xr_info.h"

#include <QFile>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kShippedFile = QStringLiteral(":/default/OC_REPPAR.TSV");

// The two predicates split the kinds 0 to 12 without overlap. A number outside that range
// satisfies neither, which is how the table's constructor refuses it.
bool IsDateKind(int kind) { return kind == 0 || kind == 1 || kind == 8 || kind == 9 || kind == 12; }
bool IsCodeKind(int kind) { return (kind >= 2 && kind <= 7) || kind == 10 || kind == 11; }

// Loaded means that a read was attempted, not that it succeeded: afterwards either Table is set or
// Error holds the message.
struct TLoaded {
    bool Loaded = false;
    QString Text;  // empty: the shipped file
    std::optional<TRepParTable> Table;
    QString Error;
};
TLoaded& Loaded()
{
    static TLoaded loaded;
    return loaded;
}

// A whole number in the range of the codes; anything else is refused.
int WholeNumber(const QString& text, const QString& stem)
{
    QString literal;
    try {
        // The literal's own error is raised again with the stem, so that the caller knows which
        // edit the refused answer came from.
        literal = SqlNumberLiteral(text);
    } catch (const Exception& e) {
        throw ERepParRefused(e.Message(), stem);
    }
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. A literal 12.5 fails since its floor is 12; -2147483648 is refused too, as its
    // absolute value exceeds 2147483647.
    const double n = literal.toDouble();
    if (n != std::floor(n) || std::fabs(n) > double(std::numeric_limits<int>::max()))
        throw ERepParRefused(T(OCReportText::BadCode) + text, stem);
    return int(n);
}

// The view's words of an object-list title.
QString ObjectWords(int index)
{
    // The blocks of six mirror the offsets in ObjectListEntry and must move with them. Entry 11
    // and the entries 0 to 4 get no words.
    if (index >= 5 && index <= 10) return T(OCReportText::RepParPutInUseWithDisposed);
    if (index >= 12 && index <= 17) return T(OCReportText::RepParWholeList);
    if (index >= 18 && index <= 23) return T(OCReportText::RepParPutInUse);
    if (index >= 24 && index <= 29) return T(OCReportText::RepParDisposed);
    return QString();
}

}  // namespace

QString RepParBadDateText() { return T(OCReportText::RepParBadDate); }
QString RepParBuildErrorText() { return T(OCReportText::RepParBuildError); }
QString RepParTableFileName() { return kShippedFile; }

QString TRepParRow::Stem() const
{
    // The two period dates have fixed stems whatever their field is called. Other rows use the
    // field without its alias, so M.OTDEL gives OTDEL.
    if (ValueKind == 0) return QStringLiteral("BEG_DATE");
    if (ValueKind == 1) return QStringLiteral("END_DATE");
    const int dot = Field.indexOf(u'.');
    return dot >= 0 ? Field.mid(dot + 1) : Field;
}

// Works as a small state machine: an "entry" line opens a set and the "row" lines after it go to
// the last opened set. Any deviation raises at once, so a constructed table is complete and the
// other functions need not check it again.
TRepParTable::TRepParTable(const QString& text, const QString& fileName)
{
    const QStringList lines = text.split(u'\n');
    int lastLine = 0;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r')) line.chop(1);
        // The "#" counts only in the first column; an indented one is read as data and refused.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        lastLine = n + 1;
        const QStringList cols = line.split(u'\t');
        const auto damaged = [&] {
            // The line's text is substituted last, so a percent sign in it cannot be taken for a
            // placeholder of a later argument.
            return Exception(T(OCReportText::RepParDamaged).arg(fileName).arg(n + 1).arg(line));
        };
        bool ok1 = false, ok2 = false;
        if (cols[0] == u"entry") {
            if (cols.size() != 3) throw damaged();
            const int index = cols[1].toInt(&ok1);
            const int kind = cols[2].toInt(&ok2);
            // The index must equal the number of entries read so far. Numbers therefore run from 0
            // without gaps or repeats, and an entry's number is its position in the vector.
            if (!ok1 || !ok2 || index != int(entries_.size()) || index >= kEntries || kind < 0 || kind > 8)
                throw damaged();
            // An entry needs a row before the next may open; RepParEndDate relies on this when it
            // takes the first row.
            if (!entries_.empty() && entries_.back().Rows.empty()) throw damaged();
            entries_.emplace_back();
            entries_.back().TitleKind = std::uint8_t(kind);
            continue;
        }
        // A row needs an open entry, and the sixth row of an entry is refused.
        if (cols[0] != u"row" || cols.size() != 5 || entries_.empty() || entries_.back().Rows.size() >= 5)
            throw damaged();
        TRepParRow row;
        row.Caption = cols[1];
        row.Field = cols[2].trimmed();
        const int value = cols[3].toInt(&ok1);
        const int compare = cols[4].toInt(&ok2);
        const QStringList parts = row.Field.split(u'.');
        // Accepts a bare field or alias.field, with each part an identifier, because the name goes
        // into the query's condition as it stands.
        bool names = parts.size() <= 2;
        for (const QString& p : parts) names = names && IsIdentifier(p);
        if (!ok1 || !ok2 || !names || row.Caption.trimmed().isEmpty()) throw damaged();
        // Date kinds go only with comparison 0 and code kinds only with 1 or 2, which lets
        // IsDate() decide by CompareKind alone.
        if (!(IsDateKind(value) && compare == 0) && !(IsCodeKind(value) && (compare == 1 || compare == 2)))
            throw damaged();
        row.ValueKind = std::uint8_t(value);
        row.CompareKind = std::uint8_t(compare);
        entries_.back().Rows.push_back(row);
    }
    // The last entry has no successor to trigger the check for missing rows, so it is checked
    // here. The size comparison comes first and keeps back() from being called on an empty vector.
    if (int(entries_.size()) != kEntries || entries_.back().Rows.empty())
        throw Exception(T(OCReportText::RepParDamaged).arg(fileName).arg(lastLine).arg(T(OCReportText::RepParShort)));
}

const TRepParEntry& TRepParTable::Entry(int index) const
{
    if (index < 0 || index >= int(entries_.size())) throw Exception(T(OCReportText::RepParNoEntry).arg(index));
    return entries_[size_t(index)];
}

const TRepParTable& RepParTable()
{
    TLoaded& l = Loaded();
    if (!l.Loaded) {
        // Set before the attempt so that a failure is remembered as well: later calls raise the
        // stored message without reading the file again.
        l.Loaded = true;
        l.Table.reset();
        l.Error.clear();
        try {
            QString text = l.Text;
            if (text.isEmpty()) {
                QFile file(kShippedFile);
                if (!file.open(QIODevice::ReadOnly))
                    throw Exception(T(OCReportText::RepParDamaged).arg(kShippedFile).arg(0).arg(file.errorString()));
                text = QString::fromUtf8(file.readAll());
            }
            l.Table.emplace(text, kShippedFile);
        } catch (const Exception& e) {
            l.Error = e.Message();
        }
    }
    if (!l.Table) throw Exception(l.Error);
    return *l.Table;
}

void SetRepParTableText(const QString& text)
{
    // Nothing is parsed here, so a damaged text raises at the next RepParTable call. That call
    // also destroys the old table, and references obtained earlier must not be kept beyond it.
    Loaded().Text = text;
    Loaded().Loaded = false;
}

QString RepParValue(const TRepParAnswers& answers, const QString& stem)
{
    const TMValue v = answers.Answer(stem);
    if (v.IsEmpty()) return QString();
    // Dates are formatted through TMDate so that titles and END_DATE show them in one form.
    if (v.Type() == vtDate) return TMDate(v).AsText();
    return v.AsString().trimmed();
}

TSqlCondition RepParCondition(int index, const TRepParAnswers& answers, int serverKind)
{
    using B = TOCMacroBuilder;
    const TRepParEntry& entry = RepParTable().Entry(index);
    std::vector<TSqlCondition> terms;
    for (const TRepParRow& row : entry.Rows) {
        const QString stem = row.Stem();
        const TMValue answer = answers.Answer(stem);
        // An unanswered row adds no term and so leaves its field unrestricted.
        if (answer.IsEmpty()) continue;
        if (row.IsDate()) {
            TMDate date;
            if (answer.Type() == vtDate) {
                date = TMDate(answer);
            } else {
                bool ok = false;
                const QString text = answer.AsString().trimmed();
                date = TMDate::Parse(text, ok);
                // A text answer must parse to a real date, while an answer already of date type
                // that is null is merely skipped below.
                if (!ok || date.IsNull()) throw ERepParRefused(RepParBadDateText() + text, stem);
            }
            if (date.IsNull()) continue;
            // Only kind 0 is a lower bound; kinds 1, 8, 9 and 12 all compare with "<=". Both
            // bounds include the day entered.
            terms.push_back(B::Comparison(row.Field, row.ValueKind == 0 ? QStringLiteral(">=") : QStringLiteral("<="),
                                          TMValue(date), serverKind));
        } else {
            const QString text = RepParValue(answers, stem);
            if (IsBlankText(text)) continue;
            // A text code is compared exactly as entered after trimming, leading zeros included; a
            // numeric one must first pass WholeNumber.
            const TMValue value = row.CompareKind == 2 ? TMValue(WholeNumber(text, stem)) : TMValue(text);
            terms.push_back(B::Comparison(row.Field, QStringLiteral("="), value, serverKind));
        }
    }
    // The same range for which ObjectWords names the assets put in use; changing one without the
    // other would make the title contradict the selection.
    if (index >= 18 && index <= 23) terms.push_back(B::IsNull(QStringLiteral("DSPIS")));
    return B::AndTerms(terms);
}

QString RepParTitle(const TRepParAnswers& answers, int mode, int index)
{
    try {
        const TRepParEntry& entry = RepParTable().Entry(index);
        const auto value = [&](const char* stem) { return RepParValue(answers, QLatin1String(stem)); };
        // Mode 1 puts the view's words in front, mode 0 puts the period at the end, and other
        // modes add neither.
        QString title = mode == 1 ? ObjectWords(index) : QString();
        const QString tail = mode == 0 ? T(OCReportText::RepParPeriodFrom) + value("BEG_DATE") +
                                             T(OCReportText::RepParPeriodTo) + value("END_DATE")
                                       : QString();
        switch (entry.TitleKind) {
        case 0: title += T(OCReportText::RepParTitleWhole); break;
        case 1: title += T(OCReportText::RepParTitleOper) + value("OPER_COD"); break;
        case 2:
            title += T(OCReportText::RepParTitleCredit) + value("CREDIT_OPER") + T(OCReportText::RepParTitleDebit) +
                     value("DEBT_OPER");
            break;
        case 3: title += T(OCReportText::RepParTitleOtdel) + value("OTDEL"); break;
        case 4: title += T(OCReportText::RepParTitleAmort) + value("AMORT"); break;
        case 5: title += T(OCReportText::RepParTitleGroup) + value("SUBCOD"); break;
        case 6: title += T(OCReportText::RepParTitleAccount) + value("N_CH"); break;
        case 7: title += T(OCReportText::RepParTitleCosts) + value("CH_ZT"); break;
        // Title kind 8 leaves here, before the period is appended, so in mode 0 its title is
        // empty.
        default: return title;
        }
        return title + tail;
    } catch (const EAbort&) {
        // Caught ahead of the general handler so that an abort reaches the caller instead of
        // turning into an empty title.
        throw;
    } catch (const std::exception&) {
        return QString();
    }
}

QString RepParEndDate(const TRepParAnswers& answers, int index)
{
    const TRepParEntry& entry = RepParTable().Entry(index);
    for (const TRepParRow& row : entry.Rows)
        if (row.ValueKind == 1) return RepParValue(answers, row.Stem());
    // A first row always exists, since the constructor refuses entries without rows.
    return RepParValue(answers, entry.Rows.front().Stem());
}

void SetRepParams(int mode, TXRInfo& info, int index, const TRepParAnswers& answers, const QString& company)
{
    if (!info.Params) return;
    for (int i = 0; i < info.Params->Count(); ++i) {
        TXRParam* p = info.Params->Items(i);
        // Upper-casing makes the match independent of the case used in the template.
        const QString name = p->Name.toUpper();
        if (name == u"REP_TITLE") p->Value = RepParTitle(answers, mode, index);
        else if (name == u"END_DATE") p->Value = RepParEndDate(answers, index);
        else if (name == u"COMPANY") p->Value = company;
        // Applies to unmatched parameters too, which keep the value they had.
        p->Visible = 0;
    }
}

int ObjectListEntry(int way, int view)
{
    // Decided before the view's offset is added: with view 2 the sum would be 5 + 6 + 7 = 18, the
    // first entry of another block.
    if (way == 6) return 11;
    // Each view block holds the ways 0 to 5. Way 2 with view 5 gives 5 + 2 + 13 = 20; views 0 and
    // 1 add nothing.
    int index = 5 + way;
    if (view == 2 || view == 3) index += 7;
    else if (view == 4 || view == 5) index += 13;
    else if (view == 6 || view == 7) index += 19;
    return index;
}

QString ObjectListTemplate(int way, int view)
{
    // The inventory book has one template whatever the view.
    if (way == 6) return QStringLiteral("OC_INW_BOOK");
    return view % 2 == 1 ? QStringLiteral("OC_REP1") : QStringLiteral("OC_REP2");
}

QString MovementTemplate(int view, int valueChoice)
{
    // Any view other than 1 counts as totals, and any value choice other than 0 as the value
    // itself.
    if (view == 1) return valueChoice == 0 ? QStringLiteral("OC_MOVE1") : QStringLiteral("OC_MOVE3");
    return valueChoice == 0 ? QStringLiteral("OC_MOVE2") : QStringLiteral("OC_MOVE4");
}
