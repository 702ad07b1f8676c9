#pragma once
// What the benchmarks of table-form windows share: the timing of one step, the median of
// runs, an MDI main window, the table-form store of the benchmark's folder with the windows'
// openers installed, and the closing of every window.

#include "bench_checks.h"
#include "bench_database.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <vector>

// A SQLite table of `rows` rows whose NAIM runs through three-letter codes in the order of ID,
// so that "NAA" starts halfway: what the quick-search benchmarks look up.
inline void MakeCodedRows(TDatabase& db, const QString& name, int rows)
{
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(40), SUMMA DOUBLE)").arg(name));
    db.StartTransaction();
    QSqlQuery q(db.Handle());
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(name));
    for (int i = 0; i < rows; ++i) {
        const qint64 code = qint64(i) * 17576 / rows;
        const QString letters = QString(QChar(u'A' + int(code / 676))) + QChar(u'A' + int(code / 26 % 26)) +
                                QChar(u'A' + int(code % 26));
        q.bindValue(0, i + 1);
        q.bindValue(1, letters + QStringLiteral(" объект %1").arg(i + 1));
        q.bindValue(2, i * 1.5);
        q.exec();
    }
    db.Commit();
}

inline double Seconds(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class BenchMain final : public TMainWindowIface {
public:
    BenchMain()
    {
        SetMainWindow(this);
        area.resize(900, 600);
        area.show();
    }
    ~BenchMain() override { SetMainWindow(nullptr); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;
};

// The plain view of a query in an MDI child, its first screen painted: what a table-form
// window is measured against.
struct PlainMdiView {
    QSqlQueryModel model;
    QTableView* view = new QTableView;
    QPointer<QMdiSubWindow> sub;
    PlainMdiView(BenchMain& main, BenchDatabase& b, const QString& sql) : PlainMdiView(main, b.db, sql) {}
    PlainMdiView(BenchMain& main, TDatabase& db, const QString& sql)
    {
        model.setQuery(sql, db.Handle());
        view->setModel(&model);
        sub = main.area.addSubWindow(view);
        sub->resize(640, 400);
        sub->show();
        view->viewport()->repaint();
        BenchCheck(model.rowCount() > 0, QStringLiteral("the plain view shows no rows"));
    }
    void Show(BenchDatabase& b, const QString& sql) { Show(b.db, sql); }
    void Show(TDatabase& db, const QString& sql)
    {
        model.setQuery(sql, db.Handle());
        view->viewport()->repaint();
    }
    QString FirstName() const { return model.data(model.index(0, 1)).toString(); }
    ~PlainMdiView() { delete sub.data(); }
};

// A new table-form store in the folder, the administrator's rights and the windows' openers.
inline void UseFormStore(const QString& folder)
{
    const QString store = QDir(folder).filePath(QStringLiteral("TFMAN.DAT"));
    TConfigBase base;
    base.Create(store);
    base.SetSign(2, QStringLiteral("TF"));
    base.Close();
    GetTfMan()->StoreName = store;
    GetTfMan()->ListLoaded = false;
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    SetTfMenuAccessProvider([](const QString&) { return 2; });
    InstallTfWindows();
}

inline void CloseAll(BenchMain& main)
{
    for (QMdiSubWindow* sub : main.area.subWindowList()) {
        sub->close();
        delete sub;
    }
    QApplication::processEvents();
}
