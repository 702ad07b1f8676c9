/*
 * Builds column definitions and CREATE TABLE text from field descriptions. A server kind selects a
 * family, a field's kind and subtype select a slot, and the two together index one table of type
 * names. ColumnType adds the size and NullClause the nullability; SqlColumnDefinition joins them
 * for one field, while BuildCreateTableSQL does so for a whole list and adds names, commas and, on
 * MS SQL, primary key constraints. GetCreateScript feeds it the table's own fields and indexes
 * unless a stored script exists. Building the text can write a default subtype back into a field
 * description.
 */
#include "tables/server_ddl.h"

#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

#include <QRegularExpression>

namespace {

// One row per slot; columns in the order of TSqlTypeFamily. `sized`: the size follows the
// type text.
struct TTypeSlot {
    bool sized;
    const char* names[5];
};

// The row number is the slot that NumericSlot, SpecialSlot and ColumnType return, so rows must
// keep their places and a new one also needs kSqlTypeSlots raised. Slot 9, for example, reads
// VARCHAR for InterBase and VARCHAR2 for Oracle.
constexpr TTypeSlot kSlots[kSqlTypeSlots] = {
    /* 0 */ {false, {"INT IDENTITY(1,1)", "INT IDENTITY(1,1)", "INTEGER", "INT", "INT"}},
    /* 1 */ {false, {"FLOAT", "FLOAT", "FLOAT", "FLOAT", "FLOAT"}},
    /* 2 */ {false, {"REAL", "REAL", "DOUBLE PRECISION", "REAL", "REAL"}},
    /* 3 */ {true, {"NUMERIC", "NUMERIC", "NUMERIC", "NUMBER", "NUMERIC"}},
    /* 4 */ {false, {"INT", "INT", "INTEGER", "INT", "INT"}},
    /* 5 */ {false, {"SMALLINT", "SMALLINT", "SMALLINT", "INT", "SMALLINT"}},
    /* 6 */ {false, {"MONEY", "MONEY", "DOUBLE PRECISION", "FLOAT", "MONEY"}},
    /* 7 */ {false, {"TINYINT", "TINYINT", "INTEGER", "INT", "TINYINT"}},
    /* 8 */ {true, {"CHAR", "CHAR", "CHAR", "VARCHAR2", "CHAR"}},
    /* 9 */ {true, {"VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR2", "VARCHAR"}},
    /* 10 */ {false, {"DATETIME", "DATETIME", "DATE", "DATE", "DATE"}},
    /* 11 */ {false, {"SMALLDATETIME", "SMALLDATETIME", "DATE", "DATE", "SMALLDATE"}},
    /* 12 */ {false, {"BIT", "BIT", "SMALLINT", "INT", "BIT"}},
    /* 13 */ {false, {"TIMESTAMP", "TIMESTAMP", "TIMESTAMP", "INT", "TIMESTAMP"}},
    /* 14 */ {true, {"BINARY", "BINARY", "BLOB", "RAW", "BINARY"}},
    /* 15 */ {true, {"VARBINARY", "VARBINARY", "BLOB", "RAW", "VARBINARY"}},
    /* 16 */ {true, {"TEXT", "TEXT", "BLOB", "LONG", "TEXT"}},
    /* 17 */ {true, {"IMAGE", "IMAGE", "BLOB", "LONG RAW", "IMAGE"}},
    /* 18 */ {false, {"INT", "TEXT", "INTEGER", "NUMBER", "TEXT"}},
    /* 19 */ {true, {"NCHAR", "TEXT", "BLOB", "VARCHAR2", "TEXT"}},
    /* 20 */ {true, {"NVARCHAR", "TEXT", "BLOB", "VARCHAR2", "TEXT"}},
    /* 21 */ {true, {"VARCHAR", "TEXT", "BLOB", "VARCHAR2", "TEXT"}},
    /* 22 */ {true, {"UNIQUEIDENTIFIER", "TEXT", "BLOB", "VARCHAR2", "TEXT"}},
};

// A logical field has no slot: each family's own boolean-like type.
constexpr const char* kLogicalTypes[5] = {"BIT", "BIT", "SMALLINT", "NUMBER(1)", "BOOLEAN"};

// ColumnType treats this row apart on MS SQL, where the type takes no size although the row is
// marked as sized.
constexpr int kGuidSlot = 22;

// The long types take no size on any server.
bool TakesNoSize(const QString& type)
{
    // The text is tested rather than the slot because one slot can differ by family: slot 19 is
    // NCHAR with a size on MS SQL but TEXT without one on Sybase.
    return type == QLatin1String("LONG") || type == QLatin1String("LONG RAW") || type == QLatin1String("TEXT") ||
           type == QLatin1String("IMAGE");
}

QString SizeSuffix(const TTblField& field, TSqlTypeFamily family)
{
    // Length 0 means that no size was given. Length 10 gives (10), and with 2 decimals (10,2).
    if (field.Length == 0) return {};
    // Special fields become a BLOB, a TIMESTAMP or a plain integer type on InterBase, so their
    // length must not reach the text.
    if (field.Kind == TblKind::Special && family == TSqlTypeFamily::InterBase) return {};
    if (field.Decimals == 0) return QStringLiteral("(%1)").arg(field.Length);
    return QStringLiteral("(%1,%2)").arg(field.Length).arg(field.Decimals);
}

// Subtypes without a case of their own take slot 3, the one numeric row that carries a size and
// decimals.
int NumericSlot(int subtype)
{
    switch (subtype) {
    case TblSubtype::AutoInc: return 0;
    case TblSubtype::LongFloat: return 1;
    case TblSubtype::Float: return 2;
    case TblSubtype::LongInt: return 4;
    case TblSubtype::ShortInt: return 5;
    case TblSubtype::Money: return 6;
    case TblSubtype::Byte: return 7;
    case TblSubtype::AutoIncId: return 18;
    default: return 3;
    }
}

// Unlisted subtypes, plain text among them, take slot 16.
int SpecialSlot(int subtype)
{
    switch (subtype) {
    case TblSubtype::Bit: return 12;
    case TblSubtype::TimeStamp: return 13;
    case TblSubtype::Binary: return 14;
    case TblSubtype::VarBinary: return 15;
    case TblSubtype::Image: return 17;
    case TblSubtype::LongString: return 21;
    case TblSubtype::Guid: return kGuidSlot;
    default: return 16;
    }
}

// The type text with its size (steps of the column definition before the NULL clause).
QString ColumnType(TTblField& field, TSqlTypeFamily family, const QString& tableName)
{
    int slot = -1;
    switch (field.Kind) {
    case TblKind::Number: slot = NumericSlot(field.SubType); break;
    case TblKind::Character:
        // The default is written into the description itself, so the caller's field keeps subtype
        // 34 after the call; this is why the field is not const.
        if (field.SubType == 0) field.SubType = 34;
        // Subtype 33 gives slot 9, 35 gives 20 and 36 gives 19; everything else, 34 included,
        // gives the fixed-length slot 8.
        slot = field.SubType == 33 ? 9 : field.SubType == 35 ? 20 : field.SubType == 36 ? 19 : 8;
        break;
    case TblKind::Date:
        if (field.SubType == 0) field.SubType = 65;
        slot = field.SubType == 66 ? 11 : 10;
        break;
    // The family's enumerator value is the index here and in kSlots, so the order of
    // TSqlTypeFamily and of both tables must stay the same.
    case TblKind::Logical: return QString::fromLatin1(kLogicalTypes[int(family)]);
    case TblKind::Special: slot = SpecialSlot(field.SubType); break;
    default:
        throw Exception(QString::fromUtf16(DdlText::UnknownFieldKind).arg(field.FieldName, tableName).arg(field.Kind));
    }
    const QString type = SqlTypeName(family, slot);
    // Returns before the size is considered. A default equal to the TblMsg::DefaultDate text asks
    // the server to generate the value; any other default adds nothing here.
    if (slot == kGuidSlot && family == TSqlTypeFamily::MSSQL) {
        const bool newId = field.HasDefault && field.DefaultValue == TblString(TblMsg::DefaultDate);
        return newId ? type + QStringLiteral(" DEFAULT newid() ROWGUIDCOL") : type;
    }
    if (!kSlots[slot].sized || TakesNoSize(type)) return type;
    return type + SizeSuffix(field, family);
}

QString NullClause(const TTblField& field, TSqlTypeFamily family)
{
    // MS SQL gets the clause for every column, the other families only for a required one: an
    // optional field yields " NULL" on MS SQL and nothing on Oracle.
    if (family != TSqlTypeFamily::MSSQL && !field.NotNull) return {};
    return (field.NotNull || field.SubType == TblSubtype::AutoInc ? QStringLiteral(" not") : QString()) +
           QStringLiteral(" NULL");
}

// A constraint has no owner of its own: the index name after its owner prefix.
QString NameAfterOwner(const QString& name)
{
    // Only the first dot separates: "dbo.PK_DOC" gives "PK_DOC", and a name without a dot is just
    // trimmed.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name.trimmed() : name.mid(dot + 1).trimmed();
}

}  // namespace

TSqlTypeFamily SqlTypeFamily(int serverKind)
{
    switch (serverKind) {
    case TblServer::MSSQL: return TSqlTypeFamily::MSSQL;
    case TblServer::InterBase: return TSqlTypeFamily::InterBase;
    case TblServer::Sybase: return TSqlTypeFamily::Sybase;
    case TblServer::Oracle: return TSqlTypeFamily::Oracle;
    default: return TSqlTypeFamily::BdeSql;
    }
}

QString SqlTypeName(TSqlTypeFamily family, int slot)
{
    // A slot outside the table gives an empty text instead of reading past it; the family is not
    // checked.
    if (slot < 0 || slot >= kSqlTypeSlots) return {};
    return QString::fromLatin1(kSlots[slot].names[int(family)]);
}

QString SqlColumnDefinition(TTblField& field, TSqlTypeFamily family)
{
    // The alias serves only the error text for an unknown field kind, so a field without a
    // description still gets its definition.
    const QString tableName = field.Info ? field.Info->Alias : QString();
    return ColumnType(field, family, tableName) + NullClause(field, family);
}

// The strings of `fields` are the column names and its objects must be TTblField pointers; those
// of `indexes` must be TTblIndex pointers. Null objects are skipped and nothing is taken over.
void TTblInfo::BuildCreateTableSQL(const QString& tableName, int serverKind, const TStringList& fields,
                                   QStringList& lines, const TStringList& indexes)
{
    const TSqlTypeFamily family = SqlTypeFamily(serverKind);
    const QString shownName = Alias.isEmpty() ? tableName.trimmed() : Alias;
    // Cleared before anything can raise, so after an exception the caller finds no lines from an
    // earlier build.
    lines.clear();
    // The local kinds are SQLite tables here: the name without a file suffix.
    QStringList columns;
    for (int i = 0; i < fields.Count(); ++i) {
        auto* field = static_cast<TTblField*>(fields.Objects(i));
        if (!field || field->ColumnKind != 0) continue;
        QString type = ColumnType(*field, family, shownName);
        // The subtype has to stand between the type and the NULL clause, which is why the two
        // parts are fetched separately here and not through SqlColumnDefinition.
        if (serverKind == TblServer::InterBase && field->Kind == TblKind::Special && field->SubType == TblSubtype::Text)
            type += QStringLiteral(" SUB_TYPE 1");
        columns << SqlIdentifier(fields[i].trimmed(), serverKind) + QLatin1Char(' ') + type +
                       NullClause(*field, family) + QLatin1Char(',');
    }
    // Checked before the last column is touched below, since an empty list has no last element.
    if (columns.isEmpty()) throw Exception(QString::fromUtf16(DdlText::NoFields).replace(QLatin1String("%s"), shownName));
    lines << QStringLiteral("CREATE TABLE ") + SqlIdentifier(tableName.trimmed(), serverKind, true);
    lines << QStringLiteral("(");
    // Each column was added with a trailing comma; the last one loses it so that the closing
    // parenthesis can follow.
    columns.last().chop(1);
    lines << columns;
    if (serverKind == TblServer::MSSQL) {
        for (int i = 0; i < indexes.Count(); ++i) {
            const auto* index = static_cast<const TTblIndex*>(indexes.Objects(i));
            if (!index || !index->Primary) continue;
            QStringList keys;
            // A key of several fields is stored with semicolons: "A;B" becomes two identifiers
            // joined by a comma.
            for (const QString& key : index->Key.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                keys << SqlIdentifier(key.trimmed(), serverKind);
            // The constraint is one more element of the list, so the line before it, the last
            // column or an earlier constraint's parenthesis, gets the comma back.
            lines.last() += QLatin1Char(',');
            lines << QStringLiteral(" ")
                  << QStringLiteral("CONSTRAINT ") + SqlIdentifier(NameAfterOwner(indexes[i]) + QStringLiteral("_1"), serverKind) +
                         QStringLiteral(" PRIMARY KEY")
                  << QStringLiteral(" CLUSTERED") << QStringLiteral(" (") << QStringLiteral("  ") + keys.join(QLatin1Char(','))
                  << QStringLiteral(" )");
        }
    }
    lines << QStringLiteral(")");
}

void TTblInfo::GetCreateScript(QStringList& lines)
{
    if (!CreateScript.isEmpty()) {
        // The pair \r\n comes first in the pattern so that it counts as one line end and leaves no
        // empty line between.
        lines = CreateScript.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        return;
    }
    // Both lists only borrow the pointers that Fields and Indexes own, and last no longer than
    // this call.
    TStringList fields;
    for (const auto& field : Fields) fields.AddObject(field->FieldName.isEmpty() ? field->Alias : field->FieldName, field.get());
    TStringList indexes;
    for (const auto& index : Indexes) indexes.AddObject(index->Name, index.get());
    BuildCreateTableSQL(PhysicalName, ServerKind, fields, lines, indexes);
}
