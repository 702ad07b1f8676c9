/*
 * Copies one formula item to the system clipboard as bytes under its own MIME format, and reads it
 * back from there.
 */
#include "screenforms/forms/doc_fml_clipboard.h"

#include "screenforms/doc_formula_texts.h"
#include "screenforms/doc_formulas.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

QString RegisterDocFmlFormat() { return QString::fromUtf16(DocFmlText::ClipboardFormat); }

bool DocFmlOnClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(RegisterDocFmlFormat());
}

bool CopyDocFmlToClipboard(const TPrtItem& item)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // Checked before the clipboard is touched, so a failed or empty save keeps its former content.
    if (!item.SaveToStream(stream) || stream.data().isEmpty()) return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(RegisterDocFmlFormat(), stream.data());
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool TPrtItem::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(RegisterDocFmlFormat())) return false;
    // Another process's block: the parser keeps within it and refuses what does not parse.
    QBuffer stream;
    // QBuffer ignores setData while open, so the bytes go in first.
    stream.setData(data->data(RegisterDocFmlFormat()));
    stream.open(QIODevice::ReadOnly);
    return LoadFromStream(stream);
}
