#pragma once
// Small helpers for controls that the program's dialogs share: cursors set directly, text
// drawn with an ellipsis, combo boxes filled from code tables, list entries moved, a check
// box set quietly, characters typed into a control, messages passed down a control tree,
// the control under a point and the help topic; a control named as it is made.

#include "common/forms/get_form_messages.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPainter;
class QPoint;
class QRect;
class QWidget;

// The control given its object name, as the dialogs that build their controls in code make
// them: `auto* edit = Named(new QLineEdit(this), "edName");`.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// One entry of a code table; a table ends with an entry without text.
struct TCodeEntry {
    qint32 Code;
    const char16_t* Text;
};

// The cursor of the active window itself, not the program's screen cursor.
void SetWaitCursor();
void SetArrowCursor();

// Alignment 0 left, 1 right, 2 centre; a text that does not fit is cut and ends in "...".
void DrawTextEllipsis(QPainter& painter, const QRect& rect, const QString& text, int alignment);

void FillComboFromTable(const TCodeEntry* table, QComboBox* combo);
void SelectComboByCode(const TCodeEntry* table, QComboBox* combo, qint32 code);

// Exchanges the list entries a and b (and, through `exchange`, the items of the collection
// behind them when there is one) and selects entry b.
void MoveListItem(const std::function<void(int a, int b)>& exchange, QListWidget* list, int a,
                  int b);
// The same where each entry carries its object (Qt::UserRole) and `objects` holds them.
void MoveListItemOf(QList<void*>* objects, QListWidget* list, int a, int b);

void SetCheckedSilently(QCheckBox* box, bool checked);

// One typed character per character of the text, in order.
void SendTextAsChars(QWidget* control, const QString& text);

// Asks the control, then (when it answers 0) each control below it, depth first; the first
// non-zero answer, or 0.
intptr_t SendToControlTree(QWidget* control, int msg, intptr_t wParam, intptr_t lParam);

// The last child whose bounds hold the point: itself when enabled or `acceptDisabled`.
QWidget* ControlAtPoint(QWidget* parent, const QPoint& point, bool acceptDisabled);

// The help viewer: given the help file and the topic number. Without one set, the
// program's help window shows our own pages; an error of the viewer is shown and goes no
// further.
using THelpViewer = std::function<void(const QString& helpFile, int context)>;
void SetHelpViewer(THelpViewer viewer);
void SetApplicationHelpFile(const QString& file);
const QString& ApplicationHelpFile();
// A help file name that is not blank stands for the application's file in this call. It is
// a key ("name", "..\HELP\name" or "..\help\name"); any other path is refused with a
// message and opens nothing.
void ShowHelp(int context, const QString& helpFile = {});
