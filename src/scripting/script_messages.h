/*
 * Keeps the wording of the procedure language's errors, reports, value kinds and built-in
 * descriptions as zero-terminated UTF-16 constants, and converts one to a QString through
 * ScriptMessage. Many entries are fragments, named Head, Middle, Tail or Colon, that make a
 * sentence only when joined with run-time values, so their outer spaces, quotes and line breaks
 * matter. Some texts also act as data: xvar.cpp returns the kind names and the logical words as
 * script values, so changing them changes what a procedure sees.
 */
#pragma once
// The fixed texts of the business-procedure language's errors, each kept here once.

#include <QString>

namespace ScriptMsg {
inline constexpr char16_t Syntax[] = u"Синтаксическая ошибка";
inline constexpr char16_t DigitConst[] = u"Неправильная числовая константа";
inline constexpr char16_t StrConst[] = u"Ошибка в символьной константе";
inline constexpr char16_t EndNotFound[] = u"Не найден конец цикла";
inline constexpr char16_t UnknownObj[] = u"Неизвестное имя объекта";
inline constexpr char16_t Param[] = u"Ошибка в параметрах функции";
inline constexpr char16_t Cast[] = u"Ошибка преобразования типа";
inline constexpr char16_t Empty[] = u"Значение не присвоено";
// In xVar::Div a divisor that cannot be read as a number counts as a division by zero too, not
// just a real zero.
inline constexpr char16_t DivByZero[] = u"Попытка деления на ноль";
// RealPow in xvar.cpp keeps two failures apart: 10 to the power 400 is too large, while -8 to the
// power 0.5 or 0 to the power -1 has no valid result.
inline constexpr char16_t PowRange[] = u"Слишком большой результат при возведении в степень";
inline constexpr char16_t PowDomain[] = u"Неправильные аргументы при возведении в степень";
inline constexpr char16_t PropRead[] = u"Невозможно прочитать значение свойства";
inline constexpr char16_t PropWrite[] = u"Невозможно установить значение свойства";
inline constexpr char16_t GetValue[] = u"Функция не возвращает значений";
inline constexpr char16_t Execute[] = u"Функция не может быть исполняемой";
inline constexpr char16_t ParamWrite[] = u"Функция не может изменить значение параметра";
inline constexpr char16_t VarNotAssigned[] = u"Не задано значение переменной";

// Messages of plain FuncError objects raised by the language core.
inline constexpr char16_t BracketNotClosed[] = u"Не найден символ ']'";
inline constexpr char16_t ThenOrElse[] = u"Необходим оператор THEN или ELSE";
inline constexpr char16_t NothingReadOnly[] = u"Значение Nothing не может быть изменено";
// The debugger could not read, convert or write a value typed in.
inline constexpr char16_t DebugCannotChange[] = u"Значение не может быть изменено";

// Texts of a run.
inline constexpr char16_t NoStatements[] = u"В процедуре отсутствуют операторы";
inline constexpr char16_t Interrupted[] = u"Выполнение программы прервано пользователем";
inline constexpr char16_t StopDone[] = u"Выполнение программы завершено";
inline constexpr char16_t StopCaption[] = u"Stop";

// The report of a failed run.
inline constexpr char16_t ReportHead[] = u"Ошибка в строке ";
// Joined in order, the pieces read like "Ошибка в строке 5 бизнес-процедуры 'X':" and a line
// break, after which the error text can follow. Without the name pieces, head, number and colon
// still make a complete line.
inline constexpr char16_t ReportName[] = u" бизнес-процедуры '";
inline constexpr char16_t ReportNameTail[] = u"'";
inline constexpr char16_t ReportColon[] = u":\n";

// The class library's error for a real result out of range.
inline constexpr char16_t FloatOverflow[] = u"Floating point overflow";

// Names of the value kinds.
inline constexpr char16_t TypeInteger[] = u"Целое";
// xVar::TypeName returns these names. Objects have no entry, since they answer with their class
// name, and an unassigned value gives an empty string.
inline constexpr char16_t TypeDouble[] = u"Вещественное";
inline constexpr char16_t TypeString[] = u"Строка";
inline constexpr char16_t TypeBool[] = u"Логическое";
inline constexpr char16_t TypeDate[] = u"Дата";
inline constexpr char16_t TypeArray[] = u"Массив";

// Texts of logical values.
inline constexpr char16_t Yes[] = u"да";
// xVar::AsString writes a logical value with this pair, and the word table in xvar.cpp reads both
// words back. A new wording has to be added to that table as well, or a logical value turned into
// text could no longer be converted back.
inline constexpr char16_t No[] = u"нет";

// Texts of the procedure manager and its built-ins.
inline constexpr char16_t StoreBroken[] =
    u"Ошибка в dat-файле мастера бизнес-процедур.\nМастер бизнес-процедур отключен.";
// The trailing space separates the text from a procedure name put after it.
inline constexpr char16_t CallFailed[] = u"Ошибка в процедуре ";
inline constexpr char16_t CallTooDeep[] = u"Слишком большая вложенность вызовов бизнес-процедур";
// The line that stands for the levels of a long call chain left out of its message.
inline constexpr char16_t CallLevelsLeftOut[] = u"... пропущено уровней вызова: ";
inline constexpr char16_t FillBPListClass[] =
    u"Процедура FillBPList принимает в качестве параметра объект класса ListBox";
inline constexpr char16_t PlaceType[] = u"Неверный тип данных элемента МОМ";
inline constexpr char16_t NoFieldActionProc[] = u"Не найдена необходимая бизнес-процедура ";
inline constexpr char16_t FieldActionModule[] = u"<BP.DAT>";
inline constexpr char16_t LookupCancel[] = u"CANCEL";
inline constexpr char16_t DescCall[] = u"Вызывает бизнес-процедуру";
inline constexpr char16_t DescLength[] = u"Определяет размер (в зависимости от типа)";
inline constexpr char16_t DescFillBPList[] = u"Заполняет список именами бизнес-процедур";
inline constexpr char16_t DescFindELMOM[] = u"Ищет элемент в списке доступных переменных";
inline constexpr char16_t DescNow[] = u"Возвращает текущую дату/время";

// Texts of the system functions.
inline constexpr char16_t Version[] = u"Версия 6.2.3 (13.07.01)";
inline constexpr char16_t BPCaption[] = u"Бизнес-процедура";
inline constexpr char16_t InputCaption[] = u"Запрос значения";
// Ours: a program that ExecCmd cannot start.
inline constexpr char16_t ExecCmdFailed[] = u"Не удалось запустить программу ";

// Texts of the string lists.
inline constexpr char16_t ProtocolCaption[] = u"Протокол выполнения";
inline constexpr char16_t ChoiceCaption[] = u"Выберите вариант";

// Texts of SQL from procedures.
inline constexpr char16_t SqlVarHead[] = u"Указанная в SQL-запросе переменная ";
// Starts with a space because the variable's name goes directly before it.
inline constexpr char16_t SqlVarTail[] = u" не существует!";
inline constexpr char16_t SqlReturnsRows[] =
    u"Запрос возвращает множество значений и не может быть выполнен функцией RunSQL";
inline constexpr char16_t SqlNoRows[] =
    u"Запрос не возвращает значений и не может быть использован в качестве набора данных";
// Opens a quotation that SqlQueryFailedTail closes, so the two must be used together around the
// query text.
inline constexpr char16_t SqlQueryFailed[] = u"Ошибка выполнения запроса '";
inline constexpr char16_t SqlQueryFailedTail[] = u"': ";
// Ends in a line break, which puts whatever is appended on the next line.
inline constexpr char16_t SqlTextFailed[] = u"Запрос не выполнен вследствие ошибки\n";
inline constexpr char16_t SqlOpenFailed[] = u"Ошибка открытия запроса: ";
inline constexpr char16_t DescXFile[] = u"X-файл";
inline constexpr char16_t DescXRefresh[] = u"Обновление таблиц";
inline constexpr char16_t DescTableVersion[] = u"Версия XTable";

// Texts of table forms and query windows from procedures.
inline constexpr char16_t TfInitFailed[] = u"Ошибка инициализации табличной формы!";
inline constexpr char16_t NoSuchTf[] = u"Нет такой табличной формы!";
// The table's name goes between head and tail; the tail opens with a line break, so the name ends
// the first line.
inline constexpr char16_t TypDHead[] = u"В описании таблицы ";
inline constexpr char16_t TypDTail[] = u"\nотсутствует поле с псевдонимом TYP_D";
// Takes two values: the method name between the pieces and the form's alias after the tail.
inline constexpr char16_t MethodHead[] = u"Метод ";
inline constexpr char16_t MethodTail[] = u" нельзя использовать для табличной формы с псевдонимом ";
// A complete sentence, unlike ReestrMsg::NoIndex, which ends in a space and expects the index
// name.
inline constexpr char16_t NoIndexFound[] = u"Не найден индекс !";
inline constexpr char16_t NoSuchOrder[] = u"Нет такой сортировки...";
inline constexpr char16_t NoUniqueIndex[] =
    u"Форма не может использоваться в качестве справочника, так как не определен ни один уникальный индекс";
// ReestrMsg has a constant of the same name with another wording (a document there, a record
// here). Code that uses both namespaces has to qualify the name.
inline constexpr char16_t ChosenNotFound[] = u"Выбранная запись не найдена в табличной форме";
inline constexpr char16_t CannotOpenSource[] = u"Невозможно открыть источник данных";
// The same word as No, but a separate constant: changing one leaves the other as it was.
inline constexpr char16_t FilterNotSql[] = u"нет";
inline constexpr char16_t DescRestrict[] = u"Накладывает ограничения по ключу";
inline constexpr char16_t DescColumnVisibility[] = u"Управляет видимостью колонок табличной формы";
inline constexpr char16_t DescShowFilterDlg[] = u"Вызов формы установки фильтра";
inline constexpr char16_t DescTFWizard[] = u"Вызывает мастер табличных форм";
inline constexpr char16_t DescQFWizard[] = u"Вызывает мастер запросов";
inline constexpr char16_t DescRunQuery[] = u"Выполняет запрос";
inline constexpr char16_t DescTLookupForm[] = u"Создает объект TForm для выбора из справочника";
inline constexpr char16_t QueryNoRowsForForm[] =
    u"Запрос не возвращает значений и не может быть использован в качестве формы";
inline constexpr char16_t QueryFormFailed[] = u"Ошибка создания запросной формы";
// The query's name or text fits between this and RunQueryFailedColon, with the cause after the
// colon.
inline constexpr char16_t RunQueryFailed[] = u"Ошибка при попытке выполнить запрос ";
inline constexpr char16_t RunQueryFailedColon[] = u": ";
// Made for a parameter number and the rejected text, as in "Не верный формат параметра №2 [abc]
// функции ExecQuery". The number follows the sign without a space.
inline constexpr char16_t ExecQueryFormatHead[] = u"Не верный формат параметра №";
inline constexpr char16_t ExecQueryFormatMiddle[] = u" [";
inline constexpr char16_t ExecQueryFormatTail[] = u"] функции ExecQuery";
}  // namespace ScriptMsg

// Stands outside the namespace, so the constant is qualified and the function is not. It reads up
// to the terminating zero and builds a new QString on each call.
inline QString ScriptMessage(const char16_t* text) { return QString::fromUtf16(text); }
