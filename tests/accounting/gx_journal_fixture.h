/*
 * Replaces the plain journal of GxTest with one that has an operator column and ready rows, and
 * opens journal forms on it without a window. SetUp rebuilds the table and installs process-wide
 * answers for the user name and menu access, which TearDown has to remove. Open runs a form
 * handler with a scripted choice and then opens the table, and Keys lists the lines that remain
 * visible.
 */
#pragma once
// The journal G_X with its operator column and an index by date, four lines of February and
// March 2024 (two of the logged-on operator, one currency line), and the operator's role.

#include "gx_fixture.h"

#include "accounting/gx_journal.h"
#include "common/command_services.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_services.h"

class GxJournalTest : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        // The journal with its operator column and a few lines of March 2024 and February.
        db->Execute(QStringLiteral("DROP TABLE T_GX"));
        // The old description goes along with the dropped table, so that G_X can be described
        // again with other columns.
        GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("G_X")));
        TTblInfo gx;
        gx.Alias = QStringLiteral("G_X");
        gx.PhysicalName = QStringLiteral("T_GX");
        gx.Database = QStringLiteral("TRAMIN");
        gx.ServerKind = static_cast<quint8>(ServerKind());
        AddField(gx, "NOM_PROV", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_PROV");
        AddField(gx, "NOM", 0, 0, 0, {}, 11);
        AddField(gx, "DATA_D", 2);
        AddField(gx, "V_DBT", 1, 8);
        AddField(gx, "C_KRT", 1, 8);
        // Five decimals instead of the base's two, so that 10.00004 in the rows stays different
        // from 10.
        AddField(gx, "S_SUM", 0, 15, 5);
        AddField(gx, "S_SUM_V", 0, 15, 5);
        AddField(gx, "NOM_V", 0, 0, 0, {}, 11);
        AddField(gx, "NOM_STR", 0, 0, 0, {}, 11);
        AddField(gx, "TIP_D", 0, 0, 0, {}, 11);
        AddField(gx, "NOM_D", 1, 20);
        AddField(gx, "ID_D", 0, 0, 0, {}, 11);
        AddField(gx, "USR", 1, 20);
        TTblIndex* pk = gx.Indexes.Add();
        pk->Name = QStringLiteral("GX_PK");
        pk->Key = QStringLiteral("F_PROV");
        pk->Primary = pk->Unique = true;
        TTblIndex* byDate = gx.Indexes.Add();
        byDate->Name = QStringLiteral("GX_DATE");
        byDate->Key = QStringLiteral("DATA_D");
        SetTblAdminAnswers({[] { return QStringLiteral("IVANOV"); }, {}});
        const QString me = GetTblServices().LogonUserName();
        // IVANOV in the rows marks the logged-on operator's lines and is replaced by the name the
        // services report. This relies on USR being the last column.
        for (QVariantList& row : rows)
            if (row.last() == QStringLiteral("IVANOV")) row.last() = me;
        MakeTable(gx, rows);
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gxInfo);
        // Reads the member at each call, so a test may change access after SetUp. The lambda holds
        // this fixture's address and must not outlive it.
        SetTfMenuAccessProvider([this](const QString&) { return access; });
    }
    void TearDown() override
    {
        SetTfMenuAccessProvider({});
        SetTblAdminAnswers({});
        // Drops test hooks such as ShowPostingForm, whose lambdas may refer to locals of a
        // finished test.
        GxJournalServices() = TGxJournalServices{};
        GxTest::TearDown();
    }

    // An opening of the form as the manager makes it: the description's restriction goes to
    // the table after OnInit, then the table opens.
    struct TOpened {
        std::unique_ptr<TTfCom> com = std::make_unique<TTfCom>();
        TTfInfo info;
        TXTable table;
    };
    std::unique_ptr<TOpened> Open(const QString& tfAlias, int choice, bool readOnly = false)
    {
        // Kept on the heap because com holds pointers to the info and table beside it, which must
        // not move.
        auto o = std::make_unique<TOpened>();
        o->info.TfAlias = tfAlias;
        o->info.Title = QStringLiteral("Журнал");
        o->info.TblAlias = QStringLiteral("G_X");
        o->table.LoadTblAlias(QStringLiteral("G_X"));
        o->table.ReadOnly = readOnly;
        o->com->Info = &o->info;
        o->com->Table = &o->table;
        // Queued before DoInit, which is where the handler may ask its question.
        prompts.AnswerChoice(choice);
        (tfAlias == u"G_X_V" ? GxVJournalHandler() : GxJournalHandler()).DoInit(*o->com);
        // After a cancel the table was never opened, so check com->Cancel before reading from it.
        if (o->com->Cancel) return o;
        o->table.RestrictInfo.Assign(o->info.Restrict);
        o->table.Open();
        o->table.ApplyRestriction(nullptr);
        return o;
    }
    static QList<int> Keys(TXTable& t)
    {
        QList<int> keys;
        // Leaves the cursor at the end; the keys come in the table's current order.
        for (t.First(); !t.Eof(); t.Next()) keys << t.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger();
        return keys;
    }

    std::vector<QVariantList> rows = {
        {1, 1, QDate(2024, 2, 20), QStringLiteral("60"), QStringLiteral("51"), 10.004, 0.0, 0, 1, 0, QVariant(), 0, QStringLiteral("IVANOV")},
        {2, 2, QDate(2024, 3, 5), QStringLiteral("20"), QStringLiteral("60"), 10.00004, 0.0, 1, 1, 0, QVariant(), 0, QStringLiteral("PETROV")},
        {3, 3, QDate(2024, 3, 5), QStringLiteral("51"), QStringLiteral("20"), 7.5, 1.2345, 0, 1, 0, QVariant(), 0, QStringLiteral("IVANOV")},
        {4, 4, QDate(2024, 3, 12), QStringLiteral("20"), QStringLiteral("51"), 3.0, 0.0, 0, 1, 0, QVariant(), 0, QStringLiteral("PETROV")},
    };
    ScriptedPrompts prompts;
    int access = kTfFull;
};

