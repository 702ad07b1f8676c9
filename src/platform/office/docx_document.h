#pragma once
// A .docx document read and written by the program itself: its parts are read with libzip and
// changed only through the XML tree (pugixml). Legacy text form fields, document variables,
// bookmarks, tables, pictures and the page set-up of each section.
// Every error is an Exception with a Russian message; a damaged file is refused whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TDocxDocument;

// The limits a file is checked against before its parts are unpacked.
struct TDocxLimits {
    qint64 MaxEntries = 2000;
    qint64 MaxUnpacked = qint64(64) << 20;  // all parts together
    double MaxRatio = 100.0;                // unpacked to packed, for each part above 64 KiB
    int MaxDepth = 256;                     // element nesting in a part
};

// Where a field stands: in the body (Table 0) or in a cell; table, row and column count from
// 1, tables in document order, columns over the grid (a merged cell counts its span).
struct TDocxPlace {
    int Table = 0;
    int Row = 0;
    int Column = 0;
    bool InTable() const { return Table > 0; }
    bool operator==(const TDocxPlace&) const = default;
};

// A paragraph of the document; null when there is none.
class TDocxParagraph {
public:
    TDocxParagraph() = default;
    explicit TDocxParagraph(pugi::xml_node node) : node_(node) {}
    bool IsNull() const { return !node_; }
    pugi::xml_node Node() const { return node_; }
    // The paragraph's plain text (breaks and tabs as \n and \t).
    QString Text() const;

private:
    pugi::xml_node node_;
};

// A table of the document; null when there is none.
class TDocxTable {
public:
    TDocxTable() = default;
    explicit TDocxTable(pugi::xml_node node) : node_(node) {}
    bool IsNull() const { return !node_; }
    pugi::xml_node Node() const { return node_; }
    int RowCount() const;
    // The plain text of a cell (row and column from 1, columns over the grid).
    QString CellText(int row, int column) const;
    // The first paragraph of a cell; null when the table has no such cell.
    TDocxParagraph CellParagraph(int row, int column) const;

private:
    pugi::xml_node node_;
};

// Bold, italic and underline of a field's or a text's runs.
struct TDocxRunFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Any() const { return Bold || Italic || Underline; }
};

// A legacy text form field (FORMTEXT with its form field data). The handle stays valid while
// the field is in the document; a field removed through one handle (Remove, InsertPicture)
// leaves other copies of that handle dangling, so handles are taken afresh after a removal.
class TDocxFormField {
public:
    TDocxFormField() = default;
    // Null for a handle that names no field, or one whose field was removed through it.
    bool IsNull() const { return !begin_; }
    // Both handles name the same field.
    bool operator==(const TDocxFormField& other) const { return begin_ == other.begin_; }
    QString Name() const;
    QString Default() const;
    QString Result() const;
    TDocxPlace Place() const;
    TDocxParagraph Paragraph() const;
    // The column of the field's cell over the grid; 0 outside a table. Unlike Place, it does
    // not look for the table's number, so it costs nothing in a long table.
    int Column() const;

    // Every run of the field takes the format (the flags not set are left as they are).
    void SetFormat(const TDocxRunFormat& format);
    // The result becomes the text, in the format of the result's first run (line breaks
    // become breaks).
    void SetResult(const QString& text);
    // The whole field leaves the document, with the bookmark of its name.
    void Remove();
    // The field gives way to the text, in the format of the result's first run.
    void ReplaceWithText(const QString& text);
    // The item is rewritten in place: the default and the result become the text, and the
    // field is named "zsqlTextField".
    void SetDefault(const QString& text);
    // The field gives way to the picture, embedded and inline.
    void InsertPicture(const QByteArray& bytes);

private:
    friend class TDocxDocument;
    TDocxFormField(TDocxDocument* doc, pugi::xml_node begin, pugi::xml_node separate, pugi::xml_node end)
        : doc_(doc), begin_(begin), separate_(separate), end_(end) {}
    void CheckLive() const;
    pugi::xml_node FfData() const;
    void JoinSpan();
    void RemoveOwnBookmark(const std::string& name);

    TDocxDocument* doc_ = nullptr;
    // The runs of the begin, separate (may be null) and end field characters.
    pugi::xml_node begin_;
    pugi::xml_node separate_;
    pugi::xml_node end_;
};

struct TDocxBookmark {
    QString Name;
    int Id = 0;
};

// The page of a section, in tenths of a millimetre.
struct TDocxPageSetup {
    int Width = 0;
    int Height = 0;
    bool Landscape = false;
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    int Header = 0;
    int Footer = 0;
    int Gutter = 0;
    bool operator==(const TDocxPageSetup&) const = default;
};

// The look of a table (the choice of "Автоформат..."): each field non-zero turns its part on.
struct TDocxTableLook {
    int Format = 0;       // 0 the plain grid, else the shaded look
    int Borders = 1;      // single lines around and between the cells
    int Shading = 1;      // the heading row (and the last row when marked) shaded
    int Font = 1;         // bold heading row, first column, last row and column as marked
    int Color = 1;        // the shading coloured rather than grey
    int AutoFit = 1;      // the columns fit their contents
    int HeadingRows = 1;  // the first row repeats on every page
    int FirstColumn = 1;
    int LastRow = 0;
    int LastColumn = 0;
    bool operator==(const TDocxTableLook&) const = default;
};

// A picture's format and its size in pixels, read from its header.
struct TPictureInfo {
    QString Extension;  // png, jpeg, gif, bmp
    QString MimeType;
    int Width = 0;
    int Height = 0;
};
// Throws "Неизвестный формат рисунка" for anything else than PNG, JPEG, GIF or BMP.
TPictureInfo ReadPictureInfo(const QByteArray& bytes);

class TDocxDocument {
public:
    TDocxDocument();
    ~TDocxDocument();
    TDocxDocument(const TDocxDocument&) = delete;
    TDocxDocument& operator=(const TDocxDocument&) = delete;

    // Reads the whole file; a file that is no document or is damaged is refused and the
    // document keeps what it had.
    void Open(const QString& fileName, const TDocxLimits& limits = TDocxLimits());
    // Writes the document to a temporary file beside the target and renames it over the
    // target: a failure leaves the old file whole.
    void Save();
    void SaveAs(const QString& fileName);
    QString FileName() const { return fileName_; }
    // Whether the document has changed since it was opened or saved; every change through
    // this class or its fields sets it.
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Form fields in document order: all, or those of a table's row.
    std::vector<TDocxFormField> FormFields();
    std::vector<TDocxFormField> FormFields(const TDocxTable& table, int row);
    std::vector<TDocxFormField> FormFields(const TDocxParagraph& paragraph);
    // The form fields that begin after the end of the paragraph, in document order.
    std::vector<TDocxFormField> FormFieldsAfter(const TDocxParagraph& paragraph);
    // A new unnamed text form field whose default and result are the text: right after the
    // field `after` when given (it must stand in the paragraph), else at the paragraph's end.
    TDocxFormField InsertFormField(const TDocxParagraph& paragraph, const TDocxFormField* after, const QString& text);

    // Document variables (kept also as custom document properties of the same names, which
    // the office program's conversions keep; a document without variables reads those).
    QStringList VariableNames() const;
    bool HasVariable(const QString& name) const;
    QString Variable(const QString& name) const;
    void SetVariable(const QString& name, const QString& value);
    void RemoveVariable(const QString& name);

    // Bookmarks in document order.
    std::vector<TDocxBookmark> Bookmarks() const;
    bool HasBookmark(const QString& name) const;
    // A bookmark of an existing name moves to the new place.
    void AddBookmark(const QString& name, const TDocxFormField& field);
    void AddBookmark(const QString& name, const TDocxParagraph& paragraph);
    void RemoveBookmark(const QString& name);

    // Paragraphs and tables.
    std::vector<TDocxParagraph> Paragraphs() const;  // of the body, not of cells
    std::vector<TDocxTable> Tables() const;          // all, in document order
    TDocxTable TableAfter(const TDocxParagraph& paragraph) const;
    // The paragraph directly above the table; null when the table comes first in its cell or
    // in the body.
    TDocxParagraph ParagraphBefore(const TDocxTable& table) const;
    // Where a paragraph stands: in the body (Table 0) or in a cell.
    TDocxPlace PlaceOf(const TDocxParagraph& paragraph) const;
    // A deep copy of the row is inserted right after it; field names and bookmarks in the
    // copy are made unique. The copy's index (from 1) is returned, and in `copyFields` the
    // copy's form fields as FormFields(table, row + 1) gives them.
    int CloneRow(const TDocxTable& table, int row, std::vector<TDocxFormField>* copyFields = nullptr);
    void DeleteRow(const TDocxTable& table, int row);
    // The rows from `row` on become a table of their own below an empty paragraph; the new
    // table is returned.
    TDocxTable SplitTable(const TDocxTable& table, int row);
    void RemoveParagraph(const TDocxParagraph& paragraph);
    // A new paragraph with the text right after the paragraph, in the same cell or the body,
    // with the paragraph's own properties.
    TDocxParagraph InsertParagraph(const TDocxParagraph& after, const QString& text = QString());
    // A new paragraph right above the table.
    TDocxParagraph InsertParagraphBefore(const TDocxTable& table, const QString& text = QString());
    // The text as a run at the paragraph's end.
    void AppendText(const TDocxParagraph& paragraph, const QString& text, const TDocxRunFormat& format = {});
    // A new table of columns × rows (each at least 1) right after the paragraph, as wide as
    // the page's text, single borders, every cell with one empty paragraph; a paragraph
    // follows it where nothing else would. "Таблица не может иметь более 63 колонок" above 63.
    TDocxTable InsertTable(const TDocxParagraph& after, int columns, int rows);
    // The same at a field's place: the field's paragraph is split after the field, the text
    // that followed it going into a paragraph below the table.
    TDocxTable InsertTable(const TDocxFormField& after, int columns, int rows);
    // The table's look: borders, shading, bold parts, autofit, repeated heading row.
    void SetTableLook(const TDocxTable& table, const TDocxTableLook& look);
    int ColumnCount(const TDocxTable& table) const;

    // Page set-up of the sections (from 1).
    int SectionCount() const;
    TDocxPageSetup PageSetup(int section) const;
    void SetPageSetup(int section, const TDocxPageSetup& setup);

private:
    friend class TDocxFormField;
    struct TPart;
    TPart* Part(const std::string& name, bool create);
    pugi::xml_node Body() const;
    pugi::xml_node DocVars(bool create);
    pugi::xml_node CustomProperties(bool create);
    void IndexNames();
    std::string UniqueName(const std::string& name);
    int NextBookmarkId() { return nextBookmarkId_++; }
    void RemoveBookmarkNodes(const std::string& name);
    void InsertPictureAt(TDocxFormField& field, const QByteArray& bytes);
    std::vector<pugi::xml_node> SectPrs() const;
    QByteArray Pack() const;
    pugi::xml_node CheckedRow(const TDocxTable& table, int row);
    void ForgetRows();

    QString fileName_;
    // Entries in the archive's order: raw bytes, or the tree of a part the document works on.
    std::vector<std::string> order_;
    std::map<std::string, QByteArray> raw_;
    std::map<std::string, std::unique_ptr<TPart>> parts_;
    // Form field and bookmark names, each with the first name it was made from (null until a
    // copy is made of a name not given by a copy), and the last suffix given to a first name.
    using TNameBase = std::pair<const std::string, int>;
    std::unordered_map<std::string, TNameBase*> names_;
    std::unordered_map<std::string, int> nameCounters_;
    int nextBookmarkId_ = 0;
    int nextDrawingId_ = 1;
    pugi::xml_node rowCacheTable_;
    pugi::xml_node rowCacheNode_;
    int rowCacheRow_ = 0;
    bool modified_ = false;
};
