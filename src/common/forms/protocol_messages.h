#pragma once
// The texts of the protocol windows, each kept once.

#include <QString>

namespace ProtText {
inline constexpr char16_t Caption[] = u"Протокол формирования кассовой книги";
inline constexpr char16_t DateLabel[] = u"Дата:   ";
inline constexpr char16_t PrintHint[] = u"Напечатать";
inline constexpr char16_t SaveHint[] = u"Сохранить";
inline constexpr char16_t FontHint[] = u"Шрифт...";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t DefaultFile[] = u"Protocol.txt";
// The filter as the stored dialogs write it: description and mask pairs separated by "|".
inline constexpr char16_t Filter[] = u"Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*";
inline constexpr char16_t FontKey[] = u"PROT_FONT";
inline constexpr char16_t FontCaption[] = u"Шрифт для показа протокола выполнения";
// The fixed-pitch variant of the protocol view.
inline constexpr char16_t CourierFamily[] = u"Courier New";
inline constexpr char16_t CourierFontKey[] = u"COURIER_FONT";
inline constexpr char16_t CourierFontCaption[] = u"Шрифт, заменяющий Courier New";
inline constexpr char16_t CannotWrite[] = u"Не удалось записать файл %1:\n%2";
}  // namespace ProtText

inline QString ProtMessage(const char16_t* text) { return QString::fromUtf16(text); }
