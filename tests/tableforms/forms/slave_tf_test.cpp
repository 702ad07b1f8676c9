// Subordinate table forms over real windows on each server: a detail opened from the master's
// tool button shows the rows of the master's keys (a number and a date) under its caption
// formula, follows the master but not while hidden, is brought back instead of opened twice,
// refuses new rows for an unsaved master or one without its key, reports and drops an edit
// it cannot save before following, and closes with the master; the key settings that stop
// the opening.

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/slave_tf.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_toolbar.h"
#include "tables/xtable.h"
#include "common/app_exception.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SlaveForms : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        SetApplicationTitle("Трамин");
        // The cards under their own description; the third one has no date.
        TTblInfo cards;
        DescribeCards(cards);
        cards.Caption = "Карточки";
        cards.FindFieldByName("DATA")->Caption = "Дата ввода";
        cards.OwnerItem = GetTblMan()->FindItem("CARDS");
        GetTblMan()->SaveTblInfo(cards, false);
        {
            TTable t;
            t.DatabaseName = "XTEST";
            t.TableName = "CARDS";
            t.Open();
            t.Last();
            t.Edit();
            t.FieldByName("DATA").Clear();
            t.Post();
        }
        TTblInfo moves;
        Describe(moves, "MOVES");
        moves.Caption = "Движения";
        AddField(moves, "ID", 0, 0, 0, {}, 11);
        AddField(moves, "CARD_ID", 0, 0, 0, {}, 11);
        AddField(moves, "DATA", 2);
        AddField(moves, "NAIM", 1, 20)->NotNull = true;
        TTblIndex* pk = moves.Indexes.Add();
        pk->Name = "MOVES_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        TTblIndex* byCard = moves.Indexes.Add();
        byCard->Name = "MOVES_CARD";
        byCard->Key = "CARD_ID;DATA";
        MakeTable(moves, {{1, 1, QDate(2024, 1, 31), "Поступление"},
                          {2, 1, QDate(2024, 1, 31), "Перемещение"},
                          {3, 1, QDate(2020, 5, 5), "Чужая дата"},
                          {4, 2, QDate(2023, 6, 1), "Списание"}});
        SaveDetail("OC_MOVES");
        SaveMaster("ID;DATA", "CARD_ID;DATA", "'Движения: ' + NAIM");
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) sub->close();
        QApplication::processEvents();
        TfWindow::TearDown();
    }
    void SaveDetail(const QString& alias)
    {
        Save(alias, "Движения по карточке", [](TTfInfo& i) {
            i.TblAlias = "MOVES";
            i.Columns.Clear();
            for (const char* f : {"ID", "CARD_ID", "DATA", "NAIM"}) {
                TTfColumn& c = *i.Columns.Add();
                c.FieldAlias = QString::fromLatin1(f);
                c.ColTitle = QString::fromLatin1(f);
            }
            TOrder* o = i.Orders.Add();
            o->IndexName = "MOVES_CARD";
            o->OrderTitle = "По карточке";
            o->IsDefault = true;
        });
    }
    // The master's description, written over the one of the fixture.
    void SaveMaster(const QString& masterKey, const QString& detailKey, const QString& caption)
    {
        TTfInfo i;
        i.Item = &Item("OC_CARDS");
        i.TfAlias = "OC_CARDS";
        i.TblAlias = "CARDS";
        i.Title = "Карточки";
        for (const char* f : {"ID", "NAIM", "DATA"}) {
            TTfColumn& c = *i.Columns.Add();
            c.FieldAlias = QString::fromLatin1(f);
            c.ColTitle = QString::fromLatin1(f);
        }
        {
            TTfToolItem& item = *i.ToolBar.Add();
            item.ButtonID = "MOVES";
            item.Hint = "Движения";
            item.DetailTf = "OC_MOVES";
            item.MasterKey = masterKey;
            item.DetailKey = detailKey;
            item.DetailCaption = caption;
        }
        man().SaveInfo(i, true);
    }
    static void ClickDetailButton(TTfWndForm& master)
    {
        auto* button = static_cast<QToolButton*>(master.Info()->ToolBar.GetItem(0)->Button);
        ASSERT_TRUE(button);
        button->click();
        QApplication::processEvents();
    }
    TTfWndForm* Detail() { return dynamic_cast<TTfWndForm*>(Item("OC_MOVES").Window); }
    static QList<int> Ids(TTfWndForm& form)
    {
        QList<int> ids;
        TXTable& t = *form.Table();
        t.First();
        for (; !t.Eof(); t.Next()) ids << t.FieldByName("ID").AsInteger();
        t.First();
        return ids;
    }
    static void Down(TTfWndForm& form) { Key(form, Qt::Key_Down); }
    static void Up(TTfWndForm& form) { Key(form, Qt::Key_Up); }
    static void Key(TTfWndForm& form, Qt::Key key)
    {
        form.Grid().setFocus();
        QTest::keyClick(&form.Grid(), key);
        QApplication::processEvents();
    }
    // "Вставить строку" of the window's menu.
    static void InsertRow(TTfWndForm& form)
    {
        QAction* insert = form.PopupAction("InsRecItemClick");
        ASSERT_TRUE(insert);
        insert->trigger();
        QApplication::processEvents();
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, SlaveForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(SlaveForms, TheDetailFollowsItsMasterByTypedKeysButNotWhileHidden)
{
    TTfWndForm* master = Open();
    ASSERT_NE(master, nullptr);
    ClickDetailButton(*master);
    TTfWndForm* detail = Detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(master->Grid().SlaveCount(), 1);
    // The number and the date of card 1 select its rows; the row of another date is not one.
    EXPECT_EQ(Ids(*detail), (QList<int>{1, 2}));
    EXPECT_EQ(detail->Caption(), "Движения: Станок");
    TfWindowFrame(detail)->grab().save(QStringLiteral("slave_tf_detail.png"));

    Down(*master);
    EXPECT_EQ(Ids(*detail), (QList<int>{4}));
    EXPECT_EQ(detail->Caption(), "Движения: Здание");

    // Hidden, the detail stays where it was; the button brings no second window.
    QWidget* frame = TfWindowFrame(detail);
    frame->hide();
    Down(*master);
    EXPECT_EQ(Ids(*detail), (QList<int>{4}));
    EXPECT_EQ(detail->Caption(), "Движения: Здание");
    frame->show();
    Up(*master);
    EXPECT_EQ(Ids(*detail), (QList<int>{4}));
    // The third card has no date: no detail row has a blank key.
    Down(*master);
    EXPECT_EQ(Ids(*detail), QList<int>{});
    EXPECT_EQ(detail->Caption(), "Движения: Авто");
    const int windows = main.area.subWindowList().size();
    ClickDetailButton(*master);
    EXPECT_EQ(main.area.subWindowList().size(), windows);
    EXPECT_EQ(Detail(), detail);
    EXPECT_EQ(master->Grid().SlaveCount(), 1);
    EXPECT_TRUE(prompts.shown().empty());

    // Closed on its own, the detail leaves the master's list; the master closes its details.
    detail->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_MOVES").Window, nullptr);
    EXPECT_EQ(master->Grid().SlaveCount(), 0);
    master->Table()->First();
    QApplication::processEvents();
    ClickDetailButton(*master);
    ASSERT_NE(Detail(), nullptr);
    master->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_CARDS").Window, nullptr);
    EXPECT_EQ(Item("OC_MOVES").Window, nullptr);
}

TEST_P(SlaveForms, NewDetailRowsWaitForASavedMasterWithItsKeys)
{
    TTfWndForm* master = Open();
    ASSERT_NE(master, nullptr);
    ClickDetailButton(*master);
    TTfWndForm* detail = Detail();
    ASSERT_NE(detail, nullptr);
    TXTable& moves = *detail->Table();
    TXTable& cards = *master->Table();

    cards.Edit();
    prompts.Answer(mrOk, "Сначала надо сохранить запись в таблице 'Карточки'");
    InsertRow(*detail);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(moves.State(), dsBrowse);
    cards.Cancel();

    // The third card has no date.
    cards.Last();
    QApplication::processEvents();
    prompts.Answer(mrOk, "В таблице 'Карточки' не заполнено поле Дата ввода");
    InsertRow(*detail);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(moves.State(), dsBrowse);

    // A saved master with its keys: the new row takes them.
    cards.First();
    QApplication::processEvents();
    InsertRow(*detail);
    ASSERT_EQ(moves.State(), dsInsert);
    EXPECT_EQ(moves.FieldByName("CARD_ID").AsInteger(), 1);
    EXPECT_EQ(moves.FieldByName("DATA").Value().toDate(), QDate(2024, 1, 31));
    moves.Cancel();
}

TEST_P(SlaveForms, AnEditTheDetailCannotSaveIsReportedAndDroppedBeforeItFollows)
{
    TTfWndForm* master = Open();
    ASSERT_NE(master, nullptr);
    ClickDetailButton(*master);
    TTfWndForm* detail = Detail();
    ASSERT_NE(detail, nullptr);
    TXTable& moves = *detail->Table();
    // The number of another row: the server refuses the post.
    moves.Edit();
    moves.FieldByName("ID").SetAsInteger(4);
    // The table tells the server's refusal itself; the warning then says the edit is dropped.
    prompts.Answer(mrOk, "MOVES");
    prompts.Answer(mrOk, "Не удалось сохранить изменения в табличной форме 'Движения по карточке':\n");
    Down(*master);
    ASSERT_TRUE(prompts.AllAnswered());
    const auto& shown = prompts.shown().back();
    EXPECT_EQ(shown.caption, "Трамин");
    EXPECT_TRUE(shown.text.endsWith("\nИзменения, внесенные в текущую строку, будут отменены")) << qUtf8Printable(shown.text);
    EXPECT_EQ(moves.State(), dsBrowse);
    EXPECT_EQ(Ids(*detail), (QList<int>{4}));
    // Nothing of the dropped edit reached the table.
    TTable check;
    check.DatabaseName = "XTEST";
    check.TableName = "MOVES";
    check.Open();
    ASSERT_TRUE(check.Locate("ID", Variant(1)));
    EXPECT_EQ(check.FieldByName("NAIM").AsString().trimmed(), "Поступление");
    EXPECT_EQ(check.RecordCount(), 4);
}

TEST_P(SlaveForms, BadKeySettingsAndAComponentThatTakesTheDetailOverStopTheOpening)
{
    TTfCom* own = nullptr;
    struct Case {
        const char* name;
        QString masterKey, detailKey;
        std::function<void(TTfCom&)> onInit;
        QString message;
    } const cases[] = {
        {"two keys against one", "ID;DATA", "CARD_ID", {},
         "Количество ключевых полей основной и подчиненной таблиц не совпадают для кнопки MOVES (Движения)"},
        {"no master keys", "", "CARD_ID", {}, "Не заданы ключевые поля для кнопки MOVES (Движения)"},
        {"no detail keys", "ID", "", {}, "Не заданы ключевые поля для кнопки MOVES (Движения)"},
        {"a text for a number key", "NAIM", "CARD_ID", {}, "Ошибка настройки ограничения по ключу!\nЗначение 'Станок'"},
        {"OnInit changes the restriction", "ID", "CARD_ID",
         [](TTfCom& c) { c.Info->Restrict.KeyVal[0] = "2"; },
         "Табличную форму OC_MOVES (Движения по карточке) нельзя открывать в качестве подчиненной"},
        {"OnInit cancels", "ID", "CARD_ID", [](TTfCom& c) { c.Cancel = true; },
         "Табличную форму OC_MOVES (Движения по карточке) нельзя открывать в качестве подчиненной"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveMaster(c.masterKey, c.detailKey, {});
        std::unique_ptr<TTfCom> com;
        if (c.onInit) {
            com = std::make_unique<TTfCom>();
            com->TfAlias = "OC_MOVES";
            com->SetMultiForm(true);
            com->OnInit = c.onInit;
            own = com.get();
        }
        TTfWndForm* master = Open();
        ASSERT_NE(master, nullptr);
        prompts.Answer(mrOk, c.message);
        ClickDetailButton(*master);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Detail(), nullptr);
        EXPECT_EQ(master->Grid().SlaveCount(), 0);
        // The registered component keeps its own handler.
        if (own) EXPECT_TRUE(static_cast<bool>(own->OnInit));
        master->Close();
        QApplication::processEvents();
        own = nullptr;
    }
}

}  // namespace
