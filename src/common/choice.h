#pragma once
// The choice dialogs ("Что будем делать?", "Что будем печатать?") and the stock Stop
// handler of the wait window, which asks before it stops an operation.

#include "common/prompts.h"

#include <QString>

// One item of the print choice, attached by the table-form printing.
class TAskPrintItem {
public:
    TAskPrintItem(quint8 kind, const QString& text, qint32 number = 0, bool marked = false)
        : FKind(kind), FText(text), FNumber(number), FMarked(marked) {}
    quint8 FKind;
    QString FText;
    qint32 FNumber;
    bool FMarked;  // kind 4: the item may go to a document
};

// Items are one text, one item per line. Returns the chosen index, or -1.
int AskChoice(const QString& caption, const QString& prompt, const QString& items,
              int defaultIndex = 0, int helpContext = 0, const QString& groupCaption = {},
              const QString& okCaption = {}, quint32 disabledMask = 0,
              bool cancelVisible = true, bool digitKeys = false);

// `document` in: the document button is the default; out: it was pressed.
int AskPrintChoice(const QString& caption, const QString& prompt, const QString& items,
                   bool& document, int defaultIndex = 0, const QString& documentCaption = {},
                   const std::vector<const TAskPrintItem*>& itemObjects = {},
                   bool stockItemClick = false);

// The buttons of the print choice as the stock item-click handler sets them.
struct TAskPrintButtons {
    bool documentEnabled = true;
    bool documentDefault = false;
    bool printerEnabled = true;
    bool printerDefault = true;
};

// The stock item-click handler: `state` starts negative and is fixed at the first call.
void AskPrintItemClick(int& state, const TAskPrintItem* selected, TAskPrintButtons& buttons);

// The stock Stop handler: asks FQuestion (when set) and raises FStopped.
class TWaitClick {
public:
    bool FStopped = false;
    bool FKeepWait = false;
    QString FQuestion;

    void Click();
    // The handler to give a TWaitBox.
    TNotifyEvent Handler() { return [this] { Click(); }; }
};

// The one instance shared by the operations that use it, one at a time.
TWaitClick& WaitClick();
