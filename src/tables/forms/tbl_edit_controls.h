#pragma once
// The small makers the pages of the table description editor build their controls with: a text
// of the editor, a control's caption from the shipped captions, a named control and a button
// that is no dialog default.

#include "common/forms/control_utils.h"
#include "tables/tbl_edit_captions.h"

#include <QPushButton>
#include <QString>

namespace TblEditControls {

inline QString T(const char16_t* text) { return QString::fromUtf16(text); }
inline QString C(const char* name) { return TTblEditCaptions::Shipped().Caption(QString::fromLatin1(name)); }
// The caption the look-up source gives the control.
inline QString C(const char* name, int lookupSource)
{
    return TTblEditCaptions::Shipped().Caption(QString::fromLatin1(name), lookupSource);
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace TblEditControls
