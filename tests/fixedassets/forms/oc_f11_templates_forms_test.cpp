// The template and year dialog "Список шаблонов для формы 11" on the offscreen platform: the
// year of the current period within 1997..2100, the stored templates of a list (empty tokens
// and aliases the store lacks passed over, a form without its hidden text still shown),
// "Формировать" enabled by a selected row, a double click choosing; a store that does not open
// leaves only "Отмена".

#include "config/config_base.h"
#include "config/dat_path.h"
#include "fixedassets/forms/oc_f11_templates.h"
#include "fixedassets/oc_period.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Takes u"" literals, which are UTF-16 already, so the Cyrillic text needs no decoding from bytes.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Points the start directory at an empty temporary folder and sets the current period to November
// 2026, then restores both. A store exists there only when a test calls Store().
class F11Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousPeriod = SetOCPeriod(&period);
        period.CurPeriod = QStringLiteral("202611");
        previousStart = StartDirectory();
        // absolutePath() returns the folder without a trailing separator, so one is added to form
        // the directory prefix.
        SetStartDirectory(QDir(dir.Path()).absolutePath() + u'/');
    }
    void TearDown() override
    {
        SetStartDirectory(previousStart);
        SetOCPeriod(previousPeriod);
    }
    // Writes TMPLS.DAT with three parts: A has a title and a hidden text, B a title alone, and C
    // lacks the collection the dialog reads.
    void Store()
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TMPLS.DAT"))));
        store.SetSign(2, QStringLiteral("PR"));
        // String 3 of the collection is the title and string 1 the hidden text. A null pointer
        // leaves string 1 unwritten, which differs from storing an empty one. The collection is
        // closed before the part that holds it.
        const auto form = [&](const char* alias, const QString& title, const QString* hidden) {
            const int part = store.OpenPart(-1, QLatin1String(alias), true);
            const int coll = store.OpenCollection(part, QStringLiteral("Form"), true);
            store.WriteString(coll, 3, title);
            if (hidden) store.WriteString(coll, 1, *hidden);
            store.CloseCollection(coll);
            store.ClosePart(part);
        };
        const QString hidden = QStringLiteral("скрытый");
        form("A", Q(u"Форма 11 (полная), 2006"), &hidden);
        form("B", Q(u"Форма 11 (краткая), 2006"), nullptr);
        // A part without its collection "Form".
        store.ClosePart(store.OpenPart(-1, QStringLiteral("C"), true));
        store.Close();
    }
    // Saves under a fixed name in the system's temporary folder, so each run replaces the picture
    // of the one before.
    static QString Picture(QWidget* w, const char* name)
    {
        const QString file = QDir::temp().filePath(QLatin1String(name));
        w->grab().save(file);
        return file;
    }
    TOCPeriod period;
    TOCPeriod* previousPeriod = nullptr;
    QString previousStart;
    TempFolder dir;
};

}  // namespace

TEST_F(F11Templates, TheDialogListsTheStoredTemplatesAndChoosesOne)
{
    Store();
    TfrmShablList form;
    EXPECT_EQ(form.windowTitle(), Q(u"Список шаблонов для формы 11"));
    // The year comes from the first four digits of "202611".
    EXPECT_EQ(form.edYear->value(), 2026);
    EXPECT_EQ(form.edYear->minimum(), 1997);
    EXPECT_EQ(form.edYear->maximum(), 2100);
    EXPECT_TRUE(form.Label1->font().bold());
    // Six tokens leave two rows: the blank and the empty one are passed over, MISSING is not in
    // the store, C has no form, and " B" is found once its space is trimmed.
    FillF11TemplateList(form, QStringLiteral("A; ;;MISSING;C; B"));
    ASSERT_EQ(form.lvShabl->topLevelItemCount(), 2);
    EXPECT_EQ(form.lvShabl->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(form.lvShabl->topLevelItem(0)->text(1), Q(u"Форма 11 (полная), 2006"));
    // The hidden text travels with the row as user data of the title column; for B, which has none
    // stored, it reads as an empty string.
    EXPECT_EQ(form.lvShabl->topLevelItem(0)->data(1, Qt::UserRole).toString(), Q(u"скрытый"));
    EXPECT_EQ(form.lvShabl->topLevelItem(1)->text(0), QStringLiteral("B"));
    EXPECT_EQ(form.lvShabl->topLevelItem(1)->data(1, Qt::UserRole).toString(), QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A filled list is not enough: no row is selected yet.
    EXPECT_FALSE(form.PrintButton->isEnabled());
    // Typing past the range keeps the year within it.
    form.edYear->selectAll();
    QTest::keyClicks(form.edYear, QStringLiteral("3000"));
    // Checks the upper limit and not an exact year, since the result depends on which keystrokes
    // the box accepts. The year is then set directly for the checks that follow.
    EXPECT_LE(form.edYear->value(), 2100);
    form.edYear->setValue(2025);
    // Item rectangles are taken after the window is exposed, when the list has its final layout.
    const QRect second = form.lvShabl->visualItemRect(form.lvShabl->topLevelItem(1));
    QTest::mouseClick(form.lvShabl->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(form.PrintButton->isEnabled());
    Picture(&form, "f11_templates.png");
    QTest::mouseClick(form.PrintButton, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The alias and the year are still readable after the dialog has closed, which is when a
    // caller needs them.
    EXPECT_EQ(form.ChosenAlias(), QStringLiteral("B"));
    EXPECT_EQ(form.edYear->value(), 2025);

    // A new dialog, so the acceptance below comes from the double click and not from the button
    // pressed before. The single click selects the row first.
    TfrmShablList again;
    FillF11TemplateList(again, QStringLiteral("A;B"));
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    const QRect first = again.lvShabl->visualItemRect(again.lvShabl->topLevelItem(0));
    QTest::mouseClick(again.lvShabl->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(again.lvShabl->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.ChosenAlias(), QStringLiteral("A"));
}

TEST_F(F11Templates, AStoreThatDoesNotOpenLeavesOnlyCancel)
{
    ScriptedPrompts prompts;
    // Store() is not called here, so the start directory has no TMPLS.DAT. Filling the list shows
    // this one message and returns with no rows, although the aliases A and B were given.
    prompts.Answer(1, Q(u"Ошибка при открытии файла с описаниями шаблонов (TMPLS.DAT)."));
    TfrmShablList form;
    FillF11TemplateList(form, QStringLiteral("A;B"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form.lvShabl->topLevelItemCount(), 0);
    EXPECT_FALSE(form.PrintButton->isEnabled());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // A cancelled dialog gives an empty alias, so a caller can tell it from a choice.
    EXPECT_TRUE(form.ChosenAlias().isEmpty());
}
