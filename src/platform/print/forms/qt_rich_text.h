#pragma once
// Rich text over Qt: the layout of the installed fonts (QTextLayout, lines broken at the
// printer's own resolution, so preview and print break alike), the painting of a rich-text
// fragment of a display list, stored colour numbers as QColor, and the notebook's document
// read from and written to the rich-text model.

#include "platform/print/display_list.h"
#include "platform/print/rich_text_layout.h"

#include <QColor>

class QPainter;
class QTextDocument;

QColor ColorOfStored(quint32 stored);
quint32 StoredOfColor(const QColor& color);

class TQtRichTextLayout final : public TRichTextLayout {
public:
    // Paints a fragment in the points of the painter's coordinates: the lines are broken at
    // the fragment's resolution and scaled to whatever surface the painter draws on.
    static void PaintFragment(QPainter& painter, const TDisplayItem& fragment);

protected:
    TRichLayoutResult Measure(const TRichText& text, int from, double width, double height, double dpi) override;
};

// The document of the text (formats, alignment, indents and bullets; protection kept as a
// property of the characters) and the text of a document.
void RichTextToDocument(const TRichText& text, QTextDocument& document);
TRichText RichTextOfDocument(const QTextDocument& document);
// The character property that marks protected text in such a document.
int RichProtectedProperty();
