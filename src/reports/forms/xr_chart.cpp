/*
 * Lets the user pick report columns for the X axis and for the series, then draws them as a line
 * chart in a modal window. The column boxes are filled in column order, so a position in a box is
 * also the column's index in the report. The series list and a vector of column indexes run side
 * by side: the add, delete and clear helpers change both together, and the chart is built from the
 * vector. Refused input is thrown as an Exception and shown in a message box by Guarded, which
 * leaves the settings dialog open. Building the chart walks the report's own rows, so the report's
 * position is saved before and put back after.
 */
#include "reports/forms/xr_chart.h"

#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "reports/forms/xr_print_messages.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Limits only the labels on the X axis; the points of all rows are still drawn.
constexpr int kMaxLabels = 50;

// Falls back from the description to the caption, then to a prefix with the zero-based index. The
// result is never empty, so BtnOKClick can take an empty box text to mean that nothing is
// selected.
QString ColumnEntry(const TXRColumns& columns, int i)
{
    const TXRColumn* c = columns.Items(i);
    if (c && c->Item) {
        if (!c->Item->Description.isEmpty()) return c->Item->Description;
        if (!c->Item->CaptionText.isEmpty()) return c->Item->CaptionText;
    }
    return T(XRChartText::ColumnPrefix) + QString::number(i);
}

}  // namespace

// Drops white space, including no-break spaces between digit groups, and turns commas into points:
// "1 234,5" is read as 1234.5. Text that is no number, such as "1.234,5" with its two points after
// the change, gives 0, and so do infinities and NaN, which would spoil the axis range.
double ParseChartNumber(const QString& text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace()) continue;
        t += c == u',' ? QChar(u'.') : c;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void CheckSeriesColumn(const TXRColumns& columns, const QComboBox& columnBox)
{
    const int i = columnBox.currentIndex();
    // The index is -1 while nothing is selected in the box.
    if (i < 0 || i >= columns.Count()) throw Exception(T(XRChartText::NoColumn));
    if (columns.Items(i)->ValueType != 0) throw Exception(T(XRChartText::NotNumeric));
}

void AddSeries(const TXRColumns& columns, QListWidget& list, const QComboBox& columnBox, std::vector<int>& indexes)
{
    // Checked first, so a refused column leaves both the list and the indexes untouched.
    CheckSeriesColumn(columns, columnBox);
    // Constructed with the list as parent, the item appends itself at the end, matching the
    // push_back below. The same column may be added more than once.
    auto* item = new QListWidgetItem(columnBox.currentText(), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    indexes.push_back(columnBox.currentIndex());
}

void DeleteSeries(QListWidget& list, std::vector<int>& indexes)
{
    const int row = list.currentRow();
    if (row < 0) throw Exception(T(XRChartText::NoSeries));
    // takeItem gives up the list's ownership of the item, so it has to be deleted here.
    delete list.takeItem(row);
    // Erasing at the same position keeps later rows matched to their columns: with {2, 5, 7},
    // deleting row 1 leaves {2, 7}. A list restored from the report's settings may have more lines
    // than indexes, hence the size test.
    if (size_t(row) < indexes.size()) indexes.erase(indexes.begin() + row);
}

void ClearSeries(QListWidget& list, std::vector<int>& indexes)
{
    list.clear();
    indexes.clear();
}

TDiagram::TDiagram(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TDiagram"));
    setWindowTitle(T(XRChartText::Diagram));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view takes ownership of the chart, so both go with the dialog.
    view_ = new QChartView(new QChart, this);
    view_->setObjectName(QStringLiteral("ChartFX1"));
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_);
    resize(714, 530);
    view_->setFocus();
}

QChart* TDiagram::Chart() const { return view_->chart(); }

TSettingsChart::TSettingsChart(QWidget* owner, TXReport& report) : QDialog(owner), report_(report)
{
    setObjectName(QStringLiteral("TSettingsChart"));
    setWindowTitle(T(XRChartText::Caption));
    auto* main = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    main->addWidget(tabs);

    auto* axes = new QWidget(tabs);
    axes->setObjectName(QStringLiteral("AxesPage"));
    auto* al = new QVBoxLayout(axes);
    // ordinat_ selects the column for the X axis labels, abscis_ the column whose values become a
    // series.
    ordinat_ = new QComboBox(axes);
    ordinat_->setObjectName(QStringLiteral("gcbOrdinat"));
    abscis_ = new QComboBox(axes);
    abscis_->setObjectName(QStringLiteral("gcbAbscis"));
    al->addWidget(new QLabel(T(XRChartText::XColumn), axes));
    al->addWidget(ordinat_);
    al->addWidget(new QLabel(T(XRChartText::YColumn), axes));
    al->addWidget(abscis_);
    al->addWidget(new QLabel(T(XRChartText::SeriesList), axes));
    auto* row = new QHBoxLayout;
    series_ = new QListWidget(axes);
    series_->setObjectName(QStringLiteral("ListSeries"));
    row->addWidget(series_, 1);
    auto* manage = new QGroupBox(T(XRChartText::SeriesGroup), axes);
    auto* ml = new QVBoxLayout(manage);
    auto tool = [&](const char* name, const char16_t* hint, const char* glyph) {
        auto* b = new QToolButton(manage);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(T(hint));
        b->setText(QString::fromUtf8(glyph));
        b->setMinimumWidth(40);
        ml->addWidget(b);
        return b;
    };
    auto* add = tool("sbAddSeries", XRChartText::AddSeries, "+");
    auto* del = tool("sbDelSeries", XRChartText::DelSeries, "−");
    auto* clear = tool("sbClearSeries", XRChartText::ClearSeries, "×");
    ml->addStretch(1);
    row->addWidget(manage);
    al->addLayout(row);
    tabs->addTab(axes, T(XRChartText::AxesPage));

    auto* titles = new QWidget(tabs);
    titles->setObjectName(QStringLiteral("TitlesPage"));
    auto* tl = new QFormLayout(titles);
    auto edit = [&](const char* name, const char16_t* label) {
        auto* e = new QLineEdit(titles);
        e->setObjectName(QString::fromLatin1(name));
        tl->addRow(T(label), e);
        return e;
    };
    caption_ = edit("geCaption", XRChartText::ChartCaption);
    bottom_ = edit("geBottom", XRChartText::ChartBottom);
    left_ = edit("geLeft", XRChartText::ChartLeft);
    right_ = edit("geRight", XRChartText::ChartRight);
    tabs->addTab(titles, T(XRChartText::TitlesPage));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(T(XRChartText::Ok), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(T(XRChartText::Cancel), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* help = new QPushButton(T(XRChartText::Help), this);
    help->setObjectName(QStringLiteral("BtnHelp"));
    for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
    main->addLayout(buttons);

    // The actions that can throw go through Guarded, because an exception must not leave a slot
    // into Qt's event loop.
    connect(add, &QToolButton::clicked, this, [this] { Guarded(&TSettingsChart::AddClick); });
    connect(del, &QToolButton::clicked, this, [this] { Guarded(&TSettingsChart::DelClick); });
    connect(clear, &QToolButton::clicked, this, [this] { Guarded(&TSettingsChart::ClearClick); });
    connect(ok, &QPushButton::clicked, this, [this] { Guarded(&TSettingsChart::BtnOKClick); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { ShowHelp(XRPrintDlgText::HelpChart, QString::fromUtf16(XRPrintDlgText::HelpFile)); });

    // Titles and series come from the report's settings, if it has any; restored series all start
    // checked. The column boxes wait for the first show, in FormActivate.
    if (const TXRInfo* info = report.Info.get()) {
        caption_->setText(info->ChartCaption);
        bottom_->setText(info->ChartBottom);
        left_->setText(info->ChartLeft);
        right_->setText(info->ChartRight);
        for (const QString& line : info->ChartSeries) {
            auto* item = new QListWidgetItem(line, series_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        indexes_.assign(info->ChartSeriesColumns.begin(), info->ChartSeriesColumns.end());
    }
    resize(460, 380);
}

void TSettingsChart::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TSettingsChart::FormActivate()
{
    // Runs on each show but fills the boxes once; otherwise a second show would double the entries
    // and reset the user's choice.
    if (filled_) return;
    filled_ = true;
    const TXRColumns& columns = *report_.Columns;
    for (int i = 0; i < columns.Count(); ++i) {
        ordinat_->addItem(ColumnEntry(columns, i));
        abscis_->addItem(ColumnEntry(columns, i));
    }
    // The saved index wins while the entry there still has the saved text, which tells apart
    // columns with equal captions. If the column has moved, say from 3 to 1, the text finds it; if
    // it is gone, findText gives -1 and the box is left unselected.
    auto choose = [](QComboBox* box, const QString& text, int index) {
        if (index >= 0 && index < box->count() && (text.isEmpty() || box->itemText(index) == text)) box->setCurrentIndex(index);
        else box->setCurrentIndex(box->findText(text));
    };
    if (const TXRInfo* info = report_.Info.get()) {
        choose(ordinat_, info->ChartXColumn, info->ChartXIndex);
        choose(abscis_, info->ChartYColumn, info->ChartYIndex);
    }
}

void TSettingsChart::Guarded(void (TSettingsChart::*action)())
{
    try {
        (this->*action)();
    } catch (const Exception& e) {
        ErrorBox(QString(), e.Message());
    }
}

void TSettingsChart::AddClick() { AddSeries(*report_.Columns, *series_, *abscis_, indexes_); }
void TSettingsChart::DelClick() { DeleteSeries(*series_, indexes_); }
void TSettingsChart::ClearClick() { ClearSeries(*series_, indexes_); }

void TSettingsChart::BtnOKClick()
{
    if (ordinat_->currentText().isEmpty()) throw Exception(T(XRChartText::NoX));
    if (abscis_->currentText().isEmpty() && series_->count() == 0) throw Exception(T(XRChartText::NoY));
    // With no series listed, the column in the Y box becomes the only one. It stays in the list
    // afterwards, and a non-numeric column ends the action here with a message.
    if (series_->count() == 0) AddClick();
    std::vector<int> chosen;
    for (int i = 0; i < series_->count(); ++i)
        if (series_->item(i)->checkState() == Qt::Checked && size_t(i) < indexes_.size()) chosen.push_back(indexes_[size_t(i)]);
    BuildChart(chosen);
}

void TSettingsChart::BuildChart(const std::vector<int>& indexes)
{
    TDiagram diagram(this);
    QChart* chart = diagram.Chart();
    const TXRColumns& columns = *report_.Columns;
    const int xColumn = ordinat_->currentIndex();
    // One point per report row for every series.
    const int rows = std::max(report_.RowCount, 0);
    std::vector<QList<QPointF>> points(indexes.size());
    for (auto& p : points) p.reserve(rows);
    QStringList labels;
    labels.reserve(rows);
    // Start values reversed on purpose: the first value replaces both, and low > high afterwards
    // means that no value was read.
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    TXRPosition saved;
    report_.GetPosition(saved);
    report_.RewindRows();
    for (int i = 0; i < rows; ++i) {
        // The cell texts read below belong to the current row, so it is loaded before any column
        // is looked at.
        report_.LoadRow();
        for (size_t j = 0; j < indexes.size(); ++j) {
            const TXRColumn* c = indexes[j] >= 0 && indexes[j] < columns.Count() ? columns.Items(indexes[j]) : nullptr;
            const QString text = c ? c->Cell.Text : QString();
            const double v = text.isEmpty() ? 0.0 : ParseChartNumber(text);
            points[j].append(QPointF(i, v));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const TXRColumn* x = xColumn >= 0 && xColumn < columns.Count() ? columns.Items(xColumn) : nullptr;
        labels << (x ? x->Cell.Text : QString());
        // RowCount is only the upper bound; the walk ends early when the report cannot move on,
        // and the labels then count the rows really read.
        if (report_.MoveRows(1) != 1) break;
    }
    if (!report_.HasNoRows()) report_.SetPosition(saved);

    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Rounded up, so the limit holds: 50 rows give step 1, 51 give step 2 and 26 labels, 120 give
    // step 3 and 40 labels.
    const int step = std::max(1, int((labels.size() + kMaxLabels - 1) / kMaxLabels));
    QSet<QString> used;
    for (int i = 0; i < labels.size(); i += step) {
        // An empty text becomes a space. Repeats are lengthened by zero-width spaces, which do not
        // show: three rows "A" become "A", "A" plus one and "A" plus two.
        QString label = labels[i].isEmpty() ? QStringLiteral(" ") : labels[i];
        // The axis keeps one label per text.
        while (used.contains(label)) label += QChar(0x200B);
        used.insert(label);
        xAxis->append(label, i);
    }
    xAxis->setRange(0, std::max(0, int(labels.size()) - 1));
    xAxis->setTitleText(bottom_->text());
    chart->addAxis(xAxis, Qt::AlignBottom);
    auto* yAxis = new QValueAxis;
    // The order matters: without values the range first becomes 0 to 0, then the next line widens
    // it to 0 to 1. A constant series of 7 gets 7 to 8.
    if (low > high) low = high = 0;
    if (low == high) high = low + 1;
    yAxis->setRange(low, high);
    yAxis->setTitleText(left_->text());
    chart->addAxis(yAxis, Qt::AlignLeft);
    // No series is attached to this axis; it carries the right title and repeats the left scale.
    if (!right_->text().isEmpty()) {
        auto* rightAxis = new QValueAxis;
        rightAxis->setRange(low, high);
        rightAxis->setTitleText(right_->text());
        chart->addAxis(rightAxis, Qt::AlignRight);
    }
    for (size_t j = 0; j < indexes.size(); ++j) {
        auto* series = new QLineSeries;
        series->setName(ColumnEntry(columns, indexes[j]));
        series->replace(points[j]);
        // The series must be in the chart before axes can be attached to it; the chart then owns
        // it.
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    chart->setTitle(caption_->text());
    diagram.exec();
}
