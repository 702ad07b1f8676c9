// Inserting a line into a typical operation of KOR_CH.

#include "accounting/kor_ch_lines.h"

#include "accounting/kor_ch_rules.h"
#include "common/app_exception.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "tableforms/table_owner.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"


namespace {

// Adds one line to an operation of KOR_CH and moves the later lines up to make room.
// InsertOperLine takes the number, line and group from the window's current row and calls
// InsertLineAt, which settles the table description and hands InsertOnce to RunKorChWrite as one
// transaction. InsertOnce checks the group, locks the header, checks the stored rows, shifts and
// then inserts, so a refusal comes before any line has moved. After the commit the window's table
// is reloaded and searched for the new line.
void InsertOnce(const TTblInfo& info, const TKorChAccess& access, const QString& number, int line, const QString& group)
{
    const TDatabase* base = Session().FindDatabase(info.Database);
    const int kind = base ? base->ServerKind() : info.ServerKind;
    const QString table = SqlIdentifier(info.PhysicalName, kind, true);
    auto f = [&](const char* alias) { return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), kind); };
    const QString opers = f("OPERS"), nom = f("NOM_STR");
    // With a blank group, or no GRP in the description, the new row is inserted without naming GRP
    // at all.
    const bool grouped = !group.trimmed().isEmpty() && info.FindField(QStringLiteral("GRP"));
    RequireKorChGroup(access, group);

    // A line never goes to an operation that another writer has renumbered or deleted.
    LockOperationHeader(info, number);
    // The operation is the operator's to write as a whole.
    if (access.Restricted && info.FindField(QStringLiteral("GRP"))) {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = {QStringLiteral("SELECT ") + f("GRP") + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + opers +
                 QStringLiteral("=:opr")};
        q.ParamByName(QStringLiteral("opr")).SetAsString(number);
        q.Open();
        // One row of a group not allowed is enough to raise, which rolls back the whole insert.
        // Rows without a group pass.
        for (; !q.Eof(); q.Next()) RequireKorChGroup(access, q.Fields()[0].AsString());
        q.Close();
    }
    // Through negative numbers: where (OPERS, NOM_STR) is unique, no step of the shift meets
    // a line not yet moved, whatever order the server updates the rows in.
    auto run = [&](const QString& sql) {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = {sql};
        q.ParamByName(QStringLiteral("opr")).SetAsString(number);
        // The second shift has no :ln and the plain insert no :grp, so each is bound only where
        // the text names it.
        if (sql.contains(QStringLiteral(":ln"))) q.ParamByName(QStringLiteral("ln")).SetAsInteger(line);
        if (sql.contains(QStringLiteral(":grp"))) q.ParamByName(QStringLiteral("grp")).SetAsString(group);
        q.ExecSQL();
    };
    run(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + nom + QStringLiteral("=-1-") + nom +
        QStringLiteral(" WHERE ") + opers + QStringLiteral("=:opr AND ") + nom + QStringLiteral(">=:ln"));
    // Flips every negative number of the operation, so it relies on none being stored before the
    // shift.
    run(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + nom + QStringLiteral("=-") + nom + QStringLiteral(" WHERE ") +
        opers + QStringLiteral("=:opr AND ") + nom + QStringLiteral("<0"));
    if (grouped)
        run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + opers + u',' + nom + u',' + f("GRP") +
            QStringLiteral(") VALUES (:opr,:ln,:grp)"));
    else
        run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + opers + u',' + nom + QStringLiteral(") VALUES (:opr,:ln)"));
}

}  // namespace

void InsertLineAt(const TKorChAccess& access, const QString& number, int line, const QString& group)
{
    InsertLineAt(nullptr, access, number, line, group);
}

void InsertLineAt(const TTblInfo* info, const TKorChAccess& access, const QString& number, int line, const QString& group)
{
    TTblInfo desc;
    if (info)
        desc.Assign(*info);
    else
        ReadKorChInfo(desc);
    // The write may be run again after a conflict, so InsertOnce works out everything anew from
    // its arguments.
    RunKorChWrite(desc.Database, [&] { InsertOnce(desc, access, number, line, group); });
}

void InsertOperLine(TXTable& table, const QString& kind)
{
    if (kind.trimmed().toUpper() != u"CORR_SPR" || table.State() == dsInsert) return;
    try {
        table.CheckBrowseMode();
        // If the table is still not browsing, the current row is no base for an insert, and the
        // request ends quietly.
        if (table.State() != dsBrowse) return;
        const TTblInfo& info = table.TblInfo();
        TField* opersField = table.FindField(info.FieldNameByAlias(QStringLiteral("OPERS")));
        TField* nomField = table.FindField(info.FieldNameByAlias(QStringLiteral("NOM_STR")));
        if (!opersField || !nomField) return;
        // Only trailing blanks go. Leading ones belong to the number, since NormaliseOperNumber
        // aligns short numbers to the right.
        QString number = opersField->AsString();
        while (number.endsWith(u' ')) number.chop(1);
        const int line = nomField->AsInteger() + 1;
        // The new line inherits the group of the row it follows.
        QString group;
        if (const TTblField* g = info.FindField(QStringLiteral("GRP")))
            if (TField* gf = table.FindField(g->FieldName)) group = gf->AsString();
        {
            TWaitCursor wait;
            InsertLineAt(ReadKorChAccess(false), number, line, group);
        }
        auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
        if (table.FUseTempCargo && com && com->TempCargo)
            com->TempCargo->TempReload(nullptr);
        else
            table.Refresh();
        // The cursor goes to the new line.
        for (table.First(); !table.Eof(); table.Next()) {
            QString n = opersField->AsString();
            while (n.endsWith(u' ')) n.chop(1);
            if (n == number && nomField->AsInteger() == line) break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
