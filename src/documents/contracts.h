#pragma once
// Business contracts found or chosen in the contract journals (registers "G_DOG" in roubles,
// "G_DOGV" in foreign currency) and their stages in the stage journals "ET" and "ETV"; the
// settings cfg_ValRubDog, cfg_Cod1Dog and kfg_self are read at each call.

#include "commondb/field_ids.h"

#include <QString>

class TDataSet;
class TField;
class TMasOb;
class TTfItem;

namespace ContractText {
inline constexpr char16_t RubJournal[] = u"G_DOG";
inline constexpr char16_t ValJournal[] = u"G_DOGV";
inline constexpr char16_t RubStages[] = u"ET";
inline constexpr char16_t ValStages[] = u"ETV";
inline constexpr char16_t ParamValRub[] = u"cfg_ValRubDog";
inline constexpr char16_t ParamValRubCaption[] = u"Какой журнал договоров использовать";
inline constexpr char16_t ParamCod1[] = u"cfg_Cod1Dog";
inline constexpr char16_t ParamCod1Caption[] = u"Подбор договора для одного партнера";
inline constexpr char16_t ParamSelf[] = u"kfg_self";
inline constexpr char16_t ParamSelfCaption[] = u"Код Вашего предприятия в справочнике партнеров";
inline constexpr char16_t ContractsCaption[] = u"Хозяйственные договора";
inline constexpr char16_t StagesCaption[] = u"Выбор этапа хозяйственного договора";
inline constexpr char16_t WhichJournal[] = u"Какой журнал использовать?";
inline constexpr char16_t ChoiceOk[] = u"Выбор";
inline constexpr char16_t WithPartner[] = u" с партнером ";
inline constexpr char16_t StageList[] = u"Перечень этапов";
inline constexpr char16_t OfContract[] = u" договора ";
inline constexpr char16_t WithNumber[] = u" с номером ";
inline constexpr char16_t NoStageInBook[] = u"В журнале этапов отсутствует этап с номером %s";
inline constexpr char16_t InContract[] = u"В договор";
inline constexpr char16_t OneContract[] = u"е ";
inline constexpr char16_t AllContracts[] = u"ах";
inline constexpr char16_t NoStage[] = u" нет этапа с номером ";
}  // namespace ContractText

// One row of the stage table "ET" as parameters named by its field aliases; ID_D may name the
// contract on input, a successful choice fills every parameter from the chosen row.
class TEtapInfo : public TRecData {
public:
    TEtapInfo() : TRecData(QStringLiteral("ET")) {}
};

// True when the caller must not pass the dataset on to the document search; the partner code
// when a partner filter applies (cfg_Cod1Dog on: G_X and OPLATA rows by COD1, other rows by
// the first of POL@COD1, PLAT@COD1, KORR@COD1 that is not the enterprise itself).
bool ContractPartnerOfRow(TDataSet* dataSet, qint32& partner);
// A contract of the register of the type (type 0: the journal "G_DOG") found by its number or
// chosen (a blank number); options are those of FindDocInRee. True when found or chosen.
bool LookupContract(qint32& type, QString& number, int options, TMasOb* array, TDataSet* dataSet, TField* field,
                    qint32 partner);
// The same after deciding between the currency and the rouble journal (cfg_ValRubDog 0
// asks, 1 currency, 2 rouble, any other value refuses).
bool ChooseContract(qint32& type, QString& number, int options, TMasOb* array, TDataSet* dataSet, TField* field,
                    qint32 partner);
// A stage of the contract: mode 0 chooses, mode 1 checks a typed stage number (stage 0
// passes). True when found or chosen; `params` then holds the stage's row.
bool LookupContractStage(const QString& number, qint32& stage, int mode, TEtapInfo* params, bool silent);
// The same after deciding between the stage journals "ET" and "ETV": a given contract decides
// by the journal it stands in (its identifier in G_DOG or G_DOGV, else its number in G_DOG,
// then in G_DOGV); otherwise cfg_ValRubDog or the question.
bool ChooseContractStage(const QString& number, qint32& stage, int mode, TEtapInfo* params, bool silent);
// The stages of the stage journal's table (of the contract number, and of the stage number in
// mode 1) in a local copy shown for choice; true when a row was chosen or confirmed.
bool ChooseStageInJournal(TTfItem& entry, const QString& number, qint32& stage, int mode, TEtapInfo* params,
                          bool silent);
// The document type of the row whose DOC@ID is `id` in the table of the form; 0 when none.
qint32 JournalDocTypeById(const QString& tfAlias, qint32 id);

// Makes the stage choices of new documents made from a contract (ContractStageSteps) answer
// from the journals.
void InstallContractJournals();
