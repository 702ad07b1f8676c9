// The run of a data-transport stage on each server: rows of a second database or of a dBase
// file copied through the field map into their target with the run marks, the duplicate test,
// the formula filter, the deletion of the previous run, the limit of ten errors and the stop,
// each stage one transaction; and the texts the run window shows.

#include "modules/transport/transport_fixture.h"

#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "platform/office/dbf_writer.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The postings journal as a target is the administrator's alone.
    Stage(QStringLiteral("00000011"), QStringLiteral("FILIAL"), QStringLiteral("G_X"), QStringLiteral("G_X"), {QStringLiteral("NOM=G_X.NOM")});
    EXPECT_EQ(Run(QStringLiteral("00000011")).Kind, TStageOutcome::Failed);
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Ошибка: Транспорт в журнал хозяйственных операций выполняет только администратор"))) << Protocol();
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

// A quarterly period without a chosen month: the run deletes the marks of its own month only,
// the other months' runs of the stage stay.
TEST_P(TransportStage, InAQuarterTheDeletionTakesOnlyTheTransportMonth)
{
    Source({QStringLiteral("1, 'A', NULL, 10, 'a'")});
    Stage(QStringLiteral("00000012"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObMap);
    run.PeriodBeg = QDate(2026, 10, 1);
    run.CurPer = QStringLiteral("202611");
    for (const char* month : {"202610", "202611", "202612"})
        db->Execute(QStringLiteral("INSERT INTO TR_OB (ID, ETAP, GM_TRAN) VALUES (%1, '00000012', '%2')")
                        .arg(QLatin1String(month).right(2), QLatin1String(month)));
    EXPECT_EQ(Run(QStringLiteral("00000012")).Deleted, 1) << Protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Удалена 1 запись предыдущего транспорта"))) << Protocol();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, GM_TRAN FROM TR_OB ORDER BY ID")),
              (QStringList{QStringLiteral("1 202611"), QStringLiteral("10 202610"), QStringLiteral("12 202612")}));
}

// A document-code fill writes the identifier of the document of the row's type and number, 0
// for a type without a document table, a table without the document places or no such
// document; Generator counts per integer key, Generator() and Generator(-1) as one, 2.9 as 2,
// over the fields and rows of a stage, restarting with each copy; a key that is no number is
// an error of its row.
TEST_P(TransportStage, DocumentCodesAndGeneratedSequencesFillTheirFields)
{
    TTblInfo spr;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("SPR_DOK"), spr));
    spr.ServerKind = static_cast<quint8>(Kind());
    GetTblMan()->SaveTblInfo(spr, false);
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("SPR_DOK"));
        t.CreateTable(false, true);
    }
    const auto document = [&](const QString& alias, bool withId) {
        TTblInfo d;
        d.Alias = d.PhysicalName = alias;
        d.Database = QStringLiteral("TRAMIN");
        d.ServerKind = static_cast<quint8>(Kind());
        AddField(d, QStringLiteral("T_D"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(d, QStringLiteral("N_D"), TblKind::Character, 20)->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(d, QStringLiteral("DID"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt)->ElementName =
            withId ? QStringLiteral("DOC@ID") : QString();
        SaveDescribed(d);
    };
    document(QStringLiteral("TR_DOC"), true);
    document(QStringLiteral("TR_NOID"), false);
    db->Execute(QStringLiteral("INSERT INTO TR_DOC (T_D, N_D, DID) VALUES (5, 'A-1', 77)"));
    db->Execute(QStringLiteral("INSERT INTO TR_DOC (T_D, N_D, DID) VALUES (6, 'A-1', 88)"));
    db->Execute(QStringLiteral("INSERT INTO TR_NOID (T_D, N_D, DID) VALUES (6, 'A-1', 99)"));
    db->Execute(QStringLiteral("INSERT INTO %1 (TIP, NAME_T) VALUES (5, 'TR_DOC')").arg(spr.PhysicalName));
    db->Execute(QStringLiteral("INSERT INTO %1 (TIP, NAME_T) VALUES (6, 'TR_NOID')").arg(spr.PhysicalName));
    TTblInfo target;
    target.Alias = target.PhysicalName = QStringLiteral("TR_S");
    target.Database = QStringLiteral("TRAMIN");
    target.ServerKind = static_cast<quint8>(Kind());
    for (const char* f : {"ROWNO", "TIP", "DOCID", "G1", "G2", "G3", "G4"})
        AddField(target, QLatin1String(f), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
    AddField(target, QStringLiteral("NOMD"), TblKind::Character, 20);
    AddField(target, QStringLiteral("ETAP"), TblKind::Character, 8);
    AddField(target, QStringLiteral("GM_TRAN"), TblKind::Character, 6);
    SaveDescribed(target);

    struct Case {
        const char* source;  // ID (the row number), the type in SUMMA, the number in NOM
        const char* docId;
    };
    const Case cases[] = {
        {"1, 'A-1', NULL, 5, NULL", "77"},  // found
        {"2, 'Z-9', NULL, 5, NULL", "0"},   // no such number
        {"3, 'A-1', NULL, 9, NULL", "0"},   // a type not in SPR_DOK
        {"4, 'A-1', NULL, 6, NULL", "0"},   // a document table without DOC@ID
        {"5, 'A-1', NULL, NULL, NULL", "0"},  // no type
    };
    QStringList rows, expected;
    for (const Case& c : cases) rows << QLatin1String(c.source);
    Source(rows);
    // The fill stands first in the map and still reads the fields filled after it.
    Stage(QStringLiteral("00000013"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_S"),
          {QStringLiteral("DOCID=\r0;DOCID;Код документа;TIP;NOMD"), QStringLiteral("ROWNO=OBOROT.ID"), QStringLiteral("TIP=OBOROT.SUMMA"),
           QStringLiteral("NOMD=OBOROT.NOM"), QStringLiteral("G1=Generator()"), QStringLiteral("G2=Generator(-1)"),
           QStringLiteral("G3=Generator(2.9)"), QStringLiteral("G4=Generator(2)+Generator(2)")});
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const TStageOutcome out = Run(QStringLiteral("00000013"));
        EXPECT_EQ(out.Errors, 0) << Protocol();
        EXPECT_EQ(out.Copied, 5) << Protocol();
        expected.clear();
        for (int i = 0; i < 5; ++i)
            expected << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(i + 1).arg(QLatin1String(cases[i].docId)).arg(2 * i + 1).arg(2 * i + 2)
                            .arg(3 * i + 1).arg((3 * i + 2) + (3 * i + 3));
        EXPECT_EQ(Rows(QStringLiteral("SELECT ROWNO, DOCID, G1, G2, G3, G4 FROM TR_S ORDER BY ROWNO")), expected);
    }
    Stage(QStringLiteral("00000014"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_S"),
          {QStringLiteral("ROWNO=OBOROT.ID"), QStringLiteral("G1=Generator(OBOROT.NOM)")});
    const TStageOutcome bad = Run(QStringLiteral("00000014"));
    EXPECT_EQ(bad.Errors, 5) << Protocol();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_S WHERE ETAP = '00000014' AND G1 IS NOT NULL")), QStringList{QStringLiteral("0")});
}

// Goods sections: for each main row written, its goods rows chosen by an SQL key or by two
// formula keys are copied with the run marks, the main row's new identifier as their link and
// a new identifier of their own; the next run deletes them by month, or by dates through their
// link; keys of different types copy nothing, a goods source that does not open leaves the
// section out and the main rows in.
TEST_P(TransportStage, GoodsSectionsFollowTheirMainRows)
{
    // The identifier counters: their own file beside the main one on SQLite, the main
    // database on a server.
    CloseIdService();
    TDatabase counters;
    counters.DatabaseName = QStringLiteral("TR_COUNTERS");
    if (Kind() == 0) {
        counters.DriverName = QStringLiteral("STANDARD");
        counters.Params = {QStringLiteral("PATH=") + QFileInfo(db->Location()).absolutePath(),
                           QStringLiteral("DATABASE NAME=") + QLatin1String(kIdServiceFile), QStringLiteral("CREATE=TRUE")};
    } else {
        counters.AliasName = db->AliasName.isEmpty() ? db->DatabaseName : db->AliasName;
        counters.Params = db->Params;
    }
    counters.Open();
    counters.Execute(QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)"));
    struct TCountersGone {
        TDatabase& db;
        ~TCountersGone()
        {
            CloseIdService();
            db.Execute(QStringLiteral("DROP TABLE ID_SRVC"));
            db.Close();
        }
    } gone{counters};
    const auto describe = [&](const QString& alias, const std::vector<std::pair<const char*, int>>& fields) {
        TTblInfo t;
        t.Alias = t.PhysicalName = alias;
        t.Database = QStringLiteral("TRAMIN");
        t.ServerKind = static_cast<quint8>(Kind());
        for (const auto& [name, kind] : fields) {
            if (kind == 0) AddField(t, QLatin1String(name), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
            else if (kind == 2) AddField(t, QLatin1String(name), TblKind::Date);
            else AddField(t, QLatin1String(name), TblKind::Character, kind);
        }
        SaveDescribed(t);
    };
    describe(QStringLiteral("TR_H"), {{"ID", 0}, {"NOM", 5}, {"DATA", 2}, {"ETAP", 8}, {"GM_TRAN", 6}});
    describe(QStringLiteral("TR_G"), {{"GID", 0}, {"HID", 0}, {"NOM", 5}, {"QTY", 0}, {"ETAP", 8}, {"GM_TRAN", 6}});
    filial->Execute(QStringLiteral("CREATE TABLE GOODS (NOM VARCHAR(5), QTY INTEGER)"));
    for (const char* row : {"'A', 1", "'A', 2", "'B', 5", "'C', 9"})
        filial->Execute(QStringLiteral("INSERT INTO GOODS (NOM, QTY) VALUES (%1)").arg(QLatin1String(row)));
    Source({QStringLiteral("1, 'A', '2026-12-03', 0, NULL"), QStringLiteral("2, 'B', '2026-12-04', 0, NULL")});
    int sections = 0;
    const auto section = [&](const QString& code, const QString& source, const QString& mainKey, const QString& goodsKey,
                             const QString& relation, const std::vector<const char*>& map = {"NOM=GOODS.NOM", "QTY=GOODS.QTY"}) {
        db->Execute(QStringLiteral("UPDATE TRANSP SET AUTOINCOSN = 'ID' WHERE ETAP = '%1'").arg(code));
        ++sections;
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("c"), ptInput).SetAsInteger(sections);
        for (const auto& [name, value] : {std::pair{"e", code}, std::pair{"s", source}, std::pair{"m", mainKey}, std::pair{"g", goodsKey},
                                          std::pair{"r", relation}}) {
            TParam& x = p.CreateParam(ftString, QLatin1String(name), ptInput);
            value.isEmpty() ? x.Clear() : x.SetAsString(value);
        }
        db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME, TOVRAZD, TOVRAZDI, CODETOVIST, CODETOVTOV, TOVAUTOINCTOV, "
                                   "TOVRELEXPR, AUTOINCTOV) VALUES (:e, :c, 'Товары', 'TR_G', :s, :m, :g, 'HID', :r, 'GID')"),
                    &p);
        for (const char* pair : map)
            db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('%1', %2, '%3', '%4')")
                            .arg(code, QString::number(sections), QString::fromLatin1(pair).section(u'=', 0, 0), QString::fromLatin1(pair).section(u'=', 1)));
    };
    const QStringList mainMap{QStringLiteral("NOM=OBOROT.NOM"), QStringLiteral("DATA=OBOROT.DATA")};
    const auto goods = [&](const QString& code) {
        return Rows(QStringLiteral("SELECT h.NOM, g.NOM, g.QTY FROM TR_G g JOIN TR_H h ON h.ID = g.HID WHERE g.ETAP = '%1' AND "
                                   "g.GM_TRAN = '202612' ORDER BY g.QTY").arg(code));
    };
    const QStringList expected{QStringLiteral("A A 1"), QStringLiteral("A A 2"), QStringLiteral("B B 5")};
    struct Mode {
        const char* code;
        const char* mainKey;
        const char* goodsKey;
        std::vector<const char*> map;
    };
    // The goods map reads the goods row by the goods source's name or the goods target's, and
    // a name alone there is the goods row's field, not the main source's.
    for (const Mode& m : {Mode{"00000031", ">OBOROT.NOM", "NOM", {"NOM=TR_G.NOM", "QTY=QTY"}},
                          Mode{"00000032", "OBOROT.NOM", "GOODS.NOM", {"NOM=GOODS.NOM", "QTY=GOODS.QTY"}}}) {
        const QString code = QLatin1String(m.code);
        SCOPED_TRACE(m.code);
        Stage(code, QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_H"), mainMap);
        section(code, QStringLiteral("GOODS"), QLatin1String(m.mainKey), QLatin1String(m.goodsKey), QStringLiteral("tov.HID = TR_H.ID"), m.map);
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            const TStageOutcome out = Run(code);
            EXPECT_EQ(out.Errors, 0) << Protocol();
            EXPECT_EQ(out.Copied, 2) << Protocol();
            EXPECT_EQ(goods(code), expected);
            EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(DISTINCT GID) FROM TR_G WHERE ETAP = '%1' AND GID > 0").arg(code)),
                      QStringList{QStringLiteral("3")});
            EXPECT_EQ(protocol.contains(QStringLiteral("   Удалены 3 записи предыдущего транспорта из товарного раздела")), pass == 2)
                << Protocol();
        }
    }
    // By dates the goods rows go through their main rows of the range.
    db->Execute(QStringLiteral("UPDATE TRANSP SET DATEPRIEM = 'DATA' WHERE ETAP = '00000031'"));
    run.Beg = QDate(2026, 12, 4);
    EXPECT_EQ(Run(QStringLiteral("00000031"), true).Kind, TStageOutcome::Done) << Protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Удалена 1 запись предыдущего транспорта из товарного раздела"))) << Protocol();
    EXPECT_EQ(goods(QStringLiteral("00000031")), (QStringList{QStringLiteral("A A 1"), QStringLiteral("A A 2")}));
    // Without its link a section cannot be deleted by dates: nothing is.
    db->Execute(QStringLiteral("UPDATE TRANSTOV SET TOVRELEXPR = NULL WHERE ETAP = '00000031'"));
    run.Beg = QDate(2026, 12, 1);
    EXPECT_EQ(Run(QStringLiteral("00000031"), true).Kind, TStageOutcome::Failed);
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Ошибка: В таблице указано удаление по датам.\nТоварный раздел должен иметь заполненным "
                                                 "поле связи с товарным разделом")))
        << Protocol();
    EXPECT_EQ(goods(QStringLiteral("00000031")).size(), 2);
    run.Beg = QDate();

    // A text key against a number key: an error for each goods row tested.
    Stage(QStringLiteral("00000033"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_H"), mainMap);
    section(QStringLiteral("00000033"), QStringLiteral("GOODS"), QStringLiteral("OBOROT.NOM"), QStringLiteral("GOODS.QTY"), {});
    TStageOutcome out = Run(QStringLiteral("00000033"));
    EXPECT_EQ(out.Errors, 8) << Protocol();
    EXPECT_EQ(out.Copied, 2);
    EXPECT_EQ(protocol.count(QStringLiteral("   Не совпадают типы выражений объединения в товарном разделе")), 8);
    EXPECT_TRUE(goods(QStringLiteral("00000033")).isEmpty());
    // A goods source that does not open: the section is left out, the main rows copied.
    Stage(QStringLiteral("00000034"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_H"), mainMap);
    section(QStringLiteral("00000034"), QStringLiteral("NOTHERE"), QStringLiteral("OBOROT.NOM"), QStringLiteral("NOTHERE.NOM"), {});
    out = Run(QStringLiteral("00000034"));
    EXPECT_EQ(out.Copied, 2) << Protocol();
    EXPECT_TRUE(std::any_of(protocol.begin(), protocol.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("   Ошибка в описании товарного раздела 'Товары': ")); }))
        << Protocol();
}

// The goods deletion by dates: on MS SQL the table a correlated DELETE works on is named
// before FROM, elsewhere the standard form.
TEST(TransportTexts, TheGoodsDeletionByDatesOnEachServer)
{
    EXPECT_EQ(GoodsDeletionSql(3, QStringLiteral("[TR_G]"), QStringLiteral("[TR_H]"), QStringLiteral("TR_H"), QStringLiteral("[DATA] >= :dbeg AND [ETAP] = :etap"),
                               QStringLiteral("tov.HID = TR_H.ID")),
              QStringLiteral("DELETE tov FROM [TR_G] tov WHERE EXISTS (SELECT * FROM [TR_H] TR_H WHERE [DATA] >= :dbeg AND [ETAP] = :etap AND "
                             "(tov.HID = TR_H.ID))"));
    EXPECT_EQ(GoodsDeletionSql(4, QStringLiteral("\"TR_G\""), QStringLiteral("\"TR_H\""), QStringLiteral("TR_H"), QStringLiteral("\"DATA\" <= :dend"),
                               QStringLiteral("tov.HID = TR_H.ID")),
              QStringLiteral("DELETE FROM \"TR_G\" tov WHERE EXISTS (SELECT * FROM \"TR_H\" TR_H WHERE \"DATA\" <= :dend AND (tov.HID = TR_H.ID))"));
}

// The postings journal on each server: the shipped journal with its run marks, its analytics
// and the chart, and a source of postings in the branch's database.
class TransportJournal : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"G_X", "G_X_ANCD", "PLAN_CH", "KOR_CH"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            if (info.Alias == QStringLiteral("G_X")) gx = info.PhysicalName;
            if (info.Alias == QStringLiteral("G_X_ANCD")) ancd = info.PhysicalName;
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        // 20 and 51 without analytics, 60 by partner, 70 by personnel number and department.
        const auto plan = [&](const char* ch, const char* a1, const char* a2) {
            db->Execute(QStringLiteral("INSERT INTO %1 (CH, ANAL_CODE, ANAL_CODE2) VALUES ('%2', %3, %4)")
                            .arg(Physical("PLAN_CH"), QLatin1String(ch), a1 ? QStringLiteral("'%1'").arg(QString::fromUtf8(a1)) : QStringLiteral("NULL"),
                                 a2 ? QStringLiteral("'%1'").arg(QString::fromUtf8(a2)) : QStringLiteral("NULL")));
        };
        plan("20", nullptr, nullptr);
        plan("51", nullptr, nullptr);
        plan("60", "пар", nullptr);
        plan("70", "таб", "отд");
        int oper = 0;
        for (const char* pair : {"20 60", "51 70", "60 51"})
            db->Execute(QStringLiteral("INSERT INTO %1 (OPERS, NOM_STR, V_DBT, C_KRT) VALUES ('%2', 0, '%3', '%4')")
                            .arg(Physical("KOR_CH"), QString::number(++oper).rightJustified(4), QLatin1String(pair).left(2),
                                 QLatin1String(pair).right(2)));
        filial->Execute(QStringLiteral("CREATE TABLE PROV (NOM INTEGER, DATA_D DATE, V_DBT VARCHAR(8), C_KRT VARCHAR(8), "
                                       "S_SUM NUMERIC(15,2), COD1 INTEGER, TAB_N VARCHAR(10), OTD VARCHAR(10))"));
        user.admin = true;
        // Refused correspondences are refused, not asked about.
        db->Execute(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ='cfg_level'"));
        AddRow(QStringLiteral("cfg_level"), user.code, {}, {}, QStringLiteral("2"));
        cfg->IncConfigChangeCount();
    }
    QString Physical(const char* alias)
    {
        TTblInfo info;
        GetTblMan()->GetTblInfo(QLatin1String(alias), info);
        return info.PhysicalName;
    }
    void Postings(const QStringList& rows)
    {
        for (const QString& values : rows)
            filial->Execute(QStringLiteral("INSERT INTO PROV (NOM, DATA_D, V_DBT, C_KRT, S_SUM, COD1, TAB_N, OTD) VALUES (") + values + u')');
    }
    void JournalStage(const QString& code, bool ownJournal = false)
    {
        Stage(code, QStringLiteral("FILIAL"), QStringLiteral("PROV"), QStringLiteral("G_X"),
              {QStringLiteral("NOM=PROV.NOM"), QStringLiteral("DATA_D=PROV.DATA_D"), QStringLiteral("V_DBT=PROV.V_DBT"),
               QStringLiteral("C_KRT=PROV.C_KRT"), QStringLiteral("S_SUM=PROV.S_SUM"), QStringLiteral("COD1=PROV.COD1"),
               QStringLiteral("TAB_N=PROV.TAB_N"), QStringLiteral("OTD=PROV.OTD"), QStringLiteral("NOM_PROV=999")});
        if (ownJournal) db->Execute(QStringLiteral("UPDATE TRANSP SET THIS_G_X_ZEB_SQL = 1 WHERE ETAP = '%1'").arg(code));
    }
    QStringList Lines() { return Rows(QStringLiteral("SELECT NOM_PROV, V_DBT, C_KRT, S_SUM, ETAP FROM %1 ORDER BY NOM_PROV").arg(gx)); }
    QStringList Analytics()
    {
        return Rows(QStringLiteral("SELECT ID, SIDE, S_SUM, ANAL_CODE, ANAL_CODE2, ANAL_CODE3 FROM %1 ORDER BY ID, SIDE").arg(ancd));
    }

    QString gx, ancd;
};

// Journal rows numbered on after the journal's last line of this workstation, across two
// stages of one run; their analytics by the accounts' kinds, written after the row; a row of
// an account not in the chart or of a forbidden correspondence refused with its accounts; a
// second run deleting the analytics with their rows; an own journal's rows without analytics.
TEST_P(TransportJournal, PostingsWithTheirAnalyticsNumberedOnAndDeletedBeforeTheNextRun)
{
    ScriptedPrompts prompts;
    db->Execute(QStringLiteral("INSERT INTO %1 (NOM_PROV, NOM, V_DBT, C_KRT, S_SUM) VALUES (41, 1, '20', '60', 1)").arg(gx));
    Postings({QStringLiteral("1, '2026-12-03', '20', '60', 100, 5, NULL, NULL"),
              QStringLiteral("2, '2026-12-03', '51', '70', 200, 0, '17', 'ЦЕХ1'"),
              QStringLiteral("3, '2026-12-04', '20', '51', 300, 0, NULL, NULL"),
              QStringLiteral("4, '2026-12-04', '60', '51', 400, 0, NULL, NULL"),
              QStringLiteral("5, '2026-12-05', '99', '51', 500, 0, NULL, NULL")});
    JournalStage(QStringLiteral("00000021"));
    JournalStage(QStringLiteral("00000022"), true);
    // The refused correspondence is told once in a stage.
    prompts.Answer(mrOk, QStringLiteral("Такая корреспонденция не найдена. Исправьте!"));
    const TStageOutcome first = Run(QStringLiteral("00000021"));
    EXPECT_EQ(first.Kind, TStageOutcome::Done) << Protocol();
    EXPECT_EQ(first.Copied, 3);
    EXPECT_EQ(first.Errors, 2);
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Ошибка: корреспонденция счетов 20 - 51 не допускается"))) << Protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Ошибка: Счет '99' не найден в плане счетов!"))) << Protocol();
    prompts.Answer(mrOk);
    const TStageOutcome own = Run(QStringLiteral("00000022"));
    EXPECT_EQ(own.Copied, 3) << Protocol();
    const QStringList lines{QStringLiteral("41 20 60 1 -"),
                            QStringLiteral("42 20 60 100 00000021"), QStringLiteral("43 51 70 200 00000021"),
                            QStringLiteral("44 60 51 400 00000021"), QStringLiteral("45 20 60 100 00000022"),
                            QStringLiteral("46 51 70 200 00000022"), QStringLiteral("47 60 51 400 00000022")};
    EXPECT_EQ(Lines(), lines);
    // A partner code is right-aligned in the code column, blanks for no partner; the credit of
    // 70 takes its two kinds; the debit of 20 and 51 has none.
    const QStringList analytics{QStringLiteral("42 K 100 5 - -"), QStringLiteral("43 K 200 17 ЦЕХ1 -"), QStringLiteral("44 D 400  - -")};
    EXPECT_EQ(Analytics(), analytics);
    const QStringList codes = [&] {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ANAL_CODE FROM %1 WHERE ID IN (42, 44) ORDER BY ID").arg(ancd);
        QStringList out;
        for (q.Open(); !q.Eof(); q.Next()) out << q.Fields()[0].AsString();
        return out;
    }();
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0], QString(codes[0].size() - 1, u' ') + u'5');
    EXPECT_GT(codes[0].size(), 1);
    // Blanks for no partner (the Firebird layer keeps a text's trailing blanks off).
    EXPECT_TRUE(codes[1].trimmed().isEmpty()) << codes[1].toStdString();
    if (!IsFirebird(GetParam())) EXPECT_EQ(codes[1], QString(codes[0].size(), u' '));

    // The next run of the first stage: its analytics and rows go, the other stage's stay, and
    // its rows are numbered past the journal's last line.
    run.LastNomProv = -1;
    prompts.Answer(mrOk);
    EXPECT_EQ(Run(QStringLiteral("00000021")).Copied, 3) << Protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Удалены 3 записи аналитики ЖХО от предыдущего транспорта"))) << Protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("   Удалены 3 записи предыдущего транспорта"))) << Protocol();
    EXPECT_EQ(Rows(QStringLiteral("SELECT NOM_PROV FROM %1 WHERE ETAP = '00000021' ORDER BY NOM_PROV").arg(gx)),
              (QStringList{QStringLiteral("48"), QStringLiteral("49"), QStringLiteral("50")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, SIDE FROM %1 ORDER BY ID").arg(ancd)),
              (QStringList{QStringLiteral("48 K"), QStringLiteral("49 K"), QStringLiteral("50 D")}));
    // The deletion alone.
    EXPECT_EQ(Run(QStringLiteral("00000021"), true).Deleted, 3) << Protocol();
    EXPECT_EQ(Analytics(), QStringList{});
    EXPECT_EQ(Lines().size(), 4);
}

// A row whose analytics cannot be written is taken back with them; rows without analytics
// stay, and a user who is no administrator cannot post into the journal at all.
TEST_P(TransportJournal, ARowWhoseAnalyticsFailLeavesNothing)
{
    Postings({QStringLiteral("1, '2026-12-03', '20', '60', 100, 5, NULL, NULL"),
              QStringLiteral("1, '2026-12-03', '51', '70', 200, 0, '17', 'ЦЕХ1'")});
    JournalStage(QStringLiteral("00000023"));
    user.admin = false;
    EXPECT_EQ(Run(QStringLiteral("00000023")).Kind, TStageOutcome::Failed);
    EXPECT_EQ(Lines(), QStringList{});
    user.admin = true;
    // Analytics without the columns their rows need.
    db->Execute(QStringLiteral("DROP TABLE %1").arg(ancd));
    db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(ancd));
    const TStageOutcome out = Run(QStringLiteral("00000023"));
    EXPECT_EQ(out.Errors, 2) << Protocol();
    EXPECT_EQ(out.Copied, 0) << Protocol();
    EXPECT_EQ(Lines(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Drivers, TransportJournal, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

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
