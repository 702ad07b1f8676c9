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

// The table-form link of a printed form.
inline constexpr char16_t UnlinkQuestion[] = u"Удалить шаблон из табличной формы?";
inline constexpr char16_t LinkQuestion[] = u"Добавить шаблон в табличную форму?";
// The table-form alias follows.
inline constexpr char16_t LinkCaption[] = u"Табличная форма ";

// The check of the Word template files.
inline constexpr char16_t CheckWait[] = u"Проверка шаблонов печатных форм WinWord...";
inline constexpr char16_t HeadingSeparator[] = u": ";
inline constexpr char16_t PathGiven[] = u"Задан путь к файлу шаблона! Осторожно при импорте:";
inline constexpr char16_t AllTemplatesFine[] = u"Все шаблоны в порядке!";
inline constexpr char16_t CheckTitle[] = u"Протокол проверки шаблонов печатных форм WinWord";
inline constexpr char16_t CheckFile[] = u"prt_wrd.txt";

// The dialog of a new form and of a form's properties.
inline constexpr char16_t NewFormCaption[] = u"Новая форма";
inline constexpr char16_t PropertiesCaption[] = u"Свойства";
inline constexpr char16_t NewFromCaption[] = u"Новая форма из текущей";
inline constexpr char16_t ImportCaption[] = u"Импорт формы";
inline constexpr char16_t TableLabel[] = u"&Таблица:";
inline constexpr char16_t TableFormLabel[] = u"Табличная форма:";
inline constexpr char16_t TitleLabel[] = u"&Заголовок:";
inline constexpr char16_t AliasLabel[] = u"&Псевдоним формы:";
inline constexpr char16_t WordDocument[] = u"Документ WinWord";
inline constexpr char16_t TraminDocument[] = u"Документ ТРАМИН";
inline constexpr char16_t ChooseCreate[] = u"Выбрать/создать";
inline constexpr char16_t VersionGroup[] = u" Версия ";
inline constexpr char16_t VersionFrom[] = u"Форма используется, начиная с версии";
inline constexpr char16_t VersionTo[] = u"Форма более не нужна начиная с версии";
inline constexpr char16_t HistoryLabel[] = u"Краткая характеристика и история изменений:";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t HelpButtonPlain[] = u"Справка";
inline constexpr char16_t NoneKey[] = u"(нет)";
inline constexpr char16_t NoTable[] = u"Без таблицы";
inline constexpr char16_t NoTableForm2[] = u"Без табличной формы";
inline constexpr char16_t Missing[] = u"<не существует>";
inline constexpr char16_t WarningCaption[] = u"Предупреждение";
// The folder follows.
inline constexpr char16_t WrongTemplateFolder[] = u"В конфигурации задан неверный путь к шаблонам документов:\n";
inline constexpr char16_t NeedExtension[] = u"Файл шаблона должен иметь расширение (тип)";
inline constexpr char16_t NoTemplateFolderEdit[] =
    u"Отсутствует путь к файлам шаблонов, отредактируйте конфигурацию раздела!";
// "Файл шаблона " + path + "\nне найден." (+ "\nСоздать пустой документ?" for a new form).
inline constexpr char16_t TemplateFileHead[] = u"Файл шаблона ";
inline constexpr char16_t TemplateNotFoundTail[] = u"\nне найден.";
inline constexpr char16_t CreateEmpty[] = u"\nСоздать пустой документ?";
inline constexpr char16_t TemplateCaption[] = u"Шаблон документа";
inline constexpr char16_t ChooseTitle[] = u"Выбрать";
inline constexpr char16_t WordFilter[] = u"Документы Word(*.doc)|*.doc";
inline constexpr char16_t AliasRequired[] = u"Псевдоним формы должен быть заполнен!";
inline constexpr char16_t DuplicateName[] = u"Дублирование имени формы!";
inline constexpr char16_t FileRequired[] = u"Имя файла должно быть заполено!";
inline constexpr char16_t TraminNeedsTable[] = u"Для документа 'Трамин SQL' таблица должна быть обязательно задана!";

// The copy of a Word template form.
inline constexpr char16_t CopyDocCaption[] = u"Новый документ из текущего";
inline constexpr char16_t ShortAliasLabel[] = u"&Псевдоним:";
inline constexpr char16_t WinWordLabel[] = u"&WinWord:";
inline constexpr char16_t CopyBox[] = u"Скопировать файл WinWord под именем:";
inline constexpr char16_t SameFolder[] = u"В ту же папку";
inline constexpr char16_t StdFolder[] = u"В папку документов";
inline constexpr char16_t OtherFolder[] = u"В другую папку";
inline constexpr char16_t ChooseFolderHint[] = u"Выбрать папку";
inline constexpr char16_t PathEmpty[] = u"Путь не должен быть пустым";
inline constexpr char16_t PathWrong[] = u"Неверно указан путь";
inline constexpr char16_t UniqueName[] = u"В указанной папке такой файл уже существует\nПодобрать уникальное имя?";
inline constexpr char16_t FileExists[] = u"Такой файл уже существует";

// Storing a copied, imported or changed form.
inline constexpr char16_t SourceNotFound[] = u"Не удалость скопировать файл шаблона: файл источник не найден";
inline constexpr char16_t CopyFailed[] = u"Не удалость скопировать файл шаблона";
// An existing file is never overwritten by a copy: the path follows.
inline constexpr char16_t TargetExists[] = u"Файл шаблона уже существует: ";
// Import: "Не могу открыть файл \n" + file + "\n\nФайл не содержит описания " + kind.
inline constexpr char16_t ImportWrongHead[] = u"Не могу открыть файл \n";
inline constexpr char16_t ImportWrongMiddle[] = u"\n\nФайл не содержит описания ";
inline constexpr char16_t ImportScreen[] = u"экранных форм.";
inline constexpr char16_t ImportPrinted[] = u"печатных форм.";
// "Файл с '" + source + "' с шаблоном документа не найден.\nХотите найти его самостоятельно?"
inline constexpr char16_t ImportTemplateHead[] = u"Файл с '";
inline constexpr char16_t ImportTemplateTail[] = u"' с шаблоном документа не найден.\nХотите найти его самостоятельно?";
inline constexpr char16_t ImportTemplateCaption[] = u"Не найден файл шаблона";
inline constexpr char16_t FindTemplateTitle[] = u"Указать файл шаблона";
inline constexpr char16_t FindTemplateFilter[] = u"Документ Word (*.doc)|*.doc|Все файлы (*.*)|*.*";
// The path follows.
inline constexpr char16_t DocumentNotFound[] = u"Не найден файл документа:\n";

// "Выбор формы".
inline constexpr char16_t ChooserCaption[] = u"Выбор формы";
inline constexpr char16_t ClearButton[] = u"Очистить";
// The number follows; with several chosen, SelectedOf and their number after it.
inline constexpr char16_t TotalForms[] = u"Всего форм: ";
inline constexpr char16_t SelectedOf[] = u", из них выделено: ";

// The view styles of a picture list.
inline constexpr char16_t LargeIcons[] = u"Большие значки";
inline constexpr char16_t SmallIcons[] = u"Маленькие значки";
inline constexpr char16_t ListStyle[] = u"Список";

// "Введите имя поля".
inline constexpr char16_t FieldCaption[] = u"Введите имя поля";
inline constexpr char16_t FieldLabel[] = u"Поле:";
inline constexpr char16_t FieldHint[] = u"Справочник";
inline constexpr char16_t FieldOk[] = u"ОК";
inline constexpr char16_t AcceptInput[] = u"Принять ввод ?";
// "Поле " + name + " отсутствует в таблице!"
inline constexpr char16_t FieldMissingHead[] = u"Поле ";
inline constexpr char16_t FieldMissingTail[] = u" отсутствует в таблице!";
inline constexpr char16_t FieldEmpty[] = u"Поле не должно быть пустым!";
// "Тип поля должен быть " + the word + "!"
inline constexpr char16_t FieldTypeHead[] = u"Тип поля должен быть ";
inline constexpr char16_t TypeNumber[] = u"числовым";
inline constexpr char16_t TypeText[] = u"символьным";
inline constexpr char16_t TypeLogical[] = u"логическим";
inline constexpr char16_t TypeImage[] = u"изображением";
inline constexpr char16_t TypeDate[] = u"датой";

// What is answered after "Команда пока недоступна: " until the window is built.
}  // namespace FormListText
