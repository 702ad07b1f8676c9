#pragma once
// Conditions on described fields written as SQL text, and the statements built from them:
// record counts before rows are changed or deleted, a runner of statement lists, and the
// check for rows that another user wrote.

#include "common/mvalue.h"
#include "common/tlist.h"

#include <QString>
#include <QStringList>

#include <vector>

class TTblInfo;
class TXTable;

// The physical name behind a field alias; raises the table line with "Нет поля с псевдонимом".
QString FieldNameByAlias(const TTblInfo& description, const QString& alias);
QString FieldNameByAlias(const TXTable& table, const QString& alias);

// One comparison of a described field with a value.
class TFSCond {
public:
    TFSCond(const QString& alias, const TMValue& value, const QString& oper)
        : Alias(alias), Oper(oper), Value(value)
    {
    }

    QString Alias;
    QString Oper;
    TMValue Value;
};

// The conditions joined by AND, without the word WHERE; "=" with an empty number or text
// also accepts NULL, "=" with a blank date is IS NULL. The operators are those of the
// program's own code.
QString BuildWhereByConds(const TTblInfo& description, const TTList<TFSCond>& conditions);

// The rows of the described table that meet every condition (all rows for none).
qint32 CountRecords(const TTblInfo& description, const TTList<TFSCond>& conditions);
qint32 CountRecords(const TTblInfo& description, const QString& alias, const TMValue& value,
                    const QString& oper);
qint32 CountRecords(const TXTable& table, const TTList<TFSCond>& conditions);
qint32 CountRecords(const TXTable& table, const QString& alias, const TMValue& value, const QString& oper);

// One to five conditions that stay the caller's.
template <class... More>
qint32 CountRecords(const TTblInfo& description, const TFSCond& first, const More&... more)
{
    static_assert(sizeof...(More) < 5, "at most five conditions");
    TTList<TFSCond> list(false);
    list.Add(const_cast<TFSCond*>(&first));
    (list.Add(const_cast<TFSCond*>(&more)), ...);
    return CountRecords(description, list);
}
const TTblInfo& DescriptionOf(const TXTable& table);
template <class... More>
qint32 CountRecords(const TXTable& table, const TFSCond& first, const More&... more)
{
    return CountRecords(DescriptionOf(table), first, more...);
}

// The rows of the described table that meet the condition text.
qint32 SelectCount(const QString& condition, const TTblInfo& description);

// Runs texts[0] .. texts[lastIndex] on the database in order and gives the rows each one
// changed. The result lives until the next call; an error stops the run and passes on.
const std::vector<qint32>& ExecQueryList(const QStringList& texts, int lastIndex, const QString& databaseName);

// The operator parameter that makes rows of other users visible as theirs.
namespace CfgAutor {
inline constexpr char16_t Code[] = u"cfg_autor";
inline constexpr char16_t Caption[] = u"Авторизация доступа к базе данных";
inline constexpr int Kind = 4;  // boolean
inline constexpr bool Private = true;
inline constexpr char16_t Default[] = u"False";
}  // namespace CfgAutor

// The least user name, other than the current user's, in the "USR" column of the rows that
// meet the condition; empty when there is none, or when the table has no such column,
// cfg_autor is off, the user is the administrator or has no login name.
QString FindOtherUsersRecord(const TTblInfo& description, const QString& condition);
