#pragma once
// The texts of the filter conditions, each kept once: the fourteen operators with their
// names, editor captions and text-only marks, and the names of the groups that tables keep.

#include <QString>

struct TCondOpInfo {
    const char16_t* Name;     // in readable condition texts
    const char16_t* Caption;  // on the editor's radio button
    bool TextOnly;            // offered for text conditions alone
};

// Operator codes 0..13 in order.
inline constexpr int kCondOpCount = 14;
const TCondOpInfo& CondOpInfo(int code);

namespace CondText {
inline constexpr char16_t UnknownOp[] = u"Неизвестный тип элемента";
inline constexpr char16_t FilterGroup[] = u"Фильтр";
inline constexpr char16_t SearchGroup[] = u"Поиск";
inline constexpr char16_t TotalsFilterGroup[] = u"Фильтр для подсчета итогов";
// The second value of a range, in the editor and in readable texts.
inline constexpr char16_t RangeTo[] = u"до";
// Readable texts of a group: fields of one condition, conditions of the group.
inline constexpr char16_t OrJoin[] = u" ИЛИ ";
inline constexpr char16_t AndJoin[] = u" И ";
// Storing a scheme that has no name would make the store invent one.
inline constexpr char16_t NoSchemeName[] = u"Не задано имя настройки условий";
}  // namespace CondText

inline QString CondTextOf(const char16_t* text) { return QString::fromUtf16(text); }
