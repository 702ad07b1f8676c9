#pragma once
// The movement model that every movement rule shares: the eight operation types, the
// card-linked fields, the tracked fields of a movement row, the card view of a row, the
// module's movement states (one context object), the reflection question, the handler guard
// and the builder of bound SET lists.

#include "platform/db/dataset.h"
#include "platform/db/straight_rows.h"
#include "tables/tbl_info.h"
#include "tables/xtransaction.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <map>
#include <unordered_map>
#include <QHash>
#include <memory>
#include <vector>

class TQuery;
class TMasOb;
class TMoveCardForm;

// --- operation types ---

struct TMoveOperType {
    const char16_t* Text;    // OPER_TYPE
    const char16_t* Phrase;  // the words of the reflection question
};
inline constexpr int kMoveOperTypeCount = 8;
extern const TMoveOperType kMoveOperTypes[kMoveOperTypeCount];

// 0 "ПОСТ" .. 7 "ПЕРЕОЦ"; -1 for any other text (compared trimmed).
int MoveOperTypeIndex(const QString& typeText);

// --- card-linked fields ---

// The movement fields mirrored into the card, positions 1 to 6.
extern const char* const kMoveLinkedFields[6];
// The card fields of each card-linked type (ПОСТ, ВВОД, ВЫБ), position by position.
extern const char* const kCardLinkedFields[3][6];
// True for one of the eighteen card-linked fields; the group's type text goes to `group`.
bool MoveOperGroup(const QString& cardField, QString& group);
// The card form's date, identifier, type and number places of the three types are disabled
// and lose their F7 look-up: they change only through movement rows.
void LockCardOperFields(TMasOb& places);

// --- tracked fields ---

inline constexpr int kTrackedMoveFieldCount = 30;
extern const char* const kTrackedMoveFields[kTrackedMoveFieldCount];
void MarkMoveFieldChanged(const QString& field);
void ResetMoveFieldChanges();

// --- the card view ---

// The field aliases of the records read from one data set, shared by them; a record given
// a field of its own adds it here, so the list only grows.
class TMoveLayout {
public:
    int IndexOf(const QString& alias) const;
    int IndexOf(const char* alias);  // the rules' fixed names, found by their address
    int Add(const QString& alias);
    const QString& AliasAt(int index) const { return aliases_[size_t(index)]; }

private:
    std::vector<QString> aliases_;
    QHash<QString, int> index_;
    std::unordered_map<const void*, int> byName_;
};

// One row of a table by upper-case field alias; dates are QDate, numbers double, texts
// QString, empty values null. A field the row was not read with is absent.
class TMoveRecord {
public:
    TMoveRecord() = default;
    explicit TMoveRecord(std::shared_ptr<TMoveLayout> layout) : layout_(std::move(layout)) {}
    // With room for the layout's first `width` fields, none of them held yet.
    TMoveRecord(std::shared_ptr<TMoveLayout> layout, int width)
        : layout_(std::move(layout)), values_(size_t(width)), present_(size_t(width), 0)
    {
    }

    const QVariant* Find(const QString& alias) const;
    const QVariant* Find(const char* alias) const;
    QVariant Value(const char* alias) const;
    QVariant& operator[](const QString& alias);
    // Positions in the layout, for walking the fields the record holds.
    int Slots() const { return int(values_.size()); }
    bool Holds(int slot) const { return present_[size_t(slot)] != 0; }
    const QVariant& At(int slot) const { return values_[size_t(slot)]; }
    const QString& AliasAt(int slot) const { return layout_->AliasAt(slot); }
    // Set while reading: the value of the layout's slot.
    void Put(int slot, QVariant value);
    const TMoveLayout* Layout() const { return layout_.get(); }
    const std::shared_ptr<TMoveLayout>& SharedLayout() const { return layout_; }

private:
    std::shared_ptr<TMoveLayout> layout_;
    std::vector<QVariant> values_;
    std::vector<char> present_;
};

// What the rules know of the card of a row: the card's OC_NOM row and its movement rows in
// operation-date order, read through bound queries, or, when the view is handed the open card
// form, from that form's working table and movement data set.
class TNomStruct {
public:
    TNomStruct() = default;
    TNomStruct(const TNomStruct&) = delete;
    TNomStruct& operator=(const TNomStruct&) = delete;

    // Reads the rows of the card `cod` (without the row `id` while a delete is in progress)
    // and the card: those of the card form `form` once its working table and movement grid
    // stand (null: no card form is open), else the database's. A failure is shown and answers
    // false; a missing card names `inw`.
    bool Open(const TTblInfo& moveInfo, int cod, int id, const QString& inw, TMoveCardForm* form);
    // The rows read again (after they were rewritten).
    void ReloadMoves();

    // The movement table's description as the view was opened with it (a copy shared by the
    // views opened with a description alike in what the rules read of it), and the card
    // table's as the dictionary gave it then (shared by the views while the dictionary stays
    // the same).
    const TTblInfo& MoveInfo() const { return moveInfo_ ? *moveInfo_ : kNoInfo; }
    const TTblInfo& NomInfo() const { return nomInfo_ ? *nomInfo_ : kNoInfo; }
    // The same descriptions as shared copies (null before the view opened), for what is made
    // once per description and kept while the copy lives.
    const std::shared_ptr<const TTblInfo>& SharedMoveInfo() const { return moveInfo_; }
    const std::shared_ptr<const TTblInfo>& SharedNomInfo() const { return nomInfo_; }
    std::vector<TMoveRecord> Moves;
    TMoveRecord Card;
    int Cod = 0;
    bool HasCard = false;
    bool Ok = false;
    // The card form's data sets and places while the view stands on them (not owned).
    bool FormMode = false;
    TMoveCardForm* Form = nullptr;
    TDataSet* MoveSet = nullptr;
    TDataSet* CardSet = nullptr;
    TMasOb* Places = nullptr;

private:
    static const TTblInfo kNoInfo;
    std::shared_ptr<const TTblInfo> moveInfo_;
    std::shared_ptr<const TTblInfo> nomInfo_;
    int skipId_ = 0;
};

// A card row its caller has just read inside the transaction it holds open, offered to the
// card views opened while the offer lasts, so that they do not read the card again. A view
// takes it only on SQLite while that same transaction is open (no other connection writes
// meanwhile), the connection has written no row of the card's table and changed no structure
// since the read (a trigger of a row posted meanwhile would have), and for that card alone;
// otherwise it reads the card as always. The data set stays open on the row while the offer
// lasts.
class TCardOffer {
public:
    TCardOffer(TDataSet& card, const TTblInfo& cardInfo, int cod);
    // No offer yet (see ReadStraight).
    TCardOffer();
    ~TCardOffer();
    TCardOffer(const TCardOffer&) = delete;
    TCardOffer& operator=(const TCardOffer&) = delete;

    // Reads the card `cod` of `cardInfo`'s table straight from the engine as the card views
    // read it inside a transaction (TStraightRows), once they have read it through a data set,
    // and offers the card views that record: `take` gets the reader (its columns) and the
    // card's values as a data set's cells would hold them, and answers false for values it
    // does not read. False, with nothing offered, where the card is to be read through a data set
    // (nothing learned yet, anything changed, no such card or more than one, a value not read).
    bool ReadStraight(const TTblInfo& cardInfo, int cod,
                      const std::function<bool(const TStraightRows&, const QVariant*)>& take);
    // The offered row when it still stands for the card `cod` of that table; null otherwise
    // (also for a card offered as its record).
    TDataSet* Take(const TTblInfo& cardInfo, int cod) const;
    // The same for a card read straight, for a view reading with the card's description
    // `description` (the record is made by the copy it was read with).
    const TMoveRecord* TakeRecord(const TTblInfo& cardInfo, int cod, const TTblInfo* description) const;

private:
    // Notes the connection's state the offer stands on, and offers it.
    void Offer(const TTblInfo& cardInfo);
    bool Stands(const TTblInfo& cardInfo, int cod) const;
    TDataSet* card_ = nullptr;
    std::optional<TMoveRecord> record_;
    std::shared_ptr<const TTblInfo> recordDescription_;
    bool offered_ = false;
    class TDatabase* db_ = nullptr;
    QString table_;
    int cod_ = 0;
    quint64 transaction_ = 0;
    quint64 schema_ = 0;
    quint64 writes_ = 0;
    const TCardOffer* previous_ = nullptr;
};

// --- module states ---

struct TMoveEditState {
    bool Stored = false;
    qint8 TypeIndex = -1;
    bool Closing = false;
    bool ShowAsNew = false;
    bool BasisChanged = false;
    bool BasisChosen = false;
    bool StoredFromCard = false;
};

// The twelve carried positions (re-chaining) and the snapshot of a deleted row.
inline constexpr int kCarriedCount = 12;
extern const char* const kCarriedFields[kCarriedCount];

struct TMoveRuleState {
    // 0 idle, 1 changes go to the card without asking, 2 the after-save work of a deletion,
    // 3 nothing goes to the card.
    quint8 RuleState = 0;
    bool Deleting = false;
    std::unique_ptr<TNomStruct> CardView;
    bool RevalSource = false;
    std::array<QVariant, kCarriedCount> Snapshot;
    QDate DeletedDate;  // null: an empty date
    QString DeletedType;
};

// The module's movement context: one for the program, reached through GetMoveContext.
struct TMoveContext {
    TMoveEditState Edit;
    TMoveRuleState Rule;
    std::array<bool, kTrackedMoveFieldCount> Changed{};
    // Called before each row or card statement of a rewrite (tests inject failures here).
    std::function<void(const QString& table, int key)> BeforeWrite;
    // Set when a rewrite failed (shown, rolled back): the save it belongs to is undone.
    bool WriteFailed = false;
    // A save's or deletion's after-save work is running.
    bool Busy = false;
    // The transaction of a deletion, from its check to its after-save work.
    std::unique_ptr<TXTransaction> DeleteTx;
    // The card row offered to the card views (see TCardOffer); null without one.
    const TCardOffer* CardOffer = nullptr;
    // Resets the rule state as after every after-save run.
    void EndRun();
};
TMoveContext& GetMoveContext();
// While it lives, what the movement rules write for the card form `form` counts as a change
// coming from the card (a change of the card carried into its movements); the mark goes with
// it. No card form, no mark.
class TMoveFromCardScope {
public:
    explicit TMoveFromCardScope(TMoveCardForm* form);
    ~TMoveFromCardScope();
    TMoveFromCardScope(const TMoveFromCardScope&) = delete;
    TMoveFromCardScope& operator=(const TMoveFromCardScope&) = delete;

private:
    TMoveCardForm* form_;
};

// --- the card's dependent values (filled by the card form) ---

// After a card field was written: recalculates the card fields that depend on it.
void CardChangesToMoves(TMoveRecord& card, const TTblInfo& cardInfo, const QString& fieldAlias);
// For the card of the open card form: the card's sums become its reference values.
void RememberCardSums(const TMoveRecord& card);

// --- reflection question ---

// Whether a change of a row of that type goes to the card (settings, question); a change the
// card form `form` carries into its movements goes without the question.
bool ShouldReflectMove(const QString& typeText, const TMoveCardForm* form);
// The yes/no question; true on Yes.
bool AskReflectMoveChange(int typeIndex, bool intoMoveTable);

// --- handler guard ---

// Takes a data set's AfterPost, BeforeDelete and AfterDelete away for its lifetime.
class TMoveHandlers {
public:
    explicit TMoveHandlers(TDataSet& dataSet);
    ~TMoveHandlers();
    TMoveHandlers(const TMoveHandlers&) = delete;
    TMoveHandlers& operator=(const TMoveHandlers&) = delete;

private:
    TDataSetNotify afterPost_, beforeDelete_, afterDelete_;
    TDataSet& dataSet_;
};

// --- SET lists ---

// A value bound to a statement's parameter, typed by its field.
struct TBoundValue {
    QString Name;
    int Kind = 0;  // TblKind
    QVariant Value;
};
// Appends "<quoted field> = :pN" to `statement` (", " between pairs) and the typed value to
// `binds`: a blank value is 0 for a number, "" for a string and NULL for others.
void AppendSetPair(const TTblField& field, int serverKind, const QVariant& value, QString& statement,
                   std::vector<TBoundValue>& binds);
// The value a blank takes when written by a statement into a field of that kind.
QVariant BlankForKind(int kind, const QVariant& value);
// Binds the values to the query's parameters of the same names.
void BindValues(TQuery& query, const std::vector<TBoundValue>& binds);
// Gives a parameter a value as BindValues does, typed by the field's kind.
void SetBoundParam(class TParam& param, int kind, const QVariant& value);

// Blank: null, or a text that trims to empty.
bool IsBlankValue(const QVariant& value);
// The record's field as text (empty for null), trimmed on the right.
QString RecordText(const TMoveRecord& record, const char* alias);
// The described fields of the data set's current row.
void ReadMoveRecord(TDataSet& dataSet, const TTblInfo& info, TMoveRecord& out);
// The alias as a text made once for the program (the rules' field names).
const QString& MoveName(const char* alias);
double RecordNumber(const TMoveRecord& record, const char* alias);
