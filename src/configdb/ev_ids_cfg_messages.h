#pragma once
// The texts of the formula functions that read configuration parameters.

namespace CfgIdsText {
inline constexpr char16_t ReaderCaption[] = u"Доступ к конфигурационным переменным";
}  // namespace CfgIdsText
