#pragma once
// The error texts of the grids: the class library's own strings, which the program showed in
// English; each is kept here once.

#include <QString>

namespace GridText {
inline constexpr char16_t IndexOutOfRange[] = u"Grid index out of range";
inline constexpr char16_t FixedColTooBig[] = u"Fixed column count must be less than column count";
inline constexpr char16_t FixedRowTooBig[] = u"Fixed row count must be less than row count";
inline constexpr char16_t GridTooLarge[] = u"Grid too large for operation";
inline constexpr char16_t TooManyDeleted[] = u"Too many rows or columns deleted";
// The data grid's confirmations before Ctrl+Delete, in the class library's confirmation box.
inline constexpr char16_t DeleteRecordQuestion[] = u"Delete record?";
inline constexpr char16_t DeleteMultipleRecordsQuestion[] = u"Delete all selected records?";
inline constexpr char16_t ConfirmCaption[] = u"Confirm";
// The choice of a multi-line field of the record (Shift+F9 in the grid of table forms).
inline constexpr char16_t ChooseMemoText[] = u"Выберите текст для редактирования:";
}  // namespace GridText

inline QString GridMessage(const char16_t* text) { return QString::fromUtf16(text); }
