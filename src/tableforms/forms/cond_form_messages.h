/*
 * Keeps the wording of the condition dialogs apart from their code, as UTF-16 constants. Some are
 * whole texts; others are pieces to be joined around a file name, a number or a setting name, so
 * their outer spaces and punctuation belong to the message. An ampersand in a button caption marks
 * the letter Qt takes as its shortcut.
 */
#pragma once
// The texts of the condition editors: the dialog of a condition group, the filter and the
// colour-rule editors and the naming of saved settings. The operator captions are those of
// the conditions themselves (tables/cond_messages.h).

namespace CondFormText {
inline constexpr char16_t ClearAll[] = u"&Снять все условия";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t SchemaBox[] = u" Сохраненные &настройки ";
// The mark stands before the second letter because ClearAll, a button of the same dialog, already
// uses the first one as its shortcut.
inline constexpr char16_t SaveAs[] = u"С&охранить как...";
inline constexpr char16_t Delete[] = u"&Удалить";
inline constexpr char16_t Choose[] = u"···";
inline constexpr char16_t RangeTo[] = u"до";
inline constexpr char16_t BadValue[] = u"Недопустимое значение";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
inline constexpr char16_t AskDelete[] = u"Удалить настройку?";
inline constexpr char16_t Attention[] = u"Внимание!";
// Each doubled backslash is one character of the path, which is relative and so depends on the
// directory it is resolved against.
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
inline constexpr int HelpContext = 101;

// Naming the settings to save.
inline constexpr char16_t SaveCaption[] = u"Сохранение настройки условий";
inline constexpr char16_t SaveLabel[] = u"Сохранить настройку как:   ";

// The filter editor.
inline constexpr char16_t UseByDefault[] = u"Использовать\r\nпо умолчанию";
inline constexpr char16_t ImportAll[] = u"&Импорт всех настроек...";
inline constexpr char16_t ImportTitle[] = u"Выбор файла с настройками установки фильтра ";
inline constexpr char16_t ImportDefault[] = u"config.dat";
inline constexpr char16_t ImportSuffix[] = u"dat";
inline constexpr char16_t ImportFilter[] = u"(*.dat)";
inline constexpr char16_t MessageCaption[] = u"Сообщение";
inline constexpr char16_t OwnStore[] = u"Config.dat";
inline constexpr char16_t NoSectionStart[] = u"В файле ";
inline constexpr char16_t NoFilterSection[] = u" отсутствует раздел настроек фильтра, ";
inline constexpr char16_t NoSectionEnd[] = u"соответствующий выбранной табличной форме.";
// The adjacent literals join into one string, so the text breaks only where a \n is written.
inline constexpr char16_t AskImportFilters[] = u"Сейчас будут загружены и записаны в конфигурационный\n"
                                               u"файл новые настройки установки фильтра.\n"
                                               u"Старые настройки установки фильтра будут удалены.\n"
                                               u"Загрузить новые настройки установки фильтра ?";

// The colour-rule editor.
inline constexpr char16_t ColorCaption[] = u"Настройки раскрашивания";
inline constexpr char16_t RulesBox[] = u" Список настроек ";
inline constexpr char16_t AddRule[] = u"&Добавить";
inline constexpr char16_t DeleteRule[] = u"&Удалить";
inline constexpr char16_t RuleUp[] = u"Вверх";
inline constexpr char16_t RuleDown[] = u"Вниз";
inline constexpr char16_t ColorBox[] = u" Настройка цвета ";
inline constexpr char16_t ChooseColor[] = u"&Выбор цвета";
inline constexpr char16_t ColorLabel[] = u"Цвет";
inline constexpr char16_t TextColor[] = u"Цвет символов";
inline constexpr char16_t BackColor[] = u"Цвет фона";
inline constexpr char16_t RuleActive[] = u"Настройка активна";
// Ends in a dash and a space because the limit is to follow as a number.
inline constexpr char16_t TooManyRules[] = u"Вы не можете добавить новую настройку.\nМаксимальное количество настроек - ";
// The setting's name goes between this piece and AskDeleteRuleEnd, which brings its own space
// before the question mark.
inline constexpr char16_t AskDeleteRule[] = u"Удалить настройку ";
inline constexpr char16_t AskDeleteRuleEnd[] = u" ?";
inline constexpr char16_t ColorImportTitle[] = u"Выбор файла с настройками раскрашивания ";
inline constexpr char16_t NoColorSection[] = u" отсутствует раздел настроек раскрашивания, ";
inline constexpr char16_t AskImportColors[] = u"Сейчас будут загружены новые настройки раскрашивания.\n"
                                              u"Старые настройки раскрашивания будут удалены.\n"
                                              u"Загрузить новые настройки раскрашивания ?";
// With settings A and B the three pieces read "Для настроек A и B совпадают цвет символов и фона",
// followed by the question.
inline constexpr char16_t ClashStart[] = u"Для настроек ";
inline constexpr char16_t ClashAnd[] = u" и ";
inline constexpr char16_t ClashEnd[] = u" совпадают цвет символов и фона.\n"
                                       u"Возможна некорректная работа настроек для некоторых строк таблицы.\n"
                                       u"Установить текущие настройки ?";
// Settings are stored under their names: a blank name has none, two of one name would
// write into one part.
inline constexpr char16_t RuleNameBlank[] = u"Не задано название настройки.";
// %1 is the place QString::arg fills with the name; a changed text must keep it.
inline constexpr char16_t RuleNameTwice[] = u"Настройки с одинаковым именем \"%1\" недопустимы";
}  // namespace CondFormText
