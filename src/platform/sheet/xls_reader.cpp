// Reading .xls workbooks (FreeXL, and the office program for what FreeXL cannot read) and
// choosing the reader by a file's signature.

#include "platform/base/exception.h"
#include "platform/office/office_convert.h"
#include "platform/sheet/sheet_messages.h"
#include "platform/sheet/workbook_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <freexl.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <string>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// Closes a FreeXL handle when its scope ends; h stays null until an open fills it, and a null
// handle is not closed.
class TXlsHandle {
public:
    ~TXlsHandle()
    {
        if (h) freexl_close(h);
    }
    const void* h = nullptr;
};

// FreeXL's error codes said in Russian.
QString XlsReason(int code)
{
    static const struct {
        int Code;
        const char16_t* Text;
    } reasons[] = {
        {FREEXL_INSUFFICIENT_MEMORY, u"не хватает памяти"},
        {FREEXL_INVALID_CFBF_HEADER, u"неверный заголовок составного файла"},
        {FREEXL_CFBF_READ_ERROR, u"файл обрывается раньше конца"},
        {FREEXL_CFBF_SEEK_ERROR, u"файл обрывается раньше конца"},
        {FREEXL_CFBF_INVALID_SIGNATURE, u"неверная подпись составного файла"},
        {FREEXL_CFBF_INVALID_SECTOR_SIZE, u"неверный размер сектора составного файла"},
        {FREEXL_CFBF_EMPTY_FAT_CHAIN, u"пустая цепочка секторов составного файла"},
        {FREEXL_CFBF_ILLEGAL_FAT_ENTRY, u"неверная ссылка на сектор составного файла"},
        {FREEXL_BIFF_INVALID_BOF, u"неверное начало листа"},
        {FREEXL_BIFF_INVALID_SST, u"неверная таблица строк"},
        {FREEXL_BIFF_ILLEGAL_SST_INDEX, u"ссылка вне таблицы строк"},
        {FREEXL_BIFF_WORKBOOK_NOT_FOUND, u"в файле нет книги"},
        {FREEXL_BIFF_ILLEGAL_SHEET_INDEX, u"ссылка на несуществующий лист"},
        {FREEXL_INVALID_CHARACTER, u"текст с недопустимыми символами"},
        {FREEXL_UNSUPPORTED_CHARSET, u"кодировка текста не поддерживается"},
        {FREEXL_ILLEGAL_CELL_ROW_COL, u"ячейка вне листа"},
        {FREEXL_ILLEGAL_RK_VALUE, u"неверное число"},
        {FREEXL_INVALID_MINI_STREAM, u"неверный малый поток составного файла"},
        {FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY, u"неверная ссылка малого потока составного файла"},
        {FREEXL_CRAFTED_FILE, u"файл намеренно искажен"},
    };
    // A plain search by code. A code without an entry falls through to a message that carries its
    // bare number, so a new FreeXL code still gives a readable failure.
    for (const auto& r : reasons)
        if (r.Code == code) return QString::fromUtf16(r.Text);
    return SheetMessage(SheetText::ReasonXls, QString::number(code));
}

// Sorts a FreeXL code into one of four messages: missing file, not a workbook, too large, or
// damaged with the reason from XlsReason. It leaves only by throwing, so the parent's switch over
// failures can call it as its default branch without a break.
[[noreturn]] void XlsFailed(const QString& fileName, int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName), QStringLiteral("файла нет")));
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        throw Exception(SheetMessage(SheetText::NotWorkbook, Native(fileName)));
    case FREEXL_INSUFFICIENT_MEMORY:
        throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName), XlsReason(code)));
    default:
        throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), XlsReason(code)));
    }
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a day number; false when it is none.
bool XlsDate(const char* text, TDateTime& value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    TDateTime date(0), time(0);
    // The count of fields read tells the forms apart. "2024-03-05" fills three and leaves the time
    // at 0:00:00, "2024-03-05 12:30:00" fills six, and "12:30:00" stops at its first colon with
    // one field, so it goes on to the second pattern.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
        if (!TryEncodeDate(y, mo, d, date)) return false;
        if (!TryEncodeTime(h, mi, s, 0, time)) return false;
    } else if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3) {
        if (!TryEncodeTime(h, mi, s, 0, time)) return false;
    } else {
        return false;
    }
    // FreeXL counts the days before 01.03.1900 without the file's leap day of 1900: a day late.
    if (date.Val > 1 && date.Val < 61) date.Val -= 1;
    // The day is the whole part and the time its fraction: a time alone such as "12:00:00" comes
    // out as 0.5.
    value = TDateTime(date.Val + time.Val);
    return true;
}

}  // namespace

// FreeXL reads past its buffers on some damaged files, so it runs in a child process of its
// own: the child sends the sheets and values down a pipe as records, and a child that dies
// leaves only a damaged book behind. The child touches nothing of Qt.
namespace {

// The first byte of each record. S is followed by a name; N, T and D by row, column and the value
// (a double for N, a string for T and D); X by a failure kind, a FreeXL code and a sheet name; E
// by nothing. TRecordIn must read the fields in this very order, since a record carries no total
// length.
enum : char { RecSheet = 'S', RecNumber = 'N', RecText = 'T', RecDate = 'D', RecFail = 'X', RecEnd = 'E' };
// Why the child gave up. FailCode passes on a FreeXL error code; the others are the child's own
// refusals and send 0 as the code. FailRows and FailColumns also send the sheet's name.
enum : quint32 { FailCode, FailEncrypted, FailSheets, FailRows, FailColumns, FailCells };

// Gathers records in memory and writes them to the pipe in large pieces. Numbers go out in the
// machine's own byte order, which is enough because both ends are the same program. The text "AB"
// in a cell takes 1 + 4 + 4 + 4 + 2 = 15 bytes: kind, row, column, length, characters.
class TRecordOut {
public:
    explicit TRecordOut(int fd) : fd_(fd) {}
    ~TRecordOut() { Flush(); }
    void Byte(char c) { buf_.push_back(c); }
    void U32(quint32 v) { Put(&v, sizeof v); }
    void F64(double v) { Put(&v, sizeof v); }
    void Str(const char* s)
    {
        // A null pointer is sent as an empty string, so a sheet name FreeXL did not give still
        // makes a whole record.
        const size_t n = s ? std::strlen(s) : 0;
        U32(quint32(n));
        Put(s, n);
    }
    void Put(const void* p, size_t n)
    {
        buf_.append(static_cast<const char*>(p), n);
        // The buffer may pass 65536 by the size of the last piece, since it is tested after the
        // append; a long string is not split here.
        if (buf_.size() >= 65536) Flush();
    }
    void Flush()
    {
        const char* p = buf_.data();
        size_t left = buf_.size();
        while (left > 0) {
            // A pipe may take fewer bytes than offered, so the loop goes on from where the write
            // stopped. A write that fails outright ends the child with code 3, which the parent
            // sees as a broken child and not as a short workbook.
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(3);
            p += n;
            left -= size_t(n);
        }
        buf_.clear();
    }

private:
    int fd_;
    std::string buf_;
};

// Ends the child after one X record, and the callers rely on its not returning. Sheets and values
// already sent do no harm: the parent throws on X and drops the book it was building. The exit
// code is 0 because the failure is told by the record.
void ChildFail(TRecordOut& out, quint32 kind, int code, const char* sheet = nullptr)
{
    out.Byte(RecFail);
    out.U32(kind);
    out.U32(quint32(code));
    out.Str(sheet);
    // _exit runs no destructors, so the one of TRecordOut would not send what is still buffered.
    out.Flush();
    ::_exit(0);
}

// A fault of the parser ends the child alone, and the parent tells it as a damaged file. What
// the parent set up for faults of its own is not the child's: a sanitizer's or a fuzzer's
// handlers would write the input as the parent's crash (libFuzzer leaves a crash file).
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));
void LeaveFaultsToTheParent()
{
    // A forked child inherits the parent's signal handlers. With the default action a fault kills
    // the child by signal, and the parent finds that WIFEXITED is false.
    for (const int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP}) ::signal(sig, SIG_DFL);
    // The symbol is weak: without a sanitizer linked in, its address is null and the call is
    // skipped.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
}

// Reads the workbook in two passes: the first measures the sheets and applies the limits, the
// second loads the cells and sends them sheet by sheet. Every way out is an _exit, so control does
// not come back into the parent's code copied by the fork.
[[noreturn]] void ChildRead(const char* path, const TSheetReadLimits& limits, int fd)
{
    LeaveFaultsToTheParent();
    TRecordOut out(fd);
    // The grid sizes first, from the metadata alone: FreeXL keeps each sheet's whole grid.
    {
        // The block closes this handle before the file is opened in full, so the two are not held
        // at once.
        TXlsHandle meta;
        if (const int rc = freexl_open_info(path, &meta.h); rc != FREEXL_OK) ChildFail(out, FailCode, rc);
        unsigned int password = 0;
        if (freexl_get_info(meta.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
            ChildFail(out, FailEncrypted, 0);
        unsigned int count = 0;
        if (const int rc = freexl_get_info(meta.h, FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK) ChildFail(out, FailCode, rc);
        if (count > unsigned(limits.MaxEntries)) ChildFail(out, FailSheets, 0);
        qint64 cells = 0;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            // The name serves only the messages about rows and columns here; if FreeXL gives none
            // it stays null and is sent as empty.
            freexl_get_worksheet_name(meta.h, static_cast<unsigned short>(i), &name);
            // FreeXL gives dimensions and cells for its active worksheet, so a sheet has to be
            // selected before either is asked for.
            if (const int rc = freexl_select_active_worksheet(meta.h, static_cast<unsigned short>(i)); rc != FREEXL_OK)
                ChildFail(out, FailCode, rc);
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (const int rc = freexl_worksheet_dimensions(meta.h, &rows, &columns); rc != FREEXL_OK) ChildFail(out, FailCode, rc);
            if (rows > unsigned(limits.MaxRows)) ChildFail(out, FailRows, 0, name);
            if (columns > limits.MaxColumns) ChildFail(out, FailColumns, 0, name);
            // Counts the whole grid, empty cells included, summed over the sheets in 64 bits. With
            // the default limit of 20000000, one sheet of 65536 by 256 makes 16777216 and passes;
            // a second one brings the sum to 33554432 and is refused.
            cells += qint64(rows) * columns;
            if (cells > limits.MaxCells) ChildFail(out, FailCells, 0);
        }
    }
    TXlsHandle xls;
    if (const int rc = freexl_open(path, &xls.h); rc != FREEXL_OK) ChildFail(out, FailCode, rc);
    unsigned int count = 0;
    if (const int rc = freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK) ChildFail(out, FailCode, rc);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (const int rc = freexl_get_worksheet_name(xls.h, static_cast<unsigned short>(i), &name); rc != FREEXL_OK)
            ChildFail(out, FailCode, rc);
        // The S record goes before the sheet's cells: the parent puts each value into the sheet
        // named last and calls a value without a sheet broken.
        out.Byte(RecSheet);
        out.Str(name);
        if (const int rc = freexl_select_active_worksheet(xls.h, static_cast<unsigned short>(i)); rc != FREEXL_OK)
            ChildFail(out, FailCode, rc);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (const int rc = freexl_worksheet_dimensions(xls.h, &rows, &columns); rc != FREEXL_OK) ChildFail(out, FailCode, rc);
        // The dimensions now come from another parse of the file, so they are held to the limits
        // again before they drive the loops.
        if (rows > unsigned(limits.MaxRows)) ChildFail(out, FailRows, 0, name);
        if (columns > limits.MaxColumns) ChildFail(out, FailColumns, 0, name);
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell that cannot be read is passed over and the rest of the sheet still comes.
                if (freexl_get_cell_value(xls.h, r, c, &v) != FREEXL_OK) continue;
                const auto at = [&](char kind) {
                    out.Byte(kind);
                    // FreeXL counts rows and columns from 0, the worksheet from 1: the cell at 0,
                    // 0 is sent as 1, 1.
                    out.U32(r + 1);
                    out.U32(c + 1u);
                };
                switch (v.type) {
                case FREEXL_CELL_INT:
                    at(RecNumber);
                    out.F64(double(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    at(RecNumber);
                    out.F64(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (!v.value.text_value) break;
                    at(RecText);
                    out.Str(v.value.text_value);
                    break;
                // FreeXL hands dates and times over as text. The child sends that text as it is,
                // and XlsDate turns it into a day number in the parent.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (!v.value.text_value) break;
                    at(RecDate);
                    out.Str(v.value.text_value);
                    break;
                default:
                    break;
                }
            }
    }
    // Tells a finished book from a stream cut short: without E the parent refuses what it has
    // received.
    out.Byte(RecEnd);
    out.Flush();
    ::_exit(0);
}

// The parent's side of the pipe: whole records out of the bytes as they come.
class TRecordIn {
public:
    TRecordIn(const QString& fileName, int fd) : fileName_(fileName), fd_(fd) {}

    // False at the end of the stream.
    bool Next(char& kind)
    {
        // The stream may end without an error only here, between records. An end inside a record's
        // fields goes to Broken through Take or Str.
        if (!Need(1)) return false;
        kind = buf_[pos_++];
        return true;
    }
    quint32 U32()
    {
        quint32 v;
        Take(&v, sizeof v);
        return v;
    }
    double F64()
    {
        double v;
        Take(&v, sizeof v);
        return v;
    }
    QString Str()
    {
        const quint32 n = U32();
        // No text of a BIFF file is longer (32,767 characters of up to 3 bytes each).
        if (n > (1u << 20)) Broken();
        if (!Need(n)) Broken();
        const QString s = QString::fromUtf8(buf_.constData() + pos_, qsizetype(n));
        pos_ += n;
        return s;
    }
    [[noreturn]] void Broken()
    {
        throw Exception(SheetMessage(SheetText::Damaged, Native(fileName_), SheetMessage(SheetText::ReasonXlsParser)));
    }

private:
    void Take(void* p, size_t n)
    {
        if (!Need(n)) Broken();
        std::memcpy(p, buf_.constData() + pos_, n);
        pos_ += n;
    }
    // Makes sure n unread bytes stand at pos_, reading from the pipe until they do. False means
    // the end of the stream or a read error. pos_ moves only over bytes already asked for here, so
    // it does not pass the buffer's size and the unsigned subtraction cannot wrap.
    bool Need(size_t n)
    {
        while (size_t(buf_.size()) - pos_ < n) {
            if (pos_ > 0) {
                // Bytes already used are dropped before more are read, so the buffer holds about
                // one record and one chunk, not the whole stream. This moves the data, so pointers
                // into the buffer do not outlast a call.
                buf_.remove(0, qsizetype(pos_));
                pos_ = 0;
            }
            char chunk[65536];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            buf_.append(chunk, qsizetype(got));
        }
        return true;
    }

    QString fileName_;
    int fd_;
    QByteArray buf_;
    size_t pos_ = 0;
};

// The child, ended and reaped whatever way the parent leaves.
class TChild {
public:
    ~TChild()
    {
        if (readFd >= 0) ::close(readFd);
        // The test matters: kill with a pid of -1, as after a failed fork, would signal every
        // process the user may reach. A child already reaped is not signalled either, as its
        // number may belong to another process by then.
        if (pid > 0) {
            if (!reaped) ::kill(pid, SIGKILL);
            Wait();
        }
    }
    // Reaps the child once and keeps its status; later calls, the destructor's among them, return
    // the kept one.
    int Wait()
    {
        if (pid <= 0 || reaped) return status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
        return status;
    }
    pid_t pid = -1;
    int readFd = -1;
    int status = -1;
    bool reaped = false;
};

}  // namespace

namespace {

// The sheet names and literal values, as FreeXL reads them: it reads past formulas, keeps
// only the date of a date and time under a date format, and no styles.
std::unique_ptr<TWorkbook> ReadXlsValues(const QString& fileName, const TSheetReadLimits& limits)
{
    const QFileInfo info(fileName);
    if (!info.exists()) XlsFailed(fileName, FREEXL_FILE_NOT_FOUND);
    if (info.size() > limits.MaxPartBytes)
        throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName),
                                     SheetMessage(SheetText::ReasonFileTooLarge, QString::number(limits.MaxPartBytes))));
    // Encoded before the fork, because the child is to use nothing of Qt and needs only the plain
    // bytes of the path.
    const QByteArray path = QFile::encodeName(fileName);

    int fds[2];
    if (::pipe(fds) != 0)
        throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName), SheetMessage(SheetText::ReasonXlsParser)));
    TChild child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(fds[0]);
        ChildRead(path.constData(), limits, fds[1]);
    }
    ::close(fds[1]);
    // The parent has given up its writing end by now. Were it still open, a read would wait for
    // ever after the child's death instead of meeting the end of the stream. The descriptor goes
    // to TChild first, so a failed fork closes it too.
    child.readFd = fds[0];
    if (child.pid < 0) throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName), SheetMessage(SheetText::ReasonXlsParser)));

    auto book = std::make_unique<TWorkbook>();
    book->SetStylesKnown(false);
    TRecordIn in(fileName, child.readFd);
    TWorksheet* sheet = nullptr;
    bool ended = false;
    char kind = 0;
    while (!ended && in.Next(kind)) {
        switch (kind) {
        case RecSheet:
            try {
                // A name the workbook does not accept, such as one used twice, is told as damage
                // to this file with the workbook's own message as the reason.
                sheet = &book->AddSheet(in.Str());
            } catch (const Exception& e) {
                throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), e.Message()));
            }
            break;
        case RecNumber:
        case RecText:
        case RecDate: {
            const quint32 row = in.U32();
            const quint32 column = in.U32();
            // The limits are applied again on this side, since a parser gone astray in the child
            // could send any numbers. The check also comes before the casts to int.
            if (!sheet || row < 1 || row > quint32(SheetMaxRows) || column < 1 || column > quint32(SheetMaxColumns)) in.Broken();
            if (kind == RecNumber) {
                const double v = in.F64();
                // The value is taken out of the stream whether or not it is stored, or the next
                // record would be read from the wrong place. A number that is not finite leaves
                // its cell unwritten; so does a date below that XlsDate cannot read.
                if (std::isfinite(v)) sheet->SetNumber(int(row), int(column), v);
            } else if (kind == RecText) {
                sheet->SetText(int(row), int(column), in.Str());
            } else {
                TDateTime d;
                if (XlsDate(in.Str().toLatin1().constData(), d)) sheet->SetDate(int(row), int(column), d);
            }
            break;
        }
        case RecFail: {
            const quint32 fail = in.U32();
            const int code = int(in.U32());
            const QString name = in.Str();
            QString reason;
            switch (fail) {
            case FailEncrypted:
                throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), SheetMessage(SheetText::ReasonEncrypted)));
            case FailSheets: reason = SheetMessage(SheetText::ReasonSheets, QString::number(limits.MaxEntries)); break;
            case FailRows: reason = SheetMessage(SheetText::ReasonRows, name, QString::number(limits.MaxRows)); break;
            case FailColumns: reason = SheetMessage(SheetText::ReasonColumns, name, QString::number(limits.MaxColumns)); break;
            case FailCells: reason = SheetMessage(SheetText::ReasonCells, QString::number(limits.MaxCells)); break;
            // FailCode and any unknown kind come here; XlsFailed throws, so the line after the
            // switch is reached only with a reason set.
            default: XlsFailed(fileName, code);
            }
            throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName), reason));
        }
        case RecEnd:
            ended = true;
            break;
        default:
            in.Broken();
        }
    }
    // After E the child has nothing more to write, so waiting cannot block on a full pipe. A book
    // is accepted only with both signs: the E record and a normal exit with code 0.
    const int status = child.Wait();
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) in.Broken();
    if (book->SheetCount() == 0)
        throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), SheetMessage(SheetText::ReasonNoSheets)));
    return book;
}

}  // namespace

// Two readings of one file: the values are the check and the fallback, the converted book the
// better result. An exception from the first reading passes to the caller; one from the conversion
// does not.
std::unique_ptr<TWorkbook> ReadXls(const QString& fileName, const TSheetReadLimits& limits)
{
    // FreeXL first: what it refuses (damage, a password, the limits) is refused whatever
    // else could read the file.
    std::unique_ptr<TWorkbook> values = ReadXlsValues(fileName, limits);
    // The office program reads the whole of it: formulas with their results, times, styles.
    const TOfficeConverter office = limits.OfficeProgram ? TOfficeConverter() : TOfficeConverter(QString());
    if (office.Available()) {
        // The directory and the converted file go when this block is left; by then ReadXlsx has
        // read the book whole.
        QTemporaryDir work;
        const QString converted = work.filePath(QStringLiteral("book.xlsx"));
        try {
            office.ToXlsx(fileName, converted);
            std::unique_ptr<TWorkbook> whole = ReadXlsx(converted, limits);
            // A different number of sheets means the conversion did not bring over the same book,
            // so the values are returned instead.
            if (whole->SheetCount() == values->SheetCount()) return whole;
        } catch (const Exception&) {
            // The values read so far stand, with what they lack said below.
        }
    }
    // Reached only when the values are the result; a book read whole is returned above without
    // these notes.
    for (const char16_t* what : {SheetText::UnkeptXlsFormulas, SheetText::UnkeptXlsTimes, SheetText::UnkeptXlsStyles})
        values->AddUnkept(SheetMessage(what));
    return values;
}

std::unique_ptr<TWorkbook> ReadWorkbook(const QString& fileName, const TSheetReadLimits& limits)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName),
                                     f.exists() ? QStringLiteral("нет доступа") : QStringLiteral("файла нет")));
    // A file shorter than 8 bytes gives a shorter head, which then fails the comparison with the
    // full signature and is refused as no workbook.
    const QByteArray head = f.read(8);
    f.close();
    // "PK" opens a ZIP archive, which an .xlsx is; whether there is a workbook inside is for
    // ReadXlsx to find out.
    if (head.startsWith("PK")) return ReadXlsx(fileName, limits);
    // The eight bytes that open a compound file, the container of .xls. Other documents use it
    // too, so ReadXls may still refuse the file.
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return ReadXls(fileName, limits);
    throw Exception(SheetMessage(SheetText::NotWorkbook, Native(fileName)));
}
