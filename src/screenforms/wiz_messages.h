#pragma once
// The texts of the form designers' frame, engine and preferences, and the registry names of
// the preferences.

namespace WizText {
// The frame of every designer.
inline constexpr char16_t FrameCaption[] = u"Мастер шаблонов";
inline constexpr char16_t Save[] = u"Сохранить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t FormMenu[] = u"Форма";
inline constexpr char16_t Properties[] = u"Свойства...";
inline constexpr char16_t SaveChanges[] = u"Сохранить изменения в шаблоне?";
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";

// The engine under the designers of forms made of controls.
inline constexpr char16_t EngineCaption[] = u"WizEngine";
inline constexpr char16_t Data[] = u"Данные";
inline constexpr char16_t Elements[] = u"Элементы...";
inline constexpr char16_t AlignToGridCommand[] = u"Выровнять по сетке";
inline constexpr char16_t PreferencesCommand[] = u"Предпочтения...";
// What the user is told while a window of the designer is not built yet, after "Команда пока
// недоступна: ".
inline constexpr char16_t InspectorLater[] = u"свойства формы";
inline constexpr char16_t AlignLater[] = u"выравнивание элементов";
inline constexpr char16_t SizeLater[] = u"размер элементов";
inline constexpr char16_t ControlListLater[] = u"список элементов";
inline constexpr char16_t PlaceTreeLater[] = u"данные формы";
inline constexpr char16_t StoreLater[] = u"сохранение формы";
inline constexpr char16_t StreamLater[] = u"запись формы";
inline constexpr char16_t ChoosePageLater[] = u"выбор страницы";
inline constexpr char16_t TabOrderLater[] = u"порядок по Tab";

// The dialogs over the selected controls.
inline constexpr char16_t AlignCaption[] = u"Выравнивание";
inline constexpr char16_t AlignHorizontal[] = u"Горизонтальное";
inline constexpr char16_t AlignVertical[] = u"Вертикальное";
inline constexpr const char16_t* AlignHorizontalItems[] = {
    u"&Не менять", u"По &левым сторонам", u"По &центрам", u"По &правым сторонам", u"&Одинаковое расстояние",
    u"&Увеличить расстояние", u"У&меньшить расстояние", u"По цен&тру окна", u"&Цепочка"};
inline constexpr const char16_t* AlignVerticalItems[] = {
    u"&Не менять", u"По &верхним сторонам", u"По &центрам", u"По &нижним сторонам", u"&Одинаковое расстояние",
    u"&Увеличить расстояние", u"У&меньшить расстояние", u"По цен&тру окна", u"Цепо&чка"};
inline constexpr char16_t SizeCaption[] = u"Размер";
inline constexpr char16_t SizeWidth[] = u"Ширина";
inline constexpr char16_t SizeHeight[] = u"Высота";
// The items of both groups; the last is the group's own.
inline constexpr const char16_t* SizeItems[] = {u"&Не менять", u"К &меньшему", u"К &большему", u"&Увеличить",
                                                u"Умень&шить"};
inline constexpr char16_t SizeWidthItem[] = u"&Ширина";
inline constexpr char16_t SizeHeightItem[] = u"&Высота";
// The typed text follows, then NotAnIntegerEnd.
inline constexpr char16_t NotAnInteger[] = u"\"";
inline constexpr char16_t NotAnIntegerEnd[] = u"\" не является целым числом";
inline constexpr char16_t TabOrderCaption[] = u"Порядок перехода по Tab";
inline constexpr char16_t MoveUp[] = u"Выше";
inline constexpr char16_t MoveDown[] = u"Ниже";
inline constexpr char16_t PageSelCaption[] = u"Выбрать страницу";

// A stored form read into the screen-form designer.
inline constexpr char16_t FormWithoutTable[] = u"Не задано имя таблицы в описании формы!";
// The alias and "!" follow.
inline constexpr char16_t FormTableUnknown[] = u"Нет таблицы с псевдонимом ";
// The audit text of a stored form: "Создана " or "Изменена ", the kind, " форма ", the alias.
inline constexpr char16_t AuditCreated[] = u"Создана ";
inline constexpr char16_t AuditChanged[] = u"Изменена ";
inline constexpr char16_t AuditScreen[] = u"экранная";
inline constexpr char16_t AuditPrinted[] = u"печатная";
inline constexpr char16_t AuditForm[] = u" форма ";
inline constexpr char16_t DuplicateFormAlias[] = u"Дублирование псевдонима экранной формы!";
inline constexpr char16_t FormWizardCaption[] = u"Мастер экранных форм";
inline constexpr char16_t NewFormAlias[] = u"Псевдоним новой формы:";
// The buttons of a new screen form.
inline constexpr char16_t ButtonOK[] = u"OK";
inline constexpr char16_t ButtonCancel[] = u"Отмена";
// The screen-form designer's menus and tools.
inline constexpr char16_t CreateElement[] = u"Создать элемент";
inline constexpr char16_t TestForm[] = u"Тест формы";
inline constexpr char16_t TestFormCommand[] = u"Тест формы...";
inline constexpr char16_t FormProperties[] = u"Свойства формы...";
inline constexpr char16_t ElementProperties[] = u"Свойства элемента...";
inline constexpr char16_t ElementsProperties[] = u"Свойства элементов...";
inline constexpr char16_t AlignCommand[] = u"Выравнивание...";
inline constexpr char16_t SizeCommand[] = u"Размер...";
inline constexpr char16_t CopyCommand[] = u"Копировать";
inline constexpr char16_t CutCommand[] = u"Вырезать";
inline constexpr char16_t PasteCommand[] = u"Вставить";
inline constexpr char16_t TabOrderCommand[] = u"Порядок по Tab...";
// The test run of a form whose table does not open.
inline constexpr char16_t TestNoTable[] = u"Не открыть таблицу!";
// A control read into a container that takes no control of its kind.
inline constexpr char16_t ControlNotAccepted[] = u"Элемент не может лежать в своём контейнере: ";

// The inspector "Свойства".
inline constexpr char16_t InspectCaption[] = u"Свойства";
inline constexpr char16_t InspectLayout[] = u"Макет";
inline constexpr char16_t InspectName[] = u"Имя:";
inline constexpr char16_t InspectText[] = u"Текст:";
inline constexpr char16_t InspectTitle[] = u"Заголовок:";
inline constexpr char16_t InspectAlias[] = u"Псевдоним:";
inline constexpr char16_t InspectCoords[] = u"Координаты";
inline constexpr char16_t InspectLeft[] = u"Слева:";
inline constexpr char16_t InspectTop[] = u"Сверху:";
inline constexpr char16_t InspectWidth[] = u"Ширина:";
inline constexpr char16_t InspectHeight[] = u"Высота:";
inline constexpr char16_t InspectCentre[] = u"По центру экрана";
inline constexpr char16_t InspectNewGoods[] = u"Новый тип товарного раздела";
inline constexpr char16_t InspectTableForm[] = u"Табличная форма:";
inline constexpr char16_t InspectTable[] = u"Таблица:";
inline constexpr char16_t InspectNoName[] = u": <имя не задано>";
inline constexpr char16_t InspectSeveral[] = u": <несколько объектов>";
inline constexpr char16_t InspectFormTail[] = u" - Форма";
inline constexpr char16_t InspectUnknown[] = u" - [???]";
inline constexpr char16_t InspectTablesCaption[] = u"Таблицы";
inline constexpr char16_t InspectTfsCaption[] = u"Табличные формы";
inline constexpr char16_t InspectForTable[] = u" для таблицы ";
inline constexpr char16_t NameTaken[] = u"Элемент с таким именем уже существует или имя не задано!";
inline constexpr char16_t TableRequired[] = u"Таблица должна быть задана!";
inline constexpr char16_t EmptyFormAlias[] = u"Псевдоним экранной формы не может быть пустым!";
inline constexpr char16_t BadFormAlias[] = u"Неверный символ в псевдониме экранной формы!";

// The design surface.
inline constexpr char16_t NoName[] = u"Без имени";
// A dropped place the designer's places lack: the text, the place's full name and a '"'.
inline constexpr char16_t NoPlaceHead[] = u"Отсутствует идентификатор: \"";

// The controls of a designed form.
inline constexpr char16_t EmptyName[] = u"Имя элемента не может быть пустым";
inline constexpr char16_t NegativeCoord[] = u"Координаты должны быть больше нуля!";
// A grid calculation's data holding the character that stands for its line breaks.
inline constexpr char16_t BadCalcChar[] = u"Недопустимый символ в тексте";
// A button's picture whose bytes are no picture, then the button's name.
inline constexpr char16_t BadGlyph[] = u"Изображение кнопки не читается: ";
// A grid's place that the form's places lack, then the place in quotation marks.
inline constexpr char16_t NoGridPlace[] = u"В источнике данных отсутствует элемент";

// The display names of the screen-form kinds, the stems of new controls' names.
inline constexpr char16_t KindEdit[] = u"Поле";
inline constexpr char16_t KindButton[] = u"Кнопка";
inline constexpr char16_t KindLabel[] = u"Метка";
inline constexpr char16_t KindPages[] = u"Страницы";
inline constexpr char16_t KindGroup[] = u"Группа";
inline constexpr char16_t KindShape[] = u"Рамка";
inline constexpr char16_t KindGrid[] = u"Таблица";
inline constexpr char16_t KindCheckBox[] = u"Флажок";
inline constexpr char16_t KindRadioGroup[] = u"Переключатели";
inline constexpr char16_t KindComboBox[] = u"ВыпадающийСписок";
inline constexpr char16_t KindImage[] = u"Изображение";

// The commands of the pages kind.
inline constexpr char16_t NewPage[] = u"Новая страница";
inline constexpr char16_t NextPage[] = u"Следующая страница";
inline constexpr char16_t PrevPage[] = u"Предыдущая страница";
inline constexpr char16_t ChoosePage[] = u"Выбрать страницу...";
inline constexpr char16_t DeletePage[] = u"Удалить страницу";
inline constexpr char16_t RenamePage[] = u"Имя страницы...";
inline constexpr char16_t NewPageCaption[] = u"Новая";
inline constexpr char16_t NewPageName[] = u"Pages";
inline constexpr char16_t DeletePageQuestion[] = u"Удалить текущую страницу? Отмена этого действия невозможна!";
inline constexpr char16_t DeletePageCaptionTail[] = u" - Мастер форм";
inline constexpr char16_t ControlListCaption[] = u"Список элементов";
inline constexpr char16_t ControlListName[] = u"Имя";
inline constexpr char16_t ControlListPlace[] = u"Элемент массива";
inline constexpr char16_t ControlListText[] = u"Описание";
inline constexpr char16_t ControlListAll[] = u"+ Все";
inline constexpr char16_t ControlListNone[] = u"- Все";
inline constexpr char16_t ControlListSelect[] = u"Выбрать";
inline constexpr char16_t ControlListDelete[] = u"Удалить...";
inline constexpr char16_t ControlListClose[] = u"Закрыть";
inline constexpr char16_t ControlListDeleteQuestion[] = u"Удалить выбранные элементы?";
inline constexpr char16_t ControlListDeleteCaption[] = u"Мастер форм";
inline constexpr char16_t RenamePageCaption[] = u"Имя страницы";
inline constexpr char16_t RenamePagePrompt[] = u"Введите имя страницы";

// The preferences dialog.
inline constexpr char16_t ParamsCaption[] = u"Предпочтения";
inline constexpr char16_t GridGroup[] = u"Координатная сетка";
inline constexpr char16_t GridX[] = u"Размер X:";
inline constexpr char16_t GridY[] = u"Размер Y:";
inline constexpr char16_t AlignToGrid[] = u"Выравнивать по сетке";
inline constexpr char16_t ShowGrid[] = u"Показывать сетку";
inline constexpr char16_t DefaultsGroup[] = u"Значения по умолчанию для новых элементов";
inline constexpr char16_t Sample[] = u"Пример";
inline constexpr char16_t LabelFont[] = u"Шрифт для Метки...";
inline constexpr char16_t OCButtons[] = u"Кнопки OK и Отмена в поле ввода";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t BadGridStep[] = u"Размер координатной сетки должен быть больше 0 и меньше 128!";
inline constexpr char16_t SaveParamsFailed[] = u"Не удалось сохранить параметры:\n";

// The preferences in the registry of the current user.
inline constexpr char16_t RegistryKey[] = u"Software\\Tramin\\SQL\\FormWizard";
inline constexpr char16_t RegGrid[] = u"Grid";
inline constexpr char16_t RegGridAlign[] = u"GridAlign";
inline constexpr char16_t RegGridX[] = u"GridX";
inline constexpr char16_t RegGridY[] = u"GridY";
inline constexpr char16_t RegFont[] = u"Font";
inline constexpr char16_t RegOCButtons[] = u"OCButtons";
}  // namespace WizText
