// The .docx document: the archive is read whole at Open (every entry checked against the
// limits first), the parts the document works on are parsed into trees and every change is
// made on those trees; Save packs the archive again in memory and writes it through a
// temporary file that replaces the old one only when it is complete.

#include "platform/office/docx_document.h"

#include "platform/base/exception.h"
#include "platform/office/zip_reason.h"
#include "platform/base/xml_text.h"
#include "platform/office/office_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <type_traits>

namespace {

// The six part names from here to CustomPart are the entries that Open turns into XML trees when
// they are present. The other entries it keeps stay as bytes and are packed again unchanged.
constexpr const char* DocumentPart = "word/document.xml";
constexpr const char* SettingsPart = "word/settings.xml";
constexpr const char* TypesPart = "[Content_Types].xml";
constexpr const char* DocumentRels = "word/_rels/document.xml.rels";
constexpr const char* PackageRels = "_rels/.rels";
constexpr const char* CustomPart = "docProps/custom.xml";
constexpr const char* CustomNs = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
constexpr const char* VariantNs = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr const char* CustomRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
constexpr const char* CustomType = "application/vnd.openxmlformats-officedocument.custom-properties+xml";
constexpr const char* CustomFmtId = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";
constexpr const char* MainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* PackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* TypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* DrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* GraphicNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* PictureNs = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char* ImageRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* SettingsRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr const char* SettingsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
// Entries of up to 65536 unpacked bytes are not held to the compression ratio: a short, repetitive
// part can pack very tightly and costs little memory.
constexpr qint64 RatioFloor = qint64(64) << 10;
// Text made of white space alone is kept where it is the whole content of its element, so a w:t
// with one space survives; white space between elements is dropped. The declaration is kept in the
// tree and so written back on saving.
constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

[[noreturn]] void Damaged(const QString& fileName, const QString& reason)
{
    throw Exception(OfficeMessage(OfficeText::Damaged, Native(fileName), reason));
}

QString Utf8(const char* s) { return QString::fromUtf8(s); }
// A value written into a part: what XML cannot carry (a control character pasted into a
// database field) goes, since WordprocessingML has no escape for it.
QByteArray XmlUtf8(const QString& s) { return XmlCharsOnly(s).toUtf8(); }
std::string Std(const QString& s) { return s.toStdString(); }

// The name is compared together with its prefix, so the parts have to use the customary prefixes
// such as w: and wp:.
bool Is(const pugi::xml_node& n, const char* name) { return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; }

// Gives a null node when there is no such child. pugixml answers calls on a null node with empty
// results, so chains like Child(Child(n, "w:tcPr"), "w:gridSpan") need no test in between.
pugi::xml_node Child(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (Is(c, name)) return c;
    return pugi::xml_node();
}

// The next node in document order inside `root`, or null.
pugi::xml_node Next(pugi::xml_node n, const pugi::xml_node& root, bool descend = true)
{
    if (descend && n.first_child()) return n.first_child();
    // Climbs to the nearest ancestor with a next sibling. Reaching `root` ends the search, so
    // nodes behind `root` are not visited.
    while (n && n != root) {
        if (n.next_sibling()) return n.next_sibling();
        n = n.parent();
    }
    return pugi::xml_node();
}

// Properties (w:rPr, w:pPr, w:tcPr, ...), texts and instructions hold no fields, bookmarks or
// tables.
bool Opaque(const char* name)
{
    // Property elements are told by the ending "Pr", as in "w:rPr" or "w:tcPr". "wp:docPr" ends
    // that way too: the walk still shows the element itself, which IndexNames and CloneRow rely
    // on, and skips just its children.
    const size_t n = std::strlen(name);
    return (n > 2 && name[n - 2] == 'P' && name[n - 1] == 'r') || std::strcmp(name, "w:t") == 0 ||
           std::strcmp(name, "w:instrText") == 0;
}

// Calls `f` for every element under `root` in document order, not inside properties or texts.
// Only elements have children worth visiting: text nodes are stepped over.
// A visitor that answers a bool says with it whether to go into the element's children.
template <class F>
void Walk(const pugi::xml_node& root, F&& f)
{
    // The next node is looked up after `f` has returned, starting from the node just shown. A
    // visitor may change that node's content but must not remove the node itself, which is why the
    // callers that delete collect the nodes first.
    for (pugi::xml_node n = root.first_child(); n;) {
        bool descend = false;
        if (n.type() == pugi::node_element) {
            if constexpr (std::is_same_v<decltype(f(n)), bool>)
                descend = f(n) && n.first_child() && !Opaque(n.name());
            else {
                f(n);
                descend = n.first_child() && !Opaque(n.name());
            }
        }
        n = Next(n, root, descend);
    }
}

// Loops instead of recursing, so a deeply nested part cannot use up the stack. It stops as soon as
// `limit` is passed: the result is exact up to the limit and otherwise just a number above it.
// Text counts as a level, so <a><b>x</b></a> in a document has depth 3.
int Depth(const pugi::xml_node& root, int limit)
{
    int depth = 0;
    int deepest = 0;
    pugi::xml_node n = root;
    for (;;) {
        if (n.first_child()) {
            n = n.first_child();
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
            continue;
        }
        // Goes up until a node with a next sibling is found, taking one level off for each step.
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root) return deepest;
        n = n.next_sibling();
    }
}

// `before` must be a child of `parent`; for another node pugixml inserts nothing and returns a
// null node.
pugi::xml_node ElementBefore(pugi::xml_node parent, pugi::xml_node before, const char* name)
{
    pugi::xml_node n = parent.insert_child_before(pugi::node_element, before);
    n.set_name(name);
    return n;
}

pugi::xml_node Append(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

// Adds the attribute without looking for one of the same name, so it suits nodes just made;
// SetAttr is for nodes that may already have it. The node is returned so that calls can be
// chained.
pugi::xml_node Attr(pugi::xml_node n, const char* name, const char* value)
{
    n.append_attribute(name) = value;
    return n;
}
pugi::xml_node Attr(pugi::xml_node n, const char* name, long long value)
{
    n.append_attribute(name) = value;
    return n;
}
// Without this overload a literal 0 would be ambiguous between a null text pointer and a long
// long.
pugi::xml_node Attr(pugi::xml_node n, const char* name, int value) { return Attr(n, name, (long long)value); }

void SetAttr(pugi::xml_node n, const char* name, const char* value)
{
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a = value;
}

// Two paragraphs "A" and "B" give "A\nB", with no break before the first. The search starts below
// `root`, so a paragraph passed as `root` adds no break of its own.
QString TextOf(const pugi::xml_node& root)
{
    QString out;
    bool firstParagraph = true;
    for (pugi::xml_node n = root.first_child(); n; n = Next(n, root)) {
        if (n.type() != pugi::node_element) continue;
        if (Is(n, "w:p")) {
            if (!firstParagraph) out += u'\n';
            firstParagraph = false;
        } else if (Is(n, "w:t")) {
            out += Utf8(n.text().get());
        } else if (Is(n, "w:br") || Is(n, "w:cr")) {
            out += u'\n';
        } else if (Is(n, "w:tab") && Is(n.parent(), "w:r")) {
            // Inside paragraph properties an element of the same name defines a tab stop, hence
            // the test for a run as the parent.
            out += u'\t';
        }
    }
    return out;
}

// The column (from 1) of a cell over the table's grid.
int GridColumn(const pugi::xml_node& tc)
{
    // Example: a row that skips one grid column and starts with a cell spanning two has its second
    // cell in column 1 + 1 + 2 = 4.
    int column = 1;
    const pugi::xml_node tr = tc.parent();
    if (pugi::xml_node before = Child(Child(tr, "w:trPr"), "w:gridBefore")) column += std::max(0, before.attribute("w:val").as_int());
    for (pugi::xml_node c = tr.first_child(); c && c != tc; c = c.next_sibling()) {
        if (!Is(c, "w:tc")) continue;
        const pugi::xml_node span = Child(Child(c, "w:tcPr"), "w:gridSpan");
        // A span below 1 counts as 1, so each cell moves the column on.
        column += span ? std::max(1, span.attribute("w:val").as_int(1)) : 1;
    }
    return column;
}

// Counts the w:tr elements among the table's children from 1 and passes over the others, such as
// w:tblPr. The result is 0 when `tr` is not a row.
int RowIndex(const pugi::xml_node& tr)
{
    int row = 0;
    for (pugi::xml_node c = tr.parent().first_child(); c; c = c.next_sibling())
        if (Is(c, "w:tr")) {
            ++row;
            if (c == tr) return row;
        }
    return 0;
}

// The opposite of RowIndex: gives a null node for a number below 1 or past the last row.
pugi::xml_node Row(const pugi::xml_node& tbl, int row)
{
    int count = 0;
    for (pugi::xml_node c = tbl.first_child(); c; c = c.next_sibling())
        if (Is(c, "w:tr") && ++count == row) return c;
    return pugi::xml_node();
}

// A twip is 1/1440 of an inch and an inch has 254 tenths of a millimetre. 2100 tenths, the width
// of A4, are 11905.5 and so 11906 twips, and Tenths turns 11906 back into 2100.
int Twips(int tenths) { return int(std::lround(tenths * 1440.0 / 254.0)); }
int Tenths(int twips) { return int(std::lround(twips * 254.0 / 1440.0)); }

// The bytes are put together one by one, so neither the machine's byte order nor the alignment
// matters. PNG and JPEG keep the high byte first, GIF and BMP the low one.
quint32 Be16(const uchar* p) { return (quint32(p[0]) << 8) | p[1]; }
quint32 Be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
quint32 Le16(const uchar* p) { return (quint32(p[1]) << 8) | p[0]; }
qint32 Le32(const uchar* p) { return qint32((quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0]); }

// The separate and end field characters of a field and whether it is a text form field.
struct TOpenField {
    // `begin` and `separate` are the runs that hold the field characters, not the characters
    // themselves.
    pugi::xml_node begin;
    pugi::xml_node separate;
    bool form = false;
    // An instruction may be split over several runs; its pieces are joined here.
    std::string instr;
    // The field's place among all fields begun, form fields or not; Finish sorts by it.
    size_t order = 0;
};

// The nodes are runs. `separate` is null for a field that has no separate character and so no
// result.
struct TFoundField {
    size_t order;
    pugi::xml_node begin, separate, end;
};

// Finds the form fields among the elements shown to it in document order.
class TFieldScan {
public:
    // Works with a stack, as fields can be nested: a begin character pushes a field, instruction
    // text and a separate character go to the innermost open one, and an end character pops it. A
    // popped field is kept if it has w:ffData and its instruction contains FORMTEXT. The nesting
    // comes out right only when the elements are shown in document order.
    void Visit(const pugi::xml_node& n)
    {
        const char* name = n.name();
        // A cheap test that sorts out most elements before the string comparisons. It runs from
        // left to right, so a short name is not read beyond its closing zero.
        if (name[0] != 'w' || name[1] != ':' || (name[2] != 'f' && name[2] != 'i')) return;
        if (Is(n, "w:fldChar")) {
            const char* type = n.attribute("w:fldCharType").value();
            if (std::strcmp(type, "begin") == 0) {
                TOpenField f;
                f.begin = n.parent();
                f.form = bool(Child(n, "w:ffData"));
                f.order = order_++;
                open_.push_back(std::move(f));
            } else if (std::strcmp(type, "separate") == 0) {
                if (!open_.empty() && !open_.back().separate) open_.back().separate = n.parent();
            } else if (std::strcmp(type, "end") == 0) {
                // An end without a begin is ignored; it can turn up when just a part of the
                // document is scanned.
                if (open_.empty()) return;
                TOpenField f = std::move(open_.back());
                open_.pop_back();
                if (f.form && f.instr.find("FORMTEXT") != std::string::npos) found_.push_back({f.order, f.begin, f.separate, n.parent()});
            }
        } else if (Is(n, "w:instrText")) {
            // Text after the separate character belongs to the result, not to the instruction.
            if (!open_.empty() && !open_.back().separate) open_.back().instr += n.text().get();
        }
    }
    // The fields found, in the order they begin; `complete` is false when a form field has no
    // end.
    std::vector<TFoundField> Finish(bool& complete)
    {
        complete = true;
        for (const TOpenField& f : open_)
            if (f.form) complete = false;
        // A field ends before the field around it: those nested come out of order.
        if (!std::is_sorted(found_.begin(), found_.end(), ByOrder))
            std::sort(found_.begin(), found_.end(), ByOrder);
        // Gives the list away, so Finish is good for one call per scan.
        return std::move(found_);
    }

private:
    static bool ByOrder(const TFoundField& a, const TFoundField& b) { return a.order < b.order; }
    std::vector<TFoundField> found_;
    std::vector<TOpenField> open_;
    size_t order_ = 0;
};

// The form fields under `body` in document order; `complete` is false when a form field has
// no end. A field character holds no other field.
std::vector<TFoundField> ScanFields(const pugi::xml_node& body, bool& complete)
{
    TFieldScan scan;
    Walk(body, [&](const pugi::xml_node& n) {
        scan.Visit(n);
        return !Is(n, "w:fldChar");
    });
    return scan.Finish(complete);
}

// Adds the lines of `text` to a run: texts with breaks between them.
void AppendText(pugi::xml_node run, const QString& text)
{
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\v'; };
    // The plain case is one w:t. An empty text takes this way too and leaves an empty w:t in the
    // run.
    if (std::none_of(text.begin(), text.end(), isBreak)) {
        pugi::xml_node w = Append(run, "w:t");
        // Without this attribute word processors drop spaces at the ends of the text.
        Attr(w, "xml:space", "preserve");
        w.text().set(XmlUtf8(text).constData());
        return;
    }
    QString t = text;
    // The pair goes first: replaced one by one, "a\r\nb" would give two breaks instead of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\v', u'\n');
    const QStringList lines = t.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) Append(run, "w:br");
        pugi::xml_node w = Append(run, "w:t");
        Attr(w, "xml:space", "preserve");
        w.text().set(XmlUtf8(lines[i]).constData());
    }
}

// Archive writing into memory.
class TZipOut {
public:
    TZipOut()
    {
        zip_error_t ze;
        zip_error_init(&ze);
        src_ = zip_source_buffer_create(nullptr, 0, 0, &ze);
        if (src_) {
            // zip_open_from_source takes over one reference to the source and the archive releases
            // it on closing. The extra one keeps the source alive, so that Finish can read the
            // packed bytes after zip_close.
            zip_source_keep(src_);
            zip_ = zip_open_from_source(src_, ZIP_TRUNCATE, &ze);
        }
        if (!zip_) error_ = ZipReason(zip_error_code_zip(&ze));
        zip_error_fini(&ze);
    }
    ~TZipOut()
    {
        // After a Finish that closed the archive zip_ is null. When zip_close fails the archive
        // stays open and is discarded here.
        if (zip_) zip_discard(zip_);
        if (src_) zip_source_free(src_);
    }
    const QString& Error() const { return error_; }
    bool Add(const std::string& name, QByteArray bytes)
    {
        if (!zip_) return false;
        // libzip reads the bytes at zip_close and is told not to free them, so data_ keeps them
        // until then. When the vector grows, the arrays move but their buffers stay where they
        // are.
        data_.push_back(std::move(bytes));
        const QByteArray& b = data_.back();
        zip_source_t* s = zip_source_buffer(zip_, b.constData(), zip_uint64_t(b.size()), 0);
        const zip_int64_t index = s ? zip_file_add(zip_, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A source that was added belongs to the archive; one that was not has to be freed
            // here.
            if (s) zip_source_free(s);
            error_ = ZipReason(zip_);
            return false;
        }
        // Deflate at zlib's own default level, as word processors write; libzip's default is
        // its strongest level, several times slower on a large document for a few per cent.
        if (zip_set_file_compression(zip_, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0) {
            error_ = ZipReason(zip_);
            return false;
        }
        return true;
    }
    // Closing is the step that compresses and writes; the archive is then read back from src_ in
    // one piece. Since zip_ is null afterwards, later calls of Add and Finish return false.
    bool Finish(QByteArray& out)
    {
        if (!zip_) return false;
        if (zip_close(zip_) != 0) {
            error_ = ZipReason(zip_);
            return false;
        }
        zip_ = nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(src_, &st) != 0 || zip_source_open(src_) != 0) {
            error_ = ZipReason(zip_error_code_zip(zip_source_error(src_)));
            return false;
        }
        out.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(src_, out.data(), st.size);
        zip_source_close(src_);
        if (got != zip_int64_t(st.size)) {
            error_ = ZipReason(zip_error_code_zip(zip_source_error(src_)));
            return false;
        }
        return true;
    }

private:
    zip_source_t* src_ = nullptr;
    zip_t* zip_ = nullptr;
    std::vector<QByteArray> data_;
    QString error_;
};

struct TStringWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
};

}  // namespace


// One entry of the archive as an XML tree. Fields, tables and paragraphs hold nodes of such a
// tree, so they are usable only while the part lives; a successful Open replaces the parts and
// ends them.
struct TDocxDocument::TPart {
    pugi::xml_document doc;
};

// ---------------------------------------------------------------------------------------------
// Pictures

TPictureInfo ReadPictureInfo(const QByteArray& bytes)
{
    // Takes the kind and the size from the first bytes and does not decode the picture. The length
    // tests keep the reads inside the data, and a header that matches nothing leaves `info` empty,
    // which ends in the exception below.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    TPictureInfo info;
    // The IHDR chunk comes first in a PNG, with the width at byte 16 and the height at byte 20,
    // hence the least length of 24.
    if (n >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0) {
        info = {QStringLiteral("png"), QStringLiteral("image/png"), int(Be32(p + 16)), int(Be32(p + 20))};
    } else if (n >= 10 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) {
        info = {QStringLiteral("gif"), QStringLiteral("image/gif"), int(Le16(p + 6)), int(Le16(p + 8))};
    } else if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        // The length of this header tells its form: 12 bytes mean 16-bit sizes, 40 or more mean
        // 32-bit ones. A negative height marks rows stored from the top down, so its absolute
        // value is used, taken in 64 bits because the smallest 32-bit number has no positive
        // counterpart.
        const qint32 header = Le32(p + 14);
        if (header == 12)
            info = {QStringLiteral("bmp"), QStringLiteral("image/bmp"), int(Le16(p + 18)), int(Le16(p + 20))};
        else if (header >= 40)
            info = {QStringLiteral("bmp"), QStringLiteral("image/bmp"), int(Le32(p + 18)), int(std::abs(qint64(Le32(p + 22))))};
    } else if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        // Goes from segment to segment until a frame header, a marker from C0 to CF other than C4,
        // C8 and CC, whose height is at pos + 5 and width at pos + 7. Fill bytes of 0xFF are
        // passed one at a time, and the markers 01 and D0 to D8 have no length after them.
        qsizetype pos = 2;
        while (pos + 4 <= n) {
            if (p[pos] != 0xFF) break;
            const uchar marker = p[pos + 1];
            if (marker == 0xFF) {
                ++pos;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
                pos += 2;
                continue;
            }
            const qsizetype length = qsizetype(Be16(p + pos + 2));
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (pos + 9 <= n) info = {QStringLiteral("jpeg"), QStringLiteral("image/jpeg"), int(Be16(p + pos + 7)), int(Be16(p + pos + 5))};
                break;
            }
            // The length counts its own two bytes, so a smaller one means a damaged file.
            if (length < 2) break;
            pos += 2 + length;
        }
    }
    // A 32-bit size too large for an int turns negative in the conversion and is caught here as
    // well.
    if (info.Extension.isEmpty() || info.Width <= 0 || info.Height <= 0 || info.Width > 100000 || info.Height > 100000)
        throw Exception(OfficeMessage(OfficeText::UnknownPicture));
    return info;
}

// ---------------------------------------------------------------------------------------------
// Paragraphs and tables

QString TDocxParagraph::Text() const { return node_ ? TextOf(node_) : QString(); }

int TDocxTable::RowCount() const
{
    int count = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        if (Is(c, "w:tr")) ++count;
    return count;
}

// `column` is a column of the grid, not the number of the cell. Where a cell covers columns 1 and
// 2, asking for 2 finds nothing and gives an empty string.
QString TDocxTable::CellText(int row, int column) const
{
    const pugi::xml_node tr = Row(node_, row);
    for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling())
        if (Is(tc, "w:tc") && GridColumn(tc) == column) return TextOf(tc);
    return QString();
}

// Columns are counted as in CellText. The result is the cell's first paragraph, or a null one when
// no cell starts in that column.
TDocxParagraph TDocxTable::CellParagraph(int row, int column) const
{
    const pugi::xml_node tr = Row(node_, row);
    for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling())
        if (Is(tc, "w:tc") && GridColumn(tc) == column) return TDocxParagraph(tc.child("w:p"));
    return TDocxParagraph();
}

// ---------------------------------------------------------------------------------------------
// Form fields

void TDocxFormField::CheckLive() const
{
    // Detects a handle that is empty or was emptied by Remove. Copies made earlier still hold the
    // removed nodes, so they must not be used after that.
    if (!doc_ || !begin_ || !end_) throw Exception(OfficeMessage(OfficeText::FieldGone));
}

// begin_ is the run, so the way to the form data leads through its field character.
pugi::xml_node TDocxFormField::FfData() const { return Child(Child(begin_, "w:fldChar"), "w:ffData"); }

QString TDocxFormField::Name() const
{
    CheckLive();
    return Utf8(Child(FfData(), "w:name").attribute("w:val").value());
}

QString TDocxFormField::Default() const
{
    CheckLive();
    return Utf8(Child(Child(FfData(), "w:textInput"), "w:default").attribute("w:val").value());
}

// Goes through the nodes in document order from behind the separate run to the end run. The walk
// is bounded by the whole document, not by the paragraph, because a result may run over several
// paragraphs; each new one adds a line break.
QString TDocxFormField::Result() const
{
    CheckLive();
    if (!separate_) return QString();
    QString out;
    const pugi::xml_node root = begin_.root();
    for (pugi::xml_node n = Next(separate_, root, false); n && n != end_; n = Next(n, root)) {
        if (n.type() != pugi::node_element) continue;
        if (Is(n, "w:p")) out += u'\n';
        else if (Is(n, "w:t")) out += Utf8(n.text().get());
        else if (Is(n, "w:br") || Is(n, "w:cr")) out += u'\n';
        else if (Is(n, "w:tab") && Is(n.parent(), "w:r")) out += u'\t';
    }
    return out;
}

// Row and column are those of the innermost cell around the field. The table's number counts the
// tables of the body in document order from 1, nested ones included. Outside a table the place
// keeps its default values.
TDocxPlace TDocxFormField::Place() const
{
    CheckLive();
    TDocxPlace place;
    pugi::xml_node tc = begin_.parent();
    while (tc && !Is(tc, "w:tc")) tc = tc.parent();
    if (!tc) return place;
    const pugi::xml_node tbl = tc.parent().parent();
    place.Row = RowIndex(tc.parent());
    place.Column = GridColumn(tc);
    int index = 0;
    const pugi::xml_node body = doc_->Body();
    Walk(body, [&](const pugi::xml_node& n) {
        // This visitor cannot end the walk, so once the table is found the test for 0 keeps the
        // count from going on.
        if (place.Table == 0 && Is(n, "w:tbl")) {
            ++index;
            if (n == tbl) place.Table = index;
        }
    });
    return place;
}

// Gives the same column as Place but spares the walk over the body; 0 means that the field is in
// no cell.
int TDocxFormField::Column() const
{
    CheckLive();
    pugi::xml_node tc = begin_.parent();
    while (tc && !Is(tc, "w:tc")) tc = tc.parent();
    return tc ? GridColumn(tc) : 0;
}

TDocxParagraph TDocxFormField::Paragraph() const
{
    CheckLive();
    pugi::xml_node p = begin_.parent();
    while (p && !Is(p, "w:p")) p = p.parent();
    return TDocxParagraph(p);
}

// A field whose result runs over paragraphs is joined into the paragraph of its start, so
// that its runs are siblings.
void TDocxFormField::JoinSpan()
{
    // The methods that change a field step from begin_ to end_ as siblings, which needs one parent
    // for all its runs. Whole paragraphs in between are dropped, and the content of the last one
    // moves to the end of the first. The tests stand before the first change, so a FieldSpan
    // exception leaves the tree as it was.
    const pugi::xml_node first = begin_.parent();
    if (end_.parent() == first && (!separate_ || separate_.parent() == first)) return;
    const pugi::xml_node last = end_.parent();
    if (!Is(first, "w:p") || !Is(last, "w:p") || first.parent() != last.parent())
        throw Exception(OfficeMessage(OfficeText::FieldSpan));
    // The last paragraph disappears in the join, and a section break in its properties would be
    // lost with it.
    if (Child(Child(last, "w:pPr"), "w:sectPr")) throw Exception(OfficeMessage(OfficeText::FieldSpan));
    for (pugi::xml_node n = first.next_sibling(); n && n != last;) {
        const pugi::xml_node next = n.next_sibling();
        if (!Is(n, "w:p")) throw Exception(OfficeMessage(OfficeText::FieldSpan));
        n = next;
    }
    pugi::xml_node container = first.parent();
    for (pugi::xml_node n = first.next_sibling(); n && n != last;) {
        const pugi::xml_node next = n.next_sibling();
        container.remove_child(n);
        n = next;
    }
    for (pugi::xml_node n = last.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        // The paragraph properties stay behind, so the joined paragraph looks like the first one.
        // Moving a node keeps it valid, so end_ still points to its run.
        if (!Is(n, "w:pPr")) pugi::xml_node(first).append_move(n);
        n = next;
    }
    container.remove_child(last);
}

namespace {

// The run property of that name, made in its place of the sequence when absent (b, i before
// the rest; u at the end).
void SetRunFlag(pugi::xml_node run, const char* name)
{
    pugi::xml_node pr = Child(run, "w:rPr");
    if (!pr) pr = run.prepend_child("w:rPr");
    if (Child(pr, name)) return;
    if (std::strcmp(name, "w:u") == 0) {
        Attr(Append(pr, name), "w:val", "single");
        return;
    }
    const bool italic = std::strcmp(name, "w:i") == 0;
    pugi::xml_node after;
    // The schema wants the order rStyle, rFonts, b, bCs, i. The last one present decides the
    // place: in a run with rFonts and b, an italic mark goes behind b, while a new bold mark goes
    // behind rFonts.
    for (const char* before : {"w:rStyle", "w:rFonts", "w:b", "w:bCs"})
        if ((italic || std::strncmp(before, "w:b", 3) != 0) && Child(pr, before)) after = Child(pr, before);
    if (after) pr.insert_child_after(name, after);
    else pr.prepend_child(name);
}

// Adds marks and takes none away: a flag that is false leaves the run as it is.
void ApplyFormat(pugi::xml_node run, const TDocxRunFormat& format)
{
    if (format.Bold) SetRunFlag(run, "w:b");
    if (format.Italic) SetRunFlag(run, "w:i");
    if (format.Underline) SetRunFlag(run, "w:u");
}

}  // namespace

// Covers the runs with the field characters too. SetResult and ReplaceWithText copy the properties
// of a run of the field, so a text set later keeps the format.
void TDocxFormField::SetFormat(const TDocxRunFormat& format)
{
    CheckLive();
    if (!format.Any()) return;
    doc_->modified_ = true;
    JoinSpan();
    for (pugi::xml_node n = begin_; n; n = n.next_sibling()) {
        if (Is(n, "w:r")) ApplyFormat(n, format);
        if (n == end_) break;
    }
}

// The new text goes into one run right behind the separate run, with the properties of the first
// old result run that has some, or else those of the begin run. The rest of the old result is then
// removed, but bookmark marks stay, since their other halves may lie outside the field.
void TDocxFormField::SetResult(const QString& text)
{
    CheckLive();
    doc_->modified_ = true;
    JoinSpan();
    pugi::xml_node parent = begin_.parent();
    // A field without a result part gets its separate character first, in a run just before the
    // end run.
    if (!separate_) {
        separate_ = ElementBefore(parent, end_, "w:r");
        Attr(Append(separate_, "w:fldChar"), "w:fldCharType", "separate");
    }
    pugi::xml_node format = Child(begin_, "w:rPr");
    for (pugi::xml_node n = separate_.next_sibling(); n && n != end_; n = n.next_sibling())
        if (Is(n, "w:r") && Child(n, "w:rPr")) {
            format = Child(n, "w:rPr");
            break;
        }
    pugi::xml_node run = ElementBefore(parent, separate_.next_sibling(), "w:r");
    // Copied before the loop below, which removes the old run that `format` may belong to.
    if (format) run.append_copy(format);
    AppendText(run, text);
    for (pugi::xml_node n = run.next_sibling(); n && n != end_;) {
        const pugi::xml_node next = n.next_sibling();
        if (!Is(n, "w:bookmarkStart") && !Is(n, "w:bookmarkEnd")) parent.remove_child(n);
        n = next;
    }
}

// Takes out the runs from begin_ to end_ together with the bookmark named like the field, then
// empties this handle, so that a further call on it throws. Marks of other bookmarks within the
// range are left in the paragraph.
void TDocxFormField::Remove()
{
    CheckLive();
    doc_->modified_ = true;
    JoinSpan();
    // Done first, while the name can still be read from the begin run.
    RemoveOwnBookmark(Child(FfData(), "w:name").attribute("w:val").value());
    pugi::xml_node parent = begin_.parent();
    // Fixed before the loop, because the end run is itself removed and could not be asked for its
    // sibling afterwards.
    const pugi::xml_node stop = end_.next_sibling();
    for (pugi::xml_node n = begin_; n && n != stop;) {
        const pugi::xml_node next = n.next_sibling();
        if (!Is(n, "w:bookmarkStart") && !Is(n, "w:bookmarkEnd")) parent.remove_child(n);
        n = next;
    }
    begin_ = separate_ = end_ = pugi::xml_node();
}

// The text becomes an ordinary run in front of the field, formatted like the field's result, and
// Remove then takes the field away and empties this handle.
void TDocxFormField::ReplaceWithText(const QString& text)
{
    CheckLive();
    JoinSpan();
    doc_->modified_ = true;
    pugi::xml_node format = Child(begin_, "w:rPr");
    for (pugi::xml_node n = separate_ ? separate_.next_sibling() : pugi::xml_node(); n && n != end_; n = n.next_sibling())
        if (Is(n, "w:r") && Child(n, "w:rPr")) {
            format = Child(n, "w:rPr");
            break;
        }
    pugi::xml_node run = ElementBefore(begin_.parent(), begin_, "w:r");
    if (format) run.append_copy(format);
    AppendText(run, text);
    Remove();
}

// Gives the field the name zsqlTextField, makes `text` both its default and its result, and puts a
// bookmark of the same name around it. The bookmark of the old name goes first. AddBookmark drops
// an earlier bookmark of the new name, so with several fields treated this way the last one holds
// it.
void TDocxFormField::SetDefault(const QString& text)
{
    CheckLive();
    doc_->modified_ = true;
    pugi::xml_node ff = FfData();
    pugi::xml_node name = Child(ff, "w:name");
    if (!name) name = ff.prepend_child("w:name");
    const std::string old = name.attribute("w:val").value();
    if (!old.empty()) doc_->RemoveBookmarkNodes(old);
    SetAttr(name, "w:val", "zsqlTextField");
    pugi::xml_node input = Child(ff, "w:textInput");
    if (!input) input = Append(ff, "w:textInput");
    pugi::xml_node def = Child(input, "w:default");
    if (!def) {
        const pugi::xml_node type = Child(input, "w:type");
        // The schema puts w:type before w:default; without a type the default comes first.
        def = type ? input.insert_child_after("w:default", type) : input.prepend_child("w:default");
    }
    SetAttr(def, "w:val", XmlUtf8(text).constData());
    doc_->names_.try_emplace("zsqlTextField");
    // Before AddBookmark, so that the bookmark is set around the finished field.
    SetResult(text);
    doc_->AddBookmark(QStringLiteral("zsqlTextField"), *this);
}

void TDocxFormField::InsertPicture(const QByteArray& bytes)
{
    CheckLive();
    doc_->InsertPictureAt(*this, bytes);
}

// The field's own bookmark stands around it in its paragraph: looked for there, so that a
// long table's fields are replaced or removed without a walk over the whole document each;
// one that reaches beyond the paragraph is looked for everywhere.
void TDocxFormField::RemoveOwnBookmark(const std::string& name)
{
    if (name.empty()) return;
    const pugi::xml_node parent = begin_.parent();
    std::vector<pugi::xml_node> starts, ends;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        const char* tag = n.name();
        if (std::strncmp(tag, "w:bookmark", 10) != 0) continue;
        // A start mark carries the name, an end mark just an id. The ends are therefore collected
        // whatever they belong to and matched by id below.
        if (std::strcmp(tag + 10, "Start") == 0 && name == n.attribute("w:name").value()) starts.push_back(n);
        else if (std::strcmp(tag + 10, "End") == 0) ends.push_back(n);
    }
    if (starts.empty()) return;
    std::vector<pugi::xml_node> marks;
    for (const pugi::xml_node& start : starts) {
        const std::string id = start.attribute("w:id").value();
        const auto end = std::find_if(ends.begin(), ends.end(), [&](const pugi::xml_node& e) { return id == e.attribute("w:id").value(); });
        if (end == ends.end()) {
            // The end lies outside this paragraph, so the search over the whole body takes over.
            doc_->RemoveBookmarkNodes(name);
            return;
        }
        marks.push_back(start);
        marks.push_back(*end);
    }
    // Removed after the loops, so that none of them goes on from a node that is already gone.
    for (pugi::xml_node n : marks) n.parent().remove_child(n);
    doc_->modified_ = true;
}

// ---------------------------------------------------------------------------------------------
// The document

TDocxDocument::TDocxDocument() = default;
TDocxDocument::~TDocxDocument() = default;

// Works on local variables and hands them to the members at the end, so an Open that throws leaves
// the earlier document in place. The order is: check and read the entries, parse the known parts,
// check their depth and their form fields, then build the index of names.
void TDocxDocument::Open(const QString& fileName, const TDocxLimits& limits)
{
    if (!QFileInfo(fileName).isFile())
        throw Exception(OfficeMessage(OfficeText::CannotOpen, Native(fileName), OfficeMessage(OfficeText::ReasonNoFile)));
    int err = 0;
    zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip) {
        if (err == ZIP_ER_NOZIP) Damaged(fileName, OfficeMessage(OfficeText::ReasonNotZip));
        if (err == ZIP_ER_OPEN || err == ZIP_ER_READ)
            throw Exception(OfficeMessage(OfficeText::CannotOpen, Native(fileName), QStringLiteral("нет доступа")));
        const QString why = ZipReason(err);
        Damaged(fileName, OfficeMessage(OfficeText::ReasonZip, why));
    }
    // Closes the archive without writing on each way out, including the exceptions thrown by
    // Damaged.
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(zip, zip_discard);

    std::vector<std::string> order;
    std::map<std::string, QByteArray> raw;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    if (entries > limits.MaxEntries) Damaged(fileName, OfficeMessage(OfficeText::ReasonEntries, QString::number(limits.MaxEntries)));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME))
            Damaged(fileName, OfficeMessage(OfficeText::ReasonZip, ZipReason(zip)));
        const std::string name = st.name;
        // A name ending in a slash is a directory entry; it holds no data and is not packed again.
        if (name.empty() || name.back() == '/') continue;
        // The single size is tested before the sum, so a huge declared size cannot overflow
        // `total`.
        if (st.size > zip_uint64_t(limits.MaxUnpacked) || (total += qint64(st.size)) > limits.MaxUnpacked)
            Damaged(fileName, OfficeMessage(OfficeText::ReasonUnpacked, QString::number(limits.MaxUnpacked)));
        const qint64 size = qint64(st.size);
        // An entry of 1000000 bytes packed into 5000 has a ratio of 200 and is turned down if
        // MaxRatio is lower. A packed size of 0 counts as 1.
        if (size > RatioFloor && (st.valid & ZIP_STAT_COMP_SIZE) &&
            double(size) > limits.MaxRatio * double(std::max<zip_uint64_t>(st.comp_size, 1)))
            Damaged(fileName, OfficeMessage(OfficeText::ReasonRatio, Utf8(name.c_str()), QString::number(limits.MaxRatio)));
        // Of several entries with one name the first is kept. The later ones still count towards
        // the total size.
        if (raw.count(name)) continue;
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!f) Damaged(fileName, OfficeMessage(OfficeText::ReasonZip, ZipReason(zip)));
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        zip_int64_t got = 0;
        // zip_fread may give fewer bytes than asked, so it is called until the declared size is
        // reached or nothing more comes.
        while (got < size) {
            const zip_int64_t n = zip_fread(f, bytes.data() + got, zip_uint64_t(size - got));
            if (n <= 0) break;
            got += n;
        }
        char extra;
        // Tries for one byte beyond the declared size: if there is one, the size in the archive's
        // directory was false.
        const bool more = got == size && zip_fread(f, &extra, 1) > 0;
        // Taken before zip_fclose, which frees the handle that holds the error.
        const QString why = ZipReason(f);
        zip_fclose(f);
        if (got != size || more) Damaged(fileName, OfficeMessage(OfficeText::ReasonZip, why));
        order.push_back(name);
        raw.emplace(name, std::move(bytes));
    }
    if (!raw.count(DocumentPart)) Damaged(fileName, OfficeMessage(OfficeText::ReasonNoDocument));

    std::map<std::string, std::unique_ptr<TPart>> parts;
    for (const char* name : {DocumentPart, SettingsPart, TypesPart, DocumentRels, PackageRels, CustomPart}) {
        const auto it = raw.find(name);
        if (it == raw.end()) continue;
        auto part = std::make_unique<TPart>();
        const pugi::xml_parse_result r =
            part->doc.load_buffer(it->second.constData(), size_t(it->second.size()), ParseFlags, pugi::encoding_auto);
        if (!r || !part->doc.document_element())
            Damaged(fileName, OfficeMessage(OfficeText::ReasonXml, Utf8(name), Utf8(r.description())));
        if (Depth(part->doc, limits.MaxDepth) > limits.MaxDepth)
            Damaged(fileName, OfficeMessage(OfficeText::ReasonDepth, Utf8(name), QString::number(limits.MaxDepth)));
        // An entry is kept either as a tree or as bytes, not as both. Pack relies on this, as it
        // looks among the trees first.
        raw.erase(it);
        parts.emplace(name, std::move(part));
    }
    bool complete = true;
    // The fields are not kept; this scan is run to find a form field without an end before the
    // document is accepted.
    ScanFields(Child(parts[DocumentPart]->doc.document_element(), "w:body"), complete);
    if (!complete) Damaged(fileName, OfficeMessage(OfficeText::ReasonFieldEnd));

    fileName_ = fileName;
    order_ = std::move(order);
    raw_ = std::move(raw);
    parts_ = std::move(parts);
    // The remembered row belonged to the former tree.
    ForgetRows();
    IndexNames();
    modified_ = false;
}

// Collects the names in use by bookmarks and form fields, for UniqueName, and the highest ids of
// bookmarks and drawings, so that new ones are numbered above them. In a document with neither,
// the first bookmark gets id 0 and the first drawing id 1.
void TDocxDocument::IndexNames()
{
    names_.clear();
    nameCounters_.clear();
    int maxBookmark = -1;
    int maxDrawing = 0;
    Walk(parts_.at(DocumentPart)->doc, [&](const pugi::xml_node& n) {
        if (Is(n, "w:bookmarkStart")) {
            // The entry starts without a base; UniqueName adds one when the name is first copied.
            names_.try_emplace(n.attribute("w:name").value());
            maxBookmark = std::max(maxBookmark, n.attribute("w:id").as_int());
        } else if (Is(n, "w:bookmarkEnd")) {
            maxBookmark = std::max(maxBookmark, n.attribute("w:id").as_int());
        } else if (Is(n, "w:name") && Is(n.parent(), "w:ffData")) {
            names_.try_emplace(n.attribute("w:val").value());
        } else if (Is(n, "wp:docPr")) {
            maxDrawing = std::max(maxDrawing, n.attribute("id").as_int());
        }
    });
    nextBookmarkId_ = maxBookmark + 1;
    nextDrawingId_ = maxDrawing + 1;
}

// With `create` a missing part gets an empty tree and a place at the end of order_, so that Pack
// writes it. The caller then has to give the tree its root element.
TDocxDocument::TPart* TDocxDocument::Part(const std::string& name, bool create)
{
    const auto it = parts_.find(name);
    if (it != parts_.end()) return it->second.get();
    if (!create) return nullptr;
    auto part = std::make_unique<TPart>();
    TPart* p = part.get();
    parts_.emplace(name, std::move(part));
    order_.push_back(name);
    return p;
}

// A null node when no document is open; the walks and lookups built on it then find nothing.
pugi::xml_node TDocxDocument::Body() const
{
    const auto it = parts_.find(DocumentPart);
    if (it == parts_.end()) return pugi::xml_node();
    return Child(it->second->doc.document_element(), "w:body");
}

void TDocxDocument::Save() { SaveAs(fileName_); }

// The entries go out in the order they were read, with new ones at the end. Each name in order_
// must have its tree in parts_ or its bytes in raw_, otherwise raw_.at throws. What it reports
// names no file; SaveAs adds that.
QByteArray TDocxDocument::Pack() const
{
    TZipOut zip;
    for (const std::string& name : order_) {
        QByteArray bytes;
        if (const auto it = parts_.find(name); it != parts_.end()) {
            TStringWriter w;
            // The raw format adds no line breaks or indents to the part.
            it->second->doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
            bytes = std::move(w.out);
            // The last guard: a part no office program would open is never written.
            if (qsizetype at = 0; !IsXmlText(bytes.constData(), bytes.size(), &at))
                throw Exception(OfficeMessage(OfficeText::ReasonBadChar, Utf8(name.c_str()), QString::number(at)));
        } else {
            bytes = raw_.at(name);
        }
        if (!zip.Add(name, std::move(bytes))) throw Exception(OfficeMessage(OfficeText::ReasonLibrary, zip.Error()));
    }
    QByteArray out;
    if (!zip.Finish(out)) throw Exception(OfficeMessage(OfficeText::ReasonLibrary, zip.Error()));
    return out;
}

// The archive is complete in memory before the target is touched, so a failure in packing costs
// nothing. After success the document belongs to the new name, and a later Save goes there.
void TDocxDocument::SaveAs(const QString& fileName)
{
    if (!parts_.count(DocumentPart))
        throw Exception(OfficeMessage(OfficeText::CannotWrite, Native(fileName), OfficeMessage(OfficeText::ReasonNoDocument)));
    QByteArray bytes;
    try {
        bytes = Pack();
    } catch (const Exception& e) {
        throw Exception(OfficeMessage(OfficeText::CannotWrite, Native(fileName), e.Message()));
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(OfficeMessage(OfficeText::CannotWrite, Native(fileName), OfficeMessage(OfficeText::ReasonTempFile)));
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        throw Exception(OfficeMessage(OfficeText::CannotWrite, Native(fileName), why));
    }
    if (!f.commit())
        throw Exception(OfficeMessage(OfficeText::CannotWrite, Native(fileName),
                                      OfficeMessage(OfficeText::ReasonReplace) + QStringLiteral(": ") + f.errorString()));
    fileName_ = fileName;
    modified_ = false;
}

// Scans the body anew on each call. The handles are not tracked by the document, so a change made
// through one, such as an added separate run, is not known to another handle of the same field.
std::vector<TDocxFormField> TDocxDocument::FormFields()
{
    bool complete = true;
    std::vector<TDocxFormField> out;
    for (const TFoundField& f : ScanFields(Body(), complete)) out.push_back(TDocxFormField(this, f.begin, f.separate, f.end));
    return out;
}

// Looks through one row instead of the whole body. `complete` is not evaluated, since a field may
// reach beyond the row; such a field is not returned.
std::vector<TDocxFormField> TDocxDocument::FormFields(const TDocxTable& table, int row)
{
    bool complete = true;
    std::vector<TDocxFormField> out;
    for (const TFoundField& f : ScanFields(CheckedRow(table, row), complete)) out.push_back(TDocxFormField(this, f.begin, f.separate, f.end));
    return out;
}

// A field belongs to the paragraph in which it begins, even if its result runs on into the next
// ones.
std::vector<TDocxFormField> TDocxDocument::FormFields(const TDocxParagraph& paragraph)
{
    std::vector<TDocxFormField> out;
    if (paragraph.IsNull()) return out;
    for (TDocxFormField& f : FormFields())
        if (f.Paragraph().Node() == paragraph.Node()) out.push_back(f);
    return out;
}

std::vector<TDocxFormField> TDocxDocument::FormFieldsAfter(const TDocxParagraph& paragraph)
{
    std::vector<TDocxFormField> out;
    if (paragraph.IsNull()) return out;
    const pugi::xml_node p = paragraph.Node();
    // The node that follows the paragraph's subtree in document order.
    pugi::xml_node after = p;
    while (after && !after.next_sibling()) after = after.parent();
    if (!after) return out;
    after = after.next_sibling();
    bool passed = false;
    // Holds the runs with field characters behind the paragraph. A field is returned when its
    // begin run is among them, so one that begins in the paragraph and ends later is left out.
    std::set<size_t> later;
    Walk(Body(), [&](const pugi::xml_node& n) {
        if (n == after) passed = true;
        if (passed && Is(n, "w:fldChar")) later.insert(n.parent().hash_value());
    });
    for (TDocxFormField& f : FormFields())
        if (later.count(f.begin_.hash_value())) out.push_back(f);
    return out;
}

// Builds five runs: the begin character with the form data, the instruction, the separate
// character, the text and the end character. They go behind the field `after`, which must begin in
// `paragraph`, or to the paragraph's end when `after` is null. The new field has no name until one
// is set.
TDocxFormField TDocxDocument::InsertFormField(const TDocxParagraph& paragraph, const TDocxFormField* after, const QString& text)
{
    if (paragraph.IsNull()) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    pugi::xml_node p = paragraph.Node();
    pugi::xml_node anchor;  // the new runs go after it; null: at the paragraph's end
    pugi::xml_node format;
    if (after) {
        after->CheckLive();
        // JoinSpan changes the field, and `after` is const; the copy refers to the same nodes.
        TDocxFormField f = *after;
        f.JoinSpan();
        if (f.begin_.parent() != p) throw Exception(OfficeMessage(OfficeText::NoParagraph));
        anchor = f.end_;
        format = Child(f.begin_, "w:rPr");
    }
    modified_ = true;
    const QByteArray def = XmlUtf8(text);
    auto run = [&]() {
        pugi::xml_node r = anchor ? p.insert_child_after("w:r", anchor) : Append(p, "w:r");
        if (format) r.append_copy(format);
        // Moving the anchor to the run just made keeps the five runs in order.
        anchor = r;
        return r;
    };
    pugi::xml_node begin = run();
    pugi::xml_node chr = Attr(Append(begin, "w:fldChar"), "w:fldCharType", "begin");
    pugi::xml_node ff = Append(chr, "w:ffData");
    Append(ff, "w:enabled");
    Attr(Append(ff, "w:calcOnExit"), "w:val", "0");
    Attr(Append(Append(ff, "w:textInput"), "w:default"), "w:val", def.constData());
    pugi::xml_node instr = Append(run(), "w:instrText");
    Attr(instr, "xml:space", "preserve");
    instr.text().set(" FORMTEXT ");
    pugi::xml_node separate = run();
    Attr(Append(separate, "w:fldChar"), "w:fldCharType", "separate");
    ::AppendText(run(), text);
    pugi::xml_node end = run();
    Attr(Append(end, "w:fldChar"), "w:fldCharType", "end");
    return TDocxFormField(this, begin, separate, end);
}

// --- variables

pugi::xml_node TDocxDocument::DocVars(bool create)
{
    // Without `create` the result is a null node when the settings or the list are missing. With
    // it a missing settings part is made together with its relationship and its content type,
    // through which office programs find and recognise a part.
    TPart* part = Part(SettingsPart, false);
    if (!part) {
        if (!create) return pugi::xml_node();
        part = Part(SettingsPart, true);
        pugi::xml_node decl = part->doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
        Attr(part->doc.append_child("w:settings"), "xmlns:w", MainNs);
        // Its relationship and its content type.
        TPart* rels = Part(DocumentRels, true);
        pugi::xml_node root = rels->doc.document_element();
        if (!root) root = Attr(rels->doc.append_child("Relationships"), "xmlns", PackageRelNs);
        std::set<std::string> ids;
        for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) ids.insert(r.attribute("Id").value());
        // Takes the lowest free number: with rId1 and rId3 in use the new one is rId2.
        int n = 1;
        while (ids.count("rId" + std::to_string(n))) ++n;
        pugi::xml_node rel = Append(root, "Relationship");
        Attr(rel, "Id", ("rId" + std::to_string(n)).c_str());
        Attr(rel, "Type", SettingsRelType);
        Attr(rel, "Target", "settings.xml");
        if (TPart* types = Part(TypesPart, false)) {
            pugi::xml_node o = Append(types->doc.document_element(), "Override");
            Attr(o, "PartName", "/word/settings.xml");
            Attr(o, "ContentType", SettingsType);
        }
    }
    pugi::xml_node settings = part->doc.document_element();
    pugi::xml_node vars = Child(settings, "w:docVars");
    if (vars || !create) return vars;
    // Its place among the settings: before the first of those that follow it.
    static const char* const after[] = {"w:rsids", "m:mathPr", "w:attachedSchema", "w:themeFontLang", "w:clrSchemeMapping",
                                        "w:doNotIncludeSubdocsInStats", "w:doNotAutoCompressPictures", "w:forceUpgrade",
                                        "w:captions", "w:readModeInkLockDown", "w:smartTagType", "sl:schemaLibrary",
                                        "w:shapeDefaults", "w:doNotEmbedSmartTags", "w:decimalSymbol", "w:listSeparator"};
    for (pugi::xml_node c = settings.first_child(); c; c = c.next_sibling())
        for (const char* name : after)
            if (Is(c, name)) return settings.insert_child_before("w:docVars", c);
    // None of the settings that must come later is present, so the end is the right place.
    return Append(settings, "w:docVars");
}

// The variables are kept twice: as document variables, and as custom document properties of
// the same names, which survive the office program's conversions where the variables do not.
// The properties are read only in a document that has no variables.
namespace {
pugi::xml_node CustomProperty(const pugi::xml_node& root, const std::string& name)
{
    for (pugi::xml_node p = root.child("property"); p; p = p.next_sibling("property"))
        if (name == p.attribute("name").value()) return p;
    return pugi::xml_node();
}
}  // namespace

// Follows the pattern of DocVars, but the relationship goes into the package's own list, because
// the properties belong to the package and not to the main document.
pugi::xml_node TDocxDocument::CustomProperties(bool create)
{
    if (TPart* part = Part(CustomPart, false)) return part->doc.document_element();
    if (!create) return pugi::xml_node();
    TPart* part = Part(CustomPart, true);
    pugi::xml_node decl = part->doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = Attr(Attr(part->doc.append_child("Properties"), "xmlns", CustomNs), "xmlns:vt", VariantNs);
    TPart* rels = Part(PackageRels, true);
    pugi::xml_node relRoot = rels->doc.document_element();
    if (!relRoot) relRoot = Attr(rels->doc.append_child("Relationships"), "xmlns", PackageRelNs);
    std::set<std::string> ids;
    for (pugi::xml_node r = relRoot.first_child(); r; r = r.next_sibling()) ids.insert(r.attribute("Id").value());
    int n = 1;
    while (ids.count("rId" + std::to_string(n))) ++n;
    pugi::xml_node rel = Append(relRoot, "Relationship");
    Attr(rel, "Id", ("rId" + std::to_string(n)).c_str());
    Attr(rel, "Type", CustomRelType);
    Attr(rel, "Target", CustomPart);
    if (TPart* types = Part(TypesPart, false)) {
        pugi::xml_node o = Append(types->doc.document_element(), "Override");
        // The content types name a part by its full path with a leading slash, while the
        // relationship above gives it relative to the package's root.
        Attr(o, "PartName", "/docProps/custom.xml");
        Attr(o, "ContentType", CustomType);
    }
    return root;
}

QStringList TDocxDocument::VariableNames() const
{
    QStringList out;
    if (const auto it = parts_.find(SettingsPart); it != parts_.end())
        for (pugi::xml_node v = Child(Child(it->second->doc.document_element(), "w:docVars"), "w:docVar"); v; v = v.next_sibling("w:docVar"))
            out << Utf8(v.attribute("w:name").value());
    if (!out.isEmpty()) return out;
    if (const auto it = parts_.find(CustomPart); it != parts_.end())
        for (pugi::xml_node p = it->second->doc.document_element().child("property"); p; p = p.next_sibling("property"))
            out << Utf8(p.attribute("name").value());
    return out;
}

bool TDocxDocument::HasVariable(const QString& name) const { return VariableNames().contains(name); }

QString TDocxDocument::Variable(const QString& name) const
{
    const std::string n = Std(name);
    // Tells a document whose variables lack this name, which gives an empty string, from one
    // without variables, where the properties are asked. A missing variable and an empty one look
    // alike here; HasVariable separates them.
    bool any = false;
    if (const auto it = parts_.find(SettingsPart); it != parts_.end())
        for (pugi::xml_node v = Child(Child(it->second->doc.document_element(), "w:docVars"), "w:docVar"); v; v = v.next_sibling("w:docVar")) {
            any = true;
            if (n == v.attribute("w:name").value()) return Utf8(v.attribute("w:val").value());
        }
    if (any) return QString();
    if (const auto it = parts_.find(CustomPart); it != parts_.end())
        if (pugi::xml_node p = CustomProperty(it->second->doc.document_element(), n)) return Utf8(p.first_child().text().get());
    return QString();
}

// Writes both the variable and the property, so that the two stay equal, and creates the parts and
// lists that are missing. Names are compared exactly, case included.
void TDocxDocument::SetVariable(const QString& name, const QString& value)
{
    const std::string n = Std(name);
    const QByteArray v = XmlUtf8(value);
    modified_ = true;
    pugi::xml_node vars = DocVars(true);
    pugi::xml_node var;
    for (pugi::xml_node c = vars.child("w:docVar"); c && !var; c = c.next_sibling("w:docVar"))
        if (n == c.attribute("w:name").value()) var = c;
    if (!var) Attr(var = Append(vars, "w:docVar"), "w:name", n.c_str());
    SetAttr(var, "w:val", v.constData());

    pugi::xml_node props = CustomProperties(true);
    pugi::xml_node prop = CustomProperty(props, n);
    if (!prop) {
        // The ids 0 and 1 are reserved for such properties, so the first new one gets 2. With 2
        // and 5 in use the next is 6.
        int pid = 1;
        for (pugi::xml_node p = props.child("property"); p; p = p.next_sibling("property")) pid = std::max(pid, p.attribute("pid").as_int());
        prop = Append(props, "property");
        Attr(prop, "fmtid", CustomFmtId);
        Attr(prop, "pid", pid + 1);
        Attr(prop, "name", n.c_str());
    }
    pugi::xml_node text = prop.first_child();
    // A property that held a value of another type is turned into a text.
    if (!Is(text, "vt:lpwstr")) {
        while (prop.first_child()) prop.remove_child(prop.first_child());
        text = Append(prop, "vt:lpwstr");
    }
    text.text().set(v.constData());
}

// Passes false to both lookups, so removing a variable does not create a part. The search goes
// through the whole list and takes out repeats of the name too.
void TDocxDocument::RemoveVariable(const QString& name)
{
    const std::string n = Std(name);
    if (pugi::xml_node props = CustomProperties(false))
        if (pugi::xml_node p = CustomProperty(props, n)) {
            props.remove_child(p);
            modified_ = true;
        }
    pugi::xml_node vars = DocVars(false);
    if (!vars) return;
    for (pugi::xml_node v = vars.child("w:docVar"); v;) {
        // Read before the removal, after which `v` could no longer give its successor.
        const pugi::xml_node next = v.next_sibling("w:docVar");
        if (n == v.attribute("w:name").value()) {
            vars.remove_child(v);
            modified_ = true;
        }
        v = next;
    }
    // The list is taken out with its last variable.
    if (!vars.first_child()) vars.parent().remove_child(vars);
}

// --- bookmarks

std::vector<TDocxBookmark> TDocxDocument::Bookmarks() const
{
    std::vector<TDocxBookmark> out;
    Walk(Body(), [&](const pugi::xml_node& n) {
        if (Is(n, "w:bookmarkStart")) out.push_back({Utf8(n.attribute("w:name").value()), n.attribute("w:id").as_int()});
    });
    return out;
}

bool TDocxDocument::HasBookmark(const QString& name) const
{
    for (const TDocxBookmark& b : Bookmarks())
        if (b.Name == name) return true;
    return false;
}

// Takes two walks, because a start mark has the name and the id while an end mark has just the id.
// The nodes are removed afterwards, since Walk goes on from the node it has shown.
void TDocxDocument::RemoveBookmarkNodes(const std::string& name)
{
    std::set<std::string> ids;
    std::vector<pugi::xml_node> gone;
    const pugi::xml_node body = Body();
    Walk(body, [&](const pugi::xml_node& n) {
        if (Is(n, "w:bookmarkStart") && name == n.attribute("w:name").value()) {
            ids.insert(n.attribute("w:id").value());
            gone.push_back(n);
        }
    });
    // A name that is not found leaves the document unmodified.
    if (ids.empty()) return;
    Walk(body, [&](const pugi::xml_node& n) {
        if (Is(n, "w:bookmarkEnd") && ids.count(n.attribute("w:id").value())) gone.push_back(n);
    });
    for (pugi::xml_node n : gone) n.parent().remove_child(n);
    modified_ = true;
}

void TDocxDocument::RemoveBookmark(const QString& name) { RemoveBookmarkNodes(Std(name)); }

namespace {
// Allows 1 to 40 characters, each a letter of some alphabet, a digit or "_".
void CheckBookmarkName(const QString& name)
{
    bool ok = !name.isEmpty() && name.size() <= 40;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_')) ok = false;
    if (!ok) throw Exception(OfficeMessage(OfficeText::BookmarkName, name));
}
}  // namespace

// Sets the start mark before the begin run and the end mark behind the end run. JoinSpan has to
// come first, so that both marks get the same parent. A bookmark of this name elsewhere in the
// body is removed, which keeps the name unique.
void TDocxDocument::AddBookmark(const QString& name, const TDocxFormField& field)
{
    CheckBookmarkName(name);
    field.CheckLive();
    TDocxFormField f = field;
    f.JoinSpan();
    const std::string n = Std(name);
    RemoveBookmarkNodes(n);
    modified_ = true;
    const int id = NextBookmarkId();
    pugi::xml_node parent = f.begin_.parent();
    pugi::xml_node start = parent.insert_child_before("w:bookmarkStart", f.begin_);
    Attr(start, "w:id", id);
    Attr(start, "w:name", n.c_str());
    Attr(parent.insert_child_after("w:bookmarkEnd", f.end_), "w:id", id);
    names_.try_emplace(n);
}

void TDocxDocument::AddBookmark(const QString& name, const TDocxParagraph& paragraph)
{
    CheckBookmarkName(name);
    if (paragraph.IsNull()) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    const std::string n = Std(name);
    RemoveBookmarkNodes(n);
    modified_ = true;
    const int id = NextBookmarkId();
    pugi::xml_node p = paragraph.Node();
    const pugi::xml_node ppr = Child(p, "w:pPr");
    // The properties must stay the paragraph's first child, so the mark goes behind them.
    pugi::xml_node start = ppr ? p.insert_child_after("w:bookmarkStart", ppr) : p.prepend_child("w:bookmarkStart");
    Attr(start, "w:id", id);
    Attr(start, "w:name", n.c_str());
    Attr(Append(p, "w:bookmarkEnd"), "w:id", id);
    names_.try_emplace(n);
}

// --- paragraphs and tables

std::vector<TDocxParagraph> TDocxDocument::Paragraphs() const
{
    // Takes the body's own children alone. Paragraphs in table cells are not among them, whereas
    // Tables also finds nested tables.
    std::vector<TDocxParagraph> out;
    for (pugi::xml_node c = Body().first_child(); c; c = c.next_sibling())
        if (Is(c, "w:p")) out.emplace_back(c);
    return out;
}

std::vector<TDocxTable> TDocxDocument::Tables() const
{
    std::vector<TDocxTable> out;
    Walk(Body(), [&](const pugi::xml_node& n) {
        if (Is(n, "w:tbl")) out.emplace_back(n);
    });
    return out;
}

// Bookmark marks, proofing marks and nodes that are not elements are passed over. The first other
// element decides: if it is not a paragraph, for instance another table, the result is null.
TDocxParagraph TDocxDocument::ParagraphBefore(const TDocxTable& table) const
{
    if (table.IsNull()) return TDocxParagraph();
    for (pugi::xml_node n = table.Node().previous_sibling(); n; n = n.previous_sibling()) {
        if (n.type() != pugi::node_element || Is(n, "w:bookmarkStart") || Is(n, "w:bookmarkEnd") || Is(n, "w:proofErr")) continue;
        return Is(n, "w:p") ? TDocxParagraph(n) : TDocxParagraph();
    }
    return TDocxParagraph();
}

// Counts in the same way as TDocxFormField::Place, starting from the cell around the paragraph.
TDocxPlace TDocxDocument::PlaceOf(const TDocxParagraph& paragraph) const
{
    TDocxPlace place;
    if (paragraph.IsNull()) return place;
    pugi::xml_node tc = paragraph.Node().parent();
    while (tc && !Is(tc, "w:tc")) tc = tc.parent();
    if (!tc) return place;
    const pugi::xml_node tbl = tc.parent().parent();
    place.Row = RowIndex(tc.parent());
    place.Column = GridColumn(tc);
    int index = 0;
    Walk(Body(), [&](const pugi::xml_node& n) {
        if (place.Table == 0 && Is(n, "w:tbl")) {
            ++index;
            if (n == tbl) place.Table = index;
        }
    });
    return place;
}

// The mirror image of ParagraphBefore, with the same marks passed over.
TDocxTable TDocxDocument::TableAfter(const TDocxParagraph& paragraph) const
{
    if (paragraph.IsNull()) return TDocxTable();
    for (pugi::xml_node n = paragraph.Node().next_sibling(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || Is(n, "w:bookmarkStart") || Is(n, "w:bookmarkEnd") || Is(n, "w:proofErr")) continue;
        return Is(n, "w:tbl") ? TDocxTable(n) : TDocxTable();
    }
    return TDocxTable();
}

// Rows are mostly asked in order (a detail row copied and filled, then the next): the last
// row found is kept and the search goes on from it.
pugi::xml_node TDocxDocument::CheckedRow(const TDocxTable& table, int row)
{
    if (table.IsNull()) throw Exception(OfficeMessage(OfficeText::NoTable));
    pugi::xml_node tr;
    // After row 5, asking for row 6 takes one step; an earlier row or another table is counted
    // from the top. The number kept stays right only while nothing changes above the row, so
    // methods that take rows away or move them call ForgetRows. CloneRow need not, as it inserts
    // below the row just found.
    if (rowCacheTable_ == table.Node() && rowCacheRow_ >= 1 && row >= rowCacheRow_) {
        tr = rowCacheNode_;
        for (int i = rowCacheRow_; tr && i < row; ++i) {
            tr = tr.next_sibling();
            while (tr && !Is(tr, "w:tr")) tr = tr.next_sibling();
        }
    } else if (row >= 1) {
        tr = Row(table.Node(), row);
    }
    if (!tr) throw Exception(OfficeMessage(OfficeText::RowOutside, QString::number(row), QString::number(table.RowCount())));
    rowCacheTable_ = table.Node();
    rowCacheRow_ = row;
    rowCacheNode_ = tr;
    return tr;
}

void TDocxDocument::ForgetRows() { rowCacheTable_ = rowCacheNode_ = pugi::xml_node(); rowCacheRow_ = 0; }

std::string TDocxDocument::UniqueName(const std::string& name)
{
    // A copy of a copy is numbered from the first name, so that names do not grow.
    const auto known = names_.find(name);
    // Example: copies of "Sum" are named "Sum_1" and "Sum_2", and a copy of "Sum_1" becomes
    // "Sum_3", because its entry points to the base "Sum". A "Sum_1" read from a file has no base
    // yet, so its first copy is "Sum_1_1".
    TNameBase* base = known != names_.end() ? known->second : nullptr;
    if (!base) {
        // names_ keeps pointers to these entries, so nameCounters_ needs a container that does not
        // move its elements.
        base = &*nameCounters_.try_emplace(name, 0).first;
        if (known != names_.end()) known->second = base;
    }
    std::string candidate;
    for (;;) {
        candidate = base->first;
        candidate += '_';
        candidate += std::to_string(++base->second);
        // A name already in use is not inserted, and the loop goes on with the next number.
        if (names_.try_emplace(candidate, base).second) return candidate;
    }
}

// Puts a copy right below the row and returns its number. Form field names, bookmark names and
// ids, and drawing ids get fresh values in the copy. On request the fields of the copy are
// gathered in the same walk, which spares a second scan for each row.
int TDocxDocument::CloneRow(const TDocxTable& table, int row, std::vector<TDocxFormField>* copyFields)
{
    modified_ = true;
    const pugi::xml_node tr = CheckedRow(table, row);
    pugi::xml_node copy = table.Node().insert_copy_after(tr, tr);
    TFieldScan scan;
    // A row holds a few names: they are looked up in turn.
    std::vector<std::pair<std::string, std::string>> renamed;
    // Gives the same new name for each use of an old one, so a field and the bookmark of its name
    // still match in the copy. The reference points into `renamed` and must be used at once, as
    // the next call may move the entries.
    auto rename = [&](const char* old) -> const std::string& {
        for (const auto& [from, to] : renamed)
            if (from == old) return to;
        const std::string name = old;
        // An empty name stays empty, as there is nothing to keep unique.
        return renamed.emplace_back(name, name.empty() ? name : UniqueName(name)).second;
    };
    std::unordered_map<std::string, int> ids;
    std::set<std::string> starts, ends;
    std::vector<pugi::xml_node> marks;
    Walk(copy, [&](const pugi::xml_node& n) {
        if (copyFields) scan.Visit(n);
        const char* name = n.name();
        // Lets w:bookmarkStart, w:bookmarkEnd, w:name and wp:docPr through and turns most other
        // elements away after looking at three characters.
        if (name[0] != 'w' || (name[1] != ':' && name[1] != 'p') || (name[2] != 'b' && name[2] != 'n' && name[2] != ':')) return;
        if (Is(n, "w:bookmarkStart")) {
            starts.insert(n.attribute("w:id").value());
            marks.push_back(n);
        } else if (Is(n, "w:bookmarkEnd")) {
            ends.insert(n.attribute("w:id").value());
            marks.push_back(n);
        } else if (Is(n, "w:name") && Is(n.parent(), "w:ffData")) {
            n.attribute("w:val").set_value(rename(n.attribute("w:val").value()).c_str());
        } else if (Is(n, "wp:docPr")) {
            n.attribute("id").set_value(nextDrawingId_++);
        }
    });
    // The marks wait until the walk is over, for only then is it known which ids have both halves
    // in the row.
    for (pugi::xml_node n : marks) {
        const std::string id = n.attribute("w:id").value();
        // A mark whose other half is outside the row stays with the original only.
        if (!starts.count(id) || !ends.count(id)) {
            n.parent().remove_child(n);
            continue;
        }
        auto it = ids.find(id);
        // The first half met draws the new id and the other half finds it here, so the pair stays
        // together.
        if (it == ids.end()) it = ids.emplace(id, NextBookmarkId()).first;
        n.attribute("w:id").set_value(it->second);
        if (Is(n, "w:bookmarkStart")) n.attribute("w:name").set_value(rename(n.attribute("w:name").value()).c_str());
    }
    if (copyFields) {
        bool complete = true;
        copyFields->clear();
        for (const TFoundField& f : scan.Finish(complete)) copyFields->push_back(TDocxFormField(this, f.begin, f.separate, f.end));
    }
    return row + 1;
}

// Deleting the last row takes the table with it, so `table` and handles into it must not be used
// after that.
void TDocxDocument::DeleteRow(const TDocxTable& table, int row)
{
    modified_ = true;
    const pugi::xml_node tr = CheckedRow(table, row);
    // The remembered node is the very row about to be removed.
    ForgetRows();
    pugi::xml_node tbl = table.Node();
    tbl.remove_child(tr);
    if (Row(tbl, 1)) return;
    // A table without rows is no table; a cell keeps its closing paragraph.
    pugi::xml_node parent = tbl.parent();
    // Asked before the removal, as the table has no siblings afterwards.
    const bool last = !tbl.next_sibling("w:p");
    parent.remove_child(tbl);
    if (Is(parent, "w:tc") && last) Append(parent, "w:p");
}

// The rows from `row` on move into a new table with copies of the properties and the grid, and
// that lower table is returned. The empty paragraph in between is needed, since word processors
// show two adjoining tables as one. A split at row 1 just puts a paragraph above and returns the
// same table.
TDocxTable TDocxDocument::SplitTable(const TDocxTable& table, int row)
{
    modified_ = true;
    const pugi::xml_node tr = CheckedRow(table, row);
    ForgetRows();
    pugi::xml_node tbl = table.Node();
    pugi::xml_node parent = tbl.parent();
    if (row == 1) {
        parent.insert_child_before("w:p", tbl);
        return table;
    }
    const pugi::xml_node p = parent.insert_child_after("w:p", tbl);
    pugi::xml_node lower = parent.insert_child_after("w:tbl", p);
    if (pugi::xml_node pr = Child(tbl, "w:tblPr")) lower.append_copy(pr);
    if (pugi::xml_node grid = Child(tbl, "w:tblGrid")) lower.append_copy(grid);
    // Whatever follows `tr` in the table moves along with it. The sibling is read first, because
    // after the move it would be sought in the new table.
    for (pugi::xml_node n = tr; n;) {
        const pugi::xml_node next = n.next_sibling();
        lower.append_move(n);
        n = next;
    }
    return TDocxTable(lower);
}

void TDocxDocument::RemoveParagraph(const TDocxParagraph& paragraph)
{
    modified_ = true;
    ForgetRows();
    if (paragraph.IsNull()) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    pugi::xml_node p = paragraph.Node();
    pugi::xml_node parent = p.parent();
    int siblings = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (Is(c, "w:p")) ++siblings;
    // The paragraph that carries a section break, and a cell's only paragraph, lose their
    // content and stay.
    if (Child(Child(p, "w:pPr"), "w:sectPr") || (Is(parent, "w:tc") && siblings == 1)) {
        for (pugi::xml_node c = p.first_child(); c;) {
            const pugi::xml_node next = c.next_sibling();
            // The properties remain, and with them the section break.
            if (!Is(c, "w:pPr")) p.remove_child(c);
            c = next;
        }
        return;
    }
    parent.remove_child(p);
}

// The paragraph's properties are copied but not the format of its runs, so the text comes in the
// paragraph's plain look.
TDocxParagraph TDocxDocument::InsertParagraph(const TDocxParagraph& after, const QString& text)
{
    if (after.IsNull()) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    modified_ = true;
    ForgetRows();
    pugi::xml_node p = after.Node().parent().insert_child_after("w:p", after.Node());
    // The new paragraph keeps the look of the old one, never its section break.
    if (pugi::xml_node pr = Child(after.Node(), "w:pPr")) {
        pugi::xml_node copy = p.append_copy(pr);
        if (pugi::xml_node sect = Child(copy, "w:sectPr")) copy.remove_child(sect);
    }
    if (!text.isEmpty()) AppendText(TDocxParagraph(p), text);
    return TDocxParagraph(p);
}

// Copies no properties from anywhere, unlike InsertParagraph, so the new paragraph has the default
// look.
TDocxParagraph TDocxDocument::InsertParagraphBefore(const TDocxTable& table, const QString& text)
{
    if (table.IsNull()) throw Exception(OfficeMessage(OfficeText::NoTable));
    modified_ = true;
    ForgetRows();
    pugi::xml_node p = table.Node().parent().insert_child_before("w:p", table.Node());
    if (!text.isEmpty()) AppendText(TDocxParagraph(p), text);
    return TDocxParagraph(p);
}

// Adds one new run at the paragraph's end. The helper of the same name is called with "::", since
// the plain name would find this method.
void TDocxDocument::AppendText(const TDocxParagraph& paragraph, const QString& text, const TDocxRunFormat& format)
{
    if (paragraph.IsNull()) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    modified_ = true;
    pugi::xml_node run = Append(paragraph.Node(), "w:r");
    ApplyFormat(run, format);
    ::AppendText(run, text);
}

namespace {

void Borders(pugi::xml_node tblPr, bool on)
{
    // The old list is replaced as a whole. With `on` false each side is written as nil, because
    // without any w:tblBorders the borders of the table's style would show.
    if (pugi::xml_node old = Child(tblPr, "w:tblBorders")) tblPr.remove_child(old);
    // tblBorders stands after tblW, tblJc, tblCellSpacing and tblInd.
    pugi::xml_node after;
    for (const char* name : {"w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
                             "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd"})
        if (pugi::xml_node n = Child(tblPr, name)) after = n;
    // The names are listed in the schema's order, so `after` is the last of them that is present.
    pugi::xml_node b = after ? tblPr.insert_child_after("w:tblBorders", after) : tblPr.prepend_child("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        pugi::xml_node e = Append(b, side);
        Attr(e, "w:val", on ? "single" : "nil");
        if (on) {
            // This size counts eighths of a point, so 4 is a line of half a point.
            Attr(e, "w:sz", 4);
            Attr(e, "w:space", 0);
            Attr(e, "w:color", "auto");
        }
    }
}

// The type is set anew in its place of the sequence. A fixed layout holds to the given column
// widths, while autofit lets the content change them.
void Layout(pugi::xml_node tblPr, bool autofit)
{
    if (pugi::xml_node old = Child(tblPr, "w:tblLayout")) tblPr.remove_child(old);
    pugi::xml_node after;
    for (const char* name : {"w:tblStyle", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders", "w:shd"})
        if (pugi::xml_node n = Child(tblPr, name)) after = n;
    pugi::xml_node l = after ? tblPr.insert_child_after("w:tblLayout", after) : tblPr.prepend_child("w:tblLayout");
    Attr(l, "w:type", autofit ? "autofit" : "fixed");
}

pugi::xml_node NewCell(pugi::xml_node tr, int width)
{
    pugi::xml_node tc = Append(tr, "w:tc");
    pugi::xml_node w = Append(Append(tc, "w:tcPr"), "w:tcW");
    Attr(w, "w:w", width);
    Attr(w, "w:type", "dxa");
    // A cell has to contain a paragraph, even an empty one.
    Append(tc, "w:p");
    return tc;
}

// The cell's shading (fill) set or removed.
void CellShade(pugi::xml_node tc, const char* fill)
{
    pugi::xml_node pr = Child(tc, "w:tcPr");
    if (!pr) pr = tc.prepend_child("w:tcPr");
    // Old shading goes in either case, so a null `fill` simply clears the cell.
    if (pugi::xml_node old = Child(pr, "w:shd")) pr.remove_child(old);
    if (!fill) return;
    // shd stands after tcW, gridSpan, vMerge and tcBorders.
    pugi::xml_node after;
    for (const char* name : {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders"})
        if (pugi::xml_node n = Child(pr, name)) after = n;
    pugi::xml_node s = after ? pr.insert_child_after("w:shd", after) : pr.prepend_child("w:shd");
    Attr(s, "w:val", "clear");
    Attr(s, "w:color", "auto");
    Attr(s, "w:fill", fill);
}

// Every run of the cell bold or not.
void CellBold(pugi::xml_node tc, bool bold)
{
    // The visitor changes a run's properties but leaves the run itself in place, so the walk can
    // go on from it. Runs of nested tables are reached as well.
    Walk(tc, [&](const pugi::xml_node& n) {
        if (!Is(n, "w:r")) return;
        if (bold) {
            SetRunFlag(n, "w:b");
        } else if (pugi::xml_node pr = Child(n, "w:rPr")) {
            if (pugi::xml_node b = Child(pr, "w:b")) pr.remove_child(b);
        }
    });
    // The paragraph mark too, so that text typed into the cell later is bold as well.
    for (pugi::xml_node p = tc.first_child(); p; p = p.next_sibling()) {
        if (!Is(p, "w:p")) continue;
        pugi::xml_node ppr = Child(p, "w:pPr");
        if (!ppr) ppr = p.prepend_child("w:pPr");
        pugi::xml_node rpr = Child(ppr, "w:rPr");
        if (bold && !rpr) rpr = Append(ppr, "w:rPr");
        if (bold && !Child(rpr, "w:b")) rpr.prepend_child("w:b");
        if (!bold && rpr)
            if (pugi::xml_node b = Child(rpr, "w:b")) rpr.remove_child(b);
    }
}

}  // namespace

// Makes a table of equal columns right behind the paragraph. The size is checked before the first
// change, with 63 columns, the limit of Word, as the most.
TDocxTable TDocxDocument::InsertTable(const TDocxParagraph& after, int columns, int rows)
{
    if (after.IsNull()) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    if (columns < 1 || columns > 63 || rows < 1)
        throw Exception(OfficeMessage(OfficeText::TableSize, QString::number(columns), QString::number(rows)));
    modified_ = true;
    ForgetRows();
    // As wide as the text of the page (of the cell, for a table in a table).
    int width = 9638;  // A4 with 2 cm margins
    // Takes the last section's page: 11906 twips with margins of 1134 on both sides leave 9638.
    // Sizes that give nothing positive keep the default.
    if (const std::vector<pugi::xml_node> sects = SectPrs(); !sects.empty()) {
        const pugi::xml_node pr = sects.back();
        const int text = Child(pr, "w:pgSz").attribute("w:w").as_int() - Child(pr, "w:pgMar").attribute("w:left").as_int() -
                         Child(pr, "w:pgMar").attribute("w:right").as_int();
        if (text > 0) width = text;
    }
    pugi::xml_node p = after.Node();
    pugi::xml_node tc = p.parent();
    if (Is(tc, "w:tc"))
        if (pugi::xml_node w = Child(Child(tc, "w:tcPr"), "w:tcW"); w && w.attribute("w:w").as_int() > 200)
            width = w.attribute("w:w").as_int() - 200;
    // A width of 9638 in 4 columns gives 2409 twips each; the remainder is dropped.
    const int cell = std::max(1, width / columns);
    pugi::xml_node tbl = p.parent().insert_child_after("w:tbl", p);
    pugi::xml_node pr = Append(tbl, "w:tblPr");
    pugi::xml_node w = Append(pr, "w:tblW");
    Attr(w, "w:w", 0);
    Attr(w, "w:type", "auto");
    Borders(pr, true);
    // Fixed, so that the widths worked out above are kept.
    Layout(pr, false);
    pugi::xml_node look = Append(pr, "w:tblLook");
    Attr(look, "w:val", "04A0");
    pugi::xml_node grid = Append(tbl, "w:tblGrid");
    for (int c = 0; c < columns; ++c) Attr(Append(grid, "w:gridCol"), "w:w", cell);
    for (int r = 0; r < rows; ++r) {
        pugi::xml_node tr = Append(tbl, "w:tr");
        for (int c = 0; c < columns; ++c) NewCell(tr, cell);
    }
    // A table is followed by a paragraph where the body or the cell would end with it.
    pugi::xml_node next = tbl.next_sibling();
    while (next && next.type() != pugi::node_element) next = next.next_sibling();
    if (!next || Is(next, "w:sectPr")) tbl.parent().insert_child_after("w:p", tbl);
    return TDocxTable(tbl);
}

// Splits the paragraph behind the field and puts the table between the two halves. When nothing
// follows the field, the table simply goes below the paragraph.
TDocxTable TDocxDocument::InsertTable(const TDocxFormField& after, int columns, int rows)
{
    after.CheckLive();
    TDocxFormField f = after;
    f.JoinSpan();
    const pugi::xml_node p = f.begin_.parent();
    if (!Is(p, "w:p")) throw Exception(OfficeMessage(OfficeText::NoParagraph));
    // The other overload makes the same test, but by then the paragraph would already be split.
    if (columns < 1 || columns > 63 || rows < 1)
        throw Exception(OfficeMessage(OfficeText::TableSize, QString::number(columns), QString::number(rows)));
    // What follows the field moves into a paragraph of its own, which the table goes above.
    std::vector<pugi::xml_node> tail;
    // Listed before the move, because moving a node changes its siblings.
    for (pugi::xml_node n = f.end_.next_sibling(); n; n = n.next_sibling()) tail.push_back(n);
    if (!tail.empty()) {
        TDocxParagraph rest = InsertParagraph(TDocxParagraph(p));
        for (pugi::xml_node n : tail) rest.Node().append_move(n);
        // The section break stays with the paragraph that ends the section: the lower one.
        if (pugi::xml_node sect = Child(Child(p, "w:pPr"), "w:sectPr")) {
            pugi::xml_node ppr = Child(rest.Node(), "w:pPr");
            if (!ppr) ppr = rest.Node().prepend_child("w:pPr");
            ppr.append_move(sect);
        }
    }
    return InsertTable(TDocxParagraph(p), columns, rows);
}

// Counts the columns of the grid, so merged cells in a row do not lower the number.
int TDocxDocument::ColumnCount(const TDocxTable& table) const
{
    if (table.IsNull()) return 0;
    int n = 0;
    for (pugi::xml_node c = Child(Child(table.Node(), "w:tblGrid"), "w:gridCol"); c; c = c.next_sibling("w:gridCol")) ++n;
    return n;
}

// Writes the look into the table's own properties, rows and cells, so it does not depend on a
// table style. Marks of an earlier look are taken back where the new one does not set them.
void TDocxDocument::SetTableLook(const TDocxTable& table, const TDocxTableLook& look)
{
    if (table.IsNull()) throw Exception(OfficeMessage(OfficeText::NoTable));
    modified_ = true;
    pugi::xml_node tbl = table.Node();
    pugi::xml_node pr = Child(tbl, "w:tblPr");
    if (!pr) pr = tbl.prepend_child("w:tblPr");
    Borders(pr, look.Borders != 0);
    Layout(pr, look.AutoFit != 0);
    if (pugi::xml_node w = Child(pr, "w:tblW")) {
        // Without autofit the table takes the full width: this type counts fiftieths of a percent,
        // so 5000 is 100 percent.
        SetAttr(w, "w:type", look.AutoFit ? "auto" : "pct");
        SetAttr(w, "w:w", look.AutoFit ? "0" : "5000");
    }
    const int rows = table.RowCount();
    // Color chooses blue over grey and Format the darker shade: Color without Format gives DBE5F1.
    // Without Shading the pointer is null, which makes CellShade clear the cells.
    const char* fill = look.Shading ? (look.Color ? (look.Format ? "B8CCE4" : "DBE5F1") : (look.Format ? "BFBFBF" : "D9D9D9")) : nullptr;
    int r = 0;
    for (pugi::xml_node tr = Child(tbl, "w:tr"); tr; tr = tr.next_sibling("w:tr")) {
        ++r;
        const bool heading = r == 1 && look.HeadingRows;
        // In a table of one row that row can be the heading but not the last row.
        const bool last = r == rows && rows > 1 && look.LastRow;
        // The heading row repeats on each page.
        pugi::xml_node trPr = Child(tr, "w:trPr");
        if (heading) {
            // Exceptions to the table's properties stand before the row's own. Without them the
            // insertion behind a null node yields nothing, and the next line puts the element
            // first.
            if (!trPr) trPr = tr.insert_child_after("w:trPr", Child(tr, "w:tblPrEx") ? Child(tr, "w:tblPrEx") : pugi::xml_node());
            if (!trPr) trPr = tr.prepend_child("w:trPr");
            if (!Child(trPr, "w:tblHeader")) Append(trPr, "w:tblHeader");
        } else if (trPr) {
            if (pugi::xml_node h = Child(trPr, "w:tblHeader")) trPr.remove_child(h);
        }
        int c = 0;
        int cells = 0;
        for (pugi::xml_node tc = Child(tr, "w:tc"); tc; tc = tc.next_sibling("w:tc")) ++cells;
        for (pugi::xml_node tc = Child(tr, "w:tc"); tc; tc = tc.next_sibling("w:tc")) {
            ++c;
            const bool first = c == 1 && look.FirstColumn;
            const bool lastColumn = c == cells && cells > 1 && look.LastColumn;
            CellShade(tc, (heading || last) ? fill : nullptr);
            // The other cells are set to not bold, which takes back the marks of an earlier look.
            CellBold(tc, look.Font && (heading || last || first || lastColumn));
        }
    }
    // What the office program's table look marks, kept for it.
    if (pugi::xml_node l = Child(pr, "w:tblLook")) pr.remove_child(l);
    pugi::xml_node l = Append(pr, "w:tblLook");
    Attr(l, "w:firstRow", look.HeadingRows ? 1 : 0);
    Attr(l, "w:lastRow", look.LastRow ? 1 : 0);
    Attr(l, "w:firstColumn", look.FirstColumn ? 1 : 0);
    Attr(l, "w:lastColumn", look.LastColumn ? 1 : 0);
    Attr(l, "w:noHBand", 1);
    Attr(l, "w:noVBand", 1);
}

// --- page set-up

std::vector<pugi::xml_node> TDocxDocument::SectPrs() const
{
    // A section keeps its properties in its last paragraph, except for the final one, whose
    // properties stand directly in the body. Reading the body's children in order therefore gives
    // the sections in order, and section n is entry n - 1.
    std::vector<pugi::xml_node> out;
    const pugi::xml_node body = Body();
    for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "w:p")) {
            if (pugi::xml_node s = Child(Child(c, "w:pPr"), "w:sectPr")) out.push_back(s);
        } else if (Is(c, "w:sectPr")) {
            out.push_back(c);
        }
    }
    return out;
}

// A body without section properties still counts as one section, so section 1 can be valid while
// the list is empty.
int TDocxDocument::SectionCount() const { return std::max<int>(1, int(SectPrs().size())); }

// Sizes come back in tenths of a millimetre. A missing element or attribute reads as 0, and a
// document without section properties gives the default values of the structure.
TDocxPageSetup TDocxDocument::PageSetup(int section) const
{
    const std::vector<pugi::xml_node> list = SectPrs();
    if (section < 1 || section > SectionCount())
        throw Exception(OfficeMessage(OfficeText::SectionOutside, QString::number(section), QString::number(SectionCount())));
    TDocxPageSetup s;
    if (list.empty()) return s;
    const pugi::xml_node pr = list[size_t(section - 1)];
    const pugi::xml_node size = Child(pr, "w:pgSz");
    const pugi::xml_node mar = Child(pr, "w:pgMar");
    s.Width = Tenths(size.attribute("w:w").as_int());
    s.Height = Tenths(size.attribute("w:h").as_int());
    s.Landscape = std::strcmp(size.attribute("w:orient").value(), "landscape") == 0;
    s.Top = Tenths(mar.attribute("w:top").as_int());
    s.Bottom = Tenths(mar.attribute("w:bottom").as_int());
    s.Left = Tenths(mar.attribute("w:left").as_int());
    s.Right = Tenths(mar.attribute("w:right").as_int());
    s.Header = Tenths(mar.attribute("w:header").as_int());
    s.Footer = Tenths(mar.attribute("w:footer").as_int());
    s.Gutter = Tenths(mar.attribute("w:gutter").as_int());
    return s;
}

// Changes the attributes it knows in place, so others on the same elements are kept. The section
// number is checked before the tree is changed.
void TDocxDocument::SetPageSetup(int section, const TDocxPageSetup& s)
{
    modified_ = true;
    std::vector<pugi::xml_node> list = SectPrs();
    if (section < 1 || section > SectionCount())
        throw Exception(OfficeMessage(OfficeText::SectionOutside, QString::number(section), QString::number(SectionCount())));
    // Section 1 of a document without section properties: they are made at the end of the body,
    // where the final section has them.
    if (list.empty()) list.push_back(Append(Body(), "w:sectPr"));
    pugi::xml_node pr = list[size_t(section - 1)];
    pugi::xml_node size = Child(pr, "w:pgSz");
    pugi::xml_node mar = Child(pr, "w:pgMar");
    if (!size || !mar) {
        static const char* const later[] = {"w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols",
                                            "w:formProt", "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection", "w:bidi",
                                            "w:rtlGutter", "w:docGrid", "w:printerSettings", "w:sectPrChange"};
        if (!size) {
            pugi::xml_node before;
            // Finds the first child that must come after the page size; the size is put before it,
            // or at the end when there is none.
            for (pugi::xml_node c = pr.first_child(); c && !before; c = c.next_sibling())
                for (const char* name : later)
                    if (Is(c, name)) before = c;
            size = before ? pr.insert_child_before("w:pgSz", before) : Append(pr, "w:pgSz");
        }
        if (!mar) mar = pr.insert_child_after("w:pgMar", size);
    }
    auto set = [](pugi::xml_node n, const char* name, int value) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) a = n.append_attribute(name);
        a = value;
    };
    set(size, "w:w", Twips(s.Width));
    set(size, "w:h", Twips(s.Height));
    // Sets the mark alone: width and height are written as given and not swapped, so a landscape
    // page has to come with its longer side as the width. Portrait is the default and needs no
    // attribute.
    if (s.Landscape) SetAttr(size, "w:orient", "landscape");
    else size.remove_attribute("w:orient");
    set(mar, "w:top", Twips(s.Top));
    set(mar, "w:right", Twips(s.Right));
    set(mar, "w:bottom", Twips(s.Bottom));
    set(mar, "w:left", Twips(s.Left));
    set(mar, "w:header", Twips(s.Header));
    set(mar, "w:footer", Twips(s.Footer));
    set(mar, "w:gutter", Twips(s.Gutter));
}

// --- pictures

void TDocxDocument::InsertPictureAt(TDocxFormField& field, const QByteArray& bytes)
{
    modified_ = true;
    // An unknown picture throws here, before the package or the tree gets anything new.
    const TPictureInfo info = ReadPictureInfo(bytes);
    field.JoinSpan();

    // The media part, its content type and its relationship.
    int number = 1;
    std::string media;
    // The extension is part of the name that is tested: with image1.png present the next PNG is
    // image2.png, but the first JPEG is still image1.jpeg.
    do {
        media = "word/media/image" + std::to_string(number++) + "." + Std(info.Extension);
    } while (raw_.count(media) || parts_.count(media));
    TPart* types = Part(TypesPart, false);
    if (types) {
        pugi::xml_node root = types->doc.document_element();
        bool known = false;
        // One entry serves all the files of an extension, so it is added just for the first
        // picture of a kind. Case does not matter in the comparison.
        for (pugi::xml_node d = root.child("Default"); d; d = d.next_sibling("Default"))
            if (QString::fromUtf8(d.attribute("Extension").value()).compare(info.Extension, Qt::CaseInsensitive) == 0) known = true;
        if (!known) {
            pugi::xml_node d = root.first_child() ? root.insert_child_before("Default", root.first_child()) : Append(root, "Default");
            Attr(d, "Extension", Std(info.Extension).c_str());
            Attr(d, "ContentType", Std(info.MimeType).c_str());
        }
    }
    TPart* rels = Part(DocumentRels, true);
    pugi::xml_node relRoot = rels->doc.document_element();
    if (!relRoot) relRoot = Attr(rels->doc.append_child("Relationships"), "xmlns", PackageRelNs);
    std::set<std::string> ids;
    for (pugi::xml_node r = relRoot.first_child(); r; r = r.next_sibling()) ids.insert(r.attribute("Id").value());
    int relNumber = 1;
    while (ids.count("rId" + std::to_string(relNumber))) ++relNumber;
    const std::string rid = "rId" + std::to_string(relNumber);
    pugi::xml_node rel = Append(relRoot, "Relationship");
    Attr(rel, "Id", rid.c_str());
    Attr(rel, "Type", ImageRelType);
    // Cutting 5 characters drops "word/", as the target is given relative to the main document's
    // folder: "media/image1.png".
    Attr(rel, "Target", media.substr(5).c_str());
    // Pack takes the picture's bytes from raw_ and its place from order_, so both need the new
    // name.
    raw_.emplace(media, bytes);
    order_.push_back(media);

    // The size: its pixels at 96 per inch, no wider than the text of the first section.
    long long cx = 9525LL * info.Width;
    // The unit is 1/914400 of an inch, and 914400 / 96 is 9525 for a pixel.
    long long cy = 9525LL * info.Height;
    const TDocxPageSetup page = PageSetup(1);
    // A millimetre has 36000 units and the page is in tenths of one. A page of 2100 with margins
    // of 200 leaves 1700 tenths, or 6120000 units; a picture of 1000 by 500 pixels, 9525000 units
    // wide, shrinks to 6120000 by 3060000.
    const long long text = 36000LL * (page.Width - page.Left - page.Right) / 10;
    if (text > 0 && cx > text) {
        // The height goes first, because it needs the old width.
        cy = cy * text / cx;
        cx = text;
    }

    // The namespaces the drawing uses, on the document's root.
    pugi::xml_node root = parts_.at(DocumentPart)->doc.document_element();
    // Added only when absent, as a repeated attribute would make the XML invalid.
    if (!root.attribute("xmlns:wp")) Attr(root, "xmlns:wp", DrawingNs);
    if (!root.attribute("xmlns:r")) Attr(root, "xmlns:r", RelNs);

    pugi::xml_node parent = field.begin_.parent();
    // The run goes in front of the field, so it stays in place when the field is removed at the
    // end.
    pugi::xml_node run = ElementBefore(parent, field.begin_, "w:r");
    pugi::xml_node format;
    for (pugi::xml_node n = field.separate_ ? field.separate_.next_sibling() : pugi::xml_node(); n && n != field.end_; n = n.next_sibling())
        if (Is(n, "w:r") && Child(n, "w:rPr")) {
            format = Child(n, "w:rPr");
            break;
        }
    // The picture's run takes the format of the first result run that has one.
    if (format) run.append_copy(format);
    const int id = nextDrawingId_++;
    const std::string name = "Picture " + std::to_string(id);
    pugi::xml_node inl = Append(Append(run, "w:drawing"), "wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"}) Attr(inl, d, 0LL);
    // The size is written twice: here as the room the picture takes in the text, and in a:ext
    // below as the size of the shape. The two have to agree.
    Attr(Attr(Append(inl, "wp:extent"), "cx", cx), "cy", cy);
    Attr(Attr(Append(inl, "wp:docPr"), "id", id), "name", name.c_str());
    pugi::xml_node graphic = Attr(Append(inl, "a:graphic"), "xmlns:a", GraphicNs);
    pugi::xml_node data = Attr(Append(graphic, "a:graphicData"), "uri", PictureNs);
    pugi::xml_node pic = Attr(Append(data, "pic:pic"), "xmlns:pic", PictureNs);
    pugi::xml_node nv = Append(pic, "pic:nvPicPr");
    // Cutting 11 characters drops "word/media/" and leaves the bare file name.
    Attr(Attr(Append(nv, "pic:cNvPr"), "id", 0LL), "name", media.substr(11).c_str());
    Append(nv, "pic:cNvPicPr");
    pugi::xml_node fill = Append(pic, "pic:blipFill");
    // The relationship's id ties the drawing to the media part added above.
    Attr(Append(fill, "a:blip"), "r:embed", rid.c_str());
    Append(Append(fill, "a:stretch"), "a:fillRect");
    pugi::xml_node sp = Append(pic, "pic:spPr");
    pugi::xml_node xfrm = Append(sp, "a:xfrm");
    Attr(Attr(Append(xfrm, "a:off"), "x", 0LL), "y", 0LL);
    Attr(Attr(Append(xfrm, "a:ext"), "cx", cx), "cy", cy);
    pugi::xml_node geom = Attr(Append(sp, "a:prstGeom"), "prst", "rect");
    Append(geom, "a:avLst");

    // Comes last, because begin_ has served as the place for the new run and Remove empties the
    // handle.
    field.Remove();
}
