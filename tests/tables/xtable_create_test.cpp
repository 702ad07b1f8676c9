// The structure check of an opening on SQLite and Firebird: a missing table created after the
// question, the differences dialog's texts and gating, the Russian texts of refused posts with
// the record state they leave, and table and index DDL per server kind.

#include "config/store_environment.h"
#include "platform/db/db_error.h"
#include "platform/db/table_catalog.h"
#include "support/scripted_prompts.h"
#include "tables/oracle_objects.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"
#include "tables/xtable_db_errors.h"
#include "tables/xtable_ddl.h"
#include "tables/xtable_structure.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// The user kind of the logon and the program version for one test.
class AsUser {
public:
    explicit AsUser(int kind, const QString& version = QStringLiteral("10.85")) : version_(ProgramVersionText())
    {
        SetCurrentUserKindProvider([kind] { return kind; });
        SetProgramVersionText(version);
    }
    ~AsUser()
    {
        SetCurrentUserKindProvider(nullptr);
        SetProgramVersionText(version_);
    }

private:
    QString version_;
};

// The differences dialog answered by the test; what it was shown is kept.
class ScriptedStruErr {
public:
    explicit ScriptedStruErr(bool answer)
    {
        previous_ = SetTblStruErrDialog([this, answer](const TStruErrView& v) {
            shown.push_back(v);
            return answer;
        });
    }
    ~ScriptedStruErr() { SetTblStruErrDialog(previous_); }
    std::vector<TStruErrView> shown;

private:
    TStruErrDialog previous_;
};

int CountOf(const QString& text, const QString& part) { return int(text.count(part)); }

QStringList IndexNames(TDatabase& db, const QString& table)
{
    TIndexDefs defs;
    ReadIndexDefs(db, table, defs);
    QStringList names;
    for (int i = 0; i < defs.Count(); ++i) names << defs.Items(i).Name.toUpper();
    names.sort();
    return names;
}

}  // namespace

class XTableCreate : public XTableTest {
protected:
    // The cards with a unique index on NAIM besides the primary one.
    void DescribeCardsWithNames(TTblInfo& info)
    {
        DescribeCards(info);
        TTblIndex* naim = info.Indexes.Add();
        naim->Name = "CARDS_NAIM";
        naim->Caption = "По наименованию";
        naim->Key = "NAIM";
        naim->Unique = true;
    }
    void Reopen(TXTable& t, const QString& alias)
    {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(alias, info);
        t.SetTblInfo(info);
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, XTableCreate, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// A described table that is not in the database: only an administrator is asked, Yes makes
// it with its indexes and the opening goes on; No or anyone else gets 10017 with the table
// line once and the table stays absent.
TEST_P(XTableCreate, AMissingTableIsCreatedOnlyWhenAnAdministratorSaysYes)
{
    TTblInfo info;
    DescribeCardsWithNames(info);
    GetTblMan()->SaveTblInfo(info, false);
    struct Case {
        int kind;
        int answer;  // 0: no question expected
        bool created;
    } cases[] = {{ukOrdinary, 0, false}, {ukAdministrator, mrNo, false}, {ukAdministrator, mrYes, true}};
    ScriptedStruErr differences(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.answer);
        AsUser user(c.kind);
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("Создать новую таблицу?"));
        TXTable t;
        t.SetTblAlias("CARDS");
        if (c.created) {
            t.Open();
            EXPECT_TRUE(t.Active());
            EXPECT_TRUE(t.IsEmpty());
            EXPECT_TRUE(t.TblInfo().Indexes.GetItem(1)->Present);
        } else {
            try {
                t.Open();
                ADD_FAILURE() << "opened";
            } catch (const EXTableError& e) {
                EXPECT_EQ(CountOf(e.Message(), QStringLiteral("Таблица:  CARDS")), 1) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QStringLiteral("Невозможно открыть таблицу 'CARDS'.")));
            }
            EXPECT_FALSE(t.Active());
            EXPECT_FALSE(TableExists(*db, QStringLiteral("CARDS")));
        }
        ASSERT_TRUE(prompts.AllAnswered());
        if (c.answer) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Менеджер таблиц"));
            EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("Невозможно открыть таблицу 'CARDS'.\n")));
            EXPECT_TRUE(prompts.shown()[0].text.endsWith(QStringLiteral("\n\nСоздать новую таблицу?")));
        } else {
            EXPECT_TRUE(prompts.shown().empty());
        }
    }
    EXPECT_EQ(IndexNames(*db, "CARDS").contains(QStringLiteral("CARDS_NAIM")), true);
    // The table made from its description matches it.
    for (const TStruErrView& v : differences.shown) ADD_FAILURE() << v.Details.join(" | ").toStdString();
}

// A table that is there but differs: the dialog lists every difference in order; the
// restructuring is offered only to an administrator whose program is not newer than the
// database, and taken it is the manager's with its dialog shown; a refused one ends in 11021,
// a finished one opens the table under the physical name it gave.
TEST_P(XTableCreate, DifferencesShowTheDialogWithItsGating)
{
    MakeCards();
    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    AddField(info, "EXTRA", 1, 5);
    info.Fields.GetItem(1)->Kind = 0;  // NAIM described as a number
    info.Fields.GetItem(1)->Length = 10;
    GetTblMan()->SaveTblInfo(info, false);
    const int v1085 = ParseProgramVersion(QStringLiteral("10.85"));
    struct Case {
        int kind;
        QString program;
        int db1, db2;
        bool restruct;
        bool versionTail;
    } cases[] = {
        {ukOrdinary, "10.85", v1085, v1085, false, false},
        {ukAdministrator, "10.86", v1085, v1085, false, true},
        {ukAdministrator, "10.86", v1085, v1085 + 1, true, false},
        {ukAdministrator, "10.85", v1085, v1085, true, false},
    };
    QStringList restructured;
    bool rebuilt = false;
    const auto installed = TblRestructSteps().RestructTable;
    TblRestructSteps().RestructTable = [&](TTblInfo& described, bool askVersion, bool show, int tempMode) {
        restructured << QStringLiteral("%1 %2 %3 %4").arg(described.Alias).arg(askVersion).arg(show).arg(tempMode);
        if (!rebuilt) return false;
        described.PhysicalName = QStringLiteral("CARDS2");
        TXTable made;
        made.SetTblInfo(described);
        made.CreateTable(false, true);
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString() + " kind " + std::to_string(c.kind));
        AsUser user(c.kind, c.program);
        services.version1 = c.db1;
        services.version2 = c.db2;
        restructured.clear();
        ScriptedStruErr dialog(true);
        TXTable t;
        t.SetTblAlias("CARDS");
        try {
            t.Open();
            ADD_FAILURE() << "opened";
        } catch (const EXTableError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Таблица:  CARDS\nНевозможно открыть таблицу 'CARDS'.\nНеверная структура таблицы"));
        }
        EXPECT_FALSE(t.Active());
        ASSERT_EQ(dialog.shown.size(), 1u);
        const TStruErrView& v = dialog.shown[0];
        EXPECT_EQ(v.Caption, QStringLiteral("Ошибка открытия таблицы 'CARDS'"));
        EXPECT_EQ(v.Details, (QStringList{QStringLiteral("Тип поля 'NAIM' не соответствует описанию"),
                                          QStringLiteral("В таблице нет поля 'EXTRA'")}));
        EXPECT_EQ(v.RestructVisible, c.restruct);
        EXPECT_EQ(v.CancelText, c.restruct ? QStringLiteral("Отменить") : QStringLiteral("Выход"));
        QString message = QStringLiteral("Структура существующей таблицы отличается от ее описания в шаблоне!");
        if (c.versionTail) message += QStringLiteral("\nРеструктуризация таблицы привела бы к изменению версии базы данных.");
        EXPECT_EQ(v.Message, message);
        EXPECT_EQ(restructured, c.restruct ? QStringList{"CARDS 1 1 -1"} : QStringList{});
    }
    // Finished, the restructuring's table is opened under its new name.
    {
        AsUser admin(ukAdministrator, QStringLiteral("10.85"));
        services.version1 = services.version2 = v1085;
        rebuilt = true;
        restructured.clear();
        ScriptedStruErr dialog(true);
        TXTable t;
        t.SetTblAlias("CARDS");
        t.Open();
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(t.TableName, QStringLiteral("CARDS2"));
        EXPECT_EQ(restructured, QStringList{"CARDS 1 1 -1"});
        EXPECT_EQ(dialog.shown.size(), 1u);
        EXPECT_NE(t.FindField("EXTRA"), nullptr);
        t.Close();
    }
    TblRestructSteps().RestructTable = installed;
}

// Every kind and subtype of column the dictionary can describe: the table the program
// creates from the description opens without a difference, the first time and again.
TEST_P(XTableCreate, EveryColumnKindTheProgramCreatesPassesItsOwnCheck)
{
    AsUser admin(ukAdministrator);
    struct Case {
        int kind, subtype, length, decimals;
    };
    std::vector<Case> cases;
    for (int kind : {TblKind::Number, TblKind::Character, TblKind::Date, TblKind::Logical, TblKind::Special}) {
        const TTblCodeName* list = SubtypeList(kind);
        if (!list) {
            cases.push_back({kind, 0, 0, 0});
            continue;
        }
        for (const TTblCodeName* n = list; n->name; ++n) {
            Case c{kind, n->code, 0, 0};
            if (kind == TblKind::Character) c.length = 20;
            if (kind == TblKind::Number && (n->code == 0 || n->code == TblSubtype::Bcd)) c.length = 12, c.decimals = 2;
            if (kind == TblKind::Special && (n->code == TblSubtype::Binary || n->code == TblSubtype::VarBinary))
                c.length = 16;
            if (kind == TblKind::Special && n->code == TblSubtype::LongString) c.length = 100;
            cases.push_back(c);
        }
    }
    ASSERT_GE(cases.size(), 25u);
    ScriptedStruErr differences(false);
    int n = 0;
    for (const Case& c : cases) {
        const QString alias = QStringLiteral("KINDS%1").arg(++n);
        SCOPED_TRACE(QStringLiteral("%1: kind %2 subtype %3").arg(alias).arg(c.kind).arg(c.subtype).toStdString());
        TTblInfo info;
        Describe(info, alias);
        AddField(info, "ID", 0, 0, 0, {}, 11);
        TTblField* f = AddField(info, "VAL", c.kind, c.length, c.decimals);
        f->SubType = c.subtype;
        GetTblMan()->SaveTblInfo(info, false);
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, QStringLiteral("Создать новую таблицу?"));
        TXTable t;
        t.SetTblAlias(alias);
        try {
            t.Open();
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        EXPECT_TRUE(t.Active());
        EXPECT_TRUE(prompts.AllAnswered());
        t.Close();
        // Opened again, with the table there: the check passes once more.
        t.Open();
        EXPECT_TRUE(t.Active());
    }
    for (const TStruErrView& v : differences.shown) ADD_FAILURE() << v.Caption.toStdString() << ": " << v.Details.join(" | ").toStdString();
}

// A post refused by the server: one box with the table's texts and the typed record kept in
// editing; the index that was violated is named by its description.
TEST_P(XTableCreate, KeyViolationsNameTheIndexAndKeepTheTypedRecord)
{
    TTblInfo info;
    DescribeCardsWithNames(info);
    info.Indexes.GetItem(0)->UniqueMessage = "Карточка с таким номером уже есть";
    MakeTable(info, {{1, QStringLiteral("Станок"), 1.0, QDate(2024, 1, 1), true, QStringLiteral("A")}});
    struct Case {
        int id;
        QString naim;
        QString text;
    } cases[] = {
        {1, "Новый", "Карточка с таким номером уже есть"},
        {2, "Станок", "Нарушение уникальности индекса По наименованию"},
    };
    TXTable t;
    t.SetTblAlias("CARDS");
    t.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        t.Append();
        t.FieldByName("ID").SetValue(c.id);
        t.FieldByName("NAIM").SetValue(c.naim);
        EXPECT_THROW(t.Post(), EAbort);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text.toStdString(), c.text.toStdString());
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
        EXPECT_EQ(t.State(), dsInsert);
        EXPECT_EQ(t.FieldByName("NAIM").AsString(), c.naim);
        t.Cancel();
    }
}

// The cases of the translation by the engine's code, and the record state each leaves.
TEST_P(XTableCreate, EachEngineCodeHasItsTextAndRecordState)
{
    MakeCards();
    struct Case {
        int code;
        QString text;  // after the table prefix
        bool cancels;
    } cases[] = {
        {DbiErr::RecChanged, "Запись была изменена другим пользователем!", true},
        {DbiErr::RecDeleted, "Запись была удалена другим пользователем!", true},
        {DbiErr::IdentityField, "Нельзя изменять автоинкрементное поле!", false},
        {DbiErr::KeyViol, "Нарушение уникальности ключа", false},
        {DbiErr::ReadOnlyField, "Нельзя изменять поле 'только для чтения'!", false},
        {DbiErr::NoSuchIndex, "Отсутствует индекс!", true},
        {DbiErr::TableReadOnly, "Таблица открыта только для чтения!", true},
        {DbiErr::QryError, "Ошибка в SQL-выражении!", true},
        {DbiErr::Locked, "сервер сказал своё", false},
        {DbiErr::General, "сервер сказал своё", false},
    };
    TXTable t;
    t.SetTblAlias("CARDS");
    t.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        t.Edit();
        t.FieldByName("NAIM").SetValue(QStringLiteral("Набранное"));
        EDBEngineError error(QStringLiteral("сервер сказал своё"), {TDBError{c.code, 0, QStringLiteral("x")}}, {});
        TDataAction action = daFail;
        XTableDbErrorHandler(t, error, action);
        EXPECT_EQ(action, daAbort);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Таблица CARDS\n") + c.text);
        EXPECT_EQ(t.State(), c.cancels ? dsBrowse : dsEdit);
        EXPECT_EQ(t.FieldByName("NAIM").AsString(), c.cancels ? QStringLiteral("Станок") : QStringLiteral("Набранное"));
        if (t.State() == dsEdit) t.Cancel();
    }
    // An error of the layer's own checks has no engine code: told as it is, record kept.
    EDatabaseError own(QStringLiteral("Поле должно быть заполнено"));
    EXPECT_EQ(TranslateDbError(own, {}, nullptr).Text, QStringLiteral("Поле должно быть заполнено"));
    EXPECT_FALSE(TranslateDbError(own, {}, nullptr).CancelAndRefresh);
}

// Creation with and without indexes by the description's index mode, the refusals, and a
// table with rows never replaced.
TEST_P(XTableCreate, TablesAreCreatedByIndexModeAndNeverOverARecord)
{
    struct Case {
        int mode;
        bool withIndexes;
        bool naimIndex;
    } cases[] = {{1, true, true}, {2, true, true}, {3, true, false}, {0, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.withIndexes);
        TTblInfo info;
        DescribeCardsWithNames(info);
        info.IndexCreateMode = c.mode;
        TXTable t;
        t.SetTblInfo(info);
        t.CreateTable(false, c.withIndexes);
        EXPECT_TRUE(TableExists(*db, "CARDS"));
        EXPECT_EQ(IndexNames(*db, "CARDS").contains("CARDS_NAIM"), c.naimIndex);
        // SQLite cannot add a primary key later: it comes with the table in every mode.
        TIndexDefs defs;
        ReadIndexDefs(*db, "CARDS", defs);
        EXPECT_EQ(defs.Primary() != nullptr, c.naimIndex || GetParam() == TestDriver::Sqlite);
        if (GetParam() == TestDriver::Sqlite || c.naimIndex) {
            // The opening finds the primary index and makes none again.
            ScriptedPrompts prompts;
            TTblInfo described;
            DescribeCardsWithNames(described);
            described.IndexCreateMode = 0;
            t.SetTblInfo(described);
            t.Open();
            EXPECT_TRUE(t.TblInfo().Indexes.GetItem(0)->Present);
            t.Close();
        }
        TTable drop;
        drop.DatabaseName = "XTEST";
        drop.TableName = "CARDS";
        drop.DeleteTable();
    }

    MakeCards();
    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    TXTable t;
    t.SetTblInfo(info);
    for (bool overwrite : {false, true}) {
        try {
            t.CreateTable(overwrite, true);
            ADD_FAILURE() << "created";
        } catch (const EXTableError& e) {
            // The InterBase creator refuses a taken name by itself.
            const QString refusal = GetParam() == TestDriver::Firebird
                                        ? QStringLiteral("Таблица:  CARDS\nтаблица с таким именем уже есть в базе")
                                        : QStringLiteral("Таблица:  CARDS\nНевозможно создать таблицу по описанию 'CARDS'.");
            EXPECT_TRUE(e.Message().startsWith(refusal)) << e.Message().toStdString();
        }
    }
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
    t.Close();

    TTblInfo triggered;
    DescribeCards(triggered);
    triggered.Alias = triggered.PhysicalName = "TRIG";
    triggered.Triggers.Add()->Name = "T1";
    TXTable tt;
    tt.SetTblInfo(triggered);
    try {
        tt.CreateTable(false, true);
        ADD_FAILURE() << "created";
    } catch (const EXTableError&) {
        ADD_FAILURE() << "a table error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Эту таблицу можно создавать только в 11 версии"));
    }
    EXPECT_FALSE(TableExists(*db, "TRIG"));
}

// Indexes dropped and made again: an interactive call is an administrator's and is logged,
// the table manager's is not checked; a failing statement names the index's failure.
TEST_P(XTableCreate, AllIndexesAreMadeAgainAndDroppedWithRightsChecked)
{
    TTblInfo info;
    DescribeCardsWithNames(info);
    MakeTable(info, {{1, QStringLiteral("Станок"), 1.0, QDate(2024, 1, 1), true, QStringLiteral("A")}});
    services.log.clear();
    TXTable t;
    t.SetTblInfo(info);
    {
        AsUser user(ukOrdinary);
        EXPECT_THROW(t.CreateAllIndexes(false, true), EXTableError);
        EXPECT_TRUE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
        EXPECT_TRUE(services.log.isEmpty());
    }
    t.DropAllIndexes();
    EXPECT_FALSE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
    {
        AsUser user(ukAdministrator);
        t.CreateAllIndexes(false, true);
        EXPECT_TRUE(IndexNames(*db, "CARDS").contains("CARDS_NAIM"));
        EXPECT_EQ(services.log, QStringList{QStringLiteral("Созданы заново индексы таблицы CARDS")});
    }
    t.CreateAllIndexes(false);  // the table manager's: again, nothing left over
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    t.Close();

    TTblIndex* bad = t.TblInfo().Indexes.Add();
    bad->Name = "CARDS_BAD";
    bad->Key = "NOSUCH";
    ScriptedPrompts prompts;
    try {
        t.CreateIndex(*bad, true);
        ADD_FAILURE() << "created";
    } catch (const EXTableError& e) {
        const QString expected = GetParam() == TestDriver::Firebird ? QStringLiteral("Ошибка создания индекса.\n")
                                                                    : QStringLiteral("Ошибка создания индекса 'CARDS_BAD':\n");
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Таблица:  CARDS\n") + expected)) << e.Message().toStdString();
    }
    EXPECT_FALSE(prompts.procMsgVisible);
    EXPECT_TRUE(prompts.procMsgText.contains(QStringLiteral("Минуточку, индексация...\n(индекс: 'CARDS.CARDS_BAD')")));
}

// A description's own creation script runs only for an administrator who saw it and agreed,
// and the change is logged (the other server kinds make their tables by their creators).
TEST_P(XTableCreate, TheScriptRunsOnlyWhenAnAdministratorConfirmsIt)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "Firebird tables are made by the InterBase creator";
    TTblInfo info;
    Describe(info, QStringLiteral("BYSCRIPT"));
    AddField(info, "ID", 0, 0, 0, {}, 11);
    info.Flags = TTblInfo::kCreateByScript | TTblInfo::kHasScript;
    info.CreateScript = "CREATE TABLE BYSCRIPT (ID INTEGER)";
    struct Case {
        int kind;
        int answer;  // 0: not asked
        bool created;
    } cases[] = {{ukOrdinary, 0, false}, {ukAdministrator, mrNo, false}, {ukAdministrator, mrYes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.answer);
        AsUser user(c.kind);
        ScriptedPrompts prompts;
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("CREATE TABLE BYSCRIPT (ID INTEGER)"));
        TXTable t;
        t.SetTblInfo(info);
        if (c.created)
            t.CreateTable(false, true);
        else
            EXPECT_ANY_THROW(t.CreateTable(false, true));
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(TableExists(*db, "BYSCRIPT"), c.created);
        EXPECT_EQ(services.log.size(), c.created ? 1 : 0);
    }
    EXPECT_EQ(services.log, QStringList{QStringLiteral("Создана по скрипту таблица BYSCRIPT")});
}

// The index statements of the servers that are not at hand, as they are sent.
TEST(XTableIndexSql, OracleMsSqlSybaseAndOdbcStatements)
{
    TTblInfo info;
    info.Alias = "CARDS";
    info.PhysicalName = " CARDS ";
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "CARDS_PK";
    pk->Key = "ID;KOD";
    pk->Primary = pk->Unique = true;
    TTblIndex* naim = info.Indexes.Add();
    naim->Name = "CARDS_NAIM";
    naim->Key = "NAIM";
    naim->Unique = true;
    TTblIndex* plain = info.Indexes.Add();
    plain->Name = "CARDS_DATA";
    plain->Key = "DATA";

    info.ServerKind = 7;
    EXPECT_EQ(IndexCreateSql(info, *pk, false), QStringList{"ALTER TABLE CARDS ADD CONSTRAINT CARDS_PK PRIMARY KEY (ID,KOD)"});
    EXPECT_EQ(IndexCreateSql(info, *naim, false), QStringList{"CREATE UNIQUE INDEX CARDS_NAIM ON CARDS (NAIM)"});
    EXPECT_EQ(IndexDropSql(info, *pk), QStringList{"ALTER TABLE CARDS DROP CONSTRAINT CARDS_PK"});
    EXPECT_EQ(IndexDropSql(info, *plain), QStringList{"DROP INDEX CARDS_DATA"});
    EXPECT_EQ(ListedIndexDropSql(info, "SYS_C001", "P"), "ALTER TABLE CARDS DROP CONSTRAINT SYS_C001");
    EXPECT_EQ(ListedIndexDropSql(info, "CARDS_DATA", ""), "DROP INDEX CARDS_DATA");

    info.ServerKind = 3;
    EXPECT_EQ(IndexCreateSql(info, *pk, true), QStringList{"CREATE UNIQUE INDEX CARDS_PK ON CARDS (ID,KOD)"});
    EXPECT_TRUE(IndexCreateSql(info, *pk, false).isEmpty());
    EXPECT_EQ(IndexCreateSql(info, *plain, false), QStringList{"CREATE INDEX CARDS_DATA ON CARDS (DATA)"});
    EXPECT_EQ(IndexDropSql(info, *plain), QStringList{"DROP INDEX CARDS.CARDS_DATA"});
    EXPECT_EQ(ListedIndexDropSql(info, "CARDS_DATA", ""), "DROP INDEX CARDS.CARDS_DATA");
    // Sybase names the index by its table; any other server through ODBC by its name alone.
    info.ServerKind = 5;
    EXPECT_EQ(IndexDropSql(info, *plain), QStringList{"DROP INDEX CARDS.CARDS_DATA"});
    EXPECT_EQ(IndexCreateSql(info, *naim, true), QStringList{"CREATE UNIQUE INDEX CARDS_NAIM ON CARDS (NAIM)"});
    info.ServerKind = 6;
    EXPECT_EQ(IndexDropSql(info, *plain), QStringList{"DROP INDEX CARDS_DATA"});
    EXPECT_EQ(IndexDropSql(info, *pk), QStringList{"DROP INDEX CARDS_PK"});
    info.ServerKind = 3;
    // Statistics are left out by what they are, not by their names.
    EXPECT_FALSE(IndexListSql(3).contains("LIKE"));
    EXPECT_TRUE(IndexListSql(3).contains("is_primary_key = 0"));

    // A name that is no identifier never reaches a statement.
    naim->Key = "NAIM); DROP TABLE CARDS; --";
    EXPECT_THROW(IndexCreateSql(info, *naim, true), EDatabaseError);
}

// Oracle's catalogue answers which indexes go by their constraint.
TEST(XTableIndexSql, OracleDropsAPrimaryKeysIndexWithItsConstraint)
{
    class Recorder final : public TOracleSql {
    public:
        Recorder() { previous_ = SetOracleSql(this); }
        ~Recorder() override { SetOracleSql(previous_); }
        std::vector<QStringList> Select(const QString&, const QString& sql, const QVariantMap& binds) override
        {
            sent << sql + " [" + binds.value("T").toString() + "]";
            return {{"CARDS_PK", "P"}, {"CARDS_NAIM", ""}};
        }
        void Execute(const QString&, const QString& sql) override { sent << sql; }
        void ExecuteDirect(const QString&, const QString& sql) override { sent << sql; }
        QStringList sent;

    private:
        TOracleSql* previous_;
    } oracle;
    TTblInfo info;
    info.Alias = "CARDS";
    info.PhysicalName = "CARDS ";
    info.Database = "ORA";
    info.ServerKind = 7;
    TXTable t;
    t.SetTblInfo(info);
    t.DropAllIndexes();
    EXPECT_EQ(oracle.sent, (QStringList{IndexListSql(7) + " [CARDS]", "ALTER TABLE CARDS DROP CONSTRAINT CARDS_PK",
                                        "DROP INDEX CARDS_NAIM"}));
}

// Indexes the opening does not find are made, the primary one first, with the process
// message; one that cannot be made is shown and the table opens without it.
TEST_P(XTableCreate, MissingIndexesAreMadeAtOpeningAndAFailureIsShown)
{
    MakeCards();
    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    info.IndexCreateMode = 3;
    TTblIndex* naim = info.Indexes.Add();
    naim->Name = "CARDS_NAIM";
    naim->Caption = "По наименованию";
    naim->Key = "NAIM";
    TTblIndex* bad = info.Indexes.Add();
    bad->Name = "CARDS_BAD";
    bad->Key = "NOSUCH";
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("CARDS_BAD"));
    TXTable t;
    t.SetTblInfo(info);
    t.Open();
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(t.TblInfo().Indexes.GetItem(1)->Present);
    EXPECT_FALSE(t.TblInfo().Indexes.GetItem(2)->Present);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(CountOf(prompts.shown()[0].text, QStringLiteral("Таблица:  CARDS")), 1);
    EXPECT_FALSE(prompts.procMsgVisible);
    EXPECT_EQ(t.RecordCount(), 3);
}
