/*
 * Chooses the index of a table that serves a list of fields, and fills the table's key restriction
 * from formulas. SetRangeByAliases turns aliases into physical names and passes them to
 * SetRangeByFields, which finds the index with FindIndexByFields and sets its name on the table.
 * SetRangeFromFormulas works apart from these: it expects the key fields in the table's
 * RestrictInfo to be filled already, writes the key values beside them and hands the table to the
 * installed restriction service.
 */
#include "commondb/key_ranges.h"

#include "common/seam.h"
#include "commondb/commondb_messages.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

constexpr int kMaxNames = 16;
constexpr int kKeyRestrictionError = 10032;

// The names between ";" with their blanks skipped, at most 16.
QStringList SplitNames(const QString& list)
{
    QStringList names;
    // Empty parts are kept as names, so "A;;B" gives three.
    for (const QString& part : list.split(u';')) {
        if (names.size() == kMaxNames) break;
        names << part.trimmed();
    }
    return names;
}

TRestrictionService g_defaultService;
TSeam<TRestrictionService> g_service(g_defaultService);

}  // namespace

void TRestrictionService::ApplyRestriction(TXTable& table)
{
    throw EXTableError(table.TblAlias(), QString(), kKeyRestrictionError);
}

TRestrictionService& GetRestrictionService() { return g_service.Get(); }
TRestrictionService* SetRestrictionService(TRestrictionService* service) { return g_service.Set(service); }

TTblIndex& FindIndexByFields(const TTblInfo& description, const QString& fieldList)
{
    const QStringList names = SplitNames(fieldList);
    // More names than can be read never match.
    const int count = static_cast<int>(fieldList.count(u';')) + 1;
    if (TTblIndex* index = description.FindIndexByFields(names, count)) return *index;
    throw Exception(CommonDbMessage(CommonDbText::NoIndexFor) +
                    CommonDbMessage(names.size() == 1 ? CommonDbText::OneField : CommonDbText::SeveralFields) +
                    fieldList);
}

void SetRangeByFields(TXTable& table, const QString& fieldList)
{
    const TTblInfo& info = table.TblInfo();
    TTblIndex* index = nullptr;
    // The search's own error is dropped here, so that the one raised below can name the table's
    // alias.
    try {
        index = &FindIndexByFields(info, fieldList);
    } catch (const std::exception&) {
        index = nullptr;
    }
    if (!index)
        throw Exception(CommonDbMessage(CommonDbText::TableWithAlias) + table.TblAlias() +
                        CommonDbMessage(CommonDbText::HasNoIndexOn) + fieldList);
    const bool oracleTable = info.ServerKind == TblServer::Oracle && !info.TemporaryCopy;
    table.SetIndexName(index->Primary && !oracleTable ? QString() : index->Name);
}

void SetRangeByAliases(TXTable& table, const QString& aliasList)
{
    // Indexes are kept over the physical fields, which the aliases name.
    QStringList fields;
    for (const QString& alias : SplitNames(aliasList)) {
        const TTblField* field = table.TblInfo().FindField(alias);
        if (!field)
            throw Exception(CommonDbMessage(CommonDbText::TableQuote) + table.TableName +
                            CommonDbMessage(CommonDbText::HasNoFieldAlias) + alias +
                            CommonDbMessage(CommonDbText::Apostrophe));
        fields << field->FieldName;
    }
    SetRangeByFields(table, fields.join(u';'));
}

void SetRangeFromFormulas(const QStringList& pairs, TXTable& table, TEvaluate& evaluator)
{
    TRestrictInfo& r = table.RestrictInfo;
    int used = 0;
    // The bound keeps the loop inside the fixed key arrays, whatever NumKeyFields says.
    const int keys = std::min(r.NumKeyFields, TRestrictInfo::kMaxKeys);
    for (int k = 0; k < keys; ++k) {
        // The first pair naming the key wins, and a last name without a formula is never read.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
            if (pairs[i] != r.KeyField[k]) continue;
            const QString& formula = pairs[i + 1];
            if (formula.trimmed().isEmpty()) {
                // A blank formula gives an empty key value, but the key still counts as used.
                r.KeyVal[k].clear();
            } else {
                evaluator.CalcText(formula);
                r.KeyVal[k] = evaluator.Result.AsString();
            }
            // This is the position of the last key matched, not the number of pairs: with keys A,
            // B, C, pairs for A and B give 2, and a pair for B alone also gives 2.
            used = k + 1;
            break;
        }
    }
    r.NumKeyVals = used;
    // Applied last, when the values and their count are complete; with no match the count is 0 and
    // the service is still called. If it raises, RestrictInfo keeps the new values.
    GetRestrictionService().ApplyRestriction(table);
}
