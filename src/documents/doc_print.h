#pragma once
// Printing the document in the current row of a document table: its stored text files first,
// then a print hook of the register, otherwise the printed forms of its type or register.

#include <QString>

#include <functional>

class TDataSet;
class TMasOb;
class TTfInfo;

namespace DocPrintText {
inline constexpr char16_t OtherDocument[] = u"Другой документ...";
inline constexpr char16_t ChoosePrompt[] = u"Выберите документ для печати:";
inline constexpr char16_t MassCaption[] = u"Печать документа";
inline constexpr char16_t MassQuestion[] =
    u"Для хранимых документов массовая печать невозможна.\nБудем для печати формировать новый текст по шаблону?";
inline constexpr char16_t StoredCaption[] = u"Печать хранимого документа";
inline constexpr char16_t NoStoredQuestion[] = u"Нет сформированного текста документа\nСформировать и напечатать новый текст?";
inline constexpr char16_t NoPath[] = u"В конфигурации не задан путь к файлам документов";
inline constexpr char16_t NoFile[] = u"Файл документа не существует";
inline constexpr char16_t NoPrtForm[] = u"Псевдоним печатной формы документа не указан";
inline constexpr char16_t NorType[] = u"\nни в описании типа документа ";
inline constexpr char16_t NorForm[] = u"\nни в описании табличной формы ";
inline constexpr char16_t InForm[] = u"\nв описании табличной формы ";
inline constexpr char16_t NorRegister[] = u",\nни в описании табличной формы ";
// The automatic-print mark of a type: the Cyrillic letter.
inline constexpr char16_t AutoPrintMark[] = u"а";
}  // namespace DocPrintText

// Modes: 0 the print machinery asks between the current and the marked or filtered
// documents, 1 the current one, 2 all marked or filtered, 3 the current one in the type's
// automatic-print mode. True when a stored text was opened, a hook handled the print or the
// printed forms printed; errors are shown and give false. The description's screen-form,
// printed-form and report names are as before afterwards.
bool PrintDocument(TTfInfo& info, TDataSet& dataSet, int mode);
// The same with the array of common places already built over the current row.
bool PrintDocumentOf(TTfInfo& info, TDataSet& dataSet, TMasOb& array, int mode);

// The printed forms of a table form; the window layer installs its print machinery.
struct TDocPrintSteps {
    std::function<bool(const TTfInfo& info, TDataSet* dataSet, int copies, int mode)> PrintForms;
};
TDocPrintSteps& DocPrintSteps();
