#pragma once
// The texts of the table-type list window and the table-type editor.

#include <QString>

namespace TtFormMsg {

// The list window.
inline constexpr char16_t ListDesignCaption[] = u"Мастер типов таблиц";
inline constexpr char16_t NameColumn[] = u"Имя типа";
inline constexpr char16_t DescriptionColumn[] = u"Описание";
inline constexpr char16_t NewBtn[] = u"&Новый тип...";
inline constexpr char16_t NewFromBtn[] = u"Новый из &текущего...";
inline constexpr char16_t ImportBtn[] = u"&Импорт описания...";
inline constexpr char16_t DelBtn[] = u"&Удалить тип";
inline constexpr char16_t ChngBtn[] = u"&Редактировать...";
inline constexpr char16_t ViewBtn[] = u"Просмотр...";
inline constexpr char16_t ExitBtn[] = u"&Выход";
inline constexpr char16_t HelpBtn[] = u"&Справка";
inline constexpr char16_t OkBtn[] = u"OK";
inline constexpr char16_t CancelBtn[] = u"Отмена";
inline constexpr char16_t HelpBtn2[] = u"Справка";
inline constexpr char16_t Selected[] = u"     Выделено: ";
inline constexpr char16_t ImportTitle[] = u"Выбор файла с описаниями типов таблиц";
inline constexpr char16_t ImportFilter[] = u"(*.dat)|*.dat";
inline constexpr char16_t ImportFile[] = u"Tbltypes";
inline constexpr char16_t ImportExt[] = u"DAT";
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t Message[] = u"Сообщение";
// Asked before a type is deleted: the type goes, never a table's data.
inline constexpr char16_t DeleteType[] = u"Удалить тип таблиц %1?";
// Asked before an imported type is stored when it brings procedures or a template module.
inline constexpr char16_t ImportWithProcs[] = u"Импортировать тип %1 с этими процедурами?";
inline constexpr char16_t ImportProcsCaption[] = u"Процедуры импортируемого типа %1";
inline constexpr char16_t ImportModule[] = u"Шаблоны документов: модуль \"%1\", функция \"%2\"";
inline constexpr char16_t ImportButton[] = u"Кнопка %1 (%2)";

// The editor.
inline constexpr char16_t EditDesignCaption[] = u"Описание типа таблицы";
inline constexpr char16_t EditCaption[] = u"Тип таблиц:  ";
inline constexpr char16_t NoCaption[] = u"???";
inline constexpr char16_t GeneralSheet[] = u"Общие сведения";
inline constexpr char16_t DescLabel[] = u"Наименование";
inline constexpr char16_t NameLabel[] = u"Обозначение";
inline constexpr char16_t VersionGroup[] = u" Версия ";
inline constexpr char16_t VerBegLabel[] = u"Тип таблицы используется, начиная с версии";
inline constexpr char16_t VerEndLabel[] = u"Тип таблицы более не нужен начиная с версии";
inline constexpr char16_t NotesLabel[] = u"Краткая характеристика и история изменений:";
inline constexpr char16_t TmplSheet[] = u"Шаблоны документов";
inline constexpr char16_t ModuleLabel[] = u"Модуль:";
inline constexpr char16_t FunctionLabel[] = u"Функция:";
inline constexpr char16_t ToolsSheet[] = u"Инструменты";
inline constexpr char16_t ToolsGroup[] = u"Список кнопок";
inline constexpr char16_t AddTool[] = u"&Добавить";
inline constexpr char16_t DelTool[] = u"&Удалить";
inline constexpr char16_t ButtonSheet[] = u"Кнопка";
inline constexpr char16_t HintLabel[] = u"Текст подсказки:";
inline constexpr char16_t IdLabel[] = u"Идентификатор:";
inline constexpr char16_t StdButtonsHint[] = u"Стандартные кнопки";
inline constexpr char16_t PictureGroup[] = u"Изображение";
inline constexpr char16_t GlyphsLabel[] = u"Вариантов:";
inline constexpr char16_t PictLoad[] = u"Загрузить";
inline constexpr char16_t PictCopy[] = u"Копировать";
inline constexpr char16_t PictPaste[] = u"Вставить";
inline constexpr char16_t NoShow[] = u"не показывать в панели инструментов";
inline constexpr char16_t ProcSheet[] = u"Бизнес-процедура";
inline constexpr char16_t SourceGroup[] = u" Задается ";
inline constexpr char16_t ProcNone[] = u"нет";
inline constexpr char16_t ProcAlias[] = u"псевдоним";
inline constexpr char16_t ProcText[] = u"текст";
inline constexpr char16_t ProcAliasLabel[] = u"Псевдоним бизнес-процедуры";
inline constexpr char16_t ProcEdit[] = u"Редактировать";
inline constexpr char16_t MenuSheet[] = u"Пункт меню";
inline constexpr char16_t LocalMenu[] = u"Локальное меню";
inline constexpr char16_t HotKeyLabel[] = u"Горячая клавиша";
inline constexpr char16_t EditOk[] = u"OK";
inline constexpr char16_t EditCancel[] = u"Отменить";
inline constexpr char16_t EditSave[] = u"Сохранить";
inline constexpr char16_t EditHelp[] = u"Справка";
inline constexpr char16_t AskSaveNew[] = u"Сохранить описание типа?";
inline constexpr char16_t AskSaveChanged[] = u"Сохранить изменения типа?";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
inline constexpr char16_t NoTypeName[] = u"Не задано имя типа таблиц!";

inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace TtFormMsg
