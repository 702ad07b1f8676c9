/*
 * Keeps the wording of the register's messages, captions and buttons as UTF-16 constants; inline
 * constexpr lets several units include them and still share one object per text. Whole messages
 * stand beside fragments that are joined with a code, a number or a table name at run time. The
 * spaces, colons and line breaks at the edges of a fragment belong to the text, and trimming one
 * would run two words together.
 */
#pragma once
// Texts of the register's handlers: the deletion checks and the answers of its commands that
// have no work behind them yet.

namespace OCRegisterText {
inline constexpr char16_t Preparing[] = u"Подготовка к удалению...";
// GroupHead, the code, Mentioned, a place and Refused read as one sentence. With code 12 and
// InAssets: "Группа с кодом 12 упомянута в справочнике основных средств." and on the next line
// "Удаление запрещено". The places begin in lower case because they stand mid-sentence.
inline constexpr char16_t GroupHead[] = u"Группа с кодом ";
inline constexpr char16_t Mentioned[] = u" упомянута ";
inline constexpr char16_t Refused[] = u".\nУдаление запрещено";
inline constexpr char16_t InAssets[] = u"в справочнике основных средств";
inline constexpr char16_t InGroups[] = u"в справочнике групп основных средств";
// Ends in a line break, so whatever identifies the card starts on its own line below the question.
inline constexpr char16_t CardQuestion[] = u"Вы, действительно, хотите удалить карточку?\n";
inline constexpr char16_t CardCaption[] = u"Подтверждение удаления карточки ";
inline constexpr char16_t ApprovedReval[] = u"Удаление утвержденной записи запрещено.";
// A card's rows in the other tables.
inline constexpr char16_t ChangingData[] = u"Идет изменение данных...";
// The trailing space leaves room for the table's name.
inline constexpr char16_t ChangingTable[] = u"Изменяется таблица ";
inline constexpr char16_t TablesFailed[] = u"Ошибка изменения таблиц : ";
// The quoted name is that of a field in the directory of asset groups, as in the two texts below;
// if the field is renamed, the text has to follow or it will send the user looking for a field
// that no longer exists.
inline constexpr char16_t NoSubTablesField[] = u"Не определено поле 'SUB_TABLES' в справочнике групп основных средств";
inline constexpr char16_t NoTempTableField[] = u"Не определено поле 'TEMPTABLES_FORM' в справочнике групп основных средств";
inline constexpr char16_t NoGroupCodField[] = u"Не определено поле 'COD' в справочнике групп основных средств";
// States only that the group is missing. GroupNotFoundQuestion reports the same finding but goes
// on to ask whether to delete the card, so the two are not interchangeable.
inline constexpr char16_t GroupNotFound[] = u"Не обнаружена группа ОС в справочнике групп";
inline constexpr char16_t GroupNotFoundCaption[] = u"Группа ОС не обнаружена";
inline constexpr char16_t GroupNotFoundQuestion[] =
    u"Не обнаружена группа ОС в справочнике групп.\nПроизвести удаление карточки основного средства ?";
// The list of tables goes between DropHead and DropTail: the head ends in " : ", and the tail
// opens with a line break that sets the question below the list.
inline constexpr char16_t DropHead[] = u"При изменении группы для основного средства информация будет удалена из таблиц : ";
inline constexpr char16_t DropTail[] = u"\nПроизвести изменение группы основного средства ?";
inline constexpr char16_t DropCaption[] = u"Изменение группы ОС";
inline constexpr char16_t DropRefused[] = u"Отказ от переноса";
// Words one refusal for two actions, deleting the record and changing its code, since either would
// leave asset cards pointing at a code that is gone.
inline constexpr char16_t RefInUse[] =
    u"Ссылка на данную запись обнаружена в карточках основных средств\nУдаление или изменение кода невозможно.";
// The rejected code follows the colon. The report parameters take their BadCode from the namespace
// OCReportText, not from here.
inline constexpr char16_t BadCode[] = u"Недопустимый код: ";
// The dialog of a group's subordinate tables and component groups.
inline constexpr char16_t SubTablesCaption[] = u"Подчиненные таблицы";
inline constexpr char16_t ComponentGroupsCaption[] = u"Используемые группы комплектующих";
inline constexpr char16_t NoComponentGroups[] = u"Список групп комплектующих пуст.";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t Save[] = u"Сохранить";
inline constexpr char16_t Help[] = u"Справка";
// The register's tool buttons.
inline constexpr char16_t NoButtonHandler[] = u"Для этой кнопки не предусмотрена обработка\nв задаче ";
// The inventory number is appended to the second line, after the trailing space.
inline constexpr char16_t CardOfRowNotFound[] = u"Неудалось найти карточку основного средства\nс инвентарным номером ";
inline constexpr char16_t NotInThisVersion[] = u"В данной версии программы эта операция не возможна";
// Card duplication.
inline constexpr char16_t DubEmpty[] = u"Выберите запись, которую следует продублировать!";
inline constexpr char16_t DubCaption[] = u"Дублирование карточки";
inline constexpr char16_t DubWait[] = u"Дублирование инвентарной карточки...";
inline constexpr char16_t DubPassed[] = u"Пройдено карточек ";
// Closes with a line break so that the first error of the list starts on a fresh line.
inline constexpr char16_t DubErrors[] =
    u"При дублировании произошли ошибки. Это означает, что\nдублирование данных из некоторых таблиц не было\nпроизведено. Список ошибок:\n";
inline constexpr char16_t DubFailed[] = u"Произошла ошибка:\n";
// Head and tail enclose the identifier of the copy: with 15 they give "Дублирование остановлено:
// копия 15 не найдена". The tail brings its own leading space.
inline constexpr char16_t DubStoppedHead[] = u"Дублирование остановлено: копия ";
inline constexpr char16_t DubStoppedTail[] = u" не найдена";
inline constexpr char16_t DubGroup[] = u"Дублирование карточки ОС.";
// The register's pop-up items.
inline constexpr char16_t GroupsOnly[] = u"Только группы из реестра";
inline constexpr char16_t CalcAmort[] = u"Рассчитать амортизацию";
inline constexpr char16_t ChangeRecord[] = u"Изменить запись";
inline constexpr char16_t ChangeTable[] = u"Изменить таблицу";
// The commands of the register windows, as the user knows them.
inline constexpr char16_t NewRecord[] = u"Новая запись";
inline constexpr char16_t ScreenForm[] = u"Экранная форма";
// The register's windows.
inline constexpr char16_t ByGroups[] = u" по группам";
inline constexpr char16_t AllDepartments[] = u"Все подразделения";
inline constexpr char16_t DepartmentGroups[] = u"Группы подразделений";
inline constexpr char16_t HasSubgroups[] = u"имеются подгруппы";
inline constexpr char16_t InComponentGroups[] = u"В справочнике групп комплектующих";
inline constexpr char16_t InF11Groups[] = u"В справочнике групп ОС для формы 11";
// Names the same directory as InGroups, but capitalised to open a sentence, where InGroups
// continues one.
inline constexpr char16_t InAssetGroups[] = u"В справочнике групп основных средств";
inline constexpr char16_t OnlyByScreenForm[] = u"Изменять значения полей допускается только через экранную форму.";
inline constexpr char16_t AddByGroups[] =
    u"Добавления карточки основного средства осуществляется\nв режиме сортировки по группам.";
// The card's key fields and a new card.
inline constexpr char16_t InwCaption[] = u"Изменение инвентарного номера";
inline constexpr char16_t InwQuestion[] = u"Вы действительно хотите изменить\nинвентарный номер основного средства ?";
inline constexpr char16_t DateCaption[] = u"Подтверждение даты";
// Asks whether to accept a date that falls in a closed period; DateRefused is the matching answer
// when it is not accepted.
inline constexpr char16_t DateQuestion[] = u"Указанная дата входит в уже закрытый период\nПринять введенную дату ?";
inline constexpr char16_t DateRefused[] = u"Введенная дата не принята.";
inline constexpr char16_t GroupCaption[] = u"Изменение группы основного средства";
inline constexpr char16_t GroupQuestion[] = u"Вы действительно хотите изменить\nгруппу основного средства ?";
// SUBCOD_OLD is named here as a precondition: by this text, a table without that field cannot have
// its group changed.
inline constexpr char16_t NoSubcodOld[] = u"В таблице не обнаружено поле 'SUBCOD_OLD'\nИзменение группы невозможно.";
inline constexpr char16_t DeptCaption[] = u"Изменение подразделение основного средства";
inline constexpr char16_t DeptQuestion[] = u"Вы действительно хотите изменить\nподразделение основного средства ?";
// Tells an unknown operation code apart from OperOtherType, where the code exists but belongs to
// another type of operation.
inline constexpr char16_t OperNotFound[] = u"Операция с указанным кодом не обнаружена в справочнике";
inline constexpr char16_t OperOtherType[] = u"Операция с указанным кодом соответствует другому типу операции";
inline constexpr char16_t ChooseGroup[] = u"Для добавления карточки основного средства\nпредварительно выберите группу.";
inline constexpr char16_t NoGroups[] = u"Не указаны группы.";
// Covers two missing things in one text, the card's code and the period; either one prevents
// posting.
inline constexpr char16_t NoPeriodRows[] = u"В таблице нет кода карточки или периода: провести строки невозможно";
}  // namespace OCRegisterText
