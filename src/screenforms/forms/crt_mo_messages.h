#pragma once
// The texts of "Конструктор массива общих мест", its place and group dialogs, and the audit
// events of its changes to the standard array.

namespace CrtMoText {
inline constexpr char16_t Caption[] = u"Конструктор массива общих мест";
inline constexpr char16_t TableTree[] = u"Массив таблицы";
inline constexpr char16_t StandardTree[] = u"Массив эталон";
inline constexpr char16_t Root[] = u"Весь массив";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t Closed[] = u"Доступ к массиву общих мест закрыт!";
inline constexpr char16_t DragHint[] = u"Переместите место в \"Массив таблицы\" и отпустите клавишу...";

inline constexpr char16_t ToTable[] = u"В массив таблицы...";
inline constexpr char16_t NewPlace[] = u"Создать место...";
inline constexpr char16_t EditPlace[] = u"Правка места...";
inline constexpr char16_t ChangeGroup[] = u"Изменить группу...";
inline constexpr char16_t CopyGroup[] = u"Скопировать группу...";
inline constexpr char16_t NewGroup[] = u"Создать группу...";
inline constexpr char16_t TableDelete[] = u"Удалить...";
inline constexpr char16_t TableField[] = u"Поле таблицы...";

inline constexpr char16_t NotData[] = u"Элементы типа таблицы и команды нельзя переносить!";
inline constexpr char16_t FieldUsedHead[] = u"Поле \"";
inline constexpr char16_t FieldUsedTail[] = u"\" уже представлено в Массиве общих мест!";
inline constexpr char16_t UnknownField[] = u"Неизвестное поле";
inline constexpr char16_t UnknownFieldPrompt[] = u"Введите название для поля ";
inline constexpr char16_t UnknownFieldTail[] = u" : ";
inline constexpr char16_t BadPlaceHead[] = u"Для поля \"";
inline constexpr char16_t BadPlaceMiddle[] = u"\" неверное наименования места в массиве: \"";
inline constexpr char16_t BadPlaceReturn[] = u"Неверное наименования места в массиве:";
inline constexpr char16_t NewPlaceFor[] = u"Новое место для группы \"";
inline constexpr char16_t DefaultPicture[] = u"MSTDOCUMENT";
inline constexpr char16_t BuiltInNoChange[] =
    u"Данный элемент нельзя изменять, т.к. он создан и используется внутри пакета Трамин SQL";
inline constexpr char16_t BuiltInNoDelete[] =
    u"Данный элемент нельзя удалить, т.к. он создан и используется внутри пакета Трамин SQL";
inline constexpr char16_t ChangeGroupCaption[] = u"Изменить группу";
inline constexpr char16_t ChangeGroupText[] = u"Элемент из группы";
inline constexpr char16_t ChangeGroupTo[] = u"переместить в  группу";
inline constexpr char16_t NameInGroup[] = u"В указанной группе уже есть элемент с таким именем!";
inline constexpr char16_t DeletePlaceHead[] = u"Удалить элемент \"";
inline constexpr char16_t DeleteGroupHead[] = u"Удалить группу \"";
inline constexpr char16_t QuestionTail[] = u"\"?";
inline constexpr char16_t GroupNotEmpty[] = u"Сначала удалите все элементы в этой группе!";
inline constexpr char16_t DeleteFromTable[] = u"Удалить ";
inline constexpr char16_t CurrentPlace[] = u"текущее место?";
inline constexpr char16_t CurrentGroup[] = u"текущую группу?";

// The audit events of the standard array.
inline constexpr char16_t PlaceCreated[] = u"Создан эталонный элемент МОМ ";
inline constexpr char16_t PlaceChanged[] = u"Изменен эталонный элемент МОМ ";
inline constexpr char16_t PlaceDeleted[] = u"Удален эталонный элемент МОМ ";
inline constexpr char16_t GroupCreated[] = u"Создана группа элементов МОМ ";
inline constexpr char16_t GroupDeleted[] = u"Удалена группа элементов МОМ ";

// "Создать место" / "Правка места".
inline constexpr char16_t CreateCaption[] = u"Создать место";
inline constexpr char16_t EditCaption[] = u"Правка места";
inline constexpr char16_t BaseLabel[] = u"Базовый элемент:";
inline constexpr char16_t NameLabel[] = u"Имя места:";
inline constexpr char16_t FieldLabel[] = u"Поле по умолчанию:";
inline constexpr char16_t GridFieldLabel[] = u"Табличная форма:";
inline constexpr char16_t CaptionLabel[] = u"Описание:";
inline constexpr char16_t FormulaLabel[] = u"Имя для формул:";
inline constexpr char16_t TableTypeLabel[] = u"Тип таблицы:";
inline constexpr char16_t VerFromLabel[] = u"Версия с:";
inline constexpr char16_t VerToLabel[] = u"Версия по:";
inline constexpr char16_t HistoryLabel[] = u"История:";
inline constexpr char16_t TypeCurrent[] = u"Текущий";
inline constexpr char16_t TypeAll[] = u"Все";
inline constexpr char16_t TypeNone[] = u"<нет>";
inline constexpr char16_t TakeCaption[] = u"Заимствование";
inline constexpr char16_t Take[] = u"Заимствовать";
inline constexpr char16_t TakeSummed[] = u"Суммировать";
inline constexpr char16_t TakeNot[] = u"Не заимствовать";
inline constexpr char16_t ButtonCaption[] = u"Состояние в режиме просмотра";
inline constexpr char16_t ButtonOff[] = u"&Неактивное";
inline constexpr char16_t ButtonOn[] = u"&Активное";
inline constexpr char16_t NameTaken[] = u"Место с таким именем уже существует в массиве!";
inline constexpr char16_t BaseChangeQuestion[] = u"Вы уверены, что хотите изменить базовый элемент?";
inline constexpr char16_t Warning[] = u"Предупреждение";
inline constexpr char16_t BadBase[] = u"Неверный базовый элемент: ";
inline constexpr char16_t ChangeBase[] = u"Изменить базовый элемент";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr int HelpContext = 14;

// "Введите данные для группы".
inline constexpr char16_t GroupCaption[] = u"Введите данные для группы";
inline constexpr char16_t GroupCode[] = u"Код группы:";
inline constexpr char16_t GroupDescr[] = u"Описание группы:";
inline constexpr char16_t GroupTakenHead[] = u"Код группы \"";
inline constexpr char16_t GroupTakenTail[] = u"\" уже существует в Массиве общих мест";
inline constexpr char16_t GroupCodeEmpty[] = u"Код группы не должен быть пустым!";
inline constexpr char16_t GroupDescrEmpty[] = u"Описание группы не должно быть пустым!";
}  // namespace CrtMoText
