// Reading .xlsx workbooks (libzip, pugixml). Every part is checked against the limits before
// it is unpacked, and every count (rows, columns, cells) before the cell it would add; what
// does not parse, a missing part and a reference outside its list are damage.

#include "platform/base/exception.h"
#include "platform/office/zip_reason.h"
#include "platform/sheet/sheet_messages.h"
#include "platform/sheet/workbook_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// Parts of up to 1 MiB (1 << 20 = 1,048,576 bytes) are exempt from the compression ratio check in
// ReadPart. Short repetitive XML packs very tightly, and at that size the unpacked bytes cost
// little.
constexpr qint64 RatioFloor = qint64(1) << 20;

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// For content that contradicts itself or the format, while TooLarge is for a file that runs past
// the caller's limits. Both always throw, and [[noreturn]] lets callers such as Pick and CellRef
// carry on below the call as if the check had passed.
[[noreturn]] void Damaged(const QString& fileName, const QString& reason)
{
    throw Exception(SheetMessage(SheetText::Damaged, Native(fileName), reason));
}
[[noreturn]] void TooLarge(const QString& fileName, const QString& reason)
{
    throw Exception(SheetMessage(SheetText::TooLarge, Native(fileName), reason));
}

// The element's name without its namespace prefix.
const char* Local(const char* name)
{
    // The result points into the given string, so it lives only as long as the parsed document
    // does. "x:sheet" gives "sheet", and a name without a colon comes back as it is.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}
bool Is(const pugi::xml_node& n, const char* name) { return std::strcmp(Local(n.name()), name) == 0; }

// Finds the first direct child element of that local name. A miss gives a null node, and a null
// node has no children or attributes in pugixml, so calls can be chained, as in Child(f,
// "sz").attribute("val"), without a test at each step.
pugi::xml_node Child(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && Is(c, name)) return c;
    return pugi::xml_node();
}

// An attribute by its local name (relationship ids come under any prefix).
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* name)
{
    // The exact name is tried first, so a plain "id" wins over a prefixed one. The loop then finds
    // "r:id" or the same name under another prefix. A miss gives a null attribute, whose value()
    // is an empty string.
    if (pugi::xml_attribute a = n.attribute(name)) return a;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(Local(a.name()), name) == 0) return a;
    return pugi::xml_attribute();
}

// The default counts only when the attribute is absent. Once it is written, "1" and "true" mean on
// and anything else means off, even where the default is true.
bool Flag(const pugi::xml_node& n, const char* name, bool otherwise = false)
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return otherwise;
    const char* v = a.value();
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

QString Utf8(const char* s) { return QString::fromUtf8(s); }

// "_xHHHH_" stands for a character that XML cannot carry.
QString Unescape(QString text)
{
    // Most strings hold no escape, so they are returned without being rebuilt.
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The pattern takes seven characters, from i to i + 6, so the bounds test comes before
        // text[i + 6] is read. "_x000D_" becomes a carriage return. In "_x005F_x000D_" the first
        // seven characters give "_", the scan goes on at the "x" behind them, and the result is
        // the literal text "_x000D_".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                // Six here and one more from the loop step past the whole escape. If the four
                // characters are no hex number, the underscore is copied as ordinary text.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a shared or inline string: its own <t> or the <t> of its runs.
QString StringItem(const pugi::xml_node& si)
{
    // A direct <t> settles it, and the runs are read only without one. Child looks at direct
    // children alone, so a <t> inside a run is not mistaken for the item's own.
    if (pugi::xml_node t = Child(si, "t")) return Unescape(Utf8(t.child_value()));
    QString text;
    for (pugi::xml_node r = si.first_child(); r; r = r.next_sibling())
        if (r.type() == pugi::node_element && Is(r, "r"))
            if (pugi::xml_node t = Child(r, "t")) text += Utf8(t.child_value());
    // The runs are joined before unescaping, so an escape is decoded even when it is split between
    // two runs. Children other than <r>, such as phonetic hints, add nothing.
    return Unescape(text);
}

// Resolves a colour element to 0xRRGGBB, from "rgb" first and then from "indexed". An element with
// neither of them, such as a theme colour, gives the caller's default, as does a missing element.
quint32 Rgb(const pugi::xml_node& color, quint32 otherwise)
{
    if (!color) return otherwise;
    if (pugi::xml_attribute rgb = color.attribute("rgb")) {
        const char* v = rgb.value();
        const size_t n = std::strlen(v);
        quint32 value = 0;
        // Only the last six digits are read, which drops a leading alpha: "FF336699" gives
        // 0x336699. Fewer than six characters give the default.
        if (n >= 6 && std::from_chars(v + n - 6, v + n, value, 16).ec == std::errc()) return value;
        return otherwise;
    }
    if (pugi::xml_attribute indexed = color.attribute("indexed")) {
        // The first colours of the standard palette; the rest and the system's colours stand
        // for the default.
        static const quint32 palette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
        const int i = indexed.as_int(-1);
        if (i >= 0 && i < 8) return palette[i];
        // Indexes 8 to 15 repeat the first eight colours, so 10 becomes palette[2], red.
        if (i >= 8 && i < 16) return palette[i - 8];
    }
    return otherwise;
}

// The code is the name's place in the list, so "thin" is 1 and "double" is 6. Reordering the list
// would change the codes stored in the cell styles. An unknown or empty name gives 0, the same as
// "none", and ReadStyles then skips the colour.
quint8 BorderCode(const char* style)
{
    static const char* names[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
                                  "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
    for (quint8 i = 0; i < 14; ++i)
        if (std::strcmp(style, names[i]) == 0) return i;
    return 0;
}

// As with BorderCode, the place in the list is the code. ReadStyles compares against 17, the place
// of "gray125", so an entry put in before it would break that test. Unknown names give 0, no
// pattern.
quint8 PatternCode(const char* type)
{
    static const char* names[] = {"none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal", "darkVertical",
                                  "darkDown", "darkUp", "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical",
                                  "lightDown", "lightUp", "lightGrid", "lightTrellis", "gray125", "gray0625"};
    for (quint8 i = 0; i < 19; ++i)
        if (std::strcmp(type, names[i]) == 0) return i;
    return 0;
}

// Number formats that a workbook may use by id without spelling them out. Ids not listed here, 0
// among them, give an empty string, which is also what ReadStyles stores for "General".
QString BuiltInFormat(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/??");
    case 14: return QStringLiteral("mm-dd-yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

// A cell reference "AB12": false unless both parts are there and in range.
bool ParseRef(const char* s, int& row, int& column)
{
    // Letters are read as a number in base 26 with A = 1: for "AB12", A gives 1 and B gives 1 * 26
    // + 2 = 28, so the column is 28 and the row 12. Dollar signs before either part are skipped.
    // The outputs are written only on success.
    int c = 0;
    const char* p = s;
    while (*p == '$') ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital. The limit is tested
        // after each letter, so a long run of letters stops before the number can overflow; the
        // digits below are treated the same way.
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
        if (c > SheetMaxColumns) return false;
        ++p;
    }
    if (c == 0) return false;
    while (*p == '$') ++p;
    long r = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > SheetMaxRows) return false;
        ++p;
    }
    // Refuses a reference without digits, one with anything after the digits, and row 0.
    if (p == digits || *p != '\0' || r == 0) return false;
    row = int(r);
    column = c;
    return true;
}

bool ParseRange(const QString& text, TSheetRange& range)
{
    // A single cell such as "$B$2" splits into one part, which is then both front and back, so it
    // becomes a range of one cell. Characters outside Latin-1 turn into "?" in toLatin1, and
    // ParseRef refuses that. The range may be half written when the result is false, so callers
    // use it only on true.
    const QStringList parts = QString(text).remove(u'$').split(u':');
    if (parts.isEmpty() || parts.size() > 2) return false;
    const QByteArray a = parts.front().toLatin1();
    const QByteArray b = parts.back().toLatin1();
    return ParseRef(a.constData(), range.FirstRow, range.FirstColumn) && ParseRef(b.constData(), range.LastRow, range.LastColumn) &&
           !range.IsEmpty();
}

// Parts are named relative to the part that refers to them, or from the root with "/".
QString ResolvePart(const QString& base, const QString& target)
{
    // A target from the root loses its slash because archive names have none. Otherwise the base's
    // folder goes in front and cleanPath folds the dots: "../media/a.png" referred to from
    // "xl/worksheets/sheet1.xml" gives "xl/media/a.png". An empty base leaves the target relative
    // to the root.
    if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
    const qsizetype slash = base.lastIndexOf(u'/');
    return QDir::cleanPath((slash >= 0 ? base.left(slash + 1) : QString()) + target);
}

// The relationships of a part lie in a "_rels" folder beside it: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels". For a part at the root lastIndexOf gives -1, left(0) is empty and
// the name starts with "_rels/".
QString RelsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// What a part refers to or holds that the model does not keep, by the relationship's type or
// the element's name.
struct TUnkeptKind {
    const char* Key;
    const char16_t* Text;
};
// Compares only the end of the type, so the address in front of it may differ. The slash in each
// key makes the whole last segment match. Returns null for kinds that need no notice.
const char16_t* UnkeptByRelation(const QString& type)
{
    static const TUnkeptKind kinds[] = {
        {"/comments", SheetText::UnkeptComments},        {"/pivotTable", SheetText::UnkeptTables},
        {"/pivotCacheDefinition", SheetText::UnkeptTables}, {"/vbaProject", SheetText::UnkeptMacros},
        {"/externalLink", SheetText::UnkeptLinks},
    };
    for (const TUnkeptKind& k : kinds)
        if (type.endsWith(QLatin1String(k.Key))) return k.Text;
    return nullptr;
}
// Expects the local name, without a prefix. Several elements share one text, and null means that
// the element is either read or passed over without a notice.
const char16_t* UnkeptByElement(const char* name)
{
    static const TUnkeptKind kinds[] = {
        {"hyperlinks", SheetText::UnkeptHyperlinks},
        {"dataValidations", SheetText::UnkeptValidations},
        {"conditionalFormatting", SheetText::UnkeptConditional},
        {"drawing", SheetText::UnkeptDrawings},
        {"picture", SheetText::UnkeptDrawings},
        {"legacyDrawing", SheetText::UnkeptComments},
        {"tableParts", SheetText::UnkeptTables},
        {"autoFilter", SheetText::UnkeptFilters},
        {"sheetProtection", SheetText::UnkeptProtection},
        {"oleObjects", SheetText::UnkeptObjects},
        {"controls", SheetText::UnkeptObjects},
    };
    for (const TUnkeptKind& k : kinds)
        if (std::strcmp(name, k.Key) == 0) return k.Text;
    return nullptr;
}

class TXlsxReader {
public:
    TXlsxReader(const QString& fileName, const TSheetReadLimits& limits) : fileName_(fileName), limits_(limits) {}
    ~TXlsxReader()
    {
        // This also runs when Read throws, since the constructor has finished by then. The archive
        // was opened for reading only, so there is nothing to write back and discarding it is
        // enough.
        if (zip_) zip_discard(zip_);
    }

    // Good for one call: the book is moved out at the end. The order of the steps matters. Styles,
    // shared strings and the 1904 flag must be known before ReadSheet, because ReadCell looks them
    // up for each cell, and the sheets must exist before the active tab and the print areas are
    // applied to them.
    std::unique_ptr<TWorkbook> Read()
    {
        Open();
        book_ = std::make_unique<TWorkbook>();
        // An archive of some other kind (an OpenDocument file, any zip) is no workbook.
        if (zip_name_locate(zip_, "[Content_Types].xml", 0) < 0 && zip_name_locate(zip_, "_rels/.rels", 0) < 0)
            throw Exception(SheetMessage(SheetText::NotWorkbook, Native(fileName_)));
        const QString workbookPart = OfficeDocument();
        const std::map<QString, std::pair<QString, QString>> rels = Relations(workbookPart);
        TPart doc;
        if (!LoadPart(workbookPart, doc, true)) Damaged(fileName_, SheetMessage(SheetText::ReasonNoPart, workbookPart));
        const pugi::xml_node workbook = doc.doc.document_element();
        book_->SetDate1904(Flag(Child(workbook, "workbookPr"), "date1904"));
        // The map yields relations in the order of their ids, not in the order of the file. That
        // does no harm, as styles and shared strings do not depend on each other and both are
        // finished before the first sheet is read.
        for (const auto& [id, rel] : rels) {
            if (rel.first.endsWith(QLatin1String("/styles"))) ReadStyles(rel.second);
            else if (rel.first.endsWith(QLatin1String("/sharedStrings"))) ReadSharedStrings(rel.second);
            else if (const char16_t* what = UnkeptByRelation(rel.first)) book_->AddUnkept(SheetMessage(what));
        }
        // The office program writes an empty protection element into every book.
        if (const pugi::xml_node p = Child(workbook, "workbookProtection"); Flag(p, "lockStructure") || Flag(p, "lockWindows"))
            book_->AddUnkept(SheetMessage(SheetText::UnkeptProtection));
        // Without a styles part or its cellXfs the list would be empty, and Pick in ReadCell would
        // reject even a cell with no style of its own. This entry makes index 0 valid: style 0,
        // not a date.
        if (xfStyles_.empty()) xfStyles_.push_back({0, false});

        std::vector<QString> sheetParts;
        // The book's sheets by their place in its list, chart sheets among them (-1).
        std::vector<int> ours;
        QSet<QString> seenParts;
        if (pugi::xml_node sheets = Child(workbook, "sheets")) {
            for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
                if (s.type() != pugi::node_element || !Is(s, "sheet")) continue;
                if (ours.size() >= size_t(limits_.MaxEntries))
                    TooLarge(fileName_, SheetMessage(SheetText::ReasonSheets, QString::number(limits_.MaxEntries)));
                const auto rel = rels.find(Utf8(Attr(s, "id").value()));
                // The place is taken before the kind of sheet is known, so a skipped sheet still
                // moves the later ones along. An entry whose relation is missing is also treated
                // as a chart sheet.
                ours.push_back(-1);
                if (rel == rels.end() || !rel->second.first.endsWith(QLatin1String("/worksheet"))) {
                    book_->AddUnkept(SheetMessage(SheetText::UnkeptChartSheets));
                    continue;
                }
                ours.back() = book_->SheetCount();
                // Each sheet has a part of its own: one part read for many sheets would
                // multiply the work without bound.
                if (seenParts.contains(rel->second.second)) Damaged(fileName_, SheetMessage(SheetText::ReasonSharedPart, rel->second.second));
                seenParts.insert(rel->second.second);
                // An Exception raised while adding the sheet says nothing of the file, so its
                // message is wrapped as the reason for the damage.
                try {
                    book_->AddSheet(Utf8(s.attribute("name").value()));
                } catch (const Exception& e) {
                    Damaged(fileName_, e.Message());
                }
                // Grows in step with the book's own sheets, so sheetParts[i] belongs to
                // book_->Sheet(i) in the reading loop below.
                sheetParts.push_back(rel->second.second);
            }
        }
        if (book_->SheetCount() == 0) Damaged(fileName_, SheetMessage(SheetText::ReasonNoSheets));
        for (int i = 0; i < book_->SheetCount(); ++i) ReadSheet(book_->Sheet(i), sheetParts[size_t(i)]);

        if (pugi::xml_node views = Child(workbook, "bookViews"))
            if (pugi::xml_node view = Child(views, "workbookView")) {
                const int active = view.attribute("activeTab").as_int(0);
                // activeTab counts chart sheets too, hence the way through ours. A tab out of
                // range or one that was not read leaves the active sheet unchanged.
                if (active >= 0 && size_t(active) < ours.size() && ours[size_t(active)] >= 0) book_->SetActiveSheet(ours[size_t(active)]);
            }
        if (pugi::xml_node names = Child(workbook, "definedNames"))
            for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
                if (n.type() != pugi::node_element) continue;
                if (std::strcmp(n.attribute("name").value(), "_xlnm.Print_Area") != 0) {
                    // An autofilter's hidden name goes with the filter.
                    if (std::strcmp(n.attribute("name").value(), "_xlnm._FilterDatabase") != 0)
                        book_->AddUnkept(SheetMessage(SheetText::UnkeptNames));
                    continue;
                }
                // A print area belongs to one sheet, given by its place in the file's list.
                // Without that place, or with the place of a sheet that was not read, the name is
                // skipped.
                const int place = n.attribute("localSheetId").as_int(-1);
                if (place < 0 || size_t(place) >= ours.size() || ours[size_t(place)] < 0) continue;
                const int sheet = ours[size_t(place)];
                QString text = Utf8(n.child_value());
                // Only the first area of a list is kept. "Data!$A$1:$D$20,Data!$F$1:$G$5" is cut
                // to "Data!$A$1:$D$20", and the text after the last "!" goes to ParseRange. A text
                // that does not parse sets no print area.
                text = text.section(u',', 0, 0);
                TSheetRange area;
                if (ParseRange(text.mid(text.lastIndexOf(u'!') + 1), area)) book_->Sheet(sheet).SetPrintArea(area);
            }
        // book_ is a member, so it has to be moved explicitly; it is null afterwards.
        return std::move(book_);
    }

private:
    void Open()
    {
        int err = 0;
        // ZIP_CHECKCONS makes libzip compare the archive's headers with its directory on opening,
        // so an inconsistent archive fails here and not halfway through the parts.
        zip_ = zip_open(QFile::encodeName(fileName_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!zip_) {
            // An archive's start without its directory is a damaged archive.
            if (err == ZIP_ER_NOZIP && !StartsAsZip())
                throw Exception(SheetMessage(SheetText::NotWorkbook, Native(fileName_)));
            if (err == ZIP_ER_NOENT || err == ZIP_ER_OPEN || err == ZIP_ER_READ)
                throw Exception(SheetMessage(SheetText::CannotOpen, Native(fileName_),
                                             QFileInfo::exists(fileName_) ? QStringLiteral("нет доступа") : QStringLiteral("файла нет")));
            const QString why = ZipReason(err);
            Damaged(fileName_, SheetMessage(SheetText::ReasonZip, why));
        }
        // The number of entries is bounded before any part is looked up or unpacked.
        const zip_int64_t entries = zip_get_num_entries(zip_, 0);
        if (entries > limits_.MaxEntries) TooLarge(fileName_, SheetMessage(SheetText::ReasonEntries, QString::number(limits_.MaxEntries)));
    }

    bool StartsAsZip() const
    {
        // Tests for the signature of a local file header, with which an ordinary archive begins.
        // The length of 4 is given explicitly, so exactly these bytes are compared. A file that
        // cannot be opened counts as not starting so.
        QFile f(fileName_);
        return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
    }

    // The part's bytes, with room for the parser's terminating zero; false when the archive
    // has no such part.
    bool ReadPart(const QString& name, std::vector<char>& out)
    {
        const QByteArray utf8 = name.toUtf8();
        // With no flags the name must match exactly, including its case.
        const zip_int64_t index = zip_name_locate(zip_, utf8.constData(), 0);
        if (index < 0) return false;
        zip_stat_t st;
        zip_stat_init(&st);
        // The declared size is needed for the limits and for the buffer, so an entry without one
        // is refused.
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            Damaged(fileName_, SheetMessage(SheetText::ReasonZip, ZipReason(zip_)));
        const qint64 size = qint64(st.size);
        if (size > limits_.MaxPartBytes)
            TooLarge(fileName_, SheetMessage(SheetText::ReasonPartTooLarge, name, QString::number(limits_.MaxPartBytes)));
        // Compares by multiplying, so nothing is divided by a compressed size of 0, which counts
        // as 1. With a ratio limit of 100, a part of 200 MiB must take at least 2 MiB in the
        // archive.
        if (size > RatioFloor && (st.valid & ZIP_STAT_COMP_SIZE) && double(size) > limits_.MaxRatio * double(std::max<zip_uint64_t>(st.comp_size, 1)))
            TooLarge(fileName_, SheetMessage(SheetText::ReasonRatio, name, QString::number(limits_.MaxRatio)));
        zip_file_t* f = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!f) Damaged(fileName_, SheetMessage(SheetText::ReasonZip, ZipReason(zip_)));
        out.resize(size_t(size) + 1);
        zip_int64_t got = 0;
        // zip_fread may deliver less than was asked for, so reading goes on until the declared
        // size is reached. An error or an early end leaves the loop with got below size, which is
        // reported after the file is closed.
        while (got < size) {
            const zip_int64_t n = zip_fread(f, out.data() + got, zip_uint64_t(size - got));
            if (n <= 0) break;
            got += n;
        }
        char extra;
        // Asks for one byte past the declared size. If it arrives, the entry is longer than its
        // header says, and the limits above were checked against the wrong number.
        const bool more = got == size && zip_fread(f, &extra, 1) > 0;
        // The reason is taken from the open file and so has to be fetched before zip_fclose frees
        // it.
        const QString why = ZipReason(f);
        zip_fclose(f);
        if (got != size || more) Damaged(fileName_, SheetMessage(SheetText::ReasonZip, why));
        out[size_t(size)] = '\0';
        return true;
    }

    // A part's bytes and the document parsed in place over them.
    struct TPart {
        // The document's names and values point into these bytes, so the buffer must neither
        // change nor go away while nodes are in use. Members are destroyed in reverse order, so
        // the document goes first; keep bytes declared before doc. Text that must outlive the part
        // is copied into a QString.
        std::vector<char> bytes;
        pugi::xml_document doc;
    };

    // A missing part is damage only when it is required; otherwise the result is false and the
    // caller goes on without it. A part that is present but does not parse, or has no root
    // element, is damage in both cases.
    bool LoadPart(const QString& name, TPart& part, bool required)
    {
        std::vector<char>& bytes = part.bytes;
        pugi::xml_document& doc = part.doc;
        if (!ReadPart(name, bytes)) {
            if (required) Damaged(fileName_, SheetMessage(SheetText::ReasonNoPart, name));
            return false;
        }
        // parse_ws_pcdata_single keeps text made only of blanks when it is the sole child of its
        // element. Without it a string such as <t> </t> would be read as empty. The size leaves
        // out the zero added by ReadPart.
        const pugi::xml_parse_result r =
            doc.load_buffer_inplace(bytes.data(), bytes.size() - 1, pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
        if (!r || !doc.document_element())
            Damaged(fileName_, SheetMessage(SheetText::ReasonXml, name, QString::fromUtf8(r.description())));
        return true;
    }

    // Takes the first relationship of the package whose type ends in "/officeDocument". Without
    // the root relationships, or without such an entry, the usual place of the workbook is
    // assumed, and the required LoadPart in Read fails if nothing is there.
    QString OfficeDocument()
    {
        TPart doc;
        if (LoadPart(QStringLiteral("_rels/.rels"), doc, false))
            for (pugi::xml_node r = doc.doc.document_element().first_child(); r; r = r.next_sibling())
                if (QByteArray(r.attribute("Type").value()).endsWith("/officeDocument"))
                    return ResolvePart(QString(), Utf8(r.attribute("Target").value()));
        return QStringLiteral("xl/workbook.xml");
    }

    // Relationship id to its type and resolved part.
    std::map<QString, std::pair<QString, QString>> Relations(const QString& part)
    {
        std::map<QString, std::pair<QString, QString>> out;
        TPart doc;
        // A part without relationships of its own is normal and gives an empty map.
        if (!LoadPart(RelsOf(part), doc, false)) return out;
        for (pugi::xml_node r = doc.doc.document_element().first_child(); r; r = r.next_sibling()) {
            // External targets are addresses outside the archive, so resolving them as parts would
            // make no sense. If an id occurs twice, the later entry replaces the earlier one.
            if (r.type() != pugi::node_element || QByteArray(r.attribute("TargetMode").value()) == "External") continue;
            out[Utf8(r.attribute("Id").value())] = {Utf8(r.attribute("Type").value()), ResolvePart(part, Utf8(r.attribute("Target").value()))};
        }
        return out;
    }

    template <class T>
    const T& Pick(const std::vector<T>& list, int index, const char* what)
    {
        // Indexes come straight from the file, so they are checked against the list before use. A
        // negative one is ruled out before the cast to size_t, which would make it huge. The
        // reference stays valid only while the list does not grow.
        if (index < 0 || size_t(index) >= list.size())
            Damaged(fileName_, SheetMessage(SheetText::ReasonBadIndex, QString::number(index), QString::fromLatin1(what)));
        return list[size_t(index)];
    }

    // Collects the fonts, fills and borders into lists first, then builds one book style for each
    // entry of cellXfs by picking from them by index. Each element in a list must therefore add
    // exactly one entry, even when nothing in it is understood, or the later indexes would point
    // to the wrong one.
    void ReadStyles(const QString& part)
    {
        TPart doc;
        if (!LoadPart(part, doc, false)) return;
        const pugi::xml_node root = doc.doc.document_element();
        QHash<int, QString> numFmts;
        if (pugi::xml_node n = Child(root, "numFmts"))
            for (pugi::xml_node f = n.first_child(); f; f = f.next_sibling())
                if (f.type() == pugi::node_element) numFmts.insert(f.attribute("numFmtId").as_int(), Utf8(f.attribute("formatCode").value()));
        std::vector<TSheetFont> fonts;
        if (pugi::xml_node n = Child(root, "fonts"))
            for (pugi::xml_node f = n.first_child(); f; f = f.next_sibling()) {
                if (f.type() != pugi::node_element) continue;
                TSheetFont font;
                font.Name = Utf8(Child(f, "name").attribute("val").value());
                font.Size = Child(f, "sz").attribute("val").as_double(0);
                // The element alone switches the property on: <b/> is bold, and <b val="0"/> is
                // not.
                const auto on = [&](const char* tag) {
                    const pugi::xml_node t = Child(f, tag);
                    return t && Flag(t, "val", true);
                };
                font.Bold = on("b");
                font.Italic = on("i");
                const pugi::xml_node u = Child(f, "u");
                // <u/> without a value means a single underline. Its value reads as an empty
                // string, which differs from "none", so the font counts as underlined, as it does
                // for double underlines.
                font.Underline = u && std::strcmp(u.attribute("val").value(), "none") != 0;
                font.StrikeOut = on("strike");
                font.Color = Rgb(Child(f, "color"), 0);
                fonts.push_back(font);
            }
        struct TFill {
            quint8 Pattern = 0;
            quint32 Fg = 0;
            quint32 Bg = 0xFFFFFF;
        };
        std::vector<TFill> fills;
        if (pugi::xml_node n = Child(root, "fills"))
            for (pugi::xml_node f = n.first_child(); f; f = f.next_sibling()) {
                if (f.type() != pugi::node_element) continue;
                TFill fill;
                if (pugi::xml_node p = Child(f, "patternFill")) {
                    fill.Pattern = PatternCode(p.attribute("patternType").value());
                    if (fill.Pattern) {
                        fill.Fg = Rgb(Child(p, "fgColor"), 0);
                        fill.Bg = Rgb(Child(p, "bgColor"), 0xFFFFFF);
                    }
                }
                // Added even when there is no patternFill, as with a gradient, so that the later
                // fillIds keep their places.
                fills.push_back(fill);
            }
        struct TBorders {
            TCellBorder Left, Right, Top, Bottom;
        };
        std::vector<TBorders> borders;
        if (pugi::xml_node n = Child(root, "borders"))
            for (pugi::xml_node b = n.first_child(); b; b = b.next_sibling()) {
                if (b.type() != pugi::node_element) continue;
                TBorders bs;
                // The sides may be named by direction of writing, "start" and "end", instead of
                // "left" and "right"; the second name is tried only when the first is absent. Top
                // and bottom have one name and pass it twice.
                const auto edge = [&](const char* a, const char* b2) {
                    pugi::xml_node e = Child(b, a);
                    if (!e) e = Child(b, b2);
                    TCellBorder cb;
                    if (e) {
                        cb.Style = BorderCode(e.attribute("style").value());
                        if (cb.Style) cb.Color = Rgb(Child(e, "color"), 0);
                    }
                    return cb;
                };
                bs.Left = edge("left", "start");
                bs.Right = edge("right", "end");
                bs.Top = edge("top", "top");
                bs.Bottom = edge("bottom", "bottom");
                borders.push_back(bs);
            }
        pugi::xml_node xfs = Child(root, "cellXfs");
        bool first = true;
        for (pugi::xml_node x = xfs.first_child(); x; x = x.next_sibling()) {
            if (x.type() != pugi::node_element) continue;
            TCellStyle style;
            const int fmtId = x.attribute("numFmtId").as_int(0);
            // A format spelled out in the file wins over the built-in one with the same id.
            style.NumberFormat = numFmts.contains(fmtId) ? numFmts.value(fmtId) : BuiltInFormat(fmtId);
            if (style.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) style.NumberFormat.clear();
            // An index is looked up if there is a list or if the entry names one. A fontId with no
            // fonts at all is thus damage, while a file with neither simply gets the default font.
            // Fills and borders follow the same rule.
            if (!fonts.empty() || x.attribute("fontId")) {
                TSheetFont font = Pick(fonts, x.attribute("fontId").as_int(0), "fonts");
                // The font of the first cell format becomes the default of the book. It must be
                // set before the comparison below, which measures this and all later entries
                // against it.
                if (first) book_->SetDefaultFont(font.Name, font.Size);
                // A font with the default name and size is stored with an empty name and size 0,
                // so the style does not repeat the default. Bold, colour and the other properties
                // are kept.
                if (font.Name == book_->DefaultFont().Name && font.Size == book_->DefaultFont().Size) {
                    font.Name.clear();
                    font.Size = 0;
                }
                style.Font = font;
            }
            if (!fills.empty() || x.attribute("fillId")) {
                const TFill& fill = Pick(fills, x.attribute("fillId").as_int(0), "fills");
                // gray125, the format's second standard fill, is no cell's own choice unless
                // the cell asks for it.
                if (fill.Pattern && (Flag(x, "applyFill", true) || fill.Pattern != 17)) {
                    style.Pattern = fill.Pattern;
                    style.PatternColor = fill.Fg;
                    style.BackgroundColor = fill.Bg;
                }
            }
            if (!borders.empty() || x.attribute("borderId")) {
                const TBorders& b = Pick(borders, x.attribute("borderId").as_int(0), "borders");
                style.Left = b.Left;
                style.Right = b.Right;
                style.Top = b.Top;
                style.Bottom = b.Bottom;
            }
            if (pugi::xml_node a = Child(x, "alignment")) {
                const char* h = a.attribute("horizontal").value();
                static const std::pair<const char*, quint8> horz[] = {
                    {"left", HAlignLeft},       {"center", HAlignCenter},      {"right", HAlignRight},
                    {"fill", HAlignFill},       {"justify", HAlignJustify},    {"centerContinuous", HAlignCenterAcross},
                    {"distributed", HAlignJustify}};
                // A value not in the table, or no value, leaves the alignment that a new
                // TCellStyle has. The same holds for the vertical one below.
                for (const auto& [name, code] : horz)
                    if (std::strcmp(h, name) == 0) style.HorzAlign = code;
                const char* v = a.attribute("vertical").value();
                if (std::strcmp(v, "top") == 0) style.VertAlign = VAlignTop;
                else if (std::strcmp(v, "center") == 0 || std::strcmp(v, "justify") == 0 || std::strcmp(v, "distributed") == 0)
                    style.VertAlign = VAlignCenter;
                style.WordWrap = Flag(a, "wrapText");
                // 1 to 90 counter-clockwise, 91 to 180 clockwise; 255 (stacked letters) stays level.
                const int rotation = a.attribute("textRotation").as_int(0);
                if (rotation > 0 && rotation <= 90) style.Rotation = qint16(rotation);
                else if (rotation > 90 && rotation <= 180) style.Rotation = qint16(90 - rotation);
            }
            first = false;
            // One entry per cell format, in the order of the file, because a cell's "s" attribute
            // is an index into this list. Whether the format shows a date is worked out once here
            // and not again for each cell.
            xfStyles_.push_back({book_->AddStyle(style), IsDateFormat(style.NumberFormat)});
        }
    }

    void ReadSharedStrings(const QString& part)
    {
        TPart doc;
        if (!LoadPart(part, doc, false)) return;
        // A cell refers to a shared string by its position, so empty items are added as well.
        for (pugi::xml_node si = doc.doc.document_element().first_child(); si; si = si.next_sibling())
            if (si.type() == pugi::node_element && Is(si, "si")) strings_.push_back(StringItem(si));
    }

    void AddCell(TWorksheet& sheet, int row, int column, TSheetCell& cell)
    {
        // Counts over all sheets of the book and before the cell is stored, so the cell that would
        // pass the limit is never added. A place written twice counts twice.
        if (++cells_ > limits_.MaxCells) TooLarge(fileName_, SheetMessage(SheetText::ReasonCells, QString::number(limits_.MaxCells)));
        sheet.SetCell(row, column, cell);
    }

    void CheckRow(const TWorksheet& sheet, long row)
    {
        if (row > limits_.MaxRows) TooLarge(fileName_, SheetMessage(SheetText::ReasonRows, sheet.Name(), QString::number(limits_.MaxRows)));
    }
    void CheckColumn(const TWorksheet& sheet, long column)
    {
        if (column > limits_.MaxColumns)
            TooLarge(fileName_, SheetMessage(SheetText::ReasonColumns, sheet.Name(), QString::number(limits_.MaxColumns)));
    }

    // A cell reference: letters and digits in the format's range, beyond the limits too large.
    void CellRef(const TWorksheet& sheet, const char* s, int& row, int& column)
    {
        // Stricter than ParseRef: only capitals and no dollar signs, as cells write their own
        // address. Both loops stop at the first value past the format's range, which keeps the
        // numbers small however long the text is.
        long c = 0;
        const char* p = s;
        while (*p >= 'A' && *p <= 'Z') {
            c = c * 26 + (*p - 'A' + 1);
            if (c > SheetMaxColumns) break;
            ++p;
        }
        long r = 0;
        const char* digits = p;
        while (*p >= '0' && *p <= '9') {
            r = r * 10 + (*p - '0');
            if (r > SheetMaxRows) break;
            ++p;
        }
        // Reports a reference past the format's range as too large. Should the caller's limit be
        // wider than the format, the check passes, but p still stands on the letter or digit that
        // went too far, so the test below reports damage.
        if (c > SheetMaxColumns) CheckColumn(sheet, c);
        if (r > SheetMaxRows) CheckRow(sheet, r);
        if (c == 0 || p == digits || r == 0 || *p != '\0') Damaged(fileName_, SheetMessage(SheetText::ReasonBadCell, Utf8(s), sheet.Name()));
        CheckRow(sheet, r);
        CheckColumn(sheet, c);
        row = int(r);
        column = int(c);
    }

    void ReadSheet(TWorksheet& sheet, const QString& part)
    {
        TPart doc;
        LoadPart(part, doc, true);
        // Comments and pivot tables hang on the sheet's own relationships, so these are searched
        // as well as the workbook's.
        for (const auto& [id, rel] : Relations(part))
            if (const char16_t* what = UnkeptByRelation(rel.first)) book_->AddUnkept(SheetMessage(what));
        const pugi::xml_node root = doc.doc.document_element();
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            const char* name = Local(n.name());
            if (std::strcmp(name, "sheetFormatPr") == 0) {
                // defaultColWidth includes the padding and goes through Characters, while
                // baseColWidth is already a number of characters. The second is used only when the
                // first is missing or not positive.
                if (const double width = n.attribute("defaultColWidth").as_double(0); width > 0)
                    sheet.SetDefaultColumnWidth(Characters(width));
                else if (const double base = n.attribute("baseColWidth").as_double(0); base > 0)
                    sheet.SetDefaultColumnWidth(base);
            }
            // A sheetProtection element counts only when its "sheet" flag is on, since it may be
            // present with protection switched off. This test stands apart from the chain below,
            // so each element passes through both.
            if (const char16_t* what = UnkeptByElement(name); what && (std::strcmp(name, "sheetProtection") != 0 || Flag(n, "sheet")))
                book_->AddUnkept(SheetMessage(what));
            if (std::strcmp(name, "sheetData") == 0) ReadCells(sheet, n);
            else if (std::strcmp(name, "cols") == 0) ReadColumns(sheet, n);
            else if (std::strcmp(name, "mergeCells") == 0) {
                qsizetype count = 0;
                for (pugi::xml_node m = n.first_child(); m; m = m.next_sibling()) {
                    TSheetRange range;
                    if (m.type() != pugi::node_element || !ParseRange(Utf8(m.attribute("ref").value()), range)) continue;
                    // Ranges that do not parse are skipped and not counted. The limit is checked
                    // before the merge is made.
                    if (++count > limits_.MaxEntries)
                        TooLarge(fileName_, SheetMessage(SheetText::ReasonMerges, sheet.Name(), QString::number(limits_.MaxEntries)));
                    sheet.MergeCells(range);
                }
            } else if (std::strcmp(name, "rowBreaks") == 0) {
                // The format keeps at most 1023 breaks a sheet.
                int count = 0;
                for (pugi::xml_node b = n.first_child(); b && count < 1023; b = b.next_sibling(), ++count) {
                    const long long id = b.attribute("id").as_llong(0);
                    // The id is the row above the break, and InsertPageBreak is given the row
                    // below it: 10 becomes 11. With id below SheetMaxRows the sum stays within the
                    // sheet.
                    if (b.type() == pugi::node_element && id >= 1 && id < SheetMaxRows) sheet.InsertPageBreak(int(id) + 1);
                }
            } else if (std::strcmp(name, "printOptions") == 0) {
                TPageSetup& page = sheet.PageSetup();
                page.GridLines = Flag(n, "gridLines");
                page.RowHeadings = page.ColumnHeadings = Flag(n, "headings");
                page.CenterHorizontally = Flag(n, "horizontalCentered");
                page.CenterVertically = Flag(n, "verticalCentered");
            } else if (std::strcmp(name, "pageMargins") == 0) {
                TPageSetup& page = sheet.PageSetup();
                // The current margin is passed as the default, so a missing attribute leaves it as
                // it was.
                page.LeftMargin = n.attribute("left").as_double(page.LeftMargin);
                page.RightMargin = n.attribute("right").as_double(page.RightMargin);
                page.TopMargin = n.attribute("top").as_double(page.TopMargin);
                page.BottomMargin = n.attribute("bottom").as_double(page.BottomMargin);
            } else if (std::strcmp(name, "pageSetup") == 0) {
                sheet.PageSetup().Landscape = std::strcmp(n.attribute("orientation").value(), "landscape") == 0;
                sheet.PageSetup().BlackAndWhite = Flag(n, "blackAndWhite");
            } else if (std::strcmp(name, "headerFooter") == 0) {
                sheet.PageSetup().Header = Utf8(Child(n, "oddHeader").child_value()).left(SheetMaxHeaderLength);
                sheet.PageSetup().Footer = Utf8(Child(n, "oddFooter").child_value()).left(SheetMaxHeaderLength);
            }
        }
    }

    // The format's widths carry the cell's padding of 5 pixels of a 7-pixel digit.
    static double Characters(double width)
    {
        // A width of 9.140625 gives 9.140625 * 7 + 0.5 = 64.48, so 64 pixels, and (64 - 5) / 7
        // rounds to 8.43 characters. Narrow columns are scaled instead: a width of 1 is 7 pixels
        // and 7 / 12 gives 0.58. At 12 pixels both formulas give 1, so there is no jump between
        // them.
        const double pixels = std::trunc(width * 7 + 0.5);
        const double characters = pixels > 12 ? (pixels - 5) / 7 : pixels / 12;
        return std::round(characters * 100) / 100;
    }

    // Column ranges come in order without overlapping, so each column is laid out once.
    void ReadColumns(TWorksheet& sheet, const pugi::xml_node& cols)
    {
        long long done = 0;
        for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const long long min = c.attribute("min").as_llong(0);
            const long long max = c.attribute("max").as_llong(0);
            // done is the last column covered so far. After 1:3 a range 3:5 is refused because 3
            // <= 3. As done starts at 0, the same test refuses a min below 1. It is moved on
            // before the early continue, so ranges without settings take part in the check too.
            if (min <= done || max < min)
                Damaged(fileName_, SheetMessage(SheetText::ReasonBadColumns, QStringLiteral("%1:%2").arg(min).arg(max), sheet.Name()));
            done = max;
            const bool hidden = Flag(c, "hidden");
            const bool custom = Flag(c, "customWidth");
            if (!hidden && !custom) continue;
            const double width = c.attribute("width").as_double(0);
            // 0 means that no width is to be set; a hidden column is still marked as hidden.
            const double characters = custom && width > 0 ? Characters(width) : 0;
            // Columns past the limit hold nothing: a range reaching there is cut.
            const long long last = std::min<long long>(max, limits_.MaxColumns);
            for (long long i = min; i <= last; ++i) {
                if (characters > 0) sheet.SetColumnWidth(int(i), characters);
                if (hidden) sheet.SetColumnHidden(int(i), true);
            }
        }
    }

    void ReadCells(TWorksheet& sheet, const pugi::xml_node& data)
    {
        long row = 0;
        for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element) continue;
            if (pugi::xml_attribute ra = r.attribute("r")) {
                const long long v = ra.as_llong(0);
                if (v < 1) Damaged(fileName_, SheetMessage(SheetText::ReasonBadCell, Utf8(ra.value()), sheet.Name()));
                // The number is capped before it is narrowed to long, which has only 32 bits on
                // Windows, so a huge row number cannot wrap into a valid one in the check.
                if (v > limits_.MaxRows) CheckRow(sheet, long(std::min<long long>(v, SheetMaxRows + 1LL)));
                row = long(v);
            } else {
                // A row without a number follows the one before it: after row 5 comes 6, and the
                // first is 1.
                CheckRow(sheet, ++row);
            }
            if (Flag(r, "customHeight")) sheet.SetRowHeight(int(row), r.attribute("ht").as_double(0));
            if (Flag(r, "hidden")) sheet.SetRowHidden(int(row), true);
            int column = 0;
            for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                // A full reference on the cell decides both row and column, even against the
                // number of its row element. It sets a copy of the row, so the next cell without a
                // reference is back in the element's row. The column does carry over: after "C5"
                // such a cell lands in column 4.
                int cellRow = int(row);
                if (pugi::xml_attribute ref = c.attribute("r")) {
                    CellRef(sheet, ref.value(), cellRow, column);
                } else {
                    CheckColumn(sheet, ++column);
                }
                ReadCell(sheet, c, cellRow, column);
            }
        }
    }

    void ReadCell(TWorksheet& sheet, const pugi::xml_node& c, int row, int column)
    {
        // A missing "s" means index 0, which Read guarantees to exist. The references into
        // xfStyles_ hold because the list no longer changes once the sheets are being read.
        const auto& [style, isDate] = Pick(xfStyles_, c.attribute("s").as_int(0), "cellXfs");
        const char* t = c.attribute("t").value();
        pugi::xml_node v;
        pugi::xml_node f;
        pugi::xml_node is;
        for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
            const char* name = Local(k.name());
            if (name[0] == 'v' && name[1] == '\0') v = k;
            else if (name[0] == 'f' && name[1] == '\0') f = k;
            else if (std::strcmp(name, "is") == 0) is = k;
        }
        TSheetCell cell;
        // Without <v> this is an empty string and not null, so the branches below can use it
        // freely. They test v itself where a missing value must leave the cell empty.
        const char* value = v.child_value();
        if (*t == 's' && t[1] == '\0') {
            if (v) {
                char* end = nullptr;
                const long i = std::strtol(value, &end, 10);
                // Rejects a text without a leading number and an index outside the list. A number
                // too large for long is returned by strtol as its greatest or least value, and it
                // fails the same test.
                if (end == value || i < 0 || size_t(i) >= strings_.size())
                    Damaged(fileName_, SheetMessage(SheetText::ReasonBadIndex, Utf8(value), QStringLiteral("sharedStrings")));
                cell = TSheetCell::MakeText(strings_[size_t(i)]);
            }
        } else if (std::strcmp(t, "inlineStr") == 0) {
            cell = TSheetCell::MakeText(is ? StringItem(is) : Unescape(Utf8(value)));
        } else if (std::strcmp(t, "str") == 0) {
            cell = TSheetCell::MakeText(Unescape(Utf8(value)));
        } else if (*t == 'b' && t[1] == '\0') {
            if (v) cell = TSheetCell::MakeBoolean(std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
        } else if (*t == 'd' && t[1] == '\0') {
            // A date written as its ISO text.
            if (v && *value) {
                const QDateTime at = QDateTime::fromString(Utf8(value), Qt::ISODate);
                if (!at.isValid()) Damaged(fileName_, SheetMessage(SheetText::ReasonBadNumber, Utf8(value), sheet.Name()));
                // Rebuilding from the date and time alone drops any zone or offset, so 10:00Z
                // stays 10:00 and is not moved to local time.
                cell = TSheetCell::MakeDate(FromQDateTime(QDateTime(at.date(), at.time())));
            }
        } else if (*t == 'e' && t[1] == '\0') {
            // Error values such as "#N/A" are kept as plain text.
            if (v) cell = TSheetCell::MakeText(Utf8(value));
        } else if (v && *value) {
            double number = 0;
            const char* end = value + std::strlen(value);
            const char* from = value;
            while (from < end && *from == ' ') ++from;
            if (*from == '+') ++from;
            // from_chars ignores the locale, so the point is the decimal sign everywhere. It
            // accepts neither leading blanks nor a plus sign, which is why both are skipped first.
            // The whole text must be used up, and the isfinite test is needed because "inf" and
            // "nan" would parse.
            const auto res = std::from_chars(from, end, number);
            if (res.ec != std::errc() || res.ptr != end || !std::isfinite(number))
                Damaged(fileName_, SheetMessage(SheetText::ReasonBadNumber, Utf8(value), sheet.Name()));
            // Serial numbers in a 1904 book count from a later day. Only cells with a date format
            // are shifted; ordinary numbers must keep their value.
            if (isDate && book_->Date1904()) number += Sheet1904Days;
            // The stored result of a formula stays a number even under a date format, and the
            // style still shows it as a date.
            cell = isDate && !f ? TSheetCell::MakeDate(TDateTime(number)) : TSheetCell::MakeNumber(number);
        }
        // A formula wraps the value read above as its last result. An <f> without text, as the
        // later cells of a shared formula have, leaves just that value.
        if (f && *f.child_value()) {
            const QString formula = Utf8(f.child_value());
            cell = TSheetCell::MakeFormula(formula.startsWith(u'=') ? formula.mid(1) : formula, cell);
        }
        // Empty cells are kept only for a style other than 0. The rest return before AddCell and
        // so do not count towards the cell limit.
        if (cell.IsEmpty() && style == 0) return;
        cell.SetStyle(style);
        AddCell(sheet, row, column, cell);
    }

    QString fileName_;
    TSheetReadLimits limits_;
    zip_t* zip_ = nullptr;
    std::unique_ptr<TWorkbook> book_;
    // Shared strings by their position in the file's list.
    std::vector<QString> strings_;
    // For each cell format of the file, the index of its style in the book and whether its number
    // format shows a date.
    std::vector<std::pair<int, bool>> xfStyles_;
    qint64 cells_ = 0;
};

}  // namespace

// Looks for a date or time letter that is not literal text. "d-mmm-yy" is true at its first
// letter, and "0.00" finds none. In "0 \"days\"" the letters are quoted, so the result is false.
bool IsDateFormat(const QString& format)
{
    if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return false;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (quoted) {
            if (ch == u'"') quoted = false;
            continue;
        }
        if (ch == u'"') quoted = true;
        else if (ch == u'\\' || ch == u'_' || ch == u'*') ++i;
        else if (ch == u'[') {
            // [h], [mm], [ss]: elapsed time.
            const qsizetype close = format.indexOf(u']', i);
            const QString inside = format.mid(i + 1, close - i - 1).toLower();
            // True only when the brackets hold one of the three letters, repeated or not: "[hh]"
            // counts, while "[Red]" is a colour and is passed over.
            if (!inside.isEmpty() && (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size() ||
                                      inside.count(u's') == inside.size()))
                return true;
            if (close < 0) return false;
            // Goes on behind the bracket, so the "d" in "[Red]" is never taken for a day.
            i = close;
        } else {
            const char16_t c = ch.toLower().unicode();
            if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's') return true;
        }
    }
    return false;
}

std::unique_ptr<TWorkbook> ReadXlsx(const QString& fileName, const TSheetReadLimits& limits)
{
    // The reader is a temporary: the book has been moved out by the time it is destroyed, and its
    // destructor then closes the archive.
    return TXlsxReader(fileName, limits).Read();
}
