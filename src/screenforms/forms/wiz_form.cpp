#include "screenforms/forms/wiz_form.h"

#include "common/app_exception.h"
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
#include "screenforms/forms/wiz_kind_props.h"

#include <QBuffer>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

void ShowPlain(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

int Step(int grid) { return std::max(1, grid); }

// A control made in the first pass and the stored element it gets its properties from.
struct TMade {
    TCWizCtl* Record;
    const TFWElement* Element;
};

// A windowed control read and its stored tab order.
struct TTabItem {
    TWizCtl* Control;
    int TabOrder;
};

}  // namespace

TWizForm::TWizForm(QWidget* parent) : TWizEngine(parent) { Make(); }

TWizForm::TWizForm(const TWizIO::TFormPath& path, QWidget* parent) : TWizEngine(path, parent) { Make(); }

void TWizForm::Make()
{
    surface_ = new TWizPanel(std::make_unique<TWPanelProp>(), this);
    auto* base = new TWizBase(surface_);
    Panel = surface_;
    Base = base;
    Ctls = std::make_unique<TFormWizCtls>(this, surface_, base);
}

TWizardInfo TWizForm::GetWizardInfo(bool identityOnly)
{
    TWizardInfo info;
    info.Identify = TWizForms::Screen;
    info.Host = TWizForms::Screen;
    if (identityOnly) return info;
    info.Alias = surface_->StoredAlias();
    info.StoredAlias = surface_->Alias();
    info.Caption = surface_->Props().GetName();
    info.DatFile = surface_->DatFile();
    return info;
}

void TWizForm::ReadFormElement(QIODevice& stream)
{
    TFWStreamR reader(stream);
    reader.OpenGroup(true);
    const TPropHeader header = reader.ReadElement();
    TWPanelProp& form = surface_->Props();
    form.Stored.Clear();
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
    const int flag = pasting ? 2 : 1;
    try {
        // First pass: every control exists before any property arrives, so that a property
        // naming another control finds it.
        std::function<void(const TFWElement&, QWidget*, TCWizCtl*, bool)> create =
            [&](const TFWElement& owner, QWidget* at, TCWizCtl* parent, bool topLevel) {
                for (const TFWElement& e : owner.Children) {
                    TPropHeader r = e.Header;
                    QWidget* into = at;
                    if (topLevel) {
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
                        into = paged ? parent->PageFor(page) : nullptr;
                        if (!into) into = holder->Control();
                    }
                    auto* record = dynamic_cast<TCWizCtl*>(
                        Ctls->Add(creator, into, e.Header.ClassName, r, false, false, e.Header.Name, true));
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
                if (windowed && value.Code == TWCtlProp::kTabOrder) tabOrder = value.Value.toInt();
                else m.Record->SetProperty(value);
            }
            if (windowed) tabs.push_back({control, tabOrder});
            control->Flags &= ~flag;
        }
        std::stable_sort(tabs.begin(), tabs.end(), [](const TTabItem& a, const TTabItem& b) { return a.TabOrder < b.TabOrder; });
        for (const TTabItem& t : tabs) {
            if (t.TabOrder < 0) continue;
            t.Control->Flags |= flag;
            t.Control->Props().SetProp(TPropValue(uint16_t(TWCtlProp::kTabOrder), t.TabOrder));
            t.Control->Flags &= ~flag;
        }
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
    if (read) read->insert(read->end(), top.begin(), top.end());
}

bool TWizForm::LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting, std::vector<TWizCtl*>* read)
{
    const TBusyCursor busy;
    if (target && target->IsGraphic()) target = nullptr;
    if ((mode == 0 || mode == 1) && !pasting) ReadFormElement(stream);
    if (mode == 1) return true;
    // Each group is read and checked whole first; a paste takes every group in turn.
    do {
        const qint64 start = stream.pos();
        {
            TFWStreamR probe(stream);
            if (!probe.OpenGroup(false)) return true;
        }
        stream.seek(start);
        const TFWElement group = ReadFWControls(stream);
        ReadControls(group, target, pasting, read);
    } while (pasting && !stream.atEnd());
    return true;
}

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
    const TButton buttons[] = {{WizText::ButtonOK, 10, true, false, 1},
                               {WizText::Save, 95, false, false, 107},
                               {WizText::ButtonCancel, 180, false, true, 2}};
    for (const TButton& b : buttons) {
        const int left = client.left() + b.Left;
        const int top = client.bottom() + 1 - 35;
        TWizCtl* c = Ctls->AddNew(nullptr, QStringLiteral("TWizCtlButton"), {{}, {}, left, top, left + 75, top + 25}, false,
                                  false, T(b.Name), true);
        if (!c) continue;
        if (b.Default) c->Props().SetProp(TPropValue(WizButtonCode::Default, true));
        if (b.Cancel) c->Props().SetProp(TPropValue(WizButtonCode::Cancel, true));
        c->Props().SetProp(TPropValue(WizButtonCode::ModalResult, b.Result));
    }
    Ctls->SetSelection(true, nullptr, true);
    SetModified(false);
}

bool CheckScreenFormAlias(const QString& alias)
{
    if (!GetFWMan().ItemExists(alias, QString())) return true;
    ShowPlain(T(WizText::DuplicateFormAlias));
    return false;
}

TWizForm* OpenScreenFormDesigner(int mode, const TWizIO::TFormPath& given)
{
    try {
        RequireAdministratorRight();
    } catch (const std::exception& e) {
        ShowPlain(QString::fromUtf8(e.what()));
        return nullptr;
    }
    TWizIO::TFormPath path = given;
    if (path.Alias.trimmed().isEmpty()) {
        // A new form of a table and an alias asked here.
        TTblMan* tables = GetTblMan();
        TTblItem* table = tables ? tables->SelectTable(nullptr, QString(), QString()) : nullptr;
        if (!table) return nullptr;
        QString alias;
        do {
            if (!GetPrompts().InputText(T(WizText::FormWizardCaption), T(WizText::NewFormAlias), alias)) return nullptr;
            alias = alias.trimmed();
        } while (alias.isEmpty() || !CheckScreenFormAlias(alias));
        path.Alias = alias;
        path.TableAlias = table->Alias();
        mode = 3;
    }
    auto* designer = new TWizForm(path);
    if (mode == 3) {
        designer->NewForm(path);
    } else if (!LoadWizardForm(*designer, path, false)) {
        delete designer;
        return nullptr;
    }
    const TPropHeader r = designer->Surface()->Props().GetRect();
    const QSize size(r.Right - r.Left + 50, r.Bottom - r.Top + 50);
    designer->resize(size);
    if (QMdiSubWindow* sub = designer->ShowInMainWindow()) sub->resize(size + (sub->size() - sub->widget()->size()));
    return designer;
}

void InstallScreenFormDesigner()
{
    SetCommandWindow(TCommandWindow::FormWizard, [](const QString&) {
        OpenScreenFormDesigner(2, TWizIO::TFormPath());
        return true;
    });
}
