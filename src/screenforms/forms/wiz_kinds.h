#pragma once
// The eleven control kinds of the screen-form designer with their design-time widgets, which
// look as the run-time controls do; the creator that makes them by class name and the
// screen-form designer's control list that places them. Their property codes beyond the text,
// the tab order, the name and the bounds are the kinds' property objects' (later work).

#include "screenforms/forms/wiz_ctls.h"

#include <QLabel>
#include <QWidget>

#include <memory>

class QTabWidget;
class TTfCtl;
class TWizPage;

// The label kind's widget: a window around an inner label that fits its text.
class TWinLabel final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TWinLabel(QWidget* parent = nullptr);
    QString text() const { return Inner->text(); }
    // The inner label takes the text and the window takes the inner label's size.
    void setText(const QString& text);
    void Fit();
    QLabel* Inner;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The frame kind's widget: a rectangle drawn in the "mask" raster mode, nothing inside it.
class TWinShape final : public QWidget {
    Q_OBJECT
public:
    explicit TWinShape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The image kind's placeholder, 100 x 150: white, with a line every 10 pixels. The picture is
// shown by the run-time form only.
class TWinImage final : public QWidget {
    Q_OBJECT
public:
    explicit TWinImage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The design-time button's result: the command result until its property says otherwise.
inline constexpr int kWizCommandResult = 108;

class TWizCtlEdit final : public TWizWinCtl {
public:
    TWizCtlEdit();
    QString ClassName() const override { return QStringLiteral("TWizCtlEdit"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    // The OK and Cancel buttons stay shown while OCButtons is on, as the preference says.
    void Added() override;
    QString Place;
    bool WordWrap = false;
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    QString Formula;
    bool ReadOnly = false;
    int GEAlign = 0;
};

class TWizCtlButton final : public TWizWinCtl {
public:
    TWizCtlButton();
    QString ClassName() const override { return QStringLiteral("TWizCtlButton"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {false, 2}; }
    QString Place;
    bool ReadOnly = false;
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
};

class TWizCtlLabel final : public TWizCtl {
public:
    TWizCtlLabel();
    QString ClassName() const override { return QStringLiteral("TWizCtlLabel"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {false, 0}; }
    // The font of new labels from the preferences; an empty one changes nothing.
    void Added() override;
    // The link goes when its control is destroyed.
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    int Notify(int code, TWizCtl* first, TWizCtl* second) override;
    TWizCtl* Linked = nullptr;  // the control the label is the link of; not owned
    qint32 FontColor = 0;  // the stored font's colour and character set
    int FontCharSet = 1;
};

class TWizCtlPages final : public TWizWinCtl {
public:
    TWizCtlPages();
    QString ClassName() const override { return QStringLiteral("TWizCtlPages"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {false, 0}; }
    // A container while it has a page; children go onto the active page.
    bool IsContainer() const override;
    QWidget* ClientAt(const QPoint& point) override;
    // New, next, previous, choose, delete and rename the page; those that need pages the
    // control lacks come as hidden commands.
    TWizCmd GetCommand(int index) const override;

    QTabWidget* Tabs() const;
    // "Новая" and "Pages" numbered one above the largest number in use; the new page active.
    QWidget* AddPage();
    void NextPage(int step);
    void ChoosePage();
    // Asks first when the active page holds controls; they go with it.
    void DeletePage();
    void RenamePage();
    // The page of that name, or a new one of that name and caption after the last.
    QWidget* PageFor(const TParentProp& entry);

private:
    void MarkModified() const;
};

// The creation record of a pages control: controls read into it find their pages by name.
class TCWizPages final : public TCWizCtl {
public:
    explicit TCWizPages(std::unique_ptr<TWizCtlPages> control);
    QWidget* PageFor(const TParentProp& entry) override;

private:
    TWizCtlPages* pages_;
};

class TWizCtlGroup final : public TWizWinCtl {
public:
    TWizCtlGroup();
    QString ClassName() const override { return QStringLiteral("TWizCtlGroup"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {false, 0}; }
    bool IsContainer() const override { return true; }
    QWidget* ClientAt(const QPoint&) override { return Control(); }
    // A group's text is its title.
    QString ControlText() const override;
    void SetControlText(const QString& text) override;
};

class TWizCtlShape final : public TWizCtl {
public:
    TWizCtlShape();
    QString ClassName() const override { return QStringLiteral("TWizCtlShape"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {false, 0}; }
};

class TWizCtlGrid final : public TWizWinCtl {
public:
    TWizCtlGrid();
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    QString ClassName() const override { return QStringLiteral("TWizCtlGrid"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    TTfCtl* TableControl() const;
    // The design-time grid shows the stored table form of that alias over its table's records,
    // as the form's user will see them; nothing of the grid's own (key restriction,
    // calculations) runs. An alias the store lacks, or the one shown, changes nothing, and so
    // does any alias outside a designer; a table that does not open leaves the columns alone.
    void ShowTableForm(const QString& alias);
    QString Place;
    QString TableForm;
    QString KeyFields;
    QString Calculations;  // as stored: line breaks inside the data kept as 0x01 0x01
    bool ReadOnly = false;
    bool Delayable = false;
};

class TWizCtlCheckBox final : public TWizWinCtl {
public:
    TWizCtlCheckBox();
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    QString ClassName() const override { return QStringLiteral("TWizCtlCheckBox"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    QString Place;
    int UseValid = 0;
};

class TWizCtlRadioGroup final : public TWizWinCtl {
public:
    TWizCtlRadioGroup();
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    QString ClassName() const override { return QStringLiteral("TWizCtlRadioGroup"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    QString ControlText() const override;
    void SetControlText(const QString& text) override;
    QString Place;
    int UseValid = 0;
    int Columns = 1;
    // The items' buttons laid in the columns.
    void SetItems(const QStringList& captions);
};

class TWizCtlComboBox final : public TWizWinCtl {
public:
    TWizCtlComboBox();
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    QString ClassName() const override { return QStringLiteral("TWizCtlComboBox"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {true, 0}; }
    // The design-time box shows its text as its one item.
    QString ControlText() const override;
    void SetControlText(const QString& text) override;
    QString Place;
    int UseValid = 0;
};

class TWizCtlImage final : public TWizWinCtl {
public:
    TWizCtlImage();
    QWidget* PageOp(int step) override;
    std::shared_ptr<TWizPage> Page;  // while the inspector shows the kind's page
    QString ClassName() const override { return QStringLiteral("TWizCtlImage"); }
    QString DisplayName() const override;
    TWizEditorLayout EditorLayout() const override { return {false, 0}; }
    QString Place;
};

// The screen-form creator: the eleven kinds; the printed-form kinds are refused.
class TCWizCtls : public TEWizCtls {
public:
    using TEWizCtls::TEWizCtls;
    std::unique_ptr<TCreateCtl> MakeEdit(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeButton(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakePages(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGroup(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeLabel(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeShape(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeGrid(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeCheckBox(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeRadioGroup(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeComboBox(const QString& name) override;
    std::unique_ptr<TCreateCtl> MakeImage(const QString& name) override;
};

// The control list of a screen form: it makes the eleven kinds.
class TFormWizCtls : public TWizCtls {
public:
    using TWizCtls::TWizCtls;
    TWizCtl* AddNew(QWidget* container, const QString& className, const TPropHeader& rect, bool snapX, bool snapY,
                    const QString& name, bool visible) override;
};
