// "Настройка цветов" offscreen on each server: the stored colours on their panels, a colour
// chosen, a default taken, highlighting switched off from the pop-up menu, "Установить"
// storing the ten-character values and "Отменить" storing nothing; and the colours the
// providers give an asset grid's cells once the register's form creation put them on it.

#include "commondb/commondb_seams.h"
#include "fixedassets/forms/oc_colors_form.h"
#include "fixedassets/oc_colors.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_fixture.h"
#include "on_modal.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"
#include "tables/tbl_codes.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The refreshes asked of the open table forms.
struct TRefreshes : TTableFormsNotice {
    // Keeps the aliases in the order of the calls, so the test can check which table forms were
    // asked for and in what sequence; the data set is ignored.
    void RefreshTableForms(const QString& alias, TDataSet*) override { Aliases.push_back(alias); }
    std::vector<QString> Aliases;
};

class OCColorsFormTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        InstallOCColorWindows();
        // ChooseColour is a static function that a test replaces, so it outlives the fixture
        // object; the current one is kept here for TearDown to put back.
        chooser = TColFrm::ChooseColour;
    }
    void TearDown() override
    {
        TColFrm::ChooseColour = chooser;
        SetOCGridColorsInstaller(nullptr);
        SetOCTarget(TOCTarget::AssetColours, nullptr);
        ForgetOCColors();
        OCTest::TearDown();
    }
    // Writes the raw text past the dialog, so a case must call ReloadOCColors afterwards. A failed
    // write is reported but leaves only this helper, not the calling test.
    void Store(int index, const char* text)
    {
        ASSERT_TRUE(cfg->WriteStr(Setting(1, kOCColorKeys[size_t(index)]), QString::fromLatin1(text)));
    }
    // The result of ReadValue is not looked at: when it leaves v alone, a null string comes back,
    // which compares equal to the empty one the tests expect for "no highlighting".
    QString Stored(int index)
    {
        QString v;
        cfg->ReadValue(Setting(1, kOCColorKeys[size_t(index)]), v);
        return v;
    }
    static void Click(QWidget* w, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(w, b, {}, w->rect().center());
    }

    std::function<std::optional<QColor>(const QColor&, QWidget*)> chooser;
};

TEST_P(OCColorsFormTest, TheDialogShowsChangesAndStoresTheFiveColours)
{
    Store(0, "   1000000");
    Store(1, "-5");  // no colour
    Store(2, "   8388608");
    ReloadOCColors();
    TRefreshes refreshes;
    // The seam now points to an object on this test's stack, so the previous receiver must be put
    // back before the test returns.
    TTableFormsNotice* previous = TableFormsNoticeSeam().Set(&refreshes);
    std::vector<QString>& refreshed = refreshes.Aliases;
    // The callback is handed over before ShowOCColors, because a modal window holds its caller
    // until it closes. An ASSERT in it leaves just the lambda, and the test goes on.
    OnModal([&](QWidget* w) {
        auto* form = qobject_cast<TColFrm*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Настройка цветов"));
        // An empty optional means no colour, so this is asserted before the next line dereferences
        // it. The "-5" stored for panel 1 must come out as such an empty optional.
        ASSERT_TRUE(form->Panel(0)->Colour());
        EXPECT_EQ(ColorToStored(*form->Panel(0)->Colour()), 1000000u);
        EXPECT_FALSE(form->Panel(1)->Colour());
        EXPECT_EQ(ColorToStored(*form->Panel(2)->Colour()), 8388608u);
        // The picture goes to the folder named by TRAMIN_PNG_DIR, or to the current one when the
        // variable is unset or empty; a failed save does not fail the test.
        const QString png = QString::fromLocal8Bit(qgetenv("TRAMIN_PNG_DIR"));
        form->grab().save((png.isEmpty() ? QStringLiteral(".") : png) + QStringLiteral("/oc_colors.png"));

        // A colour chosen in the colour dialog.
        TColFrm::ChooseColour = [](const QColor&, QWidget*) { return std::optional<QColor>(QColor(1, 2, 3)); };
        // The replaced chooser answers at once, so no second dialog has to be driven on top of the
        // modal one.
        Click(form->Panel(1));
        EXPECT_EQ(ColorToStored(*form->Panel(1)->Colour()), ColorToStored(QColor(1, 2, 3)));
        // The default of the written-off row.
        Click(form->DefaultPanel(3));
        EXPECT_EQ(ColorToStored(*form->Panel(3)->Colour()), 8421376u);
        // The pop-up menu on the conserved panel: no highlighting.
        QTest::mousePress(form->Panel(2), Qt::RightButton, {}, QPoint(5, 5));
        QMenu* menu = form->PopupMenu();
        // Keys are sent to the menu only once it is on screen. Two presses of Down and a Return
        // take its second entry, so the steps below depend on the order of the entries.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kLoadedWait));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(form->Panel(2)->Colour());
        Click(form->findChild<QPushButton*>(QStringLiteral("OKBtn")));
    });
    ShowOCColors();
    EXPECT_EQ(Stored(0), QStringLiteral("   1000000"));
    EXPECT_EQ(Stored(1), FormatOCColor(ColorToStored(QColor(1, 2, 3))));
    // Switching the highlighting off replaces the stored "   8388608" by an empty value.
    EXPECT_EQ(Stored(2), QString());
    EXPECT_EQ(Stored(3), QStringLiteral("   8421376"));
    // Panel 4 was neither stored nor touched, yet OK writes its colour too, padded on the left to
    // ten characters: seven spaces and the three digits of 255.
    EXPECT_EQ(Stored(4), QStringLiteral("       255"));
    EXPECT_EQ(refreshed, (std::vector<QString>{"OC_NOM", "OC_MOVE", "OC_POCR"}));
    // The providers see the new colours at once.
    EXPECT_FALSE(OCColors().Has(TOCColor::Conserved));
    // Index 1 of the keys is the rouble colour and index 2 the conserved one, as in the next test.
    EXPECT_EQ(OCColors().Of(TOCColor::Rouble), ColorToStored(QColor(1, 2, 3)));

    // Cancel writes nothing and refreshes nothing.
    refreshed.clear();
    // The default is put on panel 2, whose stored value is empty by now, so a write by Cancel
    // would show up in Stored(2).
    OnModal([&](QWidget* w) {
        auto* form = qobject_cast<TColFrm*>(w);
        ASSERT_NE(form, nullptr);
        Click(form->DefaultPanel(2));
        Click(form->findChild<QPushButton*>(QStringLiteral("CancelBtn")));
    });
    ShowOCColors();
    EXPECT_EQ(Stored(2), QString());
    EXPECT_TRUE(refreshed.empty());
    TableFormsNoticeSeam().Set(previous);
}

TEST_P(OCColorsFormTest, TheRegistersFormCreationPutsTheProvidersOnTheAssetGrids)
{
    DescribeTable(QStringLiteral("OC_NOM"), {{"COD", TblKind::Number, 10, 0}, {"CONS", TblKind::Number, 10, 0},
                                            {"OPER_SPIS", TblKind::Number, 10, 0}, {"CTOIM", TblKind::Number, 12, 2}});
    DescribeTable(QStringLiteral("OC_GROUP"), {{"COD", TblKind::Number, 10, 0}, {"CTOIM", TblKind::Number, 12, 2}});
    // The row is both conserved and negative in CTOIM, so two rules compete for the font of the
    // same cell.
    db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, CONS, OPER_SPIS, CTOIM) VALUES (1, 1, 0, -5)"));
    db->Execute(QStringLiteral("INSERT INTO OC_GROUP (COD, CTOIM) VALUES (1, 5)"));
    Store(1, "       100");  // roubles
    Store(2, "       200");  // conserved
    ReloadOCColors();
    for (const char* alias : {"OC_NOM", "OC_GROUP"}) {
        SCOPED_TRACE(alias);
        TXTable table;
        table.SetTblAlias(QLatin1String(alias));
        table.Open();
        TXDBGrid grid;
        TTfCom com;
        com.Table = &table;
        com.Grid = static_cast<TXCustomDBGrid*>(&grid);
        InstallOCGridColors(com);
        // White and black are the starting pair; for OC_GROUP they must come back unchanged, which
        // shows that its grid was given no asset colours.
        TCellColors colours{Qt::white, Qt::black};
        grid.Colors.ColourCell(colours, table.FieldByName(QStringLiteral("CTOIM")), &table);
        const bool coloured = QLatin1String(alias) == QLatin1String("OC_NOM");
        // The conserved row's font replaces the red of a negative sum.
        EXPECT_EQ(colours.Brush, coloured ? ColorFromStored(100) : QColor(Qt::white));
        EXPECT_EQ(colours.Font, coloured ? ColorFromStored(200) : QColor(Qt::black));
        // com is declared last and so destroyed first; its pointers to the local table and grid
        // are cleared before that happens.
        com.Table = nullptr;
        com.Grid = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCColorsFormTest, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
