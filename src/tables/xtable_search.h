#pragma once
// Searches of tables by key: the leading fields of the current index, and a Locate with the
// values given as a list; ESeekError for a key that cannot be searched.

#include "platform/base/exception.h"
#include "platform/base/variant.h"

#include <QString>

#include <vector>

class TDataSet;
class TTable;

class ESeekError : public Exception {
public:
    using Exception::Exception;
};

namespace SearchText {
inline constexpr char16_t Caption[] = u"Мастер табличных форм";
inline constexpr char16_t NoPrimaryKey[] = u"Ошибка запроса поиска.\nВозможно, первичный индекс описан, но не создан.";
inline constexpr char16_t QueryFailed[] = u"Ошибка запроса поиска.\n";
inline constexpr char16_t NoCondition[] = u"Не задано условие для поиска !";
}  // namespace SearchText

// The table on the record whose leading index fields hold the values (FindKey, asked of the
// server); not found: the last record.
bool SeekByIndexKey(TTable& table, const std::vector<Variant>& values);
// Locate on the fields (";"-separated), or on the data set's index fields when none are
// given; a value list of one is that value, several are compared as texts ("T"/"F" for
// logical values). No fields at all raises "Не задано условие для поиска !".
bool LocateByValues(TDataSet& dataSet, const std::vector<Variant>& values, const QString& fields);
