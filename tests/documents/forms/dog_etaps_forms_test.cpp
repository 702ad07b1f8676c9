// The stage list of a contract opened by the register's button "ET": its caption and the
// contract's stages, the next stage numbered over the numeric numbers only and padded to the
// field, the list following the register to another contract, a renumbered contract written
// into its stages; a register without stages is told so.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "documents/forms/dog_etaps.h"
#include "documents/forms/ree_buttons.h"
#include "documents/ree_handlers.h"
#include "platform/db/query.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

class DogEtapsWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20, 0, QStringLiteral("Номер"))->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2, 0, 0, QStringLiteral("Дата"))->ElementName = QStringLiteral("DOC@DATA_D");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        MakeTable(docs, {{1, 3, QStringLiteral("Д-1"), QDate(2024, 2, 1)}, {2, 3, QStringLiteral("Д-2"), QDate(2024, 2, 5)}});
        TTblInfo et;
        Describe(et, QStringLiteral("ET"));
        AddField(et, "ID_D", 0, 0, 0, {}, 11);
        AddField(et, "TIP_D", 0, 0, 0, {}, 11);
        AddField(et, "N_DOG_M", 1, 20, 0, QStringLiteral("Договор"));
        AddField(et, "N_ET", 1, 3, 0, QStringLiteral("Этап"));
        AddField(et, "NAME", 1, 30, 0, QStringLiteral("Содержание"));
        TTblIndex* byDoc = et.Indexes.Add();
        byDoc->Name = QStringLiteral("ET_DOC");
        byDoc->Key = QStringLiteral("ID_D;TIP_D;N_ET");
        byDoc->Primary = true;
        MakeTable(et, {{1, 3, QStringLiteral("Д-1"), QStringLiteral("  1"), QStringLiteral("Аванс")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral("  2"), QStringLiteral("Поставка")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral(" 10"), QStringLiteral("Монтаж")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral(" A5"), QStringLiteral("Доработка")},
                       {1, 3, QStringLiteral("Д-1"), QStringLiteral("   "), QStringLiteral("Без номера")},
                       {2, 3, QStringLiteral("Д-2"), QStringLiteral("  1"), QStringLiteral("Работы")}});
        Save("DOCS_TF", "Договоры", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("DOCS");
            info.Columns.Clear();
            for (const char* f : {"NOM_D", "DATA_D"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
            TTfToolItem& item = *info.ToolBar.Add();
            item.ButtonID = QStringLiteral("ET");
            item.Hint = QStringLiteral("Перечень этапов договора");
        });
        Save("ET", "Этапы", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("ET");
            info.Columns.Clear();
            for (const char* f : {"N_DOG_M", "N_ET", "NAME"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
        });
        saved_ = ReeHandlerSteps();
        InitReeHandlers();
        InstallReeButtons();
        InstallDogEtaps();
        ReeHandlerSteps().Init = [this](TTfREE&, TTfCom& com) {
            com.TempCargo = new TReeCargo(3, 0, 0, format, {}, {}, {}, {});
        };
        RegisterReeTfCom();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        DoneDogEtaps();
        DoneReeHandlers();
        ReeHandlerSteps() = saved_;
        TfWindow::TearDown();
    }
    QStringList Stored(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << sql;
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) rows << q.Fields()[0].AsString();
        return rows;
    }
    void PressEt(TTfWndForm& form)
    {
        for (int i = 0; i < form.Info()->ToolBar.Count(); ++i)
            if (form.Info()->ToolBar.GetItem(i)->ButtonID == u"ET")
                QTest::mouseClick(static_cast<QToolButton*>(form.Info()->ToolBar.GetItem(i)->Button), Qt::LeftButton);
        QApplication::processEvents();
    }
    TTfWndForm* List()
    {
        TDogEtaps* etaps = DogEtaps(QStringLiteral("ET"));
        return etaps && etaps->Component() ? dynamic_cast<TTfWndForm*>(etaps->Component()->Form) : nullptr;
    }
    QStringList Shown(TXTable& t, const char* field)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QLatin1String(field)).AsString();
        return out;
    }

    QString format = QStringLiteral("ET");

private:
    TReeHandlerSteps saved_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, DogEtapsWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(DogEtapsWindow, TheStageListNumbersFollowsAndRenumbers)
{
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    TXTable& contracts = *ree->Table();
    ASSERT_TRUE(contracts.Locate(QStringLiteral("ID"), Variant(1)));
    PressEt(*ree);
    TTfWndForm* list = List();
    ASSERT_NE(list, nullptr) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(list->Caption(), QStringLiteral("Перечень этапов договора Д-1 от 01.02.2024"));
    TXTable& stages = *list->Table();
    EXPECT_EQ(stages.RecordCount(), 5);
    // Pressed again for the same contract: the same list.
    PressEt(*ree);
    EXPECT_EQ(List(), list);

    {
        SCOPED_TRACE("the next stage over 1, 2, 10, A5 and a blank is 11, padded to the field");
        QApplication::setActiveWindow(&main.area);
        list->Grid().setFocus();
        QTest::keyClick(&list->Grid(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(stages.State(), dsInsert) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(stages.FieldByName(QStringLiteral("N_ET")).AsString(), QStringLiteral(" 11"));
        EXPECT_EQ(stages.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), QStringLiteral("Д-1"));
        main.area.window()->grab().toImage().save(QStringLiteral("dog_etaps_new_stage.png"));
        stages.Cancel();
    }
    {
        SCOPED_TRACE("the register moved to the other contract: the list shows its stages");
        QApplication::setActiveWindow(&main.area);
        ree->Grid().setFocus();
        QTest::keyClick(&ree->Grid(), Qt::Key_Down);
        EXPECT_EQ(contracts.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
        EXPECT_EQ(list->Caption(), QStringLiteral("Перечень этапов договора Д-2 от 05.02.2024"));
        EXPECT_EQ(Shown(stages, "NAME"), QStringList{QStringLiteral("Работы")});
    }
    {
        SCOPED_TRACE("a renumbered contract: its stages take the number when the list follows it");
        ASSERT_TRUE(contracts.Locate(QStringLiteral("ID"), Variant(1)));
        contracts.Edit();
        contracts.FieldByName(QStringLiteral("NOM_D")).SetAsString(QStringLiteral("Д-1А"));
        contracts.Post();
        QApplication::setActiveWindow(&main.area);
        ree->Grid().setFocus();
        QTest::keyClick(&ree->Grid(), Qt::Key_Down);
        QTest::keyClick(&ree->Grid(), Qt::Key_Up);
        EXPECT_EQ(contracts.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
        EXPECT_EQ(list->Caption(), QStringLiteral("Перечень этапов договора Д-1А от 01.02.2024"));
        const QStringList numbers = Stored(QStringLiteral("SELECT N_DOG_M FROM ET WHERE ID_D = 1"));
        EXPECT_EQ(numbers.size(), 5);
        for (const QString& n : numbers) EXPECT_EQ(n.trimmed(), QStringLiteral("Д-1А"));
        EXPECT_EQ(Stored(QStringLiteral("SELECT N_DOG_M FROM ET WHERE ID_D = 2")).value(0).trimmed(), QStringLiteral("Д-2"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(DogEtapsWindow, ARegisterWithoutStagesIsToldSo)
{
    format.clear();
    TTfWndForm* ree = Open("DOCS_TF");
    ASSERT_TRUE(ree);
    prompts.Answer(mrOk, QStringLiteral("имеющих подчиненную таблицу формата \"Перечень этапов\""));
    PressEt(*ree);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(List(), nullptr);
}

}  // namespace
