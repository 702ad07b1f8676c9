/*
 * Turns a stored control class name into a control through a factory's virtual Make operations.
 * CreateWizCtlByClass finds the name in a fixed table, calls the matching operation, fills in the
 * common fields and hands the control over to the factory through AddCtl. A concrete factory
 * overrides the operations it supports, while the base versions throw. FindByName then searches
 * the controls the factory reports through Count and Item.
 */
#include "screenforms/wiz_ctl_props.h"

#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "screenforms/form_storage_messages.h"

namespace {

using TMake = std::unique_ptr<TCreateCtl> (TCreateCtls::*)(const QString&);

// Pairs a class name with a member pointer. A call through the pointer still dispatches virtually,
// so one table serves every factory, overrides included.
struct TClassMaker {
    const char16_t* ClassName;
    TMake Make;
};

// The stored class names in the order they are tried; the printed grid and shape go to the
// same factory operations as the screen ones.
const TClassMaker kMakers[] = {
    {u"TWizCtlEdit", &TCreateCtls::MakeEdit},
    {u"TWizCtlButton", &TCreateCtls::MakeButton},
    {u"TWizCtlLabel", &TCreateCtls::MakeLabel},
    {u"TWizCtlPages", &TCreateCtls::MakePages},
    {u"TWizCtlGroup", &TCreateCtls::MakeGroup},
    {u"TWizCtlShape", &TCreateCtls::MakeShape},
    {u"TWizCtlGrid", &TCreateCtls::MakeGrid},
    {u"TWizCtlCheckBox", &TCreateCtls::MakeCheckBox},
    {u"TWizCtlRadioGroup", &TCreateCtls::MakeRadioGroup},
    {u"TWizCtlComboBox", &TCreateCtls::MakeComboBox},
    {u"TWizCtlImage", &TCreateCtls::MakeImage},
    {u"TWizCtlEditPrt", &TCreateCtls::MakeEditPrt},
    {u"TWizCtlGridPrt", &TCreateCtls::MakeGrid},
    {u"TWizCtlShapePrt", &TCreateCtls::MakeShape},
    {u"TWizCtlLinePrt", &TCreateCtls::MakeLinePrt},
};

}  // namespace

void TCreateCtls::AddCtl(std::unique_ptr<TCreateCtl> ctl) { ctls_.push_back(std::move(ctl)); }

// The kind names the base passes are the system's own, "NewWinCtlImage" among them; the printed
// text field is named by its class as stored.
std::unique_ptr<TCreateCtl> TCreateCtls::MakeEdit(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlEdit")); }
// RaiseUnsupported never returns, so these bodies need no return value. The requested control name
// is ignored; the message carries the kind.
std::unique_ptr<TCreateCtl> TCreateCtls::MakeButton(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlButton")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakePages(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlPages")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeGroup(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlGroup")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeLabel(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlLabel")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeShape(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlShape")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeGrid(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlGrid")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeCheckBox(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlCheckBox")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeRadioGroup(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlRadioGroup")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeComboBox(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlComboBox")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeImage(const QString&) { RaiseUnsupported(QStringLiteral("NewWinCtlImage")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeEditPrt(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlEditPrt")); }
std::unique_ptr<TCreateCtl> TCreateCtls::MakeLinePrt(const QString&) { RaiseUnsupported(QStringLiteral("TWizCtlLinePrt")); }

void TCreateCtls::RaiseUnsupported(const QString& kind)
{
    throw Exception(T(WizCtlText::UnsupportedHead) + kind + T(WizCtlText::UnsupportedTail));
}

TCreateCtl* TCreateCtls::FindByName(const TCreateCtls& factory, const QString& name)
{
    for (int i = 0; i < factory.Count(); ++i)
        if (TCreateCtl* ctl = factory.Item(i); ctl && ctl->Name == name) return ctl;
    return nullptr;
}

TCreateCtl* CreateWizCtlByClass(TCreateCtls& factory, const QString& className, const QString& name)
{
    for (const TClassMaker& maker : kMakers) {
        if (className != QString::fromUtf16(maker.ClassName)) continue;
        std::unique_ptr<TCreateCtl> ctl = (factory.*maker.Make)(name);
        // A null result is not raised as an error: nothing is registered, and the caller must
        // check for it.
        if (!ctl) return nullptr;
        // The raw pointer is kept because the move into AddCtl below empties the unique_ptr.
        TCreateCtl* made = ctl.get();
        if (made->Name.isEmpty()) made->Name = name;
        // The Make operation receives only the control's name. "TWizCtlGrid" and "TWizCtlGridPrt"
        // both go through MakeGrid, so the class name recorded here is what tells them apart.
        made->ClassName = className;
        made->SetVisible(false);
        made->Owner = &factory;
        // Registration comes last, so an overridden AddCtl receives a control whose class name,
        // owner and hidden state are already set.
        factory.AddCtl(std::move(ctl));
        return made;
    }
    // Reached only when no table entry matches; a listed class that the factory does not support
    // throws earlier, from the base Make operation.
    throw Exception(T(WizCtlText::WrongClassHead) + className + T(WizCtlText::WrongClassTail));
}

void TWizBaseProp::SetProp(const TPropValue&) {}
