#pragma once
// Help contexts by form name and by the caption of the active page: a reference-book form
// registers one entry for the whole form and one per page, and the window's help context
// follows the page that is active around a control.

#include "common/tlist.h"

#include <QString>

class QWidget;

struct TPageHelp {
    QString FormMask;
    qint32 HelpContext = 0;
    QString PageMask;  // empty for the entry of a whole form

    // The mask test on the form mask or (page) on the page mask: a mask ending in "*" takes
    // every text that begins with the rest; any other mask only the text itself. Letter case
    // counts.
    bool Matches(const QString& text, bool page) const;
};

class TPageHelpList : public TTList<TPageHelp> {
public:
    using TTList<TPageHelp>::Add;
    void Add(const QString& formMask, qint32 helpContext, const QString& pageMask = QString());
    // The context of the first entry whose form mask takes the name; 0 when none does.
    qint32 FindContext(const QString& name) const;
    // Sets the window's help context: the form's entry first, then, from the control up, the
    // entry of the active page of the innermost page control that has one.
    void ApplyContext(QWidget* window, const QString& name, QWidget* control) const;
};

// The help context a window carries (0: none).
qint32 WindowHelpContext(const QWidget* window);
void SetWindowHelpContext(QWidget* window, qint32 context);
