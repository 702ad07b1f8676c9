// Copies of an asset card: the card, its movements and the rows of its additional and
// subordinate tables, each through its named query of "Дублирование карточки ОС" with the
// source row as the query's data source. Each copy is one transaction; a table whose query
// is missing or fails is left out of that copy (under a savepoint) and named once at the end.

#include "fixedassets/oc_register_buttons.h"

#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/text_utils.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/db_transaction.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <map>
#include <memory>

namespace {

QString TableName(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName.trimmed(), info.EffectiveServerKind(), true); }
QString Column(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), info.EffectiveServerKind());
}

// What one duplication run keeps from copy to copy: the numbers it proposes, and for each
// query the columns of its source rows that it takes (as the rows of the first copy had
// them), so that the later copies read those columns alone.
struct TCopyRun {
    TInventoryNumbers numbers;
    std::map<QString, QStringList> taken;
};

// The rows of the card in the described table, every column or the ones named; the code is
// bound.
std::unique_ptr<TQuery> SourceRows(const TTblInfo& info, int code, const QStringList* columns = nullptr)
{
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = info.Database;
    QString list = QStringLiteral("*");
    if (columns) {
        QStringList quoted;
        for (const QString& c : *columns) quoted << SqlIdentifier(c, info.EffectiveServerKind());
        // Only the rows themselves are needed: their code stands for them.
        list = quoted.isEmpty() ? Column(info, "COD") : quoted.join(QStringLiteral(", "));
    }
    q->SQL << QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + TableName(info)
           << QStringLiteral("WHERE ") + Column(info, "COD") + QStringLiteral(" = :COD");
    q->ParamByName(QStringLiteral("COD")).SetAsInteger(code);
    q->Open();
    return q;
}

// Every parameter still without a value takes the source row's column of the same name.
void TakeFromSource(TQuery& query, TDataSet& source, const QStringList& own)
{
    TParams& params = query.Params();
    for (int i = 0; i < params.Count(); ++i) {
        TParam& p = params.Items(i);
        if (own.contains(p.Name, Qt::CaseInsensitive) || !p.IsNull()) continue;
        TField* f = source.FindField(p.Name);
        if (!f) continue;
        const TFieldType type = p.DataType;
        if (f->IsNull()) p.Clear();
        else p.SetValue(f->Value());
        if (type != ftUnknown) p.DataType = type;
    }
}

// The named query run once for every source row of the card in the described table.
void RunForRows(const QString& name, const TTblInfo& info, int code, const QString& inwNew, int codNew, bool withInw, TCopyRun& run)
{
    const auto known = run.taken.find(name);
    // The rows are read before the query is taken, so a table that cannot be read is told first.
    std::unique_ptr<TQuery> source;
    if (known == run.taken.end()) source = SourceRows(info, code);
    std::unique_ptr<TQuery> q = OpenQueryByAlias(T(OCRegisterText::DubGroup) + name);
    QStringList own{QStringLiteral("COD_NEW")};
    if (withInw) own << QStringLiteral("INW_NEW");
    if (source) {
        QStringList columns;
        const TParams& params = q->Params();
        for (int i = 0; i < params.Count(); ++i) {
            const QString& param = params.Items(i).Name;
            if (own.contains(param, Qt::CaseInsensitive)) continue;
            if (TField* f = source->FindField(param))
                if (!columns.contains(f->FieldName(), Qt::CaseInsensitive)) columns << f->FieldName();
        }
        run.taken[name] = columns;
    } else {
        source = SourceRows(info, code, &known->second);
    }
    TDataSet& rows = *source;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (withInw && q->Params().FindParam(QStringLiteral("INW_NEW"))) q->ParamByName(QStringLiteral("INW_NEW")).SetAsString(inwNew);
        if (q->Params().FindParam(QStringLiteral("COD_NEW"))) q->ParamByName(QStringLiteral("COD_NEW")).SetAsInteger(codNew);
        TakeFromSource(*q, rows, own);
        q->ExecSQL();
        // The next row gives its own values again.
        TParams& params = q->Params();
        for (int i = 0; i < params.Count(); ++i)
            if (!own.contains(params.Items(i).Name, Qt::CaseInsensitive)) params.Items(i).Clear();
    }
}

// The card's code of the copy by its new inventory number, 0 when there is none.
int CopyCode(const TTblInfo& nom, const QString& inw)
{
    TQuery q;
    q.DatabaseName = nom.Database;
    q.SQL << QStringLiteral("SELECT ") + Column(nom, "COD") + QStringLiteral(" FROM ") + TableName(nom)
          << QStringLiteral("WHERE ") + Column(nom, "INW") + QStringLiteral(" = :INW");
    q.ParamByName(QStringLiteral("INW")).SetAsString(inw);
    q.Open();
    const int code = q.Eof() ? 0 : q.Fields()[0].AsInteger();
    q.Close();
    return code;
}

QStringList CopiedTables()
{
    QStringList out;
    for (const char* key : {"cfg_OCaddtable", "cfg_OCsubtable"}) {
        QStringList pieces;
        SplitText(CfgOCValue(QLatin1String(key)), pieces, QStringLiteral(";"));
        for (const QString& p : pieces)
            if (!p.trimmed().isEmpty()) out << p.trimmed();
    }
    return out;
}

class TStopped : public Exception {
public:
    using Exception::Exception;
};

// One copy in its own transaction; the tables that failed add their messages to `errors`.
void MakeCopy(int k, int oldCode, const TTblInfo& nom, const TTblInfo& move, const QStringList& tables, QChar fill, QStringList& errors,
              TCopyRun& run)
{
    TDatabase* db = FindSessionDatabaseByName(nom.Database);
    TXTransaction transaction(db);
    transaction.Start();
    try {
        const QString inw = run.numbers.Next(fill);
        RunForRows(QStringLiteral("OC_DUB_NOM"), nom, oldCode, inw, 0, true, run);
        const int newCode = CopyCode(nom, inw);
        if (newCode == 0) throw TStopped(T(OCRegisterText::DubStoppedHead) + QString::number(k) + T(OCRegisterText::DubStoppedTail));
        RunForRows(QStringLiteral("OC_DUB_MOVE"), move, oldCode, inw, newCode, true, run);
        for (const QString& alias : tables) {
            // What one table wrote before it failed goes; the copy keeps the rest.
            if (db) db->Execute(QStringLiteral("SAVEPOINT OC_DUB_TABLE"));
            try {
                TTblInfo info;
                GetTblMan()->ReadTblInfo(alias, info);
                RunForRows(QStringLiteral("OC_DUB_") + alias.mid(3), info, oldCode, inw, newCode, false, run);
                if (db) db->Execute(QStringLiteral("RELEASE SAVEPOINT OC_DUB_TABLE"));
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                if (db) db->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT OC_DUB_TABLE"));
                if (db) db->Execute(QStringLiteral("RELEASE SAVEPOINT OC_DUB_TABLE"));
                const QString text = ExceptionText(e);
                if (!errors.contains(text)) errors << text;
            }
        }
        transaction.Commit();
        run.numbers.Taken(inw);
    } catch (...) {
        transaction.Rollback();
        throw;
    }
}

}  // namespace

void DuplicateCard(TTfCom& com)
{
    if (!com.Table) return;
    TXTable& reg = *com.Table;
    if (reg.Bof() && reg.Eof()) {
        WarningBox(ApplicationTitle(), T(OCRegisterText::DubEmpty));
        return;
    }
    if (!OCFormMayWrite(com)) return;
    const int count = GetOCDialogs().AskDuplicationCount();
    if (count < 0) return;
    QStringList errors;
    try {
        TWaitBox wait(T(OCRegisterText::DubWait));
        TTblInfo nom, move;
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), nom);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_MOVE"), move);
        const QString fillText = CfgOCValue(QStringLiteral("cfg_OCFillChar"));
        const QChar fill = fillText.isEmpty() ? QChar(u'0') : fillText.at(0);
        const QStringList tables = CopiedTables();
        const TTblField* codField = reg.TblInfo().FindField(QStringLiteral("COD"));
        TField* cod = codField ? reg.FindField(codField->FieldName) : reg.FindField(QStringLiteral("COD"));
        const int oldCode = cod ? cod->AsInteger() : 0;
        TCopyRun run;
        for (int k = 1; k <= count; ++k) {
            MakeCopy(k, oldCode, nom, move, tables, fill, errors, run);
            wait.SetText(T(OCRegisterText::DubPassed) + QString::number(k));
        }
    } catch (const EAbort&) {
    } catch (const TStopped& e) {
        WarningBox(ApplicationTitle(), e.Message());
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), T(OCRegisterText::DubFailed) + ExceptionText(e));
    }
    if (!errors.isEmpty()) WarningBox(ApplicationTitle(), T(OCRegisterText::DubErrors) + errors.join(u'\n') + u'\n');
    RefreshTableForms(QStringLiteral("OC_NOM"));
}
