#pragma once
// The translator table on each server: TABTRAN as the default configuration describes it,
// made physical in the test database, the program's set installed over it, and rows added
// through an extended table as a user's table form adds them.

#include "commondb/commondb_fixture.h"
#include "commondb/tab_tran.h"
#include "commondb/default_tables.h"
#include "formula/evaluate.h"
#include "tables/xtable.h"

#include <QVariant>

#include <map>

class TabTranTest : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        if (HasFailure()) return;
        InstallTabTranIds();
        TabTranSet()->CloseTable();
        MakeDefaultTable(QStringLiteral("TABTRAN"));
    }
    void TearDown() override
    {
        TabTranSet()->CloseTable();
        CommonDbTest::TearDown();
    }

    // The table of the default configuration's description, on the test database.
    void MakeDefaultTable(const QString& alias)
    {
        TTblInfo info;
        DefaultTableInfo(alias, dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT")), dir.File(QStringLiteral("TBLMAN.DAT")), info);
        info.Database = QStringLiteral("XTEST");
        info.ServerKind = static_cast<quint8>(ServerKind());
        MakeTable(info, {});
    }

    // A row of TABTRAN by field alias; the ID is numbered.
    void AddFunction(const std::map<QString, QVariant>& values)
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("TABTRAN"));
        t.Open();
        t.Append();
        t.FieldByAlias(QStringLiteral("ID")).SetValue(++lastId);
        for (const auto& [alias, value] : values) t.FieldByAlias(alias).SetValue(value);
        t.Post();
        t.Close();
    }

    // The result of a formula that uses the translator table; its error text otherwise.
    static QString Calc(const QString& formula)
    {
        TEvaluate ev(formula, 0, true);
        const TEvError error = ev.Check();
        if (error.Code) return QStringLiteral("error: ") + error.GetMessage();
        if (ev.Result.Value().Type() == vtOther) return QStringLiteral("<empty>");
        return ev.Result.Value().AsText();
    }
    static int ErrorCode(const QString& formula)
    {
        TEvaluate ev(formula, 0, true);
        return ev.Check().Code;
    }

    int lastId = 0;
};
