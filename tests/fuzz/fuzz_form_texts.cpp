// Screen-form texts (the default installation's forms/*.FRM): a text the reader takes is
// written as a text that reads to the same form, and that text is written again unchanged.

#include "fixedassets/default_forms.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = QStringLiteral("F.FRM");
    TFormText form;
    try {
        form = ParseFormText(text, file);
    } catch (const Exception&) {
        return 0;
    }
    const QString written = FormTextOf(form);
    TFormText again;
    try {
        again = ParseFormText(written, file);
    } catch (const Exception& e) {
        FuzzFault(QStringLiteral("the written text is refused: ") + e.Message() + u'\n' + written);
    }
    if (!(again == form)) FuzzFault(QStringLiteral("the written text reads as another form:\n") + written);
    if (FormTextOf(again) != written) FuzzFault(QStringLiteral("the form is written otherwise the second time:\n") + written);
    return 0;
}
