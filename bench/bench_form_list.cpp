// The lists of stored forms over 2,000 forms of each kind: painting every row of the screen
// list with 10 of its forms open in designers, set against painting it with none open; and
// 100 selection changes in the printed list (its forms spread over 20 table forms, whose bound
// lists the link button shows) set against 100 in the screen list. A row of a form open in a
// designer that is not drawn blue, or a row of a closed form that is, fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "platform/ui/application.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_list.h"
#include "screenforms/forms/wiz_designer_fixture.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_services.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kForms = 2000;
constexpr int kTableForms = 20;
constexpr int kDesigners = 10;
constexpr int kChanges = 100;
constexpr int kRounds = 5;

// The stores' audit rows go nowhere here: the bench has no parameter database.
class TQuietAudit final : public TblServices {
public:
    void LogMetaDataChange(const QString&) override {}
};

QString FormAlias(int i) { return QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')); }
QString TableFormAlias(int i) { return QStringLiteral("TF%1").arg(i, 2, 10, QLatin1Char('0')); }

bool MakeStore(const QString& path, const QString& kind)
{
    TConfigBase store;
    if (!store.Create(path)) return false;
    store.SetSign(1, kind);
    store.Close();
    return true;
}

// 2,000 forms of each kind; the printed ones over 20 table forms, each binding every tenth.
bool MakeForms(const QString& dir)
{
    if (!MakeStore(dir + QStringLiteral("/ADMIN.DAT"), QStringLiteral("ME")) ||
        !MakeStore(dir + QStringLiteral("/FORMS.DAT"), QStringLiteral("SC")) ||
        !MakeStore(dir + QStringLiteral("/TMPLS.DAT"), QStringLiteral("PR")) ||
        !MakeStore(dir + QStringLiteral("/TFMAN.DAT"), QStringLiteral("TF")))
        return false;
    GetTfMan()->StoreName = dir + QStringLiteral("/TFMAN.DAT");
    GetTfMan()->ListLoaded = false;
    for (int t = 0; t < kTableForms; ++t) {
        QStringList bound;
        for (int i = t; i < kForms; i += kTableForms * 10) bound << FormAlias(i);
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = TableFormAlias(t);
        info.TblAlias = QStringLiteral("CARDS");
        info.Title = QStringLiteral("Форма %1").arg(t);
        info.PrtForms = bound.join(u';');
        GetTfMan()->SaveInfo(info, false);
    }
    for (int i = 0; i < kForms; ++i) {
        TWMan::TItem screen;
        screen.Alias = FormAlias(i);
        screen.Caption = QStringLiteral("Экранная форма %1").arg(i);
        screen.TableAlias = QStringLiteral("CARDS");
        GetFWMan().SaveItem(3, screen, {});
        TPWMan::TPWItem printed;
        printed.Alias = FormAlias(i);
        printed.Caption = QStringLiteral("Печатная форма %1").arg(i);
        printed.TableAlias = QStringLiteral("CARDS");
        printed.TfAlias = TableFormAlias(i % kTableForms);
        GetPWMan().SaveItem(7, printed, {});
    }
    return true;
}

// Every row painted, a screenful at a time, into `page`.
void PaintAll(TFrmNew& list, QImage& page)
{
    QTreeWidget* view = list.FrmList;
    const int rows = view->topLevelItemCount();
    for (int row = 0; row < rows;) {
        view->scrollToItem(view->topLevelItem(row), QAbstractItemView::PositionAtTop);
        page.fill(Qt::white);
        QPainter painter(&page);
        view->viewport()->render(&painter);
        painter.end();
        const QModelIndex below = view->indexAt(QPoint(1, view->viewport()->height() - 1));
        row = below.isValid() ? std::max(row + 1, below.row()) : rows;
    }
}

// Whether the row, scrolled into view and painted, has pixels near blue.
bool DrawnBlue(TFrmNew& list, int row)
{
    QTreeWidget* view = list.FrmList;
    view->scrollToItem(view->topLevelItem(row));
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view->viewport()->render(&painter);
    painter.end();
    const QRect r = view->visualItemRect(view->topLevelItem(row)).intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80) return true;
        }
    return false;
}

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// 100 rows chosen across the list, each one away from the last.
void ChangeSelection(TFrmNew& list)
{
    for (int i = 0; i < kChanges; ++i) list.Select((i * 397 + 11) % kForms);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    BenchDatabase b;
    // The stores are the bench's folder's.
    SetStartDirectory(b.dir.path());
    ClearDatPathList();
    // An empty parameter table: the lists' DAT-file parameters keep their defaults.
    b.db.Execute(QStringLiteral("CREATE TABLE X_VALUE (XVALUE VARCHAR(250), XAR_OBOZ VARCHAR(20), DAT_BEG DATE, DAT_END DATE, "
                                "COD_OPER VARCHAR(20))"));
    GetConfigDB()->ValueDatabase = QStringLiteral("BENCH");
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TQuietAudit audit;
    TblServices* const previousServices = SetTblServices(&audit);
    SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
    if (!MakeForms(b.dir.path())) {
        BenchFail(QStringLiteral("the form stores"));
        return BenchExit();
    }

    TFrmNew screen(false, [](int, const TWizIO::TFormPath&) {});
    screen.resize(700, 600);
    screen.show();
    QApplication::processEvents();
    BenchCheck(int(screen.Entries().size()) == kForms, QStringLiteral("%1 screen forms listed").arg(screen.Entries().size()));
    QImage page(screen.FrmList->viewport()->size(), QImage::Format_RGB32);

    // Painting with no designer open, then with ten.
    PaintAll(screen, page);
    double closed = 1e9, open = 1e9;
    for (int r = 0; r < kRounds; ++r) closed = std::min(closed, Seconds([&] { PaintAll(screen, page); }));
    std::vector<std::unique_ptr<wiztest::Designer>> designers;
    std::vector<int> openRows;
    for (int d = 0; d < kDesigners; ++d) {
        const int row = 100 + d * 190;
        auto designer = std::make_unique<wiztest::Designer>(0, TWizForms::Screen);
        designer->surface->alias = designer->surface->storedAlias = screen.Entries()[size_t(row)].Alias;
        designer->surface->datFile = screen.Entries()[size_t(row)].DatFile;
        designers.push_back(std::move(designer));
        openRows.push_back(row);
    }
    screen.RescanDesigners();
    screen.Select(0);
    for (int r = 0; r < kRounds; ++r) open = std::min(open, Seconds([&] { PaintAll(screen, page); }));
    for (int row : openRows) {
        BenchCheck(screen.RowLook(row).Open, QStringLiteral("row %1 not seen open").arg(row));
        BenchCheck(DrawnBlue(screen, row), QStringLiteral("row %1 of an open form not drawn blue").arg(row));
        BenchCheck(!DrawnBlue(screen, row + 1), QStringLiteral("row %1 of a closed form drawn blue").arg(row + 1));
    }
    std::printf("painting %d rows: %.1f ms with %d designers open, %.1f ms with none\n", kForms, open * 1e3, kDesigners,
                closed * 1e3);
    BenchTarget(QStringLiteral("painting with 10 designers open / none open"), open / closed, 1.5);

    // Selection changes: the printed list (its link button over 20 table forms) and the screen list.
    TFrmNew printed(true, [](int, const TWizIO::TFormPath&) {}, [](int, const TWizIO::TFormPath&) {});
    printed.resize(700, 600);
    printed.show();
    QApplication::processEvents();
    BenchCheck(int(printed.Entries().size()) == kForms, QStringLiteral("%1 printed forms listed").arg(printed.Entries().size()));
    // The first round reads the 20 table forms' bindings; the best of the rounds is set against
    // the target.
    double printedTime = 1e9, screenTime = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        printed.Select(0);
        screen.Select(0);
        const double p = Seconds([&] { ChangeSelection(printed); });
        if (r == 0) BenchFigure(QStringLiteral("first 100 selection changes in the printed list, ms"), p * 1e3);
        printedTime = std::min(printedTime, p);
        screenTime = std::min(screenTime, Seconds([&] { ChangeSelection(screen); }));
    }
    // The link button of the last row chosen names its table form's binding.
    const int last = printed.Selected();
    const bool bound = last >= 0 && last % (kTableForms * 10) < kTableForms;
    BenchCheck(printed.LinkState() == (bound ? TFrmNew::lsUnlink : TFrmNew::lsLink),
               QStringLiteral("the link state of row %1: %2").arg(last).arg(printed.LinkState()));
    std::printf("%d selection changes: %.1f ms in the printed list, %.1f ms in the screen list\n", kChanges,
                printedTime * 1e3, screenTime * 1e3);
    BenchTarget(QStringLiteral("selection changes, printed list / screen list"), printedTime / screenTime, 2);
    designers.clear();
    SetMenuFileNameProvider({});
    SetTblServices(previousServices);
    SetCurrentUserKindProvider({});
    return BenchExit();
}
