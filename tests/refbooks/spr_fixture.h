/*
 * Puts a fixed set of small tables into the test database and ties a table component to the
 * reference-book handlers, so that a case edits rows through real dataset events and then reads
 * the outcome. SetUp makes the tables, Open binds one of them to the component, and the appends,
 * posts and deletes that follow run through GetTfSPR. Locate moves the bound table's own cursor,
 * while Scalar and Count ask the database through a separate query. Outcome turns whatever a call
 * throws into text for comparison. The handlers must outlive the open table, so TearDown closes it
 * first.
 */
#pragma once
// Reference books on each server: partners PL_TR with their accounts DOP_ACC, logos PL_TR_G,
// movement rows MOVIES and warehouse cards SUBCARDS, and a code book SPR_COD with text codes;
// a component with the reference-book handlers owns the table it opens, as a book window's
// clone does.

#include "commondb/commondb_fixture.h"
#include "support/scripted_prompts.h"

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/spr_row_rules.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace spr_fixture {

class SprTest : public CommonDbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the table helpers and the db pointer used below come
        // from it.
        CommonDbTest::SetUp();
        InitSprHandlers();
        {
            TTblInfo info;
            Describe(info, QStringLiteral("PL_TR"));
            info.TableType = QStringLiteral("SPR");
            // Columns added with 0 are filled with numbers in the rows below, those added with 1
            // with text.
            AddField(info, "COD1", 0, 0, 0, {}, 11);
            AddField(info, "PYR3", 1, 40);
            AddField(info, "FULLNAME", 1, 80);
            AddField(info, "PFOTO", 1, 10);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "PL_TR_PK";
            pk->Key = "COD1";
            pk->Primary = pk->Unique = true;
            // Partners 12 and 13 name logos present in PL_TR_G, 14 has none, and the row with code
            // 0 lacks both full name and logo.
            MakeTable(info, {{12, QStringLiteral("Альфа"), QStringLiteral("ООО Альфа"), QStringLiteral("L12")},
                             {13, QStringLiteral("Бета"), QStringLiteral("ООО Бета"), QStringLiteral("L13")},
                             {14, QStringLiteral("Гамма"), QStringLiteral("ООО Гамма"), QString()},
                             {0, QStringLiteral("Нулевой"), QString(), QString()}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("DOP_ACC"));
            AddField(info, "COD1", 0, 0, 0, {}, 11);
            AddField(info, "RS1", 1, 20);
            // COD1 repeats here, so the table has no unique index: partner 13 has two accounts, 12
            // and 14 one each, and 0 none.
            MakeTable(info, {{12, QStringLiteral("4070281001")},
                             {13, QStringLiteral("4070281002")},
                             {13, QStringLiteral("4070281003")},
                             {14, QStringLiteral("4070281004")}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("PL_TR_G"));
            AddField(info, "COD1", 1, 10);
            AddField(info, "NAME", 1, 20);
            MakeTable(info, {{QStringLiteral("L12"), QStringLiteral("logo 12")},
                             {QStringLiteral("L13"), QStringLiteral("logo 13")},
                             {QString(), QStringLiteral("no code")}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("MOVIES"));
            info.Caption = QStringLiteral("Движения");
            AddField(info, "COD_P", 0, 0, 0, {}, 11);
            AddField(info, "NOM_NO", 0, 0, 0, {}, 11);
            // Only partners 12 and 0 have a movement row, which leaves 13 and 14 without one.
            MakeTable(info, {{12, 1}, {0, 2}});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SUBCARDS"));
            AddField(info, "POST_COD", 0, 0, 0, {}, 11);
            AddField(info, "NOM_NO", 0, 0, 0, {}, 11);
            // Starts empty; a case that needs a card adds it itself.
            MakeTable(info, {});
        }
        {
            TTblInfo info;
            Describe(info, QStringLiteral("SPR_COD"));
            info.TableType = QStringLiteral("SPR");
            // The code is text, so the leading zeros of 001 and 002 are part of the value.
            AddField(info, "COD", 1, 5);
            AddField(info, "NAIM", 1, 20);
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = "SPR_COD_PK";
            pk->Key = "COD";
            pk->Primary = pk->Unique = true;
            MakeTable(info, {{QStringLiteral("001"), QStringLiteral("один")}, {QStringLiteral("002"), QStringLiteral("два")}});
        }
    }
    void TearDown() override
    {
        if (table.Active()) table.Close();
        FreeTempCargo(com);
        FreeSprHandlers();
        CommonDbTest::TearDown();
    }
    // The partners' rows as they were at the start.
    void Refill()
    {
        // The cursor is closed before its rows are replaced, so a case has to call Open again
        // afterwards.
        if (table.Active()) table.Close();
        // A table a case dropped stays away.
        const auto exec = [this](const QString& sql) {
            // Each statement is guarded by itself, so a missing table does not stop the refilling
            // of the others.
            try {
                db->Execute(sql);
            } catch (const std::exception&) {
            }
        };
        // SUBCARDS and SPR_COD are not in this list and keep whatever a case left in them.
        for (const char* t : {"PL_TR", "DOP_ACC", "PL_TR_G", "MOVIES"}) exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Each literal is a ready VALUES list. These rows repeat those of SetUp, so a change there
        // has to be made here too.
        for (const char* row : {"12, 'Альфа', 'ООО Альфа', 'L12'", "13, 'Бета', 'ООО Бета', 'L13'",
                                "14, 'Гамма', 'ООО Гамма', NULL", "0, 'Нулевой', NULL, NULL"})
            exec(QStringLiteral("INSERT INTO PL_TR (COD1, PYR3, FULLNAME, PFOTO) VALUES (%1)").arg(QString::fromUtf8(row)));
        for (const char* row : {"12, '4070281001'", "13, '4070281002'", "13, '4070281003'", "14, '4070281004'"})
            exec(QStringLiteral("INSERT INTO DOP_ACC (COD1, RS1) VALUES (%1)").arg(QLatin1String(row)));
        for (const char* row : {"'L12', 'logo 12'", "'L13', 'logo 13'", "NULL, 'no code'"})
            exec(QStringLiteral("INSERT INTO PL_TR_G (COD1, NAME) VALUES (%1)").arg(QLatin1String(row)));
        for (const char* row : {"12, 1", "0, 2"})
            exec(QStringLiteral("INSERT INTO MOVIES (COD_P, NOM_NO) VALUES (%1)").arg(QLatin1String(row)));
    }
    // The table of the alias opened under the component, with the book's dataset events.
    void Open(const char* alias)
    {
        if (table.Active()) table.Close();
        table.LoadTblAlias(QLatin1String(alias));
        info.TfAlias = QLatin1String(alias);
        info.TblAlias = QLatin1String(alias);
        com.Info = &info;
        com.Table = &table;
        // The handler set is looked up at each event, not when the event is assigned, so it must
        // exist for as long as the table can fire.
        com.BeforePost = [](TDataSet& t) { GetTfSPR()->DoBeforePost(t); };
        com.BeforeDelete = [](TDataSet& t) { GetTfSPR()->DoBeforeDelete(t); };
        com.OnNewRecord = [](TDataSet& t) { GetTfSPR()->DoNewRecord(t); };
        com.OnFieldValidate = [](TField& f) { GetTfSPR()->DoFieldValidate(f); };
        // The component is hooked once its table and events are set and before the table opens.
        com.HookTable(table);
        table.Open();
    }
    // Stops the cursor on the first match and leaves it at the end when there is none. Both sides
    // are compared as text and only the stored one is trimmed, so 12 finds "12 " but an expected
    // value with trailing blanks finds nothing.
    bool Locate(const char* field, const QVariant& value)
    {
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName(QLatin1String(field)).Value().toString().trimmed() == value.toString()) return true;
        return false;
    }
    // An empty result or text that is no number also gives 0.
    int Count(const QString& sql) { return Scalar(sql).toInt(); }
    // Returns the first column of the first row, trimmed, or a null string when there are no rows.
    // Being a query of its own, it does not see an edit that the open table has not posted.
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        const QString value = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
        q.Close();
        return value;
    }
    // "" when the call passes, "abort" for the silent abort, else the refusal's text.
    template <class F>
    static QString Outcome(F&& call)
    {
        // Handlers are tried in order, so EAbort stands before the general one to be told apart
        // from a refusal.
        try {
            call();
            return {};
        } catch (const EAbort&) {
            return QStringLiteral("abort");
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    ScriptedPrompts prompts;
    // Open stores the addresses of info and table in com, so a case can change info afterwards and
    // the component sees it.
    TTfInfo info;
    TTfCom com;
    TXTable table;
};

}  // namespace spr_fixture
