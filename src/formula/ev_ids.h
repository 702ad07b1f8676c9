#pragma once
// Identifier sets and identifiers of the formula language: the evaluator asks its sets in
// turn for a name and calls the identifier that answers. TEvIdsBF is the in-memory set that
// units fill at start-up; EvFuncList is the registry of sets that every new evaluator receives.

#include "formula/ansi_bytes.h"
#include "formula/number_value.h"
#include "common/tlist.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class TEvaluate;
class TEvId;
class TField;
class TEvIds;

// A search key: the name in upper case, so that look-ups ignore letter case.
class TEvSId {
public:
    TEvSId() = default;
    TEvSId(const QString& text);
    TEvSId(const char16_t* text) : TEvSId(QString::fromUtf16(text)) {}

    const QString& Text() const { return text_; }
    bool IsEmpty() const { return text_.isEmpty(); }

private:
    QString text_;
};

// Where the formula constructor shows an identifier.
struct TEvGroup {
    enum : quint8 { Strings = 0, Numbers = 1, Dates = 2, Logicals = 3, Other = 4 };

    TEvGroup() = default;
    TEvGroup(quint8 kind, QString caption = QString(), qint32 number = 0)
        : Kind(kind), Caption(std::move(caption)), Number(number) {}

    quint8 Kind = Other;
    QString Caption;
    qint32 Number = 0;
};

// One parameter of a function identifier.
struct TEvCallArg {
    enum : quint8 { MayOmit = 1, MayStar = 2 };

    TEvCallArg() = default;
    TEvCallArg(quint8 type, quint8 flags) : Type(type), Flags(flags) {}
    TEvCallArg(quint8 type, QString defaultText, quint8 flags)
        : Type(type), Default(std::move(defaultText)), Flags(flags) {}

    quint8 Type = evtNone;  // 7 accepts any type
    QString Default;        // a formula calculated when the argument is left out
    quint8 Flags = 0;
};

// The arguments of one call, in source order, with the called identifier and the caller.
struct TEvCallArgs {
    TEvCallArgs(int count, TEvId* id, TEvaluate* evaluator)
        : Args(static_cast<std::size_t>(count)), Id(id), Evaluator(evaluator) {}

    int Count() const { return static_cast<int>(Args.size()); }
    const Calc_Value& Arg(int i) const { return Args[static_cast<std::size_t>(i)]; }
    Calc_Value& Arg(int i) { return Args[static_cast<std::size_t>(i)]; }

    std::vector<Calc_Value> Args;
    TEvId* Id;
    TEvaluate* Evaluator;
};

class TEvId {
public:
    virtual ~TEvId() = default;
    TEvId(const TEvId&) = delete;
    TEvId& operator=(const TEvId&) = delete;

    virtual TEvSId LocalName() const = 0;
    virtual TEvSId LatinName() const = 0;
    virtual QString Caption() const = 0;
    virtual TEvGroup Group() const = 0;
    virtual int ArgCount() const = 0;
    virtual void AddArg(const TEvCallArg& arg) = 0;
    virtual TEvCallArg Arg(int i) const = 0;
    // `depth` is the nesting depth for any evaluator the identifier creates; `evaluator`
    // may be null.
    virtual Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) = 0;
    // A call whose arguments are plain numbers (each at its position in the caller's text)
    // made on a road of the identifier's own, without an argument record: the value Calc
    // would give, held by the identifier until its next call; null, with nothing done, when
    // the identifier has no such road for this call. Errors are thrown as Calc throws them.
    virtual const Number_Value* CalcNumbers(const double* args, const int* positions, int count, int depth,
                                            TEvaluate* evaluator)
    {
        (void)args, (void)positions, (void)count, (void)depth, (void)evaluator;
        return nullptr;
    }
    virtual quint8 ResultType() const = 0;
    virtual bool IsHidden() const { return false; }
    // The data set field whose value the identifier gives as the field reads it, once known.
    virtual TField* ReadsField() const { return nullptr; }

    const QString& GetHelpKey() const { return helpKey_; }
    void SetHelpKey(const QString& key);
    // The local name, or the Latin one when there is no local name.
    QString DisplayName() const;

    TEvIds* Owner() const { return owner_; }

protected:
    TEvId() = default;

private:
    friend class TEvIds;
    QString helpKey_;
    TEvIds* owner_ = nullptr;
};

class TEvIds {
public:
    // Extra data a user of the set hangs on it; deleted with the set.
    class TEvIdsInfo {
    public:
        virtual ~TEvIdsInfo() = default;
    };

    // The name text is accepted for the callers' sake and not kept: an evaluator names the
    // set when it is added without a name.
    TEvIds(const QString& name, QString caption, std::unique_ptr<TEvIdsInfo> info = nullptr);
    virtual ~TEvIds() = default;
    TEvIds(const TEvIds&) = delete;
    TEvIds& operator=(const TEvIds&) = delete;

    // True when the identifiers the set hands out are fresh objects the caller releases.
    virtual bool IdsAreTemporary() const = 0;
    // Positions the walk on the first identifier and returns it; null for an empty set.
    virtual TEvId* First() = 0;
    // The identifier at the walk position, then one further; null at the end.
    virtual TEvId* Next() = 0;
    // Called at the start of an evaluator's first compilation.
    virtual void Reset() {}
    // Sets are searched in ascending priority.
    virtual qint16 Priority() const { return 0; }
    virtual TEvId* Lookup(const TEvSId& key) = 0;

    // The set takes the identifier; returns it.
    TEvId* AddId(std::unique_ptr<TEvId> id);
    TEvId* Find(const TEvSId& key);
    TEvId* FindFirst();
    TEvId* FindNext();
    TEvId* Current() const { return current_; }
    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    const QString& GetCaption() const { return caption_; }
    TEvIdsInfo* Info() const { return info_.get(); }
    // Deletes an identifier handed out by a set of temporary identifiers; others stay.
    void ReleaseId(TEvId* id);

protected:
    // Enters an identifier whose owner is already this set into the lookup structures.
    virtual void OnAddId(std::unique_ptr<TEvId> id) = 0;

private:
    TEvId* current_ = nullptr;
    QString name_;
    QString caption_;
    std::unique_ptr<TEvIdsInfo> info_;
};

// The in-memory set: owns its identifiers, finds them by Latin or local name.
class TEvIdsBF : public TEvIds {
public:
    TEvIdsBF(const QString& name, QString caption);

    bool IdsAreTemporary() const override { return false; }
    TEvId* First() override;
    TEvId* Next() override;
    TEvId* Lookup(const TEvSId& key) override;

protected:
    void OnAddId(std::unique_ptr<TEvId> id) override;

private:
    using TMap = std::map<QString, TEvId*, AnsiBytesLess>;
    std::vector<std::unique_ptr<TEvId>> owned_;
    TMap main_;
    TMap local_;
    TMap::const_iterator walk_ = main_.end();
};

// An identifier that keeps its own names, parameters, result type, caption and group.
class TEvIdDescribed : public TEvId {
public:
    TEvSId LocalName() const override { return localName_; }
    TEvSId LatinName() const override { return latinName_; }
    QString Caption() const override { return caption_; }
    TEvGroup Group() const override { return group_; }
    int ArgCount() const override { return static_cast<int>(args_.size()); }
    void AddArg(const TEvCallArg& arg) override { args_.push_back(arg); }
    TEvCallArg Arg(int i) const override { return args_.at(static_cast<std::size_t>(i)); }
    quint8 ResultType() const override { return resultType_; }

protected:
    TEvIdDescribed(const QString& latinName, const QString& localName, quint8 resultType,
                   QString caption, TEvGroup group);

private:
    std::vector<TEvCallArg> args_;
    TEvSId localName_;
    TEvSId latinName_;
    quint8 resultType_;
    QString caption_;
    TEvGroup group_;
};

// An identifier computed by a function of the program.
class TEvIdMem : public TEvIdDescribed {
public:
    using TCalcFunc = Calc_Value (*)(TEvCallArgs& args);

    TEvIdMem(const QString& latinName, const QString& localName, quint8 resultType,
             TCalcFunc calc, QString caption, TEvGroup group);

    // A number variable's value read as a plain number, without a value made and without
    // the argument record: true with x the number, when the value the calc function would
    // give now is a double holding it; false, with nothing done, when that function must
    // give the value. Errors are thrown as the calc function throws them.
    using TNumberFunc = bool (*)(const TEvIdMem& id, double& x);

    // The depth and the caller are not passed on; without a function the result is 0.
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;
    bool IsHidden() const override { return hidden_ != 0; }

    void SetHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
    TCalcFunc CalcFunc() const { return calc_; }
    // Kept formulas of plain numbers read the variable through this road where it is given;
    // it must answer as the calc function does.
    void SetNumberFunc(TNumberFunc number) { number_ = number; }
    TNumberFunc NumberFunc() const { return number_; }
    // The calc function only reads its argument record, never changing, moving or keeping
    // its values: a kept formula then writes the arguments written in the formula into the
    // record once, instead of looking at them before every call.
    void SetReadsArgsOnly(bool on) { readsArgsOnly_ = on ? 1 : 0; }
    bool ReadsArgsOnly() const { return readsArgsOnly_ != 0; }

private:
    TCalcFunc calc_;
    TNumberFunc number_ = nullptr;
    quint8 hidden_ = 0;
    quint8 readsArgsOnly_ = 0;
};

// One entry of the registry: the set is deleted with the entry.
struct TEvFuncItem {
    explicit TEvFuncItem(std::unique_ptr<TEvIdsBF> ids) : Ids(std::move(ids)) {}
    std::unique_ptr<TEvIdsBF> Ids;
};

// The registry of function sets that units fill at start-up; it owns its entries. Entries
// keep the order in which they were registered. Made empty on first use, destroyed at exit.
TTList<TEvFuncItem>& EvFuncList();

// Orders a list of set entries for searching: ascending priority, and among sets of equal
// priority the order in which they stand. Every evaluator sorts its list with this after an
// addition, so a name that two such sets know resolves the same way on every run. The list
// is short; the sort is an insertion sort over the list's own Exchange.
template <class List, class PriorityOf>
void SortIdsByPriority(List& list, PriorityOf priorityOf)
{
    for (int i = 1; i < list.Count(); ++i)
        for (int j = i; j > 0 && priorityOf(list.Items(j)) < priorityOf(list.Items(j - 1)); --j)
            list.Exchange(j, j - 1);
}
