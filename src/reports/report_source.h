#pragma once
// The SQL text of a report's table source: the table through SqlIdentifier, the condition,
// and the template's sort list checked against the table's description.

#include <QString>
#include <QStringList>

class TTblInfo;

// At most this many sort names are used.
inline constexpr int kMaxSortFields = 20;

// The lines of the statement; raises "В таблице '..' нет поля '..' для сортировки" for a
// sort name that is not a field of the description.
QStringList TableSourceSql(const TTblInfo& info, const QString& condition, const QString& sortFields);

namespace SourceText {
inline constexpr char16_t NoSortField[] = u"В таблице '%1' нет поля '%2' для сортировки";
}  // namespace SourceText
