/*
 * Keeps the wording in one place as null-terminated UTF-16 arrays, split into two namespaces so
 * that short names such as Table or Formula don't clash with other texts. Being inline constexpr,
 * each array is one object for the whole program even when several sources include the header. The
 * strings are of three sorts: complete captions, fragments to be joined with other text, and
 * templates with a %1 mark. Spaces, ampersands and line breaks inside the quotes are therefore
 * part of how a string works and must survive any rewording.
 */
#pragma once
// The texts of the Word designer's table dialog and insert commands.

namespace WrdTableText {
inline constexpr char16_t Caption[] = u"Создать таблицу";
inline constexpr char16_t TabDocument[] = u"Таблица документа";
inline constexpr char16_t TabTable[] = u"Таблица";
inline constexpr char16_t TabSql[] = u"SQL запрос";
inline constexpr char16_t DatFile[] = u"Имя dat-файла";
inline constexpr char16_t DefaultDatFile[] = u"QUERIES.DAT";
// Qt reads the ampersand as the mark of a keyboard shortcut, here on the letter ф, where the
// widget supports it; it must stay directly before a letter.
inline constexpr char16_t TableForm[] = u"Табличная &форма";
inline constexpr char16_t NoForm[] = u"(нет)";
inline constexpr char16_t Condition[] = u"Условие отбора...";
inline constexpr char16_t Parameters[] = u"Параметры...";
inline constexpr char16_t AutoFormat[] = u"Автоформат...";
inline constexpr char16_t Formulas[] = u"Формулы...";
inline constexpr char16_t AddRowNumber[] = u"Добавить номер строки";
inline constexpr char16_t Columns[] = u"Колонки";
inline constexpr char16_t Total[] = u"Итог";
inline constexpr char16_t Show[] = u"Показать";
inline constexpr char16_t ShowAll[] = u"Показать все";
inline constexpr char16_t HideAll[] = u"Скрыть все";
inline constexpr char16_t DetailRow[] = u"№ строки детального раздела:";
inline constexpr char16_t RowNumberHead[] = u"№ строки";
inline constexpr char16_t RowName[] = u"СТРОКА";
inline constexpr char16_t ColumnSum[] = u"СУМ_КОЛОН";
// The %1 is a QString::arg placeholder for the parameter's name; a rewording has to keep it
// exactly once, or the name is lost.
inline constexpr char16_t ParamType[] = u"Не определен тип параметра '%1' в запросе.\nОткройте Мастер запросов и укажите тип параметра.";
// Unlike ParamType, this says that at least one parameter has no type, so the name put in for %1
// is an example and not the full list.
inline constexpr char16_t ParamTypeAny[] =
    u"Не определен тип как минимум одного параметра '%1' в запросе.\nОткройте Мастер запросов и укажите тип параметра.";
// The two adjacent literals join into one string, so the space that ends the first one separates
// the words "не" and "может".
inline constexpr char16_t ParamTypeInsert[] = u"Не определен тип как минимум одного параметра '%1' в запросе.\nЗапрос не "
                                              u"может быть вставлен в документ.\nОткройте Мастер запросов и укажите тип параметра.";
inline constexpr char16_t NoParams[] = u"Данный SQL-запрос не содержит параметров.";
// Ends in a space because the limit itself is to follow it.
inline constexpr char16_t TooManyColumns[] = u"Число колонок не должно превышать ";
inline constexpr char16_t NoColumns[] = u"Не выбрано ни одной колонки таблицы";
// This text and the next one end in a space, leaving room for the name that completes the
// sentence.
inline constexpr char16_t NoPlace[] = u"В массиве общих мест не найден элемент с полем ";
inline constexpr char16_t QueryGone[] = u"Запрос не найден в библиотеке: ";
inline constexpr char16_t MainGroup[] = u"Основная";
// The look of the table.
inline constexpr char16_t LookCaption[] = u"Автоформат таблицы";
inline constexpr char16_t LookShaded[] = u"Цветная шапка";
inline constexpr char16_t LookBorders[] = u"Границы";
inline constexpr char16_t LookShading[] = u"Заливка";
inline constexpr char16_t LookFont[] = u"Шрифт";
inline constexpr char16_t LookColor[] = u"Цвет";
inline constexpr char16_t LookAutoFit[] = u"Автоподбор ширины";
inline constexpr char16_t LookHeadingRows[] = u"Строки заголовка";
inline constexpr char16_t LookFirstColumn[] = u"Первый столбец";
inline constexpr char16_t LookLastRow[] = u"Последняя строка";
inline constexpr char16_t LookLastColumn[] = u"Последний столбец";
}  // namespace WrdTableText

namespace WrdInsertText {
inline constexpr char16_t Formula[] = u"Формула...";
inline constexpr char16_t Table[] = u"Таблица...";
inline constexpr char16_t Image[] = u"Изображение";
inline constexpr char16_t DocFormulas[] = u"Формулы документа...";
inline constexpr char16_t DocParams[] = u"Параметры документа";
inline constexpr char16_t Preferences[] = u"Предпочтения...";
inline constexpr char16_t NotFormula[] = u"Данное поле не содержит формулы ";
inline constexpr char16_t NotImage[] = u"Данное поле не содержит изображения ";
inline constexpr char16_t TableInTable[] = u"Нельзя вставить таблицу внутрь другой таблицы";
inline constexpr char16_t TableInField[] = u"Нельзя вставить таблицу внутрь поля";
inline constexpr char16_t DetailRowPrompt[] = u"Номер строки детального раздела";
// Detail rows are thus counted from 1 in what the user types.
inline constexpr char16_t DetailRowZero[] = u"Номер строки должен быть больше нуля";
inline constexpr char16_t InsertCaption[] = u"Вставка";
// Begins with a space so that it can follow InsertCaption: together they read "Вставка
// изображения".
inline constexpr char16_t OfImage[] = u" изображения";
inline constexpr char16_t ImageFrom[] = u"Взять данные для изображения из";
// The line break separates two phrases, and each completes ImageFrom: "из таблицы" and "из
// основного документа".
inline constexpr char16_t ImageChoices[] = u"таблицы\nосновного документа";
inline constexpr char16_t FieldChoice[] = u"Выбор поля";
inline constexpr char16_t ParamsGroup[] = u"Параметры печатной формы";
inline constexpr char16_t ChooseField[] = u"Выберите поле:";
}  // namespace WrdInsertText
