#pragma once
// The texts of table-form descriptions.

// The events a description attaches procedures to, in the order of its EventProcs.
inline constexpr const char16_t* kTfEventNameTexts[] = {
    u"показ табличной формы",
    u"добавление записи",
    u"перед сохранением новой записи",
    u"после сохранения новой записи",
    u"перед сохранением старой записи",
    u"после сохранения старой записи",
    u"перед удалением записи",
    u"после удаления записи",
    u"перед закрытием формы",
};

// A description without an alias would be stored under a name the store makes up.
inline constexpr char16_t kTfNoAlias[] = u"Не задан псевдоним табличной формы";

// The set-up of a table for a description.
inline constexpr char16_t kTfWizardCaption[] = u"Мастер табличных форм";
inline constexpr char16_t kTfBadColumnFormula[] = u"Ошибка в формуле колонки";
inline constexpr char16_t kTfExpressionViolated[] = u"Нарушена истинность выражения:\n";

// The refresh of open table forms.
inline constexpr char16_t kTfRefreshing[] = u"Обновление табличных форм...";
inline constexpr char16_t kTfReadingRefreshTime[] = u"Чтение времени обновления табличных форм...";
inline constexpr char16_t kTfRefreshTimeUnread[] =
    u"Не удалось прочитать значение конфигурационной переменной для автоматического обновления таблиц!\n"
    u"Для обновления будет использоваться интервал в одну минуту.";
inline constexpr char16_t kTfRefreshTimeRefused[] = u"Нельзя устанавливать время обновления табличных форм!";

// The stored window layout.
inline constexpr char16_t kTfLayoutNotSaved[] = u"Не удалось сохранить расположение окна табличной формы: ";
