/*
 * Checks how a TXTable opens from a stored or directly given description, with the same tests run
 * on SQLite and on Firebird. A typical test makes a table on the server, edits a TTblInfo, hands
 * it over by alias or with SetTblInfo, opens the table and looks at fields, values and messages.
 * Questions to the structure check go to an XTableHooks object, which installs itself on creation
 * and restores the former one on destruction, so it has to exist before Open() is called. Messages
 * meant for the user go to ScriptedPrompts, where a test scripts the answers and then compares the
 * texts.
 */
#include "tables/xtable.h"

#include "platform/db/database.h"
#include "platform/db/param.h"
#include "platform/base/date_time.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "common/extended_tables.h"
#include "tables/xtable_hooks.h"
#include "xtable_fixture.h"

#include <QSqlQuery>

namespace {

// Runs the action and returns the message of the Exception it throws, or an empty string when it
// ends normally. An Exception with an empty message would therefore look like success, and a type
// not derived from Exception passes on to the test framework.
QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// Records what the opening asks of the structure check.
class RecordingHooks final : public XTableHooks {
public:
    // The former hooks are kept so that the destructor can put them back. Objects of this kind
    // must end in the reverse order of their creation, as nested scopes do.
    RecordingHooks() { previous_ = SetXTableHooks(this); }
    ~RecordingHooks() override { SetXTableHooks(previous_); }
    bool OfferCreate(TXTable&, const EDatabaseError& error) override
    {
        // The texts pile up for the life of the object, so a test can count the offers over
        // several openings. The false below declines to create the table, and the opening then
        // fails.
        offered << error.Message();
        return false;
    }
    bool ResolveDifferences(TXTable&, const QStringList& list) override
    {
        // The list is replaced, not extended. An opening that never gets here leaves the former
        // list in place, so a loop that reuses the object has to clear it.
        differences = list;
        return false;
    }
    void InstallErrorHandlers(TXTable&) override { ++installs; }

    QStringList offered;
    QStringList differences;
    int installs = 0;

private:
    XTableHooks* previous_ = nullptr;
};

using XTableOpen = XTableTest;
// The alias gives the shared fixture a suite name of its own; every TEST_P under that name runs
// once for each driver listed here.
INSTANTIATE_TEST_SUITE_P(Drivers, XTableOpen, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// A timestamp column is a timestamp to the structure check: a timestamp description opens on
// it and keeps the time of day; a date description over it (a table made before) opens too,
// while a timestamp described over a date column is a difference.
TEST_P(XTableOpen, ATimestampColumnIsItsOwnKindAndKeepsItsTime)
{
    // The kind and subtype go into the description, while column is the SQL type the server's
    // table really gets; opens tells whether the two may go together.
    struct Case {
        const char* name;
        int kind;
        int subtype;
        const char* column;
        bool opens;
    };
    const Case cases[] = {
        {"a timestamp", TblKind::Special, TblSubtype::TimeStamp, "TIMESTAMP", true},
        {"a date over a timestamp", TblKind::Date, 0, "TIMESTAMP", true},
        {"a timestamp over a date", TblKind::Special, TblSubtype::TimeStamp, "DATE", false},
    };
    // The time is not midnight, so a column or field that kept only the date would fail the
    // comparison at the end.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 25, 36));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives STAMPS1, STAMPS2 and STAMPS3, because the table of an earlier case still exists
        // when the next one is created.
        const QString name = QStringLiteral("STAMPS%1").arg(++n);
        // Plain SQL makes the table, not the description, so that the column type can differ from
        // what is described.
        db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, T %2)").arg(name, QLatin1String(c.column)));
        TParams p;
        p.CreateParam(ftDateTime, QStringLiteral("T"), ptInput).SetAsDateTime(FromQDateTime(moment));
        db->Execute(QStringLiteral("INSERT INTO %1 (ID, T) VALUES (1, :T)").arg(name), &p);
        TTblInfo info;
        Describe(info, name);
        AddField(info, "ID", TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
        AddField(info, "T", c.kind, 0, 0, {}, c.subtype);
        GetTblMan()->SaveTblInfo(info, false);
        // A fresh object for each case starts with an empty list of differences.
        RecordingHooks hooks;
        TXTable t;
        t.SetTblAlias(name);
        if (!c.opens) {
            // The hooks refuse to resolve the difference, so the opening must throw. One
            // mismatched column gives one entry; ID fits its description and adds none.
            EXPECT_ANY_THROW(t.Open());
            EXPECT_EQ(hooks.differences.size(), 1);
            continue;
        }
        t.Open();
        EXPECT_TRUE(hooks.differences.isEmpty()) << hooks.differences.join(u'\n').toStdString();
        // This holds for the date description too: the field takes its type from the column, so
        // the time of day is not cut off.
        EXPECT_EQ(t.FieldByName("T").DataType(), ftDateTime);
        EXPECT_EQ(t.FieldByName("T").Value().toDateTime(), moment);
    }
}

TEST_P(XTableOpen, OpensByAliasWithWhatTheDescriptionSays)
{
    MakeCards();
    RecordingHooks hooks;
    TXTable t;
    t.SetTblAlias("cards");
    // The alias was given in lower case and the description is found all the same. Comparing in
    // upper case leaves open which spelling the table keeps.
    EXPECT_EQ(t.TblAlias().toUpper(), QStringLiteral("CARDS"));
    // From here to the orders nothing has been opened yet: setting the alias alone fills in the
    // names, the table type and the orders.
    EXPECT_EQ(t.TableName, QStringLiteral("CARDS"));
    EXPECT_EQ(t.DatabaseName, QStringLiteral("XTEST"));
    EXPECT_EQ(t.TableType, ServerKind() == 0 ? ttParadox : ttDefault);
    ASSERT_EQ(t.Orders().Count(), 1);
    EXPECT_EQ(t.Orders().GetItem(0)->OrderTitle, QStringLiteral("По номеру"));
    EXPECT_TRUE(t.Orders().GetItem(0)->IsDefault);

    t.Open();
    EXPECT_EQ(t.UpdateMode, upWhereChanged);
    EXPECT_EQ(hooks.installs, 1);
    ASSERT_EQ(t.Fields().Count(), 6);
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), QStringLiteral("Станок"));
    EXPECT_FALSE(t.FieldByName("ID").Required);
    EXPECT_TRUE(t.TblInfo().Indexes.GetItem(0)->Present);
    int rows = 0;
    for (t.First(); !t.Eof(); t.Next()) ++rows;
    EXPECT_EQ(rows, 3);

    // Each field knows its description and back.
    TField& kod = t.FieldByAlias("KOD");
    // The addresses are compared, so the entry has to be the table's own and not a copy. The alias
    // is found whatever its case, and the next check gives it back as the description spells it,
    // 'Kod'.
    EXPECT_EQ(&t.GetTblField(kod), t.TblInfo().FindField("Kod"));
    EXPECT_EQ(XTableFieldAlias(t, kod), QStringLiteral("Kod"));
    EXPECT_EQ(XTableFieldName(t, "kod").toUpper(), QStringLiteral("KOD"));

    // Closing frees the fields; a new order reads the rows again over the same fields.
    t.SetIndexFieldNames("NAIM");
    EXPECT_EQ(t.Fields().Count(), 6);
    // Sorted by NAIM, 'Авто' comes before 'Здание' and 'Станок'; in the default order 'Станок' was
    // first.
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), QStringLiteral("Авто"));
    t.Close();
    EXPECT_EQ(t.Fields().Count(), 0);
    // The description outlives the fields, so its pointers to them must be reset on closing or
    // they would dangle.
    EXPECT_EQ(t.TblInfo().FindField("Kod")->Field, nullptr);
    EXPECT_NE(ErrorOf([&] { t.FieldByAlias("Kod"); }).indexOf(QStringLiteral("Нет поля с псевдонимом 'Kod'")), -1);

    // A changed description is read at the next setting of the alias.
    TTblInfo changed;
    // This is a separate copy; saving it changes what is stored, not what the open or closed table
    // already holds. Setting the same alias again is enough to read it anew.
    GetTblMan()->ReadTblInfo("CARDS", changed);
    changed.Fields.Delete(changed.Fields.IndexOfName("SUMMA"));
    GetTblMan()->SaveTblInfo(changed, false);
    t.SetTblAlias("CARDS");
    t.Open();
    EXPECT_EQ(t.Fields().Count(), 5);
    EXPECT_EQ(t.FindField("SUMMA"), nullptr);  // a column without description is not seen
    // Two calls of Open() give two installations. The change of order in between read the rows
    // again without installing the handlers a second time.
    EXPECT_EQ(hooks.installs, 2);
}

TEST_P(XTableOpen, AnEmptyAliasClearsOnlyTheNames)
{
    MakeCards();
    TXTable t;
    // A table that never had an alias refuses to open, before there is any name to report in the
    // message.
    EXPECT_EQ(ErrorOf([&] { t.Open(); }), TblString(TblMsg::NoTableAlias));
    t.SetTblAlias("CARDS");
    t.Open();
    t.SetTblAlias("");
    EXPECT_FALSE(t.Active());
    EXPECT_TRUE(t.TableName.isEmpty());
    EXPECT_TRUE(t.DatabaseName.isEmpty());
    // The last alias and its six described fields stay readable, although the table is closed and
    // has no name to open.
    EXPECT_EQ(t.TblAlias(), QStringLiteral("CARDS"));
    EXPECT_EQ(t.TblInfo().Fields.Count(), 6);
}

// Bad input leaves the table closed with the table layer's message, and keeps what it had.
TEST_P(XTableOpen, BadInputGivesTheTableLayersMessageAndLeavesTheTableClosed)
{
    MakeCards();
    RecordingHooks hooks;
    TXTable t;
    t.SetTblAlias("CARDS");

    const QString unknown = ErrorOf([&] { t.SetTblAlias("NOPE"); });
    EXPECT_NE(unknown.indexOf(QStringLiteral("Нет описания таблицы 'NOPE'")), -1) << unknown.toStdString();
    EXPECT_EQ(t.TblAlias(), QStringLiteral("CARDS"));

    // The change spoils a good description; expected is searched for anywhere in the message,
    // while differences must match exactly the list the hooks receive. An empty list means the
    // failure is not reported as a difference of structure.
    struct Case {
        const char* name;
        std::function<void(TTblInfo&)> change;
        QString expected;
        QStringList differences;
    };
    const std::vector<Case> cases = {
        {"missing table", [](TTblInfo& i) { i.PhysicalName = "GHOST"; },
         QStringLiteral("Невозможно открыть таблицу 'CARDS'.\n"), {}},
        {"field the table lacks", [](TTblInfo& i) { AddField(i, "EXTRA", 1, 5); },
         QStringLiteral("Невозможно открыть таблицу 'CARDS'.\nНеверная структура таблицы"),
         {QStringLiteral("В таблице нет поля 'EXTRA'")}},
        {"text longer than stored", [](TTblInfo& i) { i.FindFieldByName("NAIM")->Length = 21; },
         QStringLiteral("Неверная структура таблицы"), {QStringLiteral("Размер поля 'NAIM' не соответствует описанию")}},
        {"kind differs", [](TTblInfo& i) { i.FindFieldByName("NAIM")->Kind = 2; },
         QStringLiteral("Неверная структура таблицы"), {QStringLiteral("Тип поля 'NAIM' не соответствует описанию")}},
        {"missing index that is needed", [](TTblInfo& i) {
             // The index is only described, never made on the server. With NoOpenWithoutIndex set
             // its absence stops the opening, and the message names it by Caption, not by Name.
             TTblIndex* x = i.Indexes.Add();
             x->Name = "CARDS_NAIM";
             x->Key = "NAIM";
             x->Caption = "По наименованию";
             x->NoOpenWithoutIndex = true;
             i.IndexCreateMode = 0;
         },
         QStringLiteral("Отсутствует индекс \"По наименованию\"."), {}},
        {"formula that does not compile", [](TTblInfo& i) {
             // ColumnKind 1 is a calculated column. The formula ends in an operator with nothing
             // to its right, so it cannot be compiled.
             TTblField* f = AddField(i, "CALC", 0);
             f->ColumnKind = 1;
             f->Formula = "CARDS.SUMMA +";
         },
         TblString(TblMsg::BadDescription), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo info;
        // Read afresh for each case, so that the damage done by one does not carry over to the
        // next.
        GetTblMan()->ReadTblInfo("CARDS", info);
        c.change(info);
        // The description is given directly and not saved, so the stored one stays good for the
        // next reading.
        t.SetTblInfo(info);
        // Cases that fail before the comparison would otherwise still show the list of the case
        // before them.
        hooks.differences.clear();
        const QString message = ErrorOf([&] { t.Open(); });
        // The prefix carries the alias, not the physical name: it says CARDS even where the
        // description points to GHOST.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Таблица:  CARDS\n"))) << message.toStdString();
        EXPECT_NE(message.indexOf(c.expected), -1) << message.toStdString();
        EXPECT_EQ(hooks.differences, c.differences);
        EXPECT_FALSE(t.Active());
        EXPECT_EQ(t.Fields().Count(), 0);
        // An opening that fails halfway must not leave the description pointing at fields that
        // were destroyed.
        for (const auto& f : t.TblInfo().Fields) EXPECT_EQ(f->Field, nullptr);
    }
    // The offers were not cleared in the loop, so this counts all the cases: just the absent table
    // leads to an offer to create it.
    EXPECT_EQ(hooks.offered.size(), 1);

    // What a structure check accepts: a wider text, a column the description leaves out.
    TTblInfo wide;
    GetTblMan()->ReadTblInfo("CARDS", wide);
    // The length is checked in one direction: 21 was refused above as longer than the column,
    // while 5 is shorter and passes.
    wide.FindFieldByName("NAIM")->Length = 5;
    wide.Fields.Delete(wide.Fields.IndexOfName("OK"));
    t.SetTblInfo(wide);
    t.Open();
    EXPECT_EQ(t.Fields().Count(), 5);
}

// A description that a table form gave its columns (calculated with and without a formula,
// looked up, dictionary) saves as the description of the table alone: read back it is what
// was stored before, with its indexes and triggers, and the table opens with it.
TEST_P(XTableOpen, ADescriptionWithFormColumnsSavesAsTheTableAndOpens)
{
    MakeCards();
    {
        TTblInfo kinds;
        Describe(kinds, "KINDS");
        AddField(kinds, "KOD", 1, 10);
        AddField(kinds, "NAME", 1, 30);
        MakeTable(kinds, {{QStringLiteral("A"), QStringLiteral("Первый")}});
    }
    // The last argument is the column kind: 1 calculated, 2 looked up, 3 dictionary. Physical is
    // false because the table itself has no such column.
    auto formField = [](TTblInfo& i, const char* name, int kind) {
        TTblField* f = AddField(i, name, kind == 2 ? 1 : 0, 30);
        f->Physical = false;
        f->ColumnKind = kind;
        return f;
    };
    // Flattens a description into lines, so that one comparison covers names, order and number of
    // fields, indexes and triggers, and a failure shows the entry that differs. Properties not
    // written here, such as Formula, are not compared.
    auto dump = [](const TTblInfo& i) {
        QStringList lines;
        for (const auto& f : i.Fields)
            lines << f->Alias + u'|' + f->FieldName + u'|' + QString::number(f->Kind) + u'|' + QString::number(f->Length) +
                         u'|' + f->Caption;
        for (const auto& x : i.Indexes) lines << x->Name + u'|' + x->Key + u'|' + QString::number(x->Unique);
        for (const auto& t : i.Triggers) lines << t->Name + u'|' + QString::number(t->Flag1);
        return lines;
    };
    {
        // The table's own description gets a second index and a trigger first.
        TTblInfo info;
        GetTblMan()->ReadTblInfo("CARDS", info);
        TTblIndex* x = info.Indexes.Add();
        x->Name = "CARDS_NAIM";
        x->Key = "NAIM";
        x->Caption = "По наименованию";
        info.Triggers.Add()->Name = "CARDS_BI";
        info.Triggers.GetItem(0)->Flag1 = true;
        GetTblMan()->SaveTblInfo(info, false);
    }
    TTblInfo stored;
    GetTblMan()->ReadTblInfo("CARDS", stored);
    // Taken from the description as read back, not from the one just built, so that both sides of
    // the later comparison have gone through storage.
    const QStringList expected = dump(stored);

    auto lookedUp = [&](TTblInfo& i) {
        TTblField* f = formField(i, "__CALC3", 2);
        f->LookupTable = "KINDS";
        f->KeyFields = f->LookupKeyFields = "KOD";
        f->LookupResult = "NAME";
    };
    struct Case {
        const char* name;
        std::function<void(TTblInfo&)> add;
    };
    const std::vector<Case> cases = {
        {"calculated by a formula", [&](TTblInfo& i) { formField(i, "__CALC1", 1)->Formula = "CARDS.SUMMA*2"; }},
        {"calculated in code", [&](TTblInfo& i) { formField(i, "__CALC2", 1); }},
        {"looked up", lookedUp},
        {"dictionary", [&](TTblInfo& i) {
             TTblField* f = formField(i, "_DICT_4", 3);
             f->DictField = "KOD";
             f->DictText = "A\tПервый";
         }},
        {"every kind at once", [&](TTblInfo& i) {
             formField(i, "__CALC1", 1)->Formula = "CARDS.SUMMA*2";
             lookedUp(i);
             formField(i, "_DICT_4", 3)->DictField = "KOD";
             formField(i, "__CalcCondDraw", 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTblInfo info;
        // Each case starts from what the former one saved. A form column that slipped into storage
        // would show up in that case and in the ones after it.
        GetTblMan()->ReadTblInfo("CARDS", info);
        c.add(info);
        const int count = info.Fields.Count();
        GetTblMan()->SaveTblInfo(info, false);
        EXPECT_EQ(info.Fields.Count(), count);  // the description in hand keeps its form columns
        TTblInfo back;
        GetTblMan()->ReadTblInfo("CARDS", back);
        EXPECT_EQ(dump(back), expected);
        TXTable t;
        t.SetTblAlias("CARDS");
        // Comparing the message with an empty string, and not merely expecting no exception,
        // prints the reason when the opening fails.
        EXPECT_EQ(ErrorOf([&] { t.Open(); }), QString());
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(t.Fields().Count(), 6);
    }
}

// Keys kept as BIGINT or NUMERIC(18,0) are whole numbers of a number description.
TEST_P(XTableOpen, BigIntegerColumnsMatchANumberDescription)
{
    {
        // A plain TTable makes the columns from field types, so the storage is chosen
        // independently of the description saved below.
        TTable t;
        t.DatabaseName = "XTEST";
        t.TableName = "BIGKEYS";
        t.FieldDefs().Add("ID", ftLargeint);
        t.FieldDefs().Add("NUM", ftBCD, 18).Precision = 0;
        t.CreateTable();
        t.Open();
        t.Append();
        // Nine billion is above 2147483647, the largest signed 32-bit number, so a value passed
        // through a 32-bit integer on the way would come back changed. The next value is larger
        // still.
        t.Fields()[0].SetValue(QVariant(qint64(9000000000)));
        t.Fields()[1].SetValue(QVariant(qint64(123456789012)));
        t.Post();
        t.Close();
    }
    TTblInfo info;
    Describe(info, "BIGKEYS");
    AddField(info, "ID", 0, 18, 0, {}, 11);
    AddField(info, "NUM", 0, 18);
    GetTblMan()->SaveTblInfo(info, false);
    // No answers are scripted: the object is here to catch messages, and the test expects none.
    ScriptedPrompts prompts;
    TXTable t;
    t.SetTblAlias("BIGKEYS");
    t.Open();
    EXPECT_EQ(t.FieldByAlias("ID").Value().toLongLong(), 9000000000LL);
    EXPECT_EQ(t.FieldByAlias("NUM").Value().toLongLong(), 123456789012LL);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
}

TEST_P(XTableOpen, AGuidFieldIsAStoredTextOnEveryServer)
{
    TTblInfo info;
    Describe(info, "GUIDS");
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "G", 4, 0, 0, {}, 136);
    MakeTable(info, {{1, QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")}});
    TXTable t;
    t.SetTblAlias("GUIDS");
    t.Open();
    // The text has to come back exactly as stored: 36 characters, upper case, without braces.
    EXPECT_EQ(t.FieldByAlias("G").AsString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

using XTableColumns = XTableTest;
INSTANTIATE_TEST_SUITE_P(Drivers, XTableColumns, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// The columns a table form adds: formulas, dictionary texts and look-ups into another table.
TEST_P(XTableColumns, CalculatedLookedUpAndDictionaryColumnsFollowEveryRecord)
{
    MakeCards();
    TTblInfo deps;
    Describe(deps, "DEPS");
    AddField(deps, "KOD", 1, 10);
    AddField(deps, "NAME", 1, 30);
    AddField(deps, "RATE", 0, 10, 2);
    // Only the keys A and B exist here. The third card's key matches neither, which gives the
    // empty look-up row expected below.
    MakeTable(deps, {{QStringLiteral("A"), QStringLiteral("Цех"), 1.5}, {QStringLiteral("B"), QStringLiteral("Склад"), 2.0}});

    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    // Adds a column that is not in the table: columnKind tells how its value is made, kind what
    // type the value has.
    auto column = [&](const char* name, int columnKind, int kind, int length = 0) {
        TTblField* f = AddField(info, name, kind, length);
        f->ColumnKind = columnKind;
        f->Physical = false;
        return f;
    };
    column("DOUBLE", 1, 0)->Formula = "CARDS.SUMMA * 2";
    column("TITLE", 1, 1, 40)->Formula = "CARDS.NAIM + '!'";
    // A formula of blanks counts as none: the field is made but stays null on all records.
    column("BLANK", 1, 0)->Formula = "   ";
    TTblField* dict = column("KODNAME", 3, 1, 20);
    dict->DictField = "KOD";
    // Each line holds a key, a tab and the text for it, so KOD 'A' shows 'Первый' and 'B' shows
    // 'Второй'. A key without a line gives an empty text.
    dict->DictText = "A\tПервый\nB\tВторой";
    for (const char* result : {"NAME", "RATE"}) {
        // Comparing with a QString compares the characters; two char pointers would compare
        // addresses. DEPRATE is described with the same kind as DEPNAME, though RATE is a number,
        // and still reads back as 1.5.
        TTblField* f = column(result == QStringLiteral("NAME") ? "DEPNAME" : "DEPRATE", 2, 1);
        f->LookupTable = "DEPS";
        f->KeyFields = "kod";  // matched in upper case when not found as written
        f->LookupKeyFields = "KOD";
        f->LookupResult = result;
    }

    ScriptedPrompts prompts;
    TXTable t;
    t.SetTblInfo(info);
    t.Open();
    EXPECT_EQ(t.CalcList().size(), 3u);  // the blank formula is not calculated
    // A null depName stands for a look-up that found nothing; depRate is then not compared.
    struct Row {
        double doubled;
        const char* title;
        const char* kodName;
        QVariant depName;
        QVariant depRate;
    };
    // The rows stand in the table's default order. For the first card SUMMA is 100.5, and 100.5 *
    // 2 gives 201.
    const std::vector<Row> expected = {
        {201.0, "Станок!", "Первый", QStringLiteral("Цех"), 1.5},
        {4000.0, "Здание!", "Второй", QStringLiteral("Склад"), 2.0},
        {60.5, "Авто!", "", QVariant(), QVariant()},
    };
    t.First();
    for (const Row& r : expected) {
        SCOPED_TRACE(r.title);
        // Stops the test if there are fewer rows than expected; otherwise the checks below would
        // read past the end.
        ASSERT_FALSE(t.Eof());
        EXPECT_DOUBLE_EQ(t.FieldByName("DOUBLE").AsFloat(), r.doubled);
        EXPECT_EQ(t.FieldByName("TITLE").AsString(), QString::fromUtf8(r.title));
        EXPECT_EQ(t.FieldByName("KODNAME").AsString(), QString::fromUtf8(r.kodName));
        EXPECT_EQ(t.FieldByName("DEPNAME").IsNull(), r.depName.isNull());
        if (!r.depName.isNull()) {
            EXPECT_EQ(t.FieldByName("DEPNAME").AsString(), r.depName.toString());
            EXPECT_DOUBLE_EQ(t.FieldByName("DEPRATE").AsFloat(), r.depRate.toDouble());
        }
        EXPECT_TRUE(t.FieldByName("BLANK").IsNull());
        t.Next();
    }
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("|").toStdString();
    // A changed key is looked up again.
    t.First();
    t.Edit();
    // The first card goes from A to B. Both the dictionary text and the look-up must follow right
    // after Post, without a new opening.
    t.FieldByName("KOD").SetAsString("B");
    t.Post();
    EXPECT_EQ(t.FieldByName("KODNAME").AsString(), QStringLiteral("Второй"));
    EXPECT_EQ(t.FieldByName("DEPNAME").AsString(), QStringLiteral("Склад"));
    t.Close();
    EXPECT_EQ(t.CalcList().size(), 0u);
}

TEST_P(XTableColumns, ColumnsThatCannotBeMadeAreLeftOutWithOneMessageEach)
{
    MakeCards();
    TTblInfo deps;
    Describe(deps, "DEPS");
    AddField(deps, "KOD", 1, 10);
    MakeTable(deps, {{QStringLiteral("A")}});
    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    // A number column whose formula yields a text: it compiles, but the type of the result does
    // not fit.
    TTblField* wrongType = AddField(info, "WRONG", 0);
    wrongType->ColumnKind = 1;
    wrongType->Formula = "CARDS.NAIM";
    TTblField* noResult = AddField(info, "NORES", 1, 10);
    noResult->ColumnKind = 2;
    noResult->LookupTable = "DEPS";
    noResult->KeyFields = noResult->LookupKeyFields = "KOD";
    // DEPS has KOD as its single field, so there is nothing to take the result from.
    noResult->LookupResult = "MISSING";

    ScriptedPrompts prompts;
    // The order matters: the look-up complains first and the formula second, and the check on the
    // first text below relies on it.
    prompts.Answer(mrOk, "MISSING").Answer(mrOk, "Неверный тип выражения:\n'CARDS.NAIM'");
    TXTable t;
    t.SetTblInfo(info);
    t.Open();
    EXPECT_EQ(t.FindField("NORES"), nullptr);
    // The two failures end differently: the look-up gets no field at all, while the wrong formula
    // keeps its field, which is null on all records.
    for (t.First(); !t.Eof(); t.Next()) EXPECT_TRUE(t.FieldByName("WRONG").IsNull());
    EXPECT_TRUE(prompts.AllAnswered());
    // Still two after a pass over all the records, so the wrong formula is reported once and not
    // once per record.
    EXPECT_EQ(prompts.Texts().size(), 2) << prompts.Texts().join("|").toStdString();
    const QString lookupText = prompts.Texts().value(0);
    EXPECT_NE(lookupText.indexOf(QStringLiteral("В справочной таблице 'DEPS'\nотсутствует в поле результата 'MISSING'")), -1)
        << lookupText.toStdString();
}

// What an SQL look-up names comes from the dictionary and passes the identifier rule: a
// key field the reference table lacks, or a name that is no identifier, leaves the column
// out or empty with its message, and nothing reaches the server.
TEST_P(XTableColumns, SqlLookUpsNameOnlyDescribedFieldsAndSoundIdentifiers)
{
    MakeCards();
    TTblInfo deps;
    Describe(deps, "DEPS");
    AddField(deps, "KOD", 1, 10);
    AddField(deps, "NAME", 1, 30);
    MakeTable(deps, {{QStringLiteral("A"), QStringLiteral("Цех")}});
    TTblInfo evil;
    Describe(evil, "EVIL");
    // This physical name is no identifier. Only the description is saved; no table is made for it.
    evil.PhysicalName = "DEPS; DELETE FROM CARDS";
    AddField(evil, "KOD", 1, 10);
    AddField(evil, "NAME", 1, 30);
    GetTblMan()->SaveTblInfo(evil, false);

    // fieldMade is 1 when the column must exist, 0 when it must not, and -1 when that depends on
    // the server and is not checked.
    struct Case {
        const char* table;
        const char* theirKey;
        const char* message;  // empty: the look-up works
        int fieldMade;  // -1: the look-up is local on this server, and left out
    };
    const Case cases[] = {
        {"DEPS", "kod", "", 1},
        {"DEPS", "NOKEY", "В таблице справочника 'DEPS' нет поля для поиска: 'NOKEY'", 0},
        {"EVIL", "KOD", "Недопустимое имя 'DEPS; DELETE FROM CARDS' в SQL-запросе", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + std::string(" ") + c.theirKey);
        TTblInfo info;
        GetTblMan()->ReadTblInfo("CARDS", info);
        TTblField* f = AddField(info, "DEPNAME", 1, 30);
        f->ColumnKind = 2;
        f->Physical = false;
        f->LookupTable = c.table;
        f->KeyFields = "KOD";
        f->LookupKeyFields = c.theirKey;
        f->LookupResult = "NAME";
        ScriptedPrompts prompts;
        // The first character tells an empty message from a real one. Where none is expected, no
        // answer is scripted and the count below must be 0.
        if (*c.message) prompts.Answer(mrOk, QString::fromUtf8(c.message));
        TXTable t;
        t.SetTblInfo(info);
        t.Open();
        if (c.fieldMade >= 0) EXPECT_EQ(t.FindField("DEPNAME") != nullptr, c.fieldMade == 1);
        // A column that was made shows the looked-up text, or stays empty when a message was due.
        if (t.FindField("DEPNAME")) EXPECT_EQ(t.FieldByName("DEPNAME").AsString(), *c.message ? QString() : QStringLiteral("Цех"));
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.Texts().size(), *c.message ? 1 : 0) << prompts.Texts().join("|").toStdString();
        t.Close();
    }
    // Counted through a plain TTable, apart from the look-ups. All three cards still being there
    // shows that the DELETE inside the physical name was never run.
    TTable cards;
    cards.DatabaseName = "XTEST";
    cards.TableName = "CARDS";
    cards.Open();
    EXPECT_EQ(cards.RecordCount(), 3);
}

using XTableAccess = XTableTest;
INSTANTIATE_TEST_SUITE_P(Drivers, XTableAccess, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTableAccess, FieldsReachedByAliasElementAndBackWithTheTableLayersErrors)
{
    MakeCards();
    // Two tables on one description have fields of the same names but separate field objects.
    TXTable t, other;
    t.SetTblAlias("CARDS");
    other.SetTblAlias("CARDS");
    t.Open();
    other.Open();

    // The other table's NAIM is refused although this table has a field of that name: a field is
    // recognised by its object, not by its name.
    const QString foreign = ErrorOf([&] { t.GetTblField(other.FieldByName("NAIM")); });
    EXPECT_EQ(foreign, AddTableToMessage("CARDS", QStringLiteral("В описании таблицы нет поля 'NAIM'")));
    EXPECT_EQ(ErrorOf([&] { t.FieldByAlias("NOSUCH"); }),
              AddTableToMessage("CARDS", QStringLiteral("Нет поля с псевдонимом 'NOSUCH'")));

    ScriptedPrompts prompts;
    // The part after '@' is taken as the alias, in any case. The part before it need not be the
    // table's alias: 'doc' is accepted on CARDS.
    EXPECT_EQ(t.FieldByArrayElement("doc@kod", TXTable::erRaise), &t.FieldByName("KOD"));
    const QString missing =
        AddTableToMessage("CARDS", QStringLiteral("Нет поля таблицы, соответствующего\nэлементу массива с именем 'DOC@X'"));
    // The three modes differ only in how they report: erSilent returns null without a word,
    // erWarning returns null after a prompt, and erRaise throws the same text.
    EXPECT_EQ(t.FieldByArrayElement("DOC@X", TXTable::erSilent), nullptr);
    EXPECT_TRUE(prompts.Texts().isEmpty());
    prompts.Answer(mrOk, "DOC@X");
    EXPECT_EQ(t.FieldByArrayElement("DOC@X", TXTable::erWarning), nullptr);
    EXPECT_EQ(prompts.Texts(), QStringList{missing});
    // EXTableError has to be caught before Exception; with the handlers the other way round the
    // test could not tell the two apart.
    try {
        t.FieldByArrayElement("DOC@X", TXTable::erRaise);
        ADD_FAILURE() << "no exception";
    } catch (const EXTableError&) {
        ADD_FAILURE() << "a plain exception is expected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), missing);
    }
}

TEST_P(XTableAccess, ValueCopiedFromThePriorRecord)
{
    MakeCards();
    ScriptedPrompts prompts;
    TXTable t;
    t.SetTblAlias("CARDS");
    t.Open();
    TField& naim = t.FieldByName("NAIM");

    // On the first record there is nothing before: the edit it began is given up.
    t.First();
    TXTable::CopyFieldFromPriorRecord(t, naim);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(naim.AsString(), QStringLiteral("Станок"));

    t.Next();
    TXTable::CopyFieldFromPriorRecord(t, naim);
    // On success the record is left in edit state with the copied value, 'Станок' in place of
    // 'Здание'. Posting or cancelling is up to the caller.
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_EQ(naim.AsString(), QStringLiteral("Станок"));
    t.Cancel();

    // A new record takes the value of the table's last one.
    t.Append();
    TXTable::CopyFieldFromPriorRecord(t, naim);
    EXPECT_EQ(naim.AsString(), QStringLiteral("Авто"));
    t.Cancel();
}

}  // namespace

namespace {

TEST_P(XTableAccess, CommonServicesReachTheFieldsByAlias)
{
    MakeCards();
    InstallExtendedTables();
    TXTable t;
    t.SetTblAlias("CARDS");
    t.Open();
    EXPECT_EQ(&GetExtendedTables().FieldByAlias(t, "kod"), &t.FieldByName("KOD"));
    // An unknown alias raises EXTableError here, unlike FieldByArrayElement, whose exception is a
    // plain one.
    EXPECT_THROW(GetExtendedTables().FieldByAlias(t, "NOSUCH"), EXTableError);
    // The installed services are shared by the whole program, so they are taken out again before
    // other tests run.
    SetExtendedTables(nullptr);
}

}  // namespace

namespace {

// What the structure check will do: make a missing table, change one that differs.
class MendingHooks final : public XTableHooks {
public:
    // The database is held by reference and must outlive this object.
    explicit MendingHooks(TDatabase& db) : db_(db) { previous_ = SetXTableHooks(this); }
    ~MendingHooks() override { SetXTableHooks(previous_); }
    bool OfferCreate(TXTable& table, const EDatabaseError&) override
    {
        // Makes the table under the names the failed opening used, with columns filled from its
        // description. Returning true lets the opening go on with the new table.
        TTable t;
        t.DatabaseName = table.DatabaseName;
        t.TableName = table.TableName;
        table.TblInfo().FillFieldDefs(t.FieldDefs());
        t.CreateTable();
        ++created;
        return true;
    }
    bool ResolveDifferences(TXTable& table, const QStringList& list) override
    {
        differences = list;
        // The column is fixed, not worked out from the list: it fits the one difference the test
        // below sets up, EXTRA as a text of length 5.
        db_.Execute("ALTER TABLE " + table.TableName + " ADD EXTRA VARCHAR(5)");
        return true;
    }

    int created = 0;
    QStringList differences;

private:
    TDatabase& db_;
    XTableHooks* previous_ = nullptr;
};

TEST_P(XTableOpen, AMissingOrDifferentTableMendedByTheStructureCheckOpens)
{
    MakeCards();
    MendingHooks hooks(*db);
    TXTable t;
    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    // The alias remains CARDS while the physical name points to a table that does not exist yet.
    info.PhysicalName = "NEWCARDS";
    t.SetTblInfo(info);
    t.Open();
    EXPECT_EQ(hooks.created, 1);
    // CARDS has three rows, so an empty table shows that the newly made one was opened.
    EXPECT_TRUE(t.IsEmpty());
    t.Close();

    // The description still names NEWCARDS, so it is that table the hooks alter, not CARDS.
    AddField(info, "EXTRA", 1, 5);
    t.SetTblInfo(info);
    t.Open();
    EXPECT_EQ(hooks.differences, QStringList{QStringLiteral("В таблице нет поля 'EXTRA'")});
    EXPECT_NE(t.FindField("EXTRA"), nullptr);
}

// Showing the first rows of a large table reads no more of it than they need.
TEST_P(XTableOpen, TheFirstRowsDoNotReadTheWholeTable)
{
    TTblInfo info;
    Describe(info, "MANY");
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "NAIM", 1, 20);
    MakeTable(info, {});
    constexpr int kRows = 20000;
    // One transaction around all the inserts spares a commit for each of the 20000 rows.
    db->StartTransaction();
    QSqlQuery q(db->Handle());
    q.prepare("INSERT INTO MANY (ID, NAIM) VALUES (?, ?)");
    for (int i = 0; i < kRows; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QString::number(i));
        ASSERT_TRUE(q.exec());
    }
    db->Commit();

    TXTable t;
    t.SetTblAlias("MANY");
    t.Open();
    // The opening stands on ID 0, so fifty steps lead to ID 50.
    for (int i = 0; i < 50 && !t.Eof(); ++i) t.Next();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 50);
    // The bound is loose on purpose of the check: it fails only when all 20000 rows were fetched,
    // and sets no exact size for a portion.
    EXPECT_LT(t.RecordsFetched(), kRows);
}

}  // namespace

namespace {

TEST_P(XTableColumns, FieldsAskingForTheFormsHandlersGetThem)
{
    MakeCards();
    TTblInfo info;
    GetTblMan()->ReadTblInfo("CARDS", info);
    // Mark 0 asks for the form's validation handler and mark 1 for its change handler; DATA gets
    // neither.
    info.FindFieldByName("NAIM")->HandlerMarks[0] = true;
    info.FindFieldByName("KOD")->HandlerMarks[1] = true;
    info.FindFieldByName("SUMMA")->NotNull = true;
    QStringList seen;
    TXTable t;
    t.FOnFieldValidate = [&](TField& f) { seen << "valid " + f.FieldName(); };
    t.FOnFieldChange = [&](TField& f) { seen << "change " + f.FieldName(); };
    t.SetTblInfo(info);
    t.Open();
    // SUMMA has no mark: NotNull alone is enough to give it a validation handler.
    EXPECT_TRUE(static_cast<bool>(t.FieldByName("SUMMA").OnValidate));  // the table's own checks
    EXPECT_FALSE(static_cast<bool>(t.FieldByName("DATA").OnValidate));
    t.Edit();
    t.FieldByName("NAIM").SetAsString("Новое");
    t.FieldByName("KOD").SetAsString("B");
    t.FieldByName("DATA").SetAsDate(QDate(2024, 2, 1));
    t.Cancel();
    // Each marked field calls just the handler it asked for, and DATA is silent. The edit was
    // cancelled, so the calls came from setting the values, not from posting.
    EXPECT_EQ(seen, (QStringList{"valid NAIM", "change KOD"}));
}

}  // namespace
