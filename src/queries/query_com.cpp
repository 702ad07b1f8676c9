/*
 * Turns a stored query description into a data set ready to open, and keeps the hooks through
 * which windows plug in. Setting an alias loads its description at once, except while form
 * properties are being read; CreateDataSet loads it later if that has not happened. The
 * description yields either a stored procedure object or a query whose text is completed first,
 * macro values included, and whose parameters are then filled by name. The parameter dialog and
 * the query chooser are process-wide functions kept in local statics.
 */
#include "queries/query_com.h"

#include "commondb/sql_conditions.h"
#include "common/mvalue_clipboard.h"
#include "config/config_base.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/stored_proc.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"
#include "tableforms/tf_toolbar.h"

#include <QRegularExpression>

namespace {


TAskQueryParams& AskDialog()
{
    // A local static is built on first use, so another source file can install its dialog during
    // static initialization without depending on the order of the files.
    static TAskQueryParams dialog;
    return dialog;
}

TChooseQuery& Chooser()
{
    static TChooseQuery chooser;
    return chooser;
}

bool IsNumberText(const QString& text)
{
    // Takes 7, -12 and +3.50, but not .5, 5. or 1e3; the decimal separator is the point whatever
    // the locale.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

}  // namespace

QString ProcedureCallText(const TQueryInfo& info, int serverKind)
{
    // Only live inputs are passed, each as a named marker; a procedure without inputs gets no
    // parentheses at all.
    QStringList inputs;
    for (const auto& p : info.Params)
        if (p->Kind == 0 && !p->Deleted) inputs << u':' + p->Name;
    // A procedure name cannot be bound as a parameter, so it is checked before it becomes part of
    // the statement text.
    CheckSqlIdentifier(info.StoredProcName.trimmed(), true);
    QString text = info.StoredProcName.trimmed();
    if (!inputs.isEmpty()) text += u'(' + inputs.join(u',') + u')';
    // Firebird reads a selectable procedure's rows only through SELECT, and runs the other
    // kind with EXECUTE PROCEDURE.
    if (serverKind == skInterBase)
        text = (info.ReturnsRows ? QStringLiteral("SELECT * FROM ") : QStringLiteral("EXECUTE PROCEDURE ")) + text;
    return text + u'\n';
}

void SetParamTypedValue(TParam& param, qint8 typeCode, const QString& text)
{
    // Indexed by the type code itself, so the order must stay that of the codes from qvtNumber (0)
    // to qvtCurrency (5).
    static const TFieldType types[] = {ftFloat, ftString, ftDate, ftBoolean, ftInteger, ftCurrency};
    if (typeCode < qvtNumber || typeCode > qvtCurrency) return;
    param.DataType = types[typeCode];
    // With an empty text the type is set but the old value stays; a caller that wants null clears
    // the parameter itself, as SetParamFromDesc does.
    if (text.isEmpty()) return;
    switch (typeCode) {
    case qvtNumber: param.SetAsFloat(StrToFloat(text)); break;
    case qvtString: param.SetAsString(text); break;
    case qvtDate: param.SetAsDate(StrToDate(text)); break;
    case qvtBoolean: param.SetAsBoolean(text.toUpper() == QLatin1String("TRUE")); break;
    case qvtInteger: param.SetAsInteger(StrToInt(text)); break;
    case qvtCurrency: param.SetAsCurrency(StrToFloat(text)); break;
    default: break;
    }
}

QString& DefaultQueryStore()
{
    static QString store = QueryMsg::Text(QueryMsg::DefaultStore);
    return store;
}

TSqlCondition MacroCondition(const TTblInfo& description, const TTList<TFSCond>& conditions)
{
    return TSqlCondition(BuildWhereByConds(description, conditions));
}

bool TMacroValue::Acceptable() const
{
    return trusted_ || text_.isEmpty() || IsSqlIdentifier(text_, true) || IsNumberText(text_);
}

QStringList CheckedMacroValues(const TMacroValues& values, const QString& alias)
{
    QStringList texts;
    texts.reserve(qsizetype(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i].Acceptable())
            throw EQueryComError(QueryMsg::Text(QueryMsg::BadMacroValue).arg(i + 1).arg(alias));
        texts << values[i].Text();
    }
    return texts;
}

void TPreQueryCom::SetQueryAlias(const QString& alias)
{
    // Stored before the notification because LoadQueryInfo reads the alias back; if that load
    // throws, the new alias stays in place.
    queryAlias_ = alias;
    if (!Reading) QueryAliasChanged();
}

TQueryCom::TQueryCom() { SetPath(DefaultQueryStore()); }

TQueryCom::~TQueryCom() { FreeQueryInfo(); }

void TQueryCom::FreeQueryInfo() { queryInfo_.reset(); }

void TQueryCom::LoadQueryInfo()
{
    const QString resolved = ResolveQueryStorePath(Path());
    TConfigBase store;
    if (!store.Open(resolved, false, QString()))
        throw EQueryComError(QueryMsg::Text(QueryMsg::CannotOpenFile) + resolved);
    // Freed only after the store has opened: a store that cannot be opened leaves the old
    // description, an unknown alias leaves none.
    FreeQueryInfo();
    auto info = std::make_unique<TQueryInfo>();
    try {
        info->Load(store, QueryAlias());
    } catch (const ECfgBase_NoPart&) {
        store.Close();
        throw EQueryComError(QueryMsg::Text(QueryMsg::AliasNotFoundBegin) + QueryAlias() +
                             QueryMsg::Text(QueryMsg::AliasNotFoundEnd));
    }
    store.Close();
    queryInfo_ = std::move(info);
}

std::unique_ptr<TDBDataSet> TQueryCom::CreateDataSet(const TMacroValues& values)
{
    if (!queryInfo_) LoadQueryInfo();
    const TQueryInfo& info = *queryInfo_;
    if (info.QueryType != 0 && !info.ReturnsRows) {
        auto proc = std::make_unique<TStoredProc>();
        proc->DatabaseName = info.DatabaseName;
        proc->StoredProcName = info.StoredProcName;
        proc->Prepare();
        for (const auto& p : info.Params)
            if (TParam* param = proc->Params().FindParam(p->Name)) SetParamFromDesc(*p, *param);
        return proc;
    }
    auto query = std::make_unique<TQuery>();
    query->DatabaseName = info.DatabaseName;
    if (info.QueryType != 0) {
        query->SQL = QStringList{ProcedureCallText(info, query->Database().ServerKind())};
    } else {
        const int count = info.MacroParams.Count();
        if (count > kMaxMacroValues)
            throw EQueryComError(QueryMsg::Text(QueryMsg::TooManyMacroParams).arg(QueryAlias()).arg(kMaxMacroValues));
        const QStringList given = CheckedMacroValues(values, QueryAlias());
        QStringList texts;
        texts.reserve(count);
        // With stored values T1, X, Z and given values of an empty text and T2, the result is T1,
        // T2, Z.
        for (int i = 0; i < count; ++i)
            texts << (i < given.size() && !given[i].isEmpty() ? given[i] : info.MacroParams.GetItem(i)->Value);
        query->SQL = QStringList{SubstituteMacroParams(info.SQL, texts, count)};
    }
    for (const auto& p : info.Params) {
        if (p->Kind != 0) continue;
        if (TParam* param = query->Params().FindParam(p->Name)) SetParamFromDesc(*p, *param);
    }
    return query;
}

void TQueryCom::SetParamFromDesc(const TQueryParam& desc, TParam& param)
{
    if (desc.Kind == 0) param.ParamType = ptInput;
    else if (desc.Kind == 1) param.ParamType = ptOutput;
    if (desc.TypeCode == qvtUnknown) {
        param.DataType = ftUnknown;
        param.Clear();
        return;
    }
    // A picture code stops here with the direction set and the type and value untouched.
    if (desc.TypeCode < qvtNumber || desc.TypeCode > qvtCurrency) return;
    // An empty description value means null; the call below still sets the data type.
    if (desc.Value.isEmpty()) param.Clear();
    SetParamTypedValue(param, desc.TypeCode, desc.Value);
}

TAskQueryParams SetAskQueryParams(TAskQueryParams dialog) { return std::exchange(AskDialog(), std::move(dialog)); }

bool AskQueryParams(TQueryCom& com, TDBDataSet& dataSet)
{
    const TAskQueryParams& dialog = AskDialog();
    return dialog ? dialog(com, dataSet) : false;
}

TChooseQuery SetChooseQuery(TChooseQuery chooser) { return std::exchange(Chooser(), std::move(chooser)); }

bool ChooseQuery(QString& alias, const QString& storeName)
{
    const TChooseQuery& chooser = Chooser();
    if (!chooser) return false;
    // The chooser works on a copy, so a cancelled or empty choice leaves the caller's alias
    // unchanged.
    QString chosen = alias;
    if (!chooser(chosen, ResolveQueryStorePath(storeName)) || chosen.isEmpty()) return false;
    alias = chosen;
    return true;
}

void SetClipboardText(const QString& text) { GetValueClipboard().Put({}, text); }

QString GetClipboardText() { return GetValueClipboard().Text().value_or(QString()); }
