// Two programs on one SQLite installation, one of them opening and cancelling a file dialog
// between their writes: every row of both is kept. SQLite's locks are record locks of the
// process, lost when the process closes any other descriptor of the database's files; a dialog
// that read them to tell their types let the other program take the database for its own and
// remove its log, and the first went on writing into a deleted file.

#include "common/forms/qt_prompts.h"
#include "common/forms/qt_translation.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void OpenInstallationDatabase(TDatabase& db, const QString& folder)
{
    db.DatabaseName = QStringLiteral("TRAMIN");
    db.DriverName = QStringLiteral("STANDARD");
    db.Params = {QStringLiteral("PATH=") + folder, QStringLiteral("DATABASE NAME=tramin.db"), QStringLiteral("CREATE=TRUE"),
                 QStringLiteral("BUSY TIMEOUT=20000")};
    db.Open();
}

// The other program: opens the installation's database, adds its row and ends.
void RunOtherProgram(const QString& folder, const QString& row)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRAMIN_DIALOG_DB_FOLDER"), folder);
    env.insert(QStringLiteral("TRAMIN_DIALOG_DB_ROW"), row);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OtherProgram.DISABLED_AddsItsRow"), QStringLiteral("--gtest_also_run_disabled_tests")});
    EXPECT_TRUE(ChildPassed(child, FinishChild(child, 60000)));
}

QStringList Rows(TDatabase& db)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = QStringList{QStringLiteral("SELECT WHO FROM RATES ORDER BY WHO")};
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) rows << q.Fields()[0].AsString().trimmed();
    return rows;
}

// What the dialog showed: the folder it started in and the names it listed in the
// installation folder once the user went there.
struct TDialogSeen {
    QString startFolder;
    QStringList listed;
    bool drawn = false;
};

// Walks the dialog shown now: notes where it started, goes to `folder`, waits for its files to
// be listed, draws it (the view asks every shown row for its icon and type) and cancels it.
void WalkDialog(const QString& folder, TDialogSeen& seen)
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        QTimer::singleShot(20, [folder, &seen] { WalkDialog(folder, seen); });
        return;
    }
    seen.startFolder = dialog->directory().absolutePath();
    dialog->setDirectory(folder);
    // Every file, as the user asks for it in the list of types.
    dialog->selectNameFilter(dialog->nameFilters().last());
    QElapsedTimer waited;
    waited.start();
    QAbstractItemModel* model = dialog->proxyModel();
    const auto listed = [&] {
        QStringList names;
        auto* proxy = dialog->proxyModel();
        auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
        if (!files) return names;
        const QModelIndex root = proxy->mapFromSource(files->index(folder));
        for (int i = 0; i < proxy->rowCount(root); ++i) names << proxy->index(i, 0, root).data().toString();
        return names;
    };
    while (waited.elapsed() < 5000 && !listed().contains(QStringLiteral("earlier.pdf"))) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    seen.listed = listed();
    seen.drawn = model != nullptr && !dialog->grab().isNull();
    // The types are told as the rows are drawn; give the file model's thread its time.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    dialog->grab();
    dialog->reject();
}

}  // namespace

TEST(FileDialogDatabase, TwoProgramsKeepEveryRowWithAFileDialogOpenedAndCancelledBetween)
{
    TempFolder dir;
    InstallQtRussianTranslation();
    const QString previousFolder = QDir::currentPath();
    const QString previousInstallation = Session().InstallationDir();
    // The program runs in its installation folder, as scripts/run starts it.
    QDir::setCurrent(dir.Path());
    Session().SetInstallationDir(dir.Path());
    {
        QFile earlier(dir.File(QStringLiteral("earlier.pdf")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("%PDF-1.4\n");
    }
    TDatabase db;
    OpenInstallationDatabase(db, dir.Path());
    db.Execute(QStringLiteral("CREATE TABLE RATES (WHO VARCHAR(10))"));
    db.Execute(QStringLiteral("INSERT INTO RATES (WHO) VALUES ('A1')"));

    // The PDF file's save dialog, as printing a report to a file asks for it, then cancelled.
    TDialogSeen seen;
    QTimer::singleShot(0, [&] { WalkDialog(dir.Path(), seen); });
    TQtPrompts prompts;
    TOpenFileArgs args;
    args.Title = QStringLiteral("PDF-файл");
    args.Filter = QStringLiteral("PDF-файлы (*.pdf)|*.pdf|Все файлы|*");
    args.DefaultExt = QStringLiteral("pdf");
    args.FileName = QStringLiteral("report.pdf");
    args.Save = true;
    EXPECT_TRUE(prompts.OpenFileName(args).isEmpty());
    EXPECT_TRUE(seen.drawn);
    EXPECT_NE(QDir(seen.startFolder).canonicalPath().toStdString(), QDir(dir.Path()).canonicalPath().toStdString());
    EXPECT_TRUE(seen.listed.contains(QStringLiteral("earlier.pdf"))) << seen.listed.join(u' ').toStdString();
    for (const QString& name : seen.listed) EXPECT_FALSE(name.startsWith(QStringLiteral("tramin.db"))) << name.toStdString();

    // The other program comes and goes: this one still has the database, log and all.
    RunOtherProgram(dir.Path(), QStringLiteral("B1"));
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("tramin.db-wal"))));
    RunOtherProgram(dir.Path(), QStringLiteral("C1"));
    db.Execute(QStringLiteral("INSERT INTO RATES (WHO) VALUES ('A2')"));
    EXPECT_EQ(Rows(db), (QStringList{"A1", "A2", "B1", "C1"}));
    db.Close();
    RunOtherProgram(dir.Path(), QStringLiteral("D1"));
    OpenInstallationDatabase(db, dir.Path());
    EXPECT_EQ(Rows(db), (QStringList{"A1", "A2", "B1", "C1", "D1"}));
    db.Close();
    QDir::setCurrent(previousFolder);
    Session().SetInstallationDir(previousInstallation);
}

// The other program of the test above.
TEST(OtherProgram, DISABLED_AddsItsRow)
{
    const QString folder = qEnvironmentVariable("TRAMIN_DIALOG_DB_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by FileDialogDatabase";
    TDatabase db;
    OpenInstallationDatabase(db, folder);
    TParams params;
    params.CreateParam(ftString, QStringLiteral("WHO"), ptInput).SetAsString(qEnvironmentVariable("TRAMIN_DIALOG_DB_ROW"));
    db.Execute(QStringLiteral("INSERT INTO RATES (WHO) VALUES (:WHO)"), &params);
    db.Close();
}
