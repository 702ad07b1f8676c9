// Writing a workbook as .xlsx through libxlsxwriter. The library keeps whole sheets in memory
// only for merged ranges (it writes the first cell of a merge with the merge); otherwise it
// streams row by row. What it cannot write (black-and-white printing, the 1904 date system) is
// set in the written parts afterwards.

#include "platform/base/exception.h"
#include "platform/office/zip_reason.h"
#include "platform/base/xml_text.h"
#include "platform/sheet/sheet_messages.h"
#include "platform/sheet/workbook_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

namespace {

// Turns a TWorkbook into the bytes of an .xlsx file and puts them in the target's place. WriteXlsx
// opens a TBookScratch, whose path the library writes to and whose descriptor TXlsxWriter reads
// back; the bytes are then patched in memory and go out through QSaveFile. Inside the writer
// control runs from Write to WriteSheet to WriteCell, with Format caching library formats by
// style. Errors handed to Check wait until the workbook is closed, while other failures throw at
// once. Rows must reach the library in ascending order when it streams. Rows and columns count
// from 1 in the book and from 0 in the library.
[[noreturn]] void WriteFailed(const QString& fileName, const QString& reason)
{
    throw Exception(SheetMessage(SheetText::CannotWrite, QDir::toNativeSeparators(fileName), reason));
}

// The writing library's error codes said in Russian.
QString LxwReason(lxw_error e)
{
    // Indexed by the numeric value of lxw_error, so the order of the texts must follow the order
    // of the library's enum.
    static const char16_t* const reasons[] = {
        u"нет ошибки",
        u"не хватает памяти",
        u"не удалось создать файл книги",
        u"не удалось создать временный файл",
        u"не удалось прочитать временный файл",
        u"ошибка записи архива",
        u"неверный параметр архива",
        u"архив испорчен",
        u"внутренняя ошибка архива",
        u"не удалось добавить часть в архив",
        u"не удалось закрыть архив",
        u"возможность не поддерживается",
        u"пропущен пустой параметр",
        u"неверный параметр",
        u"имя листа длиннее 31 символа",
        u"недопустимый символ в имени листа",
        u"имя листа начинается или кончается апострофом",
        u"имя листа уже занято",
        u"текст длиннее 32 символов",
        u"текст длиннее 128 символов",
        u"текст длиннее 255 символов",
        u"текст длиннее 32767 символов",
        u"нет строки в таблице строк",
        u"номер листа вне книги",
        u"ссылка длиннее допустимого",
        u"слишком много ссылок на листе",
        u"неверные размеры рисунка",
    };
    // A library with another number of error codes stops the build here instead of giving texts
    // for the wrong codes. Only the count is checked, not the order.
    static_assert(std::size(reasons) == LXW_MAX_ERRNO);
    if (int(e) >= 0 && size_t(e) < std::size(reasons)) return QString::fromUtf16(reasons[e]);
    // A code outside the table is shown as its bare number.
    return QString::number(int(e));
}

// The library reads colour 0 as "not set" and has a separate constant for black, so a plain 0
// would lose the colour. The zero case matters for pattern colours: the font and border callers
// skip 0 themselves and leave the default colour.
lxw_color_t LxwColor(quint32 rgb) { return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb & 0xFFFFFF); }

uint8_t LxwHorz(quint8 code)
{
    switch (code) {
    case HAlignLeft: return LXW_ALIGN_LEFT;
    case HAlignCenter: return LXW_ALIGN_CENTER;
    case HAlignRight: return LXW_ALIGN_RIGHT;
    case HAlignFill: return LXW_ALIGN_FILL;
    case HAlignJustify: return LXW_ALIGN_JUSTIFY;
    case HAlignCenterAcross: return LXW_ALIGN_CENTER_ACROSS;
    // Any other code gives LXW_ALIGN_NONE, which Format takes as "set no alignment at all".
    default: return LXW_ALIGN_NONE;
    }
}

// A literal "_xHHHH_" would read back as the character it names: its "_" is written as the
// format's own escape of "_". The library escapes the control characters itself; U+FFFE,
// U+FFFF and a lone surrogate half, which XML cannot carry either, are escaped here.
QByteArray FileText(const QString& text)
{
    QString t = text;
    if (t.contains(QLatin1String("_x"))) {
        static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        t.replace(escape, QStringLiteral("_x005F_\\1"));
    }
    // Runs after the replacement above, whose pattern would otherwise match the escapes added here
    // and escape them again.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // Everything below the surrogates, and between them and U+FFFE, stays as it is. What
        // passes this line is a surrogate half, U+FFFE or U+FFFF.
        if (c < 0xD800 || (c > 0xDFFF && c < 0xFFFE)) continue;
        // A high half followed by a low one is a proper character beyond U+FFFF; both halves are
        // stepped over and kept.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
            ++i;
            continue;
        }
        const QString code = QStringLiteral("_x") + QString::number(uint(c), 16).toUpper() + u'_';
        t.replace(i, 1, code);
        // Steps over the inserted escape: U+FFFF becomes the seven characters "_xFFFF_", so i
        // moves on by 6 here and by 1 in the loop.
        i += code.size() - 1;
    }
    return t.toUtf8();
}

// Serves one Write call: error_ and patched_ are not reset between calls. The book is held by
// reference and must outlive the writer.
class TXlsxWriter {
public:
    // `tempName` is where the library writes the book, read back whole once it is written.
    TXlsxWriter(const TWorkbook& book, const QString& fileName, const QByteArray& tempName, QStringList* emptied)
        : book_(book), fileName_(fileName), tempName_(tempName), emptied_(emptied)
    {
    }
    ~TXlsxWriter()
    {
        // Reached with a live workbook only when an exception left Write early. Closing is what
        // frees the library's memory; its result is dropped, as the exception already carries the
        // reason.
        if (wb_) workbook_close(wb_);
    }

    // The whole book's bytes, read from `written` (the library's file) and patched.
    QByteArray Write(int written)
    {
        // The memory mode is an option of the whole workbook, so one merged range on any sheet
        // turns streaming off for all of them.
        bool merges = false;
        for (int i = 0; i < book_.SheetCount(); ++i) merges = merges || !book_.Sheet(i).MergedRanges().empty();
        lxw_workbook_options options{};
        options.constant_memory = merges ? LXW_FALSE : LXW_TRUE;
        wb_ = workbook_new_opt(tempName_.constData(), &options);
        // The library gives no error code with a null workbook, so the "cannot create the file"
        // reason stands in for it.
        if (!wb_) WriteFailed(fileName_, SheetMessage(SheetText::ReasonLibrary, LxwReason(LXW_ERROR_CREATING_XLSX_FILE)));
        // The first format is the book's own (xf 0): it carries the default font.
        lxw_format* standard = STAILQ_FIRST(wb_->formats);
        const QByteArray face = book_.DefaultFont().Name.toUtf8();
        format_set_font_name(standard, face.constData());
        format_set_font_size(standard, book_.DefaultFont().Size);
        // Sized once, before any cell is written: Format holds a reference into these vectors
        // while it fills a slot, so they must not grow later.
        formats_.assign(size_t(book_.StyleCount()), nullptr);
        dateFormats_.assign(size_t(book_.StyleCount()), nullptr);

        for (int i = 0; i < book_.SheetCount(); ++i) WriteSheet(book_.Sheet(i));
        // Closing comes before either error is looked at, because it writes the file and frees the
        // workbook even when it fails. wb_ is cleared at once so that the destructor doesn't close
        // it a second time. An error from closing is reported ahead of one kept by Check.
        const lxw_error closed = workbook_close(wb_);
        wb_ = nullptr;
        if (closed != LXW_NO_ERROR) Fail(closed);
        if (error_ != LXW_NO_ERROR) Fail(error_);
        // The file is complete only after workbook_close, so it can't be read any earlier.
        QByteArray bytes = ReadWhole(written);
        PatchParts(bytes);
        return bytes;
    }

private:
    void Check(lxw_error e)
    {
        // Keeps the first error and lets writing go on. Write throws it after closing, so a single
        // refused cell fails the whole book.
        if (e != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = e;
    }
    [[noreturn]] void Fail(lxw_error e)
    {
        WriteFailed(fileName_, SheetMessage(SheetText::ReasonLibrary, LxwReason(e)));
    }

    lxw_format* Format(int index, bool date)
    {
        // A style can have two library formats, one for plain cells and one for dates. If style 3
        // has the number format "0.00", a number under it keeps "0.00" while a date under it gets
        // "dd.mm.yyyy"; one shared slot would give both cells whichever came first.
        auto& slot = date ? dateFormats_[size_t(index)] : formats_[size_t(index)];
        if (slot) return slot;
        const TCellStyle& s = book_.Style(index);
        // A null format makes the library use its first one, whose font Write has set. Date cells
        // of style 0 go on, since they need a number format of their own.
        if (index == 0 && !date) return nullptr;  // the book's standard format
        lxw_format* f = workbook_add_format(wb_);
        QString numberFormat = s.NumberFormat;
        // "General" is what a cell has with no number format set, so it is cleared and nothing is
        // passed to the library.
        if (numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) numberFormat.clear();
        if (date && !IsDateFormat(numberFormat)) numberFormat = QStringLiteral("dd.mm.yyyy");
        if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
        const TSheetFont& font = s.Font;
        const QByteArray name = (font.Name.isEmpty() ? book_.DefaultFont().Name : font.Name).toUtf8();
        format_set_font_name(f, name.constData());
        // Without a font name the size comes from the default font too, even if the style gives
        // one. Bold, italic and the other marks below still apply.
        format_set_font_size(f, font.Name.isEmpty() || font.Size <= 0 ? book_.DefaultFont().Size : font.Size);
        if (font.Bold) format_set_bold(f);
        if (font.Italic) format_set_italic(f);
        if (font.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (font.StrikeOut) format_set_font_strikeout(f);
        if (font.Color != 0) format_set_font_color(f, LxwColor(font.Color));
        if (const uint8_t h = LxwHorz(s.HorzAlign); h != LXW_ALIGN_NONE) format_set_align(f, h);
        if (s.VertAlign == VAlignTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else if (s.VertAlign == VAlignCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (s.WordWrap) format_set_text_wrap(f);
        // Degrees from -90 to 90; any other value is ignored and the text stays level.
        if (s.Rotation != 0 && s.Rotation >= -90 && s.Rotation <= 90) format_set_rotation(f, s.Rotation);
        // 1 to 18 are the file format's fill patterns. 0 or a higher number leaves the cell
        // unfilled, and its colours are not passed on.
        if (s.Pattern > 0 && s.Pattern <= 18) {
            format_set_pattern(f, s.Pattern);
            // For a solid fill the library takes the cell's colour as the "background" one
            // and writes it as the pattern's colour, as the format has it.
            const bool solid = s.Pattern == 1;
            format_set_fg_color(f, LxwColor(solid ? s.BackgroundColor : s.PatternColor));
            format_set_bg_color(f, LxwColor(solid ? s.PatternColor : s.BackgroundColor));
        }
        // One check for all four sides: style 0 means no line, and numbers above 13 are not line
        // styles of the format. Colour 0 leaves the line in its default colour.
        const auto border = [&](const TCellBorder& b, void (*setStyle)(lxw_format*, uint8_t),
                                void (*setColor)(lxw_format*, lxw_color_t)) {
            if (b.Style == 0 || b.Style > 13) return;
            setStyle(f, b.Style);
            if (b.Color != 0) setColor(f, LxwColor(b.Color));
        };
        border(s.Left, format_set_left, format_set_left_color);
        border(s.Right, format_set_right, format_set_right_color);
        border(s.Top, format_set_top, format_set_top_color);
        border(s.Bottom, format_set_bottom, format_set_bottom_color);
        slot = f;
        return f;
    }

    // A number that is none (NaN, an infinity) has no form in the file: the library would write
    // "NAN", which no reader takes. Its cell is written empty and named to the caller.
    bool NoNumber(const TWorksheet& sheet, int row, int column, double value)
    {
        // A false result means the value can be written. True means the caller must write the cell
        // without it; the place has by then been added to emptied_, if there is a list, as sheet
        // name, "!", column name and row.
        if (std::isfinite(value)) return false;
        if (emptied_) emptied_->push_back(sheet.Name() + u'!' + ColumnName(column) + QString::number(row));
        return true;
    }

    // The two date systems count days from different starting points, Sheet1904Days apart. The
    // shift goes with the date1904 mark that PatchParts sets in the workbook part; one without the
    // other would move the dates.
    double FileDate(double day) const { return book_.Date1904() ? day - Sheet1904Days : day; }

    void WriteCell(lxw_worksheet* ws, const TWorksheet& sheet, int row, int column, const TSheetCell& cell)
    {
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        // Kinds whose value is taken from Number(). A formula counts unless its cached result is
        // text, so a formula with a cached NaN is caught here as well.
        const bool numeric = cell.Kind() == TCellKind::Number || cell.Kind() == TCellKind::Date ||
                             (cell.Kind() == TCellKind::Formula && cell.CachedKind() != TCellKind::Text);
        if (numeric && NoNumber(sheet, row, column, cell.Number())) {
            if (cell.Kind() == TCellKind::Formula) {
                // The formula stays, its value to be worked out again by the office program.
                utf8_ = XmlCharsOnly(cell.Text()).toUtf8();
                Check(worksheet_write_formula_str(ws, r, c, utf8_.constData(), Format(cell.Style(), false), ""));
            } else if (lxw_format* f = Format(cell.Style(), cell.Kind() == TCellKind::Date)) {
                Check(worksheet_write_blank(ws, r, c, f));
            }
            return;
        }
        switch (cell.Kind()) {
        case TCellKind::Empty:
            // An empty cell matters to the file only for its format; one of style 0 is left out.
            if (lxw_format* f = Format(cell.Style(), false)) Check(worksheet_write_blank(ws, r, c, f));
            break;
        case TCellKind::Number:
            Check(worksheet_write_number(ws, r, c, cell.Number(), Format(cell.Style(), false)));
            break;
        case TCellKind::Text:
            utf8_ = FileText(cell.Text());
            Check(worksheet_write_string(ws, r, c, utf8_.constData(), Format(cell.Style(), false)));
            break;
        case TCellKind::Boolean:
            Check(worksheet_write_boolean(ws, r, c, cell.Boolean() ? 1 : 0, Format(cell.Style(), false)));
            break;
        case TCellKind::Date:
            // The only kind that asks Format for its date variant, so the number is shown as a day
            // even if the style has no date format.
            Check(worksheet_write_number(ws, r, c, FileDate(cell.Number()), Format(cell.Style(), true)));
            break;
        case TCellKind::Formula: {
            // utf8_ holds the bytes while the library reads them and is overwritten by the next
            // cell. A formula with a text result needs two strings at once, so the result has its
            // own local array below.
            utf8_ = XmlCharsOnly(cell.Text()).toUtf8();
            lxw_format* f = Format(cell.Style(), false);
            if (cell.CachedKind() == TCellKind::Text) {
                const QByteArray value = FileText(cell.CachedText());
                Check(worksheet_write_formula_str(ws, r, c, utf8_.constData(), f, value.constData()));
            } else {
                // A value under a date format is a date, counted as the book counts them.
                const bool date = cell.CachedKind() == TCellKind::Number && IsDateFormat(book_.Style(cell.Style()).NumberFormat);
                Check(worksheet_write_formula_num(ws, r, c, utf8_.constData(), f, date ? FileDate(cell.Number()) : cell.Number()));
            }
            break;
        }
        }
    }

    void WriteSheet(const TWorksheet& sheet)
    {
        const QByteArray name = sheet.Name().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.constData());
        // The library returns null for a name it refuses, such as one that is too long, has a
        // forbidden character or is already taken. The exception leaves Write, and the destructor
        // closes the workbook.
        if (!ws) WriteFailed(fileName_, SheetMessage(SheetText::SheetNameBad, sheet.Name()));
        const int index = book_.FindSheet(sheet.Name());
        if (index == book_.ActiveSheet()) worksheet_activate(ws);

        for (int c : sheet.LaidOutColumns()) {
            lxw_row_col_options o{};
            o.hidden = sheet.IsColumnHidden(c) ? 1 : 0;
            const double w = sheet.ColumnWidth(c);
            // A width of 0 or less means none is given, so the library's default goes in and the
            // hidden flag alone can be set.
            Check(worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), w > 0 ? w : LXW_DEF_COL_WIDTH, nullptr, &o));
        }
        for (const TSheetRange& m : sheet.MergedRanges()) {
            // No text and no format: the first cell is written with the others below.
            Check(worksheet_merge_range(ws, lxw_row_t(m.FirstRow - 1), lxw_col_t(m.FirstColumn - 1), lxw_row_t(m.LastRow - 1),
                                        lxw_col_t(m.LastColumn - 1), "", nullptr));
        }

        // Rows in order, each row's own height and hidden flag before its cells.
        const std::vector<int> laidOut = sheet.LaidOutRows();
        // Walks the laid-out rows alongside the cells. With laid-out rows 2, 5 and 9 and cells in
        // rows 3 and 5, the cell in row 3 first lays row 2, the cell in row 5 first lays row 5,
        // and row 9 is laid by the loop after the cells. When streaming, the library lets go of a
        // row once a later one begins, so laying the rows all before or all after the cells would
        // fail.
        auto line = laidOut.begin();
        const auto layRow = [&](int row) {
            lxw_row_col_options o{};
            o.hidden = sheet.IsRowHidden(row) ? 1 : 0;
            const double h = sheet.RowHeight(row);
            Check(worksheet_set_row_opt(ws, lxw_row_t(row - 1), h > 0 ? h : LXW_DEF_ROW_HEIGHT, nullptr, &o));
        };
        // Relies on cells coming row by row and on LaidOutRows being in ascending order.
        sheet.ForEachCell([&](int row, int column, const TSheetCell& cell) {
            while (line != laidOut.end() && *line <= row) layRow(*line++);
            WriteCell(ws, sheet, row, column, cell);
        });
        while (line != laidOut.end()) layRow(*line++);

        // The library takes a list ended by 0 and no more than 1023 breaks, so further ones are
        // dropped and the 0 is added last. An entry of 21 is passed as 20, which the library reads
        // as a break between rows 20 and 21.
        if (!sheet.PageBreaks().empty()) {
            breaks_.clear();
            for (int row : sheet.PageBreaks())
                if (breaks_.size() < 1023) breaks_.push_back(lxw_row_t(row - 1));
            breaks_.push_back(0);
            Check(worksheet_set_h_pagebreaks(ws, breaks_.data()));
        }
        const TSheetRange& area = sheet.PrintArea();
        if (!area.IsEmpty())
            Check(worksheet_print_area(ws, lxw_row_t(area.FirstRow - 1), lxw_col_t(area.FirstColumn - 1), lxw_row_t(area.LastRow - 1),
                                       lxw_col_t(area.LastColumn - 1)));
        const TPageSetup& page = sheet.PageSetup();
        worksheet_set_margins(ws, page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin);
        if (page.Landscape) worksheet_set_landscape(ws);
        // Gridlines stay visible on the screen either way; the setting decides only whether they
        // are printed.
        worksheet_gridlines(ws, page.GridLines ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES);
        if (page.CenterHorizontally) worksheet_center_horizontally(ws);
        if (page.CenterVertically) worksheet_center_vertically(ws);
        // The file has one flag for both kinds of headings, so asking for either prints both.
        if (page.RowHeadings || page.ColumnHeadings) worksheet_print_row_col_headers(ws);
        // The library refuses a header or footer over its length limit, and Check would turn that
        // into a failure of the whole book, so longer text is cut first.
        if (!page.Header.isEmpty())
            Check(worksheet_set_header(ws, XmlCharsOnly(page.Header.left(SheetMaxHeaderLength)).toUtf8().constData()));
        if (!page.Footer.isEmpty())
            Check(worksheet_set_footer(ws, XmlCharsOnly(page.Footer.left(SheetMaxHeaderLength)).toUtf8().constData()));
    }

    QByteArray ReadWhole(int fd)
    {
        QByteArray bytes;
        // If the seek fails, nothing is read and the empty result is reported below, together with
        // a file that has no bytes.
        if (lseek(fd, 0, SEEK_SET) == 0) {
            char chunk[65536];
            for (;;) {
                const ssize_t got = read(fd, chunk, sizeof chunk);
                // A read interrupted by a signal is not a failure and is tried again.
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) WriteFailed(fileName_, SheetMessage(SheetText::ReasonTempFile));
                if (got == 0) break;
                bytes.append(chunk, qsizetype(got));
            }
        }
        if (bytes.isEmpty()) WriteFailed(fileName_, SheetMessage(SheetText::ReasonTempFile));
        return bytes;
    }

    [[noreturn]] void ZipFailed(zip_error_t& error)
    {
        // The reason is taken before zip_error_fini clears the error it comes from.
        const QString why = ZipReason(zip_error_code_zip(&error));
        zip_error_fini(&error);
        WriteFailed(fileName_, SheetMessage(SheetText::ReasonZip, why));
    }

    // What the library cannot write is set in its parts afterwards. Sheet parts are named by
    // the library "xl/worksheets/sheetN.xml" in the book's order. The archive is changed in
    // memory and `bytes` take its new form.
    void PatchParts(QByteArray& bytes)
    {
        // Pairs of a part's name and the change to its XML, gathered first so that a book that
        // needs none keeps its bytes and no archive is opened.
        std::vector<std::pair<QByteArray, std::function<void(QByteArray&)>>> patches;
        if (book_.Date1904())
            patches.push_back({"xl/workbook.xml", [](QByteArray& xml) {
                                   // 11 is the length of "<workbookPr", so the attribute goes
                                   // right after the element's name, with its own leading space.
                                   if (const qsizetype at = xml.indexOf("<workbookPr"); at >= 0) xml.insert(at + 11, " date1904=\"1\"");
                               }});
        for (int i = 0; i < book_.SheetCount(); ++i) {
            const TWorksheet& sheet = book_.Sheet(i);
            const double width = sheet.DefaultColumnWidth();
            const bool blackAndWhite = sheet.PageSetup().BlackAndWhite;
            // The part is rewritten only for a default width or for black-and-white printing.
            if (width <= 0 && !blackAndWhite) continue;
            patches.push_back({"xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml", [width, blackAndWhite](QByteArray& xml) {
                                   if (width > 0)
                                       if (const qsizetype at = xml.indexOf("<sheetFormatPr "); at >= 0) {
                                           // Back to the format's width with the padding, in 256ths.
                                           const double pixels = std::trunc(width * 7 + 5 + 0.5);
                                           const double w = std::trunc(pixels / 7 * 256) / 256;
                                           xml.insert(at + 15, "defaultColWidth=\"" + QByteArray::number(w, 'g', 12) + "\" ");
                                       }
                                   if (!blackAndWhite) return;
                                   // An existing element gets the attribute added, since a second
                                   // pageSetup would break the sheet's schema. The library writes
                                   // the element only when some page setting calls for it.
                                   if (const qsizetype at = xml.indexOf("<pageSetup "); at >= 0) {
                                       xml.insert(at + 11, "blackAndWhite=\"1\" ");
                                   } else if (const qsizetype margins = xml.indexOf("<pageMargins "); margins >= 0) {
                                       const qsizetype end = xml.indexOf("/>", margins);
                                       xml.insert(end + 2, "<pageSetup blackAndWhite=\"1\"/>");
                                   }
                               }});
        }
        if (patches.empty()) return;
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the bytes with the caller: libzip reads them in place, so `bytes` must stay
        // unchanged until the source is freed. That is why the result is gathered in `changed` and
        // assigned at the very end.
        zip_source_t* archive = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (!archive) ZipFailed(error);
        zip_t* z = zip_open_from_source(archive, 0, &error);
        if (!z) {
            // A failed open does not take the source over, so it is freed here.
            zip_source_free(archive);
            ZipFailed(error);
        }
        // The source outlives the archive: the changed book is read back from it.
        zip_source_keep(archive);
        // Drops the changes and both references to the source, then throws, so the code after a
        // call to it is not reached. It also serves a failed zip_close, which leaves the archive
        // open.
        const auto fail = [&](const QString& reason) {
            zip_discard(z);
            zip_source_free(archive);
            zip_error_fini(&error);
            WriteFailed(fileName_, reason);
        };
        for (const auto& [part, patch] : patches) {
            const zip_int64_t index = zip_name_locate(z, part.constData(), 0);
            zip_stat_t st;
            zip_file_t* f = index < 0 || zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0 ? nullptr
                                                                                              : zip_fopen_index(z, zip_uint64_t(index), 0);
            if (!f) fail(SheetMessage(SheetText::ReasonNoPart, QString::fromLatin1(part)));
            QByteArray xml(qsizetype(st.size), '\0');
            const zip_int64_t got = zip_fread(f, xml.data(), st.size);
            zip_fclose(f);
            if (got != zip_int64_t(st.size)) fail(SheetMessage(SheetText::ReasonNoPart, QString::fromLatin1(part)));
            patch(xml);
            // libzip doesn't copy the buffer and reads it only in zip_close, so the patched XML
            // has to live until then. Growing the vector moves the QByteArray objects but not the
            // bytes they point to.
            patched_.push_back(xml);
            zip_source_t* src = zip_source_buffer(z, patched_.back().constData(), zip_uint64_t(patched_.back().size()), 0);
            if (!src || zip_file_replace(z, zip_uint64_t(index), src, 0) != 0) {
                // The archive owns the source only after a successful replace; until then it has
                // to be freed here.
                if (src) zip_source_free(src);
                fail(SheetMessage(SheetText::ReasonZip, ZipReason(z)));
            }
        }
        // The new archive is put together here and written into the kept source; before this call
        // the replacements are only noted.
        if (zip_close(z) != 0) fail(SheetMessage(SheetText::ReasonZip, ZipReason(z)));
        QByteArray changed;
        zip_stat_t st;
        zip_stat_init(&st);
        // A failure at any of these steps, or a short read, leaves `changed` empty, so one check
        // after the clean-up covers them all.
        if (zip_source_stat(archive, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(archive) == 0) {
            changed.resize(qsizetype(st.size));
            const zip_int64_t got = zip_source_read(archive, changed.data(), st.size);
            zip_source_close(archive);
            if (got != zip_int64_t(st.size)) changed.clear();
        }
        zip_source_free(archive);
        zip_error_fini(&error);
        if (changed.isEmpty()) WriteFailed(fileName_, SheetMessage(SheetText::ReasonZip, ZipReason(ZIP_ER_READ)));
        bytes = changed;
    }

    const TWorkbook& book_;
    QString fileName_;
    QByteArray tempName_;
    lxw_workbook* wb_ = nullptr;
    // The formats belong to the workbook and are gone after workbook_close; these pointers are
    // used only while sheets are being written.
    std::vector<lxw_format*> formats_;
    std::vector<lxw_format*> dateFormats_;
    std::vector<lxw_row_t> breaks_;
    std::vector<QByteArray> patched_;
    QByteArray utf8_;
    // May be null if the caller doesn't want the list of emptied cells.
    QStringList* emptied_;
    lxw_error error_ = LXW_NO_ERROR;
};

}  // namespace

namespace {

// A file for the library to write the book into, gone with its descriptor: a write killed
// half-way leaves nothing behind. Where the system has no unnamed files, a named one in the
// temporary folder, removed once read.
class TBookScratch {
public:
    explicit TBookScratch(const QString& fileName)
    {
#ifdef O_TMPFILE
        // The target's own folder is tried second, as the temporary folder may lie on a file
        // system without unnamed files.
        for (const QString& folder : {QDir::tempPath(), QFileInfo(fileName).absolutePath()}) {
            fd_ = open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
            if (fd_ >= 0) {
                // The library wants a path and an unnamed file has none; this one leads back to
                // the open descriptor and works only while it stays open.
                path_ = "/proc/self/fd/" + QByteArray::number(fd_);
                return;
            }
        }
#endif
        named_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tramin-book-XXXXXX.xlsx"));
        if (!named_->open()) WriteFailed(fileName, SheetMessage(SheetText::ReasonTempFile));
        // The descriptor belongs to the QTemporaryFile, which closes it and removes the file
        // itself.
        fd_ = named_->handle();
        path_ = QFile::encodeName(named_->fileName());
    }
    ~TBookScratch()
    {
        // Closes only the descriptor opened here; closing the named file's would take it from
        // under its owner.
        if (!named_ && fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor twice.
    TBookScratch(const TBookScratch&) = delete;
    TBookScratch& operator=(const TBookScratch&) = delete;
    const QByteArray& Path() const { return path_; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    QByteArray path_;
    std::unique_ptr<QTemporaryFile> named_;
};

}  // namespace

// Throws on any failure. Names of emptied cells are added to `emptied` without clearing it, and
// some may be there even if the write then fails.
void WriteXlsx(const TWorkbook& book, const QString& fileName, QStringList* emptied)
{
    if (book.SheetCount() == 0) WriteFailed(fileName, SheetMessage(SheetText::NoSheetsToWrite));
    QByteArray bytes;
    {
        // The scratch file must outlive the writer, which writes to its path and reads from its
        // descriptor. It is gone at the end of this block, before the target is touched.
        TBookScratch scratch(fileName);
        bytes = TXlsxWriter(book, fileName, scratch.Path(), emptied).Write(scratch.Descriptor());
    }
    // The whole book takes the old one's place at once, with the old one's permissions; a
    // write killed before leaves the old one as it was and no temporary beside it.
    QSaveFile out(fileName);
    // A short write counts as a failure. Without a commit QSaveFile throws its temporary away and
    // the target is not replaced.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        WriteFailed(fileName, SheetMessage(SheetText::ReasonReplace));
}
