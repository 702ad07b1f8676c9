// What the stage settings window keeps of a stage, on each server: the special fills read
// from and written into the main map (five parts after a carriage return, other texts kept),
// the monthly file found for a "гмм" name, the main map generated from a target, the month of
// the last run, the check of SQL fragments, and the save of a stage's row: a new stage with
// its group, a changed code reaching every map and goods row, the question about a used code
// both ways, and a failed save leaving everything as it was.

#include "modules/transport/transport_fixture.h"

#include "config/store_environment.h"
#include "modules/transport/stage_settings.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using StageSettings = TransportTest;

// Scope guard that makes the current user an ordinary one. The kind comes from a provider set by a
// free function rather than through an argument, so it holds for whatever runs while the guard
// lives. Calls expected to succeed must stand outside its block. The destructor sets an empty
// provider instead of putting an earlier one back, so two guards must not be nested.
class OrdinaryUser {
public:
    OrdinaryUser() { SetCurrentUserKindProvider([] { return int(ukOrdinary); }); }
    ~OrdinaryUser() { SetCurrentUserKindProvider({}); }
};

// Goes from stored text to fill and back. The kind may have spaces around it and the description
// may be empty, but the leading carriage return, a numeric kind and exactly five parts are
// required.
TEST(StageFillTexts, FiveSeparatedPartsAfterACarriageReturnAreAFill)
{
    struct Case {
        QString text;
        bool fill;
    };
    const Case cases[] = {
        {QStringLiteral("\r0;DOC_ID;Код документа;TIP;NOM"), true},
        {QStringLiteral("\r 0 ;DOC_ID;;TIP;NOM"), true},
        {QStringLiteral("0;DOC_ID;Код документа;TIP;NOM"), false},  // no carriage return
        {QStringLiteral("\r0;DOC_ID;Код документа;TIP"), false},     // four parts
        {QStringLiteral("\r0;DOC_ID;Код;TIP;NOM;X"), false},          // six parts
        {QStringLiteral("\rX;DOC_ID;Код;TIP;NOM"), false},            // no kind
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TSpecFill fill;
        EXPECT_EQ(ParseSpecFillText(c.text, fill), c.fill);
    }
    // A fresh fill, because the one in the loop also went through texts that were refused. The
    // first case splits at the semicolons into kind 0, field DOC_ID, the description, type field
    // TIP and number field NOM.
    TSpecFill fill;
    ASSERT_TRUE(ParseSpecFillText(cases[0].text, fill));
    EXPECT_EQ(fill.Kind, 0);
    EXPECT_EQ(fill.FieldToFill, QStringLiteral("DOC_ID"));
    EXPECT_EQ(fill.Description, QStringLiteral("Код документа"));
    EXPECT_EQ(fill.TypeField, QStringLiteral("TIP"));
    EXPECT_EQ(fill.NumberField, QStringLiteral("NOM"));
    // A fill just read counts as unmodified, so reading alone gives no reason to write the stage
    // again.
    EXPECT_FALSE(fill.Modified);
    // The text built from a parsed fill equals the stored one, carriage return included, so a fill
    // survives being read and written unchanged.
    EXPECT_EQ(SpecFillText(fill), cases[0].text);

    TSpecFillList list;
    // One modified item is enough to make the whole list modified, while SetModified sets the flag
    // on the items in both directions.
    list.Items = {fill, fill};
    EXPECT_FALSE(list.IsModified());
    list.Items[1].Modified = true;
    EXPECT_TRUE(list.IsModified());
    list.SetModified(false);
    EXPECT_FALSE(list.IsModified());
    list.SetModified(true);
    EXPECT_TRUE(list.Items[0].Modified && list.Items[1].Modified);
}

// Three digits must stand where the name has "гмм", and among several matches the lowest name
// wins, not the newest file.
TEST(StageMonthlyFile, TheFirstFileOfTheMonthPatternInNameOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files are made out of name order (401 before 312, 412 before 401), so creation order
    // can't give the expected answer. The others are near misses: OB.TXT has letters, OB.40 is a
    // digit short, OBX.301 has another stem and PRA01.DBF has a letter among its digits.
    for (const char* name : {"OB.401", "OB.312", "OB.TXT", "OB.40", "OBX.301", "PR412.DBF", "PR401.DBF", "PRA01.DBF"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FindMonthlyFile(dir.filePath(QStringLiteral("OB.гмм"))), dir.filePath(QStringLiteral("OB.312")));
    // The mark may also stand inside the stem with an extension after it: PRгмм.DBF matches
    // PR401.DBF and PR412.DBF, and 401 sorts first.
    EXPECT_EQ(FindMonthlyFile(dir.filePath(QStringLiteral("PRгмм.DBF"))), dir.filePath(QStringLiteral("PR401.DBF")));
    // Finding nothing is told by an empty string, not by an exception. A name without the mark
    // gives the same result here.
    EXPECT_EQ(FindMonthlyFile(dir.filePath(QStringLiteral("NONE.гмм"))), QString());
    EXPECT_EQ(FindMonthlyFile(dir.filePath(QStringLiteral("OB.DBF"))), QString());
}

// The text is read as four digits of year and two of month: 200305 gives 2003 and month 05, May.
TEST(StageTransportDate, SixDigitsGiveTheMonthAndYear)
{
    EXPECT_EQ(TransportDateText(QStringLiteral("200305")), QStringLiteral("Май 2003 г."));
    EXPECT_EQ(TransportDateText(QStringLiteral("202612")), QStringLiteral("Декабрь 2026 г."));
    // Anything else counts as never run: five digits, a letter among the digits, months 13 and 00
    // just outside the range 01 to 12, and the empty text.
    for (const char* never : {"20035", "2003a5", "200313", "200300", ""})
        EXPECT_EQ(TransportDateText(QLatin1String(never)), QStringLiteral("<не проводился>")) << never;
}

// The main map of a target: its fields in order without the run marks, the source's field of
// the same name as the expression.
TEST_P(StageSettings, TheMainMapIsGeneratedFromTheTarget)
{
    TTblInfo target;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TR_T"), target));
    // The source offers "id" in lower case and the row still comes out as ID=ID, so names are
    // matched without regard to case and the target's spelling is written. NOM has no counterpart
    // and keeps its row with an empty expression. ETAP is left out although the source has it.
    const std::vector<TMapRow> rows = GeneratedMainMap(target, {QStringLiteral("id"), QStringLiteral("SUMMA"), QStringLiteral("ETAP")});
    QStringList got;
    for (const TMapRow& r : rows) got << r.Priem + u'=' + r.Expression;
    EXPECT_EQ(got, (QStringList{QStringLiteral("ID=ID"), QStringLiteral("NOM="), QStringLiteral("SUMMA=SUMMA")}));
}

// The fills are read from the main map only; a malformed text is no fill and stays as it was;
// writing empties the fields that held a fill and writes the modified fills.
TEST_P(StageSettings, FillsAreReadAndWrittenInTheMainMapOnly)
{
    // ID holds a proper fill. NOM also starts with a carriage return but has only three parts, so
    // it must be passed over on reading and left untouched on writing.
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=\r0;ID;Код документа;NOM;SUMMA"), QStringLiteral("NOM=\r0;NOM;Лишний"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
    // A well-formed fill in the goods map of section 1. It names the same field ID as the main
    // map, so a read or write that forgot to look at TOVRAZD would show up here.
    db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('00000001', 1, 'ID', '\r0;ID;Товар;NOM;SUMMA')"));
    // This row leaves TOVRAZD null, where the rows made by Stage hold 0. The write must leave it
    // as it is.
    db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, PRIEM, ISTOCH_EXP) VALUES ('00000001', 'ETAP', 'OBOROT.NOM')"));
    TFieldList fields;
    TSpecFillList fills;
    QStringList filled;
    ReadStageFills(*names, QStringLiteral("00000001"), fields, fills, filled);
    ASSERT_EQ(fields.Items.size(), 4u);
    // IndexOf gives -1 for an unknown name, so the result is checked before the next line casts it
    // to an unsigned index.
    ASSERT_GE(fields.IndexOf(QStringLiteral("SUMMA")), 0);
    EXPECT_EQ(fields.Items[size_t(fields.IndexOf(QStringLiteral("SUMMA")))].Name, QStringLiteral("SUMMA"));
    // Unlike the matching in the generated maps, this lookup does distinguish upper and lower
    // case.
    EXPECT_EQ(fields.IndexOf(QStringLiteral("summa")), -1);
    ASSERT_EQ(fills.Items.size(), 1u);
    EXPECT_EQ(fills.Items[0].Description, QStringLiteral("Код документа"));
    // The names of the fields that held a fill at the time of reading. They must be kept and
    // handed back to the write, because after an edit the fills themselves no longer tell where
    // they came from.
    EXPECT_EQ(filled, QStringList{QStringLiteral("ID")});

    // The fill moves from ID to SUMMA.
    fills.Items[0].FieldToFill = QStringLiteral("SUMMA");
    // Only modified fills are written. Without the flag ID would be emptied and nothing would be
    // put in SUMMA.
    fills.SetModified(true);
    WriteStageFills(*names, QStringLiteral("00000001"), filled, fills);
    // The rows are read column by column to make the invisible visible: a null becomes "-", a
    // carriage return "^", and trimming takes any padding off PRIEM.
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT TOVRAZD, PRIEM, ISTOCH_EXP FROM TRANS_FL ORDER BY TOVRAZD, PRIEM");
    QStringList stored;
    for (q.Open(); !q.Eof(); q.Next())
        stored << (q.Fields()[0].IsNull() ? QStringLiteral("-") : q.Fields()[0].AsString()) + u' ' + q.Fields()[1].AsString().trimmed() + u' ' +
                      (q.Fields()[2].IsNull() ? QStringLiteral("-") : q.Fields()[2].AsString().replace(u'\r', u'^'));
    // ID was in the filled list and is now null, and SUMMA lost its expression OBOROT.SUMMA to the
    // moved fill. The NOM text, the ETAP row and the fill of section 1 are unchanged. The null
    // TOVRAZD sorts first on both servers.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("- ETAP OBOROT.NOM"), QStringLiteral("0 ID -"), QStringLiteral("0 NOM ^0;NOM;Лишний"),
                                   QStringLiteral("0 SUMMA ^0;SUMMA;Код документа;NOM;SUMMA"), QStringLiteral("1 ID ^0;ID;Товар;NOM;SUMMA")}));
}

// The same write checked by the stored texts themselves, on both servers; and only an
// administrator writes.
TEST_P(StageSettings, TheLastFillDeletedEmptiesItsFieldAndOthersMayNotWrite)
{
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=\r0;ID;Код документа;NOM;SUMMA"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
    TFieldList fields;
    TSpecFillList fills;
    QStringList filled;
    ReadStageFills(*names, QStringLiteral("00000001"), fields, fills, filled);
    // With the fills gone, the filled list is the only argument that still names ID, so emptying
    // that field depends on it.
    fills.Items.clear();
    fills.SetModified(true);
    {
        // The refusal must come before the first change. The query after the block finds no
        // emptied expression, which shows that ID was not cleared on the way to the exception.
        OrdinaryUser user;
        EXPECT_THROW(WriteStageFills(*names, QStringLiteral("00000001"), filled, fills), Exception);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRIEM FROM TRANS_FL WHERE ISTOCH_EXP IS NULL")), QStringList{});
    // The same arguments succeed once the guard is gone, so the user kind alone caused the
    // refusal.
    WriteStageFills(*names, QStringLiteral("00000001"), filled, fills);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL ORDER BY PRIEM")),
              (QStringList{QStringLiteral("ID -"), QStringLiteral("SUMMA OBOROT.SUMMA")}));
}

TEST_P(StageSettings, SqlFragmentsAreAcceptedOnlyWhenTheSourceQueryPrepares)
{
    // The check returns nothing and reports by throwing. Here both the filter and the date field
    // exist in the source. The next call has a file as its source and no fragments, which is
    // accepted too.
    EXPECT_NO_THROW(CheckSourceFragments(QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("SUMMA <> 0"), QStringLiteral("DATA")));
    EXPECT_NO_THROW(CheckSourceFragments({}, QStringLiteral("OB.DBF"), {}, {}));
    struct Case {
        const char *alias, *source, *filter, *date, *message;
    };
    // The first three fail in the database: an unknown field, a comparison without its right side,
    // and an unknown date field with no filter at all. The last two fail for other reasons, a
    // condition given for a file source and an alias that isn't configured, and each has its own
    // message.
    const Case cases[] = {
        {"FILIAL", "OBOROT", "NO_SUCH_FIELD > 0", "", "Ошибка в условии SQL этапа"},
        {"FILIAL", "OBOROT", "SUMMA <>", "", "Ошибка в условии SQL этапа"},
        {"FILIAL", "OBOROT", "", "NO_SUCH_DATE", "Ошибка в условии SQL этапа"},
        {"", "OB.DBF", "SUMMA > 0", "", "Условия SQL не применяются к файлу-источнику OB.DBF"},
        {"NO_SUCH_ALIAS", "OBOROT", "SUMMA > 0", "", "Псевдоним базы данных 'NO_SUCH_ALIAS' не настроен"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            CheckSourceFragments(QLatin1String(c.alias), QLatin1String(c.source), QString::fromUtf8(c.filter), QString::fromUtf8(c.date));
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            // Only the beginning is compared, which leaves room for further text, such as the
            // server's own, after the fixed message.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

// A stage that passes the checks as it stands: its source exists and its filter prepares on it.
// Each test then changes only what it is about, so a refusal can be traced to that change.
TStageValues Values(const QString& code, const QString& name)
{
    TStageValues v;
    v.Code = code;
    v.Name = name;
    v.SourceAlias = QStringLiteral("FILIAL");
    v.Source = QStringLiteral("OBOROT");
    v.Target = QStringLiteral("TR_T");
    v.FilterSql = QStringLiteral("SUMMA <> 0");
    v.SkipDuplicates = true;
    v.Group = 3;
    return v;
}

// A new stage goes in with its group and bound values (a quote, an empty text); an existing
// one is updated by its code at load, the group kept.
TEST_P(StageSettings, ANewStageIsInsertedAndAnExistingOneUpdatedByItsCode)
{
    // The quotes in the name would end the literal early if the value were pasted into the SQL
    // text, so the row arriving whole shows that it is bound.
    TStageValues v = Values(QStringLiteral("00000007"), QStringLiteral("Обороты 'филиала'"));
    SaveStageValues(*names, v, true, {}, {});
    const QString row = QStringLiteral("SELECT ETAP, SUBCOD, NAME, ALIASI, ISTOCH, PRIEM, FILTR_SQL, DUPPRIEM, NOTRANSPDUP, GMMFILE FROM TRANSP");
    EXPECT_EQ(Rows(row), QStringList{QStringLiteral("00000007 3 Обороты 'филиала' FILIAL OBOROT TR_T SUMMA <> 0 - 1 0")});
    v.Name = QStringLiteral("Другое имя");
    // Group 5 is given but the row must still show 3: updating an existing stage does not write
    // its group.
    v.Group = 5;
    v.SkipDuplicates = false;
    // An emptied filter is stored so that the column reads "-", just like one that was never set.
    v.FilterSql.clear();
    // The last but one argument is the code the stage had when it was loaded. It selects the row
    // to update, while v.Code is the code to store.
    SaveStageValues(*names, v, false, QStringLiteral("00000007"), {});
    EXPECT_EQ(Rows(row), QStringList{QStringLiteral("00000007 3 Другое имя FILIAL OBOROT TR_T - - 0 0")});
}

// A new stage is written through the table layer: what the description of TRANSP checks
// refuses a bad row with its message, and nothing is written.
TEST_P(StageSettings, ANewStageIsRefusedByTheChecksOfItsDescription)
{
    struct Case {
        const char* what;
        // Alters the description of the NAME field before the table is made from it, so each case
        // brings in one rule.
        std::function<void(TTblField&)> describe;
        QString name, message;
        bool told;  // by the table's message box, not by the error
    };
    const Case cases[] = {
        {"value check",
         [](TTblField& f) {
             f.CheckOn = true;
             f.CheckExpr = QStringLiteral("NAME<>'Плохой'");
             f.CheckMessage = QStringLiteral("Такое наименование не годится");
         },
         QStringLiteral("Плохой"), QStringLiteral("Такое наименование не годится"), true},
        {"unique value",
         [](TTblField& f) {
             // The stage made by the fixture has its own code as its name, so a second stage named
             // 00000001 collides with it.
             f.UniqueControl = 1;
             f.UniqueMessage = QStringLiteral("Этап с таким наименованием уже есть");
         },
         QStringLiteral("00000001"), QStringLiteral("Этап с таким наименованием уже есть"), true},
        // SQLite keeps the table layer's own rule, Firebird the column's NOT NULL.
        {"required field", [](TTblField& f) { f.NotNull = true; }, QString(),
         GetParam() == TestDriver::Sqlite ? QStringLiteral("Поле \"Наименование этапа\" должно быть заполнено")
                                          : QStringLiteral("validation error for column \"TRANSP\".\"NAME\""),
         GetParam() == TestDriver::Firebird},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TRANSP"), info));
        c.describe(*info.FindFieldByName(QStringLiteral("NAME")));
        // The changed description has to be saved before remake runs, because CreateTable builds
        // the table from what is stored under the alias.
        GetTblMan()->SaveTblInfo(info, false);
        // Drops TRANSP and creates it again from its description, so that rules kept by the
        // database itself, such as NOT NULL, follow the change. All rows are lost, which is why
        // the existing stage is put in only afterwards.
        const auto remake = [&] {
            db->Execute(QStringLiteral("DROP TABLE TRANSP"));
            TXTable t;
            t.SetTblAlias(QStringLiteral("TRANSP"));
            t.CreateTable(false, true);
        };
        remake();
        Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {});
        ScriptedPrompts prompts;
        // An answer is scripted only where a message box is expected. The other cases must report
        // through the exception.
        if (c.told) prompts.Answer(mrOk, c.message);
        TStageValues v = Values(QStringLiteral("00000002"), c.name);
        QString told;
        // The refusal arrives in one of two ways. After a message box the save ends in EAbort and
        // the text is found in the prompts, otherwise the exception carries it. Both are joined in
        // told, so a single check serves all cases.
        try {
            SaveStageValues(*names, v, true, {}, {});
            ADD_FAILURE() << "saved";
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            told = QString::fromUtf8(e.what());
        }
        told += prompts.Texts().join(u'\n');
        EXPECT_TRUE(told.contains(c.message, Qt::CaseInsensitive)) << told.toStdString();
        // Only the stage put in by the fixture is left, so the refused row did not get in.
        EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP")), QStringList{QStringLiteral("00000001")});
        // The description as shipped again for the next case.
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TRANSP"), info));
        TTblField& name = *info.FindFieldByName(QStringLiteral("NAME"));
        // The switches of all three cases are turned back together, so this reset serves whichever
        // case has just run. The remake after it brings the table back in step with the
        // description.
        name.CheckOn = false;
        name.UniqueControl = 0;
        name.NotNull = false;
        GetTblMan()->SaveTblInfo(info, false);
        remake();
    }
}

// A code changed to a free one moves the whole stage: the main map, every goods map and every
// goods section; the rows of another stage stay.
TEST_P(StageSettings, AChangedCodeReachesEveryRowOfTheStage)
{
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID")});
    Stage(QStringLiteral("00000002"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID")});
    // The sections add one goods row and one map row each. With its main map row, stage 00000001
    // then has three rows in TRANS_FL against one for stage 00000002.
    for (int section : {1, 2}) {
        db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME) VALUES ('00000001', %1, 'Раздел')").arg(section));
        db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('00000001', %1, 'ID', 'X')").arg(section));
    }
    TStageValues v = Values(QStringLiteral("00000010"), QStringLiteral("Обороты"));
    // The new code is free, so no question can arise and the callback for it may stay empty.
    SaveStageValues(*names, v, false, QStringLiteral("00000001"), {});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP ORDER BY ETAP")), (QStringList{QStringLiteral("00000002"), QStringLiteral("00000010")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, COUNT(*) FROM TRANS_FL GROUP BY ETAP ORDER BY ETAP")),
              (QStringList{QStringLiteral("00000002 1"), QStringLiteral("00000010 3")}));
    // Only ETAP changes. The sections keep their codes 1 and 2, so the TOVRAZD values in their
    // goods maps still fit.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, CODTOV FROM TRANSTOV ORDER BY CODTOV")),
              (QStringList{QStringLiteral("00000010 1"), QStringLiteral("00000010 2")}));
}

// A used code asks: no writes nothing, yes takes the next free code; an unchanged code of an
// existing stage never asks.
TEST_P(StageSettings, AUsedCodeAsksForTheNextFreeOne)
{
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {});
    // Codes 2 and 3 are left free on purpose. The next free code turns out to be 5, one past the
    // highest, so gaps are not filled.
    Stage(QStringLiteral("00000004"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {});
    QStringList asked;
    // Builds the question callback with a fixed answer and records each code asked about. The
    // inner lambda copies yes, because that parameter is gone once answer returns, but refers to
    // asked, which lives through the whole test.
    const auto answer = [&](bool yes) {
        return [&asked, yes](const QString& code) {
            asked << code;
            return yes;
        };
    };
    TStageValues v = Values(QStringLiteral("00000001"), QStringLiteral("Новый"));
    // A refused question ends in EAbort, so the caller can tell a cancelled save from a failed
    // one.
    EXPECT_THROW(SaveStageValues(*names, v, true, {}, answer(false)), EAbort);
    EXPECT_EQ(asked, QStringList{QStringLiteral("00000001")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSP")), QStringList{QStringLiteral("2")});
    SaveStageValues(*names, v, true, {}, answer(true));
    // The save changes the code in the values passed to it, so the caller goes on with the code
    // really stored and must not rely on the one it typed.
    EXPECT_EQ(v.Code, QStringLiteral("00000005"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP WHERE NAME = 'Новый'")), QStringList{QStringLiteral("00000005")});
    asked.clear();
    v.Name = QStringLiteral("Новый 2");
    // The code is in use, but by this very stage. The callback would answer no and abort the save,
    // so getting through shows that the question was not asked.
    SaveStageValues(*names, v, false, QStringLiteral("00000005"), answer(false));
    EXPECT_TRUE(asked.isEmpty());
    // A code changed to another stage's is asked about too.
    v.Code = QStringLiteral("00000004");
    EXPECT_THROW(SaveStageValues(*names, v, false, QStringLiteral("00000005"), answer(false)), EAbort);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP FROM TRANSP ORDER BY ETAP")),
              (QStringList{QStringLiteral("00000001"), QStringLiteral("00000004"), QStringLiteral("00000005")}));
}

// A failure after the row was written takes the whole save back; bad codes and fragments and
// an ordinary user never reach the tables.
TEST_P(StageSettings, AFailedSaveLeavesTheStageAsItWas)
{
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID")});
    // Both tables are in the snapshot, since a changed code has to reach the stage row and its
    // map. A save undone only in part would differ in one of them.
    const QStringList before = Rows(QStringLiteral("SELECT ETAP, NAME FROM TRANSP")) + Rows(QStringLiteral("SELECT ETAP FROM TRANS_FL"));
    TStageValues v = Values(QStringLiteral("00000009"), QStringLiteral("Переименован"));
    // The last argument is a step run inside the save, after the stage row is written. An
    // exception from it must undo the new name and the new code together, and still reach the
    // caller.
    EXPECT_THROW(SaveStageValues(*names, v, false, QStringLiteral("00000001"), {}, [] { throw Exception(QStringLiteral("сбой")); }),
                 Exception);
    const auto after = [&] { return Rows(QStringLiteral("SELECT ETAP, NAME FROM TRANSP")) + Rows(QStringLiteral("SELECT ETAP FROM TRANS_FL")); };
    EXPECT_EQ(after(), before);
    struct Case {
        QString code, filter, message;
    };
    // The length case is one character over the limit of eight. The last case has a valid code, so
    // only its filter can be the cause of the refusal.
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("Не задан код этапа")},
        {QStringLiteral("123456789"), QString(), QStringLiteral("Код этапа не длиннее 8 символов")},
        {QStringLiteral("00000009"), QStringLiteral("NO_SUCH > 1"), QStringLiteral("Ошибка в условии SQL этапа")},
    };
    for (const Case& c : cases) {
        v.Code = c.code;
        v.FilterSql = c.filter;
        try {
            SaveStageValues(*names, v, false, QStringLiteral("00000001"), {});
            ADD_FAILURE() << "saved " << c.code.toStdString();
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.message)) << e.what();
        }
    }
    // The loop left a bad filter in v. With complete values again, the user kind is the only
    // reason left to refuse.
    v = Values(QStringLiteral("00000009"), QStringLiteral("Переименован"));
    {
        OrdinaryUser user;
        EXPECT_THROW(SaveStageValues(*names, v, false, QStringLiteral("00000001"), {}), Exception);
    }
    EXPECT_EQ(after(), before);
}

// A stage with a main map and two goods sections, each with its goods map.
void StageWithGoods(TDatabase& db, const QString& code, int firstSection)
{
    // Section codes are counted over the whole table, not per stage, so callers must pass ranges
    // that don't overlap: 1 gives sections 1 and 2, 3 gives 3 and 4.
    for (int i = 0; i < 2; ++i) {
        const int section = firstSection + i;
        // arg(code) fills %1, then arg(section) fills both places marked %2, so section 3 gets
        // code 3 and the name "Раздел 3".
        db.Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME, TOVRAZD, CODETOVIST) VALUES ('%1', %2, 'Раздел %2', 'TR_T', '>NOM')")
                       .arg(code).arg(section));
        db.Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('%1', %2, 'ID', 'TR_T.ID')").arg(code).arg(section));
    }
}

// Two goods sections of a new stage: consecutive codes over the whole table, written by the
// stage's save with the ">" of the SQL selection; a section deleted takes its goods map along.
TEST_P(StageSettings, GoodsSectionsAreAddedSavedWithTheStageAndDeleted)
{
    // A section of another stage already holds code 4, so the first one added gets 5 although its
    // own stage has none yet. At this point the stage itself has not been saved.
    db->Execute(QStringLiteral("INSERT INTO TRANSTOV (ETAP, CODTOV, NAME) VALUES ('00000009', 4, 'Чужой')"));
    const int first = AddGoodsSection(*names, QStringLiteral("00000001"));
    const int second = AddGoodsSection(*names, QStringLiteral("00000001"));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    TStageValues v = Values(QStringLiteral("00000001"), QStringLiteral("С товарами"));
    TGoodsValues goods;
    // Only the second section gets values. The first stays as AddGoodsSection made it, with its
    // default name and the other columns empty.
    goods.Code = second;
    goods.Name = QStringLiteral("Товары документа");
    goods.Target = QStringLiteral("TR_T");
    goods.Source = QStringLiteral("OBOROT");
    goods.MainKey = QStringLiteral("OBOROT.NOM");
    goods.SqlMode = true;
    goods.GoodsKey = QStringLiteral("NOM");
    // The section is written as the extra step inside the stage's save, so by the rule for
    // failures there both are kept or neither is. v is captured by reference, so v.Code is read
    // when the step runs, after any change the save made to it.
    SaveStageValues(*names, v, true, {}, {}, [&] { WriteGoodsSection(*names, v.Code, goods); });
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, CODTOV, NAME, TOVRAZD, TOVRAZDI, CODETOVIST, CODETOVTOV, AUTOINCTOV FROM TRANSTOV ORDER BY CODTOV")),
              (QStringList{QStringLiteral("00000009 4 Чужой - - - - -"), QStringLiteral("00000001 5 Товарный раздел - - - - -"),
                           QStringLiteral("00000001 6 Товары документа TR_T OBOROT >OBOROT.NOM NOM -")}));
    // Reading undoes the storage form: ">OBOROT.NOM" comes back as the key OBOROT.NOM with SqlMode
    // set. Section 5 has no key and therefore no SQL mode.
    const std::vector<TGoodsValues> read = ReadGoodsSections(*names, QStringLiteral("00000001"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[1].SqlMode);
    EXPECT_EQ(read[1].MainKey, QStringLiteral("OBOROT.NOM"));
    EXPECT_FALSE(read[0].SqlMode);

    // One map row belongs to section 6 and the next, with TOVRAZD 0, to the main map of the same
    // stage. Deleting the section must take only the first.
    db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM) VALUES ('00000001', 6, 'ID')"));
    db->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM) VALUES ('00000001', 0, 'ID')"));
    // The section code is enough without the stage, because codes are not repeated between stages.
    DeleteGoodsSection(*names, 6);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CODTOV FROM TRANSTOV WHERE ETAP = '00000001'")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TOVRAZD FROM TRANS_FL")), QStringList{QStringLiteral("0")});
}

TEST_P(StageSettings, TheGoodsMapKeepsEveryFieldOfItsTarget)
{
    TTblInfo target;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TR_T"), target));
    QStringList got;
    // Unlike the main map, the goods map keeps ETAP and GM_TRAN as well. A listed field gets an
    // expression qualified with the table name, such as TR_T.ID. The lower-case "etap" still
    // matches, and fields not listed stay empty.
    for (const TMapRow& r : GeneratedGoodsMap(target, {QStringLiteral("ID"), QStringLiteral("etap")})) got << r.Priem + u'=' + r.Expression;
    EXPECT_EQ(got, (QStringList{QStringLiteral("ID=TR_T.ID"), QStringLiteral("NOM="), QStringLiteral("SUMMA="), QStringLiteral("ETAP=TR_T.ETAP"),
                                QStringLiteral("GM_TRAN=")}));
}

// A stage deleted takes its maps and sections; a group deleted with its stages goes by the
// group's own code, without them its stages stay with their group code.
TEST_P(StageSettings, StagesAndGroupsAreDeletedWithWhatBelongsToThem)
{
    TXTable groups;
    groups.SetTblAlias(QStringLiteral("TRANSGRP"));
    groups.CreateTable(false, true);
    db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME) VALUES (1, 0, 'Первая')"));
    db->Execute(QStringLiteral("INSERT INTO TRANSGRP (COD, SUBCOD, GR_NAME) VALUES (2, 0, 'Вторая')"));
    for (const char* code : {"00000001", "00000002", "00000003"})
        Stage(QLatin1String(code), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"), {QStringLiteral("ID=OBOROT.ID")});
    // The fixture puts stages in group 1, so now stages 1 and 2 belong to group 1 and stage 3 to
    // group 2.
    db->Execute(QStringLiteral("UPDATE TRANSP SET SUBCOD = 2 WHERE ETAP = '00000003'"));
    StageWithGoods(*db, QStringLiteral("00000001"), 1);
    StageWithGoods(*db, QStringLiteral("00000003"), 3);
    // One text per table: stages with their groups, codes that still have map rows, codes that
    // still have goods sections, and groups. Anything left behind by a deletion shows in its own
    // place.
    const auto left = [&] {
        return QStringList{Rows(QStringLiteral("SELECT ETAP, SUBCOD FROM TRANSP ORDER BY ETAP")).join(u','),
                           Rows(QStringLiteral("SELECT DISTINCT ETAP FROM TRANS_FL ORDER BY ETAP")).join(u','),
                           Rows(QStringLiteral("SELECT DISTINCT ETAP FROM TRANSTOV ORDER BY ETAP")).join(u','),
                           Rows(QStringLiteral("SELECT COD FROM TRANSGRP ORDER BY COD")).join(u',')};
    };
    // Stage 2 never had goods sections, so after this only stage 3 is left in TRANSTOV. Both
    // groups stay, as deleting a stage does not touch them.
    DeleteStage(*names, QStringLiteral("00000001"));
    EXPECT_EQ(left(), (QStringList{QStringLiteral("00000002 1,00000003 2"), QStringLiteral("00000002,00000003"), QStringLiteral("00000003"),
                                   QStringLiteral("1,2")}));
    // Group 1 goes, but stage 2 keeps group code 1. A stage may therefore carry the code of a
    // group that no longer exists.
    DeleteStageGroup(*names, 1, false);
    EXPECT_EQ(left(), (QStringList{QStringLiteral("00000002 1,00000003 2"), QStringLiteral("00000002,00000003"), QStringLiteral("00000003"),
                                   QStringLiteral("2")}));
    // With true the stages of group 2 go as well, along with their maps and sections. Stage 2 is
    // outside that group and stays, and the emptied tables give empty texts.
    DeleteStageGroup(*names, 2, true);
    EXPECT_EQ(left(), (QStringList{QStringLiteral("00000002 1"), QStringLiteral("00000002"), QString(), QString()}));
    {
        OrdinaryUser user;
        EXPECT_THROW(DeleteStage(*names, QStringLiteral("00000002")), Exception);
    }
    EXPECT_EQ(left().front(), QStringLiteral("00000002 1"));
}

// A copy within the database and one from the second database: the next free code, the group
// given, the sections renumbered over the whole table and their goods maps following them.
TEST_P(StageSettings, AStageIsCopiedWithItsSectionsFromThisOrAnotherDatabase)
{
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_T"),
          {QStringLiteral("ID=OBOROT.ID"), QStringLiteral("SUMMA=OBOROT.SUMMA")});
    StageWithGoods(*db, QStringLiteral("00000001"), 1);
    // An empty alias means the database at hand. Group 7 is given by the caller and replaces the
    // group 1 of the original.
    const QString copy = CopyStage(*names, {}, QStringLiteral("00000001"), 7);
    EXPECT_EQ(copy, QStringLiteral("00000002"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, SUBCOD, NAME, ALIASI, PRIEM FROM TRANSP ORDER BY ETAP")),
              (QStringList{QStringLiteral("00000001 1 00000001 FILIAL TR_T"), QStringLiteral("00000002 7 00000001 FILIAL TR_T")}));
    // Sections 1 and 2 become 3 and 4, since their old codes are still taken by the original.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, CODTOV, CODETOVIST FROM TRANSTOV ORDER BY CODTOV")),
              (QStringList{QStringLiteral("00000001 1 >NOM"), QStringLiteral("00000001 2 >NOM"), QStringLiteral("00000002 3 >NOM"),
                           QStringLiteral("00000002 4 >NOM")}));
    // The goods map rows must follow the new numbers, 1 to 3 and 2 to 4, or they would point at
    // the sections of the original. The main map keeps TOVRAZD 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TOVRAZD, PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '00000002' ORDER BY TOVRAZD, PRIEM")),
              (QStringList{QStringLiteral("0 ID OBOROT.ID"), QStringLiteral("0 SUMMA OBOROT.SUMMA"), QStringLiteral("3 ID TR_T.ID"),
                           QStringLiteral("4 ID TR_T.ID")}));

    // The second database keeps its own settings tables: a stage without sections.
    filial->Execute(QStringLiteral("CREATE TABLE TRANSP (ETAP VARCHAR(8), SUBCOD INTEGER, NAME VARCHAR(40), ALIASI VARCHAR(12), ISTOCH VARCHAR(250), "
                                   "PRIEM VARCHAR(12))"));
    filial->Execute(QStringLiteral("CREATE TABLE TRANS_FL (ETAP VARCHAR(8), TOVRAZD INTEGER, PRIEM VARCHAR(12), ISTOCH_EXP VARCHAR(250), NAME VARCHAR(30))"));
    // The tables over there have fewer columns than the ones here, for example no CODETOVIST, so
    // the copy must manage with the columns it finds.
    filial->Execute(QStringLiteral("CREATE TABLE TRANSTOV (ETAP VARCHAR(8), CODTOV INTEGER, NAME VARCHAR(30))"));
    filial->Execute(QStringLiteral("INSERT INTO TRANSP (ETAP, SUBCOD, NAME, ALIASI, ISTOCH, PRIEM) VALUES ('00000042', 9, 'Из филиала', '', 'OB.DBF', 'TR_T')"));
    filial->Execute(QStringLiteral("INSERT INTO TRANS_FL (ETAP, TOVRAZD, PRIEM, ISTOCH_EXP) VALUES ('00000042', 0, 'NOM', 'OB.NOM')"));
    // The new code is counted in the receiving database, so 00000042 arrives as 00000003. Its
    // group 9 is dropped for the 0 passed in.
    EXPECT_EQ(CopyStage(*names, QStringLiteral("FILIAL"), QStringLiteral("00000042"), 0), QStringLiteral("00000003"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ETAP, SUBCOD, NAME, ISTOCH FROM TRANSP WHERE ETAP = '00000003'")),
              QStringList{QStringLiteral("00000003 0 Из филиала OB.DBF")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TOVRAZD, PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '00000003'")), QStringList{QStringLiteral("0 NOM OB.NOM")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSTOV WHERE ETAP = '00000003'")), QStringList{QStringLiteral("0")});

    // The tuples hold plain character pointers, so both entries have one type and can share the
    // list. The first fails on the alias although its stage code exists here, the second on a code
    // unknown to FILIAL.
    for (const auto& [alias, code, message] : {std::tuple{"NOWHERE", "00000001", "Псевдоним базы данных 'NOWHERE' не настроен"},
                                               std::tuple{"FILIAL", "00000077", "Этап транспорта '00000077' не найден в базе данных 'FILIAL'"}}) {
        try {
            CopyStage(*names, QLatin1String(alias), QLatin1String(code), 0);
            ADD_FAILURE() << "copied " << code;
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(message));
        }
    }
    // The original and the two copies: the failed attempts added no stage.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSP")), QStringList{QStringLiteral("3")});
}

// Runs each TEST_P above once per server. The plain TEST cases at the top use no database and run
// once.
INSTANTIATE_TEST_SUITE_P(Drivers, StageSettings, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
