#include "tables/cond_texts.h"

#include <QCoreApplication>

#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "tables/expr_parser.h"
#include "tables/restrict_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <vector>

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The index after a quoted text or bracketed name that starts at `i`.
qsizetype SkipQuoted(const QString& text, qsizetype i)
{
    const QChar open = text[i];
    const QChar close = open == u'[' ? u']' : open;
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        if (text[j] != close) continue;
        // Two quotes in a row stand for one inside the text.
        if (open != u'[' && j + 1 < text.size() && text[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return text.size();
}

}  // namespace

QString MakeNullCondition(const QString& text)
{
    QString out;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            i = SkipQuoted(text, i);
            continue;
        }
        if (!IsWordChar(c)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && IsWordChar(text[i])) ++i;
        if (text.mid(start, i - start).compare(u"NULL", Qt::CaseInsensitive) != 0) continue;
        // The operator before the keyword: its character nearest the start decides, so
        // "<>", "<=" and ">=" all test for not null.
        qsizetype j = start - 1;
        int test = 0;  // 1 null, 2 not null
        for (; j >= copied; --j) {
            const QChar p = text[j];
            if (p == u' ' || p == u'\t' || p == u'\r' || p == u'\n') continue;
            if (p == u'=') test = 1;
            else if (p == u'<' || p == u'>') test = 2;
            else break;
        }
        if (test == 0) continue;
        out += text.mid(copied, j + 1 - copied);
        out += test == 1 ? QStringLiteral(" IS NULL ") : QStringLiteral(" IS NOT NULL ");
        copied = i;
    }
    out += text.mid(copied);
    return out;
}

QString MakeFilterCondition(const TDataSet* dataSet, const QString& filter, int filterOptions,
                            const QString& prefix)
{
    QString text = filter.trimmed();
    if (text.isEmpty()) return {};
    // Brackets of a field name are the filter's, not SQL's: such a text is rewritten too.
    if (!prefix.isEmpty() || text.contains(u'[')) {
        const TExprParser parser(dataSet, filterOptions, text);
        std::vector<const TExprNode*> fields;
        for (const TExprNode* n = parser.Nodes(); n; n = n->next)
            if (n->kind == enField) fields.push_back(n);
        // From the end, so that the ranges still to be replaced stay where they were; a
        // bracketed name's range takes in both brackets.
        std::sort(fields.begin(), fields.end(), [](const TExprNode* a, const TExprNode* b) { return a->first > b->first; });
        for (const TExprNode* n : fields)
            text.replace(n->first - 1, n->last - n->first + 1,
                         (prefix.isEmpty() ? QString() : prefix + u'.') + n->value.toString());
    }
    return MakeNullCondition(text);
}

QString MakeRestrictSQL(const TTblInfo& description, const TRestrictInfo& restriction)
{
    const int count = std::min(restriction.NumKeyVals, TRestrictInfo::kMaxKeys);
    for (int i = 0; i < count; ++i) {
        const QString name = restriction.KeyField[i].trimmed();
        if (!description.FindFieldByName(name)) throw EXTableError(description.Alias, name, TblMsg::NoKeyField);
    }
    return restriction.BuildSQL(QString(), &description);
}

QString MakeUniqueName(QStringList& list, int radixFlag)
{
    static std::mutex guard;
    static std::set<qint64> given;
    const std::lock_guard<std::mutex> lock(guard);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    // The tick count of the system, kept to its 32 bits, above it this program's process id:
    // two programs on one server making a copy in the same millisecond get names apart.
    const qint64 pid = QCoreApplication::applicationPid() & 0x7FFFFFFF;
    qint64 tick = (pid << 32) | qint64(quint32(ms));
    auto text = [radixFlag](qint64 n) {
        return radixFlag == 7 ? QString::number(n) : QString::number(n, 16).toUpper();
    };
    while (given.count(tick) || list.contains(text(tick))) ++tick;
    given.insert(tick);
    const QString name = text(tick);
    list.append(name);
    return name;
}
