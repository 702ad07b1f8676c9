/*
 * Holds the menu and add-in texts as UTF-16 literals, so a text costs no QString until it is asked
 * for, and inline gives it one definition however many units include the header. Callers pass a
 * constant to MenuMessage and then complete the text in one of two ways: a name is appended to a
 * text that ends in a blank or line break, while %1 to %3 are places for QString::arg. An edit or
 * translation therefore has to keep the markers and the blanks at the ends.
 */
#pragma once
// The texts of the menu model, its dispatch and the add-ins, each kept once.

#include <QString>

namespace MenuText {
// Loading the lists the menu's commands name.
inline constexpr char16_t QueriesNotLoaded[] = u"Ошибка загрузки перечня запросов";
inline constexpr char16_t ProceduresNotLoaded[] = u"Ошибка загрузки бизнес-процедур";
// Saving the tree: codes are the names of the store's entries, which ignore letter case.
inline constexpr char16_t CodeClash[] =
    u"Коды пунктов меню '%1' и '%2' различаются только регистром букв, а в файле меню это один код. "
    u"Меню не сохранено.";
inline constexpr char16_t CodeEmpty[] = u"У пункта меню '%1' не задан код. Меню не сохранено.";
// The dispatch: errors in an item's settings ("Ошибка!"); two blanks before a name.
inline constexpr char16_t NoTfAlias[] = u"В настройке пункта меню не задан псевдоним табличной формы";
inline constexpr char16_t NoTfDescription[] = u"Нет описания табличной формы:  ";
inline constexpr char16_t NoActivatorName[] = u"В настройке пункта меню не задано имя активатора";
inline constexpr char16_t NoActivator[] = u"Не найден активатор с именем:  ";
inline constexpr char16_t NoReportAlias[] = u"В настройке пункта меню не задан псевдоним отчета";
inline constexpr char16_t NoReport[] = u"Нет описания отчета:  ";
inline constexpr char16_t NoQueryAlias[] = u"В настройке пункта меню не задан псевдоним запроса";
inline constexpr char16_t NoQuery[] = u"Нет описания запроса:  ";
inline constexpr char16_t NoProcAlias[] = u"В настройке пункта меню не задан псевдоним процедуры";
inline constexpr char16_t NoProc[] = u"Нет описания процедуры:  ";
inline constexpr char16_t NoAddInName[] = u"В настройке пункта меню не задано имя надстройки";
inline constexpr char16_t NoAddInFunction[] = u"В настройке пункта меню не задано имя функции надстройки";
// Built-in procedures.
inline constexpr char16_t Version11Only[] = u"Данная возможность предусмотрена только в версии 11";
inline constexpr char16_t RestartAfterDatabaseChange[] =
    u"Для завершения переключения на другую БД необходимо перезапустить приложение.\n"
    u"Сейчас приложение будет закрыто и Вам придется запустить его снова.";
inline constexpr char16_t RunAddInCaption[] = u"Выполнить надстройку";
inline constexpr char16_t RunAddInPrompt[] = u"Введите имя функции:";
inline constexpr char16_t CommonQueriesStore[] = u"QuerComm.dat";
// The main window's activator.
inline constexpr char16_t MainActivatorDescription[] = u"Настройка";
// Table-form access from the menu.
inline constexpr char16_t TfAccessDenied[] = u"Вам не разрешено работать с табличной формой\n\"";
// Add-ins.
inline constexpr char16_t PlugInNotLoaded[] = u"Не удалось загрузить модуль надстройки: ";
// TPlugIns::CallFunction joins this with the add-in's name, PlugInNoFunction and the function's
// name. For add-in X and function Run the second line reads "X не содержит функции Run", which is
// why the next text has a blank at both ends.
inline constexpr char16_t PlugInCallFailed[] = u"Ошибка вызова модуля надстройки:\n";
inline constexpr char16_t PlugInNoFunction[] = u" не содержит функции ";
// %1 is the add-in's name, %2 the path of its manifest and %3 the detail: a file error or one of
// the two texts below.
inline constexpr char16_t PlugInManifestDamaged[] = u"Описание надстройки '%1' (%2) повреждено: %3";
// %1 takes the offset at which QJsonDocument reports the parse error.
inline constexpr char16_t PlugInManifestSyntax[] = u"ошибка разбора JSON в позиции %1";
// Puts into words the checks of TPlugIns::ReadManifest, so the two have to change together.
inline constexpr char16_t PlugInManifestShape[] =
    u"ожидается объект с числом version, текстом description и списком functions из объектов с текстом name";
inline constexpr char16_t PlugInOutsideFolder[] = u"Надстройки подключаются только из папки надстроек:\n%1";
// The add-in dialogs.
inline constexpr char16_t PlugInsCaption[] = u"Надстройки";
// In Qt labels the letter after & becomes the keyboard shortcut, so the marked letters of one
// dialog should differ.
inline constexpr char16_t PlugInsListLabel[] = u"&Надстройки:";
inline constexpr char16_t PlugInsFuncsLabel[] = u"&Функции:";
inline constexpr char16_t PlugInsFullDescription[] = u"Полное описание";
inline constexpr char16_t PlugInsOk[] = u"OK";
inline constexpr char16_t PlugInsCancel[] = u"Отмена";
inline constexpr char16_t PlugInsAbout[] = u"О надстройке...";
inline constexpr char16_t PlugInsBrowse[] = u"&Найти надстройку...";
inline constexpr char16_t PlugInsVersion[] = u"Версия ";
inline constexpr char16_t PlugInsBrowseCaption[] = u"Выбрать надстройку";
// Qt's filter syntax: the patterns stand in brackets and ;; separates the entries.
inline constexpr char16_t PlugInsBrowseFilter[] = u"Надстройки (*.so);;Все файлы (*)";
inline constexpr char16_t AboutDescription[] = u"Описание:";
inline constexpr char16_t AboutPath[] = u"Имя/путь:";
inline constexpr char16_t AboutVersion[] = u"Версия:";
inline constexpr char16_t AboutNoInfo[] = u"<Информация недоступна>";
inline constexpr char16_t AboutClose[] = u"Закрыть";
}  // namespace MenuText

// The length is found from the terminating zero, so the argument has to be a terminated text like
// the constants above.
inline QString MenuMessage(const char16_t* text) { return QString::fromUtf16(text); }
