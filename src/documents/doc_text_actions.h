#pragma once
// The two ways to a document's stored text (a file of the folder of document texts whose name
// a field of the document keeps): the F7 look-up of a place named NAME_D on the document's
// screen form (TName_dSpraction; typing is refused by TName_dValidaction), and the toolbar
// buttons VIEW_TEXTDOC, EDIT_TEXTDOC and VIEW_DOKS of every table form. Both end in the
// stored-text dialog, which the window layer gives through DocTextDialogSeam.

#include "tableforms/tf_info.h"

#include <QString>

#include <functional>

class TCustButItem;
class TMasOb;
class TXTable;

namespace DocTextActionText {
inline constexpr char16_t NoTyping[] = u"Для работы с текстом документа нажмите\nв поле ввода клавишу справочника (F7)";
inline constexpr char16_t SaveFirst[] =
    u"Перед выполнением этой операции необходимо сохранить изменения.\nСохранить измененные данные прямо сейчас?";
inline constexpr char16_t SaveCaption[] = u"Хранимый документ";
inline constexpr char16_t NoType[] = u"Не указан тип документа";
inline constexpr char16_t NoNumber[] = u"Не указан номер документа";
inline constexpr char16_t WithNumber[] = u" c номером ";
inline constexpr char16_t NotInRegister[] = u" отсутствует в реестре";
inline constexpr char16_t NoStoredText[] = u"Для документов этого типа хранимый текст не предусмотрен";
inline constexpr char16_t NoFieldHead[] = u"В структуре таблицы ";
inline constexpr char16_t NoFieldTail[] = u" нет поля для хранения имени файла с текстом документа";
inline constexpr char16_t Choose[] = u"Выберите документ для работы:";
inline constexpr char16_t EditCaption[] = u"Редактирование документа";
inline constexpr char16_t FileHead[] = u"Файл документа ";
inline constexpr char16_t FileTail[] = u" не найден.";
inline constexpr char16_t NoFolder[] = u"Отсутствует путь к файлам документов,\nотредактируйте конфигурацию задачи";
inline constexpr char16_t NoFileName[] = u"Не задано имя файла документа";
inline constexpr char16_t TableWord[] = u"таблицы";

// The toolbar buttons: name, caption, bitmap.
struct TButton {
    const char16_t* Name;
    const char16_t* Caption;
    const char16_t* Bitmap;
};
inline constexpr TButton Buttons[] = {
    {u"VIEW_DOKS", u"Просмотр документа", u"BM_VIEW_DOKS"},
    {u"VIEW_TEXTDOC", u"Текст документа", u"BM_VIEW_TEXTDOC"},
    {u"EDIT_TEXTDOC", u"Редактирование текста", u"BM_EDIT_TEXTDOC"},
};
}  // namespace DocTextActionText

// What the stored-text dialog answers: its modal result (1 confirmed), the file name it ends
// with, and whether a file operation in it can no longer be cancelled.
struct TDocTextDialogResult {
    int Result = 0;
    QString FileName;
    bool Touched = false;
};
struct TDocTextDialogSeam {
    // The dialog over the document's array, the register's description and the current name.
    std::function<TDocTextDialogResult(TMasOb& array, const TTfInfo& description, const QString& name)> Run;
};
TDocTextDialogSeam& DocTextDialogSeam();

// The work of VIEW_TEXTDOC (edit false) and EDIT_TEXTDOC (edit true) on the current row of the
// table; a row of DESCRIPT stands for the document it names.
void DoDocumentText(TXTable& table, bool edit);
// The handler of the three buttons; the item carries the table-form component.
void DocumentButtonClick(TCustButItem& item, const QString& buttonName);
// Start-up: the three buttons in the registry of every table form's toolbar buttons.
void RegisterDocumentButtons();
