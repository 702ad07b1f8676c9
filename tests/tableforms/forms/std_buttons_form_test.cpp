// The standard-buttons chooser over the type manager's common list and a type's list, the
// program's own glyphs, and the type pickers over combo and list boxes.

#include "common/forms/val_list_lookup_form.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/forms/std_buttons_form.h"
#include "tableforms/tt_man.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the chooser once it is shown modally.
void WhenShown(std::function<void(TValListLookupForm&)> act)
{
    // Must be called before the chooser is opened: the timer fires in the chooser's modal loop,
    // while the calling test is blocked.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* form = qobject_cast<TValListLookupForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

QStringList Lines(const TValListLookupForm& form)
{
    QStringList lines;
    for (int i = 0; i < form.LineCount(); ++i) lines << form.Line(i);
    return lines;
}

}  // namespace

// Gives each test a fresh type store in a temporary folder with one type, OCT. The type manager is
// shared through GetTTypeMan(), so SetUp points it at this store and TearDown takes the changes
// back. The order in SetUp matters: the file is written and closed, the manager opens it, and only
// then are buttons added to what it has loaded.
class StdButtonsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        {
            TConfigBase store;
            ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
            store.SetSign(2, QStringLiteral("TT"));
            const int types = store.OpenPath(-1, QStringLiteral("TblTypes"), true, false);
            const int coll = store.OpenCollection(types, QStringLiteral("OCT"), true);
            store.WriteString(coll, 1, QStringLiteral("Карточки"));
            store.CloseCollection(coll);
            store.ClosePart(types);
            // The store is closed before the manager opens the same file below.
            store.Close();
        }
        tt().FileName = dir.File(QStringLiteral("TBLTYPES.DAT"));
        tt().Open();
        // The part before the point names a table form: for OC_KART this button is listed as plain
        // MARK, while OTHER.HIDDEN is left out.
        tt().StdButtons.Add(QStringLiteral("OC_KART.MARK")).Hint = QStringLiteral("Отметить");
        tt().StdButtons.Add(QStringLiteral("OTHER.HIDDEN")).Hint = QStringLiteral("Чужая");
        // FindType is dereferenced at once, so OCT must already have been loaded by Open.
        tt().FindType(QStringLiteral("OCT"))->Info.ButtonHandlers.Add(QStringLiteral("PRINT_OC")).Hint =
            QStringLiteral("Печать карточки");
    }
    // The first four common buttons, MEMO to COND_DRAW, stay. Deleting at index 4 until four are
    // left removes what SetUp added, as later entries move down. Clearing Loaded marks the list as
    // not loaded, so the temporary store's types do not count as current.
    void TearDown() override
    {
        while (tt().StdButtons.Count() > 4) tt().StdButtons.Delete(4);
        tt().FileName = QStringLiteral("TBLTYPES.DAT");
        tt().Loaded = false;
        ClearDatPathList();
    }
    static TTTypeMan& tt() { return *GetTTypeMan(); }

    TempFolder dir;
    ScriptedPrompts prompts;
};

TEST_F(StdButtonsFormTest, ListsTheFormsButtonsAndGivesTheChosenOneWithItsGlyph)
{
    QStringList shown;
    QString caption;
    int current = -1;
    WhenShown([&](TValListLookupForm& form) {
        caption = form.windowTitle();
        shown = Lines(form);
        current = form.CurrentLine();
        const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog_screens");
        QDir().mkpath(pictures);
        form.grab().save(pictures + QStringLiteral("/std_buttons.png"));
        // Lines count from 0, so 3 is COND_DRAW.
        form.SetCurrentLine(3);
        form.OkBtn->click();
    });
    QString id = QStringLiteral("xfile"), hint;
    QPixmap glyph;
    ASSERT_TRUE(TfStdButtonsForm(QStringLiteral("oc_kart"), QStringLiteral("oct"), id, &glyph, hint));
    EXPECT_EQ(caption, QStringLiteral("Стандартные кнопки"));
    // The common buttons come first, then the form's own without its prefix, then the handlers of
    // the type.
    EXPECT_EQ(shown, (QStringList{"MEMO\tМногострочный текст", "XFILE\tФайл...", "MOVE_TO\tВ другую группу",
                                  "COND_DRAW\tРаскраска строк", "MARK\tОтметить", "PRINT_OC\tПечать карточки"}));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(id, QStringLiteral("COND_DRAW"));
    EXPECT_EQ(hint, QStringLiteral("Раскраска строк"));
    ASSERT_FALSE(glyph.isNull());
    EXPECT_EQ(glyph.size(), QSize(16, 16));

    // A registered button without a glyph leaves the picture; Cancel changes nothing.
    WhenShown([](TValListLookupForm& form) {
        form.SetCurrentLine(5);
        form.OkBtn->click();
    });
    QPixmap none;
    ASSERT_TRUE(TfStdButtonsForm(QStringLiteral("OC_KART"), QStringLiteral("OCT"), id, &none, hint));
    EXPECT_EQ(id, QStringLiteral("PRINT_OC"));
    // The call still succeeds for PRINT_OC; a null pixmap only says that the button has no
    // picture.
    EXPECT_TRUE(none.isNull());
    WhenShown([](TValListLookupForm& form) { form.CancelBtn->click(); });
    // The type name may be empty and the glyph pointer null. After Cancel, id still holds PRINT_OC
    // from the previous choice.
    EXPECT_FALSE(TfStdButtonsForm(QStringLiteral("OC_KART"), QString(), id, nullptr, hint));
    EXPECT_EQ(id, QStringLiteral("PRINT_OC"));

    // Glyph names are the button ids with BM_ in front; an unknown name gives a null pixmap.
    for (const char* name : {"BM_MEMO", "BM_XFILE", "BM_MOVE_TO", "BM_COND_DRAW"})
        EXPECT_FALSE(StdButtonGlyph(QString::fromUtf8(name)).isNull()) << name;
    EXPECT_TRUE(StdButtonGlyph(QStringLiteral("BM_NONE")).isNull());
}

TEST_F(StdButtonsFormTest, PickersFindTypesByTheirExactName)
{
    TTTypeItem* oct = tt().FindType(QStringLiteral("OCT"));
    QComboBox combo;
    combo.addItem(QStringLiteral("OCT - [Карточки]"), QVariant::fromValue(static_cast<void*>(oct)));
    // Unlike the chooser, the pickers match case. A miss also clears the selection: the combo
    // stood at index 0 after its first addItem and must now be at -1.
    EXPECT_EQ(TTTypeMan::SelectInCombo(QStringLiteral("oct"), &combo), nullptr);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(TTTypeMan::ComboTypeName(&combo).isEmpty());
    EXPECT_EQ(TTTypeMan::SelectInCombo(QStringLiteral("OCT"), &combo), oct);
    // The item's text also carries the caption, so the name returned is not simply the text on
    // show.
    EXPECT_EQ(TTTypeMan::ComboTypeName(&combo), QStringLiteral("OCT"));

    QListWidget list;
    auto* item = new QListWidgetItem(QStringLiteral("OCT"), &list);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(oct)));
    // "Oct" differs from OCT only in case, so the item must stay; the exact name below removes it.
    TTTypeMan::RemoveFromList(QStringLiteral("Oct"), &list);
    EXPECT_EQ(list.count(), 1);
    TTTypeMan::RemoveFromList(QStringLiteral("OCT"), &list);
    EXPECT_EQ(list.count(), 0);
}
