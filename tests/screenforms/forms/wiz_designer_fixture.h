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
#include <QMouseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace wiztest {

// A graphic kind: a framed label.
class Ctl : public TWizCtl {
public:
    explicit Ctl(const QString& kind = QStringLiteral("TWizCtlLabel")) : TWizCtl(new QLabel), kind_(kind)
    {
        static_cast<QLabel*>(Control())->setFrameShape(QFrame::Box);
        Control()->resize(65, 17);
    }
    QString ClassName() const override { return kind_; }
    QString DisplayName() const override { return QStringLiteral("Label"); }
    TWizEditorLayout EditorLayout() const override { return layout; }
    bool IsGraphic() const override { return graphic; }
    int Notify(int code, TWizCtl* first, TWizCtl* second) override
    {
        heard.push_back(code);
        return TWizCtl::Notify(code, first, second);
    }

    TWizEditorLayout layout;
    bool graphic = true;
    std::vector<int> heard;

private:
    QString kind_;
};

// A windowed kind: a framed box that holds other controls but no buttons.
class Box final : public TWizWinCtl {
public:
    explicit Box(const QString& kind) : TWizWinCtl(new QFrame), kind_(kind)
    {
        static_cast<QFrame*>(Control())->setFrameShape(QFrame::Panel);
        Control()->resize(120, 80);
    }
    QString ClassName() const override { return kind_; }
    QString DisplayName() const override { return QStringLiteral("Box"); }
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    bool IsContainer() const override { return true; }
    bool Accepts(const QString& className) const override { return className != QStringLiteral("TWizCtlButton"); }

private:
    QString kind_;
};

// The tests' creator: labels and buttons are graphic labels, edits and groups windowed boxes.
class Maker final : public TEWizCtls {
public:
    using TEWizCtls::TEWizCtls;
    std::unique_ptr<TCreateCtl> MakeLabel(const QString&) override { return Make(std::make_unique<Ctl>()); }
    std::unique_ptr<TCreateCtl> MakeButton(const QString&) override
    {
        return Make(std::make_unique<Ctl>(QStringLiteral("TWizCtlButton")));
    }
    std::unique_ptr<TCreateCtl> MakeEdit(const QString&) override
    {
        return Make(std::make_unique<Box>(QStringLiteral("TWizCtlEdit")));
    }
    std::unique_ptr<TCreateCtl> MakeGroup(const QString&) override
    {
        return Make(std::make_unique<Box>(QStringLiteral("TWizCtlGroup")));
    }

private:
    static std::unique_ptr<TCreateCtl> Make(std::unique_ptr<TWizCtl> c) { return std::make_unique<TCWizCtl>(std::move(c)); }
};

// The designer's list over the tests' creator; it records what it is told to send.
class Ctls final : public TWizCtls {
public:
    using TWizCtls::TWizCtls;
    TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& r, bool snapX, bool snapY,
                    const QString& name, bool visible) override
    {
        if (className == refused) return nullptr;
        if (className == failing) throw Exception(QStringLiteral("Неверный тип элемента: '") + className + u'\'');
        Maker maker(*this);
        TCreateCtl* made = Add(maker, container, className, r, snapX, snapY, name, visible);
        if (made) classes << className;
        return made ? static_cast<TCWizCtl*>(made)->Control() : nullptr;
    }
    int NotifyAll(int code, TWizCtl* first = nullptr, TWizCtl* second = nullptr) override
    {
        notified.push_back(code);
        return TWizCtls::NotifyAll(code, first, second);
    }
    Ctl& AddLabel(const QString& name, const QRect& rect)
    {
        TPropHeader h;
        h.Left = rect.left();
        h.Top = rect.top();
        h.Right = rect.left() + rect.width();
        h.Bottom = rect.top() + rect.height();
        return *static_cast<Ctl*>(AddNew(nullptr, QStringLiteral("TWizCtlLabel"), h, false, false, name, true));
    }
    Ctl* At(int index) const { return dynamic_cast<Ctl*>(Item(index)); }
    int Notified(int code) const { return int(std::count(notified.begin(), notified.end(), code)); }

    std::vector<int> notified;
    QStringList classes;
    QString refused;  // a class the container takes not
    QString failing;  // a class whose making raises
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
    int State() const override { return state; }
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

    // The control under a point of the surface: the innermost of those whose platform control
    // holds it, the later one among equals.
    TWizCtl* ControlAt(const QPoint& point) const
    {
        TWizCtl* found = nullptr;
        int depth = -1;
        for (int i = 0; ctls && i < ctls->Count(); ++i) {
            QWidget* w = ctls->Item(i)->Control();
            if (!w || !w->isVisible() || !QRect(w->mapTo(this, QPoint(0, 0)), w->size()).contains(point)) continue;
            int d = 0;
            for (QWidget* p = w; p && p != this; p = p->parentWidget()) ++d;
            if (d >= depth) {
                found = ctls->Item(i);
                depth = d;
            }
        }
        return found;
    }

protected:
    // The surface's Esc while placing.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && state == kWizStatePlacing && engine) engine->EndPlacing(false);
        else QWidget::keyPressEvent(e);
    }
    // The mouse handed to the control under it, as the surface does.
    void mousePressEvent(QMouseEvent* e) override
    {
        pressed_ = ControlAt(e->position().toPoint());
        if (!pressed_) return;
        const QPoint at = pressed_->Control()->mapFrom(this, e->position().toPoint());
        if (e->button() == Qt::LeftButton) pressed_->LeftPress(at, e->modifiers());
        else if (e->button() == Qt::RightButton) pressed_->RightPress(at, e->buttons(), e->modifiers());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (pressed_) pressed_->MouseMove(pressed_->Control()->mapFrom(this, e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (pressed_ && e->button() == Qt::LeftButton)
            pressed_->LeftRelease(pressed_->Control()->mapFrom(this, e->position().toPoint()));
        pressed_ = nullptr;
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (TWizCtl* c = ControlAt(e->position().toPoint())) c->DoubleClick();
    }

private:
    TWizCtl* pressed_ = nullptr;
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
        auto list = std::make_unique<wiztest::Ctls>(this, surface, surface);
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
