#pragma once
// "Данные": the places of an array of common places as a tree of groups and their places,
// either a modal chooser of one place (optionally of one value type) or a tool window beside a
// design surface from which places are dragged onto it.

#include "tableforms/mas_ob.h"

#include <QDialog>

#include <functional>

class QMimeData;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TMasobSel final : public QDialog {
    Q_OBJECT
public:
    // The filter 7 takes any type; a modal chooser with an ordinary filter leaves out the
    // special places (tables, commands). With no place listed "Нет ни одного элемента
    // подходящего типа!" is told and Filled stays false.
    TMasobSel(TMasOb& places, const QString& caption, quint16 filter, bool modal, QWidget* owner = nullptr);

    bool Filled() const { return filled_; }
    // The chosen place's names after OK.
    const TMName& Chosen() const { return chosen_; }
    // GROUP@NAME of the chosen place; empty when none.
    QString ChosenFullName() const;
    // The place a node stands for (GROUP@NAME), empty for a group; and what a drag of it
    // carries to the design surface.
    static QString FullNameOf(const QTreeWidgetItem* node);
    static QMimeData* PlaceMime(const QString& fullName);
    // Told when the window closes (a tool window hides).
    std::function<void(TMasobSel&)> OnClosed;

    QTreeWidget* tvMO;
    QPushButton* bOk;
    QPushButton* bCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Fill(TMasOb& places, quint16 filter);
    void tvMOChange();
    const TMesto* SelectedPlace() const;

    bool modal_;
    bool filled_ = false;
    TMasOb* places_ = nullptr;
    TMName chosen_;
};

// Asks for a place of the type (7 any): GROUP@NAME of the chosen place, empty when nothing
// was chosen or no place of the type exists. `always` opens an empty chooser too.
QString ChoosePlace(TMasOb& places, quint16 filter, QWidget* owner, bool always = false);
