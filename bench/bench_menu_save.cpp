// The menu editor's save: a tree of 2,000 items with 2,000 rights entries stored into a DAT file
// by TMenuAdmin::SetItems (tree and rights in one unit), against the same properties written
// in one unit by a plain loop. The save must stay within three times the plain loop, and the
// tree and the rights read back must be the ones saved.

#include "admin/adm_user.h"
#include "admin/menu_admin.h"
#include "bench_checks.h"
#include "config/config_base.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int kSubMenus = 40;
constexpr int kLeavesPerSubMenu = 49;  // 40 submenus + 40 × 49 leaves = 2,000 items

// The fixture makes its own user the current one and puts the previous one back when destroyed,
// since the menu code works through the current user.
struct TFixture {
    QTemporaryDir dir;
    TAdmUser adm;
    TAdmUser* previous = nullptr;
    TCustMenuItems tree;
    TMenuAdmin menu;

    TFixture()
    {
        previous = SetAdmUser(&adm);
        adm.MenuFileName = dir.filePath(QStringLiteral("MENU.DAT"));
        // An empty store with its sign is created and closed first, so that both ways of saving
        // find a file to open.
        TConfigBase store;
        store.Create(adm.MenuFileName);
        store.SetSign(2, QStringLiteral("ME"));
        store.Close();
        const QByteArray glyph(318, 'g');
        for (int s = 0; s < kSubMenus; ++s) {
            TCustMenuItem* sub = tree.Add();
            sub->Code = QStringLiteral("SUB%1").arg(s);
            sub->Caption = QStringLiteral("Подменю %1").arg(s);
            // Every top item gets its own sublevel, which PlainWrite relies on when it reads the
            // count without testing the pointer.
            sub->SubItems = std::make_unique<TCustMenuItems>(sub);
            adm.AddItemRights(sub->Code)->ItemType = kItemWhiteList;
            for (int l = 0; l < kLeavesPerSubMenu; ++l) {
                TCustMenuItem* leaf = sub->SubItems->Add();
                leaf->Code = QStringLiteral("L%1_%2").arg(s).arg(l);
                leaf->Caption = QStringLiteral("Пункт %1 %2").arg(s).arg(l);
                leaf->Kind = quint8(l % 6);
                leaf->ReportAlias = QStringLiteral("REP%1").arg(l);
                // Only the first leaf of a submenu has a shortcut, from Ctrl+F1 to Ctrl+F12,
                // starting again at F1 with submenu 12.
                leaf->ShortCut = l == 0 ? QStringLiteral("Ctrl+F%1").arg(s % 12 + 1) : QString();
                // Leaves 0, 10, 20, 30 and 40 of each submenu carry a glyph of 318 bytes, 200
                // glyphs in the whole tree.
                if (l % 10 == 0) {
                    leaf->ToolPanel = s % 2;
                    leaf->ToolPos = l;
                    leaf->Glyph = std::make_unique<QByteArray>(glyph);
                }
                // The submenus have their entries already, so with 40 of them and 49 leaves each
                // the last leaf brings the list to exactly 2,000. With larger constants the
                // further leaves would have no entry.
                if (adm.Rights.size() < 2000) adm.AddItemRights(leaf->Code)->ItemType = kItemBlackList;
            }
        }
    }
    ~TFixture() { SetAdmUser(previous); }
};

TFixture& Fixture() { return BenchFixture<TFixture>(); }

// The same properties in one unit, item by item, without the spare-and-swap of the parts.
void PlainWrite(TFixture& f)
{
    // Writes into the file that SetItems uses, but under part names of its own, so the tree read
    // back later is still the one SetItems saved.
    TConfigBase store;
    store.Open(f.adm.MenuFileName, true, {});
    store.RunAtomic([&] {
        const int part = store.OpenPart(-1, QStringLiteral("PLAIN"), true);
        int n = 0;
        for (int s = 0; s < f.tree.Count(); ++s) {
            const TCustMenuItem* sub = f.tree.Items(s);
            // The index -1 stands for the submenu itself, so it is written just before its leaves.
            // The counter n runs over all levels and names the collections I0 to I1999 without
            // repeats.
            for (int l = -1; l < sub->SubItems->Count(); ++l) {
                const TCustMenuItem* it = l < 0 ? sub : sub->SubItems->Items(l);
                const int coll = store.OpenCollection(part, QStringLiteral("I%1").arg(n++), true);
                it->SaveToStore(store, coll);
                store.CloseCollection(coll);
            }
        }
        const int rights = store.OpenPart(-1, QStringLiteral("PLAIN_RIGHTS"), true);
        for (const auto& e : f.adm.Rights) {
            // The item code names the collection; the fixture's codes are all different, so no
            // entry overwrites another.
            const int coll = store.OpenCollection(rights, e->ItemCode, true);
            store.WriteString(coll, 0, e->ItemCode);
            store.WriteInteger(coll, 1, e->ItemType);
            store.CloseCollection(coll);
        }
        store.ClosePart(rights);
        store.ClosePart(part);
    });
    store.Close();
}

void BM_SetItems2000(benchmark::State& state)
{
    TFixture& f = Fixture();
    // Saves the same unchanged tree on each iteration, so from the second one on it replaces an
    // earlier save.
    for (auto _ : state) f.menu.SetItems(f.tree);
}
BENCHMARK(BM_SetItems2000)->Unit(benchmark::kMillisecond);

void BM_PlainLoop2000(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) PlainWrite(f);
}
BENCHMARK(BM_PlainLoop2000)->Unit(benchmark::kMillisecond);

qint64 Best(const std::function<void()>& work)
{
    // The value -1 means no time taken yet. The shortest of three runs is kept, because outside
    // disturbance only adds time.
    qint64 best = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        const qint64 ns = t.nsecsElapsed();
        if (best < 0 || ns < best) best = ns;
    }
    return best;
}

// Flattens a level into text so that two trees compare as strings, with sublevels in brackets
// after their owner. Leaf L0_10 ends in 4|REP10|0|318; because its kind is 10 % 6, its panel is 0
// and a glyph counts by its size alone. An empty sublevel still gives brackets and so differs from
// none.
QString Shape(const TCustMenuItems& level)
{
    QString out;
    for (int i = 0; i < level.Count(); ++i) {
        const TCustMenuItem& it = *level.Items(i);
        out += it.Code + u'|' + it.Caption + u'|' + QString::number(it.Kind) + u'|' + it.ReportAlias + u'|' +
               QString::number(it.ToolPanel) + u'|' + (it.Glyph ? QString::number(it.Glyph->size()) : QString()) + u';';
        if (it.SubItems) out += u'[' + Shape(*it.SubItems) + u']';
    }
    return out;
}

void CheckAfter()
{
    TFixture& f = Fixture();
    const qint64 save = Best([&] { f.menu.SetItems(f.tree); });
    const qint64 plain = Best([&] { PlainWrite(f); });
    std::fprintf(stderr, "SetItems %.1f ms, plain loop %.1f ms, ratio %.2f\n", save / 1e6, plain / 1e6,
                 double(save) / double(std::max<qint64>(plain, 1)));
    BenchTarget(QStringLiteral("menu SetItems / plain loop"), double(save) / double(std::max<qint64>(plain, 1)), 3);

    // A new user and a new menu object hold nothing from the save, so what they show comes from
    // the file. The reader is current only during the load, and the fixture's user is back before
    // the reader goes out of scope.
    TAdmUser reader;
    reader.MenuFileName = f.adm.MenuFileName;
    TAdmUser* previous = SetAdmUser(&reader);
    TMenuAdmin read;
    read.LoadItems(true);
    SetAdmUser(previous);
    BenchSame(Shape(read.Items()), Shape(f.tree), QStringLiteral("the tree read back"));
    BenchSame(double(reader.Rights.size()), double(f.adm.Rights.size()), QStringLiteral("the rights read back"));
    // Going only to the shorter length keeps the index valid when the sizes differ, which the line
    // above has then reported. The loop stops at the first difference.
    for (size_t i = 0; i < std::min(reader.Rights.size(), f.adm.Rights.size()); ++i)
        if (reader.Rights[i]->ItemCode != f.adm.Rights[i]->ItemCode || reader.Rights[i]->ItemType != f.adm.Rights[i]->ItemType) {
            BenchFail(QStringLiteral("rights entry %1 read back differs").arg(i));
            break;
        }
}

}  // namespace

BENCH_MAIN_THEN(CheckAfter)
