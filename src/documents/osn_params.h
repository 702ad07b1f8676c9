#pragma once
// The basis parameters of a document being created on one or several basis documents: their
// type, table, ids and numbers, the share of each basis still to be settled and its settlement
// details, and the link that will tie the new document to them; the settlements check of the
// bases and the confirmation of the link between the two document types.

#include "common/mdate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
class TMasOb;
struct TReeInfo;

namespace OsnText {
inline constexpr char16_t Caption[] = u"Контроль взаиморасчетов";
inline constexpr char16_t Viewing[] = u"Просмотр журнала взаиморасчетов...";
inline constexpr char16_t BadOplata[] = u"Неверная структура таблицы OPLATA";
inline constexpr char16_t OneBasis[] = u"Для документа-основания";
inline constexpr char16_t SomeBases[] = u"Для некоторых из документов-оснований";
// By the new document's settlement kind 1, 2, 3.
inline constexpr const char16_t* Already[] = {u" уже имеются счета", u" уже имеется оплата", u" уже имеется отгрузка"};
inline constexpr char16_t Items[] = u"Формировать документ на остаток суммы\nФормировать документ на всю сумму";
inline constexpr int HelpContext = 107;
inline constexpr char16_t SureOfType[] = u"\n\nВы уверены, что тип документа указан верно?";
inline constexpr char16_t NotYet[] = u"Команда пока недоступна: ";
inline constexpr char16_t RequisitesSource[] = u"Образец или источник реквизитов";
}  // namespace OsnText

// The table alias of the settlements journal.
inline constexpr char16_t kOplataAlias[] = u"OPLATA";
// Amounts whose absolute value is at most this many ten-thousandths count as zero.
inline constexpr qint64 kOsnZeroScaled = 50;
// True when the amount exceeds 0.005 in absolute value, compared in fixed point.
bool OsnAmountCounts(double amount);

// Settlement kinds of document types (SPR_DOK WHERE_OPL).
enum TSettlementKind : int { skDemand = 1, skPayment = 2, skShipment = 3 };
// The OPLATA field suffixes of the kinds 1 to 3: "_D", "_F", "_OT"; empty for any other.
QString SettlementKindSuffix(int kind);
const QStringList& SettlementKindSuffixes();

// Link kinds between a new document and its basis.
enum TOsnLinkKind : quint8 { olNone = 0, olBasis = 1, olAdvance = 2, olAdvanceBreakdown = 3 };

// The share of one basis still to be settled.
class TOsnCoeff {
public:
    double SettledSum = 0;
    double SettledCurSum = 0;
    double SumCoeff = 1.0;
    double CurCoeff = 1.0;
};

// The settlement details of one basis.
class TOplInfo {
public:
    qint32 Cod1 = 0;
    qint32 BasisType = 0;
    qint32 BasisId = 0;
    QString Number;
    QString Control;  // payment direction
    QString Kod;
    TMDate Date;
    double Sum = 0;
    double CurSum = 0;
    double Sum2 = 0;
    double CurSum2 = 0;

    // They differ in basis type, basis id, number, partner code or payment direction.
    static bool Differs(const TOplInfo& a, const TOplInfo& b);
    // The four amounts of the source added to the target's.
    static void AddSums(TOplInfo& target, const TOplInfo& source);
};

// A list of texts, each owning an optional object.
template <class T>
class TOwnedTexts {
public:
    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    const QString& Text(int i) const { return items_[size_t(i)].text; }
    T* Object(int i) const { return items_[size_t(i)].object.get(); }
    // Takes the object over (null leaves the entry without one).
    void SetObject(int i, std::unique_ptr<T> object) { items_[size_t(i)].object = std::move(object); }
    int Add(const QString& text, std::unique_ptr<T> object = nullptr)
    {
        items_.push_back({text, std::move(object)});
        return Count() - 1;
    }
    int IndexOf(const QString& text) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].text == text) return int(i);
        return -1;
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& item : items_) out << item.text;
        return out;
    }
    void Clear() { items_.clear(); }

private:
    struct Item {
        QString text;
        std::unique_ptr<T> object;
    };
    std::vector<Item> items_;
};

// The basis parameters of one document being created; the new document's array reaches them
// through its basis link (TMasOb::Basis).
class TOsnParams {
public:
    TOsnParams() = default;
    ~TOsnParams() { Clear(); }
    TOsnParams(const TOsnParams&) = delete;
    TOsnParams& operator=(const TOsnParams&) = delete;

    // The AKT_VZM mode off, the ids and numbers emptied with their objects; the goods names stay.
    void Clear();
    // The basis parameters of the array, null when it has none.
    static TOsnParams* Of(const TMasOb& array);

    quint8 NewDocument = 0;
    quint8 AktVzmMode = 0;
    quint8 AdvanceMode = 0;
    QString TableAlias;
    QString BasisForms;
    qint32 BasisType = 0;
    qint32 Stage = 0;
    // One entry per basis: the id in decimal, with its coefficients when it has some.
    TOwnedTexts<TOsnCoeff> Ids;
    // Parallel to the ids: the basis number, with its settlement details when it has some.
    TOwnedTexts<TOplInfo> Numbers;
    QStringList GoodsNames;
    QString BasisNumber;
    QString BasisGoodsTable;
    TDataSet* Lines = nullptr;  // not owned
    QString SubTables;
    std::shared_ptr<void> Owned;
    qint32 OpenerExtra = 0;
    void* SaveState = nullptr;
    quint8 LinkKind = olBasis;
};

// Looks in OPLATA for amounts of the bases already covered by documents of the new kind and
// lets the user make the document for the remaining or the whole sum; for the remaining sum
// the settled amounts go into the bases' coefficients. True: stop (cancelled, OPLATA of a
// wrong structure or unreadable); false: go on, also without a description of OPLATA in the
// installation (no settlements are kept there).
bool CheckOsnSettlements(TOsnParams& params, int newKind, int basisKind);

// Returns when the link type of the link kind allows the basis type as master of the new type,
// or the user confirms; otherwise EAbort or the link's error.
void ConfirmDocType(quint8 linkKind, qint32 basisType, qint32 newType);

// The requisites dialog "Образец или источник реквизитов" over the array's basis parameters;
// its outcome byte (2: cancelled).
quint8 ShowRequisitesSource(const TReeInfo& type, TMasOb& array);

// The current row into the record: columns 0..5 basis type, basis id, number, date, sum,
// currency sum; COD1, CONTROL and KOD by field name.
void ReadOsnDocument(TOplInfo& info, TDataSet& dataSet);

// What the document links and the requisites dialog bring; a step not set answers as if there
// were no link type (nothing is asked) and as a requisites dialog not yet available.
struct TOsnParamsSteps {
    // The check mode of the link type of that id; no value when there is no such link type.
    std::function<std::optional<int>(int linkTypeId)> LinkTypeMode;
    // Loads the defined link between the master and the slave type (flag 1): the link error's
    // message, empty when the link is defined; other errors pass.
    std::function<QString(qint32 masterType, qint32 slaveType, int linkTypeId)> LoadDocLink;
    // The requisites dialog: its outcome byte.
    std::function<quint8(const TReeInfo& type, TMasOb& array, TOsnParams* params)> RequisitesDialog;
};
TOsnParamsSteps& OsnParamsSteps();
