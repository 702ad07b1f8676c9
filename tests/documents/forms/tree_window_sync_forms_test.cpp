// A record's screen form over the table of a tree window, moved to the next or previous record
// by its buttons: the window's key check follows the record the form now shows, so a new code
// written there is checked against that record and not against the one the form was opened on
// (which would refuse it and put the other record's code back).

#include "documents/forms/subform_buttons.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/fw_stream.h"
#include "tableforms/mesto.h"
#include "tableforms/places_fixture.h"
#include "tableforms/forms/grid_keys.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

TPropValue P(int number, int type, const QVariant& value) { return TPropValue(MakePropCode(number, type), value); }
TPropValue Text(int number, const QString& text) { return P(number, ptText, text); }
TPropValue Int(int number, int value) { return P(number, ptInteger, value); }

TFWElement El(const char* cls, const char* name, int left, int top, int width, int height, std::vector<TPropValue> props)
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    return e;
}

class TreeWindowSync : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        // 1 Здания holds 11 Склады and 12 Офисы; 2 Машины holds nothing.
        TTblInfo info;
        Describe(info, "TREE1");
        AddField(info, "KOD", 1, 10)->ElementName = "GRP@KOD";
        AddField(info, "GRP", 1, 10);
        AddField(info, "NAIM", 1, 30)->ElementName = "GRP@NAIM";
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "TREE1_PK";
        pk->Key = "KOD";
        pk->Primary = pk->Unique = true;
        MakeTable(info, {{"1", "0", "Здания"}, {"11", "1", "Склады"}, {"12", "1", "Офисы"}, {"2", "0", "Машины"}});
        Save("OC_GROUPS", Q(u"Группы"), [](TTfInfo& i) {
            i.TblAlias = "TREE1";
            i.Columns.Clear();
            for (const char* f : {"KOD", "GRP", "NAIM"}) {
                TTfColumn& c = *i.Columns.Add();
                c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
            }
            i.TreeMode = 1;
            i.CodeField = "KOD";
            i.GroupField = "GRP";
            i.GroupNameField = "NAIM";
        });
        Item("OC_GROUPS").TblAlias = "TREE1";
        previousPrompts = SetPrompts(&prompts);
    }
    void TearDown() override
    {
        SetPrompts(previousPrompts);
        TfWindow::TearDown();
    }

    // The record's form: its code and name, the previous and next buttons and OK.
    TFWForm Form()
    {
        TFWForm form;
        form.Form.Header.Name = Q(u"Группа");
        form.Form.Header.Left = 40;
        form.Form.Header.Top = 30;
        form.Form.Header.Right = 40 + 420;
        form.Form.Header.Bottom = 30 + 110;
        auto& top = form.Form.Children;
        top.push_back(El("TWizCtlEdit", "eKod", 110, 10, 100, 22, {Text(26, "GRP@KOD"), Int(6, 0)}));
        top.push_back(El("TWizCtlEdit", "eNaim", 110, 40, 200, 22, {Text(26, "GRP@NAIM"), Int(6, 1)}));
        top.push_back(El("TWizCtlButton", "bPREV", 8, 76, 130, 26,
                         {Int(10, 108), Text(26, "CMD@PREV"), Int(6, 2), Text(27, Q(u"Предыдущая запись"))}));
        top.push_back(El("TWizCtlButton", "bNEXT", 142, 76, 130, 26,
                         {Int(10, 108), Text(26, "CMD@NEXT"), Int(6, 3), Text(27, Q(u"Следующая запись"))}));
        top.push_back(El("TWizCtlButton", "bOk", 276, 76, 80, 26, {Int(10, 1), Int(6, 4), Text(27, QStringLiteral("OK"))}));
        return form;
    }
    void Places(TXTable& table)
    {
        array.SetDataSet(&table);
        array.AddMesto(MakePlace("GRP", "KOD", TMValue(QString()), "KOD"));
        array.AddMesto(MakePlace("GRP", "NAIM", TMValue(QString()), "NAIM"));
        for (auto [name, proc] : {std::pair{"NEXT", "TNextValidaction"}, std::pair{"PREV", "TPrevValidaction"}}) {
            array.AddMesto(MakePlace("CMD", QLatin1String(name), TMValue().ChangeType(vtSpecial2)));
            actions.push_back(std::make_unique<TMValid>(QLatin1String(proc), QString()));
            array.GetMesto(QStringLiteral("CMD@") + QLatin1String(name)).Valid = actions.back().get();
        }
        array.LoadFromDataSet(&table);
    }
    int Run(TFormInterpr& interp, const std::function<void(TInterpForm&)>& step)
    {
        TInterpForm* form = interp.GetForm();
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            QApplication::setActiveWindow(form);
            (void)QTest::qWaitForWindowExposed(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->done(99); });
        });
        const int result = interp.Show(false);
        EXPECT_TRUE(ran);
        return result;
    }
    template <class T>
    T* Find(QWidget& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString Stored(const char* code)
    {
        TQuery q;
        q.DatabaseName = tableDatabase;
        q.SQL << QStringLiteral("SELECT NAIM FROM TREE1 WHERE KOD = '%1'").arg(QLatin1String(code));
        q.Open();
        return q.Eof() ? QStringLiteral("-") : q.Fields()[0].AsString().trimmed();
    }

    QString tableDatabase;
    TMasOb array;
    std::vector<std::unique_ptr<TMValid>> actions;
    Prompts* previousPrompts = nullptr;
};

TEST_P(TreeWindowSync, TheKeyCheckFollowsTheRecordTheFormMovedTo)
{
    auto* window = dynamic_cast<TTfTreeForm*>(Open("OC_GROUPS"));
    ASSERT_NE(window, nullptr);
    TXTable& table = *window->Table();
    tableDatabase = table.DatabaseName;
    QApplication::setActiveWindow(&main.area);
    ASSERT_NE(window->Tree().currentItem(), nullptr);
    EXPECT_EQ(window->Tree().currentItem()->text(0), Q(u"Все группы"));
    // The component's own handler of a cell edit: it must not run for a move of the form.
    int comCalls = 0;
    TTfCom* com = window->LinkCom();
    ASSERT_NE(com, nullptr);
    com->BeforeEditCell = [&](TTfCom&) { ++comCalls; };

    // The user starts typing a code for Здания (a group that holds records) and leaves it.
    ASSERT_TRUE(table.Locate("KOD", Variant(QStringLiteral("1"))));
    window->Grid().setFocus();
    window->Grid().SetSelectedIndex(0);
    GridType(&window->Grid(), QStringLiteral("7"));
    GridKey(&window->Grid(), Qt::Key_Escape);
    GridKey(&window->Grid(), Qt::Key_Escape);
    QApplication::processEvents();
    const int cellEdits = comCalls;
    EXPECT_GT(cellEdits, 0);
    if (table.State() != dsBrowse) table.Cancel();

    // Its form, moved on to Склады, takes a new code for it.
    Places(table);
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Form())));
    Run(interp, [&](TInterpForm& f) {
        EXPECT_EQ(Find<QLineEdit>(f, "eKod")->text().trimmed(), QStringLiteral("1"));
        QTest::mouseClick(Find<TMasButton>(f, "bNEXT"), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>(f, "eKod")->text().trimmed(), QStringLiteral("11"));
        EXPECT_EQ(Find<QLineEdit>(f, "eNaim")->text().trimmed(), Q(u"Склады"));
        EXPECT_EQ(comCalls, cellEdits);
        const QString dirPath = QDir::temp().filePath(QStringLiteral("tramin_tree_sync"));
        QDir().mkpath(dirPath);
        f.grab().save(QDir(dirPath).filePath(QStringLiteral("group_form_next.png")));
        // Back to Здания: its code is guarded against a change, as a procedure of the form would
        // write it.
        QTest::mouseClick(Find<TMasButton>(f, "bPREV"), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>(f, "eKod")->text().trimmed(), QStringLiteral("1"));
        prompts.Answer(mrOk, Q(u"В группе с кодом 1 имеются строки\nКод группы менять нельзя"));
        table.Edit();
        table.FieldByName("KOD").SetAsString(QStringLiteral("7"));
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(table.FieldByName("KOD").AsString(), QStringLiteral("1"));
        table.Cancel();
        // On to Склады again: a new code for it is checked against Склады, which holds nothing,
        // so it is taken.
        QTest::mouseClick(Find<TMasButton>(f, "bNEXT"), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>(f, "eNaim")->text().trimmed(), Q(u"Склады"));
        table.Edit();
        table.FieldByName("KOD").SetAsString(QStringLiteral("13"));
        EXPECT_EQ(table.FieldByName("KOD").AsString(), QStringLiteral("13"));
        table.Post();
        f.done(2);
    });
    EXPECT_EQ(prompts.Texts(), QStringList{Q(u"В группе с кодом 1 имеются строки\nКод группы менять нельзя")})
        << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Stored("13"), Q(u"Склады"));
    EXPECT_EQ(Stored("11"), QStringLiteral("-"));
    EXPECT_EQ(Stored("1"), Q(u"Здания"));
    EXPECT_EQ(Stored("7"), QStringLiteral("-"));
    // The component's handler is back for the user's next cell edit.
    ASSERT_TRUE(com->BeforeEditCell);
    com->BeforeEditCell(*com);
    EXPECT_EQ(comCalls, cellEdits + 1);
}

// A table no tree window shows, and none at all: nothing happens.
TEST_P(TreeWindowSync, OtherDataSetsAreLeftAlone)
{
    SyncTreeWindow(nullptr);
    TTfWndForm* plain = Open("OC_CARDS");
    ASSERT_NE(plain, nullptr);
    int comCalls = 0;
    plain->LinkCom()->BeforeEditCell = [&](TTfCom&) { ++comCalls; };
    SyncTreeWindow(plain->Table());
    EXPECT_EQ(comCalls, 0);
    EXPECT_TRUE(plain->LinkCom()->BeforeEditCell);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TreeWindowSync, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
