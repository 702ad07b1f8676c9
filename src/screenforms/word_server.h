#pragma once
// WordCtl::TWordServer: the one object through which the Word template designer and the
// Word-template run read and change a template. It works on a .docx document held by the
// program itself; no office program stands behind it. The insertion point is a cursor on the
// document's form fields (in a field, just after one, or at the end of a paragraph), and
// the operations read and write the zsql items of the field at the cursor.

#include "platform/office/docx_document.h"
#include "screenforms/zsql_items.h"

#include <QString>

namespace WordCtl {

class TWordServer {
public:
    // Over a document that outlives the server.
    explicit TWordServer(TDocxDocument& document);
    // The same document and the other's dirty cache; the cursor at the start, attach first
    // clear.
    TWordServer(const TWordServer& other);
    TWordServer& operator=(const TWordServer&) = delete;

    TDocxDocument& Document() const { return *document_; }

    // Whether a program already open on the desktop would be used first. Accepted and kept,
    // with no effect: the document is always the one the server was given.
    bool AttachFirst = false;

    // --- the insertion point
    // The cursor at the start of the document, before its first form field.
    void GotoStart();
    // Into the form field (from 0 in document order); false when there is none.
    bool GotoField(int index);
    void GotoField(const TDocxFormField& field);
    // Into the next form field after the cursor; false, the cursor unmoved, at the last one.
    // After the field at the cursor has left the document through the server (Insert,
    // ClearField, a picture) the next is the one that followed it. A field removed through
    // another handle leaves the cursor's copy dangling: the cursor is set anew after that.
    bool NextField();
    // Just after the field the cursor is in.
    void GotoAfterField();
    // At the end of the paragraph, in no field.
    void GotoParagraphEnd(const TDocxParagraph& paragraph);
    // At the end of the first paragraph of a cell (table, row and column from 1); false when
    // there is no such cell.
    bool GotoCell(int table, int row, int column);
    // The field the cursor is in or just after; null at the start or at a paragraph's end.
    TDocxFormField CurrentField() const { return field_; }
    TDocxPlace Place() const;

    // --- the operations of the layer
    // The back end opens every document a template may be: it counts as the latest version.
    int GetVersion() const { return 9; }
    // A text form field with the default text at the cursor; the cursor goes just after it.
    void InsertFormField(const QString& text);
    // The text takes the place of the field the cursor is in (a filled formula).
    void Insert(const QString& text);
    // The field the cursor is in leaves the document (an empty result).
    void ClearField();
    // The picture file embedded at the cursor: a field the cursor is in gives way to it.
    void InsertPicture(const QString& path);
    void SetDocVar(const QString& name, const QString& value);
    // Empty when the variable is absent.
    QString GetDocVar(const QString& name);
    // The value, the variable emptied.
    QString TakeDocVar(const QString& name);
    // Whether the document has unsaved changes; kept in the dirty cache.
    bool IsDirty();
    void SetDirty(bool dirty);
    // 12: -1 when the cursor is in a table, else 0; 13: its row, 15: the table's rows, 16:
    // its column (-1 outside a table); 0 for any other code.
    int SelInfo(int code);
    bool IsInFormField() const;
    // The default text of the field the cursor is in; empty outside a field.
    QString GetFieldText();
    // False outside a field, the text untouched.
    bool ReadFieldText(QString& text);
    // With insert a new form field at the cursor; without, the field the cursor is in carries
    // the text and is named "zsqlTextField".
    void PutFieldText(const QString& text, bool insert);

    // The items of the field at the cursor. A read gives false, the item unchanged, outside a
    // field or for a text of another kind; it never marks the document changed. A write
    // rewrites the field the cursor is in, or inserts a new one elsewhere.
    bool ReadFml(TWordFmlItem& item);
    void WriteFml(const TWordFmlItem& item);
    bool ReadTable(TWordTableItem& item);
    void WriteTable(const TWordTableItem& item);
    bool ReadImage(TWordImageItem& item);
    void WriteImage(const TWordImageItem& item);
    bool ReadFmlTable(TWordFmlTableItem& item);
    void WriteFmlTable(const TWordFmlTableItem& item);

    // In a table: the table item of the paragraph directly above the table, and the kind of
    // the cursor's row against its detail row (2 without an item): 0 above it, 1 on it, 2
    // below. Outside a table false, the row kind untouched. The cursor does not move.
    bool FindTableItem(TWordTableItem& item, int& rowKind);

private:
    enum class TWhere { Start, InField, AfterField, ParagraphEnd };
    void Write(const QString& text);
    // The cursor after the field at it has gone: in its paragraph, NextField going on with the
    // field that followed.
    void FieldGone(const TDocxParagraph& paragraph, int index);
    int IndexOf(const TDocxFormField& field) const;

    TDocxDocument* document_;
    bool dirtyCache_ = false;
    TWhere where_ = TWhere::Start;
    TDocxFormField field_;
    TDocxParagraph paragraph_;
    // The field's index in document order when the cursor went into it.
    int index_ = -1;
    bool gone_ = false;
};

}  // namespace WordCtl
