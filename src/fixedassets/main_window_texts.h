#pragma once
// The program's own texts of the main window: the application title, the module of the
// caption, the version text and the help file with its window. One table, which a build for another
// package (or a test) replaces whole.

#include <QString>

struct TMainWindowTexts {
    QString Title;        // the program's name: the application title, message boxes' titles
    QString Module;       // the module the window runs
    QString VersionText;
    QString PartSeparator;  // between the parts of the caption
    QString HelpFile;
    QString HelpWindow;   // appended to the help file for the window's own page
    // The base caption: the program and its module.
    QString BaseCaption() const { return Title + PartSeparator + Module; }
    // A caption: the base given (ours or the one the menu administrator put in its place),
    // then the enterprise and the logged-on user, the blank ones left out.
    QString Caption(const QString& base, const QString& enterprise = {}, const QString& user = {}) const
    {
        QString caption = base;
        for (const QString& part : {enterprise.trimmed(), user.trimmed()})
            if (!part.isEmpty()) caption += PartSeparator + part;
        return caption;
    }
};

const TMainWindowTexts& MainWindowTexts();
// Installs another table (not owned) and returns the one replaced; nullptr restores ours.
const TMainWindowTexts* SetMainWindowTexts(const TMainWindowTexts* texts);

// The texts of the main window's controls and messages, each once.
namespace MainText {
inline constexpr char16_t Title[] = u"Трамин+SQL";
inline constexpr char16_t Module[] = u"Основные средства";
inline constexpr char16_t VersionText[] = u"11.85-1 (31.01.2008)";
inline constexpr char16_t PartSeparator[] = u" — ";
inline constexpr char16_t HelpFile[] = u"..\\HELP\\BRIXTAL.HLP";
inline constexpr char16_t HelpWindow[] = u">conf";

inline constexpr char16_t ExitHint[] = u"Выход|";
inline constexpr char16_t TfManHint[] = u"Мастер табличных форм|";
inline constexpr char16_t TblManHint[] = u"Мастер таблиц|";
inline constexpr char16_t PrintWizardHint[] = u"Мастер печатных форм";
inline constexpr char16_t RepmanHint[] = u"Мастер отчетов";
inline constexpr char16_t QueriesHint[] = u"Мастер запросов";
inline constexpr char16_t HelpHint[] = u"Справка";
inline constexpr char16_t TekPer1Hint[] = u"Расчетный период по бухгалтерии";
inline constexpr char16_t CalcHint[] = u"Калькулятор";
inline constexpr char16_t CalendHint[] = u"Календарь";
inline constexpr char16_t OCTekPerHint[] = u"Текущий расчетный период";
inline constexpr char16_t NoData[] = u"Нет данных";
inline constexpr char16_t Separator[] = u"/";
inline constexpr char16_t OCClosePerHint[] = u"Последний закрытый период";
inline constexpr char16_t OCartHint[] = u"Карточки Основных средств";
inline constexpr char16_t OCAmHint[] = u"Расчет амортизации";
inline constexpr char16_t NotesHint[] = u"Заметки";
inline constexpr char16_t TekPer2Hint[] = u"Название предприятия";
inline constexpr char16_t ProgressText[] = u"Идёт расчёт амортизации за";
inline constexpr char16_t Wait[] = u"Ждите . . .";
inline constexpr char16_t CloseBox[] = u"X";
inline constexpr char16_t CountOf[] = u" из ";
inline constexpr char16_t StopButton[] = u"Прервать";
inline constexpr char16_t EmptyPeriodList[] = u"Список закрытых и расчитанных периодов - пустой.";
inline constexpr char16_t ClockMessage[] = u"DB Alias: ";
inline constexpr char16_t ClockHintHead[] = u" DB Alias : \n ";
inline constexpr char16_t ClockHintTail[] = u" ";
inline constexpr char16_t AssetRegisterForm[] = u"OC_NOM";
inline constexpr char16_t DopChAlias[] = u"OC_DOP_CH";
inline constexpr char16_t ForValLatin[] = u"for_val";
inline constexpr char16_t ForValLocal[] = u"конв_вал";
inline constexpr char16_t ForValCaption[] = u"Конвертируемая валюта для расчетов";
inline constexpr char16_t ForValSetting[] = u"cfg_OCusd";
}  // namespace MainText

inline QString MainMessage(const char16_t* text) { return QString::fromUtf16(text); }
