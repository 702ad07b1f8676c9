#pragma once
// The fields of data sets as identifiers of the formula language: a set of data sets (open
// tables or queries) and bare table aliases, each under a key, answering FIELD for the
// current data set and ALIAS.FIELD for any, with the field's value in the current record.

#include "formula/ansi_bytes.h"
#include "formula/ev_ids.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TTblField;
class TTblInfo;
class TXTable;

// One entry of the set.
class TDSInfo {
public:
    TDSInfo();
    ~TDSInfo();
    TDSInfo(const TDSInfo&) = delete;
    TDSInfo& operator=(const TDSInfo&) = delete;

    TDataSet* DataSet = nullptr;
    TXTable* Table = nullptr;
    // Loaded for an entry added by alias only.
    std::unique_ptr<TTblInfo> Info;
    QString Alias;
    // The table opened for an entry added by alias only: closed and freed with the entry,
    // so a set made per calculation leaves no table open behind it.
    std::unique_ptr<TXTable> OwnTable;
};

// A field of an entry: of its data set, or known from its description until the first
// calculation opens the table. Made fresh by every look-up and walk step.
class TEvIdDB final : public TEvId {
public:
    TEvIdDB(TField* field, const TTblField* desc, TDSInfo& entry);

    TEvSId LocalName() const override;
    TEvSId LatinName() const override;
    QString Caption() const override;
    TEvGroup Group() const override;
    int ArgCount() const override { return 0; }
    void AddArg(const TEvCallArg&) override {}
    TEvCallArg Arg(int) const override { return TEvCallArg(evtNone, QString(), 0); }
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;
    quint8 ResultType() const override;
    TField* ReadsField() const override { return field_; }

private:
    QString OwnName() const;
    QString QualifiedName() const;

    TField* field_;
    mutable const TTblField* desc_;
    TDSInfo& entry_;
};

class TEvIdsDB : public TEvIds {
public:
    explicit TEvIdsDB(const QString& name = QString());
    TEvIdsDB(TDataSet* query, const TEvSId& alias, const QString& name);
    TEvIdsDB(TXTable* table, const QString& name);
    ~TEvIdsDB() override;

    bool IdsAreTemporary() const override { return true; }
    TEvId* First() override;
    TEvId* Next() override;
    qint16 Priority() const override { return 100; }
    void Reset() override {}
    TEvId* Lookup(const TEvSId& key) override;

    virtual void AddDataSet(TDataSet* dataSet, const TEvSId& alias);
    // An entry whose fields come from the description of the table alias; the table is
    // opened at the first calculation.
    virtual void AddAlias(const TEvSId& alias);
    // The table under its own table alias.
    virtual void AddTable(TXTable* table);

    // The entry under the key, or null.
    TDSInfo* FindDataSet(const QString& key) const;
    // Makes the entry of the alias the current one (none when the set has no such entry).
    void SelectDataSet(const TEvSId& alias);
    TDSInfo* CurrentEntry() const { return current_; }

    // The key of an alias: the file name part without its extension, upper case.
    static QString KeyOf(const QString& alias);
    // The key under which the entry holding the data set stands; empty when none does.
    QString KeyOfDataSet(const TDataSet* dataSet) const;

    // Loads the entry's description when it has neither a data set nor one yet ("Неверное
    // имя таблицы" for an alias the table manager does not know).
    static void PrepareForNames(TDSInfo& entry);
    // As above, and opens a table of the description when the entry has no data set.
    static void PrepareForCalc(TDSInfo& entry);

protected:
    void OnAddId(std::unique_ptr<TEvId> id) override;

private:
    TEvId* WalkItem();
    TEvId* MakeId(TField* field, const TTblField* desc, TDSInfo& entry);

    qint32 walkField_ = 0;
    std::map<QString, TDSInfo*, AnsiBytesLess> entries_;
    // Every entry made, those whose key was taken already among them.
    std::vector<std::unique_ptr<TDSInfo>> owned_;
    TDSInfo* current_ = nullptr;
    std::map<QString, TDSInfo*, AnsiBytesLess>::const_iterator walk_;
};
