// The journal unit's shared items: its parameters read in one read with the package's own
// record of a parameter winning, the one reading of the posting-date warnings, the analytic
// kind of an analytic code, and the text form of an analytic code held in a field.

#include "accounting/anal_kind_info.h"
#include "accounting/journal_params.h"

#include "doc_types_fixture.h"
#include "support/memory_data_set.h"

#include <gtest/gtest.h>

namespace {

using W = TDateWarn;

// The first character decides the first level: '1' gives Choice, '2' gives Forbid, and '0' or
// nothing gives Confirm. The second differs in its fallback, where '0' or nothing gives None. So
// "21" reads as {Forbid, Choice}, and "1" reads like "10", as {Choice, None}.
TEST(JournalUnit, DatesWarnLevelsReadBothCharacters)
{
    struct Case {
        QString value;
        TDatesWarnLevels levels;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("11"), {W::Choice, W::Choice}},  {QStringLiteral("21"), {W::Forbid, W::Choice}},
        {QStringLiteral("01"), {W::Confirm, W::Choice}}, {QStringLiteral("10"), {W::Choice, W::None}},
        {QStringLiteral("12"), {W::Choice, W::Forbid}}, {QStringLiteral("00"), {W::Confirm, W::None}},
        {QString(), {W::Confirm, W::None}},              {QStringLiteral("1"), {W::Choice, W::None}},
        {QStringLiteral("22"), {W::Forbid, W::Forbid}},  {QStringLiteral("02"), {W::Confirm, W::Forbid}},
    };
    for (const Case& c : cases) EXPECT_EQ(DatesWarnLevels(c.value), c.levels) << c.value.toStdString();
}

// The result for a failed read is not the one for an empty value: an empty string gives {Confirm,
// None}, a failed read gives {Choice, Choice}.
TEST(JournalUnit, AnUnreadableDatesWarnAsksBothQuestions)
{
    // A parameter database that is not loaded cannot be read.
    TConfigDB unloaded;
    TConfigDB* previous = SetConfigDB(&unloaded);
    EXPECT_EQ(DatesWarnLevels(), (TDatesWarnLevels{W::Choice, W::Choice}));
    // The unloaded database lives on this test's stack, so the earlier one must be put back before
    // the test returns. The check above is an EXPECT, which carries on after a failure, so this
    // line is still reached.
    SetConfigDB(previous);
}

// The package's definitions of the two parameters that the journal shares with it.
class PackageDefs final : public CfgDBDefinitions {
public:
    // Answers for one code, in any letter case, and returns false for the rest, which leaves d
    // untouched for them.
    bool DescribeCode(const QString& code, TDescript& d) override
    {
        if (code.compare(QStringLiteral("cfg_dates_warn"), Qt::CaseInsensitive) != 0) return false;
        d.Name = QStringLiteral("cfg_dates_warn");
        d.Caption = QStringLiteral("Уровень контроля за датой проводки: ранее,позже");
        d.Type = ckString;
        d.Private = true;
        // Differs from the "11" that the journal reads without the package, so the value read
        // shows which record supplied it.
        d.DefaultText = QStringLiteral("21");
        return true;
    }
    QStringList DescribedCodes() override { return {QStringLiteral("cfg_dates_warn")}; }
};

using JournalParams = DocTypesTest;

// Three reads in a row: first the defaults, then stored rows, then a package definition placed
// over the journal's own. The order matters, because "11" is expected only while cfg->Def does not
// yet describe the parameter.
TEST_P(JournalParams, TheTenAreReadTogetherAndTheRegisteredRecordWins)
{
    ReadJournalParams();
    EXPECT_EQ(JournalInt(TJournalParam::NXoz), 0);
    EXPECT_EQ(JournalText(TJournalParam::DatesWarn), QStringLiteral("11"));
    EXPECT_EQ(JournalInt(TJournalParam::DateFill), 1);
    EXPECT_TRUE(JournalParam(TJournalParam::SQLReadOnly).Value.AsBool());
    EXPECT_EQ(JournalInt(TJournalParam::FRDialog), 1);
    EXPECT_EQ(JournalInt(TJournalParam::FRAnals), 1);
    EXPECT_EQ(JournalInt(TJournalParam::FillRec), 0);

    // Values of this operator and of everybody, read again in the next read.
    AddRow(QStringLiteral("cfg_nxoz"), user.code, {}, {}, QStringLiteral("41"));
    // Another operator's row for the same parameter. The read must return 41 and not 99, so rows
    // are chosen by operator and not just by code.
    AddRow(QStringLiteral("cfg_nxoz"), QStringLiteral("PETROV"), {}, {}, QStringLiteral("99"));
    // An empty operator code makes the row apply to everybody, so it is found although this
    // operator has no row of his own.
    AddRow(QStringLiteral("kfg_val_gx"), QString(), {}, {}, QStringLiteral("USD"));
    cfg->IncConfigChangeCount();
    ReadJournalParams();
    EXPECT_EQ(JournalInt(TJournalParam::NXoz), 41);
    EXPECT_EQ(JournalText(TJournalParam::ValGx), QStringLiteral("USD"));

    // A parameter the package describes is read through the package's record and default.
    PackageDefs defs;
    cfg->Def = &defs;
    ReadJournalParams();
    EXPECT_EQ(JournalText(TJournalParam::DatesWarn), QStringLiteral("21"));
    EXPECT_EQ(JournalParam(TJournalParam::DatesWarn).Caption,
              QStringLiteral("Уровень контроля за датой проводки: ранее,позже"));
    EXPECT_EQ(DatesWarnLevels(), (TDatesWarnLevels{W::Forbid, W::Choice}));
    // Compares addresses, not contents: the database and the journal must share one record, so a
    // copy with equal fields would fail.
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("cfg_dates_warn"), 0), &JournalParam(TJournalParam::DatesWarn));
    // cfg holds a plain pointer to defs, which is destroyed when this body ends, before the
    // fixture is torn down.
    cfg->Def = nullptr;
}

// The analytic dictionary as a test's table of kinds, noting every code it is asked.
struct Dictionary {
    Dictionary()
    {
        previous = SetAccountAnalDescSource([this](const QString& code, TAncdInfo& info) {
            // Noted before the code is checked, so codes that the dictionary does not know are
            // recorded too.
            asked << code;
            if (code != QStringLiteral("Пар")) return false;
            info.Code = code;
            info.Name = QStringLiteral("Партнер из справочника");
            info.Alignment = 2;
            return true;
        });
    }
    ~Dictionary() { SetAccountAnalDescSource(std::move(previous)); }
    QStringList asked;
    TAccountAnalDescSource previous;
};

// Built-in kinds match exactly, including case and spaces: "пар" is built in, while "Пар" and "пар
// " go on to the dictionary. A number is taken as a document type, even with spaces around it as
// in " 12 ". A number with no such type still succeeds under a made-up name, whereas "12a" is no
// number and fails if the dictionary does not know it.
TEST_P(JournalParams, AnalyticCodesResolveToBuiltInKindsDocumentTypesOrTheDictionary)
{
    MakeSprDok({{12, QStringLiteral("Счет-фактура выданный (по реализации)"), QStringLiteral("SF_TF"), QVariant(),
                 QVariant(), 0, QVariant(), QVariant(), QVariant()}});
    Dictionary dictionary;
    struct Case {
        QString code;
        bool known;
        QString name, caption, table;
        int alignment;
        QString message;  // the box shown, if any
    };
    const std::vector<Case> cases = {
        {QStringLiteral("пар"), true, QStringLiteral("Партнер"), QStringLiteral("Партнер"), QStringLiteral("PL_TR"), 1, {}},
        {QStringLiteral("таб"), true, QStringLiteral("Табельный номер"), QStringLiteral("Табельный;номер"),
         QStringLiteral("KADRY"), 2, {}},
        {QStringLiteral("дог"), true, QStringLiteral("Договор"), QStringLiteral("Договор"), QStringLiteral("N_DOG_M"), 0, {}},
        {QStringLiteral("отд"), true, QStringLiteral("Код отдела"), QStringLiteral("Код;отдела"), QStringLiteral("OTDEL"), 0, {}},
        {QStringLiteral(" 12 "), true, QStringLiteral("Счет-фактура выданный (по реализации)"),
         QStringLiteral("Счет-фактура;выданный"), QStringLiteral("SF_TF"), 0, {}},
        {QStringLiteral("13"), true, QStringLiteral("Документ типа 13"), QStringLiteral("Документ;типа 13"), QString(), 0,
         QStringLiteral("Неверный тип документа: 13")},
        // Type 0 would ask for a choice: it is no type, and nothing is read.
        {QStringLiteral("0"), true, QStringLiteral("Документ типа 0"), QStringLiteral("Документ;типа 0"), QString(), 0, {}},
        {QStringLiteral("Пар"), true, QStringLiteral("Партнер из справочника"), QString(), QString(), 2, {}},
        {QStringLiteral("12a"), false, QStringLiteral("untouched"), QString(), QString(), 0, {}},
        {QStringLiteral("пар "), false, QStringLiteral("untouched"), QString(), QString(), 0, {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so Texts() holds just the boxes this code raised. An answer is
        // queued only where a box is expected.
        ScriptedPrompts local;
        if (!c.message.isEmpty()) local.Answer(mrOk);
        TAncdInfo info;
        // A marker that shows a failed lookup leaves the caller's record as it was.
        info.Name = QStringLiteral("untouched");
        EXPECT_EQ(FillAnalKindInfo(c.code, info), c.known) << c.code.toStdString();
        EXPECT_EQ(info.Name.trimmed(), c.name) << c.code.toStdString();
        EXPECT_EQ(info.Caption, c.caption) << c.code.toStdString();
        EXPECT_EQ(info.Table.trimmed(), c.table) << c.code.toStdString();
        EXPECT_EQ(info.Alignment, c.alignment) << c.code.toStdString();
        // The code is kept as it was given, so " 12 " keeps its spaces although it was read as the
        // number 12.
        if (c.known) EXPECT_EQ(info.Code, c.code);
        EXPECT_EQ(local.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.code.toStdString();
    }
    // Pins the order of lookup as well: built-in codes and numbers, even the missing type 13,
    // never reach the dictionary.
    EXPECT_EQ(dictionary.asked, (QStringList{QStringLiteral("Пар"), QStringLiteral("12a"), QStringLiteral("пар ")}));
}

// Runs each JournalParams test once on SQLite and once on Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, JournalParams, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Strings come back unchanged, spaces included. Integer keys are right-aligned to 12 characters,
// so 42 gets ten leading spaces and 1234567 gets five. The zero key counts as produced but gives
// empty text. When the result is false, the caller's text is not changed.
TEST(JournalUnit, DescribedFieldsGiveTheTextOfAnalyticCodes)
{
    // The values are matched to the fields by position, so the definitions below must follow the
    // same order.
    MemoryDataSet ds({{QString("  A1 "), 42, 0, 1234567, QDate(2024, 1, 1), 7}});
    ds.FieldDefs().Add("S", ftString, 10);
    ds.FieldDefs().Add("I", ftInteger);
    ds.FieldDefs().Add("Z", ftInteger);
    ds.FieldDefs().Add("B", ftInteger);
    ds.FieldDefs().Add("D", ftDate);
    ds.FieldDefs().Add("N", ftInteger);
    ds.Open();
    struct Case {
        int column;
        int kind, subtype;
        bool produced;
        QString text;
    };
    const std::vector<Case> cases = {
        {0, 1, 0, true, QStringLiteral("  A1 ")},
        {1, 0, 1, true, QStringLiteral("          42")},
        {1, 0, 11, true, QStringLiteral("          42")},
        {2, 0, 12, true, QString()},
        {3, 0, 15, true, QStringLiteral("     1234567")},
        {1, 0, 13, true, QStringLiteral("          42")},
        {5, 0, 0, false, QStringLiteral("kept")},   // a number that is no integer key
        {5, 0, 2, false, QStringLiteral("kept")},
        {4, 2, 0, false, QStringLiteral("kept")},   // a date
    };
    for (const Case& c : cases) {
        TTblField field;
        field.Kind = quint8(c.kind);
        field.SubType = quint8(c.subtype);
        field.Field = &ds.Fields()[c.column];
        QString text = QStringLiteral("kept");
        EXPECT_EQ(DescFieldText(field, text), c.produced) << c.column << " " << c.subtype;
        EXPECT_EQ(text, c.text) << c.column << " " << c.subtype;
    }
    // Kind 1 gives text when a field is bound, so the false result here comes from the missing
    // Field alone.
    TTblField unbound;
    unbound.Kind = 1;
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(DescFieldText(unbound, text));
    EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST(JournalUnit, TheListOfKindsOwnsItsKinds)
{
    // Static because a local struct cannot use an automatic variable of the enclosing function.
    static int destroyed = 0;
    struct Counted : TAncdInfo {
        // The override compiles only while the base destructor is virtual, which is what lets the
        // list delete a Counted through a TAncdInfo pointer.
        ~Counted() override { ++destroyed; }
    };
    {
        TAncdInfos list;
        list.AddObject(QStringLiteral("1"), static_cast<TAncdInfo*>(new Counted));
        list.AddObject(QStringLiteral("2"), static_cast<TAncdInfo*>(new Counted));
        // The list owns this entry as well, so the pointer is used only inside the block.
        TAncdInfo* empty = list.AddEmpty();
        EXPECT_EQ(list.Info(2), empty);
        EXPECT_TRUE(empty->Code.isEmpty());
        EXPECT_EQ(empty->Alignment, 0);
    }
    // Two, although the list held three entries: the one from AddEmpty is not a Counted and does
    // not add to the count.
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
