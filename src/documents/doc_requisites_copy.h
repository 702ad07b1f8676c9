#pragma once
// The requisites a new document takes from elsewhere: the enterprise's own partner, cash
// account and accountable-persons account, the question which references to documents that
// are usually not borrowed a copied document keeps, and the advance part of an advance report
// filled from its source documents. Also the small tables the requisites dialog looks up:
// the settlement roles' texts, the settlements-journal queries by role pair, and the partner
// condition of a register look-up.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDataSet;
class TMasOb;
class TMesto;
class TOsnParams;
class TTblInfo;
class TXTable;
struct TReeInfo;

namespace RequisitesText {
inline constexpr char16_t TransferCaption[] = u"Перенос реквизитов";
inline constexpr char16_t TransferPrompt[] =
    u"В исходном документе есть ссылки на\nдокументы, обычно не заимствуемые.\nУкажите, какие следует перенести:";
inline constexpr char16_t Continue[] = u"Продолжить";
inline constexpr char16_t Cancel[] = u"Отмена";
// %1: the type code.
inline constexpr char16_t AccountsClash[] = u"Счет кассы и счет подотчетных лиц типа документа %1 попадают в одно поле";
inline constexpr char16_t Number[] = u" № ";
inline constexpr char16_t Numbers[] = u" №№ ";
inline constexpr char16_t InRow[] = u"В выбранной строке ";
inline constexpr char16_t InOneOfRows[] = u"В одной из выбранных строк ";
inline constexpr char16_t RowNoType[] = u"не указан тип документа-основания";
inline constexpr char16_t RowNoNumber[] = u"не указан номер документа-основания";
inline constexpr char16_t RowsOfTypes[] = u"Не допускается выбирать несколько строк,\nв которых указаны разные типы докуменов";
inline constexpr char16_t RowNotFromRegister[] = u"документ введен не из реестра";
}  // namespace RequisitesText

// One kind of document reference a source document may carry: its title and the names of its
// type, number, id and date places.
struct TDokList {
    TDokList(QString title, QString type, QString nom, QString id, QString date)
        : Title(std::move(title)), Type(std::move(type)), Nom(std::move(nom)), Id(std::move(id)), Date(std::move(date))
    {
    }
    QString Title, Type, Nom, Id, Date;
};
// The four references, in the order they are offered.
const std::vector<TDokList>& DokLists();

// One reference offered in the transfer question: the places of one DokLists entry in the new
// document's array (any may be absent; not owned).
class TDokItem {
public:
    TDokItem(TMesto* type, TMesto* nom, TMesto* id, TMesto* date) : Type(type), Nom(nom), Id(id), Date(date) {}
    // Every place that exists emptied (type and id 0, number empty, date null), controls told.
    void Empty() const;
    TMesto* Type;
    TMesto* Nom;
    TMesto* Id;
    TMesto* Date;
};

// The text appended to "документы" for a settlement role 0..3 (4 counts as 1).
QString OplRoleName(int role);
// The settlement role of a WHERE_OPL value: 4 counts as 1, anything outside 1..3 is 0.
int OplRole(int whereOpl);
// The settlements-journal query that lists the documents of the source role for a document of
// the current role; empty for a pair that has none.
QString OplataQueryName(int currentRole, int sourceRole);
// The store of the settlements journal's queries.
inline constexpr char kOplataQueryStore[] = "QUEROPL.DAT";

// The windows of these steps, installed by the document forms. Without one the transfer
// question answers as cancelled.
struct TDocRequisitesWindows {
    // The check list of the titles, all unchecked: the states chosen with "Продолжить", none
    // for "Отмена" or a closed window.
    std::function<std::optional<std::vector<bool>>(const QString& caption, const QString& prompt,
                                                   const QStringList& titles)>
        AskTransfer;
};
TDocRequisitesWindows& DocRequisitesWindows();

// The stage of a contract chosen as a source, from the contract journal's work; without its
// steps no stage is chosen.
struct TContractStageSteps {
    // The stage of a rouble contract (G_DOG): true with its number when one was chosen.
    std::function<bool(const QString& contract, qint32& stage)> LookupContractStage;
    // The same over the rouble or the currency journal (G_DOGV).
    std::function<bool(const QString& contract, qint32& stage)> ChooseContractStage;
    // The chosen stage's comments and sums into the new document.
    std::function<void(const QString& contract, qint32 stage, TMasOb& places)> JoinCommParams;
};
TContractStageSteps& ContractStageSteps();

// The step behind the new documents' CopyDocRequisites (doc_new.h), installed at start-up.
// Completes the new document: mode 3 (after a source's places were copied in) asks which of
// the references of DokLists the document keeps and empties the others; modes 0 and 2 fill the
// enterprise's own partner into POL (CONTROL "+") or PLAT. Every mode then writes the cash
// account (WHERE_KAS) and the accountable-persons account (WHERE_CH71) into DOC@V_DBT or
// DOC@C_KRT: modes below 3 overwrite, mode 3 fills only a blank place. False when the partner
// check refused or the question was cancelled.
bool FillDocRequisites(const TReeInfo& type, TMasOb& places, int mode);
// Installs it as the new documents' requisites copy.
void InstallDocRequisitesCopy();

// The advance part of an advance report (AVOT@DOPL_02 ... with their sums, AVOT@SUM_AV,
// AVOT@SUM_AVAL) from one source (its places) or, with several numbers in the params, from
// their settlement records.
void CopyAvotRequisites(TMasOb& target, TMasOb& source, const QString& sourceTypeName, TOsnParams* params);

// The partner condition of a register look-up: the fields bound to KORR@COD1, PLAT@COD1 and
// POL@COD1 that the description has, in that order (their physical names).
QStringList PartnerConditionFields(const TTblInfo& info);
// The condition "F1 = p OR F2 = p ..." over those fields with the names quoted for the table's
// server and the code as a number; empty without fields.
QString PartnerConditionSql(const TTblInfo& info, const QStringList& fields, qint32 partner);
// Restricts the table's own reading to the partner's documents: a record filter that the
// server also receives as its exact condition, so no copy of the rows is made.
void RestrictToPartner(TXTable& table, const QStringList& fields, qint32 partner);

// What the journal look-up takes of the marked rows (columns 0 type, 1 id, 2 number).
struct TOplataChoice {
    QString Error;       // the reason the window stays open; empty when taken
    qint32 Type = 0;     // the common type (0 in act mode once two rows differ)
    QString NumbersText;  // the numbers, a line each
    QString IdsText;      // the ids, a line each
    QString Display;      // the trimmed numbers joined by ", "
    qint32 FirstId = 0;
    int Count = 0;        // documents taken
};
// Reads the marked rows of the journal's data set from its first row (`marked` answers for the
// current row; the scan stops after the last of `markedCount`). In act mode every row becomes
// a settlement record in the params' numbers, rows of one document merged; otherwise the rows
// must be of one type and come from a register.
TOplataChoice CollectOplataRows(TDataSet& rows, const std::function<bool()>& marked, int markedCount, bool actMode,
                                TOsnParams& params);
