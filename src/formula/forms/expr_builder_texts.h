/*
 * Keeps the dialog's texts as inline constexpr UTF-16 data, so the sources that include it share
 * one copy and nothing has to be built at startup. The buttons are rows of TButton, found by
 * object name or position; the rest are captions, messages and fragments that are joined with text
 * known only at run time. Blanks and line breaks at the ends of fragments are therefore part of
 * the wording. In several arrays the position carries the meaning, so entries must not be
 * reordered alone.
 */
#pragma once
// The texts of the formula constructor: its buttons with what each types into the formula,
// and the messages and captions of the dialog.

#include <array>

namespace ExprBuilderText {

// A button of the upper part: its object name, caption, hint and the text it inserts
// (empty for the buttons with an action of their own).
struct TButton {
    // The name is what tells buttons apart. Captions repeat: sbLE and SpeedButton5 both show <=,
    // but the first types it and the second deletes a character.
    const char* name;
    // May differ from the inserted text: the button captioned && types a single &, because a lone
    // ampersand in a caption marks the shortcut letter.
    const char16_t* caption;
    const char16_t* hint;
    // An empty text is still a valid pointer, so a test for "nothing to insert" has to look at the
    // first character, not at null.
    const char16_t* insert;
};

// The pad of operators, digits, brackets and editing keys, four rows of eight.
inline constexpr std::array<TButton, 32> Pad = {{
    {"sbSeven", u"7", u"", u"7"},
    {"SpeedButton8", u"8", u"", u"8"},
    {"sbNine", u"9", u"", u"9"},
    {"sbPlus", u"+", u"Сложение", u"+"},
    {"sbMinus", u"-", u"Вычитание", u"-"},
    {"sbMult", u"*", u"Умножение", u"*"},
    {"sbDiv", u"/", u"Деление", u"/"},
    {"sbMod", u"%", u"Остаток от деления", u"%"},
    {"sbFour", u"4", u"", u"4"},
    {"sbFive", u"5", u"", u"5"},
    {"sbSix", u"6", u"", u"6"},
    {"SpeedButton2", u"( )", u"Круглые скобки", u""},
    {"SpeedButton3", u"[ ]", u"Квадратные скобки", u""},
    {"SpeedButton4", u"\"\"", u"Символьная константа", u""},
    {"sbLess", u"<", u"Меньше", u"<"},
    {"sbGreat", u">", u"Больше", u">"},
    {"sbOne", u"1", u"", u"1"},
    {"sbTwo", u"2", u"", u"2"},
    {"sbThree", u"3", u"", u"3"},
    {"SpeedButton1", u".", u"Десятичная точка", u"."},
    {"sbLE", u"<=", u"Меньше или равно", u"<="},
    {"sbGE", u">=", u"Больше или равно", u">="},
    {"sbEq", u"=", u"Равно", u"="},
    {"sbNE", u"!=", u"Не равно", u"!="},
    {"sbZero", u"0", u"", u"0"},
    {"sbAnd", u"&&", u"Логическое \"И\"", u"&"},
    {"sbOr", u"|", u"Логическое \"ИЛИ\"", u"|"},
    {"sbNOT", u"!", u"Логическое Не", u"!"},
    {"SpeedButton5", u"<=", u"Удалить символ слева", u""},
    {"SpeedButton7", u"<-", u"На символ влево", u""},
    {"SpeedButton6", u"->", u"На символ вправо", u""},
    {"sbUndo", u"", u"Отменить действие", u""},
}};

// The row of templates, constants, caret keys and the translation.
inline constexpr std::array<TButton, 8> Row = {{
    {"sbMin", u"MIN", u"Минимум", u""},
    {"sbMax", u"MAX", u"Максимум", u""},
    {"sbIIF", u"ЕСЛИ", u"Условное выражение", u""},
    {"sbTrue", u"ИСТИНА", u"Логическое значение \"ИСТИНА\"", u""},
    {"sbFalse", u"ЛОЖЬ", u"Логическое значение \"ЛОЖЬ\"", u""},
    {"sbHome", u"Начало", u"В начало формулы", u""},
    {"SpeedButton9", u"Конец", u"В конец формулы", u""},
    {"sbTranslate", u"Перевод", u"Перевод имен в формуле на латиницу", u""},
}};

// Indexed from zero: ArgHints[0] belongs to the first argument, and there is no text for a sixth.
inline constexpr std::array<const char16_t*, 5> ArgHints = {
    u"Первый аргумент", u"Второй аргумент", u"Третий аргумент", u"Четвертый аргумент", u"Пятый аргумент"};

inline constexpr char16_t Caption[] = u"Конструктор формул";
// Goes between two pieces: the leading point closes what stands before it, the trailing blank
// parts it from the type name.
inline constexpr char16_t ReturnType[] = u". Возвращаемый тип: ";
inline constexpr char16_t StdFunctions[] = u"Стандартные функции";
inline constexpr char16_t StrLabel[] = u"Строковые:";
inline constexpr char16_t DateLabel[] = u"Даты:";
inline constexpr char16_t NumLabel[] = u"Числовые:";
inline constexpr char16_t BoolLabel[] = u"Логические:";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t ArgCaption[] = u"Арг ";
inline constexpr char16_t Check[] = u"Проверить";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t HasErrors[] = u"Проверка: есть ошибки";
inline constexpr char16_t TypeMustBe[] = u"Тип, возвращаемый формулой, должен быть: ";
inline constexpr char16_t FuncsAndVars[] = u"Функции и переменные";
inline constexpr char16_t Latin[] = u"в латинском варианте";
inline constexpr char16_t AddToFormula[] = u"&Добавить в формулу";
inline constexpr char16_t NameLabel[] = u"Имя:";
inline constexpr char16_t TypeLabel[] = u"Тип:";
inline constexpr char16_t DescrLabel[] = u"Описание:";
inline constexpr char16_t DescrHelpLabel[] = u"Описание (см.справку):";
inline constexpr char16_t FindLabel[] = u"Поиск";
// A mode is known only by its position: 0 equal, 1 starts with, 2 contains.
inline constexpr std::array<const char16_t*, 3> FindModes = {u"Равно", u"Начинается с", u"Включает в себя"};
inline constexpr char16_t FindPrompt[] = u"Введите текст для поиска";
inline constexpr char16_t FindFirstHint[] = u"Поиск сначала|";
inline constexpr char16_t FindNextHint[] = u"Поиск следующего|";
inline constexpr char16_t Searching[] = u"Поиск...";
inline constexpr char16_t NotFound[] = u"Не найдено!";
inline constexpr char16_t TypeHere[] = u"Введите текст здесь";
inline constexpr char16_t Others[] = u"Прочие";
inline constexpr char16_t TranslateToLatin[] = u"Перевод имен в формуле на латиницу";
// Opens a phrase that a language name continues and Language closes; the blanks at the joints are
// already in the two fragments.
inline constexpr char16_t TranslateTo[] = u"Перевод имен в формуле на ";
inline constexpr char16_t Language[] = u" язык";
inline constexpr char16_t TranslateToLocal[] = u"Перевод имен в формуле на локализованный язык";
// The two line breaks at the end set the list of remarks apart from this heading.
inline constexpr char16_t TranslatedWithRemarks[] = u"Перевод выполнен успешно, но есть следующие замечания:\n\n";
inline constexpr char16_t TransLangCaption[] = u"Язык переменных транслятора";
// The first four positions match the codes evtNumber (0) to evtLogical (3). Higher codes must be
// mapped to the last entry before indexing: evtNone is 7 and would read past the array.
inline constexpr std::array<const char16_t*, 5> IdTypes = {u"Числовой", u"Строка", u"Дата", u"Логический",
                                                            u"Неизвестный"};
// The kind words of a call template's placeholders: number, string, date, condition, other.
inline constexpr std::array<const char16_t*, 5> ArgKinds = {u"число", u"стр", u"дата", u"усл", u"знач"};
// A placeholder is a kind word in angle brackets, numbered when the kind occurs more than once in
// the call.
inline constexpr char16_t MinTemplate[] = u"MIN(<знач1>,<знач2>)";
inline constexpr char16_t MaxTemplate[] = u"MAX(<знач1>,<знач2>)";
// Arguments only, unlike the two templates above: the function name has to be put in front.
inline constexpr char16_t IfArgs[] = u"(<усл>,<знач1>,<знач2>)";
// A relative path, so the file found depends on the folder it is resolved against.
inline constexpr char16_t HelpFile[] = u"..\\HELP\\VEROVE.HLP";
inline constexpr int HelpContext = 10000;

}  // namespace ExprBuilderText
