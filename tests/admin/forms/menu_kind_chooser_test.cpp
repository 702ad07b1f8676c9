// The kind chooser on the offscreen platform: a kind's texts kept while another kind is
// chosen, the texts stored from the controls, the table-form text, the activator's
// parameters and the automatic caption.

#include "admin/activator.h"
#include "admin/forms/menu_kind_chooser.h"
#include "admin/menu_admin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clicks near the left edge at half height, where the round mark is. The middle of a button
// stretched by its layout can lie outside the area that reacts to clicks.
void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }

class KindChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetMenuAdmin(&menu);
        // The parameters and the registration come before FillLists, so that the lists can offer
        // them.
        activator.Params = {QStringLiteral("Оборотная ведомость"), QStringLiteral("Инвентарная опись")};
        menu.RegisterActivator(&activator);
        chooser.FillLists();
        chooser.show();
    }
    void TearDown() override
    {
        menu.UnregisterActivator(&activator);
        // The administrator found at the start is put back, because the one of this fixture is
        // destroyed with it.
        SetMenuAdmin(previous);
    }
    // Declared before the chooser, as is the activator. Members are destroyed in reverse order, so
    // both outlive the chooser filled from them.
    TMenuAdmin menu;
    TMenuAdmin* previous = nullptr;
    TActivator activator{QStringLiteral("Reports"), QStringLiteral("Отчеты по ОС")};
    TMenuKindChooser chooser;
};

TEST_F(KindChooserTest, TheTextsOfAKindAreStoredFromItsControls)
{
    struct Case {
        const char* what;
        int kind;
        const char* module;    // ePlugIns
        const char* function;  // ePIFunc
        const char* tfText;    // LinkTfEdit
        const char* expected;  // AddInModule|AddInFunction|TfAlias
    };
    // Quotes let a module's name hold blanks: the first case yields My Add In.so, while Tools.so
    // without quotes ends before " - ". For a table form, OC_NOM is followed by " - " and then the
    // bracket; in "AB[x]" the bracket comes at index 2, too early for that, and the alias stays
    // empty.
    const Case cases[] = {
        {"a module in quotes keeps its blanks", mikAddIn, "  \"My Add In.so\" - [Надстройка]", "Run - [Запуск]", "",
         "My Add In.so|Run|"},
        {"a module without quotes ends at its first blank", mikAddIn, "Tools.so - [Сервис]", "Calc", "", "Tools.so|Calc|"},
        {"an unclosed quote takes the rest", mikAddIn, "\"Half open", "", "", "Half open||"},
        {"a table form's alias", mikTableForm, "", "", "OC_NOM - [Реестр основных средств]", "||OC_NOM"},
        {"a text without its bracket far enough", mikTableForm, "", "", "AB[x]", "||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCustMenuItem item;
        item.Kind = quint8(c.kind);
        // All three edits are set for each case, since the chooser is shared by the whole loop and
        // would keep the former texts.
        chooser.ePlugIns->setText(QString::fromUtf8(c.module));
        chooser.ePIFunc->setText(QString::fromUtf8(c.function));
        chooser.LinkTfEdit->setText(QString::fromUtf8(c.tfText));
        chooser.StoreKindFields(item);
        EXPECT_EQ(item.AddInModule + u'|' + item.AddInFunction + u'|' + item.TfAlias, QString::fromUtf8(c.expected));
    }
}

TEST_F(KindChooserTest, AnotherKindKeepsTheTextsOfTheFirstAndAnActivatorOffersItsParameters)
{
    TCustMenuItem item;
    item.Kind = mikActivator;
    item.ActivatorName = QStringLiteral("Reports");
    // Written in small letters on purpose, unlike the registered parameter.
    item.ActivatorParam = QStringLiteral("инвентарная опись");
    chooser.SetItem(&item);
    chooser.Tracking = true;
    EXPECT_TRUE(chooser.rbActivator->isChecked());
    EXPECT_TRUE(chooser.gbActivator->isVisible());
    EXPECT_FALSE(chooser.gbSysProc->isVisible());
    EXPECT_EQ(chooser.ActivatorCmb->currentText(), QStringLiteral("Reports - [Отчеты по ОС]"));
    // The parameter is found without regard to letter case.
    EXPECT_EQ(chooser.ActivatorParamEdit->currentText(), QStringLiteral("Инвентарная опись"));
    chooser.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kind_chooser.png")));
    // The spies start after the item is set, so they count just the changes made by the clicks and
    // keys below.
    QSignalSpy changed(&chooser, &TMenuKindChooser::Changed);
    QSignalSpy caption(&chooser, &TMenuKindChooser::TargetCaption);
    // To a table form and back: the activator's texts are stored on the way, and kept.
    ClickRadio(chooser.rbTableForm);
    EXPECT_EQ(item.Kind, mikTableForm);
    EXPECT_TRUE(chooser.gbTableForm->isVisible());
    // The item now has the spelling of the list with its capital letter, which shows that the text
    // came from the control.
    EXPECT_EQ(item.ActivatorParam, QStringLiteral("Инвентарная опись"));
    ClickRadio(chooser.rbActivator);
    EXPECT_EQ(chooser.ActivatorParamEdit->currentText(), QStringLiteral("Инвентарная опись"));
    // One signal for each of the two clicks.
    EXPECT_EQ(changed.count(), 2);
    // Choosing a parameter offers its text as the item's caption.
    chooser.ActivatorParamEdit->setFocus();
    // The second parameter is current, so one step up chooses the first.
    QTest::keyClick(chooser.ActivatorParamEdit, Qt::Key_Up);
    ASSERT_EQ(caption.count(), 1);
    EXPECT_EQ(caption.at(0).at(0).toString(), QStringLiteral("Оборотная ведомость"));
    // A fresh item is filled from the same controls, so nothing in it can be left over from the
    // edited one.
    TCustMenuItem stored;
    stored.Kind = mikActivator;
    chooser.StoreKindFields(stored);
    EXPECT_EQ(stored.ActivatorName, QStringLiteral("Reports"));
    EXPECT_EQ(stored.ActivatorParam, QStringLiteral("Оборотная ведомость"));
}

}  // namespace
