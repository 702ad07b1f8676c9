/*
 * Runs a window in which the user picks transport stages, ticks them in a list and copies their
 * data or deletes earlier results. SelectStages gets the choice and passes it to ListStages, which
 * reads the stage rows and settles the month, the period and the tick marks that Start later works
 * with. Start walks the ticked rows one at a time on the user interface thread and hands each to
 * RunTransportStage with callbacks for protocol, progress, stopping and adding mark fields. The
 * list widget, items_ and runInfo_ are parallel: one row number addresses the same stage in each,
 * so they have to be filled together. Keys and close requests get in during a stage through the
 * event processing in StepProgress, and they talk to the run through running_ and stop_.
 */
#include "modules/transport/forms/transport_run_form.h"

#include "modules/transport/forms/transport_stages_com.h"

#include "accounting/buh_period.h"
#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/month_texts.h"
#include "fixedassets/oc_dispatch.h"
#include "modules/transport/transport_texts.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kMarkedRole = Qt::UserRole + 1;

// A null accounting date becomes an invalid QDate, so callers can test isValid() or format it to
// an empty text.
QDate ToDate(const TMDate& d) { return d.IsNull() ? QDate() : ToQDate(d.DateTime()); }

// The text of a date edit without the blanks of its mask: empty when nothing is typed.
QString EditDateText(const QLineEdit* edit)
{
    // With nothing typed the masked edit returns just its separators, "..", which becomes an empty
    // text here. A half-typed date such as "01.0." keeps its digits and is returned as it is, so
    // Start can tell it from an empty edit and refuse it.
    const QString text = edit->text().trimmed();
    return QString(text).remove(u'.').trimmed().isEmpty() ? QString() : text;
}

QDate EditDate(const QLineEdit* edit)
{
    // A disabled edit counts as having no date, so text left from an earlier listing does not
    // limit a run whose stages have no date condition.
    if (!edit->isEnabled()) return {};
    return QDate::fromString(EditDateText(edit), QStringLiteral("dd.MM.yyyy"));
}

// A stage already run in the transport month is drawn in blue, red while it is selected.
class TStageDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option, palette included, from the index; the colours have to be
        // set after it or they would be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(kMarkedRole).toInt() != 1) return;
        const QColor colour = option->state & QStyle::State_Selected ? QColor(Qt::red) : QColor(Qt::blue);
        // Both palette roles are set because a selected row is painted with HighlightedText and an
        // unselected one with Text.
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }
};

}  // namespace

namespace {

// Offers three months from firstMonth on and returns the chosen month number, or 0 on cancel,
// which no month can equal. The number travels as the item's data, so the result does not depend
// on the month's caption.
int AskMonth(int firstMonth, int preselected)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(T(TransportText::MonthCaption));
    auto* label = new QLabel(T(TransportText::MonthLabel), &dialog);
    auto* months = new QComboBox(&dialog);
    months->setObjectName(QStringLiteral("cbMonth"));
    for (int m = firstMonth; m < firstMonth + 3; ++m) months->addItem(MonthName(m, true), m);
    // With firstMonth 4 and preselected 5 the index is 1, the second entry. The clamp keeps a
    // month outside the three on the nearest end of the list.
    months->setCurrentIndex(std::clamp(preselected - firstMonth, 0, 2));
    auto* box = new QDialogButtonBox(&dialog);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(months);
    layout->addLayout(row);
    layout->addWidget(box);
    return dialog.exec() == QDialog::Accepted ? months->currentData().toInt() : 0;
}

}  // namespace

// The function object is created on the first call and returned by reference, so an assignment to
// the result holds for later calls. An empty function is allowed: SelectStages then does nothing.
TTransportChooser& TransportStageChooser()
{
    static TTransportChooser chooser = SelectTransportStage;
    return chooser;
}

// Replaceable in the same way as the stage chooser. If an empty function is put here,
// ReplaceMonthCode treats it like a cancelled question.
TTransportMonthAsk& TransportMonthAsk()
{
    static TTransportMonthAsk ask = AskMonth;
    return ask;
}

// Builds the controls as children of the window, so Qt deletes them with it, and loads the table
// and field names last. ListStages, MainMapRows and RefreshItem build their SQL from those names.
TFStartTransp::TFStartTransp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFStartTransp"));
    setWindowTitle(T(TransportText::Caption));
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    Label1 = new QLabel(QStringLiteral("Транспортировать этапы:"), this);
    rclbEtaps = new QListWidget(this);
    rclbEtaps->setObjectName(QStringLiteral("rclbEtaps"));
    rclbEtaps->setItemDelegate(new TStageDelegate(rclbEtaps));
    rclbEtaps->setUniformItemSizes(true);
    gbSelEtap = button("gbSelEtap", QStringLiteral("Выбрать..."));
    gbSelectAll = button("gbSelectAll", QStringLiteral("Пометить все"));
    gbClearAll = button("gbClearAll", QStringLiteral("Очистить все"));
    gbClose = button("gbClose", QStringLiteral("Закрыть"));
    GroupBox1 = new QGroupBox(QStringLiteral("Диапазон дат"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    geBeg = new QLineEdit(GroupBox1);
    geBeg->setObjectName(QStringLiteral("geBeg"));
    geEnd = new QLineEdit(GroupBox1);
    geEnd->setObjectName(QStringLiteral("geEnd"));
    // A date is typed into its mask, so the digits of a day, a month and a year stand apart.
    for (QLineEdit* e : {geBeg, geEnd}) {
        e->setInputMask(QStringLiteral("99.99.9999;_"));
        // The range edits start disabled; ListStages enables them when at least one listed stage
        // has a date condition.
        e->setEnabled(false);
    }
    geBeg->setToolTip(QStringLiteral("F7 - Начало периода"));
    geEnd->setToolTip(QStringLiteral("F7 - Конец периода"));
    auto* dates = new QGridLayout(GroupBox1);
    dates->addWidget(new QLabel(QStringLiteral("Дата начала:"), GroupBox1), 0, 0);
    dates->addWidget(geBeg, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Дата конца:"), GroupBox1), 1, 0);
    dates->addWidget(geEnd, 1, 1);
    gbStartTransp = button("gbStartTransp", QStringLiteral("Начать транспорт"));
    gbDelTransp = button("gbDelTransp", QStringLiteral("Удалить результаты транспорта"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    lProgress = new QLabel(this);
    lProgress->setObjectName(QStringLiteral("lProgress"));
    lProgress->setAlignment(Qt::AlignCenter);
    lProgress->setVisible(false);
    tlbPropt = new QListWidget(this);
    tlbPropt->setObjectName(QStringLiteral("tlbPropt"));
    tlbPropt->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gbHelp = button("gbHelp", QStringLiteral("Справка"));
    gbStages = button("gbStages", QStringLiteral("Этапы..."));
    gbStages->setToolTip(QStringLiteral("Этапы транспорта"));

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {gbSelEtap, gbSelectAll, gbClearAll, gbStages}) side->addWidget(b);
    side->addWidget(GroupBox1);
    side->addWidget(gbStartTransp);
    side->addWidget(ProgressBar1);
    side->addWidget(gbDelTransp);
    side->addWidget(lProgress);
    side->addStretch();
    side->addWidget(gbHelp);
    side->addWidget(gbClose);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(rclbEtaps, 1);
    left->addWidget(new QLabel(QStringLiteral("Протокол:"), this));
    left->addWidget(tlbPropt, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    resize(720, 520);

    connect(gbSelEtap, &QPushButton::clicked, this, &TFStartTransp::SelectStages);
    connect(gbStages, &QPushButton::clicked, this, [] { ShowTransportStages(); });
    connect(gbSelectAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < rclbEtaps->count(); ++i) rclbEtaps->item(i)->setCheckState(Qt::Checked);
    });
    connect(gbClearAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < rclbEtaps->count(); ++i) rclbEtaps->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(gbClose, &QPushButton::clicked, this, [this] {
        // Inside the main window the widget sits in an MDI frame, and the frame has to be closed,
        // not just its contents. The frame asks this widget first, so closeEvent can still refuse.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
        else close();
    });
    connect(gbHelp, &QPushButton::clicked, this, [] { RunOCTarget(TOCTarget::Help, {212, {}}); });
    connect(rclbEtaps, &QListWidget::itemClicked, this, [this] { ShowRunInfo(); });
    connect(gbStartTransp, &QPushButton::clicked, this, [this] { Start(false); });
    connect(gbDelTransp, &QPushButton::clicked, this, [this] { Start(true); });
    SetDefaultButton(gbSelEtap);
    TTransportNames::Load(names_);
}

TFStartTransp::~TFStartTransp() = default;

// Moves the default mark, the bold font and the focus together between the two buttons, so Enter
// follows the expected next step: choosing stages first, starting the run once they are listed.
void TFStartTransp::SetDefaultButton(QPushButton* button)
{
    for (QPushButton* b : {gbSelEtap, gbStartTransp}) {
        b->setDefault(b == button);
        QFont f = b->font();
        f.setBold(b == button);
        b->setFont(f);
    }
    button->setFocus();
}

void TFStartTransp::keyPressEvent(QKeyEvent* event)
{
    // Esc while stages run stops the current one; it is rolled back.
    if (running_ && event->key() == Qt::Key_Escape) {
        stop_ = true;
        return;
    }
    // F7 fills the edit that has the focus with the matching end of the accounting period: the
    // start for geBeg, the end for geEnd. Other keys go on to the base class.
    if (event->key() == Qt::Key_F7 && (geBeg->hasFocus() || geEnd->hasFocus())) {
        QLineEdit* edit = geBeg->hasFocus() ? geBeg : geEnd;
        const QDate d = ToDate(edit == geBeg ? BuhPeriodBegDate() : BuhPeriodEndDate());
        edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFStartTransp::closeEvent(QCloseEvent* event)
{
    // Start is still on the call stack while stages run, and its callbacks hold this window.
    // Letting the close through would delete the window under them, so the request just sets the
    // stop flag and the user closes again after the run.
    if (running_) {
        stop_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFStartTransp::SelectStages()
{
    TTransportChoice choice;
    if (!TransportStageChooser() || !TransportStageChooser()(choice)) return;
    try {
        ListStages(choice);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Settles monthCode_ on first use and keeps it, so later monthly stages do not ask again. An empty
// result means that no month was settled; since nothing is stored then, the next call asks anew.
QString TFStartTransp::ReplaceMonthCode(const QString& text)
{
    if (monthCode_.isEmpty()) {
        const QDate first = ToDate(BuhPeriodBegDate());
        int month = first.month();
        if (BuhPeriodIsQuarterly() != 0) {
            const QDate today = QDate::currentDate();
            const QDate last = ToDate(BuhPeriodEndDate());
            // The proposed month is today's if today lies in the period, otherwise the period's
            // first. For April to June with today in May, 5 is proposed; if the user picks 6, the
            // code is built from the first of June.
            const int pre = today >= first && today <= last ? today.month() : first.month();
            // The question is put only when the period starts on the first month of a quarter: 1,
            // 4, 7 or 10, the months that leave remainder 1 when divided by 3. Another start gives
            // 0 and takes the same path as a cancel.
            const int m = first.month() % 3 == 1 && TransportMonthAsk() ? TransportMonthAsk()(first.month(), pre) : 0;
            if (m == 0) {
                ShowWarning(T(TransportText::MonthsLeftOut));
                return {};
            }
            month = m;
        }
        monthCode_ = MonthCodeOf(QDate(first.year(), month, 1));
    }
    // The leading :: selects the free function; the member of the same name would otherwise hide
    // it.
    return ::ReplaceMonthCode(text, monthCode_);
}

// Replaces the list with the stages of the choice. It works in two passes: the first reads the
// rows and may settle the month code, the second marks and ticks them, because the comparison
// needs the transport month derived from that code.
void TFStartTransp::ListStages(const TTransportChoice& choice)
{
    isGroup_ = choice.IsGroup;
    selCode_ = choice.Code;
    items_.clear();
    runInfo_.clear();
    rclbEtaps->clear();
    tlbPropt->clear();
    TQuery q;
    q.DatabaseName = names_.Stages.Database;
    QString sql = QStringLiteral("SELECT * FROM ") + SqlIdentifier(names_.Stages.PhysicalName, names_.Stages.EffectiveServerKind(), true);
    // Three cases: one stage filters by its own code, a group by SUBCOD, and an empty group code
    // leaves the filter out and lists the stages of every group.
    if (!isGroup_) sql += QStringLiteral(" WHERE ") + names_.Stage("ETAP") + QStringLiteral(" = :code");
    else if (!selCode_.isEmpty()) sql += QStringLiteral(" WHERE ") + names_.Stage("SUBCOD") + QStringLiteral(" = :code");
    sql += QStringLiteral(" ORDER BY ") + names_.Stage("ETAP");
    q.SQL << sql;
    // The parameter is set under the same conditions that put :code into the SQL; for all groups
    // there is no such parameter to set.
    if (!isGroup_) q.ParamByName(QStringLiteral("code")).SetAsString(selCode_);
    else if (!selCode_.isEmpty()) {
        // SUBCOD is bound as an integer, so only the leading digits of the group code are used:
        // "12a" gives 12, and a code that starts with no digit gives 0.
        int digits = 0;
        while (digits < selCode_.size() && selCode_[digits].isDigit()) ++digits;
        q.ParamByName(QStringLiteral("code")).SetAsInteger(selCode_.left(digits).toInt());
    }
    bool dated = false;
    // A missing field and a null both read as an empty text, and blanks at the ends are cut, so
    // the emptiness tests and the comparison of MTRAN with curPer_ are not upset by padding.
    const auto text = [&](const char* alias) {
        TField* f = q.FindField(names_.Stages.FieldNameByAlias(QLatin1String(alias)));
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    };
    const auto date = [&](const char* alias) {
        TField* f = q.FindField(names_.Stages.FieldNameByAlias(QLatin1String(alias)));
        return f && !f->IsNull() ? ToQDate(f->AsDateTime()) : QDate();
    };
    for (q.Open(); !q.Eof(); q.Next()) {
        // The call is made for its effect on monthCode_; the converted text is not used. A monthly
        // stage without a settled month is skipped here, before anything is added, which keeps the
        // list, items_ and runInfo_ in step. Other stages never trigger the question.
        if (IsMonthlySource(text("ALIASI"), text("ISTOCH"), text("GMMFILE").toInt() != 0) && ReplaceMonthCode(QStringLiteral("гмм")).isEmpty())
            continue;
        // Giving the list as parent appends the item at once, so the two additions below must
        // follow for the same row.
        auto* item = new QListWidgetItem(text("NAME"), rclbEtaps);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        items_.push_back({text("ETAP"), text("MTRAN")});
        runInfo_ << RunInfoText(date("DATE_TRAN"), text("COUNT_TRANSP").toInt(), text("DELETED_TRANSP").toInt(), date("DATE1_TRANSP"),
                                date("DATE2_TRANSP"));
        // One stage with an SQL or formula date condition is enough to open the range edits for
        // the whole list.
        if (!text("FDATEI_SQL").isEmpty() || !text("FDATEI_JPFT").isEmpty()) dated = true;
    }
    periodBeg_ = ToDate(BuhPeriodBegDate());
    periodEnd_ = ToDate(BuhPeriodEndDate());
    today_ = QDate::currentDate();
    // Computed after the reading loop, since monthCode_ may have been settled there.
    curPer_ = TransportMonth(today_, periodBeg_, periodEnd_, monthCode_);
    for (int i = 0; i < rclbEtaps->count(); ++i) {
        QListWidgetItem* item = rclbEtaps->item(i);
        const bool ran = items_[size_t(i)].Mtran == curPer_;
        // In a group or in all groups, stages already run in this month stay unticked: of three
        // stages with one already run, two are ticked. A stage chosen singly is ticked even if it
        // ran, because the user named it.
        if (!ran || !isGroup_) item->setCheckState(Qt::Checked);
        item->setData(kMarkedRole, ran ? 1 : 0);
    }
    if (rclbEtaps->count() > 0) rclbEtaps->setFocus();
    geBeg->setEnabled(dated);
    geEnd->setEnabled(dated);
    SetDefaultButton(gbStartTransp);
}

// Shows the stored summary of the clicked stage in place of the protocol. The row check covers a
// list without a current row, where the index is -1.
void TFStartTransp::ShowRunInfo()
{
    const int row = rclbEtaps->currentRow();
    if (row < 0 || row >= runInfo_.size()) return;
    tlbPropt->clear();
    for (const QString& line : runInfo_[row].split(QStringLiteral("\r\n"))) tlbPropt->addItem(line);
}

void TFStartTransp::AddProtocol(const QString& line)
{
    tlbPropt->addItem(line);
    // Making the new line current scrolls it into view; the repaint is immediate because the event
    // loop does not turn by itself during a run.
    tlbPropt->setCurrentRow(tlbPropt->count() - 1);
    tlbPropt->repaint();
}

// Sets the total that StepProgress divides by, so it has to come before the steps of the same
// count.
void TFStartTransp::StartProgress(int total)
{
    total_ = total;
    ProgressBar1->setValue(0);
    lProgress->clear();
    lProgress->repaint();
}

void TFStartTransp::StepProgress(int done)
{
    // The product is formed in 64 bits: 30,000,000 rows times 100 would not fit a 32-bit int. 50
    // of 200 gives 25 on the bar and "50/200" in the label; a total of 0 keeps the bar at 0
    // instead of dividing by it.
    ProgressBar1->setValue(total_ == 0 ? 0 : int(qint64(done) * ProgressBar1->maximum() / total_));
    lProgress->setText(done == 0 ? QString() : QString::number(done) + u'/' + QString::number(total_));
    lProgress->repaint();
    // Esc reaches the window between rows.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

// Swaps the two run buttons for the progress bar and its label, and back. Disabling gbClose does
// not cover the frame's own close button; closeEvent handles that one.
void TFStartTransp::EnableControls(bool on)
{
    gbStartTransp->setVisible(on);
    gbDelTransp->setVisible(on);
    gbDelTransp->setEnabled(on);
    ProgressBar1->setVisible(!on);
    lProgress->setVisible(!on);
    for (QPushButton* b : {gbSelEtap, gbSelectAll, gbClearAll, gbClose}) b->setEnabled(on);
}

// Counts the stage's field map rows outside the goods sections, that is with section 0 or null.
// The parentheses matter: AND binds tighter than OR, so without them the null rows of other stages
// would count too. COUNT(*) yields one row even when nothing matches, so the first field can be
// read directly.
int TFStartTransp::MainMapRows(const QString& code) const
{
    TQuery q;
    q.DatabaseName = names_.Fields.Database;
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(names_.Fields.PhysicalName, names_.Fields.EffectiveServerKind(), true) +
                 QStringLiteral(" WHERE ") + names_.Field("ETAP") + QStringLiteral(" = :etap AND (") + names_.Field("TOVRAZD") +
                 QStringLiteral(" = 0 OR ") + names_.Field("TOVRAZD") + QStringLiteral(" IS NULL)");
    q.ParamByName(QStringLiteral("etap")).SetAsString(code);
    q.Open();
    return q.Fields()[0].AsInteger();
}

// Called back during a stage when its table lacks the mark fields. After the user agrees, it
// extends the table description, restructures the table and checks the outcome; it returns true
// only after that check succeeds. A refusal changes nothing.
bool TFStartTransp::AddMarks(const QString& alias, const QStringList& missing)
{
    QStringList lines;
    for (const QString& m : missing) lines << T(TransportText::MarkMissing).arg(alias, m);
    if (ShowMsgBox(lines.join(u'\n') + QStringLiteral("\n\n") + T(TransportText::AddMarks), T(TransportText::Caption),
                   QStringLiteral("YN")) != mrYes)
        return false;
    TTblInfo info;
    if (!GetTblMan()->GetTblInfo(alias, info)) return false;
    // The copy is taken before the first change, because the failure path below writes it back.
    TTblInfo before;
    before.Assign(info);
    const auto add = [&](const char* name, int width, const char16_t* caption) {
        // A field that the description already has is left alone, so a table lacking one of the
        // two marks gets just that one.
        if (info.FindField(QLatin1String(name))) return;
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QLatin1String(name);
        f->Kind = TblKind::Character;
        f->Length = width;
        f->Caption = T(caption);
    };
    add("GM_TRAN", 6, TransportText::GmTranCaption);
    add("ETAP", 8, TransportText::EtapCaption);
    // RestructTable is given only the alias, so the extended description has to be saved before
    // the call.
    GetTblMan()->SaveTblInfo(info, false);
    GetTblMan()->RestructTable(alias);
    // The marks count as added once the physical table has them. The columns are named with
    // their table: SQLite reads an unknown quoted name alone as a text, not as an error.
    try {
        const int kind = info.EffectiveServerKind();
        const QString table = SqlIdentifier(info.PhysicalName, kind, true);
        TQuery probe;
        probe.DatabaseName = info.Database;
        probe.SQL << QStringLiteral("SELECT ") + table + u'.' + SqlIdentifier(info.FieldNameByAlias(QStringLiteral("ETAP")), kind) + u',' +
                         table + u'.' + SqlIdentifier(info.FieldNameByAlias(QStringLiteral("GM_TRAN")), kind) + QStringLiteral(" FROM ") +
                         table + QStringLiteral(" WHERE 1 = 0");
        // The false condition returns no rows; opening the query is enough to show whether both
        // columns exist.
        probe.Open();
    } catch (const std::exception&) {
        // The table was not changed: its description stays as the table is, or it no longer opens.
        GetTblMan()->SaveTblInfo(before, false);
        return false;
    }
    return true;
}

// Reads the stage's row again after a copy and renews its summary, month and colour without
// rebuilding the list, so the ticks stay as the user set them. If the row is gone, the old values
// remain.
void TFStartTransp::RefreshItem(int row)
{
    TQuery q;
    q.DatabaseName = names_.Stages.Database;
    q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(names_.Stages.PhysicalName, names_.Stages.EffectiveServerKind(), true) +
                 QStringLiteral(" WHERE ") + names_.Stage("ETAP") + QStringLiteral(" = :etap");
    q.ParamByName(QStringLiteral("etap")).SetAsString(items_[size_t(row)].Code);
    q.Open();
    if (q.Eof()) return;
    const auto field = [&](const char* alias) { return q.FindField(names_.Stages.FieldNameByAlias(QLatin1String(alias))); };
    const auto date = [&](const char* alias) {
        TField* f = field(alias);
        return f && !f->IsNull() ? ToQDate(f->AsDateTime()) : QDate();
    };
    const auto number = [&](const char* alias) {
        TField* f = field(alias);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    runInfo_[row] = RunInfoText(date("DATE_TRAN"), number("COUNT_TRANSP"), number("DELETED_TRANSP"), date("DATE1_TRANSP"),
                                date("DATE2_TRANSP"));
    TField* m = field("MTRAN");
    items_[size_t(row)].Mtran = m && !m->IsNull() ? m->AsString().trimmed() : QString();
    rclbEtaps->item(row)->setData(kMarkedRole, items_[size_t(row)].Mtran == curPer_ ? 1 : 0);
}

// Checks the input, then runs the ticked stages in list order, copying or deleting by deleteMode.
// Each check returns before the controls change, so a refused start leaves the window as it was,
// with the focus where the input is needed.
void TFStartTransp::Start(bool deleteMode)
{
    if (deleteMode && ShowMsgBox(T(TransportText::AskDelete), windowTitle(), QStringLiteral("YN")) != mrYes) return;
    int checked = 0;
    for (int i = 0; i < rclbEtaps->count(); ++i)
        if (rclbEtaps->item(i)->checkState() == Qt::Checked) ++checked;
    if (checked == 0) {
        gbSelEtap->setFocus();
        ShowAppException(Exception(T(TransportText::ChooseStage)));
        return;
    }
    // A range typed wrong would run the stages over the whole source: it is refused first.
    for (QLineEdit* e : {geBeg, geEnd})
        if (e->isEnabled() && !EditDateText(e).isEmpty() && !EditDate(e).isValid()) {
            // Reached by text that is typed but is no date, such as day 31 in month 02. An empty
            // edit passes and leaves that end of the range unset.
            e->setFocus();
            ShowAppException(Exception(T(TransportText::BadRangeDate).arg(EditDateText(e))));
            return;
        }
    // The order is compared only when both ends are given; equal dates pass as a range of one day.
    if (EditDate(geBeg).isValid() && EditDate(geEnd).isValid() && EditDate(geBeg) > EditDate(geEnd)) {
        geBeg->setFocus();
        ShowAppException(Exception(T(TransportText::RangeReversed)));
        return;
    }
    // Controls are switched off and running_ is set before the events are processed below, so a
    // waiting click cannot start a second run and a close request is refused.
    EnableControls(false);
    running_ = true;
    stop_ = false;
    tlbPropt->clear();
    QApplication::processEvents();
    int done = 0, failed = 0, aborted = 0;
    try {
        TTransportRun run;
        run.CurPer = curPer_;
        run.MonthCode = monthCode_;
        run.PeriodBeg = periodBeg_;
        run.PeriodEnd = periodEnd_;
        run.Beg = EditDate(geBeg);
        run.End = EditDate(geEnd);
        run.Today = today_;
        // Zero ticks were turned away above, so this is true for exactly one ticked stage; with
        // two or more it is false.
        run.AskBeforeCopy = checked < 2;
        run.Protocol = [this](const QString& line) { AddProtocol(line); };
        run.StartProgress = [this](int total) { StartProgress(total); };
        run.StepProgress = [this](int n) { StepProgress(n); };
        run.Stopped = [this] { return stop_; };
        run.AddMarks = [this](const QString& alias, const QStringList& missing) { return AddMarks(alias, missing); };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (int i = 0; i < rclbEtaps->count(); ++i) {
            if (rclbEtaps->item(i)->checkState() != Qt::Checked) continue;
            rclbEtaps->setCurrentRow(i);
            // Cleared for each stage, so a stop request ends the current stage and the following
            // ones still run.
            stop_ = false;
            // A stage without main map rows is not passed to RunTransportStage. Its protocol entry
            // is written here and it counts as failed, in the delete mode as well.
            if (MainMapRows(items_[size_t(i)].Code) == 0) {
                AddProtocol(T(TransportText::StageLine).arg(rclbEtaps->item(i)->text()));
                AddProtocol(T(TransportText::NoMapRows));
                AddProtocol(T(TransportText::ZeroCopied));
                AddProtocol(ProtocolRule());
                ++failed;
                continue;
            }
            const TStageOutcome out = RunTransportStage(names_, items_[size_t(i)].Code, run, deleteMode);
            if (out.Kind == TStageOutcome::Done) ++done;
            else if (out.Kind == TStageOutcome::Failed) ++failed;
            else ++aborted;
            if (!deleteMode && out.Kind == TStageOutcome::Done) RefreshItem(i);
            rclbEtaps->viewport()->update();
        }
        // Override cursors are stacked, so the one set before the loop is taken off once on either
        // way out: here, or in the handler below.
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // An exception that escapes a stage ends the whole batch without the closing counts. The
        // flag and the controls are restored before the message, so the window is usable again
        // when it appears.
        running_ = false;
        EnableControls(true);
        ShowAppException(e);
        return;
    }
    running_ = false;
    QApplication::processEvents();
    ShowWarning(deleteMode ? T(TransportText::DeleteDone) : TransportEndText(done, failed, aborted));
    EnableControls(true);
    // This has to follow EnableControls(true): a disabled button does not accept the focus.
    SetDefaultButton(gbSelEtap);
}

// Creates a new window on each call. An exception from the constructor is shown and no window
// appears.
void ShowTransportRun()
{
    TFStartTransp* w = nullptr;
    try {
        w = new TFStartTransp;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (QMdiArea* area = MainWindow().MdiArea()) {
        QMdiSubWindow* sub = area->addSubWindow(w, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // The frame owns the widget placed in it, so deleting the frame on close removes both.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        // Wide enough for the protocol's lines; never beyond the main window's client area.
        sub->resize(QSize(780, 560).boundedTo(area->viewport()->size()));
        sub->move(0, 0);
        sub->show();
    } else {
        // Without an MDI area the widget is a top-level window with no owner, so it has to delete
        // itself on close.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}
