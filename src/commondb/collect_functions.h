#pragma once
// The collect functions of the translator table: SBOR_OB sums a user function's formula over
// the rows of its table that the call's arguments select (or, in search mode, takes the first
// row's value), SBOR_GOD does it over the journal and its archive, SBOR_SPR searches. They
// are registered in the program's export table under these names and listed in TFSList.

#include "commondb/id_service.h"
#include "common/tlist.h"
#include "formula/ev_ids.h"
#include "platform/base/variant.h"

#include <QString>

#include <vector>

class TEvIdTabTran;
class TEvaluate;
class TTblInfo;

struct TFSItem {
    QString Name;
    QString Caption;
    QString Library;  // empty: the program itself
};

class TFSList : public TTList<TFSItem> {
public:
    // The first item of exactly that name (letter case counts), -1 when none.
    int Find(const QString& name) const;
    TFSItem* Item(int index) const { return Items(index); }
};
// The registry, with the program's three functions registered on first use.
TFSList& CollectFunctions();

// The record filter of a collect function: the formula condition and the SQL one.
struct TSbor_Ob : TEvDBFilter {
    QString SqlCondition;
};

// A text of SQL with the marks of a collect function replaced: "<{ f }>" and each "@i" by
// bound parameters (:SBP1, :SBP2, ...), "<[ f ]>" by the value of f when it is a number or a
// name the table dictionary knows.
struct TSborSql {
    QString Text;
    std::vector<std::pair<QString, Variant>> Binds;
};
// `table` is the collect table's description, whose field names "<[ ]>" accepts too.
void SborSqlSubst(TSborSql& sql, const QString& text, TEvaluate& evaluator, const TEvCallArgs& args,
                  const TTblInfo* table);

Calc_Value* SBOR_OB(Calc_Value* result, void* environment, TEvIdTabTran* id, TEvCallArgs* args, int depth);
Calc_Value* SBOR_GOD(Calc_Value* result, void* environment, TEvIdTabTran* id, TEvCallArgs* args, int depth);
Calc_Value* SBOR_SPR(Calc_Value* result, void* environment, TEvIdTabTran* id, TEvCallArgs* args, int depth);
