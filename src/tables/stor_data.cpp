/*
 * Generates the insert, delete, update and select texts of one described table, with physical
 * names for the columns and field aliases for the parameters. The constructor reads the
 * description first and then builds all four, so a missing ID field already fails there. PStorData
 * delays this until the texts are first asked for.
 */
#include "tables/stor_data.h"

#include "platform/db/sql_dialect.h"
#include "tables/tbl_man.h"

namespace {

inline constexpr char16_t NoIdField[] = u"Таблицы связей между документами\nдолжны иметь поле с псевдонимом ID";

bool IsIdField(const TTblField& field)
{
    return field.Alias.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

// A field alias as a parameter name: it is bound by the caller, so it must be one name.
QString Param(const QString& alias)
{
    // The alias becomes part of the statement text, so it is checked before use.
    CheckSqlIdentifier(alias);
    return QLatin1Char(':') + alias;
}

}  // namespace

TStorData::TStorData(const QString& tableAlias, bool withWhere)
{
    GetTblMan()->ReadTblInfo(tableAlias, info_);
    insert_ = BuildInsert();
    delete_ = BuildDelete();
    update_ = BuildUpdate();
    select_ = BuildSelect(withWhere);
}

QString TStorData::Name(const QString& name) const
{
    return SqlIdentifier(name, info_.ServerKind, true);
}

QString TStorData::IdName() const
{
    for (const auto& f : info_.Fields) {
        if (IsIdField(*f)) return Name(f->FieldName);
    }
    throw ELinks(QString::fromUtf16(NoIdField));
}

// The ID field is inserted like any other, so the caller binds its value too. Names and values
// grow in the same loop, which keeps them paired.
QString TStorData::BuildInsert() const
{
    QStringList names, values;
    for (const auto& f : info_.Fields) {
        names << Name(f->FieldName);
        values << Param(f->Alias);
    }
    return QLatin1String("insert into ") + Name(info_.PhysicalName) + QLatin1Char('(') + names.join(QLatin1Char(',')) +
           QLatin1String(") values (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TStorData::BuildDelete() const
{
    return QLatin1String("delete from ") + Name(info_.PhysicalName) + QLatin1String(" where ") + IdName() +
           QLatin1String(" = :ID");
}

QString TStorData::BuildUpdate() const
{
    QStringList sets;
    for (const auto& f : info_.Fields) {
        // The ID field identifies the row in the WHERE clause and is therefore never set.
        if (!IsIdField(*f)) sets << Name(f->FieldName) + QLatin1String(" = ") + Param(f->Alias);
    }
    return QLatin1String("update ") + Name(info_.PhysicalName) + QLatin1String(" set ") + sets.join(QLatin1Char(',')) +
           QLatin1String(" where ") + IdName() + QLatin1String(" = :ID");
}

QString TStorData::BuildSelect(bool withWhere) const
{
    QStringList items;
    // Each column is returned under its alias, so readers need no physical names.
    for (const auto& f : info_.Fields) items << Name(f->FieldName) + QLatin1String(" AS ") + Name(f->Alias);
    QString text = QLatin1String("select ") + items.join(QLatin1Char(',')) + QLatin1String(" from ") +
                   Name(info_.PhysicalName);
    if (withWhere) text += QLatin1String(" where ") + IdName() + QLatin1String(" = :ID");
    return text;
}

TStorData& PStorData::Get()
{
    // When the constructor raises, data_ stays empty and the next call tries again.
    if (!data_) data_ = std::make_unique<TStorData>(alias_, kind_ != 0);
    return *data_;
}
