// "Выбор учетной группы" driven by keys: the built-in groups after "нет учетной группы", the
// current code preselected without regard to case, none for a code no group has, the empty
// code chosen, and Esc; a picture of the window in the build folder.

#include "../../common/forms/dialog_pictures.h"
#include "common/forms/val_list_lookup_form.h"
#include "config/dat_path.h"
#include "support/quiet_prompts.h"
#include "support/temp_folder.h"
#include "tables/field_groups.h"
#include "tables/forms/field_group_choice.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the modal window for choosing an accounting group as a user would, by keys and mouse, and
// checks the code it hands back. Each test gives Choose a function that works on the open window;
// what it reads there is kept in local variables and checked after the window has closed. The
// groups are the built-in ones, since the temporary folder holds no GROUPS.DAT.
QString S(const char* text) { return QString::fromUtf8(text); }

class FieldGroupChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        man.FileName = QStringLiteral("GROUPS.DAT");
    }
    // Runs the chooser; `act` drives the window once it is up.
    bool Choose(QString& code, bool allowNone, const QString& current, const std::function<void(TValListLookupForm&)>& act)
    {
        // ChooseFieldGroup does not return while the window is open, so the driving code is queued
        // first and runs inside the window's own event loop. Capturing by reference is sound
        // because Choose is still on the stack then.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TValListLookupForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            act(*form);
            // If the driving function leaves the window open it is cancelled here; otherwise the
            // call below would never return.
            if (form->isVisible()) form->reject();
        });
        return ChooseFieldGroup(man, code, allowNone, current);
    }

    TempFolder dir;
    QuietPrompts prompts;
    TFieldGroupMan man;
};

TEST_F(FieldGroupChoice, TheCurrentCodeIsPreselectedAndReturnChoosesIt)
{
    QString code = QStringLiteral("old");
    QStringList lines;
    QString current, caption;
    const bool ok = Choose(code, true, QStringLiteral("adr_ind"), [&](TValListLookupForm& f) {
        caption = f.windowTitle();
        for (int i = 0; i < f.LineCount(); ++i) lines << f.Line(i);
        current = f.Line(f.CurrentLine());
        EXPECT_EQ(f.HeaderControl->sectionSize(0), 100);
        EXPECT_GE(f.HeaderControl->sectionSize(1), 200);
        EXPECT_EQ(f.ListBox->headerItem()->text(0), S("Код группы"));
        EXPECT_EQ(f.ListBox->headerItem()->text(1), S("Описание учетной группы"));
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(DialogPicturesFolder() + QStringLiteral("/field_group_choice.png")));
        // The selection starts on ADR_IND, found from adr_ind; one step down is ADR_DOM, which
        // Return chooses.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(caption, S("Выбор учетной группы"));
    // 18 groups and the line for no group, which comes first and has an empty code before the tab.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], S("\tнет учетной группы"));
    EXPECT_EQ(lines[1], S("DOLGN\tназвание должности"));
    EXPECT_EQ(lines[18], S("ADR_KVR\tадрес: номер квартиры"));
    EXPECT_EQ(current, S("ADR_IND\tадрес: почтовый индекс"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(code, QStringLiteral("ADR_DOM"));
}

TEST_F(FieldGroupChoice, NoGroupGivesAnEmptyCodeAndAnUnknownCodeNoSelection)
{
    QString code = QStringLiteral("DOLGN");
    int current = 0, count = 0;
    // The function only reads, so Choose cancels the window: the result is false and the code
    // keeps its value. Without the line for no group the count is 18.
    bool ok = Choose(code, false, QStringLiteral("NO_SUCH"), [&](TValListLookupForm& f) {
        current = f.CurrentLine();
        count = f.LineCount();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(count, 18);
    EXPECT_EQ(code, QStringLiteral("DOLGN"));

    ok = Choose(code, true, QStringLiteral("DOLGN"), [&](TValListLookupForm& f) {
        f.SetCurrentLine(0);
        QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(code.isEmpty());

    code = QStringLiteral("KOD_DOLG");
    // The same variable is both the current code and the output, and Esc must leave it as it was.
    ok = Choose(code, true, code, [&](TValListLookupForm&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(code, QStringLiteral("KOD_DOLG"));
}

}  // namespace
