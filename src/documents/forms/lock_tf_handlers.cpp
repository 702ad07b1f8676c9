#include "documents/forms/lock_tf_handlers.h"

#include "common/app_exception.h"
#include "common/mdate.h"
#include "common/month_texts.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/input_param.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "documents/lock_messages.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "tableforms/tf_buttons.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QDate>
#include <QHash>

#include <memory>

namespace {

TField* FieldOf(TDataSet& dataSet, const QString& alias)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return dataSet.Fields().FindField(alias);
    const TTblField* f = table->TblInfo().FindField(alias);
    return table->Fields().FindField(f ? f->FieldName : alias);
}

QString TextOf(TDataSet& dataSet, const QString& alias)
{
    TField* f = FieldOf(dataSet, alias);
    return f ? f->AsString().trimmed() : QString();
}

QString AliasOfField(TField& field)
{
    auto* table = dynamic_cast<TXTable*>(field.DataSet());
    if (!table) return field.FieldName();
    const TTblField* f = table->TblInfo().FindFieldByName(field.FieldName());
    return f ? f->Alias : field.FieldName();
}

std::unique_ptr<TQuery> LockQuery(const char* name, const char16_t* table)
{
    LockConnection();
    return CreateQueryComByAlias(QLatin1String(kLockQueryStore), LockQueryAlias(name), {}, QLatin1String(kLockConnection),
                                 T(table));
}

int RunLockQuery(TQuery& q, const QString& table)
{
    try {
        q.ExecSQL();
    } catch (const EQueryFailed&) {
        throw;
    } catch (const Exception& e) {
        throw EQueryFailed(table, e.Message());
    }
    return q.RowsAffected();
}

// The parameter list of the current row of an operation or an object.
void OpenParamList(TTfCom& com)
{
    if (!com.Table) return;
    TXTable& table = *com.Table;
    const bool oper = table.TblAlias().compare(QStringLiteral("LOCKOPER"), Qt::CaseInsensitive) == 0;
    const bool object = table.TblAlias().compare(QStringLiteral("LOCKSOBJ"), Qt::CaseInsensitive) == 0;
    if (!oper && !object) return;
    const QString listAlias = oper ? QStringLiteral("LOCKOPRM") : QStringLiteral("LOCKSPRM");
    const QString code = TextOf(table, oper ? QStringLiteral("OPERCODE") : QStringLiteral("OBJCODE"));
    const QString name = TextOf(table, oper ? QStringLiteral("OPERNAME") : QStringLiteral("OBJNAME"));
    const QString caption = T(oper ? LockText::OperParams : LockText::ObjParams) + code + QStringLiteral(": ") + name;
    if (table.State() == dsEdit || table.State() == dsInsert) {
        GetPrompts().Message(TMsgKind::Information, com.Caption(), T(LockText::SaveRowFirst), mbOK, mrOk);
        return;
    }
    TTfInfo info;
    TTfItem* item = GetTfMan()->FindItem(listAlias);
    if (item) GetTfMan()->LoadItemInfo(*item, info, false, false);
    if (!item || info.Restrict.NumKeyFields < 1 || info.Restrict.KeyField[0].trimmed().isEmpty()) {
        GetPrompts().Message(TMsgKind::Error, com.Caption(), T(LockText::BadFormDescription).arg(listAlias), mbOK, mrOk);
        return;
    }
    info.Title = caption;
    info.Restrict.KeyVal[0] = code;
    info.Restrict.NumKeyVals = 1;
    GetTfMan()->ShowFormOfInfo(com.Owner(), info);
}

// The parameters of a row of LOCKOPER or LOCKSOBJ go once the row itself has gone: a deletion
// that fails leaves the row with its parameters. The row's code is noted before it goes (a
// deletion that failed leaves a note the next one replaces).
QHash<const TDataSet*, QString>& PendingCodes()
{
    static QHash<const TDataSet*, QString> codes;
    return codes;
}

bool IsOperTable(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    return table && table->TblAlias().compare(QStringLiteral("LOCKOPER"), Qt::CaseInsensitive) == 0;
}

void NoteDeletedCode(TDataSet& dataSet)
{
    PendingCodes().insert(&dataSet, TextOf(dataSet, IsOperTable(dataSet) ? QStringLiteral("OPERCODE") : QStringLiteral("OBJCODE")));
}

void DeleteParams(TDataSet& dataSet)
{
    const QString code = PendingCodes().take(&dataSet);
    if (code.isEmpty()) return;
    const bool oper = IsOperTable(dataSet);
    std::unique_ptr<TQuery> q = oper ? LockQuery("LOCKOPRM_DEL", u"LOCKOPRM") : LockQuery("LOCKSPRM_DEL", u"LOCKSPRM");
    q->ParamByName(oper ? QStringLiteral("OPER") : QStringLiteral("COBJ")).SetAsString(code);
    RunLockQuery(*q, oper ? QStringLiteral("LOCKOPRM") : QStringLiteral("LOCKSPRM"));
}

class TObjectParamIds final : public TEvIdsBF {
public:
    TObjectParamIds() : TEvIdsBF(QString(), QString()) {}
    qint16 Priority() const override { return 1; }
};

// The object's parameters as identifiers of the evaluator.
void AddObjectParams(TEvaluate& ev, const QString& object)
{
    if (object.isEmpty()) return;
    std::unique_ptr<TQuery> q = LockQuery("LOCKSPRM_LIST", u"LOCKSPRM");
    q->ParamByName(QStringLiteral("COBJ")).SetAsString(object);
    try {
        q->Open();
    } catch (const Exception& e) {
        throw EQueryFailed(QStringLiteral("LOCKSPRM"), e.Message());
    }
    auto* ids = new TObjectParamIds;
    const TEvGroup group(TEvGroup::Other, T(LockText::ObjectParamsGroup) + object, 1);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->Fields()[0].AsString().trimmed();
        if (name.isEmpty()) continue;
        ids->AddId(std::make_unique<TEvIdConst>(name, name, Number_Value(QString()), q->Fields()[1].AsString().trimmed(), group));
    }
    ev.AddIds(ids, true, true);
}

void FormulaLookup(TField& field)
{
    if (AliasOfField(field) != u"FORMULA") return;
    TDataSet* ds = field.DataSet();
    if (!ds || !ds->CanModify()) return;
    TEvaluate ev;
    AddObjectParams(ev, TextOf(*ds, QStringLiteral("OBJCODE")));
    ev.SetText(field.AsString());
    if (!ShowExprBuilder(ev, 7, QString())) return;
    const QString formula = ev.GetText();
    if (field.Size() > 0 && formula.size() > field.Size()) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), T(LockText::FormulaTooLong), mbOK, mrOk);
        return;
    }
    if (ds->IsEmpty() && ds->State() != dsInsert)
        ds->Append();
    else if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
    field.SetAsString(formula);
}

QString DateTextOf(const QDate& date) { return TMDate(FromQDateTime(date.startOfDay()), false).AsText(); }

}  // namespace

void CheckLockListField(TField& field)
{
    if (AliasOfField(field) != u"FORMULA") return;
    const QString formula = field.AsString();
    if (formula.trimmed().isEmpty()) return;
    TDataSet* ds = field.DataSet();
    QString message;
    try {
        TEvaluate ev(formula, TEvaluate::efSyntaxOnly | TEvaluate::efDottedNames, false);
        if (ds) AddObjectParams(ev, TextOf(*ds, QStringLiteral("OBJCODE")));
        const TEvError error = ev.Compile(formula);
        if (error.Code != 0)
            message = T(LockText::FormulaHead2) + formula + u'\n' + error.GetMessage() + u'\n' + T(LockText::ErrorPosition) +
                      QString::number(error.Pos);
        else if (ev.Result.Type != evtString)
            message = T(LockText::FormulaHead) + formula + T(LockText::MustBeText);
    } catch (const Exception& e) {
        message = T(LockText::FormulaHead) + formula + u'\n' + e.Message();
    }
    if (!message.isEmpty()) throw Exception(message);
}

const std::vector<TParamDef>& LockLogParams()
{
    static const std::vector<TParamDef> params = {
        {QStringLiteral("kfg_LockLogD"), T(LockText::LogDaysCaption), 0, false, QStringLiteral("2")},
        {QStringLiteral("kfg_LockLogC"), T(LockText::OpenDaysCaption), 0, false, QStringLiteral("1")},
    };
    return params;
}

void RunLockLogCommand(TTfCom& com, const QString& command)
{
    const bool clear = command.compare(QStringLiteral("LOGCLEAR"), Qt::CaseInsensitive) == 0;
    const bool close = command.compare(QStringLiteral("LOGCLOSE"), Qt::CaseInsensitive) == 0;
    if (!clear && !close) {
        ShowNoButtonHandler(TTfButList(), com, command);
        return;
    }
    const QString caption = T(clear ? LockText::ClearCaption : LockText::CloseCaption);
    // The log holds every user's holdings: only administrators clean it.
    try {
        RequireAdministratorRight();
    } catch (const Exception& e) {
        GetPrompts().Message(TMsgKind::Error, caption, e.Message(), mbOK, mrOk);
        return;
    }
    const TParamDef& param = LockLogParams()[clear ? 0 : 1];
    RegisterParamDefs(LockLogParams());
    int days = clear ? 2 : 1;
    if (const std::optional<int> stored = ReadIntegerParam(param.code)) days = *stored;
    const QDate today = QDate::currentDate();
    TMValue value(TMDate(FromQDateTime(today.addDays(-days).startOfDay()), false));
    if (InputParamValue(caption, T(clear ? LockText::ClearPrompt : LockText::ClosePrompt), value, nullptr, T(LockText::EnterDate),
                        T(clear ? LockText::ClearOk : LockText::CloseOk), QString(), 0, 3) != 1)
        return;
    const TMDate chosen(value);
    if (chosen.IsEmpty()) return;
    const QDate date = ToQDate(chosen.DateTime());
    const int back = int(date.daysTo(today));
    if (close && back <= 0) {
        GetPrompts().Message(TMsgKind::Information, caption, T(LockText::DateBeforeToday), mbOK, mrOk);
        return;
    }
    WriteParamText(param, QString::number(back));
    int rows = 0;
    SetWaitMessage(caption + QStringLiteral("..."), true, false);
    try {
        std::unique_ptr<TQuery> q =
            clear ? LockQuery("LOCKSLOG_CLEAR", LockText::TblLog) : LockQuery("LOCKSLOG_CLOSE", LockText::TblLog);
        q->ParamByName(QStringLiteral("DEND")).SetAsDate(date);
        rows = RunLockQuery(*q, T(LockText::TblLog));
        SetWaitMessage(QString(), true, false);
    } catch (const Exception& e) {
        SetWaitMessage(QString(), true, false);
        HideWaitWindow();
        ShowAppException(e);
        return;
    }
    if (LockAdminHooks().Audit)
        LockAdminHooks().Audit(caption, T(LockText::ClearAudit).arg(command, DateTextOf(date)).arg(rows));
    QString text = T(clear ? LockText::ClearNone : LockText::CloseNone);
    if (rows > 0) {
        text = PluralFormText(T(clear ? LockText::ClearDone : LockText::CloseDone), rows);
        RefreshTableForms(QStringLiteral("LOCKSLOG"));
    }
    GetPrompts().Message(TMsgKind::Information, caption, text, mbOK, mrOk);
}

// The forms of the lock tables reach them on the lock connection, made before the table opens.
void EnsureConnection(TTfCom& sender)
{
    try {
        LockConnection();
    } catch (const Exception& e) {
        ShowAppException(e);
        sender.InitPending = true;  // the form does not open
    }
}

void RegisterLockComponents()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    for (const char* alias : {"LOCKOPRM", "LOCKSPRM"}) {
        auto* com = new TTfCom();
        com->TfAlias = QLatin1String(alias);
        com->SetMultiForm(true);
        com->OnInit = EnsureConnection;
    }
    for (const char* alias : {"LOCKOPER", "LOCKSOBJ"}) {
        auto* com = new TTfCom();
        com->TfAlias = QLatin1String(alias);
        com->SetMultiForm(true);
        com->SetOnCallScrForm(OpenParamList);
        com->BeforeDelete = NoteDeletedCode;
        com->AfterDelete = DeleteParams;
        com->OnInit = EnsureConnection;
    }
    for (const char* alias : {"LOCKLIST", "LOCKSLOG"}) {
        auto* com = new TTfCom();
        com->TfAlias = QLatin1String(alias);
        com->SetMultiForm(true);
        com->OnCustButtonClick = RunLockLogCommand;
        com->OnInit = EnsureConnection;
        if (QLatin1String(alias) == QLatin1String("LOCKLIST")) {
            com->OnCallLookup = FormulaLookup;
            com->OnFieldValidate = CheckLockListField;
            com->OnInit = [](TTfCom& sender) {
                EnsureConnection(sender);
                if (!sender.Info) return;
                if (TTfColumn* c = sender.Info->FindColumn(QStringLiteral("FORMULA"))) {
                    c->CallLookupHandled = true;
                    c->FieldValidateHandled = true;
                }
            };
        }
    }
}
