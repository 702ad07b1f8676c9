/*
 * Holds the query library's wording as zero-terminated UTF-16 arrays and turns one into a QString
 * through Text. Entries come in three forms: complete messages, fragments that are joined around a
 * value, and patterns whose %1 and %2 are markers for QString::arg. In a fragment, the spaces,
 * quotes and line breaks at its ends are part of the joining, so trimming them spoils the result.
 * Some entries are data rather than wording, such as store names, path parts and pieces of SQL,
 * and translating those changes what is looked up or executed. Being inline constexpr, each array
 * is one object however many sources include the header.
 */
#pragma once
// The texts of the query library: its descriptions, component and manager.

#include <QString>

namespace QueryMsg {

inline constexpr char16_t MainGroup[] = u"Основная";
inline constexpr char16_t DefaultStore[] = u"queries.dat";
inline constexpr char16_t StoreKind[] = u"QR";

// The two halves bring the quotes and the spaces, so the bare name goes between them: A gives
// Раздел с именем "A" не найден.
inline constexpr char16_t NoPartBegin[] = u"Раздел с именем \"";
inline constexpr char16_t NoPartEnd[] = u"\" не найден";
inline constexpr char16_t CaseDuplicateParams[] = u"Параметры запроса различаются только регистром букв: ";
// %1 takes the query and %2 the largest permitted number, so the limit itself is not repeated in
// the wording.
inline constexpr char16_t TooManyMacroParams[] =
    u"В описании запроса %1 больше %2 макропараметров: такое описание не выполняется";

inline constexpr char16_t CannotOpenFile[] = u"Невозможно открыть файл ";
// Shared by two endings, so a rewording must read well before both. For alias A they give "Запрос
// с псевдонимом A не найден", or "Запрос с псевдонимом A устарел:" with the missing field named on
// the next line.
inline constexpr char16_t AliasNotFoundBegin[] = u"Запрос с псевдонимом ";
inline constexpr char16_t AliasNotFoundEnd[] = u" не найден";
// After AliasNotFoundBegin and the alias; then the field's name.
inline constexpr char16_t OutdatedFieldMissing[] = u" устарел:\nотсутствует поле с именем ";
inline constexpr char16_t BadMacroValue[] = u"Недопустимое значение макропараметра %1 запроса %2";

// The manager.
inline constexpr char16_t NoDescriptionInFile[] = u"В файле %1 отсутствует описание запроса %2";
// The markers stand the other way round from NoDescriptionInFile: here %1 is the query and %2 the
// file, there %1 is the file and %2 the query. Swapping one message for the other means swapping
// the arguments too.
inline constexpr char16_t BadDescriptionInFile[] = u"Ошибка в описании запроса %1, файл %2";
inline constexpr char16_t AskModify[] = u"Запрос на модификацию данных. Выполнить запрос?";
inline constexpr char16_t Running[] = u"Выполняется запрос...";
inline constexpr char16_t NoFields[] = u"В запросе не определено ни одного поля.\nОткрытие формы невозможно.";
inline constexpr char16_t WizardOff[] = u"Ошибка в dat-файле мастера запросов.\nМастер запросов отключен.";
// %1 is the statement; the reason has no marker and follows the colon. Appending it after arg has
// run keeps a percent sign inside the reason from being taken for a marker.
inline constexpr char16_t StatementFailed[] = u"Оператор %1 запроса не выполнен, изменения отменены: ";
// A piece of SQL, not wording. The blanks on both sides keep it apart from its neighbours: without
// them "T" and "NAME" would join as "TORDER BYNAME".
inline constexpr char16_t OrderBy[] = u" ORDER BY ";

// The runners by alias.
inline constexpr char16_t NoQueryWithAlias[] = u"Нет запроса с псевдонимом ";
// The closing line break puts whatever is appended on a line of its own below the query's name.
inline constexpr char16_t FailedQueryPrefix[] = u"Запрос : '%1'\n";

// With chained arg calls the second call also scans the text put in by the first, so a table name
// containing %2 would receive the diagnosis as well. The form arg(table, diagnosis) fills both
// markers in one pass.
inline constexpr char16_t QueryFailed[] = u"Ошибка при попытке сделать SQL-запрос по таблице %1. \nДиагностика: %2";
inline constexpr char16_t AbsentField[] = u"Поле с псевдонимом %1 не найдено";
inline constexpr char16_t ProfileFile[] = u"profile.txt";
inline constexpr char16_t ProfileMs[] = u" мс.";
inline constexpr char16_t ProfileTotal[] = u"Итого : ";

// Asking parameter values.
inline constexpr char16_t AskParamsCaption[] = u"Параметры запроса";
inline constexpr char16_t ParamColumn[] = u"Параметр";
inline constexpr char16_t ValueColumn[] = u"Значение";
inline constexpr char16_t TypeLabel[] = u"Тип:";
inline constexpr char16_t NameLabel[] = u"Обозначение:";
inline constexpr char16_t NullBox[] = u"нулевое значение";
inline constexpr char16_t OkButton[] = u"ОК";
inline constexpr char16_t CancelButton[] = u"Отмена";
inline constexpr char16_t ErrorCaption[] = u"Ошибка";
// Opens a sentence built from the fragments below, each bringing its own leading blank. For
// parameter D, adding MustBe and OfDateType gives: Значение параметра D должно быть типа "дата".
// TypeMismatch follows the name directly, without MustBe.
inline constexpr char16_t ValueOfParam[] = u"Значение параметра ";
inline constexpr char16_t MustBe[] = u" должно быть";
inline constexpr char16_t OfDateType[] = u" типа \"дата\"";
// Because of that letter, a search or comparison typed wholly in Cyrillic does not match this
// text, though both look the same on screen.
inline constexpr char16_t OfLogicalType[] = u" логического типa";  // the Latin a is the system's own
inline constexpr char16_t TypeMismatch[] = u" не соответствует его типу !";
// The values kept for a query's parameters, and the dialog in which they are written.
inline constexpr char16_t MacroParamPrefix[] = u"Параметр ";
inline constexpr char16_t MacroParamType[] = u"макропараметр";
inline constexpr char16_t MacroParamName[] = u"Нет";
// The compiler joins the two literals with nothing between them, so the line break ending the
// first is what separates the lines. One QString::arg pattern spans both: %1 is in the first
// piece, %2 in the second.
inline constexpr char16_t StoredValuesSkipped[] =
    u"Сохраненные значения параметров запроса %1 прочитаны не полностью:\n"
    u"пропущены пары без имени или без значения и пары сверх %2";
inline constexpr char16_t FormulaCheckCaption[] = u"Проверка формулы";
inline constexpr char16_t FormulaNoErrors[] = u"Ошибок нет";
// One of the type words below completes the sentence after the colon, as in "результат типа:
// число".
inline constexpr char16_t FormulaMustReturn[] = u"Формула должна возвращать результат типа: ";
inline constexpr char16_t FormulaTypeNumber[] = u"число";
inline constexpr char16_t FormulaTypeString[] = u"строка";
inline constexpr char16_t FormulaTypeDate[] = u"дата";
inline constexpr char16_t FormulaTypeLogical[] = u"логический";
inline constexpr char16_t FormulaTypeUnknown[] = u"неизвестный";
inline constexpr char16_t WizardButton[] = u"Конструктор";
inline constexpr char16_t CheckButton[] = u"Проверить";
inline constexpr char16_t ConstructorHint[] = u"Конструктор формулы";
inline constexpr char16_t CheckHint[] = u"Проверить формулу";
// In a Qt file dialog ";;" separates the filters and the parentheses hold the masks, so this
// offers two choices, images first.
inline constexpr char16_t ImageFilter[] = u"Изображения (*.bmp *.png *.jpg);;Все файлы (*)";

// The parameters of a query used as another object's data source: values or formulas.
inline constexpr char16_t CondColName[] = u"Имя";
inline constexpr char16_t CondColType[] = u"Тип";
inline constexpr char16_t CondColDescr[] = u"Описание";
inline constexpr char16_t CondColValue[] = u"Значение/формула";
inline constexpr char16_t CondEdit[] = u"Правка...";
inline constexpr char16_t CondEditHint[] = u"Занесение или правка значения параметра";
inline constexpr char16_t CondClear[] = u"Очистить";
inline constexpr char16_t CondClose[] = u"Закрыть";
inline constexpr char16_t CondEmpty[] = u"<Пусто>";
inline constexpr char16_t CondEditCaption[] = u"Значение параметра";
inline constexpr char16_t CondValueMode[] = u"Значение:";
inline constexpr char16_t CondFormulaMode[] = u"Формула:";
inline constexpr char16_t CondToFormula[] = u">>Формула";
inline constexpr char16_t CondToValue[] = u">>Значение";
// Latin letters, whereas OkButton is spelled in Cyrillic; the two look alike but do not compare
// equal.
inline constexpr char16_t CondOk[] = u"OK";

// The table opener.
inline constexpr char16_t GetTableCaption[] = u"Открыть таблицу";
inline constexpr char16_t GetTableAlias[] = u"Псевдоним базы данных:";
inline constexpr char16_t GetTableTable[] = u"Таблица:";
inline constexpr char16_t GetTablePathItem[] = u"<Путь и файл>";
inline constexpr char16_t GetTableChoose[] = u"Выбрать таблицу";
inline constexpr char16_t GetTableFilter[] = u"Все файлы (*.*)";
inline constexpr char16_t GetTableTranslator[] = u"TABTRAN";
// The dot belongs to the prefix, so it is put directly before a table name: T becomes dbo.T.
inline constexpr char16_t GetTableOwner[] = u"dbo.";

inline constexpr char16_t TreeCaption1[] = u"Все";
inline constexpr char16_t TreeCaption2[] = u"Основные";

// The result views: grid services, totals and edit checks.
inline constexpr char16_t FilterGroup[] = u"Фильтр";
inline constexpr char16_t FindGroup[] = u"Поиск";
inline constexpr char16_t ConditionStore[] = u"CONFIG.DAT";
// Each doubled backslash is one character. The root ends with a separator and the two branches
// below begin with one, so a name fits between them: X gives QFORMS\X\QUERY_FILTER\.
inline constexpr char16_t SchemeRoot[] = u"QFORMS\\";
inline constexpr char16_t FilterSchemes[] = u"\\QUERY_FILTER\\";
inline constexpr char16_t FindSchemes[] = u"\\FIND_COND\\";
inline constexpr char16_t FindPanel[] = u"Поиск: ";
inline constexpr char16_t TotalsCaption[] = u"Итоги";
inline constexpr char16_t TotalsRowCount[] = u"число строк: ";
// The leading blank separates this from text standing before it on the same line.
inline constexpr char16_t TotalsAllRows[] = u" Всего записей: ";
inline constexpr char16_t NotFoundCaption[] = u"Ошибка!";
// In a Qt button text "&" marks the next letter as the shortcut. The three answers use В, О and И,
// and a rewording should keep the letters different.
inline constexpr char16_t NotFoundLookup[] = u"&Вызвать справочник";
inline constexpr char16_t NotFoundCancel[] = u"&Отменить";
inline constexpr char16_t NotFoundIgnore[] = u"&Игнорировать";
// The apostrophes around the value are split between the halves: 12 gives Значение '12' не найдено
// в справочнике !
inline constexpr char16_t NotInReferenceBegin[] = u"Значение '";
inline constexpr char16_t NotInReferenceEnd[] = u"' не найдено в справочнике !";
inline constexpr char16_t MustBeUnique[] = u"Значение поля должно быть уникальным !";
inline constexpr char16_t UniqueValueParam[] = u"QCTL_UNIQUE_VALUE";
inline constexpr char16_t AskDelete[] = u"Удалить запись?";
inline constexpr char16_t AttentionCaption[] = u"Внимание!";

// The query editor and its windows.
inline constexpr char16_t QueryExists[] = u"Такой запрос уже существует";
inline constexpr char16_t EditCaption[] = u"Редактирование запроса";
inline constexpr char16_t EditCaptionPrefix[] = u"Запрос:  ";
inline constexpr char16_t NoName[] = u"???";
inline constexpr char16_t NoSuchDatabase[] = u"Нет такой базы данных: ";
inline constexpr char16_t NoAlias[] = u" Не задан псевдоним запроса !";
inline constexpr char16_t AskSaveNew[] = u"Сохранить описание запроса?";
inline constexpr char16_t AskSaveChanges[] = u"Сохранить изменения запроса?";
inline constexpr char16_t Attention[] = u"Внимание!";
// Left open for the name of what was asked for; a result window that is not yet registered answers
// with this and the query's alias.
inline constexpr char16_t NotYet[] = u"Команда пока недоступна: ";
inline constexpr char16_t ParamsCaption[] = u"Параметры запроса";
inline constexpr char16_t MacroParamsCaption[] = u"Макропараметры запроса";
inline constexpr char16_t TestCaption[] = u"Тест запроса";
// No blank at the end, so that a suffix yields a single word: 1 gives NEW_PARAM1.
inline constexpr char16_t NewParamPrefix[] = u"NEW_PARAM";

// Checking, testing and stored procedures.
inline constexpr char16_t SqlErrorPrefix[] = u"Ошибка в SQL выражении.\n";
inline constexpr char16_t AskRunTest[] = u"Запрос не содержит ошибок.\nВы хотите выполнить тестируемый запрос ?";
// The count goes between the halves, which supply both blanks: 5 gives "Запрос выполнен.
// Обработано 5 записей".
inline constexpr char16_t TestDoneBegin[] = u"Запрос выполнен. Обработано ";
inline constexpr char16_t TestDoneEnd[] = u" записей";
inline constexpr char16_t AskKeepTestChanges[] = u"Сохранить изменения в базе данных?";
inline constexpr char16_t TestFailedCaption[] = u"Ошибка в запросе";
inline constexpr char16_t NoProcSupportBegin[] = u"База ";
inline constexpr char16_t NoProcSupportEnd[] = u" не поддерживает хранимые процедуры";
inline constexpr char16_t NoSqlText[] = u"Нет текста SQL";
inline constexpr char16_t NoProcName[] = u"Не указано имя процедуры";
inline constexpr char16_t ProcExistsBegin[] = u"Процедура ";
inline constexpr char16_t ProcExistsEnd[] = u" уже существует";
inline constexpr char16_t BadProcName[] = u"Недопустимое имя процедуры: ";
inline constexpr char16_t ProcCreated[] = u"Хранимая процедура создана успешно";
inline constexpr char16_t ProcCreatedCaption[] = u"Создание хранимой процедуры";
inline constexpr char16_t ProcCreateFailed[] = u"Ошибка создания хранимой процедуры";
// Start of an SQL statement, not wording; the closing blank separates the keyword from the
// procedure's name.
inline constexpr char16_t CreateProcedure[] = u"CREATE PROCEDURE ";
inline constexpr char16_t LoginCanceled[] = u"Вход в базу отменен";
// The result window's columns, tool buttons and tree.
inline constexpr char16_t AskDeleteAllColumns[] = u"Удалить все колонки?";
inline constexpr char16_t AskAddAllColumns[] = u"Для каждого поля запроса будет добавлена колонка.\nПродолжить?";
inline constexpr char16_t AskChangeTitle[] = u"Изменить заголовок колонки?";
inline constexpr char16_t AskDeleteTool[] = u"Удалить описание кнопки?";
inline constexpr char16_t ToolIdInUse[] = u"Такой идентификатор уже используется !";
inline constexpr char16_t HideInEdit[] = u"cкрыть в режиме редактирования";  // the Latin c is the system's own
inline constexpr char16_t MakeTreeQuery[] = u"       Создать запрос...";
inline constexpr char16_t NoGroupField[] = u"Нет поля запроса с номером ";

// Reads up to the terminating zero, so the argument must be zero-terminated, as the literals here
// are. The characters are copied into a new QString on each call, so the caller may change the
// result, for instance append to it, without touching the constant.
inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace QueryMsg
