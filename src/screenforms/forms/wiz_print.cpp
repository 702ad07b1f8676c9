/*
 * Runs the designer window of a printed form: its tools, its surface, its formatting bar, and the
 * loading, saving and test printing of the form. Both opening paths, a new form and a stored one,
 * pass through BindDocumentData, which builds the document's places from the table alias and asks
 * the data function for the print arrays. Menu items, place windows and arrays share one index, so
 * they are made together there and dropped together in Release. The formatting bar acts on
 * editedField_ alone, and refreshing_ keeps its own refresh from writing back into that field. A
 * test print saves the form to memory and gives those bytes to the interpreter, so the store is
 * not written.
 */
#include "screenforms/forms/wiz_print.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/os/export_table.h"
#include "queries/query_man.h"
#include "screenforms/doc_sums.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/prt_ctls_messages.h"
#include "screenforms/forms/prt_pages.h"
#include "screenforms/forms/table_sql.h"
#include "screenforms/forms/temp_params.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_io.h"
#include "screenforms/forms/wiz_params_form.h"
#include "screenforms/forms/wp_rich_edit.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/wiz_messages.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QAction>
#include <QBuffer>
#include <QButtonGroup>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextList>
#include <QVBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace {

QString T(const char16_t* text) { return PrtText(text); }

// For notices and refusals with a lone OK button; the answer is not used, so callers go on or
// return by themselves.
void ShowPlain(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// The grip's size: the surface is never smaller.
constexpr int kMinSurface = 10;
// The font sizes the bar takes.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1638;

}  // namespace

// ---- TPrintPanelProp ----

void TPrintPanelProp::SetRect(const TPropHeader& rect)
{
    // The surface is the printable page's width whatever the stored rectangle says.
    TPropHeader r = rect;
    // The right edge is worked out from the left one: Left 20 with a page 700 wide gives 720, and
    // a page narrower than 10 still gives 30. Top and bottom pass on as they came.
    r.Right = r.Left + std::max(kMinSurface, designer_.Printer.PageWidth(true));
    TWPanelProp::SetRect(r);
    // The surface's parent widget has to grow with it, 16 more each way, or the scrolled area
    // would keep the size of the former page.
    if (QWidget* holder = Surface ? Surface->parentWidget() : nullptr)
        holder->resize(Surface->width() + 16, Surface->height() + 16);
}

// Two codes belong to the designer and not to the panel: the page set-up and the alias names flag.
// They are caught here, and everything else goes to the base class.
void TPrintPanelProp::SetProp(const TPropValue& value)
{
    if (value.Code == kPageSetup) {
        // The printer settings must be read before FitSurface, because the new surface width is
        // taken from them.
        ReadPrinterSettings(designer_.Printer, value.Value.toByteArray(), true);
        designer_.FitSurface();
        return;
    }
    if (value.Code == kAliasNames) {
        // The text becomes 0 or 1: "5" gives 1, while an empty text or one that is no number gives
        // 0, since toInt then returns 0.
        designer_.AliasNames = quint8(value.Value.toString().trimmed().toInt() != 0);
        return;
    }
    TWPanelProp::SetProp(value);
}

// Index 0 is answered with the page set-up in place of the base class's first property, so a walk
// from 0 meets the set-up first and then the panel's own properties at their usual indexes.
TPropValue TPrintPanelProp::GetProp(int index) const
{
    if (index == 0) return TPropValue(uint16_t(kPageSetup), WritePrinterSettings(designer_.Printer));
    return TWPanelProp::GetProp(index);  // from 1: past the centring flag
}

TPropValue TPrintPanelProp::GetPropByCode(int code) const
{
    // Must know the same two codes as SetProp: ReadFormElement takes its snapshot of the stored
    // properties through this method.
    if (code == kPageSetup) return GetProp(0);
    if (code == kAliasNames) return TPropValue(uint16_t(kAliasNames), QString::number(designer_.AliasNames));
    return TWPanelProp::GetPropByCode(code);
}

// ---- TWizPrint ----

TWizPrint::TWizPrint(const TWizIO::TFormPath& path, bool newForm, QWidget* parent)
    : TWizEngine(path, parent), newForm_(newForm)
{
    // The surface, the control list and the menus have to exist before anything is loaded, since
    // LoadFromStream and BindDocumentData write straight into them.
    Make();
    if (!newForm_ && !path.Alias.trimmed().isEmpty()) {
        // A failed load is kept in Ready and not thrown; OpenPrintDesigner looks at it and deletes
        // the window.
        Ready = LoadWizardForm(*this, path, true);
        return;
    }
    // Reached for a new form and also for a blank alias, whatever newForm_ says.
    NewForm(path);
}

// Release also runs from FormClose; on the second pass the windows, arrays and menu items are
// already emptied.
TWizPrint::~TWizPrint() { Release(); }

// The order matters: the base is laid on the surface, the control list takes both, the tools and
// the bar follow, and FitSurface comes last because it needs the surface and the base.
void TWizPrint::Make()
{
    setObjectName(QStringLiteral("WizPrint"));
    setWindowTitle(T(PrtCtlText::DesignerCaption));
    HelpContext = 61;
    N3->setTitle(T(PrtCtlText::TemplateMenu));
    MenuData->setVisible(false);
    Printer.RefreshPapers();
    auto props = std::make_unique<TPrintPanelProp>(*this);
    surface_ = new TWizPanel(std::move(props), this);
    // Nothing is dropped on a printed form: fields take places through their own commands.
    surface_->setAcceptDrops(false);
    auto* base = new TWizBase(surface_);
    QPalette white = base->palette();
    white.setColor(QPalette::Button, Qt::white);
    base->setPalette(white);
    Panel = surface_;
    Base = base;
    auto list = std::make_unique<TPrtCtls>(this, surface_, base, this);
    // Ctls takes the ownership in the next step; ctls_ stays as a plain pointer of the exact type,
    // which ReadPrintControls is called with.
    ctls_ = list.get();
    Ctls = std::move(list);
    MakeTools();
    MakeFormatBar();
    FitSurface();
}

void TWizPrint::MakeTools()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    sbNewlEdit = AddToolButton(QStringLiteral("sbNewlEdit"), icon, T(PrtCtlText::KindField));
    sbNewGrid = AddToolButton(QStringLiteral("sbNewGrid"), icon, T(PrtCtlText::KindDocumentTable));
    sbNewShape = AddToolButton(QStringLiteral("sbNewShape"), icon, T(PrtCtlText::KindFrame));
    sbNewLine = AddToolButton(QStringLiteral("sbNewLine"), icon, T(PrtCtlText::KindLine));
    sbNewTable = AddToolButton(QStringLiteral("sbNewTable"), icon, T(PrtCtlText::KindTable));
    sbNewSQL = AddToolButton(QStringLiteral("sbNewSQL"), icon, T(PrtCtlText::KindQuery));
    sbTest = AddToolButton(QStringLiteral("sbTest"), style()->standardIcon(QStyle::SP_FileDialogContentsView),
                           T(PrtCtlText::TestTemplate));
    sbTest->setCheckable(false);
    // The test is a command and not a placing mode, so its button neither stays down nor takes
    // part in the group of the placing buttons.
    ToolGroup->removeButton(sbTest);

    N3->addSeparator();
    QMenu* create = N3->addMenu(T(PrtCtlText::NewElement));
    const auto item = [&](const char16_t* caption, const char* name) {
        QAction* a = create->addAction(T(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        return a;
    };
    miNewEdit = item(PrtCtlText::KindField, "miNewEdit");
    miNewGrid = item(PrtCtlText::KindDocumentTable, "miNewGrid");
    miNewTableReg = item(PrtCtlText::KindTable, "miNewTableReg");
    miNewTableSQL = item(PrtCtlText::KindQuery, "miNewTableSQL");
    miNewShape = item(PrtCtlText::KindFrame, "miNewShape");
    miNewLine = item(PrtCtlText::KindLine, "miNewLine");
    N3->addSeparator();
    miPageSetup = N3->addAction(T(PrtCtlText::PageSetup));
    miPageSetup->setObjectName(QStringLiteral("miPageSetup"));
    miFormProp = N3->addAction(T(PrtCtlText::Preferences));
    miFormProp->setObjectName(QStringLiteral("miFormProp"));
    QAction* help = N3->addAction(T(PrtCtlText::Help));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    N3->addSeparator();
    miTest = N3->addAction(T(PrtCtlText::TestForm));
    miTest->setObjectName(QStringLiteral("miTest"));
    // The engine's own preferences item is this menu's "Предпочтения...".
    N4->setVisible(false);
    // The place trees: the document's own places and, once bound, one per print data array.
    DataMenu = new QMenu(QString::fromUtf16(WizText::Data), this);
    DataMenu->setObjectName(QStringLiteral("DataMenu"));
    N3->insertMenu(MenuData, DataMenu);
    PlacesMenuItem = DataMenu->addAction(QString::fromUtf16(WizText::Data));
    PlacesMenuItem->setObjectName(QStringLiteral("PlacesMenuItem"));
    PlacesMenuItem->setCheckable(true);
    connect(PlacesMenuItem, &QAction::triggered, this, [this](bool checked) { ShowPlaceTree(-1, checked); });
    // The visible item follows MenuData, which Make hides: when the document's place window is
    // shown or closed by other means, the tick here still agrees.
    connect(MenuData, &QAction::toggled, PlacesMenuItem, &QAction::setChecked);
    // The caption is read each time the menu opens, so a renamed form shows its present name; a
    // blank name falls back to the general word.
    connect(DataMenu, &QMenu::aboutToShow, this, [this] {
        const QString caption = surface_->Props().GetName().trimmed();
        PlacesMenuItem->setText(caption.isEmpty() ? QString::fromUtf16(WizText::Data) : caption);
    });

    struct TKind {
        QToolButton* Button;
        QAction* Item;
        int TableKind;  // -1 leaves it as it is
        const char* Cursor;
        const char* ClassName;
    };
    // Three rows place the same class, TWizCtlGridPrt. What tells them apart is the table kind,
    // which PlaceTable later reads from NewTableKind: 0 a print array, 1 a table, 2 a query.
    const TKind kinds[] = {
        {sbNewlEdit, miNewEdit, -1, "WIZBEDIT", "TWizCtlEditPrt"},  {sbNewGrid, miNewGrid, 0, "WIZBGRID", "TWizCtlGridPrt"},
        {sbNewTable, miNewTableReg, 1, "WIZBTABLE", "TWizCtlGridPrt"}, {sbNewSQL, miNewTableSQL, 2, "WIZBSQL", "TWizCtlGridPrt"},
        {sbNewShape, miNewShape, -1, "WIZBSHAPE", "TWizCtlShapePrt"}, {sbNewLine, miNewLine, -1, "WIZBLINE", "TWizCtlLinePrt"},
    };
    for (const TKind& k : kinds) {
        // The row is captured by value: the array is local and is gone by the time a button is
        // clicked.
        const auto place = [this, k] {
            Place(k.TableKind, QLatin1String(k.Cursor), QLatin1String(k.ClassName), k.Button, k.Item);
        };
        connect(k.Button, &QToolButton::clicked, this, place);
        connect(k.Item, &QAction::triggered, this, [this, k, place] {
            // The item ticks itself; the tick asked for is the placing that should be.
            k.Item->setChecked(!k.Item->isChecked());
            // With the tick put back, Place sees the state before the click: an unticked item
            // starts the placing, a ticked one ends it.
            place();
        });
    }
    connect(sbTest, &QToolButton::clicked, this, [this] { TestPrint(); });
    connect(miTest, &QAction::triggered, this, [this] { TestPrint(); });
    connect(miPageSetup, &QAction::triggered, this, [this] { EditPageSetup(); });
    connect(miFormProp, &QAction::triggered, this, [this] { PreferencesClick(); });
    connect(help, &QAction::triggered, this, [this] { btHelp->click(); });
}

// A toggle: the item's tick says whether this kind is being placed now. If so the placing ends,
// otherwise it starts, and the button and the menu item both come here.
void TWizPrint::Place(int tableKind, const QString& cursor, const QString& className, QAbstractButton* button,
                      QAction* item)
{
    const bool ending = item && item->isChecked();
    if (ending) {
        try {
            EndPlacing(false);
        } catch (...) {
            // The kind goes back to 0 even when ending fails, so that a later placing does not
            // inherit the kind of this one.
            if (tableKind >= 0) NewTableKind = 0;
            throw;
        }
        if (tableKind >= 0) NewTableKind = 0;
        return;
    }
    // Set before the placing starts, because PlaceTable picks its dialog by it. Kinds of -1, such
    // as a line or a frame, leave it alone.
    if (tableKind >= 0) NewTableKind = tableKind;
    StartPlacing(cursor, className, button, item);
}

TWizardInfo TWizPrint::GetWizardInfo(bool identityOnly)
{
    TWizardInfo info;
    info.Identify = TWizForms::Printed;
    info.Host = TWizForms::Printed;
    info.AliasCheck = [](const QString& alias) { return CheckPrintAlias(alias); };
    // The identity and the alias check do not depend on the form, so a caller who wants just these
    // gets no form data.
    if (identityOnly) return info;
    // The two names cross over. The panel's StoredAlias is the name the form is to be saved under,
    // while its Alias is brought up to that name by Save after the writing.
    info.Alias = surface_->StoredAlias();
    info.StoredAlias = surface_->Alias();
    info.Caption = surface_->Props().GetName();
    info.DatFile = surface_->DatFile();
    return info;
}

void TWizPrint::FitSurface()
{
    if (!surface_) return;
    // Setting the rectangle to itself is not idle: SetRect works out the right edge anew from the
    // printer's present page width.
    surface_->Props().SetRect(surface_->Props().GetRect());
    // The base follows the surface, so it is fitted after the surface has its new size.
    if (Base) static_cast<TWizBase*>(Base)->FitToSurface();
}

void TWizPrint::NewForm(const TWizIO::TFormPath& path)
{
    TWPanelProp& form = surface_->Props();
    if (!path.Caption.trimmed().isEmpty()) form.SetName(path.Caption);
    // The alias is set as the one to save under; the panel's Alias stays as it is until the first
    // successful Save.
    surface_->SetStoredAlias(path.Alias);
    if (!path.TfAlias.isEmpty()) Places->FormAlias = path.TfAlias;
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kTableAlias), path.TableAlias));
    form.SetProp(TPropValue(uint16_t(TPrintPanelProp::kAliasNames), QStringLiteral("1")));
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kVerFrom), path.VersionFrom));
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kVerTo), path.VersionTo));
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kDescription), path.Description));
    // Comes after the properties, because the binding reads the table alias back from the form.
    Ready = BindDocumentData();
    // Filling in the starting properties is not the user's change, so the mark is cleared last.
    SetModified(false);
}

// Returns false when the data function aborts or fails, with a message in the second case. A blank
// or unknown table is no failure: the data function is then asked with an empty table type.
bool TWizPrint::BindDocumentData()
{
    // The former binding goes first, or its menu items and windows would stay beside the new ones
    // and the shared index would no longer fit.
    Release();
    const QString alias = surface_->Props().GetPropByCode(TWPanelProp::kTableAlias).Value.toString().trimmed();
    TTblMan* tables = GetTblMan();
    TTblInfo info;
    QString tableType;
    // A table the dictionary lacks leaves the form without places; it still opens.
    if (!alias.isEmpty() && tables && tables->FindItem(alias) && tables->GetTblInfo(alias, info)) {
        Places->Build(info, 1);
        tableType = info.TableType;
    }
    try {
        if (dataFunction_.BindType(tableType, *Places, printArrays_)) {
            // One empty slot per array; ShowPlaceTree makes the window when it is first asked for.
            placeWindows_.assign(size_t(printArrays_.Count()), nullptr);
            // Names and captions count from 1, indexes from 0: with two arrays, miArray2 holds 1
            // and opens placeWindows_[1].
            for (int n = 1; n <= printArrays_.Count(); ++n) {
                QAction* a = DataMenu->addAction(T(PrtCtlText::ArrayItem) + QString::number(n));
                a->setObjectName(QStringLiteral("miArray%1").arg(n));
                a->setData(n - 1);
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, [this, n](bool checked) { ShowPlaceTree(n - 1, checked); });
                ArrayMenuItems.push_back(a);
            }
        }
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    // Without arrays a document table has nothing to show, so both ways of placing one are
    // disabled and the hint gives the reason.
    const bool none = printArrays_.Count() == 0;
    sbNewGrid->setEnabled(!none);
    miNewGrid->setEnabled(!none);
    sbNewGrid->setToolTip(none ? T(PrtCtlText::NoDocumentTables) : T(PrtCtlText::KindDocumentTable));
    // A new form has no controls to read, so its array places are built here; for a stored form
    // LoadFromStream does it after reading the controls.
    if (!none && newForm_) {
        for (int i = 0; i < printArrays_.Count(); ++i)
            if (!printArrays_.Items(i)->HasPlaces()) BuildArrayPlaces(*printArrays_.Items(i));
    }
    return true;
}

// Asks the data function to fill one array with its places. The array may still have none
// afterwards, so callers check the result, as ShowPlaceTree does with Filled.
void TWizPrint::BuildArrayPlaces(TPrtMasob& array)
{
    if (!dataFunction_.Bound()) return;
    try {
        dataFunction_.Request(ddrBuild, Places.get(), &array);
    } catch (const EAbort&) {
        // An abort goes on to the caller, unlike other failures, which just leave this array
        // without places.
        throw;
    } catch (const std::exception&) {
        // An array whose table exists only while a document prints (a temporary table) has
        // no places to offer at design time; the form opens and prints all the same.
    }
}

void TWizPrint::Release()
{
    // The failure is shown and not passed on, so the windows and lists below are still released
    // and the destructor can call this method.
    try {
        dataFunction_.Finish();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The windows were made over the arrays and their OnClosed holds a menu item, so they go
    // before both. A window already destroyed leaves a null pointer, which delete accepts.
    for (const QPointer<TMasobSel>& window : placeWindows_) delete window.data();
    placeWindows_.clear();
    printArrays_.Clear();
    // Deleting an action also takes it out of DataMenu, so the menu needs no clearing of its own.
    qDeleteAll(ArrayMenuItems);
    ArrayMenuItems.clear();
}

TFmlList* TWizPrint::FmlCtls()
{
    // Entries whose control has left the list are dropped before the list is handed out. The walk
    // runs backwards, so a deletion does not shift the entries still to be checked.
    for (int i = fmlCtls_.Count() - 1; i >= 0; --i) {
        bool alive = false;
        // Compares pointers and does not look into the entry's control, which may already be
        // deleted.
        for (int c = 0; Ctls && c < Ctls->Count() && !alive; ++c) alive = Ctls->Item(c) == fmlCtls_[i]->Control;
        if (!alive) fmlCtls_.Delete(i);
    }
    return &fmlCtls_;
}

TMasobSel* TWizPrint::PlaceWindow(int index) const
{
    // A negative index means the document's own places, as in ShowPlaceTree. The answer is null
    // for an index past the end and for a window not yet made.
    if (index < 0) return qobject_cast<TMasobSel*>(DataWindow.data());
    return index < int(placeWindows_.size()) ? placeWindows_[size_t(index)].data() : nullptr;
}

void TWizPrint::ShowPlaceTree(int index, bool show)
{
    if (index < 0) {
        ShowData(show);
        return;
    }
    // Both lists are checked, since the item and the window are taken by the same index.
    if (index >= int(placeWindows_.size()) || index >= ArrayMenuItems.size()) return;
    QAction* item = ArrayMenuItems[index];
    QPointer<TMasobSel>& window = placeWindows_[size_t(index)];
    if (!show) {
        // The window is hidden and not deleted, so the next showing finds it filled.
        if (window) window->hide();
        item->setChecked(false);
        return;
    }
    if (!window) {
        TPrtMasob* array = printArrays_.Items(index);
        if (!array->HasPlaces()) BuildArrayPlaces(*array);
        window = new TMasobSel(*array, array->Caption, 7, false, this);
        // An array without places gives an empty tree: the window is dropped, the slot becomes
        // null again and the tick is taken back, so a later click tries anew.
        if (!window->Filled()) {
            delete window.data();
            item->setChecked(false);
            return;
        }
        // Closing the window by its own button must clear the tick too, or the menu would show a
        // tree that is not there.
        window->OnClosed = [item](TMasobSel&) { item->setChecked(false); };
    }
    window->show();
    item->setChecked(true);
}

// ---- the formatting bar ----

void TWizPrint::MakeFormatBar()
{
    // The bar stands over the surface: the scroll box moves into a column under it.
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // The column takes the scroll box's place in the frame first; then the box goes into the
    // column with stretch 1, so it gets all the height the bar leaves.
    FrameLayout()->replaceWidget(sbWiz, column);
    SpeedBar = new QWidget(column);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    // Working the bar keeps the field being edited.
    SpeedBar->setProperty(TWPRichEdit::KeepsEditingProperty, true);
    columnLayout->addWidget(SpeedBar);
    columnLayout->addWidget(sbWiz, 1);
    auto* bar = new QHBoxLayout(SpeedBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);

    FontName = new QFontComboBox(SpeedBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setFontFilters(QFontComboBox::ScalableFonts);
    FontName->setToolTip(T(PrtCtlText::FontName));
    FontName->setMinimumContentsLength(16);
    bar->addWidget(FontName);
    FontSize = new QLineEdit(QStringLiteral("1"), SpeedBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setToolTip(T(PrtCtlText::FontSize));
    FontSize->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    bar->addWidget(FontSize);
    const auto arrow = [this, bar](const char* name, Qt::ArrowType type) {
        auto* b = new QToolButton(SpeedBar);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        // A click must not take the keyboard focus from the field whose text is being changed.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    SizeUp = arrow("SizeUp", Qt::UpArrow);
    SizeDown = arrow("SizeDown", Qt::DownArrow);
    const auto button = [this, bar](const char* name, const char16_t* hint, const QString& text, bool checkable) {
        auto* b = new QToolButton(SpeedBar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(T(hint));
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    BoldButton = button("BoldButton", PrtCtlText::Bold, QStringLiteral("Ж"), true);
    QFont bold = BoldButton->font();
    bold.setBold(true);
    BoldButton->setFont(bold);
    ItalicButton = button("ItalicButton", PrtCtlText::Italic, QStringLiteral("К"), true);
    QFont italic = ItalicButton->font();
    italic.setItalic(true);
    ItalicButton->setFont(italic);
    UnderlineButton = button("UnderlineButton", PrtCtlText::Underline, QStringLiteral("Ч"), true);
    QFont underline = UnderlineButton->font();
    underline.setUnderline(true);
    UnderlineButton->setFont(underline);
    bar->addSpacing(6);
    // The theme's alignment pictures where there are any, a sign of the side otherwise.
    const auto align = [&](const char* name, const char16_t* hint, const char* icon, const char16_t* sign) {
        QToolButton* b = button(name, hint, QString::fromUtf16(sign), true);
        b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        return b;
    };
    LeftAlign = align("LeftAlign", PrtCtlText::AlignLeft, "format-justify-left", u"\u21E4");
    CenterAlign = align("CenterAlign", PrtCtlText::AlignCenter, "format-justify-center", u"\u2194");
    RightAlign = align("RightAlign", PrtCtlText::AlignRight, "format-justify-right", u"\u21E5");
    auto* aligns = new QButtonGroup(SpeedBar);
    aligns->setExclusive(true);
    aligns->addButton(LeftAlign, 0);
    // The ids are 0 left, 1 right and 2 centre, not the order on the bar; the idClicked handler
    // below decodes these same numbers.
    aligns->addButton(RightAlign, 1);
    aligns->addButton(CenterAlign, 2);
    bar->addSpacing(6);
    BulletsButton = button("BulletsButton", PrtCtlText::Bullets, QStringLiteral("\u2022"), true);
    bar->addStretch(1);

    connect(FontName, &QFontComboBox::currentFontChanged, this, [this] { FontNameChange(); });
    // Return hands the focus back to the field. editingFinished fires as well and applies the same
    // size again, which changes nothing.
    connect(FontSize, &QLineEdit::returnPressed, this, [this] {
        FontSizeChange();
        if (editedField_) editedField_->setFocus(Qt::OtherFocusReason);
    });
    connect(FontSize, &QLineEdit::editingFinished, this, [this] { FontSizeChange(); });
    connect(SizeUp, &QToolButton::clicked, this, [this] { StepFontSize(1); });
    connect(SizeDown, &QToolButton::clicked, this, [this] { StepFontSize(-1); });
    const auto style = [this](QToolButton* b, void (*set)(QTextCharFormat&, bool)) {
        connect(b, &QToolButton::clicked, this, [this, set](bool down) {
            OnField([&](TWPRichEdit& field) {
                // The format carries a single property, so merging it leaves the font name, the
                // size and the other styles of the selection as they were.
                QTextCharFormat f;
                set(f, down);
                field.MergeSelFormat(f);
            });
        });
    };
    style(BoldButton, [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style(ItalicButton, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    style(UnderlineButton, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    connect(aligns, &QButtonGroup::idClicked, this, [this](int tag) {
        const Qt::Alignment align = tag == 1 ? Qt::AlignRight : tag == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        OnField([&](TWPRichEdit& field) { field.SetParagraphAlign(align); });
    });
    connect(BulletsButton, &QToolButton::clicked, this,
            [this](bool down) { OnField([&](TWPRichEdit& field) { field.SetBullets(down); }); });
    // There is no field in editing yet; FieldEditing enables the bar.
    EnableFormatBar(false);
}

template <class F>
void TWizPrint::OnField(F&& change)
{
    // The one gate for changes from the bar: they are dropped when no field is edited and while
    // RefreshFormatBar is setting the controls.
    if (refreshing_ || !editedField_) return;
    change(*editedField_);
}

void TWizPrint::EnableFormatBar(bool on)
{
    // Emptying the font name would otherwise signal a font change, and FontNameChange would treat
    // it as the user's choice.
    const QSignalBlocker block(FontName);
    for (QWidget* w : SpeedBar->findChildren<QWidget*>()) w->setEnabled(on);
    if (on) {
        FontName->setFontFilters(QFontComboBox::ScalableFonts);
    } else {
        FontName->setCurrentIndex(-1);
        FontName->setEditText(QString());
        FontSize->clear();
    }
}

// Called with the field whose editing starts, or with null when editing ends.
void TWizPrint::FieldEditing(TWPRichEdit* field)
{
    // The former field is let go first, or its selection changes would go on refreshing the bar
    // for the wrong text.
    disconnect(fieldSelection_);
    editedField_ = field;
    EnableFormatBar(field != nullptr);
    if (!field) return;
    fieldSelection_ = connect(field, &TWPRichEdit::SelectionFormatChanged, this, [this] { RefreshFormatBar(); });
    RefreshFormatBar();
}

void TWizPrint::RefreshFormatBar()
{
    if (!editedField_) return;
    refreshing_ = true;
    // Setting the index makes the combo signal a new font. FontNameChange would then move the
    // focus even though OnField drops the change, so the signal itself is blocked.
    const QSignalBlocker blockName(FontName);
    const QTextCursor c = editedField_->textCursor();
    const QFont font = editedField_->SelFont();
    BoldButton->setChecked(font.bold());
    ItalicButton->setChecked(font.italic());
    UnderlineButton->setChecked(font.underline());
    BulletsButton->setChecked(c.currentList() != nullptr);
    // The box shows whole points: a size of 10.5 appears as 11.
    FontSize->setText(QString::number(qRound(font.pointSizeF())));
    // A family that is not in the list gives -1, and the combo then shows no choice instead of a
    // wrong one.
    const int index = FontName->findText(font.family());
    if (index != FontName->currentIndex()) FontName->setCurrentIndex(index);
    // Justified text has no button of its own and is shown as left aligned.
    const Qt::Alignment align = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    (align == Qt::AlignRight ? RightAlign : align == Qt::AlignHCenter ? CenterAlign : LeftAlign)->setChecked(true);
    refreshing_ = false;
}

void TWizPrint::FontNameChange()
{
    OnField([&](TWPRichEdit& field) {
        QTextCharFormat f;
        f.setFontFamilies({FontName->currentFont().family()});
        field.MergeSelFormat(f);
    });
    // The choice was made in the combo, so the focus returns to the field and typing goes on
    // there.
    if (editedField_) editedField_->setFocus(Qt::OtherFocusReason);
}

void TWizPrint::FontSizeChange()
{
    if (refreshing_ || !editedField_) return;
    bool number = false;
    int size = FontSize->text().trimmed().toInt(&number);
    // An empty box, a text that is no number and 0 are passed over without a message; a negative
    // number goes on and is raised to 1.
    if (!number || size == 0) return;
    if (size < kMinFontSize || size > kMaxFontSize) {
        size = size < kMinFontSize ? kMinFontSize : kMaxFontSize;
        // The corrected number is written before the message: 2000 becomes 1638. If the message
        // takes the focus and editingFinished fires, the second pass finds a number in range and
        // does not complain again.
        FontSize->setText(QString::number(size));
        ShowPlain(T(PrtCtlText::FontSizeRange));
    }
    OnField([&](TWPRichEdit& field) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        field.MergeSelFormat(f);
    });
}

void TWizPrint::StepFontSize(int step)
{
    bool number = false;
    const int size = FontSize->text().trimmed().toInt(&number);
    // Clamped before it is applied, so the range message does not come up here: 12 steps up to 13,
    // 1638 stays at 1638, and an empty box counts as 1 and steps up to 2.
    FontSize->setText(QString::number(std::clamp((number ? size : kMinFontSize) + step, kMinFontSize, kMaxFontSize)));
    FontSizeChange();
}

void TWizPrint::FormClose()
{
    // The data function is finished and the array windows are dropped before the engine does its
    // own closing.
    Release();
    TWizEngine::FormClose();
}

// Asks what a newly placed table shows and returns it as a source text with a table form. False
// means cancelled or nothing to choose from, and then neither argument has been touched.
bool TWizPrint::PlaceTable(QString& source, QString& tableForm)
{
    if (NewTableKind == 0 && printArrays_.Count() == 0) {
        ShowPlain(T(PrtCtlText::NoTablesToPlace));
        return false;
    }
    switch (NewTableKind) {
    case 0: {
        TListTovs chooser(printArrays_, this);
        if (chooser.exec() != QDialog::Accepted || chooser.Index < 0) return false;
        TPrtMasob* array = printArrays_.Items(chooser.Index);
        // A print array is named by its alias alone, without the prefix that the other two kinds
        // put in front.
        source = array->PrtAlias;
        tableForm = array->FormAlias;
        return true;
    }
    case 1: {
        TFTableSQL dialog(Places.get(), QString(), QString(), QString(), this);
        if (dialog.exec() != QDialog::Accepted) return false;
        // The alias and the condition share one text, split by the broken bar: alias SALES with
        // condition X>1 gives the prefix and then "SALES¦X>1".
        source = T(PrtCtlText::SourceTableReg) + dialog.TableAlias() + QChar(u'\u00A6') + dialog.Condition();
        tableForm = dialog.TableFormAlias();
        return true;
    }
    default: {
        // QueryList() returns a function, and the second pair of brackets calls it for the list.
        // The table form stays untouched for a query.
        TListTovs chooser(TPrtPGGrid::QueryList()(), this);
        if (chooser.exec() != QDialog::Accepted || chooser.Index < 0) return false;
        source = T(PrtCtlText::SourceTableSQL) + chooser.Chosen;
        return true;
    }
    }
}

bool TWizPrint::Save()
{
    try {
        RequireAdministratorRight();
    } catch (const Exception& e) {
        ShowPlain(e.Message());
        return false;
    }
    // A form without an alias has nothing to be stored under, so the properties are opened to get
    // one. If it is still blank afterwards, the save is given up quietly.
    if (surface_->StoredAlias().trimmed().isEmpty()) Properties(1);
    if (surface_->StoredAlias().trimmed().isEmpty()) return false;
    // If writing throws, the two steps below are skipped: the form stays marked as modified and
    // keeps its former Alias.
    SaveWizardForm(*this, true);
    SetModified(false);
    surface_->SetAlias(surface_->StoredAlias());
    return true;
}

QMenu* TWizPrint::ContextMenu(const QPoint&)
{
    // One menu object is reused, so the items of the former call must go before new ones are
    // added.
    _PPMenu->clear();
    const int n = Ctls ? Ctls->SelectedCount() : 0;
    AddPopupItem(_PPMenu,
                 T(n == 0 ? PrtCtlText::TemplateProperties : n == 1 ? PrtCtlText::ElementProperties
                                                                    : PrtCtlText::ElementsProperties),
                 [this] { Properties(0); });
    if (n == 0) AddPopupItem(_PPMenu, T(PrtCtlText::PageSetup), [this] { EditPageSetup(); });
    if (n > 0) {
        _PPMenu->addSeparator();
        AddPopupItem(_PPMenu, T(PrtCtlText::AlignToGrid), [this] { AlignGridClick(); });
        QWidget* parent = nullptr;
        bool sameParent = true;
        for (int i = 0; i < Ctls->Count(); ++i) {
            TWizCtl* c = Ctls->Item(i);
            if (!c->IsSelected() || !c->Control()) continue;
            // Each selected control is compared with the one before it, and one difference is
            // enough. Positions count from the parent, so controls of different parents have no
            // common line to align to.
            if (parent && c->Control()->parentWidget() != parent) sameParent = false;
            parent = c->Control()->parentWidget();
        }
        if (sameParent) AddPopupItem(_PPMenu, T(PrtCtlText::Alignment), [this] { AlignClick(); });
        AddPopupItem(_PPMenu, T(PrtCtlText::Size), [this] { SizeClick(); });
        AddPopupItem(_PPMenu, T(PrtCtlText::Copy), [this] { CopySelection(); });
        AddPopupItem(_PPMenu, T(PrtCtlText::Cut), [this] { CutSelection(); });
    }
    // Pasting depends on the clipboard alone and is offered with or without a selection.
    if (ClipboardHoldsWizControls()) AddPopupItem(_PPMenu, T(PrtCtlText::Paste), [this] { PasteControls(); });
    return _PPMenu;
}

// Reads the form's own element and keeps the properties twice: as read in Stored, and applied to
// the form.
void TWizPrint::ReadFormElement(QIODevice& stream)
{
    TFWStreamR reader(stream);
    reader.OpenGroup(true);
    const TPropHeader header = reader.ReadElement();
    TWPanelProp& form = surface_->Props();
    form.Stored.Clear();
    TFWObjectReader& props = *reader.ObjectReader();
    for (TPropValue value = props.ReadProp(); !value.IsEnd(); value = props.ReadProp()) {
        form.Stored.Add(value);
        // The centring flag is kept in Stored but not applied to the form.
        if (value.Code != TWPanelProp::kCentre) form.SetProp(value);
    }
    props.SkipProps();
    reader.CloseGroup();
    // A form stored without its page set-up writes the whole list, 598 first, from now on.
    bool pageSetup = false;
    for (int i = 0;; ++i) {
        const TPropValue stored = form.Stored.At(i, [](int) { return TPropValue(); });
        // The lambda supplies an end value for an index past the last, and that is what stops this
        // loop.
        if (stored.IsEnd()) break;
        pageSetup = pageSetup || stored.Code == TPrintPanelProp::kPageSetup;
    }
    if (!pageSetup) form.Stored.Clear();
    if (!header.Name.isEmpty()) form.SetName(header.Name);
    // Comes after the properties, so the width is taken from the page set-up just read and not
    // from the printer's former one.
    form.SetRect(header);
    // Taken last, when the name, the rectangle and the properties have their loaded values.
    form.Stored.Snapshot([&form](int code) { return form.GetPropByCode(code); });
}

// Mode 0 reads the form with its controls, and mode 1 stops after the form element and the
// binding. With pasting set the form element is left out and the controls go into the present
// form. False means refused, aborted or failed.
bool TWizPrint::LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read)
{
    const TBusyCursor busy;
    try {
        // A target that is no printed control cannot hold or neighbour one, so it is treated as no
        // target.
        if (target && !dynamic_cast<TPrtWinCtl*>(target)) target = nullptr;
        if ((mode == 0 || mode == 1) && !pasting) {
            ReadFormElement(stream);
            if (surface_->Props().GetPropByCode(TWPanelProp::kTableAlias).Value.toString().trimmed().isEmpty()) {
                ShowPlain(QString::fromUtf16(WizText::FormWithoutTable));
                return false;
            }
            // The binding stands between the form element, which gives the table alias, and the
            // controls, so the places and arrays are there when the controls are read.
            if (!BindDocumentData()) return false;
            if (mode == 1) return true;
        }
        QWidget* container = nullptr;
        if (target) {
            auto* grid = dynamic_cast<TWizCtlGridPrt*>(target);
            // Pasting onto a table puts the controls into its details; onto any other control,
            // beside it in the same parent.
            container = grid ? grid->Details : target->Control()->parentWidget();
        }
        do {
            const qint64 start = stream.pos();
            {
                TFWStreamR probe(stream);
                if (!probe.OpenGroup(false)) break;
            }
            // The probe has already taken the group's opening, and ReadFWControls has to read the
            // group from its start, so the stream goes back.
            stream.seek(start);
            const TFWElement group = ReadFWControls(stream);
            // A load takes one group, while a paste repeats until the stream ends or no further
            // group opens.
            ReadPrintControls(*ctls_, group, container, pasting, read);
        } while (pasting && !stream.atEnd());
        // Arrays that still have no places are filled now, after the controls; those that have
        // some are left alone.
        for (int i = 0; i < printArrays_.Count(); ++i)
            if (!printArrays_.Items(i)->HasPlaces()) BuildArrayPlaces(*printArrays_.Items(i));
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

void TWizPrint::EditPageSetup()
{
    // A cancelled dialog changes neither the mark nor the surface.
    if (!EditTemplateProperties(Printer, this)) return;
    SetModified(true);
    FitSurface();
}

// Prints the design as it stands, saved or not: the document's table is opened, the places are
// filled from it, and the form goes through memory to the interpreter.
void TWizPrint::TestPrint()
{
    TXTable table;
    bool bound = false;
    try {
        std::unique_ptr<TWaitBox> wait = std::make_unique<TWaitBox>(T(PrtCtlText::Forming));
        const QString tfAlias = Places->FormAlias.trimmed();
        const QString tableAlias = surface_->Props().GetPropByCode(TWPanelProp::kTableAlias).Value.toString();
        bool opened = false;
        // A table form wins over the bare table, and the text for "no table form" counts as none.
        // If the manager needed is absent, opened stays false and the message below follows.
        if (!tfAlias.isEmpty() && tfAlias != T(PrtCtlText::NoTableForm)) {
            if (TTfMan* man = GetTfMan()) {
                TTfInfo info;
                man->LoadInfo(tfAlias, info);
                ApplyTfInfo(table, info);
                table.Open();
                opened = table.Active();
            }
        } else if (TTblMan* tables = GetTblMan()) {
            opened = tables->OpenTable(tableAlias, table);
        }
        if (!opened) throw Exception(T(PrtCtlText::CannotOpenTable));
        Places->SetDataSet(&table);
        // From here on the places point at the local table, and the flag makes the end of the
        // method undo it on failure as well.
        bound = true;
        // The data set has to be attached first; the document sums are completed from the places
        // after they are loaded.
        Places->LoadSmart(&table, 0);
        CompleteDocSums(*Places);

        QByteArray bytes;
        {
            // The inner block ends the buffer before its bytes are read.
            QBuffer stream(&bytes);
            stream.open(QIODevice::WriteOnly);
            SaveToStream(stream, false);
        }
        TPrintFormInterpr interpreter(Places.get(), true, false);
        interpreter.SetAliasNames(AliasNames != 0);
        const bool readable = interpreter.ReadForm(bytes);
        // The wait box goes before printing starts. On an exception it is destroyed as the block
        // unwinds, so it does not stand over the error message.
        wait.reset();
        if (readable) interpreter.Print(1, false, {}, false);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The table dies when this method returns while Places lives on with the window, so the link
    // must be cut here.
    if (bound) Places->SetDataSet(nullptr);
}

// ---- opening ----

bool CheckPrintAlias(const QString& alias)
{
    // True means the alias is free. GetWizardInfo hands this function out as the alias check; it
    // shows the message itself, so the caller has just to stop.
    if (!GetPWMan().ItemExists(alias, QString())) return true;
    ShowPlain(T(PrtCtlText::DuplicatePrintAlias));
    return false;
}

TWizPrint* OpenPrintDesigner(int kind, const TWizIO::TFormPath& path)
{
    // The designer writes what every user's printing then runs: the administrator's only.
    try {
        // Checked before anything is opened, the list of forms included.
        RequireAdministratorRight();
    } catch (const Exception& e) {
        ShowPlain(e.Message());
        return nullptr;
    }
    // Without an alias there is nothing to design: the list window opens instead, and the null
    // returned here is no failure.
    if (path.Alias.trimmed().isEmpty()) {
        OpenCommandWindow(TCommandWindow::PrintWizard);
        return nullptr;
    }
    // Kind 3 makes a new form under the given alias; any other kind loads the stored one.
    auto* designer = new TWizPrint(path, kind == 3);
    // The form could not be loaded or bound, so the window is deleted before it was ever shown,
    // and the caller gets null.
    if (!designer->Ready) {
        delete designer;
        return nullptr;
    }
    designer->resize(designer->Surface()->width() + 60, 600);
    designer->ShowInMainWindow();
    return designer;
}

namespace {

// The menu's entry: its two arguments say nothing; the list of printed forms opens.
int DllCallPW(quint8 mode, void* argument)
{
    (void)mode;
    (void)argument;
    // The empty path leads to the list of forms, so the kind passed here has no effect. The answer
    // is 1 even when the right is refused.
    OpenPrintDesigner(2, TWizIO::TFormPath());
    return 1;
}
// Built before main or at the library's load, as a global object; its constructor is given the
// name and the function to enter.
const TExportRegistration regDllCallPW("DllCallPW", &DllCallPW);

}  // namespace

