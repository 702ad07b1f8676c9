// The tree window of table forms over a described SQLite table of 1,000,000 records in
// 100,000 groups kept in a group table: the tree rebuilt in the open window against a plain
// QTreeWidget filled from a plain SELECT of the same group rows (parents found by a hash);
// the resident memory the opening of the window takes at 1,000,000 records against
// 100,000 records with the same groups; and the build time per group at 10,000 and at
// 100,000 groups.
//
//   bench_tf_tree [records [groups]]   1000000 and 100000 unless given

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_windows.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/ui/application.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSqlQuery>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;

// The groups: codes 1..count, each under the code a tenth of its own (0: the top).
void MakeGroups(BenchDatabase& b, const QString& name, int count)
{
    b.db.Execute(QStringLiteral("CREATE TABLE %1 (KOD INTEGER NOT NULL PRIMARY KEY, PARENT INTEGER, NAIM VARCHAR(40))")
                     .arg(name));
    b.db.StartTransaction();
    QSqlQuery q(b.db.Handle());
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(name));
    for (int g = 1; g <= count; ++g) {
        q.bindValue(0, g);
        q.bindValue(1, g / 10);
        q.bindValue(2, QStringLiteral("Группа %1").arg(g));
        q.exec();
    }
    b.db.Commit();
    DescribeBenchTable(name, {{"KOD", 0, 0, 11}, {"PARENT", 0, 0, 11}, {"NAIM", 1, 40, 0}});
}

// The records, spread over the groups, and the tree form over them with the group table.
void MakeRecords(BenchDatabase& b, const QString& name, int rows, const QString& groups, int groupCount)
{
    b.db.Execute(
        QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(40), GRP INTEGER)").arg(name));
    b.db.StartTransaction();
    QSqlQuery q(b.db.Handle());
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(name));
    for (int i = 0; i < rows; ++i) {
        q.bindValue(0, i + 1);
        q.bindValue(1, QStringLiteral("Объект %1").arg(i + 1));
        q.bindValue(2, i % groupCount + 1);
        q.exec();
    }
    b.db.Commit();
    b.db.Execute(QStringLiteral("CREATE INDEX %1_GRP ON %1 (GRP)").arg(name));
    DescribeBenchTable(name, {{"ID", 0, 0, 11}, {"NAIM", 1, 40, 0}, {"GRP", 0, 0, 11}});

    TTfMan& man = *GetTfMan();
    TTfInfo form;
    form.Item = man.GetList().Add();
    form.TfAlias = form.TblAlias = name;
    form.Title = QStringLiteral("Объекты по группам");
    for (const char* f : {"ID", "NAIM", "GRP"}) {
        TTfColumn& c = *form.Columns.Add();
        c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
    }
    form.TreeMode = 2;
    form.GroupTable = groups;
    form.CodeField = QStringLiteral("KOD");
    form.GroupField = QStringLiteral("PARENT");
    form.GroupNameField = QStringLiteral("NAIM");
    form.GroupTableCodeField = QStringLiteral("GRP");
    man.SaveInfo(form, true);
}

TTfTreeForm* OpenForm(const QString& alias)
{
    TTfMan& man = *GetTfMan();
    TTfItem* item = man.FindItem(alias);
    if (!item || !man.ShowForm(nullptr, item, nullptr, false)) return nullptr;
    auto* form = dynamic_cast<TTfTreeForm*>(item->Window);
    if (form) {
        form->Tree().viewport()->repaint();
        form->Grid().viewport()->repaint();
    }
    return form;
}

// The tree built anew in the open window, up to its painted screen.
double FormBuild(TTfTreeForm& form)
{
    return Seconds([&] {
        form.Tree().BuildTree();
        form.Tree().collapseAll();
        form.Tree().topLevelItem(1)->setExpanded(true);
        form.Tree().viewport()->repaint();
    });
}

// The plain side: the same group rows read by a SELECT into a shown QTreeWidget, each row
// under the item of its parent's code or at the top.
double PlainBuild(QTreeWidget& tree, BenchDatabase& b, const QString& groups)
{
    return Seconds([&] {
        tree.clear();
        QSqlQuery q(b.db.Handle());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT KOD, PARENT, NAIM FROM %1 ORDER BY PARENT, NAIM").arg(groups));
        QHash<QString, QTreeWidgetItem*> byCode;
        QList<QTreeWidgetItem*> roots;
        while (q.next()) {
            auto* item = new QTreeWidgetItem(QStringList{q.value(2).toString()});
            if (QTreeWidgetItem* parent = byCode.value(q.value(1).toString())) parent->addChild(item);
            else roots << item;
            byCode.insert(q.value(0).toString(), item);
        }
        tree.insertTopLevelItems(0, roots);
        tree.viewport()->repaint();
    });
}

long ProcKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toLong();
    return 0;
}

// In a process of its own (so that no earlier run's heap serves it): the peak resident growth,
// in kilobytes, of opening the window over the records table of the folder's database.
int OpenInChild(const QString& folder, const QString& alias)
{
    Session().SetInstallationDir(folder);
    Session().AddAlias(QStringLiteral("BENCH"), QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=") + folder, QStringLiteral("DATABASE NAME=bench.db")});
    TDatabase db;
    db.DatabaseName = db.AliasName = QStringLiteral("BENCH");
    db.Open();
    SetStartDirectory(folder);
    ClearDatPathList();
    GetTblMan()->SetStoreName(QDir(folder).filePath(QStringLiteral("TBLMAN.DAT")));
    GetTfMan()->StoreName = QDir(folder).filePath(QStringLiteral("TFMAN.DAT"));
    GetTfMan()->ListLoaded = false;
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    SetTfMenuAccessProvider([](const QString&) { return 2; });
    InstallTfWindows();
    BenchMain main;
    QApplication::processEvents();
    const long before = ProcKb("VmRSS:");
    if (!OpenForm(alias)) return 1;
    std::printf("%ld\n", ProcKb("VmHWM:") - before);
    return 0;
}

long OpeningGrowth(const QString& folder, const QString& alias)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_TREE_DIR"), folder);
    env.insert(QStringLiteral("BENCH_TREE_OPEN"), alias);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u'\n').last().toLong();
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    if (const QString folder = qEnvironmentVariable("BENCH_TREE_DIR"); !folder.isEmpty())
        return OpenInChild(folder, qEnvironmentVariable("BENCH_TREE_OPEN"));
    const QStringList args = app.arguments();
    const int records = args.size() > 1 ? args[1].toInt() : 1000000;
    const int groups = args.size() > 2 ? args[2].toInt() : 100000;
    BenchDatabase b;
    UseBenchDictionary(b.dir.path());
    UseFormStore(b.dir.path());
    MakeGroups(b, QStringLiteral("GRP_L"), groups);
    MakeGroups(b, QStringLiteral("GRP_S"), groups / 10);
    MakeRecords(b, QStringLiteral("REC_L"), records, QStringLiteral("GRP_L"), groups);
    MakeRecords(b, QStringLiteral("REC_M"), records / 10, QStringLiteral("GRP_L"), groups);
    MakeRecords(b, QStringLiteral("REC_S"), records / 10, QStringLiteral("GRP_S"), groups / 10);
    BenchMain main;
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    // The memory of the opening: the same groups over ten times the records.
    const long smaller = OpeningGrowth(b.dir.path(), QStringLiteral("REC_M"));
    BenchCheck(smaller >= 0, QStringLiteral("the tree window of REC_M did not open"));
    const long larger = OpeningGrowth(b.dir.path(), QStringLiteral("REC_L"));
    BenchCheck(larger >= 0, QStringLiteral("the tree window of REC_L did not open"));
    std::printf("peak resident growth of the opening, %d records / %d records in %d groups: %ld KB / %ld KB = %.2f "
                "(target 1.1)\n",
                records, records / 10, groups, larger, smaller, smaller > 0 ? double(larger) / double(smaller) : 0.0);
    if (smaller > 0) BenchTarget(QStringLiteral("tree window's opening memory, %1 records / %2").arg(records).arg(records / 10),
                                 double(larger) / double(smaller), 1.1);

    // The tree of the large table's window against the plain tree, and per group at both sizes.
    double perGroup[2] = {0, 0};
    for (int size = 1; size >= 0; --size) {
        const QString alias = size == 1 ? QStringLiteral("REC_L") : QStringLiteral("REC_S");
        const QString groupTable = size == 1 ? QStringLiteral("GRP_L") : QStringLiteral("GRP_S");
        const int count = size == 1 ? groups : groups / 10;
        TTfTreeForm* form = OpenForm(alias);
        if (!BenchCheck(form != nullptr, QStringLiteral("the tree window of %1 did not open").arg(alias))) return BenchExit();
        if (!BenchCheck(int(form->Tree().Entries().size()) == count + 1,
                        QStringLiteral("the tree of %1 holds %2 groups").arg(alias).arg(form->Tree().Entries().size())))
            return BenchExit();
        auto* plain = new QTreeWidget;
        plain->setHeaderHidden(true);
        QMdiSubWindow* sub = main.area.addSubWindow(plain);
        sub->resize(300, 400);
        sub->show();
        FormBuild(*form);
        PlainBuild(*plain, b, groupTable);
        std::vector<double> ratios, runs;
        for (int i = 0; i < kPairs; ++i) {
            const double f = FormBuild(*form);
            const double p = PlainBuild(*plain, b, groupTable);
            runs.push_back(f);
            ratios.push_back(f / p);
        }
        perGroup[size] = Median(runs) / count;
        std::printf("tree of %d groups, tree window / plain QTreeWidget from a SELECT: median %.2f (lowest %.2f, "
                    "highest %.2f; target 1.5), %.1f ms\n",
                    count, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), Median(runs) * 1000);
        BenchTarget(QStringLiteral("tree of %1 groups / plain QTreeWidget").arg(count), Median(ratios), 1.5);
        CloseAll(main);
    }
    std::printf("build time per group, %d groups / %d groups: %.2f (target: flat, about 1)\n", groups, groups / 10,
                perGroup[1] / perGroup[0]);
    // Flat: ten times the groups may cost each group no more than the machine's noise.
    BenchTarget(QStringLiteral("tree build per group, %1 groups / %2").arg(groups).arg(groups / 10), perGroup[1] / perGroup[0], 1.5);

    return BenchExit();
}
