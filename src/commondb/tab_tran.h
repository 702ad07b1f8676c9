#pragma once
// The translator table TABTRAN: user functions and variables of the formula language, each
// computed by a formula over @1..@5, by a described query of a query store, or by a collect
// function registered in the program's export table. One set TEvIdsTabTran serves every
// evaluator that switches the translator table on; the query store is reached through the
// small interface below, which the query library installs at start-up.

#include "common/mvalue.h"
#include "common/value_type.h"
#include "formula/ev_id_fml.h"
#include "platform/base/seam.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDBDataSet;
class TXTable;

// The formula type of a type letter: C/M string, D date, I/N number, L logical, else 7.
quint8 ParseTypeLetter(const QString& text);
// The character at the 1-based position as a text; empty when the text is shorter.
QString OptionChar(const QString& text, int position);
// The text cut or padded with blanks to 10 characters, the position holding the first
// character of value (a blank for a blank value or "0").
QString SetOptionChar(const QString& text, int position, const QString& value);

// The collect and SQL columns of one TABTRAN row.
class TEvInfoIdTabTrn {
public:
    TEvInfoIdTabTrn();
    ~TEvInfoIdTabTrn();
    TEvInfoIdTabTrn(const TEvInfoIdTabTrn&) = delete;
    TEvInfoIdTabTrn& operator=(const TEvInfoIdTabTrn&) = delete;

    QString SborTable;
    QString SborFunc;
    QString SborIndex;
    QString Options;
    QString SqlName;
    QString SqlPrmIsVal;
    QString SqlDatFile;
    bool SqlDoSum = false;
    QStringList SqlPrmNames;   // the non-blank SQL_PRM_NAMEn, column order
    QStringList SqlPrmValues;  // their value texts
    QStringList IndexValues;   // SBORIND1..6
    QStringList SqlConds;      // SBORSQL1..6
    QStringList FmlConds;      // SBORJFPT1..6
    // The table over SborTable, opened by the first collect call.
    std::unique_ptr<TXTable> Table;
};

class TEvIdsTabTran;

// One TABTRAN row as an identifier.
class TEvIdTabTran : public TEvIdMemFml {
public:
    // A collect function: result storage, environment, identifier, arguments, depth.
    using TCollectProc = Calc_Value* (*)(Calc_Value* result, void* environment, TEvIdTabTran* id,
                                         TEvCallArgs* args, int depth);
    // A bound collect function, kept for the rest of the run.
    struct TMyDllFunc {
        TCollectProc Proc = nullptr;
        QString Name;
    };

    TEvIdTabTran(const QString& latinName, const QString& localName, quint8 resultType, QString formula,
                 QString caption, TEvGroup group);

    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;
    const Number_Value* CalcNumbers(const double* args, const int* positions, int count, int depth,
                                    TEvaluate* evaluator) override;
    bool IsHidden() const override;

    TEvInfoIdTabTrn& Info() { return *info_; }
    const TEvInfoIdTabTrn& Info() const { return *info_; }

    ~TEvIdTabTran() override;

private:
    struct TNested;
    // The formula kind keeps its nested evaluator, compiled once, between calls from the
    // same caller with arguments of the same types; only the argument values change.
    Calc_Value FormulaCalc(TEvCallArgs& args, int depth, TEvaluate* evaluator);
    Calc_Value SqlCalc(TEvCallArgs& args, int depth);
    Calc_Value CollectCalc(TEvCallArgs& args, int depth);

    std::unique_ptr<TEvInfoIdTabTrn> info_ = std::make_unique<TEvInfoIdTabTrn>();
    std::unique_ptr<TNested> nested_;
    // The kind, decided by the row's columns at the first call.
    enum : quint8 { Unknown, Formula_, Sql, Collect } kind_ = Unknown;
};

// The program's one set over TABTRAN; its identifiers are fresh for every look-up.
class TEvIdsTabTran : public TEvIds {
public:
    TEvIdsTabTran();
    ~TEvIdsTabTran() override;

    bool IdsAreTemporary() const override { return true; }
    TEvId* First() override;
    TEvId* Next() override;
    qint16 Priority() const override { return 200; }
    TEvId* Lookup(const TEvSId& key) override;

    // Makes sure the table exists and is open; a failure leaves no table behind.
    void Open();
    // A new identifier of the current row, null at the end of the table.
    TEvIdTabTran* MakeId();
    // Reads the table again when it is open in browse state.
    void Refresh();
    TXTable* Table() const { return table_.get(); }
    // Forgets the table (the database it stood on went away).
    void CloseTable();

protected:
    // The receiver owns the identifier and gives it back through ReleaseId.
    void OnAddId(std::unique_ptr<TEvId> id) override { (void)id.release(); }

private:
    std::unique_ptr<TXTable> table_;
};

// The program's set, made by InstallTabTranIds; null before.
TEvIdsTabTran* TabTranSet();
// Makes the set, installs it and its refresh in the evaluator and listens to every write
// of TABTRAN rows, so a saved row is known at once. Calling it again changes nothing.
void InstallTabTranIds();

// A described query of a query store as the SQL kind uses it.
class TTabTranQuery {
public:
    virtual ~TTabTranQuery() = default;
    virtual int ParamCount() const = 0;
    // The value type of the described parameter of the name (letter case ignored).
    virtual bool FindParam(const QString& name, TValueType& type) const = 0;
    virtual void SetParamDefault(const QString& name, const QString& text) = 0;
    // The query made from the description: its database and SQL, the parameters unset.
    virtual TDBDataSet& DataSet() = 0;
    virtual void SetParamValue(const QString& name, const TMValue& value) = 0;
    // The parameter dialog over the query; true when it closed with OK.
    virtual bool AskParams() = 0;
};

class TTabTranQueries {
public:
    virtual ~TTabTranQueries() = default;
    // The query of the alias in the store; raises the query library's errors. Without the
    // query library no store can be opened.
    virtual std::unique_ptr<TTabTranQuery> Load(const QString& store, const QString& alias);
};
TSeam<TTabTranQueries>& TabTranQueriesSeam();
