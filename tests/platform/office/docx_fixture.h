/*
 * Builds WordprocessingML as plain strings and packs it into a zip for the tests. The small
 * builders nest: runs go into paragraphs, paragraphs into cells, cells into rows and rows into a
 * table. DocumentXml wraps the joined body in the root element, Package adds the other parts, and
 * WriteZip puts the resulting list on disk; WriteDocx does the last two in one call. ReadEntry
 * goes the other way and takes one part back out of a saved file. Arguments are pasted into the
 * markup without escaping, so a caller passes text that is already valid XML.
 */
#pragma once
// Minimal .docx files built by the tests: the package parts a word processor needs, a body
// given as WordprocessingML and any further entries.

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace docx_fixture {

// Goes on the root elements of both the document and the settings part. The fragments built below
// use the w: prefix without declaring it, so they are well formed only inside such a root.
inline const char* const Ns =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A text form field: its name, default and result; rPr is the format of its runs.
inline std::string Field(const std::string& name, const std::string& def, const std::string& result,
                         const std::string& rPr = std::string())
{
    // The field is five runs in a fixed order: begin with its data, the instruction, separate, the
    // result, end. The result is what stands between separate and end. rPr is repeated in each run
    // and must be a whole w:rPr element or empty, since it is pasted directly after the opening
    // w:r.
    return "<w:r>" + rPr + "<w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name +
           "\"/><w:enabled/><w:calcOnExit w:val=\"0\"/><w:textInput><w:default w:val=\"" + def +
           "\"/></w:textInput></w:ffData></w:fldChar></w:r>"
           "<w:r>" + rPr + "<w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
           "<w:r>" + rPr + "<w:fldChar w:fldCharType=\"separate\"/></w:r>"
           "<w:r>" + rPr + "<w:t>" + result + "</w:t></w:r>"
           "<w:r>" + rPr + "<w:fldChar w:fldCharType=\"end\"/></w:r>";
}

inline std::string Para(const std::string& content) { return "<w:p>" + content + "</w:p>"; }
// Without xml:space="preserve" the blanks at either end of the text could be dropped, as in "До "
// before a field.
inline std::string Text(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
inline std::string Cell(const std::string& content, int span = 1)
{
    // A span of 1 or less writes no properties. The content lands inside one paragraph, so it has
    // to be runs, not further paragraphs.
    const std::string pr = span > 1 ? "<w:tcPr><w:gridSpan w:val=\"" + std::to_string(span) + "\"/></w:tcPr>" : "";
    return "<w:tc>" + pr + Para(content) + "</w:tc>";
}
inline std::string Row(const std::string& cells) { return "<w:tr>" + cells + "</w:tr>"; }
inline std::string Table(const std::string& rows, int columns = 3)
{
    // The column count shapes the grid alone; the rows are taken as they are. The spans in a row
    // should add up to it: with the default of 3, one cell of span 2 and one plain cell fill a
    // row.
    std::string grid = "<w:tblGrid>";
    for (int i = 0; i < columns; ++i) grid += "<w:gridCol w:w=\"2000\"/>";
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>" + grid + "</w:tblGrid>" + rows + "</w:tbl>";
}
// A section of A4 portrait with margins of 2 cm (1134 twips).
inline std::string A4Section()
{
    // The left margin is 1701 twips, which leaves 11906 - 1701 - 1134 = 9071 twips for text. The
    // section properties belong at the end of the body, so callers append this last.
    return "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" "
           "w:left=\"1701\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr>";
}

inline std::string DocumentXml(const std::string& body)
{
    // The body goes in unchanged, so a section is present only when the caller's string holds one.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ") + Ns + "><w:body>" +
           body + "</w:body></w:document>";
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The package of a document with the body and the settings given (none when empty).
inline Entries Package(const std::string& body, const std::string& settings = std::string())
{
    // Settings take part in three places: the content type, the relationship and the part itself.
    // All three hang on the same test for an empty string, so the package never declares a
    // settings part it lacks.
    Entries e;
    e.push_back({"[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
                     std::string(settings.empty() ? "" :
                                 "<Override PartName=\"/word/settings.xml\" "
                                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>") +
                     "</Types>"});
    e.push_back({"_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>"});
    e.push_back({"word/document.xml", DocumentXml(body)});
    // The target is relative to the word folder, which makes it word/settings.xml, the name under
    // which the part is added below.
    e.push_back({"word/_rels/document.xml.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                     std::string(settings.empty() ? "" :
                                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
                                 "Target=\"settings.xml\"/>") +
                     "</Relationships>"});
    if (!settings.empty())
        e.push_back({"word/settings.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:settings ") +
                                              Ns + ">" + settings + "</w:settings>"});
    return e;
}

// Writes the entries as a zip (stored uncompressed when asked); false when libzip refuses.
inline bool WriteZip(const QString& path, const Entries& entries, bool store = false)
{
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive, so nothing of an earlier file at this path
    // carries over.
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        // The last argument, 0, leaves the buffer with the caller, and libzip reads it only when
        // the archive is closed. The entries must therefore stay alive and unchanged until
        // zip_close returns; the reference parameter ensures that even for a temporary list.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        // A failed source becomes index -1, so one test below covers a failure of either call.
        const zip_int64_t index = s ? zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || (store && zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)) {
            // Discarding drops the pending changes, so no partly filled archive is written.
            zip_discard(z);
            return false;
        }
    }
    // The data is compressed and written here, so a full disk or a bad path may show up only now.
    return zip_close(z) == 0;
}

inline bool WriteDocx(const QString& path, const std::string& body, const std::string& settings = std::string())
{
    return WriteZip(path, Package(body, settings));
}

// The bytes of a zip entry, empty when there is none.
inline QByteArray ReadEntry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    // The stat comes first because it gives the uncompressed size, which lets the whole entry be
    // read in one call. An archive that can't be opened, a missing entry and an empty entry all
    // give the same empty result.
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        if (f) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    // Nothing was changed, so the archive is released without a write.
    zip_discard(z);
    return out;
}

// A PNG header of the given size (the rest of the file does not matter to the document).
inline QByteArray Png(int width, int height)
{
    // The length is given because the literal contains zero bytes, where a plain C string would
    // end. The 16 bytes are the signature (8), the chunk length (4) and the chunk type (4).
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG numbers are big-endian, so the highest byte goes first: a width of 300 becomes 00 00 01
    // 2C.
    for (int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.append(char((v >> shift) & 0xFF));
    // These five bytes after the two sizes complete the 13 announced as the chunk length, for 29
    // bytes in all.
    b.append(QByteArray("\x08\x06\0\0\0", 5));
    return b;
}

}  // namespace docx_fixture
