#pragma once
// What a table form keeps of its window between sessions (the LAYOUT of its settings node in
// CONFIG.DAT), as the table layer reads it for the form; and the quick-totals window that
// the totals subsystem registers.

#include <QString>

#include <functional>

class TXTable;

// -1 (or an empty text) where nothing is stored; the reader leaves values it does not find.
struct TFormLayout {
    qint16 WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
    qint32 MdiLeft = -1, MdiTop = -1, MdiWidth = -1, MdiHeight = -1;
    qint32 ModalLeft = -1, ModalTop = -1, ModalWidth = -1, ModalHeight = -1;
    qint32 LookupLeft = -1, LookupTop = -1, LookupWidth = -1, LookupHeight = -1;
    qint32 TreePanelWidth = -1;
    QString TreeNodeKey;  // property 71
    qint32 CalendarMode = -1;
};

// Shows the quick-totals window "Быстрый подсчет итогов" modally over the table.
using TQuickTotalsWindow = std::function<void(TXTable& table, const QString& store, const QString& settingsPath)>;
TQuickTotalsWindow SetQuickTotalsWindow(TQuickTotalsWindow window);
bool HasQuickTotalsWindow();
