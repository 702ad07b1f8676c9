// The movement model: operation types and card-linked fields, the reflection question, the
// handler guard, bound SET lists and the OC_MOVES look-ups on each server.

#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_opers.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "support/memory_data_set.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_codes.h"

#include <gtest/gtest.h>

namespace {
using namespace octest;

TEST(MoveModelTest, TypesAndCardLinkedFields)
{
    // The stored type comes with blanks around it, so " МОЛ " must still be found at 5. An empty
    // text and a type outside the list both give -1, which callers can tell from index 0, ПОСТ.
    struct {
        const char16_t* text;
        int index;
    } types[] = {{u"ПОСТ", 0}, {u"ВЫБ", 2}, {u"ПЕРЕОЦ", 7}, {u" МОЛ ", 5}, {u"", -1}, {u"ПРОЧ", -1}};
    for (const auto& t : types) EXPECT_EQ(MoveOperTypeIndex(QString::fromUtf16(t.text)), t.index);

    // A null group means the field isn't linked to an operation. The lower-case "dprih" shows that
    // the field name is matched without regard to case.
    struct {
        const char* field;
        const char16_t* group;
    } fields[] = {{"DAT_POST", u"ПОСТ"}, {"dprih", u"ВВОД"}, {"OPER_SPIS", u"ВЫБ"}, {"OTDEL", nullptr}};
    for (const auto& f : fields) {
        // The starting text is a sentinel. For OTDEL the function returns false and must leave the
        // caller's string as it was, not clear it.
        QString group = QStringLiteral("untouched");
        EXPECT_EQ(MoveOperGroup(QString::fromLatin1(f.field), group), f.group != nullptr) << f.field;
        EXPECT_EQ(group, f.group ? QString::fromUtf16(f.group) : QStringLiteral("untouched")) << f.field;
    }
}

// A control of a hand-built places array that records what was done to it.
class LockedControl final : public TMestoControl {
public:
    explicit LockedControl(bool edit) : edit_(edit) {}
    intptr_t ShowPlaceValue() override { return 1; }
    bool IsPlaceEdit() const override { return edit_; }
    void SetControlEnabled(bool enabled) override { Enabled = enabled; }
    void RemoveLookup() override { LookupRemoved = true; }
    bool Enabled = true;
    bool LookupRemoved = false;

private:
    bool edit_;
};

TEST(MoveModelTest, TheCardFormsDocumentPlacesAreLocked)
{
    TMasOb places;
    // The map owns the controls and the places hold plain pointers to them. It is declared after
    // the places, so it is destroyed first, and the pointers have to be taken off before the test
    // ends.
    std::map<QString, std::unique_ptr<LockedControl>> controls;
    auto add = [&](const char* name, bool edit, bool withControl = true) {
        auto* m = new TMesto(TMName(QString(), QString::fromLatin1(name), QString::fromLatin1(name), QString(),
                                    QStringLiteral("_FIELDS"), QString(), QString()),
                             0, 0);
        // A place added without a control gets no entry in the map. It is there only to show that
        // the lock passes over a place whose control was not set.
        if (withControl) {
            auto& c = controls[QString::fromLatin1(name)];
            c = std::make_unique<LockedControl>(edit);
            m->Control = c.get();
        }
        places.AddMesto(m);
    };
    // Positions 1 to 4 of the three types, one of them a check box and one without a control;
    // the operation code and date (positions 5, 6) and any other field stay as they are.
    for (const char* f : {"DAT_POST", "ID_POST", "TYP_POST", "DOC_POST", "DAT_PRIH", "ID_PRIH", "DOC_PRIH",
                          "DAT_SPIS", "ID_SPIS", "TYP_SPIS", "DOC_SPIS", "OPER_POST", "DPOST", "OTDEL"})
        add(f, true);
    add("TYP_PRIH", false);
    add("DOC_SPIS2", true, false);
    LockCardOperFields(places);
    for (const auto& [name, c] : controls) {
        const bool locked = !name.startsWith(QStringLiteral("OPER")) && name != QStringLiteral("DPOST") &&
                            name != QStringLiteral("OTDEL");
        EXPECT_EQ(c->Enabled, !locked) << name.toStdString();
        // TYP_PRIH is the place that reports itself as not editable. It is disabled like the
        // others, but its look-up is not removed, so the two effects are checked apart.
        EXPECT_EQ(c->LookupRemoved, locked && name != QStringLiteral("TYP_PRIH")) << name.toStdString();
    }
    // Detaches each control while it still exists; otherwise the places would be left with
    // pointers to destroyed controls when they are destroyed in turn.
    for (const auto& [name, c] : controls) places.FindMesto(QStringLiteral("_FIELDS@") + name)->Control = nullptr;
}

TEST(MoveModelTest, TrackedFieldsAreMarkedAndReset)
{
    ResetMoveFieldChanges();
    MarkMoveFieldChanged(QStringLiteral("kol_old"));
    MarkMoveFieldChanged(QStringLiteral("NOT_TRACKED"));
    // Held by reference, so the same variable shows the marks after the second reset as well.
    const auto& marks = GetMoveContext().Changed;
    // The lower-case name sets the mark of its tracked field at position 29. The count of one then
    // proves that the name outside the tracked list set nothing.
    EXPECT_TRUE(marks[29]);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), true), 1);
    ResetMoveFieldChanges();
    EXPECT_EQ(std::count(marks.begin(), marks.end(), true), 0);
}

TEST(MoveModelTest, SetPairsAreBoundWithTheBlankRules)
{
    TTblField num, text, date;
    num.FieldName = QStringLiteral("E_CTOIM");
    num.Kind = TblKind::Number;
    text.FieldName = QStringLiteral("OTDEL");
    text.Kind = TblKind::Character;
    date.FieldName = QStringLiteral("OPER_DATE");
    date.Kind = TblKind::Date;
    // The two grow together: the number in a placeholder is the position of its value in binds, so
    // :p2 belongs to binds[2]. Appending OTDEL twice gives two pairs, since a repeated field is
    // not merged.
    QString set;
    std::vector<TBoundValue> binds;
    AppendSetPair(num, 0, QVariant(), set, binds);
    AppendSetPair(text, 0, QStringLiteral("  "), set, binds);
    AppendSetPair(date, 0, QVariant(), set, binds);
    AppendSetPair(text, 0, QStringLiteral("O'B"), set, binds);
    EXPECT_EQ(set, QStringLiteral("\"E_CTOIM\" = :p0, \"OTDEL\" = :p1, \"OPER_DATE\" = :p2, \"OTDEL\" = :p3"));
    ASSERT_EQ(binds.size(), 4u);
    // What a blank becomes depends on the field's kind: a number is bound as 0, a text of two
    // spaces as an empty text, and a date stays null.
    EXPECT_EQ(binds[0].Value, QVariant(0.0));
    EXPECT_EQ(binds[1].Value, QVariant(QString()));
    EXPECT_TRUE(binds[2].Value.isNull());
    EXPECT_EQ(binds[3].Value.toString(), QStringLiteral("O'B"));  // bound, never spliced
}

TEST(MoveModelTest, TheHandlerGuardRestoresOnAnException)
{
    MemoryDataSet ds({});
    int calls = 0;
    ds.AfterPost = [&](TDataSet&) { ++calls; };
    ds.BeforeDelete = [&](TDataSet&) { ++calls; };
    ds.AfterDelete = [&](TDataSet&) { ++calls; };
    try {
        // The guard takes the handlers off for its lifetime. The throw leaves the block by
        // unwinding, so only its destructor can put them back.
        TMoveHandlers guard(ds);
        EXPECT_FALSE(ds.AfterPost || ds.BeforeDelete || ds.AfterDelete);
        throw Exception(QStringLiteral("x"));
    } catch (const Exception&) {
    }
    ASSERT_TRUE(ds.AfterPost && ds.BeforeDelete && ds.AfterDelete);
    // Being set again is not enough: each handler is called by hand, and the counter reaches 3
    // only if the ones put back are the lambdas given above.
    ds.AfterPost(ds);
    ds.BeforeDelete(ds);
    ds.AfterDelete(ds);
    EXPECT_EQ(calls, 3);
}

class OCMoveOpersTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVES"), Numbers({"COD", "DEF_TYPE", "DOC_TYPE"}) + Text("OPER_TYPE", 10));
        // ПЕРЕМ has three codes, two of them carrying a default mark (1 and 2), so changing its
        // default has more than one mark to clear. The document type is spliced in as text so that
        // "NULL" becomes a real null.
        struct {
            int cod;
            const char16_t* type;
            int def;
            const char* doc;
        } rows[] = {{1, u"ПЕРЕМ", 1, "5"}, {2, u"ПЕРЕМ", 0, "NULL"}, {3, u"ПЕРЕМ", 2, "7"}, {4, u"ПОСТ", 1, "9"},
                    {5, u"МОЛ", 0, "NULL"}};
        for (const auto& r : rows)
            db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE) VALUES (%1, '%2', %3, %4)")
                            .arg(r.cod)
                            .arg(QString::fromUtf16(r.type))
                            .arg(r.def)
                            .arg(QString::fromLatin1(r.doc)));
    }
    void TearDown() override
    {
        // The look-up table is reached through free functions and outlives a single test, so it is
        // closed before the base fixture takes its database down.
        UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
        OCTest::TearDown();
    }
    // Gives each row as code:default mark:document type, with "-" for a null. It reads by its own
    // query, so it shows what is stored whatever the look-up table holds.
    QString Defaults()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD, DEF_TYPE, DOC_TYPE FROM OC_MOVES ORDER BY COD");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << QStringLiteral("%1:%2:%3").arg(q.Fields()[0].AsInteger()).arg(q.Fields()[1].AsInteger()).arg(
                       q.Fields()[2].IsNull() ? QStringLiteral("-") : QString::number(q.Fields()[2].AsInteger()));
        return out.join(u' ');
    }
};

TEST_P(OCMoveOpersTest, LookUpsAnswerNothingWhileTheTableIsClosed)
{
    // The value -5 is a sentinel: a look-up that finds no default must leave the caller's document
    // type alone.
    int doc = -5;
    EXPECT_EQ(DefaultMoveOper(QStringLiteral("ПЕРЕМ"), &doc), 0);
    EXPECT_EQ(doc, -5);
    EXPECT_EQ(MoveOperDocType(1), 0);
    EXPECT_EQ(MoveOperOfType(QStringLiteral("ПЕРЕМ"), 1), -1);
    // With the table closed this writes nothing, and the stored marks are still those the set-up
    // inserted.
    SetDefaultMoveOper(2, 0);
    EXPECT_EQ(Defaults().toStdString(), "1:1:5 2:0:- 3:2:7 4:1:9 5:0:-");
}

TEST_P(OCMoveOpersTest, LookUpsOverTheOpenTable)
{
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    ASSERT_NE(OCMovesTable(), nullptr);
    int doc = -5;
    EXPECT_EQ(DefaultMoveOper(QStringLiteral("ПОСТ"), &doc), 4);
    EXPECT_EQ(doc, 9);
    doc = -5;
    EXPECT_EQ(DefaultMoveOper(QStringLiteral("МОЛ"), &doc), 0);  // no default of that type
    EXPECT_EQ(doc, -5);
    EXPECT_EQ(DefaultMoveOper(QStringLiteral(" "), &doc), 0);
    // Code 2 has a null document type and code 99 does not exist. Both answer 0, so the result
    // alone does not tell whether the code is known.
    EXPECT_EQ(MoveOperDocType(2), 0);
    EXPECT_EQ(MoveOperDocType(3), 7);
    EXPECT_EQ(MoveOperDocType(99), 0);
    EXPECT_EQ(MoveOperOfType(QString(), 99), 1);  // a blank type looks at nothing
    // There are three answers: 1 when the code is of the type asked for, 0 when it is of another
    // type, and -1 when the code is not found.
    EXPECT_EQ(MoveOperOfType(QStringLiteral("ПЕРЕМ"), 2), 1);
    EXPECT_EQ(MoveOperOfType(QStringLiteral("ПОСТ"), 2), 0);
    EXPECT_EQ(MoveOperOfType(QStringLiteral("ПОСТ"), 99), -1);

    // Code 2 becomes the default of ПЕРЕМ with document type 6. Codes 1 and 3 of that type drop to
    // 0, whether their mark was 1 or 2, and keep document types 5 and 7. Codes 4 and 5 are of
    // other types and stay as they were.
    SetDefaultMoveOper(2, 6);
    EXPECT_EQ(Defaults().toStdString(), "1:0:5 2:1:6 3:0:7 4:1:9 5:0:-");
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCMoveOpersTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
