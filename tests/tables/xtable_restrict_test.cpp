// Key restrictions and sort orders of an extended table on each server: the ranges on the
// index, the same restrictions as SQL texts and in the bound form, the refusals, the index
// of an order by name and the orders kept in a settings store.

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "commondb/key_ranges.h"
#include "commondb/xtable_restriction.h"
#include "config/config_base.h"
#include "tables/restrict_info.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "support/error_text.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs key restrictions and sort orders through a real table in the test database, once for each
// driver named in the suite. MakeDocs creates and fills DOCS and must run before OpenDocs, which
// opens it through the shared member t. Keys then builds a restriction, t applies it, and Nums
// reads back the visible rows while CountWhere asks the server separately, so that range and SQL
// text can be compared. Some tests also change process-wide hooks or the table's description, and
// put those back where later steps depend on them.
class XTableRestrict : public XTableTest {
protected:
    // DOCS: NUM (primary), REG and NOM (index DOCS_REG), DT (index DOCS_DT), NAIM.
    void MakeDocs()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("DOCS"));
        AddField(info, "NUM", 0, 0, 0, {}, 11);
        AddField(info, "REG", 1, 5);
        AddField(info, "NOM", 1, 10);
        AddField(info, "DT", 2);
        AddField(info, "NAIM", 1, 20);
        AddIndex(info, "DOCS_PK", "По номеру", "NUM", true);
        // This key has a blank after the semicolon and the DOCS_ALL key has none; the cases on REG
        // and NOM expect both spellings to be split into fields correctly.
        AddIndex(info, "DOCS_REG", "По регистру", "REG; NOM", false);
        AddIndex(info, "DOCS_DT", "По дате", "DT", false);
        AddIndex(info, "DOCS_ALL", "По всем ключам", "REG;NOM;DT;NUM", false);
        // Rows 1 to 3 share REG "A" with different NOM values, and rows 1 and 2 also share a date.
        // Row 4 has no date. Rows 5 to 7 carry the awkward keys: an underscore, an apostrophe and
        // a single blank. The expected lists in the tests are NUM values from this set, so a
        // changed row changes them too.
        MakeTable(info, {{1, "A", "X1", QDate(2024, 1, 5), "один"},
                         {2, "A", "X2", QDate(2024, 1, 5), "два"},
                         {3, "A", "Y1", QDate(2024, 2, 1), "три"},
                         {4, "B", "X1", QVariant(), "четыре"},
                         {5, "A_", "Z", QDate(2023, 5, 5), "пять"},
                         {6, "O'N", "Q", QDate(2023, 5, 6), "шесть"},
                         {7, " ", "W", QDate(2023, 5, 7), "семь"}});
    }
    static void AddIndex(TTblInfo& info, const char* name, const char* caption, const char* key, bool primary)
    {
        TTblIndex* index = info.Indexes.Add();
        index->Name = name;
        index->Caption = QString::fromUtf8(caption);
        index->Key = key;
        index->Primary = index->Unique = primary;
    }
    void OpenDocs()
    {
        t.SetTblAlias("DOCS");
        t.Open();
    }
    // Pairs fields and values by position. Fewer values than fields leaves the trailing fields
    // free, and more values than fields is accepted here, which the refusal test uses. With prefix
    // set, the last value matches as a beginning: REG "A" and NOM "X" take rows 1 and 2.
    static TRestrictInfo Keys(const QStringList& fields, const QStringList& vals, bool prefix = false)
    {
        TRestrictInfo r;
        for (int i = 0; i < fields.size(); ++i) r.KeyField[i] = fields[i];
        for (int i = 0; i < vals.size(); ++i) r.KeyVal[i] = vals[i];
        r.NumKeyFields = int(fields.size());
        r.NumKeyVals = int(vals.size());
        r.CheckPrefix = prefix;
        return r;
    }
    // Walks the table from the first record to the end in the current order, so a comparison
    // checks the order as well as the set. The cursor is left at the end.
    std::vector<int> Nums()
    {
        std::vector<int> nums;
        for (t.First(); !t.Eof(); t.Next()) nums.push_back(t.FieldByName("NUM").AsInteger());
        return nums;
    }
    // Counts through a query of its own, so the range and order set on t have no influence. A
    // blank condition counts the whole table; otherwise each parameter is bound by its name in the
    // text.
    int CountWhere(const QString& where, const std::vector<std::pair<QString, QVariant>>& params = {})
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL.append(QStringLiteral("SELECT COUNT(*) FROM DOCS") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
        q.Open();
        const int n = q.Fields()[0].AsInteger();
        q.Close();
        return n;
    }

    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, XTableRestrict, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTableRestrict, RangesTextsAndBoundFormsSelectTheSameRows)
{
    MakeDocs();
    OpenDocs();
    // A reference and not a copy: the SQL builders below work from the description the open table
    // itself uses.
    const TTblInfo& info = t.TblInfo();
    struct Case {
        QStringList fields, vals;
        bool prefix;
        std::vector<int> nums;  // in the order of the chosen index
        QString index;
    };
    // The fields choose the index and the values choose the rows. Prefix "A" also takes "A_" (row
    // 5), while prefix "A_" takes row 5 alone, so the underscore is no wildcard. Numbers and dates
    // are matched by value: " 3.0 " finds NUM 3, and "5/1/2024" is 5 January 2024. In the last
    // case NOM "X" without the prefix flag equals no row, so the result is empty.
    const std::vector<Case> cases = {
        {{"REG"}, {}, false, {1, 2, 3, 4, 5, 6, 7}, ""},
        {{"REG"}, {"A"}, false, {1, 2, 3}, "DOCS_REG"},
        {{"REG", "NOM"}, {"A", "X1"}, false, {1}, "DOCS_REG"},
        {{"REG", "NOM"}, {"A", "X"}, true, {1, 2}, "DOCS_REG"},
        {{"REG"}, {"A"}, true, {1, 2, 3, 5}, "DOCS_REG"},
        {{"REG"}, {"A_"}, true, {5}, "DOCS_REG"},
        {{"REG"}, {"O'N"}, false, {6}, "DOCS_REG"},
        {{"DT"}, {"05.01.2024"}, false, {1, 2}, "DOCS_DT"},
        {{"NUM"}, {"3"}, false, {3}, ""},
        {{"NUM"}, {" 3.0 "}, false, {3}, ""},
        {{"REG", "NOM", "DT", "NUM"}, {"A", "X1", "5/1/2024", "1"}, false, {1}, "DOCS_ALL"},
        {{"REG", "NOM", "DT", "NUM"}, {"A", "X", "05.01.24"}, false, {}, "DOCS_ALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(u';').toStdString() + "=" + c.vals.join(u';').toStdString());
        const TRestrictInfo r = Keys(c.fields, c.vals, c.prefix);
        // Each case starts from an unrestricted table, so the index it ends on does not come from
        // the keys of the case before.
        t.CancelRestriction();
        t.ApplyRestriction(&r);
        EXPECT_EQ(Nums(), c.nums);
        EXPECT_EQ(t.IndexName(), c.index);
        const int expected = int(c.nums.size());
        // The values stand inside this text, so the "O'N" case works only if the apostrophe is
        // escaped. Only the number of rows is compared here, since the count has no order.
        EXPECT_EQ(CountWhere(r.BuildSQL(QString(), &info)), expected);
        const TBoundSQL bound = r.BuildSQLBound(QStringLiteral("DOCS"), &info);
        EXPECT_EQ(CountWhere(bound.Text, bound.Params), expected) << bound.Text.toStdString();
    }
    // Blanks: the texts also take NULL and one blank.
    // The range takes the blank value on both servers, and a value with trailing blanks as
    // without them.
    for (const char* value : {"   ", ""}) {
        const TRestrictInfo r = Keys({"REG", "NOM"}, {value, "W  "});
        t.ApplyRestriction(&r);
        EXPECT_EQ(Nums(), std::vector<int>({7}));
        t.CancelRestriction();
    }
    // Only row 7 has a blank REG and no row has a NULL one, so both texts must count exactly one.
    const TRestrictInfo blanks = Keys({"REG"}, {"   "});
    EXPECT_EQ(CountWhere(blanks.BuildSQL(QString(), &info)), 1);
    const TBoundSQL bound = blanks.BuildSQLBound(QString(), &info);
    EXPECT_EQ(CountWhere(bound.Text, bound.Params), 1);
}

// A field held to one exact value is locked and, by default, hidden, because it is the same in
// each visible row. Cancelling undoes this and lifts the range.
TEST_P(XTableRestrict, KeyFieldsAreFixedAndComeBackOnCancel)
{
    MakeDocs();
    OpenDocs();
    TRestrictInfo r = Keys({"REG", "NOM"}, {"A", "X"}, true);
    t.ApplyRestriction(&r);
    TField& reg = t.FieldByName("REG");
    TField& nom = t.FieldByName("NOM");
    EXPECT_TRUE(reg.ReadOnly);
    EXPECT_FALSE(reg.Visible);
    EXPECT_TRUE(t.IsFixedByRestriction(*t.TblInfo().FindFieldByName("REG")));
    // The prefix field stays editable.
    EXPECT_FALSE(nom.ReadOnly);
    EXPECT_TRUE(nom.Visible);
    EXPECT_EQ(t.RestrictInfo.KeyFieldObj[0], &reg);

    // Applying again over an active restriction has to show the column again while it stays
    // locked: hiding depends on this flag, locking does not.
    r.HideKeyColumns = false;
    t.ApplyRestriction(&r);
    EXPECT_TRUE(reg.ReadOnly);
    EXPECT_TRUE(reg.Visible);

    t.CancelRestriction();
    EXPECT_FALSE(reg.ReadOnly);
    EXPECT_FALSE(t.IsFixedByRestriction(*t.TblInfo().FindFieldByName("REG")));
    // Cancelling drops the values but keeps the key field names, so the restriction still knows
    // which fields it concerns.
    EXPECT_EQ(t.RestrictInfo.NumKeyVals, 0);
    EXPECT_EQ(t.RestrictInfo.KeyField[0], QStringLiteral("REG"));
    EXPECT_EQ(Nums().size(), 7U);
    // All four described indexes count as usable again, including DOCS_DT, which could not serve
    // keys on REG.
    EXPECT_EQ(t.Orders().UsableCount, 4);
}

// Each refusal must raise its exact message and leave the range of the last good restriction in
// force, which is why the rows are read before and after.
TEST_P(XTableRestrict, RefusalsKeepThePreviousRange)
{
    MakeDocs();
    OpenDocs();
    const TRestrictInfo good = Keys({"REG"}, {"A"});
    t.ApplyRestriction(&good);
    const std::vector<int> before = Nums();
    struct Case {
        TRestrictInfo r;
        QString message;
    };
    const QString head = QStringLiteral("Таблица:  DOCS\nОшибка ограничения по ключу.\n");
    // An expression index serves no key values.
    const TRestrictInfo byExpression = Keys({"NUM"}, {"2"});
    // DOCS_PK is the only index that begins with NUM; DOCS_ALL has it last. With DOCS_PK marked as
    // an expression, no order is left for a key on NUM.
    t.TblInfo().Indexes.FindByName("DOCS_PK")->KeyIsExpression = true;
    EXPECT_EQ(ErrorOf([&] { t.ApplyRestriction(&byExpression); }), head + QStringLiteral("Нет совместимых сортировок"));
    // Must be switched back before the cases below: the one on NUM would otherwise stop at the
    // missing order and never reach the check of its value.
    t.TblInfo().Indexes.FindByName("DOCS_PK")->KeyIsExpression = false;
    EXPECT_EQ(Nums(), before);
    // NOM stands second in its indexes and leads none, so no order fits. The other two find an
    // order and fail on the value. "1 OR 1=1" has to be refused as a number and not reach the SQL
    // as a condition.
    const std::vector<Case> cases = {
        {Keys({"NOM"}, {"X1"}), head + QStringLiteral("Нет совместимых сортировок")},
        {Keys({"DT"}, {"31.02.2024x"}), head + QStringLiteral("Неверный формат даты: 31.02.2024x")},
        {Keys({"NUM"}, {"1 OR 1=1"}), head + QStringLiteral("Значение '1 OR 1=1' не является числом")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { t.ApplyRestriction(&c.r); }), c.message);
        t.FieldByName("REG");  // the table stays open and usable
        EXPECT_EQ(Nums(), before);
    }
    // More values claimed than there are key fields: the fields restrict.
    TRestrictInfo many = Keys({"REG", "NOM"}, {"A", "X1", "x", "y"});
    // The claimed count exceeds even the four values filled in. It is cut to the two key fields,
    // REG "A" and NOM "X1", which leaves row 1.
    many.NumKeyVals = 6;
    t.ApplyRestriction(&many);
    EXPECT_EQ(t.RestrictInfo.NumKeyVals, 2);
    EXPECT_EQ(Nums(), std::vector<int>({1}));
    t.ApplyRestriction(&good);
    // A key field the data set lacks, behind an order that claims it.
    TTblIndex* ghost = t.TblInfo().Indexes.Add();
    ghost->Name = "GHOST_PK";
    ghost->Key = "GHOST";
    ghost->Primary = true;
    // The order is linked to the index by name. It lets the restriction get past the search for a
    // compatible order, so the missing field is what gets reported.
    TOrder* order = t.Orders().Add();
    order->IndexName = "GHOST_PK";
    const TRestrictInfo missing = Keys({"GHOST"}, {"1"});
    EXPECT_EQ(ErrorOf([&] { t.ApplyRestriction(&missing); }), head + QStringLiteral("Нет поля 'GHOST'"));
}

// The primary index reads back as a blank name, and setting a blank name selects it again. An
// unknown name raises an error.
TEST_P(XTableRestrict, SetIndexByNameOnAnOpenTable)
{
    MakeDocs();
    OpenDocs();
    t.SetIndexByName("DOCS_REG");
    EXPECT_EQ(t.IndexName(), "DOCS_REG");
    t.SetIndexByName("DOCS_PK");
    EXPECT_EQ(t.IndexName(), "");
    // The description knows the name only as given.
    EXPECT_EQ(ErrorOf([&] { t.SetIndexByName("OWNER.DOCS_REG"); }),
              "Таблица:  DOCS\nНевозможно установить индекс 'DOCS_REG':\nНет описания");
    EXPECT_EQ(ErrorOf([&] { t.SetIndexByName("NOPE"); }),
              "Таблица:  DOCS\nНевозможно установить индекс 'NOPE':\nНет описания");
    t.SetIndexByName(QString());
    EXPECT_EQ(t.IndexName(), "");
}

// Orders read from a table form's ORDERS: the default one is taken, an order whose index the
// description lacks is never usable.
TEST_P(XTableRestrict, OrdersFromTheStoreWithAndWithoutOwner)
{
    MakeDocs();
    OpenDocs();
    services.owners["OWNED"] = "dbo";
    {
        OpenStore s;
        const int parent = s->OpenPath(0, QStringLiteral("TF\\DOCS"), true, false);
        TOrders stored;
        for (const char* name : {"DOCS_REG", "DOCS_DT"}) stored.Add()->IndexName = name;
        // Item 1 is DOCS_DT, so the default is not simply the first order in the list.
        stored.GetItem(1)->IsDefault = true;
        stored.Save(*s, parent, false, QString());
        // The last argument names the database whose owner is put before the index names: none for
        // XTEST, "dbo" for OWNED further down.
        t.Orders().Load(*s, parent, false, true, "XTEST");
    }
    // With no restriction given, no keys are set and the stored default order is taken.
    t.ApplyRestriction(nullptr);
    EXPECT_EQ(t.Orders().UsableCount, 2);
    EXPECT_EQ(t.IndexName(), "DOCS_DT");
    // Order by DT: row 4 has no date and comes first, then the 2023 dates of rows 5 to 7, then
    // rows 1 and 2 on the same day, then row 3.
    EXPECT_EQ(Nums(), std::vector<int>({4, 5, 6, 7, 1, 2, 3}));
    {
        OpenStore s;
        const int parent = s->OpenPath(0, QStringLiteral("TF\\DOCS"), false, false);
        t.Orders().Load(*s, parent, false, true, "OWNED");
    }
    EXPECT_EQ(t.Orders().GetItem(0)->IndexName, "dbo.DOCS_REG");
    const TRestrictInfo r = Keys({"REG"}, {"A"});
    // The description holds DOCS_REG without an owner, so "dbo.DOCS_REG" matches nothing and even
    // a key on REG finds no order.
    EXPECT_EQ(ErrorOf([&] { t.ApplyRestriction(&r); }),
              "Таблица:  DOCS\nОшибка ограничения по ключу.\nНет совместимых сортировок");
    EXPECT_EQ(t.Orders().UsableCount, 0);
}

// Keys that neither the current nor the default order serves take the first order that does.
TEST_P(XTableRestrict, KeysTheDefaultOrderDoesNotServeTakeAnOrderThatDoes)
{
    MakeDocs();
    OpenDocs();
    {
        OpenStore s;
        const int parent = s->OpenPath(0, QStringLiteral("TF\\DOCS"), true, false);
        TOrders stored;
        for (const char* name : {"DOCS_DT", "DOCS_REG"}) stored.Add()->IndexName = name;
        stored.GetItem(0)->IsDefault = true;
        stored.Save(*s, parent, false, QString());
        t.Orders().Load(*s, parent, false, true, "XTEST");
    }
    t.ApplyRestriction(nullptr);
    EXPECT_EQ(t.IndexName(), "DOCS_DT");
    const TRestrictInfo r = Keys({"REG"}, {"A"});
    EXPECT_EQ(ErrorOf([&] { t.ApplyRestriction(&r); }), QString());
    EXPECT_EQ(t.IndexName(), "DOCS_REG");
    // Trimmed so that blank padding of the stored value does not matter.
    for (t.First(); !t.Eof(); t.Next()) EXPECT_EQ(t.FieldByName("REG").AsString().trimmed(), QStringLiteral("A"));
}

// The common services' ranges from formulas reach the table through the restriction seam.
TEST_P(XTableRestrict, TheRestrictionSeamAppliesTheTablesRestriction)
{
    MakeDocs();
    OpenDocs();
    InstallXTableRestriction();
    // Only fills in the restriction; nothing is applied until the service is called with the
    // table.
    t.RestrictInfo = Keys({"REG", "NOM"}, {"A", "X2"});
    GetRestrictionService().ApplyRestriction(t);
    // The service is process-wide, so it is taken out again before the test ends.
    SetRestrictionService(nullptr);
    EXPECT_EQ(Nums(), std::vector<int>({2}));
}

// The name an index is set by, per server kind, on a table that is not open.
// A reference book restricted to one group opens in the order of the group with the key after
// it; the look-up then stands on the caller's record by its key. The table takes its place
// from the server and reads about a chunk of rows, not every row of the group before it.
TEST_P(XTableRestrict, ARestrictedTableStandsOnAKeyFarDownWithoutReadingTheRowsBefore)
{
    TTblInfo info;
    Describe(info, QStringLiteral("GRPS"));
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "GRP", 1, 5)->NotNull = true;
    AddField(info, "NAIM", 1, 20);
    AddIndex(info, "GRPS_PK", "По номеру", "ID", true);
    AddIndex(info, "GRPS_GRP", "По группе", "GRP;ID", false);
    MakeTable(info, {});
    const int chunk = int(TRowStore::kChunkRows);
    const int rows = 6 * chunk;
    db->StartTransaction();
    TParams p;
    // The loop below fills the parameters by position, so ID has to be created first and GRP
    // second.
    p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
    p.CreateParam(ftString, QStringLiteral("GRP"), ptInput);
    for (int i = 1; i <= rows; ++i) {
        p[0].SetAsInteger(i);
        // Odd IDs go to group A and even ones to B, so the n-th record of A has ID 2n - 1 and each
        // group gets half the rows.
        p[1].SetAsString(i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
        db->Execute(QStringLiteral("INSERT INTO GRPS (ID, GRP, NAIM) VALUES (:ID, :GRP, 'x')"), &p);
    }
    db->Commit();
    t.SetTblAlias("GRPS");
    t.Open();
    const TRestrictInfo r = Keys({"GRP"}, {"A"});
    t.ApplyRestriction(&r);
    ASSERT_EQ(t.IndexName(), QStringLiteral("GRPS_GRP"));
    // More than two chunks into group A, which holds three. With a chunk of 100 rows, for example,
    // the place would be 207 and the ID 413.
    const int place = 2 * chunk + 7;
    const int id = 2 * place - 1;
    ASSERT_TRUE(t.Locate(QStringLiteral("ID"), Variant(id)));
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), id);
    EXPECT_EQ(t.RecNo(), place);
    // Reaching the record by reading from the start of the group would take at least as many rows
    // as its place.
    EXPECT_LT(t.RecordsRead(), place);
    t.Prior();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), id - 2);
    // A record of the other group is not in the restricted table.
    EXPECT_FALSE(t.Locate(QStringLiteral("ID"), Variant(id + 1)));
    // The count covers the whole restricted group, although only part of it has been read.
    EXPECT_EQ(t.RecordCount(), rows / 2);
    t.First();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
}

// Needs no database: each case describes a table by hand and never opens it.
TEST(XTableIndexName, OwnerQualificationByServerKind)
{
    // A process-wide hook that gives an owner for the OWNED database only; it is cleared after the
    // loop.
    SetTblQualifyingOwner([](const QString& alias) { return alias == "OWNED" ? QStringLiteral("dbo") : QString(); });
    struct Case {
        int server;
        const char* database;
        const char* physical;
        const char* name;
        const char* expected;
    };
    // Kinds 3 and 7 put the owner before a bare name and keep an owner already given, so "own.X"
    // stays; kind 4 drops it and leaves "X". Blanks around a name are trimmed. No owner is added
    // for a database without one or for the physical name ZZX1F3. The primary index becomes a
    // blank name on kinds 0 and 4 but keeps its name on kind 1.
    const Case cases[] = {
        {3, "OWNED", "DOCS", "DOCS_REG", "dbo.DOCS_REG"},
        {3, "OWNED", "DOCS", "own.X", "own.X"},
        {7, "OWNED", "DOCS", " DOCS_REG ", "dbo.DOCS_REG"},
        {3, "PLAIN", "DOCS", "DOCS_REG", "DOCS_REG"},
        {3, "OWNED", "ZZX1F3", "DOCS_REG", "DOCS_REG"},
        {4, "OWNED", "DOCS", "DOCS_REG", "DOCS_REG"},
        {4, "OWNED", "DOCS", "own.X", "X"},
        {0, "OWNED", "DOCS", "DOCS_PK", ""},
        {1, "OWNED", "DOCS", "DOCS_PK", "DOCS_PK"},
        {4, "OWNED", "DOCS", "DOCS_PK", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.server));
        TTblInfo info;
        info.Alias = "DOCS";
        info.Database = c.database;
        info.PhysicalName = c.physical;
        info.ServerKind = quint8(c.server);
        AddField(info, "NUM", 0);
        // The names are listed in each spelling the cases use, with blanks and with an owner,
        // because an index the description lacks is refused.
        for (const char* name : {"DOCS_PK", "DOCS_REG", " DOCS_REG ", "own.X"}) {
            TTblIndex* index = info.Indexes.Add();
            index->Name = name;
            index->Key = "NUM";
            index->Primary = QString(name) == "DOCS_PK";
        }
        TXTable t;
        t.SetTblInfo(info);
        t.SetIndexByName(c.name);
        EXPECT_EQ(t.IndexName(), c.expected);
    }
    SetTblQualifyingOwner(nullptr);
}

}  // namespace
