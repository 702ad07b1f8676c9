// The design-time controls and their list, driven by mouse presses, moves and releases on a
// surface of the tests' own: selecting with and without Shift, moving a selection in whole grid
// steps kept inside the surface, free and unique names, deleting a container with its
// controls, the right-press menu with a control's commands, the tab order, and the property
// object's codes and coordinates.

#include "screenforms/forms/wiz_designer_fixture.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace wiztest;

namespace {

TPropHeader Rect(int left, int top, int width, int height)
{
    TPropHeader h;
    h.Left = left;
    h.Top = top;
    h.Right = left + width;
    h.Bottom = top + height;
    return h;
}

QPoint Centre(TWizCtl& c, const QWidget* surface) { return c.Control()->mapTo(surface, c.Control()->rect().center()); }

// A label kind with one command of its own.
class Commanded final : public TWizCtl {
public:
    Commanded() : TWizCtl(new QLabel) { Control()->resize(65, 17); }
    QString ClassName() const override { return QStringLiteral("TWizCtlPages"); }
    QString DisplayName() const override { return QStringLiteral("Pages"); }
    TWizEditorLayout EditorLayout() const override { return {}; }
    TWizCmd GetCommand(int index) const override
    {
        if (index == 0) return {QStringLiteral("Скрытая"), nullptr, true, false};
        if (index == 1) return {QStringLiteral("Страницы..."), [this] { ++runs; }, false, false};
        return {};
    }
    mutable int runs = 0;
};

// A designer whose surface menu holds the form's properties and the grid command.
class MenuDesigner final : public Designer {
public:
    QMenu* ContextMenu(const QPoint&) override
    {
        _PPMenu->clear();
        AddPopupItem(_PPMenu, QStringLiteral("Свойства элемента..."), nullptr);
        AddPopupItem(_PPMenu, QStringLiteral("Выровнять по сетке"), nullptr);
        ++asked;
        return _PPMenu;
    }
    int asked = 0;
};

class WizCtls : public ::testing::Test {
protected:
    WizCtls()
    {
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        d = new Designer;
        d->resize(560, 360);
        d->show();
        surface = d->surface;
    }
    ~WizCtls() override
    {
        delete d;
        WizParams() = saved;
    }
    Ctl& Label(const char* name, int left, int top)
    {
        return d->ctls->AddLabel(QLatin1String(name), QRect(left, top, 65, 17));
    }
    QStringList Selected() const
    {
        QStringList out;
        for (int i = 0; i < d->ctls->Count(); ++i)
            if (d->ctls->Item(i)->IsSelected()) out << d->ctls->Item(i)->Props().GetName();
        return out;
    }

    ScriptedPrompts prompts;
    TWizParams saved;
    Designer* d;
    Surface* surface;
};

}  // namespace

// A press selects the control alone; Shift adds or removes one without starting a move; a
// press and release in place moves nothing and changes nothing; a band selects what it meets.
TEST_F(WizCtls, PressesSelectAndShiftTogglesWithoutAMove)
{
    Ctl& a = Label("Label1", 16, 16);
    Ctl& b = Label("Label2", 120, 16);
    Ctl& c = Label("Label3", 240, 16);
    QTest::mousePress(surface, Qt::LeftButton, {}, Centre(a, surface));
    EXPECT_EQ(Selected(), QStringList{QStringLiteral("Label1")});
    EXPECT_FALSE(a.HandlesShown());
    EXPECT_TRUE(d->ctls->MovingSelection());
    QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(a, surface));
    EXPECT_TRUE(a.HandlesShown());
    EXPECT_EQ(a.Control()->geometry(), QRect(16, 16, 65, 17));
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(a.HandleColor(), QColor(Qt::black));

    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, Centre(b, surface));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ShiftModifier, Centre(b, surface));
    EXPECT_EQ(Selected(), (QStringList{QStringLiteral("Label1"), QStringLiteral("Label2")}));
    EXPECT_EQ(a.HandleColor(), QColor(Qt::gray));
    EXPECT_EQ(b.HandleColor(), QColor(Qt::gray));
    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, Centre(b, surface));
    EXPECT_FALSE(d->ctls->MovingSelection());
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ShiftModifier, Centre(b, surface));
    EXPECT_EQ(Selected(), QStringList{QStringLiteral("Label1")});
    EXPECT_EQ(a.HandleColor(), QColor(Qt::black));

    // A press on one of several selected keeps them all.
    c.Select(true, true);
    QTest::mousePress(surface, Qt::LeftButton, {}, Centre(c, surface));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(c, surface));
    EXPECT_EQ(Selected(), (QStringList{QStringLiteral("Label1"), QStringLiteral("Label3")}));

    // A band over two joins them; a band over one makes it the selection alone.
    d->ctls->SetSelection(false, nullptr, false);
    d->ctls->SelectInRect(QPoint(300, 10), QPoint(100, 30));
    EXPECT_EQ(Selected(), (QStringList{QStringLiteral("Label2"), QStringLiteral("Label3")}));
    d->ctls->SelectInRect(QPoint(10, 10), QPoint(30, 20));
    EXPECT_EQ(Selected(), QStringList{QStringLiteral("Label1")});
}

// A selection moves in whole grid steps from the press; when one control would leave the
// surface both stop at the edge together; the release applies, Esc's cancel does not.
TEST_F(WizCtls, ASelectionMovesInGridStepsAndStopsTogetherAtTheEdge)
{
    Ctl& a = Label("Label1", 16, 16);
    Ctl& b = Label("Label2", 400, 40);
    a.Select(true, true);
    b.Select(true, true);
    const QPoint press = Centre(a, surface);
    QTest::mousePress(surface, Qt::LeftButton, {}, press);
    QTest::mouseMove(surface, press + QPoint(13, 10));
    EXPECT_EQ(a.Outline.topLeft(), QPoint(24, 24));
    EXPECT_EQ(b.Outline.topLeft(), QPoint(408, 48));
    EXPECT_EQ(a.Control()->pos(), QPoint(16, 16));
    QTest::mouseMove(surface, press + QPoint(200, 10));
    // b's right edge stops at the surface's 500: 35 pixels right in all.
    EXPECT_EQ(b.Outline.right() + 1, 500);
    EXPECT_EQ(a.Outline.topLeft(), QPoint(51, 24));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, press + QPoint(200, 10));
    EXPECT_EQ(a.Control()->pos(), QPoint(51, 24));
    EXPECT_EQ(b.Control()->pos(), QPoint(435, 48));
    EXPECT_TRUE(d->IsModified());
    EXPECT_NE(std::find(a.heard.begin(), a.heard.end(), int(wnBoundsChanged)), a.heard.end());
    EXPECT_FALSE(a.Moving);

    // A move cancelled by the surface leaves everything where it was.
    d->SetModified(false);
    d->ctls->BeginMove(QPoint(0, 0));
    d->ctls->MoveTo(QPoint(-40, 0));
    d->ctls->EndMove(false);
    EXPECT_EQ(a.Control()->pos(), QPoint(51, 24));
    EXPECT_FALSE(d->IsModified());
}

// New controls take the next number after the largest of their kind; a rename to a name in use
// takes such a free name, Text following only when it was empty or the name asked for.
TEST_F(WizCtls, NamesAreFreeAndUnique)
{
    Label("Label1", 16, 16);
    Label("Label5", 16, 48);
    Ctl& made = d->ctls->AddLabel(QString(), QRect(16, 80, 65, 17));
    EXPECT_EQ(made.Props().GetName(), QStringLiteral("Label6"));
    EXPECT_EQ(made.ControlText(), QStringLiteral("Label6"));
    made.Props().SetName(QStringLiteral("Label1"));
    EXPECT_EQ(made.Props().GetName(), QStringLiteral("Label7"));
    EXPECT_EQ(made.ControlText(), QStringLiteral("Label6"));
    made.SetControlText(QString());
    made.Props().SetName(QStringLiteral("Итог"));
    EXPECT_EQ(made.Props().GetName(), QStringLiteral("Итог"));
    EXPECT_EQ(made.ControlText(), QStringLiteral("Итог"));
    EXPECT_EQ(d->ctls->FindByName(QStringLiteral("Итог")), &made);
    EXPECT_EQ(d->ctls->FindByName(QStringLiteral("Label7")), nullptr);
    EXPECT_EQ(d->ctls->FindByName(QStringLiteral("label1")), nullptr);
    EXPECT_EQ(d->ctls->FreeName(QStringLiteral("Label")), QStringLiteral("Label6"));
    // The largest number gone, the next free name counts again.
    d->ctls->Delete(d->ctls->FindByName(QStringLiteral("Label5")));
    EXPECT_EQ(d->ctls->FreeName(QStringLiteral("Label")), QStringLiteral("Label2"));
    EXPECT_THROW(made.Props().SetName(QString()), Exception);
    EXPECT_EQ(made.Props().GetName(), QStringLiteral("Итог"));
}

// A click-sized rectangle keeps the control's own size; the snap flags move the corner to grid
// steps; a container takes what it accepts and hears of its new child.
TEST_F(WizCtls, PlacingKeepsTheOwnSizeOfAClickAndAsksTheContainer)
{
    TWizCtl* clicked = d->ctls->AddNew(nullptr, QStringLiteral("TWizCtlLabel"), Rect(30, 21, 0, 0), true, true, {}, true);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->Control()->geometry(), QRect(24, 16, 65, 17));
    EXPECT_TRUE(clicked->Control()->isVisible());
    EXPECT_TRUE(clicked->Control()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(clicked->Control()->focusPolicy(), Qt::NoFocus);

    TWizCtl* box = d->ctls->AddNew(nullptr, QStringLiteral("TWizCtlGroup"), Rect(100, 100, 200, 120), false, false, {}, true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Props().GetName(), QStringLiteral("Box1"));
    d->ctls->notified.clear();
    TWizCtl* inside =
        d->ctls->AddNew(box->Control(), QStringLiteral("TWizCtlLabel"), Rect(10, 10, 60, 20), false, false, {}, true);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->Control()->parentWidget(), box->Control());
    EXPECT_EQ(d->ctls->notified, std::vector<int>{wnChildAdded});
    EXPECT_EQ(d->ctls->FindOwner(inside->Control()), inside);
    EXPECT_EQ(d->ctls->AddNew(box->Control(), QStringLiteral("TWizCtlButton"), Rect(10, 40, 60, 20), false, false, {}, true),
              nullptr);
    EXPECT_EQ(d->ctls->Count(), 3);
    // Under the point: a control inside is found, a graphic kind too (at design time its
    // widget is a window like the others').
    TWizCtl* edit =
        d->ctls->AddNew(box->Control(), QStringLiteral("TWizCtlEdit"), Rect(10, 50, 60, 30), false, false, {}, true);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(box->DeepestAt(QPoint(120, 160)), edit);
    EXPECT_EQ(box->DeepestAt(QPoint(115, 115)), inside);
    EXPECT_EQ(box->DeepestAt(QPoint(250, 200)), nullptr);
    EXPECT_TRUE(box->IsContainerAt(QPoint(250, 200)));
    EXPECT_TRUE(box->IsContainerAt(QPoint(120, 160)));

    // A kind the factory does not know, or one this designer does not make, raises the
    // factory's message and makes nothing.
    const int before = d->ctls->Count();
    const std::pair<const char*, const char*> refusals[] = {
        {"TWizCtlRocket", "Неверный тип элемента: 'TWizCtlRocket'"},
        {"TWizCtlGrid", "Элемент TWizCtlGrid не поддерживается в данном мастере форм"},
        {"TWizCtlEditPrt", "Элемент TWizCtlEditPrt не поддерживается в данном мастере форм"},
    };
    for (const auto& [kind, message] : refusals) {
        try {
            d->ctls->AddNew(nullptr, QString::fromUtf8(kind), Rect(0, 0, 40, 20), false, false, {}, true);
            ADD_FAILURE() << kind;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(message));
        }
    }
    EXPECT_EQ(d->ctls->Count(), before);
}

// Deleting a container deletes the controls inside it first, each heard of by the others, and
// marks the form modified.
TEST_F(WizCtls, DeletingAContainerDeletesItsControlsFirst)
{
    Ctl& watcher = Label("Label1", 400, 16);
    TWizCtl* box = d->ctls->AddNew(nullptr, QStringLiteral("TWizCtlGroup"), Rect(100, 100, 200, 120), false, false,
                                   QStringLiteral("Group1"), true);
    d->ctls->AddNew(box->Control(), QStringLiteral("TWizCtlLabel"), Rect(10, 10, 60, 20), false, false,
                    QStringLiteral("Inner1"), true);
    TWizCtl* inner2 = d->ctls->AddNew(box->Control(), QStringLiteral("TWizCtlEdit"), Rect(10, 40, 60, 30), false, false,
                                      QStringLiteral("Inner2"), true);
    d->ctls->AddNew(inner2->Control(), QStringLiteral("TWizCtlLabel"), Rect(2, 2, 20, 10), false, false,
                    QStringLiteral("Deepest"), true);
    std::vector<TWizCtl*> children;
    d->ctls->CollectChildren(box->Control(), children, false);
    EXPECT_EQ(children.size(), 2U);
    EXPECT_TRUE(d->ctls->HasWizardControls(box->Control()));
    EXPECT_FALSE(d->ctls->HasWizardControls(watcher.Control()));

    watcher.heard.clear();
    box->Select(true, true);
    QPointer<QWidget> boxWidget = box->Control();
    d->ctls->DeleteControls(true);
    EXPECT_EQ(d->ctls->Count(), 1);
    EXPECT_EQ(std::count(watcher.heard.begin(), watcher.heard.end(), int(wnDestroyed)), 4);
    EXPECT_TRUE(boxWidget.isNull());
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(d->ctls->FindByName(QStringLiteral("Inner1")), nullptr);
    EXPECT_EQ(d->ctls->FreeName(QStringLiteral("Inner")), QStringLiteral("Inner1"));
}

// The right press selects the control and shows the designer's menu with the control's own
// commands between separators; with Ctrl or Shift held, or while placing, nothing happens.
TEST_F(WizCtls, TheRightPressMenuCarriesTheControlsCommands)
{
    delete d;
    auto* menuDesigner = new MenuDesigner;
    d = menuDesigner;
    d->resize(560, 360);
    d->show();
    surface = d->surface;
    auto owned = std::make_unique<Commanded>();
    Commanded* pages = owned.get();
    d->ctls->AttachIn(nullptr, std::move(owned), false);
    pages->Props().SetName(QStringLiteral("Pages1"));
    pages->Props().SetRect(Rect(40, 40, 65, 17));
    pages->Control()->show();
    Ctl& other = Label("Label1", 200, 40);
    other.Select(true, true);

    QTest::mousePress(surface, Qt::RightButton, Qt::ControlModifier, Centre(*pages, surface));
    QTest::mousePress(surface, Qt::RightButton, Qt::ShiftModifier, Centre(*pages, surface));
    surface->state = kWizStatePlacing;
    QTest::mousePress(surface, Qt::RightButton, {}, Centre(*pages, surface));
    surface->state = kWizStateIdle;
    EXPECT_EQ(menuDesigner->asked, 0);
    EXPECT_EQ(Selected(), QStringList{QStringLiteral("Label1")});

    QTest::mousePress(surface, Qt::RightButton, {}, Centre(*pages, surface));
    EXPECT_EQ(menuDesigner->asked, 1);
    EXPECT_EQ(Selected(), QStringList{QStringLiteral("Pages1")});
    EXPECT_TRUE(pages->HandlesShown());
    QStringList items;
    for (QAction* a : d->_PPMenu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Свойства элемента..."), QStringLiteral("-"),
                                  QStringLiteral("Страницы..."), QStringLiteral("-"),
                                  QStringLiteral("Выровнять по сетке")}));
    d->_PPMenu->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wiz_control_menu.png")));
    d->_PPMenu->actions()[2]->trigger();
    EXPECT_EQ(pages->runs, 1);
    d->_PPMenu->hide();

    // A double click tells the control alone.
    other.heard.clear();
    QTest::mouseDClick(surface, Qt::LeftButton, {}, Centre(other, surface));
    EXPECT_EQ(std::count(other.heard.begin(), other.heard.end(), int(wnDoubleClick)), 1);
}

// The windowed siblings keep a tab order from 0 that Qt's focus chain follows; a loaded number
// is taken as it comes.
TEST_F(WizCtls, TheTabOrderIsAnIndexAmongWindowedSiblings)
{
    std::vector<TWizCtl*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(d->ctls->AddNew(nullptr, QStringLiteral("TWizCtlEdit"), Rect(20 + 130 * i, 20, 120, 30), false,
                                        false, {}, true));
    Label("Label1", 20, 100);
    const auto order = [&] {
        std::vector<int> out;
        for (TWizCtl* b : boxes) out.push_back(b->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt());
        return out;
    };
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
    boxes[2]->Props().SetProp(TPropValue(TWCtlProp::kTabOrder, 0));
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(boxes[2]->Control()->nextInFocusChain(), boxes[0]->Control());
    EXPECT_EQ(boxes[0]->Control()->nextInFocusChain(), boxes[1]->Control());
    boxes[1]->Flags = 1;
    boxes[1]->Props().SetProp(TPropValue(TWCtlProp::kTabOrder, 7));
    EXPECT_EQ(order(), (std::vector<int>{1, 7, 0}));

    EXPECT_EQ(boxes[0]->Props().CodeAt(0), TWCtlProp::kTabOrder);
    EXPECT_EQ(boxes[0]->Props().CodeAt(1), TWCtlProp::kText);
    EXPECT_EQ(boxes[0]->Props().CodeAt(2), int(ptEnd));
}

// Text is read whole, however long; the codes of a graphic kind; the coordinates' checks.
TEST_F(WizCtls, ThePropertyObjectKeepsTextWholeAndChecksCoordinates)
{
    Ctl& label = Label("Label1", 16, 16);
    const QString longText(300, u'т');
    label.Props().SetProp(TPropValue(TWCtlProp::kText, longText));
    EXPECT_EQ(label.Props().GetPropByCode(TWCtlProp::kText).Value.toString(), longText);
    EXPECT_EQ(label.Props().GetProp(0).Value.toString(), longText);
    EXPECT_TRUE(label.Props().GetProp(1).IsEnd());
    for (int index : {1, 2, 5}) EXPECT_EQ(label.Props().CodeAt(index), int(ptEnd));
    EXPECT_EQ(label.Props().CodeAt(0), TWCtlProp::kText);
    EXPECT_TRUE(label.Props().GetParentProp().IsEmpty());

    EXPECT_EQ(TWCtlProp::FormatCoord(TWCtlProp::ParseCoord(QStringLiteral("12px"))), QStringLiteral("12"));
    EXPECT_EQ(TWCtlProp::ParseCoord(QStringLiteral("x")).Scaled, 0);
    EXPECT_EQ(TWCtlProp::FormatCoord(Currency::FromDouble(37.75)), QStringLiteral("37"));
    // The inspector's four coordinates, cut to whole numbers when set.
    label.Props().SetCoords({Currency::FromDouble(20.9), Currency::FromDouble(30), Currency::FromDouble(120.5),
                             Currency::FromDouble(50)});
    EXPECT_EQ(label.Control()->geometry(), QRect(20, 30, 100, 20));
    EXPECT_EQ(label.Props().GetCoords()[2], Currency::FromDouble(120));
    EXPECT_TRUE(TWCtlProp::CheckCoord(QStringLiteral("12")));
    EXPECT_TRUE(TWCtlProp::CheckCoord(QStringLiteral("0")));
    prompts.Answer(mrOk, QStringLiteral("Координаты должны быть больше нуля!"));
    EXPECT_FALSE(TWCtlProp::CheckCoord(QStringLiteral("-1")));
    prompts.Answer(mrOk, QStringLiteral("abc"));
    EXPECT_FALSE(TWCtlProp::CheckCoord(QStringLiteral("abc")));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Every control of a kind shares one list picture, the common one while the kind has none of
// its own; deleting a control gives its hold back.
TEST_F(WizCtls, AKindsListPictureIsSharedAndCounted)
{
    Ctl& a = Label("Label1", 16, 16);
    Ctl& b = Label("Label2", 16, 48);
    const QPixmap first = a.GetBitmap();
    EXPECT_EQ(first.size(), QSize(16, 16));
    EXPECT_EQ(b.GetBitmap().cacheKey(), first.cacheKey());
    EXPECT_EQ(a.GetBitmap().cacheKey(), first.cacheKey());
    EXPECT_EQ(TWizCtl::BitmapUsers(QStringLiteral("TWizCtlLabel")), 2);
    d->ctls->Delete(&b);
    EXPECT_EQ(TWizCtl::BitmapUsers(QStringLiteral("TWizCtlLabel")), 1);
    d->ctls->Delete(&a);
    EXPECT_EQ(TWizCtl::BitmapUsers(QStringLiteral("TWizCtlLabel")), 0);
}
