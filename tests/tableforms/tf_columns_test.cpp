// Columns of a description in the part COLUMNS: their keys, their items in the stored
// widths, the old check switch and the imported look-ups.

#include "tableforms/tf_columns.h"

#include "tables/store_nodes.h"
#include "tf_fixture.h"

namespace {

// Every test works in the part COLUMNS below one root part F. Save, Load, Keys and Raw all go
// through that root, so columns saved by the class and collections written by hand end up side by
// side and are read together.
class TfColumnsTest : public TfStoreTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the store used on the next line belongs to it.
        TfStoreTest::SetUp();
        root = store.OpenPart(-1, QStringLiteral("F"), true);
        ASSERT_GE(root, 0);
    }
    void Save(const TTfColumns& columns) { columns.Save(store, root, QStringLiteral("COLUMNS")); }
    void Load(TTfColumns& columns) { columns.Load(store, root, QStringLiteral("COLUMNS")); }
    // Opens the part without creating it and closes it again, so looking at the keys leaves the
    // store as it was.
    QStringList Keys()
    {
        const int part = store.OpenPart(root, QStringLiteral("COLUMNS"), false);
        const QStringList keys = Entries(part);
        store.ClosePart(part);
        return keys;
    }
    // A column collection written by hand, in place of one of that key.
    int Raw(const QString& key)
    {
        // Deleting the old collection first keeps its items from mixing with the new ones. The
        // part is closed here, but the returned collection stays open and the caller must close
        // it.
        const int part = store.OpenPart(root, QStringLiteral("COLUMNS"), true);
        store.DeleteCollection(part, key);
        const int coll = store.OpenCollection(part, key, true);
        store.ClosePart(part);
        return coll;
    }
    int root = -1;
};

// Returns the new column so that a test can go on setting its items. Kind is narrowed to a byte,
// and the two names may be left empty.
TTfColumn* AddColumn(TTfColumns& columns, int kind, const QString& field = {}, const QString& own = {})
{
    TTfColumn* c = columns.Add();
    c->Kind = quint8(kind);
    c->FieldAlias = field;
    c->CalcFieldName = own;
    return c;
}

TEST_F(TfColumnsTest, KeysFollowTheCounterAndReadBackByKind)
{
    struct Case {
        std::vector<std::tuple<int, QString, QString>> columns;
        QStringList keys;
    };
    // The number in a key comes from a running counter: a calculated column adds 1 even when it
    // has its own name, a DICT column adds 2 and a plain field adds nothing. So kinds 1, 3, 1 give
    // __CALC1, DICT3_KOD, __CALC4, and SUMMA, KOD followed by an unnamed column ends in __CALC2.
    const Case cases[] = {
        {{{0, "KOD", ""}, {0, "NAIM", ""}}, {"KOD", "NAIM"}},
        {{{3, "A", ""}, {3, "B", ""}}, {"DICT2_A", "DICT4_B"}},
        {{{1, "", ""}, {3, "KOD", ""}, {1, "", ""}}, {"__CALC1", "DICT3_KOD", "__CALC4"}},
        {{{2, "", "SUMMA"}, {0, "KOD", ""}, {2, "", ""}}, {"SUMMA", "KOD", "__CALC2"}},
    };
    for (const Case& c : cases) {
        TTfColumns columns;
        for (const auto& [kind, field, own] : c.columns) AddColumn(columns, kind, field, own);
        Save(columns);
        EXPECT_EQ(Keys(), c.keys);
        TTfColumns loaded;
        Load(loaded);
        ASSERT_EQ(loaded.Count(), columns.Count());
        for (int i = 0; i < loaded.Count(); ++i) {
            const TTfColumn& l = *loaded.GetItem(i);
            EXPECT_EQ(l.Kind, columns.GetItem(i)->Kind);
            // The field comes back for kinds 0 and 3, whose keys contain it. The calculated kinds
            // return an empty field, and a key such as __CALC1 must not turn up as the column's
            // own name.
            EXPECT_EQ(l.FieldAlias, l.Kind == 0 || l.Kind == 3 ? columns.GetItem(i)->FieldAlias : QString());
            EXPECT_EQ(l.CalcFieldName, columns.GetItem(i)->CalcFieldName);
        }
    }
    // A dictionary key without "_" keeps the whole key as the field.
    const int raw = Raw(QStringLiteral("DICTX"));
    // Item 103 holds the kind. With kind 3 the reader looks for the field after the "_" of the
    // key, which this key lacks.
    store.WriteWord(raw, 103, 3);
    store.CloseCollection(raw);
    TTfColumns loaded;
    Load(loaded);
    // The columns of the last case are still in the part, so the one written by hand is the last
    // to be loaded.
    EXPECT_EQ(loaded.GetItem(loaded.Count() - 1)->FieldAlias, QStringLiteral("DICTX"));
}

// Columns whose keys meet (two columns of one field, in any letter case, two calculated
// columns of one name, a field without a name) each come back in their order with their own
// items; the first of each key keeps the key it always had.
TEST_F(TfColumnsTest, ColumnsWithOneKeyAllComeBack)
{
    struct Col {
        int kind;
        const char* field;
        const char* own;
        const char* title;
    };
    // KOD meets a second KOD and the lower-case kod, and SUMMA is shared by columns of kinds 2 and
    // 1. The empty field and the field literally named ~COL8 must also survive under their own
    // names.
    const Col cols[] = {
        {0, "KOD", "", "Код"},          {0, "KOD", "", "Код ещё раз"}, {2, "", "SUMMA", "Сумма"},
        {1, "", "SUMMA", "Сумма 2"},    {0, "kod", "", "строчными"},   {3, "KOD", "", "Расшифровка"},
        {0, "", "", "без поля"},        {0, "~COL8", "", "занятый ключ"}, {0, "NAIM", "", "Наименование"},
    };
    TTfColumns columns;
    for (const Col& c : cols) AddColumn(columns, c.kind, c.field, c.own)->ColTitle = c.title;
    Save(columns);
    const QStringList keys = Keys();
    // Nine columns must give nine collections; a repeated key that overwrote an earlier column
    // would make the list shorter.
    ASSERT_EQ(keys.size(), int(std::size(cols)));
    EXPECT_EQ(keys[0], QStringLiteral("KOD"));
    EXPECT_EQ(keys[2], QStringLiteral("SUMMA"));
    // The two SUMMA columns bring the counter to 2 and the DICT column adds 2 more, hence DICT4.
    // The repeated plain fields do not move it.
    EXPECT_EQ(keys[5], QStringLiteral("DICT4_KOD"));
    EXPECT_EQ(keys[8], QStringLiteral("NAIM"));
    TTfColumns loaded;
    Load(loaded);
    ASSERT_EQ(loaded.Count(), int(std::size(cols)));
    for (int i = 0; i < loaded.Count(); ++i) {
        SCOPED_TRACE(i);
        const TTfColumn& l = *loaded.GetItem(i);
        EXPECT_EQ(l.Kind, cols[i].kind);
        EXPECT_EQ(l.FieldAlias, cols[i].kind == 0 || cols[i].kind == 3 ? QString::fromUtf8(cols[i].field) : QString());
        EXPECT_EQ(l.CalcFieldName, QString::fromUtf8(cols[i].own));
        EXPECT_EQ(l.ColTitle, QString::fromUtf8(cols[i].title));
    }
    // Saved again, the part is the same byte for byte.
    const int part = store.OpenPart(root, QStringLiteral("COLUMNS"), false);
    // Each entry joins the key with the hex image of its collection, so a changed key, a changed
    // order and a changed item all show up as a difference.
    QStringList before;
    ForEachStoredCollection(store, part, [&](const QString& key, int coll) {
        before << key + u'=' + QString::fromLatin1(ConfigNodeImage(store, coll).toHex());
    });
    store.ClosePart(part);
    // The loaded columns go back into the same part, so a collection left over from the first save
    // would appear as an extra entry in the second list.
    Save(loaded);
    const int again = store.OpenPart(root, QStringLiteral("COLUMNS"), false);
    QStringList after;
    ForEachStoredCollection(store, again, [&](const QString& key, int coll) {
        after << key + u'=' + QString::fromLatin1(ConfigNodeImage(store, coll).toHex());
    });
    store.ClosePart(again);
    EXPECT_EQ(after, before);
}

// The values travel through Assign, Save and Load before they are compared with the source column,
// so an item dropped by any of the three is noticed. A new column item needs a value here that
// differs from its default.
TEST_F(TfColumnsTest, EveryItemComesBackAndAssignCopiesIt)
{
    TTfColumns columns;
    TTfColumn& c = *AddColumn(columns, 1, {}, QStringLiteral("CALC_F"));
    c.ColName = QStringLiteral("Колонка");
    c.ReadOnly = true;
    c.Formula = QStringLiteral("A+B");
    // 70000 does not fit in 16 bits; kept as a word it would come back as 4464.
    c.CalcLen = 70000;
    c.CalcType = 4;
    c.LookupTable = QStringLiteral("T");
    c.KeyFields = QStringLiteral("K1;K2");
    c.LookupKeyFields = QStringLiteral("L1;L2");
    c.LookupResultField = QStringLiteral("R");
    c.RangeCheck = c.VerifyCheck = true;
    c.RangeBegin = QStringLiteral("1");
    c.RangeEnd = QStringLiteral("9");
    c.RangeErrorMsg = QStringLiteral("вне");
    c.VerifyExpr = QStringLiteral("A>0");
    c.VerifyErrMsg = QStringLiteral("ложь");
    c.Uniq = 2;
    c.UniqErrorMsg = QStringLiteral("повтор");
    c.Flag210 = c.Flag312 = true;
    // A negative width shows that the sign survives the stored form.
    c.Width = -5;
    c.Align = 3;
    c.ColTitle = QStringLiteral("Заго\nловок");
    // Zero differs from the default of 2, so an item left out because it is zero would be read
    // back as 2.
    c.TitleAlign = 0;
    c.LookupVisible = c.Hidden = true;
    c.Format = QStringLiteral("0.00");
    c.FormatForNull = QStringLiteral("-");
    c.FormatForNeg = QStringLiteral("(0.00)");
    c.EditFormat = QStringLiteral("99");
    c.LinkSource = 2;
    c.LinkType = 4;
    c.LinkTf = QStringLiteral("SPR");
    c.LinkField = QStringLiteral("KOD");
    c.LookupGroupNo = 7;
    c.RestrictExpr = QStringLiteral("R");
    c.RestrictPrefix = c.AutoAdd = c.RestrictValidate = c.FilterValidate = true;
    c.FilterExpr = QStringLiteral("F");
    c.CaptionExpr = QStringLiteral("C");
    c.MsgText = QStringLiteral("M");
    c.CallLookupHandled = c.FieldChangeHandled = c.FieldValidateHandled = c.CalcHandled = true;
    TImportedLookup* l = c.ImportedLookups.Add();
    l->Number = 70000;
    l->Code = 5;
    l->Text1 = QStringLiteral("t1");
    l->Text2 = QStringLiteral("t2");
    l->Flag = true;
    l->Action = 1;
    // PrintSelected and GridColumn are state of the running form. Both are set away from their
    // defaults so that the checks on the copy can show that Assign leaves them behind.
    c.PrintSelected = false;
    c.GridColumn = &c;

    TTfColumns copy;
    copy.Assign(columns);
    EXPECT_TRUE(copy.GetItem(0)->PrintSelected);
    EXPECT_EQ(copy.GetItem(0)->GridColumn, nullptr);
    Save(copy);
    TTfColumns loaded;
    Load(loaded);
    ASSERT_EQ(loaded.Count(), 1);
    const TTfColumn& g = *loaded.GetItem(0);
    for (const auto& [got, want] : std::vector<std::pair<QString, QString>>{
             {g.ColName, c.ColName}, {g.Formula, c.Formula}, {g.LookupTable, c.LookupTable},
             {g.KeyFields, c.KeyFields}, {g.LookupKeyFields, c.LookupKeyFields},
             {g.LookupResultField, c.LookupResultField}, {g.RangeBegin, c.RangeBegin}, {g.RangeEnd, c.RangeEnd},
             {g.RangeErrorMsg, c.RangeErrorMsg}, {g.VerifyExpr, c.VerifyExpr}, {g.VerifyErrMsg, c.VerifyErrMsg},
             {g.UniqErrorMsg, c.UniqErrorMsg}, {g.ColTitle, c.ColTitle}, {g.Format, c.Format},
             {g.FormatForNull, c.FormatForNull}, {g.FormatForNeg, c.FormatForNeg}, {g.EditFormat, c.EditFormat},
             {g.LinkTf, c.LinkTf}, {g.LinkField, c.LinkField}, {g.RestrictExpr, c.RestrictExpr},
             {g.FilterExpr, c.FilterExpr}, {g.CaptionExpr, c.CaptionExpr}, {g.MsgText, c.MsgText},
             {g.CalcFieldName, c.CalcFieldName}})
        EXPECT_EQ(got, want);
    // LegacyCheckMode is not assigned above; 255 is what a column saved by this class reads back
    // with.
    EXPECT_EQ(std::vector<qint32>({g.Kind, g.CalcLen, g.CalcType, g.Uniq, g.Width, g.Align, g.TitleAlign,
                                   g.LinkSource, g.LinkType, g.LookupGroupNo, g.LegacyCheckMode}),
              std::vector<qint32>({1, 70000, 4, 2, -5, 3, 0, 2, 4, 7, 255}));
    EXPECT_EQ(std::vector<bool>({g.ReadOnly, g.RangeCheck, g.VerifyCheck, g.Flag210, g.Flag312, g.LookupVisible,
                                 g.Hidden, g.RestrictPrefix, g.AutoAdd, g.RestrictValidate, g.FilterValidate,
                                 g.CallLookupHandled, g.FieldChangeHandled, g.FieldValidateHandled,
                                 g.CalcHandled}),
              std::vector<bool>(15, true));
    ASSERT_EQ(g.ImportedLookups.Count(), 1);
    const TImportedLookup& m = *g.ImportedLookups.GetItem(0);
    EXPECT_EQ(m.Number, 70000);
    EXPECT_EQ(m.Code, 5);
    EXPECT_EQ(m.Text1, QStringLiteral("t1"));
    EXPECT_EQ(m.Text2, QStringLiteral("t2"));
    EXPECT_TRUE(m.Flag);
    EXPECT_EQ(m.Action, 1);
    EXPECT_EQ(c.GetCalcName(7), QStringLiteral("CALC_F"));
    EXPECT_EQ(TTfColumn().GetCalcName(7), QStringLiteral("__CALC7"));
    // Two spaces count as a name: GetCalcName falls back to the numbered form for an empty name
    // and does not trim.
    TTfColumn blanks;
    blanks.CalcFieldName = QStringLiteral("  ");
    EXPECT_EQ(blanks.GetCalcName(1), QStringLiteral("  "));
}

TEST_F(TfColumnsTest, ItemTwoHundredOneDecidesTheChecksOfOlderWriters)
{
    TTfColumns columns;
    TTfColumn* c = AddColumn(columns, 0, QStringLiteral("A"));
    c->RangeCheck = c->VerifyCheck = true;
    Save(columns);
    const int coll = Collection(QStringLiteral("F\\COLUMNS\\A"));
    quint16 v = 0;
    // A column saved now carries 65535 in item 201, whatever its own checks are, which tells the
    // reader to rely on items 208 and 209.
    ASSERT_TRUE(store.ReadWord(coll, 201, v));
    EXPECT_EQ(v, 65535);
    store.CloseCollection(coll);

    // 201 absent, 0, 1, 2 and 255 (the latter keeps what 208 and 209 say).
    struct Case {
        int item201;  // -1: absent
        bool range, verify;
    };
    // Both 208 and 209 are stored as true each time, so the result depends on item 201 alone: 1
    // leaves the range check, 2 the verify check, and 0 or no item neither of them.
    for (const Case k : {Case{-1, false, false}, Case{0, false, false}, Case{1, true, false}, Case{2, false, true},
                         Case{255, true, true}}) {
        const int b = Raw(QStringLiteral("B"));
        store.WriteBool(b, 208, true);
        store.WriteBool(b, 209, true);
        if (k.item201 >= 0) store.WriteInteger(b, 201, k.item201);
        store.CloseCollection(b);
        TTfColumns loaded;
        Load(loaded);
        // Column A from the save above is still first in the part, so B is at index 1.
        const TTfColumn& g = *loaded.GetItem(1);
        EXPECT_EQ(g.RangeCheck, k.range) << k.item201;
        EXPECT_EQ(g.VerifyCheck, k.verify) << k.item201;
    }
}

TEST_F(TfColumnsTest, ImportedLookupsAreKeptWithoutGapsAndAtMostTen)
{
    // Stored with a gap at position 1 by an older writer: both entries are found.
    const int raw = Raw(QStringLiteral("A"));
    // The entry's position is added to the item number: 420 and 400 belong to position 0, 422 and
    // 402 to position 2. Nothing is written for position 1, and the reader must not stop there.
    store.WriteString(raw, 420, QStringLiteral("first"));
    store.WriteInteger(raw, 400, 0);
    store.WriteString(raw, 422, QStringLiteral("third"));
    store.WriteInteger(raw, 402, 0);
    store.CloseCollection(raw);
    TTfColumns loaded;
    Load(loaded);
    ASSERT_EQ(loaded.GetItem(0)->ImportedLookups.Count(), 2);
    EXPECT_EQ(loaded.GetItem(0)->ImportedLookups.GetItem(1)->Text1, QStringLiteral("third"));

    // An empty entry in the middle is not stored and closes no gap behind it.
    TTfColumns columns;
    TTfColumn* c = AddColumn(columns, 0, QStringLiteral("A"));
    c->ImportedLookups.Add()->Text1 = QStringLiteral("one");
    // The entry left empty disappears, so the third one added is found at index 1 after loading.
    c->ImportedLookups.Add();
    c->ImportedLookups.Add()->Text2 = QStringLiteral("two");
    Save(columns);
    Load(loaded);
    ASSERT_EQ(loaded.GetItem(0)->ImportedLookups.Count(), 2);
    EXPECT_EQ(loaded.GetItem(0)->ImportedLookups.GetItem(1)->Text2, QStringLiteral("two"));

    // Exactly ten come back as ten; more than ten keep the first ten.
    for (const int count : {10, 12}) {
        // Ten is the limit itself and 12 goes past it. The texts are the indexes, so the loop
        // below also proves that the first ten are kept in their order, and that 10 and 11 are the
        // ones dropped.
        c->ImportedLookups.Clear();
        for (int i = 0; i < count; ++i) c->ImportedLookups.Add()->Text1 = QString::number(i);
        Save(columns);
        Load(loaded);
        const TImportedLookups& got = loaded.GetItem(0)->ImportedLookups;
        ASSERT_EQ(got.Count(), 10) << count;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(got.GetItem(i)->Text1, QString::number(i));
    }
}

TEST_F(TfColumnsTest, ItemsInOtherWidthsAreRead)
{
    // An older tool kept the kind and alignment as 32-bit values and the widths as words.
    const int raw = Raw(QStringLiteral("DICT2_VID"));
    // The kind and the alignment are cut to their low byte: 0x10003 gives 3 and 0x102 gives 2.
    store.WriteInteger(raw, 103, 0x10003);  // low byte 3
    store.WriteInteger(raw, 4, 0x102);
    store.WriteWord(raw, 3, 120);
    // One flag is stored as the string "1" and another as the byte 1; both have to be read as
    // true.
    store.WriteString(raw, 105, QStringLiteral("1"));
    store.WriteByte(raw, 13, 1);
    store.CloseCollection(raw);
    TTfColumns loaded;
    Load(loaded);
    const TTfColumn& g = *loaded.GetItem(0);
    EXPECT_EQ(g.Kind, 3);
    EXPECT_EQ(g.FieldAlias, QStringLiteral("VID"));
    EXPECT_EQ(g.Align, 2);
    EXPECT_EQ(g.Width, 120);
    EXPECT_TRUE(g.ReadOnly);
    EXPECT_TRUE(g.RestrictPrefix);
    EXPECT_EQ(g.TitleAlign, 2);  // absent: the default stays
}

}  // namespace
