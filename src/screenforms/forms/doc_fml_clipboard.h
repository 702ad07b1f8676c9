#pragma once
// The clipboard transfer of one document formula under the format "Tramin+SQL DocFml": the
// item's byte form, read back by the bounded parser (TPrtItem::PasteFromClipboard).

#include <QString>

class TPrtItem;

// The name of the format; the same on every call.
QString RegisterDocFmlFormat();
bool DocFmlOnClipboard();
// Puts the item on the clipboard in place of what it held; false when there was nothing to put.
bool CopyDocFmlToClipboard(const TPrtItem& item);
