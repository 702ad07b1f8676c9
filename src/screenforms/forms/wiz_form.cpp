/*
 * Builds the screen-form designer on the engine: the tools and menu items of its control kinds,
 * the surface's popup menu, the reading of controls, the test run and the opening of a designer
 * window. OpenScreenFormDesigner makes the window and either fills it as a new form or loads a
 * stored one. LoadFromStream reads the form's own properties and then its controls, or the
 * controls alone for a paste; ReadControls makes all controls of a group before it gives them
 * their properties. InstallScreenFormDesigner has to run before the engine's steps for the place
 * tree and for storing a form can work.
 */
#include "screenforms/forms/wiz_form.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "platform/os/export_table.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "common/command_services.h"
#include "config/store_environment.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/wiz_io.h"
#include "screenforms/forms/wiz_dialogs.h"
#include "screenforms/forms/wiz_inspect.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_kind_props.h"

#include "screenforms/forms/form_interpr.h"
#include "tableforms/places_messages.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QActionGroup>
#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

void ShowPlain(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// A grid of zero or less counts as 1, so the shift computed for a pasted control is never zero by
// mistake: ReadControls takes zero to mean that no shift is wanted.
int Step(int grid) { return std::max(1, grid); }

// The eleven kinds as the designer offers them: the tool in the column and its twin under
// "Создать элемент", in this order; all but the image are radio items of one group.
struct TKindTool {
    const char* Button;
    const char* MenuItem;
    const char16_t* Hint;
    const char16_t* ClassName;
    const char16_t* Cursor;
    bool Radio;
};
// The position in this table is the key to a kind: MakeTools fills kindTools_ and kindItems_ in
// the same order, and KindClick, KindTool and KindItem use one index for all three.
constexpr TKindTool kKindTools[] = {
    {"sbNewlEdit", "miNewEdit", u"Поле ввода", u"TWizCtlEdit", u"WIZBEDIT", true},
    {"sbNewLabel", "miNewLabel", u"Метка", u"TWizCtlLabel", u"WIZBLABEL", true},
    {"sbNewButton", "miNewButton", u"Кнопка", u"TWizCtlButton", u"WIZBBUTTON", true},
    {"sbNewPages", "miNewPages", u"Страницы", u"TWizCtlPages", u"WIZBPAGES", true},
    {"sbNewGroup", "miNewGroup", u"Группа", u"TWizCtlGroup", u"WIZBGROUP", true},
    {"sbNewCheckBox", "miNewCheckBox", u"Флажок", u"TWizCtlCheckBox", u"WIZBCHECKBOX", true},
    {"sbNewRadioGroup", "miNewRadioGroup", u"Переключатели", u"TWizCtlRadioGroup", u"WIZBRADIOGROUP", true},
    {"sbNewComboBox", "miNewComboBox", u"Выпадающий список", u"TWizCtlComboBox", u"WIZBCOMBOBOX", true},
    {"sbNewGrid", "miNewGrid", u"Таблица", u"TWizCtlGrid", u"WIZBGRID", true},
    {"sbNewShape", "miNewShape", u"Рамка", u"TWizCtlShape", u"WIZBSHAPE", true},
    {"sbNewImage", "miNewImage", u"Изображение", u"TWizCtlImage", u"WIZBIMAGE", false},
};

// A kind's glyph: the kind's own picture of its placing cursor, below and right of the cross;
// the generic control's picture for a kind without a cursor.
QIcon KindGlyph(const char16_t* cursor)
{
    const QPixmap picture(QStringLiteral(":/wizard/") + T(cursor) + QStringLiteral(".png"));
    if (picture.isNull()) return QIcon(QPixmap(QStringLiteral(":/wizard/BMP_TWizCtl.png")));
    // Cuts out the pixels 12 to 31 in both directions, which leaves the cross of the cursor out of
    // the button.
    return QIcon(picture.copy(12, 12, 20, 20));
}

// Runs the body of a user's command and shows a standard exception as a message, so that it does
// not travel on into Qt's event handling. An exception of another type is not caught here.
template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// A control made in the first pass and the stored element it gets its properties from.
struct TMade {
    // Element points into the group tree handed to ReadControls, so a TMade may not outlive that
    // tree, nor may the tree change while the list is in use.
    TCWizCtl* Record;
    const TFWElement* Element;
};

// A windowed control read and its stored tab order.
struct TTabItem {
    TWizCtl* Control;
    // Stays -1 when the stream held no tab order for the control; such a control is skipped when
    // the orders are applied.
    int TabOrder;
};

}  // namespace

TWizForm::TWizForm(QWidget* parent) : TWizEngine(parent) { Make(); }

TWizForm::TWizForm(const TWizIO::TFormPath& path, QWidget* parent) : TWizEngine(path, parent) { Make(); }

// The order matters: the base is made inside the surface, and the list of controls is given both.
// The engine reaches them through Panel, Base and Ctls, so these are set before the tools that
// lead to them are connected.
void TWizForm::Make()
{
    surface_ = new TWizPanel(std::make_unique<TWPanelProp>(), this);
    auto* base = new TWizBase(surface_);
    Panel = surface_;
    Base = base;
    Ctls = std::make_unique<TFormWizCtls>(this, surface_, base);
    MakeTools();
}

void TWizForm::MakeTools()
{
    auto* radio = new QActionGroup(this);
    // An optional exclusive group lets a click untick the ticked item, so that no kind needs to be
    // ticked while nothing is being placed. A plain exclusive group would not let a click do this.
    radio->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    miHelp = N3->addAction(T(WizText::Help));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // The menu item and its F1 key press the help button, so all three ways to the help run the
    // same handler.
    connect(miHelp, &QAction::triggered, btHelp, &QToolButton::click);
    N3->addSeparator();
    miCreate = N3->addMenu(T(WizText::CreateElement));
    miCreate->setObjectName(QStringLiteral("N4Create"));
    for (int i = 0; i < int(std::size(kKindTools)); ++i) {
        const TKindTool& kind = kKindTools[size_t(i)];
        QToolButton* tool = AddToolButton(QLatin1String(kind.Button), KindGlyph(kind.Cursor), T(kind.Hint));
        tool->setIconSize(QSize(20, 20));
        kindTools_.push_back(tool);
        QAction* item = miCreate->addAction(T(kind.Hint));
        item->setObjectName(QLatin1String(kind.MenuItem));
        item->setCheckable(true);
        if (kind.Radio) radio->addAction(item);
        kindItems_.push_back(item);
        // Both signals answer a user's action and are not sent by setChecked, so ticks changed
        // from code do not start or end a placing.
        connect(tool, &QToolButton::clicked, this, [this, i] { KindClick(i); });
        connect(item, &QAction::triggered, this, [this, i] { KindClick(i); });
    }
    N3->addSeparator();
    miTest = N3->addAction(T(WizText::TestFormCommand));
    miTest->setObjectName(QStringLiteral("miTest"));
    connect(miTest, &QAction::triggered, this, &TWizForm::TestForm);

    // The test's tools: one above the save tool in the column, one after the save on the panel.
    SpeedButton1 = new QToolButton(WizTools);
    sbTest1 = new QToolButton(SpeedPanel);
    for (QToolButton* b : {SpeedButton1, sbTest1}) {
        b->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        b->setToolTip(T(WizText::TestForm));
        b->setAutoRaise(true);
        b->setFixedSize(25, 25);
        connect(b, &QToolButton::clicked, this, &TWizForm::TestForm);
    }
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    sbTest1->setObjectName(QStringLiteral("sbTest1"));
    WizToolsLayout->insertWidget(WizToolsLayout->indexOf(sbSave), SpeedButton1);
    if (auto* bar = qobject_cast<QBoxLayout*>(SpeedPanel->layout())) bar->insertWidget(2, sbTest1);
}

// Serves the tool button and the menu item of a kind alike; index is the kind's position in
// kKindTools.
void TWizForm::KindClick(int index)
{
    const TKindTool& kind = kKindTools[size_t(index)];
    QAction* item = kindItems_[size_t(index)];
    // The kind being placed, pressed again, ends the placing; the item's tick is the engine's.
    if (PlacingRequest == T(kind.ClassName)) {
        EndPlacing(false);
        return;
    }
    // When the menu item was chosen, Qt has already toggled its tick before this handler runs. The
    // tick is cleared so that StartPlacing begins from the same state whether the button or the
    // item was used.
    item->setChecked(false);
    StartPlacing(T(kind.Cursor), T(kind.ClassName), kindTools_[size_t(index)], item);
}

// Gives null for a class name outside kKindTools, so a caller has to check the result.
QToolButton* TWizForm::KindTool(const QString& className) const
{
    for (size_t i = 0; i < std::size(kKindTools); ++i)
        if (T(kKindTools[i].ClassName) == className) return kindTools_[i];
    return nullptr;
}

QAction* TWizForm::KindItem(const QString& className) const
{
    for (size_t i = 0; i < std::size(kKindTools); ++i)
        if (T(kKindTools[i].ClassName) == className) return kindItems_[i];
    return nullptr;
}

// Finds the container whose controls the tab order command deals with. The first selected control
// in the list's order decides: if it offers a client area, that is the level. If it offers none,
// the search still stops there and the background is the level, as it is with no selection.
QWidget* TWizForm::TabLevel() const
{
    for (int i = 0; i < Ctls->Count(); ++i) {
        TWizCtl* control = Ctls->Item(i);
        if (!control->IsSelected()) continue;
        if (QWidget* client = control->ClientAt(QPoint(-1, -1))) return client;
        break;
    }
    return Base;
}

namespace {

// The windowed controls lying right on the level, in the list's order.
std::vector<TWizCtl*> TabControls(const TWizCtls& list, const QWidget* level)
{
    std::vector<TWizCtl*> found;
    for (int i = 0; i < list.Count(); ++i) {
        TWizCtl* control = list.Item(i);
        // The parent must be the level itself, so controls deeper inside a group or on a page are
        // left out; they have a level of their own.
        if (!control->IsGraphic() && control->Control() && control->Control()->parentWidget() == level)
            found.push_back(control);
    }
    return found;
}

}  // namespace

QMenu* TWizForm::ContextMenu(const QPoint&)
{
    // The same menu object serves each call, so the items of the last selection have to go before
    // new ones are added.
    _PPMenu->clear();
    std::vector<TWizCtl*> selected;
    for (int i = 0; i < Ctls->Count(); ++i)
        if (Ctls->Item(i)->IsSelected()) selected.push_back(Ctls->Item(i));
    const size_t n = selected.size();
    AddPopupItem(_PPMenu,
                 T(n == 0   ? WizText::FormProperties
                   : n == 1 ? WizText::ElementProperties
                            : WizText::ElementsProperties),
                 [this] { Properties(0); });
    if (n > 0) {
        _PPMenu->addSeparator();
        AddPopupItem(_PPMenu, T(WizText::AlignToGridCommand), [this] { AlignGridClick(); });
        // Aligning is offered only when the selected controls share one parent widget, since
        // positions inside different parents are not comparable. With one control selected the
        // test holds by itself; if the first has no widget, the test fails at once and the null
        // parent is never matched.
        const QWidget* parent = selected.front()->Control() ? selected.front()->Control()->parentWidget() : nullptr;
        const bool oneParent = std::all_of(selected.begin(), selected.end(), [parent](const TWizCtl* c) {
            return c->Control() && c->Control()->parentWidget() == parent;
        });
        if (oneParent) AddPopupItem(_PPMenu, T(WizText::AlignCommand), [this] { AlignClick(); });
        AddPopupItem(_PPMenu, T(WizText::SizeCommand), [this] { SizeClick(); });
        AddPopupItem(_PPMenu, T(WizText::CopyCommand), [this] { CopySelection(); });
        AddPopupItem(_PPMenu, T(WizText::CutCommand), [this] { CutSelection(); });
    }
    if (ClipboardHoldsWizControls()) AddPopupItem(_PPMenu, T(WizText::PasteCommand), [this] { PasteControls(); });
    // An order needs at least two controls. ShowTabOrder collects them again by the same rule when
    // the command is chosen.
    if (TabControls(*Ctls, TabLevel()).size() >= 2)
        AddPopupItem(_PPMenu, T(WizText::TabOrderCommand), [this] { ShowTabOrder(); });
    return _PPMenu;
}

void TWizForm::ShowTabOrder()
{
    const std::vector<TWizCtl*> controls = TabControls(*Ctls, TabLevel());
    TWizEngineSteps& steps = WizEngineSteps();
    // Calling an empty std::function would throw, so a step that is not set ends in a message
    // instead.
    if (!steps.ShowTabOrder) {
        InfoBox(ApplicationTitle(), T(CommonText::CommandNotAvailable) + T(WizText::TabOrderLater));
        return;
    }
    Guarded([&] { steps.ShowTabOrder(*this, controls); });
}

// Runs the form as it stands in the designer, without storing it: opens its table, binds the
// places to it, writes the form to memory and lets the interpreter show it. Whatever the outcome,
// the transaction is rolled back.
void TWizForm::TestForm()
{
    TMasOb* places = Places.get();
    if (!places) return;
    // The places are the designer's again whatever the test did.
    struct TDetach {
        TMasOb* Places;
        ~TDetach() { Places->SetDataSet(nullptr); }
    } detach{places};
    Guarded([&] {
        TXTable table;
        TTfInfo info;
        const QString tfAlias = places->FormAlias.trimmed();
        // A named table form takes precedence over the form's own table alias. Its information
        // then supplies the alias too, so that the database looked up below is the one of the
        // table that is really opened.
        const bool byTableForm = !tfAlias.isEmpty() && tfAlias != T(PlaceText::NoTableForm);
        QString tableAlias = surface_->Props().GetPropByCode(TWPanelProp::kTableAlias).Value.toString();
        if (byTableForm) {
            GetTfMan()->LoadInfo(tfAlias, info);
            tableAlias = info.TblAlias;
        }
        TTblMan* tables = GetTblMan();
        const TTblItem* item = tables ? tables->FindItem(tableAlias) : nullptr;
        // Whatever the form writes (its save, its procedures, its fields' actions) goes with
        // the transaction; inside another's transaction only the test's own part is undone.
        TXTransaction test(item ? item->Info.Database : QString(), TXTransaction::TNesting::Savepoint);
        test.Start();
        try {
            if (byTableForm) {
                ApplyTfInfo(table, info);
                table.Open();
            } else if (!tables || !tables->OpenTable(tableAlias, table)) {
                throw Exception(T(WizText::TestNoTable));
            }
            places->LoadSmart(&table, 0);
            QByteArray bytes;
            QBuffer stream(&bytes);
            stream.open(QIODevice::ReadWrite);
            SaveToStream(stream, false);
            // Writing leaves the position at the end of the buffer; without going back the
            // interpreter would find nothing to read.
            stream.seek(0);
            TFormInterpr interpreter(places, true);
            if (interpreter.ReadForm(stream)) interpreter.Show(false);
            // A record still being edited or inserted when the form closes is dropped before the
            // rollback, while the table is still open.
            if (table.Active() && (table.State() == dsEdit || table.State() == dsInsert)) table.Cancel();
        } catch (...) {
            // Undoes the test's writes first and then passes the error on to Guarded, which shows
            // it.
            test.Rollback();
            throw;
        }
        test.Rollback();
    });
}

TWizardInfo TWizForm::GetWizardInfo(bool identityOnly)
{
    TWizardInfo info;
    info.Identify = TWizForms::Screen;
    info.Host = TWizForms::Screen;
    info.AliasCheck = CheckScreenFormAlias;
    // The short form answers only which designer this is and how an alias is checked; it returns
    // before anything is asked of the surface.
    if (identityOnly) return info;
    info.Alias = surface_->StoredAlias();
    info.StoredAlias = surface_->Alias();
    info.Caption = surface_->Props().GetName();
    info.DatFile = surface_->DatFile();
    return info;
}

// Reads the form's own element: its header, then its properties up to the end mark. A form without
// a table, or with one that is unknown, is reported but stays loaded; only its places are not
// built.
void TWizForm::ReadFormElement(QIODevice& stream)
{
    TFWStreamR reader(stream);
    reader.OpenGroup(true);
    const TPropHeader header = reader.ReadElement();
    TWPanelProp& form = surface_->Props();
    form.Stored.Clear();
    // Centring is held back and set after the rectangle. If the stream does not mention it, the
    // form's present value is set again.
    bool centre = form.GetCentre();
    TFWObjectReader& props = *reader.ObjectReader();
    for (TPropValue value = props.ReadProp(); !value.IsEnd(); value = props.ReadProp()) {
        form.Stored.Add(value);
        if (value.Code == TWPanelProp::kCentre) centre = value.Value.toBool();
        else form.SetProp(value);
    }
    props.SkipProps();
    reader.CloseGroup();
    if (!header.Name.isEmpty()) form.SetName(header.Name);
    form.SetRect(header);
    form.SetCentre(centre);
    // Taken after the last setter, so the values compared with the stored ones are those the form
    // reports once name, rectangle and centring are in place.
    form.Stored.Snapshot([&form](int code) { return form.GetPropByCode(code); });

    const QString alias = form.GetPropByCode(TWPanelProp::kTableAlias).Value.toString();
    if (alias.isEmpty()) {
        ShowPlain(T(WizText::FormWithoutTable));
        return;
    }
    TTblMan* tables = GetTblMan();
    if (!tables || !tables->FindItem(alias)) {
        ShowPlain(T(WizText::FormTableUnknown) + alias + QLatin1Char('!'));
        return;
    }
    Places->BuildSmart(alias, 0);
}

void TWizForm::ReadControls(const TFWElement& group, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read)
{
    // Controls go into the target's client area if it has one, otherwise beside the target in its
    // parent, and without a target onto the background.
    QWidget* container = Base;
    if (target) {
        container = target->ClientAt(QPoint(-1, -1));
        if (!container) container = target->Control() ? target->Control()->parentWidget() : Base;
    }
    const TWizParams& params = WizParams();
    const QRect client = container->contentsRect();

    TCWizCtls creator(*Ctls);
    std::vector<TMade> made;
    std::vector<TWizCtl*> top;
    // The bit is set on each control when it is made and cleared once its own properties are
    // applied; it is set again for a moment while the tab order is written. A load uses 1 and a
    // paste 2.
    const int flag = pasting ? 2 : 1;
    try {
        // First pass: every control exists before any property arrives, so that a property
        // naming another control finds it.
        std::function<void(const TFWElement&, QWidget*, TCWizCtl*, bool)> create =
            [&](const TFWElement& owner, QWidget* at, TCWizCtl* parent, bool topLevel) {
                // Goes depth first: a control is made, then its pages, then the controls inside
                // it. Nested calls pass a null place because each nested control finds its own
                // from its parent's record.
                for (const TFWElement& e : owner.Children) {
                    TPropHeader r = e.Header;
                    QWidget* into = at;
                    if (topLevel) {
                        // Only a name already in the list causes a shift, by one grid step for
                        // each earlier paste. With a step of 8 and PasteCount 2, Left goes from 10
                        // to 18 to 26. Where the right edge would pass the client area the control
                        // is put against it: width 50 and an edge of 199 give Left 149, and
                        // further rounds leave it there.
                        const int dx = Ctls->FindByName(r.Name) ? Step(params.GridX) : 0;
                        const int dy = Ctls->FindByName(r.Name) ? Step(params.GridY) : 0;
                        for (int i = 0; i < PasteCount && (dx || dy); ++i) {
                            const int w = r.Right - r.Left, h = r.Bottom - r.Top;
                            r.Left = r.Right + dx > client.right() ? client.right() - w : r.Left + dx;
                            r.Top = r.Bottom + dy > client.bottom() ? client.bottom() - h : r.Top + dy;
                            r.Right = r.Left + w;
                            r.Bottom = r.Top + h;
                        }
                    } else {
                        // A control stored inside one that holds none, or on a page its
                        // parent index does not name, has no place to go.
                        TWizCtl* holder = parent->Control();
                        const TParentProp page = owner.Parents.Get(e.ParentIndex);
                        const bool paged = !holder->Props().GetPanelInfo(0).IsEmpty();
                        if (!holder->IsContainer() || (paged && page.IsEmpty()))
                            throw Exception(T(WizText::ControlNotAccepted) + e.Header.ClassName + QLatin1Char(' ') +
                                            e.Header.Name);
                        // Without pages, or when no page is found for the index, the control goes
                        // straight onto the holder's own widget.
                        into = paged ? parent->PageFor(page) : nullptr;
                        if (!into) into = holder->Control();
                    }
                    auto* record = dynamic_cast<TCWizCtl*>(
                        Ctls->Add(creator, into, e.Header.ClassName, r, false, false, e.Header.Name, true));
                    // A null here means that Add made nothing or made a record of another type;
                    // the exception leads to the cleanup below, which removes what this call has
                    // already made.
                    if (!record)
                        throw Exception(T(WizText::ControlNotAccepted) + e.Header.ClassName + QLatin1Char(' ') +
                                        e.Header.Name);
                    TWizCtl* control = record->Control();
                    if (topLevel) top.push_back(control);
                    // The stored rectangle as it stands: no kind resizes a read control.
                    record->SetBounds(r);
                    control->Flags = flag;
                    made.push_back({record, &e});
                    // Every page of the group, in order, whether or not a control lies on it.
                    for (int i = 0; i < e.Parents.Count(); ++i) record->PageFor(e.Parents.Get(i));
                    create(e, nullptr, record, false);
                }
            };
        create(group, container, nullptr, true);

        // Second pass: the stored properties, the tab orders kept aside.
        std::vector<TTabItem> tabs;
        for (const TMade& m : made) {
            TWizCtl* control = m.Record->Control();
            TWCtlProp& props = control->Props();
            const bool windowed = !control->IsGraphic();
            props.Stored.Clear();
            m.Record->Prepare();
            int tabOrder = -1;
            for (const TPropValue& value : m.Element->Props) {
                props.Stored.Add(value);
                // A windowed control's tab order waits until all controls have their properties; a
                // graphic one has it set with the rest.
                if (windowed && value.Code == TWCtlProp::kTabOrder) tabOrder = value.Value.toInt();
                else m.Record->SetProperty(value);
            }
            if (windowed) tabs.push_back({control, tabOrder});
            control->Flags &= ~flag;
        }
        // Orders are applied from the lowest up, and equal ones keep the order in which they were
        // read. Stored orders 2, none and 0 sort as -1, 0, 2: the first is skipped, then 0 and 2
        // are set.
        std::stable_sort(tabs.begin(), tabs.end(), [](const TTabItem& a, const TTabItem& b) { return a.TabOrder < b.TabOrder; });
        for (const TTabItem& t : tabs) {
            if (t.TabOrder < 0) continue;
            t.Control->Flags |= flag;
            t.Control->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kTabOrder), t.TabOrder));
            t.Control->Flags &= ~flag;
        }
        // Comes after the tab orders so that the snapshot includes them. The widgets are shown
        // explicitly because Qt keeps a child hidden when it is added to a parent that is already
        // visible.
        for (const TMade& m : made) {
            TWCtlProp& props = m.Record->Control()->Props();
            props.Stored.Snapshot([&props](int code) { return props.GetPropByCode(code); });
            if (QWidget* w = m.Record->Control()->Control()) w->show();
        }
    } catch (...) {
        // Nothing half read stays: the controls go with the ones inside them.
        for (auto it = top.rbegin(); it != top.rend(); ++it) Ctls->Delete(*it);
        throw;
    }
    // Appends, since a paste calls this once for each group, and is reached only when the whole
    // group succeeded.
    if (read) read->insert(read->end(), top.begin(), top.end());
}

bool TWizForm::LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read)
{
    const TBusyCursor busy;
    // A graphic control cannot hold others, so the controls go onto the background instead.
    if (target && target->IsGraphic()) target = nullptr;
    if ((mode == 0 || mode == 1) && !pasting) ReadFormElement(stream);
    if (mode == 1) return true;
    // Each group is read and checked whole first; a paste takes every group in turn.
    do {
        const qint64 start = stream.pos();
        {
            TFWStreamR probe(stream);
            // A stream that ends without a group of controls is a valid form with none. The probe
            // lives in its own block, so it is gone before the stream is set back and read again.
            if (!probe.OpenGroup(false)) return true;
        }
        stream.seek(start);
        const TFWElement group = ReadFWControls(stream);
        ReadControls(group, target, pasting, read);
    } while (pasting && !stream.atEnd());
    return true;
}

// Fills an empty designer from the path: name, places, alias and form properties, then the three
// standard buttons at the lower left of the surface.
void TWizForm::NewForm(const TWizIO::TFormPath& path)
{
    TWPanelProp& form = surface_->Props();
    if (!path.Caption.isEmpty()) form.SetName(path.Caption);
    if (!path.TfAlias.isEmpty()) Places->FormAlias = path.TfAlias;
    if (!path.TableAlias.trimmed().isEmpty()) Places->BuildSmart(path.TableAlias, 0);
    surface_->SetStoredAlias(path.Alias);
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kTableAlias), path.TableAlias));
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kVerFrom), path.VersionFrom));
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kVerTo), path.VersionTo));
    form.SetProp(TPropValue(uint16_t(TWPanelProp::kDescription), path.Description));
    const QRect client = surface_->contentsRect();
    struct TButton {
        const char16_t* Name;
        int Left;
        bool Default, Cancel;
        int Result;
    };
    // With a width of 75 the buttons cover 10 to 85, 95 to 170 and 180 to 255, which leaves gaps
    // of 10.
    const TButton buttons[] = {{WizText::ButtonOK, 10, true, false, 1},
                               {WizText::Save, 95, false, false, 107},
                               {WizText::ButtonCancel, 180, false, true, 2}};
    for (const TButton& b : buttons) {
        const int left = client.left() + b.Left;
        // QRect::bottom() is one less than the real edge, hence the 1. For a client area 300 high
        // from 0 the top is 299 + 1 - 35 = 265, and a button 25 high ends 10 above the edge.
        const int top = client.bottom() + 1 - 35;
        TWizCtl* c = Ctls->AddNew(nullptr, QStringLiteral("TWizCtlButton"), {{}, {}, left, top, left + 75, top + 25}, false,
                                  false, T(b.Name), true);
        if (!c) continue;
        if (b.Default) c->Props().SetProp(TPropValue(WizButtonCode::Default, true));
        if (b.Cancel) c->Props().SetProp(TPropValue(WizButtonCode::Cancel, true));
        c->Props().SetProp(TPropValue(WizButtonCode::ModalResult, b.Result));
    }
    Ctls->SetSelection(true, nullptr, true);
    // Comes last so that the setting up above does not count as a change by the user.
    SetModified(false);
}

// True means the alias is free. A taken one is reported here, so the caller that gets false need
// not show a message of its own.
bool CheckScreenFormAlias(const QString& alias)
{
    if (!GetFWMan().ItemExists(alias, QString())) return true;
    ShowPlain(T(WizText::DuplicateFormAlias));
    return false;
}

// Returns null when no designer was opened: the right is missing, the path has no alias or the
// stored form could not be loaded. Mode 3 starts a new form; the other modes load one.
TWizForm* OpenScreenFormDesigner(int mode, const TWizIO::TFormPath& given)
{
    try {
        RequireAdministratorRight();
    } catch (const std::exception& e) {
        ShowPlain(QString::fromUtf8(e.what()));
        return nullptr;
    }
    TWizIO::TFormPath path = given;
    // Without an alias the list of stored screen forms opens, from which forms are designed.
    if (path.Alias.trimmed().isEmpty()) {
        OpenCommandWindow(TCommandWindow::FormWizard);
        return nullptr;
    }
    auto* designer = new TWizForm(path);
    if (mode == 3) {
        designer->NewForm(path);
    } else if (!LoadWizardForm(*designer, path, false)) {
        delete designer;
        return nullptr;
    }
    const TPropHeader r = designer->Surface()->Props().GetRect();
    // Leaves 50 pixels more than the form in each direction: a form of 400 by 300 gets a window of
    // 450 by 350.
    const QSize size(r.Right - r.Left + 50, r.Bottom - r.Top + 50);
    designer->resize(size);
    if (QMdiSubWindow* sub = designer->ShowInMainWindow()) PlaceInArea(*sub, size);
    return designer;
}

void PlaceInArea(QMdiSubWindow& sub, const QSize& clientSize)
{
    QMdiArea* area = sub.mdiArea();
    // The difference between the subwindow and its widget is the frame, which is added so that the
    // widget itself gets clientSize.
    QSize size = clientSize + (sub.size() - sub.widget()->size());
    if (!area) {
        sub.resize(size);
        return;
    }
    const QRect room = area->viewport()->rect();
    size = size.boundedTo(room.size());
    // Below and to the right of the windows already open, as a cascade would put it, but
    // never past the area's bottom or right edge.
    const int step = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
    // The list already contains this window, so one is taken off. The offset starts again after
    // eight windows: with nine others it is a single step.
    const int others = std::max<qsizetype>(0, area->subWindowList().size() - 1);
    QPoint at(int(others % 8) * step, int(others % 8) * step);
    // The inner max keeps the upper limit from falling below 0, as std::clamp needs ordered
    // limits. In a room 800 wide, a window 700 wide with an offset of 150 is moved back to 100.
    at.setX(std::clamp(at.x(), 0, std::max(0, room.width() - size.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, room.height() - size.height())));
    sub.setGeometry(QRect(at, size));
}

namespace {

// The screen-form wizard's entry: whatever it is given it opens the wizard and answers true.
int DllCallFW(quint8, void*)
{
    // The empty path has no alias, so once the right is granted this opens the list of stored
    // forms rather than a designer.
    OpenScreenFormDesigner(2, TWizIO::TFormPath());
    return 1;
}

}  // namespace

void InstallScreenFormDesigner()
{
    // The cast drops the real signature, so whoever calls the export must cast it back to a
    // function taking a quint8 and a pointer.
    RegisterExport(QStringLiteral("DllCallFW"), reinterpret_cast<TExportProc>(&DllCallFW));
    InstallWizInspector();
    InstallWizDialogs();
    WizEngineSteps().MakePlaceTree = [](TWizEngine& designer) -> QWidget* {
        if (!designer.Places) return nullptr;
        // The designer is passed as the parent, which ties the tree's life to it; the tree works
        // on the designer's places by reference and must not outlive them.
        return new TMasobSel(*designer.Places, QString(), 7, false, &designer);
    };
    WizEngineSteps().StoreForm = [](TWizEngine& designer) {
        // One step serves both designers: the identity alone tells whether the form is saved as a
        // printed form or as a screen form.
        SaveWizardForm(designer, designer.GetWizardInfo(true).Identify == TWizForms::Printed);
    };
}
