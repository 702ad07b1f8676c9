/*
 * Sample rows travel from tab-separated text to the databases in two stages. ReadFile matches a
 * file to a table description by the file's alias, lets the header line pick the fields and
 * converts each value to the field's type; LoadSampleData then inserts the converted rows through
 * bound parameters. The TSampleFile records carry descriptions and rows from the first stage to
 * the second. The table dictionary must already be current and the tables must exist before
 * loading starts. CopySampleFiles is independent of all this: it copies dBase files into the
 * installation folder and touches no database.
 */
#include "fixedassets/default_sample_data.h"

#include "fixedassets/default_installation.h"
#include "fixedassets/oc_messages.h"
#include "platform/db/database.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <memory>
#include <vector>

namespace {

// Each argument replaces the lowest-numbered marker still left in the message, so the order of
// `args` must follow the numbering in the text.
[[noreturn]] void Fail(const char16_t* text, const QStringList& args)
{
    QString message = OCMessage(text);
    for (const QString& a : args) message = message.arg(a);
    throw EDefaultInstallation(message);
}

// The pointers in `fields` come from `info`, so both must live equally long. Holding the
// description through a unique_ptr keeps its address unchanged when the record is moved into the
// vector of files.
struct TSampleFile {
    QString name;
    std::unique_ptr<TTblInfo> info;
    std::vector<TTblField*> fields;
    // Each row with its line number and its values converted for binding.
    std::vector<std::pair<int, std::vector<QVariant>>> rows;
};

bool IsIntegerSubtype(int subtype)
{
    using namespace TblSubtype;
    return subtype == LongInt || subtype == ShortInt || subtype == Word || subtype == Byte || subtype == AutoInc ||
           subtype == AutoIncId;
}

// The value for the field, or an invalid QVariant when the text does not convert.
QVariant Convert(const TTblField& field, const QString& text, bool& ok)
{
    // An empty text and a bad one both may give an invalid value; only `ok` tells them apart.
    // Empty leaves it true and ends as NULL.
    ok = true;
    if (text.isEmpty()) return QVariant();
    switch (field.Kind) {
    case TblKind::Number: {
        if (IsIntegerSubtype(field.SubType)) {
            const qlonglong v = text.toLongLong(&ok);
            return v;
        }
        // The conversion uses the C locale whatever the system's settings: "12.5" is accepted and
        // "12,5" is refused.
        const double v = text.toDouble(&ok);
        return v;
    }
    case TblKind::Date: {
        // The calendar is checked too, so February 30 is refused although its form is right.
        const QDate d = QDate::fromString(text, Qt::ISODate);
        ok = d.isValid();
        return d;
    }
    case TblKind::Logical:
        ok = text == u"0" || text == u"1";
        return text == u"1";
    case TblKind::Character:
        // A length of zero or less means no limit. With length 10, a text of 11 UTF-16 units is
        // refused rather than cut.
        ok = field.Length <= 0 || text.size() <= field.Length;
        return text;
    default:
        return text;
    }
}

TSampleFile ReadFile(const QString& path)
{
    TSampleFile file;
    file.name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Fail(OCText::SampleUnreadable, {path});
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // "SPR_DOK.PERSONNEL.TSV" holds more rows of SPR_DOK, under columns of its own.
    const QString alias = QFileInfo(path).baseName();
    file.info = std::make_unique<TTblInfo>();
    if (!GetTblMan()->GetTblInfo(alias, *file.info)) Fail(OCText::SampleNoTable, {file.name, alias});
    int lineNo = 0;
    for (QString line : lines) {
        // Counted before blank lines are skipped, so the number in a message is the line's place
        // in the file.
        ++lineNo;
        if (line.endsWith(u'\r')) line.chop(1);
        // Also drops the empty piece that split leaves after a final line break. A line of two
        // tabs is not empty: it is a row of three NULLs.
        if (line.isEmpty()) continue;
        const QStringList values = line.split(u'\t');
        // The first line that is not blank is the header; an empty `fields` is the sign that it
        // has not been met yet.
        if (file.fields.empty()) {
            for (const QString& name : values) {
                TTblField* field = file.info->FindField(name);
                if (!field) Fail(OCText::SampleNoField, {file.name, QString::number(lineNo), name});
                file.fields.push_back(field);
            }
            continue;
        }
        // The loop below indexes `values` by field position, so a shorter row would read past its
        // end and a longer one would lose values silently.
        if (values.size() != qsizetype(file.fields.size()))
            Fail(OCText::SampleColumnCount, {file.name, QString::number(lineNo)});
        std::vector<QVariant> row;
        for (size_t i = 0; i < file.fields.size(); ++i) {
            bool ok = false;
            row.push_back(Convert(*file.fields[i], values[qsizetype(i)], ok));
            if (!ok) Fail(OCText::SampleBadValue, {file.name, QString::number(lineNo), file.fields[i]->Alias, values[qsizetype(i)]});
        }
        file.rows.emplace_back(lineNo, std::move(row));
    }
    return file;
}

// The names come from the description, never from the file: the file only picks fields.
QStringList InsertSql(const TSampleFile& file)
{
    // Parameters are named by position: fields ID and NAME of table T give "insert into T (ID,
    // NAME) values (:P0, :P1)". LoadSampleData binds by the same names, so both places must change
    // together.
    QStringList names, params;
    // Identifiers cannot be bound as parameters and are joined into the statement's text, hence
    // the check before use.
    CheckSqlIdentifier(file.info->PhysicalName, true);
    for (size_t i = 0; i < file.fields.size(); ++i) {
        CheckSqlIdentifier(file.fields[i]->FieldName);
        names << file.fields[i]->FieldName;
        params << QStringLiteral(":P%1").arg(i);
    }
    return {QStringLiteral("insert into ") + file.info->PhysicalName + u'(' + names.join(QStringLiteral(", ")) +
            QStringLiteral(") values (") + params.join(QStringLiteral(", ")) + u')'};
}

void Bind(TParam& param, const QVariant& value)
{
    if (!value.isValid()) {
        param.Clear();
        return;
    }
    // The setter follows the type Convert produced, so a new type returned there needs its own
    // case here or it is bound as text.
    switch (value.typeId()) {
    case QMetaType::LongLong: param.SetAsInteger(int(value.toLongLong())); break;
    case QMetaType::Double: param.SetAsFloat(value.toDouble()); break;
    case QMetaType::QDate: param.SetAsDate(value.toDate()); break;
    case QMetaType::Bool: param.SetAsBoolean(value.toBool()); break;
    default: param.SetAsString(value.toString()); break;
    }
}

}  // namespace

void LoadSampleData(const QString& dir)
{
    // Every file is read and checked before the first row is written.
    std::vector<TSampleFile> files;
    // Sorting by name fixes the order of loading, which matters where a row needs one from another
    // table to be there first.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.TSV")}, QDir::Files, QDir::Name);
    for (const QString& name : names) files.push_back(ReadFile(QDir(dir).filePath(name)));

    std::vector<TDatabase*> started;
    try {
        for (const TSampleFile& file : files) {
            TDatabase* db = GetTblMan()->GetDatabase(file.info->Database);
            // Several files may share a database: the first one starts its transaction and the
            // rest join it. A transaction the caller already had open is not listed, and its end
            // is left to the caller.
            if (!db->InTransaction()) {
                db->StartTransaction();
                started.push_back(db);
            }
            const QStringList sql = InsertSql(file);
            for (const auto& [lineNo, row] : file.rows) {
                TQuery q;
                q.DatabaseName = file.info->Database;
                q.SQL = sql;
                for (size_t i = 0; i < row.size(); ++i) Bind(q.ParamByName(QStringLiteral("P%1").arg(i)), row[i]);
                // The database's own error is turned into EDefaultInstallation here, while the
                // file and line of the refused row are still known.
                try {
                    q.ExecSQL();
                } catch (const Exception& e) {
                    Fail(OCText::SampleInsertFailed, {file.name, QString::number(lineNo), e.Message()});
                }
            }
        }
        for (TDatabase* db : started) db->Commit();
        // The rows came with their own numbers: a Firebird identity column goes on after the
        // largest of them, so that the first new row does not take a number already used
        // (SQLite numbers on from the largest by itself). Restarted at the largest plus one,
        // the next number is one more on Firebird 3 and that one on later versions: at worst
        // a number is left out, never given twice.
        for (const TSampleFile& file : files) {
            TDatabase* db = GetTblMan()->GetDatabase(file.info->Database);
            if (db->ServerKind() != skInterBase || file.rows.empty()) continue;
            const QString table = file.info->PhysicalName;
            TQuery identity;
            identity.DatabaseName = file.info->Database;
            identity.SQL << QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where "
                                           "RDB$RELATION_NAME = :T and RDB$IDENTITY_TYPE is not null");
            // Firebird keeps unquoted names in upper case in its system tables, so a name in
            // another case would find no columns.
            identity.ParamByName(QStringLiteral("T")).SetAsString(table.toUpper());
            identity.Open();
            QStringList columns;
            for (; !identity.Eof(); identity.Next()) columns << identity.Fields()[0].AsString();
            identity.Close();
            for (const QString& column : columns) {
                CheckSqlIdentifier(column);
                TQuery q;
                q.DatabaseName = file.info->Database;
                q.SQL << QStringLiteral("select max(%1) from %2").arg(column, table);
                q.Open();
                // The maximum over a column holding nothing but NULL is itself NULL; it counts as
                // 0 and the restart is skipped. A largest number of 57 restarts the column with
                // 58.
                const qint64 largest = q.Fields()[0].IsNull() ? 0 : qint64(q.Fields()[0].AsFloat());
                q.Close();
                if (largest > 0)
                    db->Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3").arg(table, column).arg(largest + 1));
            }
        }
    } catch (...) {
        // An error during one rollback is swallowed so that the other databases still get theirs
        // and the rethrow below passes on the original cause.
        for (TDatabase* db : started)
            try {
                if (db->InTransaction()) db->Rollback();
            } catch (...) {
            }
        throw;
    }
}

void CopySampleFiles(const QString& dir, const QString& folder)
{
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.DBF")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target)) continue;
        if (!QFile::copy(QDir(dir).filePath(name), target)) Fail(OCText::InstallWriteFailed, {target});
        // A copy of a resource is read-only; the installation's owner keeps it as his file.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
}
