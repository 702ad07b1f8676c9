// Document registers in their windows: a table form over a table of type "REE" served by the
// register handler set, opened twice, each window with its own register state, both closed by
// keys through the register's close query.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "documents/forms/ree_forms.h"
#include "documents/ree_handlers.h"
#include "documents/ree_key_places.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tables/xtable.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_buttons.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <set>

namespace {

// The register state a set-up makes, counted as it goes.
class CountedCargo final : public TReeCargo {
public:
    CountedCargo(int number, std::set<int>& alive)
        : TReeCargo(number, 0, 0, {}, {}, {}, {}, QStringLiteral("1")), number_(number), alive_(alive)
    {
        alive_.insert(number_);
    }
    ~CountedCargo() override { alive_.erase(number_); }

private:
    int number_;
    std::set<int>& alive_;
};

class ReeWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        // The table types, where "REE" takes no buttons of its own.
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        // A document table: its type is that of the registers.
        TTblInfo docs;
        DescribeCards(docs);
        docs.Alias = docs.PhysicalName = QStringLiteral("DOCS");
        docs.TableType = QStringLiteral("REE");
        docs.Indexes.GetItem(0)->Name = QStringLiteral("DOCS_PK");
        MakeTable(docs, {{1, "Накладная 1", 100.5, QDate(2024, 3, 1), true, "A"},
                         {2, "Накладная 2", 20.0, QDate(2024, 3, 5), false, "B"}});
        saved_ = ReeHandlerSteps();
        InitReeHandlers();
        // The set-up of a register makes its state, one per window.
        ReeHandlerSteps().Init = [this](TTfREE& ree, TTfCom& com) {
            ASSERT_EQ(&ree, GetTfREE());
            com.TempCargo = new CountedCargo(++made, alive);
            coms.push_back(&com);
            // A window a button of the register opened, asked when the register closes.
            TCustButItem& item = ree.Buttons().Add(QStringLiteral("ET"));
            item.Com = &com;
            item.Window = &buttonWindow;
            item.WindowCloseQuery = [this](QObject*, bool& canClose) {
                ++asked;
                canClose = true;
            };
        };
        RegisterReeTfCom();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        DoneReeHandlers();
        ReeHandlerSteps() = saved_;
        TfWindow::TearDown();
    }

    int made = 0;
    int asked = 0;
    std::set<int> alive;
    std::vector<TTfCom*> coms;
    QWidget buttonWindow;  // opened by a button of the register, never shown

private:
    TReeHandlerSteps saved_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReeWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(ReeWindow, TwoRegistersKeepTheirOwnStateAndEachClosesByKeysFreeingItsOwn)
{
    const auto onDocs = [](TTfInfo& info) { info.TblAlias = QStringLiteral("DOCS"); };
    Save("DOCS_A", "Накладные", onDocs);
    TTfWndForm* first = Open("DOCS_A");
    ASSERT_TRUE(first);
    // Another register window over the same documents: the manager's second opening of one
    // alias brings the first to the front, so the second register has an alias of its own.
    Save("DOCS_B", "Накладные (второй реестр)", onDocs);
    TTfWndForm* second = Open("DOCS_B");
    ASSERT_TRUE(second);
    ASSERT_EQ(main.area.subWindowList().size(), 2);
    EXPECT_EQ(first->Grid().Columns().Count(), 3);
    EXPECT_EQ(second->Grid().Columns().Count(), 3);
    ASSERT_EQ(made, 2);
    ASSERT_EQ(coms.size(), 2u);
    // Each window has a copy of the one component, with a state of its own.
    EXPECT_NE(coms[0], coms[1]);
    EXPECT_NE(coms[0], ReeTfCom());
    TReeCargo* one = TTfREE::Cargo(*coms[0]);
    TReeCargo* two = TTfREE::Cargo(*coms[1]);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    one->PeriodBeg = one->PeriodEnd = QStringLiteral("202403");
    EXPECT_FALSE(two->HasPeriod());
    EXPECT_EQ(alive, (std::set<int>{1, 2}));

    main.area.resize(900, 600);
    QApplication::processEvents();
    QImage shot = main.area.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save(QStringLiteral("ree_two_registers.png"));

    auto closeByKeys = [&](TTfWndForm* form) {
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : main.area.subWindowList())
            if (s->widget() == form) sub = s;
        ASSERT_TRUE(sub);
        main.area.setActiveSubWindow(sub);
        QApplication::setActiveWindow(&main.area);
        form->Grid().setFocus();
        QApplication::processEvents();
        QTest::keyClick(&form->Grid(), Qt::Key_F4, Qt::ControlModifier);
        QApplication::processEvents();
    };
    closeByKeys(second);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(alive, (std::set<int>{1}));
    EXPECT_EQ(main.area.subWindowList().size(), 1);
    closeByKeys(first);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(alive.empty());
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace

namespace {

// A document table shown in a place-bound grid of a screen form: the form's array is the
// owner the key places are refreshed from.
TEST(ReeKeyPlaceForms, TheOwnerOfATableInAPlaceBoundGridIsTheArrayOfItsForm)
{
    const TReeKeyPlaceSteps saved = ReeKeyPlaceSteps();
    InstallReeForms();
    ASSERT_TRUE(ReeKeyPlaceSteps().OwnerGridArray);
    TMasOb formArray;
    TMasGrid grid(nullptr, &formArray);
    TXTable shown, alone;
    SetTableOwner(shown, &grid);
    EXPECT_EQ(ReeKeyPlaceSteps().OwnerGridArray(shown), &formArray);
    EXPECT_EQ(ReeKeyPlaceSteps().OwnerGridArray(alone), nullptr);
    SetTableOwner(shown, nullptr);
    ReeKeyPlaceSteps() = saved;
}

}  // namespace
