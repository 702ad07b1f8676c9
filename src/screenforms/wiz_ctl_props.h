#pragma once
// What the form wizards and the interpreters share of a stored form's elements: the factory
// that makes a control from its stored class name, the lookup of a made control by name, and
// the common base of the wizard controls' property objects with their panel entry. The value
// conversions of a property (DataToVariant, SizeOfPT, VariantToData) are the stream's own
// (screenforms/fw_stream.h).

#include "screenforms/fw_stream.h"

#include <QString>

#include <memory>
#include <vector>

class QObject;
class TCreateCtls;

// A control made by a factory: the interpreted controls and the wizard's design-time ones.
// The number is 0 for the screen-form kinds; the operations a kind does not need do nothing.
class TCreateCtl {
public:
    virtual ~TCreateCtl() = default;
    virtual int Tag() const { return Number; }
    virtual bool IsGraphic() const { return true; }
    virtual void Prepare() {}
    virtual void SetName(const QString&) {}
    virtual void Rename(const QString& name) { SetName(name); }
    // The stored rectangle: left, top, right, bottom in pixels of the container's client area.
    virtual void SetBounds(const TPropHeader&) {}
    virtual void SetVisible(bool visible) = 0;
    virtual void SetProperty(const TPropValue&) {}

    int Number = 0;

    QString Name;  // the element name
    TCreateCtls* Owner = nullptr;
    QString ClassName;
};

// The factory of one wizard or interpreter; it owns the controls it made. The base makes no
// kind: every kind a wizard does not support is refused with RaiseUnsupported.
class TCreateCtls {
public:
    TCreateCtls() = default;
    TCreateCtls(const TCreateCtls&) = delete;
    TCreateCtls& operator=(const TCreateCtls&) = delete;
    virtual ~TCreateCtls() = default;

    virtual void AddCtl(std::unique_ptr<TCreateCtl> ctl);
    virtual std::unique_ptr<TCreateCtl> MakeEdit(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeButton(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakePages(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeGroup(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeLabel(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeShape(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeGrid(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeCheckBox(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeRadioGroup(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeComboBox(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeImage(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeEditPrt(const QString& name);
    virtual std::unique_ptr<TCreateCtl> MakeLinePrt(const QString& name);
    virtual TCreateCtl* Item(int index) const { return ctls_[size_t(index)].get(); }
    virtual int Count() const { return int(ctls_.size()); }

    // "Элемент " + kind + " не поддерживается в данном мастере форм".
    [[noreturn]] static void RaiseUnsupported(const QString& kind);
    // The first made control of exactly that name; null when none.
    static TCreateCtl* FindByName(const TCreateCtls& factory, const QString& name);

private:
    std::vector<std::unique_ptr<TCreateCtl>> ctls_;
};

// Makes the control of a stored class name (compared exactly), hidden, owned by the factory;
// raises "Неверный тип элемента: '" + class name + "'" for an unknown one. Null when the
// factory made nothing.
TCreateCtl* CreateWizCtlByClass(TCreateCtls& factory, const QString& className, const QString& name);

// The property interface of a wizard control; it holds no data. The form wizard's property
// classes of each kind define the rest and add their own.
class TWizBaseProp {
public:
    virtual ~TWizBaseProp() = default;
    virtual QString GetName() const = 0;
    virtual bool CheckName(const QString& name) const = 0;
    virtual void SetName(const QString& name) = 0;
    void SetNameText(const QString& name) { SetName(name); }
    virtual TPropHeader GetRect() const = 0;
    virtual void SetRect(const TPropHeader& rect) = 0;
    // The base ignores the value: every kind hands the codes it does not know to its parent,
    // and they end here unapplied.
    virtual void SetProp(const TPropValue& value);
    virtual TPropValue GetProp(int index) const = 0;
    virtual TParentProp GetParentProp() const = 0;
};

class TWCProp : public TWizBaseProp {
public:
    // A page or panel entry of a container: the entry and the control that is that page or
    // panel (not owned; null when empty).
    struct TPanelInfo {
        TParentProp Entry;
        QObject* Page = nullptr;  // the page's platform control
        bool IsEmpty() const { return Entry.IsEmpty() && !Page; }
    };

    // The control lies directly on the form.
    TParentProp GetParentProp() const override { return {}; }
    // The page or panel at the index of a container; the empty entry ends the list.
    virtual TPanelInfo GetPanelInfo(int index) const
    {
        (void)index;
        return {};
    }
};
