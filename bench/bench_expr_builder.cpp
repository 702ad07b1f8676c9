// The formula constructor over an evaluator with 20,000 identifiers in 50 groups: the dialog
// opened and its tree filled to the end, against a plain QTreeWidget filled in one go with the
// same groups and captions; and the find of the last identifier against a plain walk of the
// plain tree's items. Both sides must list the same number of nodes and find the same item.
//
//   bench_expr_builder [identifiers]   20000 unless given

#include "bench_checks.h"
#include "formula/evaluate.h"
#include "formula/forms/expr_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kGroups = 50;
constexpr int kRounds = 5;

QString Name(int i) { return QStringLiteral("V%1").arg(i, 5, 10, QLatin1Char('0')); }

void Fill(TEvaluate& ev, int count)
{
    while (ev.Ids.Count() > 0) ev.RemoveIds(ev.Ids.Items(0)->Ids, false);
    auto* set = new TEvIdsBF(QString(), QStringLiteral("Много"));
    for (int i = 0; i < count; ++i)
        set->AddId(std::make_unique<TEvIdMem>(Name(i), QString(), evtNumber, nullptr, QString(),
                                              TEvGroup(TEvGroup::Numbers, QStringLiteral("Группа %1").arg(i % kGroups),
                                                       i % kGroups)));
    ev.AddIds(set, true, true);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(kGroups, atoi(argv[1])) : 20000;
    TEvaluate ev;
    Fill(ev, count);

    std::vector<double> ownFill, plainFill, ownFind, plainFind;
    for (int round = 0; round < kRounds; ++round) {
        // The dialog: opened, its tree filled slice by slice to the end.
        {
            QElapsedTimer t;
            t.start();
            TExprBuilder form(ev, 7, TExprArgTypes{});
            form.show();
            while (form.Filling()) QCoreApplication::processEvents();
            ownFill.push_back(double(t.nsecsElapsed()) / 1e6);
            int nodes = 0;
            for (QTreeWidgetItemIterator it(form.tvFuncs); *it; ++it) ++nodes;
            BenchResult("nodes", nodes);

            form.cbFindSign->setCurrentIndex(0);
            form.eFindVal->setFocus();
            form.eFindVal->setText(Name(count - 1));
            t.start();
            QTest::keyClick(form.eFindVal, Qt::Key_Return);
            ownFind.push_back(double(t.nsecsElapsed()) / 1e6);
            BenchCheck(form.tvFuncs->currentItem() && form.tvFuncs->currentItem()->text(0) == Name(count - 1),
                       QStringLiteral("the dialog found the last identifier"));
        }
        // The plain tree: the same groups and captions in one go, sorted once.
        {
            QElapsedTimer t;
            t.start();
            QTreeWidget tree;
            tree.setHeaderHidden(true);
            tree.setUniformRowHeights(true);
            std::map<QString, QTreeWidgetItem*> groups;
            TEvIds* set = ev.Ids.Items(0)->Ids;
            set->ReleaseId(set->FindFirst());
            while (TEvId* id = set->FindNext()) {
                QTreeWidgetItem*& g = groups[id->Group().Caption];
                if (!g) {
                    g = new QTreeWidgetItem(QStringList(id->Group().Caption));
                    tree.addTopLevelItem(g);
                }
                g->addChild(new QTreeWidgetItem(QStringList(id->DisplayName())));
            }
            tree.sortItems(0, Qt::AscendingOrder);
            tree.show();
            QCoreApplication::processEvents();
            plainFill.push_back(double(t.nsecsElapsed()) / 1e6);
            int nodes = 0;
            for (QTreeWidgetItemIterator it(&tree); *it; ++it) ++nodes;
            BenchResult("nodes", nodes);

            t.start();
            const QString wanted = Name(count - 1).toUpper();
            QTreeWidgetItem* found = nullptr;
            for (QTreeWidgetItemIterator it(&tree); *it && !found; ++it)
                if ((*it)->text(0).toUpper() == wanted) found = *it;
            if (found) {
                tree.scrollToItem(found);
                tree.setCurrentItem(found);
            }
            plainFind.push_back(double(t.nsecsElapsed()) / 1e6);
            BenchCheck(found != nullptr, QStringLiteral("the plain walk found the last identifier"));
        }
    }
    const double own = Median(ownFill), plain = Median(plainFill);
    std::printf("%d identifiers: dialog opened and filled %.1f ms, plain tree %.1f ms, ratio %.2f (target 2)\n", count,
                own, plain, own / plain);
    std::printf("find of the last identifier: dialog %.1f ms (target 100), plain walk %.1f ms\n", Median(ownFind),
                Median(plainFind));
    BenchTarget(QStringLiteral("formula constructor opened and filled / plain tree"), own / plain, 2);
    BenchTarget(QStringLiteral("find of the last identifier, ms"), Median(ownFind), 100);
    return BenchExit();
}
