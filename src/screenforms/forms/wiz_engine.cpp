/*
 * Builds the designer window, turns its tool and menu clicks into commands, writes controls to a
 * stream and edits a control's name in place. A tool click goes through StartPlacing, which
 * records the wanted class and puts the panel into the placing state; PlaceNewControl then makes
 * the control and EndPlacing returns everything to idle. Copying uses the same SaveToStream as a
 * whole form, limited to the selection. The inspector, the dialogs and the storing of the form are
 * reached through the functions held by WizEngineSteps, which must be set beforehand; an empty one
 * ends in a message or an exception.
 */
#include "screenforms/forms/wiz_engine.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "screenforms/form_storage_messages.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/forms/wiz_params_form.h"
#include "screenforms/fw_stream.h"
#include "screenforms/wiz_ctl_props.h"
#include "screenforms/wiz_messages.h"
#include "tableforms/mas_ob.h"

#include <QAction>
#include <QBuffer>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// WizBaseTool indexes this table with the number of a TWizBaseKind value, so the rows must stay in
// the order of that enumeration.
constexpr TWizBaseTool kBaseTools[] = {
    {u"WIZBEDIT", u"TWizCtlEdit"},           {u"WIZBBUTTON", u"TWizCtlButton"},
    {u"WIZBPAGES", u"TWizCtlPages"},         {u"WIZBLABEL", u"TWizCtlLabel"},
    {u"WIZBGRID", u"TWizCtlGrid"},           {u"WIZBSHAPE", u"TWizCtlShape"},
    {u"WIZBGROUP", u"TWizCtlGroup"},         {u"WIZBCHECKBOX", u"TWizCtlCheckBox"},
    {u"WIZBRADIOGROUP", u"TWizCtlRadioGroup"}, {u"WIZBCOMBOBOX", u"TWizCtlComboBox"},
};

// The hot spot of the placing cursors' pictures: the centre of their cross.
constexpr int kCursorHotSpot = 8;

// The teal of the designer's background.
const QColor kTeal(0, 128, 128);

// Returns void, so that a void command can leave with "return NotAvailable(...)" when its step is
// not installed.
void NotAvailable(const char16_t* what)
{
    InfoBox(ApplicationTitle(), T(CommonText::CommandNotAvailable) + T(what));
}

// The default tool's glyph: the arrow of the mouse.
QIcon ArrowGlyph()
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before the painter draws on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF arrow[] = {{3, 1}, {3, 13}, {6, 10}, {8.5, 15}, {10.5, 14}, {8, 9}, {12, 9}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, int(std::size(arrow)));
    return QIcon(pm);
}

// Runs a command of the designer; an error is shown and goes no further.
template <class F>
void Run(F&& f)
{
    // What f changed before it threw stays changed; nothing is rolled back. Only exceptions
    // derived from std::exception stop here, others pass through to the caller.
    try {
        f();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Every element of the pasted group and of the groups inside it must be of a class that a
// designer knows and that this designer makes.
void CheckPastedKinds(const TFWElement& group, const TWizEngine& engine)
{
    // Only the children are checked, not the class of the group passed in. The first wrong element
    // throws and ends the whole walk, however deep it lies.
    for (const TFWElement& element : group.Children) {
        const QString& kind = element.Header.ClassName;
        // An empty property order marks a class that no designer knows. This must be tested before
        // MakesKind, which refuses only printed kinds and so would accept an unknown name.
        if (FWPropOrder(kind).empty())
            throw Exception(T(WizCtlText::WrongClassHead) + kind + T(WizCtlText::WrongClassTail));
        if (!engine.MakesKind(kind)) TCreateCtls::RaiseUnsupported(kind);
        CheckPastedKinds(element, engine);
    }
}


}  // namespace

bool ClipboardHoldsWizControls()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard can give a null pointer for its data, so that is tested before the format.
    return data && data->hasFormat(QLatin1String(kWizControlsMime));
}

const TWizBaseTool& WizBaseTool(TWizBaseKind kind) { return kBaseTools[static_cast<int>(kind)]; }

QCursor WizPlacingCursor(const QString& cursorName)
{
    const QPixmap picture(QStringLiteral(":/wizard/") + cursorName + QStringLiteral(".png"));
    // A null picture, one missing from the resources for example, gives the default cursor, and
    // placing still works.
    if (picture.isNull()) return QCursor();
    return QCursor(picture, kCursorHotSpot, kCursorHotSpot);
}

TWizEngineSteps& WizEngineSteps()
{
    // One table for the whole program, made on the first call. Its functions are looked up at each
    // command, so a step set later also serves designers that are already open.
    static TWizEngineSteps steps;
    return steps;
}

// ---- TWizEngine ----

TWizEngine::TWizEngine(QWidget* parent) : TWizAbstract(parent) { Build(); }

TWizEngine::TWizEngine(const TWizIO::TFormPath& path, QWidget* parent) : TWizAbstract(parent)
{
    FormPath = path;
    Build();
}

// Both constructors end here. The tool bar, its layout and the menu N3 are used straight away, so
// the base class must have made them already.
void TWizEngine::Build()
{
    setObjectName(QStringLiteral("WizEngine"));
    setWindowTitle(T(WizText::EngineCaption));

    sbDefault = new QToolButton(WizTools);
    sbDefault->setObjectName(QStringLiteral("sbDefault"));
    sbDefault->setIcon(ArrowGlyph());
    sbDefault->setCheckable(true);
    sbDefault->setChecked(true);
    sbDefault->setAutoRaise(true);
    sbDefault->setFixedSize(25, 25);
    ToolGroup = new QButtonGroup(this);
    // In an exclusive group, checking one tool releases the one before. EndPlacing relies on this:
    // checking sbDefault is enough to release a placing tool.
    ToolGroup->setExclusive(true);
    ToolGroup->addButton(sbDefault);
    WizToolsLayout->insertWidget(0, sbDefault);

    sbWiz = new QScrollArea(this);
    sbWiz->setObjectName(QStringLiteral("sbWiz"));
    sbWiz->setFrameShape(QFrame::NoFrame);
    // The area leaves the size of the widget inside it alone and scrolls when that is larger than
    // the view.
    sbWiz->setWidgetResizable(false);
    QPalette teal = sbWiz->palette();
    teal.setColor(QPalette::Window, kTeal);
    sbWiz->setPalette(teal);
    sbWiz->setBackgroundRole(QPalette::Window);
    sbWiz->setAutoFillBackground(true);
    // The viewport is a widget of its own lying over the area, so it needs the palette and the
    // background filling too.
    sbWiz->viewport()->setPalette(teal);
    sbWiz->viewport()->setAutoFillBackground(true);
    FrameLayout()->addWidget(sbWiz, 1);

    _PPMenu = new QMenu(this);
    _PPMenu->setObjectName(QStringLiteral("_PPMenu"));

    MenuData = N3->addAction(T(WizText::Data));
    MenuData->setObjectName(QStringLiteral("MenuData"));
    MenuData->setCheckable(true);
    piElements = N3->addAction(T(WizText::Elements));
    piElements->setObjectName(QStringLiteral("piElements"));
    N4 = N3->addAction(T(WizText::PreferencesCommand));
    N4->setObjectName(QStringLiteral("N4"));

    Places = std::make_unique<TMasOb>();

    connect(sbDefault, &QToolButton::clicked, this, &TWizEngine::sbDefaultClick);
    // The tick has changed when the item reports: the new tick is the state asked for.
    connect(MenuData, &QAction::triggered, this, [this](bool checked) { ShowData(checked); });
    connect(piElements, &QAction::triggered, this, &TWizEngine::piElementsClick);
    connect(N4, &QAction::triggered, this, &TWizEngine::PreferencesClick);
}

TWizEngine::~TWizEngine()
{
    // No list's question reaches the designer from here on.
    LeaveRegistry();
    // The controls go first, then the place tree, then Places. DataWindow may be null here, which
    // delete accepts.
    Ctls.reset();
    delete DataWindow.data();
    Places.reset();
    // The host is told last, after the designer's own objects are gone. Panel is still read here
    // for the file and the alias, so it must not be deleted earlier in this destructor; without a
    // panel both strings are empty.
    if (TWizardHost* host = FindWizardHost(HostFamily()))
        host->WizardClosed(Panel ? Panel->DatFile() : QString(), Panel ? Panel->StoredAlias() : QString());
}

bool TWizEngine::Save()
{
    // A form without a stored alias is first sent to the inspector, which may give it one. If
    // there is still none afterwards, Save returns false and stores nothing.
    if (!Panel || Panel->StoredAlias().isEmpty()) Properties(1);
    if (!Panel || Panel->StoredAlias().isEmpty()) return false;
    TWizEngineSteps& steps = WizEngineSteps();
    if (!steps.StoreForm) throw Exception(T(CommonText::CommandNotAvailable) + T(WizText::StoreLater));
    steps.StoreForm(*this);
    // Reached only when StoreForm has returned: if it throws, the form stays marked as modified
    // and the panel's alias is not touched.
    SetModified(false);
    Panel->SetAlias(Panel->StoredAlias());
    return true;
}

void TWizEngine::Properties(int mode)
{
    TWizEngineSteps& steps = WizEngineSteps();
    if (!steps.ShowInspector) return NotAvailable(WizText::InspectorLater);
    steps.ShowInspector(*this, mode);
}

QMenu* TWizEngine::ContextMenu(const QPoint&) { return nullptr; }

namespace {

// An element as the writer takes it from a property object: its header and either the list
// it was read with or its kind's list.
class TPropSource final : public TFWElementSource {
public:
    // The header is copied, but props and stored are kept as references and must outlive this
    // object. SaveToStream and SaveChildren pass it as a temporary that lives just for one
    // WriteElement call.
    TPropSource(const TPropHeader& header, const TWizBaseProp& props, const TWizStoredProps& stored,
                std::function<TPropValue(int)> byCode)
        : header_(header), props_(props), stored_(stored), byCode_(std::move(byCode))
    {
    }
    TPropHeader Header() const override { return header_; }
    TPropValue Property(int index) const override
    {
        // With a stored list, the index counts in that list and the value is fetched by property
        // code, so an element that was read keeps the list it came with. Without one, the index
        // counts in the list of its kind.
        return stored_.Empty() ? props_.GetProp(index) : stored_.At(index, byCode_);
    }

private:
    TPropHeader header_;
    const TWizBaseProp& props_;
    const TWizStoredProps& stored_;
    std::function<TPropValue(int)> byCode_;
};

TPropHeader HeaderOf(const TWizCtl& control)
{
    // GetRect already returns a header with the place filled in; just the class and the name are
    // added.
    TPropHeader header = control.Props().GetRect();
    header.ClassName = control.ClassName();
    header.Name = control.Props().GetName();
    return header;
}

// The wizard controls of a container in the order they were made (so read), looking through
// windowed children that are no control's own.
std::vector<TWizCtl*> ControlsIn(const TWizCtls& list, QWidget* container, const QHash<const TWizCtl*, int>& order)
{
    std::vector<TWizCtl*> found;
    list.CollectChildren(container, found, true);
    // Position in the order map decides, not the order in which CollectChildren finds the
    // controls. The sort is stable, so equal positions keep the order found.
    std::stable_sort(found.begin(), found.end(),
                     [&](const TWizCtl* a, const TWizCtl* b) { return order.value(a) < order.value(b); });
    return found;
}

// Writes one container as a group and calls itself for each control's own children. With
// selectionOnly, a selected control takes along all its children, selected or not, because the
// inner call passes false. Say an unselected group box G holds a and b, and only b is selected: G
// is not written, the last loop goes into G, and b is written in a group of its own.
void SaveChildren(const TWizCtls& list, QWidget* container, TFWStreamW& writer, bool selectionOnly,
                  const QHash<const TWizCtl*, int>& order)
{
    const std::vector<TWizCtl*> controls = ControlsIn(list, container, order);
    bool begun = false;
    TParentsProps parents;
    for (TWizCtl* control : controls) {
        const bool written = !selectionOnly || control->IsSelected();
        if (written) {
            // The group is opened at the first control really written, so a container with nothing
            // to write leaves no empty group in the stream.
            if (!begun) {
                writer.BeginGroup();
                begun = true;
                if (TWizCtl* owner = list.FindOwner(container)) {
                    // The owner's panels are numbered from 0 without a gap, and the first empty
                    // answer ends the list. They are written before any element, and parents keeps
                    // the same order, so that the page index written with each control refers to
                    // this list.
                    for (int i = 0;; ++i) {
                        const TWCProp::TPanelInfo info = owner->Props().GetPanelInfo(i);
                        if (info.IsEmpty()) break;
                        writer.WriteParent(info.Entry);
                        parents.Add(info.Entry);
                    }
                }
            }
            TWCtlProp& props = control->Props();
            writer.WriteElement(TPropSource(HeaderOf(*control), props, props.Stored,
                                            [&props](int code) { return props.GetPropByCode(code); }));
            writer.NewObjectWriter();
            const TParentProp page = props.GetParentProp();
            // Each control is followed by the index of the page it lies on, or by -1 when it lies
            // on no page. The integer is written for every element, so a reader can count on it.
            writer.ObjectWriter()->WriteInt(page.IsEmpty() ? -1 : parents.IndexOf(page.Name));
        }
        // The children are written between this control and the next one, inside the group still
        // open, which is how nesting is expressed.
        if (written) SaveChildren(list, control->Control(), writer, false, order);
    }
    if (begun) writer.EndGroup();
    // Selected controls inside a container that is not written make groups of their own after
    // this one, which a paste reads in turn.
    for (TWizCtl* control : controls)
        if (selectionOnly && !control->IsSelected()) SaveChildren(list, control->Control(), writer, true, order);
}

}  // namespace

void TWizEngine::SaveToStream(QIODevice& stream, bool selectionOnly)
{
    // The cast also gives null when there is no panel at all, so the one test below covers a
    // missing panel and one of another type.
    auto* surface = dynamic_cast<TWizPanel*>(Panel);
    if (!Ctls || !surface) throw Exception(T(CommonText::CommandNotAvailable) + T(WizText::StreamLater));
    const TBusyCursor busy;
    TFWStreamW writer(stream);
    // The form itself goes first, in a group of its own holding one element, and the groups of
    // controls follow. A copied selection leaves this part out.
    if (!selectionOnly) {
        TWPanelProp& form = surface->Props();
        TPropHeader header = form.GetRect();
        header.ClassName = form.ClassName();
        header.Name = form.GetName();
        writer.BeginGroup();
        writer.WriteElement(TPropSource(header, form, form.Stored, [&form](int code) { return form.GetPropByCode(code); }));
        writer.EndGroup();
    }
    // The positions in Ctls are gathered once here and handed down the recursion, so sorting looks
    // a control up instead of searching the list for each comparison.
    QHash<const TWizCtl*, int> order;
    for (int i = 0; i < Ctls->Count(); ++i) order.insert(Ctls->Item(i), i);
    SaveChildren(*Ctls, Base, writer, selectionOnly, order);
}

bool TWizEngine::LoadFromStream(int, QIODevice&, TWizCtl*, bool, std::vector<TWizCtl*>*) { return false; }

// Qt keeps override cursors on a stack, so these objects can be nested. The destructor restores
// the cursor even when an exception leaves the scope.
TBusyCursor::TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
TBusyCursor::~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }

bool TWizEngine::MakesKind(const QString& className) const { return !IsPrintedKind(className); }

void TWizEngine::CopyToClipboard()
{
    QByteArray bytes;
    {
        // The inner block ends the busy cursor and closes the buffer before bytes goes to the
        // clipboard. If SaveToStream throws, the old clipboard contents and PasteCount stay as
        // they were.
        const TBusyCursor busy;
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        SaveToStream(stream, true);
    }
    auto* data = new QMimeData;
    data->setData(QLatin1String(kWizControlsMime), bytes);
    // The clipboard takes ownership of data, so it must not be deleted or used after this call.
    QGuiApplication::clipboard()->setMimeData(data);
    // The count restarts with each copy: the first paste after it runs with PasteCount 1, the
    // second with 2.
    PasteCount = 0;
}

void TWizEngine::CopySelection() { Run([this] { CopyToClipboard(); }); }

void TWizEngine::CutSelection()
{
    Run([this] {
        // Copying and deleting share one Run, in this order, so a failed copy throws before any
        // control is deleted.
        CopyToClipboard();
        if (Ctls) Ctls->DeleteControls(true);
        SetModified(true);
    });
}

void TWizEngine::PasteControls()
{
    if (!ClipboardHoldsWizControls()) return;
    // The bytes are kept in a variable of their own because they are read twice: once by the check
    // and once through the buffer, which needs them alive while it is open.
    QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(QLatin1String(kWizControlsMime));
    Run([&] {
        // Read whole and checked before anything is made: the clipboard is anyone's.
        CheckPastedKinds(ReadFWControls(bytes), *this);
        TWizCtl* target = nullptr;
        if (Ctls) {
            for (int i = 0; i < Ctls->Count() && !target; ++i)
                if (TWizCtl* ctl = Ctls->Item(i); ctl && ctl->IsSelected()) target = ctl;
        }
        // The target is the first selected control in list order. A graphic one is not used as a
        // target, and null is passed on instead.
        if (target && target->IsGraphic()) target = nullptr;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        ++PasteCount;
        std::vector<TWizCtl*> pasted;
        LoadFromStream(0, stream, target, true, &pasted);
        // The old selection is dropped only now because the target was taken from it. If loading
        // throws, it is left as it was.
        if (Ctls) Ctls->SetSelection(false, nullptr, false);
        for (TWizCtl* ctl : pasted) ctl->Select(true, true);
        SetModified(true);
    });
}

void TWizEngine::NotifyAll(int code)
{
    if (Ctls) Ctls->NotifyAll(code);
}

void TWizEngine::PlaceNewControl(const TPropHeader& rect)
{
    bool added = false;
    if (!PlacingRequest.isEmpty() && Ctls) {
        // Caught here and not through Run, because EndPlacing must learn whether a control was
        // added. It is called after an error too, so the designer does not stay in the placing
        // state.
        try {
            QWidget* container = Panel ? Panel->NewParent() : nullptr;
            if (TWizCtl* ctl = Ctls->AddNew(container, PlacingRequest, rect, false, false, QString(), true)) {
                ctl->Select(true, true);
                added = true;
            }
        } catch (const std::exception& e) {
            ShowAppException(e);
            added = false;
        }
    }
    EndPlacing(added);
}

// The common end of placing, whether a control was made, the user gave up or an error came. It may
// also be called when nothing is being placed. False for modified leaves the form's mark alone and
// does not clear it.
void TWizEngine::EndPlacing(bool modified)
{
    if (Panel) {
        Panel->SetState(kWizStateIdle);
        Panel->SetPlacingCursor(QCursor(Qt::ArrowCursor));
    }
    // Pressed without its handler: setting the state runs no click.
    sbDefault->setChecked(true);
    PlacingRequest.clear();
    PlacingCursor = QCursor();
    if (modified) SetModified(true);
    if (defaultTag_) defaultTag_->setChecked(false);
    defaultTag_ = nullptr;
}

void TWizEngine::StartPlacing(const QString& cursorName, const QString& className, QAbstractButton* button,
                              QAction* menuItem)
{
    // Without a menu item, asking again for the class already being placed ends the placing: a
    // second click on the TWizCtlEdit tool brings back the default tool.
    const bool active = menuItem ? menuItem->isChecked() : !PlacingRequest.isEmpty() && PlacingRequest == className;
    if (active) {
        EndPlacing(false);
        return;
    }
    // Placing can be switched from one command to another without EndPlacing, so the earlier menu
    // item has to lose its tick here.
    if (defaultTag_ && defaultTag_ != menuItem) defaultTag_->setChecked(false);
    if (button) {
        button->setChecked(true);
    } else {
        // No tool of its own: the default tool is released all the same.
        ToolGroup->setExclusive(false);
        // An exclusive group does not let its checked button be released, so the rule is lifted
        // around this one call and restored at once.
        sbDefault->setChecked(false);
        ToolGroup->setExclusive(true);
    }
    defaultTag_ = menuItem;
    if (menuItem) {
        menuItem->setCheckable(true);
        menuItem->setChecked(true);
    }
    PlacingCursor = WizPlacingCursor(cursorName);
    // PlaceNewControl reads the class from here, and an empty string means that nothing is being
    // placed.
    PlacingRequest = className;
    if (Panel) {
        Panel->SetPlacingCursor(PlacingCursor);
        Panel->SetState(kWizStatePlacing);
    }
}

void TWizEngine::BaseToolClick(TWizBaseKind kind, QAbstractButton* button)
{
    const TWizBaseTool& tool = WizBaseTool(kind);
    StartPlacing(T(tool.Cursor), T(tool.ClassName), button);
}

QToolButton* TWizEngine::AddToolButton(const QString& objectName, const QIcon& glyph, const QString& hint)
{
    auto* b = new QToolButton(WizTools);
    b->setObjectName(objectName);
    b->setIcon(glyph);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFixedSize(25, 25);
    // Joining the group makes the new tool release the others when pressed. Its click is not
    // connected here; the caller does that with the button returned.
    ToolGroup->addButton(b);
    // The position of sbSave is looked up at each call, so the tools stand before it in the order
    // they were added.
    WizToolsLayout->insertWidget(WizToolsLayout->indexOf(sbSave), b);
    return b;
}

void TWizEngine::sbDefaultClick()
{
    EndPlacing(false);
    NotifyAll(wnStateChanged);
}

void TWizEngine::AlignGridClick()
{
    if (!Ctls) return;
    bool any = false;
    Run([&] {
        for (int i = 0; i < Ctls->Count(); ++i) {
            TWizCtl* ctl = Ctls->Item(i);
            if (!ctl || !ctl->IsSelected()) continue;
            // Set before the rectangle is changed and read after Run. If the third control throws,
            // the first two have already moved, and the form is still marked as modified.
            any = true;
            TWizBaseProp& props = ctl->Props();
            props.SetRect(SnapRectToGrid(props.GetRect()));
        }
    });
    if (any) SetModified(true);
}

void TWizEngine::AlignClick()
{
    TWizEngineSteps& steps = WizEngineSteps();
    // The step is tested outside Run, since calling an empty std::function would throw. The size
    // and list commands follow the same pattern.
    if (!steps.ShowAlign) return NotAvailable(WizText::AlignLater);
    Run([&] { steps.ShowAlign(*this); });
}

void TWizEngine::SizeClick()
{
    TWizEngineSteps& steps = WizEngineSteps();
    if (!steps.ShowSize) return NotAvailable(WizText::SizeLater);
    Run([&] { steps.ShowSize(*this); });
}

void TWizEngine::piElementsClick()
{
    TWizEngineSteps& steps = WizEngineSteps();
    if (!steps.ShowControlList) return NotAvailable(WizText::ControlListLater);
    Run([&] { steps.ShowControlList(*this); });
}

// Here the tick has not changed yet, so its opposite is the state asked for, unlike in the menu
// item's own signal, which passes the new tick.
void TWizEngine::MenuDataClick() { ShowData(!MenuData->isChecked()); }

void TWizEngine::ShowData(bool show)
{
    if (!show) {
        if (DataWindow) DataWindow->hide();
        // setChecked does not emit triggered, so correcting the tick here and below does not call
        // ShowData again.
        MenuData->setChecked(false);
        return;
    }
    if (!DataWindow) {
        TWizEngineSteps& steps = WizEngineSteps();
        if (!steps.MakePlaceTree) {
            MenuData->setChecked(false);
            return NotAvailable(WizText::PlaceTreeLater);
        }
        // Run shows an error and returns normally, so a failure is seen only by DataWindow still
        // being null. The tick is then taken back, as the user's click had already set it.
        Run([&] { DataWindow = steps.MakePlaceTree(*this); });
        if (!DataWindow) {
            MenuData->setChecked(false);
            return;
        }
        // Installed once, when the window is made. Later calls show the same window again, and the
        // filter reports when the user closes it.
        DataWindow->installEventFilter(this);
    }
    DataWindow->show();
    MenuData->setChecked(true);
}

bool TWizEngine::eventFilter(QObject* watched, QEvent* event)
{
    // The place tree closed by the user: the item's tick goes with it.
    if (watched == DataWindow && event->type() == QEvent::Close) MenuData->setChecked(false);
    return TWizAbstract::eventFilter(watched, event);
}

QAction* TWizEngine::AddPopupItem(QMenu* menu, const QString& caption, std::function<void()> handler)
{
    QAction* item = menu->addAction(caption);
    // The menu is the context of the connection, so the handler is dropped together with the menu.
    // An empty handler is not connected at all, and the item returned can be connected by the
    // caller.
    if (handler) connect(item, &QAction::triggered, menu, [handler = std::move(handler)] { Run(handler); });
    return item;
}

void TWizEngine::PreferencesClick() { Run([this] { EditWizParams(this); }); }

void TWizEngine::FormClose() { NotifyAll(wnClosing); }

// ---- TWizEditText ----

TWizEditText::TWizEditText(TWizCtl& control, TWizSurface* surface)
    : QPlainTextEdit(control.Control()), control_(control), surface_(surface)
{
    setObjectName(QStringLiteral("WizEditText"));
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    // A text document has a margin by default, which would shift the text away from the edge of
    // the control.
    document()->setDocumentMargin(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const TWizEditorLayout layout = control.EditorLayout();
    QWidget* host = control.Control();
    QTextOption option = document()->defaultTextOption();
    // The layout's number 1 means right and 2 means centre; any other value gives left.
    option.setAlignment(layout.Alignment == 1   ? Qt::AlignRight
                        : layout.Alignment == 2 ? Qt::AlignHCenter
                                                : Qt::AlignLeft);
    if (layout.FullHeight) {
        setGeometry(0, 0, host->width(), host->height());
    } else {
        const int height = fontMetrics().height();
        // Centres a single line: in a host 40 high with a line of 16, top is (40 - 16) / 2 = 12. A
        // host lower than the line gets 0, so that the top of the text stays visible.
        const int top = host->height() > height ? (host->height() - height) / 2 : 0;
        setGeometry(0, top, host->width(), height);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        option.setWrapMode(QTextOption::NoWrap);
    }
    document()->setDefaultTextOption(option);
    // The name is cut and set before textChanged is connected, so KeepLength does not run for the
    // initial text.
    setPlainText(control.Props().GetName().left(kMaxLength));
    moveCursor(QTextCursor::End);
    connect(this, &QPlainTextEdit::textChanged, this, &TWizEditText::KeepLength);

    // The handles stay hidden while the editor is open; Finish shows them again.
    control.ShowHandles(false);
    show();
    setFocus();
}

void TWizEditText::KeepLength()
{
    const QString text = toPlainText();
    if (text.size() <= kMaxLength) return;
    // Taken before the text is replaced, because setPlainText moves the cursor to the start. A
    // cursor beyond the limit ends up right after the last character kept.
    const int position = std::min(textCursor().position(), kMaxLength);
    // setPlainText emits textChanged, which would call this method again from within itself.
    const QSignalBlocker blocker(this);
    setPlainText(text.left(kMaxLength));
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

void TWizEditText::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    // Both Enter keys end the edit and never reach the base class, so typing cannot put a line
    // break into the name.
    case Qt::Key_Enter:
        Finish(true);
        return;
    case Qt::Key_Escape:
        Finish(false);
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

void TWizEditText::Finish(bool rename)
{
    // The first call decides: a later one, with either value, does nothing. The flag is set before
    // the steps below, so a call arriving while they move the focus or hide the editor returns at
    // once.
    if (finished_) return;
    finished_ = true;
    control_.ShowHandles(true);
    // If SetName throws, Run shows the error and the steps below still follow: the editor closes
    // and the typed text is dropped.
    if (rename) Run([this] { control_.Props().SetName(toPlainText()); });
    if (surface_) {
        if (QWidget* w = surface_->Widget()) w->setFocus();
        surface_->SetState(kWizStateIdle);
    }
    hide();
    // Finish is called from the editor's own keyPressEvent, so deleting it directly would destroy
    // an object still in use. deleteLater waits for the event loop.
    deleteLater();
}
