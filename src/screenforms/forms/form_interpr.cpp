/*
 * Builds a modal dialog from a stored property stream and runs it. The stream's controls are read
 * twice, first to create the widgets and then to set their properties. Showing the form runs the
 * places' init actions; a queued first activation then lines the table up with the key value and
 * opens the grids. OK, cancel and F8 go through the form's own steps, which call the interpreter's
 * hooks when set and otherwise store, drop or print by default. The form works on its own TMasOb,
 * made from the caller's. The last part offers all this to the table forms as a service.
 */
#include "screenforms/forms/form_interpr.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/mvalue_variant.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "screenforms/common_places_service.h"
#include "tableforms/field_actions.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_interpr_messages.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/mesto.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_utils.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

QString Msg(const char16_t* text) { return FormInterprMessage(text); }

// Restores the array's place iterator when the step ends.
struct TPosKeeper {
    explicit TPosKeeper(TMasOb& array) : array_(array), pos_(array.GetPos()) {}
    ~TPosKeeper() { array_.SetPos(pos_); }
    TMasOb& array_;
    int pos_;
};

// Every place of the array in its order.
std::vector<TMesto*> PlacesOf(TMasOb& array)
{
    // The pointers are collected before a caller acts on them, so its actions may move the array's
    // iterator freely. They hold only while the array keeps its places.
    std::vector<TMesto*> places;
    TPosKeeper keep(array);
    array.First(QString());
    while (TMesto* place = array.Next(QString())) places.push_back(place);
    return places;
}

// The table printer of the printed forms; until they install one nothing can be printed.
TTableFormPrinter& Printer()
{
    // A local static is made on first use, so a printer can be installed even during another
    // file's static initialization.
    static TTableFormPrinter printer;
    return printer;
}

// The arrays of the screen forms shown now, the innermost last.
std::vector<std::pair<const TDataSet*, TMasOb*>>& ShownForms()
{
    static std::vector<std::pair<const TDataSet*, TMasOb*>> shown;
    return shown;
}

// The entry is popped in the destructor, so it also goes when the modal loop throws. Modal forms
// nest, which keeps each pop matched to its own push.
struct TShownForm {
    TShownForm(const TDataSet* dataSet, TMasOb* places) { ShownForms().emplace_back(dataSet, places); }
    ~TShownForm() { ShownForms().pop_back(); }
};

// Event procedures of a table stay off for the length of a step.
struct TEventProcsOff {
    // A null table is allowed, since callers pass the result of a dynamic_cast. The earlier flag
    // is put back rather than set to true, so a nested guard does not switch the procedures on too
    // soon.
    explicit TEventProcsOff(TXTable* table) : table_(table)
    {
        if (!table_) return;
        saved_ = table_->FRunEventProcs;
        table_->FRunEventProcs = false;
    }
    ~TEventProcsOff()
    {
        if (table_) table_->FRunEventProcs = saved_;
    }
    TXTable* table_;
    bool saved_ = true;
};

}  // namespace

// Gives back the printer it replaces, so a caller can restore it. An empty function brings back
// the refusals in PrintFromTableForm.
TTableFormPrinter SetTableFormPrinter(TTableFormPrinter printer)
{
    TTableFormPrinter old = std::move(Printer());
    Printer() = std::move(printer);
    return old;
}

bool PrintFromTableForm(const TTfInfo& info, TDataSet* dataSet, int copies, int mode)
{
    if (Printer()) return Printer()(info, dataSet, copies, mode);
    // Without a printer, a record still being edited or inserted gives a quiet false before either
    // message can be raised.
    if (dataSet && dataSet->Active() && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) return false;
    if (info.PrtForms.trimmed().isEmpty())
        throw Exception(Msg(FormInterprText::NoPrintedForms1) + info.TfAlias + Msg(FormInterprText::NoPrintedForms2));
    throw Exception(Msg(FormInterprText::NoPrintedFormsPrinter));
}

// --- the interpreter ------------------------------------------------------------------------

TFormInterpr::TFormInterpr(TMasOb* places, bool testMode) : Places(places), TestMode(testMode) {}

TFormInterpr::~TFormInterpr()
{
    // The widgets go with the form before their interpreted controls.
    Form.reset();
}

// On any error Form is reset, so GetForm gives null and Show returns mrCancel. The alias is
// written to the caller's array, where DefaultPrint later looks for it.
bool TFormInterpr::LoadForm(const QString& alias)
{
    try {
        TWMan::TItem item;
        GetFWMan().LoadItem(item, alias);
        if (Places) Places->FormAlias = item.TfAlias;
        return ReadForm(item.Controls.Bytes());
    } catch (const std::exception& e) {
        ShowAppException(e);
        Form.reset();
        return false;
    } catch (...) {
        ShowError(Msg(FormInterprText::OpenFormError));
        Form.reset();
        return false;
    }
}

bool TFormInterpr::ReadForm(QIODevice& stream)
{
    TFWStreamR reader(stream);
    Reader = &reader;
    // Reader points at a local object, so this guard clears it on return and on a throw alike.
    // Controls can use it only while the form is being built.
    struct TReaderOff {
        TFWReader*& reader;
        ~TReaderOff() { reader = nullptr; }
    } off{Reader};
    try {
        return BuildForm(reader);
    } catch (...) {
        // A form half built is never shown.
        Form.reset();
        throw;
    }
}

bool TFormInterpr::ReadForm(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadForm(buffer);
}

bool TFormInterpr::BuildForm(TFWReader& reader)
{
    // The old widgets go before the old Controls are replaced, the same order as in the
    // destructor. applyIndex_ and tabItems_ must start empty, because the second pass finds its
    // controls by position.
    Form.reset();
    Controls = std::make_unique<TFICtls>(this);
    applyIndex_ = 0;
    GridPlaces.clear();
    grids_.clear();
    tabItems_.clear();
    tabCounter_ = 0;
    Activated = false;
    GlyphWarned = false;
    // Used when the interpreter has no array. The form makes its own TMasOb from it, so the static
    // one is only a source.
    static TMasOb empty;
    Form = std::make_unique<TInterpForm>(this, Places ? *Places : empty, TestMode);
    // A hook set before the build is kept; the default fills only an empty one.
    if (!OnPrint) OnPrint = [this](TFormInterpr&) { DefaultPrint(); };

    // The form group.
    reader.OpenGroup(true);
    const TPropHeader header = reader.ReadElement();
    bool centred = false;
    // Of the form's own properties only number 1, a logical, is used here: it centres the form on
    // the primary screen.
    for (TPropValue prop = reader.ObjectReader()->ReadProp(); !prop.IsEnd(); prop = reader.ObjectReader()->ReadProp())
        if (prop.Code == MakePropCode(1, ptLogical)) centred = prop.Value.toBool();
    reader.ObjectReader()->SkipProps();
    reader.CloseGroup();

    QString caption = Caption.trimmed().isEmpty() ? header.Name : Caption;
    if (TestMode) caption = Msg(FormInterprText::TestPrefix) + caption;
    Form->setWindowTitle(caption);
    // A stored rectangle without extent still gives a window of at least 1 by 1. Left 100 and
    // Right 500 give a width of 400.
    const int width = std::max(1, header.Right - header.Left);
    const int height = std::max(1, header.Bottom - header.Top);
    Form->setFixedSize(width, height);
    QRect frame(header.Left, header.Top, width, height);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        if (centred) frame.moveCenter(available.center());
        // A form that does not fit stays on the screen, its top left corner first.
        if (frame.right() > available.right()) frame.moveRight(available.right());
        if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
        // The left and top limits run last and so win over the right and bottom ones. On a screen
        // 1000 wide starting at 0, a frame 1200 wide at 50 is moved to left -200 by the right
        // limit and back to 0 here.
        if (frame.left() < available.left()) frame.moveLeft(available.left());
        if (frame.top() < available.top()) frame.moveTop(available.top());
    }
    Form->move(frame.topLeft());

    // The position before the group is kept for the second pass. Only a TFWStream gives a device
    // to seek in, so with another kind of reader a form that has a control group fails at the seek
    // below.
    QIODevice* device = nullptr;
    if (auto* stream = dynamic_cast<TFWStream*>(&reader)) device = &stream->Device();
    const qint64 start = device ? device->pos() : -1;
    if (reader.OpenGroup(false)) {
        TParentsProps parents;
        for (TParentProp entry = reader.ReadParent(); !entry.IsEmpty(); entry = reader.ReadParent()) parents.Add(entry);
        while (!reader.CloseGroup()) CreateControl(reader, Form.get(), parents, nullptr);

        // Back to the start of the group for the second pass, when all its controls already exist.
        // The parent entries are read again only to get past them, up to the empty one.
        if (!device || !device->seek(start)) throw EFWException(QStringLiteral("Ошибка открытия группы"));
        reader.OpenGroup(true);
        while (!reader.ReadParent().IsEmpty()) {
        }
        tabCounter_ = 0;
        while (!reader.CloseGroup()) ApplyProperties(reader);

        // The tab order: the stored order inside each container, containers in the chain where
        // they stand, the controls without a stored order after the others.
        std::stable_sort(tabItems_.begin(), tabItems_.end(), [](const auto& a, const auto& b) {
            // The sort is stable, so controls with equal or no stored order keep their creation
            // order: 2, -1, 0 becomes 0, 2, -1.
            const int x = a.first->TabOrder < 0 ? INT_MAX : a.first->TabOrder;
            const int y = b.first->TabOrder < 0 ? INT_MAX : b.first->TabOrder;
            return x < y;
        });
        // tabItems_ is sorted by now, so each container's list fills in tab order.
        std::map<QWidget*, std::vector<QWidget*>> byContainer;
        for (const auto& [control, order] : tabItems_)
            if (QWidget* w = control->Control()) byContainer[w->parentWidget()].push_back(w);
        std::vector<QWidget*> chain;
        // Depth first: a widget enters the chain and its own children follow at once, ahead of its
        // next sibling. A tab widget is walked page by page, because its controls sit on the pages
        // and not directly under it.
        std::function<void(QWidget*)> walk = [&](QWidget* container) {
            const auto it = byContainer.find(container);
            if (it == byContainer.end()) return;
            for (QWidget* w : it->second) {
                chain.push_back(w);
                if (auto* pages = qobject_cast<QTabWidget*>(w))
                    for (int i = 0; i < pages->count(); ++i) walk(pages->widget(i));
                else
                    walk(w);
            }
        };
        walk(Form.get());
        QWidget* previous = nullptr;
        for (QWidget* w : chain) {
            // Widgets that Tab cannot reach are left out, so each link joins two stops the user
            // can really step between.
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
        }

        for (TGridEntry& entry : grids_)
            if (entry.Grid) entry.Grid->SetupKeys();
    }

    // A view-only table puts the whole form in view mode. This waits until the controls exist and
    // have their properties.
    if (auto* table = dynamic_cast<TXTable*>(Form->Places->DataSet); table && table->FViewOnly)
        SetScreenFormViewMode(*Form, QString());
    return true;
}

// Reads one element and, by calling itself, the elements nested in it. The order of reads is fixed
// by the stream: header, properties, the number of the parent entry, then an optional group of
// children. Properties are skipped here and read in ApplyProperties.
void TFormInterpr::CreateControl(TFWReader& reader, QWidget* container, const TParentsProps& parents,
                                 TFIWinCtl* containing)
{
    const TPropHeader header = reader.ReadElement();
    reader.ObjectReader()->SkipProps();
    const TParentProp entry = parents.Get(reader.ObjectReader()->ReadInt());
    TFICtl* control = Controls->Create(header.ClassName, header.Name);
    TFICtl* fi = control;
    QWidget* target = container;
    if (containing) {
        // The containing control chooses the widget for this entry. When it has none to offer, the
        // element goes on the containing control itself.
        target = containing->FindParent(entry);
        if (!target) target = containing->Control();
    }
    if (QWidget* w = fi->Control()) {
        if (target && w != target) w->setParent(target);
        // The class library's name stays unset; the widget answers to the element's name.
        w->setObjectName(header.Name);
    }
    auto* windowed = dynamic_cast<TFIWinCtl*>(control);
    // Registered before the nested elements are read, so a parent stands ahead of its children in
    // tabItems_. ApplyProperties counts in the same order.
    if (windowed) AddTabItem(windowed);
    control->SetBounds(header);
    control->SetName(header.Name);
    if (windowed && windowed->Control() && reader.OpenGroup(false)) {
        TParentsProps own;
        for (TParentProp page = reader.ReadParent(); !page.IsEmpty(); page = reader.ReadParent()) {
            own.Add(page);
            windowed->FindParent(page);
        }
        while (!reader.CloseGroup()) CreateControl(reader, windowed->Control(), own, windowed);
    }
}

void TFormInterpr::ApplyProperties(TFWReader& reader)
{
    reader.ReadElement();
    // Both passes walk the same elements in the same order: the control of this element is
    // the one made for it, also when two elements share an object name.
    TFICtl* control = Controls->Control(applyIndex_++);
    TFICtl* fi = control;
    auto* windowed = dynamic_cast<TFIWinCtl*>(control);
    if (fi) fi->BeforeProps();
    for (TPropValue prop = reader.ObjectReader()->ReadProp(); !prop.IsEnd(); prop = reader.ObjectReader()->ReadProp()) {
        // Without a control the properties are still read and dropped, which keeps the stream in
        // step for the next element.
        if (!fi) continue;
        // For a windowed control, integer property 6 is the stored tab order; it goes into
        // tabItems_ and not to SetProperty. tabCounter_ is this control's index there, because it
        // moves on after the control's own properties and before its nested group.
        if (windowed && prop.Code == MakePropCode(6, ptInteger)) {
            if (tabCounter_ < int(tabItems_.size())) tabItems_[size_t(tabCounter_)].first->TabOrder = prop.Value.toInt();
            continue;
        }
        // A property that fails is shown and passed over, so one bad value does not cost the user
        // the whole form.
        try {
            control->SetProperty(prop);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    if (windowed) ++tabCounter_;
    reader.ObjectReader()->SkipProps();
    // The parent number did its work in the first pass; here it is read only to move past it.
    reader.ObjectReader()->ReadInt();
    if (fi) {
        fi->SetVisible(true);
        // AfterProps runs when the control has its own properties, but before the controls nested
        // in it have theirs.
        try {
            fi->AfterProps();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    if (windowed && reader.OpenGroup(false)) {
        while (!reader.ReadParent().IsEmpty()) {
        }
        while (!reader.CloseGroup()) ApplyProperties(reader);
    }
}

void TFormInterpr::AddTabItem(TFIWinCtl* control) { tabItems_.emplace_back(control, -1); }

// Both lists grow together, so the same index means the same grid in each.
void TFormInterpr::AddGrid(TMesto* place, TMasGrid* grid)
{
    GridPlaces.push_back(place);
    grids_.push_back(TGridEntry{place, grid, false});
}

TMasGrid* TFormInterpr::GridOf(const TMesto* place) const
{
    for (const TGridEntry& entry : grids_)
        if (entry.Place == place) return entry.Grid;
    return nullptr;
}

// Unless keepModified is set, the form starts unmodified and its controls are told so, which lets
// an untouched form close without a question. With keepModified the state stays as it is, true
// from construction unless a notice changed it, so a new record is stored on OK even when nothing
// was typed. Init actions run later, on show, and can still mark the form modified.
int TFormInterpr::Show(bool keepModified)
{
    if (!Form) return mrCancel;
    if (!keepModified) {
        Form->Modified = false;
        TGetFormMsg msg;
        MakeGetFormMsg(msg, 0, nullptr);
        Form->BroadcastToControls(msg);
    }
    try {
        // Lists the form's own array, not the caller's, so ShownFormPlaces finds the values now on
        // screen.
        const TShownForm shown(Form->Places->DataSet, Form->Places.get());
        return Form->ShowModal();
    } catch (const std::exception& e) {
        ShowAppException(e);
        // After a failure the grids' places get the same "changes dropped" call as in
        // ApplyChanges: Apply false and the value false. Each has its own try, so one failing
        // action does not keep the rest from hearing it.
        for (TGridEntry& entry : grids_) {
            if (!entry.Place->Valid || !Form) continue;
            try {
                TValidInfo info(entry.Place->Value);
                info.Apply = false;
                info.Value = TMValue(false);
                entry.Place->Valid->Validate(info, *entry.Place, *Form->Places);
            } catch (const std::exception& inner) {
                ShowAppException(inner);
            }
        }
        return mrCancel;
    }
}

void TFormInterpr::RunInitActions()
{
    if (!Form) return;
    TMasOb& array = *Form->Places;
    // The list is taken before the first action runs, and the iterator is put back after each one.
    // An action that fails is shown and the next still runs.
    for (TMesto* place : PlacesOf(array)) {
        if (!place->Init) continue;
        TPosKeeper keep(array);
        try {
            uint32_t scratch = 0;
            place->Init->Run(&scratch, *place, array);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    // What the actions put into the places is the form's change: the form and its controls
    // hear it, so that OK stores it.
    if (array.Changed) Form->PlaceNotice(1, nullptr);
}

// Brings the table to the record whose key the form holds, the key being the first field of the
// table's description. If the table stands on key 5 and the place holds 7, key 7 is located; when
// it is not found, or the place is empty, a new record is appended. A table already inserting is
// left alone.
void TFormInterpr::SyncKeyRecord()
{
    auto* table = dynamic_cast<TXTable*>(Form->Places->DataSet);
    if (!table || !table->Active() || table->State() == dsInsert) return;
    const TTblInfo& info = table->TblInfo();
    if (!TblInfoHasKeyField(info) || info.Fields.Count() == 0) return;
    const QString keyName = info.Fields.GetItem(0)->FieldName;
    TMesto* place = Form->Places->FindByField(keyName);
    TField* field = table->FindField(keyName);
    if (!place || !field || !MValuesDiffer(place->Value, TMValue(field))) return;
    // A pending edit is given up first, so that Locate does not leave a record with unsaved
    // changes.
    if (table->State() != dsBrowse) table->Cancel();
    if (place->Value.IsEmpty() || !table->Locate(keyName, MValueToVariant(place->Value))) table->Append();
}

// Opens one grid with its table's event procedures off. A place with a Valid action runs that
// action; otherwise a deferred grid with an alias opens itself. With allowDefer, a grid on a
// hidden page may be marked Pending instead; PageChanged passes false, so it is not put off again.
void TFormInterpr::ActivateGrid(TGridEntry& entry, bool allowDefer, bool hotKeysFirst)
{
    Q_UNUSED(hotKeysFirst);
    TMasGrid* grid = entry.Grid;
    if (!grid || !Form) return;
    TEventProcsOff off(dynamic_cast<TXTable*>(grid->GridDataSet()));
    try {
        if (entry.Place->Valid) {
            // A grid opened on show whose page is hidden runs its action when the page shows.
            QWidget* parent = grid->parentWidget();
            if (allowDefer && grid->DeferredInit() && parent && !parent->isVisible()) {
                entry.Pending = true;
                return;
            }
            // Cleared before the action runs, so a page change during it does not start the same
            // grid a second time.
            entry.Pending = false;
            TValidInfo info(entry.Place->Value);
            info.Apply = true;
            entry.Place->Valid->Validate(info, *entry.Place, *Form->Places);
        } else if (grid->DeferredInit() && !grid->TfAlias().isEmpty()) {
            QWidget* parent = grid->parentWidget();
            if (allowDefer && parent && !parent->isVisible()) {
                entry.Pending = true;
            } else if (grid->OpenGrid()) {
                grid->TablePanel()->show();
            }
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TFormInterpr::FirstActivation()
{
    if (!Form) return;
    Form->update();
    if (Activated) return;
    // Set before events are processed. Both the queued call from showEvent and window activation
    // lead here, and the later one, even if it arrives in the middle of this run, then only
    // repaints.
    Activated = true;
    QApplication::processEvents();
    try {
        SyncKeyRecord();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Grids the user can see are opened before those on hidden pages. The pointers go into grids_
    // and hold only while no grid is added during activation.
    std::vector<TGridEntry*> first, second;
    for (TGridEntry& entry : grids_) {
        QWidget* parent = entry.Grid ? entry.Grid->parentWidget() : nullptr;
        (parent && parent->isVisible() ? first : second).push_back(&entry);
    }
    for (TGridEntry* entry : first) ActivateGrid(*entry, true, true);
    for (TGridEntry* entry : second) ActivateGrid(*entry, true, true);
    QApplication::processEvents();
    if (OnActivated) {
        try {
            OnActivated(*this);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
    ActivationDone = true;
}

void TFormInterpr::PageChanged(QTabWidget* pages)
{
    // Lets the new page come to the front before isVisible is asked below.
    QApplication::processEvents();
    for (TGridEntry& entry : grids_) {
        if (!entry.Pending || !entry.Grid) continue;
        QWidget* parent = entry.Grid->parentWidget();
        if (parent && !parent->isVisible()) continue;
        ActivateGrid(entry, false, false);
    }
    QApplication::processEvents();
    if (OnPageChange) {
        try {
            OnPageChange(pages);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
}

// The description of the table form that owns the data set comes first; failing that, one is
// loaded by the alias LoadForm left in the caller's array. With neither, the user is told that
// nothing can be printed here.
void TFormInterpr::DefaultPrint()
{
    auto* table = dynamic_cast<TXTable*>(Places ? Places->DataSet : nullptr);
    if (!table) {
        InfoBox(ApplicationTitle(), Msg(FormInterprText::NoPrintHere));
        return;
    }
    if (auto* com = dynamic_cast<TTfCom*>(TableOwner(table)); com && com->Info) {
        PrintFromTableForm(*com->Info, table, 1, 1);
        return;
    }
    if (Places->FormAlias.trimmed().isEmpty()) {
        InfoBox(ApplicationTitle(), Msg(FormInterprText::NoPrintHere));
        return;
    }
    TTfInfo info;
    GetTfMan()->LoadInfo(Places->FormAlias, info);
    PrintFromTableForm(info, table, 1, 1);
}

// --- the form -------------------------------------------------------------------------------

TInterpForm::TInterpForm(TFormInterpr* interpreter, TMasOb& places, bool testMode)
    : TPlaceForm(nullptr), Places(std::make_unique<TMasOb>(places)), TestMode(testMode), Interpreter(interpreter)
{
    setObjectName(QStringLiteral("InterpForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    Places->Form = this;
    Places->Changed = 0;
    Actions = this;
    // Both steps answer through res.Apply whether the form may close.
    OnValid = [this](TKGetForm*, TValidInfo& res) { OkStep(res); };
    OnVCancel = [this](TKGetForm*, TValidInfo& res) { CancelStep(res); };
}

TInterpForm::~TInterpForm()
{
    if (filtering_) qApp->removeEventFilter(this);
    // The controls go first: they tell their places they are gone.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Done here while Places is still alive. Left to the base class destructor, the controls would
    // go after the member Places was already destroyed.
    qDeleteAll(children);
    Places->Form = nullptr;
}

// Only the low byte of WParam carries the state: 0x0101 means modified, 0x0100 does not.
intptr_t TInterpForm::FormMessage(TGetFormMsg& msg)
{
    // The modified state follows every notice; the controls hear it as well.
    if (msg.Msg == gmPlaceNotice) Modified = (msg.WParam & 0xFF) != 0;
    return TPlaceForm::FormMessage(msg);
}

// Modified is set after the broadcast, so it has the last word over any notice the controls send
// back meanwhile.
void TInterpForm::SetModified(bool modified)
{
    if (modified == Modified) return;
    TGetFormMsg msg;
    MakeGetFormMsg(msg, modified ? 1 : 0, nullptr);
    BroadcastToControls(msg);
    Modified = modified;
}

// Storing does nothing on an unmodified form. OnSave takes the place of StoreToTable, and a test
// form without that hook writes nothing. Dropping changes goes only to places with a vtSpecial1
// value, a Valid action and a control still present.
void TInterpForm::ApplyChanges(bool store, bool flag)
{
    if (store) {
        if (!Modified) return;
        if (Interpreter && Interpreter->OnSave) {
            TFISaveInfo info{true, flag, Places.get()};
            Interpreter->OnSave(info);
            if (info.Done) SetModified(false);
        } else if (!TestMode) {
            Places->StoreToTable();
        }
        return;
    }
    for (TMesto* place : PlacesOf(*Places)) {
        if (place->Value.Type() != vtSpecial1 || !place->Valid || !place->Control) continue;
        TPosKeeper keep(*Places);
        try {
            TValidInfo info(place->Value);
            info.Apply = false;
            info.Value = TMValue(false);
            place->Valid->Validate(info, *place, *Places);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    }
}

// Changed is zeroed first and read after the store: any other value then refuses the close. With
// an OnValid hook Accept must hold as well, and storing is left to the hook.
void TInterpForm::OkStep(TValidInfo& res)
{
    Places->Changed = 0;
    try {
        if (Interpreter && Interpreter->OnValid) {
            TFIValidInfo info{true, true};
            Interpreter->OnValid(*Interpreter, info);
            res.Apply = info.Accept && Places->Changed == 0;
        } else {
            ApplyChanges(true, true);
            res.Apply = Places->Changed == 0;
        }
    } catch (const std::exception& e) {
        // Nothing is lost: the form stays open with what the user typed.
        ShowAppException(e);
        res.Apply = false;
    }
}

// An OnValid hook decides alone, called with Save false. Without it, an unmodified form closes at
// once, and so does a modified one when the configuration turns the question off, dropping its
// changes. Otherwise Yes stores under the same rule as OkStep, No drops the changes, and any other
// answer keeps the form open.
void TInterpForm::CancelStep(TValidInfo& res)
{
    try {
        if (Interpreter && Interpreter->OnValid) {
            TFIValidInfo info{false, true};
            Interpreter->OnValid(*Interpreter, info);
            res.Apply = info.Accept;
            return;
        }
        if (!Modified) {
            ApplyChanges(false, true);
            res.Apply = true;
            return;
        }
        // Asking is the default; it holds without a configuration database and when the parameter
        // cannot be read.
        bool ask = true;
        if (TConfigDB* db = GetConfigDB()) {
            try {
                db->GetBool(Msg(FormInterprText::CloseSFormParam), ask, 0);
            } catch (const std::exception&) {
                ask = true;
            }
        }
        if (!ask) {
            ApplyChanges(false, true);
            res.Apply = true;
            return;
        }
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, windowTitle(), Msg(FormInterprText::SaveChanges),
                                                mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrYes) {
            Places->Changed = 0;
            ApplyChanges(true, true);
            res.Apply = Places->Changed == 0;
        } else if (answer == mrNo) {
            ApplyChanges(false, true);
            res.Apply = true;
        } else {
            res.Apply = false;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
        res.Apply = false;
    }
}

// Refusals are raised as exceptions, so a caller has to catch them as eventFilter does.
void TInterpForm::Print()
{
    if (!Interpreter || !Interpreter->OnPrint) throw Exception(Msg(FormInterprText::NoPrint));
    if (TestMode) throw Exception(Msg(FormInterprText::NoPrintInTest));
    if (Modified) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, Msg(FormInterprText::PrintCaption),
                                                Msg(FormInterprText::SaveBeforePrint), mbYes | mbNo, mrYes);
        if (answer != mrYes) return;
        ApplyChanges(true, true);
        // Still modified after the store means that the data was not saved, so nothing is printed.
        if (Modified) return;
    }
    Interpreter->OnPrint(*Interpreter);
}

// The filter sits on the whole application, so the window check keeps this form from answering F8
// pressed in another one. Errors are shown here, because Qt does not support exceptions passing
// through its event handling.
bool TInterpForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F8 && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            try {
                Print();
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            return true;
        }
    }
    return TPlaceForm::eventFilter(watched, event);
}

void TInterpForm::showEvent(QShowEvent* event)
{
    TPlaceForm::showEvent(event);
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    if (!Interpreter) return;
    Interpreter->RunInitActions();
    // The zero timer puts activation off until the event loop runs again, after this show event is
    // finished. With the form as context object, the call is dropped if the form is destroyed
    // first.
    if (!Interpreter->Activated)
        QTimer::singleShot(0, this, [this] {
            if (Interpreter) Interpreter->FirstActivation();
        });
}

void TInterpForm::hideEvent(QHideEvent* event)
{
    // A hidden form must not take F8. The destructor does the same for a form destroyed while the
    // filter is still installed.
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    TPlaceForm::hideEvent(event);
}

bool TInterpForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && Interpreter) Interpreter->FirstActivation();
    return TPlaceForm::event(event);
}

void TInterpForm::ForEachPlace(const std::function<void(const TViewModePlace& place)>& visit)
{
    for (TMesto* place : PlacesOf(*Places)) {
        TViewModePlace item;
        // Null when the place has no control or its control is not a widget, so a visitor has to
        // check it.
        item.Control = dynamic_cast<QWidget*>(place->Control);
        item.ValueType = place->Value.Type();
        item.Name = place->Name;
        item.FieldName = place->FieldName;
        item.Flag2 = place->HasFlag(mfSummed);
        visit(item);
    }
}

void TInterpForm::ForEachUnboundControl(const std::function<void(QWidget* control)>& visit)
{
    for (const QPointer<QWidget>& button : ViewModeButtons)
        if (button) visit(button);
}

// --- the seam of the table forms ------------------------------------------------------------

namespace {

class TScreenFormsService final : public TCommonPlacesForms {
public:
    // Searched from the innermost form outwards: when two open forms share a data set, the one
    // opened last answers.
    TMasOb* ShownFormPlaces(const TDataSet& dataSet) override
    {
        const auto& shown = ShownForms();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->first == &dataSet) return it->second;
        return nullptr;
    }
    // False means that the form could not be opened; a dialog the user cancelled still gives true.
    // The inserting flag is passed on as keepModified.
    bool ShowScreenForm(const QString& formName, TMasOb* places, bool inserting) override
    {
        if (!places) return false;
        TFormInterpr interpreter(places, false);
        if (!interpreter.LoadForm(formName)) return false;
        const int result = interpreter.Show(inserting);
        // A record the user did not keep leaves no half-made row behind.
        TDataSet* ds = places->DataSet;
        if (result != mrOk && ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
        return true;
    }
};

}  // namespace

TTfScreenForms* InstallTfScreenForms()
{
    // Static, because only the address is handed over and it has to stay good after this call.
    static TScreenFormsService service;
    return SetTfScreenForms(&service);
}
