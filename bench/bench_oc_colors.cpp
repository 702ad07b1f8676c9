// Drawing 100,000 OC_MOVE rows of 2,000 cards (one row in five with CONS 2) cell by cell into
// an image through the colour providers of the asset grids, against drawing the same cells
// of the same walk without them. Both walks read every row; the providers' side must have
// coloured the sum cells and the conserved rows it should. Prints the median ratio (target:
// within 1.3 times).
//
//   bench_oc_colors [rows]   100000 unless given

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "fixedassets/oc_colors.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "tableforms/forms/db_colors.h"
#include "tables/xtable.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCards = 2000;
constexpr int kPairs = 3;
const char* const kColumns[] = {"COD", "ID", "OPER_TYPE", "CONS", "CTOIM", "E_CTOIM", "CTOIV", "S_IZNOC"};

void MakeMoves(BenchDatabase& b, int rows)
{
    b.db.Execute(QStringLiteral("CREATE TABLE OC_MOVE (ID INTEGER NOT NULL PRIMARY KEY, COD INTEGER, OPER_DATE DATE, "
                                "OPER_TYPE VARCHAR(10), CONS INTEGER, CTOIM DOUBLE PRECISION, E_CTOIM DOUBLE PRECISION, "
                                "CTOIV DOUBLE PRECISION, S_IZNOC DOUBLE PRECISION)"));
    b.db.Execute(QStringLiteral("CREATE INDEX OC_MOVE_COD ON OC_MOVE (COD, OPER_DATE, ID)"));
    b.db.StartTransaction();
    QSqlQuery q(b.db.Handle());
    q.prepare(QStringLiteral("INSERT INTO OC_MOVE VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, i % kCards);
        q.bindValue(2, QDate(2020, 1, 1).addDays(i / kCards));
        q.bindValue(3, QStringLiteral("ПЕРЕМ"));
        q.bindValue(4, i % 5 == 0 ? 2 : (i % 7 == 0 ? 1 : 0));
        q.bindValue(5, i * 1.5);
        q.bindValue(6, i * 1.25);
        q.bindValue(7, -i * 0.5);
        q.bindValue(8, i * 0.1);
        q.exec();
    }
    b.db.Commit();
    DescribeBenchTable(QStringLiteral("OC_MOVE"),
                       {{"ID", 0, 0, 11}, {"COD", 0, 0, 11}, {"OPER_DATE", 2, 0, 0}, {"OPER_TYPE", 1, 10, 0},
                        {"CONS", 0, 0, 11}, {"CTOIM", 0, 0, 2}, {"E_CTOIM", 0, 0, 2}, {"CTOIV", 0, 0, 2},
                        {"S_IZNOC", 0, 0, 2}});
}

// Draws every cell of every row; counts the cells drawn in a colour of the settings.
double Draw(TXTable& table, const TDBColors& colors, QPainter& painter, qint64& coloured)
{
    std::vector<TField*> fields;
    for (const char* c : kColumns) fields.push_back(&table.FieldByName(QLatin1String(c)));
    coloured = 0;
    return BenchSeconds([&] {
        int y = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            int x = 0;
            for (TField* f : fields) {
                TCellColors cell{Qt::white, Qt::black};
                colors.ColourCell(cell, *f, &table);
                if (cell.Brush != QColor(Qt::white) || (cell.Font != QColor(Qt::black) && cell.Font != QColor(Qt::red)))
                    ++coloured;
                TDBColors::PaintCell(painter, QRect(x, y, 60, 18), f->DisplayText(), Qt::AlignRight, cell);
                x += 60;
            }
            y = (y + 18) % 720;
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(kCards, atoi(argv[1])) : 100000;
    BenchDatabase b;
    UseBenchDictionary(b.dir.path());
    MakeMoves(b, rows);

    // The colours the settings hold: roubles, currency and conserved rows.
    SetOCColorTexts({QStringLiteral("  16777158"), QStringLiteral("  11927551"), QStringLiteral("   8388608"), QString(),
                     QString()});
    if (!BenchCheck(OCColors().Has(TOCColor::Rouble) && OCColors().Has(TOCColor::Conserved),
                    QStringLiteral("the colours are read from the settings")))
        return BenchExit();

    TXTable table;
    table.SetTblAlias(QStringLiteral("OC_MOVE"));
    table.Open();
    TDBColors plain;
    TDBColors providers;
    providers.BackgroundHook = [](TField& field, QColor& color) {
        quint32 c = 0;
        if (OCSumColumnColor(field, c)) color = ColorFromStored(c);
    };
    providers.FontHook = [](TField& field, QColor& color) {
        quint32 c = 0;
        if (OCRowStateColor(field, c)) color = ColorFromStored(c);
    };
    QImage image(60 * 8, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    qint64 plainColoured = 0, colouredCells = 0;
    Draw(table, plain, painter, plainColoured);  // warms both sides
    Draw(table, providers, painter, colouredCells);
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        ForgetOCConservation(&table);
        const double p = Draw(table, plain, painter, plainColoured);
        const double h = Draw(table, providers, painter, colouredCells);
        ratios.push_back(h / p);
    }
    painter.end();
    std::sort(ratios.begin(), ratios.end());
    BenchSame(double(plainColoured), 0, QStringLiteral("cells coloured without the providers"));
    // Three rouble and one currency column in every row are coloured.
    BenchCheck(colouredCells >= qint64(rows) * 4, QStringLiteral("the sum cells are coloured"));
    std::printf("%d OC_MOVE rows of %d cards, 8 cells each, providers / plain: median %.2f (lowest %.2f, "
                "highest %.2f; target 1.3); %lld cells coloured\n",
                rows, kCards, ratios[ratios.size() / 2], ratios.front(), ratios.back(), colouredCells);
    BenchTarget(QStringLiteral("OC_MOVE cells coloured by the providers / plain"), ratios[ratios.size() / 2], 1.3);
    return BenchExit();
}
