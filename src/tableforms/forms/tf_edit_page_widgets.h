#pragma once
// What the designer's toolbar, events and group-tree pages share in building their controls:
// a control named as the page's code finds it, the "···" chooser button, and change tracking
// switched off while code sets a control.

#include "common/forms/control_utils.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/tf_edit_messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

inline QToolButton* TfChooserButton(QWidget* parent, const char* name)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setText(TfEditMsg::Text(TfEditMsg::ChooserBtn));
    return b;
}

// A labelled edit in the next row of the grid, with its "···" button when one is named.
inline QLineEdit* TfGridEdit(QGridLayout* grid, int& row, const char* name, const char16_t* caption,
                             QToolButton** button = nullptr, const char* buttonName = nullptr)
{
    QWidget* parent = grid->parentWidget();
    auto* edit = Named(new QLineEdit(parent), name);
    auto* label = new QLabel(TfEditMsg::Text(caption), parent);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, 1, button ? 1 : 2);
    if (button) grid->addWidget(*button = TfChooserButton(parent, buttonName), row, 2);
    ++row;
    return edit;
}

class TTfTrackingOff {
public:
    explicit TTfTrackingOff(TTfEditForm& form) : form_(form), was_(form.Tracking) { form.Tracking = false; }
    ~TTfTrackingOff() { form_.Tracking = was_; }
    TTfTrackingOff(const TTfTrackingOff&) = delete;
    TTfTrackingOff& operator=(const TTfTrackingOff&) = delete;

private:
    TTfEditForm& form_;
    bool was_;
};
