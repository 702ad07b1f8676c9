// The RTF reader of rich text: any input is read or refused as damaged, never a crash or an
// endless loop; a text it reads is written as RTF that reads back to the same text, and that
// RTF is written again unchanged.

#include "fuzz_support.h"
#include "platform/print/rtf_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TRichText text;
    if (!ReadRtf(bytes, text)) return 0;
    const QByteArray written = WriteRtf(text);
    TRichText again;
    if (!ReadRtf(written, again)) FuzzFault(QStringLiteral("the written RTF is refused:\n") + QString::fromLatin1(written));
    text.Normalize();
    if (!(again == text)) FuzzFault(QStringLiteral("the written RTF reads as another text:\n") + QString::fromLatin1(written));
    if (WriteRtf(again) != written) FuzzFault(QStringLiteral("the text is written otherwise the second time:\n") + QString::fromLatin1(written));
    return 0;
}
