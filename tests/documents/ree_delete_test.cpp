// Deleting a document from a register: everything derived from it goes in the transaction of
// the row's own deletion, or nothing does; the subordinate tables' setting as a list.

#include "osn_fixture.h"

#include "accounting/doc_types.h"
#include "accounting/lock_oper.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "tableforms/tt_man.h"
#include "support/child_process.h"
#include "support/sync_marks.h"
#include "support/test_firebird_server.h"
#include "common/choice.h"
#include "documents/doc_subtables.h"
#include "documents/ree_delete.h"
#include "documents/ree_handlers.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

// A register DOCS over a goods section, two flagged subordinate tables and one unflagged, the
// contract stages ET, and the posting-scheme tables as shipped.
class ReeDelete : public osn_test::OsnTest {
protected:
    void SetUp() override
    {
        osn_test::OsnTest::SetUp();
        {
            auto* place = new TMesto(TMName(QStringLiteral("TYP_D"), QStringLiteral("SKLOTN"), QStringLiteral("SKLOTN"),
                                            QStringLiteral("SKLOTN"), QStringLiteral("FLAGS"), QString(), QString()),
                                     0, 0);
            GetMBases().SaveStoredMesto(*place);
            place->Release();
        }
        const QString tblman = dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT"));
        {
            const QString copy = tblman + QStringLiteral(".TXT");
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TBLMAN.TXT"), copy));
            TConfigBase store;
            ASSERT_TRUE(store.Create(tblman));
            store.SetSign(2, QStringLiteral("TB"));
            store.ImportText(copy);
            store.Close();
        }
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const char* alias : {"LST_MIRRORS", "LST_METHODS", "LST_MDATASETS", "LST_MFIELDS", "LST_MLINKS"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(ServerKind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        MakeTypes();
        MakeTables();
        InitReeHandlers();
        savedSteps_ = ReeHandlerSteps();
        InstallRegisterDeletion();
        StandInLockLog().clear();
        RegisterDeleteQuestionHook() = [this](const QString& text) {
            asked << text;
            EXPECT_FALSE(db->InTransaction()) << text.toStdString();
        };
        table = std::make_unique<TXTable>();
        table->SetTblAlias(QStringLiteral("DOCS"));
        table->Open();
        table->XBeforeDelete = [](TDataSet& t) { GetTfREE()->DoBeforeDelete(t); };
    }
    void TearDown() override
    {
        table.reset();
        RegisterDeleteQuestionHook() = nullptr;
        RegisterDeleteSeams() = {};
        ReeHandlerSteps() = savedSteps_;
        DoneReeHandlers();
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        osn_test::OsnTest::TearDown();
    }

    void Describe(TTblInfo& info, const char* alias)
    {
        info.Alias = QLatin1String(alias);
        info.PhysicalName = QLatin1String(alias);
        info.Caption = QStringLiteral("Таблица ") + QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        // A shipped description of the alias is replaced.
        info.OwnerItem = GetTblMan()->FindItem(info.Alias);
    }
    void MakeTypes()
    {
        TTblInfo info;
        Describe(info, "SPR_DOK");
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        for (const char* name : {"NAME_D", "FORMAT", "AUTO_G_X", "TFORMS", "D_LEVEL"}) AddField(info, QLatin1String(name), 1, 30);
        AddField(info, "REETABLES", 1, 250);
        AddField(info, "WHERE_OPL", 0, 0, 0, {}, 11);
        AddField(info, "WHERE_BOOK", 0, 0, 0, {}, 11);
        auto row = [](int tip, const char* format, const char* reetables, const char* dLevel = "") {
            return QVariantList{tip, QStringLiteral("Тип %1").arg(tip), QLatin1String(format), QString(), QString(),
                                QLatin1String(dLevel), QLatin1String(reetables), 0, 0};
        };
        MakeTable(info, {row(1, "MOVIES", "SUB1=ID_D,TIP_D,2;SUB2=DID,DTIP,3;SUB3=ID_D,TIP_D"),
                         row(2, "ET", "", "10"),
                         row(3, "", "SUB1=ID_D,TIP_D,2;NOSUCH=ID_D,TIP_D,2"),
                         row(4, "", "SUB1=ID_D,NOTE,2"),
                         row(5, "", "SUB1=ID_D,TIP_D,2;OTHERDB=ID_D,TIP_D,2"),
                         row(6, "TEMP_M", "")});
    }
    void MakeTables()
    {
        TTblInfo docs;
        Describe(docs, "DOCS");
        docs.TableType = QLatin1String(kReeTableType);
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "SKL", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("FLAGS@SKLOTN");
        AddField(docs, "TOV", 1, 12)->ElementName = QStringLiteral("TOV@NAME_D");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        const QString none;
        MakeTable(docs, {{1, 1, QStringLiteral("N1"), 0, none}, {2, 1, QStringLiteral("N2"), 0, none},
                         {3, 2, QStringLiteral("D1"), 0, none}, {4, 0, QStringLiteral("Z"), 0, none},
                         {5, 99, QStringLiteral("U"), 0, none}, {6, 1, QStringLiteral("W"), 1, none},
                         {7, 3, QStringLiteral("X"), 0, none}, {8, 4, QStringLiteral("Y"), 0, none},
                         {9, 5, QStringLiteral("V"), 0, none}, {10, 6, QStringLiteral("T"), 0, QStringLiteral("SUB1")}});
        struct Sub {
            const char* alias;
            const char* id;
            const char* tip;
        };
        for (Sub s : {Sub{"MOVIES", "DOK_ID", "TYP_D"}, Sub{"DOC_CUST", "DOC_ID", "TYP_D"}, Sub{"DOC_UD", "DOC_ID", "TYP_D"},
                      Sub{"SUB1", "ID_D", "TIP_D"}, Sub{"SUB2", "DID", "DTIP"}, Sub{"SUB3", "ID_D", "TIP_D"}}) {
            TTblInfo info;
        Describe(info, s.alias);
            AddField(info, QLatin1String(s.id), 0, 0, 0, {}, 11);
            AddField(info, QLatin1String(s.tip), 0, 0, 0, {}, 11);
            AddField(info, "NOTE", 1, 20);
            // Rows of the documents 1 and 2 of type 1, and of the document 1 of another type.
            MakeTable(info, {{1, 1, QStringLiteral("a")}, {2, 1, QStringLiteral("b")}, {1, 2, QStringLiteral("c")}});
        }
        TTblInfo et;
        Describe(et, "ET");
        AddField(et, "N_DOG_M", 1, 20);
        AddField(et, "ID_D", 0, 0, 0, {}, 11);
        AddField(et, "TIP_D", 0, 0, 0, {}, 11);
        MakeTable(et, {{QStringLiteral("D1"), 3, 2}, {QStringLiteral("D1"), QVariant(), QVariant()}, {QStringLiteral("D2"), 4, 2}});
        TTblInfo other;
        Describe(other, "OTHERDB");
        AddField(other, "ID_D", 0, 0, 0, {}, 11);
        AddField(other, "TIP_D", 0, 0, 0, {}, 11);
        MakeTable(other, {});
        other.Database = QStringLiteral("ELSEWHERE");
        other.OwnerItem = GetTblMan()->FindItem(other.Alias);
        GetTblMan()->SaveTblInfo(other, false);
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
            for (int i = 0; i < q.Fields().Count(); ++i) row << q.Fields()[i].AsString().trimmed();
            values << row.join(u'/');
        }
        return values;
    }
    QStringList Docs() { return Column(QStringLiteral("SELECT ID FROM DOCS ORDER BY ID")); }
    // Every subordinate row as table:id/type.
    QStringList Subs()
    {
        QStringList all;
        for (auto [t, id, tip] : {std::tuple{"MOVIES", "DOK_ID", "TYP_D"}, {"DOC_CUST", "DOC_ID", "TYP_D"},
                                  {"DOC_UD", "DOC_ID", "TYP_D"}, {"SUB1", "ID_D", "TIP_D"}, {"SUB2", "DID", "DTIP"},
                                  {"SUB3", "ID_D", "TIP_D"}})
            for (const QString& r : Column(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2").arg(id, tip, t)))
                all << QLatin1String(t) + u':' + r;
        return all;
    }
    void Go(int id)
    {
        table->Close();
        table->Open();
        ASSERT_TRUE(table->Locate(QStringLiteral("ID"), Variant(id)));
    }

    std::unique_ptr<TXTable> table;
    QStringList asked;
    TReeHandlerSteps savedSteps_;
};

// The goods section, the flagged subordinate tables and the row go in one transaction, under
// the deletion lock; the unflagged table and other documents' rows stay.
TEST_P(ReeDelete, TheDocumentGoesWithItsGoodsSectionAndFlaggedTablesUnderTheLock)
{
    const QStringList before = Subs();
    Go(1);
    table->Delete();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Docs(), (QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QStringList expected;
    for (const QString& r : before)
        if (!(r.endsWith(QStringLiteral(":1/1")) && !r.startsWith(QStringLiteral("SUB3")))) expected << r;
    EXPECT_EQ(Subs(), expected);
    ASSERT_EQ(StandInLockLog().size(), 2);
    EXPECT_TRUE(StandInLockLog()[0].startsWith(QStringLiteral("+DEL_DOK")));
    EXPECT_TRUE(StandInLockLog()[1].startsWith(QStringLiteral("-DEL_DOK")));

    // The same through the routine that deletes the row itself.
    StandInLockLog().clear();
    Go(2);
    TReeInfo info;
    DeleteRegisterDocument(GetTfREE(), *table, info, nullptr);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(info.TIP, 1);
    EXPECT_FALSE(Docs().contains(QStringLiteral("2")));
    EXPECT_FALSE(Subs().contains(QStringLiteral("SUB2:2/1")));
    EXPECT_TRUE(Subs().contains(QStringLiteral("SUB3:2/1")));
    EXPECT_EQ(StandInLockLog().size(), 2);
}

// A failure at the last table leaves the document and every row of it as they were.
TEST_P(ReeDelete, AFailureAtTheLastTableLeavesTheDocumentWhole)
{
    if (IsFirebird(GetParam())) {
        Exec(QStringLiteral("CREATE EXCEPTION E_NO_DELETE 'Строки удалять нельзя'"));
        Exec(QStringLiteral("CREATE TRIGGER T_NO_DELETE FOR SUB2 BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER T_NO_DELETE BEFORE DELETE ON SUB2 BEGIN SELECT RAISE(ABORT, 'Строки удалять нельзя'); END"));
    }
    const QStringList before = Subs();
    for (bool viaRow : {true, false}) {
        Go(1);
        if (viaRow) {
            EXPECT_ANY_THROW(table->Delete());
        } else {
            TReeInfo info;
            EXPECT_ANY_THROW(DeleteRegisterDocument(GetTfREE(), *table, info, nullptr));
        }
        EXPECT_FALSE(db->InTransaction());
        EXPECT_TRUE(Docs().contains(QStringLiteral("1")));
        EXPECT_EQ(Subs(), before);
        EXPECT_FALSE(StandInLockLog().isEmpty());
        EXPECT_TRUE(StandInLockLog().last().startsWith(QStringLiteral("-DEL_DOK")));
        StandInLockLog().clear();
    }
}

// Each refusal comes before anything changes, with its text, and the lock is let go.
TEST_P(ReeDelete, EachRefusalChangesNothing)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {4, "Не задан тип документа"},
        {5, "Неизвестный тип документа"},
        {6, "Документы этого типа можно удалять\nтолько в задаче \"Склад\" пакета \"Трамин+SQL\""},
        {7, "NOSUCH"},
        {8, "В таблице 'SUB1' нет поля 'NOTE' целого типа"},
        {9, "Таблица OTHERDB лежит в другой базе данных"},
        // A goods-section reference without its key would take every section of the table.
        {10, "Ссылка на товарный раздел документа неполна"},
        // The basis of another document stays with its links: the other would name a
        // document that is gone.
        {3, "Документ является основанием для других документов:\nАкт № 2 от 01.12.2026\n\nУдаление документа невозможно."},
    };
    bool linksDeleted = false;
    RegisterDeleteSeams().Dependants = [](qint32 id, qint32) {
        return id == 3 ? QStringList{QStringLiteral("Акт № 2 от 01.12.2026")} : QStringList{};
    };
    RegisterDeleteSeams().DeleteDocLinks = [&](const QString&, const QString&) { linksDeleted = true; };
    const QStringList before = Subs();
    const QStringList docs = Docs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Go(c.id);
        TReeInfo info;
        try {
            DeleteRegisterDocument(GetTfREE(), *table, info, nullptr);
            ADD_FAILURE() << "deleted";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.text))) << e.Message().toStdString();
        }
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(Docs(), docs);
        EXPECT_EQ(Subs(), before);
        ASSERT_EQ(StandInLockLog().size(), 2);
        EXPECT_TRUE(StandInLockLog()[1].startsWith(QStringLiteral("-DEL_DOK")));
        StandInLockLog().clear();
    }
    EXPECT_FALSE(linksDeleted);
}

// The contract's own stages go; a stage of no document stays, as it may be another's. A
// number level of "10" is above 2 and consults the numbering form.
TEST_P(ReeDelete, OnlyTheContractsOwnStagesGoAndLevelTenConsultsTheNumbering)
{
    int consulted = 0;
    RegisterDeleteSeams().CheckDocNumberForm = [&](const QString& number, TMasOb&, TReeInfo&) {
        ++consulted;
        EXPECT_EQ(number, QStringLiteral("D1"));
        return true;
    };
    Go(3);
    table->Delete();
    EXPECT_EQ(consulted, 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT N_DOG_M, ID_D, TIP_D FROM ET ORDER BY N_DOG_M, ID_D")),
              (QStringList{"D1//", "D2/4/2"}));
    // Declined by the numbering form: nothing goes.
    RegisterDeleteSeams().CheckDocNumberForm = [](const QString&, TMasOb&, TReeInfo&) { return false; };
    Exec(QStringLiteral("INSERT INTO DOCS (ID, TYP_D, NOM_D, SKL) VALUES (3, 2, 'D2', 0)"));
    Go(3);
    EXPECT_THROW(table->Delete(), EAbort);
    EXPECT_TRUE(Docs().contains(QStringLiteral("3")));
    EXPECT_EQ(Column(QStringLiteral("SELECT N_DOG_M FROM ET WHERE ID_D = 4")), QStringList{"D2"});
}

// The register's delete command asks first, while no transaction is open.
TEST_P(ReeDelete, TheDeleteCommandAsksBeforeAnyTransaction)
{
    TTfCom com;
    com.Table = table.get();
    Go(2);
    TMRMode result = mrmAsk;
    prompts.Answer(mrNo, QStringLiteral("Удалить документ?"));
    GetTfREE()->DoMinusRecord(com, result);
    EXPECT_EQ(result, mrmKeep);
    EXPECT_TRUE(Docs().contains(QStringLiteral("2")));
    prompts.Answer(mrYes, QStringLiteral("Удалить документ?"));
    GetTfREE()->DoMinusRecord(com, result);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(Docs().contains(QStringLiteral("2")));
    EXPECT_EQ(asked, (QStringList{"Удалить документ?", "Удалить документ?"}));
}

// Marked documents go one by one, each in its own transaction: a failure is a protocol line,
// Stop is confirmed after the current document, and the count tells what went.
TEST_P(ReeDelete, MarkedDocumentsGoOneByOneWithAProtocolAndStop)
{
    QStringList marks{QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("3")};
    RegisterDeleteSeams().Marks = [&](TTfCom&, QString& key) {
        key = QStringLiteral("ID");
        return &marks;
    };
    // While the document 2 goes the user presses Stop and confirms.
    RegisterDeleteSeams().DeleteDocLinks = [&](const QString& id, const QString&) {
        if (id == u"2") WaitClick().Click();
    };
    TTfCom com;
    com.Table = table.get();
    Go(1);
    prompts.AnswerChoice(1);
    prompts.Answer(mrYes, QStringLiteral("Вы действительно хотите прервать удаление?"));
    TMRMode result = mrmAsk;
    GetTfREE()->DoMinusRecord(com, result);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Удаление документов"));
    EXPECT_EQ(prompts.choices[0].items,
              (QStringList{"Удалить один документ из текущей строки", "Удалить все отмеченные документы"}));
    EXPECT_EQ(prompts.choices[0].helpContext, 108);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Docs(), (QStringList{"3", "4", "5", "6", "7", "8", "9", "10"}));
    // The mark of no row stays, that of the failed document too; the deleted ones are gone.
    EXPECT_EQ(marks, (QStringList{"77", "4", "3"}));
    ASSERT_FALSE(prompts.protocolViews.empty());
    const QStringList& lines = prompts.protocolViews.back().Lines;
    EXPECT_EQ(lines, (QStringList{"Документ с номером Z и типом 0:", "тип документа не найден в справочнике", QString(),
                                  "Всего удалено документов: 2"}));
    EXPECT_EQ(prompts.protocolViews.back().Caption, QStringLiteral("Ошибки при удалении документов"));
    EXPECT_EQ(prompts.protocolViews.back().FileName, QStringLiteral("protokol.txt"));
    // The start row went and no deletion failed (a type not found is passed over), so the
    // table stays where the run ended: the row after the last deleted one.
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
}

// A run that leaves its start row stands on it again afterwards, with the table's own filter
// state as before; one that deletes every row leaves the table at its first position.
TEST_P(ReeDelete, TheRunPutsTheTableBackWhereItStood)
{
    QStringList marks{QStringLiteral("2"), QStringLiteral("3")};
    RegisterDeleteSeams().Marks = [&](TTfCom&, QString& key) {
        key = QStringLiteral("ID");
        return &marks;
    };
    TTfCom com;
    com.Table = table.get();
    Go(6);
    const bool filtered = table->Filtered();
    prompts.AnswerChoice(1);
    prompts.Answer(mrOk, QStringLiteral("Всего удалено документов: 2"));
    TMRMode result = mrmAsk;
    GetTfREE()->DoMinusRecord(com, result);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(Docs().contains(QStringLiteral("2")));
    EXPECT_FALSE(Docs().contains(QStringLiteral("3")));
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID")).AsInteger(), 6);
    EXPECT_EQ(table->Filtered(), filtered);
    EXPECT_TRUE(table->FApplyTableFilter);
}

// One document deleted by the command: the row is read again first, so one changed meanwhile
// goes as it now stands and one gone is refused before anything is locked or changed; the table
// then stands on the row that took the deleted one's place, its filter switch as it was.
TEST_P(ReeDelete, OneDocumentIsReadAgainAndTheTableStandsOnTheNextRow)
{
    TTfCom com;
    com.Table = table.get();
    const bool applyFilter = table->FApplyTableFilter;
    Go(1);
    // Changed by another user after the register read it.
    Exec(QStringLiteral("UPDATE DOCS SET NOM_D = 'N1X' WHERE ID = 1"));
    prompts.Answer(mrYes, QStringLiteral("Удалить документ?"));
    TMRMode result = mrmAsk;
    GetTfREE()->DoMinusRecord(com, result);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(Docs().contains(QStringLiteral("1")));
    EXPECT_FALSE(Subs().contains(QStringLiteral("SUB1:1/1")));
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    EXPECT_EQ(table->FApplyTableFilter, applyFilter);
    ASSERT_EQ(StandInLockLog().size(), 2);
    StandInLockLog().clear();

    // Gone meanwhile: refused with its text, nothing locked, the other rows as they were.
    Go(2);
    Exec(QStringLiteral("DELETE FROM DOCS WHERE ID = 2"));
    const QStringList subs = Subs();
    prompts.Answer(mrYes, QStringLiteral("Удалить документ?"));
    try {
        GetTfREE()->DoMinusRecord(com, result);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Документ не найден в базе данных"));
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Subs(), subs);
    EXPECT_TRUE(StandInLockLog().isEmpty());
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->FApplyTableFilter, applyFilter);
}

// Another program changes and deletes the documents the register shows, on this test's
// database (the same file on SQLite, the tests' Firebird server).
class ReeDeleteServer : public ServerSkipping<ReeDelete> {
protected:
    // Runs the statement in another program (the register guards' child); true when it ended well.
    bool RunElsewhere(const QString& sql)
    {
        QStringList params;
        Session().GetAliasParams(QStringLiteral("TRAMIN"), params);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_REE_GUARDS_CHILD"),
                   QStringList{Session().GetAliasDriverName(QStringLiteral("TRAMIN")), params.join(u'\x1e'),
                               db->Params.join(u'\x1e'), sql}
                       .join(u'\x1f'));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ReeGuardsChild.RunStatement")});
        const ::testing::AssertionResult passed = ChildPassed(p, FinishChild(p, 120000));
        EXPECT_TRUE(passed);
        return bool(passed);
    }
};

// The other user posted the document meanwhile: it goes as it now stands. The other user
// deleted it: the deletion is refused before anything is locked, and the other documents and
// their rows stay.
TEST_P(ReeDeleteServer, ADocumentAnotherUserChangedGoesAsItStandsAndOneHeDeletedIsRefused)
{
    TTfCom com;
    com.Table = table.get();
    Go(1);
    ASSERT_TRUE(RunElsewhere(QStringLiteral("UPDATE DOCS SET NOM_D = 'N1X' WHERE ID = 1")));
    prompts.Answer(mrYes, QStringLiteral("Удалить документ?"));
    TMRMode result = mrmAsk;
    GetTfREE()->DoMinusRecord(com, result);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(Docs().contains(QStringLiteral("1")));
    EXPECT_FALSE(Subs().contains(QStringLiteral("SUB1:1/1")));
    EXPECT_EQ(table->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    StandInLockLog().clear();

    const QStringList subs = Subs();
    ASSERT_TRUE(RunElsewhere(QStringLiteral("DELETE FROM DOCS WHERE ID = 2")));
    prompts.Answer(mrYes, QStringLiteral("Удалить документ?"));
    try {
        GetTfREE()->DoMinusRecord(com, result);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Документ не найден в базе данных"));
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Subs(), subs);
    EXPECT_TRUE(StandInLockLog().isEmpty());
    EXPECT_EQ(Docs(), (QStringList{"3", "4", "5", "6", "7", "8", "9", "10"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, ReeDeleteServer, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Drivers, ReeDelete, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Two users on the tests' Firebird server delete the same document at once: the other user's
// deletion holds the deletion lock of document 1 while its transaction runs; this one's deletion
// of document 1 meets the lock, shows its protocol and changes nothing, and its deletion of
// document 2 goes meanwhile; once the other user has finished, document 1 is gone as well.
class ReeDeleteRace : public ServerSkipping<ReeDelete> {
protected:
    void SetUp() override
    {
        ServerSkipping<ReeDelete>::SetUp();
        if (HasFatalFailure() || IsSkippedHere()) return;
        for (const char* alias : kLockTables) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(ServerKind());
            GetTblMan()->SaveTblInfo(info, false);
        }
        queries_ = dir.File(QStringLiteral("QUEROPL.DAT"));
        Import(queries_, "QR", ":/default/QUEROPL.TXT");
        if (HasFatalFailure()) return;
        RegisterDatPath(QLatin1String(kLockQueryStore), queries_);
        const QString types = dir.File(QStringLiteral("TBLTYPES.DAT"));
        Import(types, "TT", ":/default/TBLTYPES.TXT");
        if (HasFatalFailure()) return;
        typesFile_ = GetTTypeMan()->FileName;
        GetTTypeMan()->FileName = types;
        GetTTypeMan()->Loaded = false;
        AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
        savedLocks_ = SetLockService(&LockEngine());
        CloseLockConnection();
        hooks_ = LockAdminHooks();
        LockAdminHooks().UserLogin = [] { return QStringLiteral("SECOND"); };
        LockAdminHooks().MayBreakLocks = [] { return false; };
    }
    void TearDown() override
    {
        if (!queries_.isEmpty()) {
            CloseLockConnection();
            SetLockService(savedLocks_);
            LockAdminHooks() = hooks_;
            GetTTypeMan()->FileName = typesFile_;
            GetTTypeMan()->Loaded = false;
            AliasMan().Clear();
        }
        ServerSkipping<ReeDelete>::TearDown();
    }
    // A store of the program's own content made from its text.
    static void Import(const QString& file, const char* kind, const char* text)
    {
        const QString copy = file + QStringLiteral(".TXT");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QLatin1String(text), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.SetSign(2, QLatin1String(kind));
        store.ImportText(copy);
        store.Close();
    }
    bool IsSkippedHere() const { return GetParam() == TestDriver::FirebirdServer && !TestFirebirdServer::Get(); }
    std::unique_ptr<QProcess> StartOtherUser(const QString& sync)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_DELDOK_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_DELDOK_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_DELDOK_QUERIES"), queries_);
        env.insert(QStringLiteral("TRAMIN_DELDOK_SYNC"), sync);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=ReeDeleteOtherUser.DISABLED_DeletesDocumentOneUnderItsLock"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        return child;
    }

    QString queries_;
    QString typesFile_;
    TLockAdminHooks hooks_;
    TLockService* savedLocks_ = nullptr;
};

TEST_P(ReeDeleteRace, TheSameDocumentGoesOnceAndTheOtherUserMeetsTheLock)
{
    QTemporaryDir sync;
    const QDir marks(sync.path());
    auto other = StartOtherUser(sync.path());
    ASSERT_TRUE(WaitForMark(marks, QStringLiteral("locked"), 120000)) << QString::fromUtf8(other->readAll()).toStdString();
    const QStringList subs = Subs();
    {
        SCOPED_TRACE("document 1, held by the other user's deletion: the lock's protocol, nothing changed");
        Go(1);
        TReeInfo info;
        bool aborted = false;
        try {
            DeleteRegisterDocument(GetTfREE(), *table, info, nullptr);
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_TRUE(aborted);
        EXPECT_FALSE(db->InTransaction());
        ASSERT_EQ(prompts.protocols.size(), 1u) << JoinedProtocols(prompts).toStdString();
        const QString said = JoinedProtocols(prompts);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Не удалось заблокировать следующие объекты:"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Оператор: FIRST"))) << said.toStdString();
        EXPECT_TRUE(Docs().contains(QStringLiteral("1")));
        EXPECT_EQ(Subs(), subs);
    }
    {
        SCOPED_TRACE("document 2 meanwhile: it goes with its rows");
        Go(2);
        TReeInfo info;
        DeleteRegisterDocument(GetTfREE(), *table, info, nullptr);
        EXPECT_FALSE(db->InTransaction());
        EXPECT_FALSE(Docs().contains(QStringLiteral("2")));
        EXPECT_FALSE(Subs().contains(QStringLiteral("SUB1:2/1")));
        EXPECT_TRUE(Subs().contains(QStringLiteral("SUB1:1/1")));
    }
    Mark(marks, QStringLiteral("go"));
    const QString out = QString::fromUtf8(FinishChild(*other, 120000));
    EXPECT_TRUE(ChildPassed(*other, out));
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_EQ(Docs(), (QStringList{"3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_FALSE(Subs().contains(QStringLiteral("SUB1:1/1")));
    EXPECT_TRUE(Subs().contains(QStringLiteral("SUB1:1/2")));
    {
        SCOPED_TRACE("the lock was let go: nothing is held any more");
        TLockOper probe(QStringLiteral("DEL_DOK"), QStringLiteral("Удаление документа"));
        probe.Params = {QStringLiteral("DOC@TYP_D=1"), QStringLiteral("DOC@NOM_D=N1"), QStringLiteral("DOC@ID=1")};
        EXPECT_TRUE(probe.Lock()) << JoinedProtocols(prompts).toStdString();
        probe.Unlock(0, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Server, ReeDeleteRace, ::testing::Values(TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The other user of the test above, in a process of its own on the parent's database: its
// deletion of document 1 takes the deletion lock, deletes the document's row and its flagged
// rows in its transaction, waits to be told to finish, commits and lets the lock go.
TEST(ReeDeleteOtherUser, DISABLED_DeletesDocumentOneUnderItsLock)
{
    const QString location = qEnvironmentVariable("TRAMIN_DELDOK_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by ReeDeleteRace";
    TestFirebirdServer* server = TestFirebirdServer::Get();
    ASSERT_NE(server, nullptr) << TestFirebirdServer::Reason().toStdString();
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + location, QStringLiteral("USER NAME=SYSDBA")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    db.AliasName = QStringLiteral("TRAMIN");
    db.Params = {QStringLiteral("PASSWORD=") + server->Password()};
    db.Open();
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_DELDOK_TBLMAN"));
    GetTblMan()->LoadList();
    RegisterDatPath(QLatin1String(kLockQueryStore), qEnvironmentVariable("TRAMIN_DELDOK_QUERIES"));
    AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
    TLockService* previous = SetLockService(&LockEngine());
    LockAdminHooks().UserLogin = [] { return QStringLiteral("FIRST"); };
    LockAdminHooks().MayBreakLocks = [] { return false; };
    ScriptedPrompts prompts;
    const QDir sync(qEnvironmentVariable("TRAMIN_DELDOK_SYNC"));
    {
        // The document's key places as its deletion gives them to the lock.
        TLockOper oper(QStringLiteral("DEL_DOK"), QStringLiteral("Удаление документа"));
        oper.Params = {QStringLiteral("DOC@TYP_D=1"), QStringLiteral("DOC@NOM_D=N1"), QStringLiteral("DOC@ID=1")};
        ASSERT_TRUE(oper.Lock()) << JoinedProtocols(prompts).toStdString();
        Mark(sync, QStringLiteral("locked"));
        EXPECT_TRUE(WaitForMark(sync, QStringLiteral("go"), 120000));
        db.StartTransaction();
        for (const char* sql : {"DELETE FROM MOVIES WHERE DOK_ID = 1 AND TYP_D = 1", "DELETE FROM DOC_CUST WHERE DOC_ID = 1 AND TYP_D = 1",
                                "DELETE FROM DOC_UD WHERE DOC_ID = 1 AND TYP_D = 1", "DELETE FROM SUB1 WHERE ID_D = 1 AND TIP_D = 1",
                                "DELETE FROM SUB2 WHERE DID = 1 AND DTIP = 1", "DELETE FROM DOCS WHERE ID = 1"})
            db.Execute(QLatin1String(sql));
        db.Commit();
        oper.Unlock(1, QString());
    }
    CloseLockConnection();
    SetLockService(previous);
    LockAdminHooks() = {};
}

// The setting's text as a list and back.
TEST(ReeTables, ParsesEveryQuirkAndWritesBack)
{
    const struct {
        const char* text;
        const char* names;   // the entries' names, "|"-joined
        const char* fields;  // ids,tip,flags per entry, "|"-joined
        const char* written;
    } cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"N_T_RSP=ID_D,TIP_D,3;N_W_LST=ID_D,TIP_D,3", "N_T_RSP|N_W_LST", "ID_D,TIP_D,3|ID_D,TIP_D,3",
         "N_T_RSP=ID_D,TIP_D,3;N_W_LST=ID_D,TIP_D,3"},
        {"A= ID , TIP ", "A", "ID,TIP,0", "A=ID,TIP"},
        {" A =ID,TIP,2", " A ", "ID,TIP,2", " A =ID,TIP,2"},
        {"A=ID,TIP,-2", "A", "ID,TIP,0", "A=ID,TIP"},
        {"A=ID,TIP,2,9", "A", "ID,TIP,0", "A=ID,TIP"},
        {"NOEQ", "", ",,0", "=,"},
        {"=ID,TIP", "", "ID,TIP,0", "=ID,TIP"},
        {"A=ID,TIP;", "A|", "ID,TIP,0|,,0", "A=ID,TIP;=,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TReeTables list;
        list.Parse(QString::fromUtf8(c.text));
        QStringList names, fields;
        for (int i = 0; i < list.Count(); ++i) {
            names << list.Name(i);
            fields << list.Table(i)->IdsField + u',' + list.Table(i)->TipField + u',' + QString::number(list.Table(i)->Flags);
        }
        EXPECT_EQ(names.join(u'|'), QString::fromUtf8(c.names));
        EXPECT_EQ(fields.join(u'|'), QString::fromUtf8(c.fields));
        const QString written = list.ToText();
        EXPECT_EQ(written, QString::fromUtf8(c.written));
        TReeTables again;
        again.Parse(written);
        EXPECT_EQ(again.ToText(), written);
    }
    TReeTables list;
    list.Parse(QStringLiteral("NOEQ;Sub1=A,B,2"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("SUB1")), 1);
    EXPECT_EQ(list.IndexOfName(QString()), -1);
    EXPECT_THROW(list.Parse(QStringLiteral("A=ID,TIP,99999999999")), Exception);
    EXPECT_EQ(TfTableLinks().size(), 5u);
}

}  // namespace
