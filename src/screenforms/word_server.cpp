/*
 * Moves a cursor over the form fields of a .docx document and reads, rewrites, replaces or removes
 * the field it stands at. The Goto methods set the cursor state, and NextField works out the
 * following field from that state. Item reads and writes go through the default text of the field
 * at the cursor, while Insert, ClearField and InsertPicture take the field out and record its old
 * index through FieldGone. That index lets a walk of NextField calls continue although the list of
 * fields has become shorter.
 */
#include "screenforms/word_server.h"

#include "platform/base/exception.h"
#include "screenforms/word_messages.h"

#include <QFile>

#include <cstring>

namespace WordCtl {

namespace {
QString Text(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace

TWordServer::TWordServer(TDocxDocument& document) : document_(&document) {}

// Members not listed here start from their defaults, so a member added to the class is not copied
// unless it is named here. Both servers point at the same document, and a change made through one
// is seen by the other.
TWordServer::TWordServer(const TWordServer& other) : document_(other.document_), dirtyCache_(other.dirtyCache_) {}

// ---------------------------------------------------------------------------------------------
// The insertion point

void TWordServer::GotoStart()
{
    where_ = TWhere::Start;
    field_ = TDocxFormField();
    paragraph_ = TDocxParagraph();
    gone_ = false;
}

bool TWordServer::GotoField(int index)
{
    // The list is read anew on each call, so the index counts the fields present now. A bad index
    // returns before the cursor members change, which NextField relies on when it reports the end.
    const std::vector<TDocxFormField> fields = document_->FormFields();
    if (index < 0 || index >= int(fields.size())) return false;
    where_ = TWhere::InField;
    field_ = fields[size_t(index)];
    paragraph_ = TDocxParagraph();
    index_ = index;
    gone_ = false;
    return true;
}

void TWordServer::GotoField(const TDocxFormField& field)
{
    where_ = TWhere::InField;
    // The argument can be field_ itself, as in InsertPicture, so field_ must not be cleared before
    // this assignment.
    field_ = field;
    paragraph_ = TDocxParagraph();
    gone_ = false;
    index_ = IndexOf(field);
}

bool TWordServer::NextField()
{
    const std::vector<TDocxFormField> all = document_->FormFields();
    int next = -1;
    if (where_ == TWhere::Start) {
        next = 0;
    } else if ((where_ == TWhere::InField || where_ == TWhere::AfterField) && !field_.IsNull()) {
        // The field is looked up again rather than taken from index_, since fields inserted or
        // removed earlier in the document shift the positions. If it is no longer found, next
        // stays -1 and the call gives false.
        for (size_t i = 0; i < all.size() && next < 0; ++i)
            if (all[i] == field_) next = int(i) + 1;
    } else if (gone_) {
        // The field at the cursor has gone: the one that followed it stands at its index now.
        next = index_;
    } else if (where_ == TWhere::ParagraphEnd) {
        // Reached only with gone_ clear. FieldGone also sets ParagraphEnd, so gone_ has to be
        // tested first; otherwise the search would start from the paragraph instead of the
        // remembered index.
        const std::vector<TDocxFormField> after = document_->FormFieldsAfter(paragraph_);
        if (after.empty()) return false;
        GotoField(after.front());
        return true;
    }
    if (next < 0 || next >= int(all.size())) return false;
    return GotoField(next);
}

int TWordServer::IndexOf(const TDocxFormField& field) const
{
    const std::vector<TDocxFormField> all = document_->FormFields();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == field) return int(i);
    return -1;
}

void TWordServer::FieldGone(const TDocxParagraph& paragraph, int index)
{
    // With fields A, B, C and the cursor in B, index is 1. Once B has left, the list is A, C, and
    // NextField takes position 1, which is C.
    index_ = index;
    where_ = TWhere::ParagraphEnd;
    field_ = TDocxFormField();
    paragraph_ = paragraph;
    gone_ = true;
}

void TWordServer::GotoAfterField()
{
    if (where_ == TWhere::InField) where_ = TWhere::AfterField;
}

void TWordServer::GotoParagraphEnd(const TDocxParagraph& paragraph)
{
    where_ = TWhere::ParagraphEnd;
    field_ = TDocxFormField();
    paragraph_ = paragraph;
    gone_ = false;
}

bool TWordServer::GotoCell(int table, int row, int column)
{
    const std::vector<TDocxTable> tables = document_->Tables();
    // Tables count from 1 and the vector from 0, so table 1 is tables[0]. Either failure leaves
    // the cursor where it was.
    if (table < 1 || table > int(tables.size())) return false;
    const TDocxParagraph p = tables[size_t(table - 1)].CellParagraph(row, column);
    if (p.IsNull()) return false;
    GotoParagraphEnd(p);
    return true;
}

TDocxPlace TWordServer::Place() const
{
    switch (where_) {
    case TWhere::InField:
    case TWhere::AfterField: return field_.IsNull() ? TDocxPlace() : field_.Place();
    case TWhere::ParagraphEnd: return document_->PlaceOf(paragraph_);
    case TWhere::Start: break;
    }
    return TDocxPlace();
}

// ---------------------------------------------------------------------------------------------
// Operations

void TWordServer::InsertFormField(const QString& text)
{
    TDocxFormField inserted;
    if ((where_ == TWhere::InField || where_ == TWhere::AfterField) && !field_.IsNull()) {
        inserted = document_->InsertFormField(field_.Paragraph(), &field_, text);
    } else if (where_ == TWhere::ParagraphEnd && !paragraph_.IsNull()) {
        inserted = document_->InsertFormField(paragraph_, nullptr, text);
    } else {
        // Used when the cursor has no field or paragraph to anchor to, as at the start: the field
        // goes into the first paragraph, and a document without paragraphs raises the error.
        const std::vector<TDocxParagraph> paragraphs = document_->Paragraphs();
        if (paragraphs.empty()) throw Exception(Text(WordText::NotInField));
        inserted = document_->InsertFormField(paragraphs.front(), nullptr, text);
    }
    field_ = inserted;
    paragraph_ = TDocxParagraph();
    // The cursor is after the new field, not in it, so IsInFormField is false and a further
    // insertion is anchored to this field.
    where_ = TWhere::AfterField;
    gone_ = false;
}

void TWordServer::Insert(const QString& text)
{
    if (!IsInFormField()) throw Exception(Text(WordText::NotInField));
    // Paragraph and index are taken while the field is still in the document; after the
    // replacement IndexOf would give -1 and NextField would stop.
    const TDocxParagraph paragraph = field_.Paragraph();
    const int index = IndexOf(field_);
    TDocxFormField field = field_;
    field.ReplaceWithText(text);
    FieldGone(paragraph, index);
}

void TWordServer::ClearField()
{
    if (!IsInFormField()) throw Exception(Text(WordText::NotInField));
    const TDocxParagraph paragraph = field_.Paragraph();
    const int index = IndexOf(field_);
    TDocxFormField field = field_;
    field.Remove();
    FieldGone(paragraph, index);
}

void TWordServer::InsertPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(Text(WordText::NoPictureFile).arg(path));
    const QByteArray bytes = file.readAll();
    ReadPictureInfo(bytes);  // an unknown format is refused before the document changes
    if (!IsInFormField()) {
        // Outside a field an empty one is made first and the picture then takes its place.
        // InsertFormField leaves the cursor after the field, hence the step back into it.
        InsertFormField(QString());
        GotoField(field_);
        const TDocxParagraph paragraph = field_.Paragraph();
        TDocxFormField field = field_;
        field.InsertPicture(bytes);
        // Clears gone_, unlike FieldGone below, so the next field is sought from this paragraph
        // and not by an index.
        GotoParagraphEnd(paragraph);
        return;
    }
    const TDocxParagraph paragraph = field_.Paragraph();
    const int index = IndexOf(field_);
    TDocxFormField field = field_;
    field.InsertPicture(bytes);
    FieldGone(paragraph, index);
}

void TWordServer::SetDocVar(const QString& name, const QString& value) { document_->SetVariable(name, value); }

QString TWordServer::GetDocVar(const QString& name) { return document_->Variable(name); }

QString TWordServer::TakeDocVar(const QString& name)
{
    // Read before the removal, which deletes the variable itself instead of storing an empty text.
    const QString value = document_->Variable(name);
    if (document_->HasVariable(name)) document_->RemoveVariable(name);
    return value;
}

bool TWordServer::IsDirty()
{
    dirtyCache_ = document_->Modified();
    return dirtyCache_;
}

void TWordServer::SetDirty(bool dirty) { document_->SetModified(dirty); }

int TWordServer::SelInfo(int code)
{
    const TDocxPlace place = Place();
    switch (code) {
    // For this code -1 means yes, while for the others it means outside a table. In row 3 of a
    // 5-row table, 12 gives -1, 13 gives 3 and 15 gives 5.
    case 12: return place.InTable() ? -1 : 0;
    case 13: return place.InTable() ? place.Row : -1;
    case 15: {
        if (!place.InTable()) return -1;
        const std::vector<TDocxTable> tables = document_->Tables();
        return place.Table <= int(tables.size()) ? tables[size_t(place.Table - 1)].RowCount() : -1;
    }
    case 16: return place.InTable() ? place.Column : -1;
    default: return 0;
    }
}

bool TWordServer::IsInFormField() const { return where_ == TWhere::InField && !field_.IsNull(); }

QString TWordServer::GetFieldText()
{
    if (!IsInFormField()) return QString();
    try {
        return field_.Default();
    } catch (const Exception&) {
        // A default text that can't be read counts as empty, so ReadFieldText still returns true
        // for such a field.
        return QString();
    }
}

bool TWordServer::ReadFieldText(QString& text)
{
    if (!IsInFormField()) return false;
    text = GetFieldText();
    return true;
}

void TWordServer::PutFieldText(const QString& text, bool insert)
{
    if (insert) {
        InsertFormField(text);
        return;
    }
    if (!IsInFormField()) throw Exception(Text(WordText::NotInField));
    field_.SetDefault(text);
}

// The Write methods for items all end here. In a field the text is rewritten and the cursor stays;
// elsewhere a field is inserted and the cursor goes after it, so two writes in a row there make
// two fields.
void TWordServer::Write(const QString& text) { PutFieldText(text, !IsInFormField()); }

bool TWordServer::ReadFml(TWordFmlItem& item)
{
    QString text;
    // The type of item selects the ReadItem overload and so the kind of text accepted; outside a
    // field it isn't called at all.
    return ReadFieldText(text) && ReadItem(text, item);
}

void TWordServer::WriteFml(const TWordFmlItem& item) { Write(ItemText(item)); }

bool TWordServer::ReadTable(TWordTableItem& item)
{
    QString text;
    return ReadFieldText(text) && ReadItem(text, item);
}

void TWordServer::WriteTable(const TWordTableItem& item) { Write(ItemText(item)); }

bool TWordServer::ReadImage(TWordImageItem& item)
{
    QString text;
    return ReadFieldText(text) && ReadItem(text, item);
}

void TWordServer::WriteImage(const TWordImageItem& item) { Write(ItemText(item)); }

bool TWordServer::ReadFmlTable(TWordFmlTableItem& item)
{
    QString text;
    return ReadFieldText(text) && ReadItem(text, item);
}

void TWordServer::WriteFmlTable(const TWordFmlTableItem& item) { Write(ItemText(item)); }

bool TWordServer::FindTableItem(TWordTableItem& item, int& rowKind)
{
    // Must come before the indexing below, which needs a table number of at least 1.
    if (SelInfo(12) != -1) return false;
    const TDocxPlace place = Place();
    const std::vector<TDocxTable> tables = document_->Tables();
    const TDocxTable table = tables[size_t(place.Table - 1)];
    bool found = false;
    // The table's formulas stand on their own lines between the item's line and the table.
    for (pugi::xml_node n = document_->ParagraphBefore(table).Node(); n && !found; n = n.previous_sibling()) {
        // The walk goes upwards and ends at anything but a paragraph, such as another table, so an
        // item beyond it isn't taken for this table's.
        if (n.type() != pugi::node_element || std::strcmp(n.name(), "w:p") != 0) break;
        bool formulas = false;
        for (const TDocxFormField& f : document_->FormFields(TDocxParagraph(n))) {
            TWordFmlTableItem formula;
            if (ReadItem(f.Default(), item)) {
                found = true;
                break;
            }
            // Assigned anew for each field, so the last one in the paragraph decides whether the
            // walk goes on. A paragraph without fields leaves it false and ends the search.
            formulas = ReadItem(f.Default(), formula);
        }
        if (!formulas) break;
    }
    // With a detail row of 3, cursor rows 2, 3 and 4 give kinds 0, 1 and 2. The kind is set even
    // when no item is found, counted against row 2.
    const int detail = found ? item.DetailRow : 2;
    rowKind = place.Row < detail ? 0 : place.Row == detail ? 1 : 2;
    return found;
}

}  // namespace WordCtl
