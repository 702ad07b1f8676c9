#pragma once
// The statements that read and write the settlements journal OPLATA for one inclusion: built
// from the physical names of the working set, every value a bound parameter, the statements
// a loop repeats prepared once per shape. The writer opens no transaction: an inclusion runs
// its statements through RunOplataInclusion, one transaction for the document.

#include "modules/settlements/opl_doks.h"
#include "platform/db/query.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>

// The contract, stage, personnel number and currency code a line gets, as the inclusion
// merged them.
struct TOplHead {
    QString NDogM;
    qint32 NEt = 0;
    QString TabN;
    QString Kod;
};

// What the third slot of a line holds: nothing, another document, the document itself.
enum class TOplThird { Empty, Other, Self };

class TOplataWriter {
public:
    explicit TOplataWriter(TOplDoks& model);
    ~TOplataWriter();
    TOplataWriter(const TOplataWriter&) = delete;
    TOplataWriter& operator=(const TOplataWriter&) = delete;

    // The query that carries the statements; after OpenSearch it holds the lines found.
    TQuery& Query() { return query_; }

    // The statements' texts, one item a line.
    QStringList SearchText() const;
    QStringList DeleteByListText(const QString& list) const;
    QStringList ClearByListText(const QString& list, bool alsoThird) const;
    QStringList RequisitesByListText(const QString& list, bool alsoThird) const;
    // Variants 1 to 5 of the filling of an accompanying document's free line.
    QStringList FillLinkedLineText(int variant) const;
    QStringList PutLinkedText(bool withDOk, bool intoThird) const;
    QStringList ShortenText(TOplThird third) const;
    QStringList AdjustText(bool alsoThird) const;
    QStringList DeleteLineText() const;
    QStringList ClearOwnSlotText() const;
    QStringList InsertAloneText() const;
    QStringList InsertWithLinkedText(bool linkedDOk) const;
    QStringList InsertRemainderText(const TOsnDok& line, bool thirdOther) const;
    QStringList InsertOwnPartText(const TOsnDok& line, TOplThird third, bool withDOk) const;

    // The lines of the main document and of its accompanying documents.
    void OpenSearch();
    // Over the lines of the list (line identifiers joined by commas).
    void DeleteByList(const QString& list);
    void ClearByList(const QString& list, bool alsoThird);
    void RequisitesByList(const QString& list, bool alsoThird);
    // The lines of `third` with their third slot too, then those of `all` not already done
    // (`all` equal to `third` runs once).
    void ClearByLists(const QString& all, const QString& third);
    void RequisitesByLists(const QString& all, const QString& third);
    // Keyed by the line; the amounts are rounded to two decimals.
    void FillLinkedLine(int variant, qint32 ido, Currency rub, Currency val);
    void PutLinked(qint32 ido, const TOplDok& linked, const TOplHead& head, Currency rub, Currency val,
                   const TMDate& dataOk, bool withDOk, bool intoThird);
    void ShortenOwnLine(qint32 ido, Currency rub, Currency val, TOplThird third);
    void AdjustOwnLine(qint32 ido, Currency rub, Currency val, bool alsoThird);
    void DeleteLine(qint32 ido);
    void ClearOwnSlot(qint32 ido);
    void InsertAlone(Currency rub, Currency val);
    void InsertWithLinked(const TOplDok& linked, const TOplHead& head, Currency rub, Currency val,
                          const TMDate& dataOk, bool linkedDOk);
    // The rest of an accompanying document's line taken in part: its second slot (and a third
    // slot holding another document) less what was taken.
    void InsertRemainder(const TOsnDok& line, Currency takenRub, Currency takenVal, bool thirdOther);
    // The part of a free own line given to an accompanying document.
    void InsertOwnPart(const TOsnDok& line, const TOplDok& linked, const TOplHead& head, TOplThird third,
                       Currency rub, Currency val, const TMDate& dataOk, bool withDOk);
    // Ends a loop: the statement it prepared is unprepared.
    void EndLoop();
    // An advance report's statements bind the partner of the line they write, and its
    // shortening the contract and stage of the document the line is given to.
    void SetLineBinds(qint32 cd1, const QString& dog = {}, qint32 etp = 0);

private:
    using TBinds = std::map<QString, QVariant>;
    QString Q(const QString& name) const;
    QString Table() const;
    QString SlotColumns(int slot) const;
    QString HeadColumns() const;
    QString OwnColumns() const;
    bool OwnDOk() const;
    bool InsertThird() const;
    bool LinkedThird() const;
    QString InsertColumns() const;
    QString InsertValues() const;
    QString AccompanyingColumns() const;
    QString AccompanyingParams() const;
    bool WithRate() const;
    // An advance report's requisites carry the partner only with `partner` and the contract
    // and stage only with `contract`, both bound.
    QString OwnRequisites(bool partner = true, bool contract = false) const;
    QString ThirdRequisites() const;
    QString Sums(int slot) const;
    QString Clearing(int slot, bool withDOk) const;
    QString SecondSetting() const;
    QString SecondSettingThird() const;
    static QString CheckedList(const QString& list);

    // The main document's values: identifier, type, number, date, rate, partner, sign,
    // requisites and closing date.
    TBinds DocBinds() const;
    static void AddLinked(TBinds& binds, const TOplDok& linked);
    static void AddHead(TBinds& binds, const TOplHead& head);
    static void AddSums(TBinds& binds, Currency rub, Currency val);
    void Bind(const TBinds& binds);
    // A statement run once, not prepared; it ends a loop's prepared statement.
    void RunOnce(const QStringList& lines, const TBinds& binds);
    // A statement of a loop: prepared when its shape is new.
    void RunLooped(const QStringList& lines, const TBinds& binds);
    void Executed();

    TOplDoks& m_;
    TQuery query_;
    int kind_ = 0;
    QString shape_;  // the text of the statement prepared now; empty when none
    qint32 lineCd1_ = 0, lineEtp_ = 0;
    QString lineDog_;
};

// Runs the writes of one document's inclusion in one transaction of the journal's database:
// a statement the database refuses rolls back everything the inclusion wrote, and the error
// goes on to the caller. `Changed` tells afterwards whether the journal changed.
void RunOplataInclusion(TOplDoks& model, const std::function<void(TOplataWriter&)>& writes);
