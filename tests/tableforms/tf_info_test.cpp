// Table-form descriptions in TFMAN.DAT: every member through a save and a load, what the
// program does not know kept, and a failed save that leaves the stored description whole.

#include "tableforms/tf_info.h"

#include "tableforms/tf_messages.h"
#include "tables/tbl_man.h"
#include "support/scripted_prompts.h"
#include "support/quiet_prompts.h"
#include "tf_fixture.h"

namespace {

// A description whose every stored member differs from its default.
void FillEverything(TTfInfo& d)
{
    d.TfAlias = QStringLiteral("OC_KART");
    d.Title = QStringLiteral("Картотека основных средств");
    d.TblAlias = QStringLiteral("OC_NOM");
    d.CanLookup = true;
    d.FixedCols = 2;
    d.Restrict.KeyField[0] = QStringLiteral("PODR");
    d.Restrict.KeyField[1] = QStringLiteral("SCHET");
    d.Restrict.KeyVal[0] = QStringLiteral("'01'");
    d.Restrict.HideKeyColumns = false;
    d.Restrict.CheckPrefix = true;
    d.ScrForm = QStringLiteral("SF_OC");
    d.PrtForms = QStringLiteral("PF1;PF2");
    d.HelpID = QStringLiteral("120");
    d.RepTemplates = QStringLiteral("REP1");
    d.TotalsByLoop = true;
    TTfColumn* c = d.Columns.Add();
    c->FieldAlias = QStringLiteral("KOD");
    c->ColName = QStringLiteral("Код");
    TTfColumn* calc = d.Columns.Add();
    calc->Kind = 1;
    calc->Formula = QStringLiteral("SUMMA*2");
    calc->CalcLen = 70000;
    TCondItem& cond = d.Conds.Add();
    cond.ID = 4;
    cond.Name = QStringLiteral("По коду");
    cond.FieldNames = QStringLiteral("KOD");
    TTotal* t = d.Totals.Add();
    t->Id = 1;
    t->Name = QStringLiteral("Итого");
    t->Expr = QStringLiteral("SUMMA");
    TOrder* byName = d.Orders.Add();
    byName->IndexName = QStringLiteral("IX_NAIM");
    byName->OrderTitle = QStringLiteral("По наименованию");
    byName->PrefixSearch = true;
    TOrder* byCode = d.Orders.Add();
    byCode->IndexName = QStringLiteral("IX_KOD");
    byCode->OrderTitle = QStringLiteral("По коду");
    byCode->IsDefault = true;
    TTfToolItem* b = d.ToolBar.Add();
    b->ButtonID = QStringLiteral("CALC");
    b->Hint = QStringLiteral("Пересчёт");
    d.TreeMode = 2;
    d.CodeField = QStringLiteral("KOD");
    d.GroupField = QStringLiteral("PARENT");
    d.GroupNameField = QStringLiteral("NAIM");
    d.AllGroupsTitle = QStringLiteral("Все");
    d.ByGroupsTitle = QStringLiteral("По группам");
    d.StartGroup = -6;
    d.GroupByRestrict = true;
    d.TreeFilter = true;
    d.TopGroupCode = QStringLiteral("0");
    d.ExtCondition = QStringLiteral("A=1");
    d.GroupFlagField = QStringLiteral("ISGR");
    d.FullPathField = QStringLiteral("PATH");
    d.MsgFirstPart = QStringLiteral("Код уже есть");
    d.MsgSecondPart = QStringLiteral("в группе");
    d.UpdatePathsOnClose = true;
    d.GroupTable = QStringLiteral("GR_T");
    d.GroupTableCodeField = QStringLiteral("GR_KOD");
    d.GroupKindField = QStringLiteral("GR_VID");
    d.GroupFilterFlags = 3;
    d.GroupsEditable = true;
    d.GroupsMovable = false;
    for (int i = 0; i < kTfEventCount; ++i) {
        d.EventProcs[size_t(i)] = i % 2 ? QStringLiteral("PROC%1").arg(i) : QStringLiteral("Return 0\n");
        d.EventTags[size_t(i)] = i == 8 ? -100000 : i * 3;
    }
    d.VerBeg = QStringLiteral("1.0");
    d.VerEnd = QStringLiteral("9.0");
    d.Opis = QStringLiteral("описание");
    d.Author = QStringLiteral("ivanov");
    d.ChangeTime = QStringLiteral("01.02.2026 10:00:00");
    d.Flag105 = false;
    d.Flag106 = true;
    d.Calendar.DateField = QStringLiteral("DATA");
    d.Flag111 = false;
}

void ExpectSameStored(const TTfInfo& a, const TTfInfo& b)
{
    EXPECT_EQ(a.TfAlias, b.TfAlias);
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.TblAlias, b.TblAlias);
    EXPECT_EQ(a.CanLookup, b.CanLookup);
    EXPECT_EQ(a.FixedCols, b.FixedCols);
    for (int i = 0; i < TRestrictInfo::kMaxKeys; ++i) {
        EXPECT_EQ(a.Restrict.KeyField[i], b.Restrict.KeyField[i]);
        EXPECT_EQ(a.Restrict.KeyVal[i], b.Restrict.KeyVal[i]);
    }
    EXPECT_EQ(a.Restrict.HideKeyColumns, b.Restrict.HideKeyColumns);
    EXPECT_EQ(a.Restrict.CheckPrefix, b.Restrict.CheckPrefix);
    EXPECT_EQ(a.ScrForm, b.ScrForm);
    EXPECT_EQ(a.PrtForms, b.PrtForms);
    EXPECT_EQ(a.HelpID, b.HelpID);
    EXPECT_EQ(a.RepTemplates, b.RepTemplates);
    EXPECT_EQ(a.TotalsByLoop, b.TotalsByLoop);
    ASSERT_EQ(a.Columns.Count(), b.Columns.Count());
    for (int i = 0; i < a.Columns.Count(); ++i) {
        EXPECT_EQ(a.Columns.GetItem(i)->Kind, b.Columns.GetItem(i)->Kind);
        EXPECT_EQ(a.Columns.GetItem(i)->ColName, b.Columns.GetItem(i)->ColName);
        EXPECT_EQ(a.Columns.GetItem(i)->FieldAlias, b.Columns.GetItem(i)->FieldAlias);
        EXPECT_EQ(a.Columns.GetItem(i)->Formula, b.Columns.GetItem(i)->Formula);
        EXPECT_EQ(a.Columns.GetItem(i)->CalcLen, b.Columns.GetItem(i)->CalcLen);
    }
    ASSERT_EQ(a.Conds.Count(), b.Conds.Count());
    for (int i = 0; i < a.Conds.Count(); ++i) {
        EXPECT_EQ(a.Conds.GetItem(i).ID, b.Conds.GetItem(i).ID);
        EXPECT_EQ(a.Conds.GetItem(i).Name, b.Conds.GetItem(i).Name);
        EXPECT_EQ(a.Conds.GetItem(i).FieldNames, b.Conds.GetItem(i).FieldNames);
    }
    ASSERT_EQ(a.Totals.Count(), b.Totals.Count());
    for (int i = 0; i < a.Totals.Count(); ++i) {
        EXPECT_EQ(a.Totals.GetItem(i)->Name, b.Totals.GetItem(i)->Name);
        EXPECT_EQ(a.Totals.GetItem(i)->Expr, b.Totals.GetItem(i)->Expr);
    }
    ASSERT_EQ(a.Orders.Count(), b.Orders.Count());
    for (int i = 0; i < a.Orders.Count(); ++i) {
        EXPECT_EQ(a.Orders.GetItem(i)->IndexName, b.Orders.GetItem(i)->IndexName);
        EXPECT_EQ(a.Orders.GetItem(i)->OrderTitle, b.Orders.GetItem(i)->OrderTitle);
        EXPECT_EQ(a.Orders.GetItem(i)->IsDefault, b.Orders.GetItem(i)->IsDefault);
        EXPECT_EQ(a.Orders.GetItem(i)->PrefixSearch, b.Orders.GetItem(i)->PrefixSearch);
    }
    ASSERT_EQ(a.ToolBar.Count(), b.ToolBar.Count());
    for (int i = 0; i < a.ToolBar.Count(); ++i) {
        EXPECT_EQ(a.ToolBar.GetItem(i)->ButtonID, b.ToolBar.GetItem(i)->ButtonID);
        EXPECT_EQ(a.ToolBar.GetItem(i)->Hint, b.ToolBar.GetItem(i)->Hint);
    }
    EXPECT_EQ(a.TreeMode, b.TreeMode);
    EXPECT_EQ(a.CodeField, b.CodeField);
    EXPECT_EQ(a.GroupField, b.GroupField);
    EXPECT_EQ(a.GroupNameField, b.GroupNameField);
    EXPECT_EQ(a.AllGroupsTitle, b.AllGroupsTitle);
    EXPECT_EQ(a.ByGroupsTitle, b.ByGroupsTitle);
    EXPECT_EQ(a.StartGroup, b.StartGroup);
    EXPECT_EQ(a.GroupByRestrict, b.GroupByRestrict);
    EXPECT_EQ(a.TreeFilter, b.TreeFilter);
    EXPECT_EQ(a.TopGroupCode, b.TopGroupCode);
    EXPECT_EQ(a.ExtCondition, b.ExtCondition);
    EXPECT_EQ(a.GroupFlagField, b.GroupFlagField);
    EXPECT_EQ(a.FullPathField, b.FullPathField);
    EXPECT_EQ(a.MsgFirstPart, b.MsgFirstPart);
    EXPECT_EQ(a.MsgSecondPart, b.MsgSecondPart);
    EXPECT_EQ(a.UpdatePathsOnClose, b.UpdatePathsOnClose);
    EXPECT_EQ(a.GroupTable, b.GroupTable);
    EXPECT_EQ(a.GroupTableCodeField, b.GroupTableCodeField);
    EXPECT_EQ(a.GroupKindField, b.GroupKindField);
    EXPECT_EQ(a.GroupFilterFlags, b.GroupFilterFlags);
    EXPECT_EQ(a.GroupsEditable, b.GroupsEditable);
    EXPECT_EQ(a.GroupsMovable, b.GroupsMovable);
    EXPECT_EQ(a.EventProcs, b.EventProcs);
    EXPECT_EQ(a.EventTags, b.EventTags);
    EXPECT_EQ(a.VerBeg, b.VerBeg);
    EXPECT_EQ(a.VerEnd, b.VerEnd);
    EXPECT_EQ(a.Opis, b.Opis);
    EXPECT_EQ(a.Author, b.Author);
    EXPECT_EQ(a.ChangeTime, b.ChangeTime);
    EXPECT_EQ(a.Flag105, b.Flag105);
    EXPECT_EQ(a.Flag106, b.Flag106);
    EXPECT_EQ(a.Calendar.DateField, b.Calendar.DateField);
    EXPECT_EQ(a.Flag111, b.Flag111);
}

class TfInfoTest : public TfStoreTest {
protected:
    // Extra items and entries that a newer program or another tool left in a description.
    void AddForeignContent(const QString& alias)
    {
        const int props = store.OpenPath(-1, alias + QStringLiteral("\\PROPERTY"), false, true);
        ASSERT_GE(props, 0);
        store.WriteString(props, 30, QStringLiteral("чужое"));
        store.WriteInteger(props, 200, 123456);
        store.WriteFloat(props, 112, 2.5);
        store.WriteBool(props, 13, true);
        store.CloseCollection(props);
        const int extra = store.OpenPath(-1, alias + QStringLiteral("\\EXTRA\\SUB"), true, true);
        store.WriteString(extra, 1, QStringLiteral("вложенное"));
        store.CloseCollection(extra);
        const int note = store.OpenPath(-1, alias + QStringLiteral("\\NOTE"), true, true);
        store.WriteString(note, 1, QStringLiteral("заметка"));
        store.CloseCollection(note);
    }
    void ExpectForeignContent(const QString& alias)
    {
        const int props = Collection(alias + QStringLiteral("\\PROPERTY"));
        ASSERT_GE(props, 0);
        QString text;
        qint32 number = 0;
        double real = 0;
        bool flag = false;
        EXPECT_TRUE(store.ReadString(props, 30, text));
        EXPECT_EQ(text, QStringLiteral("чужое"));
        EXPECT_TRUE(store.ReadInteger(props, 200, number));
        EXPECT_EQ(number, 123456);
        EXPECT_TRUE(store.ReadFloat(props, 112, real));
        EXPECT_EQ(real, 2.5);
        EXPECT_TRUE(store.ReadBool(props, 13, flag));
        EXPECT_TRUE(flag);
        store.CloseCollection(props);
        for (const auto& [path, value] : {std::pair{QStringLiteral("\\EXTRA\\SUB"), QStringLiteral("вложенное")},
                                          std::pair{QStringLiteral("\\NOTE"), QStringLiteral("заметка")}}) {
            const int c = Collection(alias + path);
            ASSERT_GE(c, 0) << path.toStdString();
            QString got;
            store.ReadString(c, 1, got);
            EXPECT_EQ(got, value);
            store.CloseCollection(c);
        }
    }
};

TEST_F(TfInfoTest, ANewDescriptionHasTheDefaults)
{
    const TTfInfo d;
    EXPECT_TRUE(d.IsNew);
    EXPECT_EQ(d.Item, nullptr);
    EXPECT_EQ(d.MdiLeft, -1);
    EXPECT_EQ(d.LookupHeight, -1);
    EXPECT_EQ(d.TreePanelWidth, -1);
    EXPECT_TRUE(d.GroupsMovable);
    EXPECT_TRUE(d.Flag105);
    EXPECT_FALSE(d.Flag106);
    EXPECT_TRUE(d.Flag111);
    EXPECT_TRUE(d.Restrict.HideKeyColumns);
    EXPECT_FALSE(d.Restrict.CheckPrefix);
    EXPECT_EQ(d.Columns.Count() + d.Conds.Count() + d.Totals.Count() + d.Orders.Count() + d.ToolBar.Count(), 0);
    QString names;
    for (const char16_t* n : kTfEventNameTexts) names += QString::fromUtf16(n) + u'\n';
    EXPECT_EQ(TfEventNames, names);
    EXPECT_TRUE(TfEventNames.startsWith(QStringLiteral("показ табличной формы\nдобавление записи\n")));
    EXPECT_TRUE(TfEventNames.endsWith(QStringLiteral("после удаления записи\nперед закрытием формы\n")));
}

TEST_F(TfInfoTest, EveryMemberAndCollectionComesBackFromTheStore)
{
    TTfInfo saved;
    FillEverything(saved);
    saved.Save(store, -1, false);
    EXPECT_FALSE(saved.IsNew);
    EXPECT_EQ(saved.Restrict.NumKeyFields, 2);
    Reopen();

    TTfInfo loaded;
    ASSERT_TRUE(loaded.Load(store, -1, false, false, QStringLiteral("oc_kart")));
    EXPECT_FALSE(loaded.IsNew);
    loaded.TfAlias = saved.TfAlias;  // the name as asked for
    ExpectSameStored(saved, loaded);
    EXPECT_EQ(loaded.Restrict.NumKeyFields, 2);
    EXPECT_EQ(loaded.Restrict.NumKeyVals, 1);

    // The group number sorted by code is stored as given, below zero.
    const int props = Collection(QStringLiteral("OC_KART\\PROPERTY"));
    qint32 start = 0;
    ASSERT_TRUE(store.ReadInteger(props, 56, start));
    EXPECT_EQ(start, -6);
    store.CloseCollection(props);
    EXPECT_EQ(Entries(Part(QStringLiteral("OC_KART"))),
              (QStringList{"PROPERTY", "COLUMNS", "CONDS", "TOTALS", "ORDERS", "TOOLBAR"}));
}

TEST_F(TfInfoTest, ClearAndAssignTouchWhatTheyShould)
{
    TTfInfo source;
    FillEverything(source);
    source.IsNew = false;
    source.MdiLeft = 10;
    source.TreeNodeKey = QStringLiteral("K");
    source.Calendar.CalendarMode = 3;

    TTfInfo copy;
    copy.Assign(source);
    ExpectSameStored(source, copy);
    EXPECT_FALSE(copy.IsNew);
    EXPECT_EQ(copy.MdiLeft, -1);
    EXPECT_TRUE(copy.TreeNodeKey.isEmpty());
    EXPECT_EQ(copy.Calendar.CalendarMode, 0);
    EXPECT_EQ(copy.GroupKindField, QStringLiteral("GR_VID"));

    source.Clear();
    const TTfInfo fresh;
    EXPECT_EQ(source.TfAlias, QStringLiteral("OC_KART"));
    EXPECT_FALSE(source.IsNew);
    EXPECT_EQ(source.MdiLeft, 10);
    EXPECT_EQ(source.Restrict.KeyField[0], QStringLiteral("PODR"));
    EXPECT_TRUE(source.GroupTable.isEmpty() && source.GroupTableCodeField.isEmpty() && source.GroupKindField.isEmpty());
    EXPECT_EQ(source.EventTags, fresh.EventTags);
    EXPECT_TRUE(source.Calendar.DateField.isEmpty());
    EXPECT_TRUE(source.GroupsMovable && source.Flag105 && source.Flag111);
    EXPECT_EQ(source.Columns.Count() + source.Conds.Count() + source.Totals.Count() + source.Orders.Count() +
                  source.ToolBar.Count(),
              0);
}

TEST_F(TfInfoTest, AMissingDescriptionChangesNothingButTheAlias)
{
    TTfInfo d;
    FillEverything(d);
    d.Save(store, -1, false);
    // A part without PROPERTY.
    const int bare = store.OpenPath(-1, QStringLiteral("BARE\\COLUMNS"), true, false);
    store.ClosePart(bare);

    for (const QString& alias : {QStringLiteral("NONE"), QStringLiteral("BARE")}) {
        TTfInfo target;
        target.Title = QStringLiteral("было");
        target.Columns.Add();
        EXPECT_FALSE(target.Load(store, -1, false, false, alias));
        EXPECT_EQ(target.TfAlias, alias);
        EXPECT_EQ(target.Title, QStringLiteral("было"));
        EXPECT_EQ(target.Columns.Count(), 1);
        EXPECT_TRUE(target.IsNew);
    }

    // A description that has only PROPERTY: every collection empties, missing items stay.
    const int props = store.OpenPath(-1, QStringLiteral("ONLY\\PROPERTY"), true, true);
    store.WriteString(props, 1, QStringLiteral("Только свойства"));
    store.CloseCollection(props);
    TTfInfo target;
    target.Assign(d);
    ASSERT_TRUE(target.Load(store, -1, false, false, QStringLiteral("ONLY")));
    EXPECT_EQ(target.Title, QStringLiteral("Только свойства"));
    EXPECT_EQ(target.TblAlias, QStringLiteral("OC_NOM"));
    EXPECT_EQ(target.Columns.Count() + target.Conds.Count() + target.Totals.Count() + target.Orders.Count() +
                  target.ToolBar.Count(),
              0);
}

TEST_F(TfInfoTest, WhatTheProgramDoesNotKnowSurvivesASave)
{
    TTfInfo d;
    FillEverything(d);
    d.Save(store, -1, false);
    AddForeignContent(d.TfAlias);
    Reopen();

    TTfInfo loaded;
    ASSERT_TRUE(loaded.Load(store, -1, false, false, d.TfAlias));
    loaded.Title = QStringLiteral("Изменено");
    loaded.Columns.Delete(1);
    loaded.Orders.Delete(0);
    loaded.Save(store, -1, false);
    Reopen();

    ExpectForeignContent(d.TfAlias);
    TTfInfo again;
    ASSERT_TRUE(again.Load(store, -1, false, false, d.TfAlias));
    EXPECT_EQ(again.Title, QStringLiteral("Изменено"));
    EXPECT_EQ(again.Columns.Count(), 1);  // the removed column left the store
    ASSERT_EQ(again.Orders.Count(), 1);   // and so did the removed order
    EXPECT_EQ(again.Orders.GetItem(0)->IndexName, QStringLiteral("IX_KOD"));
    EXPECT_FALSE(Entries(-1).join(u' ').contains(u'~'));
}

TEST_F(TfInfoTest, AFailureAtAnyWriteStepLeavesTheStoreAsItWas)
{
    TTfInfo d;
    FillEverything(d);
    d.Save(store, -1, false);
    AddForeignContent(d.TfAlias);
    const int other = store.OpenPath(-1, QStringLiteral("OTHER\\PROPERTY"), true, true);
    store.WriteString(other, 1, QStringLiteral("Другая форма"));
    store.CloseCollection(other);
    const QByteArray before = StoreText();

    TTfInfo changed;
    changed.Assign(d);
    changed.Title = QStringLiteral("Новый заголовок");
    changed.Columns.Add()->FieldAlias = QStringLiteral("NAIM");
    store.Close();
    const QByteArray original = FileBytes();
    int failures = 0;
    for (int step = 1;; ++step) {
        bool failed = false;
        {
            FailingStoreMaker maker(step);
            TConfigBase failing;
            ASSERT_TRUE(failing.Open(u'~' + dir.File(QStringLiteral("TFMAN.DAT")), false, QStringLiteral("TF")));
            try {
                changed.Save(failing, -1, false);
            } catch (const EConfigBase&) {
                failed = true;
            }
            failing.Close();
        }
        ASSERT_TRUE(Open());
        if (!failed) break;
        ++failures;
        const QByteArray after = StoreText();
        if (FailingStore::renameFailed) {
            // The old part is gone and the new one could not take its name: the description
            // is all there under the spare name, nothing lost.
            TTfInfo spare;
            EXPECT_TRUE(spare.Load(store, -1, false, false, QStringLiteral("~OC_KART"))) << "step " << step;
            EXPECT_EQ(spare.Title, QStringLiteral("Новый заголовок"));
            store.Close();
            QFile file(dir.File(QStringLiteral("TFMAN.DAT")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(original);
            continue;
        }
        store.Close();
        ASSERT_EQ(after, before) << "failure at step " << step;
    }
    EXPECT_GT(failures, 10);  // every item written is a step
    ExpectForeignContent(d.TfAlias);
    TTfInfo loaded;
    ASSERT_TRUE(loaded.Load(store, -1, false, false, d.TfAlias));
    EXPECT_EQ(loaded.Title, QStringLiteral("Новый заголовок"));
    EXPECT_EQ(loaded.Columns.Count(), 3);
}

// On the DAT file itself a save failing at any change of the store leaves TFMAN.DAT byte for
// byte, and the description saved at last keeps its place before the other form.
TEST_F(TfInfoTest, AFailedSaveLeavesTheFileByteForByte)
{
    TTfInfo d;
    FillEverything(d);
    d.Save(store, -1, false);
    const int other = store.OpenPath(-1, QStringLiteral("OTHER\\PROPERTY"), true, true);
    store.WriteString(other, 1, QStringLiteral("Другая форма"));
    store.CloseCollection(other);
    store.Close();
    const QByteArray original = FileBytes();
    TTfInfo changed;
    changed.Assign(d);
    changed.Title = QStringLiteral("Новый заголовок");
    changed.Columns.Add()->FieldAlias = QStringLiteral("NAIM");
    QuietPrompts prompts;
    int failures = 0;
    for (int n = 1;; ++n) {
        ASSERT_TRUE(Open());
        TConfigBaseFile::SetFailChangeAt(n);
        bool failed = false;
        try {
            changed.Save(store, -1, false);
        } catch (const EAbort&) {
            failed = true;
        }
        TConfigBaseFile::SetFailChangeAt(0);
        store.Close();
        if (!failed) break;
        ++failures;
        ASSERT_EQ(FileBytes(), original) << "failure at change " << n;
    }
    EXPECT_GT(failures, 10);
    ASSERT_TRUE(Open());
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec)) names << name;
    EXPECT_EQ(names, (QStringList{d.TfAlias, QStringLiteral("OTHER")}));
    TTfInfo loaded;
    ASSERT_TRUE(loaded.Load(store, -1, false, false, d.TfAlias));
    EXPECT_EQ(loaded.Title, QStringLiteral("Новый заголовок"));
}

TEST_F(TfInfoTest, ANameTheStoreRefusesLeavesTheStoreAsItWas)
{
    TTfInfo d;
    FillEverything(d);
    d.Save(store, -1, false);
    const QByteArray before = StoreText();

    TTfInfo bad;
    bad.Assign(d);
    bad.Columns.Add()->FieldAlias = QString(300, u'Я');  // longer than a stored name may be
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    EXPECT_ANY_THROW(bad.Save(store, -1, false));
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(StoreText(), before);

    // Without an alias the store would make a name up.
    TTfInfo unnamed;
    unnamed.Title = QStringLiteral("Без имени");
    try {
        unnamed.Save(store, -1, false);
        ADD_FAILURE() << "saved without an alias";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не задан псевдоним табличной формы"));
    }
    EXPECT_EQ(StoreText(), before);
}

TEST_F(TfInfoTest, FindColumnUsesTheNamesTheTableGivesTheFields)
{
    TTfInfo d;
    d.Columns.Add()->FieldAlias = QStringLiteral("KOD");
    d.Columns.Add()->Kind = 1;
    TTfColumn* dict = d.Columns.Add();
    dict->Kind = 3;
    dict->FieldAlias = QStringLiteral("VID");
    TTfColumn* own = d.Columns.Add();
    own->Kind = 1;
    own->CalcFieldName = QStringLiteral("SUMMA");
    d.Columns.Add()->Kind = 2;

    EXPECT_EQ(d.FindColumn(QStringLiteral("KOD")), d.Columns.GetItem(0));
    // Position plus one, as the table's set-up names them.
    EXPECT_EQ(d.FindColumn(QStringLiteral("__CALC2")), d.Columns.GetItem(1));
    EXPECT_EQ(d.FindColumn(QStringLiteral("_DICT_3")), d.Columns.GetItem(2));
    EXPECT_EQ(d.FindColumn(QStringLiteral("SUMMA")), d.Columns.GetItem(3));
    EXPECT_EQ(d.FindColumn(QStringLiteral("__CALC5")), d.Columns.GetItem(4));
    for (const char* none : {"kod", "__CALC1", "VID", "__CALC3", "__CALC4", ""})
        EXPECT_EQ(d.FindColumn(QString::fromLatin1(none)), nullptr) << none;
}

}  // namespace
