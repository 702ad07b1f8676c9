#pragma once
// TSelGroupForm: the two-column chooser of named entries kept in groups ("Запросы",
// "Бизнес-процедуры"): a group combo over the list, its first item empty for every group. The
// derived chooser reads its store, names the groups and lists the entries of a group.

#include "tableforms/forms/sel_entry_forms.h"

class QComboBox;

class TSelGroupForm : public TSelEntryForm {
    Q_OBJECT
public:
    QLabel* Label1;
    QComboBox* cbGroup;

protected:
    TSelGroupForm(QWidget* owner, const QString& caption, const QString& groupLabel);

    // Adds a group unless the combo has one equal to it without regard to case; a blank one
    // is not added.
    void AddGroup(const QString& group);
    // Empties the list, lets ListGroup add the group's entries (every entry for a blank group),
    // selects the first row and enables OK exactly when the list has rows.
    void FillByGroup(const QString& group);
    virtual void ListGroup(const QString& group) = 0;
    // Fills the combo's empty first item and the list of every group; the combo's changes
    // refill the list from then on.
    void Start();
};
