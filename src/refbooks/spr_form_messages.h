/*
 * Holds the Russian texts of the reference books' forms as UTF-16 constants. Many are fragments
 * that the calling code joins with a value between them, so their leading and trailing spaces,
 * line breaks and open quotes belong to the finished sentence and must survive an edit.
 */
#pragma once
// The texts of the reference books' screen forms, look-ups, the partner card and the
// document-type book.

namespace SprFormMsg {

// The row's screen form and its linked grids.
inline constexpr char16_t OpeningForm[] = u"Открытие экранной формы...";
inline constexpr char16_t NoScreenForm[] = u"Не задана экранная форма в описании табличной формы ";
inline constexpr char16_t CannotOpenForm[] = u"Не могу открыть экранную форму ";
inline constexpr char16_t ValueHead[] = u"Значение ";
inline constexpr char16_t NotInTable[] = u" отсутствует в таблице";
inline constexpr char16_t AcceptInput[] = u". Принять ввод?";

// The look-ups of the books' columns.
inline constexpr char16_t NoRefBookHere[] = u"Здесь справочник не предусмотрен!";
inline constexpr char16_t NumberPickerCaption[] = u"Подбор номера";
inline constexpr char16_t NumberPickerNotAvailable[] = u"Команда пока недоступна: подбор номера";
// Field names separated by semicolons, with one after the last name as well.
inline constexpr char16_t AddressFieldList[] =
    u"KOD_REG;NAME_REG;POSTINDEX;CODE_RAI;NAME_RAI;CODE_GOR;NAME_GOR;CODE_NSP;NAME_NSP;CODE_ULC;NAME_ULC;";
inline constexpr char16_t TableNameFirst[] = u"Сначала укажите имя таблицы";
inline constexpr char16_t FieldChoiceCaption[] = u"Выбор поля таблицы";

// The partner card.
inline constexpr char16_t NoCardForm[] = u"Не задана экранная форма в описании табличной формы\n";
inline constexpr char16_t CannotOpenCard[] = u"Не могу открыть экранную форму!";
inline constexpr char16_t PartnerHead[] = u"Партнер с кодом ";
inline constexpr char16_t PartnerNotFound[] = u" не найден в справочнике.\nБудем добавлять?";
inline constexpr char16_t OtherOperator[] =
    u"Этот партнер включен в справочник другим оператором.\nВ режиме авторизации доступ к карточке партнера закрыт";
inline constexpr char16_t CodeRequired[] = u"Какой-то код должен быть задан!";
inline constexpr char16_t GroupHead[] = u"В группе с кодом ";
inline constexpr char16_t GroupHasMembers[] = u" имеются партнеры.\nКод группы менять нельзя";
inline constexpr char16_t CodeTaken[] = u"В справочнике партнеров уже есть такой код";

// The document-type book.
inline constexpr char16_t ByJournal[] = u"Отношение к журналу";
inline constexpr char16_t ByBooks[] = u"Отношение к книгам";
inline constexpr char16_t AllDocTypes[] = u"Все типы документов";
inline constexpr char16_t WithStaffTable[] = u"Типы документов с таблицей работников";
// Must remain a literal part of WithStaffTable: SprDokSetUp searches the form's title for it to
// learn whether a look-up changed the shared description, and reloads the description if so.
inline constexpr char16_t WithStaffTablePart[] = u"с таблицей работников";
inline constexpr char16_t ChooseRegisterForm[] = u"Выбор табличной формы для реестра";
// The form's alias goes between this text and NotRegisterForm.
inline constexpr char16_t FormAliasHead[] = u"Табличная форма с псевдонимом ";
inline constexpr char16_t NotRegisterForm[] = u"\nне связана с таблицей типа \"Реестр\"";
// The quote opened here is closed by TaskTail. The application's title stands between them and the
// form's alias follows at the end.
inline constexpr char16_t TaskHead[] = u"В задаче '";
inline constexpr char16_t TaskTail[] =
    u"' не разрешено менять описание\nтипа документа, связанного с табличной формой ";
// Begins a message joined in this order: the counted documents, OfType, the type's number,
// HavingHead, an ending from HavingEndings, OtherWarehouse.
inline constexpr char16_t CannotSaveHead[] = u"Невозможно сохранить запись, так как\nимеется ";
// Russian plural forms separated by semicolons, as for 1, 2 and 5 documents.
inline constexpr char16_t DocumentForms[] = u"@ документ;@ документа;@ документов";
inline constexpr char16_t OfType[] = u" типа ";
// Deliberately an unfinished word: HavingEndings completes it as "имеющий" for one document or
// "имеющих" for several.
inline constexpr char16_t HavingHead[] = u",\nимеющи";
inline constexpr char16_t HavingEndings[] = u"й;х";
inline constexpr char16_t OtherWarehouse[] = u" другое отношение к складу";
inline constexpr char16_t TheseDocuments[] = u"Документы этого типа";
// Starts with a space because it follows the type's title from NAME_F, or TheseDocuments when that
// title is blank.
inline constexpr char16_t NotInInvoices[] =
    u" не могут иметь отношение к складу, \nтак как они не хранятся в таблице реестра накладных";
inline constexpr char16_t AuthorCaption[] = u"Авторизация таблицы";
inline constexpr char16_t NoRegisterForm[] = u"Не указана табличная форма реестра";

}  // namespace SprFormMsg
