/*
 * Holds the dialog's captions and help reference as inline constants, which lets several sources
 * include them and share one copy; short names such as Ok and Portrait stay inside the namespace.
 */
#pragma once
// The texts of the print settings dialog.

namespace PrtEditText {
inline constexpr char16_t PageReport[] = u"Отчет";
inline constexpr char16_t PageFonts[] = u"Шрифты";
inline constexpr char16_t PageTitles[] = u"Заголовки и линии";
inline constexpr char16_t PrinterBox[] = u"Принтер";
inline constexpr char16_t PrinterSetup[] = u"&Настройка...";
inline constexpr char16_t OrientationBox[] = u"Ориентация";
inline constexpr char16_t Portrait[] = u"Книжная";
inline constexpr char16_t LandscapeText[] = u"Альбомная";
inline constexpr char16_t MarginsBox[] = u" Отступы для печати (в мм) ";
// The mnemonic letters of the four margins differ from one another, Л, П, е and и, and work
// through the buddies of the labels.
inline constexpr char16_t LeftMargin[] = u"&Левый:";
inline constexpr char16_t RightMargin[] = u"&Правый:";
inline constexpr char16_t TopMargin[] = u"В&ерхний:";
inline constexpr char16_t BottomMargin[] = u"Н&ижний:";
inline constexpr char16_t Reserve[] = u"Дополнительный запас по высоте страницы снизу";
inline constexpr char16_t LineInterval[] = u"Высота строки отчета (в интервалах):";
inline constexpr char16_t PrintFontBox[] = u"Шрифт печати";
inline constexpr char16_t ScreenFontBox[] = u"Шрифт просмотра";
inline constexpr char16_t Choose[] = u"&Выбрать...";
inline constexpr char16_t TitleModeBox[] = u"В отчете печатать";
inline constexpr char16_t LinesBox[] = u"Линии";
inline constexpr char16_t VertLines[] = u"вертикальных";
inline constexpr char16_t HorzLines[] = u"горизонтальных";
inline constexpr char16_t HeaderLines[] = u"печать линий шапки";
inline constexpr char16_t KeepGroups[] = u"не разрывать группы";
inline constexpr char16_t Ok[] = u"OK";
// This one stands on the defaults panel, where closing may ask to save; CancelLocal stands on the
// other, which closes without a question.
inline constexpr char16_t CancelMain[] = u"Отменить";
inline constexpr char16_t CancelLocal[] = u"Отмена";
inline constexpr char16_t Save[] = u"Сохранить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t SaveSettings[] = u"с&охранить установки";
// The doubled backslashes are escapes; the path is relative.
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
// Goes to ShowHelp together with HelpFile.
inline constexpr int HelpContext = 115;
}  // namespace PrtEditText
