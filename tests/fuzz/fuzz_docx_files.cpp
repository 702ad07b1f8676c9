// .docx files: any bytes are opened as a document; a file that is no document gives a
// message, never a fault. A document that opens has its form fields filled, a row of its
// first table copied and its variables set, is saved and opens again with as many fields.

#include "fuzz_support.h"
#include "platform/base/exception.h"
#include "platform/office/docx_document.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.docx"));
    const QString again = dir.filePath(QStringLiteral("again.docx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Small limits keep each run short; they are checked as the real ones are.
    TDocxLimits limits;
    limits.MaxUnpacked = 8 << 20;
    limits.MaxEntries = 200;
    TDocxDocument d;
    try {
        d.Open(path, limits);
    } catch (const Exception& e) {
        if (e.Message().isEmpty()) FuzzFault(QStringLiteral("a refusal without a message"));
        return 0;
    }
    size_t fields = 0;
    try {
        for (TDocxFormField& f : d.FormFields()) {
            (void)f.Place();
            f.SetResult(QStringLiteral("значение\nвторая строка"));
            ++fields;
        }
        const std::vector<TDocxTable> tables = d.Tables();
        if (!tables.empty() && tables[0].RowCount() > 0) {
            const size_t inRow = d.FormFields(tables[0], 1).size();
            d.CloneRow(tables[0], 1);
            fields += inRow;
        }
        d.SetVariable(QStringLiteral("zsqlRet"), QStringLiteral("1"));
        for (int s = 1; s <= d.SectionCount(); ++s) d.SetPageSetup(s, d.PageSetup(s));
    } catch (const Exception& e) {
        // A field over paragraphs in different places is refused with its message.
        if (e.Message().isEmpty()) FuzzFault(QStringLiteral("a refusal without a message"));
        return 0;
    }
    try {
        d.SaveAs(again);
    } catch (const Exception&) {
        return 0;
    }
    TDocxDocument back;
    try {
        back.Open(again);
    } catch (const Exception& e) {
        FuzzFault(QStringLiteral("a document of ours does not open again: ") + e.Message());
    }
    if (back.FormFields().size() != fields) FuzzFault(QStringLiteral("form fields differ after saving"));
    if (back.Variable(QStringLiteral("zsqlRet")) != QStringLiteral("1")) FuzzFault(QStringLiteral("the variable is lost"));
    return 0;
}
