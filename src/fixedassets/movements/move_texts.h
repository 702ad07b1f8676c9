/*
 * Gives each message of the movement rules its Russian text through one inline switch. Some
 * entries are whole messages and others are pieces to be joined, so their leading and trailing
 * blanks and line breaks belong to the wording. Code such as MoveBeforeDelete puts the results
 * into exceptions, prompts and message boxes.
 */
#pragma once
// The movement rules' own texts, each kept once.

#include <QString>

// A new enumerator needs its own case in MoveText; without one its text is empty and the user
// would see a blank message.
enum class MoveMsg {
    CardNotFound,
    CardNotFoundTail,
    ReflectCaptionMoves,
    ReflectCaptionCard,
    ReflectText,
    ReflectAbout,
    ReflectIn,
    ReflectIntoMoves,
    ReflectIntoCard,
    LinkedTablesFailed,
    ClosedPeriod,
    ClosedPeriodQuestion,
    ClosedPeriodCaption,
    PostedInJournal,
    SaveRunning,
    NoOperReference,
    GiveInventoryNumber,
    InventoryFixed,
    OperNotFound,
    OperOtherType,
    OperUnique,
    ReceiveFirst,
    ConserveFirst,
    AlreadyConserved,
    NoOperCode,
    DisposalNoDept,
    ReceiptNoDept,
    FixedFieldTail,
    FixedFieldCaption,
    PostEntry,
    DeleteEntry,
    NeedOperDate,
    NeedOperCode,
    OtherPeriodQuestion,
    Attention,
    AskSaveMoves,
    AskSaveCard,
    Saving,
    UpdatingBasis,
    NoGridScreenForm,
    CannotOpenForm,
    // The one text with a %1 mark, to be filled through QString::arg instead of by joining pieces.
    CardCodeNotFound,
};

// QStringLiteral lays the text out at compile time, so a call does not convert the Russian
// characters again.
inline QString MoveText(MoveMsg m)
{
    switch (m) {
    // Ends in a blank so that the inventory number can follow, with CardNotFoundTail closing the
    // sentence: "... номером 0015 не обнаружена".
    case MoveMsg::CardNotFound: return QStringLiteral("Карточка основного средства с \nинвентарным номером ");
    case MoveMsg::CardNotFoundTail: return QStringLiteral(" не обнаружена");
    case MoveMsg::ReflectCaptionMoves: return QStringLiteral("Внесение изменений в таблицу движения");
    case MoveMsg::ReflectCaptionCard: return QStringLiteral("Внесение изменений в карточку основного средства");
    // First piece of a question: the subject follows ReflectAbout, then ReflectIn starts a new
    // line and one of the two ReflectInto texts ends it with the question mark.
    case MoveMsg::ReflectText: return QStringLiteral("Отразить изменение информации ");
    case MoveMsg::ReflectAbout: return QStringLiteral(" о ");
    case MoveMsg::ReflectIn: return QStringLiteral("\n в ");
    case MoveMsg::ReflectIntoMoves: return QStringLiteral("таблице движения ?");
    case MoveMsg::ReflectIntoCard: return QStringLiteral("карточке основного средства ?");
    // Raised by OpenCardView when the card view of the row does not open.
    case MoveMsg::LinkedTablesFailed: return QStringLiteral("Не удалось открыть связанные таблицы.");
    // The flat refusal of a deletion. When the setting cfg_OCIClosed is 1, ClosedPeriodQuestion is
    // asked instead, under ClosedPeriodCaption.
    case MoveMsg::ClosedPeriod: return QStringLiteral("Дата операции входит в закрытый период");
    case MoveMsg::ClosedPeriodQuestion:
        return QStringLiteral("Дата операции входит не в текущий период\nПосле удаления операции в другом периоде могут "
                              "\nстать не правильными данные по расчетам амортизации, \nпо балансовой и налоговой "
                              "стоимости, износу \nпо коду МОЛ, отделу и счетам учета.\nПринять изменения?");
    case MoveMsg::ClosedPeriodCaption: return QStringLiteral("Подтверждение изменения");
    // Stops the deletion of a row whose posting identifier is found in the journal.
    case MoveMsg::PostedInJournal:
        return QStringLiteral("Вы не можите удалить операцию из-за того что эта операция проведена в ЖХО");
    // Raised when a deletion starts while MoveAfterPost is still at work.
    case MoveMsg::SaveRunning: return QStringLiteral("Предыдущее сохранение операции движения еще не завершено.");
    case MoveMsg::NoOperReference: return QStringLiteral("Не обнаружен справочник операций.");
    case MoveMsg::GiveInventoryNumber: return QStringLiteral("Укажите инвентарный номер основного средства.");
    case MoveMsg::InventoryFixed: return QStringLiteral("Инвентарный номер изменять запрещено.");
    case MoveMsg::OperNotFound: return QStringLiteral("Операция с указанным кодом не обнаружена в справочнике.");
    case MoveMsg::OperOtherType: return QStringLiteral("Операция с указанным кодом соответствует другому типу операции");
    case MoveMsg::OperUnique: return QStringLiteral("Нарушение уникальности операции.");
    case MoveMsg::ReceiveFirst: return QStringLiteral("Сначала надо основное средство получить");
    case MoveMsg::ConserveFirst:
        return QStringLiteral("Сначала надо основное средство законсервировать или карточка не сохраннена ");
    case MoveMsg::AlreadyConserved:
        return QStringLiteral("Основное средство уже законсервировано или  карточка не сохраннена ");
    case MoveMsg::NoOperCode: return QStringLiteral("Не обнаружен указанный код операции.");
    case MoveMsg::DisposalNoDept: return QStringLiteral("При выбытии основного средства новый отдел не указывается.");
    case MoveMsg::ReceiptNoDept: return QStringLiteral("При поступлении основного средства отдел не указывается.");
    // Begins in mid-sentence without a leading blank, so whatever is put before it has to bring
    // its own.
    case MoveMsg::FixedFieldTail: return QStringLiteral("не должно изменяться\n\n Подтверждаете введенное изменение?");
    case MoveMsg::FixedFieldCaption: return QStringLiteral("Карточка операции движения");
    // This and DeleteEntry are command names, which TOCEntries appends to the "not available"
    // text.
    case MoveMsg::PostEntry: return QStringLiteral("Проводка в ЖХО...");
    case MoveMsg::DeleteEntry: return QStringLiteral("Удалить проводку...");
    case MoveMsg::NeedOperDate: return QStringLiteral("Укажите дату операции");
    case MoveMsg::NeedOperCode: return QStringLiteral("Укажите код операции");
    // Word for word ClosedPeriodQuestion except that it speaks of saving instead of deleting; a
    // change of wording belongs in both.
    case MoveMsg::OtherPeriodQuestion:
        return QStringLiteral("Дата операции входит не в текущий период\nПосле сохранения операции в другом периоде могут "
                              "\nстать не правильными данные по расчетам амортизации, \nпо балансовой и налоговой "
                              "стоимости, износу \nпо коду МОЛ, отделу и счетам учета.\nПринять изменения?");
    case MoveMsg::Attention: return QStringLiteral("Внимание!");
    case MoveMsg::AskSaveMoves: return QStringLiteral("Сохранить изменения в таблице движения ?");
    case MoveMsg::AskSaveCard: return QStringLiteral("Сохранить изменения в карточке основных средств ?");
    case MoveMsg::Saving: return QStringLiteral("Ждите...Сохраняем данные ");
    case MoveMsg::UpdatingBasis: return QStringLiteral("Обновление документа, связанного с операцией движения...");
    case MoveMsg::NoGridScreenForm: return QStringLiteral("Не задана экранная форма в описании табличной формы!");
    // The trailing blank leaves room for the name of the form.
    case MoveMsg::CannotOpenForm: return QStringLiteral("Не могу открыть экранную форму ");
    // A card code typed into a new movement row that no card has (our text).
    case MoveMsg::CardCodeNotFound: return QStringLiteral("Карточка основного средства с кодом %1 не обнаружена");
    }
    // Reached only by a value outside the enumeration. The switch has no default branch, so a
    // compiler can warn about an enumerator left without a case.
    return {};
}
