#pragma once
// TProtocolView: the caller's side of the protocol window: its lines, caption, file name and
// date text, shown with the layout options of TProtocolShowArgs.

#include <QString>
#include <QStringList>

class TProtocolView {
public:
    // The lines stay the caller's.
    TProtocolView(const QStringList& lines, const QString& caption) : Lines(lines), Caption(caption) {}
    // True when the window was closed with OK.
    bool Execute(quint16 flags, int width) const;

    const QStringList& Lines;
    QString Caption;
    QString FileName;
    QString DateText;
};
