#pragma once
// View-only table forms: the flags that refuse adding and deleting rows, make the title,
// fields and columns read-only and hide tool buttons, and the refusals they install.

#include <QString>

class TTfCom;
class TTfInfo;

namespace TfViewOnly {
inline constexpr quint16 NoDelete = 0x1;
inline constexpr quint16 NoInsert = 0x2;
inline constexpr quint16 ReadOnly = 0x4;
inline constexpr quint16 HideGx = 0x8;          // TO_GX, DEL_GX
inline constexpr quint16 HideIdBook = 0x10;     // ID_BOOK
inline constexpr quint16 HideSetOpl = 0x20;     // SETOPL
inline constexpr quint16 HideTextDoc = 0x40;    // VIEW_TEXTDOC, EDIT_TEXTDOC
inline constexpr quint16 HideEmail = 0x80;      // EMAIL
inline constexpr quint16 HideGxB = 0x100;       // TO_GX_B, DEL_GX_B
}  // namespace TfViewOnly

// Flags 0 stand for the lowest three together. Without a description only the refusals are
// installed.
void SetViewOnlyTf(TTfCom& com, quint16 flags);
// Hides the buttons named one a line in the description's tool bar; unknown names are skipped.
void MarkTfButtonsHidden(TTfInfo& info, const QString& buttonIds);
void RefuseTfInsert(TTfCom& com);
// Answers the minus-record event with "keep" and tells why.
void RefuseTfDelete(TTfCom& com, int& result);
// Aborts silently, so no new record starts.
void RefuseTfNewRecord();
// A warning captioned with the form's title, or with the manager's name of the form when the
// title is longer than the message.
void ShowTfRefusal(const TTfCom& com, const QString& message);
