#pragma once
// The stage journals ET (rouble contracts) and ETV (currency contracts): the title of a journal
// opened for one contract, the whole journal limited to stages without a type or of a contract
// type of its register, the contract's screen form for the current stage, the button DOUBLE
// (a new stage like the current one, or a document on the basis of the stage), and the
// contract's payment totals kept after its stages change.

#include <QString>

#include <functional>

class TDataSet;
class TTfCom;

namespace StageJournalText {
inline constexpr char16_t TitleHead[] = u"Перечень этапов договора ";
inline constexpr char16_t ScrFormHint[] = u"Экранная форма договора";
inline constexpr char16_t NoNumber[] = u"Не указан номер договора";
inline constexpr char16_t NoType[] = u"В текущей записи не указан тип договора.\nВыберите договор повторно из журнала";
inline constexpr char16_t ScrFormCaption[] = u"Экранная форма";
inline constexpr char16_t DoubleCaption[] = u"Дублирование этапа";
inline constexpr char16_t NewStageHead[] = u"Новый этап договора ";
inline constexpr char16_t NewStageTail[] = u" по образцу текущего";
inline constexpr char16_t BasisHead[] = u"Документ на основании этапа ";
inline constexpr char16_t BasisMiddle[] = u" договора ";
inline constexpr char16_t ContractWord[] = u"договора";
}  // namespace StageJournalText

// The option last chosen in the duplication dialog (0 a new stage, 1 a document on the basis),
// shared by the stage journals and the register's stage lists for the run.
int& LastStageDuplicateChoice();

// Start-up: the components of ET and ETV with the handlers below.
void RegisterStageJournal();

void StageJournalInit(TTfCom& com);
void StageJournalFormCreate(TTfCom& com);
void StageContractScrForm(TTfCom& com);
// The contracts table forms' after-change handlers; the register's stage list takes them too.
void ContractAfterPost(TDataSet& table);
void ContractAfterDelete(TDataSet& table);
// Only DOUBLE is handled; the register's stage list calls it for its own buttons too.
void ContractCustButtonClick(TTfCom& com, const QString& buttonName);

// What the window layer gives: the hint of the window's screen-form button.
struct TStageJournalSteps {
    std::function<void(TTfCom& com, const QString& hint)> SetScrFormHint;
};
TStageJournalSteps& StageJournalSteps();
