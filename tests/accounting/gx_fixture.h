/*
 * Gives tests a small posting journal that they can fill, write and inspect. SetUp creates the
 * tables and then reads back the description that NewOperation hands to the operation it starts. A
 * test adds lines with AddLine, passes the returned identifier to AddAnalit, and lets the
 * operation write itself. Scalar, Rows and Journal then read the database directly, past the
 * operation's temporary tables. The parameter helpers replace a stored setting or make the
 * database refuse to change it.
 */
#pragma once
// A journal of business operations on each server: G_X, G_X_ANCD and the chart PLAN_CH on
// the test's database TRAMIN beside the parameter database, the working period March 2024,
// and operations built in their temporary tables as the posting forms build them.

#include "accounting/buh_period.h"
#include "accounting/gx_class.h"
#include "accounting/gx_noms.h"
#include "accounting/journal_params.h"
#include "common/field_access.h"
#include "doc_types_fixture.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"
#include "tables/xtable.h"

#include <QDate>

#include <memory>

class GxTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        // The order matters: the tables are built on the base fixture, and G_X has to exist before
        // its description can be read into gxInfo.
        DocTypesTest::SetUp();
        MakeJournal();
        period = std::make_unique<TFakedPeriod>(0, QStringLiteral("202403"));
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gxInfo);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the period and the open lookup tables are gone before the
        // base fixture is taken down.
        period.reset();
        GetTblMan()->CloseLookupTables(true);
        DocTypesTest::TearDown();
    }

public:
    static TMDate Day(int y, int m, int d) { return TMDate(FromQDate(QDate(y, m, d)), false); }

    void MakeJournal()
    {
        TTblInfo gx;
        gx.Alias = QStringLiteral("G_X");
        gx.PhysicalName = QStringLiteral("T_GX");
        gx.Database = QStringLiteral("TRAMIN");
        gx.ServerKind = static_cast<quint8>(ServerKind());
        // The alias NOM_PROV stands for the column F_PROV: FieldByAlias takes the first name,
        // while SQL text and the index key below take the second.
        AddField(gx, "NOM_PROV", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_PROV");
        AddField(gx, "NOM", 0, 0, 0, {}, 11);
        AddField(gx, "DATA_D", 2);
        AddField(gx, "NOM_STR", 0, 0, 0, {}, 11);
        AddField(gx, "V_DBT", 1, 8);
        AddField(gx, "C_KRT", 1, 8);
        AddField(gx, "S_SUM", 0, 15, 2);
        AddField(gx, "S_SUM_V", 0, 15, 2);
        AddField(gx, "NAME", 1, 40);
        AddField(gx, "KOD", 1, 3);
        AddField(gx, "KURS", 0, 15, 4);
        AddField(gx, "NOM_V", 0, 0, 0, {}, 11);
        AddField(gx, "OPER", 1, 4);
        AddField(gx, "TIP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(gx, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(gx, "COD1", 0, 0, 0, {}, 11);
        AddField(gx, "OTD", 1, 10);
        AddField(gx, "TIP_O", 0, 0, 0, {}, 11);
        AddField(gx, "NOM_O", 1, 20);
        TTblIndex* pk = gx.Indexes.Add();
        pk->Name = QStringLiteral("GX_PK");
        pk->Key = QStringLiteral("F_PROV");
        // F_PROV must differ in every row, whereas NOM repeats across the lines of one operation.
        pk->Primary = pk->Unique = true;
        MakeTable(gx, {});

        TTblInfo ancd;
        ancd.Alias = QStringLiteral("G_X_ANCD");
        ancd.PhysicalName = QStringLiteral("T_ANCD");
        ancd.Database = QStringLiteral("TRAMIN");
        ancd.ServerKind = static_cast<quint8>(ServerKind());
        AddField(ancd, "ID", 0, 0, 0, {}, 11);
        AddField(ancd, "SIDE", 1, 1);
        AddField(ancd, "ANAL_CODE", 1, 12);
        // Adds ANAL_CODE2 to ANAL_CODE5, so a row can carry five codes.
        for (int n = 2; n <= 5; ++n) AddField(ancd, QStringLiteral("ANAL_CODE%1").arg(n), 1, 12);
        AddField(ancd, "S_SUM", 0, 15, 2);
        AddField(ancd, "S_SUM_V", 0, 15, 2);
        // Not marked unique, because one line may own several analytics rows under the same ID,
        // such as one for each side.
        TTblIndex* byId = ancd.Indexes.Add();
        byId->Name = QStringLiteral("ANCD_ID");
        byId->Key = QStringLiteral("ID");
        MakeTable(ancd, {});

        TTblInfo plan;
        plan.Alias = QStringLiteral("PLAN_CH");
        plan.PhysicalName = QStringLiteral("T_PLAN");
        plan.Database = QStringLiteral("TRAMIN");
        plan.ServerKind = static_cast<quint8>(ServerKind());
        AddField(plan, "CH", 1, 8);
        AddField(plan, "ANAL_CODE", 1, 3);
        for (int n = 2; n <= 5; ++n) AddField(plan, QStringLiteral("ANAL_CODE%1").arg(n), 1, 3);
        AddField(plan, "PR_ZABAL", 1, 1);
        AddField(plan, "PR_AKTIV", 0, 0, 0, {}, 11);
        const QVariant none;
        // Each row gives seven values for eight fields, so PR_AKTIV gets none. The seventh is
        // PR_ZABAL, which is where the "+" of account 001 lands; an added field before it would
        // shift that value.
        MakeTable(plan, {{QStringLiteral("60"), QStringLiteral("пар"), none, none, none, none, none},
                         {QStringLiteral("51"), none, none, none, none, none, none},
                         {QStringLiteral("20"), none, none, none, none, none, none},
                         {QStringLiteral("001"), none, none, none, none, none, QStringLiteral("+")}});
    }

    // The allowed correspondences: 20/51 with the typical operation 12, 60/51, and 20/60 none.
    void MakeKorCh()
    {
        // SetUp does not call this, so a test that needs the correspondences has to call it
        // itself.
        TTblInfo info;
        info.Alias = QStringLiteral("KOR_CH");
        info.PhysicalName = QStringLiteral("T_KOR");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "V_DBT", 1, 8);
        AddField(info, "C_KRT", 1, 8);
        AddField(info, "COMMENT", 1, 40);
        AddField(info, "OPERS", 1, 4);
        // The operation number is text padded on the left to the field's width of 4, hence two
        // spaces before 12. The pair 20/60 is forbidden simply by having no row.
        MakeTable(info, {{QStringLiteral("20"), QStringLiteral("51"), QStringLiteral("Затраты"), QStringLiteral("  12")},
                         {QStringLiteral("60"), QStringLiteral("51"), QStringLiteral("Оплата"), QVariant()}});
    }

    // A new operation dated `date`, started, with its two temporary tables open.
    std::unique_ptr<TGX_Class> NewOperation(const TMDate& date)
    {
        auto op = std::make_unique<TGX_Class>(gxInfo, nullptr);
        op->Date = date;
        // A failed start is recorded but does not stop the helper, since the fatal gtest
        // assertions cannot be used in a function that returns a value.
        EXPECT_EQ(op->Start(true), 0);
        Attach(*op);
        return op;
    }
    // Opens only what is not yet open, so it can be called again for the same operation. The
    // pointers it sets refer to tables obtained from the operation and are not owned here.
    void Attach(TGX_Class& op)
    {
        TXTable& lines = op.GetTable(false);
        if (!lines.Active()) lines.Open();
        TXTable& anal = op.GetTable(true);
        if (!anal.Active()) anal.Open();
        op.Lines = &lines;
        // Debit and credit analytics share one table and one cursor; the SIDE field tells them
        // apart, so moving through one side moves the other as well.
        op.DbtAnalit = op.KrtAnalit = &anal;
    }
    // A line of the operation; its temporary identifier.
    qint32 AddLine(TGX_Class& op, const QString& debit, const QString& credit, double sum, double sumV = 0)
    {
        op.AddLine(false);
        TXTable& t = *op.Lines;
        SetFieldValue((t).FieldByAlias(QStringLiteral("V_DBT")), TMValue(debit), true);
        SetFieldValue((t).FieldByAlias(QStringLiteral("C_KRT")), TMValue(credit), true);
        SetFieldValue((t).FieldByAlias(QStringLiteral("S_SUM")), TMValue(sum), true);
        SetFieldValue((t).FieldByAlias(QStringLiteral("S_SUM_V")), TMValue(sumV), true);
        // Read while the new line is still current; AddAnalit needs this number to tie its rows to
        // the line.
        const qint32 id = op.TempNomProv;
        t.Post();
        // The fields were filled directly in the table, so the change is flagged by hand.
        op.LinesChanged = true;
        return id;
    }
    // Either side goes through DbtAnalit, because Attach points both sides at the same table. The
    // id must be one that AddLine returned.
    void AddAnalit(TGX_Class& op, qint32 id, const QString& side, double sum, const QString& code = QStringLiteral("1"))
    {
        TXTable& a = *op.DbtAnalit;
        a.Append();
        SetFieldValue((a).FieldByAlias(QStringLiteral("ID")), TMValue(int(id)), true);
        SetFieldValue((a).FieldByAlias(QStringLiteral("SIDE")), TMValue(side), true);
        SetFieldValue((a).FieldByAlias(QStringLiteral("ANAL_CODE")), TMValue(code), true);
        SetFieldValue((a).FieldByAlias(QStringLiteral("S_SUM")), TMValue(sum), true);
        SetFieldValue((a).FieldByAlias(QStringLiteral("S_SUM_V")), TMValue(0.0), true);
        a.Post();
        op.AnalitChanged = true;
    }

    // Returns 0 for no row and for NULL alike, so a result of 0 does not prove that a row exists.
    qint64 Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        q.Open();
        const qint64 v = q.IsEmpty() || q.Fields()[0].IsNull() ? 0 : q.Fields()[0].Value().toLongLong();
        q.Close();
        return v;
    }
    // Every row of a table as text, in a stable order: what a failed write must leave alone.
    QStringList Rows(const QString& table, const QString& order)
    {
        QStringList rows;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // Both arguments go into the SQL as they are, so they must be names the database knows,
        // such as T_GX and F_PROV.
        q.SQL = QStringList{QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order};
        q.Open();
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.Fields().Count(); ++i) cells << q.Fields()[i].AsString();
            rows << cells.join(u'|');
        }
        q.Close();
        return rows;
    }
    QStringList Journal()
    {
        // Joins the lines, their analytics and G_X_NOMS into one list, so a single comparison
        // before and after shows a change in any of the three.
        return Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV")) + Rows(QStringLiteral("T_ANCD"), QStringLiteral("ID, SIDE, S_SUM")) +
               Rows(QStringLiteral("G_X_NOMS"), QStringLiteral("PERIOD, NOM"));
    }
    void SetCfg(const QString& code, const QString& value)
    {
        // Removes the parameter for all owners, not just the current user. A code starting with
        // "cfg_" is then stored under user.code, any other with an empty owner: cfg_dates_warn is
        // personal, kfg_gkflag is shared.
        db->Execute(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ='") + code + u'\'');
        AddRow(code, code.startsWith(u"cfg_") ? user.code : QString(), {}, {}, value);
        // The row was replaced behind the configuration's back, so it is told that values have
        // changed.
        cfg->IncConfigChangeCount();
    }

    // The database refuses every change of the parameter's value with "refused"; a write of a
    // row to its own value passes. Until AllowParamChanges.
    void RefuseParamChanges(const QString& code)
    {
        // Only updates are checked, so SetCfg, which deletes the row first, is not stopped by this
        // condition.
        const QString when = QStringLiteral("NEW.XVALUE <> OLD.XVALUE AND OLD.XAR_OBOZ = '%1'").arg(code);
        if (ServerKind() == 4) {
            // Firebird needs the exception to exist before a trigger can name it, which is why
            // AllowParamChanges drops the trigger first.
            db->Execute(QStringLiteral("CREATE EXCEPTION CFG_REFUSED 'refused'"));
            db->Execute(QStringLiteral("CREATE TRIGGER CFG_NOCHANGE FOR X_VALUE BEFORE UPDATE AS BEGIN IF (") + when +
                        QStringLiteral(") THEN EXCEPTION CFG_REFUSED; END"));
        } else {
            // In SQLite, ABORT undoes the failing statement but leaves the transaction open, so
            // earlier changes vanish only if the caller rolls back.
            db->Execute(QStringLiteral("CREATE TRIGGER CFG_NOCHANGE BEFORE UPDATE ON X_VALUE WHEN ") + when +
                        QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
    void AllowParamChanges()
    {
        db->Execute(QStringLiteral("DROP TRIGGER CFG_NOCHANGE"));
        if (ServerKind() == 4) db->Execute(QStringLiteral("DROP EXCEPTION CFG_REFUSED"));
    }
    // The stored value of a parameter of one row.
    qint64 StoredParam(const QString& code)
    {
        // Asks the table itself rather than cfg, so it shows what was really stored. The text
        // value '3' comes back as 3.
        return Scalar(QStringLiteral("SELECT CAST(XVALUE AS INTEGER) FROM X_VALUE WHERE XAR_OBOZ='%1'").arg(code));
    }

    // Filled at the end of SetUp; a fixture that rebuilds G_X must read it again.
    TTblInfo gxInfo;
    std::unique_ptr<TFakedPeriod> period;
};
