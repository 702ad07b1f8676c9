#pragma once
// The settlements journal OPLATA as the inclusion sees it: a document with its requisites
// (`TOplDok`), a journal line seen from one of its documents (`TOsnDok`), the working set of
// one inclusion (`TOplDoks`) with the journal's physical names, and the record of a mass run.

#include "common/mdate.h"
#include "platform/base/currency.h"
#include "tables/tbl_info.h"

#include <QString>

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDelProv;
class TMasOb;
class TQueryInfo;
class TWaitBox;
struct TReeInfo;

// The slots of a journal line in their order: demand, payment, shipment.
enum TOplSlot : int { osD = 0, osF = 1, osOT = 2 };
// Payment directions: the partner pays (CONTROL "+") or the own enterprise pays ("-").
enum TOplDirection : int { odUnknown = 0, odPartnerPays = 1, odWePay = 2 };

// Money in fixed point: amounts equal within 0.005, a rate zero below 0.00005.
namespace OplMoney {
// |a| above 0.005.
bool Counts(Currency a);
// |a| below 0.005.
inline bool IsZero(Currency a) { return a.Scaled < 50 && a.Scaled > -50; }
// Rounded to two decimals, a half away from zero.
Currency Round2(Currency a);
// a / b rounded to four (rate) or two decimals, a half away from zero; b must not be zero.
Currency DivRound4(Currency a, Currency b);
Currency DivRound2(Currency a, Currency b);
// a × b rounded to two decimals, a half away from zero.
Currency MulRound2(Currency a, Currency b);
inline Currency Min(Currency a, Currency b) { return b < a ? b : a; }
}  // namespace OplMoney

// A list of owned objects under their keys, in the order they came.
template <class T>
class TOplList {
public:
    T* Find(const QString& key) const
    {
        for (const auto& [k, v] : items_)
            if (k == key) return v.get();
        return nullptr;
    }
    T* Add(const QString& key, std::unique_ptr<T> item)
    {
        items_.emplace_back(key, std::move(item));
        return items_.back().second.get();
    }
    // The object under the key replaced by `item`; the old one is freed.
    void Replace(const QString& key, std::unique_ptr<T> item)
    {
        for (auto& [k, v] : items_)
            if (k == key) v = std::move(item);
    }
    int Count() const { return int(items_.size()); }
    const QString& Key(int i) const { return items_[size_t(i)].first; }
    T* Item(int i) const { return items_[size_t(i)].second.get(); }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> items_;
};

// One document as the journal sees it.
class TOplDok {
public:
    explicit TOplDok(bool partial) : Partial(partial) {}

    qint32 Tip = 0;
    qint32 Id = 0;  // below 1: the document has none
    qint32 Cod1 = 0;
    qint32 NEt = 0;
    qint32 Nom = 0;  // the business operation of its posting, 0 when not posted
    QString NomD, NDogM, ValCod, TypeName, Key;
    TMDate DataD, DOk;
    Currency Sum, SumV, Kurs;
    Currency SumLinked, SumVLinked;
    Currency SumForeign, SumVForeign;
    Currency SumFree, SumVFree;
    qint32 OsnId = 0, OsnType = 0;
    QString OsnNum;
    QString TabN;
    bool Partial = false;

    // The requisites from the common places of the document's record; absent places give
    // their defaults.
    void LoadFromMasOb(const TReeInfo& type, int direction, TMasOb& places);
    // "Tip;Id" for a document with an identifier, else "Tip;Cod1;NomD".
    void MakeKey();
};

// One line of OPLATA seen from one of its documents: its own slot aside, the second and the
// third slot in the order the working set gives them.
class TOsnDok {
public:
    TOplDok* Dok = nullptr;  // not owned
    qint32 OwnNomp = 0;
    qint32 Tip2 = 0, Id2 = 0, Nomp2 = 0;
    QString Nom2;
    Currency Sum2, SumV2, Kurs2;
    TMDate Data2;
    bool AlsoThird = false;
    qint32 Tip3 = 0, Id3 = 0, Nomp3 = 0;
    QString Nom3;
    Currency Sum3, SumV3, Kurs3;
    TMDate Data3;
    TMDate DOk;
    QString Kod, NDogM, TabN;
    qint32 NEt = 0, Cod1 = 0, LineId = 0;
    bool Used = false;
};

// The record of a mass inclusion or exclusion, passed to each document's run.
struct TMasOplatOpts {
    bool OplataChanged = false;
    bool ChooseFree = false;
    bool FixRequisites = false;
    bool Exclusion = false;
    bool FixBasis = false;
    bool StopAll = false;
    int SkippedByOperator = 0;
    int SkippedPosted = 0;
    int AlreadyDone = 0;
    int AvansFromRegister = 0;
};

// A document of kind `added` may go with a main document of kind `main`.
bool OplKindsCompatible(int added, int main);
// " оплаты", " отгрузки" or "-требование" for the kind.
QString OplKindText(int kind);

// The working set of one inclusion: the main document, the documents included with it, the
// journal lines that concern them and the physical names of OPLATA.
class TOplDoks {
public:
    TOplDoks(int kind, int direction, int partnerCode);
    virtual ~TOplDoks();
    TOplDoks(const TOplDoks&) = delete;
    TOplDoks& operator=(const TOplDoks&) = delete;

    int Kind = 0;
    int Direction = 0;
    int PartnerCode = 0;
    int LinkedKind = 0;
    int OwnSlot = 0, SecondSlot = 0, ThirdSlot = 0;
    std::unique_ptr<TOplDok> MainDok;
    std::unique_ptr<TOplList<TOplDok>> LinkedDoks;  // created on first use
    TOplList<TOsnDok> OwnLines;
    TOplList<TOsnDok> OtherLines;
    TTblInfo TblInfo;
    bool Changed = false;
    // An advance report (TAvansOplat): found by its key alone, its documents searched in the
    // third slot too, each line's partner bound by the statement, and the sign of the run
    // (empty: by the direction).
    bool AvansReport = false;
    QString Sign;

    // Physical names.
    QString NameId, NameCod1, NameControl, NameKod, NameDOk, NameNDogM, NameNEt;
    QString NameIdX[3], NameTip[3], NameNom[3], NameData[3], NameNomp[3], NameSum[3], NameKurs[3], NameSumV[3];
    QString NameTabN;

    QString KindText;
    QString BlankCaption;
    TQueryInfo* BlankQuery = nullptr;  // belongs to the query store
    bool AllPartners = false;

    // Reads the description of OPLATA and takes the physical names of its 32 fields; a
    // missing one is told ("Неверная структура таблицы OPLATA") and gives false. A table
    // the dictionary does not know raises the dictionary's error.
    bool CheckStructure(TWaitBox* wait);
    void SetSlots();
    // The document as the main one or as an accompanying one; false when it does not fit.
    bool AddDocument(const TReeInfo& type, TMasOb& places, bool partial);
    // Frees the accompanying documents and drops their list.
    void ClearLinked() { LinkedDoks.reset(); }
    template <class T>
    static void ClearList(TOplList<T>& list) { list.Clear(); }

    // Whether the document leaves the journal (bit 1: exclude it, after deleting the postings
    // still listed) and whether the caller's operation goes on (bit 2): 0 to 3. `mode` is the
    // caller's: -1 deletion from the register, -2 exclusion, -3 cancellation of the posting;
    // `postings` the operation numbers of the document's posted lines, emptied when they are
    // to stay. Shows its own messages and never raises but the silent abort.
    int AskExclusion(bool found, int mode, QStringList& postings, TWaitBox* wait, const QString& caption,
                     TMasOplatOpts* mass);
    // Brings the journal into line with the document (`mode` 0 and above), removes it (-1 to -3,
    // decided by AskExclusion) or only tells whether it is there (-4). All writes of one call are
    // one transaction: a database error rolls them back, is shown once and gives false. True when
    // the document was found (-4), when the removal says so, or when the journal was written.
    // A document that names no accompanying documents is offered the free documents of the
    // journal when its type allows it; the lines are then sorted again under the slots of the
    // documents picked.
    bool IncludeDocument(const TReeInfo& type, TWaitBox* wait, int mode, TMasOplatOpts* mass);
    // Removes one posting of the document; 2 when it was refused or cancelled.
    using TPostingRemover = std::function<int(TDelProv& prov, TWaitBox* wait)>;
    // Deletes the listed postings one by one; at a refusal the loop stops, the marks of the
    // postings deleted before it are cleared in the journal, and the result is false. Each
    // posting keeps its own transactions and locks: the caller runs this before the
    // inclusion's transaction of the journal.
    bool DeletePostings(const QStringList& postings, bool alsoThird, TWaitBox* wait, const TPostingRemover& remover = {});
    // The remover IncludeDocument hands DeletePostings; unset: the posting's own deletion.
    TPostingRemover PostingRemover;
    // The numbers DeletePostings deleted, joined by commas.
    QString DeletedPostings;

    // The free lines of the journal offered for the inclusion of a main document that brings no
    // accompanying documents: the number of lines taken (above 0), 0 when none was taken
    // (`message` says why), -1 when the kind has no free lines, the query is missing or does
    // not open, or the window ended otherwise than by OK or Cancel.
    int ChooseBlanks(QString& message, TWaitBox* wait);
    // The chosen rows of the free-lines query taken: each line into `OtherLines`, the document
    // of its second slot into `LinkedDoks`. A row of a type that does not fit fails the whole
    // choice. The count of lines taken; `message` as ChooseBlanks gives it, without its ending.
    int TakeBlanks(const std::vector<QVariantMap>& rows, QString& message);
    // The free-lines query's parameters: CTR the direction sign, CD1 the partner (0: all).
    void SetBlanksParams(class TQuery& query) const;
    // The caption of the free-lines window and the caption and hint of its partners button.
    QString BlanksCaption() const;
    QString BlanksButtonCaption() const;
    QString BlanksButtonHint() const;

    // The direction sign of the journal's CONTROL.
    QString ControlSign() const
    {
        if (!Sign.isEmpty()) return Sign;
        return Direction == odPartnerPays ? QStringLiteral("+") : QStringLiteral("-");
    }

private:
    // Adds or merges a read document under its key.
    void PutLinked(std::unique_ptr<TOplDok> n);
};

// The free-lines query of a main document's kind: "BLANK_CHETS", "BLANK_PLATS",
// "BLANK_GRUZS"; empty for a kind without free lines.
QString BlanksQueryName(int kind);
// The free-lines window: shows the query's rows (its parameters set by SetBlanksParams, again
// whenever the operator switches between one partner and all), lets the operator mark rows,
// and gives the chosen rows (column name in capitals → value): mrOk with them, mrCancel, or
// -1 when the query did not open or the window was aborted. The forms register it.
using TBlanksWindow = std::function<int(TOplDoks& set, TQueryInfo& query, std::vector<QVariantMap>& chosen)>;
TBlanksWindow SetBlanksWindow(TBlanksWindow window);

// The text with each of the two further texts that is not blank appended, after a comma when
// the text so far is not blank.
QString JoinCommaList(const QString& text, const QString& first, const QString& second = QString());
