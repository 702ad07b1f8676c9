// New records and posts of an extended table on each server: the key values of the
// restriction, defaults and new identifiers, NOT NULL, the answers of the event procedures,
// the record-checked hooks and the colour mask of the calculated fields.

#include "platform/base/exception.h"
#include "support/error_text.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/cond_group.h"
#include "tables/event_proc_saver.h"
#include "tables/tbl_errors.h"
#include "tables/xtable.h"
#include "cond_fixture.h"
#include "proc_runner.h"
#include "xtable_fixture.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {


class XTablePost : public XTableTest {
protected:
    // DOCS: NUM (new identifier), REG, DT, NAIM (NOT NULL, default), SUMMA (default), STAMP
    // (default on every change).
    void MakeDocs(const QString& naimDefault = QStringLiteral("Новый"), const QString& summaDefault = QStringLiteral("5"))
    {
        TTblInfo info;
        Describe(info, QStringLiteral("DOCS"));
        AddField(info, "NUM", 0, 0, 0, {}, 17);
        AddField(info, "REG", 1, 5);
        AddField(info, "DT", 2);
        TTblField* naim = AddField(info, "NAIM", 1, 20, 0, QStringLiteral("Наименование"));
        naim->NotNull = true;
        naim->HasDefault = !naimDefault.isNull();
        naim->DefaultValue = naimDefault;
        TTblField* summa = AddField(info, "SUMMA", 0, 12, 2);
        summa->HasDefault = true;
        summa->DefaultValue = summaDefault;
        TTblField* stamp = AddField(info, "STAMP", 1, 20);
        stamp->HasDefault = stamp->DefaultOnChange = true;
        stamp->DefaultValue = "изменено";
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "NUM";
        pk->Primary = pk->Unique = true;
        TTblIndex* reg = info.Indexes.Add();
        reg->Name = "DOCS_REG";
        reg->Key = "REG;DT";
        MakeTable(info, {{1, "A", QDate(2024, 1, 5), "один", 1.0, "x"}});
    }
    void OpenDocs()
    {
        t.SetTblAlias("DOCS");
        t.Open();
    }
    int Rows()
    {
        int n = 0;
        for (t.First(); !t.Eof(); t.Next()) ++n;
        return n;
    }

    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, XTablePost, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTablePost, NewRecordTakesRestrictionKeysDefaultsAndIdentifier)
{
    MakeDocs();
    OpenDocs();
    TRestrictInfo r;
    r.KeyField[0] = "REG";
    r.KeyField[1] = "DT";
    r.KeyVal[0] = " B";
    r.KeyVal[1] = " 01.02.03 ";
    r.KeyDateText[1] = true;
    r.NumKeyFields = 2;
    r.NumKeyVals = 2;
    t.ApplyRestriction(&r);
    t.FChecksOff = false;
    t.Insert();
    EXPECT_FALSE(t.FChecksOff);
    EXPECT_EQ(t.FieldByName("REG").AsString(), " B");  // a character key is not trimmed
    EXPECT_EQ(t.FieldByName("DT").Value().toDate(), QDate(2003, 2, 1));
    EXPECT_TRUE(t.FieldByName("REG").ReadOnly);
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), "Новый");
    EXPECT_DOUBLE_EQ(t.FieldByName("SUMMA").AsFloat(), 5.0);
    EXPECT_EQ(t.FieldByName("NUM").AsInteger(), 101);
    EXPECT_EQ(services.idRequests, QStringList{"DOCS|XTEST|NUM"});
    t.Post();
    EXPECT_EQ(t.FieldByName("NUM").AsInteger(), 101);
    EXPECT_EQ(t.FieldByName("STAMP").AsString(), "изменено");

    // A date key text that does not parse refuses the record; the flag comes back.
    r.KeyVal[1] = "32.13.03";
    t.CancelRestriction();
    t.RestrictInfo.Assign(r);
    t.RestrictInfo.KeyFieldObj[0] = &t.FieldByName("REG");
    t.RestrictInfo.KeyFieldObj[1] = &t.FieldByName("DT");
    const QString text = OutcomeOf([&] { t.Insert(); });
    EXPECT_TRUE(text.contains("Ошибка ограничения по ключу.\nНеверный формат даты")) << text.toStdString();
    EXPECT_FALSE(t.FChecksOff);
}

// Two users edit the same card: the second post compares the old values of the fields it
// changed, so another user's change of the same field (or his delete) refuses it with the
// changed or deleted code, nothing written and the record still in editing with its values;
// a change of another field is kept beside the post's own. A delete compares the row as read.
TEST_P(XTablePost, ASecondUsersChangeIsNeverOverwritten)
{
    struct Case {
        const char* name;
        const char* other;   // what the other user does to card 1 after the table read it
        bool deleting;       // the table deletes the card instead of editing NAIM
        int code;            // 0: the post goes through
        const char* naim;    // NAIM stored at the end
        double summa;        // SUMMA stored at the end
    };
    const Case cases[] = {
        {"the same field", "UPDATE DOCS SET NAIM = 'чужое' WHERE NUM = 1", false, DbiErr::RecChanged, "чужое", 1.0},
        {"another field", "UPDATE DOCS SET SUMMA = 7 WHERE NUM = 1", false, 0, "моё", 7.0},
        {"a NULL field set", "UPDATE DOCS SET REG = NULL WHERE NUM = 1", false, 0, "моё", 1.0},
        {"the row deleted", "DELETE FROM DOCS WHERE NUM = 1", false, DbiErr::RecDeleted, nullptr, 0},
        {"a delete after a change", "UPDATE DOCS SET SUMMA = 7 WHERE NUM = 1", true, DbiErr::RecChanged, "один", 7.0},
        {"a delete of the row as read", "UPDATE DOCS SET SUMMA = 1 WHERE NUM = 2", true, 0, nullptr, 0},
    };
    MakeDocs();
    TDatabase other;
    other.DatabaseName = db->DatabaseName + QStringLiteral("_OTHER");
    other.AliasName = db->AliasName;
    other.Params = db->Params;
    other.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM DOCS"));
        db->Execute(QStringLiteral("INSERT INTO DOCS (NUM, REG, NAIM, SUMMA, STAMP) VALUES (1, 'A', 'один', 1, 'x')"));
        OpenDocs();
        // The layer's own answer; the table layer's message box over it is the table form's test.
        t.OnPostError = nullptr;
        t.OnDeleteError = nullptr;
        // The post writes STAMP by its default on every change: the other user's write does not
        // touch it, so the compared fields are NAIM and STAMP.
        other.Execute(QString::fromUtf8(c.other));
        TDBError error{};
        try {
            if (c.deleting) {
                t.Delete();
            } else {
                t.Edit();
                t.FieldByName("NAIM").SetAsString("моё");
                t.Post();
            }
        } catch (const EDBEngineError& e) {
            error = e.Errors(e.ErrorCount() - 1);
        }
        EXPECT_EQ(error.ErrorCode, c.code) << error.Message.toStdString();
        if (c.code && !c.deleting) {
            EXPECT_EQ(t.State(), dsEdit);
            EXPECT_EQ(t.FieldByName("NAIM").AsString(), "моё");
            t.Cancel();
        }
        TQuery q;
        q.DatabaseName = other.DatabaseName;
        q.SQL = {QStringLiteral("SELECT NAIM, SUMMA FROM DOCS WHERE NUM = 1")};
        q.Open();
        if (!c.naim) {
            EXPECT_TRUE(q.Eof());
        } else {
            ASSERT_FALSE(q.Eof());
            EXPECT_EQ(q.Fields()[0].AsString(), QString::fromUtf8(c.naim));
            EXPECT_DOUBLE_EQ(q.Fields()[1].AsFloat(), c.summa);
        }
        q.Close();
        t.Close();
    }
}

// A restriction value with trailing blanks: the new record takes the key without them, as the
// restriction compares it, so the row stays among the rows shown once it is read again.
TEST_P(XTablePost, ARestrictionKeyWithTrailingBlanksKeepsTheNewRowInView)
{
    MakeDocs();
    OpenDocs();
    TRestrictInfo r;
    r.KeyField[0] = "REG";
    r.KeyVal[0] = "B  ";
    r.NumKeyFields = 1;
    r.NumKeyVals = 1;
    t.ApplyRestriction(&r);
    EXPECT_EQ(Rows(), 0);
    t.Insert();
    EXPECT_EQ(t.FieldByName("REG").AsString(), "B");
    t.FieldByName("NAIM").SetAsString("новый");
    t.Post();
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), "новый");
    EXPECT_EQ(Rows(), 1);
}

TEST_P(XTablePost, InvalidDefaultsNameValueAndField)
{
    struct Case {
        QString value, shown;
    } const cases[] = {{"abc", "'abc'"}, {"", "'<пусто>'"}, {"   ", "'<пробел>'"}};
    for (const Case& c : cases) {
        TTblField f;
        f.FieldName = "SUMMA";
        f.DefaultValue = c.value;
        EXPECT_EQ(TXTable::DefaultValueMessage(f), "Ошибочное значение по умолчанию " + c.shown + " для поля SUMMA");
    }
    MakeDocs(QStringLiteral("Новый"), QStringLiteral("abc"));
    OpenDocs();
    const QString text = OutcomeOf([&] { t.Insert(); });
    EXPECT_TRUE(text.contains("Ошибочное значение по умолчанию 'abc' для поля SUMMA")) << text.toStdString();
    EXPECT_FALSE(t.FChecksOff);
    EXPECT_EQ(Rows(), 1);
}

TEST_P(XTablePost, BlankNotNullFieldIsRefusedAndTheRecordKeepsItsValues)
{
    MakeDocs(QString());
    OpenDocs();
    t.Insert();
    t.FieldByName("REG").SetAsString("Q");
    // The field's own check refuses the blank as it is assigned; the post checks again.
    EXPECT_TRUE(OutcomeOf([&] { t.FieldByName("NAIM").SetAsString("   "); }).endsWith("Поле должно быть заполнено!"));
    t.FChecksOff = true;
    t.FieldByName("NAIM").SetAsString("   ");
    t.FChecksOff = false;
    const QString text = OutcomeOf([&] { t.Post(); });
    if (GetParam() == TestDriver::Sqlite) {
        // SQLite keeps the local kinds' check and its message.
        EXPECT_TRUE(text.endsWith("Поле \"Наименование\" должно быть заполнено!")) << text.toStdString();
        EXPECT_EQ(t.State(), dsInsert);
        EXPECT_EQ(t.FieldByName("REG").AsString(), "Q");
        t.FieldByName("NAIM").SetAsString("есть");
        t.Post();
    } else {
        // The server's own rules answer; the table tests nothing.
        EXPECT_FALSE(text.contains("должно быть заполнено")) << text.toStdString();
        t.Cancel();
    }
}

TEST_P(XTablePost, EventProcedureAnswersGoOnOrRefuse)
{
    MakeDocs();
    OpenDocs();
    for (int i = 0; i < 5; ++i) t.FEventProcs[i] = QStringLiteral("P%1").arg(i);
    struct Case {
        const char* refuses;  // the procedure that answers no, or none
        TDataSetState after;  // state after the insertion and the post
        int rows;
        QStringList calls;
    } const cases[] = {
        {"", dsBrowse, 2, {"P0 -++++--", "P2 ++-++--", "P4 ++++---"}},
        {"P0", dsBrowse, 1, {"P0 -++++--"}},
        {"P2", dsInsert, 1, {"P0 -++++--", "P2 ++-++--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuses);
        ProcRunner runner;
        if (*c.refuses) runner.answers[c.refuses] = "1";
        OutcomeOf([&] {
            t.Insert();
            t.FieldByName("REG").SetAsString("Z");
            t.Post();
        });
        EXPECT_EQ(t.State(), c.after);
        EXPECT_EQ(runner.calls, c.calls);
        if (t.State() == dsInsert) EXPECT_EQ(t.FieldByName("REG").AsString(), "Z");
        t.Cancel();
        EXPECT_EQ(Rows(), c.rows);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(t.FEventProcs[i], QStringLiteral("P%1").arg(i));
        if (c.rows == 2) {
            // The edit runs the procedures of the changed record.
            t.Last();
            runner.calls.clear();
            t.Edit();
            t.FieldByName("REG").SetAsString("Y");
            t.Post();
            EXPECT_EQ(runner.calls, (QStringList{"P1 +-+++--", "P3 +++-+--"}));
            t.Delete();
        }
    }
    // Only "0" goes on; any other answer refuses.
    for (const char* answer : {"0", "1", "", " 0", "да", "-1"}) {
        SCOPED_TRACE(answer);
        ProcRunner runner;
        runner.answers["P0"] = QString::fromUtf8(answer);
        OutcomeOf([&] { t.Insert(); });
        EXPECT_EQ(t.State(), QByteArray(answer) == "0" ? dsInsert : dsBrowse);
        t.Cancel();
    }
    // Without procedures to run nothing is asked.
    t.FRunEventProcs = false;
    ProcRunner runner;
    t.Insert();
    t.Cancel();
    EXPECT_TRUE(runner.calls.isEmpty());
}

// An after-save procedure that refuses or fails undoes the save it follows: the write and
// whatever the procedure wrote are rolled back, the record is back in edit with the values
// the user gave, and the stored rows are as before. One that goes on keeps the save.
TEST_P(XTablePost, AFailingAfterSaveProcedureUndoesTheSave)
{
    MakeDocs();
    OpenDocs();
    t.FEventProcs[3] = QStringLiteral("AFTER_EDIT");
    t.FEventProcs[4] = QStringLiteral("AFTER_NEW");
    const auto storedReg = [&](int num) {
        TQuery q;
        q.DatabaseName = db->DatabaseName;
        q.SQL = {QStringLiteral("SELECT REG FROM DOCS WHERE NUM = %1").arg(num)};
        q.Open();
        const QString reg = q.Eof() ? QStringLiteral("<нет>") : q.Fields()[0].AsString();
        q.Close();
        return reg;
    };
    const auto storedCount = [&] {
        TQuery q;
        q.DatabaseName = db->DatabaseName;
        q.SQL = {QStringLiteral("SELECT COUNT(*) FROM DOCS")};
        q.Open();
        const int n = q.Fields()[0].AsInteger();
        q.Close();
        return n;
    };
    struct Case {
        const char* name;
        bool editing;      // the post changes record 1, else it inserts one
        const char* answer;  // what the after-save procedure answers; null: it raises
        bool undone;
    } const cases[] = {
        {"a new record, refused", false, "1", true},
        {"a new record, failed", false, nullptr, true},
        {"a new record, kept", false, "0", false},
        {"a changed record, refused", true, "ошибка", true},
        {"a changed record, failed", true, nullptr, true},
        {"a changed record, kept", true, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM DOCS WHERE NUM <> 1"));
        db->Execute(QStringLiteral("UPDATE DOCS SET REG = 'A', SUMMA = 1 WHERE NUM = 1"));
        t.Refresh();
        t.First();
        ProcRunner runner;
        const QString proc = c.editing ? QStringLiteral("AFTER_EDIT") : QStringLiteral("AFTER_NEW");
        if (c.answer) runner.answers[proc] = QString::fromUtf8(c.answer);
        // The procedure writes on its own as well: that write goes with the save.
        runner.action = [&](TXTable&, const QString&) {
            db->Execute(QStringLiteral("UPDATE DOCS SET SUMMA = 99 WHERE NUM = 1"));
            if (!c.answer) throw Exception(QStringLiteral("Ошибка в строке 3 бизнес-процедуры 'X'"));
        };
        QString error;
        try {
            if (c.editing)
                t.Edit();
            else
                t.Insert();
            t.FieldByName("REG").SetAsString("Z");
            t.FieldByName("NAIM").SetAsString("новое имя");
            t.Post();
        } catch (const EAbort&) {
            error = QStringLiteral("<abort>");
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(runner.calls.size(), 1);
        if (!c.undone) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(t.State(), dsBrowse);
            EXPECT_EQ(t.FieldByName("REG").AsString(), "Z");
            EXPECT_EQ(storedCount(), c.editing ? 1 : 2);
            EXPECT_EQ(storedReg(1), c.editing ? "Z" : "A");
            continue;
        }
        EXPECT_EQ(error, c.answer ? QStringLiteral("<abort>") : QStringLiteral("Ошибка в строке 3 бизнес-процедуры 'X'"));
        EXPECT_EQ(t.State(), c.editing ? dsEdit : dsInsert);
        EXPECT_EQ(t.FieldByName("REG").AsString(), "Z");
        EXPECT_EQ(t.FieldByName("NAIM").AsString(), "новое имя");
        EXPECT_EQ(storedCount(), 1);
        EXPECT_EQ(storedReg(1), "A");
        TQuery q;
        q.DatabaseName = db->DatabaseName;
        q.SQL = {QStringLiteral("SELECT SUMMA FROM DOCS WHERE NUM = 1")};
        q.Open();
        EXPECT_DOUBLE_EQ(q.Fields()[0].AsFloat(), 1.0);
        q.Close();
        // The record posts again once the procedure lets it.
        runner.answers[proc] = QStringLiteral("0");
        runner.action = nullptr;
        t.Post();
        EXPECT_EQ(t.State(), dsBrowse);
        EXPECT_EQ(storedCount(), c.editing ? 1 : 2);
        EXPECT_EQ(storedReg(1), c.editing ? "Z" : "A");
        EXPECT_EQ(t.FieldByName("REG").AsString(), "Z");
    }
    // Inside a transaction of the caller the save is the caller's to undo.
    db->Execute(QStringLiteral("DELETE FROM DOCS WHERE NUM <> 1"));
    t.Refresh();
    ProcRunner runner;
    runner.answers["AFTER_NEW"] = "1";
    db->StartTransaction();
    t.Insert();
    t.FieldByName("REG").SetAsString("Q");
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    t.Cancel();
    EXPECT_EQ(storedCount(), 1);
}

TEST_P(XTablePost, RecordCheckedHooksRunInOrderAfterTheChecks)
{
    MakeDocs();
    OpenDocs();
    QStringList seen;
    t.FOnRecordChecked = [&](TDataSet&) { seen << "1:" + t.FieldByName("STAMP").AsString(); };
    t.FOnRecordChecked2 = [&](TDataSet&) { seen << "2"; };
    t.XBeforePost = [&](TDataSet&) { seen << "before"; };
    t.XAfterPost = [&](TDataSet&) { seen << "after"; };
    t.Edit();
    t.FieldByName("STAMP").SetAsString("руками");
    t.Post();
    EXPECT_EQ(seen, (QStringList{"before", "1:изменено", "2", "after"}));
}

// A post error handler set before the table opens (as a window's component sets it) stays
// through the opening and every later one: it can renumber a refused row and post again; what
// it leaves to fail is told by the table layer, as when no handler was set.
TEST_P(XTablePost, AnOwnersPostErrorHandlerSurvivesTheOpening)
{
    MakeDocs();
    ScriptedPrompts prompts;
    int calls = 0;
    bool renumber = true;
    t.OnPostError = [&](TDataSet& sender, EDatabaseError&, TDataAction& action) {
        ++calls;
        if (!renumber) return;
        sender.FieldByName("NUM").SetAsInteger(2);
        action = daRetry;
    };
    for (int opening = 0; opening < 2; ++opening) {
        OpenDocs();
        t.Close();
    }
    OpenDocs();
    t.Append();
    t.FieldByName("NUM").SetAsInteger(1);
    t.FieldByName("NAIM").SetAsString("второй");
    t.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.FieldByName("NUM").AsInteger(), 2);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
    // Left to fail: the table layer's message, and the record stays in editing.
    renumber = false;
    t.Append();
    t.FieldByName("NUM").SetAsInteger(1);
    t.FieldByName("NAIM").SetAsString("третий");
    prompts.Answer(mrOk);
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(QStringLiteral("Нарушение"))) << prompts.Texts()[0].toStdString();
    EXPECT_EQ(t.State(), dsInsert);
    t.Cancel();
}

TEST_P(XTablePost, ColourMaskHasABitPerMatchingRule)
{
    MakeDocs();
    TTblInfo info;
    GetTblMan()->ReadTblInfo("DOCS", info);
    TTblField* draw = AddField(info, "__CalcCondDraw", 0, 10);
    draw->ColumnKind = 1;
    draw->Physical = false;
    draw->Formula = "0";
    t.SetTblInfo(info);
    t.Open();
    auto rule = [&](int position, const char* reg) {
        TCondGroup g(QStringLiteral("Цвет"));
        g.Position = position;
        AddCond(g, QStringLiteral("REG"), coEqual, QString::fromUtf8(reg));
        ASSERT_TRUE(t.Conds.PutColorRule(g));
        t.Conds.ColorSlots[size_t(position - 1)]->BindFields(t);
    };
    rule(2, "A");
    rule(16, "A");
    rule(5, "B");
    t.Conds.ColorRulesActive = true;
    t.Refresh();
    t.First();
    EXPECT_EQ(t.FieldByName("__CalcCondDraw").AsInteger(), 16385);
    t.Conds.ColorSlots[1]->Active = false;
    t.Refresh();
    t.First();
    EXPECT_EQ(t.FieldByName("__CalcCondDraw").AsInteger(), 1);
}

}  // namespace

// A changed row of the table's own server copy shows after its post what the copy holds, as
// a full read of the copy gives it: values of every kind and NULLs as posted, and the columns
// that another statement wrote into the copy before the post, whichever row it wrote and
// whether it ran before the edit or inside the before-save handler.
TEST_P(XTablePost, APostedRowOfItsOwnCopyShowsWhatTheCopyHolds)
{
    TTblInfo info;
    Describe(info, QStringLiteral("KINDS"));
    AddField(info, "ID", 0, 0, 0, {}, 15);
    AddField(info, "NAIM", 1, 20);
    AddField(info, "SUMMA", 0, 12, 2);
    AddField(info, "DT", 2);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "KINDS_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
    MakeTable(info, {{1, "один", 1.0, QDate(2024, 1, 5)}, {2, "два", 2.0, QDate(2024, 1, 6)}});
    t.SetTblAlias("KINDS");
    t.SetTempMode(true);
    t.Open();
    const QString copy = t.TableName;
    ASSERT_TRUE(copy.startsWith("ZZX")) << copy.toStdString();
    const auto shown = [&] {
        QStringList out;
        for (const char* name : {"ID", "NAIM", "SUMMA", "DT"}) {
            const TField& f = t.FieldByName(QLatin1String(name));
            out << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
        }
        return out.join(u'|');
    };
    struct Case {
        const char* name;
        int id;                           // the row posted
        const char* before;               // a statement on the copy before the edit
        const char* handler;              // a statement on the copy in the before-save handler
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"a first post", 1, nullptr, nullptr, [&] { t.FieldByName("NAIM").SetAsString("первый"); }},
        {"values of every kind", 1, nullptr, nullptr,
         [&] {
             t.FieldByName("NAIM").SetAsString("Станок  ");
             t.FieldByName("SUMMA").SetAsFloat(12.34);
             t.FieldByName("DT").SetAsDate(QDate(2024, 2, 29));
         }},
        {"nulls", 1, nullptr, nullptr,
         [&] {
             t.FieldByName("SUMMA").Clear();
             t.FieldByName("DT").Clear();
         }},
        {"the row written before the edit", 1, "UPDATE %1 SET SUMMA = 77 WHERE ID = 1", nullptr,
         [&] { t.FieldByName("NAIM").SetAsString("после записи"); }},
        {"another row written, then this one posted", 1, "UPDATE %1 SET SUMMA = 55 WHERE ID = 2", nullptr,
         [&] { t.FieldByName("NAIM").SetAsString("снова"); }},
        {"that other row posted next", 2, nullptr, nullptr, [&] { t.FieldByName("NAIM").SetAsString("второй"); }},
        {"the row written by the before-save handler", 2, nullptr, "UPDATE %1 SET SUMMA = 99 WHERE ID = 2",
         [&] { t.FieldByName("NAIM").SetAsString("с обработчиком"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) db->Execute(QString::fromUtf8(c.before).arg(copy));
        t.XBeforePost = c.handler ? TDataSetNotify([&](TDataSet&) { db->Execute(QString::fromUtf8(c.handler).arg(copy)); }) : nullptr;
        // The row is edited where it stands: a move could read it again.
        if (t.FieldByName("ID").AsInteger() != c.id)
            for (t.First(); !t.Eof() && t.FieldByName("ID").AsInteger() != c.id;) t.Next();
        ASSERT_FALSE(t.Eof());
        t.Edit();
        c.edit();
        t.Post();
        const QString posted = shown();
        t.XBeforePost = nullptr;
        t.Refresh();
        ASSERT_TRUE(t.Locate("ID", Variant(c.id)));
        EXPECT_EQ(posted.toStdString(), shown().toStdString());
    }
    ASSERT_TRUE(t.Locate("ID", Variant(2)));
    EXPECT_DOUBLE_EQ(t.FieldByName("SUMMA").AsFloat(), 99.0);
    t.Close();
}
