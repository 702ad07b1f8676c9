/*
 * Prepares the names a report formula can refer to and supplies the values behind them. A query
 * holder finds or loads a query description and opens its data; registration then offers report
 * parameters, fields, query parameters, columns or totals to the evaluator. Editing and checking
 * build a short-lived context for this, while the functions at the end write current values under
 * the ids that registration formed, so both sides must build ids in the same way. Query exceptions
 * caught in the holder reach the caller as null.
 */
#include "reports/report_formulas.h"

#include "common/message_boxes.h"
#include "common/rounding.h"
#include "formula/evaluate.h"
#include "formula/number_value.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/ev_const_man.h"
#include "reports/report_error.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tableforms/mas_ob.h"
#include "tables/code_filters.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <functional>

namespace {

// A value type's constant: its default text ("0" numbers, "False" logicals); false for a type
// that has no constant.
bool TypedDefault(int valueType, QString& text)
{
    // A string and a date start from empty text. Codes outside 0 to 3, such as the 7 of an empty
    // type, give false, and the registration below then leaves that column or item out.
    switch (valueType) {
    case 0: text = QStringLiteral("0"); return true;
    case 1:
    case 2: text.clear(); return true;
    case 3: text = QStringLiteral("False"); return true;
    default: return false;
    }
}

// Brings a value to its declared type for use as a constant. An empty value becomes the neutral
// value at once and skips rounding; rounding applies to numbers alone, and dates and logicals pass
// through unchanged.
TMValue ValueOfType(int valueType, const TMValue& value, bool round, int decimals)
{
    TMValue v = value;
    if (!v.Filled() || v.Type() == vtOther) {
        DefaultEmptyValue(valueType, v);
        return v;
    }
    switch (valueType) {
    case 0: {
        double d = v.AsDouble();
        if (round) d = RoundTo(d, decimals);
        return TMValue(d);
    }
    case 1: return TMValue(v.AsString());
    default: return v;
    }
}

}  // namespace

void ReportManagerError(const QString& text) { ErrorBox(T(FormulaText::ReportManager), text, true); }

int ParamTypeToValueType(int type)
{
    switch (type) {
    case 0:
    case 4:
    case 5: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 7;
    }
}

QString AliasWithoutGroup(const QString& alias)
{
    // The cut is at the first point, so "a.b.c" gives "b.c" and not "c".
    const qsizetype point = alias.indexOf(u'.');
    return point < 0 ? alias : alias.mid(point + 1);
}

void DefaultEmptyValue(int valueType, TMValue& value)
{
    // A type code outside 0 to 3 has no neutral value, so an empty value stays empty and callers
    // must still expect that.
    if (value.Filled() && value.Type() != vtOther) return;
    switch (valueType) {
    case 0: value = TMValue(0.0); break;
    case 1: value = TMValue(QString()); break;
    case 2: value = TMValue(TMDate()); break;
    case 3: value = TMValue(false); break;
    default: break;
    }
}

void TReportQueryCom::EnsureLoaded()
{
    if (!QueryInfo()) LoadQueryInfo();
}

// --- the query holder ---

TRepQueryInfo::TRepQueryInfo() = default;
TRepQueryInfo::~TRepQueryInfo() = default;

// The owned copy and the pointer to it are dropped together, so Info cannot point at a freed
// description. Pointers obtained earlier from GetQueryInfo for a loaded file become invalid here.
void TRepQueryInfo::Reset(const QString& alias, const QString& datFile)
{
    owned_.reset();
    Info = nullptr;
    OwnsInfo = false;
    Alias = alias;
    DatFile = datFile;
}

TQueryInfo* TRepQueryInfo::GetQueryInfo(const QString& alias, const QString& datFile)
{
    // The match requires a non-null Info, so a failed lookup is tried again on the next call, with
    // its message box, instead of being remembered as a failure.
    if (Info && alias == Alias && datFile == DatFile) return Info;
    Reset(alias, datFile);
    if (alias.isEmpty()) return nullptr;
    if (datFile.isEmpty()) {
        // Without a file the description belongs to the query manager: Info merely points to it
        // and OwnsInfo stays false.
        Info = QueryMan().FindQuery(alias, fqReport | fqReturnsRows);
        return Info;
    }
    try {
        TQueryCom com;
        com.SetPath(datFile);
        com.SetQueryAlias(alias);
        TQueryInfo* loaded = com.QueryInfo();
        if (!loaded) return nullptr;
        if (!loaded->ReturnsRows) {
            ReportManagerError(XReportMessage(13021, {alias}));
            return nullptr;
        }
        // The component is local to this block, so the description is copied before the component
        // is destroyed, and Info points to the copy.
        owned_ = std::make_unique<TQueryInfo>(*loaded);
        Info = owned_.get();
        OwnsInfo = true;
    } catch (const Exception& e) {
        ReportManagerError(XReportMessage(13018, {alias, e.Message()}));
        Reset(alias, datFile);
        return nullptr;
    }
    return Info;
}

std::unique_ptr<TDBDataSet> TRepQueryInfo::OpenQuery(const QString& alias, const QString& datFile, TXReport* report,
                                                     const TCodeFilters* filters)
{
    // Without a report the cached description is enough. Preparing fills the new query from it,
    // and a failure there returns null but keeps the description for the next call.
    if (!report) {
        TQueryInfo* info = GetQueryInfo(alias, datFile);
        if (!info) return nullptr;
        auto query = std::make_unique<TQuery>();
        try {
            TQueryMan::PrepareQuery(query.get(), *info);
        } catch (const Exception& e) {
            ReportManagerError(XReportMessage(13019, {alias, e.Message()}));
            return nullptr;
        }
        return query;
    }
    // With a report the cache is not consulted: filters and the init handler may alter the
    // description, so it is loaded anew for this opening. Until the data set has been created Info
    // stays null, and it remains so on failure.
    Reset(alias, datFile);
    auto com = std::make_unique<TReportQueryCom>(report);
    try {
        if (!datFile.isEmpty()) com->SetPath(datFile);
        com->SetQueryAlias(alias);
    } catch (const Exception& e) {
        ReportManagerError(XReportMessage(13018, {alias, e.Message()}));
        return nullptr;
    }
    if (com->QueryInfo() && !com->QueryInfo()->ReturnsRows) {
        ReportManagerError(XReportMessage(13021, {alias}));
        return nullptr;
    }
    try {
        // The report's handler runs just for its main query, recognised by SourceKind 1 and an
        // alias equal apart from letter case. It runs before the filters and before the data set
        // is created, so its changes can still take effect.
        const TXRInfo* info = report->Info.get();
        if (report->OnQueryInit && info && info->SourceKind == 1 &&
            alias.compare(info->QueryAlias, Qt::CaseInsensitive) == 0)
            report->OnQueryInit(report);
        if (filters) {
            // The hook works on the component's description, so that must be loaded first. An
            // empty hook means the filters are skipped.
            com->EnsureLoaded();
            if (ApplyCodeFiltersHook()) ApplyCodeFiltersHook()(*report, *com, *filters);
        }
        std::unique_ptr<TDBDataSet> dataSet = com->CreateDataSet(report->MacroValues ? *report->MacroValues
                                                                                     : TMacroValues());
        // The copy is taken after the filters and the data set creation, so RegisterParams later
        // sees the parameters as this opening left them, and the copy outlives the component,
        // which ends with this call.
        if (com->QueryInfo()) {
            owned_ = std::make_unique<TQueryInfo>(*com->QueryInfo());
            Info = owned_.get();
            OwnsInfo = true;
        }
        return dataSet;
    } catch (const Exception& e) {
        // An exception with an empty message ends the opening quietly: the caller gets null and no
        // box appears.
        if (!e.Message().isEmpty()) ReportManagerError(XReportMessage(13019, {alias, e.Message()}));
        return nullptr;
    }
}

void TRepQueryInfo::RegisterParams(TEvConstMan& consts)
{
    // Needs an earlier successful GetQueryInfo or OpenQuery. After a failure Info is null and the
    // formula simply gets no query parameters.
    if (!Info) return;
    std::vector<TEvConstDesc> descs;
    for (int i = 0; i < Info->Params.Count(); ++i) {
        const TQueryParam& p = *Info->Params.GetItem(i);
        descs.push_back({p.Name, p.Name, quint8(ParamTypeToValueType(p.TypeCode)), p.Value, p.Description});
    }
    consts.AddConsts(descs.data(), int(descs.size()), T(FormulaText::QueryParams) + Alias);
}

std::function<void(TXReport&, TReportQueryCom&, const TCodeFilters&)>& ApplyCodeFiltersHook()
{
    // A function-local static is constructed on first use, so the hook can be installed from
    // another file's static initialiser without depending on initialisation order.
    static std::function<void(TXReport&, TReportQueryCom&, const TCodeFilters&)> hook;
    return hook;
}

void RegisterReportParams(TEvConstMan& consts, const TXRParams& params)
{
    std::vector<TEvConstDesc> descs;
    for (int i = 0; i < params.Count(); ++i) {
        const TXRParam& p = *params.Items(i);
        descs.push_back({p.Name, p.Name, p.Type, p.Value, p.Description});
    }
    consts.AddConsts(descs.data(), int(descs.size()), T(FormulaText::ReportParams));
}

// --- the identifiers of a formula ---

void TXRInfo::RegisterFormulaIds(TEvConstMan& consts, bool setParamValues, TDataSet* fieldDataSet,
                                 TRepQueryInfo* holderA, TRepQueryInfo* holderB, TDataSet* secondDataSet, int kind,
                                 const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines)
{
    TEvaluate* evaluator = consts.Evaluator();
    if (evaluator) evaluator->SetUseTabTran(true);
    RegisterReportParams(consts, *Params);
    // The alias of holderB wins over that of holderA; it names the fields, and it also appears in
    // the warning when the second data set cannot be opened.
    const QString alias = holderB ? holderB->Alias : holderA ? holderA->Alias : QString();
    TQuery* paramQuery = nullptr;
    // One source of fields is used: fieldDataSet if given, otherwise secondDataSet, which is
    // opened here when closed. The cast gives null for a data set that is not a TQuery, and then
    // there are no parameter values to copy further down.
    if (fieldDataSet) {
        if (evaluator) {
            auto ids = std::make_unique<TEvIdsDB>(QString());
            ids->AddDataSet(fieldDataSet, TEvSId(AliasWithoutGroup(alias)));
            evaluator->AddIds(ids.release(), true, true);
        }
        paramQuery = dynamic_cast<TQuery*>(fieldDataSet);
    } else if (secondDataSet) {
        // A failure to open is shown as a warning and registration goes on without these fields.
        // paramQuery is assigned last in the block, so it stays null in that case.
        try {
            if (!secondDataSet->Active()) secondDataSet->Open();
            consts.AddDataSet(secondDataSet, alias);
            paramQuery = dynamic_cast<TQuery*>(secondDataSet);
        } catch (const Exception& e) {
            GetPrompts().Message(TMsgKind::Warning, QStringLiteral("Ошибка!"),
                                 T(FormulaText::QueryFailed) + alias + T(FormulaText::QueryFailedMessage) + e.Message(),
                                 mbOK, mrOk);
        }
    }
    // Parameters are first registered with the values of the description; with setParamValues the
    // values held by the actual query then replace them.
    if (holderB) {
        holderB->RegisterParams(consts);
        if (setParamValues && paramQuery)
            for (int i = 0; i < paramQuery->Params().Count(); ++i) {
                const TParam& p = paramQuery->Params()[i];
                consts.SetConst(p.Name, TMValue(p.AsVariant()));
            }
    }
    if (kind == 3) {
        std::vector<TEvConstDesc> descs;
        for (int i = 0; i < Columns->Count(); ++i) {
            const TXRColumn& c = *Columns->Items(i);
            if (!c.Item) continue;
            QString def;
            if (!TypedDefault(c.ValueType, def)) continue;
            // The id is built from the header item's Id, which SetColumnValueConsts uses again,
            // while the displayed name prefers the column's alias. With Id "C1" and alias "Sum"
            // the id is REPCOLS.C1 and the name REPCOLS.Sum. Changing the id here means changing
            // it there too.
            const QString id = QStringLiteral("REPCOLS.") + c.Item->Id;
            const QString name = c.Alias.trimmed().isEmpty() ? id : QStringLiteral("REPCOLS.") + c.Alias;
            descs.push_back({id, name, c.ValueType, def, c.Item->Description});
        }
        consts.AddConsts(descs.data(), int(descs.size()), T(FormulaText::ReportColumns));
    }
    if (kind == 4 && totalLines)
        for (const auto& line : *totalLines) {
            // Each line becomes a section of its own, titled with its name. The id, line Id, point
            // and item Id, must match the one SetLineConsts writes to.
            std::vector<TEvConstDesc> descs;
            for (const auto& item : line->Items) {
                QString def;
                if (!TypedDefault(item->ValueType, def)) continue;
                const QString id = line->Id + u'.' + item->Id;
                descs.push_back({id, id, item->ValueType, def, item->Name});
            }
            consts.AddConsts(descs.data(), int(descs.size()), line->Name);
        }
}

namespace {

// Steps 1 to 3 of editing and checking: the evaluator with every identifier the formula sees.
struct TFormulaContext {
    // Members are destroyed in reverse order, so the constants go before the evaluator and the
    // places they were given, and the evaluator goes before the table whose fields it refers to.
    // Keep this order of declaration.
    TMasOb Places;
    std::unique_ptr<TXTable> Table;
    TEvaluate Evaluator;
    TRepQueryInfo HolderA;
    std::unique_ptr<TEvConstMan> Consts;

    TFormulaContext(TXRInfo& info, const TTblInfo* table, const QString& formula, int kind,
                    const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines, bool withTblInfo)
    {
        Evaluator.SetText(formula);
        // Formulas of kind 3 and 4 work on column values and totals, so they get no table and see
        // no record fields.
        if (table && kind != 3 && kind != 4) {
            Table = std::make_unique<TXTable>();
            if (withTblInfo) Table->SetTblInfo(*table);
            table->CreateFields(*Table);
        }
        TRepQueryInfo* holderB = nullptr;
        // For a query source this fills the report's own SourceQuery holder, not a temporary one.
        // The returned pointer is not needed: if the lookup failed, registration finds Info null
        // and adds no parameters.
        if (info.SourceKind == 1) {
            holderB = info.SourceQuery.get();
            holderB->GetQueryInfo(info.QueryAlias, info.QueryDatPath);
        } else if (table) {
            HolderA.Alias = table->Alias;
        }
        Consts = std::make_unique<TEvConstMan>(&Evaluator, false);
        Places.AddStandardPlaces(QString());
        Consts->SetPlaces(&Places);
        info.RegisterFormulaIds(*Consts, false, Table.get(), &HolderA, holderB, nullptr, kind, totalLines);
    }
};

}  // namespace

// The caller's formula changes only when the builder is accepted; on cancel it keeps its old text.
// Exceptions from building the context are not caught here, unlike in CheckFormula.
bool TXRInfo::EditFormula(const TTblInfo* table, QString& formula, int resultType, int kind,
                          const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines)
{
    TFormulaContext context(*this, table, formula, kind, totalLines, true);
    if (!ShowExprBuilder(context.Evaluator, resultType, QString())) return false;
    formula = context.Evaluator.GetText();
    return true;
}

// Calculates the formula once over the registered identifiers and reports the outcome. With
// errorText the check is silent and writes to that string only on failure; without it both success
// and failure show a message.
bool TXRInfo::CheckFormula(const TTblInfo* table, const QString& formula, int* resultType, QString* errorText,
                           int kind, const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines)
{
    QString error;
    try {
        TFormulaContext context(*this, table, formula, kind, totalLines, false);
        context.Evaluator.Calc();
        if (resultType) {
            // resultType works both ways: on entry 3 demands a logical result, on return it holds
            // the type found. Given 3 and a numeric formula, it becomes 0 and error 15034 is set.
            // A type above 3 leaves the caller's value in place.
            const int given = *resultType;
            const int got = context.Evaluator.Result.Type;
            if (got <= 3) *resultType = got;
            if (given == 3 && *resultType != 3) error = XReportMessage(15034, {formula});
        }
    } catch (const EEvExcept& e) {
        // This handler stands before the general one because EEvExcept also carries the position
        // of the error in the formula.
        error = T(FormulaText::MessagePrefix) + e.Message() + u'\n' + T(FormulaText::ErrorPosition) +
                QString::number(e.Position);
    } catch (const Exception& e) {
        error = T(FormulaText::MessagePrefix) + e.Message();
    }
    if (error.isEmpty()) {
        if (!errorText)
            GetPrompts().Message(TMsgKind::Information, T(FormulaText::CheckCaption), T(FormulaText::NoErrors), mbOK,
                                 mrOk);
        return true;
    }
    if (errorText) *errorText = error;
    else GetPrompts().Message(TMsgKind::Warning, T(FormulaText::FormulaError), error, mbOK, mrOk);
    return false;
}

// --- current values as constants ---

void SetColumnValueConsts(TXReport& report, TEvConstMan& consts)
{
    for (int i = 0; i < report.Columns->Count(); ++i) {
        TXRColumn& c = *report.Columns->Items(i);
        if (!c.Item) continue;
        // The neutral value goes into a copy, so the column itself stays empty and is still
        // treated as empty by sums and printing.
        TMValue v = c.Value;
        DefaultEmptyValue(c.ValueType, v);
        consts.SetConst(QStringLiteral("REPCOLS.") + c.Item->Id, v);
    }
}

namespace {

void SetLineConsts(const TXRTotalLine& line, TEvConstMan& consts)
{
    for (const auto& item : line.Items) {
        const QString id = line.Id + u'.' + item->Id;
        // Kinds 1 and 4 keep their result in Value, the summing kinds 0, 2 and 3 in Accumulated.
        // Both are rounded as the item demands, so a formula over totals calculates with the
        // rounded figures that are printed.
        switch (item->CalcKind) {
        case 1:
        case 4: consts.SetConst(id, ValueOfType(item->ValueType, item->Value, item->Round, item->Decimals)); break;
        case 0:
        case 2:
        case 3: {
            double d = item->Accumulated;
            if (item->Round) d = RoundTo(d, item->Decimals);
            consts.SetConst(id, TMValue(d));
            break;
        }
        default: consts.SetConst(id, TMValue()); break;
        }
    }
}

}  // namespace

void SetTotalValueConsts(const std::vector<std::unique_ptr<TXRTotalLine>>& lines, TEvConstMan& consts)
{
    for (const auto& line : lines) SetLineConsts(*line, consts);
}

void SetTotalValueConsts(const std::vector<TXRTotalLine*>& lines, TEvConstMan& consts)
{
    for (const TXRTotalLine* line : lines) SetLineConsts(*line, consts);
}
