/*
 * Lets the user choose which grid columns to print, in what order and with which totals, then
 * prints the grid's rows as a report. ShowTfReportForm opens the dialog; its first show loads the
 * saved choice from the configuration store and fills the list. The flags live in the TTfColumn
 * descriptions behind the rows, and the order of the rows is the order of printing. SelCount has
 * to follow each change of PrintSelected, and an enabled SaveBtn means that the choice is not
 * saved yet. Printing builds a temporary report header from the list, reads the data set into the
 * report and clears both afterwards.
 */
#include "reports/forms/tf_report_form.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/progress.h"
#include "common/wait_window.h"
#include "config/config_base.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "reports/forms/tf_report_messages.h"
#include "reports/list_rows.h"
#include "reports/prt_info.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace {

// Holds the address of the row's TTfColumn. Rows have no text of their own: caption, mark and
// check box are worked out from the column while painting.
constexpr int kColumnRole = Qt::UserRole + 1;

class TColumnDelegate final : public QStyledItemDelegate {
public:
    explicit TColumnDelegate(TTfReportForm* form) : QStyledItemDelegate(form), form_(form) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row height is fixed, so the mark's pixel offsets in DrawMark do not depend on the
        // font.
        return {QStyledItemDelegate::sizeHint(option, index).width(), TTfReportForm::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row number leads to the column through the list, so a moved row is painted from the
        // column it now holds.
        const TTfColumn* c = form_->ColumnOf(index.row());
        if (!c) return;
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = index.row() == form_->ColumnList->currentRow();
        const QPalette& pal = option.palette;
        p->fillRect(r, selected ? pal.highlight() : pal.base());
        if (c->PrintSelected) DrawMark(p, r.left(), r.top(), selected || focused ? 1 : 2);
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        // The first 11 pixels are left for the mark, whose arrow ends at 9. With a section 250
        // wide the caption gets 239 and is cut with an ellipsis beyond that, so it does not run
        // under the check box.
        const QRect text(r.left() + 11, r.top() + 1, form_->ColSectionWidth() - 11, r.height() - 1);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(form_->RowCaption(index.row()), Qt::ElideRight, text.width()));
        if (c->PrintNumeric) {
            QStyleOptionButton box;
            // The same rectangle decides in eventFilter whether a click hits the box, so the
            // picture and the sensitive area cannot drift apart.
            box.rect = form_->CheckRect(index.row());
            box.state = QStyle::State_Enabled | (c->PrintTotal ? QStyle::State_On : QStyle::State_Off);
            form_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, form_->ColumnList);
        }
        if (focused) {
            p->setPen(pal.highlight().color());
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // The inclusion mark: red on a highlighted row, blue on a normal one.
    static void DrawMark(QPainter* p, int left, int top, int kind)
    {
        const QColor colour = kind == 1 ? QColor(200, 0, 0) : QColor(0, 0, 200);
        const QPolygon arrow({QPoint(left + 2, top + 3), QPoint(left + 9, top + 8), QPoint(left + 2, top + 13)});
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(colour);
        p->setBrush(colour);
        p->drawPolygon(arrow);
        p->restore();
    }

private:
    TTfReportForm* form_;
};

QPushButton* NewButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps a focused button from taking Enter for itself; Enter goes to PrintBtn, which the form
    // sets as its default.
    b->setAutoDefault(false);
    return b;
}

QPushButton* NewPictureButton(QStyle::StandardPixmap glyph, const char* name, QWidget* parent)
{
    auto* b = NewButton(QString(), name, parent);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setFixedWidth(32);
    return b;
}

// Value alignment of a report column from the grid column's.
quint8 ReportAlignmentOf(Qt::Alignment a)
{
    // Report values use 1 for left, 2 for right and 3 for centre. Left is also the answer for an
    // alignment with neither flag.
    if (a & Qt::AlignRight) return 2;
    if (a & Qt::AlignHCenter) return 3;
    return 1;
}
// Titles count differently from values: 0 left, 1 right, 2 centre. The two results must not be
// exchanged, since 2 means centre here and right there.
quint8 TitleAlignmentOf(Qt::Alignment a)
{
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

// The report's value kind of a field (1 text, 2 number, 3 date, 4 logical).
quint8 ValueTypeOf(const TField* f)
{
    // A column without a field prints as text.
    if (!f) return 1;
    const TFieldType t = f->DataType();
    if (IsNumericType(t)) return 2;
    if (t == ftDate || t == ftTime || t == ftDateTime) return 3;
    if (t == ftBoolean) return 4;
    return 1;
}

// The cast is unchecked, so GridColumn must point to a TXColumn or be null; a null description
// gives null too.
TXColumn* GridColumnOf(const TTfColumn* c) { return c ? static_cast<TXColumn*>(c->GridColumn) : nullptr; }

}  // namespace

TTfReportForm::TTfReportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfReportForm"));
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, T(TfReportText::Page));
    root->addWidget(PageControl1);

    auto* page = new QHBoxLayout(TabSheet1);
    auto* left = new QVBoxLayout;
    Header = new QHeaderView(Qt::Horizontal, TabSheet1);
    Header->setObjectName(QStringLiteral("Header"));
    // The header stands alone above the list, so it needs a small model without rows just to carry
    // its two captions.
    auto* headerModel = new QStandardItemModel(0, 2, Header);
    headerModel->setHorizontalHeaderLabels({T(TfReportText::ColumnsSection), T(TfReportText::TotalsSection)});
    headerModel->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    Header->setModel(headerModel);
    Header->setSectionsClickable(true);
    Header->setSectionResizeMode(QHeaderView::Fixed);
    Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header->setStretchLastSection(false);
    Header->resizeSection(0, 250);
    Header->resizeSection(1, 60);
    Header->setFixedHeight(Header->sizeHint().height());
    left->addWidget(Header);
    ColumnList = new QListWidget(TabSheet1);
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    // The view does not take ownership of its delegate; the delegate belongs to the form, its
    // parent.
    ColumnList->setItemDelegate(new TColumnDelegate(this));
    ColumnList->setUniformItemSizes(true);
    ColumnList->setMinimumSize(330, 260);
    // Keys arrive at the list itself and mouse events at its viewport, so the filter has to be
    // installed on both.
    ColumnList->installEventFilter(this);
    ColumnList->viewport()->installEventFilter(this);
    left->addWidget(ColumnList, 1);
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(T(TfReportText::ColCount), TabSheet1));
    ColCountLabel = new QLabel(QStringLiteral("0"), TabSheet1);
    ColCountLabel->setObjectName(QStringLiteral("ColCountLabel"));
    counts->addWidget(ColCountLabel);
    counts->addSpacing(20);
    counts->addWidget(new QLabel(T(TfReportText::SelCount), TabSheet1));
    SelCountLabel = new QLabel(QStringLiteral("0"), TabSheet1);
    SelCountLabel->setObjectName(QStringLiteral("SelCountLabel"));
    counts->addWidget(SelCountLabel);
    counts->addStretch(1);
    cbNumber = new QCheckBox(T(TfReportText::Numbers), TabSheet1);
    cbNumber->setObjectName(QStringLiteral("cbNumber"));
    cbNumber->setLayoutDirection(Qt::RightToLeft);
    counts->addWidget(cbNumber);
    left->addLayout(counts);
    page->addLayout(left, 1);

    auto* side = new QVBoxLayout;
    InclBtn = NewPictureButton(QStyle::SP_ArrowRight, "InclBtn", TabSheet1);
    InclAllBtn = NewButton(T(TfReportText::All), "InclAllBtn", TabSheet1);
    ExclBtn = NewPictureButton(QStyle::SP_ArrowLeft, "ExclBtn", TabSheet1);
    ExclAllBtn = NewButton(T(TfReportText::All), "ExclAllBtn", TabSheet1);
    MovUpBtn = NewPictureButton(QStyle::SP_ArrowUp, "MovUpBtn", TabSheet1);
    MovDownBtn = NewPictureButton(QStyle::SP_ArrowDown, "MovDownBtn", TabSheet1);
    for (QPushButton* b : {InclBtn, InclAllBtn, ExclBtn, ExclAllBtn}) {
        b->setFixedWidth(48);
        side->addWidget(b);
    }
    side->addSpacing(16);
    for (QPushButton* b : {MovUpBtn, MovDownBtn}) {
        b->setFixedWidth(48);
        side->addWidget(b);
    }
    side->addStretch(1);
    page->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    PrintBtn = NewButton(T(TfReportText::Print), "PrintBtn", this);
    PrintBtn->setDefault(true);
    SaveBtn = NewButton(T(TfReportText::Save), "SaveBtn", this);
    // The enabled state doubles as the "not saved" flag: changes turn it on, a successful save
    // turns it off, and ExitBtnClick asks about saving by it.
    SaveBtn->setEnabled(false);
    ExitBtn = NewButton(T(TfReportText::Exit), "ExitBtn", this);
    HelpBtn = NewButton(T(TfReportText::Help), "HelpBtn", this);
    for (QPushButton* b : {PrintBtn, SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
    root->addLayout(buttons);

    connect(InclBtn, &QPushButton::clicked, this, &TTfReportForm::InclBtnClick);
    connect(ExclBtn, &QPushButton::clicked, this, &TTfReportForm::ExclBtnClick);
    connect(InclAllBtn, &QPushButton::clicked, this, &TTfReportForm::InclAllBtnClick);
    connect(ExclAllBtn, &QPushButton::clicked, this, &TTfReportForm::ExclAllBtnClick);
    connect(MovUpBtn, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(MovDownBtn, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    // A click on the first caption includes all the columns, a click on the second ticks the
    // totals of the included numeric ones.
    connect(Header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0) InclAllBtnClick();
        else TotalsSectionClick();
    });
    connect(cbNumber, &QCheckBox::clicked, this, [this] {
        if (!LoadingSetup) SaveBtn->setEnabled(true);
    });
    connect(PrintBtn, &QPushButton::clicked, this, &TTfReportForm::PrintBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TTfReportForm::SavePrintSetup);
    connect(ExitBtn, &QPushButton::clicked, this, &TTfReportForm::ExitBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { ShowHelp(TfReportText::HelpContext, T(TfReportText::HelpFile)); });
    // The mark's colour and the focus frame depend on the current row, so both the row left and
    // the row entered need painting again; the whole viewport is simply renewed.
    connect(ColumnList, &QListWidget::currentRowChanged, ColumnList->viewport(), [this] { ColumnList->viewport()->update(); });

    Report.Options.Set(xoPageHeaderBand);
    Report.Options.Set(xoNoPageNumber);
    // The band is one text line high, measured on a sample and rounded to the nearest whole: 12.4
    // gives 12 and 12.5 gives 13. Without a canvas it is 0.
    Report.OnMeasureBand = [](TXReport* r, TXRBandType, int& height) {
        double h = 0, w = 0;
        if (r->Canvas) r->Canvas->MeasureText(QStringLiteral("Wg"), 0, h, w);
        height = int(h + 0.5);
    };
    Report.OnDrawBand = [](TXReport* r, TXRBandType band, int x, int y) {
        r->BandKind = int(band);
        DrawTextRect(*r, r->Caption + T(TfReportText::PageSeparator) + r->PageText, QRectF(x, y, r->PrintWidth, 0));
    };
}

TTfReportForm::~TTfReportForm() = default;

TTfColumn* TTfReportForm::ColumnOf(int row) const
{
    // item() gives null for a row outside the list, so callers may pass currentRow() of an empty
    // list, -1, and get a null column.
    const QListWidgetItem* item = ColumnList->item(row);
    return item ? static_cast<TTfColumn*>(item->data(kColumnRole).value<void*>()) : nullptr;
}

int TTfReportForm::ColSectionWidth() const { return Header->sectionSize(0); }
int TTfReportForm::TotalSectionWidth() const { return Header->sectionSize(1); }

QRect TTfReportForm::CheckRect(int row) const
{
    const QListWidgetItem* item = ColumnList->item(row);
    if (!item) return {};
    // The rectangle is in the viewport's coordinates and moves with scrolling, as the mouse
    // positions in eventFilter do. Across, the box is centred in the totals section: with sections
    // of 250 and 60 it starts at 250 + (60 - CheckWidth) / 2.
    const QRect r = ColumnList->visualItemRect(item);
    const int x = ColSectionWidth() + (TotalSectionWidth() - CheckWidth) / 2;
    const int y = r.top() + (r.height() - CheckHeight - 1) / 2;
    return {x, y, CheckWidth, CheckHeight};
}

QString TTfReportForm::SetupPath() const
{
    // The alias becomes a level between the two fixed parts, so table forms with different aliases
    // keep separate choices; without an alias the level is left out and the path has two parts.
    QStringList parts{T(TfReportText::TformsPart)};
    if (!TfAlias.isEmpty()) parts << TfAlias;
    parts << T(TfReportText::SetupPart);
    return parts.join(u'\\');
}

void TTfReportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The choice is loaded at the first show, when Grid and TfAlias are set and the list has its
    // real width. A later show must not load again, or unsaved changes would be lost.
    if (shown_) return;
    shown_ = true;
    ShowForm();
}

void TTfReportForm::AppendRow(TTfColumn* column)
{
    auto* item = new QListWidgetItem(ColumnList);
    item->setData(kColumnRole, QVariant::fromValue<void*>(column));
}

QString TTfReportForm::RowCaption(int row) const
{
    const TTfColumn* c = ColumnOf(row);
    if (!c) return QString();
    if (TXColumn* g = GridColumnOf(c)) {
        // Semicolons and line breaks in a grid title become single spaces: "Сумма;всего" gives
        // "Сумма всего". A title that is blank after this gives way to the description's own name.
        const QString title = g->Title().Caption().split(u';', Qt::SkipEmptyParts).join(u' ').simplified();
        if (!title.isEmpty()) return title;
    }
    return c->ColName;
}

void TTfReportForm::UpdateLabels()
{
    ColCountLabel->setText(QString::number(ColumnList->count()));
    SelCountLabel->setText(QString::number(SelCount));
    ColumnList->viewport()->update();
}

// For changes that make the choice differ from the saved one; a mere refresh of the counts uses
// UpdateLabels, which leaves SaveBtn alone.
void TTfReportForm::Changed()
{
    UpdateLabels();
    SaveBtn->setEnabled(true);
}

// The description columns of the grid in grid order, each with its grid column.
std::vector<TTfColumn*> GridDescColumns(TTfReportForm& form)
{
    // With a table form's info the descriptions are the ones it holds. Without it the form makes
    // its own at the first call and returns the same ones later, so the flags set on them last
    // between calls.
    std::vector<TTfColumn*> out;
    if (!form.Grid) return out;
    TTfInfo* info = form.Grid->TfInfo();
    auto& own = form.ownColumns_;
    // Settled before the loop because the loop itself fills the list: testing for emptiness inside
    // it would stop after the first column.
    const bool makeOwn = !info && own.empty();
    for (int i = 0; i < form.Grid->Columns().Count(); ++i) {
        TXColumn& g = form.Grid->Columns()[i];
        if (info) {
            // Tag is the column's index in the info's descriptions. A tag out of range, or a
            // description that points back to a different grid column, means that the column has
            // no description and cannot be chosen.
            if (g.Tag < 0 || g.Tag >= info->Columns.Count()) continue;
            TTfColumn* c = info->Columns.GetItem(g.Tag);
            if (c && c->GridColumn == &g) out.push_back(c);
        } else {
            if (makeOwn) {
                auto c = std::make_unique<TTfColumn>();
                c->ColName = g.Title().Caption();
                c->GridColumn = &g;
                own.push_back(std::move(c));
            }
        }
    }
    if (!info)
        for (auto& c : own) out.push_back(c.get());
    return out;
}

void TTfReportForm::ReadPrintSettings()
{
    TPrtInfo* prt = Report.GetPrtInfo();
    prt->StoreName = GetConfigDatName();
    prt->StorePath = SetupPath();
    TConfigBase store;
    try {
        if (!store.Open(GetConfigDatName(), false, QString())) return;
        const int node = store.OpenPath(-1, SetupPath(), false, false);
        // The form's own settings come first; if its path does not exist or holds none that can be
        // read, they are read with -1, the starting point of the path. A failure is passed over
        // and printing goes on with the settings at hand.
        if (node < 0 || !prt->Read(store, node)) prt->Read(store, -1);
        if (node >= 0) store.ClosePart(node);
    } catch (const std::exception&) {
    }
    store.Close();
}

bool TTfReportForm::LoadPrintSetup()
{
    const std::vector<TTfColumn*> columns = GridDescColumns(*this);
    // The descriptions may still carry flags from an earlier opening, so they are cleared before
    // the saved choice is laid over them.
    for (TTfColumn* c : columns) {
        c->PrintSelected = false;
        c->PrintTotal = false;
    }
    TPrtInfo* prt = Report.GetPrtInfo();
    prt->StoreName = GetConfigDatName();
    prt->StorePath = SetupPath();
    TConfigBase store;
    int found = 0;
    try {
        if (!store.Open(GetConfigDatName(), false, QString())) return false;
    } catch (const std::exception&) {
        return false;
    }
    try {
        const int node = store.OpenPath(-1, SetupPath(), false, false);
        if (node >= 0) {
            QString name;
            TConfigBaseFindRec rec;
            // The rows are appended in the order in which the store lists the collections. This is
            // how a saved order of columns comes back, and why SavePrintSetup writes them in list
            // order.
            for (bool more = store.FindFirst(node, name, rec); more; more = store.FindNext(node, name, rec)) {
                if (!rec.isCollection || name == T(TfReportText::PrintInfoCollection)) continue;
                const int coll = store.OpenCollection(node, name, false);
                if (coll < 0) continue;
                bool flag = false;
                // A collection without the value still means an included column, just without a
                // total.
                if (!store.ReadBool(coll, 10, flag)) flag = false;
                store.CloseCollection(coll);
                if (name == T(TfReportText::NumberCollection)) {
                    LoadingSetup = true;
                    cbNumber->setChecked(flag);
                    LoadingSetup = false;
                    continue;
                }
                // The search runs from the end, so if columns 1 and 4 show the same field, column
                // 4 gets the saved choice. Saved names that match no field of the grid are passed
                // over.
                for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
                    TXColumn* g = GridColumnOf(*it);
                    TField* f = g ? g->Field() : nullptr;
                    if (!f || f->FieldName() != name || (*it)->PrintSelected) continue;
                    (*it)->PrintSelected = true;
                    (*it)->PrintTotal = flag;
                    AppendRow(*it);
                    ++found;
                    break;
                }
            }
        }
        if (node < 0 || !prt->Read(store, node)) prt->Read(store, -1);
        if (node >= 0) store.ClosePart(node);
    } catch (const std::exception& e) {
        // A damaged choice is shown; the columns not read follow as for no choice.
        ShowAppException(e);
    }
    store.Close();
    // False tells ShowForm that there is no usable choice, and it then includes all the columns.
    return found > 0;
}

void TTfReportForm::SavePrintSetup()
{
    TConfigBase store;
    try {
        if (!store.Open(GetConfigDatName(), true, QString())) return;
        store.RunAtomic([&] {
            QString formPath = T(TfReportText::TformsPart);
            if (!TfAlias.isEmpty()) formPath += u'\\' + TfAlias;
            // The path to the form is created if missing, then the setup part inside it.
            // SetupPath() joins the same names, so loading looks in the same place.
            const int form = store.OpenPath(-1, formPath, true, false);
            if (form < 0) throw Exception(T(TfReportText::SetupPart));
            const int part = store.OpenPart(form, T(TfReportText::SetupPart), true);
            store.ClosePart(form);
            if (part < 0) throw Exception(T(TfReportText::SetupPart));
            // The choice is written anew; the print settings kept beside it stay.
            QStringList old;
            // The names are gathered first and deleted afterwards, so that the deletions do not
            // disturb the search still running over the same part.
            QString name;
            TConfigBaseFindRec rec;
            for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec))
                if (name != T(TfReportText::PrintInfoCollection)) old << name;
            for (const QString& n : old)
                if (!store.DeleteCollection(part, n)) store.DeletePart(part, n);
            // One collection is written per included column, named after its field, with the total
            // flag in it. The number 10 must stay the same as in LoadPrintSetup, which reads the
            // flag back by it.
            auto write = [&](const QString& collection, bool value) {
                const int c = store.OpenCollection(part, collection, true);
                if (c < 0) throw Exception(collection);
                store.WriteBool(c, 10, value);
                store.CloseCollection(c);
            };
            write(T(TfReportText::NumberCollection), cbNumber->isChecked());
            for (int row = 0; row < ColumnList->count(); ++row) {
                TTfColumn* c = ColumnOf(row);
                TXColumn* g = GridColumnOf(c);
                if (!c || !c->PrintSelected || !g) continue;
                // A column whose field is not bound now is saved under its field name from the
                // grid, so it does not drop out of the choice.
                const QString field = g->Field() ? g->Field()->FieldName() : g->FieldName;
                if (!field.isEmpty()) write(field, c->PrintTotal);
            }
            store.ClosePart(part);
        });
        store.Close();
        // Reached only if nothing was thrown, so after a failure the button stays enabled and
        // ExitBtnClick knows that the choice was not saved.
        SaveBtn->setEnabled(false);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfReportForm::ShowForm()
{
    TWaitCursor cursor;
    const int scroll = ColumnList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for a scroll bar is set aside even when none is shown, so the totals section does not
    // slide under it. A list 330 wide with a frame of 1 and a bar of 16 leaves 312, and with
    // totals of 60 the captions get 252.
    const int client = ColumnList->width() - 2 * ColumnList->frameWidth() - scroll;
    Header->resizeSection(0, std::max(60, client - TotalSectionWidth()));
    Header->setFixedWidth(ColumnList->width());
    ColumnList->clear();
    SelCount = 0;
    // The saved columns are already in the list after this call, in their saved order. The loop
    // below adds the remaining ones behind them in grid order.
    const bool found = LoadPrintSetup();
    for (TTfColumn* c : GridDescColumns(*this)) {
        if (!c->PrintSelected) {
            AppendRow(c);
            // With a saved choice the remaining columns start excluded; without one everything
            // starts included.
            c->PrintSelected = !found;
        }
        if (c->PrintSelected) ++SelCount;
        TXColumn* g = GridColumnOf(c);
        TField* f = g ? g->Field() : nullptr;
        c->PrintNumeric = f && IsNumericType(f->DataType());
        // A saved total is dropped if the field is no longer numeric, since such a row has no
        // check box to turn it off.
        if (!c->PrintNumeric) c->PrintTotal = false;
    }
    UpdateLabels();
    if (ColumnList->count() > 0) {
        ColumnList->setCurrentRow(0);
        ColumnList->setFocus();
    }
}

void TTfReportForm::ToggleCurrent()
{
    TTfColumn* c = ColumnOf(ColumnList->currentRow());
    if (!c) return;
    c->PrintSelected = !c->PrintSelected;
    if (!c->PrintSelected) {
        --SelCount;
        // Excluding a column takes its total with it; including it again does not bring the total
        // back.
        c->PrintTotal = false;
    } else {
        ++SelCount;
    }
    Changed();
}

bool TTfReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ColumnList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A double click arrives as a press followed by a double-click event. The press notes
            // where it fell, so that a quick second click on the check box does not also switch
            // the column's inclusion.
            DblClickToggles = true;
            const QPoint pos = me->position().toPoint();
            const int row = ColumnList->row(ColumnList->itemAt(pos));
            TTfColumn* c = ColumnOf(row);
            if (c && c->PrintNumeric && CheckRect(row).contains(pos)) {
                c->PrintTotal = !c->PrintTotal;
                // A total makes sense only for a printed column, so ticking it includes the
                // column; clearing it leaves the column included.
                if (c->PrintTotal && !c->PrintSelected) {
                    c->PrintSelected = true;
                    ++SelCount;
                }
                DblClickToggles = false;
                Changed();
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            const int row = ColumnList->row(ColumnList->itemAt(me->position().toPoint()));
            // A double click below the last row finds no item and gives -1; the current row then
            // stays as it is.
            if (row >= 0) ColumnList->setCurrentRow(row);
            if (DblClickToggles) ToggleCurrent();
            return true;
        }
    } else if (watched == ColumnList && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Space) {
            ToggleCurrent();
            return true;
        }
        if (ke->key() == Qt::Key_Insert) {
            ToggleCurrent();
            // Insert also steps to the next row, so a run of columns can be switched by holding
            // the key; on the last row it stays there.
            const int row = ColumnList->currentRow();
            if (row >= 0 && row + 1 < ColumnList->count()) ColumnList->setCurrentRow(row + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTfReportForm::InclBtnClick()
{
    TTfColumn* c = ColumnOf(ColumnList->currentRow());
    // A column already included is left alone, or SelCount would count it twice and SaveBtn would
    // light up without a change.
    if (!c || c->PrintSelected) return;
    c->PrintSelected = true;
    ++SelCount;
    Changed();
}

void TTfReportForm::ExclBtnClick()
{
    TTfColumn* c = ColumnOf(ColumnList->currentRow());
    if (!c || !c->PrintSelected) return;
    c->PrintSelected = false;
    c->PrintTotal = false;
    --SelCount;
    Changed();
}

void TTfReportForm::InclAllBtnClick()
{
    bool changed = false;
    for (int row = 0; row < ColumnList->count(); ++row) {
        TTfColumn* c = ColumnOf(row);
        if (!c->PrintSelected) changed = true;
        c->PrintSelected = true;
    }
    // The rows in the list come from AppendRow with a column behind them, so the count of rows is
    // the count of included columns.
    SelCount = ColumnList->count();
    if (changed) SaveBtn->setEnabled(true);
    UpdateLabels();
}

void TTfReportForm::ExclAllBtnClick()
{
    // Save is offered only if some column was really included before; repeating the command on an
    // empty choice changes nothing.
    bool changed = false;
    for (int row = 0; row < ColumnList->count(); ++row) {
        TTfColumn* c = ColumnOf(row);
        if (c->PrintSelected) changed = true;
        c->PrintSelected = false;
        c->PrintTotal = false;
    }
    SelCount = 0;
    if (changed) SaveBtn->setEnabled(true);
    UpdateLabels();
}

void TTfReportForm::TotalsSectionClick()
{
    bool changed = false;
    for (int row = 0; row < ColumnList->count(); ++row) {
        TTfColumn* c = ColumnOf(row);
        // Totals are only added here: excluded and non-numeric columns are passed by, and a second
        // click does not clear the ticks.
        if (c->PrintSelected && c->PrintNumeric && !c->PrintTotal) {
            c->PrintTotal = true;
            changed = true;
        }
    }
    if (changed) SaveBtn->setEnabled(true);
    UpdateLabels();
}

void TTfReportForm::MoveCurrent(int step)
{
    const int row = ColumnList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ColumnList->count()) return;
    // The item leaves the list and is put back with its column pointer, so the flags travel with
    // the row. The target fits after the removal too: moving row 3 of five down inserts at 4 into
    // a list of four, which appends it.
    QListWidgetItem* item = ColumnList->takeItem(row);
    ColumnList->insertItem(to, item);
    ColumnList->setCurrentRow(to);
    Changed();
}

void TTfReportForm::ExitBtnClick()
{
    // Yes saves and closes, No closes without saving, Cancel returns to the window.
    if (SaveBtn->isEnabled()) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(TfReportText::Attention),
                                                T(TfReportText::AskSave), mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) return;
        if (answer == mrYes) {
            SavePrintSetup();
            if (SaveBtn->isEnabled()) return;  // not saved: the window stays with the choice
        }
    }
    // Closes through done() rather than reject(), which is overridden to come back here and would
    // ask without end.
    done(mrCancel);
}

// Escape and the window's close button take this way, so they ask about unsaved changes as the
// Exit button does.
void TTfReportForm::reject() { ExitBtnClick(); }

namespace {

// What a report column prints: the row number (no column), or a description column's field.
struct TPrintEntry {
    TTfColumn* Column = nullptr;
    TField* Field = nullptr;
};

}  // namespace

void TTfReportForm::PrintBtnClick()
{
    TDataSet* ds = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!ds) return;
    // The engine lets its print settings go with the rows of each output: they are read
    // again from this form's choice.
    if (Report.GetPrtInfo()->StorePath != SetupPath()) ReadPrintSettings();
    // One item spans the whole table and carries the filter's text when the data set is a table;
    // the printed columns become its children.
    TXRHeaderItem* top = Report.Header->Root->AddChild();
    if (auto* table = dynamic_cast<TXTable*>(ds)) top->CaptionText = table->Conds.Filter.GetText();
    top->CaptionAlign = 0;
    top->AutoWrap = 1;
    // The report's columns keep plain pointers to the entries in Tag. Each entry is allocated on
    // its own, so its address holds while the vector grows, and the vector must outlive the
    // report's use of the columns.
    std::vector<std::unique_ptr<TPrintEntry>> entries;
    auto addColumn = [&](const QString& title, quint8 titleAlign, quint8 align, TTfColumn* c, TField* f) {
        TXRHeaderItem* item = top->AddChild();
        item->CaptionText = title;
        item->CaptionAlign = titleAlign;
        TXRColumn* column = item->Column();
        column->Alignment = align;
        // The row number has no description column and counts as a number, 2; the rest take their
        // kind from the field.
        column->ValueType = c ? ValueTypeOf(f) : 2;
        entries.push_back(std::make_unique<TPrintEntry>(TPrintEntry{c, f}));
        column->Tag = entries.back().get();
    };
    if (cbNumber->isChecked()) addColumn(T(TfReportText::NumberTitle), 2, 2, nullptr, nullptr);
    for (int row = 0; row < ColumnList->count(); ++row) {
        TTfColumn* c = ColumnOf(row);
        TXColumn* g = GridColumnOf(c);
        if (!c || !c->PrintSelected || !g) continue;
        TField* f = g->Field();
        if (!f) continue;
        addColumn(g->Title().Caption(), TitleAlignmentOf(g->Title().Alignment), ReportAlignmentOf(g->Alignment()), c, f);
        // The sum of an earlier print is cleared before the rows are added up anew.
        if (c->PrintTotal) c->PrintSum = 0;
    }
    // Removes the temporary header on whichever way the method ends. Being declared after the
    // entries it is destroyed before them, so the columns go before the data their tags point to.
    struct TClearHeader {
        TXReport& report;
        ~TClearHeader() { report.Header->ClearSubLevel(); }
    } clearHeader{Report};
    if (entries.empty()) {
        InfoBox(windowTitle(), T(TfReportText::NoColumns));
        return;
    }
    bool failed = false;
    {
        // At least 1 is passed as the length, so an empty data set does not give a progress bar
        // with an empty range.
        ShowSimpleProgress(1, std::max(1, ds->RecordCount()), 1, T(TfReportText::Building));
        // The block around the building ends the wait cursor before the report window opens.
        TWaitCursor cursor;
        Report.AddStart();
        // The controls are detached before the reading moves the data set, so the grid does not
        // follow it row by row; the bookmark keeps the user's record for the return.
        ds->DisableControls();
        const TBookmark mark = ds->GetBookmark();
        try {
            std::vector<TListColumn> list;
            for (int i = 0; i < Report.Columns->Count(); ++i) {
                // The list runs parallel to the report's columns, as the sums are taken back by
                // the same index below. The row number column passes a null field and asks for no
                // total.
                auto* e = static_cast<TPrintEntry*>(Report.Columns->Items(i)->Tag);
                list.push_back({e && e->Column ? e->Field : nullptr, e && e->Column && e->Column->PrintTotal, 0});
            }
            AddListRows(Report, *ds, list, [](qint64 n) { SetSimpleProgress(n, QString()); });
            SetSimpleProgress(std::max(1, ds->RecordCount()), QString());
            for (int i = 0; i < Report.Columns->Count(); ++i)
                if (auto* e = static_cast<TPrintEntry*>(Report.Columns->Items(i)->Tag); e && e->Column)
                    e->Column->PrintSum = list[size_t(i)].Sum;
        } catch (const EAbort&) {
            failed = true;
            HideSimpleProgress();
        } catch (const std::exception& e) {
            failed = true;
            HideSimpleProgress();
            ShowAppException(e);
        }
        try {
            // The record may no longer be there to return to; that is no reason to give up a
            // report already built.
            ds->GotoBookmark(mark);
        } catch (const std::exception&) {
        }
        try {
            ds->EnableControls();
        } catch (const std::exception& e) {
            // The controls read the record again; a failure there is this print's too.
            if (!failed) {
                failed = true;
                HideSimpleProgress();
                ShowAppException(e);
            }
        }
        Report.AddEnd();
    }
    // The rows are released and the state reset both after a failure and after the report has been
    // shown. Declared last, this runs first, while the header and the entries still exist.
    struct TFreeRows {
        TXReport& report;
        ~TFreeRows()
        {
            report.FreeRows();
            report.State = 0;
        }
    } freeRows{Report};
    if (failed) return;
    HideSimpleProgress();
    Report.ChartPermission = 1;
    // The rows, the header and the entries live until this method returns, so Show must have
    // finished with them by then.
    Report.Show(this);
}

void ShowTfReportForm(const QString& title, TXDBGrid& grid, const QString& tfAlias)
{
    TTfReportForm form(QApplication::activeWindow());
    // Grid and alias have to be set before exec(), because the first show loads the saved choice
    // by them; the title goes to the window and to the report's page header.
    form.Grid = &grid;
    form.TfAlias = tfAlias;
    form.setWindowTitle(T(TfReportText::CaptionPrefix) + title);
    form.Report.Caption = title;
    form.exec();
}

void InstallTfReportForm()
{
    // Both services lead to the same dialog. Printing as a list does not use the window it is
    // given and passes on the caption, the grid and the alias.
    TfWndServices().ShowTfReportForm = ShowTfReportForm;
    TfWndServices().PrintAsList = [](TTfWndForm&, const QString& caption, TXDBGrid& grid, const QString& tfAlias) {
        ShowTfReportForm(caption, grid, tfAlias);
    };
}
