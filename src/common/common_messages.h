#pragma once
// The common services' own texts, each kept here once.

#include <QString>

namespace CommonText {
// A command whose window is not built yet, followed by the command's text.
inline constexpr char16_t CommandNotAvailable[] = u"Команда пока недоступна: ";
// Typed values
inline constexpr char16_t TypeNumber[] = u"Число";
inline constexpr char16_t TypeNumberAdj[] = u"Числовой";
inline constexpr char16_t TypeString[] = u"Строка";
inline constexpr char16_t TypeStringAdj[] = u"Строковый";
inline constexpr char16_t TypeDate[] = u"Дата";
inline constexpr char16_t TypeLogical[] = u"Логическое";
inline constexpr char16_t TypeLogicalAdj[] = u"Логический";
inline constexpr char16_t TypeInteger[] = u"Целое";
inline constexpr char16_t TypeIntegerAdj[] = u"Целый";
inline constexpr char16_t TypeUnknown[] = u"Неизвестный";
inline constexpr char16_t BadConversion[] = u"Неверное преобразование";
inline constexpr char16_t NotLogicalHead[] = u"Значение '";
inline constexpr char16_t NotLogicalTail[] = u"'\n не является логическим !";
inline constexpr char16_t BadDateFormat[] = u"Неверный формат даты";
inline constexpr char16_t Yes[] = u"Да";
inline constexpr char16_t No[] = u"Нет";
inline constexpr char16_t BoolTrueWords[] = u"1;t;T;true;TRUE;True;Д;д;Да;ДА;y;Y;YES;Yes;yes";
inline constexpr char16_t BoolFalseWords[] = u"0;f;F;false;FALSE;False;Н;н;Нет;НЕТ;n;N;NO;No;no";
// The texts that SetFromText reads as true (lower-cased and trimmed first).
inline constexpr const char16_t* TrueTexts[] = {u"1", u"да", u"yes", u"true", u"истина"};
// Month abbreviations of dates written day-MON-year.
inline constexpr const char16_t* MonthAbbreviations[] = {u"JAN", u"FEB", u"MAR", u"APR",
                                                         u"MAY", u"JUN", u"JUL", u"AUG",
                                                         u"SEP", u"OCT", u"NOV", u"DEC"};
inline constexpr char16_t ClipboardFormatName[] = u"Tramin+SQL TMValue";
inline constexpr char16_t ClipboardBadBlock[] =
    u"Данные буфера обмена в формате \"Tramin+SQL TMValue\" повреждены";

// Owned lists and owning pointers
inline constexpr char16_t ListItemDeleteError[] = u"Ошибка удаления элемента списка";
inline constexpr char16_t AutoPtrDestructorTail[] = u" (stdk::auto_ptr::~auto_ptr()).";
inline constexpr char16_t VListIndexError[] = u"TBaseTVList: Выход за границы массива";

// Message boxes
inline constexpr char16_t ErrorCaption[] = u"Ошибка";
inline constexpr char16_t WarningCaption[] = u"Предупреждение";
inline constexpr char16_t ErrorBoxCaption[] = u"Ошибка!";
inline constexpr char16_t WarningBoxCaption[] = u"Предупреждение!";
inline constexpr char16_t InfoBoxCaption[] = u"Сообщение";
inline constexpr char16_t SelectFolderTitle[] = u"Выберите папку:";
inline constexpr char16_t NoSuchFolder[] = u"Такая папка не существует: ";
inline constexpr char16_t NoSuchFile[] = u"Такой файл не существует: ";
inline constexpr char16_t AcceptInputTail[] = u"!\nПринять ввод?";
inline constexpr char16_t CheckFolderCaption[] = u"Проверка имени папки";
inline constexpr char16_t CheckFileCaption[] = u"Проверка имени файла";
// Buttons of the message boxes besides Yes, No, OK and Cancel.
inline constexpr char16_t ButtonAbort[] = u"Прервать";
inline constexpr char16_t ButtonRetry[] = u"Повторить";
inline constexpr char16_t ButtonIgnore[] = u"Пропустить";
inline constexpr char16_t ButtonAll[] = u"Все";
// The choice dialogs
inline constexpr char16_t ChoiceGroupCaption[] = u" Что будем делать? ";
inline constexpr char16_t PrintGroupCaption[] = u" Что будем печатать? ";
inline constexpr char16_t HelpButton[] = u"Справка";
inline constexpr char16_t PrinterButton[] = u"Принтер";
inline constexpr char16_t DocumentButton[] = u"MS Excel";

// The not-found question
inline constexpr char16_t EnrollButton[] = u"&Добавить в справочник";
inline constexpr char16_t LookupButton[] = u"&Вызвать справочник";
inline constexpr char16_t CancelLookupButton[] = u"&Отменить";
inline constexpr char16_t IgnoreButton[] = u"&Игнорировать";

// The wait window
inline constexpr char16_t WaitCaption[] = u"Подождите...";

// An error of no known type escaped an event handler.
inline constexpr char16_t UnknownError[] = u"Непредвиденная ошибка программы";

// The one-value input
inline constexpr char16_t InputValueCaption[] = u"Введите значение";

// Wait window
inline constexpr char16_t WaitStackUnderflow[] = u"TWaitBox - stack underflow";
}  // namespace CommonText

inline QString CommonMessage(const char16_t* text) { return QString::fromUtf16(text); }
