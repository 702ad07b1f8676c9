/*
 * Finds the help context for a form name, and for the active page around a control, and keeps it
 * on the window as a dynamic property. Entries are tried in list order, so the first match wins.
 */
#include "queries/forms/page_help.h"

#include <QTabWidget>
#include <QVariant>

namespace {
const char* const kHelpContext = "HelpContext";
}  // namespace

bool TPageHelp::Matches(const QString& text, bool page) const
{
    const QString& mask = page ? PageMask : FormMask;
    if (!mask.isEmpty() && mask.endsWith(u'*')) {
        // For "Ref*" head is 3, so "Ref" and "Reference" both match. A lone "*" has head 0 and
        // takes any text.
        const qsizetype head = mask.size() - 1;
        return text.size() >= head && QStringView(text).left(head) == QStringView(mask).left(head);
    }
    return text == mask;
}

void TPageHelpList::Add(const QString& formMask, qint32 helpContext, const QString& pageMask)
{
    auto* entry = new TPageHelp;
    entry->FormMask = formMask;
    entry->HelpContext = helpContext;
    entry->PageMask = pageMask;
    Add(entry);
}

qint32 TPageHelpList::FindContext(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Matches(name, false)) return Items(i)->HelpContext;
    return 0;
}

void TPageHelpList::ApplyContext(QWidget* window, const QString& name, QWidget* control) const
{
    if (!window) return;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Matches(name, false)) {
            // This is the fallback, which a page entry found below overwrites.
            SetWindowHelpContext(window, Items(i)->HelpContext);
            break;
        }
    for (QWidget* w = control; w; w = w->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(w);
        // A tab widget without a current page has no caption to match, so the search goes on to
        // its parents.
        if (!pages || pages->currentIndex() < 0) continue;
        const QString caption = pages->tabText(pages->currentIndex());
        for (int i = 0; i < Count(); ++i)
            if (Items(i)->Matches(name, false) && Items(i)->Matches(caption, true)) {
                SetWindowHelpContext(window, Items(i)->HelpContext);
                return;
            }
    }
}

qint32 WindowHelpContext(const QWidget* window) { return window ? window->property(kHelpContext).toInt() : 0; }

void SetWindowHelpContext(QWidget* window, qint32 context)
{
    if (window) window->setProperty(kHelpContext, context);
}
