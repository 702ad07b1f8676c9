// The design surface over the form's background, driven by mouse and keys through the event
// loop: the new form, the grid, bands that stay on the surface, placing with a band drawn any
// way and snapped or not, the key table, moves and resizes through the eight handles that only
// the overlay paints until the release and that Esc cancels, the grip, and places dropped from
// the place tree.

#include "screenforms/forms/wiz_corners.h"
#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_params.h"
#include "support/scripted_prompts.h"
#include "tableforms/m_bases.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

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

// A property object that keeps every code given to it.
template <class Base>
class Recording final : public Base {
public:
    using Base::Base;
    void SetProp(const TPropValue& value) override
    {
        set[value.Code] = value.Value;
        Base::SetProp(value);
    }
    std::map<int, QVariant> set;
};

// The tests' kinds: a framed label of a size of its own; the group holds other controls.
class Kind final : public TWizWinCtl {
public:
    Kind(const QString& kind, const QSize& size, bool graphic)
        : TWizWinCtl(new QLabel), kind_(kind), graphic_(graphic)
    {
        SetProps(std::make_unique<Recording<TWWinCtlProp>>(*this));
        static_cast<QLabel*>(Control())->setFrameShape(QFrame::Box);
        Control()->resize(size);
    }
    QString ClassName() const override { return kind_; }
    QString DisplayName() const override { return kind_.mid(7); }
    TWizEditorLayout EditorLayout() const override { return {}; }
    bool IsGraphic() const override { return graphic_; }
    bool IsContainer() const override { return kind_ == QStringLiteral("TWizCtlGroup"); }
    QWidget* ClientAt(const QPoint&) override { return IsContainer() ? Control() : nullptr; }
    QVariant Set(int code) const
    {
        const auto& set = static_cast<const Recording<TWWinCtlProp>&>(Props()).set;
        const auto it = set.find(code);
        return it == set.end() ? QVariant() : it->second;
    }

private:
    QString kind_;
    bool graphic_;
};

class Maker final : public TEWizCtls {
public:
    using TEWizCtls::TEWizCtls;
    std::unique_ptr<TCreateCtl> MakeLabel(const QString&) override { return Make(u"TWizCtlLabel", {65, 17}, true); }
    std::unique_ptr<TCreateCtl> MakeEdit(const QString&) override { return Make(u"TWizCtlEdit", {121, 21}, false); }
    std::unique_ptr<TCreateCtl> MakeGroup(const QString&) override { return Make(u"TWizCtlGroup", {185, 105}, false); }
    std::unique_ptr<TCreateCtl> MakeGrid(const QString&) override { return Make(u"TWizCtlGrid", {320, 120}, false); }
    std::unique_ptr<TCreateCtl> MakeButton(const QString&) override { return Make(u"TWizCtlButton", {75, 25}, false); }
    std::unique_ptr<TCreateCtl> MakeCheckBox(const QString&) override { return Make(u"TWizCtlCheckBox", {97, 17}, false); }
    std::unique_ptr<TCreateCtl> MakeRadioGroup(const QString&) override
    {
        return Make(u"TWizCtlRadioGroup", {185, 105}, false);
    }

private:
    static std::unique_ptr<TCreateCtl> Make(const char16_t* kind, QSize size, bool graphic)
    {
        return std::make_unique<TCWizCtl>(std::make_unique<Kind>(QString::fromUtf16(kind), size, graphic));
    }
};

class Kinds final : public TWizCtls {
public:
    using TWizCtls::TWizCtls;
    TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& r, bool snapX, bool snapY,
                    const QString& name, bool visible) override
    {
        Maker maker(*this);
        TCreateCtl* made = Add(maker, container, className, r, snapX, snapY, name, visible);
        return made ? static_cast<TCWizCtl*>(made)->Control() : nullptr;
    }
    Kind& At(int index) const { return *static_cast<Kind*>(Item(index)); }
};

// A designer on the real surface and background; its stream holds each control's kind, name
// and rectangle, and the surface's menu is recorded.
class PanelDesigner final : public TWizEngine {
public:
    PanelDesigner()
    {
        panel = new TWizPanel(std::make_unique<TWPanelProp>(), this);
        base = new TWizBase(panel);
        Panel = panel;
        Base = base;
        auto list = std::make_unique<Kinds>(this, panel, base);
        ctls = list.get();
        Ctls = std::move(list);
    }
    TWizardInfo GetWizardInfo(bool) override { return {}; }
    QMenu* ContextMenu(const QPoint& point) override
    {
        menuAsked.push_back(point);
        return nullptr;
    }
    void SaveToStream(QIODevice& stream, bool selectionOnly) override
    {
        TFWElement group;
        for (int i = 0; i < ctls->Count(); ++i) {
            TWizCtl* c = ctls->Item(i);
            if (selectionOnly && !c->IsSelected()) continue;
            TFWElement e;
            e.Header = c->Props().GetRect();
            group.Children.push_back(e);
        }
        WriteFWControls(stream, group);
    }
    bool LoadFromStream(int, QIODevice& stream, TWizCtl*, bool, std::vector<TWizCtl*>* read) override
    {
        for (const TFWElement& e : ReadFWControls(stream).Children)
            read->push_back(ctls->AddNew(nullptr, e.Header.ClassName, e.Header, false, false, {}, true));
        return true;
    }

    TWizPanel* panel;
    TWizBase* base;
    Kinds* ctls;
    std::vector<QPoint> menuAsked;
};

// The base places of the tests: one whose control description makes a radio group.
class Bases final : public TMBases {
public:
    Bases() : TMBases(QStringLiteral("NONE.DAT"))
    {
        states.Text = QStringLiteral("TWizCtlRadioGroup");
        states.Add(new TWizCtlItem(QStringLiteral("Да"), TMValue(1)));
        states.Add(new TWizCtlItem(QStringLiteral("Нет"), TMValue(0)));
        described.States = &states;
        described.ValueType = vtInteger;
    }
    ~Bases() override { described.States = nullptr; }
    TMBase* FindBase(const QString& name) override
    {
        return name.compare(QStringLiteral("ВЫБОР"), Qt::CaseInsensitive) == 0 ? &described : nullptr;
    }
    TWizCtlInfo states;
    TMBase described;
};

class WizPanel : public ::testing::Test {
protected:
    WizPanel()
    {
        saved = WizParams();
        WizParams() = TWizParams::Defaults();
        previousBases = SetMBases(&bases);
        d = new PanelDesigner;
        d->resize(640, 420);
        d->show();
        QApplication::setActiveWindow(d);
        p = d->panel;
    }
    ~WizPanel() override
    {
        delete d;
        SetMBases(previousBases);
        WizParams() = saved;
    }
    Kind& Add(const char* kind, int left, int top, int width = 100, int height = 20, QWidget* container = nullptr)
    {
        TWizCtl* c = d->ctls->AddNew(container, QString::fromUtf8(kind), Rect(left, top, width, height), false, false,
                                     {}, true);
        EXPECT_NE(c, nullptr);
        return *static_cast<Kind*>(c);
    }
    void AddPlace(const char* name, const char* caption, TValueType type, const char* base = "")
    {
        auto* place = new TMesto(TMName(QString::fromUtf8(base), QString::fromUtf8(name), {}, QString::fromUtf8(caption),
                                        QStringLiteral("ДОК"), {}, {}),
                                 0, 0);
        place->Value.ChangeType(type);
        d->Places->AddMesto(place);
    }
    void Drop(const QString& fullName, const QPoint& at, Qt::KeyboardModifiers modifiers = {})
    {
        QMimeData data;
        data.setData(QLatin1String(kWizPlaceMime), fullName.toUtf8());
        // A drop reaches the widget that took the drag when it entered.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(p, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(p, &drop);
    }
    QStringList Selected() const
    {
        QStringList out;
        for (int i = 0; i < d->ctls->Count(); ++i)
            if (d->ctls->Item(i)->IsSelected()) out << d->ctls->Item(i)->Props().GetName();
        return out;
    }
    // A handle's centre in surface coordinates.
    QPoint HandleCentre(TWizCtl& c, int index) const
    {
        TWizCorner* h = c.Handles()->Handle(index);
        return p->mapFromGlobal(h->mapToGlobal(QPoint(2, 2)));
    }
    QRect Geometry(TWizCtl& c) const { return c.Control()->geometry(); }
    void SavePng(QWidget* w, const char* name) const
    {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }

    ScriptedPrompts prompts;
    TWizParams saved;
    Bases bases;
    TMBases* previousBases = nullptr;
    PanelDesigner* d;
    TWizPanel* p;
};

}  // namespace

// A new form is 500 x 300, named "Без имени" and centred; the grip lies in its corner; the
// surface covers the background in the designer's scroll area; the form's bounds keep their
// origin and the grip follows the size.
TEST_F(WizPanel, ANewFormIsFiveHundredByThreeHundredUnnamedAndCentred)
{
    EXPECT_EQ(p->size(), QSize(500, 300));
    EXPECT_EQ(d->base->geometry(), p->geometry());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Без имени"));
    EXPECT_EQ(p->Props().GetName(), QStringLiteral("Без имени"));
    EXPECT_TRUE(p->Props().GetCentre());
    EXPECT_EQ(p->Grip()->geometry(), QRect(490, 290, 10, 10));
    EXPECT_EQ(d->sbWiz->widget(), p->parentWidget());
    EXPECT_EQ(p->State(), 0);
    EXPECT_TRUE(p->hasFocus());
    EXPECT_NE(std::find(OpenSurfaces().Items().begin(), OpenSurfaces().Items().end(), p), OpenSurfaces().Items().end());

    p->Props().SetRect(Rect(30, 40, 420, 200));
    EXPECT_EQ(p->Props().GetRect(), Rect(30, 40, 420, 200));
    EXPECT_EQ(d->base->size(), QSize(420, 200));
    EXPECT_EQ(p->parentWidget()->size(), QSize(420, 200));
    EXPECT_EQ(p->Grip()->geometry(), QRect(410, 190, 10, 10));

    // The form's own codes in their order; others answer the end.
    p->Props().SetProp(TPropValue(451, QStringLiteral("OC_CARDS")));
    p->Props().SetProp(TPropValue(20, false));
    EXPECT_EQ(p->Props().GetProp(0).Code, 20);
    EXPECT_FALSE(p->Props().GetProp(0).Value.toBool());
    EXPECT_EQ(p->Props().GetProp(1).Value.toString(), QStringLiteral("OC_CARDS"));
    EXPECT_EQ(p->Props().GetPropByCode(451).Value.toString(), QStringLiteral("OC_CARDS"));
    EXPECT_TRUE(p->Props().GetProp(5).IsEnd());
    EXPECT_TRUE(p->Props().GetPropByCode(435).IsEnd());
}

// The grid is a black point at every grid step from the form's corner, nothing between them;
// a step of 1 blackens every point; a hidden grid leaves the plain form colour.
TEST_F(WizPanel, TheBackgroundPaintsTheGridAtItsSteps)
{
    struct Case {
        bool show;
        int gx, gy;
        QPoint black, plain;
    };
    const Case cases[] = {
        {true, 8, 8, {16, 24}, {17, 24}},
        {true, 8, 8, {496, 296}, {495, 296}},
        {true, 5, 12, {15, 36}, {15, 30}},
        {true, 1, 1, {13, 7}, {13, 7}},
        {false, 8, 8, {-1, -1}, {16, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.show << ' ' << c.gx << 'x' << c.gy);
        TWizParams params = TWizParams::Defaults();
        params.ShowGrid = c.show;
        params.GridX = c.gx;
        params.GridY = c.gy;
        WizParams().Assign(params);
        const QImage image = d->base->grab().toImage();
        const QColor face = d->base->palette().color(QPalette::Button);
        if (c.black.x() >= 0) {
            EXPECT_EQ(image.pixelColor(c.black), QColor(Qt::black));
        }
        if (c.gx > 1) {
            EXPECT_EQ(image.pixelColor(c.plain), face);
        }
        if (c.gx == 8 && c.show) SavePng(p->parentWidget(), "wiz_surface_grid");
    }
}

// A band on empty surface selects what it touches; dragged beyond the surface its end stays on
// the edge; Ctrl starts one over a control; a double click on empty surface starts none.
TEST_F(WizPanel, ABandSelectsWhatItTouchesAndStaysOnTheSurface)
{
    Kind& a = Add("TWizCtlEdit", 40, 40);
    Kind& b = Add("TWizCtlEdit", 40, 100);
    Kind& c = Add("TWizCtlEdit", 300, 200);
    (void)c;
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(p->BandActive);
    EXPECT_EQ(p->State(), 1);
    QTest::mouseMove(p, QPoint(90, 110));
    EXPECT_EQ(p->BandEnd, QPoint(90, 110));
    SavePng(p->parentWidget(), "wiz_surface_band");
    QTest::mouseMove(p, QPoint(560, -40));
    EXPECT_EQ(p->BandEnd, QPoint(500, 0));
    QTest::mouseMove(p, QPoint(150, 130));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(150, 130));
    EXPECT_FALSE(p->BandActive);
    EXPECT_EQ(p->State(), 0);
    EXPECT_EQ(Selected(), (QStringList{a.Props().GetName(), b.Props().GetName()}));

    // Ctrl over a control: a band, the control not pressed.
    QTest::mousePress(p, Qt::LeftButton, Qt::ControlModifier, QPoint(60, 45));
    EXPECT_TRUE(p->BandActive);
    EXPECT_FALSE(d->ctls->MovingSelection());
    QTest::mouseRelease(p, Qt::LeftButton, Qt::ControlModifier, QPoint(60, 45));
    EXPECT_EQ(Selected(), QStringList{a.Props().GetName()});

    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(250, 20), p->mapToGlobal(QPointF(250, 20)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(p, &twice);
    EXPECT_FALSE(p->BandActive);
    EXPECT_EQ(p->State(), 0);
    EXPECT_FALSE(d->IsModified());
}

// Placing: the band drawn any way gives the same rectangle, snapped to the grid or not; on a
// control that is no container the control goes onto the background, on a container into it;
// Esc ends placing without marking the form modified.
TEST_F(WizPanel, PlacingTakesTheBandNormalisedAndSnapped)
{
    struct Case {
        bool align;
        QPoint from, to;
        QRect placed;
    };
    const Case cases[] = {
        {true, {13, 21}, {40, 30}, {8, 16, 27, 9}},
        {true, {40, 30}, {13, 21}, {8, 16, 27, 9}},
        {false, {140, 130}, {13, 21}, {13, 21, 127, 109}},
        {false, {13, 130}, {140, 21}, {13, 21, 127, 109}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << ',' << c.from.y() << " -> " << c.to.x() << ',' << c.to.y());
        WizParams().AlignToGrid = c.align;
        d->BaseToolClick(TWizBaseKind::Edit);
        EXPECT_EQ(p->State(), kWizStatePlacing);
        QTest::mousePress(p, Qt::LeftButton, {}, c.from);
        QTest::mouseMove(p, c.to);
        QTest::mouseRelease(p, Qt::LeftButton, {}, c.to);
        ASSERT_GT(d->ctls->Count(), 0);
        TWizCtl& made = *d->ctls->Item(d->ctls->Count() - 1);
        EXPECT_EQ(Geometry(made), c.placed);
        EXPECT_EQ(made.Control()->parentWidget(), d->base);
        EXPECT_EQ(p->State(), 0);
        EXPECT_TRUE(made.IsSelected());
        d->ctls->DeleteControls(false);
    }
    WizParams().AlignToGrid = false;

    // A band started on an edit, no container: onto the background at the band.
    Kind& edit = Add("TWizCtlEdit", 200, 200);
    Kind& group = Add("TWizCtlGroup", 300, 40, 185, 105);
    d->BaseToolClick(TWizBaseKind::Label);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(210, 205));
    QTest::mouseMove(p, QPoint(290, 260));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(290, 260));
    TWizCtl& onBase = *d->ctls->Item(d->ctls->Count() - 1);
    EXPECT_EQ(onBase.Control()->parentWidget(), d->base);
    EXPECT_EQ(Geometry(onBase), QRect(210, 205, 80, 55));
    EXPECT_NE(&onBase, &edit);
    // Into the group, at the band's place inside it.
    d->BaseToolClick(TWizBaseKind::Label);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(320, 60));
    QTest::mouseMove(p, QPoint(400, 90));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(400, 90));
    TWizCtl& inside = *d->ctls->Item(d->ctls->Count() - 1);
    EXPECT_EQ(inside.Control()->parentWidget(), group.Control());
    EXPECT_EQ(Geometry(inside), QRect(20, 20, 80, 30));

    d->SetModified(false);
    const int count = d->ctls->Count();
    d->BaseToolClick(TWizBaseKind::Edit);
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_EQ(p->State(), 0);
    EXPECT_TRUE(d->PlacingRequest.isEmpty());
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(20, 250));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(60, 280));
    EXPECT_EQ(d->ctls->Count(), count);
    EXPECT_FALSE(d->IsModified());
}

// The keys of the surface: Enter edits the one selected control's name, Esc deselects when
// nothing is under way, Delete deletes, with Ctrl nothing, Shift+Delete cuts, Ctrl+Insert
// copies, Shift+Insert pastes; Tab stays on the surface.
TEST_F(WizPanel, TheKeysOfTheSurface)
{
    Kind& a = Add("TWizCtlEdit", 40, 40);
    Kind& b = Add("TWizCtlEdit", 40, 100);
    p->setFocus();
    a.Select(true, true);
    b.Select(true, true);
    QTest::keyClick(p, Qt::Key_Return);
    EXPECT_EQ(a.Control()->findChild<TWizEditText*>(), nullptr);
    QTest::keyClick(p, Qt::Key_Tab);
    EXPECT_TRUE(p->hasFocus());
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_TRUE(Selected().isEmpty());

    a.Select(true, true);
    QTest::keyClick(p, Qt::Key_Return);
    auto* editor = a.Control()->findChild<TWizEditText*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();

    QTest::keyClick(p, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(d->ctls->Count(), 2);
    EXPECT_FALSE(d->IsModified());
    QTest::keyClick(p, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(ClipboardHoldsWizControls());
    QTest::keyClick(p, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(d->ctls->Count(), 3);
    EXPECT_TRUE(d->IsModified());
    d->SetModified(false);
    EXPECT_EQ(Selected().size(), 1);
    QTest::keyClick(p, Qt::Key_Delete);
    EXPECT_EQ(d->ctls->Count(), 2);
    EXPECT_TRUE(d->IsModified());
    b.Select(true, true);
    QApplication::clipboard()->clear();
    QTest::keyClick(p, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(d->ctls->Count(), 1);
    EXPECT_TRUE(ClipboardHoldsWizControls());
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

// A move: only the outline follows the mouse, in whole grid steps; the control moves once at
// the release and the form is modified. Esc cancels it: nothing moves, nothing is modified.
TEST_F(WizPanel, AMoveShowsItsOutlineAndEscCancelsIt)
{
    Kind& a = Add("TWizCtlEdit", 40, 40);
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(p, QPoint(71, 61));
    EXPECT_TRUE(a.OutlineDrawn);
    EXPECT_EQ(a.Outline, QRect(56, 48, 100, 20));
    EXPECT_EQ(Geometry(a), QRect(40, 40, 100, 20));
    // While tracking the overlay shows the picture of the form taken at the press: nothing
    // below it is painted again.
    EXPECT_TRUE(p->testAttribute(Qt::WA_OpaquePaintEvent));
    SavePng(p->parentWidget(), "wiz_surface_move");
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_FALSE(d->ctls->MovingSelection());
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(71, 61));
    EXPECT_EQ(Geometry(a), QRect(40, 40, 100, 20));
    EXPECT_FALSE(d->IsModified());
    EXPECT_TRUE(a.HandlesShown());
    EXPECT_FALSE(p->testAttribute(Qt::WA_OpaquePaintEvent));

    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(p, QPoint(71, 61));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(71, 61));
    EXPECT_EQ(Geometry(a), QRect(56, 48, 100, 20));
    EXPECT_TRUE(d->IsModified());
}

// The eight handles: 5 x 5 squares at the corners and the middles of the edges, on the
// background, black for one selected control and grey for several, found before the controls.
TEST_F(WizPanel, TheEightHandlesLieAroundTheSelectedControl)
{
    Kind& a = Add("TWizCtlEdit", 10, 10);
    a.Select(true, true);
    ASSERT_NE(a.Handles(), nullptr);
    // (10, 10, 110, 30): centre (60, 20).
    const QRect expected[8] = {{7, 8, 5, 5},   {7, 19, 5, 5},   {7, 30, 5, 5},  {57, 30, 5, 5},
                               {110, 30, 5, 5}, {110, 19, 5, 5}, {110, 8, 5, 5}, {57, 7, 5, 5}};
    const Qt::CursorShape cursors[8] = {Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::SizeBDiagCursor,
                                        Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                        Qt::SizeBDiagCursor, Qt::SizeVerCursor};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        TWizCorner* h = a.Handles()->Handle(i);
        EXPECT_EQ(h->parentWidget(), d->base);
        EXPECT_EQ(h->geometry(), expected[i]);
        EXPECT_TRUE(h->isVisible());
        EXPECT_EQ(h->cursor().shape(), cursors[i]);
        EXPECT_EQ(p->ControlAt(h->geometry().center()), h);
    }
    Qt::CursorShape outside = Qt::BusyCursor;
    EXPECT_EQ(TWizCorner::HandleRect(8, QRect(10, 10, 100, 20), &outside), TWizEdges{});
    EXPECT_EQ(outside, Qt::ArrowCursor);
    EXPECT_EQ(a.Handles()->Color, QColor(Qt::black));
    SavePng(p->parentWidget(), "wiz_surface_handles_one");

    Kind& b = Add("TWizCtlEdit", 10, 60);
    b.Select(true, true);
    EXPECT_EQ(a.Handles()->Color, QColor(Qt::gray));
    EXPECT_EQ(b.Handles()->Color, QColor(Qt::gray));
    SavePng(p->parentWidget(), "wiz_surface_handles_several");
    SavePng(d, "wiz_surface_designer");
    b.Select(false, false);
    EXPECT_EQ(b.Handles(), nullptr);
    EXPECT_EQ(a.Handles()->Color, QColor(Qt::black));
}

// Resizing through a handle: by the Part's cases, by mouse through the surface; frames only
// while tracking; one control's handles go during the drag, several keep theirs; Esc restores
// everything unmodified.
TEST_F(WizPanel, AHandleResizesTheSelectionAlike)
{
    WizParams().AlignToGrid = false;
    struct Case {
        int index;
        QPoint by;
        QRect result;
    };
    const Case cases[] = {
        {4, {15, 5}, {10, 10, 115, 25}},
        // The left edge dragged past the right one: the old right edge becomes the left.
        {1, {130, 0}, {110, 10, 30, 20}},
        {7, {0, -4}, {10, 6, 100, 24}},
        // Beyond the background the frame stops on its edge.
        {0, {-40, -40}, {0, 0, 110, 30}},
        {5, {900, 0}, {10, 10, 490, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        d->ctls->DeleteControls(false);
        d->SetModified(false);
        Kind& a = Add("TWizCtlEdit", 10, 10);
        a.Select(true, true);
        const QPoint from = HandleCentre(a, c.index);
        QTest::mousePress(p, Qt::LeftButton, {}, from);
        EXPECT_TRUE(d->ctls->ResizingSelection());
        EXPECT_FALSE(a.Handles()->Handle(0)->isVisible());
        QTest::mouseMove(p, from + c.by);
        EXPECT_EQ(Geometry(a), QRect(10, 10, 100, 20)) << "the control waits for the release";
        EXPECT_TRUE(a.Handles()->AnyFrameDrawn());
        QTest::mouseRelease(p, Qt::LeftButton, {}, from + c.by);
        EXPECT_EQ(Geometry(a), c.result);
        EXPECT_FALSE(d->ctls->ResizingSelection());
        EXPECT_FALSE(a.Handles()->AnyFrameDrawn());
        EXPECT_TRUE(a.Handles()->Handle(0)->isVisible());
        EXPECT_EQ(a.Handles()->Handle(4)->geometry().topLeft(), QPoint(c.result.x() + c.result.width(),
                                                                         c.result.y() + c.result.height()));
        EXPECT_TRUE(d->IsModified());
    }

    // A release where the press was: nothing drawn, nothing changed, nothing modified.
    d->ctls->DeleteControls(false);
    d->SetModified(false);
    Kind& a = Add("TWizCtlEdit", 10, 10);
    a.Select(true, true);
    QTest::mousePress(p, Qt::LeftButton, {}, HandleCentre(a, 4));
    QTest::mouseMove(p, HandleCentre(a, 4));
    EXPECT_FALSE(a.Handles()->AnyFrameDrawn());
    QTest::mouseRelease(p, Qt::LeftButton, {}, HandleCentre(a, 4));
    EXPECT_EQ(Geometry(a), QRect(10, 10, 100, 20));
    EXPECT_FALSE(d->IsModified());

    // Two selected: the top handle up by 30 moves both tops by 10 when the other lies 10
    // below the background's top; their handles stay during the drag.
    a.Props().SetRect(Rect(10, 50, 100, 20));
    Kind& b = Add("TWizCtlEdit", 200, 10);
    a.Select(true, true);
    b.Select(true, true);
    const QPoint top = HandleCentre(a, 7);
    QTest::mousePress(p, Qt::LeftButton, {}, top);
    QTest::mouseMove(p, top - QPoint(0, 30));
    EXPECT_TRUE(a.Handles()->Handle(0)->isVisible());
    EXPECT_TRUE(b.Handles()->Handle(0)->isVisible());
    SavePng(p->parentWidget(), "wiz_surface_resize_frames");
    QTest::mouseRelease(p, Qt::LeftButton, {}, top - QPoint(0, 30));
    EXPECT_EQ(Geometry(a), QRect(10, 40, 100, 30));
    EXPECT_EQ(Geometry(b), QRect(200, 0, 100, 30));

    // Esc during a resize.
    d->SetModified(false);
    const QPoint corner = HandleCentre(b, 4);
    QTest::mousePress(p, Qt::LeftButton, {}, corner);
    QTest::mouseMove(p, corner + QPoint(40, 40));
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_FALSE(d->ctls->ResizingSelection());
    QTest::mouseRelease(p, Qt::LeftButton, {}, corner + QPoint(40, 40));
    EXPECT_EQ(Geometry(a), QRect(10, 40, 100, 30));
    EXPECT_EQ(Geometry(b), QRect(200, 0, 100, 30));
    EXPECT_TRUE(a.Handles()->Handle(0)->isVisible());
    EXPECT_FALSE(a.Handles()->AnyFrameDrawn());
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(Selected().size(), 2) << "Esc during a resize keeps the selection";

    // With the grid, the offset goes in whole steps toward zero.
    WizParams().AlignToGrid = true;
    b.Select(false, false);
    const QPoint right = HandleCentre(a, 5);
    QTest::mousePress(p, Qt::LeftButton, {}, right);
    QTest::mouseMove(p, right + QPoint(21, 0));
    QTest::mouseRelease(p, Qt::LeftButton, {}, right + QPoint(21, 0));
    EXPECT_EQ(Geometry(a), QRect(10, 40, 116, 30));
}

// The grip resizes the form: its frame follows the mouse, the form takes the size at the
// release with its stored origin at 0, 0, and is modified.
TEST_F(WizPanel, TheGripResizesTheFormFromTheOrigin)
{
    p->Props().SetRect(Rect(30, 40, 500, 300));
    TWPCorner* grip = p->Grip();
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(grip, QPoint(45, 25));
    EXPECT_TRUE(grip->FrameDrawn);
    EXPECT_EQ(p->size(), QSize(500, 300));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(45, 25));
    EXPECT_EQ(p->Props().GetRect(), Rect(0, 0, 540, 320));
    EXPECT_EQ(d->base->size(), QSize(540, 320));
    EXPECT_EQ(grip->geometry(), QRect(530, 310, 10, 10));
    EXPECT_TRUE(d->IsModified());

    // Past the opposite edge the form keeps room for its grip.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(grip, QPoint(-900, -900));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(-900, -900));
    EXPECT_EQ(p->size(), QSize(10, 10));
    EXPECT_EQ(grip->geometry(), QRect(0, 0, 10, 10));
}

// A right press on empty surface deselects and asks the designer for the menu of the point;
// with a modifier nothing happens.
TEST_F(WizPanel, ARightPressOnEmptySurfaceAsksForTheMenu)
{
    Kind& a = Add("TWizCtlEdit", 40, 40);
    a.Select(true, true);
    QTest::mousePress(p, Qt::RightButton, Qt::ShiftModifier, QPoint(300, 200));
    EXPECT_TRUE(d->menuAsked.empty());
    EXPECT_TRUE(a.IsSelected());
    QTest::mousePress(p, Qt::RightButton, {}, QPoint(300, 200));
    EXPECT_EQ(d->menuAsked, std::vector<QPoint>{QPoint(300, 200)});
    EXPECT_FALSE(a.IsSelected());
}

// Places dropped from the place tree: a base with a control description makes its kind with its
// states; a table place a grid, a command place a button of result 108, a logical place a check
// box; any other a label with ":" and its edit under it, Shift the edit alone at the point; a
// place the array lacks is named in the message and makes nothing. The form is modified and
// the surface has the focus.
TEST_F(WizPanel, DroppedPlacesBecomeTheirControls)
{
    AddPlace("ДАТА", "Дата документа", vtDate);
    AddPlace("СТРОКИ", "Строки", TValueType(vtSpecial1));
    AddPlace("ПРОВЕСТИ", "Провести", TValueType(vtSpecial2));
    AddPlace("ОПЛАЧЕН", "Оплачен", vtLogical);
    AddPlace("ВЫБРАН", "Выбран", vtInteger, "ВЫБОР");
    struct Made {
        const char* kind;
        std::map<int, QVariant> props;
    };
    struct Case {
        const char* place;
        bool shift;
        std::vector<Made> made;
    };
    const Case cases[] = {
        {"ДОК@СТРОКИ", false, {{"TWizCtlGrid", {{435, "Строки"}, {419, "ДОК@СТРОКИ"}}}}},
        {"ДОК@ПРОВЕСТИ", false, {{"TWizCtlButton", {{435, "Провести"}, {419, "ДОК@ПРОВЕСТИ"}, {161, 108}}}}},
        {"ДОК@ОПЛАЧЕН", false, {{"TWizCtlCheckBox", {{435, "Оплачен"}, {419, "ДОК@ОПЛАЧЕН"}}}}},
        {"док@выбран", false, {{"TWizCtlRadioGroup", {{435, "Выбран"}, {419, "ДОК@ВЫБРАН;1;Да;0;Нет"}}}}},
        {"ДОК@ДАТА",
         false,
         {{"TWizCtlLabel", {{435, "Дата документа:"}, {117, "Edit1"}}},
          {"TWizCtlEdit", {{435, "Дата документа"}, {419, "ДОК@ДАТА"}}}}},
        {"ДОК@ДАТА", true, {{"TWizCtlEdit", {{435, "Дата документа"}, {419, "ДОК@ДАТА"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place << (c.shift ? " Shift" : ""));
        d->ctls->DeleteControls(false);
        d->SetModified(false);
        d->setFocus();
        Drop(QString::fromUtf8(c.place), QPoint(101, 61), c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(d->ctls->Count(), int(c.made.size()));
        for (size_t i = 0; i < c.made.size(); ++i) {
            Kind& k = d->ctls->At(int(i));
            EXPECT_EQ(k.ClassName(), QString::fromUtf8(c.made[i].kind));
            for (const auto& [code, value] : c.made[i].props) EXPECT_EQ(k.Set(code), value) << code;
            EXPECT_TRUE(k.IsSelected());
            EXPECT_TRUE(k.Control()->isVisible());
        }
        EXPECT_TRUE(d->IsModified());
        EXPECT_TRUE(p->hasFocus());
    }
    // The edit under its label; the edit alone at the point of the drop.
    Kind& alone = d->ctls->At(0);
    EXPECT_EQ(Geometry(alone).topLeft(), QPoint(101, 61));
    d->ctls->DeleteControls(false);
    Drop(QStringLiteral("ДОК@ДАТА"), QPoint(101, 61));
    EXPECT_EQ(Geometry(d->ctls->At(0)).topLeft(), QPoint(96, 56)) << "the label snaps to the grid";
    EXPECT_EQ(Geometry(d->ctls->At(1)), QRect(96, 73, 121, 21));

    // Into a group under the point.
    d->ctls->DeleteControls(false);
    Kind& group = Add("TWizCtlGroup", 200, 100, 185, 105);
    Drop(QStringLiteral("ДОК@ОПЛАЧЕН"), QPoint(230, 140));
    EXPECT_EQ(d->ctls->At(1).Control()->parentWidget(), group.Control());

    // Unknown places and foreign data make nothing.
    d->ctls->DeleteControls(false);
    d->SetModified(false);
    prompts.Answer(mrOk, QStringLiteral("Отсутствует идентификатор: \"ДОК@НЕТ\""));
    Drop(QStringLiteral("ДОК@НЕТ"), QPoint(20, 20));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(d->ctls->Count(), 0);
    EXPECT_FALSE(d->IsModified());
    QMimeData foreign;
    foreign.setText(QStringLiteral("ДОК@ДАТА"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(p, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(p, &drop);
    EXPECT_EQ(d->ctls->Count(), 0);
    EXPECT_TRUE(p->hasFocus());
}
