// The design surface's painting: full repaints of a 2,000 x 1,500 form background with its
// grid at steps 1 and 8 against a plain fill of the same area, and 100 tracked mouse moves of
// 200 selected controls (the outlines painted on the overlay, the controls left alone) against
// painting 200 rectangle outlines 100 times on an overlay of the same size. Each within 3
// times; the run fails when the controls do not end where the moves put them.
//
//   bench_wiz_surface

#include "bench_checks.h"
#include "platform/ui/application.h"
#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_params.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;
constexpr int kControls = 200;
constexpr int kMoves = 100;
// Full repaints timed together, so that one run is long enough to measure.
constexpr int kRepaints = 20;

class TBenchLabel final : public TWizWinCtl {
public:
    TBenchLabel() : TWizWinCtl(new QLabel) { Control()->resize(65, 17); }
    QString ClassName() const override { return QStringLiteral("TWizCtlEdit"); }
    QString DisplayName() const override { return QStringLiteral("Поле"); }
    TWizEditorLayout EditorLayout() const override { return {}; }
};

class TBenchMaker final : public TEWizCtls {
public:
    using TEWizCtls::TEWizCtls;
    std::unique_ptr<TCreateCtl> MakeEdit(const QString&) override
    {
        return std::make_unique<TCWizCtl>(std::make_unique<TBenchLabel>());
    }
};

class TBenchList final : public TWizCtls {
public:
    using TWizCtls::TWizCtls;
    TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX, bool snapY,
                    const QString& name, bool visible) override
    {
        TBenchMaker maker(*this);
        TCreateCtl* made = Add(maker, container, className, rect, snapX, snapY, name, visible);
        return made ? static_cast<TCWizCtl*>(made)->Control() : nullptr;
    }
};

class TBenchDesigner final : public TWizEngine {
public:
    TBenchDesigner()
    {
        panel = new TWizPanel(std::make_unique<TWPanelProp>(), this);
        base = new TWizBase(panel);
        Panel = panel;
        Base = base;
        auto list = std::make_unique<TBenchList>(this, panel, base);
        ctls = list.get();
        Ctls = std::move(list);
    }
    TWizardInfo GetWizardInfo(bool) override { return {}; }
    TWizPanel* panel;
    TWizBase* base;
    TBenchList* ctls;
};

// The plain sides: a fill of the area, and 200 outlines two pixels wide.
class TPlainFill final : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<QRect> outlines;

    int paints = 0;  // the plain side truly painted

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter p(this);
        if (outlines.empty()) {
            p.fillRect(rect(), palette().color(QPalette::Button));
            return;
        }
        for (const QRect& r : outlines) {
            p.fillRect(QRect(r.x(), r.y(), 2, r.height()), Qt::black);
            p.fillRect(QRect(r.x(), r.y() + r.height(), r.width() + 2, 2), Qt::black);
            p.fillRect(QRect(r.x() + 2, r.y(), r.width() - 2, 2), Qt::black);
            p.fillRect(QRect(r.x() + r.width(), r.y(), 2, r.height()), Qt::black);
        }
    }
};

QRect Place(int i) { return QRect(16 + 80 * (i % 20), 16 + 40 * (i / 20), 65, 17); }

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    WizParams() = TWizParams::Defaults();

    TBenchDesigner designer;
    designer.resize(kWidth + 100, kHeight + 100);
    designer.show();
    TPropHeader bounds;
    bounds.Right = kWidth;
    bounds.Bottom = kHeight;
    designer.panel->Props().SetRect(bounds);
    // The same form in a second designer: the plain sides paint over its surface, a fill of
    // the whole form, then an overlay that paints the outlines.
    TBenchDesigner same;
    same.resize(kWidth + 100, kHeight + 100);
    same.show();
    same.panel->Props().SetRect(bounds);
    auto* fill = new TPlainFill(same.panel->parentWidget());
    fill->setAttribute(Qt::WA_OpaquePaintEvent);
    fill->setGeometry(0, 0, kWidth, kHeight);
    fill->show();
    fill->raise();
    // Painted only once the windows are on the screen.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    for (const int step : {1, 8}) {
        TWizParams params = TWizParams::Defaults();
        params.GridX = params.GridY = step;
        WizParams().Assign(params);
        const QByteArray what = QStringLiteral("the background with its grid at %1").arg(step).toUtf8();
        BenchCompareBest(
            what.constData(),
            [&] {
                for (int i = 0; i < kRepaints; ++i) designer.base->repaint();
            },
            "a plain fill",
            [&] {
                for (int i = 0; i < kRepaints; ++i) fill->repaint();
            },
            3,
            [](const char*) {});
    }
    WizParams().Assign(TWizParams::Defaults());
    fill->hide();

    auto* overlay = new TPlainFill(same.panel->parentWidget());
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setGeometry(0, 0, kWidth, kHeight);
    overlay->show();
    overlay->raise();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (TBenchDesigner* d : {&designer, &same}) {
        for (int i = 0; i < kControls; ++i) {
            const QRect r = Place(i);
            TPropHeader h;
            h.Left = r.x();
            h.Top = r.y();
            h.Right = r.x() + r.width();
            h.Bottom = r.y() + r.height();
            d->ctls->AddNew(nullptr, QStringLiteral("TWizCtlEdit"), h, false, false, QString(), true);
        }
    }
    designer.ctls->SetSelection(true, nullptr, true);
    for (int i = 0; i < kControls; ++i) overlay->outlines.push_back(Place(i).translated(8, 8));

    // The moves go 8 pixels right and down in all; every run starts from the press again.
    const QPoint press(20, 20);
    const auto moves = [&] {
        designer.ctls->BeginMove(press);
        for (int m = 1; m <= kMoves; ++m) {
            designer.ctls->MoveTo(press + QPoint(m % 9, m % 9));
            designer.panel->repaint();
        }
        designer.ctls->MoveTo(press + QPoint(8, 8));
    };
    BenchCompareBest(
        "100 tracked moves of 200 selected controls",
        [&] {
            moves();
            designer.ctls->EndMove(false);
        },
        "200 outlines painted 100 times",
        [&] {
            for (int m = 0; m < kMoves; ++m) overlay->repaint();
        },
        3, [](const char*) {});

    BenchCheck(fill->paints > 0 && overlay->paints > 0, QStringLiteral("the plain sides painted"));
    moves();
    for (int i = 0; i < kControls; ++i)
        BenchCheck(designer.ctls->Item(i)->Control()->geometry() == Place(i), QStringLiteral("a control moved while tracked"));
    designer.ctls->EndMove(true);
    int moved = 0;
    for (int i = 0; i < kControls; ++i)
        if (designer.ctls->Item(i)->Control()->geometry() == Place(i).translated(8, 8)) ++moved;
    BenchCheck(moved == kControls, QStringLiteral("%1 of %2 controls ended where the moves put them").arg(moved).arg(kControls));
    return BenchExit();
}
