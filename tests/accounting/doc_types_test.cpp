// The settings of document types on each server: a row of SPR_DOK read by code, by choice
// from the reference book and by the register's table form, with the remembered choice per
// operator, the default date of a new document and the warehouse-archive hint.

#include "accounting/doc_types.h"

#include "accounting/anal_kind_info.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "doc_types_fixture.h"
#include "platform/base/date_time.h"
#include "support/memory_data_set.h"

#include <gtest/gtest.h>

namespace {

TMDate Day(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

// The remembered type of a register as the parameter database now gives it.
int Remembered(const QString& alias)
{
    // The key is the register alias with a prefix, such as typ_NAKL_TF. It has to be the same key
    // that GetReeInfoByTf uses, and the same as in Remember below, or the tests would look at a
    // different parameter.
    TDescript d(QStringLiteral("typ_") + alias, QStringLiteral("Последний тип документа"), ckInteger, true,
                QStringLiteral("0"));
    // No type has the code -1, so a read that leaves the variable alone cannot pass for the
    // default 0.
    int value = -1;
    GetConfigDB()->ReadInt(d, value);
    return value;
}

void Remember(const QString& alias, int type)
{
    TDescript d(QStringLiteral("typ_") + alias, QStringLiteral("Последний тип документа"), ckInteger, true,
                QStringLiteral("0"));
    // A failed ASSERT leaves only this helper; the calling test runs on and fails later at its own
    // checks.
    ASSERT_TRUE(GetConfigDB()->WriteInt(d, type));
}

TEST_P(DocTypesTest, ARowLoadsItsColumnsAsReadWithoutInterpreting)
{
    MakeUsualTypes();
    TReeInfo info;
    info.FORMAT = QStringLiteral("stale");  // loading clears what was there
    // The code is passed by reference, since GetReeInfo writes the chosen type into it when it
    // comes in as 0; hence a variable and not a literal.
    qint32 code = 5;
    ASSERT_TRUE(GetReeInfo(code, 0, info));
    EXPECT_EQ(info.TIP, 5);
    EXPECT_EQ(info.NAME_D.trimmed(), QStringLiteral("Накладная"));
    EXPECT_EQ(info.NAME_R.trimmed(), QStringLiteral("NAKL_TF"));
    EXPECT_EQ(info.N_DATE, Day(2024, 3, 1));
    EXPECT_EQ(info.NEWDATE.trimmed(), QStringLiteral("1"));
    EXPECT_EQ(info.COPIES, 2);  // an integer column that the installation keeps as text
    EXPECT_EQ(info.BANEDITDATE, Day(2024, 1, 1));
    // The test table has no FORMAT column, so only the clearing before the load can have removed
    // the old text.
    EXPECT_TRUE(info.FORMAT.isEmpty());
    EXPECT_EQ(info.DocTypeTable, QStringLiteral("SPR_DOK"));
    EXPECT_EQ(info.DocTypeDatabase, QStringLiteral("TRAMIN"));

    // Text where a number or a date belongs reads as 0 and the null date.
    code = 6;
    ASSERT_TRUE(GetReeInfo(code, 0, info));
    // The row of type 6 holds "abc" in COPIES. The 2 left in info by the previous load must not
    // survive either.
    EXPECT_EQ(info.COPIES, 0);
    EXPECT_TRUE(info.BANEDITDATE.IsNull());
    EXPECT_TRUE(info.N_DATE.IsNull());
    EXPECT_EQ(info.SKL_OTN, 1);
    // Unreadable text is replaced silently, without a message to the operator.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(DocTypesTest, MissingTypesAndTypesWithoutRegisterAreRefusedByTheFlags)
{
    MakeUsualTypes();
    struct Case {
        qint32 code;
        int flags;
        bool result;
        QString message;  // empty: none shown
    };
    // The quiet flag changes only whether the message appears, never the result: type 99 is
    // refused with and without it. Type 8 loads when no register is demanded.
    const std::vector<Case> cases = {
        {99, 0, false, QStringLiteral("Неверный тип документа: 99")},
        {99, riQuiet, false, {}},
        {7, riNeedRegister, true, {}},
        {8, 0, true, {}},
        // Blanks in NAME_R count as no register; the name is shown trimmed.
        {8, riNeedRegister, false, QStringLiteral("Справка в реестрах не хранится")},
        {8, riNeedRegister | riQuiet, false, {}},
    };
    for (const Case& c : cases) {
        // A new script for each case starts the list of shown messages from empty, so the
        // comparison below sees this case alone.
        ScriptedPrompts local;
        if (!c.message.isEmpty()) local.Answer(mrOk);
        TReeInfo info;
        qint32 code = c.code;
        EXPECT_EQ(GetReeInfo(code, c.flags, info), c.result) << c.code << " " << c.flags;
        // A code other than 0 comes back unchanged, even when the type is refused.
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(local.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.code;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(local.shown()[0].kind, TMsgKind::Warning);
            EXPECT_EQ(local.shown()[0].caption, ApplicationTitle());
        }
    }
}

// MakeUsualTypes is deliberately not called, so the alias SPR_DOK has no table description to
// open.
TEST_P(DocTypesTest, WithoutTheDescriptionOfSprDokTheErrorIsShownWhateverTheFlags)
{
    // A missing description is a set-up error and not a missing type, so riQuiet does not silence
    // it.
    for (int flags : {0, int(riQuiet)}) {
        ScriptedPrompts local;
        local.Answer(mrOk);
        TReeInfo info;
        qint32 code = 5;
        EXPECT_FALSE(GetReeInfo(code, flags, info));
        // An ASSERT, because the next lines index the first message and must not run on an empty
        // list.
        ASSERT_EQ(local.shown().size(), 1u);
        EXPECT_EQ(local.shown()[0].kind, TMsgKind::Error);
        EXPECT_TRUE(local.shown()[0].text.contains(QStringLiteral("Не задан псевдоним таблицы")));
        EXPECT_TRUE(local.shown()[0].text.contains(QStringLiteral("SPR_DOK")));
    }
    ScriptedPrompts local;
    local.Answer(mrOk);
    TReeInfo info;
    // Mode 1 keeps quiet about an unknown form, but this error is shown all the same.
    EXPECT_FALSE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), info, 1));
    EXPECT_EQ(local.shown().size(), 1u);
}

TEST_P(DocTypesTest, CodeZeroChoosesFromTheReferenceBook)
{
    MakeUsualTypes();
    MakeReferenceBook();
    TReeInfo info;
    // A marker to show that a cancelled choice does not even clear the target, unlike a load.
    info.NAME_D = QStringLiteral("kept");
    qint32 code = 0;
    lookupChoice = 0;  // cancelled: nothing changes, nothing said
    EXPECT_FALSE(GetReeInfo(code, 0, info));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(info.NAME_D, QStringLiteral("kept"));
    EXPECT_EQ(lookupsShown, 1);

    // The code is still 0 after the cancelled call, so the same variable opens the book again.
    lookupChoice = 7;
    EXPECT_TRUE(GetReeInfo(code, riNeedRegister, info));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(info.NAME_D.trimmed(), QStringLiteral("Акт"));

    // A chosen type without register is refused after the choice, by its own name.
    code = 0;
    // The code was set back to 0 just before, because the previous call left 7 in it and a
    // non-zero code is read directly without the window.
    lookupChoice = 8;
    ScriptedPrompts local;
    local.Answer(mrOk);
    EXPECT_FALSE(GetReeInfo(code, riNeedRegister, info));
    // The choice is handed back although the type was refused, so a false result does not mean
    // that the code is unchanged.
    EXPECT_EQ(code, 8);
    EXPECT_EQ(local.Texts(), QStringList{QStringLiteral("Справка в реестрах не хранится")});
}

TEST_P(DocTypesTest, ARegisterGivesItsTypeAndRemembersTheChoiceAmongSeveral)
{
    MakeUsualTypes();
    QStringList seen;  // "current TIP" at each showing of the choice
    qint32 pick = 0;   // the type the user picks; 0 cancels
    // Stands in for the choice dialog. On entry the row set is on the preselected type, which is
    // recorded; a pick moves it to another row, and that row is what the caller then loads. The
    // lambda holds references to locals of this test, so the previous runner must be put back
    // before they go.
    auto previous = SetSelecTipRunner([&](TDataSet& rows, const QString& tip, const QString& name) {
        seen << QString::number(rows.FieldByName(tip).AsInteger()) + u' ' + rows.FieldByName(name).AsString().trimmed();
        if (!pick) return false;
        return rows.Locate(tip, Variant(int(pick)));
    });
    TReeInfo info;

    // Mode 0 and 1 take a row silently; an unknown form is told only without bit 1.
    EXPECT_TRUE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), info, 1));
    // Types 5 and 6 share the register NAKL_TF, and which of them is taken silently is not fixed.
    EXPECT_TRUE(info.TIP == 5 || info.TIP == 6);
    {
        ScriptedPrompts local;
        local.Answer(mrOk);
        EXPECT_FALSE(GetReeInfoByTf(QStringLiteral("NONE_TF"), info, 0));
        EXPECT_EQ(local.Texts(), QStringList{QStringLiteral(
                                     "Табличная форма с псевдонимом NONE_TF\nне используется в справочнике типов документов")});
        // Runs under the same script as the call before; the count staying at 1 shows that this
        // one added no message.
        EXPECT_FALSE(GetReeInfoByTf(QStringLiteral("NONE_TF"), info, 1));
        EXPECT_EQ(local.shown().size(), 1u);
    }
    // 0 is the default of the parameter: the silent call with mode 1 above stored nothing.
    EXPECT_EQ(Remembered(QStringLiteral("NAKL_TF")), 0);  // only mode 2 remembers

    // Mode 2 with one type: no dialog, the type remembered all the same.
    EXPECT_TRUE(GetReeInfoByTf(QStringLiteral("AKT_TF"), info, 2));
    EXPECT_EQ(info.TIP, 7);
    EXPECT_EQ(Remembered(QStringLiteral("AKT_TF")), 7);
    // The runner was not called for the single type of AKT_TF, nor for the calls in modes 0 and 1.
    EXPECT_TRUE(seen.isEmpty());

    // Several: the last choice is preselected; the pick is loaded and remembered.
    Remember(QStringLiteral("NAKL_TF"), 6);
    // Differs from the remembered 6, so the preselected type and the loaded type can be told
    // apart.
    pick = 5;
    EXPECT_TRUE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), info, 2));
    // 6 was preselected from the parameter, while the checks below find 5 loaded and stored in its
    // place.
    EXPECT_EQ(seen, QStringList{QStringLiteral("6 Накладная возвратная")});
    EXPECT_EQ(info.TIP, 5);
    EXPECT_EQ(Remembered(QStringLiteral("NAKL_TF")), 5);

    // Cancelled: false without a message, the remembered type kept.
    pick = 0;
    // Emptied first, so that TIP staying 0 shows that the cancelled call loaded nothing.
    info = TReeInfo();
    EXPECT_FALSE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), info, 2));
    // The pick of the previous call, 5, is now the preselected row.
    EXPECT_EQ(seen.last(), QStringLiteral("5 Накладная"));
    EXPECT_EQ(info.TIP, 0);
    EXPECT_EQ(Remembered(QStringLiteral("NAKL_TF")), 5);
    EXPECT_TRUE(prompts.shown().empty());
    SetSelecTipRunner(std::move(previous));
}

TEST_P(DocTypesTest, TheWarehouseHintDependsOnTheStartOfTheWarehousePeriod)
{
    TReeInfo plain;
    // SKL_OTN is 0 here, so the type is not a warehouse one and gets no hint whatever the date.
    EXPECT_EQ(CheckSkladPeriod(plain, Day(2024, 1, 1)), QString());
    TReeInfo sklad;
    // Any start and date below are judged for a warehouse type; the hint begins with a full stop
    // and a line break so that it can be appended to another message.
    sklad.SKL_OTN = 3;
    const QString hint = QStringLiteral(".\nВозможно, этот складской документ уже в архиве");
    TDescript start(QStringLiteral("Начало периода"), QStringLiteral("Начало отчетного периода по складу"), ckString,
                    true, QString());
    struct Case {
        QString start;
        TMDate date;
        bool hinted;
    };
    // The hint is left out only when the period start is readable and the date is not before it.
    // With the start 01.03.2024, 1 March itself gives none and 29 February does. An empty start,
    // the unreadable "весна" or a null date cannot rule the archive out, so they give the hint.
    const std::vector<Case> cases = {
        {QString(), Day(2024, 5, 1), true},           {QStringLiteral("01.03.2024"), TMDate(), true},
        {QStringLiteral("01.03.2024"), Day(2024, 3, 1), false}, {QStringLiteral("01.03.2024"), Day(2024, 2, 29), true},
        {QStringLiteral("01.03.2024"), Day(2025, 1, 1), false}, {QStringLiteral("весна"), Day(2025, 1, 1), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GetConfigDB()->WriteStr(start, c.start));
        EXPECT_EQ(CheckSkladPeriod(sklad, c.date), c.hinted ? hint : QString()) << c.start.toStdString();
    }
}

TEST_P(DocTypesTest, SavedAreasPutEveryTableBack)
{
    MakeUsualTypes();
    TXTable first, second;
    for (TXTable* t : {&first, &second}) {
        t->SetTblAlias(QStringLiteral("SPR_DOK"));
        t->Open();
        // Type 7 is neither the first nor the last row, so both moves below really leave it.
        t->Locate(QStringLiteral("TIP"), Variant(7));
    }
    {
        TSaveAreas saved(first, 0);
        // One saver holds several tables: the first from its constructor, others added by Push.
        // Each has to be added before it is moved, since the position at that moment is the one
        // restored.
        saved.Push(second, 0);
        first.First();
        second.Last();
    }
    // The saver has gone out of scope by now, and its destruction put both tables back on type 7.
    EXPECT_EQ(first.FieldByName(QStringLiteral("TIP")).AsInteger(), 7);
    EXPECT_EQ(second.FieldByName(QStringLiteral("TIP")).AsInteger(), 7);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocTypesTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// The comparison is made on the raw text: "1" with a blank on either side does not count, though
// blanks are trimmed elsewhere. With "1" but a null N_DATE the date falls back to today.
TEST(DocTypes, TheDefaultDateTakesNDateOnlyForNewdateExactlyOne)
{
    struct Case {
        QString newdate;
        TMDate nDate;
        bool fromNDate;
    };
    const TMDate march = Day(2024, 3, 1);
    const std::vector<Case> cases = {
        {QStringLiteral("1"), march, true},  {QStringLiteral("1"), TMDate(), false},
        {QStringLiteral(" 1"), march, false}, {QStringLiteral("1 "), march, false},
        {QString(), march, false},            {QStringLiteral("0"), march, false},
    };
    for (const Case& c : cases) {
        TReeInfo info;
        info.NEWDATE = c.newdate;
        info.N_DATE = c.nDate;
        EXPECT_EQ(info.DefaultDate(), c.fromNDate ? march : TodayDateValue()) << c.newdate.toStdString();
    }
    // Guards the fallback cases, which would also pass if both sides were null dates.
    EXPECT_FALSE(TodayDateValue().IsNull());
}

TEST(DocTypes, ClearKeepsOrEmptiesTheTexts)
{
    TReeInfo info;
    info.TIP = 4;
    info.S_VKURS = 2;
    info.NAME_D = QStringLiteral("Акт");
    info.DocTypeTable = QStringLiteral("SPR_DOK");
    info.N_DATE = Day(2024, 3, 1);
    // With false the numbers are zeroed but the texts stay, so code that reuses the structure this
    // way still sees the old name.
    info.Clear(false);
    EXPECT_EQ(info.TIP, 0);
    EXPECT_EQ(info.S_VKURS, 0);
    EXPECT_EQ(info.NAME_D, QStringLiteral("Акт"));
    info.Clear(true);
    EXPECT_TRUE(info.NAME_D.isEmpty());
    EXPECT_TRUE(info.DocTypeTable.isEmpty());
    EXPECT_TRUE(info.N_DATE.IsNull());
}

TEST(DocTypes, ColumnNamesMatchOnlyWithTheirOwnCase)
{
    TTblInfo desc;
    desc.PhysicalName = QStringLiteral("SPR_DOK");
    desc.Database = QStringLiteral("TRAMIN");
    // Runs the same row through upper-case and lower-case column names; only the upper-case ones
    // may be found.
    for (const char* tip : {"TIP", "tip"}) {
        // The values are matched to the columns by position, so 12 belongs to the first definition
        // added below and the name to the second.
        MemoryDataSet ds({{12, QString("Акт")}});
        ds.FieldDefs().Add(QString::fromLatin1(tip), ftInteger);
        ds.FieldDefs().Add(QString::fromLatin1(tip) == u"TIP" ? QStringLiteral("NAME_D") : QStringLiteral("name_d"),
                           ftString, 20);
        ds.Open();
        TReeInfo info;
        TReeInfo::Load(ds, &info, desc);
        const bool upper = QString::fromLatin1(tip) == u"TIP";
        // A column in the wrong case is treated as absent: TIP stays 0 and no error is raised.
        EXPECT_EQ(info.TIP, upper ? 12 : 0) << tip;
        EXPECT_EQ(info.NAME_D, upper ? QStringLiteral("Акт") : QString()) << tip;
        // The table name comes from the description and not from a column, so it is filled in both
        // runs.
        EXPECT_EQ(info.DocTypeTable, QStringLiteral("SPR_DOK"));
        TReeInfo::Load(ds, nullptr, desc);  // no target: nothing happens
    }
}

TEST(DocTypes, FlagTestIsAnyBitOfTheMask)
{
    EXPECT_TRUE(IsFlagSet(6, 2));
    // 3 and 6 share only bit 2, and that is enough: the test asks for any common bit, not for the
    // whole mask.
    EXPECT_TRUE(IsFlagSet(3, 6));
    // An empty mask matches nothing, so 0 cannot be used to mean "no condition".
    EXPECT_FALSE(IsFlagSet(0, 0));
    EXPECT_FALSE(IsFlagSet(4, 3));
}

}  // namespace
