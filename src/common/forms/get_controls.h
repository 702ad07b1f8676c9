#pragma once
// The other input controls of the dialogs, each taking part in the validation protocol of
// TKGetForm: a check box whose click is validated, a combo box whose selection is validated
// and restored on refusal or Esc, the dialog button that runs the closing checks, a radio
// group whose choice is validated, and a list view told of cancelled label editing.

#include "common/forms/get_form_messages.h"
#include "common/valid_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

using TControlValidEvent = std::function<void(QWidget* sender, TValidInfo& res)>;

class TGetCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TGetCheckBox(QWidget* parent = nullptr);
    explicit TGetCheckBox(const QString& caption, QWidget* parent = nullptr);

    TControlValidEvent OnValid;
    // The click: the new state, validated.
    void Toggle();
    bool GetChecked() const { return isChecked(); }
    // A different state goes through the check.
    void SetChecked(bool checked);
    bool GetCheckedDirect() const { return isChecked(); }
    void SetCheckedDirect(bool checked) { QCheckBox::setChecked(checked); }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

protected:
    void nextCheckState() override { Toggle(); }

private:
    bool modified_ = false;
};

// One column of a multi-column item as it is drawn: its text at x, a dividing line before
// it when `line`.
struct TComboColumn {
    int x;
    bool line;
    QString text;
};
// The columns of an item, or none when the standard drawing applies.
std::vector<TComboColumn> ComboColumnLayout(const QString& item, const QString& separator,
                                            const QString& view, const QString& widths);

class TGetComboBox : public QComboBox, public TGetFormClient {
    Q_OBJECT
public:
    explicit TGetComboBox(QWidget* parent = nullptr);

    TControlValidEvent OnValid;
    std::function<void(TGetComboBox*)> OnCloseUp;
    bool Validate();
    int GetItemIndex() const { return currentIndex(); }
    void SetItemIndexSilently(int index);
    int AcceptedIndex() const { return acceptedIndex_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    bool ExtendedUI = true;
    int DroppedWidth = 0;
    bool DropOnFocus = false;
    bool MultiColumn = false;
    const QString& ColumnSep() const { return columnSep_; }
    void SetColumnSep(const QString& sep) { columnSep_ = sep.isEmpty() ? QStringLiteral("=") : sep; }
    QString ColumnsView, ColumnsViewDropped, ColumnsWidths;
    QWidget* StatusControl() const { return statusControl_; }
    void SetStatusControl(QWidget* control);
    int StatusColumn() const { return statusColumn_; }
    void SetStatusColumn(int column);
    void UpdateStatusControl();
    bool Dropped() const;

    void showPopup() override;
    void hidePopup() override;
    intptr_t GetFormMessage(TGetFormMsg& msg) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectionChanged(bool closingUp);

    int acceptedIndex_ = -1;
    bool mouseDown_ = false;
    bool modified_ = false;
    bool restoringItem_ = false;
    bool silent_ = false;
    QString columnSep_ = QStringLiteral("=");
    QWidget* statusControl_ = nullptr;
    int statusColumn_ = 0;
};

class TGetButton : public QPushButton, public TGetFormClient {
    Q_OBJECT
public:
    explicit TGetButton(QWidget* parent = nullptr);
    explicit TGetButton(const QString& caption, QWidget* parent = nullptr);
    ~TGetButton() override;

    bool First = false;
    bool AutoClose = false;
    bool Cancel = false;
    // The modal result the button's own click gives its dialog (0 none).
    int ModalResult = 0;
    std::function<void(TGetButton*)> OnClick;
    bool NoFocus() const { return noFocus_; }
    void SetNoFocus(bool noFocus);
    // The button answers Enter now: the focused Get button, or the default one when the
    // focus is on no Get button.
    bool ActiveDefault() const;

    // The press: the closing checks that the button's role asks; true when the form closed.
    bool Press(bool quiet);
    intptr_t GetFormMessage(TGetFormMsg& msg) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void initStyleOption(QStyleOptionButton* option) const override;

private:
    void Init();
    bool CanFocus() const;
    void BitClick();

    bool noFocus_ = false;
    bool savedTabStop_ = true;
    bool captured_ = false;
};

class TGetRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TGetRadioGroup(QWidget* parent = nullptr);

    TControlValidEvent OnValid;
    void SetItems(const QStringList& items);
    const QStringList& Items() const { return items_; }
    void SetColumns(int columns);
    int GetItemIndex() const;
    void SetItemIndexSilently(int index);
    int AcceptedIndex() const { return acceptedIndex_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    QRadioButton* Button(int index) const;

private:
    void Click(int index);
    void ShowIndex(int index);
    void LayOut();

    QStringList items_;
    int columns_ = 1;
    int acceptedIndex_ = -1;
    bool modified_ = false;
    bool inClick_ = false;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

class TGetListView : public QListWidget {
    Q_OBJECT
public:
    explicit TGetListView(QWidget* parent = nullptr) : QListWidget(parent) {}

    // Runs, with an empty text, when the editing of an item's caption is cancelled.
    std::function<void(TGetListView*, QListWidgetItem* item, QString& text)> OnEditCancel;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QPersistentModelIndex editing_;
};
