/*
 * Builds a fresh database and query store for each test and holds the helpers that drive dialogs.
 * QueryViewTest fills the tables, describes them in info and ref, and Save writes both to the
 * store and reloads the query manager, so forms find them by name. TypeText and Click act at once,
 * while WhenModal has to be called before the step that opens the dialog, because that step blocks
 * until the dialog ends. SetFindCondition stands in for the condition editor through a hook that
 * outlives the call and is cleared in TearDown.
 */
#pragma once
// The query views' forms tests: a SQLite database with the table QC and the reference table
// QREF, the editable description "Тест.PANEL" over QC with a reference column and its linked
// column, the reference description GROUPS, both in the store "queries.dat"; scripted prompts;
// helpers that type any alphabet and answer modal dialogs from the event loop.

#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/cond_editors.h"
#include "tables/cond_group.h"
#include "tables/cond_item.h"
#include "../query_store_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The database is made under this name and the descriptions and Query refer to it by the same
// name, so the three must agree.
inline const QString kDb = QStringLiteral("QCTL");

// The new entry stays in info.Fields; the pointer is returned so that the caller can set flags
// such as Unique or Totals on it.
inline TFieldDesc* Field(TQueryInfo& info, const char* name, const char* description)
{
    TFieldDesc* f = info.Fields.Add();
    f->Name = QString::fromUtf8(name);
    f->Description = QString::fromUtf8(description);
    return f;
}

// A column finds its field by text alone, so the alias has to be spelled as in Field; nothing is
// checked here.
inline TTfColumn* Column(TQueryInfo& info, const char* field, const char* title)
{
    TTfColumn* c = info.Columns.Add();
    c->FieldAlias = QString::fromUtf8(field);
    c->ColTitle = QString::fromUtf8(title);
    return c;
}

// Runs `act` on the modal dialog of that object name as soon as it is up (polled from the
// event loop, so the dialog's own exec runs it).
inline void WhenModal(const QString& name, std::function<void(QDialog&)> act)
{
    // The timer has no parent and outlives this call; it deletes itself after the first match.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A tick that finds no dialog, another dialog or one not yet shown does nothing, and the
        // next tick looks again.
        if (!dialog || dialog->objectName() != name || !dialog->isVisible()) return;
        // Stopped before act runs: act may open a further dialog whose event loop would tick this
        // timer again and run act twice. The deletion is deferred because the timer's own signal
        // is being handled.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

// Types text of any alphabet, key by key.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        // The key code is the same for each character and only the text differs, so this suits
        // text input but not keys known by their code, such as Enter or Tab.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_A, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_A, QString(ch), Qt::NoModifier);
    }
    QApplication::processEvents();
}

// The assertion leaves only this helper when the button is missing; the calling test goes on.
inline void Click(QDialog& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}


class QueryViewTest : public QueryStoreTest {
protected:
    // SetUp asks this through the virtual call, so a derived fixture can run the same tables on
    // another driver.
    virtual TestDriver Driver() const { return TestDriver::Sqlite; }
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        db = MakeTestDatabase(Driver(), inst.Path(), kDb);
        db->Open();
        // The CHECK lets the database itself refuse a value: -4 is accepted, -100 is not.
        db->Execute(QStringLiteral("CREATE TABLE QC (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                                   "AMOUNT DOUBLE PRECISION CHECK (AMOUNT > -100), GRP VARCHAR(5), GTITLE VARCHAR(20))"));
        // The four amounts add up to 10 + 2.5 + 1 - 4 = 9.5.
        db->Execute(QStringLiteral("INSERT INTO QC VALUES (1, 'Альфа', 10, 'A', 'Первая')"));
        db->Execute(QStringLiteral("INSERT INTO QC VALUES (2, '  бета', 2.5, 'B', 'Вторая')"));
        db->Execute(QStringLiteral("INSERT INTO QC VALUES (3, 'Бетон', 1, 'A', 'Первая')"));
        db->Execute(QStringLiteral("INSERT INTO QC VALUES (4, 'гамма', -4, NULL, NULL)"));
        db->Execute(QStringLiteral("CREATE TABLE QREF (CODE VARCHAR(5), TITLE VARCHAR(20))"));
        db->Execute(QStringLiteral("INSERT INTO QREF VALUES ('A', 'Первая')"));
        db->Execute(QStringLiteral("INSERT INTO QREF VALUES ('B', 'Вторая')"));
        // Group C is used by no row of QC, so it can be reached only through the reference.
        db->Execute(QStringLiteral("INSERT INTO QREF VALUES ('C', 'Третья')"));

        ref.Name = QStringLiteral("GROUPS");
        ref.DatabaseName = kDb;
        ref.SQL = QStringLiteral("SELECT CODE, TITLE FROM QREF ORDER BY CODE");

        info.Name = QStringLiteral("PANEL");
        info.Group = QStringLiteral("Тест");
        info.DatabaseName = kDb;
        info.Description = QStringLiteral("Строки");
        info.Editable = true;
        // With the macro value 100 in place of %s the condition is ID < 100, which all four rows
        // meet.
        info.SQL = QStringLiteral("SELECT ID, NAME, AMOUNT, GRP, GTITLE FROM QC WHERE ID < %s");
        info.MacroParams.Add()->Value = QStringLiteral("100");
        // ID is itself among the columns set, so the row has to be found by its former key:
        // changing 2 to 7 needs :ID = 7 and :OLD_ID = 2.
        info.UpdateSQL = QStringLiteral("UPDATE QC SET ID = :ID, NAME = :NAME, AMOUNT = :AMOUNT, GRP = :GRP, "
                                        "GTITLE = :GTITLE WHERE ID = :OLD_ID");
        info.InsertSQL = QStringLiteral("INSERT INTO QC (ID, NAME, AMOUNT, GRP, GTITLE) VALUES (:ID, :NAME, :AMOUNT, :GRP, :GTITLE)");
        info.DeleteSQL = QStringLiteral("DELETE FROM QC WHERE ID = :OLD_ID");
        Field(info, "ID", "Номер")->Unique = true;
        Field(info, "NAME", "Имя");
        TFieldDesc* amount = Field(info, "AMOUNT", "Сумма");
        amount->Totals = true;
        amount->TypeCode = qvtNumber;
        // The SELECT has no such field, so totals are asked for something the data set cannot
        // supply.
        Field(info, "NOSUCH", "Нет такого")->Totals = true;
        Column(info, "ID", "Номер");
        Column(info, "NAME", "Имя\r\nстроки");
        Column(info, "AMOUNT", "Сумма")->Format = QStringLiteral("0.00");
        TTfColumn* grp = Column(info, "GRP", "Группа");
        // The part before the bracket is the name given to ref above; the two have to stay alike.
        grp->LinkTf = QStringLiteral("GROUPS [Группы]");
        grp->LinkField = QStringLiteral("CODE [Код]");
        grp->LinkType = 2;
        // GRP and GTITLE share the group number 1 and take CODE and TITLE of the same reference,
        // so B goes with "Вторая".
        grp->LookupGroupNo = 1;
        TTfColumn* title = Column(info, "GTITLE", "Название");
        title->LinkTf = grp->LinkTf;
        title->LinkField = QStringLiteral("TITLE [Название]");
        title->LookupGroupNo = 1;
        Save();
    }
    void TearDown() override
    {
        // The hook set by SetFindCondition captures this fixture and must be gone before the
        // fixture is.
        SetEditCondGroup({});
        QueryWindows().LookupQuery = {};
        db.reset();
        QueryStoreTest::TearDown();
    }
    // Call it again after changing info or ref, since the manager works from what it loaded.
    void Save()
    {
        MakeStore(File(QStringLiteral("queries.dat")), {&info, &ref});
        QueryMan().Path = QStringLiteral("queries.dat");
        QueryMan().Load();
    }
    // The first column of the first row of a statement on the test database.
    QVariant Query(const QString& sql)
    {
        // Goes to the database by a query of its own, so a test can compare what is stored with
        // what a form shows.
        TQuery q;
        q.DatabaseName = kDb;
        q.SQL = QStringList{sql};
        q.Open();
        return q.Fields()[0].Value();
    }
    // Stands for a user who fills in one condition and confirms. The name is compared exactly; if
    // no item has it, each item ends up with coNone.
    void SetFindCondition(const char* field, const char* value, quint8 op = coEqual)
    {
        SetEditCondGroup([=](TCondGroup& g, int, const QString& store, const QString& path, TXTable&) {
            // Kept as "store|path" for each call, so a test can check which scheme was asked for.
            schemes << store + u'|' + path;
            for (int i = 0; i < g.Count(); ++i) {
                TCondItem& c = g[i];
                c.Op = c.FieldNames == QString::fromUtf8(field) ? op : quint8(coNone);
                if (c.Op != coNone) SetCondValueText(c.Value1, QString::fromUtf8(value));
            }
            return true;
        });
    }

    // Declared before db, so it is destroyed after the database that was made in its path.
    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    TQueryInfo info;
    TQueryInfo ref;
    QStringList schemes;
    ScriptedPrompts prompts;
};
