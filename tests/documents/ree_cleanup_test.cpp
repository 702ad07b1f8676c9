// The routine clean-up of a register: the boundary never takes the current or the previous
// period; the old documents go with their goods sections, their format's own rows and their
// flagged subordinate tables, in one transaction under the deletion lock of the type; the
// documents single deletion refuses are left and counted; a refusal or a failure deletes
// nothing.

#include "osn_fixture.h"

#include "accounting/buh_period.h"
#include "accounting/doc_types.h"
#include "accounting/lock_oper.h"
#include "config/store_environment.h"
#include "documents/ree_cleanup.h"
#include "documents/lock_engine.h"
#include "documents/ree_handlers.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

// Checks the date arithmetic on its own, then drives RegisterRoutineCleanup against real tables on
// both servers. The fixture builds the document types, the register DOCS and its dependent tables;
// Clean stands on one register row, scripts the answers and runs the command under a faked March
// 2024. The row matters only for its type, since the clean-up works on all old documents of that
// type. Tests take a snapshot with Docs and Rows first and compare it with what is left, so rows
// wrongly deleted show up as well as rows wrongly kept. The lock log, the audit hook and the user
// kind are shared state that must be reset between runs.
TMDate D(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

TEST(RoutineCleanupDates, TheBoundaryNeverTakesTheCurrentOrThePreviousPeriod)
{
    // The boundary is the first day of the current period moved back by the term, but by no less
    // than one whole period. For 202403, terms 0 and 1 both give 1 February and term 2 gives 1
    // January. For the second quarter, term 1 would give 1 March, inside the previous quarter, so
    // it is moved back to 1 January.
    const struct {
        qint16 quarterly;
        const char* period;
        int term;
        TMDate boundary;
    } cases[] = {
        {0, "202403", 0, D(2024, 2, 1)},  {0, "202403", 1, D(2024, 2, 1)},  {0, "202403", 2, D(2024, 1, 1)},
        {0, "202403", 12, D(2023, 3, 1)}, {0, "202401", 1, D(2023, 12, 1)}, {0, "202401", 25, D(2021, 12, 1)},
        // A quarter: the previous one is three months back.
        {1, "20242", 0, D(2024, 1, 1)},   {1, "20242", 1, D(2024, 1, 1)},   {1, "20242", 12, D(2023, 4, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " " + std::to_string(c.term));
        // The faked period lasts only as long as this object, so it must be alive when the
        // boundary is computed.
        TFakedPeriod period(c.quarterly, QLatin1String(c.period));
        EXPECT_EQ(RoutineCleanupBoundary(c.term).AsText(), c.boundary.AsText());
    }
    EXPECT_EQ(DecMonths(D(2024, 3, 15), 14).AsText(), QStringLiteral("15.01.2023"));
    EXPECT_EQ(DecMonths(D(2024, 3, 1), 0).AsText(), QStringLiteral("01.03.2024"));
    // Only year and month count, and the order of the arguments does not: March 2024 against
    // January 2023 is 14 either way, and two days of one month are 0 apart.
    EXPECT_EQ(MonthsBetween(D(2024, 3, 31), D(2023, 1, 1)), 14);
    EXPECT_EQ(MonthsBetween(D(2023, 1, 1), D(2024, 3, 31)), 14);
    EXPECT_EQ(MonthsBetween(D(2024, 3, 1), D(2024, 3, 31)), 0);
    // A negative storage term is told, never turned into a date past December.
    try {
        DecMonths(D(2024, 3, 1), -1);
        // Reached only when DecMonths does not throw, so a silent result fails the test.
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(ReeCleanupText::NegativeTerm));
    }
}

// The register DOCS of several types: 1 with a goods section and two subordinate tables (one
// flagged for deletion) and a book, 2 with contract stages, 3 with goods sections in two
// tables, 4 with a negative term, 5 with a format table that has no description, 6 kept for
// twelve months. The current period is March 2024.
class ReeCleanup : public osn_test::OsnTest {
protected:
    // The order matters: the two extra places are stored before the tables whose fields name them,
    // and the register is opened last, when DOCS and the types exist.
    void SetUp() override
    {
        osn_test::OsnTest::SetUp();
        for (auto [group, name, base] : {std::tuple{"FLAGS", "SKLOTN", "TYP_D"}, {"SUM", "SUM_BK", "SUM_D"}}) {
            auto* place = new TMesto(TMName(QLatin1String(base), QLatin1String(name), QLatin1String(name),
                                            QLatin1String(name), QLatin1String(group), QString(), QString()),
                                     0, 0);
            GetMBases().SaveStoredMesto(*place);
            // Only the stored form of the place is needed, so the test gives up its own reference
            // after saving.
            place->Release();
        }
        MakeTypes();
        MakeTables();
        InitReeHandlers();
        // The log outlives a single test, so entries of an earlier one would spoil the counts
        // checked later.
        StandInLockLog().clear();
        table = std::make_unique<TXTable>();
        table->SetTblAlias(QStringLiteral("DOCS"));
        table->Open();
    }
    // The register is closed before the base fixture takes the database down. The audit hook is
    // dropped because it refers to a list local to the test that set it.
    void TearDown() override
    {
        table.reset();
        LockAdminHooks().Audit = nullptr;
        DoneReeHandlers();
        osn_test::OsnTest::TearDown();
    }

    void Describe(TTblInfo& info, const char* alias)
    {
        info.Alias = QLatin1String(alias);
        info.PhysicalName = QLatin1String(alias);
        info.Caption = QStringLiteral("Таблица ") + QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        info.OwnerItem = GetTblMan()->FindItem(info.Alias);
    }
    void MakeTypes()
    {
        TTblInfo info;
        Describe(info, "SPR_DOK");
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_D", "NAME_F", "FORMAT", "TFORMS"}) AddField(info, QLatin1String(name), 1, 30);
        AddField(info, "REETABLES", 1, 250);
        AddField(info, "SROK_XR", 0, 0, 0, {}, 11);
        AddField(info, "WHERE_BOOK", 0, 0, 0, {}, 11);
        // The values must follow the order of the fields added above, from TIP to WHERE_BOOK;
        // TFORMS is left empty for all types.
        auto row = [](int tip, const char* format, const char* reetables, int term, int book = 0) {
            return QVariantList{tip, QStringLiteral("Тип %1").arg(tip), QStringLiteral("Реестр %1").arg(tip),
                                QLatin1String(format), QString(), QLatin1String(reetables), term, book};
        };
        // Each REETABLES entry names a table, its id and type columns and a flag. The tests expect
        // the rows of SUB1, flagged 2, to go with their documents and those of SUB2, flagged 1, to
        // stay.
        MakeTable(info, {row(1, "MOVIES", "SUB1=ID_D,TIP_D,2;SUB2=ID_D,TIP_D,1", 0, 1), row(2, "ET", "", 0),
                         row(3, "TEMP_M", "", 0), row(4, "", "", -1), row(5, "AKT_VZM", "", 0), row(6, "", "", 12)});
    }
    void MakeTables()
    {
        TTblInfo docs;
        Describe(docs, "DOCS");
        docs.TableType = QLatin1String(kReeTableType);
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2)->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(docs, "NOM", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@NOM");
        // The field is called SKL while its place is FLAGS@SKLOTN, so the clean-up has to find it
        // by place and not by the field's name.
        AddField(docs, "SKL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("FLAGS@SKLOTN");
        AddField(docs, "TOV", 1, 12)->ElementName = QStringLiteral("TOV@NAME_D");
        AddField(docs, "SUM_BK", 0, 12, 3)->ElementName = QStringLiteral("SUM@SUM_BK");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        const QVariant none;
        const QDate old(2023, 1, 1);
        // By default a document is neither posted nor of the warehouse, has no goods section and
        // has a book sum of 0; each row below changes only what its case needs.
        auto doc = [](int id, int type, const char* number, QDate date, QVariant nom = 0, QVariant skl = 0,
                      const char* tov = "", double book = 0) {
            return QVariantList{id, type, QLatin1String(number), date, nom, skl, QLatin1String(tov), book};
        };
        // Of type 1, documents 1, 6 and 7 may go: one day before the boundary, a book sum of 0.004
        // that counts as nothing, and NULL flags that read as not set. Document 2 lies on the
        // boundary; 3, 4 and 5 are old but held by posting, the warehouse and a book sum of 0.006.
        MakeTable(docs, {doc(1, 1, "N1", QDate(2024, 1, 31)), doc(2, 1, "N2", QDate(2024, 2, 1)),
                         doc(3, 1, "N3", old, 7), doc(4, 1, "N4", old, 0, 1), doc(5, 1, "N5", old, 0, 0, "", 0.006),
                         doc(6, 1, "N6", old, 0, 0, "", 0.004), doc(7, 1, "N7", old, none, none),
                         doc(20, 2, "D1", QDate(2020, 1, 1)), doc(21, 2, "D2", QDate(2024, 3, 5)),
                         doc(30, 3, "G1", old, 0, 0, "GOODS1000001"), doc(31, 3, "G2", old, 0, 0, "GOODS2000002"),
                         doc(32, 3, "G3", QDate(2024, 3, 2), 0, 0, "GOODS1000003"), doc(40, 4, "M", old),
                         doc(50, 5, "A", old), doc(90, 0, "Z", old)});
        for (const char* alias : {"MOVIES", "DOC_CUST", "DOC_UD", "SUB1", "SUB2"}) {
            TTblInfo info;
            Describe(info, alias);
            const bool goods = QLatin1String(alias) != u"SUB1" && QLatin1String(alias) != u"SUB2";
            // The id column is named differently in the three kinds of table, so a single fixed
            // column name would not serve them all.
            const char* id = QLatin1String(alias) == u"MOVIES" ? "DOK_ID" : goods ? "DOC_ID" : "ID_D";
            AddField(info, QLatin1String(id), 0, 0, 0, {}, 11);
            AddField(info, goods ? "TYP_D" : "TIP_D", 0, 0, 0, {}, 11);
            // Rows of the documents 1, 2, 6 and 7 of type 1, and of document 1 of type 2.
            MakeTable(info, {{1, 1}, {2, 1}, {6, 1}, {7, 1}, {1, 2}});
        }
        TTblInfo et;
        Describe(et, "ET");
        AddField(et, "N_DOG_M", 1, 20);
        AddField(et, "ID_D", 0, 0, 0, {}, 11);
        AddField(et, "TIP_D", 0, 0, 0, {}, 11);
        // Three stages share the number D1, but only the first also carries the id and type of
        // document 20. Deleting by number alone would take the other two with it.
        MakeTable(et, {{QStringLiteral("D1"), 20, 2}, {QStringLiteral("D1"), QVariant(), QVariant()},
                       {QStringLiteral("D1"), 99, 2}, {QStringLiteral("D2"), 21, 2}});
        // A document's TOV joins a table name and a row key: GOODS1000001 is the table GOODS1 and
        // the key 000001. Both tables hold the same three keys, so clearing a key in the wrong
        // table would be noticed.
        for (const char* alias : {"GOODS1", "GOODS2"}) {
            TTblInfo info;
            Describe(info, alias);
            AddField(info, "NAME_D", 1, 6);
            AddField(info, "KOL", 0, 0, 0, {}, 11);
            MakeTable(info, {{QStringLiteral("000001"), 1}, {QStringLiteral("000002"), 2}, {QStringLiteral("000003"), 3}});
        }
    }

    void Exec(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.ExecSQL();
    }
    QStringList Column(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            // Values are trimmed because a fixed-width text column may come back padded with
            // blanks.
            for (int i = 0; i < q.Fields().Count(); ++i) row << q.Fields()[i].AsString().trimmed();
            values << row.join(u'/');
        }
        return values;
    }
    QStringList Docs() { return Column(QStringLiteral("SELECT ID FROM DOCS ORDER BY ID")); }
    // Every row of the other tables as table:values.
    QStringList Rows()
    {
        // Each query sorts by all the columns it selects, so two snapshots can be compared as
        // plain lists.
        QStringList all;
        for (auto [t, cols] : {std::pair{"MOVIES", "DOK_ID, TYP_D"}, {"DOC_CUST", "DOC_ID, TYP_D"}, {"DOC_UD", "DOC_ID, TYP_D"},
                               {"SUB1", "ID_D, TIP_D"}, {"SUB2", "ID_D, TIP_D"}, {"ET", "N_DOG_M, ID_D, TIP_D"},
                               {"GOODS1", "NAME_D"}, {"GOODS2", "NAME_D"}})
            for (const QString& r : Column(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(cols), QLatin1String(t))))
                all << QLatin1String(t) + u':' + r;
        return all;
    }
    // The clean-up from the register's row of the document: the question answered (0: none is
    // expected), then the box whose text holds `told`; what the user was shown.
    QString Clean(int id, int answer, const QString& told)
    {
        // Other queries insert and delete rows behind this dataset, so it is reopened before the
        // row is looked for.
        table->Close();
        table->Open();
        EXPECT_TRUE(table->Locate(QStringLiteral("ID"), Variant(id)));
        // The prompts pile up over the whole test; remembering the size limits the result to what
        // this call showed.
        const size_t from = prompts.shown().size();
        if (answer != 0) prompts.Answer(answer, QStringLiteral("Вы согласны?"));
        if (!told.isEmpty()) prompts.Answer(mrOk, told);
        TFakedPeriod period(0, QStringLiteral("202403"));
        RegisterRoutineCleanup(*table);
        // Holds after a refusal or a failure as well: no outcome may leave the transaction open.
        EXPECT_FALSE(db->InTransaction());
        EXPECT_TRUE(prompts.AllAnswered());
        QStringList texts;
        for (size_t i = from; i < prompts.shown().size(); ++i) texts << prompts.shown()[i].text;
        return texts.join(u'|');
    }

    std::unique_ptr<TXTable> table;
};

TEST_P(ReeCleanup, OldDocumentsGoWithTheirTablesAndTheRefusedOnesAreLeftAndCounted)
{
    // Taken before the run, since the expected rows are worked out from it by removing those of
    // the deleted documents.
    const QStringList before = Rows();
    QStringList audited;
    LockAdminHooks().Audit = [&](const QString& caption, const QString& message) { audited << caption + u':' + message; };
    // Document 2 is not among the three left behind: that number covers only old documents that
    // were refused, 3, 4 and 5.
    EXPECT_EQ(Clean(1, mrYes, QStringLiteral("Регламентная чистка завершена")).toStdString(),
              "Будут удалены все документы, дата которых\nменьше, чем 01.02.2024. Вы согласны?|"
              "Регламентная чистка завершена.\nУдалено 3 документа.\nОставлено документов: 3");
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Реестр 1"));
    // The day before the boundary goes, the day on it stays; posted, warehouse and booked
    // documents stay; other types are untouched.
    EXPECT_EQ(Docs(), (QStringList{"2", "3", "4", "5", "20", "21", "30", "31", "32", "40", "50", "90"}));
    QStringList expected;
    for (const QString& r : before) {
        // The colon before the id makes the match exact, so MOVIES:1/1 goes while MOVIES:1/2, the
        // same id under another type, stays. SUB2 is excepted because its flag does not ask for
        // deletion.
        const bool ofDeleted = r.endsWith(QStringLiteral(":1/1")) || r.endsWith(QStringLiteral(":6/1")) ||
                               r.endsWith(QStringLiteral(":7/1"));
        if (!(ofDeleted && !r.startsWith(QStringLiteral("SUB2")))) expected << r;
    }
    EXPECT_EQ(Rows(), expected);
    // Under the deletion lock of the type, let go at the end.
    ASSERT_EQ(StandInLockLog().size(), 2) << StandInLockLog().join(u'\n').toStdString();
    EXPECT_TRUE(StandInLockLog()[0].startsWith(QStringLiteral("+DEL_DOK"))) << StandInLockLog()[0].toStdString();
    EXPECT_TRUE(StandInLockLog()[1].startsWith(QStringLiteral("-DEL_DOK")));
    // The run is audited.
    EXPECT_EQ(audited.join(u'\n').toStdString(),
              "Регламентная чистка:Таблица DOCS, тип документа 1: удалено документов 3 с датой до 01.02.2024, оставлено 3");

    // Again: nothing old but what must stay.
    StandInLockLog().clear();
    // The run starts from another row of the same type and finds the same three refused documents.
    // With nothing to delete it takes no lock and writes no audit line.
    EXPECT_EQ(Clean(2, mrYes, QStringLiteral("Документов для удаления не найдено")).toStdString(),
              "Будут удалены все документы, дата которых\nменьше, чем 01.02.2024. Вы согласны?|"
              "Документов для удаления не найдено или они имеют отношение к складу\nОставлено документов: 3");
    EXPECT_TRUE(StandInLockLog().isEmpty());
    EXPECT_EQ(audited.size(), 1);
}

TEST_P(ReeCleanup, StagesAndGoodsSectionsGoOnlyForTheDeletedDocuments)
{
    const QStringList before = Rows();
    // Started from document 21, which is itself too recent to go; it only supplies type 2, and the
    // old document 20 is the one deleted.
    EXPECT_TRUE(Clean(21, mrYes, QStringLiteral("завершена")).endsWith(QStringLiteral("Удален 1 документ.")));
    // The stage of D1 goes; a row of no document and another document's D1 stay.
    QStringList expected = before;
    expected.removeAll(QStringLiteral("ET:D1/20/2"));
    EXPECT_EQ(Rows(), expected);

    // Two goods-section tables, each cleared for its own documents' keys.
    EXPECT_TRUE(Clean(30, mrYes, QStringLiteral("завершена")).endsWith(QStringLiteral("Удалено 2 документа.")));
    expected.removeAll(QStringLiteral("GOODS1:000001"));
    expected.removeAll(QStringLiteral("GOODS2:000002"));
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Docs(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "21", "32", "40", "50", "90"}));
}

TEST_P(ReeCleanup, ARefusalOrAFailureDeletesNothing)
{
    // The trigger makes any delete from SUB1 fail, which breaks the clean-up of type 1 partway.
    // Firebird needs a declared exception to raise, while SQLite raises from within the trigger.
    if (IsFirebird(GetParam())) {
        Exec(QStringLiteral("CREATE EXCEPTION E_NO_DELETE 'Строки удалять нельзя'"));
        Exec(QStringLiteral("CREATE TRIGGER T_NO_DELETE FOR SUB1 BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER T_NO_DELETE BEFORE DELETE ON SUB1 BEGIN SELECT RAISE(ABORT, 'Строки удалять нельзя'); END"));
    }
    const QString ask = QStringLiteral("Будут удалены все документы, дата которых\nменьше, чем ");
    // An answer of 0 means that the refusal must come before the question is asked: for an
    // ordinary user, a row without a type and a negative term. The last two cases fail only after
    // the user has agreed, so they show that what was begun is undone.
    const struct Case {
        const char* name;
        int id;
        int answer;
        bool ordinary;
        QString told;   // the box after the question (or without one)
        QString texts;  // what the user is shown, by its start
    } cases[] = {
        {"declined", 1, mrNo, false, {}, ask + QStringLiteral("01.02.2024. Вы согласны?")},
        {"closed", 1, mrCancel, false, {}, ask + QStringLiteral("01.02.2024. Вы согласны?")},
        {"not an administrator", 1, 0, true, QStringLiteral("администратору"), QStringLiteral("Команда доступна только администратору")},
        {"no type", 90, 0, false, QStringLiteral("тип"), QStringLiteral("Не задан тип документа")},
        {"negative term", 40, 0, false, QStringLiteral("Срок"), QStringLiteral("Срок хранения документов не может быть отрицательным")},
        {"no description", 50, mrYes, false, QStringLiteral("AKT_VZM"),
         ask + QStringLiteral("01.02.2024. Вы согласны?|Таблица:  AKT_VZM\nНет описания таблицы 'AKT_VZM'")},
        {"a failing table", 1, mrYes, false, QStringLiteral("SUB1"),
         ask + QStringLiteral("01.02.2024. Вы согласны?|Ошибка при попытке сделать SQL-запрос по таблице SUB1. \nДиагностика: ")},
    };
    const QStringList docs = Docs();
    const QStringList rows = Rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ordinary) SetCurrentUserKindProvider([] { return ukOrdinary; });
        const QString told = Clean(c.id, c.answer, c.told);
        // The administrator is restored after each case, or the ones that follow would be refused
        // for the wrong reason.
        SetCurrentUserKindProvider([] { return ukAdministrator; });
        // Only the start is compared, because the diagnostics that end the failure message come
        // from the server and differ between the two.
        EXPECT_TRUE(told.startsWith(c.texts)) << told.toStdString();
        EXPECT_EQ(Docs(), docs);
        EXPECT_EQ(Rows(), rows);
        // A case refused early takes no lock and leaves the log empty; where one was taken, the
        // last entry must be its release.
        if (!StandInLockLog().isEmpty()) EXPECT_TRUE(StandInLockLog().last().startsWith(QStringLiteral("-DEL_DOK")));
        StandInLockLog().clear();
    }
    // An empty register.
    Exec(QStringLiteral("DELETE FROM DOCS"));
    table->Close();
    table->Open();
    const size_t from = prompts.shown().size();
    prompts.Answer(mrOk, QStringLiteral("Не задан тип документа"));
    // Called directly and not through Clean, which needs a row to stand on. An empty register
    // gives the same message as a row whose type is 0.
    RegisterRoutineCleanup(*table);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), from + 1);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Не задан тип документа"));
}

TEST_P(ReeCleanup, TheCountOfDeletedDocumentsTakesItsRussianForm)
{
    // The last digit picks the form, except that 11 to 14 take the plural: 21 reads like 1 and 22
    // like 2, but 11 and 112 read like 5.
    const struct {
        int count;
        const char* text;
    } cases[] = {{1, "Удален 1 документ."},     {21, "Удален 21 документ."},     {101, "Удален 101 документ."},
                 {2, "Удалено 2 документа."},   {22, "Удалено 22 документа."},   {104, "Удалено 104 документа."},
                 {5, "Удалено 5 документов."},  {11, "Удалено 11 документов."},  {112, "Удалено 112 документов."}};
    // The ids start above those of the fixture and run on through all cases, so no insert meets an
    // id already used.
    int next = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Documents of type 6 before the boundary of its twelve months, 01.03.2023.
        const int first = next;
        {
            TQuery q;
            q.DatabaseName = QStringLiteral("TRAMIN");
            q.SQL << QStringLiteral("INSERT INTO DOCS (ID, TYP_D, NOM_D, DATA_D, NOM, SKL) VALUES (:ID, 6, 'X', :D, 0, 0)");
            for (int i = 0; i < c.count; ++i, ++next) {
                q.ParamByName(QStringLiteral("ID")).SetAsInteger(next);
                // The last day before the boundary: March 2024 less twelve months is 1 March 2023.
                q.ParamByName(QStringLiteral("D")).SetAsDate(QDate(2023, 2, 28));
                q.ExecSQL();
            }
        }
        const QString told = Clean(first, mrYes, QStringLiteral("завершена"));
        EXPECT_EQ(told.section(u'|', 0, 0), QStringLiteral("Будут удалены все документы, дата которых\nменьше, чем 01.03.2023. Вы согласны?"));
        // The whole text is compared, so the line counting documents left behind must be absent
        // when there are none.
        EXPECT_EQ(told.section(u'|', 1).toStdString(), std::string("Регламентная чистка завершена.\n") + c.text);
    }
}

// Every fixture test runs once per server, and the driver's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, ReeCleanup, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
