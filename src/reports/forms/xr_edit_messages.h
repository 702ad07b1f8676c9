#pragma once
// The texts of the template editor "Описание шаблона отчета".

namespace XREditText {
inline constexpr char16_t Caption[] = u"Описание шаблона отчета";
inline constexpr char16_t CaptionPrefix[] = u"Описание шаблона отчета:  ";
inline constexpr char16_t ViewOnlySuffix[] = u" (просмотр)";
inline constexpr char16_t MainQueryStore[] = u"queries.dat";
inline constexpr char16_t NoAlias[] = u"Не задан псевдоним отчета!";
inline constexpr char16_t AliasTaken[] = u"Псевдоним '%s' уже используется.\nВведите другое имя!";  // 15016
inline constexpr char16_t UnknownTable[] = u"Неизвестный псевдоним таблицы '%s'";                     // 11026
inline constexpr char16_t SaveChanges[] = u"Сохранить изменения?";
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
inline constexpr char16_t MessageCaption[] = u"Сообщение";
inline constexpr char16_t WarningCaption[] = u"Предупреждение!";
inline constexpr char16_t UnknownEntry[] = u"???";
inline constexpr char16_t SpecialGroupId[] = u"__SPEC__";
inline constexpr char16_t SpecialGroupName[] = u"Special Group";
inline constexpr char16_t ColumnPrefix[] = u"Колонка ";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
inline constexpr char16_t NewCodeQuestion[] = u"Сгенерировать новый код?";                          // 15027
inline constexpr char16_t FormulaErrorCaption[] = u"Ошибка в выражении!";

// The band-line editor "Определение полосы".
inline constexpr char16_t HeaderBandCaption[] = u"Полоса заголовка группы";
inline constexpr char16_t FooterBandCaption[] = u"Полоса подвала группы";
inline constexpr char16_t NoItemCode[] = u"Не задан код элемента полосы!";              // 14014
inline constexpr char16_t ItemCodeTaken[] = u"Код элемента полосы не уникальный!";      // 14015
inline constexpr char16_t NoLineCode[] = u"Не задан код полосы итогов!";                // 14016
inline constexpr char16_t LineCodeTaken[] = u"Код полосы итогов не уникальный!";        // 14017
inline constexpr char16_t TotalItemName[] = u"Итог \"%s\"";                            // 14027
inline constexpr char16_t TextItemName[] = u"Текст \"%s\"";                            // 14028
inline constexpr char16_t NoItemExpression[] = u"Не заполнено выражение для элемента";
inline constexpr char16_t NotAWholeNumber[] = u"Значение должно быть целым числом";
inline constexpr char16_t DeleteItemQuestion[] = u"Удалить элемент?";
inline constexpr char16_t AllFieldsQuestion[] =
    u"Сейчас для каждого поля таблицы/запроса\nбудет добавлена колонка отчета.\n\nПродолжить?";
inline constexpr char16_t NewItemName[] = u"НОВЫЙ ЭЛЕМЕНТ";
inline constexpr char16_t TextItemExpression[] = u"'???'";
inline constexpr int BandHelpContext = 56;

// "Итоги / субитоги".
inline constexpr char16_t NoGroupCode[] = u"Не задан код группы!";                      // 14018
inline constexpr char16_t GroupCodeTaken[] = u"Код группы не уникальный!";              // 14019
inline constexpr char16_t NewGroupName[] = u"НОВАЯ ГРУППА";
inline constexpr char16_t AllTotalsGroupName[] = u"Итоги по числовым колонкам";
inline constexpr char16_t NoNumericColumns[] = u"Нет числовых колонок.";
inline constexpr char16_t ByColumnPrefix[] = u"по колонке ";
inline constexpr char16_t DeleteGroupQuestion[] = u"Удалить группу?";
inline constexpr char16_t DeleteBandQuestion[] = u"Удалить полосу?";
inline constexpr char16_t NewBandName[] = u"НОВАЯ ПОЛОСА";
inline constexpr char16_t SpaceBandName[] = u"<ПРОБЕЛ>";

// "Структура заголовка".
inline constexpr char16_t RootCaption[] = u"[Верхний уровень]";
inline constexpr char16_t NoHeaderItemCode[] = u"Не задан код элемента заголовка!";
inline constexpr char16_t HeaderItemCodeTaken[] = u"Код элемента заголовка не уникальный!";
inline constexpr char16_t ItemNotDeletable[] = u"Удаление данного элемента запрещено!";  // 14020
inline constexpr char16_t SubItemNotDeletable[] =                                        // 14021
    u"Удаление элемента невозможно!\n\nВ подуровне, связанным с данным элементом,\nсодержится элемент, удаление "
    u"которого запрещено.";
inline constexpr char16_t NoColumnField[] = u"Не задано поле таблицы/запроса";
inline constexpr char16_t NoCrossKeyField[] = u"Не задано ключевое поле таблицы/запроса";
// The system's own wording, kept as it stands.
inline constexpr char16_t CaptionNotString[] = u"Значение выражение должно быть символьным";
inline constexpr char16_t CrossingSpans[] = u"Пересекающиеся итоги полосы %s очищены";

// "Шапка / подвал".
inline constexpr char16_t FormulaBuilderFailed[] = u"Ошибка при инициализации конструктора формул.\nСообщение:  ";
inline constexpr char16_t TextCheckCaption[] = u"Проверка текста";
inline constexpr char16_t TextIsRight[] = u"Все верно";

// "Мастер отчетов".
inline constexpr char16_t ListCaption[] = u"Мастер отчетов";
inline constexpr char16_t ListFileCaption[] = u"Шаблоны отчетов  (Файл: %s)";            // 14010
inline constexpr char16_t ImportCaption[] = u"Импорт шаблона отчета  (Файл: %s)";        // 14011
inline constexpr char16_t SelectedCount[] = u"     Выделено: ";
inline constexpr char16_t DeleteTemplateQuestion[] = u"Удалить шаблон?";
inline constexpr char16_t ImportDialogTitle[] = u"Выбор файла с шаблонами отчетов";
inline constexpr char16_t StoreInUse[] = u"Файл '%s' уже используется";                   // 15017
inline constexpr char16_t CannotOpenFile[] = u"Не могу открыть файл \n";
inline constexpr char16_t NoTemplatesInFile[] = u"\n\nФайл не содержит описания отчетов.";
}  // namespace XREditText
