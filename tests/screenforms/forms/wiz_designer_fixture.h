#pragma once
// A form designer of the tests' own on the engine, with a design surface, controls and a
// list of stored forms made here: the surface keeps its aliases and state and ends placing on
// Esc; the controls are labels with a property object of name and bounds; the list records
// what the designers tell it.

#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/forms/wiz_engine.h"
#include "platform/base/exception.h"
#include "screenforms/wiz_ctl_props.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace wiztest {

class Ctl;

class Props final : public TWizBaseProp {
public:
    explicit Props(Ctl& ctl) : ctl_(ctl) {}
    QString GetName() const override { return name; }
    bool CheckName(const QString& n) const override { return !n.isEmpty(); }
    void SetName(const QString& n) override;
    TPropHeader GetRect() const override;
    void SetRect(const TPropHeader& rect) override;
    TPropValue GetProp(int) const override { return {}; }
    TParentProp GetParentProp() const override { return {}; }

    QString name;
    QStringList renames;

private:
    Ctl& ctl_;
};

class Ctl final : public TWizCtl {
public:
    Ctl(QWidget* parent, const QString& name, const QRect& rect) : props(*this), label(new QLabel(name, parent))
    {
        props.name = name;
        label->setObjectName(name);
        label->setGeometry(rect);
        label->setFrameShape(QFrame::Box);
        label->show();
    }
    ~Ctl() override { delete label.data(); }
    TWizBaseProp& Props() override { return props; }
    QWidget* Control() override { return label; }
    bool IsSelected() const override { return selected; }
    void Select(bool s, bool showHandles) override
    {
        if (s == selected) return;
        selected = s;
        handlesShown = s && showHandles;
    }
    void ShowHandles(bool shown) override { handlesShown = shown; }
    TWizEditorLayout EditorLayout() const override { return layout; }
    bool IsGraphic() const override { return graphic; }

    wiztest::Props props;
    QString kind = QStringLiteral("TWizCtlLabel");
    bool graphic = false;
    QPointer<QLabel> label;
    bool selected = false;
    bool handlesShown = false;
    TWizEditorLayout layout;
};

inline void Props::SetName(const QString& n)
{
    if (!CheckName(n)) throw Exception(QStringLiteral("Имя элемента не может быть пустым"));
    name = n;
    renames << n;
    ctl_.label->setText(n);
}

inline TPropHeader Props::GetRect() const
{
    const QRect g = ctl_.label->geometry();
    TPropHeader h;
    h.Left = g.left();
    h.Top = g.top();
    h.Right = g.left() + g.width();
    h.Bottom = g.top() + g.height();
    return h;
}

inline void Props::SetRect(const TPropHeader& r) { ctl_.label->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

class Ctls final : public TWizCtls {
public:
    explicit Ctls(QWidget* background) : background_(background) {}
    int Count() const override { return int(items.size()); }
    TWizCtl* Item(int index) const override { return items[size_t(index)].get(); }
    void NotifyAll(int code) override { notified.push_back(code); }
    void SetSelection(bool selected, TWizCtl* except, bool showHandles) override
    {
        for (auto& c : items)
            if (c.get() != except) c->Select(selected, showHandles);
        if (except) except->Select(!selected, showHandles);
    }
    void DeleteControls(bool selectedOnly) override
    {
        std::erase_if(items, [&](const std::unique_ptr<Ctl>& c) { return !selectedOnly || c->selected; });
    }
    Ctl* Find(const QString& name) const
    {
        for (auto& c : items)
            if (c->props.name == name) return c.get();
        return nullptr;
    }
    TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& r, bool, bool, const QString& name,
                    bool) override
    {
        if (className == refused) return nullptr;
        if (className == failing) throw Exception(QStringLiteral("Неверный тип элемента: '") + className + u'\'');
        const QString made = name.isEmpty() ? QStringLiteral("Label%1").arg(items.size() + 1) : name;
        items.push_back(std::make_unique<Ctl>(container ? container : background_, made,
                                              QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)));
        classes << className;
        items.back()->kind = className;
        return items.back().get();
    }
    Ctl& Add(const QString& name, const QRect& rect)
    {
        items.push_back(std::make_unique<Ctl>(background_, name, rect));
        return *items.back();
    }
    int Notified(int code) const { return int(std::count(notified.begin(), notified.end(), code)); }

    std::vector<std::unique_ptr<Ctl>> items;
    std::vector<int> notified;
    QStringList classes;
    QString refused;  // a class the container takes not
    QString failing;  // a class whose making raises

private:
    QWidget* background_;
};

class Surface final : public QWidget, public TWizSurface {
public:
    explicit Surface(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("WizPanel"));
        setFocusPolicy(Qt::StrongFocus);
        // The form's own colour on the designer's teal.
        QPalette form = palette();
        form.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        setPalette(form);
        setAutoFillBackground(true);
        resize(500, 300);
        OpenSurfaces().Add(this);
    }
    ~Surface() override { OpenSurfaces().Remove(this); }
    QWidget* Widget() override { return this; }
    QWidget* NewParent() const override { return newParent; }
    void SetPlacingCursor(const QCursor& c) override { placingCursor = c; }
    void SetState(int s) override
    {
        state = s;
        states.push_back(s);
        if (ctls) ctls->NotifyAll(wnStateChanged);
    }
    QString DatFile() const override { return datFile; }
    QString StoredAlias() const override { return storedAlias; }
    QString Alias() const override { return alias; }
    void SetAlias(const QString& a) override { alias = a; }
    void RefreshBase() override { ++repaints; }

    TWizEngine* engine = nullptr;
    TWizCtls* ctls = nullptr;
    QWidget* newParent = nullptr;
    QCursor placingCursor;
    int state = 0;
    std::vector<int> states;
    QString datFile = QStringLiteral("FORMS.DAT");
    QString storedAlias;
    QString alias;
    int repaints = 0;

protected:
    // The surface's Esc while placing.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && state == kWizStatePlacing && engine) engine->EndPlacing(false);
        else QWidget::keyPressEvent(e);
    }
};

// A designer of the tests' own: its identity from the surface, its modified state kept by
// the frame unless told to answer for itself.
class Designer : public TWizEngine {
public:
    explicit Designer(quint8 kind = 0, TWizForms family = TWizForms::Screen) : kind_(kind), family_(family)
    {
        setWindowTitle(QStringLiteral("Экранная форма"));
        surface = new Surface(sbWiz);
        sbWiz->setWidget(surface);
        Panel = surface;
        Base = surface;
        auto list = std::make_unique<wiztest::Ctls>(surface);
        ctls = list.get();
        Ctls = std::move(list);
        surface->engine = this;
        surface->ctls = ctls;
    }
    QString ClassName() const override { return QStringLiteral("TWizForm"); }
    TWizardInfo GetWizardInfo(bool identityOnly) override
    {
        TWizardInfo info;
        info.Identify = family_;
        info.Host = family_;
        info.Kind = kind_;
        if (identityOnly) return info;
        info.Alias = surface->storedAlias;
        info.StoredAlias = surface->alias;
        info.Caption = windowTitle();
        info.DatFile = surface->datFile;
        return info;
    }
    int SetDirty(bool dirty) override
    {
        if (dirtyAnswer != -1) ownDirty = dirty;
        return dirtyAnswer;
    }
    int IsDirty() override { return dirtyAnswer == -1 ? -1 : ownDirty ? 1 : 0; }

    Surface* surface;
    wiztest::Ctls* ctls;
    int dirtyAnswer = -1;  // what SetDirty answers; -1 leaves the state to the frame
    bool ownDirty = false;

private:
    quint8 kind_;
    TWizForms family_;
};

// A list of stored forms that records what its designers tell it.
class Host final : public TWizardHost {
public:
    explicit Host(TWizForms family = TWizForms::Screen) : TWizardHost(family) {}
    void WizardModifiedChanged(const QString& datFile, const QString& alias) override
    {
        calls << QStringLiteral("modified %1 %2").arg(datFile, alias);
    }
    void WizardClosed(const QString& datFile, const QString& storedAlias) override
    {
        calls << QStringLiteral("closed %1 %2").arg(datFile, storedAlias);
    }
    void WizardSaved(const QString& before, const QString& alias, const QString& caption, const QString& datFile) override
    {
        calls << QStringLiteral("saved %1|%2|%3|%4").arg(before, alias, caption, datFile);
    }
    QStringList calls;
};

}  // namespace wiztest
