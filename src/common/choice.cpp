/*
 * Packs the callers' arguments into one structure for the prompts seam, with the item text split
 * into lines, and returns the index the dialog gives. The wait window stays down for as long as
 * such a dialog is open. The button rules of the print choice and the Stop handler stand apart:
 * they work on state that the caller keeps or that operations share.
 */
#include "common/choice.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"

namespace {

// A final line end adds no item, and an empty text gives an empty list. Just one empty tail is
// dropped, and inner empty lines stay so that the indexes match the caller's lines: "a\n\nb\n"
// gives "a", "", "b".
QStringList SplitItems(const QString& items)
{
    QString text = items;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList list = text.split(QLatin1Char('\n'));
    if (!list.isEmpty() && list.back().isEmpty()) list.removeLast();
    return list;
}

// Dialogs must not be covered by the wait window; it comes back when they close.
class HiddenWait {
public:
    HiddenWait() : shown_(IsWaitWindowVisible())
    {
        if (shown_) HideWaitWindow();
    }
    ~HiddenWait()
    {
        if (shown_)
            ShowWaitWindow(true);
        else
            GetPrompts().ProcessMessages();
    }

private:
    bool shown_;
};

}  // namespace

int AskChoice(const QString& caption, const QString& prompt, const QString& items,
              int defaultIndex, int helpContext, const QString& groupCaption,
              const QString& okCaption, quint32 disabledMask, bool cancelVisible, bool digitKeys)
{
    TAskChoiceArgs args;
    args.caption = caption;
    args.prompt = prompt;
    args.items = SplitItems(items);
    args.defaultIndex = defaultIndex;
    args.helpContext = helpContext;
    args.groupCaption = groupCaption;
    args.okCaption = okCaption;
    args.disabledMask = disabledMask;
    args.cancelVisible = cancelVisible;
    args.digitKeys = digitKeys;
    HiddenWait hidden;
    return GetPrompts().AskChoice(args);
}

int AskPrintChoice(const QString& caption, const QString& prompt, const QString& items,
                   bool& document, int defaultIndex, const QString& documentCaption,
                   const std::vector<const TAskPrintItem*>& itemObjects, bool stockItemClick)
{
    TAskPrintChoiceArgs args;
    args.caption = caption;
    args.prompt = prompt;
    args.items = SplitItems(items);
    args.itemObjects = itemObjects;
    args.defaultIndex = defaultIndex;
    args.document = document;
    args.documentCaption = documentCaption;
    args.stockItemClick = stockItemClick;
    HiddenWait hidden;
    int result = -1;
    try {
        result = GetPrompts().AskPrintChoice(args);
    } catch (const EAbort&) {
        return -1;
    } catch (const Exception& e) {
        // `hidden` is still alive here, so the wait window is down while the error box shows.
        ShowError(e.Message());
        return -1;
    }
    // After a cancel or a failure the caller's flag keeps its value.
    if (result >= 0) document = args.document;
    return result;
}

void AskPrintItemClick(int& state, const TAskPrintItem* selected, TAskPrintButtons& b)
{
    // Taken from the defaults once, because the code below overwrites them: 2 document, 1 printer,
    // 0 neither.
    if (state < 0) {
        if (b.documentEnabled && b.documentDefault)
            state = 2;
        else if (b.printerEnabled && b.printerDefault)
            state = 1;
        else
            state = 0;
    }
    const bool toDocument =
        selected && (selected->FKind == 0 || selected->FKind == 3 ||
                     (selected->FKind == 4 && selected->FMarked));
    if (toDocument) {
        b.documentEnabled = true;
        if (state == 2) {
            b.documentDefault = true;
            b.printerDefault = false;
        }
        return;
    }
    // With state 2, an item of kind 1 moves the default to the printer and a later one of kind 0
    // moves it back. No selection counts as an item without a document.
    b.documentEnabled = false;
    b.documentDefault = false;
    if (state != 0) b.printerDefault = true;
}

void TWaitClick::Click()
{
    if (FQuestion.isEmpty()) {
        FStopped = true;
        return;
    }
    HideWaitWindow();
    // Any answer but Yes clears FStopped, even if an earlier click had set it.
    FStopped = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), FQuestion,
                                    mbYes | mbNo, mrYes) == mrYes;
    // The window stays hidden only after Yes without FKeepWait.
    if (!FStopped || FKeepWait) ShowWaitWindow(true);
}

TWaitClick& WaitClick()
{
    static TWaitClick instance;
    return instance;
}
