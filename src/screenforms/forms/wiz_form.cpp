#include "screenforms/forms/wiz_form.h"

#include "common/app_exception.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/wiz_params.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"

#include <QBuffer>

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
