#include "queries/sql_script.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "queries/query_messages.h"

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

}  // namespace

QStringList SplitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    int depth = 0;
    const qsizetype n = text.size();
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) statements << s;
        current.clear();
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) j += 2;  // a doubled quote stays inside
                    else break;
                } else {
                    ++j;
                }
            }
            j = std::min(j + 1, n);
            current += text.mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            qsizetype j = text.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            current += text.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += text.mid(i, j - i);
            i = j;
        } else if (IsWordChar(c) && (i == 0 || !IsWordChar(text[i - 1]))) {
            qsizetype j = i;
            while (j < n && IsWordChar(text[j])) ++j;
            const QString word = text.mid(i, j - i).toUpper();
            if (word == u"BEGIN" || word == u"CASE") ++depth;
            else if (word == u"END" && depth > 0) --depth;
            current += text.mid(i, j - i);
            i = j;
        } else if (c == u';' && depth == 0) {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return statements;
}

void RunSqlScript(const QString& databaseName, const QString& text, const TParams& params)
{
    const QStringList statements = SplitSqlScript(text);
    if (statements.isEmpty()) return;
    TQuery first;
    first.DatabaseName = databaseName;
    TDatabase& db = first.Database();
    const bool own = !db.InTransaction();
    if (own) db.StartTransaction();
    int number = 0;
    try {
        for (const QString& statement : statements) {
            ++number;
            TQuery q;
            q.DatabaseName = databaseName;
            q.SQL = QStringList{statement};
            q.Params().AssignValues(params);
            q.ExecSQL();
        }
        if (own) db.Commit();
    } catch (const Exception& e) {
        if (own && db.InTransaction()) db.Rollback();
        throw Exception(QueryMsg::Text(QueryMsg::StatementFailed).arg(number) + e.Message());
    }
}
