// "Данные", the place tree: which places each filter lists in the modal chooser and in the
// tool window, groups without a listed place left out, the message when nothing is listed,
// and OK given only on a place.

#include "screenforms/forms/masob_sel.h"

#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "tableforms/mesto.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The value's type is what the chooser's filters go by, so it is set before the place joins the
// array. The array receives a pointer made with new, and nothing here deletes it.
void Add(TMasOb& places, const char* group, const char* name, const char* caption, TValueType type)
{
    auto* place = new TMesto(TMName({}, QString::fromUtf8(name), {}, QString::fromUtf8(caption), QString::fromUtf8(group), {}, {}), 0, 0);
    place->Value.ChangeType(type);
    places.AddMesto(place);
}

// The tree as "group: place, place | group: ...".
QString Listed(const TMasobSel& tree)
{
    QStringList groups;
    for (int g = 0; g < tree.tvMO->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* node = tree.tvMO->topLevelItem(g);
        QStringList leaves;
        for (int i = 0; i < node->childCount(); ++i) leaves << node->child(i)->text(0);
        groups << node->text(0) + QStringLiteral(": ") + leaves.join(QStringLiteral(", "));
    }
    return groups.join(QStringLiteral(" | "));
}

class PlaceTree : public ::testing::Test {
protected:
    PlaceTree()
    {
        // A group has a code and a caption. Places name their group by the code, while the tree
        // shows the caption.
        places.AddGroup(new TMGroup(QStringLiteral("ДОК"), QStringLiteral("Документ")));
        places.AddGroup(new TMGroup(QStringLiteral("КОМ"), QStringLiteral("Команды")));
        // Сумма and Фото are added before Строки, yet the full list expects Строки first: the tree
        // sorts by caption and does not keep the order of adding.
        Add(places, "ДОК", "СУММА", "Сумма", vtNumber);
        Add(places, "ДОК", "ФОТО", "Фото", vtBlob);
        Add(places, "ДОК", "СТРОКИ", "Строки", vtSpecial1);
        Add(places, "КОМ", "ПРОВЕСТИ", "Провести", vtSpecial2);
    }
    ScriptedPrompts prompts;
    TMasOb places;
};

}  // namespace

TEST_F(PlaceTree, EachFilterListsItsPlaces)
{
    struct Case {
        const char* name;
        quint16 filter;
        bool modal;
        const char* listed;
    };
    // Filter 7 takes the number and the picture but neither special type, and 9 takes the picture
    // alone. In the tool window the same 7 narrows nothing, so Строки and the group Команды appear
    // as well.
    const Case cases[] = {
        {"any ordinary place", 7, true, "Документ: Сумма, Фото"},
        {"pictures", 9, true, "Документ: Фото"},
        {"tables", 0x8001, true, "Документ: Строки"},
        {"commands", 0x8002, true, "Команды: Провести"},
        {"the tool window lists every place", 7, false, "Документ: Строки, Сумма, Фото | Команды: Провести"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMasobSel tree(places, QString(), c.filter, c.modal);
        EXPECT_TRUE(tree.Filled());
        EXPECT_EQ(Listed(tree), QString::fromUtf8(c.listed)) << Listed(tree).toStdString();
        EXPECT_EQ(tree.windowTitle(), QStringLiteral("Данные"));
        EXPECT_EQ(tree.bOk->isVisible() || c.modal, c.modal);
    }
    EXPECT_TRUE(prompts.AllAnswered());

    // Only special places: nothing for an ordinary chooser.
    TMasOb special;
    // The only place is a command, which filter 7 does not list. The chooser then shows the
    // message and returns an empty name.
    Add(special, "КОМ", "ПРОВЕСТИ", "Провести", vtSpecial2);
    special.AddGroup(new TMGroup(QStringLiteral("КОМ"), QStringLiteral("Команды")));
    prompts.Answer(mrOk, QStringLiteral("Нет ни одного элемента подходящего типа!"));
    EXPECT_TRUE(ChoosePlace(special, 7, nullptr).isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(PlaceTree, OkIsGivenOnlyOnAPlace)
{
    QString chosen;
    bool groupRefused = false;
    // Must be set up before ChoosePlace, which returns only once the dialog is closed. The first
    // function recognises the window, the second drives it, and ran tells afterwards that this
    // really happened.
    auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; }, [&](QWidget* w) {
        auto* tree = static_cast<TMasobSel*>(w);
        QTreeWidgetItem* group = tree->tvMO->topLevelItem(0);
        tree->tvMO->setCurrentItem(group);
        // A double click on a place would normally accept it, so it is tried on the group: the
        // window must stay open with OK disabled.
        emit tree->tvMO->itemDoubleClicked(group, 0);
        groupRefused = tree->isVisible() && !tree->bOk->isEnabled();
        // Under filter 7 the first group holds Сумма at 0 and Фото at 1, so child 1 gives
        // ДОК@ФОТО, built from codes and not captions.
        tree->tvMO->setCurrentItem(group->child(1));
        QTest::mouseClick(tree->bOk, Qt::LeftButton);
    });
    chosen = ChoosePlace(places, 7, nullptr);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(groupRefused);
    EXPECT_EQ(chosen, QStringLiteral("ДОК@ФОТО"));
}
