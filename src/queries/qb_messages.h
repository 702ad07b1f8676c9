/*
 * Holds the query builder's fixed texts as UTF-16 constants: window captions, hints, menu entries,
 * messages and the keywords of model files. The model code turns them into QString at the point of
 * use and fills a %1 place through arg(). Some of them are data as well as wording: the model
 * keywords and the Yes mark are written to model files and compared exactly when read back, so
 * rewording one makes saved files unreadable or drops their marks.
 */
#pragma once
// The texts of the visual query builder.

namespace QbMsg {

inline constexpr char16_t FormCaption[] = u"Конструктор запросов";
inline constexpr char16_t TableCaption[] = u"Таблица ";
inline constexpr char16_t FieldCaption[] = u"Поле ";
inline constexpr char16_t AlreadyInserted[] = u"Эта таблица уже вставлена!";
inline constexpr char16_t AlreadyLinked[] = u"Эти таблицы уже связаны!";
inline constexpr char16_t NotListed[] = u"Таблицы %1 нет в списке таблиц базы данных";
inline constexpr char16_t LinkNameJoin[] = u" :: ";
// Doubles as the stored value of the Show and Group cells: the model compares a cell with this
// text to see whether it is on, and an empty cell means off.
inline constexpr char16_t Yes[] = u"Да";
inline constexpr char16_t NoFieldChosen[] = u"Не выбрано ни одного поля !";

// Model files.
inline constexpr char16_t ModelSignature[] = u"# QBuilder";
// Written as the second line of a model file but not compared on reading; the signature line above
// it is what identifies a model.
inline constexpr char16_t ModelWarning[] = u"# Don't change this file !";
inline constexpr char16_t ModelOptions[] = u"[Options]";
inline constexpr char16_t ModelDatabase[] = u"[Database]";
// Stands at the fixed eighth line and is not compared on reading, whereas the links, columns and
// end heads below are compared and switch the reader to its next part.
inline constexpr char16_t ModelTables[] = u"[Tables]";
inline constexpr char16_t ModelLinks[] = u"[Links]";
inline constexpr char16_t ModelColumns[] = u"[Columns]";
inline constexpr char16_t ModelEnd[] = u"[End]";
inline constexpr char16_t ModelMaximized[] = u"+";
inline constexpr char16_t NotAModel[] = u"Файл %1 не является файлом модели!";
// The place takes one line number or several joined with commas, counted from 1.
inline constexpr char16_t ModelDamaged[] = u"Файл модели повреждён, строка %1";
inline constexpr char16_t OpenModelDatabase[] = u"Открыть базу данных %1, указанную в файле модели?";
inline constexpr char16_t ModelFilter[] = u"Файлы моделей (*.qb);;Все файлы (*.*)";
inline constexpr char16_t ModelSaveCaption[] = u"Сохранить в файле";
inline constexpr char16_t ModelOpenCaption[] = u"Открыть файл";

// The result saved as a table.
inline constexpr char16_t NoResult[] = u"Данные не выбраны!";
inline constexpr char16_t ResultSaveCaption[] = u"Сохранить результат";
inline constexpr char16_t ResultFilter[] = u"Файлы dBase (*.dbf);;Текстовые файлы (*.txt)";

// The tool bar's hints.
inline constexpr char16_t HintDB[] = u"База данных";
inline constexpr char16_t HintNew[] = u"Новый";
inline constexpr char16_t HintOpen[] = u"Открыть";
inline constexpr char16_t HintSave[] = u"Сохранить";
inline constexpr char16_t HintPages[] = u"Закладки";
inline constexpr char16_t HintTables[] = u"Таблицы";
inline constexpr char16_t SqlButton[] = u"SQL";
inline constexpr char16_t HintSQL[] = u"Построить запрос\r\nпо модели";
inline constexpr char16_t HintResults[] = u"Выполнить\r\nтекущий запрос";
inline constexpr char16_t HintSaveResults[] = u"Сохранить результат \r\nв таблице";

// The pages and buttons.
inline constexpr char16_t PageColumns[] = u"Поля";
inline constexpr char16_t PageSQL[] = u"SQL";
inline constexpr char16_t PageResults[] = u"Результат запроса";
inline constexpr char16_t Ok[] = u"ОК";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t HintClose[] = u"Закрыть";
inline constexpr char16_t HintUnlink[] = u"Разорвать связь";

// The menus of the grid and of a link.
inline constexpr char16_t MenuDelete[] = u"Удалить";
inline constexpr char16_t MenuShow[] = u"Показывать";
inline constexpr char16_t MenuGroup[] = u"Группировать";
inline constexpr char16_t LinkOptions[] = u"Свойства связи";
inline constexpr char16_t LinkUnlink[] = u"Разорвать связь";

// The link dialog.
inline constexpr char16_t LinkTable1[] = u"Таблица 1";
inline constexpr char16_t LinkTable2[] = u"Таблица 2";
inline constexpr char16_t LinkField1[] = u"Поле 1";
inline constexpr char16_t LinkField2[] = u"Поле 2";
inline constexpr char16_t LinkOperatorGroup[] = u"Оператор связи";
inline constexpr char16_t LinkTypeGroup[] = u"Тип связи";

// The database dialog.
inline constexpr char16_t DbCaption[] = u"Выбор базы данных";
inline constexpr char16_t DbAlias[] = u"Псевдоним:";
inline constexpr char16_t DbFolder[] = u"Или каталог :";
inline constexpr char16_t DbSystemTables[] = u"Включать системные таблицы";
inline constexpr char16_t DbFolderCaption[] = u"Выбор каталога";

}  // namespace QbMsg
