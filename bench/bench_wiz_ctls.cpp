// Adding 1,000 controls with free names to a designed form's list and then finding each by
// name, against creating the same 1,000 label widgets with those names by hand on a background
// and finding each among its children by a hash of their names. Every name must be unique and
// every look-up must find its control, or the run fails. Prints the median ratio (target:
// within 2 times).
//
//   bench_wiz_ctls [controls]   1000 unless given

#include "bench_checks.h"
#include "platform/ui/application.h"
#include "screenforms/forms/wiz_ctls.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QSet>

#include <cstdlib>

namespace {

constexpr int kPairs = 9;

class TBenchLabel final : public TWizCtl {
public:
    TBenchLabel() : TWizCtl(new QLabel) { Control()->resize(65, 17); }
    QString ClassName() const override { return QStringLiteral("TWizCtlLabel"); }
    QString DisplayName() const override { return QStringLiteral("Метка"); }
    TWizEditorLayout EditorLayout() const override { return {}; }
};

class TBenchMaker final : public TEWizCtls {
public:
    using TEWizCtls::TEWizCtls;
    std::unique_ptr<TCreateCtl> MakeLabel(const QString&) override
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

TPropHeader Place(int i)
{
    TPropHeader r;
    r.Left = 8 * (i % 40);
    r.Top = 8 * (i / 40);
    r.Right = r.Left + 65;
    r.Bottom = r.Top + 17;
    return r;
}

// The list's side: the names it made, checked unique and found again.
double ListSide(int count, QStringList& names)
{
    QWidget background;
    QElapsedTimer clock;
    clock.start();
    TBenchList list(nullptr, nullptr, &background);
    for (int i = 0; i < count; ++i)
        list.AddNew(nullptr, QStringLiteral("TWizCtlLabel"), Place(i), false, false, QString(), true);
    int found = 0;
    for (int i = 0; i < list.Count(); ++i)
        if (list.FindByName(list.Item(i)->Props().GetName()) == list.Item(i)) ++found;
    const double spent = double(clock.nsecsElapsed());
    names.clear();
    for (int i = 0; i < list.Count(); ++i) names << list.Item(i)->Props().GetName();
    BenchCheck(found == count, QStringLiteral("every control found by its name"));
    return spent;
}

// The same widgets with the same names made by hand.
double PlainSide(const QStringList& names)
{
    QWidget background;
    QElapsedTimer clock;
    clock.start();
    QHash<QString, QWidget*> byName;
    for (int i = 0; i < names.size(); ++i) {
        auto* label = new QLabel(&background);
        label->setObjectName(names[i]);
        label->setText(names[i]);
        const TPropHeader r = Place(i);
        label->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        label->show();
        byName.insert(names[i], label);
    }
    int found = 0;
    for (QObject* child : background.children())
        if (byName.value(child->objectName()) == child) ++found;
    const double spent = double(clock.nsecsElapsed());
    BenchCheck(found == names.size(), QStringLiteral("every hand-made widget found by its name"));
    return spent;
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    QStringList names;
    ListSide(count, names);  // warms both sides
    PlainSide(names);
    const QSet<QString> unique(names.begin(), names.end());
    if (!BenchCheck(unique.size() == count, QStringLiteral("every name made is unique")))
        return BenchExit();
    BenchCheck(names.value(0) == QStringLiteral("Метка1") && names.value(count - 1) == QStringLiteral("Метка%1").arg(count),
               QStringLiteral("the names are numbered from 1"));

    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        const double list = ListSide(count, names);
        const double plain = PlainSide(names);
        ratios.push_back(list / plain);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%d controls with free names, added and found by name / the same widgets by hand: median %.2f "
                "(lowest %.2f, highest %.2f; target 2)\n",
                count, ratios[ratios.size() / 2], ratios.front(), ratios.back());
    return BenchExit();
}
