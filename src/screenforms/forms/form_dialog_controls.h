/*
 * The helpers hand back raw pointers that the Qt parent owns, so a caller keeps them without
 * deleting them. Positions are absolute: no layout moves the controls when the dialog is resized.
 */
#pragma once
// The controls of the form lists' small dialogs, made named and placed in one call.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"

#include <QLabel>
#include <QRect>

namespace FormDialog {

// The object name is read as Latin-1, while the caption is UTF-16 and may hold Cyrillic.
inline QLabel* Label(QWidget* parent, const char* name, const char16_t* text, QRect where)
{
    auto* label = new QLabel(QString::fromUtf16(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    return label;
}

inline TGetEdit* Edit(QWidget* parent, const char* name, QRect where)
{
    auto* edit = new TGetEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetType(gtChar);
    edit->setGeometry(where);
    return edit;
}

inline TGetButton* Button(QWidget* parent, const char* name, const char16_t* text, QRect where)
{
    auto* button = new TGetButton(QString::fromUtf16(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    return button;
}

}  // namespace FormDialog
