// The run of a data-transport stage on each server: rows of a second database or of a dBase
// file copied through the field map into their target with the run marks, the duplicate test,
// the formula filter, the deletion of the previous run, the limit of ten errors and the stop,
// each stage one transaction; and the texts the run window shows.

#include "modules/transport/transport_fixture.h"

#include "platform/office/dbf_writer.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using TransportStage = TransportTest;

const QStringList kObMap{QStringLiteral("ID=OBOROT.ID"), QStringLiteral("NOM=OBOROT.NOM"), QStringLiteral("DATA=OBOROT.DATA"),
                         QStringLiteral("SUMMA=OBOROT.SUMMA"), QStringLiteral("NAME=OBOROT.NAME")};

// The rows of the other database come with both marks; a second run of the month deletes the
// first run's rows and leaves one copy, and the stage's counters say what the last run did.
TEST_P(TransportStage, CopiesFromAnotherDatabaseAndASecondRunLeavesOneCopy)
{
    Source({QStringLiteral("1, 'A-1', '2026-12-03', 1500.00, 'Первый'"), QStringLiteral("2, 'A-2', '2026-12-07', 320.50, 'Второй'"),
            QStringLiteral("3, 'A-3', '2026-12-10', 0, 'Нулевой'")});
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObMap,
          QStringLiteral("ID"), false, QStringLiteral("SUMMA <> 0"));
    // Rows of another stage and of another month stay.
    db->Execute(QStringLiteral("INSERT INTO TR_OB (ID, NOM, SUMMA, ETAP, GM_TRAN) VALUES (50, 'X', 1, '00000009', '202612')"));
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const TStageOutcome out = Run(QStringLiteral("00000001"));
        EXPECT_EQ(out.Kind, TStageOutcome::Done) << Protocol();
        EXPECT_EQ(out.Copied, 2);
        EXPECT_EQ(out.Deleted, pass == 1 ? 0 : 2);
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID, NOM, SUMMA, ETAP, GM_TRAN FROM TR_OB ORDER BY ID")),
                  (QStringList{QStringLiteral("1 A-1 1500 00000001 202612"),
                               QStringLiteral("2 A-2 320.5 00000001 202612"), QStringLiteral("50 X 1 00000009 202612")}));
        EXPECT_EQ(protocol.first(), QStringLiteral("Этап '00000001'"));
        EXPECT_TRUE(protocol.contains(QStringLiteral("   Транспортированы 2 записи"))) << Protocol();
        EXPECT_EQ(protocol.contains(QStringLiteral("   Удалены 2 записи предыдущего транспорта")), pass == 2) << Protocol();
        EXPECT_EQ(protocol.last(), QString(100, u'-'));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT MTRAN, COUNT_TRANSP, DELETED_TRANSP FROM TRANSP WHERE ETAP = '00000001'")),
              QStringList{QStringLiteral("202612 2 2")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE DATE_TRAN IS NOT NULL AND DATE1_TRANSP IS NULL")),
              QStringList{QStringLiteral("1")});
    // The deletion alone takes the month's rows of the stage and nothing else.
    const TStageOutcome removed = Run(QStringLiteral("00000001"), true);
    EXPECT_EQ(removed.Kind, TStageOutcome::Done) << Protocol();
    EXPECT_EQ(removed.Deleted, 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TR_OB")), QStringList{QStringLiteral("50")});
}

// The date range bound into the source query; the deletion by month covers the whole period.
TEST_P(TransportStage, TheDateRangeSelectsTheSourceRows)
{
    Source({QStringLiteral("1, 'A-1', '2026-12-03', 10, 'a'"), QStringLiteral("2, 'A-2', '2026-12-17', 20, 'b'")});
    Stage(QStringLiteral("00000002"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObMap, {}, false, {},
          {}, QStringLiteral("DATA"));
    run.Beg = QDate(2026, 12, 10);
    EXPECT_EQ(Run(QStringLiteral("00000002")).Copied, 1) << Protocol();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TR_OB")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE DATE1_TRANSP IS NOT NULL AND DATE2_TRANSP IS NULL")),
              QStringList{QStringLiteral("1")});
}

// Duplicates by the target's key: renumbered past the largest key (rows of one source key
// sharing the new one), skipped when the stage says so, and a text key that exists skipped
// with a line, since a text cannot be renumbered.
TEST_P(TransportStage, DuplicateKeysAreRenumberedOrSkipped)
{
    struct Case {
        const char* name;
        bool skip;
        const char* key;  // the target field the duplicate test reads
        QStringList copied;  // the stage's rows "ID NOM"
        int skipped;
        const char* summary;
    };
    const Case cases[] = {
        {"renumbered", false, "ID", {QStringLiteral("10 A"), QStringLiteral("10 B"), QStringLiteral("10 C"), QStringLiteral("11 D")}, 0,
         "   Транспортированы 4 записи"},
        {"skipped", true, "ID", {QStringLiteral("11 D")}, 3, "   Транспортирована 1 (3 пропущено) запись"},
        {"text key", false, "NOM", {QStringLiteral("5 B"), QStringLiteral("5 C"), QStringLiteral("11 D")}, 1,
         "   Транспортированы 3 (1 пропущено) записи"},
    };
    Source({QStringLiteral("5, 'A', NULL, 1, ''"), QStringLiteral("5, 'B', NULL, 2, ''"), QStringLiteral("5, 'C', NULL, 3, ''"),
            QStringLiteral("11, 'D', NULL, 4, ''")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"TR_T", "TRANSP", "TRANS_FL"}) db->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        db->Execute(QStringLiteral("INSERT INTO TR_T (ID, NOM) VALUES (5, 'S5')"));
        db->Execute(QStringLiteral("INSERT INTO TR_T (ID, NOM) VALUES (7, 'A')"));
        db->Execute(QStringLiteral("INSERT INTO TR_T (ID, NOM) VALUES (9, 'S9')"));
        Stage(QStringLiteral("00000003"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
              {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("NOM=OBOROT.NOM"), QStringLiteral("SUMMA=OBOROT.SUMMA")},
              QLatin1String(c.key), c.skip);
        const TStageOutcome out = Run(QStringLiteral("00000003"));
        EXPECT_EQ(out.Kind, TStageOutcome::Done) << Protocol();
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID, NOM FROM TR_T WHERE ETAP = '00000003' ORDER BY NOM")), c.copied) << Protocol();
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_T WHERE ETAP IS NULL")), QStringList{QStringLiteral("3")});
        EXPECT_EQ(out.Skipped, c.skipped);
        EXPECT_TRUE(protocol.contains(QString::fromUtf8(c.summary))) << Protocol();
        EXPECT_EQ(protocol.contains(QStringLiteral("   Запись 1: значение ключа 'A' уже есть в приемнике, запись пропущена")),
                  QLatin1String(c.key) == QLatin1String("NOM"))
            << Protocol();
    }
}

// The formula filter: a false condition leaves the row out; an error or a value that is not
// logical leaves it out too and counts an error with its row number.
TEST_P(TransportStage, TheFormulaFilterRejectsRowsAndCountsItsErrors)
{
    Source({QStringLiteral("1, 'A', NULL, 10, 'a'"), QStringLiteral("2, 'B', NULL, 0, 'b'"), QStringLiteral("3, 'C', NULL, 30, 'c'")});
    struct Case {
        const char* filter;
        QStringList ids;
        int errors;
        const char* line;
    };
    const Case cases[] = {
        {"OBOROT.SUMMA > 0", {QStringLiteral("1"), QStringLiteral("3")}, 0, nullptr},
        {"OBOROT.SUMMA", {}, 3, "   Условие фильтра ЯФПТ имеет не логический тип (запись 2)"},
        {"OBOROT.NOSUCH > 0", {}, 3, "   Ошибка в условии фильтра ЯФПТ (запись 3): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        db->Execute(QStringLiteral("DELETE FROM TR_OB"));
        db->Execute(QStringLiteral("DELETE FROM TRANSP"));
        db->Execute(QStringLiteral("DELETE FROM TRANS_FL"));
        Stage(QStringLiteral("00000004"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObMap, {}, false,
              {}, QLatin1String(c.filter));
        const TStageOutcome out = Run(QStringLiteral("00000004"));
        EXPECT_EQ(out.Errors, c.errors) << Protocol();
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TR_OB ORDER BY ID")), c.ids);
        if (c.line) {
            const QString line = QString::fromUtf8(c.line);
            EXPECT_TRUE(std::any_of(protocol.begin(), protocol.end(), [&](const QString& l) { return l.startsWith(line); })) << Protocol();
        }
    }
}

// The tenth error ends the stage, a stop ends it too; either way the deletion of the earlier
// run and the rows copied so far are rolled back, and the counters keep the earlier run.
TEST_P(TransportStage, AStageThatFailsOrStopsLeavesItsTargetAsItWas)
{
    QStringList rows;
    for (int i = 1; i <= 12; ++i) rows << QStringLiteral("%1, 'N%1', NULL, %1, 'x'").arg(i);
    Source(rows);
    Stage(QStringLiteral("00000005"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObMap);
    ASSERT_EQ(Run(QStringLiteral("00000005")).Copied, 12) << Protocol();
    const QStringList before = Rows(QStringLiteral("SELECT ID, ETAP FROM TR_OB ORDER BY ID"));
    const QStringList counters = Rows(QStringLiteral("SELECT COUNT_TRANSP, DELETED_TRANSP FROM TRANSP"));

    // No row's name can be computed: the tenth row's error ends the stage.
    db->Execute(QStringLiteral("UPDATE TRANS_FL SET ISTOCH_EXP = 'OBOROT.NAME + OBOROT.ID' WHERE PRIEM = 'NAME'"));
    TStageOutcome out = Run(QStringLiteral("00000005"));
    EXPECT_EQ(out.Kind, TStageOutcome::Failed);
    EXPECT_EQ(out.Errors, 10) << Protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Слишком много ошибок."))) << Protocol();
    EXPECT_FALSE(std::any_of(protocol.begin(), protocol.end(), [](const QString& l) { return l.contains(QStringLiteral("Транспортирован")); }));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ETAP FROM TR_OB ORDER BY ID")), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT_TRANSP, DELETED_TRANSP FROM TRANSP")), counters);

    db->Execute(QStringLiteral("UPDATE TRANS_FL SET ISTOCH_EXP = 'OBOROT.NAME' WHERE PRIEM = 'NAME'"));
    int rowsSeen = 0;
    run.StepProgress = [&](int done) { rowsSeen = std::max(rowsSeen, done); };
    run.Stopped = [&] { return rowsSeen >= 3; };
    out = Run(QStringLiteral("00000005"));
    EXPECT_EQ(out.Kind, TStageOutcome::Aborted);
    EXPECT_EQ(protocol.mid(protocol.size() - 2), (QStringList{QStringLiteral("Операция прервана"), QString(100, u'-')}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ETAP FROM TR_OB ORDER BY ID")), before);
}

// Before a single stage's copy the user is asked; a refusal deletes and writes nothing.
TEST_P(TransportStage, ASingleStageAsksBeforeItsCopy)
{
    ScriptedPrompts prompts;
    Source({QStringLiteral("1, 'A', NULL, 10, 'a'"), QStringLiteral("2, 'B', NULL, 20, 'b'"), QStringLiteral("3, 'C', NULL, 30, 'c'")});
    Stage(QStringLiteral("00000006"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObMap);
    db->Execute(QStringLiteral("INSERT INTO TR_OB (ID, ETAP, GM_TRAN) VALUES (77, '00000006', '202612')"));
    run.AskBeforeCopy = true;
    prompts.Answer(mrNo, QStringLiteral("Транспорту подлежат 3 записей\nПроизвести транспорт?"));
    EXPECT_EQ(Run(QStringLiteral("00000006")).Kind, TStageOutcome::Aborted);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Транспорт"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TR_OB")), QStringList{QStringLiteral("77")});
    prompts.Answer(mrYes);
    EXPECT_EQ(Run(QStringLiteral("00000006")).Copied, 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_OB")), QStringList{QStringLiteral("3")});
}

// A dBase file, and a monthly one by the month code, read through the formula filter; a file
// that is not there and an alias that is not configured fail their stage with the reason.
TEST_P(TransportStage, ADbfFileAndItsMonthlyNameAreSources)
{
    const std::vector<TDbfColumn> columns{{QStringLiteral("ID"), 'N', 10, 0}, {QStringLiteral("NOM"), 'C', 20, 0},
                                          {QStringLiteral("DATA"), 'D', 8, 0}, {QStringLiteral("SUMMA"), 'N', 15, 2},
                                          {QStringLiteral("NAME"), 'C', 80, 0}};
    const std::vector<std::vector<QVariant>> rows{{1, QStringLiteral("Ф-1"), QDate(2026, 12, 3), 1500.0, QStringLiteral("Поступление")},
                                                  {2, QStringLiteral("Ф-2"), QDate(2026, 12, 4), 0.0, QStringLiteral("Сторно")},
                                                  {3, QStringLiteral("Ф-3"), QDate(), 12.5, QString()}};
    WriteDbfFile(inst.File(QStringLiteral("ob403.dbf")), columns, rows);
    const QStringList map{QStringLiteral("ID=OB.ID"), QStringLiteral("NOM=OB.NOM"), QStringLiteral("DATA=OB.DATA"),
                          QStringLiteral("SUMMA=OB.SUMMA"), QStringLiteral("NAME=OB.NAME")};
    Stage(QStringLiteral("00000007"), {}, QStringLiteral("obгмм.dbf"), QStringLiteral("TR_OB"), map, QStringLiteral("ID"), false, {},
          QStringLiteral("OB.SUMMA > 0"));
    run.MonthCode = QStringLiteral("403");
    const TStageOutcome out = Run(QStringLiteral("00000007"));
    EXPECT_EQ(out.Kind, TStageOutcome::Done) << Protocol();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, NOM, DATA, SUMMA, NAME, GM_TRAN FROM TR_OB ORDER BY ID")).join(u'|'),
              QStringLiteral("1 Ф-1 %1 1500 Поступление 202612|3 Ф-3 - 12.5 - 202612")
                  .arg(Rows(QStringLiteral("SELECT DATA FROM TR_OB WHERE ID = 1")).value(0)))
        << Protocol();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_OB WHERE DATA = '2026-12-03'")).value(0), QStringLiteral("1"));

    struct Bad {
        const char* code;
        QString alias, source, line;
    };
    const Bad bad[] = {
        {"00000008", {}, QStringLiteral("nothere.dbf"), QStringLiteral("   Ошибка: Файл ") + inst.File(QStringLiteral("nothere.dbf")) +
                                                             QStringLiteral(" не найден")},
        {"00000009", QStringLiteral("NOWHERE"), QStringLiteral("OBOROT"), QStringLiteral("   Ошибка: Псевдоним базы данных 'NOWHERE' не настроен")},
    };
    // The postings journal as a target waits for the journal's own transport.
    Stage(QStringLiteral("00000011"), QStringLiteral("FILIAL"), QStringLiteral("G_X"), QStringLiteral("G_X"), {QStringLiteral("NOM=G_X.NOM")});
    EXPECT_EQ(Run(QStringLiteral("00000011")).Kind, TStageOutcome::Failed);
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Ошибка: Транспорт в журнал хозяйственных операций пока недоступен"))) << Protocol();
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.code);
        Stage(QLatin1String(b.code), b.alias, b.source, QStringLiteral("TR_OB"), map);
        EXPECT_EQ(Run(QLatin1String(b.code)).Kind, TStageOutcome::Failed);
        EXPECT_TRUE(protocol.contains(b.line)) << Protocol();
    }
}

// A target without the run marks is refused unless they are added; the deletion alone deletes
// nothing there.
TEST_P(TransportStage, ATargetWithoutRunMarksIsRefused)
{
    TTblInfo plain;
    plain.Alias = plain.PhysicalName = QStringLiteral("TR_P");
    plain.Database = QStringLiteral("TRAMIN");
    plain.ServerKind = static_cast<quint8>(Kind());
    AddField(plain, QStringLiteral("ID"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
    AddField(plain, QStringLiteral("ETAP"), TblKind::Character, 8);
    SaveDescribed(plain);
    Stage(QStringLiteral("00000010"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_P"),
          {QStringLiteral("ID=OBOROT.ID")});
    QStringList asked;
    run.AddMarks = [&](const QString& alias, const QStringList& missing) {
        asked << alias + u':' + missing.join(u',');
        return false;
    };
    EXPECT_EQ(Run(QStringLiteral("00000010")).Kind, TStageOutcome::Failed);
    EXPECT_EQ(asked, QStringList{QStringLiteral("TR_P:GM_TRAN(C,6)")});
    EXPECT_EQ(protocol, (QStringList{QStringLiteral("Этап '00000010'"), QStringLiteral("   Ошибка: в таблице приемника TR_P нет поля GM_TRAN(C,6)"),
                                     QStringLiteral("   Транспортировано 0 записей"), QString(100, u'-')}));
    EXPECT_EQ(Run(QStringLiteral("00000010"), true).Kind, TStageOutcome::Failed);
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Удалено 0 записей")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, TransportStage, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

// The counted forms of the summary line and the texts the run window shows.
TEST(TransportTexts, PluralFormsMonthCodesAndThePreviousRun)
{
    const std::pair<int, const char*> counts[] = {
        {0, "   Транспортированы 0 записей"},  {1, "   Транспортирована 1 запись"},   {2, "   Транспортированы 2 записи"},
        {5, "   Транспортированы 5 записей"},  {11, "   Транспортированы 11 записей"}, {21, "   Транспортирована 21 запись"},
        {22, "   Транспортированы 22 записи"}, {25, "   Транспортированы 25 записей"},
    };
    for (const auto& [n, text] : counts) EXPECT_EQ(CopiedSummary(n, 0), QString::fromUtf8(text)) << n;
    EXPECT_EQ(CopiedSummary(5, 2), QStringLiteral("   Транспортированы 5 (2 пропущено) записей"));
    EXPECT_EQ(MonthCodeOf(QDate(2004, 3, 1)), QStringLiteral("403"));
    EXPECT_EQ(ReplaceMonthCode(QStringLiteral("obгмм.dbf"), QStringLiteral("403")), QStringLiteral("ob403.dbf"));
    EXPECT_TRUE(IsMonthlySource({}, QStringLiteral("obгмм"), false));
    EXPECT_FALSE(IsMonthlySource(QStringLiteral("FILIAL"), QStringLiteral("obгмм"), true));
    EXPECT_TRUE(IsMonthlySource({}, QStringLiteral("ob.dbf"), true));
    // Today in the period gives its month, outside it the period's first; a chosen month of a
    // quarter keeps the year.
    const QDate beg(2026, 10, 1), end(2026, 12, 31);
    EXPECT_EQ(TransportMonth(QDate(2026, 11, 5), beg, end, {}), QStringLiteral("202611"));
    EXPECT_EQ(TransportMonth(QDate(2027, 1, 5), beg, end, {}), QStringLiteral("202610"));
    EXPECT_EQ(TransportMonth(QDate(2026, 11, 5), beg, end, QStringLiteral("612")), QStringLiteral("202612"));
    EXPECT_EQ(RunInfoText({}, 0, 0, {}, {}),
              QStringLiteral("ПРЕДЫДУЩИЙ ТРАНСПОРТ\r\n") + QString(100, u'-') +
                  QStringLiteral("\r\nДата транспорта: <не проводился>\r\nДиапазон дат: с <нет> по <нет>\r\n"
                                 "Количество транспортированных записей: 0\r\nКоличество удаленных записей: 0"));
    EXPECT_TRUE(RunInfoText(QDate(2026, 12, 20), 3, 2, QDate(2026, 12, 1), {}).contains(QStringLiteral("Диапазон дат: с 01.12.2026 по <нет>")));
    EXPECT_EQ(TransportEndText(2, 1, 0), QStringLiteral("Транспорт завершен: выполнено 2, с ошибками 1, прервано 0"));
}

}  // namespace
