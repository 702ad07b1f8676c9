/*
 * Puts typed values on the system clipboard and reads them back, with an empty optional when the
 * clipboard lacks the format asked for.
 */
#include "common/forms/qt_value_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void QtValueClipboard::Put(const QByteArray& block, const std::optional<QString>& text)
{
    auto* data = new QMimeData;
    // Block and text travel in one QMimeData, because setMimeData() replaces the whole clipboard
    // content and a second call would drop the first part. The clipboard takes ownership of the
    // object. An empty block is left out, so Block() then finds none.
    if (!block.isEmpty()) data->setData(TMValueClipboardFormat(), block);
    if (text) data->setText(*text);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<QByteArray> QtValueClipboard::Block() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString format = TMValueClipboardFormat();
    if (!data || !data->hasFormat(format)) return std::nullopt;
    return data->data(format);
}

std::optional<QString> QtValueClipboard::Text() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

void QtValueClipboard::PutData(const QString& format, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<QByteArray> QtValueClipboard::Data(const QString& format) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(format)) return std::nullopt;
    return data->data(format);
}
