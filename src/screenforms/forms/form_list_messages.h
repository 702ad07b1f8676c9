#pragma once
// The texts of the lists of stored forms ("Мастер экранных форм", "Мастер печатных форм").

namespace FormListText {
inline constexpr char16_t ScreenCaption[] = u"Мастер экранных форм";
inline constexpr char16_t PrintedCaption[] = u"Мастер печатных форм";
inline constexpr char16_t CaptionSeparator[] = u": ";

inline constexpr char16_t AliasHeader[] = u"Псевдоним";
inline constexpr char16_t CaptionHeader[] = u"Описание";

inline constexpr char16_t ServiceHint[] = u"Сервис...";
inline constexpr char16_t CheckWordHint[] = u"Наличие шаблонов";
inline constexpr char16_t HelpHint[] = u"Справка";
inline constexpr char16_t CloseHint[] = u"Закрыть";

inline constexpr char16_t NewButton[] = u"&Новая форма...";
inline constexpr char16_t NewFromButton[] = u"Новая из &текущей...";
inline constexpr char16_t ImportButton[] = u"&Импорт формы...";
inline constexpr char16_t DeleteButton[] = u"&Удалить форму...";
inline constexpr char16_t EditButton[] = u"&Редактировать...";
inline constexpr char16_t TableFormButton[] = u"В табличную форму...";
inline constexpr char16_t PropertiesButton[] = u"Свойства...";
inline constexpr char16_t WordVersionButton[] = u"Версия MS &Word...";
inline constexpr char16_t ServiceButton[] = u"&Сервис...";
inline constexpr char16_t CheckWordButton[] = u"Наличие шаблонов";
inline constexpr char16_t ExitButton[] = u"&Выход";
inline constexpr char16_t HelpButton[] = u"&Справка";

// The states of the table-form link of a printed form.
inline constexpr char16_t NoTableForm[] = u"Нет табл. формы";
inline constexpr char16_t LinkForm[] = u"Подключить форму...";
inline constexpr char16_t UnlinkForm[] = u"Отключить форму...";
inline constexpr char16_t TableFormMissing[] = u"(нет табличной формы)";

// The version text follows.
inline constexpr char16_t WordInstalled[] = u"На этой машине установлен Microsoft Word ";
inline constexpr char16_t WordMissing[] = u"<Microsoft Word на этой машине не установлен>";

inline constexpr char16_t ScreenOpenTitle[] = u"Открыть файл экранных форм";
inline constexpr char16_t PrintedOpenTitle[] = u"Открыть файл печатных форм";
inline constexpr char16_t ScreenOpenFilter[] = u"Файл экранных форм (*.dat)|*.dat";
inline constexpr char16_t PrintedOpenFilter[] = u"Файл печатных форм (*.dat)|*.dat";

// Deleting a form.
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t DeleteOpenForm[] =
    u"Форма, которую Вы хотите удалить, уже открыта для редактирования. Перед удалением ее необходимо закрыть.";
inline constexpr char16_t DeleteForm[] = u"Удалить форму?";
inline constexpr char16_t DeleteCaption[] = u"Удаление формы";
inline constexpr char16_t DeleteTemplateToo[] = u"Удалить также файл с текстом шаблона?";
inline constexpr char16_t CannotDeleteFile[] = u"Не могу удалить файл";
// The resolved path follows.
inline constexpr char16_t TemplateNotFound[] = u"Не найден файл шаблона ";
inline constexpr char16_t NoTemplateFolder[] = u"Отсутствует путь к файлам шаблонов";
// A stored template name that leads out of the template folder: the path follows. The file
// stays where it is.
inline constexpr char16_t TemplateOutside[] = u"Файл шаблона вне папки шаблонов не удаляется: ";
// The reason, then DeleteAnywayTail.
inline constexpr char16_t DeleteAnywayHead[] = u"Не удалость удалить файл с текстом шаблона.\nПричина: ";
inline constexpr char16_t DeleteAnywayTail[] = u"\n\nУдалить форму тем не менее?";
// The audit text: "Удалена " + kind + " форма " + alias.
inline constexpr char16_t AuditDeleted[] = u"Удалена ";

// The duplicate check.
inline constexpr char16_t DuplicatesTitle[] = u"Формы, присутствующие в списке более одного раза";
inline constexpr char16_t DuplicatesFile[] = u"chk_dup.txt";
inline constexpr char16_t DuplicateSeparator[] = u" - ";
inline constexpr char16_t TimesForms[] = u"@ раз;@ раза;@ раз";

// The DAT-file service.
inline constexpr char16_t ScreenKindWord[] = u"экранных форм";
inline constexpr char16_t PrintedKindWord[] = u"печатных форм";

// What is answered after "Команда пока недоступна: " until the window is built.
inline constexpr char16_t NewFormLater[] = u"Новая форма";
inline constexpr char16_t NewFromLater[] = u"Новая из текущей";
inline constexpr char16_t ImportLater[] = u"Импорт формы";
inline constexpr char16_t PropertiesLater[] = u"Свойства формы";
inline constexpr char16_t TableFormLater[] = u"В табличную форму";
inline constexpr char16_t WordVersionLater[] = u"Версия MS Word";
inline constexpr char16_t CheckWordLater[] = u"Наличие шаблонов";
inline constexpr char16_t PrintDesignerLater[] = u"Конструктор печатных форм";
inline constexpr char16_t WordDesignerLater[] = u"Шаблон для печати";
}  // namespace FormListText
