/*
 * Shows configuration parameters in a grid with one tab per page, lets the operator edit the
 * values, and displays the selected parameter's dated history. A typed text waits in value_, with
 * editRow_ and editPending_, until WriteValue converts it by curKind_ and stores it; leaving the
 * row or the tab writes it first, and a refusal brings the selection back. After a write the page
 * is read again, so the grid shows what the database holds. ShowParam must run for each newly
 * selected row, because it sets the kind and value that WriteValue uses.
 */
#include "configdb/forms/cfg_db_tun.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/prompts.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {
namespace Txt {
constexpr char16_t Caption[] = u"Настройка параметров конфигурационной базы.";
constexpr char16_t Write[] = u"Записать";
constexpr char16_t Cancel[] = u"Отменить";
constexpr char16_t Help[] = u"Справка";
constexpr char16_t Exit[] = u"Выход";
constexpr char16_t ParamName[] = u"Наименование параметра";
constexpr char16_t ParamValue[] = u"Значение параметра";
constexpr char16_t AdminPage[] = u"Функции администратора";
constexpr char16_t HistoryPage[] = u"Хронология параметра";
constexpr char16_t Code[] = u"Параметр конфигурации :";
constexpr char16_t FullName[] = u"Полное наименование параметра :";
constexpr char16_t Save[] = u"Сохранить";
constexpr char16_t Operator[] = u"Оператор";
constexpr char16_t Begin[] = u"Начало";
constexpr char16_t End[] = u"Конец";
constexpr char16_t DateBegin[] = u"Дата начала :";
constexpr char16_t DateEnd[] = u"Дата конца :";
constexpr char16_t InputError[] = u"Ошибка ввода!";
constexpr char16_t TypeMismatch[] = u"Несоответствие значения типу: ";
constexpr char16_t Yes[] = u"Да";
constexpr char16_t No[] = u"Нет";
}  // namespace Txt
constexpr int kHelpContext = 101;
// These column numbers also index the caption and value pair in FillGrid, so 0 and 1 have to stay
// in that order.
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kDefaultNameWidth = 50;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The grid's delegate, which knows the cell editor open now.
class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembered so that EndCellEdit can finish an edit still open when a button is pressed.
        // The member is mutable because the delegate's functions are const.
        Open = editor;
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Only the remembered editor clears the pointer; an older one destroyed later must not
        // make the grid forget a newer one.
        if (Open == editor) Open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // QPointer turns null by itself if the editor is deleted some other way.
    mutable QPointer<QWidget> Open;
};

// The name column's width, kept per operator.
TDescript& WidthCol()
{
    static TDescript d = [] {
        // The default text "50" must equal kDefaultNameWidth: the constructor takes a width of 50
        // to mean that none has been chosen.
        TDescript width(QStringLiteral("WIDTH_COL"), QStringLiteral("WIDTH_COL"), ckInteger, true, QStringLiteral("50"));
        width.NoCache = true;
        return width;
    }();
    return d;
}

QTableWidgetItem* Cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The boolean texts a user may type.
bool ParseBool(const QString& text, bool& value)
{
    // The match is exact, so "True", "true" and the two Russian spellings pass, while "TRUE" or
    // "1" is refused. On refusal `value` is left unchanged.
    static const QStringList yes{QStringLiteral("True"), QStringLiteral("true"), T(Txt::Yes), QStringLiteral("да")};
    static const QStringList no{QStringLiteral("False"), QStringLiteral("false"), T(Txt::No), QStringLiteral("нет")};
    if (yes.contains(text)) value = true;
    else if (no.contains(text)) value = false;
    else return false;
    return true;
}
}  // namespace

TFCfgDBtun::TFCfgDBtun(TConfigDB& db, std::vector<TParamEditorPage>& pages, const QString& operCode,
                       const QString& database, bool adminPage, QWidget* parent)
    : QDialog(parent), db_(db), pages_(pages), operCode_(operCode), database_(database)
{
    setObjectName(QStringLiteral("FCfgDBtun"));
    setWindowTitle(T(Txt::Caption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(601, 407);

    auto tool = [this](const char16_t* hint, const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(T(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        return b;
    };
    SpeedButton2 = tool(Txt::Write, "SpeedButton2", QStyle::SP_DialogSaveButton);
    SpeedButton3 = tool(Txt::Cancel, "SpeedButton3", QStyle::SP_DialogCancelButton);
    SpeedButton4 = tool(Txt::Help, "SpeedButton4", QStyle::SP_DialogHelpButton);
    SpeedButton1 = tool(Txt::Exit, "SpeedButton1", QStyle::SP_DialogCloseButton);
    auto* panel = new QHBoxLayout;
    for (QToolButton* b : {SpeedButton2, SpeedButton3, SpeedButton4}) panel->addWidget(b);
    panel->addStretch(1);
    panel->addWidget(SpeedButton1);

    TC1 = new QTabBar(this);
    TC1->setObjectName(QStringLiteral("TC1"));
    TC1->setExpanding(false);
    // Adding the first tab makes it current and emits currentChanged; TabChanged is connected
    // further down, so it does not run on a half-built window.
    for (const TParamEditorPage& page : pages_) TC1->addTab(page.Group);

    SG1 = new QTableWidget(this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->setColumnCount(2);
    SG1->setHorizontalHeaderLabels({T(Txt::ParamName), T(Txt::ParamValue)});
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(18);
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not own its delegate, so the grid is given as the parent that deletes it.
    SG1->setItemDelegate(new TCellDelegate(SG1));
    SG1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab hands the page to the tab widget below.
    TSh2 = new QWidget;
    TSh2->setObjectName(QStringLiteral("TSh2"));
    Enaim = new QLineEdit(TSh2);
    Enaim->setObjectName(QStringLiteral("Enaim"));
    Enaim->setReadOnly(true);
    Efullnaim = new QLineEdit(TSh2);
    Efullnaim->setObjectName(QStringLiteral("Efullnaim"));
    BitBtn3 = new QPushButton(T(Txt::Save), TSh2);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Enter ends the grid's edit; it presses no button.
    BitBtn3->setAutoDefault(false);
    auto* admin = new QFormLayout(TSh2);
    admin->addRow(T(Txt::Code), Enaim);
    admin->addRow(T(Txt::FullName), Efullnaim);
    admin->addRow(QString(), BitBtn3);

    TSh3 = new QWidget;
    TSh3->setObjectName(QStringLiteral("TSh3"));
    SG2 = new QTableWidget(TSh3);
    SG2->setObjectName(QStringLiteral("SG2"));
    SG2->setColumnCount(4);
    SG2->setHorizontalHeaderLabels({T(Txt::Operator), T(Txt::Begin), T(Txt::End), T(Txt::ParamValue)});
    SG2->verticalHeader()->hide();
    SG2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The date columns fit a date in the font the window uses.
    const int date = fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12;
    const int widths[] = {162, std::max(74, date), std::max(73, date)};
    for (int i = 0; i < 3; ++i) SG2->setColumnWidth(i, widths[i]);
    SG2->horizontalHeader()->setStretchLastSection(true);
    SG2->verticalHeader()->setDefaultSectionSize(18);
    Edatbeg = new QLineEdit(TSh3);
    Edatbeg->setObjectName(QStringLiteral("Edatbeg"));
    Edatend = new QLineEdit(TSh3);
    Edatend->setObjectName(QStringLiteral("Edatend"));
    for (QLineEdit* e : {Edatbeg, Edatend}) {
        e->setReadOnly(true);
        e->setMaxLength(10);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    }
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(T(Txt::DateBegin), TSh3));
    range->addWidget(Edatbeg);
    range->addSpacing(12);
    range->addWidget(new QLabel(T(Txt::DateEnd), TSh3));
    range->addWidget(Edatend);
    range->addStretch(1);
    auto* history = new QVBoxLayout(TSh3);
    history->addWidget(SG2, 1);
    history->addLayout(range);
    PageControl1->addTab(TSh2, T(Txt::AdminPage));
    PageControl1->addTab(TSh3, T(Txt::HistoryPage));
    // The page is hidden, not left out, so ShowParam can fill its fields whether or not the
    // operator sees it.
    PageControl1->setTabVisible(0, adminPage);
    PageControl1->setCurrentWidget(TSh3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(TC1);
    layout->addWidget(SG1, 1);
    layout->addWidget(PageControl1, 1);

    connect(SG1, &QTableWidget::cellChanged, this, &TFCfgDBtun::CellChanged);
    connect(SG1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { CurrentRowChanged(row, previous); });
    connect(SG1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // Only the name column triggers a refit. FitValueColumn resizes the value column, which
        // emits this signal again, and the test stops the loop there.
        if (section == kNameColumn) FitValueColumn();
    });
    connect(TC1, &QTabBar::currentChanged, this, &TFCfgDBtun::TabChanged);
    // The lambda drops WriteValue's result: after a refusal the value simply stays in the grid.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { WriteValue(); });
    connect(SpeedButton3, &QToolButton::clicked, this, &TFCfgDBtun::CancelEdit);
    connect(SpeedButton4, &QToolButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFCfgDBtun::RenameParam);

    // The starting value stands when no width is stored for the operator.
    int width = kDefaultNameWidth;
    db_.ReadInt(WidthCol(), width);
    if (!pages_.empty()) {
        FillGrid(0);
        if (SG1->rowCount() > 0) {
            SG1->setCurrentCell(0, kValueColumn);
            // Selecting the cell may already have shown the parameter through CurrentRowChanged;
            // the direct call makes sure of it even if the current cell did not change.
            ShowParam(0);
        }
    }
    // At least 20 pixels, so a tiny stored width cannot make the column vanish.
    SG1->setColumnWidth(kNameColumn, std::max(width, 20));
    fitNames_ = width == kDefaultNameWidth;
}

void TFCfgDBtun::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Until the operator sets a width of his own, the captions are shown whole, up to two
    // thirds of the grid.
    if (fitNames_) {
        // Cleared first, so later shows keep the width the operator sees.
        fitNames_ = false;
        SG1->resizeColumnToContents(kNameColumn);
        // In a grid 600 pixels wide, captions needing 500 get 600 * 2 / 3 = 400.
        SG1->setColumnWidth(kNameColumn, std::min(SG1->columnWidth(kNameColumn), SG1->width() * 2 / 3));
    }
    FitValueColumn();
}

// Gives the parameter behind a grid row of the current tab, or null when the tab or row is out of
// range or the parameter has no description. Callers rely on the null to ignore an empty grid,
// where the current row is -1. The pointer goes into pages_, so take it anew after the page's list
// is rebuilt.
TParamInfoEntry* TFCfgDBtun::Entry(int row)
{
    if (tab_ < 0 || tab_ >= int(pages_.size()) || row < 0 || row >= int(pages_[size_t(tab_)].Params.size()))
        return nullptr;
    TParamInfoEntry& entry = pages_[size_t(tab_)].Params[size_t(row)];
    return entry.Info ? &entry : nullptr;
}

// Makes `tab` the current page and rewrites every cell from its parameters. Existing cell items
// are reused, and any pending edit is forgotten, so callers write or discard it beforehand. `tab`
// must be a valid index, as it is not checked here.
void TFCfgDBtun::FillGrid(int tab)
{
    tab_ = tab;
    // Filling sets cell texts just as typing does; this flag makes CellChanged and
    // CurrentRowChanged ignore it, so loaded values are not taken for edits.
    filling_ = true;
    const QSignalBlocker block(SG1);
    const TParamInfoList& params = pages_[size_t(tab)].Params;
    SG1->setRowCount(int(params.size()));
    for (int row = 0; row < int(params.size()); ++row) {
        const TDescPar* info = params[size_t(row)].Info.get();
        // A parameter without a description shows its code and an empty value. Entry returns null
        // for such a row, so text typed there is never written.
        const QString texts[] = {info ? info->Caption : params[size_t(row)].Code, info ? info->Display : QString()};
        for (int column : {kNameColumn, kValueColumn}) {
            QTableWidgetItem* item = SG1->item(row, column);
            if (item)
                item->setText(texts[column]);
            else
                SG1->setItem(row, column, item = Cell(texts[column], column == kValueColumn));
            // A text wider than its column is read whole in the tip.
            item->setToolTip(texts[column]);
        }
    }
    filling_ = false;
    editPending_ = false;
    FitValueColumn();
}

// Loads the row's parameter into the lower pages and into curKind_ and value_. Never call it while
// another row's edit is pending, since it would replace the text and kind waiting to be written.
void TFCfgDBtun::ShowParam(int row)
{
    const TParamInfoEntry* entry = Entry(row);
    if (!entry) return;
    const TDescPar& info = *entry->Info;
    Enaim->setText(entry->Code);
    Efullnaim->setText(info.Caption);
    // The caption can be saved only for a parameter marked as found; RenameParam tests the same
    // mark.
    BitBtn3->setEnabled(info.Found != 0);
    // Set before FillHistory, which formats the stored values by this kind.
    curKind_ = info.Kind;
    value_ = info.Display;
    // Cleared first, because FillHistory fills the dates only when a period covers today.
    Edatbeg->clear();
    Edatend->clear();
    FillHistory(entry->Code, info.Private != 0);
}

// Reads the parameter's stored periods, oldest first, formats them and puts the one in force today
// into the two date fields. All rows are collected before the grid is filled, so after an error
// the rows read so far are still shown.
void TFCfgDBtun::FillHistory(const QString& code, bool isPrivate)
{
    SG2->setRowCount(0);
    struct TRow {
        QString oper, begin, end, value;
        bool current = false;
    };
    std::vector<TRow> rows;
    try {
        TQuery q;
        q.DatabaseName = database_;
        QString sql = QStringLiteral("SELECT FIO_OPER, DAT_BEG, DAT_END, XVALUE FROM ") +
                      CfgTableSql(database_, db_.ValueTable) + QStringLiteral(" WHERE ") +
                      CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("poboz"));
        // A private parameter has values per operator; only those of the current one are listed.
        if (isPrivate) sql += QStringLiteral(" AND ") + CfgOperCond(operCode_, QStringLiteral("oper"));
        q.SQL << sql + QStringLiteral(" ORDER BY DAT_BEG");
        // The code is bound as a parameter, so quotes in it cannot break the statement; the
        // operator's code is bound the same way.
        q.ParamByName(QStringLiteral("poboz")).SetAsString(code);
        if (isPrivate) q.ParamByName(QStringLiteral("oper")).SetAsString(operCode_);
        q.Open();
        // The day comes from the configuration database object, so "in force" is judged by its
        // date.
        const double today = db_.Today();
        for (; !q.Eof(); q.Next()) {
            TRow r;
            r.oper = q.Fields()[0].AsString();
            const TField& b = q.Fields()[1];
            const TField& e = q.Fields()[2];
            // A NULL date becomes 0, which the lines below treat as an open end of the period.
            const double begin = b.IsNull() ? 0 : double(b.AsDateTime());
            const double end = e.IsNull() ? 0 : double(e.AsDateTime());
            // 01.01.1900 and the year 2095 stand for an open start and end.
            if (begin != 0 && int(begin) != 2) r.begin = DateToStr(TDateTime(begin));
            int year = 0, month = 0, day = 0;
            if (end != 0) DecodeDate(TDateTime(end), year, month, day);
            if (end != 0 && year != 2095) r.end = DateToStr(TDateTime(end));
            const QString stored = q.Fields()[3].AsString();
            switch (curKind_) {
            case ckDate: {
                TDateTime date;
                // Dates are stored as eight characters, year first: "20240315" splits into 2024,
                // 03 and 15. A text of another length, or one that is no real date, is shown as
                // stored.
                r.value = stored.size() == 8 && TryEncodeDate(stored.left(4).toInt(), stored.mid(4, 2).toInt(),
                                                               stored.right(2).toInt(), date)
                              ? DateToStr(date)
                              : stored;
                break;
            }
            case ckBoolean:
                // Only the exact text "True", apart from spaces around it, shows as yes; an empty
                // value shows as no.
                r.value = T(stored.trimmed() == u"True" ? Txt::Yes : Txt::No);
                break;
            default:
                r.value = stored;
            }
            // An empty text means an open side and always fits. Both limits are inclusive and
            // compared in whole days, so a period ending today is still current.
            r.current = (r.begin.isEmpty() || int(begin) <= int(today)) && (r.end.isEmpty() || int(today) <= int(end));
            rows.push_back(r);
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Without history one blank row remains.
    SG2->setRowCount(std::max<int>(int(rows.size()), 1));
    for (int i = 0; i < int(rows.size()); ++i) {
        const TRow& r = rows[size_t(i)];
        const QString texts[] = {r.oper, r.begin, r.end, r.value};
        for (int c = 0; c < 4; ++c) SG2->setItem(i, c, new QTableWidgetItem(texts[c]));
        // If several periods cover today, the last one, with the latest start, stays in the
        // fields.
        if (r.current) {
            Edatbeg->setText(r.begin);
            Edatend->setText(r.end);
        }
    }
}

// Takes the typed text as a pending edit without checking it; WriteValue converts it later by the
// parameter's kind. Changes made by FillGrid or in the name column are ignored.
void TFCfgDBtun::CellChanged(int row, int column)
{
    if (filling_ || column != kValueColumn) return;
    const TParamInfoEntry* entry = Entry(row);
    if (!entry) return;
    const QString text = SG1->item(row, column)->text();
    if (text == entry->Info->Display) return;
    value_ = text;
    editRow_ = row;
    editPending_ = true;
}

// Moving to another row writes the pending edit first. value_ and curKind_ still belong to the row
// being left, so ShowParam for the new row may run only after WriteValue has succeeded.
void TFCfgDBtun::CurrentRowChanged(int row, int previous)
{
    if (filling_ || row < 0 || row == previous) return;
    if (editPending_) {
        if (row == editRow_) return;
        const int wanted = row;
        const int back = editRow_;
        if (!WriteValue()) {
            // The refused value keeps its row: the selection goes back to it.
            const QSignalBlocker block(SG1);
            SG1->setCurrentCell(back, kValueColumn);
            return;
        }
        const QSignalBlocker block(SG1);
        // WriteValue selected the edited row again after its refresh, so the row the operator
        // asked for has to be selected once more.
        SG1->setCurrentCell(wanted, kValueColumn);
        ShowParam(wanted);
        return;
    }
    ShowParam(row);
}

// Writes a pending edit while tab_ still names the old page, then fills the grid from the new one.
// A new page starts at its first row.
void TFCfgDBtun::TabChanged(int tab)
{
    if (tab < 0 || tab == tab_) return;
    if (editPending_ && !WriteValue()) {
        // Blocked so that putting the tab back does not call this method again.
        const QSignalBlocker block(TC1);
        TC1->setCurrentIndex(tab_);
        return;
    }
    FillGrid(tab);
    if (SG1->rowCount() > 0) {
        const QSignalBlocker block(SG1);
        SG1->setCurrentCell(0, kValueColumn);
        ShowParam(0);
    }
}

// The grid's open cell editor ends first: its text is committed, or with `commit` false dropped.
static void EndCellEdit(QTableWidget* grid, bool commit)
{
    auto* delegate = dynamic_cast<TCellDelegate*>(grid->itemDelegate());
    QWidget* editor = delegate ? delegate->Open.data() : nullptr;
    if (!editor) return;
    // The grid's commitData and closeEditor are protected slots, so they are called by name. The
    // commit stores the text in the cell, which runs CellChanged and makes the edit pending.
    if (commit) QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grid, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// Writes the pending text, or the shown value of the current row when nothing is pending. Returns
// true when the value was written or there is no parameter to write, and false when it was
// refused; callers then stay on the row.
bool TFCfgDBtun::WriteValue()
{
    // Must come before editPending_ is read: committing an open cell is what sets it, along with
    // value_ and editRow_.
    EndCellEdit(SG1, true);
    const int row = editPending_ ? editRow_ : SG1->currentRow();
    const TParamInfoEntry* entry = Entry(row);
    if (!entry) return true;
    const QString code = entry->Code;
    const QString text = value_;
    bool written = false;
    try {
        // The conversion runs before the database call, so a text that does not fit the kind
        // raises EConvertError and nothing is written. Spaces around it are ignored, except in the
        // string case, which stores the text as typed.
        switch (curKind_) {
        case ckInteger:
            written = db_.SetInt(code, StrToInt(text.trimmed()));
            break;
        case ckReal:
            written = db_.SetFloat(code, StrToFloat(text.trimmed()));
            break;
        case ckDate:
            written = db_.SetDate(code, StrToDate(text.trimmed()));
            break;
        case ckBoolean: {
            bool value = false;
            if (!ParseBool(text.trimmed(), value)) throw EConvertError(RtlMessage(RtlText::InvalidBoolean, text));
            written = db_.SetBool(code, value);
            break;
        }
        default:
            written = db_.SetStr(code, text);
        }
    } catch (const EConvertError& e) {
        GetPrompts().Message(TMsgKind::Error, T(Txt::InputError), T(Txt::TypeMismatch) + e.Message(), mbOK, mrOk);
        return false;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // A write the database refused was shown there; the value stays pending.
    if (!written) return false;
    editPending_ = false;
    // The refill and the new selection must not be taken for moves by the operator.
    const QSignalBlocker block(SG1);
    Refresh();
    SG1->setCurrentCell(row, kValueColumn);
    ShowParam(row);
    return true;
}

// Reads the current page's parameters again and shows them. tab_ is used unchecked: both callers
// have first obtained a parameter from Entry, which proves it valid.
void TFCfgDBtun::Refresh()
{
    db_.ReadParamInfo(pages_[size_t(tab_)].Params, false);
    FillGrid(tab_);
}

// Puts the stored value back into the current row. The open editor is closed first without a
// commit, or its text could still reach the cell afterwards.
void TFCfgDBtun::CancelEdit()
{
    EndCellEdit(SG1, false);
    const int row = SG1->currentRow();
    const TParamInfoEntry* entry = Entry(row);
    if (!entry) return;
    {
        const QSignalBlocker block(SG1);
        SG1->item(row, kValueColumn)->setText(entry->Info->Display);
    }
    editPending_ = false;
    // Resets value_ to the stored text, so a later press of the write button does not send the
    // cancelled one.
    ShowParam(row);
}

// Changes the parameter's caption in the description table. A refusal or a database error is
// shown, and the page is read again in either case, so after a failure the old caption returns to
// the field.
void TFCfgDBtun::RenameParam()
{
    const int row = SG1->currentRow();
    const TParamInfoEntry* entry = Entry(row);
    if (!entry || !entry->Info->Found) return;
    try {
        // The caption of the description table is the administrator's.
        if (!GetConfigDBServices().IsAdministrator()) throw Exception(QString::fromUtf16(kAdminOnlyCommand));
        TQuery q;
        q.DatabaseName = database_;
        q.SQL << QStringLiteral("UPDATE ") + CfgTableSql(database_, QStringLiteral("XARACTER")) +
                     QStringLiteral(" SET XAR_NAIM = :naim WHERE ") +
                     CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
        // The caption is typed by hand and may contain quotes; binding it keeps the statement
        // intact.
        q.ParamByName(QStringLiteral("naim")).SetAsString(Efullnaim->text());
        q.ParamByName(QStringLiteral("oboz")).SetAsString(entry->Code);
        q.ExecSQL();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    editPending_ = false;
    const QSignalBlocker block(SG1);
    Refresh();
    SG1->setCurrentCell(row, kValueColumn);
    ShowParam(row);
}

// Gives the value column what the name column leaves: with a grid of 600 and names of 200, 600 -
// 200 - 25 = 375. It never goes below 20, even when the names take the whole width.
void TFCfgDBtun::FitValueColumn()
{
    SG1->setColumnWidth(kValueColumn,
                        std::max(20, SG1->width() - SG1->columnWidth(kNameColumn) - 25));
}

void TFCfgDBtun::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitValueColumn();
}

// QDialog's accept and reject both end here, so the name column's width is saved however the
// window is closed.
void TFCfgDBtun::done(int result)
{
    db_.WriteInt(WidthCol(), SG1->columnWidth(kNameColumn));
    QDialog::done(result);
}

void InstallParamEditor()
{
    // Installs the editor as a hook, so the code that opens it needs no link to this dialog. The
    // dialog keeps references to `pages` and the database; exec() returns only after it closes, so
    // both outlive it.
    ConfigDBWindows().ParamEditor = [](std::vector<TParamEditorPage>& pages, const QString& operCode,
                                       const QString& database, bool adminPage) {
        TConfigDB* db = GetConfigDB();
        // Without a configuration database there is nothing to edit, and no window opens.
        if (!db) return;
        TFCfgDBtun editor(*db, pages, operCode, database, adminPage, QApplication::activeWindow());
        editor.exec();
    };
}
