/*
 * Supplies the fixed wordings of the link errors, questions and dialog labels as UTF-16 constants,
 * with no logic of its own. Messages with a variable part are cut into pieces that are joined
 * around the inserted name or code, so the quotes, spaces and line breaks at the cut ends belong
 * to the sentence and must survive an edit. As inline constants they can be included by many
 * sources and still have one definition.
 */
#pragma once
// The texts of the document links and of their dialog, each in one place.

namespace DocLinksText {
inline constexpr char16_t NotFound[] = u"Связь не найдена в БД";
inline constexpr char16_t PropertyInUseHead[] = u"Описание свойства '";
inline constexpr char16_t PropertyInUseTail[] = u"' удалять нельзя,\nтак как зафиксированы связи с этим свойством";
inline constexpr char16_t KindInUse[] = u"Вид связи удалять нельзя, так как\nзафиксированы связи этого вида";
// Opens a quote that both TypeUsedInKinds and TypeUsedInLinks close, so the three change together:
// for a type X the start reads "Тип связи 'X' удалять нельзя,".
inline constexpr char16_t TypeHead[] = u"Тип связи '";
inline constexpr char16_t TypeUsedInKinds[] = u"' удалять нельзя,\nтак как он использован в справочнике видов связей";
inline constexpr char16_t TypeUsedInLinks[] = u"' удалять нельзя,\nтак как зафиксированы связи этого типа";
inline constexpr char16_t LoadTypesHead[] = u"Ошибка при загрузке справочника\nтипов связей между документами:\n";
inline constexpr char16_t LoadTypesTail[] = u"\n\nСвязи документов не фиксируются";
inline constexpr char16_t NoLinkType[] = u"В справочнике типов связей между документами\nне найдено описание типа связи с кодом ";
// The quote opened here is closed by neither NotAllowed nor Forbidden, so it has to come with the
// inserted text; CodeHead opens none.
inline constexpr char16_t KindHead[] = u"Связь вида '";
inline constexpr char16_t CodeHead[] = u"Связь с кодом типа ";
inline constexpr char16_t NotAllowed[] = u" не является разрешенной";
inline constexpr char16_t Forbidden[] = u" является запрещенной";
// With Master and Slave this builds one line: "для типов документов: A (основной) и B
// (подчиненный)".
inline constexpr char16_t ForTypes[] = u"\nдля типов документов: ";
inline constexpr char16_t Master[] = u" (основной) и ";
inline constexpr char16_t Slave[] = u" (подчиненный)";
inline constexpr char16_t NoDocTypeHead[] = u"Тип ";
inline constexpr char16_t NoDocTypeTail[] = u" отсутствует в справочнике типов документов";
inline constexpr char16_t NoRegister[] = u" в реестрах не хранится";
inline constexpr char16_t FormulaError[] = u"Ошибка вычисления значения для свойства ";
inline constexpr char16_t SaveKindFirst[] = u"Перед фиксацией связи вид связи нужно сохранить";
inline constexpr char16_t DeleteError[] = u"Ошибка удаления связей для документа:\n";
// Begins with the full stop of the sentence before it, which is why the refusal pieces above end
// without one.
inline constexpr char16_t FixAnyway[] = u".\n\nВы хотите зафиксировать связь между документами?";

// The dialog.
inline constexpr char16_t Caption[] = u"Связи между документами";
inline constexpr char16_t RootGroup[] = u" Начальный документ ";
inline constexpr char16_t TypeLabel[] = u"Тип";
inline constexpr char16_t NumberLabel[] = u"Номер";
inline constexpr char16_t DirectionLabel[] = u"Направление просмотра связей";
inline constexpr char16_t ToSlaves[] = u"к подчиненным";
inline constexpr char16_t ToMasters[] = u"к главным";
inline constexpr char16_t Nothing[] = u"Нет документов, подлежащих визуализации";
inline constexpr char16_t Exit[] = u"Выход";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t FakeNode[] = u"FakeNode";
inline constexpr char16_t NoTableForm[] = u" - нет табличной формы ";
inline constexpr char16_t BadTableForm[] = u" - ошибка в табличной форме ";
inline constexpr char16_t BadTable[] = u" - ошибка в описании таблицы ";
inline constexpr char16_t NumberSign[] = u" № ";
inline constexpr char16_t DatedOn[] = u" от ";
inline constexpr char16_t BadNumber[] = u" - ошибка при выборке номера документа";
// Kept as the users know it.
inline constexpr char16_t ChooseTypeFirst[] = u"Сначало выбирите тип документа";
inline constexpr int HelpContext = 954;
}  // namespace DocLinksText
