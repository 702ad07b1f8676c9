#pragma once
// The texts of the table-form manager, its component and the authorization filter.

#include "config/store_environment.h"

#include <QString>

namespace TfManMsg {

// The manager's errors by their string numbers.
// 12010 is kTfNoAlias of the descriptions.
inline constexpr char16_t NoDescription[] = u"Нет описания табличной формы\nс псевдонимом '%1'";      // 12011
inline constexpr char16_t BadDescription[] = u"Ошибка в описании табличной формы '%1'";              // 12012

inline constexpr char16_t ListCaption[] = u"Шаблоны табличных форм  (Файл: %1)";                     // 15011
inline constexpr char16_t ChoiceCaption[] = u"Выбор шаблона табл. формы  (Файл: %1)";                // 15012
inline constexpr char16_t ImportCaption[] = u"Импорт шаблона табл. формы  (Файл: %1)";               // 15014
inline constexpr char16_t AliasInUse[] = u"Псевдоним '%s' уже используется.\nВведите другое имя!";     // 15016
inline constexpr char16_t ChooseFormCaption[] = u"Выбор табличной формы";

inline constexpr char16_t ErrorCaption[] = u"Менеджер табличных форм";
inline constexpr char16_t ErrorPrefix[] = u"Табл. форма:  ";

inline constexpr char16_t LogCreated[] = u"Созданно описание табличной формы ";
inline constexpr char16_t LogChanged[] = u"Изменено описание табличной формы ";
inline constexpr char16_t LogDeleted[] = u"Удалено описание табличной формы ";

inline constexpr const char16_t* AdminOnly = kAdminOnlyCommand;
inline constexpr char16_t AliasTaken[] =
    u"Псевдоним табличной формы '%1' уже занят другим описанием.\nОписание не сохранено.";

inline constexpr char16_t NoEntry[] = u"Описание табличной формы не связано со списком описаний";

inline constexpr char16_t AuthFilterName[] = u"Фильтр авторизации";
inline constexpr char16_t AuthFilterText[] =
    u"Отчет по данному шаблону не может быть посторен\nпри работе с табличной формой в режиме авторизации";
inline constexpr char16_t AuthFilterKey[] = u"AutorizationFilter";
inline constexpr char16_t AuthSeveralFields[] =
    u"В описании таблицы %1 имеется несколько\nравнозначных полей, содержащих имя пользователя";

inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace TfManMsg
