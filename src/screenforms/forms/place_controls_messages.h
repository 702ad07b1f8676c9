#pragma once
// The texts of the place-bound controls, kept once each.

#include <QString>

namespace PlaceControlText {
inline constexpr char16_t WrongPlaceValue[] = u"Неверное значение для места";
inline constexpr char16_t NotInList[] = u"Введенное значение должно соответствовать значению из списка!";
inline constexpr char16_t SaveClosed[] = u"эта операция закрыта";
inline constexpr char16_t PrintClosed[] = u"печать форм закрыта";
inline constexpr char16_t NoProcedureName[] = u"Не задано имя бизнес-процедуры...";
}  // namespace PlaceControlText

inline QString PlaceControlMessage(const char16_t* text) { return QString::fromUtf16(text); }

namespace PlaceImageText {
inline constexpr char16_t LoadItem[] = u"Загрузить...";
inline constexpr char16_t SaveItem[] = u"Выгрузить...";
inline constexpr char16_t PasteItem[] = u"Вставить из буфера";
inline constexpr char16_t CopyItem[] = u"Копировать в буфер";
inline constexpr char16_t ClearItem[] = u"Очистить";
inline constexpr char16_t LoadTitle[] = u"Загрузить изображение";
inline constexpr char16_t SaveTitle[] = u"Выгрузить изображение";
inline constexpr char16_t Filter[] = u"Bitmap файлы (*.bmp)|*.bmp|Все файлы (*.*)|*.*";
inline constexpr char16_t DefaultExt[] = u"bmp";
inline constexpr char16_t ReplaceQuestion[] = u"Заменить существующее изображение?";
inline constexpr char16_t PasteCaption[] = u"Вставить из буфера обмена";
// Our own texts.
inline constexpr char16_t NotAPicture[] = u"Не удалось прочитать изображение из файла ";
inline constexpr char16_t NotSaved[] = u"Не удалось записать изображение в файл ";
inline constexpr char16_t BadClipboard[] = u"Изображение в буфере обмена не читается";
}  // namespace PlaceImageText
