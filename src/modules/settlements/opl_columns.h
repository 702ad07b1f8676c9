#pragma once
// The document columns of the settlements journal: what a slot's type accepts, the texts of
// their checks, and what the window layer gives them (the grid's in-place editor).

#include <QString>

#include <functional>

class TDataSet;
class TField;
class TTfCom;

namespace OplColumnText {
inline constexpr char16_t NoTypeFirst[] = u"Сначала укажите тип документа ";
inline constexpr char16_t CannotServe[] = u" не может выступать\nв качестве ";
inline constexpr char16_t OtherDirection[] = u" имеет другое направление платежа";
inline constexpr char16_t Searching[] = u"Поиск документа...";
inline constexpr char16_t Fixing[] = u"Фиксация данных...";
inline constexpr char16_t OtherCurrency[] = u"В документе указана другая валюта";
inline constexpr char16_t NoCurrencyFirst[] = u"Сначала укажите код валюты";
inline constexpr char16_t WithNumber[] = u" с номером ";
inline constexpr char16_t OtherCode[] = u".\nВ документе указан другой код ";
inline constexpr char16_t SureOfNumber[] = u".\nВы уверены в правильности ввода номера?";
inline constexpr char16_t NoCodeInDoc[] = u"В документе не указан код ";
inline constexpr char16_t TakeOrKeep[] = u"Взять код партнера из документа\nСохранить код партнера в журнале";
inline constexpr char16_t LineHasCode[] = u"В текущей строке задан код ";
inline constexpr char16_t OnlyThis[] = u"Только документы этого ";
inline constexpr char16_t AllDocs[] = u"\nВсе документы без учета партнера";
inline constexpr char16_t HowToChoose[] = u"Как будем выбирать документ?";
inline constexpr char16_t NoRateNorDate[] = u"Не задан ни курс, ни дата ";
inline constexpr char16_t NewByCurrent[] = u"Новый документ по текущему";
inline constexpr char16_t PutOnBasis[] = u"Установите курсор на документе-основании";
inline constexpr char16_t NotGiven[] = u"Не указан ";
inline constexpr char16_t NumberWord[] = u"номер ";
inline constexpr char16_t TypeWord[] = u"тип ";
inline constexpr char16_t NotFromRegister[] = u": документ внесен в Журнал не из реестра";
inline constexpr char16_t NoScreenForm[] = u" не имеет экранной формы";
inline constexpr char16_t NoKeyField[] = u" - отсутствует поле для кода документа";
inline constexpr char16_t NotInRegister[] = u": документ не найден в реестре";
inline constexpr char16_t NoJournalForm[] = u"Не задана экранная форма в описании табличной формы ";
inline constexpr char16_t CannotOpenForm[] = u"Не могу открыть экранную форму ";
inline constexpr char16_t OpeningForm[] = u"Открытие экранной формы...";
}  // namespace OplColumnText

// Whether a type of the settlements kind `whereOpl` may stand in the slot: 1 or 4 for the
// demand, 2 for the payment, 3 or 4 for the shipment.
bool OplTypeFitsSlot(int whereOpl, int slot);

// What a type's payment direction does to the line: nothing, the line takes it, or the type
// is refused.
enum class TOplTypeDirection { Keep, Take, Refuse };
TOplTypeDirection OplTypeDirection(const QString& typeControl, const QString& lineControl, bool otherSlotsEmpty);

// The slot columns' typing and F7 go to the journal's handlers (before the table opens).
void MarkOplataColumns(TTfCom& com);

// What the window layer gives the document columns.
struct TOplColumnSteps {
    // The in-place editor of the data set's grid switched on or off for the field; the mode
    // that results.
    std::function<bool(TDataSet* dataSet, bool mode, TField* field)> SetEditorMode;
    // The grid's column of the field becomes the current one.
    std::function<void(TTfCom& com, TField* field)> SelectField;
    // The journal's own screen form shown over its current line (`pastEnd`: a new line).
    std::function<void(TTfCom& com, const QString& formName)> ShowJournalForm;
    // A window that is no MDI child repaints its grid and reads its rows again.
    std::function<void(TTfCom& com)> Repaint;
};
TOplColumnSteps& OplColumnSteps();
