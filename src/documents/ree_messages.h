#pragma once
// The texts of the place and field look-ups and the key places of documents and registers.
// The table layer's own texts (10022, 10045, 11030) are taken from its string table.

namespace ReeText {
// 5011: the title of the place, then its name.
inline constexpr char16_t NoPlaceInArray[] = u"В массиве общих мест документа\nотсутствует элемент %1:\n%2";
// The title of a place that no table and no standard place names.
inline constexpr char16_t NoTitle[] = u"Нет названия";
inline constexpr char16_t MainRequisites[] = u"Основные реквизиты/";
// The title of a basis whose document type gives no name, and the sign before its number.
inline constexpr char16_t Document[] = u"Документ";
inline constexpr char16_t NumberSign[] = u" № ";
}  // namespace ReeText

// The fixed titles of four places, compared with the place name exactly.
struct TReeFixedTitle {
    const char16_t* Place;
    const char16_t* Title;
    bool WithPrefix;  // behind "Основные реквизиты/"
};
inline constexpr TReeFixedTitle kReeFixedTitles[] = {
    {u"DOC@NOM_D", u"Номер документа", true},
    {u"DOC@TYP_D", u"Тип документа", true},
    {u"DOC@ID", u"Код документа", true},
    {u"TOV@NAME_D", u"Товарный раздел/Поле связи", false},
};
