// The set-up of an extended table for a table-form description, on each server: the fields
// the columns add and their names, the checks and links they copy, labels and formats, a
// formula that does not compile, what else reaches the table, OnInit cancelling, and the
// order choice and value-choice test the windows ask of the table.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_layout.h"
#include "tableforms/tf_table_setup.h"
#include "tableforms/table_owner.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with CARDS and LOOK filled and with a description of CARDS that has no columns
// yet. It adds columns to info, runs ApplyTfInfo on t and then looks at the table's description,
// at the opened data or at the description itself, which the set-up also writes to.
class TfTableSetup : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A failed base set-up leaves no database to work on, so no tables are made then.
        if (HasFailure()) return;
        TTblInfo cards;
        // The value list of KOD has one code and text per line, split by a tab. The line ends are
        // mixed on purpose of coverage, and Z has no text. The longest text, "Баланс длинный", has
        // 14 characters, which is the length expected later of the fields that show the list's
        // text.
        DescribeCardsWithList(cards, "A\tАктив\r\nB\tБаланс длинный\nZ");
        TTblField* money = AddField(cards, "CENA", 0, 0, 0, {}, 14);
        money->Caption = "Цена";
        TTblIndex* byName = cards.Indexes.Add();
        byName->Name = "CARDS_NAIM";
        byName->Key = "NAIM";
        MakeTable(cards, {{1, "Станок", 100.5, QDate(2024, 1, 31), true, "A", 3.0},
                          {2, "Здание", -20.0, QDate(2023, 6, 1), false, "B", 4.0}});
        TTblInfo look;
        Describe(look, "LOOK");
        AddField(look, "LKOD", 1, 10);
        AddField(look, "LNAME", 1, 30);
        MakeTable(look, {{"A", "Основные"}, {"B", "Прочие"}});
        info.TfAlias = "OC_CARDS";
        info.TblAlias = "CARDS";
    }

    // Kind 0 shows a table field, 1 a formula, 2 a look-up and 3 the text of a field's value list.
    // Tests keep the returned reference while they add further columns, so they rely on the
    // collection leaving its items in place.
    TTfColumn& Column(int kind, const QString& field = {}, const QString& own = {})
    {
        TTfColumn& c = *info.Columns.Add();
        c.Kind = quint8(kind);
        c.FieldAlias = field;
        c.CalcFieldName = own;
        return c;
    }
    // The orders of the two indexes, and a key restriction of NAIM or KOD.
    void AddOrders(const char* first)
    {
        // The name of the first index is a parameter because one test writes it with the server's
        // owner in front. The second order is the same in all tests that use this.
        for (const char* index : {first, "CARDS_NAIM"}) {
            TOrder* o = info.Orders.Add();
            o->IndexName = index;
            o->OrderTitle = index;
        }
    }
    // The key arrays do not tell how much of them is in use, so both counts are set to 1 together
    // with the one field and value.
    void Restrict(const QString& field, const QString& value)
    {
        info.Restrict.KeyField[0] = field;
        info.Restrict.KeyVal[0] = value;
        info.Restrict.NumKeyFields = info.Restrict.NumKeyVals = 1;
    }
    // The fields the form added, as "name kind length".
    QStringList FormFields()
    {
        QStringList list;
        for (const auto& f : t.TblInfo().Fields)
            if (!f->Physical) list << QStringLiteral("%1 %2 %3").arg(f->FieldName).arg(f->ColumnKind).arg(f->Length);
        return list;
    }

    ScriptedPrompts prompts;
    // It is declared before t and therefore destroyed after it: the fields in t's description
    // point at these columns.
    TTfInfo info;
    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfTableSetup, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfTableSetup, ColumnsAddFieldsUnderTheirNamesAndReachTheOpenTable)
{
    // A generated name carries the column's position counted from one, skipped columns included:
    // position 0 gives __CALC1 and position 7 gives __CALC8. Formulas and look-ups share the
    // __CALC prefix, and a value-list text without a name of its own takes _DICT_.
    Column(1, {}, {}).Formula = "SUMMA*2";                     // 0: __CALC1
    Column(0, "NAIM");                                          // 1: the physical field
    Column(0, "MISSING");                                       // 2: skipped
    // The wanted name already belongs to a physical field, so the column falls back to the
    // generated one instead of replacing NAIM.
    Column(1, {}, "NAIM").Formula = "ID+1";                     // 3: clashes: __CALC4
    Column(3, "KOD", "KODTXT");                                 // 4: own name, longest text
    Column(3, "NAIM");                                          // 5: no list: skipped
    TTfColumn& same = Column(2);                                // 6: equal keys: skipped
    same.KeyFields = same.LookupKeyFields = "KOD;ID";
    TTfColumn& look = Column(2);                                // 7: __CALC8
    look.LookupTable = "LOOK";
    look.KeyFields = "KOD";
    look.LookupKeyFields = "LKOD";
    look.LookupResultField = "LNAME";
    Column(0, "__CALC1");                                       // 8: a field the form added
    Column(3, "KOD");                                           // 9: _DICT_10
    TTfColumn& coded = Column(1);                               // 10: computed in code
    // The formula is given although the value is computed in code. The set-up must leave it out of
    // the field and take the type and length from CalcType and CalcLen.
    coded.Formula = "ID";
    coded.CalcHandled = true;
    coded.CalcType = 1;
    coded.CalcLen = 7;

    ApplyTfInfo(t, info);
    // The fields follow the order of their columns, and __CalcCondDraw comes last, without a
    // column of its own.
    EXPECT_EQ(FormFields(), (QStringList{"__CALC1 1 0", "__CALC4 1 0", "KODTXT 3 14", "__CALC8 2 0",
                                         "_DICT_10 3 14", "__CALC11 1 7", "__CalcCondDraw 1 0"}));
    // Columns 2, 5 and 6 were skipped. Column 8 names a field that column 0 made, so it adds
    // nothing and stays unbound while the field keeps pointing at column 0.
    const int bound[] = {0, 1, 3, 4, 7, 9, 10};
    for (int n = 0; n < info.Columns.Count(); ++n) {
        const TTfColumn& c = *info.Columns.GetItem(n);
        const bool expected = std::find(std::begin(bound), std::end(bound), n) != std::end(bound);
        EXPECT_EQ(c.TblField != nullptr, expected) << n;
        // The link runs both ways, so a column and its field can each be reached from the other.
        if (c.TblField) EXPECT_EQ(c.TblField->Column, &c) << n;
    }
    EXPECT_EQ(t.TblInfo().FindFieldByName("__CALC11")->Formula, "");
    EXPECT_EQ(t.TblInfo().FindFieldByName("KODTXT")->DictField, "KOD");
    const TTblField* mask = t.TblInfo().FindFieldByName("__CalcCondDraw");
    EXPECT_EQ(mask->Kind, 0);
    EXPECT_EQ(mask->SubType, 11);
    EXPECT_TRUE(mask->Formula.isEmpty());

    t.Open();
    t.First();
    // The first row has SUMMA 100.5, ID 1 and KOD "A": 100.5*2 is 201, ID+1 is 2, the value list
    // turns "A" into "Актив" and LOOK turns it into "Основные".
    EXPECT_DOUBLE_EQ(t.FieldByName("__CALC1").AsFloat(), 201.0);
    EXPECT_EQ(t.FieldByName("__CALC4").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("KODTXT").AsString(), "Актив");
    EXPECT_EQ(t.FieldByName("__CALC8").AsString(), "Основные");
    t.Next();
    EXPECT_EQ(t.FieldByName("_DICT_10").AsString(), "Баланс длинный");
    // Skipped columns, such as the one over the field MISSING, raise no message to the user.
    EXPECT_TRUE(prompts.shown().empty());

    // Applied again for another description, the form's fields are those of the new one.
    t.Close();
    // The alias is written in lower case, and the one column has no formula, yet it still gets its
    // field.
    TTfInfo other;
    other.TfAlias = "OTHER";
    other.TblAlias = "cards";
    other.Columns.Add()->Kind = 1;
    ApplyTfInfo(t, other);
    EXPECT_EQ(FormFields(), (QStringList{"__CALC1 1 0", "__CalcCondDraw 1 0"}));
    // NAIM is physical and so stays in the description, but its pointer into the former
    // description's columns must be cleared.
    EXPECT_EQ(t.TblInfo().FindFieldByName("NAIM")->Column, nullptr);
}

// A look-up whose key has the same name in both tables (a journal's COD1 finding the partner
// by the partners' COD1) is a plain look-up: its column stays, under a name of its own, and
// shows the name plain SQL finds. Only a look-up into the form's own table over equal keys
// would look the field up in itself.
TEST_P(TfTableSetup, ALookUpOverAKeyOfTheSameNameShowsTheLookedUpValue)
{
    TTblInfo parts;
    Describe(parts, "PARTS");
    AddField(parts, "KOD", 1, 10);
    AddField(parts, "PNAME", 1, 30);
    MakeTable(parts, {{"A", "Завод «Прогресс»"}, {"B", "Комбинат"}});
    Column(0, "KOD");                                           // 0: the code itself
    struct Case {
        const char* table;
        const char* own;
    };
    // 1: __CALC2; 2: its own name is the key's, so __CALC3; 3, 4: the form's own table.
    for (const Case c : {Case{"PARTS", ""}, Case{"PARTS", "KOD"}, Case{"cards", ""}, Case{"CARDS ", ""}}) {
        // An empty own name leaves the choice to the set-up. The name "KOD" is taken by the
        // physical field, which pushes column 2 to __CALC3.
        TTfColumn& look = Column(2, {}, QString::fromUtf8(c.own));
        look.LookupTable = QString::fromUtf8(c.table);
        look.KeyFields = look.LookupKeyFields = "KOD";
        look.LookupResultField = "PNAME";
    }

    ApplyTfInfo(t, info);
    // Four look-ups give two fields. "cards" and "CARDS " both count as the form's own table, so
    // neither case nor a trailing blank gets a look-up of the field in itself through.
    EXPECT_EQ(FormFields(), (QStringList{"__CALC2 2 0", "__CALC3 2 0", "__CalcCondDraw 1 0"}));
    EXPECT_EQ(info.Columns.GetItem(0)->TblField, t.TblInfo().FindFieldByName("KOD"));
    EXPECT_EQ(info.Columns.GetItem(3)->TblField, nullptr);
    EXPECT_EQ(info.Columns.GetItem(4)->TblField, nullptr);

    t.Open();
    int rows = 0;
    for (t.First(); !t.Eof(); t.Next(), ++rows) {
        TQuery q;
        q.DatabaseName = "XTEST";
        // The expected name comes from a plain join on the server, not from the rows written
        // above, so the look-up is compared with what the database itself finds for this ID.
        q.SQL = {QStringLiteral("SELECT P.PNAME FROM PARTS P JOIN CARDS C ON C.KOD = P.KOD WHERE C.ID = %1")
                     .arg(t.FieldByName("ID").AsInteger())};
        q.Open();
        ASSERT_FALSE(q.Eof());
        // Both sides are trimmed so that trailing blanks in a fetched value do not decide the
        // comparison.
        const QString name = q.Fields()[0].AsString().trimmed();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(t.FieldByName("__CALC2").AsString().trimmed(), name);
        EXPECT_EQ(t.FieldByName("__CALC3").AsString().trimmed(), name);
        // The physical KOD must still show the code. If it equalled the name, the two checks above
        // could pass without telling the look-up from its key.
        EXPECT_NE(t.FieldByName("KOD").AsString().trimmed(), name);
    }
    // The count makes sure the loop ran for both rows; with an empty table the checks inside it
    // would never be reached.
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfTableSetup, TableFieldColumnsCopyChecksLinksAndMarks)
{
    TTfColumn& summa = Column(0, "SUMMA");
    summa.Uniq = 2;
    summa.UniqErrorMsg = "повтор";
    summa.RangeCheck = true;
    summa.RangeBegin = "0";
    summa.RangeEnd = "1000";
    summa.RangeErrorMsg = "вне границ";
    summa.VerifyCheck = true;
    // No message is given for this check, so the set-up has to make one out of the expression.
    summa.VerifyExpr = "SUMMA<>13";
    summa.LinkSource = 2;
    summa.LinkType = 3;
    summa.LinkTf = "OC_SPR";
    summa.LinkField = "KOD";
    summa.LookupGroupNo = 4;
    summa.AutoAdd = true;
    summa.RestrictExpr = "'A'";
    summa.RestrictPrefix = true;
    summa.FilterExpr = "F";
    summa.MsgText = "не найдено";
    summa.CaptionExpr = "'Выбор'";
    summa.RestrictValidate = summa.FilterValidate = true;
    summa.FieldChangeHandled = true;
    TTfColumn& viewed = Column(0, "NAIM");  // its link was switched off for viewing
    viewed.LinkBeforeView = true;
    viewed.LinkTf = "OC_NAIM";
    viewed.VerifyCheck = true;
    viewed.VerifyExpr = "NAIM<>''";
    viewed.VerifyErrMsg = "пусто";
    viewed.CallLookupHandled = true;
    // This column names a form but sets neither a link type nor LinkBeforeView, so there is no
    // link in force and the name must not reach the field.
    Column(0, "DATA").LinkTf = "NOT_COPIED";
    TTfColumn& looked = Column(2);
    looked.LookupTable = "LOOK";
    looked.KeyFields = "KOD";
    looked.LookupKeyFields = "LKOD";
    looked.LookupResultField = "LNAME";
    // A source and AutoAdd are set here just to show that a look-up column does not pass them on:
    // the field ends with source 0 and AutoAdd false.
    looked.LinkSource = 2;
    looked.LinkType = 1;
    looked.LinkTf = "OC_LOOK";
    looked.AutoAdd = true;
    looked.CallLookupHandled = true;

    ApplyTfInfo(t, info);
    const TTblInfo& d = t.TblInfo();
    const TTblField& s = *d.FindFieldByName("SUMMA");
    EXPECT_EQ(s.UniqueControl, 2);
    EXPECT_EQ(s.UniqueMessage, "повтор");
    EXPECT_TRUE(s.RangeCheck);
    EXPECT_EQ(s.RangeFrom + u'|' + s.RangeTo + u'|' + s.RangeMessage, "0|1000|вне границ");
    EXPECT_TRUE(s.CheckOn);
    EXPECT_EQ(s.CheckExpr, "SUMMA<>13");
    // The made-up message is a fixed heading with the expression on the next line; NAIM below
    // shows that a message from the column is used as it is.
    EXPECT_EQ(s.CheckMessage, "Нарушена истинность выражения:\nSUMMA<>13");
    EXPECT_EQ(QStringList({QString::number(s.LookupSource), QString::number(s.LookupType), s.LookupForm, s.LinkField,
                           QString::number(s.GroupNumber), s.RestrictExpr, s.FilterExpr, s.NotMatchMessage,
                           s.CaptionExpr}),
              QStringList({"2", "3", "OC_SPR", "KOD", "4", "'A'", "F", "не найдено", "'Выбор'"}));
    EXPECT_TRUE(s.AutoAdd && s.PrefixCheck && s.ValidateRestrict && s.ValidateFilter);
    // Here the link is in force through its type, whereas NAIM's is copied with the flag that says
    // it was kept for viewing.
    EXPECT_FALSE(s.LookupKeptForView);
    // Mark 1 comes from FieldChangeHandled and mark 2 from CallLookupHandled. SUMMA sets the first
    // of these two, NAIM and the look-up column the second.
    EXPECT_FALSE(s.HandlerMarks[0]);
    EXPECT_TRUE(s.HandlerMarks[1]);
    EXPECT_FALSE(s.HandlerMarks[2]);

    const TTblField& n = *d.FindFieldByName("NAIM");
    EXPECT_EQ(n.LookupForm, "OC_NAIM");
    EXPECT_TRUE(n.LookupKeptForView);
    EXPECT_EQ(n.CheckMessage, "пусто");
    EXPECT_TRUE(n.HandlerMarks[2]);
    EXPECT_TRUE(d.FindFieldByName("DATA")->LookupForm.isEmpty());

    const TTblField& l = *d.FindFieldByName("__CALC4");
    EXPECT_EQ(l.LookupTable + u'|' + l.KeyFields + u'|' + l.LookupKeyFields + u'|' + l.LookupResult,
              "LOOK|KOD|LKOD|LNAME");
    EXPECT_EQ(l.LookupForm, "OC_LOOK");
    EXPECT_EQ(l.LookupType, 1);
    EXPECT_EQ(l.LookupSource, 0);  // always a table form
    EXPECT_FALSE(l.AutoAdd);
    EXPECT_TRUE(l.HandlerMarks[2]);

    // A second set-up switches marks on only; the physical checks stay as copied.
    summa.FieldChangeHandled = false;
    ApplyTfInfo(t, info);
    EXPECT_TRUE(t.TblInfo().FindFieldByName("SUMMA")->HandlerMarks[1]);
}

TEST_P(TfTableSetup, AFormulaThatDoesNotCompileShowsQuestionMarks)
{
    TTfColumn& bad = Column(1, {}, "BAD");
    bad.ColTitle = "Остаток";
    bad.Formula = "SUMMA +* NOSUCH";
    // A length of 12 is asked for so that the change to 4 can be seen, both in the field and in
    // the description's own column.
    bad.CalcLen = 12;
    // A good formula after the bad one must still be set up: one failure does not end the pass
    // over the columns.
    Column(1).Formula = "SUMMA+1";
    prompts.Answer(0, "Ошибка в формуле колонки");
    ApplyTfInfo(t, info);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Мастер табличных форм");
    EXPECT_TRUE(prompts.shown()[0].text.startsWith("Ошибка в формуле колонки \"Остаток\".\n"))
        << prompts.shown()[0].text.toStdString();
    // The text must be longer than its heading line, which means some detail of the error follows
    // it.
    EXPECT_GT(prompts.shown()[0].text.size(), QString("Ошибка в формуле колонки \"Остаток\".\n").size());
    const TTblField& f = *t.TblInfo().FindFieldByName("BAD");
    EXPECT_EQ(f.Formula, "\"???\"");
    EXPECT_EQ(f.Kind, 1);
    EXPECT_EQ(f.Length, 4);
    EXPECT_EQ(bad.CalcLen, 4);
    t.Open();
    t.First();
    EXPECT_EQ(t.FieldByName("BAD").AsString(), "???");
    // For the first row 100.5+1 gives 101.5.
    EXPECT_DOUBLE_EQ(t.FieldByName("__CALC2").AsFloat(), 101.5);
}

TEST_P(TfTableSetup, TheDescriptionsStateReachesTheTable)
{
    TCondGroup& conds = info.Conds;
    conds.Add().Name = "Сумма";
    TTotal* total = info.Totals.Add();
    total->Name = "Итого";
    total->Expr = "SUMMA";
    info.TotalsByLoop = true;
    AddOrders("OWNER.CARDS_PK");
    // The current order is a pointer into info's list. The table's copy must point at its own
    // second item, not at this one.
    info.Orders.CurrentOrder = info.Orders.GetItem(1);
    Restrict("KOD", "A");
    // These are in the description's order. The table takes seven of the nine, leaving out the
    // first and the last, and keeps each "old" step ahead of the "new" one: the description's
    // positions 1, 4, 2, 5, 3, 6, 7.
    const QString procs[] = {"показ", "добавление", "перед новой", "после новой", "перед старой",
                             "после старой", "перед удалением", "после удаления", "закрытие"};
    for (int i = 0; i < kTfEventCount; ++i) info.EventProcs[size_t(i)] = procs[i];

    // A leftover total in one of the sets shows that the set-up replaces the lists; if it
    // appended, that set would hold two.
    t.FTotals[2].Add()->Name = "старый";
    ApplyTfInfo(t, info);
    EXPECT_EQ(t.TblAlias(), "CARDS");
    // One group of conditions in the description is copied to three uses in the table, each with
    // its own count of 1.
    for (const TCondGroup* g : {&t.Conds.Filter, &t.Conds.Search, &t.Conds.TotalsFilter}) {
        EXPECT_EQ(g->Count(), 1);
        EXPECT_FALSE(g->Name.isEmpty());  // each group keeps its own name
    }
    for (const TTotals& totals : t.FTotals) {
        ASSERT_EQ(totals.Count(), 1);
        EXPECT_EQ(totals.GetItem(0)->Expr, "SUMMA");
    }
    EXPECT_TRUE(t.FTotalsByRecords);
    ASSERT_EQ(t.Orders().Count(), 2);
    EXPECT_EQ(t.Orders().GetItem(0)->IndexName, "OWNER.CARDS_PK");  // not a temporary copy
    EXPECT_EQ(t.Orders().CurrentOrder, t.Orders().GetItem(1));
    EXPECT_EQ(t.RestrictInfo.KeyField[0], "KOD");
    EXPECT_EQ(t.RestrictInfo.NumKeyVals, 1);
    EXPECT_EQ(t.FSettingsPath, "TFORMS\\OC_CARDS\\");
    EXPECT_EQ(QStringList(std::begin(t.FEventProcs), std::end(t.FEventProcs)),
              (QStringList{"добавление", "перед старой", "перед новой", "после старой", "после новой",
                           "перед удалением", "после удаления"}));
    // This form of the call passes neither a component nor a control, so the table has no owner.
    EXPECT_EQ(TableOwner(&t), nullptr);

    // A temporary local copy names its indexes without the server's owner.
    services.owners["XTEST"] = "OWNER";
    t.FUseTempCargo = true;
    ApplyTfInfo(t, info);
    EXPECT_EQ(t.Orders().GetItem(0)->IndexName, "CARDS_PK");
    // The owner is cut from the table's copy alone. The description keeps the full name, so it can
    // be applied to the server's table again.
    EXPECT_EQ(info.Orders.GetItem(0)->IndexName, "OWNER.CARDS_PK");
    t.FUseTempCargo = false;

    // A temporary table with its own copy of the description: an order follows its index
    // to the name the copy gives it where the keys agree.
    TTblInfo saved;
    // The saved copy keeps the names and keys as they were before the changes below. CARDS_NAIM
    // has the key NAIM there, and the index with that key is now TMP_NAIM, so the second order
    // gets that name.
    saved.Assign(t.TblInfo());
    TTblIndex* extra = t.TblInfo().Indexes.Add();
    extra->Name = "TMP_NAIM";
    extra->Key = "NAIM";
    t.TblInfo().Indexes.GetItem(1)->Name = "TMP_PK";
    t.TblInfo().Indexes.GetItem(1)->Key = "ID";
    info.Orders.GetItem(0)->IndexName = "CARDS_PK";
    t.FSavedTblInfo = &saved;
    ApplyTfInfo(t, info);
    EXPECT_EQ(t.Orders().GetItem(0)->IndexName, "TMP_PK");
    EXPECT_EQ(t.Orders().GetItem(1)->IndexName, "TMP_NAIM");
    // The pointer leads to a local, and t outlives this function, so it is cleared before the
    // local goes.
    t.FSavedTblInfo = nullptr;
}

TEST_P(TfTableSetup, FieldsTakeTheColumnsLabelsAndFormats)
{
    struct Case {
        const char* field;
        QString format, neg, null, edit;
        // The display format is built as positive;negative;null. SUMMA fills all three parts. CENA
        // has the first part alone and no semicolons, and ID has the last alone, so its empty
        // parts stay as ";;-". Without an edit format a number takes its display format less the
        // thousands comma: "#,##0.00" becomes "###0.00". Dates ignore the negative and null parts,
        // text ignores the display format, and both use the edit format as an input mask.
        QString label, display, editFormat, mask;
    } const cases[] = {
        {"SUMMA", "#,##0.00", "-#,##0.00", "0", "", "Сумма", "#,##0.00;-#,##0.00;0", "###0.00", ""},
        {"CENA", "0.00", "", "", "0.0000", "Сумма", "0.00", "0.0000", ""},
        {"ID", "", "", "-", "", "Сумма", ";;-", "", ""},
        {"DATA", "dd.mm.yyyy", "x", "y", "99.99.9999", "Сумма", "dd.mm.yyyy", "", "99.99.9999"},
        {"NAIM", "ignored", "", "", ">", "Сумма", "", "", ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The cases share one description, so the former case's column must go before the next is
        // added.
        info.Columns.Clear();
        TTfColumn& col = Column(0, c.field);
        col.ColTitle = c.label;
        col.Format = c.format;
        col.FormatForNeg = c.neg;
        col.FormatForNull = c.null;
        col.EditFormat = c.edit;
        ApplyTfInfo(t, info);
        t.Open();
        const TField& f = t.FieldByName(c.field);
        EXPECT_EQ(f.DisplayLabel(), c.label);
        EXPECT_EQ(f.DisplayFormat, c.display);
        EXPECT_EQ(f.EditFormat, c.editFormat);
        EXPECT_EQ(f.EditMask, c.mask);
        t.Close();
    }
    // A column without a title leaves the field its own label.
    info.Columns.Clear();
    Column(0, "NAIM");
    ApplyTfInfo(t, info);
    t.Open();
    // The last case gave NAIM the label "Сумма", so this also shows that a label from an earlier
    // set-up does not linger.
    EXPECT_EQ(t.FieldByName("NAIM").DisplayLabel(), "NAIM");
}

TEST_P(TfTableSetup, OnInitRunsOnceAndMayCancelTheForm)
{
    TTfCom com;
    Column(1).Formula = "ID";
    int inits = 0;
    // The handler runs when the component already knows its table and description, so it can work
    // on both.
    com.OnInit = [&](TTfCom& sender) {
        ++inits;
        EXPECT_EQ(sender.Table, &t);
        EXPECT_EQ(sender.Info, &info);
        // A handler that leaves the flag raised stops the set-up. The flag then stays raised after
        // the call.
        sender.InitPending = true;  // cancels
    };
    com.InitPending = true;
    com.MadeByManager = true;
    com.NoLookupMode = true;
    ApplyTfInfo(t, info, &com);
    EXPECT_EQ(inits, 1);
    // A cancelled set-up leaves the table untouched: no fields, no settings path, no owner.
    EXPECT_TRUE(FormFields().isEmpty());
    EXPECT_TRUE(t.FSettingsPath.isEmpty());
    EXPECT_EQ(TableOwner(&t), nullptr);
    // The switch from NoLookupMode to InLookup is made for a component of the manager's, and it
    // holds even though OnInit cancelled.
    EXPECT_TRUE(com.InLookup);
    EXPECT_FALSE(com.NoLookupMode);

    // Not pending: OnInit does not run; the component owns the table and hooks it.
    EXPECT_TRUE(com.InitPending);
    com.InitPending = false;
    com.OnInit = [&](TTfCom&) { ++inits; };
    com.BeforeDelete = [](TDataSet&) {};
    com.RestrictInfo().KeyField[0] = "NAIM";
    ApplyTfInfo(t, info, &com);
    // The count is still 1 from the first call, so the new handler was not run.
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(TableOwner(&t), &com);
    EXPECT_TRUE(static_cast<bool>(t.XBeforeDelete));
    EXPECT_EQ(t.RestrictInfo.KeyField[0], "NAIM");  // the component's restriction comes last
    EXPECT_EQ(FormFields(), (QStringList{"__CALC1 1 0", "__CalcCondDraw 1 0"}));

    // An application unit's own component keeps its NoLookupMode.
    TTfCom own;
    own.InitPending = true;
    own.NoLookupMode = true;
    ApplyTfInfo(t, info, &own);
    // Without MadeByManager the mode is left alone and InLookup stays off. With no handler to
    // raise it again, InitPending ends lowered.
    EXPECT_TRUE(own.NoLookupMode);
    EXPECT_FALSE(own.InLookup);
    EXPECT_FALSE(own.InitPending);
}

TEST_P(TfTableSetup, ControlOwnerAndStoredSettingsAreReached)
{
    struct Control final : TTfTableControl {
        void HookTableEvents(TXTable& table) override { hooked = &table; }
        QObject* OwnerForm() const override { return nullptr; }
        TXTable* hooked = nullptr;
    } control;
    // The layout is saved under the same alias in the table's own settings store before the set-up
    // runs, so 77 can reach info only by being read from there.
    TTfInfo stored;
    stored.TfAlias = "OC_CARDS";
    stored.MdiLeft = 77;
    SaveTfLayout(stored, TTfWindowKind::Mdi, t.FSettingsStore);
    QStringList loaded;
    TFormSettingsLoader previous = SetFormSettingsLoader([&](TXTable& table, TTfInfo& d) {
        // The sign records whether the form's fields were present when the loader ran. The
        // expected "+" fixes the order: fields first, then the stored settings, which also need
        // FSettingsPath to be set.
        loaded << table.FSettingsPath + d.TfAlias + (table.TblInfo().FindFieldByName("__CalcCondDraw") ? "+" : "-");
    });
    ApplyTfInfo(t, info, control);
    // The former loader goes back right after the call, since this one writes to a local list.
    SetFormSettingsLoader(std::move(previous));
    EXPECT_EQ(info.MdiLeft, 77);  // the layout is read with the description
    EXPECT_EQ(control.hooked, &t);
    EXPECT_EQ(TableOwner(&t), &control);
    EXPECT_EQ(loaded, QStringList{"TFORMS\\OC_CARDS\\OC_CARDS+"});
    // The control has no form to search, so the answer is null and not a failure.
    EXPECT_EQ(FindOwnerTreeView(t), nullptr);
}

TEST_P(TfTableSetup, SelectOrderAppliesOnlyAChangedOrder)
{
    AddOrders("CARDS_PK");
    info.Orders.CurrentOrder = info.Orders.GetItem(0);
    // The restriction is on NAIM while the current order is CARDS_PK, so its effect can be checked
    // after the change to CARDS_NAIM.
    Restrict("NAIM", "Здание");
    ApplyTfInfo(t, info);
    t.Open();
    // While pick is -1 the chooser leaves the order as it is, which must count as no change.
    int pick = -1;
    bool raise = false;
    TOrderChooser previous = SetOrderChooser([&](TOrders& orders, QWidget*) {
        if (raise) throw Exception("сбой");
        if (pick >= 0) orders.CurrentOrder = orders.GetItem(pick);
    });
    EXPECT_FALSE(t.SelectOrder(nullptr));  // kept the current order
    pick = 1;
    EXPECT_TRUE(t.SelectOrder(nullptr));
    EXPECT_EQ(t.IndexName(), "CARDS_NAIM");
    t.First();
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), "Здание");  // the restriction applied again
    // Two rows were stored and one has this name, so a count of 1 shows the restriction is in
    // force under the new order.
    EXPECT_EQ(t.RecordCount(), 1);
    raise = true;
    // Order 0 would be a real change, but the chooser throws before it picks. The false result
    // therefore comes from the exception, which must not leave SelectOrder.
    pick = 0;
    EXPECT_FALSE(t.SelectOrder(nullptr));
    SetOrderChooser(std::move(previous));
}

TEST_P(TfTableSetup, HasLookupTellsWhichFieldsOfferAChoice)
{
    Column(3, "KOD").ViewMode = true;  // _DICT_1
    TTfColumn& summa = Column(0, "SUMMA");
    summa.LinkType = 4;  // fills from the book, offers no choice
    TTfColumn& naim = Column(0, "NAIM");
    // The mark alone is not enough: NAIM offers a choice when the table also has an FOnCallLookup
    // handler, as the last two cases show.
    naim.CallLookupHandled = true;
    TTfColumn& look = Column(2);  // __CALC4
    look.LookupTable = "LOOK";
    look.KeyFields = "KOD";
    look.LookupKeyFields = "LKOD";
    look.LookupResultField = "LNAME";
    look.LinkType = 2;
    ApplyTfInfo(t, info);
    t.Open();
    struct Case {
        const char* field;
        bool viewOnly, lookupHandler;
        bool has;
    } const cases[] = {
        {"_DICT_1", false, false, true}, {"_DICT_1", true, false, false}, {"__CALC4", false, false, true},
        {"KOD", false, false, true},     {"DATA", false, false, true},    {"CENA", false, false, true},
        {"SUMMA", false, false, true},   {"ID", false, false, false},     {"OK", false, false, false},
        {"NAIM", false, false, false},   {"NAIM", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.viewOnly ? " view-only" : "") + (c.lookupHandler ? " handler" : ""));
        t.FViewOnly = c.viewOnly;
        t.FOnCallLookup = c.lookupHandler ? std::function<void(TField&)>([](TField&) {}) : nullptr;
        EXPECT_EQ(t.HasLookup(t.FieldByName(c.field)), c.has);
    }
    // SUMMA answers by its decimals, not its link: 4 offers no choice.
    t.TblInfo().FindFieldByName("SUMMA")->Decimals = 0;
    // The last case left a call handler on the table, yet SUMMA has no mark for it, so with its
    // decimals gone nothing offers a choice.
    EXPECT_FALSE(t.HasLookup(t.FieldByName("SUMMA")));
    // A field that the table's description does not know, and that has no data set, must give
    // false.
    TField stray(nullptr, "STRAY", ftString, 5, fkData);
    EXPECT_FALSE(t.HasLookup(stray));
}

}  // namespace
