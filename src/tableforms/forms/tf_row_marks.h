#pragma once
// TInsList: the marked rows of one table-form window, kept as the key texts of the rows.
// Application code makes it for the forms that need marks, binds it to the window's grid and
// popup menu and hands it to the window, whose grid then writes marked rows in the marking
// colour; the code reads the marks when it acts on the marked rows.

#include <QColor>
#include <QKeySequence>
#include <QSet>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TDataSet;
class TField;

class TInsList : public QStringList {
public:
    // Pure red until the stored colour is read.
    QColor Color = QColor(255, 0, 0);
    QWidget* Grid = nullptr;

    // Binds the list, reads the stored colour (cfg_inscolor) and shows the three mark items
    // of the menu, adding those it lacks. The key is kept by its name and its data set: a
    // table builds its fields anew each time it opens, so the field given here may be gone
    // once the window's table has been closed and opened again.
    void Setup(QWidget* grid, TField* keyField, QMenu* menu);
    // The key field of the data set as it stands now; null without one or while it is closed.
    TField* KeyField() const;
    const QString& KeyName() const { return keyName_; }
    bool IsMarked() const;
    // Whether the row whose key text is `key` is marked: one look-up in a set of the folded
    // keys kept beside the list (the grid asks for every row it paints).
    bool IsMarkedKey(const QString& key) const;
    // Marks or unmarks the current row and moves on to the next one; or clears every mark.
    void ToggleMark(bool clearAll);
    // The user chooses the colour; it is stored for every operator.
    void ChooseColor();

    // The colour dialog; tests put their own.
    static std::function<QColor(const QColor& initial, QWidget* parent)> PickColor;

private:
    void Repaint() const;
    // The set follows the marks made here; strings put into the list by other code are taken
    // in at the next look-up, when the counts no longer agree.
    const QSet<QString>& Index() const;
    mutable QSet<QString> index_;
    TDataSet* data_ = nullptr;
    QString keyName_;
};

// The colour of a stored setting text: digits only (blanks around them ignored), else the
// colour stays and the answer is false.
bool StoredMarkColor(const QString& stored, QColor& color);

// A stored shortcut (virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt)
// as a key sequence; an empty one for 0 or a key without equivalent.
QKeySequence StoredShortCut(quint16 shortCut);
// The stored form of the first key of a sequence; 0 for an empty one or a key without a
// stored equivalent.
quint16 ShortCutOfKeys(const QKeySequence& keys);

// The item of the menu with that shortcut, shown and enabled by `show`; without one, a new
// item at the end when `show` is set, else null.
QAction* FindOrAddMenuItem(QMenu& menu, const QKeySequence& shortCut, bool show);
QAction* FindMenuItemByShortCut(QMenu& menu, const QString& shortCutText, bool show);
