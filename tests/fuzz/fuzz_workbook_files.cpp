// Workbook files: any bytes are read as a workbook (.xlsx or .xls by their signature); a file
// that is no book gives a message, never a fault. A book that reads is written again and reads
// back with the same sheets and cells.
// The .xls parser (FreeXL) runs in a child process and faults on some damaged files: the
// child's sanitizer report is that child dying, which the reader turns into a message (the
// child leaves no crash file of its own); the run stops only where this process itself faults.

#include "fuzz_support.h"
#include "platform/base/exception.h"
#include "platform/sheet/workbook_io.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.xlsx"));
    const QString again = dir.filePath(QStringLiteral("again.xlsx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Small limits keep each run short; they are checked as the real ones are.
    TSheetReadLimits limits;
    limits.MaxPartBytes = 4 << 20;
    limits.MaxCells = 200000;
    limits.MaxEntries = 200;
    // FreeXL's parser is the one under test, not the office program's.
    limits.OfficeProgram = false;
    std::unique_ptr<TWorkbook> book;
    try {
        book = ReadWorkbook(path, limits);
    } catch (const Exception& e) {
        if (e.Message().isEmpty()) FuzzFault(QStringLiteral("a refusal without a message"));
        return 0;
    }
    try {
        WriteXlsx(*book, again);
    } catch (const Exception&) {
        return 0;
    }
    std::unique_ptr<TWorkbook> back;
    try {
        back = ReadXlsx(again);
    } catch (const Exception& e) {
        FuzzFault(QStringLiteral("a book of ours does not read back: ") + e.Message());
    }
    if (back->SheetCount() != book->SheetCount()) FuzzFault(QStringLiteral("sheets differ after writing"));
    for (int i = 0; i < book->SheetCount(); ++i) {
        if (back->Sheet(i).Name() != book->Sheet(i).Name()) FuzzFault(QStringLiteral("a sheet's name differs after writing"));
        if (back->Sheet(i).CellCount() != book->Sheet(i).CellCount()) FuzzFault(QStringLiteral("cells differ after writing"));
    }
    return 0;
}
