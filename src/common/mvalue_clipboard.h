#pragma once
// The clipboard as typed values use it: a block in the system's own format "Tramin+SQL
// TMValue" (little-endian: type code, payload length, payload) with a plain text beside it.
// The window layer installs the system clipboard; until then a clipboard of the process
// stands in.

#include <QByteArray>
#include <QString>

#include <optional>

class TMValue;

class ValueClipboard {
public:
    virtual ~ValueClipboard() = default;
    // Clears the clipboard, then puts the block (unless empty) and the text (when given).
    virtual void Put(const QByteArray& block, const std::optional<QString>& text) = 0;
    // The block in the own format, when the clipboard holds one.
    virtual std::optional<QByteArray> Block() const = 0;
    virtual std::optional<QString> Text() const = 0;
    // Any other format by its MIME name (a button's picture as "image/bmp"): putting one
    // clears the clipboard first. A clipboard without other formats keeps none.
    virtual void PutData(const QString& format, const QByteArray& data) { (void)format, (void)data; }
    virtual std::optional<QByteArray> Data(const QString& format) const
    {
        (void)format;
        return std::nullopt;
    }
};

ValueClipboard& GetValueClipboard();
// Installs the clipboard (not owned) and returns the one it replaces; nullptr restores the
// clipboard of the process.
ValueClipboard* SetValueClipboard(ValueClipboard* clipboard);

// The MIME type that carries the block: Qt's name of the Windows clipboard format
// "Tramin+SQL TMValue".
QString TMValueClipboardFormat();

// The block of a value; empty for a type that is not exchanged.
QByteArray MValueClipboardBlock(const TMValue& value);
