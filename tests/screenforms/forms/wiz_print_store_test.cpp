// The printed-form designer against the printed-form store: a new form stored in TMPLS.DAT
// by the administrator with its flag of alias names and read back into a designer, and a new
// alias refused when any DAT file of the store's list already has it.

#include "screenforms/forms/wiz_print.h"

#include "screenforms/form_store_fixture.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Both tests run on a store whose list names two DAT files, TMPLS.DAT first and PRN2.DAT second,
// so that a search and a save can be told apart by file.
class PrintDesignerStore : public FormStoreTest {
protected:
    void SetUp() override
    {
        FormStoreTest::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be asked for
        // here before the store is touched.
        if (HasFailure()) return;
        MakeStore(QStringLiteral("PRN2.DAT"), QStringLiteral("PR"));
        GetPWMan().LoadSettings();
        TDescript* s = TWMan::Settings();
        ASSERT_TRUE(cfg->WriteStr(s[0], QStringLiteral("TMPLS.DAT;PRN2.DAT")));
        ASSERT_TRUE(cfg->WriteInt(s[1], 0));
    }
    ScriptedPrompts prompts;
};

}  // namespace

TEST_P(PrintDesignerStore, ANewAliasIsCheckedInEveryFileOfTheList)
{
    TPWMan::TPWItem taken;
    taken.Alias = QStringLiteral("TAKEN");
    taken.Caption = QStringLiteral("в другом файле");
    taken.DatFile = QStringLiteral("PRN2.DAT");
    // The alias goes into the second file of the list; a check that looked no further than
    // TMPLS.DAT would accept it. The 1 matches PRN2.DAT's place in the list, counted from zero.
    GetPWMan().SaveItem(1, taken, {});
    prompts.Answer(mrOk, Q(u"Дублирование псевдонима печатной формы!"));
    EXPECT_FALSE(CheckPrintAlias(QStringLiteral("TAKEN")));
    EXPECT_TRUE(CheckPrintAlias(QStringLiteral("FREE")));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(PrintDesignerStore, ANewFormIsStoredWithItsFlagAndOpensAgain)
{
    TWizIO::TFormPath path;
    path.Alias = QStringLiteral("NEWFORM");
    path.Caption = Q(u"Новая печатная форма");
    {
        // The designer lives in its own block, so it is gone before the store is read: what the
        // checks below find has come from the DAT file.
        TWizPrint d(path, true);
        ASSERT_TRUE(d.Ready);
        ASSERT_NE(d.PrtCtls()->AddNew(nullptr, QStringLiteral("TWizCtlShapePrt"), {{}, {}, 10, 10, 110, 60}, false, false,
                                      QStringLiteral("Frame"), true),
                  nullptr);
        d.Surface()->Props().SetProp(TPropValue(uint16_t(TWPanelProp::kTableAlias), QStringLiteral("NOTABLE")));
        ASSERT_TRUE(d.Save());
        EXPECT_EQ(d.Surface()->Alias(), QStringLiteral("NEWFORM"));
    }
    TPWMan::TPWItem stored;
    GetPWMan().LoadItem(stored, QStringLiteral("NEWFORM"));
    // The path named no DAT file, and the new form is expected in the first one of the list.
    EXPECT_EQ(stored.DatFile, QStringLiteral("TMPLS.DAT"));
    EXPECT_EQ(stored.Caption, Q(u"Новая печатная форма"));
    EXPECT_TRUE(stored.NewGoodsSection);
    const TFWForm form = ReadFWForm(stored.Controls.Bytes());
    ASSERT_EQ(form.Form.Children.size(), 1u);
    EXPECT_EQ(form.Form.Children[0].Header.ClassName, QStringLiteral("TWizCtlShapePrt"));

    TWizPrint again(path, false);
    ASSERT_TRUE(again.Ready);
    EXPECT_EQ(again.AliasNames, 1);
    EXPECT_EQ(again.windowTitle(), Q(u"Новая печатная форма"));
    ASSERT_NE(again.PrtCtls()->FindByName(QStringLiteral("Frame")), nullptr);
    // Reading a stored form must not count as a change to it.
    EXPECT_FALSE(again.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrintDesignerStore, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
