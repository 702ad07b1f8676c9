/*
 * Holds the fixed interface texts of the procedure list, its group and import dialogs and its
 * audit records as UTF-16 constants, which code turns into strings with QString::fromUtf16. Many
 * are fragments: the caller puts a procedure, group or file name between or after them, so their
 * quotes, spaces and line breaks are part of the contract.
 */
#pragma once
// The texts of the procedure list "Список бизнес-процедур" and its boxes.

namespace BPListMsg {

inline constexpr char16_t Caption[] = u"Список бизнес-процедур";
inline constexpr char16_t WizardCaption[] = u"Мастер бизнес-процедур";
inline constexpr char16_t GroupLabel[] = u"Группа процедур :";
// In the button texts "&" marks the letter that serves as the keyboard shortcut.
inline constexpr char16_t NewProc[] = u"&Новая...";
inline constexpr char16_t NewFromCurrent[] = u"Новая из &текущей...";
inline constexpr char16_t Delete[] = u"&Удалить";
inline constexpr char16_t Edit[] = u"&Редактировать...";
inline constexpr char16_t Import[] = u"&Импорт описания...";
inline constexpr char16_t NewGroup[] = u"&Создать группу...";
inline constexpr char16_t EditGroup[] = u"Изменить &группу...";
inline constexpr char16_t DelGroup[] = u"У&далить группу";
inline constexpr char16_t Texts[] = u"Тексты...";
inline constexpr char16_t ExitButton[] = u"Выход";
inline constexpr char16_t HelpButton[] = u"Справка";

inline constexpr char16_t Exists[] = u"Такая процедура уже существует";
inline constexpr char16_t ErrorCaption[] = u"Ошибка";
inline constexpr char16_t AskDelete[] = u"Удалить процедуру ?";
// The group's name goes between the two parts, inside the quotes that the first opens and the
// second closes.
inline constexpr char16_t AskDeleteGroupBegin[] = u"Удалить группу процедур \"";
inline constexpr char16_t AskDeleteGroupEnd[] = u"\" ?";
inline constexpr char16_t AllProcedures[] = u"Все бизнес-процедуры";
// Shown by TBPMan::ShowList when the manager is marked unusable; the list window is then not
// opened.
inline constexpr char16_t Unusable[] = u"Ошибка в dat-файле мастера бизнес-процедур.\nМастер бизнес-процедур отключен.";
inline constexpr char16_t EditorCaption[] = u"Редактирование бизнес-процедуры";
// Ends in a space because the command's name follows directly.
inline constexpr char16_t NotYet[] = u"Команда пока недоступна: ";
// Three parts around two names: for group A and procedure B they give: В группе "A" уже есть
// процедура B !
inline constexpr char16_t InGroupBegin[] = u"В группе \"";
inline constexpr char16_t InGroupMiddle[] = u"\" уже есть процедура ";
inline constexpr char16_t InGroupEnd[] = u" !";

// The group dialog and the import of another procedure store.
inline constexpr char16_t GroupsCaption[] = u"Редактирование группы бизнес-процедур";
inline constexpr char16_t GroupsInGroup[] = u"Процедуры, входящие в группу:";
inline constexpr char16_t GroupsAll[] = u"Все процедуры:";
inline constexpr char16_t ImportCaption[] = u"Импорт описания бизнес-процедуры";
inline constexpr char16_t ImportList[] = u"Выберите процедуру или группу процедур:";
inline constexpr char16_t ImportGroup[] = u"Группа процедур:";
inline constexpr char16_t ImportSelectAll[] = u"выделить все процедуры в группе";
inline constexpr char16_t ImportAskCaption[] = u"Импорт шаблона скрипта";
// Begins with a closing quote, so it must follow a text that has opened one before a name.
inline constexpr char16_t ImportAskExists[] = u"\" уже существует процедура с именем \"";
inline constexpr char16_t ImportAsk[] = u"Будут записаны бизнес-процедуры:\n\n";
inline constexpr char16_t ImportFileName[] = u"BP.dat";
// Pairs of description and pattern separated by "|": the first offers *.dat files, the second all
// files.
inline constexpr char16_t ImportFilter[] = u"Файлы конфигурации (.dat)|*.dat|Все файлы|*.*";
// The same kind that TBPMan::LoadList asks for when it opens the procedure store.
inline constexpr char16_t StoreKind[] = u"BP";
inline constexpr char16_t BadFileBegin[] = u"Файл ";
inline constexpr char16_t BadFileEnd[] = u"\nявляется текущим в Мастере бизнес-процедур !";
inline constexpr char16_t CannotOpenFile[] = u"Не могу открыть файл \n";
// The leading line breaks set it apart from the text it is appended to.
inline constexpr char16_t NoProcsInFile[] = u"\n\nФайл не содержит описания бизнес-процедур.";

// The audit texts end in a space so that the name can be appended as it is.
inline constexpr char16_t AuditCreated[] = u"Создана бизнес-процедура ";
inline constexpr char16_t AuditChanged[] = u"Изменена бизнес-процедура ";
inline constexpr char16_t AuditDeleted[] = u"Удалена бизнес-процедура ";
inline constexpr char16_t AuditGroupCreated[] = u"Создана группа процедур ";
inline constexpr char16_t AuditGroupChanged[] = u"Изменена группа процедур ";
inline constexpr char16_t AuditGroupDeleted[] = u"Удалена группа процедур ";

}  // namespace BPListMsg
