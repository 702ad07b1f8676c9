#pragma once
// The look-up window as the table-form manager drives it, and how the manager gets one: the
// forms library installs its maker of reference-book windows; until then there is none and a
// look-up ends after the table is prepared.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class TTfCom;
class TTfInfo;
class TXTable;

class TTfLookupWindow {
public:
    virtual ~TTfLookupWindow() = default;
    // The window as the form locks and the saved position see it.
    virtual QObject* Form() = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Prepares the window over the table with the description and the component it takes over.
    virtual void Init(TXTable& table, TTfInfo& info, TTfCom* com) = 0;
    // The window's close handler with the action "none", for a window that is not shown.
    virtual void CloseUnshown() {}
    // Shows the window modally; true when it closed with OK.
    virtual bool ShowModal() = 0;
    // The short form of a choice among a few rows: no edit button, the help button in its
    // place, half the height, the saved placement neither taken nor stored.
    virtual void SetShortForm() {}
};

// Makes the window for a description: a tree description gets the tree look-up, which takes
// over the group table of a tree with a group table of its own (else null).
using TTfLookupWindowMaker = std::function<std::unique_ptr<TTfLookupWindow>(
    QObject* owner, const TTfInfo& info, std::unique_ptr<TXTable> groupTable)>;
TTfLookupWindowMaker SetTfLookupWindowMaker(TTfLookupWindowMaker maker);
// A window of the installed maker for a choice that the caller drives itself; null when
// none is installed. A tree description with a group table of its own takes the caller's
// opened group table (one of another database, say).
std::unique_ptr<TTfLookupWindow> MakeTfLookupWindow(QObject* owner, const TTfInfo& info,
                                                    std::unique_ptr<TXTable> groupTable = nullptr);
