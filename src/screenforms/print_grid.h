#pragma once
// The grid of a printed form at print time: the rows it generates from its source, its column
// totals, and the error that ends a pass when its source or a row fails.

#include "platform/base/exception.h"
#include "screenforms/print_controls.h"

// A grid that could not form its rows: the page procedure shows the message once and ends
// the pass, so that no half-printed form reaches the printer.
class EPrintGridFailed : public Exception {
public:
    using Exception::Exception;
};

namespace PrintGridText {
inline constexpr char16_t NoPrintArray[] = u"Не обнаружена таблица типа ";
inline constexpr char16_t ColumnSum[] = u"СУМ_КОЛОН";
inline constexpr char16_t ColumnSumCaption[] = u"Сумма по колонке";
}  // namespace PrintGridText
