/*
 * Shows a table's totals in a modal dialog under one of three choices: no filter, the current
 * filter or a separate totals filter. The choice is kept in the table's FTotalsMode, which
 * Current() uses as the index of a result set in FTotals, so both outlast the dialog. The filter
 * handlers settle the mode first and then call FillList, which rebuilds the rows; the delegate
 * draws a row from the same set by its stored index. Choosing a filter only switches the set
 * shown, and the calculate button starts the computation. Saving and printing also read Current(),
 * not the text of the list.
 */
#include "tableforms/forms/totl_calc_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/protocol_forms.h"
#include "common/forms/protocol_messages.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tf_totals.h"
#include "tables/cond_editors.h"
#include "tables/form_settings.h"
#include "tables/totals.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 102;
constexpr int kTotalRole = Qt::UserRole + 1;  // index of the total, -1 for the empty entry

// The entries of the list: "(Данных нет)", a separator line, a heading or caption and value.
class TTotalsDelegate final : public QStyledItemDelegate {
public:
    // The form is both the QObject parent, which deletes the delegate, and the source of the
    // totals. A view does not take ownership of a delegate set on it, so the parent is needed.
    TTotalsDelegate(TTotlCalcForm* form) : QStyledItemDelegate(form), form_(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // The view lends its own painter, so the pen and font set below have to be undone by
        // restore() before returning.
        painter->save();
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->setFont(option.font);
        const int n = index.data(kTotalRole).toInt();
        const TTotals& totals = form_->Current();
        // FillList stores -1 for the no-data entry. The upper bound is checked too, because the
        // index is applied to the set chosen at the moment of painting, which may be shorter than
        // the one the row was made for.
        if (n < 0 || n >= totals.Count()) {
            painter->drawText(r, Qt::AlignCenter, T(TotalsText::NoData));
        } else {
            const TTotal& total = *totals.GetItem(n);
            // An empty Expr marks an entry without a value. Among these the name "-" is a rule
            // across the row at half its height: top 40 and height 16 give y = 48.
            if (total.Expr.isEmpty() && total.Name == u"-") {
                const int y = r.top() + r.height() / 2;
                painter->drawLine(r.left(), y, r.right(), y);
            } else if (total.Expr.isEmpty()) {
                // A heading is centred but never starts left of the row: in a row at 0 of width
                // 360, a 100-pixel name starts at 130, while a name wider than the row starts at
                // the left edge and loses only its end. The +1 is needed because QRect::right() is
                // left + width - 1.
                const int w = option.fontMetrics.horizontalAdvance(total.Name);
                const int left = std::max(r.left(), r.left() + (r.width() - w) / 2);
                painter->drawText(QRect(left, r.top(), r.right() - left + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                                  total.Name);
            } else {
                painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, total.Name + u':');
                painter->drawText(r.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, TotalValueText(total));
            }
        }
        painter->restore();
    }

private:
    TTotlCalcForm* form_;
};

QToolButton* GlyphButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph, const char16_t* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setToolTip(T(hint));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// Only builds and connects the controls; the states, the font and the rows are set in OnShowEvent.
// The table is held by reference and must outlive the form.
TTotlCalcForm::TTotlCalcForm(TXTable& table, const QString& store, const QString& settingsPath, QWidget* parent)
    : QDialog(parent), table_(table), store_(store), path_(settingsPath)
{
    setObjectName(QStringLiteral("TotlCalcForm"));
    setWindowTitle(T(TotalsText::WindowCaption));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Фильтр для подсчета итогов"), this);
    auto* g = new QHBoxLayout(group);
    rbtnNoFlt = new QRadioButton(QStringLiteral("&Нет"), group);
    rbtnCurFlt = new QRadioButton(QStringLiteral("&Текущий"), group);
    rbtnAltFlt = new QRadioButton(QStringLiteral("&Другой"), group);
    AltFltBtn = new QPushButton(QStringLiteral("&Изменить..."), group);
    rbtnNoFlt->setObjectName(QStringLiteral("rbtnNoFlt"));
    rbtnCurFlt->setObjectName(QStringLiteral("rbtnCurFlt"));
    rbtnAltFlt->setObjectName(QStringLiteral("rbtnAltFlt"));
    AltFltBtn->setObjectName(QStringLiteral("AltFltBtn"));
    AltFltBtn->setAutoDefault(false);
    g->addWidget(rbtnNoFlt);
    g->addWidget(rbtnCurFlt);
    g->addWidget(rbtnAltFlt);
    g->addWidget(AltFltBtn);
    layout->addWidget(group);

    ResultList = new QListWidget(this);
    ResultList->setObjectName(QStringLiteral("ResultList"));
    ResultList->setItemDelegate(new TTotalsDelegate(this));
    ResultList->setMinimumSize(360, 180);
    layout->addWidget(ResultList, 1);

    auto* buttons = new QHBoxLayout;
    CalcBtn = new QPushButton(QStringLiteral(" &Рассчитать"), this);
    CalcBtn->setObjectName(QStringLiteral("CalcBtn"));
    // Enter calculates. The other push buttons give up autoDefault, otherwise the focused one
    // would take Enter over.
    CalcBtn->setDefault(true);
    SaveBtn = GlyphButton(this, "SaveBtn", QStyle::SP_DialogSaveButton, ProtText::SaveHint);
    PrnBtn = GlyphButton(this, "PrnBtn", QStyle::SP_FileDialogDetailedView, ProtText::PrintHint);
    bnFont = GlyphButton(this, "bnFont", QStyle::SP_FileDialogListView, ProtText::FontHint);
    HelpBtn = new QPushButton(QStringLiteral("&Справка"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAutoDefault(false);
    CloseBtn = new QPushButton(QStringLiteral("&Закрыть"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setAutoDefault(false);
    buttons->addWidget(CalcBtn);
    buttons->addWidget(SaveBtn);
    buttons->addWidget(PrnBtn);
    buttons->addWidget(bnFont);
    buttons->addStretch(1);
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);

    // The radios are bound to clicked, which setChecked() does not emit, so code can move the mark
    // without running a handler. Such code has to set the mode and refill the list itself.
    connect(rbtnNoFlt, &QRadioButton::clicked, this, [this] { rbtnNoFltClick(); });
    connect(rbtnCurFlt, &QRadioButton::clicked, this, [this] { rbtnCurFltClick(); });
    connect(rbtnAltFlt, &QRadioButton::clicked, this, [this] { rbtnAltFltClick(); });
    connect(AltFltBtn, &QPushButton::clicked, this, [this] { AltFltBtnClick(); });
    connect(CalcBtn, &QPushButton::clicked, this, [this] { DoCalcClick(); });
    connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveBtnClick(); });
    connect(PrnBtn, &QToolButton::clicked, this, [this] { PrnBtnClick(); });
    connect(bnFont, &QToolButton::clicked, this, [this] { bnFontClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext, QStringLiteral("..\\help\\Tramin2.hlp")); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The mode doubles as the index of the result set; the cap sends a larger mode to the last one, so
// a mode of 5 would read set 2.
TTotals& TTotlCalcForm::Current() const { return table_.FTotals[std::min<size_t>(table_.FTotalsMode, 2)]; }

bool TTotlCalcForm::AltFilterSet() const { return table_.Conds.TotalsFilter.HasConditions(); }

void TTotlCalcForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OnShowEvent();
}

void TTotlCalcForm::OnShowEvent()
{
    const bool current = table_.Conds.Filter.HasConditions();
    rbtnCurFlt->setEnabled(current);
    // The radio of an empty current filter is disabled, so a remembered mode 1 falls back to 0
    // before SelectMode and FillList use it.
    if (!current && table_.FTotalsMode == 1) table_.FTotalsMode = 0;
    rbtnAltFlt->setEnabled(table_.Conds.TotalsFilter.Count() > 0);
    AltFltBtn->setEnabled(AltFilterSet());
    SelectMode(table_.FTotalsMode);
    QFont font = ResultList->font();
    FontConfigParam(font, T(TotalsText::FontParam), T(TotalsText::FontCaption), false);
    ResultList->setFont(font);
    FillList();
}

void TTotlCalcForm::SelectMode(int mode)
{
    QRadioButton* b = mode == 1 ? rbtnCurFlt : mode == 2 ? rbtnAltFlt : rbtnNoFlt;
    b->setChecked(true);
}

void TTotlCalcForm::rbtnNoFltClick()
{
    AltFltBtn->setEnabled(AltFilterSet());
    table_.FTotalsMode = 0;
    FillList();
}

void TTotlCalcForm::rbtnCurFltClick()
{
    AltFltBtn->setEnabled(AltFilterSet());
    table_.FTotalsMode = 1;
    FillList();
}

// With no conditions in the totals filter the editor opens first. If it is left empty, the mark Qt
// has already put on this radio goes back to "no filter", and the mode and the list follow by
// hand. Mode 2 is set only once the filter has conditions.
void TTotlCalcForm::rbtnAltFltClick()
{
    if (!AltFilterSet()) {
        EditCondGroup(table_.Conds.TotalsFilter, kCondEditFilter, store_, path_ + T(TotalsText::SchemeNode), table_);
        if (!AltFilterSet()) {
            AltFltBtn->setEnabled(false);
            rbtnNoFlt->setChecked(true);
            table_.FTotalsMode = 0;
            FillList();
            return;
        }
    }
    AltFltBtn->setEnabled(true);
    table_.FTotalsMode = 2;
    FillList();
}

void TTotlCalcForm::AltFltBtnClick()
{
    EditCondGroup(table_.Conds.TotalsFilter, kCondEditSearch, store_, path_ + T(TotalsText::SchemeNode), table_);
    if (AltFilterSet()) {
        rbtnAltFlt->setChecked(true);
        table_.FTotalsMode = 2;
    } else {
        AltFltBtn->setEnabled(false);
        rbtnNoFlt->setChecked(true);
        table_.FTotalsMode = 0;
    }
    FillList();
}

// EAbort ends the calculation without a message, other exceptions are shown. The list is refilled
// in either case, so it matches whatever the table holds afterwards.
void TTotlCalcForm::DoCalcClick()
{
    try {
        CalcCurrentTotals(table_);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    FillList();
}

// Gives a single row with index -1 when the set has NoData, otherwise a row for each total,
// carrying its index. It has to run after a change of the mode or of the results, since the rows
// hold indexes and not values.
void TTotlCalcForm::FillList()
{
    ResultList->clear();
    const TTotals& totals = Current();
    const int count = totals.NoData ? 1 : totals.Count();
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(ResultList);
        item->setData(kTotalRole, totals.NoData ? -1 : i);
        // The text serves the accessibility and the tests; the delegate draws the entry.
        if (totals.NoData) item->setText(T(TotalsText::NoData));
        else {
            const TTotal& total = *totals.GetItem(i);
            item->setText(total.Expr.isEmpty() ? total.Name : total.Name + u':' + TotalValueText(total).trimmed());
        }
    }
    if (ResultList->count() > 0) ResultList->setCurrentRow(0);
}

// Pads the lines with spaces to a common width, found from the entries with values only. With 10
// pixels for each character, "Count: 12" is the widest at 90, so the width is 92: it gets one
// space before the value and "Sum: 5" gets four, both ending at 100. A set with NoData gives no
// lines.
QStringList TTotlCalcForm::PrintLines(const QFontMetrics& metrics) const
{
    QStringList lines;
    const TTotals& totals = Current();
    if (totals.NoData) return lines;
    int widest = 0;
    for (int i = 0; i < totals.Count(); ++i) {
        const TTotal& total = *totals.GetItem(i);
        if (total.Expr.isEmpty()) continue;
        widest = std::max(widest, metrics.horizontalAdvance(total.Name + QStringLiteral(": ") +
                                                            TotalValueText(total).trimmed()));
    }
    const int width = widest + 2;
    for (int i = 0; i < totals.Count(); ++i) {
        const TTotal& total = *totals.GetItem(i);
        if (!total.Expr.isEmpty()) {
            const QString head = total.Name + QStringLiteral(": ");
            QString value = TotalValueText(total).trimmed();
            while (metrics.horizontalAdvance(head + value) < width) value.prepend(u' ');
            lines << head + value;
        } else if (total.Name == u"-") {
            QString line(1, u'-');
            while (metrics.horizontalAdvance(line) < width) line += u'-';
            lines << line;
        } else {
            // A space is added on both sides at once, which keeps the heading centred. A heading
            // wider than the value lines is left as it is and sticks out.
            QString line = total.Name;
            while (metrics.horizontalAdvance(line) < width) line = u' ' + line + u' ';
            lines << line;
        }
    }
    return lines;
}

void TTotlCalcForm::SaveBtnClick()
{
    if (ResultList->count() == 0 || ResultList->item(0)->data(kTotalRole).toInt() < 0) return;
    // The current folder is put back at the end, so a folder change made while the file is being
    // chosen does not stay with the program.
    const QString folder = QDir::currentPath();
    QStringList filters;
    const QStringList parts = T(ProtText::Filter).split(u'|');
    // The filter text alternates description and mask, separated by "|". Only the descriptions are
    // taken, so "A|*.a|B|*.b" becomes "A;;B"; an unpaired last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    const QString file = TProtocolFileChooser(SetProtocolFileChooser({}))(this, QStringLiteral("TotlCalc.txt"),
                                                                            filters.join(QStringLiteral(";;")));
    if (!file.isEmpty()) {
        try {
            // QSaveFile writes to a temporary file and replaces the target in commit(), so a
            // failed write leaves an existing file as it was. The lines end in explicit CR LF,
            // which is why the file is opened without the Text flag.
            QSaveFile out(file);
            QByteArray bytes;
            for (const QString& line : TotalsFileLines(Current())) bytes += line.toUtf8() + "\r\n";
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                throw Exception(T(ProtText::CannotWrite).arg(QDir::toNativeSeparators(file), out.errorString()));
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    QDir::setCurrent(folder);
}

void TTotlCalcForm::PrnBtnClick()
{
    try {
        TPrintStringsJob job;
        // The lines are padded by the metrics of the list's font, so the job has to carry the same
        // font or the right edge of the values would no longer line up.
        job.Lines = PrintLines(QFontMetrics(ResultList->font()));
        job.Title = windowTitle();
        job.Font = ResultList->font();
        PrintStrings(job);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTotlCalcForm::bnFontClick()
{
    bool ok = false;
    TProtocolFontChooser chooser = SetProtocolFontChooser({});
    const QFont font = chooser(this, ResultList->font(), false, ok);
    if (!ok) return;
    ResultList->setFont(font);
    // FontConfigParam takes its font by non-const reference, hence the copy. The same parameter is
    // read back into the list's font in OnShowEvent.
    QFont stored = font;
    FontConfigParam(stored, T(TotalsText::FontParam), T(TotalsText::FontCaption), true);
    FillList();
}

void InstallTotalsWindow()
{
    // The form lives on the stack for one modal run, so the references to the table and the
    // strings need to hold only until exec() returns.
    SetQuickTotalsWindow([](TXTable& table, const QString& store, const QString& settingsPath) {
        TTotlCalcForm form(table, store, settingsPath, QApplication::activeWindow());
        form.exec();
    });
}
