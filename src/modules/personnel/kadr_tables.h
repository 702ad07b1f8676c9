#pragma once
// What the deletion of a card and the change of its number share over the subordinate
// tables: the condition on the number fields, statement names, the wait message and the
// conditions of the settings evaluated on a row.

#include <QString>

#include <memory>

class TDataSet;
class TEvaluate;
class TTblInfo;

// A refusal found on the way: its message is shown or raised by the caller.
struct TKadrRefusal {
    QString Message;
};

// How the condition is built from the field-alias setting.
enum class TKadrFields {
    Strict,          // a missing field names the alias, a field shorter than the number refuses
    StrictWhole,     // as Strict, a missing field naming the whole setting
    PassMissing,     // missing fields passed over, sizes not compared
};

// "F1=:tabn OR F2=:tabn" over the fields of the setting; may raise TKadrRefusal.
QString KadrNumberCondition(const QString& alias, const TTblInfo& info, const QString& setting,
                            const QString& number, TKadrFields mode);
// The table's physical name as a statement names it.
QString KadrTableName(const TTblInfo& info);
bool KadrSameDatabase(const QString& a, const QString& b);

// The condition of a setting on the current rows of the card (as KADRY) and of the
// subordinate table (as its alias): ИСТИНА and ЛОЖЬ without evaluating, any other text as a
// formula with a logical result ("Тип выражения должен быть логический!" otherwise).
// One evaluator serves every row of the table: the formula is read once and calculated again
// on each current row.
class TKadrCondition {
public:
    TKadrCondition(const QString& condition, TDataSet& card, TDataSet& rows, const QString& alias);
    ~TKadrCondition();
    TKadrCondition(const TKadrCondition&) = delete;
    TKadrCondition& operator=(const TKadrCondition&) = delete;
    bool Holds();

private:
    QString condition_;
    std::unique_ptr<TEvaluate> ev_;
};

// The wait message pushed for an operation, popped however it ends.
class TKadrWait {
public:
    explicit TKadrWait(const QString& text);
    ~TKadrWait();
    TKadrWait(const TKadrWait&) = delete;
    TKadrWait& operator=(const TKadrWait&) = delete;
};
