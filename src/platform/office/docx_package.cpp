/*
 * Builds the parts of a word-processing document in memory, as pairs of part name and content, and
 * writes such pairs out as a zip archive through libzip. The two steps meet only in the entry
 * list, so a caller can change the parts in between. The XML is joined as plain text and is not
 * parsed here. A failed write comes back as false, without a reason.
 */
#include "platform/office/docx_package.h"

#include <QFile>

#include <zip.h>

// The body goes in as it stands, so it has to be well-formed XML with its text already escaped;
// the prefixes declared for it are w and r.
TDocxEntries DocxPackage(const std::string& body)
{
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    // Names, content types and relationships have to agree: styles.xml, for example, has an
    // override under /word/styles.xml and is reached through rId1, whose target is relative to the
    // word folder. The page sizes are in twentieths of a point: 11906 is 595.3 pt, or 210 mm.
    return {
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                "<Override PartName=\"/word/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                "<Override PartName=\"/word/settings.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/></Types>"},
        {"_rels/.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
                "Target=\"settings.xml\"/></Relationships>"},
        {"word/styles.xml",
         head + "<w:styles " + ns + "><w:docDefaults><w:rPrDefault><w:rPr>"
                "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
                "<w:sz w:val=\"24\"/><w:lang w:val=\"ru-RU\"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>"},
        {"word/settings.xml", head + "<w:settings " + ns + "/>"},
        {"word/document.xml",
         head + "<w:document " + ns + "><w:body>" + body +
             "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" "
             "w:left=\"1701\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"},
    };
}

bool WriteDocxPackage(const QString& path, const TDocxEntries& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        // With 0 as the last argument libzip neither copies nor frees the data, and it reads it
        // only in zip_close, so the entries must stay unchanged until then. The loop binds by
        // reference for the same reason.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        // A name that occurs twice in the entries makes zip_file_add fail, and with it the whole
        // write.
        if (!s || zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive only once it has been added; until then it has to be
            // freed here.
            if (s) zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(z);
        return false;
    }
    return true;
}

bool WriteBlankDocx(const QString& path) { return WriteDocxPackage(path, DocxPackage("<w:p/>")); }
