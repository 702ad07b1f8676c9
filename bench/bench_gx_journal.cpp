// The journal window G_X over a SQLite journal of operations of three lines each, analytics on
// one side, spread over March 2024: opened in the whole-journal view up to its first painted
// screen against a plain QTableView over a QSqlQueryModel of the same table; the day view's
// Ctrl+PgDn against a plain keyed MIN query with the day's first screen; the resident memory
// the window takes at the full size against a tenth of it; and one operation deleted from a
// window over a local copy of one day, the window following, against a plain DELETE of the same
// rows and a keyed re-read of one screen.
//
//   bench_gx_journal [operations]   operations: 1000000 unless given (the smaller journal has a tenth)

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_windows.h"
#include "accounting/buh_period.h"
#include "accounting/forms/gx_journal_window.h"
#include "accounting/gx_journal.h"
#include "accounting/gx_journal_ops.h"
#include "configdb/config_db.h"
#include "platform/ui/application.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/cond_editors.h"
#include "tables/cond_item.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include <cstdio>

namespace {

constexpr int kPairs = 5;
int g_choice = 0;

// Questions take their default answer; the view choice takes the view the run asks for.
class JournalPrompts final : public TBenchPrompts {
public:
    int AskChoice(const TAskChoiceArgs& args) override
    {
        return args.caption == QStringLiteral("Журнал") ? g_choice : args.defaultIndex;
    }
};

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

QDate DayOf(int op, int ops) { return QDate(2024, 3, 1).addDays(qint64(op) * 31 / ops); }

void MakeJournal(BenchDatabase& b, const QString& name, int ops)
{
    b.db.Execute(QStringLiteral("CREATE TABLE %1 (NOM_PROV INTEGER NOT NULL PRIMARY KEY, NOM INTEGER, DATA_D DATE, "
                                "V_DBT VARCHAR(8), C_KRT VARCHAR(8), S_SUM DOUBLE, S_SUM_V DOUBLE, NOM_V INTEGER, "
                                "NOM_STR INTEGER, TIP_D INTEGER, NOM_D VARCHAR(20))")
                     .arg(name));
    b.db.Execute(QStringLiteral("CREATE TABLE %1_A (ID INTEGER, SIDE VARCHAR(1), ANAL_CODE VARCHAR(12), S_SUM DOUBLE, "
                                "S_SUM_V DOUBLE)")
                     .arg(name));
    b.db.StartTransaction();
    QSqlQuery q(b.db.Handle());
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0, NULL)").arg(name));
    QSqlQuery a(b.db.Handle());
    a.prepare(QStringLiteral("INSERT INTO %1_A VALUES (?, 'D', ?, ?, 0)").arg(name));
    const char* accounts[3][2] = {{"60", "51"}, {"20", "60"}, {"51", "20"}};
    for (int op = 0; op < ops; ++op) {
        const QString day = DayOf(op, ops).toString(Qt::ISODate);
        for (int line = 0; line < 3; ++line) {
            const int id = op * 3 + line + 1;
            q.bindValue(0, id);
            q.bindValue(1, op + 1);
            q.bindValue(2, day);
            q.bindValue(3, QLatin1String(accounts[line][0]));
            q.bindValue(4, QLatin1String(accounts[line][1]));
            q.bindValue(5, 10.0 + line);
            q.bindValue(6, op % 10 == 0 ? 1 : 0);
            q.bindValue(7, line + 1);
            q.exec();
            a.bindValue(0, id);
            a.bindValue(1, QString::number(op % 500));
            a.bindValue(2, 10.0 + line);
            a.exec();
        }
    }
    b.db.Commit();
    b.db.Execute(QStringLiteral("CREATE INDEX %1_DN ON %1 (DATA_D, NOM)").arg(name));
    b.db.Execute(QStringLiteral("CREATE INDEX %1_D ON %1 (DATA_D)").arg(name));
    b.db.Execute(QStringLiteral("CREATE INDEX %1_A_ID ON %1_A (ID)").arg(name));
}

// The description of the journal (alias G_X) and its analytics over the tables of `name`.
void DescribeJournal(const QString& name)
{
    TTblMan& man = *GetTblMan();
    for (const char* alias : {"G_X", "G_X_ANCD"})
        if (TTblItem* item = man.FindItem(QLatin1String(alias))) man.DeleteTblInfo(item);
    TTblInfo gx;
    gx.Alias = QStringLiteral("G_X");
    gx.PhysicalName = name;
    gx.Database = QStringLiteral("BENCH");
    auto add = [](TTblInfo& info, const char* n, int kind, int length, int subtype, int decimals = 0) {
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QString::fromLatin1(n);
        f->Kind = quint8(kind);
        f->Length = length;
        f->SubType = quint8(subtype);
        f->Decimals = decimals;
    };
    add(gx, "NOM_PROV", 0, 0, 11);
    add(gx, "NOM", 0, 0, 11);
    add(gx, "DATA_D", 2, 0, 0);
    add(gx, "V_DBT", 1, 8, 0);
    add(gx, "C_KRT", 1, 8, 0);
    add(gx, "S_SUM", 0, 15, 0, 2);
    add(gx, "S_SUM_V", 0, 15, 0, 2);
    add(gx, "NOM_V", 0, 0, 11);
    add(gx, "NOM_STR", 0, 0, 11);
    add(gx, "TIP_D", 0, 0, 11);
    add(gx, "NOM_D", 1, 20, 0);
    TTblIndex* pk = gx.Indexes.Add();
    pk->Name = name + QStringLiteral("_PK");
    pk->Key = QStringLiteral("NOM_PROV");
    pk->Primary = pk->Unique = true;
    TTblIndex* byDay = gx.Indexes.Add();
    byDay->Name = name + QStringLiteral("_D");
    byDay->Key = QStringLiteral("DATA_D");
    man.SaveTblInfo(gx, false);
    TTblInfo ancd;
    ancd.Alias = QStringLiteral("G_X_ANCD");
    ancd.PhysicalName = name + QStringLiteral("_A");
    ancd.Database = QStringLiteral("BENCH");
    add(ancd, "ID", 0, 0, 11);
    add(ancd, "SIDE", 1, 1, 0);
    add(ancd, "ANAL_CODE", 1, 12, 0);
    add(ancd, "S_SUM", 0, 15, 0, 2);
    add(ancd, "S_SUM_V", 0, 15, 0, 2);
    TTblIndex* byId = ancd.Indexes.Add();
    byId->Name = name + QStringLiteral("_A_ID");
    byId->Key = QStringLiteral("ID");
    man.SaveTblInfo(ancd, false);
}

void DescribeForm(bool withConds)
{
    TTfMan& man = *GetTfMan();
    TTfInfo form;
    if (TTfItem* item = man.FindItem(QStringLiteral("G_X"))) form.Item = item;
    else form.Item = man.GetList().Add();
    form.TfAlias = form.TblAlias = QStringLiteral("G_X");
    form.Title = QStringLiteral("Журнал");
    for (const char* f : {"NOM_PROV", "NOM", "DATA_D", "V_DBT", "C_KRT", "S_SUM", "NOM_V"}) {
        TTfColumn& c = *form.Columns.Add();
        c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
    }
    if (withConds) {
        TCondItem& c = form.Conds.Add();
        c.FieldNames = QStringLiteral("DATA_D");
        c.Kind = cvkDate;
    }
    man.SaveInfo(form, true);
}

TTfWndForm* OpenJournal(int view)
{
    g_choice = view;
    TTfMan& man = *GetTfMan();
    TTfItem* item = man.FindItem(QStringLiteral("G_X"));
    if (!item || !man.ShowForm(nullptr, item, nullptr, false)) {
        BenchFail(QStringLiteral("the journal window did not open"));
        return nullptr;
    }
    auto* form = dynamic_cast<TTfWndForm*>(item->Window);
    if (!form) return nullptr;
    form->Grid().viewport()->repaint();
    BenchCheck(form->Table() && form->Table()->Active() && !form->Table()->IsEmpty(), QStringLiteral("the journal shows no rows"));
    return form;
}

// What a side left to be painted (the plain view's headers, the window's title) is painted in
// its own time, not in the other side's next repaint.
void PaintPending() { QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

// The journal window and the plain view each wholly in sight, so that each paints its whole
// screen (a view half outside the area paints only what shows).
void SideBySide(BenchMain& main, TTfWndForm& form, PlainMdiView& plain)
{
    QMdiSubWindow* journal = nullptr;
    for (QMdiSubWindow* sub : main.area.subWindowList())
        if (sub->isAncestorOf(&form)) journal = sub;
    if (!journal) {
        BenchFail(QStringLiteral("the journal window is not in the area"));
        return;
    }
    main.area.resize(journal->width() + plain.sub->width() + 20, std::max(journal->height(), plain.sub->height()) + 20);
    journal->move(0, 0);
    plain.sub->move(journal->width() + 10, 0);
    QApplication::processEvents();
    form.Grid().viewport()->repaint();
    plain.view->viewport()->repaint();
    PaintPending();
}

double Ratio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size(); ++i) r.push_back(a[i] / b[i]);
    return Median(r);
}

}  // namespace

int main(int argc, char** argv)
{
    static JournalPrompts prompts;
    SetPrompts(&prompts);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int ops = args.size() > 1 ? args[1].toInt() : 1000000;
    BenchDatabase b;
    UseBenchDictionary(b.dir.path());
    UseFormStore(b.dir.path());
    InstallGxJournalWindows();
    // The parameter database on its own file.
    Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=") + b.dir.path(), QStringLiteral("DATABASE NAME=cfg.db"), QStringLiteral("CREATE=TRUE")});
    TDatabase cfgDb;
    cfgDb.DatabaseName = cfgDb.AliasName = QStringLiteral("TRAMIN");
    cfgDb.Open();
    TConfigDB cfg;
    SetConfigDB(&cfg);
    if (!cfg.Load(false)) BenchFail(QStringLiteral("the parameter database: ") + cfg.LoadErrorText());
    TFakedPeriod period(0, QStringLiteral("202403"));
    MakeJournal(b, QStringLiteral("GXS"), ops / 10);
    MakeJournal(b, QStringLiteral("GXL"), ops);
    BenchMain main;
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    // Memory the window takes over a tenth and over the whole journal.
    long taken[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
        DescribeJournal(size == 0 ? QStringLiteral("GXS") : QStringLiteral("GXL"));
        DescribeForm(false);
        CloseAll(main);
        OpenJournal(0);  // the caches of the window, the fonts and the statements
        CloseAll(main);
        const long before = ResidentKb();
        OpenJournal(0);
        taken[size] = std::max(1L, ResidentKb() - before);
        CloseAll(main);
    }

    // First screen of the whole journal.
    std::vector<double> form, plain;
    OpenJournal(0);
    CloseAll(main);
    for (int i = 0; i < kPairs; ++i) {
        form.push_back(Seconds([&] { OpenJournal(0); }));
        CloseAll(main);
        plain.push_back(Seconds([&] { PlainMdiView v(main, b, QStringLiteral("SELECT * FROM GXL")); }));
    }
    std::printf("first screen of %d operations (%d lines), journal window / QTableView over QSqlQueryModel: median %.2f "
                "(target 1.5)\n",
                ops, ops * 3, Ratio(form, plain));
    BenchTarget(QStringLiteral("journal window's first screen / QTableView"), Ratio(form, plain), 1.5);

    // The day view's Ctrl+PgDn from its first day.
    TTfWndForm* day = OpenJournal(1);
    if (!day) return BenchExit();
    Corr_xoz::TGXCargo* cargo = Corr_xoz::GxCargo(*day->Com());
    if (!BenchCheck(cargo && cargo->DayMode, QStringLiteral("the day view has no day"))) return BenchExit();
    std::vector<double> move, keyed;
    PlainMdiView v(main, b, QStringLiteral("SELECT * FROM GXL WHERE DATA_D='2024-03-01' LIMIT 30"));
    SideBySide(main, *day, v);
    for (int i = 0; i < kPairs; ++i) {
        cargo->Day = TMDate(FromQDate(QDate(2024, 3, 1 + i)), false);
        move.push_back(Seconds([&] {
            MoveGxDay(*cargo, 1);
            day->Grid().viewport()->repaint();
            PaintPending();
        }));
        BenchCheck(cargo->Day == TMDate(FromQDate(QDate(2024, 3, 2 + i)), false), QStringLiteral("Ctrl+PgDn went elsewhere"));
        keyed.push_back(Seconds([&] {
            QSqlQuery q(b.db.Handle());
            q.exec(QStringLiteral("SELECT MIN(DATA_D) FROM GXL WHERE DATA_D>'2024-03-%1'").arg(1 + i, 2, 10, QLatin1Char('0')));
            q.next();
            v.Show(b, QStringLiteral("SELECT * FROM GXL WHERE DATA_D='%1' LIMIT 30").arg(q.value(0).toString()));
            PaintPending();
        }));
    }
    std::printf("day view Ctrl+PgDn / keyed MIN query with the day's first screen: median %.2f (target 2)\n",
                Ratio(move, keyed));
    BenchTarget(QStringLiteral("day view Ctrl+PgDn / keyed MIN query"), Ratio(move, keyed), 2);
    CloseAll(main);
    std::printf("resident memory the window takes, %d operations / %d: %.2f (target 1.2)\n", ops, ops / 10,
                double(taken[1]) / double(taken[0]));
    BenchTarget(QStringLiteral("journal window's memory, %1 operations / %2").arg(ops).arg(ops / 10),
                double(taken[1]) / double(taken[0]), 1.2);

    // One operation deleted from a window over a local copy of one day.
    DescribeForm(true);
    SetEditCondGroup([](TCondGroup& group, int, const QString&, const QString&, TXTable& table) {
        TCondItem& c = group.GetItem(0);
        c.FieldNames = QStringLiteral("DATA_D");
        c.Op = coEqual;
        c.Kind = cvkDate;
        c.Value1.SetValue(QDate(2024, 3, 20));
        c.BindFields(table);
        return true;
    });
    TTfWndForm* copy = OpenJournal(2);
    if (!copy || !BenchCheck(copy->Table()->FUseTempCargo, QStringLiteral("the filter view has no local copy")))
        return BenchExit();
    std::vector<double> removal, statements;
    PlainMdiView w(main, b, QStringLiteral("SELECT * FROM GXL WHERE DATA_D='2024-03-20' LIMIT 30"));
    SideBySide(main, *copy, w);
    for (int i = 0; i < kPairs; ++i) {
        TXTable& t = *copy->Table();
        t.First();
        for (int k = 0; k < 3 * (i + 1) && !t.Eof(); ++k) t.Next();
        const int nom = t.FieldByName(QStringLiteral("NOM")).AsInteger();
        PaintPending();  // the move to the operation is painted before the deletion is timed
        removal.push_back(Seconds([&] {
            Corr_xoz::DeleteOperation(GxJournalHandler(), *copy->Com());
            copy->Grid().viewport()->repaint();
            PaintPending();
        }));
        BenchCheck(!t.Locate(QStringLiteral("NOM"), Variant(nom)), QStringLiteral("the window still shows the operation"));
        // The same work by plain statements on another operation of the day.
        const int other = nom + 1000;
        statements.push_back(Seconds([&] {
            QSqlQuery q(b.db.Handle());
            q.exec(QStringLiteral("DELETE FROM GXL_A WHERE ID IN (SELECT NOM_PROV FROM GXL WHERE NOM=%1 AND DATA_D='2024-03-20')")
                       .arg(other));
            q.exec(QStringLiteral("DELETE FROM GXL WHERE NOM=%1 AND DATA_D='2024-03-20'").arg(other));
            w.Show(b, QStringLiteral("SELECT * FROM GXL WHERE DATA_D='2024-03-20' AND NOM>%1 ORDER BY NOM LIMIT 30").arg(other));
            PaintPending();
        }));
    }
    std::printf("one operation deleted from a window over a local copy and the window following / plain DELETE and a "
                "keyed re-read of one screen: median %.2f (target 3)\n",
                Ratio(removal, statements));
    BenchTarget(QStringLiteral("operation deleted over a local copy / plain DELETE and re-read"), Ratio(removal, statements), 3);
    SetEditCondGroup({});
    CloseAll(main);
    SetConfigDB(nullptr);
    return BenchExit();
}
