#pragma once
// Texts of the module's command dispatcher. The command texts themselves are in the one
// command table (oc_commands.h).

#include "common/common_messages.h"

namespace OCDispatchText {
// The two rows that test for a contained word, and the word that tells the Excel rows apart.
inline constexpr char16_t ConfigWord[] = u"Конфигурация";
inline constexpr char16_t ExcelWord[] = u"Excel";
inline constexpr char16_t SetupWord[] = u"Настройка";

inline constexpr const char16_t* NotAvailable = CommonText::CommandNotAvailable;
inline constexpr char16_t ReadOnly[] = u"У Вас доступ к этой команде только для чтения";
inline constexpr char16_t BadSetting[] = u"Недопустимое значение параметра \"%1\" (%2).\nКоманда не выполнена.";

inline constexpr char16_t AllRight[] = u"У Вас все в порядке! Поздравляю!";
inline constexpr char16_t CheckCaption[] = u"Контроль расчета амортизации";
inline constexpr char16_t NoPrintForm[] = u"Не могу открыть печатную форму ";

inline constexpr char16_t RegulationCaption[] = u"Регламентные работы";
inline constexpr char16_t RegulationRefused[] = u"Невозможно провести регламентные операции за ";
inline constexpr char16_t RegulationChoice[] = u"Регламентные операции";
inline constexpr char16_t RegulationPrompt[] = u"Вы собираетесь изменить таблицу пробегов за ";
inline constexpr char16_t RegulationItems[] =
    u"Заполнить таблицу для всех отделов.\nОбнулить таблицу для всех отделов.\nДополнить таблицу для всех отделов.\nУдалить данные для всех отделов.\n";
inline constexpr char16_t RegulationGroup[] = u"Что будем делать ?";
}  // namespace OCDispatchText
