/*
 * Turns a database error into one warning text and a decision whether the pending edit is given
 * up. The handler passes the error to the translation, with the alias and description when the
 * sender is an extended table. The translation picks a text by the engine code. For a key
 * violation it also searches the server's report for the index that refused the row, so that the
 * text can speak of that index.
 */
#include "tables/xtable_db_errors.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/db/db_error.h"
#include "platform/db/dataset.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtable_texts.h"

#include <QRegularExpression>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

// The engine code that decides: that of the last entry of the engine's list; an error of
// the layer's own checks has none.
int DecidingCode(const EDatabaseError& error)
{
    // The cast gives null for an error that is no engine error. The count is tested before the
    // subtraction, so an empty list never leads to index -1; with three entries, entry 2 decides.
    const auto* engine = dynamic_cast<const EDBEngineError*>(&error);
    if (!engine || engine->ErrorCount() == 0) return 0;
    return engine->Errors(engine->ErrorCount() - 1).ErrorCode;
}

// Everything the server said: the layer's message and each entry's own text.
QString ServerReport(const EDatabaseError& error)
{
    QString report = error.Message();
    if (const auto* engine = dynamic_cast<const EDBEngineError*>(&error)) {
        // One line per entry, so a key or index name is found whichever entry carries it.
        for (int i = 0; i < engine->ErrorCount(); ++i) report += QLatin1Char('\n') + engine->Errors(i).Message;
    }
    return report;
}

QStringList KeyColumns(const TTblIndex& index)
{
    QStringList columns;
    // Upper case here and for the reported columns makes the comparison ignore case: "Id; Name"
    // gives ID and NAME.
    for (const QString& part : index.Key.split(QLatin1Char(';'), Qt::SkipEmptyParts)) columns << part.trimmed().toUpper();
    return columns;
}

}  // namespace

const TTblIndex* ViolatedIndex(const TTblInfo& info, const QString& report)
{
    // SQLite names the columns of the violated key ("UNIQUE constraint failed: T.A, T.B"),
    // Firebird 3 lists them with the values ("Problematic key value is ("A" = 1)").
    static const QRegularExpression sqliteKey(QStringLiteral("constraint failed: (\\w+\\.\\w+(?:\\s*,\\s*\\w+\\.\\w+)*)"));
    // The greedy group runs to the last ")" of the line, so a value that itself holds parentheses
    // does not cut the list short.
    static const QRegularExpression firebirdKey(QStringLiteral("Problematic key value is \\((.*)\\)"));
    static const QRegularExpression firebirdColumn(QStringLiteral("\"([^\"]+)\"\\s*="));
    QStringList columns;
    if (const QRegularExpressionMatch m = sqliteKey.match(report); m.hasMatch()) {
        for (QString c : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            c = c.trimmed();
            // Drops the table name: "T.A" becomes "A".
            columns << c.mid(c.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
        }
    } else if (const QRegularExpressionMatch k = firebirdKey.match(report); k.hasMatch()) {
        for (auto it = firebirdColumn.globalMatch(k.captured(1)); it.hasNext();) columns << it.next().captured(1).toUpper();
    }
    // Firebird quotes the constraint or the unique index it refused the row for.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    // Table and column names in quotes land here too; only a name equal to that of a unique or
    // primary index has an effect below.
    QStringList names;
    for (auto it = quoted.globalMatch(report); it.hasNext();) names << it.next().captured(1).toUpper();

    for (const auto& index : info.Indexes) {
        if (!index->Unique && !index->Primary) continue;
        if (!columns.isEmpty()) {
            QStringList key = KeyColumns(*index);
            // Both lists are sorted, so the order of columns does not matter: key "B;A" matches a
            // report of T.A, T.B, while key "A" alone does not.
            QStringList sorted = columns;
            key.sort();
            sorted.sort();
            if (key == sorted) return index.get();
        }
        QString name = index->Name.trimmed().toUpper();
        // Without a dot the search gives -1 and the whole name is kept.
        name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
        if (!name.isEmpty() && names.contains(name)) return index.get();
    }
    return nullptr;
}

TDbErrorTranslation TranslateDbError(const EDatabaseError& error, const QString& alias, const TTblInfo* info)
{
    const QString prefix = alias.isEmpty() ? QString() : Txt(XTableText::TablePrefix) + alias + QLatin1Char('\n');
    TDbErrorTranslation r;
    // Sets text and decision together; a later call replaces both.
    auto said = [&](const char16_t* text, bool cancel) {
        r.Text = prefix + Txt(text);
        r.CancelAndRefresh = cancel;
    };
    switch (DecidingCode(error)) {
    case DbiErr::RecChanged: said(XTableText::RecordChanged, true); break;
    case DbiErr::RecDeleted: said(XTableText::RecordDeleted, true); break;
    case DbiErr::IdentityField: said(XTableText::IdentityField, false); break;
    case DbiErr::KeyViol: {
        // The general text is set first and stands when no index is found.
        said(XTableText::KeyViolation, false);
        const TTblIndex* index = info ? ViolatedIndex(*info, ServerReport(error)) : nullptr;
        if (!index) break;
        // The index's own message replaces the whole text, alias prefix included; the record still
        // stays in editing.
        if (!index->UniqueMessage.isEmpty())
            r.Text = index->UniqueMessage;
        else if (index->Primary)
            said(XTableText::PrimaryViolation, false);
        else
            r.Text = Txt(XTableText::IndexViolation) + index->Caption;
        break;
    }
    case DbiErr::ReadOnlyField: said(XTableText::ReadOnlyField, false); break;
    case DbiErr::NoSuchIndex: said(XTableText::NoIndex, true); break;
    case DbiErr::TableReadOnly: said(XTableText::TableReadOnly, true); break;
    case DbiErr::QryError: said(XTableText::SqlError, true); break;
    default:
        // Nothing says the typed values cannot be saved once the cause is mended: the
        // record stays in editing.
        r.Text = prefix + error.Message();
        break;
    }
    return r;
}

void XTableDbErrorHandler(TDataSet& sender, EDatabaseError& error, TDataAction& action)
{
    // Null for any other data set: the text then has no alias prefix, and a key violation keeps
    // its general text.
    auto* table = dynamic_cast<TXTable*>(&sender);
    const TDbErrorTranslation t =
        TranslateDbError(error, table ? table->TblAlias() : QString(), table ? &table->TblInfo() : nullptr);
    WarningBox(ApplicationTitle(), t.Text);
    if (t.CancelAndRefresh) {
        sender.Cancel();
        sender.Refresh();
    }
    action = daAbort;
}
