#pragma once
// The texts of the asset card's screen form, each kept once.

namespace OCCardText {
inline constexpr char16_t NeedInw[] = u"Следует указать инвентарный номер основного средства";
inline constexpr char16_t NeedUsefulLife[] = u"Следует указать срок полезного использования.";
inline constexpr char16_t NeedAmortGroup[] = u"Следует указать амортизационную группу.";
inline constexpr char16_t NeedTaxMethod[] = u"Следует указать метод начисления налоговой амортизации.";
inline constexpr char16_t InwDuplicate[] = u"Обнаружено дублирование инвентарного номера";
inline constexpr char16_t OpeningForm[] = u"Открытие экранной формы...";
inline constexpr char16_t Saving[] = u"Ждите...Сохраняем данные ";
inline constexpr char16_t UpdatingDocuments[] = u"Обновление документов, связанных с карточкой...";
inline constexpr char16_t NoScreenForm[] = u"Не задана экранная форма в описании табличной формы ";
inline constexpr char16_t CannotOpenForm[] = u"Не могу открыть экранную форму ";
inline constexpr char16_t ViewSuffix[] = u"Просмотр";
inline constexpr char16_t AskSaveChanges[] = u"Сохранить изменения в карточке основных средств ?";
inline constexpr char16_t AskSaveNew[] = u"Сохранить карточку в списке основных средств ?";
inline constexpr char16_t FirstTime[] =
    u"Карточка основного средства открыта в первый раз!\nДля работы с операцией движения необходимо ее сохранить.\nСделать это сейчас?";
// A card table the table manager does not describe.
inline constexpr char16_t NoCardTable[] = u"Нет описания таблицы ";
// A second card form while one is open.
// A responsible person the personnel file does not know (the department's refusal is the
// department check's own).
inline constexpr char16_t UnknownPerson[] = u"Материально ответственное лицо с табельным номером %s не найдено в справочнике!";
inline constexpr char16_t AlreadyOpen[] = u"Карточка основного средства уже открыта. Закройте ее, прежде чем открыть другую.";
}  // namespace OCCardText

// The card's field events: the questions of a changed card value and the refusals of its F7.
namespace OCCardEventText {
inline constexpr char16_t CannotOpenMoveForm[] = u"Не могу открыть экранную форму...";
inline constexpr char16_t MovesCaption[] = u"Отображение изменений в таблице движения";
inline constexpr char16_t CardCaption[] = u"Отображение изменений в карточке";
inline constexpr char16_t ChoosePrompt[] = u"Выберите вариант отображения информации";
inline constexpr char16_t KindAnswers[] =
    u"Воспринимать изменения как правку существующих данных.\nДобавлять новую операцию в таблицу движения.\n";
inline constexpr char16_t IgnoreAnswers[] = u"Воспринимать изменения как правку существующих данных.\nИгнорировать.\n";
inline constexpr char16_t WearPrompt[] = u"Править существующий суммарный износ?";
inline constexpr char16_t WearAnswers[] = u"Воспринимать изменения .\nИгнорировать.\n";
inline constexpr char16_t GroupCaption[] = u"Что будем делать ?";
}  // namespace OCCardEventText
