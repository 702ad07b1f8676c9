/*
 * Builds a complete small installation for each test and takes it down again. SetUp works in a
 * fixed order: the database, the table dictionary, the scheme tables, the test's own tables, the
 * stored queries, the exported functions and last the open DOCS table, since each step relies on
 * earlier ones. A test then writes scheme rows with Scheme, Method, DataSet, Field and Link, runs
 * them through SaveDocument or a lord of its own, and reads the outcome with Log and Docs. Calls
 * and Inspect are shared by the whole process, so SetUp resets both.
 */
#pragma once
// Posting-scheme tests on each server: a fresh database TRAMIN with the scheme tables as the
// default installation describes them, a document table DOCS with its array of places, a log
// table MLOG that the stored queries of the schemes write, and scheme rows written by the test.

#include "config/config_base.h"
#include "documents/mirrors_kingdom.h"
#include "documents/mirrors_lord.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/os/export_table.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/field_actions.h"
#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tableforms/mas_ob.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QFile>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace mirrors_test {

// What the program functions of the test schemes saw, in order: scheme name, ":", moment.
inline QStringList& Calls()
{
    // A static local of an inline function is one object for the whole program, so the exported
    // functions and the tests of every source file see the same list.
    static QStringList calls;
    return calls;
}
// A check the function "TMirrorTestInspect" runs on the scheme set.
inline std::function<void(TMirrorMethod&, TCurvyMirrorsKingdom&)>& Inspect()
{
    static std::function<void(TMirrorMethod&, TCurvyMirrorsKingdom&)> inspect;
    return inspect;
}

// The four functions below share one signature, and schemes reach them by name through Exports.
// This one leaves a trace such as "Альфа:InTran1".
inline void TMirrorTestRecord(const TFieldActionEnv&, TValidInfo*, TMirrorMethod* method, TCurvyMirrorsKingdom*)
{
    Calls() << method->Scheme().MNAME + u':' + method->MOMENT;
}
// Fails the method without an exception or a reason, so the error text ends with the method's
// number, "(Метод 1)".
inline void TMirrorTestRefuse(const TFieldActionEnv&, TValidInfo* info, TMirrorMethod*, TCurvyMirrorsKingdom*)
{
    info->Apply = false;
}
// EAbort is the exception that normally ends an operation without a message.
inline void TMirrorTestAbort(const TFieldActionEnv&, TValidInfo*, TMirrorMethod*, TCurvyMirrorsKingdom*) { throw EAbort(); }
inline void TMirrorTestInspect(const TFieldActionEnv&, TValidInfo*, TMirrorMethod* method, TCurvyMirrorsKingdom* kingdom)
{
    // With no check set the function does nothing, and the method counts as successful.
    if (Inspect()) Inspect()(*method, *kingdom);
}

class MirrorsTest : public TablesTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    // The order of the steps matters: tables are found by alias in the dictionary, so a
    // description must be saved there before a TXTable uses it.
    void SetUp() override
    {
        TablesTest::SetUp();
        if (GetParam() == TestDriver::FirebirdServer && !TestFirebirdServer::Get()) {
            // GTEST_SKIP returns from this function only, and TearDown still runs. The flag tells
            // TearDown that nothing below was set up.
            skipped_ = true;
            GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString();
        }
        db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("TRAMIN"));
        db->Open();
        // The scheme tables as shipped, on this server.
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        Import(tblman, "TB", ":/default/TBLMAN.TXT");
        // From here on the dictionary reads the imported copy in the test's directory. TearDown
        // sets the usual name again.
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const char* alias : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS", "LST_MFIELDS", "LST_MLINKS"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            // The description is switched to the server under test and saved first, because the
            // table below is given the alias alone and takes everything else from the dictionary.
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        {
            TTblInfo docs;
            Describe(docs, "DOCS");
            AddField(docs, "ID", 0, 0, 0, {}, 11);
            AddField(docs, "TYP_D", 0, 0, 0, {}, 11);
            AddField(docs, "SUMMA", 0, 12, 2);
            AddField(docs, "NOTE", 1, 40);
            // ID is the primary key, so a test that saves several documents needs a different ID
            // for each one that stays.
            TTblIndex* pk = docs.Indexes.Add();
            pk->Name = QStringLiteral("DOCS_PK");
            pk->Key = QStringLiteral("ID");
            pk->Primary = pk->Unique = true;
            MakeTable(docs);
            // MLOG has no key, so one moment may log the same word repeatedly: two deletions leave
            // "I1" twice.
            TTblInfo log;
            Describe(log, "MLOG");
            AddField(log, "WHAT", 1, 20);
            AddField(log, "DOC", 0, 0, 0, {}, 11);
            MakeTable(log);
            TTblInfo lines;
            Describe(lines, "LINES");
            AddField(lines, "KOD", 1, 10);
            AddField(lines, "QTY", 0, 12, 2);
            AddField(lines, "DT", 2);
            MakeTable(lines);
        }
        // The stored queries the schemes run.
        const QString queries = dir.File(QStringLiteral("queries.dat"));
        {
            TConfigBase store;
            ASSERT_TRUE(store.Create(queries));
            store.SetSign(2, QStringLiteral("QR"));
            // Each query writes its own suffix, so LOG_BT leaves 'BT'. X1 belongs to no moment of
            // LoggingScheme and shows up only if a method that names it runs.
            for (const char* moment : {"BT", "I1", "I2", "AT", "X1"}) {
                SaveQuery(store, QStringLiteral("LOG_") + QLatin1String(moment),
                          QStringLiteral("INSERT INTO MLOG (WHAT) VALUES ('") + QLatin1String(moment) + QStringLiteral("')"),
                          false);
            }
            // This query exists but fails when it is executed. That differs from a query name that
            // is not stored at all, such as NO_QUERY in the tests.
            SaveQuery(store, QStringLiteral("LOG_BAD"), QStringLiteral("INSERT INTO NO_SUCH_TABLE (A) VALUES (1)"), false);
            SaveQuery(store, QStringLiteral("ADD_LINE"), QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES ('C', 3)"), false);
            SaveQuery(store, QStringLiteral("ALL_LINES"), QStringLiteral("SELECT KOD, QTY FROM LINES ORDER BY KOD"), true);
            SaveQuery(store, QStringLiteral("DATED_LINES"), QStringLiteral("SELECT KOD, QTY, DT FROM LINES ORDER BY KOD"), true);
            // The file is closed before the query manager loads it.
            store.Close();
        }
        // The query manager outlives the test, so its path is kept for TearDown to put back.
        previousQueries_ = QueryMan().Path;
        QueryMan().Path = queries;
        QueryMan().Load();
        for (const auto& [name, proc] : Exports()) RegisterExport(name, proc);
        // Both live for the whole process and would otherwise carry over what an earlier test
        // left.
        Calls().clear();
        Inspect() = nullptr;
        // Opened last, because DOCS must exist in the database and in the dictionary by now.
        table = std::make_unique<TXTable>();
        table->SetTblAlias(QStringLiteral("DOCS"));
        table->Open();
    }
    void TearDown() override
    {
        if (skipped_) {
            TablesTest::TearDown();
            return;
        }
        // The table is released while its database still exists. The database goes before the base
        // class clears the installation.
        table.reset();
        for (const auto& [name, proc] : Exports()) UnregisterExport(name, proc);
        // A check usually captures locals of its test by reference. Those are gone by now, so it
        // must not stay callable.
        Inspect() = nullptr;
        QueryMan().Path = previousQueries_;
        QueryMan().Load();
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        db.reset();
        TablesTest::TearDown();
    }

    // One list serves both registering and unregistering, so the two cannot drift apart. The cast
    // to TExportProc hides the signature, and a caller has to cast back to the real type before
    // calling.
    static std::vector<std::pair<QString, TExportProc>> Exports()
    {
        return {{QStringLiteral("TMirrorTestRecord"), reinterpret_cast<TExportProc>(&TMirrorTestRecord)},
                {QStringLiteral("TMirrorTestRefuse"), reinterpret_cast<TExportProc>(&TMirrorTestRefuse)},
                {QStringLiteral("TMirrorTestInspect"), reinterpret_cast<TExportProc>(&TMirrorTestInspect)},
                {QStringLiteral("TMirrorTestAbort"), reinterpret_cast<TExportProc>(&TMirrorTestAbort)}};
    }

    // The server kind as the dictionary stores it: 4 for both Firebird drivers, 0 for SQLite.
    int Kind() const { return IsFirebird(GetParam()) ? 4 : 0; }

    // Alias and physical name are the same here. The caller adds fields and indexes before
    // MakeTable.
    void Describe(TTblInfo& info, const char* alias)
    {
        info.Alias = QLatin1String(alias);
        info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
    }
    // Creates the physical table from the description, then saves the description so that the
    // table can be opened by alias.
    void MakeTable(TTblInfo& info)
    {
        TTable t;
        t.DatabaseName = info.Database;
        t.TableName = info.PhysicalName;
        info.FillFieldDefs(t.FieldDefs());
        info.FillIndexDefs(t.IndexDefs());
        t.CreateTable();
        GetTblMan()->SaveTblInfo(info, false);
    }
    // The flag rows tells whether the query returns a data set. It is true for the sources of
    // schemes and false for statements that write.
    static void SaveQuery(TConfigBase& store, const QString& name, const QString& sql, bool rows)
    {
        TQueryInfo info;
        info.Group = MainQueryGroup();
        info.Name = name;
        info.DatabaseName = QStringLiteral("TRAMIN");
        info.SQL = sql;
        info.ReturnsRows = rows;
        info.Save(store);
    }
    void Import(const QString& file, const char* kind, const char* text)
    {
        // The text is a Qt resource, and ImportText is given an ordinary file. QFile::copy refuses
        // to overwrite, so an earlier copy is removed first.
        const QString copy = file + QStringLiteral(".TXT");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        store.Close();
    }

    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        // Values are bound by position. The names :A, :B and so on in the statements below only
        // mark the order.
        for (qsizetype i = 0; i < values.size(); ++i) q.Params()[int(i)].SetValue(values[i]);
        q.ExecSQL();
    }
    QStringList Column(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList values;
        // Reads the first column only. The text is trimmed so that padding does not disturb
        // comparisons.
        for (; !q.Eof(); q.Next()) values << q.Fields()[0].AsString().trimmed();
        return values;
    }
    // Sorted by text, not by the time of writing: a full run reads AT, BT, I1, I2 although
    // AfterTran ran last. Use Calls where the order of execution matters.
    QStringList Log() { return Column(QStringLiteral("SELECT WHAT FROM MLOG ORDER BY WHAT")); }
    QStringList Docs() { return Column(QStringLiteral("SELECT ID FROM DOCS ORDER BY ID")); }

    // A scheme row; the methods, data sets, fields and links of a scheme.
    void Scheme(const QString& id, const QString& name, const QString& action = QStringLiteral("BE"), int priority = 1,
                const QString& masob = {}, const QString& masobVal = {}, const QString& formula = {},
                const QString& active = QStringLiteral("T"))
    {
        // The values follow the column list, not the order of the arguments: active stands before
        // action.
        Exec(QStringLiteral("INSERT INTO LST_MIRRORS (ID, MNAME, IS_ACTIVE, MACTION, MASOB, MASOBVAL, PRIORITY, FORMULA) "
                            "VALUES (:A, :B, :C, :D, :E, :F, :G, :H)"),
             {id, name, active, action, Null(masob), Null(masobVal), priority, Null(formula)});
    }
    // The kind decides which arguments count: 0 writes a table named by tabName with the rows
    // added by Field, 1 runs a business procedure, 2 an exported function and 3 a stored query,
    // the last three named by proc.
    void Method(const QString& id, const QString& scheme, int npp, const QString& moment, int kind,
                const QString& proc = {}, bool onExcept = false, const QString& tabName = {}, bool refresh = false)
    {
        Exec(QStringLiteral("INSERT INTO LST_METHODS (ID, ID_MIRRORS, NPP, MOMENT, TYP_M, PROC_NAME, ON_EXCEPT, TABNAME, "
                            "AREFRESH) VALUES (:A, :B, :C, :D, :E, :F, :G, :H, :I)"),
             {id, scheme, npp, moment, kind, Null(proc), onExcept ? QStringLiteral("T") : QStringLiteral("F"),
              Null(tabName), refresh ? QStringLiteral("T") : QStringLiteral("F")});
    }
    // The source is the name of a stored query, or a place of the array such as GRIDS@LINES that
    // leads to a grid's data set.
    void DataSet(const QString& id, const QString& scheme, const QString& name, const QString& source)
    {
        Exec(QStringLiteral("INSERT INTO LST_MDATASETS (ID, ID_MIRRORS, DSNAME, GET_SOURCE) VALUES (:A, :B, :C, :D)"),
             {id, scheme, name, source});
    }
    // The name is a plain field of the method's table or a place such as DOC@NOTE. Rows with a
    // higher npp see what earlier ones wrote.
    void Field(const QString& scheme, const QString& method, int npp, const QString& name, const QString& formula)
    {
        Exec(QStringLiteral("INSERT INTO LST_MFIELDS (ID_MIRRORS, ID_METHODS, NPP, FNAME, FFORMULA) VALUES (:A, :B, :C, :D, :E)"),
             {scheme, method, npp, name, formula});
    }
    // Ties a method to a data set by key pairs such as "LINES.KOD = SRC.KOD".
    void Link(const QString& scheme, const QString& method, const QString& dataSet, const QString& keys, bool primary,
              bool insert)
    {
        Exec(QStringLiteral("INSERT INTO LST_MLINKS (ID_MIRRORS, ID_METHODS, ID_MDATASETS, KEYFIELDS, IS_PRIMARY, AINSERT) "
                            "VALUES (:A, :B, :C, :D, :E, :F)"),
             {scheme, method, dataSet, keys, primary ? QStringLiteral("T") : QStringLiteral("F"),
              insert ? QStringLiteral("T") : QStringLiteral("F")});
    }
    // A scheme whose four moments each write their row into MLOG.
    void LoggingScheme(const QString& id, const QString& action = QStringLiteral("BE"))
    {
        Scheme(id, QStringLiteral("Журнал ") + id, action);
        int n = 0;
        for (const char* moment : {"BeforeTran", "InTran1", "InTran2", "AfterTran"}) {
            // The queries stand in the order of the moments, since n indexes both. For the scheme
            // S1 this gives the methods S10 to S13 with NPP 1 to 4.
            static const char* const logs[] = {"LOG_BT", "LOG_I1", "LOG_I2", "LOG_AT"};
            Method(id + QString::number(n), id, n + 1, QLatin1String(moment), 3, QLatin1String(logs[n]));
            ++n;
        }
    }
    // The test is isNull, not isEmpty: an argument left out becomes SQL NULL, while a given text,
    // even a blank one, is stored as it is.
    static QVariant Null(const QString& text) { return text.isNull() ? QVariant() : QVariant(text); }

    // The document's array: DOC@ID, DOC@TYP_D, DOC@SUMMA, DOC@NOTE bound to the fields of DOCS.
    void MakeArray(int type, double sum = 10)
    {
        // Replaces the array of an earlier call, so pointers into that array become invalid.
        array = std::make_unique<TMasOb>();
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(0), QStringLiteral("ID")));
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(type), QStringLiteral("TYP_D"),
                                  QStringLiteral("TYP_D")));
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("SUMMA"), TMValue(sum), QStringLiteral("SUMMA"),
                                  QStringLiteral("SUMMA")));
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOTE"), TMValue(QStringLiteral("-")),
                                  QStringLiteral("NOTE"), QStringLiteral("NOTE")));
        array->SetDataSet(table.get());
        // Called last and for each new array, including those SaveDocument makes, where a test has
        // no other chance to add places.
        if (extendArray) extendArray(*array);
    }
    // Saving a document as the screen form does: the lord started before the record is
    // written, finished after, cancelled when anything failed; the error text, empty on success.
    QString SaveDocument(int id, int type, const std::function<void()>& beforeFinish = {})
    {
        MakeArray(type);
        // This function never deletes the lord. Each path ends with one Cancel or one Finish and
        // does not touch the lord afterwards. In these tests a lord made with new gets true as its
        // last argument, one on the stack false.
        auto* lord = new TMirrorsLord(array.get(), QStringLiteral("BE"), true, true);
        try {
            lord->Start();
        } catch (const Exception& e) {
            lord->Cancel();
            return e.Message();
        }
        try {
            table->Append();
            table->FieldByName(QStringLiteral("ID")).SetAsInteger(id);
            table->FieldByName(QStringLiteral("TYP_D")).SetAsInteger(type);
            table->Post();
        } catch (const Exception& e) {
            // A failed Append or Post can leave the table in an editing state. The pending record
            // is dropped before the lord undoes its own work.
            if (table->State() != dsBrowse) table->Cancel();
            lord->Cancel();
            return e.Message();
        }
        // At this point the record is posted, but Finish has not run yet.
        if (beforeFinish) beforeFinish();
        try {
            lord->Finish();
        } catch (const Exception& e) {
            // A failed Finish is not followed by Cancel, unlike the two steps above.
            return e.Message();
        }
        return {};
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TXTable> table;
    // Places added by a test may point to its local controls. Such a test clears those pointers or
    // frees the array before the locals go.
    std::unique_ptr<TMasOb> array;
    // Further places of every array MakeArray makes.
    std::function<void(TMasOb&)> extendArray;
    // Holds the expected messages with their answers. Tests queue them before the action and check
    // AllAnswered after it.
    ScriptedPrompts prompts;

private:
    QString previousQueries_;
    bool skipped_ = false;
};

}  // namespace mirrors_test
