/*
 * Gives the reconciliation tests a small accounting database and readable snapshots of it. SetUp
 * builds the tables and the forms; a test then adds postings with Line and breakdown rows with
 * Ancd, runs the walk or a correction, and compares the text lists that Results and AncdRows
 * return. A test that needs another layout calls RemakeTables or MakeForms again before it adds
 * data, because the old tables go together with their rows. Colours and services are reached
 * through global functions, so they are reset around each test.
 */
#pragma once
// The reconciliation of analytic breakdowns on each server: G_X (sums with five decimals),
// G_X_ANCD, the chart PLAN_CH with analytic and plain accounts, the result table CORR_ANCD,
// and the table forms CORR_ANCD and G_X_ANCD1 in the form store.

#include "doc_types_fixture.h"

#include "accounting/corr_ancd.h"
#include "config/config_base.h"
#include "configdb/config_db.h"
#include "formula/descript.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QStringList>

#include <map>

class CorrAncdTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        MakeTables(1, true);
        MakeForms(true);
        // The colours outlive a test, so one that stored its own would otherwise pass them on to
        // the next.
        CorrAncdColors() = TCorrColors{};
    }
    void TearDown() override
    {
        // The services may still hold lambdas that refer to a finished test's local variables, so
        // they are dropped before anything can call them again.
        CorrAncdServices() = TCorrAncdServices{};
        // Lookup tables are closed before the base fixture takes its own turn at cleaning up.
        GetTblMan()->CloseLookupTables(true);
        DocTypesTest::TearDown();
    }

public:
    // Cyrillic literals must go through this UTF-8 conversion; QStringLiteral serves for the ASCII
    // ones.
    static QString Tx(const char* s) { return QString::fromUtf8(s); }

    // gxIndex: 0 none, 1 the primary key, 2 an index that lets line numbers repeat.
    void MakeTables(int gxIndex, bool fullCorr)
    {
        TTblInfo gx;
        gx.Alias = QStringLiteral("G_X");
        gx.PhysicalName = QStringLiteral("T_GX");
        gx.Database = QStringLiteral("TRAMIN");
        gx.ServerKind = static_cast<quint8>(ServerKind());
        // The alias NOM_PROV stands over the physical column F_PROV, so code that mixes up the two
        // names fails here. Raw SQL on T_GX and the index key below use F_PROV.
        AddField(gx, "NOM_PROV", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_PROV");
        AddField(gx, "NOM", 0, 0, 0, {}, 11);
        AddField(gx, "V_DBT", 1, 8);
        AddField(gx, "C_KRT", 1, 8);
        AddField(gx, "S_SUM", 0, 15, 5);
        AddField(gx, "S_SUM_V", 0, 15, 5);
        AddField(gx, "NAME", 1, 40);
        AddField(gx, "COD1", 0, 0, 0, {}, 11);
        AddField(gx, "N_DOG_M", 1, 20);
        AddField(gx, "TIP_D", 0, 0, 0, {}, 11);
        AddField(gx, "NOM_D", 1, 20);
        if (gxIndex) {
            TTblIndex* pk = gx.Indexes.Add();
            pk->Name = QStringLiteral("GX_PK");
            pk->Key = QStringLiteral("F_PROV");
            // With 1 the index is primary and unique; with 2 both flags are false, so two postings
            // can share a number while the key index still exists.
            pk->Primary = pk->Unique = gxIndex == 1;
        }
        MakeTable(gx, {});

        TTblInfo ancd;
        ancd.Alias = QStringLiteral("G_X_ANCD");
        ancd.PhysicalName = QStringLiteral("T_ANCD");
        ancd.Database = QStringLiteral("TRAMIN");
        ancd.ServerKind = static_cast<quint8>(ServerKind());
        AddField(ancd, "ID", 0, 0, 0, {}, 11);
        AddField(ancd, "SIDE", 1, 1);
        AddField(ancd, "ANAL_CODE", 1, 12);
        for (int n = 2; n <= 5; ++n) AddField(ancd, QStringLiteral("ANAL_CODE%1").arg(n), 1, 12);
        AddField(ancd, "S_SUM", 0, 15, 5);
        AddField(ancd, "S_SUM_V", 0, 15, 5);
        TTblIndex* byId = ancd.Indexes.Add();
        byId->Name = QStringLiteral("ANCD_ID");
        byId->Key = QStringLiteral("ID;SIDE");
        MakeTable(ancd, {});

        TTblInfo plan;
        plan.Alias = QStringLiteral("PLAN_CH");
        plan.PhysicalName = QStringLiteral("T_PLAN");
        plan.Database = QStringLiteral("TRAMIN");
        plan.ServerKind = static_cast<quint8>(ServerKind());
        AddField(plan, "CH", 1, 8);
        AddField(plan, "ANAL_CODE", 1, 3);
        for (int n = 2; n <= 5; ++n) AddField(plan, QStringLiteral("ANAL_CODE%1").arg(n), 1, 3);
        const QVariant none;
        // The accounts cover the kinds of chart entry: 60 has one analytic kind, 62 has two, 51
        // has NULL, and 20 has two blanks, which must count as no analytics too. Account 99 is
        // left out on purpose, as the tests post to it to get an account missing from the chart.
        MakeTable(plan, {{QStringLiteral("60"), Tx("пар"), none, none, none, none},
                         {QStringLiteral("62"), Tx("пар"), Tx("дог"), none, none, none},
                         {QStringLiteral("51"), none, none, none, none, none},
                         {QStringLiteral("20"), QStringLiteral("  "), none, none, none, none}});

        TTblInfo corr;
        corr.Alias = QStringLiteral("CORR_ANCD");
        corr.PhysicalName = QStringLiteral("T_CORR");
        corr.Database = QStringLiteral("TRAMIN");
        corr.ServerKind = static_cast<quint8>(ServerKind());
        AddField(corr, "NOM_PROV", 0, 0, 0, {}, 11);
        AddField(corr, "S_SUM", 0, 15, 5);
        AddField(corr, "S_SUM_V", 0, 15, 5);
        AddField(corr, "AN_SUM", 0, 15, 5);
        AddField(corr, "AN_SUMV", 0, 15, 5);
        AddField(corr, "MAUTO", 1, 1);
        AddField(corr, "NAME", 1, 40);
        // Without this column the table still exists and opens, but the walk's Prepare must refuse
        // it.
        if (fullCorr) AddField(corr, "CORR", 1, 1);
        AddField(corr, "V_DBT", 1, 8);
        AddField(corr, "C_KRT", 1, 8);
        AddField(corr, "COD1", 0, 0, 0, {}, 11);
        AddField(corr, "N_DOG_M", 1, 20);
        AddField(corr, "TIP_D", 0, 0, 0, {}, 11);
        AddField(corr, "NOM_D", 1, 20);
        MakeTable(corr, {});
    }

    // Drops the physical tables first and then their descriptions, so that MakeTables can create
    // both anew under the same names. The two lists must match the tables MakeTables creates. All
    // rows are lost, and the form store is left as it was.
    void RemakeTables(int gxIndex, bool fullCorr)
    {
        for (const char* t : {"T_GX", "T_ANCD", "T_PLAN", "T_CORR"}) db->Execute(QStringLiteral("DROP TABLE ") + QLatin1String(t));
        for (const char* a : {"G_X", "G_X_ANCD", "PLAN_CH", "CORR_ANCD"}) GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QLatin1String(a)));
        MakeTables(gxIndex, fullCorr);
    }

    // The forms CORR_ANCD and G_X_ANCD1 (with the results' buttons when asked).
    void MakeForms(bool withCorr)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        store.SetSign(2, QStringLiteral("TF"));
        if (withCorr) {
            TTfInfo info;
            info.TfAlias = QStringLiteral("CORR_ANCD");
            info.Title = Tx("Результаты сверки аналитики");
            info.TblAlias = QStringLiteral("CORR_ANCD");
            for (const char* c : {"NOM_PROV", "MAUTO", "V_DBT", "C_KRT", "S_SUM", "AN_SUM", "S_SUM_V", "AN_SUMV", "CORR", "NAME"}) {
                TTfColumn* col = info.Columns.Add();
                col->FieldAlias = QString::fromLatin1(c);
                col->ColTitle = QString::fromLatin1(c);
                col->Width = 10;
            }
            for (const char* b : {"SHOW_ANALIT", "CORR_ANALIT"}) {
                TTfToolItem* item = info.ToolBar.Add();
                item->ButtonID = QString::fromLatin1(b);
                item->Hint = QString::fromLatin1(b);
            }
            info.Save(store, -1, false);
        }
        TTfInfo ed;
        ed.TfAlias = QStringLiteral("G_X_ANCD1");
        ed.Title = Tx("Правка аналитики проводки");
        ed.TblAlias = QStringLiteral("G_X_ANCD");
        for (const char* c : {"ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "ANAL_CODE4", "ANAL_CODE5", "S_SUM", "S_SUM_V"}) {
            TTfColumn* col = ed.Columns.Add();
            col->FieldAlias = QString::fromLatin1(c);
            col->ColTitle = QString::fromLatin1(c);
            col->Width = 12;
        }
        ed.Save(store, -1, false);
        store.Close();
        // The manager keeps its list of forms in memory. Clearing it and resetting ListLoaded
        // makes the next lookup read the new file instead of the forms of an earlier call.
        GetTfMan()->GetList().Clear();
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GetTfMan()->ListLoaded = false;
    }

    void Line(int nom, const char* debit, const char* credit, double sum, double sumV = 0, int cod1 = 0, const char* dog = "")
    {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("n"), ptInput).SetAsInteger(nom);
        p.CreateParam(ftString, QStringLiteral("d"), ptInput).SetAsString(QString::fromUtf8(debit));
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(QString::fromUtf8(credit));
        p.CreateParam(ftFloat, QStringLiteral("s"), ptInput).SetAsFloat(sum);
        p.CreateParam(ftFloat, QStringLiteral("v"), ptInput).SetAsFloat(sumV);
        p.CreateParam(ftString, QStringLiteral("m"), ptInput).SetAsString(QStringLiteral("Line %1").arg(nom));
        p.CreateParam(ftInteger, QStringLiteral("p"), ptInput).SetAsInteger(cod1);
        TParam& g = p.CreateParam(ftString, QStringLiteral("g"), ptInput);
        // An empty contract is stored as NULL, not as an empty string. COD1 differs: its default 0
        // is stored as a real zero.
        if (*dog) g.SetAsString(QString::fromUtf8(dog));
        else g.Clear();
        db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, NOM, V_DBT, C_KRT, S_SUM, S_SUM_V, NAME, COD1, N_DOG_M) "
                                   "VALUES (:n, :n, :d, :c, :s, :v, :m, :p, :g)"),
                    &p);
    }
    // Inserts one breakdown row, through another connection when one is given, so a test can act
    // as a second user. ANAL_CODE2 to ANAL_CODE5 stay NULL. No posting with this id has to exist,
    // which is how lost rows are made.
    void Ancd(int id, const char* side, double sum, double sumV = 0, const char* code = "1", TDatabase* on = nullptr)
    {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("i"), ptInput).SetAsInteger(id);
        p.CreateParam(ftString, QStringLiteral("s"), ptInput).SetAsString(QString::fromLatin1(side));
        p.CreateParam(ftString, QStringLiteral("a"), ptInput).SetAsString(QString::fromLatin1(code));
        p.CreateParam(ftFloat, QStringLiteral("m"), ptInput).SetAsFloat(sum);
        p.CreateParam(ftFloat, QStringLiteral("v"), ptInput).SetAsFloat(sumV);
        (on ? on : db.get())
            ->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (:i, :s, :a, :m, :v)"), &p);
    }

    // The results as "nom side mark an_sum", in the order of NOM_PROV and side.
    QStringList Results()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // CORR is quoted because it is also the name of an SQL aggregate function, which Firebird
        // reserves.
        q.SQL = QStringList{QStringLiteral("SELECT NOM_PROV, MAUTO, \"CORR\", AN_SUM, NAME FROM T_CORR ORDER BY NOM_PROV, MAUTO")};
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            // NULL is shown as "-" and a stored zero as "0.0000": "30 D - 0.0000" is a side
            // without breakdown rows, while "45 - X -" is a lost number that has no sum at all.
            const QString an = q.Fields().Fields(3).IsNull() ? QStringLiteral("-") : QString::number(q.Fields().Fields(3).AsFloat(), 'f', 4);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.Fields().Fields(0).AsInteger())
                       .arg(q.Fields().Fields(1).IsNull() ? QStringLiteral("-") : q.Fields().Fields(1).AsString().trimmed())
                       .arg(q.Fields().Fields(2).IsNull() ? QStringLiteral("-") : q.Fields().Fields(2).AsString().trimmed())
                       .arg(an);
        }
        return out;
    }
    // The breakdown rows as "id side code sum".
    QStringList AncdRows()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT ID, SIDE, ANAL_CODE, ANAL_CODE2, S_SUM FROM T_ANCD ORDER BY ID, SIDE, S_SUM")};
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << QStringLiteral("%1 %2 [%3] [%4] %5")
                       .arg(q.Fields().Fields(0).AsInteger())
                       .arg(q.Fields().Fields(1).AsString().trimmed())
                       .arg(q.Fields().Fields(2).IsNull() ? QStringLiteral("null") : q.Fields().Fields(2).AsString())
                       .arg(q.Fields().Fields(3).IsNull() ? QStringLiteral("null") : q.Fields().Fields(3).AsString())
                       .arg(q.Fields().Fields(4).AsFloat(), 0, 'f', 4);
        return out;
    }
    // Reads the last examined number past the cache, so that it shows what was really stored. The
    // descriptor is shared, hence NoCache is switched back afterwards. The result stays -1 if the
    // read puts nothing into value.
    int StoredCorrNom()
    {
        TDescript& d = CorrAncdParam(TCorrParam::CorrNom);
        d.NoCache = true;
        int value = -1;
        GetConfigDB()->ReadInt(d, value);
        d.NoCache = false;
        return value;
    }
    // A second connection to the test's database.
    std::unique_ptr<TDatabase> Second()
    {
        auto other = std::make_unique<TDatabase>();
        other->DatabaseName = QStringLiteral("SECOND");
        other->AliasName = QStringLiteral("TRAMIN");
        other->Params = db->Params;
        other->Open();
        return other;
    }

    // Answers must be queued before the call that asks, with a piece of the text the box is
    // expected to show.
    ScriptedPrompts prompts;
};
