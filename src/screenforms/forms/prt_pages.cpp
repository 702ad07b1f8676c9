/*
 * Edits the properties of the designer's controls through dialogs whose body, pcPages, is handed
 * to the inspector. TPrtCtl::PageOp drives a page through its life: MakePage builds it, Fill
 * copies the control's values into widgets and members, and at the end Store writes them back or
 * the page is deleted unsaved. Between Fill and Store the edits live in the page, so cancelling
 * needs no undo. The table page has three shapes, and the one Fill finds decides what Store
 * writes. TListTovs stands apart: it leaves the chosen line and text for its caller.
 */
#include "screenforms/forms/prt_pages.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/prt_ctls.h"
#include "screenforms/forms/prt_ctls_messages.h"
#include "screenforms/forms/table_sql.h"
#include "screenforms/print_controls.h"
#include "queries/query_man.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/prt_masob.h"
#include "tableforms/tf_man.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return PrtText(text); }

// A colour as the stored number: red in the low byte, then green and blue.
QString StoredColour(const QColor& c) { return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16)); }
QColor ColourOfStored(const QString& stored, quint32 fallback) { return QColor::fromRgba(PrintColourArgb(stored, fallback)); }

// Eight letters and the bar, so mid(9) of "TableReg¦ORD¦A" leaves "ORD¦A". It must change together
// with the prefix text.
constexpr int kTableRegPrefix = 9;  // "TableReg¦"

}  // namespace

// Returns a reference to a function-local static, so assigning to it replaces the colour dialog
// for every page from then on.
TPrtColourChooser& PrtPageColourChooser()
{
    // A cancelled QColorDialog answers with an invalid colour, which is turned into nullopt here
    // so that callers need not know that convention.
    static TPrtColourChooser chooser = [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    return chooser;
}

// ---- TPrtPage ----

TPrtPage::TPrtPage(const QString& caption) : QDialog(nullptr)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    pcPages = new QWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(pcPages);
}

QFrame* TPrtPage::ColourPanel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel's colour is carried by the Window role of its palette, which is painted as a
    // background because of this setting.
    panel->setAutoFillBackground(true);
    panel->setFixedSize(40, 21);
    SetPanelColour(panel, colour);
    return panel;
}

// The palette is the one place where a chosen colour is kept until Store: PanelColour reads back
// the same Window role that is set here.
void TPrtPage::SetPanelColour(QFrame* panel, const QColor& colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

QColor TPrtPage::PanelColour(const QFrame* panel) { return panel->palette().color(QPalette::Window); }

// The dialog starts from the colour now shown; a cancelled choice leaves the panel, and so the
// value to be stored, unchanged.
void TPrtPage::ChooseInto(QFrame* panel)
{
    if (const std::optional<QColor> c = PrtPageColourChooser()(PanelColour(panel), this)) SetPanelColour(panel, *c);
}

// ---- the field ----

TPrtPGEdit::TPrtPGEdit(TWizCtlEditPrt& field) : TPrtPage(T(PrtCtlText::FieldPageCaption)), field_(field)
{
    setObjectName(QStringLiteral("TPrtPGEdit"));
    auto* grid = new QGridLayout(pcPages);
    cbFixHeight = new QCheckBox(T(PrtCtlText::FixedHeight), pcPages);
    cbFixHeight->setObjectName(QStringLiteral("cbFixHeight"));
    cbDrawBorder = new QCheckBox(T(PrtCtlText::DrawBorder), pcPages);
    cbDrawBorder->setObjectName(QStringLiteral("cbDrawBorder"));
    btColor = new QPushButton(T(PrtCtlText::Colour), pcPages);
    btColor->setObjectName(QStringLiteral("btColor"));
    pnColor = ColourPanel(pcPages, "pnColor", Qt::white);
    btBColor = new QPushButton(T(PrtCtlText::BorderColour), pcPages);
    btBColor->setObjectName(QStringLiteral("btBColor"));
    pnBColor = ColourPanel(pcPages, "pnBColor", Qt::black);
    grid->addWidget(cbFixHeight, 0, 0, 1, 2);
    grid->addWidget(cbDrawBorder, 1, 0, 1, 2);
    grid->addWidget(btColor, 2, 0);
    grid->addWidget(pnColor, 2, 1);
    grid->addWidget(btBColor, 3, 0);
    grid->addWidget(pnBColor, 3, 1);
    grid->setRowStretch(4, 1);

    // A drawn border requires a fixed height, so giving up the fixed height also gives up the
    // border. The signal is clicked, which setChecked does not emit: the two handlers cannot set
    // each other off, and ShowBorder has to be called by hand.
    connect(cbFixHeight, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) return;
        cbDrawBorder->setChecked(false);
        ShowBorder(false);
    });
    // The other half of the rule: turning the border on turns the fixed height on, while turning
    // it off leaves the height as it is.
    connect(cbDrawBorder, &QCheckBox::clicked, this, [this](bool checked) {
        ShowBorder(checked);
        if (checked) cbFixHeight->setChecked(true);
    });
    connect(btColor, &QPushButton::clicked, this, [this] { ChooseInto(pnColor); });
    connect(btBColor, &QPushButton::clicked, this, [this] { ChooseInto(pnBColor); });
}

// Hides the controls without touching the colour, so a border colour survives switching the border
// off and on again.
void TPrtPGEdit::ShowBorder(bool shown)
{
    btBColor->setVisible(shown);
    pnBColor->setVisible(shown);
}

void TPrtPGEdit::Fill()
{
    cbFixHeight->setChecked(field_.FixedHeight != 0);
    cbDrawBorder->setChecked(field_.DrawBorder != 0);
    // The second argument is the fallback colour number: 16777215 is 255 + 255*256 + 255*65536,
    // white, and the border's 0 is black, the same colours the constructor gives the panels.
    SetPanelColour(pnColor, ColourOfStored(field_.Colour, 16777215));
    SetPanelColour(pnBColor, ColourOfStored(field_.BorderColour, 0));
    ShowBorder(cbDrawBorder->isChecked());
    // Properties that hold a border without a fixed height are brought into line here, since
    // setChecked above does not run the click handlers. Store will then write both as set.
    if (cbDrawBorder->isChecked()) cbFixHeight->setChecked(true);
}

// Writes all four values whatever the boxes say, the colour of a hidden border included, and
// repaints once after the last of them.
void TPrtPGEdit::Store()
{
    TPrtCtlProp& props = field_.PrtProps();
    props.SetProp(TPropValue(580, cbFixHeight->isChecked()));
    props.SetProp(TPropValue(628, cbDrawBorder->isChecked()));
    // StoredColour packs the panel's colour into a decimal text: red 255, green 128, blue 0
    // becomes 255 + 128*256 = "33023".
    props.SetProp(TPropValue(643, StoredColour(PanelColour(pnColor))));
    props.SetProp(TPropValue(659, StoredColour(PanelColour(pnBColor))));
    field_.Repaint();
}

// ---- the frame ----

TPrtPGShape::TPrtPGShape(TWizCtlShapePrt& frame) : TPrtPage(T(PrtCtlText::FramePageCaption)), frame_(frame)
{
    setObjectName(QStringLiteral("TPrtPGShape"));
    auto* grid = new QGridLayout(pcPages);
    IMView = new QLabel(pcPages);
    IMView->setObjectName(QStringLiteral("IMView"));
    IMView->setAlignment(Qt::AlignCenter);
    // The size is fixed because ShowPicture scales to it; a view that followed its picture would
    // change size with each choice.
    IMView->setFixedSize(120, 90);
    IMView->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    btBColor = new QPushButton(T(PrtCtlText::BorderColour), pcPages);
    btBColor->setObjectName(QStringLiteral("btBColor"));
    pnBColor = ColourPanel(pcPages, "pnBColor", Qt::black);
    btImage = new QPushButton(T(PrtCtlText::Picture), pcPages);
    btImage->setObjectName(QStringLiteral("btImage"));
    // Never shown and not in the grid: this edit just holds the picture's file name between Fill,
    // ChoosePicture and Store.
    edImage = new QLineEdit(pcPages);
    edImage->setObjectName(QStringLiteral("edImage"));
    edImage->hide();
    grid->addWidget(IMView, 0, 0, 3, 1);
    grid->addWidget(btBColor, 0, 1);
    grid->addWidget(pnBColor, 0, 2);
    grid->addWidget(btImage, 1, 1);
    grid->setRowStretch(2, 1);
    connect(btBColor, &QPushButton::clicked, this, [this] { ChooseInto(pnBColor); });
    connect(btImage, &QPushButton::clicked, this, [this] { ChoosePicture(); });
}

void TPrtPGShape::ShowPicture()
{
    QPixmap picture;
    // A picture that does not read leaves the view empty; its name is kept all the same.
    if (edImage->text().isEmpty() || !picture.load(edImage->text())) {
        IMView->clear();
        return;
    }
    // The proportions are kept, so a picture of 400 by 200 is shown as 120 by 60 in the 120 by 90
    // view.
    IMView->setPixmap(picture.scaled(IMView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// An empty answer from the prompt counts as no choice and keeps the former name. The view is
// redrawn either way.
void TPrtPGShape::ChoosePicture()
{
    TOpenFileArgs args;
    args.Title = T(PrtCtlText::PictureTitle);
    args.FileName = edImage->text();
    args.Filter = T(PrtCtlText::PictureFilter);
    const QString chosen = GetPrompts().OpenFileName(args);
    if (!chosen.isEmpty()) edImage->setText(chosen);
    ShowPicture();
}

void TPrtPGShape::Fill()
{
    // The name goes in before ShowPicture, which reads it from this edit and not from the frame.
    edImage->setText(frame_.Picture);
    SetPanelColour(pnBColor, ColourOfStored(frame_.BorderColour, 0));
    ShowPicture();
}

void TPrtPGShape::Store()
{
    TPrtCtlProp& props = frame_.PrtProps();
    props.SetProp(TPropValue(675, edImage->text()));
    props.SetProp(TPropValue(659, StoredColour(PanelColour(pnBColor))));
    frame_.Repaint();
}

// ---- the table ----

std::function<QStringList()>& TPrtPGGrid::QueryList()
{
    // The static holds the function, not its result: the query library is asked anew each time a
    // page is filled.
    static std::function<QStringList()> list = [] {
        QStringList names;
        QueryMan().ListAliases(names, true, false);
        return names;
    };
    return list;
}

// Builds the controls of all three kinds of table at once. The table-form row starts visible and
// the others hidden; Fill relies on this and swaps them when the source is a query or a registered
// table.
TPrtPGGrid::TPrtPGGrid(TWizCtlGridPrt& table) : TPrtPage(T(PrtCtlText::TablePageCaption)), table_(table)
{
    setObjectName(QStringLiteral("TPrtPGGrid"));
    auto* layout = new QVBoxLayout(pcPages);
    pTF = new QWidget(pcPages);
    pTF->setObjectName(QStringLiteral("pTF"));
    auto* tfRow = new QHBoxLayout(pTF);
    tfRow->setContentsMargins(0, 0, 0, 0);
    auto* lbTF = new QLabel(T(PrtCtlText::TableForm), pTF);
    LinkTfEdit = new QLineEdit(pTF);
    LinkTfEdit->setObjectName(QStringLiteral("LinkTfEdit"));
    // Read-only, so the text comes from Fill or ChooseTableForm and keeps the form that Store
    // takes apart.
    LinkTfEdit->setReadOnly(true);
    LinkTfEdit->installEventFilter(this);
    LinkTfEdit->setMinimumWidth(220);
    LinkTfBtn = new QToolButton(pTF);
    LinkTfBtn->setObjectName(QStringLiteral("LinkTfBtn"));
    LinkTfBtn->setText(QStringLiteral("..."));
    lbTF->setBuddy(LinkTfEdit);
    tfRow->addWidget(lbTF);
    tfRow->addWidget(LinkTfEdit, 1);
    tfRow->addWidget(LinkTfBtn);
    layout->addWidget(pTF);

    bTableReg = new QPushButton(T(PrtCtlText::TableParams), pcPages);
    bTableReg->setObjectName(QStringLiteral("bTableReg"));
    bTableReg->hide();
    layout->addWidget(bTableReg, 0, Qt::AlignLeft);

    gcbSQL = new QComboBox(pcPages);
    gcbSQL->setObjectName(QStringLiteral("gcbSQL"));
    gcbSQL->setMinimumWidth(260);
    gcbSQL->hide();
    lSQLDescr = new QLabel(pcPages);
    lSQLDescr->setObjectName(QStringLiteral("lSQLDescr"));
    lSQLDescr->hide();
    layout->addWidget(gcbSQL);
    layout->addWidget(lSQLDescr);
    layout->addStretch();

    connect(LinkTfBtn, &QToolButton::clicked, this, [this] { ChooseTableForm(); });
    connect(bTableReg, &QPushButton::clicked, this, [this] { TableParams(); });
    connect(gcbSQL, &QComboBox::currentIndexChanged, this, [this] { ShowQueryDescription(); });
}

// A right click on the read-only edit opens the chooser, as the "..." button does. Returning true
// keeps the press from the edit itself.
bool TPrtPGGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LinkTfEdit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ChooseTableForm();
        return true;
    }
    return TPrtPage::eventFilter(watched, event);
}

// The description travels as the item's data. With no current item the data is empty, and so the
// label is cleared.
void TPrtPGGrid::ShowQueryDescription() { lSQLDescr->setText(gcbSQL->currentData().toString()); }

// The kind of table is told by how Source begins: a query, a registered table, or else a document
// table. A non-empty QueryName or TableAlias records the first two for Store. Neither is reset
// here, so Fill expects a newly made page.
void TPrtPGGrid::Fill()
{
    const QString f = table_.TableForm;
    const QString s = table_.Source;
    const QString sql = T(PrtCtlText::SourceTableSQL);
    const QString reg = T(PrtCtlText::SourceTableReg);
    if (s.startsWith(sql)) {
        pTF->hide();
        gcbSQL->show();
        lSQLDescr->show();
        QueryName = s.mid(s.indexOf(u'\u00A6') + 1);
        if (QueryName.isEmpty()) QueryName = QStringLiteral(" ");  // still a query table
        gcbSQL->clear();
        // Stays -1 when no listed query bears the stored name. The single blank put in for an
        // empty name cannot match either, as trailing blanks are cut from the listed names.
        int matched = -1;
        for (const QString& entry : QueryList()()) {
            // The first "[" and the last "]" bound the description, so brackets may occur inside
            // it: "Debts [By client [all]]" gives the name "Debts" and the description "By client
            // [all]".
            const qsizetype open = entry.indexOf(u'[');
            const qsizetype close = entry.lastIndexOf(u']');
            QString name = open < 0 ? entry : entry.left(open);
            while (name.endsWith(u' ')) name.chop(1);
            const QString description = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : QString();
            if (name == QueryName) matched = gcbSQL->count();
            gcbSQL->addItem(name, description);
        }
        // Filling an empty combo box selects its first item by itself; setting -1 undoes that, so
        // an unknown query is not silently replaced by the first one.
        gcbSQL->setCurrentIndex(matched);
        // Called directly because setCurrentIndex emits nothing when the index is already the
        // wanted one.
        ShowQueryDescription();
        return;
    }
    if (s.startsWith(reg)) {
        pTF->hide();
        bTableReg->show();
        TableForm = f;
        const QString rest = s.mid(kTableRegPrefix);
        // Only the first bar divides: "ORD¦A¦B" gives the alias "ORD" and the condition "A¦B".
        // Without a bar the whole rest is the alias and the condition is empty.
        const qsizetype bar = rest.indexOf(u'\u00A6');
        TableAlias = bar < 0 ? rest : rest.left(bar);
        Condition = bar < 0 ? QString() : rest.mid(bar + 1);
        return;
    }
    // Nothing to look up; the text is shown as it is, and Store writes it back the same.
    if (f.isEmpty() || f == T(PrtCtlText::NoTableForm)) {
        LinkTfEdit->setText(f);
        return;
    }
    TTfMan* man = GetTfMan();
    TTfItem* item = man ? man->FindItem(f) : nullptr;
    LinkTfEdit->setText(item ? f + T(PrtCtlText::TitleOpen) + item->Title + QLatin1Char(']') : f + T(PrtCtlText::UnknownTitle));
}

void TPrtPGGrid::ChooseTableForm()
{
    LinkTfEdit->setFocus();
    TTfMan* man = GetTfMan();
    if (!man) return;
    TTfCollect& list = man->GetList();
    // This is the manager's own list, not a copy. The entry for no table form is added to it for
    // the time of the dialog and must be taken out again at the end.
    TTfItem* none = list.Add();
    none->TfAlias = T(PrtCtlText::NoTableFormAlias);
    try {
        TSelTfForm chooser(this);
        // The entry of no table form first, the others as the manager lists them.
        chooser.AddItem(none);
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetItem(i) != none) chooser.AddItem(list.GetItem(i));
        // The dialog opens on the entry for no form, whatever form the table has now, so
        // confirming at once unlinks it.
        chooser.SetSelectedItem(none);
        if (chooser.exec() == QDialog::Accepted) {
            if (TTfItem* chosen = chooser.SelectedItem())
                LinkTfEdit->setText(chosen == none ? T(PrtCtlText::NoTableForm)
                                                   : chosen->TfAlias + T(PrtCtlText::TitleOpen) + chosen->Title + QLatin1Char(']'));
        }
    } catch (const std::exception& e) {
        // Showing the error here instead of passing it on lets control reach the Remove below. The
        // dialog, local to the try block, is gone by then and no longer refers to the entry.
        ShowAppException(e);
    }
    list.Remove(none);
}

// Runs the dialog on the page's own copies and takes the results over only after OK; the control
// sees them when Store runs. A table without a host passes null for the document's places.
void TPrtPGGrid::TableParams()
{
    TPrtDesignHost* host = table_.Host();
    TFTableSQL dialog(host ? host->DocumentPlaces() : nullptr, TableAlias, Condition, TableForm, this);
    if (dialog.exec() != QDialog::Accepted) return;
    Condition = dialog.Condition();
    TableForm = dialog.TableFormAlias();
    TableAlias = dialog.TableAlias();
}

void TPrtPGGrid::Store()
{
    TPrtCtlProp& props = table_.PrtProps();
    if (!QueryName.isEmpty()) {
        // Raised before the first SetProp, so the table keeps its properties and PageOp keeps the
        // page.
        if (gcbSQL->currentIndex() < 0) throw Exception(T(PrtCtlText::ChooseQueryFirst));
        // The name comes from the combo box; QueryName still holds what Fill read and serves just
        // to mark a query table.
        props.SetProp(TPropValue(419, T(PrtCtlText::SourceTableSQL) + gcbSQL->currentText()));
        return;
    }
    if (!TableAlias.isEmpty()) {
        // The second bar is written even for an empty condition, giving "TableReg¦ORD¦", which
        // Fill splits back into the same two parts.
        props.SetProp(TPropValue(419, T(PrtCtlText::SourceTableReg) + TableAlias + QChar(u'\u00A6') + Condition));
        props.SetProp(TPropValue(691, TableForm));
        return;
    }
    // A document table: the alias of "ALIAS - [title]".
    QString text = LinkTfEdit->text();
    const qsizetype open = text.indexOf(u'[');
    // For "ACTS - [Acts of work]" the bracket is at 7, the four characters from 4 are " - [", and
    // the first 4 are kept: "ACTS". Requiring at least 4 means an alias of one character or more
    // must precede. Other texts are stored whole.
    if (open >= 4 && text.mid(open - 3, 4) == T(PrtCtlText::TitleOpen)) text = text.left(open - 3);
    props.SetProp(TPropValue(691, text));
}

// ---- the chooser ----

TListTovs::TListTovs(TTovsList& arrays, QWidget* parent) : QDialog(parent), arrays_(&arrays)
{
    Build(false);
    for (int i = 0; i < arrays.Count(); ++i) lbTbls->addItem(arrays.Items(i)->Caption);
}

TListTovs::TListTovs(const QStringList& queries, QWidget* parent) : QDialog(parent)
{
    Build(true);
    lbTbls->addItems(queries);
}

// Creates the list that both constructors fill, so it has to run first. OK starts disabled and
// follows the selection.
void TListTovs::Build(bool queries)
{
    setObjectName(QStringLiteral("TListTovs"));
    setWindowTitle(T(queries ? PrtCtlText::ChooseQuery : PrtCtlText::ChooseTable));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(queries ? T(PrtCtlText::QueryList) : T(PrtCtlText::TableList), this);
    lbTbls = new QListWidget(this);
    lbTbls->setObjectName(QStringLiteral("lbTbls"));
    Label1->setBuddy(lbTbls);
    layout->addWidget(Label1);
    layout->addWidget(lbTbls, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bOk = new QPushButton(T(PrtCtlText::OK), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bOk->setEnabled(false);
    bCancel = new QPushButton(T(PrtCtlText::Cancel), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    resize(queries ? 460 : 260, 300);
    connect(lbTbls, &QListWidget::itemSelectionChanged, this,
            [this] { bOk->setEnabled(!lbTbls->selectedItems().isEmpty()); });
    connect(lbTbls, &QListWidget::itemDoubleClicked, this, [this] {
        if (!lbTbls->selectedItems().isEmpty()) accept();
    });
    connect(bOk, &QPushButton::clicked, this, &TListTovs::accept);
    connect(bCancel, &QPushButton::clicked, this, &TListTovs::reject);
}

// Every way of confirming ends here, so the selection is checked again; without one the dialog
// stays open. A query's text is cut to its name, "Debts [By client]" to "Debts", while an array's
// caption is left alone. Both results are set before the base class closes the dialog.
void TListTovs::accept()
{
    if (lbTbls->selectedItems().isEmpty()) return;
    Index = lbTbls->currentRow();
    Chosen = lbTbls->currentItem()->text();
    if (!arrays_) {
        const qsizetype open = Chosen.indexOf(u'[');
        if (open >= 0) Chosen = Chosen.left(open);
        while (Chosen.endsWith(u' ')) Chosen.chop(1);
    }
    QDialog::accept();
}

// ---- the kinds' pages ----

TPrtCtl::~TPrtCtl() { delete page_.data(); }

// The cast is unchecked: it relies on page_ being given nothing but what MakePage returns.
TPrtPage* TPrtCtl::Page() const { return static_cast<TPrtPage*>(page_.data()); }

// The steps are 0 make, 1 fill, 2 hand out the body, 4 store and delete, 5 delete without storing.
// Other numbers do nothing, and steps 1, 2 and 4 tolerate a missing page.
QWidget* TPrtCtl::PageOp(int step)
{
    switch (step) {
        case 0:
            // The former page goes first, so a control has at most one and a repeated step 0
            // starts afresh.
            delete page_.data();
            page_ = MakePage();
            return Page();
        case 1:
            if (TPrtPage* page = Page()) page->Fill();
            return nullptr;
        case 2: return Page() ? Page()->pcPages : nullptr;
        case 4:
            // A page that refuses to be stored stays for the user to mend.
            if (TPrtPage* page = Page()) page->Store();
            delete page_.data();
            return nullptr;
        case 5: delete page_.data(); return nullptr;
        default: return nullptr;
    }
}

// Each page keeps a reference to the control that made it, so it must not outlive that control;
// the destructor of TPrtCtl deletes it.
TPrtPage* TWizCtlEditPrt::MakePage() { return new TPrtPGEdit(*this); }
TPrtPage* TWizCtlShapePrt::MakePage() { return new TPrtPGShape(*this); }
TPrtPage* TWizCtlGridPrt::MakePage() { return new TPrtPGGrid(*this); }
