#pragma once
// The texts of the query library: its descriptions, component and manager.

#include <QString>

namespace QueryMsg {

inline constexpr char16_t MainGroup[] = u"Основная";
inline constexpr char16_t DefaultStore[] = u"queries.dat";
inline constexpr char16_t StoreKind[] = u"QR";

inline constexpr char16_t NoPartBegin[] = u"Раздел с именем \"";
inline constexpr char16_t NoPartEnd[] = u"\" не найден";
inline constexpr char16_t CaseDuplicateParams[] = u"Параметры запроса различаются только регистром букв: ";
inline constexpr char16_t TooManyMacroParams[] =
    u"В описании запроса %1 больше %2 макропараметров: такое описание не выполняется";

inline constexpr char16_t CannotOpenFile[] = u"Невозможно открыть файл ";
inline constexpr char16_t AliasNotFoundBegin[] = u"Запрос с псевдонимом ";
inline constexpr char16_t AliasNotFoundEnd[] = u" не найден";
inline constexpr char16_t BadMacroValue[] = u"Недопустимое значение макропараметра %1 запроса %2";

inline constexpr char16_t TreeCaption1[] = u"Все";
inline constexpr char16_t TreeCaption2[] = u"Основные";

inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace QueryMsg
