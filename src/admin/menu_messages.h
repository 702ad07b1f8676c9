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
// Add-ins.
inline constexpr char16_t PlugInNotLoaded[] = u"Не удалось загрузить модуль надстройки: ";
inline constexpr char16_t PlugInCallFailed[] = u"Ошибка вызова модуля надстройки:\n";
inline constexpr char16_t PlugInNoFunction[] = u" не содержит функции ";
inline constexpr char16_t PlugInManifestDamaged[] = u"Описание надстройки '%1' (%2) повреждено: %3";
inline constexpr char16_t PlugInManifestSyntax[] = u"ошибка разбора JSON в позиции %1";
inline constexpr char16_t PlugInManifestShape[] =
    u"ожидается объект с числом version, текстом description и списком functions из объектов с текстом name";
inline constexpr char16_t PlugInOutsideFolder[] = u"Надстройки подключаются только из папки надстроек:\n%1";
// The add-in dialogs.
inline constexpr char16_t PlugInsCaption[] = u"Надстройки";
inline constexpr char16_t PlugInsListLabel[] = u"&Надстройки:";
inline constexpr char16_t PlugInsFuncsLabel[] = u"&Функции:";
inline constexpr char16_t PlugInsFullDescription[] = u"Полное описание";
inline constexpr char16_t PlugInsOk[] = u"OK";
inline constexpr char16_t PlugInsCancel[] = u"Отмена";
inline constexpr char16_t PlugInsAbout[] = u"О надстройке...";
inline constexpr char16_t PlugInsBrowse[] = u"&Найти надстройку...";
inline constexpr char16_t PlugInsVersion[] = u"Версия ";
inline constexpr char16_t PlugInsBrowseCaption[] = u"Выбрать надстройку";
inline constexpr char16_t PlugInsBrowseFilter[] = u"Надстройки (*.so);;Все файлы (*)";
inline constexpr char16_t AboutDescription[] = u"Описание:";
inline constexpr char16_t AboutPath[] = u"Имя/путь:";
inline constexpr char16_t AboutVersion[] = u"Версия:";
inline constexpr char16_t AboutNoInfo[] = u"<Информация недоступна>";
inline constexpr char16_t AboutClose[] = u"Закрыть";
}  // namespace MenuText

inline QString MenuMessage(const char16_t* text) { return QString::fromUtf16(text); }
