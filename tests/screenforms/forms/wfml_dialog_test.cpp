/*
 * Drives the formula dialog the way a user does, with mouse clicks and typed keys, and checks what
 * ends up in the item. A test fills TWFmlInputs with a pointer to an item or to a list, shows the
 * dialog, changes widgets looked up by object name, and presses OK or Cancel. Options travel as
 * one semicolon-separated string that the dialog turns into widget states and writes back on OK.
 * Messages are answered by the fixture's scripted prompts, so expected answers have to be queued
 * before the action that raises them.
 */
#include "screenforms/forms/wfml_dialog.h"

#include "common/forms/get_edit.h"
#include "formula/evaluate.h"
#include "tables/tbl_info.h"

#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Takes a plain pointer, so it also serves names and characters picked in a loop, where
// QStringLiteral, which needs a literal, cannot be used. The text must end in a zero unit.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

class FmlDialog : public ::testing::Test {
protected:
    template <class W>
    W* Get(QWidget* dialog, const char* name)
    {
        // The search covers nested children and needs both the object name and the widget type to
        // match, so renaming a widget in the dialog breaks these tests at run time, not at compile
        // time.
        auto* w = dialog->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QCheckBox* Box(QWidget* d, const char* name) { return Get<QCheckBox>(d, name); }
    // At the box's indicator: a box stretched by its layout takes no click beyond its text.
    void Click(QWidget* d, const char* name)
    {
        QWidget* w = Get<QWidget>(d, name);
        QTest::mouseClick(w, Qt::LeftButton, {}, qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)
                                                     ? QPoint(6, w->height() / 2)
                                                     : w->rect().center());
    }
    ScriptedPrompts prompts;
};

TEST_F(FmlDialog, OpensAnItemsOptionsAndWritesTheUsersChanges)
{
    // The values 300 and 9 are beyond what the widgets accept; the checks below show how they are
    // brought into range.
    TPrtItem item(QStringLiteral("СУММА"), QStringLiteral("SUM"), QStringLiteral("V;A;Z-;_300;9;W"), QStringLiteral("итог"));
    TWFmlInputs in;
    in.Item = &item;
    in.Description = true;
    TWFmlDialog d(in);
    d.show();
    EXPECT_EQ(d.windowTitle(), Q(u"Формула: Редактирование"));
    EXPECT_TRUE(d.PanelShown());
    EXPECT_FALSE(Get<QPushButton>(&d, "OptionsButton")->isEnabled());
    EXPECT_EQ(Get<QTabWidget>(&d, "OptionPages")->currentIndex(), 2);
    EXPECT_TRUE(Get<QRadioButton>(&d, "Spell3")->isChecked());
    EXPECT_TRUE(Box(&d, "Exact")->isChecked());
    EXPECT_TRUE(Box(&d, "ZeroRepl")->isChecked());
    EXPECT_EQ(Get<QLineEdit>(&d, "ZeroText")->text(), QStringLiteral("-"));
    // The width 300 is shown as 255, and OK writes _255 although the user never touched the box.
    EXPECT_EQ(Get<QSpinBox>(&d, "UnderWidth")->value(), 255);
    // Index 6 stands for five decimals: the 9 from the options lands here and is written back as
    // 5.
    EXPECT_EQ(Get<QComboBox>(&d, "Decimals")->currentIndex(), 6);
    EXPECT_EQ(Get<QLineEdit>(&d, "DescrEdit")->text(), Q(u"итог"));

    // The spelling "без размерн." switches "ровно" off; a new description and date words.
    Get<QTabWidget>(&d, "OptionPages")->setCurrentIndex(1);
    Click(&d, "Spell5");
    EXPECT_FALSE(Box(&d, "Exact")->isChecked());
    EXPECT_FALSE(Box(&d, "Exact")->isEnabled());
    Get<QTabWidget>(&d, "OptionPages")->setCurrentIndex(2);
    Click(&d, "DateWords");
    EXPECT_TRUE(Box(&d, "Year4")->isChecked());
    EXPECT_TRUE(Box(&d, "English")->isEnabled());
    Get<QLineEdit>(&d, "DescrEdit")->setText(QStringLiteral("всего"));
    Click(&d, "OkButton");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The whole string is compared, so the order of the options counts too. V and A have given way
    // to P-, and W to R.
    EXPECT_EQ(item.Options, QStringLiteral("P-;R;Z-;_255;5"));
    EXPECT_EQ(item.Descr, Q(u"всего"));
    EXPECT_EQ(item.Formula, Q(u"СУММА"));
}

TEST_F(FmlDialog, DateBoxesFollowEachOther)
{
    TPrtItem item(QStringLiteral("ДАТА"), {}, QStringLiteral("R"), {});
    TWFmlInputs in;
    in.Item = &item;
    TWFmlDialog d(in);
    d.show();
    Click(&d, "YearShort");
    Click(&d, "NoYearWord");
    EXPECT_FALSE(Box(&d, "YearShort")->isChecked());
    // "Без года" is one option with "Округлить" and locks the year boxes.
    Click(&d, "NoYear");
    EXPECT_TRUE(Box(&d, "Round")->isChecked());
    EXPECT_FALSE(Box(&d, "NoYearWord")->isChecked());
    EXPECT_FALSE(Box(&d, "NoYearWord")->isEnabled());
    EXPECT_FALSE(Box(&d, "Year4")->isEnabled());
    Click(&d, "NoYear");
    EXPECT_TRUE(Box(&d, "Year4")->isEnabled());
    // English with the panel shown goes without the year word.
    Click(&d, "English");
    EXPECT_TRUE(Box(&d, "NoYearWord")->isChecked());
    Click(&d, "OkButton");
    EXPECT_EQ(item.Options, QStringLiteral("R;N;L"));
}

TEST_F(FmlDialog, RefusesSeparatorsInReplacementsAndTheItemEndInTheFormula)
{
    // The text after Z is the zero replacement, here "нет"; the semicolon ends it, which is why
    // one typed into the field would split the option.
    TPrtItem item(QStringLiteral("1"), {}, QStringLiteral("Zнет;.,"), {});
    TWFmlInputs in;
    in.Item = &item;
    TWFmlDialog d(in);
    d.show();
    Get<QTabWidget>(&d, "OptionPages")->setCurrentIndex(1);
    // Answers are used up in order: three for the characters typed below, then one for the refused
    // formula.
    prompts.Answer(0, QStringLiteral("точка с запятой")).Answer(0, QStringLiteral("двоеточие")).Answer(0, QStringLiteral("'»'."));
    prompts.Answer(0, QStringLiteral("Формула не может"));
    auto* zero = Get<QLineEdit>(&d, "ZeroText");
    zero->setFocus();
    // The cursor goes to the end with nothing selected, so a typed key appends to "нет" and does
    // not replace it.
    zero->end(false);
    for (const char16_t* bad : {u";", u":", u"»"}) {
        QTest::keyClicks(zero, Q(bad));
        EXPECT_EQ(zero->text(), Q(u"нет")) << QString(Q(bad)).toStdString();
    }
    // Stops the test here if a message is missing, since the next lines index the list directly.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[0].text, Q(u"Недопустимый символ 'точка с запятой'."));
    EXPECT_EQ(prompts.shown()[1].text, Q(u"Недопустимый символ 'двоеточие'."));
    EXPECT_EQ(prompts.shown()[2].text, Q(u"Недопустимый символ '»'."));
    QTest::keyClicks(zero, QStringLiteral("!"));
    EXPECT_EQ(zero->text(), Q(u"нет!"));

    // A formula holding the item's end mark is refused and the dialog stays.
    Get<QLineEdit>(&d, "FormulaEdit")->setText(Q(u"\"«a»\""));
    Click(&d, "OkButton");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(prompts.shown().back().text, Q(u"Формула не может содержать символ '»'"));
    // The refused OK has not touched the item; the same dialog then accepts a corrected formula.
    EXPECT_EQ(item.Formula, QStringLiteral("1"));
    Get<QLineEdit>(&d, "FormulaEdit")->setText(QStringLiteral("2"));
    Click(&d, "OkButton");
    EXPECT_EQ(item.Formula, QStringLiteral("2"));
    EXPECT_EQ(item.Options, Q(u"Zнет!;.,"));
}

TEST_F(FmlDialog, UnknownOptionsKeepThePanelClosedAndHiddenButtonStillOpensForKnownOnes)
{
    TPrtItem unknown(QStringLiteral("1"), {}, QStringLiteral("Q;W"), {});
    TWFmlInputs in;
    in.Item = &unknown;
    TWFmlDialog d(in);
    d.show();
    EXPECT_FALSE(d.PanelShown());
    Click(&d, "OkButton");
    // OK with the panel closed writes empty options, so W, which the first test opens with, goes
    // along with the unknown Q.
    EXPECT_EQ(unknown.Options, QString());

    TPrtItem known(QStringLiteral("1"), {}, QStringLiteral("U"), {});
    in.Item = &known;
    in.NoOptions = true;
    TWFmlDialog hidden(in);
    hidden.show();
    EXPECT_FALSE(Get<QPushButton>(&hidden, "OptionsButton")->isVisible());
    EXPECT_TRUE(hidden.PanelShown());

    // Cancel changes nothing.
    Box(&hidden, "Capital")->click();
    // The box was toggled just before so that Cancel has a pending change to discard.
    Click(&hidden, "CancelButton");
    EXPECT_EQ(known.Options, QStringLiteral("U"));
}

TEST_F(FmlDialog, ANewItemOpensTheConstructorAndJoinsTheList)
{
    QStringList seen;
    int kind = -1;
    // Stands in for the constructor window and captures locals by reference, so it is installed
    // before the dialog exists and removed again below, while those locals are still alive.
    SetExprBuilder([&](TEvaluate& ev, int k, const QString&) {
        kind = k;
        for (const char16_t* name : {u"СТРОКА", u"СТРОК", u"СУМ_КОЛОН", u"ИТОГ"})
            if (ev.FindId(Q(name))) seen << Q(name);
        ev.SetText(QStringLiteral("ИТОГ*2"));
        return true;
    });
    TTList<TPrtItem> formulas(true);
    formulas.Add(new TPrtItem(QStringLiteral("10"), Q(u"ИТОГ"), {}, {}));
    TWFmlInputs in;
    in.New = true;
    in.Formulas = &formulas;
    in.ColumnSum = true;
    in.InGrid = true;
    TWFmlDialog d(in);
    d.show();
    // Runs the event loop so that the constructor has been called before its results are checked.
    QTest::qWait(20);
    SetExprBuilder(nullptr);
    EXPECT_EQ(d.windowTitle(), Q(u"Формула: Новая"));
    EXPECT_EQ(kind, 7);
    // СТРОК was asked for too but is not found with these inputs, while ИТОГ is known from the
    // item already in the list.
    EXPECT_EQ(seen, (QStringList{Q(u"СТРОКА"), Q(u"СУМ_КОЛОН"), Q(u"ИТОГ")}));
    EXPECT_EQ(Get<QLineEdit>(&d, "FormulaEdit")->text(), Q(u"ИТОГ*2"));
    Click(&d, "OkButton");
    // The new item must exist before index 1 is read.
    ASSERT_EQ(formulas.Count(), 2);
    EXPECT_EQ(formulas.Items(1)->Formula, Q(u"ИТОГ*2"));
    // Compares pointers: the dialog hands out the list's own entry, not a copy.
    EXPECT_EQ(d.Item(), formulas.Items(1));
}

TEST_F(FmlDialog, PicturesOfThePages)
{
    TPrtItem item(QStringLiteral("СУММА"), {}, QStringLiteral("P;X;2"), {});
    TWFmlInputs in;
    in.Item = &item;
    in.Description = true;
    TWFmlDialog d(in);
    d.show();
    auto* pages = Get<QTabWidget>(&d, "OptionPages");
    const char* names[] = {"wfml_all", "wfml_number", "wfml_date"};
    for (int i = 0; i < 3; ++i) {
        pages->setCurrentIndex(i);
        // Lets the page switch take effect before the picture is taken.
        QCoreApplication::processEvents();
        // Only the saving is checked, not the look; the PNG files land beside the test program for
        // viewing by eye.
        EXPECT_TRUE(d.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(names[i]) + QStringLiteral(".png"))));
    }
}

}  // namespace
