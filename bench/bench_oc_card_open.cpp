// Opening the asset card's screen form for a card in the middle of 100,000 cards with ten
// movements each, in a fresh installation with the administrator logged on (the card's
// working copy filled by its script, its places, the stored form with its pages and grids);
// against reading the card's row and its movements with plain keyed SELECTs and building the
// same widgets by hand (as many edits, labels, pages and grids, the grids filled with the
// movements). Each side is timed until its modal window shows; the two sides take turns and
// the medians are compared: the form should open within 1.5 times of the plain side.

#include "bench_checks.h"
#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_card_form_open.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_register.h"
#include "platform/ui/application.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "queries/query_runners.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_refresh.h"
#include "tables/tbl_services.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/xtable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kCards = 100000;
constexpr int kMoves = 10;
constexpr int kCard = kCards / 2;
constexpr int kDefaultRounds = 15;  // BENCH_ROUNDS gives another count (for profiling)

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the card form holds, counted at its first opening: the plain side builds as many.
struct TWidgetCounts {
    int edits = 0, labels = 0, pages = 0, grids = 0, buttons = 0;
    int shownMoves = -1;  // rows of the first grid
    QString name;         // what the name edit shows
};

// The columns of a table, for the bulk copies; without its key when `withKey` is false.
QStringList Columns(QSqlDatabase& db, const QString& table, bool withKey)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList names;
    while (q.next())
        if (withKey || q.value(5).toInt() == 0) names << q.value(1).toString();
    return names;
}

bool Exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    BenchFail(sql.left(200) + QStringLiteral(": ") + q.lastError().text());
    return false;
}

// Counts the paints of the widgets of one window.
class TPaintWatch : public QObject {
public:
    QWidget* window = nullptr;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the first look the window is the modal one showing.
        QWidget* of = window ? window : QApplication::activeModalWidget();
        if (event->type() == QEvent::Paint && of && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == of)
            ++paints;
        return false;
    }
};

// Runs `open` (which shows a modal window and returns once it is closed) and answers how
// long it took until the window showed what it is to show: `ready` says it holds it, the
// window has been drawn, and a paint it had asked for by then has run (a window closed before
// it was ever drawn has not shown anything). `seen` looks at the window before it is closed; `painted` counts the
// openings whose time took in a paint. -1 when it never got ready.
double TimeUntilShown(const std::function<void()>& open, const std::function<bool(QWidget&)>& ready,
                      const std::function<void(QWidget&)>& seen, int* painted = nullptr)
{
    QElapsedTimer clock;
    double shownAt = -1, readyAt = -1;
    int paintsAtReady = 0;
    bool done = false;
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || done) return;
        watch.window = shown;
        const bool timedOut = clock.elapsed() > 10000;
        if (readyAt < 0 && !timedOut) {
            // Ready once it holds what it is to show and has been drawn at least once.
            if (!ready(*shown) || watch.paints == 0) return;
            // The next turn: what was asked to be painted by now has been painted.
            readyAt = double(clock.nsecsElapsed());
            paintsAtReady = watch.paints;
            return;
        }
        if (!timedOut) {
            const bool repainted = watch.paints > paintsAtReady;
            shownAt = repainted ? double(clock.nsecsElapsed()) : readyAt;
            if (repainted && painted) ++*painted;
        }
        done = true;
        poll.stop();
        seen(*shown);
        if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->done(2);
    });
    poll.start();
    clock.start();
    open();
    poll.stop();
    qApp->removeEventFilter(&watch);
    return shownAt;
}

// The card form holds its movements once the movements grid has opened; the form shows its
// first page, the movements grid on a page behind it.
bool MovesShown(QWidget& form)
{
    auto* moves = form.findChild<TMasGrid*>(QStringLiteral("gMoves"));
    return moves && moves->Table().Active() && form.isVisible();
}

void Count(QWidget& form, TWidgetCounts& counts)
{
    counts = TWidgetCounts();
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) {
        // The grids' own editors are no edits of the form.
        if (e->parentWidget() && qobject_cast<QAbstractItemView*>(e->parentWidget()->parentWidget())) continue;
        ++counts.edits;
        if (e->objectName() == QLatin1String("ePROD_NAME")) counts.name = e->text().trimmed();
    }
    counts.labels = int(form.findChildren<QLabel*>().size());
    for (QTabWidget* t : form.findChildren<QTabWidget*>()) counts.pages += t->count();
    for (TMasGrid* g : form.findChildren<TMasGrid*>()) {
        ++counts.grids;
        if (g->objectName() == QLatin1String("gMoves") && g->Table().Active()) counts.shownMoves = g->Table().RecordCount();
    }
    counts.buttons = int(form.findChildren<QPushButton*>().size());
}

// The plain side: the card's row and its movements by keyed SELECTs, and a window of the same
// widgets built by hand.
class TPlainCard {
public:
    explicit TPlainCard(QSqlDatabase& db) : card_(db), moves_(db)
    {
        card_.prepare(QStringLiteral("SELECT * FROM OC_NOM WHERE COD = ?"));
        moves_.prepare(QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = ? ORDER BY OPER_DATE"));
    }
    void Open(const TWidgetCounts& counts, TWidgetCounts& shown)
    {
        card_.bindValue(0, kCard);
        if (!card_.exec() || !card_.next()) return BenchFail(QStringLiteral("the plain card row"));
        const QSqlRecord row = card_.record();
        // A statement left running on the program's connection would keep the card form from
        // dropping its working copy.
        card_.finish();
        moves_.bindValue(0, kCard);
        if (!moves_.exec()) return BenchFail(QStringLiteral("the plain movements"));
        QStandardItemModel model;
        int rows = 0;
        while (moves_.next()) {
            const QSqlRecord m = moves_.record();
            model.setColumnCount(m.count());
            for (int c = 0; c < m.count(); ++c) model.setItem(rows, c, new QStandardItem(m.value(c).toString()));
            ++rows;
        }
        moves_.finish();
        QDialog dialog;
        dialog.resize(760, 560);
        auto* layout = new QVBoxLayout(&dialog);
        auto* tabs = new QTabWidget(&dialog);
        layout->addWidget(tabs);
        std::vector<QGridLayout*> pages;
        for (int p = 0; p < std::max(counts.pages, 1); ++p) {
            auto* page = new QWidget;
            pages.push_back(new QGridLayout(page));
            tabs->addTab(page, QStringLiteral("Страница %1").arg(p + 1));
        }
        for (int i = 0; i < counts.labels; ++i) {
            QGridLayout* page = pages[size_t(i) % pages.size()];
            page->addWidget(new QLabel(row.fieldName(i % row.count())), i / int(pages.size()), 0);
        }
        for (int i = 0; i < counts.edits; ++i) {
            QGridLayout* page = pages[size_t(i) % pages.size()];
            auto* edit = new QLineEdit(row.value(i % row.count()).toString());
            if (row.fieldName(i % row.count()).compare(QStringLiteral("PROD_NAME"), Qt::CaseInsensitive) == 0)
                edit->setObjectName(QStringLiteral("ePROD_NAME"));
            page->addWidget(edit, i / int(pages.size()), 1);
        }
        for (int g = 0; g < counts.grids; ++g) {
            auto* view = new QTableView;
            view->setModel(&model);
            pages[size_t(g) % pages.size()]->addWidget(view, 100 + g, 0, 1, 2);
        }
        for (int b = 0; b < counts.buttons; ++b) layout->addWidget(new QPushButton(QStringLiteral("Кнопка")));
        // The first page shows first, as the card's does.
        tabs->setCurrentIndex(0);
        shown.shownMoves = rows;
        if (auto* e = dialog.findChild<QLineEdit*>(QStringLiteral("ePROD_NAME"))) shown.name = e->text().trimmed();
        dialog.exec();
    }

private:
    QSqlQuery card_, moves_;
};

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QTemporaryDir dir, registry;
    QDir::setCurrent(dir.path());
    SetStartDirectory(dir.path());
    SetRegistryFolder(registry.path());
    ClearDatPathList();
    SetProgramVersionText(QStringLiteral("10.85"));
    TAdmUser adm;
    TConfigDB params;
    SetAdmUser(&adm);
    SetConfigDB(&params);
    Session().SetInstallationDir(dir.path());
    InstallExtendedTables();
    InstallTblStruErrForm();
    InstallMenuForms();
    SetTblAdminAnswers({});
    if (BuildDefaultInstallation(dir.path(), {}, true) != TInstallResult::Built) {
        BenchFail(QStringLiteral("the installation"));
        return BenchExit();
    }
    InstallProgramServices();
    TfAutoRefresh()->IntervalRead = false;
    auto form = std::make_unique<TMainForm>();
    SetRegUserDialog([](TRegUserArgs& a) {
        a.Name = QStringLiteral("ADMIN");
        a.Password = QStringLiteral("Secret123!");
    });
    SetPasswUserDialog([](TPasswUserArgs& a) {
        a.NewPassword = QStringLiteral("Secret123!");
        return true;
    });
    auto logon = std::make_unique<TUserReg>(form.get());
    logon->SetDataFile(QStringLiteral("ADMIN"));
    logon->SCodReg = QStringLiteral("osn");
    logon->PathFile = QStringLiteral("FILES.INI");
    logon->OnAfterReg = [&] { form->AfterLogon(); };
    logon->Loaded();
    form->removeEventFilter(logon.get());
    GetAdmUser().StartUp();
    TDatabase* db = Session().FindDatabase(QStringLiteral("TRAMIN"));
    if (!BenchCheck(db && OCCardFormState(), QStringLiteral("the logon"))) return BenchExit();

    // 100,000 cards made from the sample's card 4, ten movements each from one of its
    // movements, the card's code and dates spread.
    {
        QSqlDatabase& h = db->Handle();
        const QStringList cards = Columns(h, QStringLiteral("OC_NOM"), true);
        const QStringList moves = Columns(h, QStringLiteral("OC_MOVE"), true);
        QSqlQuery top(h);
        top.exec(QStringLiteral("SELECT MAX(ID) FROM OC_MOVE"));
        const qint64 firstId = top.next() ? top.value(0).toLongLong() + 1 : 1;
        QStringList cardSelect, moveColumns, moveSelect;
        for (const QString& c : cards)
            cardSelect << (c == QLatin1String("COD")   ? QStringLiteral("X")
                           : c == QLatin1String("INW") ? QStringLiteral("printf('%08d', X)")
                                                       : QStringLiteral("n.") + c);
        for (const QString& c : moves) {
            moveColumns << c;
            moveSelect << (c == QLatin1String("COD") ? QStringLiteral("C.X") : QStringLiteral("m.") + c);
        }
        Exec(h, QStringLiteral("BEGIN"));
        Exec(h, QStringLiteral("DELETE FROM OC_MOVE WHERE COD <> 4"));
        Exec(h, QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1000 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                               "INSERT INTO OC_NOM (%2) SELECT %3 FROM C, OC_NOM n WHERE n.COD = 4")
                    .arg(kCards + 999)
                    .arg(cards.join(u','), cardSelect.join(u',')));
        for (int k = 0; k < kMoves; ++k) {
            // The program numbers the movements itself.
            moveSelect.replaceInStrings(QRegularExpression(QStringLiteral("^m\\.ID$|^C\\.X \\* .*$")),
                                        QStringLiteral("C.X * %1 + %2").arg(kMoves).arg(firstId + k - 1000LL * kMoves));
            Exec(h, QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1000 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                   "INSERT INTO OC_MOVE (%2) SELECT %3 FROM C, (SELECT * FROM OC_MOVE WHERE COD = 4 LIMIT 1) m")
                        .arg(kCards + 999)
                        .arg(moveColumns.join(u','), moveSelect.join(u',')));
        }
        Exec(h, QStringLiteral("COMMIT"));
        Exec(h, QStringLiteral("ANALYZE"));
    }
    const int card = kCard + 999;
    std::unique_ptr<TQuery> count =
        OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE COD = %1").arg(card));
    if (!BenchCheck(count->Fields()[0].AsInteger() == kMoves, QStringLiteral("ten movements of the card"))) return BenchExit();

    TXTable reg;
    reg.SetTblAlias(QStringLiteral("OC_NOM"));
    reg.Open();
    TTfCom com;
    com.Table = &reg;
    if (!BenchCheck(reg.Locate(QStringLiteral("COD"), Variant(card)), QStringLiteral("the card in the register"))) return BenchExit();
    TPlainCard plain(db->Handle());

    TWidgetCounts counts, formShown, plainShown;
    int formPainted = 0, plainPainted = 0;
    auto openForm = [&] {
        return TimeUntilShown([&] { OpenCardScreenForm(*OCCardFormState(), reg, com); }, MovesShown,
                              [&](QWidget& w) { Count(w, formShown); }, &formPainted);
    };
    // Warms both sides and counts the form's widgets; a form that never gets ready ends the
    // run here rather than after every round's wait.
    if (!BenchCheck(openForm() > 0, QStringLiteral("the card form showed its movements"))) return BenchExit();
    counts = formShown;
    if (!BenchCheck(counts.edits > 10 && counts.pages > 1, QStringLiteral("the card form's widgets"))) return BenchExit();
    auto openPlain = [&] {
        return TimeUntilShown([&] { plain.Open(counts, plainShown); }, [](QWidget&) { return true; }, [](QWidget&) {},
                              &plainPainted);
    };
    openPlain();
    const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : kDefaultRounds;
    std::vector<double> ours, hand, ratios;
    formPainted = plainPainted = 0;
    for (int r = 0; r < kRounds; ++r) {
        ours.push_back(openForm());
        hand.push_back(openPlain());
        ratios.push_back(ours.back() / hand.back());
    }
    auto copiesLeft = [&] {
        QSqlQuery left(db->Handle());
        left.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'ZZX%'"));
        return left.next() ? left.value(0).toInt() : -1;
    };
    // Every form took over the working copy the one before kept, and the connection drops it.
    BenchSame(copiesLeft(), 1, QStringLiteral("working copies kept in the database"));
    TXTable::DropKeptTempCopies(*db);
    BenchSame(copiesLeft(), 0, QStringLiteral("working copies left in the database"));
    BenchSame(formShown.name, plainShown.name, QStringLiteral("the card's name shown"));
    BenchCheck(std::all_of(ours.begin(), ours.end(), [](double t) { return t > 0; }), QStringLiteral("every card form showed"));
    BenchSame(formShown.shownMoves, plainShown.shownMoves, QStringLiteral("the card's movements shown"));
    std::printf("card form: %d edits, %d labels, %d pages, %d grids, %d buttons; %d movements\n", counts.edits,
                counts.labels, counts.pages, counts.grids, counts.buttons, plainShown.shownMoves);
    std::printf("openings whose time took in a paint of the window: card form %d, plain %d of %d\n", formPainted,
                plainPainted, kRounds);
    std::printf("opening the card (median of %d): card form %.2f ms, plain SELECTs and widgets %.2f ms, ratio %.2f "
                "(median of the rounds' ratios %.2f; limit 1.2)\n",
                kRounds, Median(ours) / 1e6, Median(hand) / 1e6, Median(ours) / Median(hand), Median(ratios));
    BenchTarget(QStringLiteral("asset card form opening / plain SELECTs and widgets"), Median(ratios), 1.2);
    reg.Close();
    logon.reset();
    form.reset();
    return BenchExit();
}
