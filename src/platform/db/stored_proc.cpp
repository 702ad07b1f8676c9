/*
 * Runs a server procedure either as a command whose results go back into its parameters, or as the
 * SELECT behind a data set. Both routes go through CallText, which first calls Prepare so the
 * parameter list fits the current StoredProcName, then writes the call with one mark for each
 * input value. ExecProc runs that text itself, while SelectSql only hands it to the base class.
 */
#include "platform/db/stored_proc.h"

#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"

#include <QSqlError>
#include <QSqlRecord>

TStoredProc::TStoredProc() = default;

TStoredProc::~TStoredProc()
{
    try {
        Close();
    } catch (...) {
        // See TDBDataSet.
    }
}

void TStoredProc::CheckServer()
{
    if (ServerKind() == skLocal) DatabaseError(DbMessage(DbText::NoStoredProcedures).arg(Database().DatabaseName));
}

void TStoredProc::Prepare()
{
    CheckServer();
    // Compared with the name as it was last read: setting new parameter values costs no catalogue
    // query, another name does.
    if (prepared_ && preparedFor_ == StoredProcName) return;
    // Filled aside and assigned at the end, so a query that throws leaves the old parameters and
    // their values in place.
    TParams fresh;
    if (ServerKind() == skInterBase) {
        QSqlQuery q = Run(QStringLiteral("SELECT TRIM(p.RDB$PARAMETER_NAME), p.RDB$PARAMETER_TYPE, f.RDB$FIELD_TYPE, "
                                         "COALESCE(f.RDB$FIELD_SUB_TYPE, 0), COALESCE(f.RDB$FIELD_SCALE, 0) "
                                         "FROM RDB$PROCEDURE_PARAMETERS p LEFT JOIN RDB$FIELDS f "
                                         "ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                                         "WHERE p.RDB$PROCEDURE_NAME = ? ORDER BY p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER"),
                          {StoredProcName.trimmed().toUpper()});
        while (q.next()) {
            const TParamType type = q.value(1).toInt() == 0 ? ptInput : ptOutput;
            const TFieldType dataType = FirebirdFieldType(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt());
            TParam& p = fresh.CreateParam(dataType, q.value(0).toString(), type);
            // Values are carried over by name, so those bound before the first Prepare survive it.
            if (const TParam* old = params_.FindParam(p.Name); old && old->Bound()) p.SetValue(old->Value());
        }
    } else {
        // Other servers are reached through ODBC: the parameters are the ones the program set.
        fresh = params_;
    }
    params_ = fresh;
    preparedFor_ = StoredProcName;
    prepared_ = true;
}

QString TStoredProc::CallText(std::vector<QVariant>& binds, bool select)
{
    Prepare();
    QString marks;
    for (int i = 0; i < params_.Count(); ++i) {
        const TParam& p = params_[i];
        // Marks and binds grow in the same pass, so the n-th "?" takes the n-th bind; pure outputs
        // get neither.
        if (p.ParamType != ptInput && p.ParamType != ptInputOutput) continue;
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        binds.push_back(ToStoredValue(p.Value(), p.DataType, ServerKind()));
    }
    const QString name = SqlIdentifier(StoredProcName.trimmed(), ServerKind(), true);
    // With two inputs, ADD_ITEM gives "SELECT * FROM ADD_ITEM(?, ?)" or "EXECUTE PROCEDURE
    // ADD_ITEM ?, ?"; without inputs the list is left out. The ODBC form below keeps its empty
    // parentheses and ignores `select`.
    if (ServerKind() == skInterBase) {
        if (select) return QLatin1String("SELECT * FROM ") + name + (marks.isEmpty() ? QString() : QLatin1Char('(') + marks + QLatin1Char(')'));
        return QLatin1String("EXECUTE PROCEDURE ") + name + (marks.isEmpty() ? QString() : QLatin1Char(' ') + marks);
    }
    return QLatin1String("{call ") + name + QLatin1Char('(') + marks + QLatin1String(")}");
}

QString TStoredProc::SelectSql(std::vector<QVariant>& binds)
{
    CheckServer();
    return CallText(binds, true);
}

void TStoredProc::ExecProc()
{
    CheckServer();
    if (Active()) Close();
    std::vector<QVariant> binds;
    const QString sql = CallText(binds, false);
    QSqlQuery q = Run(sql, binds);
    // Only the first row is read. Its columns find their parameters by name, not position, and a
    // pure input of the same name keeps its value.
    if (q.isSelect() && q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            if (TParam* p = params_.FindParam(ColumnNameOf(rec.fieldName(i), ServerKind())); p && p->ParamType != ptInput) p->SetValue(q.value(i));
        }
    }
}
