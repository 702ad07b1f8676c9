// Reading the values of .xls workbooks (FreeXL) and choosing the reader by a file's
// signature. FreeXL keeps a whole grid of each sheet in memory as its dimensions say, so the
// dimensions are taken from a first pass over the book's metadata and checked before the
// values are loaded.

#include "platform/base/exception.h"
#include "platform/sheet/sheet_messages.h"
#include "platform/sheet/workbook_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cstdio>
#include <cstring>

namespace {

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

class TXlsHandle {
public:
    ~TXlsHandle()
    {
        if (h) freexl_close(h);
    }
    const void* h = nullptr;
};

[[noreturn]] void XlsFailed(const QString& fileName, int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName), QStringLiteral("файла нет")));
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        throw Exception(SheetMessage(SheetText::NotWorkbook, Native(fileName)));
    case FREEXL_INSUFFICIENT_MEMORY:
        throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName), SheetMessage(SheetText::ReasonXls, QString::number(code))));
    default:
        throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), SheetMessage(SheetText::ReasonXls, QString::number(code))));
    }
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a day number; false when it is none.
bool XlsDate(const char* text, TDateTime& value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    TDateTime date(0), time(0);
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
        if (!TryEncodeDate(y, mo, d, date)) return false;
        if (!TryEncodeTime(h, mi, s, 0, time)) return false;
    } else if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3) {
        if (!TryEncodeTime(h, mi, s, 0, time)) return false;
    } else {
        return false;
    }
    value = TDateTime(date.Val + time.Val);
    return true;
}

}  // namespace

std::unique_ptr<TWorkbook> ReadXls(const QString& fileName, const TSheetReadLimits& limits)
{
    const QFileInfo info(fileName);
    if (!info.exists()) XlsFailed(fileName, FREEXL_FILE_NOT_FOUND);
    if (info.size() > limits.MaxPartBytes)
        throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                     SheetMessage(SheetText::ReasonFileTooLarge, QString::number(limits.MaxPartBytes))));
    const QByteArray path = QFile::encodeName(fileName);

    // The grid sizes, from the metadata alone.
    {
        TXlsHandle meta;
        if (const int rc = freexl_open_info(path.constData(), &meta.h); rc != FREEXL_OK) XlsFailed(fileName, rc);
        unsigned int password = 0;
        if (freexl_get_info(meta.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
            throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), SheetMessage(SheetText::ReasonEncrypted)));
        unsigned int count = 0;
        if (const int rc = freexl_get_info(meta.h, FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK) XlsFailed(fileName, rc);
        if (count > unsigned(limits.MaxEntries))
            throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                         SheetMessage(SheetText::ReasonSheets, QString::number(limits.MaxEntries))));
        qint64 cells = 0;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(meta.h, static_cast<unsigned short>(i), &name);
            const QString sheet = QString::fromUtf8(name ? name : "");
            if (const int rc = freexl_select_active_worksheet(meta.h, static_cast<unsigned short>(i)); rc != FREEXL_OK) XlsFailed(fileName, rc);
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (const int rc = freexl_worksheet_dimensions(meta.h, &rows, &columns); rc != FREEXL_OK) XlsFailed(fileName, rc);
            if (rows > unsigned(limits.MaxRows))
                throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                             SheetMessage(SheetText::ReasonRows, sheet, QString::number(limits.MaxRows))));
            if (columns > limits.MaxColumns)
                throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                             SheetMessage(SheetText::ReasonColumns, sheet, QString::number(limits.MaxColumns))));
            cells += qint64(rows) * columns;
            if (cells > limits.MaxCells)
                throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                             SheetMessage(SheetText::ReasonCells, QString::number(limits.MaxCells))));
        }
    }

    TXlsHandle xls;
    if (const int rc = freexl_open(path.constData(), &xls.h); rc != FREEXL_OK) XlsFailed(fileName, rc);
    unsigned int count = 0;
    if (const int rc = freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK) XlsFailed(fileName, rc);
    auto book = std::make_unique<TWorkbook>();
    book->SetStylesKnown(false);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (const int rc = freexl_get_worksheet_name(xls.h, static_cast<unsigned short>(i), &name); rc != FREEXL_OK) XlsFailed(fileName, rc);
        QString sheetName = QString::fromUtf8(name ? name : "");
        TWorksheet* sheet = nullptr;
        try {
            sheet = &book->AddSheet(sheetName);
        } catch (const Exception& e) {
            throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), e.Message()));
        }
        if (const int rc = freexl_select_active_worksheet(xls.h, static_cast<unsigned short>(i)); rc != FREEXL_OK) XlsFailed(fileName, rc);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (const int rc = freexl_worksheet_dimensions(xls.h, &rows, &columns); rc != FREEXL_OK) XlsFailed(fileName, rc);
        if (rows > unsigned(limits.MaxRows) || columns > limits.MaxColumns)
            throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                         SheetMessage(SheetText::ReasonRows, sheetName, QString::number(limits.MaxRows))));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.h, r, c, &v) != FREEXL_OK) continue;
                const int row = int(r) + 1;
                const int column = int(c) + 1;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    sheet->SetNumber(row, column, double(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet->SetNumber(row, column, v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (v.value.text_value) sheet->SetText(row, column, QString::fromUtf8(v.value.text_value));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    TDateTime d;
                    if (v.value.text_value && XlsDate(v.value.text_value, d)) sheet->SetDate(row, column, d);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    if (book->SheetCount() == 0)
        throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), SheetMessage(SheetText::ReasonNoSheets)));
    return book;
}

std::unique_ptr<TWorkbook> ReadWorkbook(const QString& fileName, const TSheetReadLimits& limits)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName),
                                     f.exists() ? QStringLiteral("нет доступа") : QStringLiteral("файла нет")));
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK")) return ReadXlsx(fileName, limits);
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return ReadXls(fileName, limits);
    throw Exception(SheetMessage(SheetText::NotWorkbook, Native(fileName)));
}
