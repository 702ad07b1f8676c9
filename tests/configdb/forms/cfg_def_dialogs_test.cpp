// The two dialogs over the definition component's lists, driven by keys and clicks: the
// definition lines added, updated and removed with the checks of code and kind, and the
// pages of the parameter editor made of the parameters not placed yet. Each hands its copy
// back only on "Сохранить".

#include "configdb/forms/cfg_def_dialogs.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each line reads code=name&, then a kind digit, an operator digit and the default value, closed
// by "&". "cfg_int=Число строк&021&" is therefore kind 0, operator digit 2 and value "1", and
// "&21Иванов&" is kind 2, operator digit 1 and value "Иванов".
const QStringList kDescripts = {
    QStringLiteral("cfg_int=Число строк&021&"),
    QStringLiteral("cfg_name=Наименование&21Иванов&"),
    QStringLiteral("cfg_flag=Флаг&42True&"),
};

// The text goes in as key events, so the field treats it as typing and its own limits apply.
// QTest::keyClicks would pass each character through Latin-1 and lose Cyrillic, hence one event
// per character carrying the text itself. An empty text just leaves the field cleared.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Item rectangles are in viewport coordinates and the view takes its mouse events there, so the
// click must go to the viewport and not to the grid. The row needs an item in column 0.
void ClickRow(QTableWidget* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
}

// The assertion returns from this helper alone, so after a missing text the calling test goes on
// with nothing clicked. With duplicate texts the first match is clicked.
void ClickItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The texts come in display order, so comparing the result checks the order of the list as well as
// its content.
QStringList Items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Key events and focus depend on an active window, so the tests over a directly built dialog call
// this before their first click. A failed wait ends just this helper.
void Show(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Each test gets its own script of message boxes. An answer is queued together with the text
// expected, and AllAnswered tells afterwards whether the message really came.
class CfgDefDialogsTest : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
};

// The steps share one dialog and build on each other: the refusals and the kind cases must leave
// the lines equal to kDescripts, because the updates at the end start from them.
TEST_F(CfgDefDialogsTest, TheDefinitionLinesAreAddedUpdatedAndRemovedWithTheirChecks)
{
    TFPrCfgDB d(kDescripts);
    Show(d);
    // The grid shows the code in column 0 and the default value in column 1. The name is not in
    // the second column, and the value appears there without its two leading digits.
    ASSERT_EQ(d.SG1->rowCount(), 3);
    EXPECT_EQ(d.SG1->item(1, 0)->text(), QStringLiteral("cfg_name"));
    EXPECT_EQ(d.SG1->item(1, 1)->text(), QStringLiteral("Иванов"));

    // The chosen line split into its fields.
    ClickRow(d.SG1, 2);
    // Row 2 is "cfg_flag=Флаг&42True&": digit 4 selects the kind, digit 2 leaves the operator box
    // clear, and the rest up to "&" is the value.
    EXPECT_EQ(d.EKod->text(), QStringLiteral("cfg_flag"));
    EXPECT_EQ(d.ENaim->text(), QStringLiteral("Флаг"));
    EXPECT_EQ(d.EValue->text(), QStringLiteral("True"));
    EXPECT_FALSE(d.CBOper->isChecked());
    EXPECT_EQ(d.Kind(), 4);
    ClickRow(d.SG1, 1);
    // The operator digit of "&21Иванов&" is 1, which checks the box.
    EXPECT_TRUE(d.CBOper->isChecked());
    EXPECT_EQ(d.Kind(), 2);
    EXPECT_EQ(d.EKod->maxLength(), 15);
    EXPECT_EQ(d.ENaim->maxLength(), 80);
    EXPECT_EQ(d.EValue->maxLength(), 145);

    // A code of the grid (in any case) is not added again; codes not in it are neither
    // updated nor removed; a blank code is asked for.
    struct Refusal {
        const char* code;
        QPushButton* button;
        const char* caption;
        const char* text;
    };
    // "CFG_INT" collides with cfg_int although the case differs, and two spaces count as a blank
    // code. "cfg=x" would put a second "=" into the line, where the first one parts the code from
    // the name; it is refused with the message that names "&".
    const Refusal refusals[] = {
        {"CFG_INT", d.BAdd, "Предупреждение!", "Такая характеристика уже существует !!!"},
        {"cfg_none", d.BUpdate, "Предупреждение!", "Вы пытаетесь обновить несуществующую характеристику !!!"},
        {"cfg_none", d.BDelete, "Предупреждение!", "Вы пытаетесь удалить несуществующую характеристику !!!"},
        {"  ", d.BAdd, "Предупреждение!", "Введите краткое наименование характеристики"},
        {"cfg=x", d.BAdd, "Предупреждение!", "Знак \"&\" недопустим"},
    };
    for (const Refusal& r : refusals) {
        Retype(d.EKod, QString::fromUtf8(r.code));
        // The answer has to be queued before the click, since the message is raised while the
        // click is being handled.
        prompts.Answer(mrOk, QString::fromUtf8(r.text));
        QTest::mouseClick(r.button, Qt::LeftButton);
        ASSERT_TRUE(prompts.AllAnswered()) << r.code;
        EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8(r.caption)) << r.code;
        EXPECT_EQ(d.Lines(), kDescripts) << r.code;
    }

    // The default is tested against the kind before anything is stored.
    if (d.CBOper->isChecked()) QTest::mouseClick(d.CBOper, Qt::LeftButton, {}, QPoint(8, d.CBOper->height() / 2));
    // The flag tells whether "add" takes the value for that kind; where it is false the mismatch
    // message is expected instead.
    struct KindCase {
        int kind;
        const char* value;
        bool stored;
    };
    // Kind 0 takes whole numbers, so "1.5" and an empty text fail. Kind 2 takes even an empty
    // text. Kind 3 wants a two-digit day and month and a date that exists, which rules out
    // "1.2.2003" and "31.02.2003". Kind 4 takes exactly "True" or "False", with the case
    // significant.
    const KindCase kinds[] = {
        {0, "12", true},          {0, "1.5", false},         {0, "", false},
        {1, "2", true},           {1, "два", false},         {2, "", true},
        {3, "01.02.2003", true},  {3, "1.2.2003", false},    {3, "31.02.2003", false},
        {4, "True", true},        {4, "False", true},        {4, "true", false},
        {4, "Да", false},
    };
    for (const KindCase& k : kinds) {
        const QString value = QString::fromUtf8(k.value);
        Retype(d.EKod, QStringLiteral("cfg_new"));
        // The blanks around the name are there to be trimmed: the stored line below has the name
        // without them.
        Retype(d.ENaim, QStringLiteral("  Новый параметр "));
        Retype(d.EValue, value);
        // On the round mark: a radio button takes clicks on its mark and text only.
        QAbstractButton* kind = d.RGType->button(k.kind);
        QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(8, kind->height() / 2));
        if (!k.stored) prompts.Answer(mrOk, QStringLiteral("Несоответствие значения типу !!!"));
        QTest::mouseClick(d.BAdd, Qt::LeftButton);
        ASSERT_TRUE(prompts.AllAnswered()) << k.kind << " " << k.value;
        if (!k.stored) {
            EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка ввода!"));
            EXPECT_EQ(d.Lines(), kDescripts) << k.kind << " " << k.value;
            continue;
        }
        ASSERT_EQ(d.Lines().size(), 4) << k.kind << " " << k.value;
        // The operator digit is 2 because the box was cleared before the loop. Kind 3 with
        // "01.02.2003", for example, gives "cfg_new=Новый параметр&3201.02.2003&".
        EXPECT_EQ(d.Lines().back(), QStringLiteral("cfg_new=Новый параметр&%1%2%3&").arg(k.kind).arg(2).arg(value));
        EXPECT_EQ(d.SG1->currentRow(), 3);
        // The new code is still in the field, so the button removes the line just added. Without
        // this the next case would be refused as a duplicate of cfg_new.
        QTest::mouseClick(d.BDelete, Qt::LeftButton);
        EXPECT_EQ(d.Lines(), kDescripts) << k.kind << " " << k.value;
    }

    // "Обновить" rebuilds the line of the code; "Признак оператора" makes it private.
    ClickRow(d.SG1, 0);
    Retype(d.EValue, QStringLiteral(" 7 "));
    ASSERT_FALSE(d.CBOper->isChecked());
    QTest::mouseClick(d.BUpdate, Qt::LeftButton);
    // The line is rebuilt at its old place: "021" becomes "027", the value trimmed from " 7 " and
    // the kind and operator digits kept.
    EXPECT_EQ(d.Lines()[0], QStringLiteral("cfg_int=Число строк&027&"));
    EXPECT_EQ(d.SG1->item(0, 1)->text(), QStringLiteral("7"));
    QTest::mouseClick(d.CBOper, Qt::LeftButton, {}, QPoint(8, d.CBOper->height() / 2));
    QTest::mouseClick(d.BUpdate, Qt::LeftButton);
    // Checking the operator box turns the second digit from 2 to 1, so "027" becomes "017".
    EXPECT_EQ(d.Lines()[0], QStringLiteral("cfg_int=Число строк&017&"));
    d.grab().save(QDir::current().filePath(QStringLiteral("cfg_def_descripts.png")));

    // "Удалить" takes the code's line out.
    ClickRow(d.SG1, 1);
    QTest::mouseClick(d.BDelete, Qt::LeftButton);
    EXPECT_EQ(d.Lines(), (QStringList{QStringLiteral("cfg_int=Число строк&017&"), kDescripts[2]}));
    // The line that moves up into the removed row becomes the chosen one and fills the fields.
    EXPECT_EQ(d.EKod->text(), QStringLiteral("cfg_flag"));
}

// Both runs delete the same line inside the dialog and differ in the closing button alone, so the
// caller's list shows whether the dialog worked on a copy.
TEST_F(CfgDefDialogsTest, TheDescriptsAreHandedBackOnlyOnSave)
{
    for (const bool save : {false, true}) {
        QStringList lines = kDescripts;
        // The handler is set up before EditCfgDescripts, because that call does not return until
        // the dialog closes. The predicate makes sure the clicks go to this dialog and makes the
        // static_cast in the handler valid.
        auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TFPrCfgDB*>(w) != nullptr; },
                                   [save](QWidget* w) {
                                       auto* d = static_cast<TFPrCfgDB*>(w);
                                       ClickRow(d->SG1, 0);
                                       QTest::mouseClick(d->BDelete, Qt::LeftButton);
                                       QTest::mouseClick(save ? d->BSave : d->BCancel, Qt::LeftButton);
                                   });
        EXPECT_EQ(EditCfgDescripts(lines), save);
        EXPECT_TRUE(*ran);
        // The first line was deleted, so saving returns the list from its second line on, while
        // cancelling leaves the caller's list whole.
        EXPECT_EQ(lines, save ? kDescripts.mid(1) : kDescripts);
    }
}

// Three parameters; the first page names a code that is no parameter and the second loses
// its last code, which has no closing "&".
const QStringList kTemplEdit = {
    QStringLiteral("3"),
    QStringLiteral("cfg_int=Число строк"),
    QStringLiteral("cfg_name=Наименование"),
    QStringLiteral("cfg_flag=Флаг"),
    QStringLiteral("Начальная установка=cfg_name&cfg_gone&cfg_int&"),
    QStringLiteral("Условия работы=cfg_flag"),
};

TEST_F(CfgDefDialogsTest, ThePagesAreMadeOfTheParametersNotPlacedYet)
{
    // The list starts with the number of parameters, here 3, followed by that many code=name lines
    // and then one line per page. The first four lines are therefore the head that the dialog
    // hands back unchanged.
    TFPtCfgDB d(kTemplEdit);
    Show(d);
    ASSERT_EQ(d.TC1->count(), 2);
    EXPECT_EQ(d.TC1->tabText(1), QStringLiteral("Условия работы"));
    // The page keeps its own order, cfg_name before cfg_int, though the parameters are listed the
    // other way round. The unknown cfg_gone is dropped.
    EXPECT_EQ(Items(d.LBGroup), (QStringList{QStringLiteral("cfg_name"), QStringLiteral("cfg_int")}));
    // cfg_flag has no closing "&" on the second page, so it is not counted as placed and turns up
    // among the free ones.
    EXPECT_EQ(Items(d.LBFree), QStringList{QStringLiteral("cfg_flag")});
    EXPECT_EQ(d.EGroup->text(), QStringLiteral("Начальная установка"));
    ClickItem(d.LBGroup, QStringLiteral("cfg_int"));
    // The name field follows the chosen code in either list.
    EXPECT_EQ(d.ENaim->text(), QStringLiteral("Число строк"));
    ClickItem(d.LBFree, QStringLiteral("cfg_flag"));
    EXPECT_EQ(d.ENaim->text(), QStringLiteral("Флаг"));

    // Into the second page and back out of the first.
    QTest::mouseClick(d.TC1, Qt::LeftButton, {}, d.TC1->tabRect(1).center());
    EXPECT_TRUE(Items(d.LBGroup).isEmpty());
    ClickItem(d.LBFree, QStringLiteral("cfg_flag"));
    QTest::mouseClick(d.SBToGroup, Qt::LeftButton);
    EXPECT_EQ(Items(d.LBGroup), QStringList{QStringLiteral("cfg_flag")});
    EXPECT_TRUE(Items(d.LBFree).isEmpty());
    QTest::mouseClick(d.TC1, Qt::LeftButton, {}, d.TC1->tabRect(0).center());
    ClickItem(d.LBGroup, QStringLiteral("cfg_name"));
    QTest::mouseClick(d.SBToFree, Qt::LeftButton);
    EXPECT_EQ(Items(d.LBFree), QStringList{QStringLiteral("cfg_name")});
    // The moved code is the chosen one in its new list, so the name shown goes with it.
    EXPECT_EQ(d.ENaim->text(), QStringLiteral("Наименование"));

    // A page needs a name of its own.
    const std::pair<const char*, const char*> names[] = {
        {"   ", "Введите наименование группы"},
        {" Условия работы ", "Такая группа уже существует"},
    };
    // The second name matches an existing page once its blanks are trimmed. Neither name may add a
    // tab.
    for (const auto& [name, text] : names) {
        Retype(d.EGroup, QString::fromUtf8(name));
        prompts.Answer(mrOk, QString::fromUtf8(text));
        QTest::mouseClick(d.BAddGroup, Qt::LeftButton);
        ASSERT_TRUE(prompts.AllAnswered()) << name;
        EXPECT_EQ(d.TC1->count(), 2);
    }
    Retype(d.EGroup, QStringLiteral(" Печать "));
    QTest::mouseClick(d.BAddGroup, Qt::LeftButton);
    ASSERT_EQ(d.TC1->count(), 3);
    // The new page becomes the current one, so the move that follows puts cfg_name on it without a
    // click on its tab.
    EXPECT_EQ(d.TC1->currentIndex(), 2);
    ClickItem(d.LBFree, QStringLiteral("cfg_name"));
    QTest::mouseClick(d.SBToGroup, Qt::LeftButton);
    EXPECT_EQ(Items(d.LBGroup), QStringList{QStringLiteral("cfg_name")});
    d.grab().save(QDir::current().filePath(QStringLiteral("cfg_def_templ_edit.png")));

    // The pages are written anew from the lists: cfg_gone is no longer there, and cfg_flag now has
    // its closing "&".
    EXPECT_EQ(d.TemplEdit(), (kTemplEdit.mid(0, 4) + QStringList{QStringLiteral("Начальная установка=cfg_int&"),
                                                                QStringLiteral("Условия работы=cfg_flag&"),
                                                                QStringLiteral("Печать=cfg_name&")}));

    // Removing a page gives its codes back to the free list.
    QTest::mouseClick(d.TC1, Qt::LeftButton, {}, d.TC1->tabRect(0).center());
    QTest::mouseClick(d.BDeleteGroup, Qt::LeftButton);
    ASSERT_EQ(d.TC1->count(), 2);
    EXPECT_EQ(d.TC1->tabText(0), QStringLiteral("Условия работы"));
    // Just cfg_int returns to the free list, since cfg_flag and cfg_name are still placed on the
    // two remaining pages.
    EXPECT_EQ(Items(d.LBFree), QStringList{QStringLiteral("cfg_int")});
    EXPECT_EQ(d.TemplEdit(), (kTemplEdit.mid(0, 4) + QStringList{QStringLiteral("Условия работы=cfg_flag&"),
                                                                QStringLiteral("Печать=cfg_name&")}));
}

TEST_F(CfgDefDialogsTest, TheTemplEditIsHandedBackOnlyOnSave)
{
    for (const bool save : {false, true}) {
        QStringList lines = kTemplEdit;
        auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TFPtCfgDB*>(w) != nullptr; },
                                   [save](QWidget* w) {
                                       auto* d = static_cast<TFPtCfgDB*>(w);
                                       QTest::mouseClick(d->BDeleteGroup, Qt::LeftButton);
                                       QTest::mouseClick(save ? d->BSave : d->BCancel, Qt::LeftButton);
                                   });
        EXPECT_EQ(EditCfgTemplEdit(lines), save);
        EXPECT_TRUE(*ran);
        // The first page, current on opening, is the one deleted. The other page is saved with no
        // codes, because its unclosed cfg_flag was already lost when the list was read.
        EXPECT_EQ(lines, (save ? kTemplEdit.mid(0, 4) + QStringList{QStringLiteral("Условия работы=")} : kTemplEdit));
    }
}

}  // namespace
