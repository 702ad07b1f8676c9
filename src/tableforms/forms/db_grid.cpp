/*
 * Shows the records of a data set as rows of a grid and turns keys, clicks, scroll bar actions and
 * cell edits into moves and changes of that data set. The data link keeps a screenful of row texts
 * read through a second cursor; the grid paints the current row from the live fields and the
 * others from that buffer. A row move is asked of the data set, which notifies the link; the link
 * refills its buffer, and only then does the grid move its own row, under syncingRow_. Typed text
 * waits in editText_ with the link's Modified set until UpdateRecord writes it, which must happen
 * before the selection leaves the cell.
 */
#include "tableforms/forms/db_grid.h"

#include "tableforms/forms/grid_messages.h"

#include "platform/base/format_settings.h"
#include "platform/base/prompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// Pixels of grid column 0 when the row indicator is shown; LayoutChanged applies it again on each
// layout, and the data columns then start at grid column 1.
constexpr int kIndicatorWidth = 11;

// Sets a flag of the grid for the time of one step.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    // Writes false and not the value found at the start, so two scopes on the same flag must not
    // be nested: the inner one would lift the outer one's protection early.
    ~FlagScope() { flag = false; }
};

// The second cursor that reads the rows the grid shows: it shares the data set's fetched
// rows and its filter, and runs no event of the data set.
class TGridRowReader final : public TDataSet {
public:
    explicit TGridRowReader(TDataSet& source)
    {
        // The filter's text, options and handler are copied first and filtering is switched on
        // last, when the cloned cursor has rows to apply it to. As these are copies, a later
        // change of the source's filter reaches the grid only when Reclone builds a new reader.
        SetFilter(source.Filter());
        FilterOptions = source.FilterOptions;
        OnFilterRecord = source.OnFilterRecord;
        SetFiltered(false);
        CloneCursor(source);
        if (source.Filtered()) SetFiltered(true);
        // The texts are those the data set's own fields would show.
        for (int i = 0; i < Fields().Count(); ++i) {
            // Fields are matched by name, not by position. One without a counterpart in the source
            // keeps its own defaults, and a format or handler changed later needs a new reader to
            // show.
            TField& mine = Fields()[i];
            if (TField* theirs = source.FindField(mine.FieldName())) {
                mine.DisplayFormat = theirs->DisplayFormat;
                mine.OnGetText = theirs->OnGetText;
            }
        }
    }

protected:
    // The rows come from CloneCursor alone, so a call to open the reader is a programming error
    // and is reported as one. The empty Apply overrides below go with ReadOnlyFlag: the reader
    // writes nothing.
    std::shared_ptr<TRowStore> OpenCursor() override
    {
        throw EDatabaseError(QStringLiteral("The grid's row reader is never opened on its own"));
    }
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}
    bool ReadOnlyFlag() const override { return true; }
};

bool SameBookmark(const TBookmark& a, const TBookmark& b)
{
    // Keys decide as soon as either side has one, so a bookmark with a key never equals one
    // without. Key K at index 3 equals key K at index 7, since the record may have changed its
    // place; the index counts only when both keys are empty.
    if (!a.Key.isEmpty() || !b.Key.isEmpty()) return a.Key == b.Key;
    return a.Index == b.Index;
}

// A semicolon starts a new title line: "Net;Price" gives two lines. An empty caption still gives
// one empty line, which agrees with TitleRowHeight counting the semicolons plus one.
QStringList TitleLines(const QString& caption) { return caption.split(QLatin1Char(';')); }

// The advance of a text in a font, as QFontMetrics gives it. A grid works out the default
// width of every column again whenever its layout changes (each column added), so the few
// texts of its titles and its digit are shaped once.
int TextAdvance(const QFont& font, const QString& text)
{
    // Shared by all grids of the process and not locked, so it belongs to the GUI thread.
    static QHash<QString, int> known;
    // The separator character keeps the end of the font key and the start of the text apart, so
    // two different pairs do not run together into one key.
    const QString key = font.key() + QChar(0x1f) + text;
    const auto it = known.constFind(key);
    if (it != known.constEnd()) return *it;
    // The whole table is dropped at the limit instead of tracking which entries are old; the
    // widths in use are simply measured again.
    if (known.size() >= 4096) known.clear();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    known.insert(key, advance);
    return advance;
}

// While the data set's controls are off the link reads no rows: turning them on again tells
// it of the whole change, and it reads them once, from the place the user last saw.
bool ShowsRows(const TDataLink& link)
{
    const TDataSet* ds = link.DataSet();
    // Having no data set counts as showing rows, so that Sync goes on to empty the buffer instead
    // of leaving the old rows in it.
    return !ds || !ds->ControlsDisabled();
}

// Row heights and TitleTextLayout share this one measure, so a title of n lines takes just the n
// heights that TitleRowHeight reserved for it.
int TextHeight(const QFontMetrics& fm) { return fm.boundingRect(QStringLiteral("Wg")).height(); }

// The grid asks for the heights of its few fonts on every layout change, and shaping the text
// costs more than the rest of the layout: the heights of the fonts last asked for are kept.
int TextHeight(const QFont& font)
{
    static std::vector<std::pair<QFont, int>> known;
    for (const auto& [f, h] : known)
        if (f == font) return h;
    const int h = TextHeight(QFontMetrics(font));
    // The entry added first goes, as a hit does not move an entry to the back. Eight fonts are few
    // enough for a linear search with QFont's own comparison.
    if (known.size() >= 8) known.erase(known.begin());
    known.emplace_back(font, h);
    return h;
}

}  // namespace

// ---- columns ------------------------------------------------------------------------------

QString TXColumnTitle::Caption() const
{
    // An empty stored caption means that none was set, so it cannot be used to blank a title.
    // While the data set is closed Field gives null and the title falls back to the bare field
    // name.
    if (!caption_.isEmpty()) return caption_;
    if (TField* f = column_->Field()) return f->DisplayLabel();
    return column_->FieldName;
}

QFont TXColumnTitle::Font() const
{
    // The grid's title font is asked for on each call and not copied, so a later SetTitleFont also
    // reaches the titles that have no font of their own.
    if (font_) return *font_;
    return column_->Grid()->TitleFont();
}

void TXColumnTitle::SetFont(const QFont& font) { font_ = font; }

void TXColumnTitle::Assign(const TXColumnTitle& other)
{
    // The link to the owning column is not copied: the title stays with its column. An unset font
    // is copied as unset and goes on following the grid.
    caption_ = other.caption_;
    Alignment = other.Alignment;
    font_ = other.font_;
    Color = other.Color;
}


// The title gets the column's address before the column is constructed, so a title's constructor
// may store the pointer but must not call the column through it. Derived columns hand in their own
// kind of title through the constructor below.
TXColumn::TXColumn(TXCustomDBGrid* grid) : TXColumn(grid, std::make_unique<TXColumnTitle>(this)) {}

TXColumn::TXColumn(TXCustomDBGrid* grid, std::unique_ptr<TXColumnTitle> title)
    : grid_(grid), title_(std::move(title))
{
}

TField* TXColumn::Field() const
{
    // Looked up by name on each call, so no pointer is kept that a reopened data set could leave
    // dangling. Null is an ordinary answer, for a closed data set, an empty name or an unknown
    // field, and callers have to check for it.
    TDataSet* ds = grid_->DataLink().DataSet();
    if (!ds || !ds->Active() || FieldName.isEmpty()) return nullptr;
    return ds->FindField(FieldName);
}

Qt::Alignment TXColumn::Alignment() const
{
    // A set alignment wins; otherwise the field's type decides, so a column without a field, for
    // instance on a closed data set, is aligned left until the field appears.
    if (alignment_) return *alignment_;
    const TField* f = Field();
    if (!f) return Qt::AlignLeft;
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// A negative width_ means that none was set. The width is then worked out anew from the field and
// title on each call; 0 is a real width and hides nothing but the computed default.
int TXColumn::Width() const { return width_ >= 0 ? width_ : grid_->DefaultColumnWidth(*this); }

QFont TXColumn::Font() const { return font_ ? *font_ : grid_->font(); }

void TXColumn::Assign(const TXColumn& other)
{
    // Copies the settings into this column, which keeps its own grid and title object. The raw
    // members are copied, not the results of Width, Alignment and Font, so what was unset in the
    // source still follows the field and grid here.
    FieldName = other.FieldName;
    title_->Assign(*other.title_);
    width_ = other.width_;
    ReadOnly = other.ReadOnly;
    alignment_ = other.alignment_;
    PickList = other.PickList;
    ButtonStyle = other.ButtonStyle;
    DropDownRows = other.DropDownRows;
    Visible = other.Visible;
    Tag = other.Tag;
    Color = other.Color;
    font_ = other.font_;
}

TPassthroughColumn::TPassthroughColumn(TXCustomDBGrid* grid)
    : TXColumn(grid, std::make_unique<TPassthroughColumnTitle>(this))
{
}

TXColumn& TPreXDBGridColumns::Add()
{
    // Columns in the csDefault state were generated from the fields, and the first explicit column
    // replaces them all. The state has to change before LayoutChanged, which would otherwise
    // rebuild the list and destroy the column just added.
    if (state_ == csDefault) items_.clear();
    state_ = csCustomized;
    items_.push_back(std::make_unique<TXColumn>(grid_));
    // The list holds pointers, so this reference stays good when further columns are added or
    // moved; it ends when the column itself is removed.
    TXColumn& c = *items_.back();
    grid_->LayoutChanged();
    return c;
}

void TPreXDBGridColumns::Clear()
{
    // The state is kept. A grid in csDefault gets its columns back from the fields in the
    // LayoutChanged below, while a customized one stays without columns.
    items_.clear();
    grid_->LayoutChanged();
}

void TPreXDBGridColumns::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to) return;
    std::unique_ptr<TXColumn> column = std::move(items_[size_t(from)]);
    // The target index is the column's final place, after it was taken out. Moving 0 to 2 in A B C
    // D leaves B C D, and the insertion at 2 gives B C A D.
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(column));
    state_ = csCustomized;
    grid_->LayoutChanged();
}

void TPreXDBGridColumns::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    // Without this a default list would be rebuilt by LayoutChanged and the deleted column would
    // come back.
    state_ = csCustomized;
    grid_->LayoutChanged();
}

void TPreXDBGridColumns::SetState(TDBGridColumnsState state)
{
    state_ = state;
    // Going back to csDefault discards the customized columns, and LayoutChanged generates new
    // ones. Going to csCustomized keeps the present columns as the starting point.
    if (state == csDefault) items_.clear();
    grid_->LayoutChanged();
}

void TPreXDBGridColumns::RebuildColumns()
{
    // Called from within LayoutChanged, so it starts no layout itself. Every column object is
    // replaced, so a reference to a default column must not be kept across a layout change. With a
    // closed data set the list stays empty.
    items_.clear();
    TDataSet* ds = grid_->DataLink().DataSet();
    if (!ds || !ds->Active()) return;
    for (int i = 0; i < ds->Fields().Count(); ++i) {
        TField& f = ds->Fields()[i];
        if (!f.Visible) continue;
        auto c = std::make_unique<TPassthroughColumn>(grid_);
        c->FieldName = f.FieldName();
        items_.push_back(std::move(c));
    }
}

// ---- the data link ------------------------------------------------------------------------

TXGridDataLink::~TXGridDataLink() { SetDataSource(nullptr); }

void TXGridDataLink::SetBufferCount(int count)
{
    count = std::max(1, count);
    // Leaving early spares reading the rows again on each resize that does not change how many
    // fit.
    if (count == bufferCount_) return;
    bufferCount_ = count;
    activeRecord_ = std::min(activeRecord_, count - 1);
    Sync();
}

QString TXGridDataLink::RowText(int record, int column) const
{
    if (record < 0 || record >= RecordCount()) return {};
    const Row& r = rows_[size_t(record)];
    // The column is checked against the texts of this row, not against the grid's columns: the
    // line standing for a new record has no texts at all, and columns may have changed since the
    // rows were read.
    return column >= 0 && column < int(r.texts.size()) ? r.texts[size_t(column)] : QString();
}

bool TXGridDataLink::RowNegative(int record, int column) const
{
    if (record < 0 || record >= RecordCount()) return false;
    const Row& r = rows_[size_t(record)];
    return column >= 0 && column < int(r.negatives.size()) && r.negatives[size_t(column)];
}

QVariant TXGridDataLink::RowTag(int record) const
{
    return record >= 0 && record < RecordCount() ? rows_[size_t(record)].tag : QVariant();
}

TBookmark TXGridDataLink::RowBookmark(int record) const
{
    if (record < 0 || record >= RecordCount()) return {};
    return rows_[size_t(record)].bookmark;
}

TField* TXGridDataLink::RowField(int record, const QString& fieldName)
{
    // The field returned belongs to the shared reader, so its value holds only until the reader is
    // moved by another row, ReadRows or Reclone; the last also destroys the field. Asking for
    // several fields of one row costs a single move, thanks to readerRecord_.
    if (!reader_ || record < 0 || record >= RecordCount() || fieldName.isEmpty()) return nullptr;
    if (record != readerRecord_) {
        // Reset before the move, so a failed one does not leave the reader taken for standing on
        // the earlier row.
        readerRecord_ = -1;
        try {
            reader_->GotoBookmark(rows_[size_t(record)].bookmark);
        } catch (const std::exception&) {
            return nullptr;  // the record went away since the buffer was read
        }
        readerRecord_ = record;
    }
    return reader_->FindField(fieldName);
}

void TXGridDataLink::Reclone()
{
    // The old reader and its fields die here, so its remembered row goes too. For a closed data
    // set no reader takes its place, which ReadRows and RowField check for.
    readerRecord_ = -1;
    reader_.reset();
    TDataSet* ds = DataSet();
    if (ds && ds->Active()) reader_ = std::make_unique<TGridRowReader>(*ds);
    // Handed to RowTagOf with the reader: a changed number tells the handler that the reader and
    // its fields are new objects.
    ++readerGeneration_;
}

int TXGridDataLink::RowsAbove(qsizetype place, int count)
{
    // Returns how many rows there really are above the place, up to count, and leaves the reader
    // on the topmost of them, where ReadRows must start. On the third record with count 5 the
    // reader can go back only 2, so the result is 2.
    reader_->GoToPlace(place);
    return reader_->IsEmpty() ? 0 : -reader_->MoveBy(-count);
}

int TXGridDataLink::MovedBy(qsizetype from, qsizetype to)
{
    // A record found in a window of rows placed elsewhere stays on its line of the screen.
    if (!TDataSet::PlacesComparable(from, to)) return 0;
    // Distances are limited to one screen because Sync clamps the resulting line to the buffer
    // anyway, which also bounds the counting below.
    const qsizetype screen = bufferCount_;
    // Without a filter the difference of the places is the number of rows moved, and a step of one
    // needs no counting even with a filter.
    if (!reader_->Filtered() || std::abs(to - from) <= 1) return int(std::clamp(to - from, -screen, screen));
    // Only the records that pass the filter are on the screen: they are counted, a screen at most.
    reader_->GoToPlace(std::min(from, to));
    // With places 10, 12 and 15 passing the filter, a move from 10 to 15 counts two steps, at 12
    // and at 15, and gives 2 instead of 5. The count always runs forward from the lower place; the
    // sign is put on at the end.
    int n = 0;
    const qsizetype last = std::max(from, to);
    while (n < screen && !reader_->Eof() && reader_->RowPlace() < last) {
        reader_->Next();
        if (!reader_->Eof()) ++n;
    }
    return to >= from ? n : -n;
}

void TXGridDataLink::ReadRows()
{
    // Reads downward from where the reader stands, so the caller places it on the top row first.
    // The reader ends up on some other row, and readerRecord_ therefore no longer holds.
    rows_.clear();
    readerRecord_ = -1;
    if (!reader_ || reader_->IsEmpty()) return;
    TPreXDBGridColumns& cols = grid_->Columns();
    for (int n = 0; n < bufferCount_; ++n) {
        Row row;
        row.bookmark = reader_->GetBookmark();
        for (int c = 0; c < cols.Count(); ++c) {
            // Each column adds exactly one text and one negative flag, also when it has no field,
            // so the position in both lists is the column's index.
            TField* f = cols[c].FieldName.isEmpty() ? nullptr : reader_->FindField(cols[c].FieldName);
            if (!f && !cols[c].FieldName.isEmpty()) {
                // A calculated field the reader does not carry: its data set works it out.
                QVariant value;
                TDataSet* ds = DataSet();
                row.texts.push_back(ds && ds->CalculatedValueOn(cols[c].FieldName, *reader_, value) ? value.toString()
                                                                                                     : QString());
                row.negatives.push_back(false);
                continue;
            }
            row.texts.push_back(f ? f->DisplayText() : QString());
            // The order of the tests matters: AsFloat is reached only for a numeric field with a
            // value, and a null counts as not negative.
            row.negatives.push_back(f && IsNumericType(f->DataType()) && !f->IsNull() && f->AsFloat() < 0);
        }
        // Asked for while the reader still stands on this row, so the handler can read its fields.
        if (RowTagOf) row.tag = RowTagOf(*reader_, readerGeneration_);
        rows_.push_back(std::move(row));
        // Stops before Next once the buffer is full, so no record beyond the screen is read.
        if (n + 1 == bufferCount_) break;
        reader_->Next();
        if (reader_->Eof()) break;
    }
}

void TXGridDataLink::Sync()
{
    if (!ShowsRows(*this)) return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !Active()) {
        rows_.clear();
        activeRecord_ = 0;
        // Minus one stands for no known place: the next Sync then measures no movement from a
        // place that means nothing any more.
        lastPlace_ = -1;
        return;
    }
    if (!reader_) Reclone();
    // Needs at least two lines, one for the new record and one for a neighbour. With a single
    // line, or no records, the code further down shows the new record alone.
    if (ds->State() == dsInsert && !ds->IsEmpty() && reader_ && bufferCount_ > 1) {
        // A new record not posted yet stands among the records around it: below the last
        // ones when appended, else on the line of the record it goes before.
        int active = 0;
        if (ds->Appending() || lastPlace_ < 0) {
            reader_->Last();
            // Leaves one line free for the new record. With 10 lines and 50 records the reader
            // goes back 8 from the last, 9 records are read, and the new one takes index 9, the
            // bottom line. With 3 records it goes back 2 and the new one takes index 3.
            active = -reader_->MoveBy(-(bufferCount_ - 2)) + 1;
        } else {
            active = RowsAbove(lastPlace_, std::clamp(activeRecord_, 0, bufferCount_ - 2));
        }
        ReadRows();
        active = std::min(active, RecordCount());
        rows_.insert(rows_.begin() + active, Row{});
        // Inserting the blank row can push the buffer one over its size; the bottom row is the one
        // to go.
        if (RecordCount() > bufferCount_) rows_.resize(size_t(bufferCount_));
        readerRecord_ = -1;
        // lastPlace_ is left alone in this branch, so that when the insertion ends the next Sync
        // still measures the move from the record the screen was built around.
        activeRecord_ = active;
        return;
    }
    const qsizetype place = ds->State() == dsInsert || ds->IsEmpty() ? -1 : ds->RowPlace();
    if (place < 0) {
        // No current record of the rows (empty, or a new record not posted yet): the grid
        // shows the new record alone, or nothing.
        rows_.clear();
        if (ds->State() == dsInsert) rows_.push_back({});
        activeRecord_ = 0;
        lastPlace_ = -1;
        return;
    }
    // The current record keeps its line of the screen as it moves, as far as there are
    // records above it.
    int active = activeRecord_;
    if (lastPlace_ >= 0) active += MovedBy(lastPlace_, place);
    active = std::clamp(active, 0, bufferCount_ - 1);
    active = RowsAbove(place, active);
    ReadRows();
    // Near the end the screen shifts up, so it stays full.
    if (RecordCount() < bufferCount_) {
        const int more = RowsAbove(place, active + bufferCount_ - RecordCount());
        if (more > active) {
            active = more;
            ReadRows();
        }
    }
    // The inner maximum keeps the clamp's upper bound from falling below 0 when no row could be
    // read.
    activeRecord_ = std::clamp(active, 0, std::max(0, RecordCount() - 1));
    lastPlace_ = place;
}

void TXGridDataLink::UpdateRecord()
{
    if (!Modified) return;
    // Cleared first: a field's change handler that asks a modal question moves the focus away,
    // and the focus-out must not write the cell a second time.
    Modified = false;
    try {
        grid_->UpdateData();
    } catch (...) {
        // A refusal that gave the editor the field's kept value back leaves nothing pending.
        const TField* f = grid_->SelectedField();
        Modified = !f || grid_->editText_ != f->Text();
        // Passed on so that the move which called for the write is given up: callers write the
        // cell before they change the column or record.
        throw;
    }
}

void TXGridDataLink::ActiveChanged()
{
    // Cleared before anything else, so a text the editor still hands back is not taken for typing
    // in the new record.
    grid_->editorOnRecord_ = false;
    Reclone();
    // Places and lines of the rows shown before mean nothing now; the first Sync starts from the
    // top line.
    lastPlace_ = -1;
    activeRecord_ = 0;
    Modified = false;
    grid_->LinkActive(Active());
}

void TXGridDataLink::DataSetChanged()
{
    grid_->editorOnRecord_ = false;
    // Rows, fields or filter may all differ, so a new reader is made first, then the buffer is
    // read through it, and the grid is told last, as it takes its row count and active line from
    // the buffer.
    Reclone();
    Sync();
    // Text that was typed but not written is given up here, before the grid loads its editor
    // again.
    Modified = false;
    grid_->DataChanged();
}

void TXGridDataLink::DataSetScrolled(int)
{
    grid_->editorOnRecord_ = false;
    // Only the position changed, so the present reader is kept, which makes scrolling cheaper than
    // a full change.
    Sync();
    grid_->Scrolled();
}

void TXGridDataLink::RecordChanged(TField* field)
{
    grid_->InvalidateGrid();
    TField* selected = grid_->SelectedField();
    // A null field stands for the whole record. While the cell is Modified its editor is left
    // alone, or the user's typing would be replaced by the field's old text.
    if (!Modified && (!field || field == selected) && grid_->InplaceEditor() && grid_->EditorMode())
        grid_->InvalidateEditor();
}

void TXGridDataLink::EditingChanged() { grid_->InvalidateGrid(); }

void TXGridDataLink::LayoutChanged()
{
    // The reader holds copies of the fields' formats and text handlers, so a change to the fields
    // has to go through a new reader before the rows are laid out.
    Reclone();
    grid_->LayoutChanged();
}

void TXGridDataLink::UpdateData() { UpdateRecord(); }

// ---- marked rows --------------------------------------------------------------------------

bool TXBookmarkList::Contains(const TBookmark& bookmark) const
{
    if (!bookmark.IsValid()) return false;
    return std::any_of(items_.begin(), items_.end(),
                       [&](const TBookmark& b) { return SameBookmark(b, bookmark); });
}

bool TXBookmarkList::CurrentRowSelected() const
{
    TDataSet* ds = grid_->DataLink().DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return false;
    return Contains(ds->GetBookmark());
}

void TXBookmarkList::SetCurrentRowSelected(bool value)
{
    TDataSet* ds = grid_->DataLink().DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const TBookmark b = ds->GetBookmark();
    if (!b.IsValid()) return;
    // The check keeps the list free of duplicates, and Count can be taken as the number of marked
    // records.
    const bool has = Contains(b);
    if (value && !has) items_.push_back(b);
    if (!value && has)
        items_.erase(std::remove_if(items_.begin(), items_.end(),
                                    [&](const TBookmark& x) { return SameBookmark(x, b); }),
                     items_.end());
    grid_->InvalidateGrid();
}

void TXBookmarkList::Clear()
{
    if (items_.empty()) return;
    items_.clear();
    grid_->InvalidateGrid();
}

void TXBookmarkList::Delete()
{
    TDataSet* ds = grid_->DataLink().DataSet();
    if (!ds) return;
    // With the controls off Sync does nothing, so the rows are not read again after each deletion.
    // The guard object turns them on again also when a deletion throws.
    ds->DisableControls();
    struct Enable {
        TDataSet* ds;
        ~Enable() { ds->EnableControls(); }
    } enable{ds};
    // Marks are forgotten one by one as their records go, so a failure keeps the rest.
    while (!items_.empty()) {
        const TBookmark b = items_.back();
        // A mark whose record is already gone is just forgotten. With A, B and C marked, work
        // starts at C; if B then fails, C is deleted and unmarked while A and B stay marked.
        if (ds->BookmarkValid(b)) {
            ds->GotoBookmark(b);
            ds->Delete();
        }
        items_.pop_back();
    }
}

// ---- pick list ----------------------------------------------------------------------------

TPopupListbox::TPopupListbox(QWidget* parent) : QListWidget(parent)
{
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::StrongFocus);
}

void TPopupListbox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting and cancelling only go through OnClose, and the key stops here; the owner
        // hides the list and sets the value.
        if (OnClose) OnClose(true);
        return;
    case Qt::Key_Escape:
        if (OnClose) OnClose(false);
        return;
    default: QListWidget::keyPressEvent(e);
    }
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class handles the release first, so the current item is settled before OnClose
    // reads it. A release over empty space leaves the list open.
    QListWidget::mouseReleaseEvent(e);
    if (itemAt(e->position().toPoint()) && OnClose) OnClose(true);
}

void TPopupListbox::focusOutEvent(QFocusEvent* e)
{
    QListWidget::focusOutEvent(e);
    // Hiding the list can take the focus from it too; the test keeps that from being reported as a
    // second, cancelling close.
    if (isVisible() && OnClose) OnClose(false);
}

TPreXDBGridInplaceEdit::TPreXDBGridInplaceEdit(TXCustomDBGrid* grid) : TXInplaceEdit(grid), dbGrid_(grid) {}

void TPreXDBGridInplaceEdit::UpdateContents()
{
    TXInplaceEdit::UpdateContents();
    // The style is worked out anew for each cell. An ellipsis column gets its button even if it
    // also has a pick list, while an automatic one gets a button only if its list has entries.
    style_ = cbsNone;
    if (TXColumn* c = dbGrid_->SelectedColumn()) {
        if (c->ButtonStyle == cbsEllipsis)
            style_ = cbsEllipsis;
        else if (c->ButtonStyle == cbsAuto && !c->PickList.isEmpty())
            style_ = cbsAuto;
    }
    if (style_ == cbsNone) {
        delete button_;
        button_ = nullptr;
        return;
    }
    if (!button_) {
        auto* b = new QToolButton(this);
        // Clicking the button must leave the focus in the editor, whose loss of focus would
        // otherwise count as leaving the cell.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        connect(b, &QToolButton::clicked, this, [this] {
            TApplication::Guarded([&] {
                // Looks at style_ when clicked, not when connected, because the same button is
                // used again for other columns.
                if (style_ == cbsEllipsis)
                    dbGrid_->EditButtonClick();
                else
                    DropDown();
                return true;
            });
        });
        button_ = b;
    }
    static_cast<QToolButton*>(button_)->setText(style_ == cbsEllipsis ? QStringLiteral("...")
                                                                     : QStringLiteral("\u25BE"));
    button_->show();
    // Called without an event just to place the button and the text margin; the base class is
    // skipped in that case.
    resizeEvent(nullptr);
}

void TPreXDBGridInplaceEdit::resizeEvent(QResizeEvent* e)
{
    if (e) TXInplaceEdit::resizeEvent(e);
    if (!button_) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    // The button is square up to 17 pixels: 14 high gives 14 wide, 22 high gives 17. The same
    // width becomes the right text margin, so that typed text does not run under the button.
    const int w = std::min(height(), 17);
    button_->setGeometry(width() - w, 0, w, height());
    setTextMargins(0, 0, w, 0);
}

void TPreXDBGridInplaceEdit::DropDown()
{
    TXColumn* c = dbGrid_->SelectedColumn();
    if (!c || c->PickList.isEmpty()) return;
    // Made on first use and then kept; as a child of the editor it is deleted with it. The entries
    // are filled anew each time, because the editor serves all the columns.
    if (!list_) {
        list_ = new TPopupListbox(this);
        list_->OnClose = [this](bool accept) {
            TApplication::Guarded([&] {
                CloseUp(accept);
                return true;
            });
        };
    }
    list_->clear();
    list_->addItems(c->PickList);
    const auto found = list_->findItems(Text(), Qt::MatchExactly);
    // Opens on the entry equal to the editor's text, or on the first one if the text is not in the
    // list.
    list_->setCurrentRow(found.isEmpty() ? 0 : list_->row(found.first()));
    // DropDownRows is an upper limit and counts as at least 1: a limit of 7 with 3 entries shows 3
    // rows, a limit of 0 shows one. The height below needs the entries already in the list, as it
    // measures the first row.
    const int rows = std::min<int>(std::max(1, c->DropDownRows), int(c->PickList.size()));
    const int h = list_->sizeHintForRow(0) * rows + 2 * list_->frameWidth();
    list_->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), h)));
    list_->show();
    list_->setFocus(Qt::PopupFocusReason);
}

void TPreXDBGridInplaceEdit::CloseUp(bool accept)
{
    // A list that is already hidden ends the call, so a loss of focus caused by the closing itself
    // cannot cancel the choice just made.
    if (!list_ || !list_->isVisible()) return;
    // Taken before the list is hidden and the focus moves, so nothing those steps set off can
    // change the chosen value.
    const QString value = list_->currentItem() ? list_->currentItem()->text() : QString();
    list_->hide();
    setFocus(Qt::OtherFocusReason);
    if (accept && list_->currentItem()) dbGrid_->AcceptPickValue(value);
}

void TPreXDBGridInplaceEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+Down does what a click on the button does. Setting key to 0 marks it as used, so it is
    // not also taken as a move to the next record.
    if (style_ != cbsNone && key == Qt::Key_Down && (shift & Qt::AltModifier)) {
        if (style_ == cbsAuto)
            DropDown();
        else
            dbGrid_->EditButtonClick();
        key = 0;
        return;
    }
    if (style_ == cbsEllipsis && key == Qt::Key_Return && (shift & Qt::ControlModifier)) {
        dbGrid_->EditButtonClick();
        key = 0;
        return;
    }
    TXInplaceEdit::KeyDown(key, shift);
}

// ---- title layout -------------------------------------------------------------------------

std::vector<TTitleLine> TitleTextLayout(const QFontMetrics& fm, const QRect& rect, int dx, int dy,
                                        const QString& caption, Qt::Alignment alignment)
{
    // Class-library rectangles: right and bottom lie just outside the cell.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    QStringList lines = TitleLines(caption);
    const int n = int(lines.size());
    int maxWidth = 0;
    for (const QString& l : lines) maxWidth = std::max(maxWidth, int(fm.horizontalAdvance(l)));
    const int h = TextHeight(fm);
    int y = top + dy + (bottom - top - dy) / 2 - (h * n) / 2;
    const int w = right - left - dx;
    // Decided once, for all the lines: if the widest does not fit with its 2 pixels of margin, all
    // are set flush left, whatever the alignment, and those that are too wide are cut.
    const bool narrow = maxWidth + 2 > w;
    std::vector<TTitleLine> out;
    for (QString line : lines) {
        TTitleLine t;
        t.y = y;
        if (!narrow) {
            const int lw = fm.horizontalAdvance(line);
            if (alignment & Qt::AlignRight)
                t.x = right - lw - 2;
            else if (alignment & Qt::AlignHCenter)
                t.x = left + (right - left) / 2 - lw / 2;
            else
                t.x = left + dx + 1;
            t.text = line;
        } else {
            t.x = left + dx;
            int i = 0;
            while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
            line = line.mid(i);
            if (fm.horizontalAdvance(line) > w) {
                // One point is counted for the three appended.
                const int room = right - left - 2 * dx - fm.horizontalAdvance(QLatin1Char('.'));
                // At least one character is kept however narrow the cell is; WriteTitleText clips
                // what sticks out.
                int len = 1;
                while (len < line.size() && fm.horizontalAdvance(line.left(len + 1)) <= room) ++len;
                line = line.left(len) + QStringLiteral("...");
            }
            t.text = line;
        }
        out.push_back(t);
        y += h;
    }
    return out;
}

// ---- the grid -----------------------------------------------------------------------------

TXCustomDBGrid::TXCustomDBGrid(QWidget* parent)
    : TXCustomGrid(parent), link_(this), columns_(this), selectedRows_(this)
{
    titleFont_ = font();
    titleFont_.setBold(true);
    SetDBOptions(kDefaultDBGridOptions);
    // Without tracking Qt reports a dragged thumb when it is released, so the data set does not
    // move at each step of the drag.
    verticalScrollBar()->setTracking(false);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { Deliver([&] { ScrollBarAction(action); }); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const QWidget* editor = InplaceEditor();
        const bool toGrid = now == this || (editor && now == editor);
        const bool fromGrid = old == this || (editor && old == editor);
        // Only the focus coming in from outside is of interest: going between the grid and its own
        // editor leaves FocusFromSibling as it was.
        if (!toGrid || fromGrid) return;
        // The first click that brings the focus from a sibling may open the editor; one
        // from another window or from deeper inside the form may not.
        QWidget* form = window();
        FocusFromSibling = old && form && old->window() == form && old->parentWidget() == form &&
                           parentWidget() == form;
    });
    LayoutChanged();
}

TXCustomDBGrid::~TXCustomDBGrid()
{
    // ~QWidget moves the focus away from the editor after this part of the grid is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Detached while the grid's members still exist, so notifications of the link do not depend on
    // the order in which the members are destroyed.
    link_.SetDataSource(nullptr);
}

void TXCustomDBGrid::SetDataSource(TDataSource* source)
{
    if (source == link_.DataSource()) return;
    link_.SetDataSource(source);
    LinkActive(link_.Active());
}

void TXCustomDBGrid::SetDBOptions(TDBGridOptions options)
{
    // Selecting whole rows and editing cells exclude each other. The reduced set is what gets
    // stored, so removing dgRowSelect later does not bring dgEditing back by itself.
    if (options & dgRowSelect) options &= ~(dgEditing | dgAlwaysShowEditor);
    dbOptions_ = options;
    TGridOptions go = goFixedVertLine | goFixedHorzLine;
    if (options & dgColLines) go |= goVertLine;
    if (options & dgRowLines) go |= goHorzLine;
    if (options & dgColumnResize) go |= goColSizing;
    // Moving columns needs both the resize option and columnsMovable_, which is why
    // SetColumnsMovable runs this whole translation again.
    if ((options & dgColumnResize) && columnsMovable_) go |= goColMoving;
    if (options & dgEditing) go |= goEditing;
    if (options & dgAlwaysShowEditor) go |= goAlwaysShowEditor;
    if (options & dgTabs) go |= goTabs;
    if (options & dgRowSelect) go |= goRowSelect;
    SetOptions(go);
    LayoutChanged();
}

void TXCustomDBGrid::SetTitleFont(const QFont& font)
{
    titleFont_ = font;
    titleFont_.setBold(true);
    LayoutChanged();
}

void TXCustomDBGrid::changeEvent(QEvent* e)
{
    TXCustomGrid::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The title font follows the grid's font, and stays bold.
        QFont f = font();
        f.setBold(true);
        titleFont_ = f;
        LayoutChanged();
    }
}


// With the indicator shown, grid column 3 is data column 2. The result can lie outside the column
// list, as a grid without columns still has one blank column, so callers check it.
int TXCustomDBGrid::SelectedIndex() const { return Col() - IndicatorOffset(); }

void TXCustomDBGrid::SetSelectedIndex(int index)
{
    const int col = index + IndicatorOffset();
    if (index < 0 || col >= ColCount() || col == Col()) return;
    // The pending text must be written while Col still names the old cell, because UpdateData
    // finds its field through it. If the field refuses the text, the exception leaves the
    // selection where it was.
    link_.UpdateRecord();
    MoveCurrent(col, Row(), true, true);
    UpdateEdit();
}

TXColumn* TXCustomDBGrid::SelectedColumn() const
{
    const int i = SelectedIndex();
    if (i < 0 || i >= columns_.Count()) return nullptr;
    return &columns_[i];
}

TField* TXCustomDBGrid::SelectedField() const
{
    TXColumn* c = SelectedColumn();
    return c ? c->Field() : nullptr;
}

void TXCustomDBGrid::SetSelectedField(const TField* field)
{
    if (!field) return;
    for (int i = 0; i < columns_.Count(); ++i)
        if (columns_[i].Field() == field) {
            SetSelectedIndex(i);
            return;
        }
}

void TXCustomDBGrid::SetFixedColumns(int count)
{
    const int selected = SelectedIndex();
    ApplyFixedColumns(count);
    if (selected >= 0 && selected + IndicatorOffset() < ColCount()) {
        // The selected column is put back by its index as it was before the change. Under this
        // flag SelectCell lets the move through without touching the data set.
        const FlagScope following(syncingRow_);
        MoveCurrent(selected + IndicatorOffset(), Row(), true, true);
    }
}

int TXCustomDBGrid::DataRowHeight() const
{
    // A text height of 15 gives 18, and 19 with row lines one pixel wide.
    int h = TextHeight(font()) + 3;
    if (dbOptions_ & dgRowLines) h += GridLineWidth();
    return h;
}

int TXCustomDBGrid::TitleRowHeight() const
{
    if (columns_.Count() == 0) return TextHeight(titleFont_) + 4;
    int h = 0;
    for (int i = 0; i < columns_.Count(); ++i) {
        const TXColumn& c = columns_[i];
        // The column needing most room sets the height for all: a caption of two lines in a font
        // 15 high needs 15 * 2 + 4 = 34. A column's own title font counts too.
        const int lines = 1 + int(c.Title().Caption().count(QLatin1Char(';')));
        h = std::max(h, TextHeight(c.Title().Font()) * lines + 4);
    }
    return h;
}

int TXCustomDBGrid::DefaultColumnWidth(const TXColumn& column) const
{
    TField* f = column.Field();
    int w = DefaultColWidth();
    if (f) {
        // Qt's fonts have no overhang.
        const int display = f->DisplayWidth > 0 ? f->DisplayWidth
                                                : (f->DataType() == ftString ? std::max(1, f->Size()) : 10);
        // Sized for digits: a string field of size 20 with digits 7 wide gets 7 * 20 + 4 = 144
        // pixels, and a field of another type without a display width gets ten digits, 74 pixels.
        w = TextAdvance(column.Font(), QStringLiteral("0")) * display + 4;
    }
    if (dbOptions_ & dgTitles) {
        const QFont& titleFont = column.Title().Font();
        // The widest title line can only widen the column. The 6 pixels leave room for the inset
        // and margin TitleTextLayout takes, so a title fits uncut at the default width.
        for (const QString& line : TitleLines(column.Title().Caption())) w = std::max(w, TextAdvance(titleFont, line) + 6);
    }
    return w;
}

void TXCustomDBGrid::LayoutChanged()
{
    // While the layout is held the call is only noted in layoutPending_, so that many changes can
    // share one layout.
    if (layoutHeld_ > 0) {
        layoutPending_ = true;
        return;
    }
    // Drops calls that the steps below set off themselves; the running layout already covers them.
    if (layingOut_) return;
    const FlagScope following(layingOut_);
    // Taken before the columns are rebuilt and the grid resized, both of which can move the
    // current column; it is restored near the end.
    const int selected = std::max(0, SelectedIndex());
    if (columns_.State() == csDefault) columns_.RebuildColumns();
    const int ind = IndicatorOffset();
    // At least one data column and one data row remain, even without columns or records: with the
    // indicator and no columns there are 2 grid columns.
    const int cols = std::max(columns_.Count() + ind, ind + 1);
    const int rows = TitleOffset() + std::max(1, link_.RecordCount());
    SetDefaultRowHeight(DataRowHeight());
    ChangeSize(cols, std::max(rows, RowCount() > 0 ? TitleOffset() + 1 : rows));
    SetFixedRows(TitleOffset());
    SetFrameCols(ind);
    if (ind == 0 && FixedColumns() == 0 && FixedCols() > 0) SetFixedCols(0);
    if (ind) SetColWidths(0, kIndicatorWidth);
    for (int i = 0; i < columns_.Count(); ++i) SetColWidths(i + ind, columns_[i].Width());
    if (TitleOffset()) SetRowHeights(0, TitleRowHeight());
    // The order from here on matters. The number of rows that fit depends on the title height just
    // set, the link fills its buffer for that number, and the row count and active row come from
    // the buffer. Sync is called even if the number is unchanged, as the texts are stored by
    // column.
    UpdateBufferCount();
    link_.Sync();
    UpdateRowCount();
    UpdateActive();
    if (selected + ind < ColCount() && selected + ind != Col()) {
        const FlagScope following(syncingRow_);
        MoveCurrent(selected + ind, Row(), true, false);
    }
    UpdateScrollBar();
    InvalidateGrid();
}

void TXCustomDBGrid::UpdateBufferCount()
{
    const int titleH = TitleOffset() ? RowHeights(0) + GridLineWidth() : 0;
    const int rowH = DataRowHeight() + ((dbOptions_ & dgRowLines) ? 0 : 0);
    const int avail = viewport()->height() - titleH;
    // Rounds down, so a row that would fit only partly is not buffered, and gives at least 1 even
    // if the viewport is lower than the title.
    link_.SetBufferCount(std::max(1, avail / std::max(1, rowH + ((Options() & goHorzLine) ? GridLineWidth() : 0))));
}

void TXCustomDBGrid::UpdateRowCount()
{
    const int rows = TitleOffset() + std::max(1, link_.RecordCount());
    if (rows == RowCount()) return;
    // Changing the row count can move the grid's current row; the flag keeps SelectCell from
    // passing that on to the data set as a move by the user.
    const FlagScope following(syncingRow_);
    SetRowCount(rows);
}

void TXCustomDBGrid::UpdateActive()
{
    const int row = TitleOffset() + link_.ActiveRecord();
    if (row == Row() || row >= RowCount()) return;
    // The grid follows the data set here. Without the flag SelectCell would answer by moving the
    // data set once more.
    const FlagScope following(syncingRow_);
    MoveCurrent(Col(), row, true, false);
}

void TXCustomDBGrid::UpdateScrollBar()
{
    // As for a data set that is not sequenced: the top, the middle or the end, and no count.
    QScrollBar* bar = verticalScrollBar();
    TDataSet* ds = link_.DataSet();
    // The thumb is placed by the program, so its change of value must not be taken for scrolling.
    const QSignalBlocker block(bar);
    if (!ds || !ds->Active() || !link_.Active()) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, 4);
    bar->setPageStep(1);
    bar->setSingleStep(1);
    // Five positions are enough: 0 at the first record, 4 at the end and 2 anywhere between. Bof
    // is tested first, so a set that is at both ends shows the top.
    bar->setValue(ds->Bof() ? 0 : ds->Eof() ? 4 : 2);
}

void TXCustomDBGrid::ScrollBarAction(int action)
{
    TDataSet* ds = link_.DataSet();
    if (!ds || !ds->Active() || !link_.Active()) return;
    QScrollBar* bar = verticalScrollBar();
    Moving([&] {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: ds->Next(); break;
        case QAbstractSlider::SliderSingleStepSub: ds->Prior(); break;
        case QAbstractSlider::SliderPageStepAdd: ds->MoveBy(VisibleRowCount()); break;
        case QAbstractSlider::SliderPageStepSub: ds->MoveBy(-VisibleRowCount()); break;
        case QAbstractSlider::SliderToMinimum: ds->First(); break;
        case QAbstractSlider::SliderToMaximum: ds->Last(); break;
        case QAbstractSlider::SliderMove:
        case QAbstractSlider::SliderNoAction:
            // Only the ends mean something when the thumb is released: 0 goes to the first record
            // and 4 to the last. Anywhere between, the data set stays and the timer below sets the
            // thumb back.
            if (bar->sliderPosition() <= bar->minimum())
                ds->First();
            else if (bar->sliderPosition() >= bar->maximum())
                ds->Last();
            break;
        default: break;
        }
    });
    // The bar shows the data set's place, not where the thumb was left.
    QTimer::singleShot(0, this, [this] { UpdateScrollBar(); });
}

void TXCustomDBGrid::resizeEvent(QResizeEvent* e)
{
    TXCustomGrid::resizeEvent(e);
    Deliver([&] {
        // The new buffer size comes first, since the row count and active row are taken from the
        // buffer that it may have refilled.
        UpdateBufferCount();
        UpdateRowCount();
        UpdateActive();
        UpdateScrollBar();
    });
}

void TXCustomDBGrid::LinkActive(bool active)
{
    LayoutChanged();
    UpdateScrollBar();
    // RowChanged runs in both cases, but the OnRowChanged event is fired only when the link became
    // active, not when it closed.
    NotifyRowChanged(active);
    if (active && (dbOptions_ & dgAlwaysShowEditor)) ShowEditor();
}

void TXCustomDBGrid::DataChanged()
{
    // Default columns follow the visible fields, so their numbers are compared; each Visible adds
    // 0 or 1. The costly layout runs only if they differ.
    if (columns_.State() == csDefault && link_.DataSet() &&
        columns_.Count() != [&] {
            int n = 0;
            for (int i = 0; i < link_.DataSet()->Fields().Count(); ++i) n += link_.DataSet()->Fields()[i].Visible;
            return n;
        }())
        LayoutChanged();
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBar();
    InvalidateGrid();
    InvalidateEditor();
    NotifyRowChanged(true);
}

void TXCustomDBGrid::Scrolled()
{
    UpdateRowCount();
    const int before = Row();
    UpdateActive();
    UpdateScrollBar();
    InvalidateGrid();
    // If the line stayed the same, the rows scrolled under the editor, which has to load the text
    // of another record. If the line changed, the editor has to go to another cell.
    if (before == Row()) InvalidateEditor();
    else UpdateEdit();
    NotifyRowChanged(true);
}

void TXCustomDBGrid::NotifyRowChanged(bool fireEvent)
{
    RowChanged();
    if (fireEvent && OnRowChanged) OnRowChanged(EventSender);
}

template <class Move>
void TXCustomDBGrid::Moving(Move&& move)
{
    try {
        move();
    } catch (...) {
        // Part of the step may have taken effect before it failed, so the grid is repainted in
        // this case too, and the exception goes on to the caller.
        InvalidateGrid();
        throw;
    }
    InvalidateGrid();
}


void TXCustomDBGrid::CommitCellEdit() { link_.UpdateRecord(); }

void TXInplaceEditSetText(TXCustomDBGrid& grid, const QString& text)
{
    grid.editText_ = text;
    if (TXInplaceEdit* e = grid.InplaceEditor()) {
        // Setting the editor's text can report back as if the user had typed. The flag is
        // therefore saved and restored and editText_ is set a second time, so a text set by the
        // program neither marks the cell as modified nor clears an earlier mark.
        const bool modified = grid.link_.Modified;
        e->SetText(text);
        grid.editText_ = text;
        grid.link_.Modified = modified;
    }
}

void TXCustomDBGrid::UpdateData()
{
    TField* f = SelectedField();
    if (!f) return;
    if (f->DataType() == ftDate || f->DataType() == ftDateTime) {
        // What is left of an empty date mask ("  .  .  ") is an empty date.
        const QString t = editText_.trimmed();
        if (t.size() == 4 && t[0] == t[3] && t[1] == QLatin1Char(' ') && t[2] == QLatin1Char(' '))
            editText_.clear();
    }
    // Runs before the write, so a handler can still replace the text with TXInplaceEditSetText,
    // and the replaced text is what reaches the field.
    if (AfterEditCell) AfterEditCell(EventSender);
    // An emptied cell is stored through Clear and not as an empty text, whatever the field's type.
    if (editText_.isEmpty())
        f->Clear();
    else
        f->SetText(editText_);
}

void TXCustomDBGrid::AcceptPickValue(const QString& value)
{
    TField* f = SelectedField();
    if (!f || !CanEditModify()) return;
    f->SetValue(value);
    // The value went straight to the field, so nothing is left for UpdateRecord to write; the
    // editor then loads its text again from the field.
    link_.Modified = false;
    InvalidateEditor();
    if (TXInplaceEdit* e = InplaceEditor()) e->SelectAll();
}

void TXCustomDBGrid::EditButtonClick()
{
    if (OnEditButtonClick) OnEditButtonClick(*this);
}

// ---- editing ------------------------------------------------------------------------------


TXInplaceEdit* TXCustomDBGrid::CreateEditor() { return new TPreXDBGridInplaceEdit(this); }

bool TXCustomDBGrid::CanEditModify()
{
    // More than a question: when it returns true the record has been put into edit mode and the
    // cell marked as Modified. On a refusal or an exception the mark is what it was before.
    TField* f = SelectedField();
    if (!f || readOnly_ || link_.ReadOnly || !link_.Active()) return false;
    TXColumn* c = SelectedColumn();
    if (c && c->ReadOnly) return false;
    // A BLOB is never edited in the cell, also one with a text handler.
    if (f->IsBlob() || !f->CanModify()) return false;
    // Marked first: putting the record into edit mode reports a record change, which must
    // not load the editor's text again over what the user has just typed.
    const bool was = link_.Modified;
    link_.Modified = true;
    bool editing = false;
    try {
        editing = link_.Edit();
    } catch (...) {
        link_.Modified = was;
        throw;
    }
    if (!editing) link_.Modified = was;
    return editing;
}

bool TXCustomDBGrid::CanEditCell()
{
    TXColumn* c = SelectedColumn();
    // Lets the editor open also on a field that cannot be changed; whether typing takes effect is
    // decided by CanEditModify.
    return c && !c->ReadOnly;
}

QChar TXCustomDBGrid::TranslateEditKey(QChar key)
{
    // Either point or comma gives the decimal separator, so with a comma as separator typing 1.5
    // gives 1,5. This applies to ftFloat and ftCurrency fields only.
    TField* f = SelectedField();
    if (f && (f->DataType() == ftFloat || f->DataType() == ftCurrency) &&
        (key == QLatin1Char('.') || key == QLatin1Char(',')))
        return DecimalSeparator;
    return key;
}

bool TXCustomDBGrid::CanEditAcceptKey(QChar key)
{
    TField* f = SelectedField();
    // A field with a mask takes every key here, as does one that is not numeric. Otherwise the key
    // alone is judged, not its place in the text: 1e5 passes for a float, and its e is refused for
    // an integer.
    if (!f || !IsNumericType(f->DataType()) || !f->EditMask.isEmpty()) return true;
    if ((key >= u'0' && key <= u'9') || key == u'+' || key == u'-') return true;
    if (IsIntegerType(f->DataType())) return false;
    return key == DecimalSeparator || key == u'e' || key == u'E';
}

QString TXCustomDBGrid::GetEditText(int, int)
{
    TField* f = SelectedField();
    editText_ = f ? f->Text() : QString();
    // From now on the editor holds text of the current record, which lets SetEditText treat a
    // difference as typing; the link clears the flag at every move.
    editorOnRecord_ = true;
    return editText_;
}

void TXCustomDBGrid::SetEditText(int col, int, const QString& value)
{
    // The editor of a cell left behind hides after the selection moved on: its text was the
    // old cell's, written when that cell was left, and never becomes the new cell's.
    if (col != Col()) return;
    editText_ = value;
    // Only what the user types in the shown editor modifies the cell; the text that a hidden
    // editor hands back after the data set moved belongs to another record.
    if (!link_.Modified && editorOnRecord_ && InplaceEditor() && InplaceEditor()->isVisible()) {
        TField* f = SelectedField();
        // A text equal to the field's own does not start an edit. If CanEditModify refuses,
        // Modified stays false, so the text kept in editText_ is not written.
        if (f && value != f->Text()) CanEditModify();
    }
}

QString TXCustomDBGrid::GetEditMask(int, int)
{
    TField* f = SelectedField();
    return f ? f->EditMask : QString();
}

int TXCustomDBGrid::GetEditLimit()
{
    TField* f = SelectedField();
    TXColumn* c = SelectedColumn();
    // Repeats the read-only and field checks of CanEditModify without calling it, because merely
    // asking for the limit must not put the record into edit mode.
    if (!f || readOnly_ || link_.ReadOnly || (c && c->ReadOnly) || f->IsBlob() || !f->CanModify())
        return -1;
    return f->DataType() == ftString ? f->Size() : 0;
}

bool TXCustomDBGrid::SelectCell(int col, int row)
{
    if (syncingRow_) return true;
    if (row != Row()) {
        // The data set moves; the grid follows when the data link reports the move.
        TDataSet* ds = link_.DataSet();
        // From row 3, choosing row 5 moves the data set by 2. The notification reaches
        // UpdateActive, whose own move comes back to this method and passes at the first line.
        if (ds && ds->Active()) ds->MoveBy(row - Row());
        if (col != Col()) {
            link_.UpdateRecord();
            const FlagScope following(syncingRow_);
            MoveCurrent(col, Row(), true, true);
        }
        // Refused, because the row has been placed by the data link already and may not be the one
        // asked for, if the rows scrolled or the data set could not go that far.
        return false;
    }
    // The old cell is written while it is still selected; an exception from the field keeps the
    // selection there.
    if (col != Col()) link_.UpdateRecord();
    return true;
}

// ---- keyboard and mouse -------------------------------------------------------------------

void TXCustomDBGrid::DeleteByKey()
{
    TDataSet* ds = link_.DataSet();
    if (readOnly_ || !ds || !ds->Active() || !ds->CanModify() || ds->IsEmpty()) return;
    // Marked records take precedence: if there are any, they are deleted, and the current record
    // only if it is among them.
    const bool marks = selectedRows_.Count() > 0;
    if (dbOptions_ & dgConfirmDelete) {
        const QString text = GridMessage(marks ? GridText::DeleteMultipleRecordsQuestion
                                               : GridText::DeleteRecordQuestion);
        if (GetPrompts().Message(TMsgKind::Confirmation, GridMessage(GridText::ConfirmCaption), text,
                                 mbOK | mbCancel, mrOk) != mrOk)
            return;
    }
    if (marks)
        selectedRows_.Delete();
    else
        ds->Delete();
}

void TXCustomDBGrid::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The host's handler comes first and can use up the key by setting it to 0.
    if (OnKeyDown) {
        OnKeyDown(*this, key, shift);
        if (!key) return;
    }
    TDataSet* ds = link_.DataSet();
    const bool active = ds && ds->Active() && link_.Active();
    const bool ctrl = shift & Qt::ControlModifier;
    const bool rowSelect = dbOptions_ & dgRowSelect;
    const auto oneRow = [&](int distance) {
        Moving([&] {
            if (!active) return;
            if (distance > 0)
                ds->Next();
            else
                ds->Prior();
        });
    };
    // Insert and F2 are the host's.
    if (key == Qt::Key_Insert || key == Qt::Key_F2) {
        key = 0;
        return;
    }
    if (key == Qt::Key_Delete && ctrl) {
        key = 0;
        if (active) DeleteByKey();
        return;
    }
    if (!active) {
        // Without an active data set the grid still has one blank row, and the keys that move
        // between records are swallowed rather than left to the base grid.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            key = 0;
        else
            TXCustomGrid::KeyDown(key, shift);
        return;
    }
    // A new record nobody changed yet: it is dropped, not posted, when the user moves off it.
    const bool untouchedNew = ds->State() == dsInsert && !ds->Modified() && !link_.Modified;
    switch (key) {
    case Qt::Key_Up:
        key = 0;
        if (ctrl) return;
        // Cancelling takes the place of the step up: no Prior follows it. An untouched record
        // inserted among the rows takes the ordinary step instead.
        if (untouchedNew && ds->Appending())
            Moving([&] { ds->Cancel(); });
        else
            oneRow(-1);
        return;
    case Qt::Key_Down:
        key = 0;
        if (ctrl) return;
        if (untouchedNew) {
            // The appended record stays; a record inserted inside the rows goes.
            if (!ds->Appending()) Moving([&] { ds->Cancel(); });
            return;
        }
        {
            // A new record at the end that was typed into is posted by the move and stays the
            // last one: the next is appended as at the end of the rows.
            const bool wasAppending = ds->Appending();
            oneRow(1);
            // Down on the last record finds no next one, so Eof is set and a new record is
            // appended if AppendAllowed agrees. The second test covers the appended record that
            // the step has just posted.
            const bool atEnd = ds->Eof() || (wasAppending && ds->State() == dsBrowse);
            if (atEnd && AppendAllowed()) Moving([&] { ds->Append(); });
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (rowSelect) {
            // With whole rows selected there is no column to go to, so Left and Right act as one
            // row up and down. Unlike Down, they append nothing at the end.
            const int d = key == Qt::Key_Left ? -1 : 1;
            key = 0;
            oneRow(d);
            return;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // One page is the number of buffered rows: with 12 of them the data set moves by 12, or as
        // far as it can.
        const int d = (key == Qt::Key_PageUp ? -1 : 1) * std::max(1, link_.BufferCount());
        key = 0;
        Moving([&] { ds->MoveBy(d); });
        return;
    }
    case Qt::Key_Home:
        if (ctrl) {
            key = 0;
            Moving([&] { ds->First(); });
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            key = 0;
            Moving([&] { ds->Last(); });
            return;
        }
        break;
    case Qt::Key_Tab:
        if (!(shift & Qt::AltModifier)) {
            const int first = IndicatorOffset();
            const bool back = shift & Qt::ShiftModifier;
            if (!back && Col() >= ColCount() - 1) {
                key = 0;
                // Tab past the last column wraps to the first one of the next record. The cell is
                // written before the record changes, or its text would be left pending over
                // another record's field.
                link_.UpdateRecord();
                oneRow(1);
                SetSelectedIndex(0);
                return;
            }
            if (back && Col() <= first) {
                key = 0;
                link_.UpdateRecord();
                oneRow(-1);
                // Turns the last grid column into a column index: with 5 grid columns and the
                // indicator, 5 - 1 - 1 = 3.
                SetSelectedIndex(ColCount() - 1 - first);
                return;
            }
        }
        break;
    case Qt::Key_Escape:
        key = 0;
        // Cleared before Cancel, so that nothing the cancelling sets off can still write the typed
        // text. Escape gives up both the cell's text and the changes to the record.
        link_.Modified = false;
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
        InvalidateEditor();
        if (!(dbOptions_ & dgAlwaysShowEditor)) HideEditor();
        return;
    default: break;
    }
    TXCustomGrid::KeyDown(key, shift);
}

void TXCustomDBGrid::KeyPress(QChar& key)
{
    if (OnKeyPress) {
        OnKeyPress(*this, key);
        if (key.isNull()) return;
    }
    if (key == QChar(13) && !(dbOptions_ & dgAlwaysShowEditor)) {
        const bool mode = EditorMode();
        link_.UpdateRecord();
        // If writing the cell itself opened or closed the editor, for instance through a handler,
        // the key ends here and the base grid does not act on it as well.
        if (mode != EditorMode()) {
            key = QChar();
            return;
        }
    }
    TXCustomGrid::KeyPress(key);
}

void TXCustomDBGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
    const TGridCoord hit = MouseCoord(x, y);
    // A click on the blank row of an empty data set counts as a data cell, hence the minimum of 1.
    // The indicator below needs a real record.
    const bool dataCell = hit.X >= IndicatorOffset() && hit.Y >= TitleOffset() && hit.X >= 0 && hit.Y >= 0 &&
                          link_.Active() && hit.Y - TitleOffset() < std::max(1, link_.RecordCount());
    const bool indicatorCell = IndicatorOffset() && hit.X == 0 && hit.Y >= TitleOffset() &&
                               link_.Active() && hit.Y - TitleOffset() < link_.RecordCount();
    if (!dataCell && !indicatorCell) {
        // Titles, the indicator title and column edges: the base grid's sizing.
        TXCustomGrid::MouseDown(button, shift, x, y);
        return;
    }
    if (!hasFocus() && !(InplaceEditor() && InplaceEditor()->hasFocus())) setFocus(Qt::MouseFocusReason);
    Moving([&] {
        // Noted before anything moves, since afterwards the clicked cell is the current one in any
        // case.
        const bool wasCurrent = hit.X == Col() && hit.Y == Row();
        TDataSet* ds = link_.DataSet();
        const int distance = hit.Y - Row();
        if (distance != 0) {
            // The text belongs to the record being left, so it is written before the move; if that
            // fails, the click changes nothing.
            link_.UpdateRecord();
            ds->MoveBy(distance);
        }
        if (dataCell && hit.X != Col()) SetSelectedIndex(hit.X - IndicatorOffset());
        // Comes after the move, so Ctrl+click marks or unmarks the clicked record. A plain left
        // click removes all marks.
        if ((dbOptions_ & dgMultiSelect) && button == Qt::LeftButton) {
            if (shift & Qt::ControlModifier)
                selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
            else
                selectedRows_.Clear();
        }
        // The editor opens on a click into the cell that was already current; a click on another
        // cell only selects it.
        if (dataCell && button == Qt::LeftButton && wasCurrent && FocusFromSibling &&
            (dbOptions_ & dgEditing))
            ShowEditor();
        else
            UpdateEdit();
        // The grid has the focus now, so the next click on the current cell may open the editor,
        // however the focus first came in.
        FocusFromSibling = true;
    });
}

void TXCustomDBGrid::focusOutEvent(QFocusEvent* e)
{
    TXCustomGrid::focusOutEvent(e);
    // The editor taking the focus is still the grid.
    if (InplaceEditor() && QApplication::focusWidget() == InplaceEditor()) return;
    // A popup menu or another window takes the focus for a while: the grid is not left.
    const bool left = e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
    Deliver([&] {
        TDataSet* ds = link_.DataSet();
        // With dgCancelOnExit a new record nobody typed into is dropped when the grid is really
        // left. In all other cases, a popup taking the focus included, the pending cell text is
        // written.
        if (left && (dbOptions_ & dgCancelOnExit) && ds && link_.Active() && ds->State() == dsInsert &&
            !ds->Modified() && !link_.Modified) {
            ds->Cancel();
            InvalidateGrid();
        } else {
            link_.UpdateRecord();
        }
    });
}

bool TXCustomDBGrid::AppendAllowed() const
{
    TDataSet* ds = link_.DataSet();
    if (!ds || !(dbOptions_ & dgEditing) || readOnly_ || !ds->CanModify()) return false;
    // CanAppend is optional: if it is not set, the options and the data set alone decide.
    return !CanAppend || CanAppend();
}

// ---- drawing ------------------------------------------------------------------------------

namespace {

// The title lines last laid out in one font: a grid painted again lays out the same titles
// in the same cells (measuring a text costs as much as drawing it).
const std::vector<TTitleLine>& TitleLines(const QFontMetrics& fm, const QFont& font, const QRect& rect, int dx, int dy,
                                          const QString& caption, Qt::Alignment alignment)
{
    static QFont cachedFont;
    static QHash<QString, std::vector<TTitleLine>> laidOut;
    // Holds the layouts of one font at a time, so a title drawn in another font starts with an
    // empty table. The reference returned points into this table and must be used before the next
    // call, which may clear or rearrange it.
    if (font != cachedFont) {
        laidOut.clear();
        cachedFont = font;
    }
    // The caption comes last, after all the numbers, so spaces and digits in it cannot be mistaken
    // for one of them.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 ")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(dx)
                            .arg(dy)
                            .arg(int(alignment)) +
                        caption;
    if (const auto it = laidOut.constFind(key); it != laidOut.cend()) return *it;
    if (laidOut.size() >= 1024) laidOut.clear();
    return *laidOut.insert(key, TitleTextLayout(fm, rect, dx, dy, caption, alignment));
}

}  // namespace

void TXCustomDBGrid::WriteTitleText(QPainter& p, const QRect& rect, int dx, int dy,
                                    const QString& caption, Qt::Alignment alignment)
{
    // Font, brush and pen are taken from the painter, so the caller sets them first, as
    // DrawTitleCell does.
    const QFontMetrics fm(p.font());
    const std::vector<TTitleLine>& lines = TitleLines(fm, p.font(), rect, dx, dy, caption, alignment);
    p.save();
    p.setClipRect(rect);
    p.fillRect(rect, p.brush());
    // The layout gives the top of each line, but Qt draws text from its baseline, so the ascent is
    // added.
    for (const TTitleLine& l : lines) p.drawText(QPoint(l.x, l.y + fm.ascent()), l.text);
    p.restore();
}

void TXCustomDBGrid::DrawTitleCell(QPainter& p, const QRect& rect, TXColumn& column)
{
    const bool frame = (dbOptions_ & dgColLines) && (dbOptions_ & dgRowLines);
    // The text is set in by 1 pixel if both column and row lines are on, else by 2.
    const int ofs = frame ? 1 : 2;
    p.setFont(column.Title().Font());
    p.setBrush(column.Title().Color.isValid() ? column.Title().Color : FixedColor());
    p.setPen(palette().color(QPalette::ButtonText));
    WriteTitleText(p, rect, ofs, ofs, column.Title().Caption(), column.Title().Alignment);
}

void TXCustomDBGrid::DrawIndicatorCell(QPainter& p, const QRect& rect, int record)
{
    p.fillRect(rect, FixedColor());
    if (record < 0 || record >= link_.RecordCount()) return;
    TDataSet* ds = link_.DataSet();
    QString mark;
    if (record == link_.ActiveRecord()) {
        mark = ds->State() == dsEdit ? QStringLiteral("I") : ds->State() == dsInsert ? QStringLiteral("*")
                                                                                     : QStringLiteral("\u25B8");
    }
    if ((dbOptions_ & dgMultiSelect) && selectedRows_.Contains(link_.RowBookmark(record)))
        mark = record == link_.ActiveRecord() && mark != QStringLiteral("\u25B8") ? mark : QStringLiteral("\u25CF");
    if (mark.isEmpty()) return;
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    p.drawText(rect, Qt::AlignCenter, mark);
}

void TXCustomDBGrid::DefaultDrawColumnCell(QPainter& p, const QRect& rect, int dataCol, TXColumn& column,
                                           TGridDrawState state)
{
    const int record = link_.ActiveRecord();
    Q_UNUSED(record);
    const bool highlight = state & gdSelected;
    // Fills the cell and sets pen and font, but draws no text. DrawCell writes the text afterwards
    // and relies on the pen and font left in the painter.
    p.fillRect(rect, highlight ? palette().color(QPalette::Highlight)
                               : (column.Color.isValid() ? column.Color : Color()));
    p.setPen(highlight ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    p.setFont(column.Font());
    Q_UNUSED(dataCol);
}

void TXCustomDBGrid::DrawCell(int col, int row, const QRect& rect, TGridDrawState state, QPainter& p)
{
    const int ind = IndicatorOffset();
    const int dataCol = col - ind;
    const int record = row - TitleOffset();
    if (TitleOffset() && row == 0) {
        if (dataCol < 0 || dataCol >= columns_.Count()) {
            p.fillRect(rect, FixedColor());
            return;
        }
        DrawTitleCell(p, rect, columns_[dataCol]);
        return;
    }
    if (ind && col == 0) {
        DrawIndicatorCell(p, rect, record);
        return;
    }
    // Covers the blank column of a grid without columns and the blank row of one without records.
    if (dataCol < 0 || dataCol >= columns_.Count() || !link_.Active() || record >= link_.RecordCount()) {
        p.fillRect(rect, Color());
        return;
    }
    TXColumn& column = columns_[dataCol];
    const bool current = record == link_.ActiveRecord();
    TGridDrawState drawState = state & ~gdFixed;
    const bool marked = (dbOptions_ & dgMultiSelect) && selectedRows_.Contains(link_.RowBookmark(record));
    const bool focused = hasFocus() || (InplaceEditor() && InplaceEditor()->hasFocus());
    // The current cell stays highlighted without the focus only with dgAlwaysShowSelection; focus
    // in the cell's editor counts as the grid's own.
    const bool selectedCell = current && col == Col() && (focused || (dbOptions_ & dgAlwaysShowSelection));
    const bool rowSel = current && (dbOptions_ & dgRowSelect);
    // A cell being edited is not highlighted on its own account, but a marked record or a selected
    // row still is.
    if (marked || (selectedCell && !EditorMode()) || rowSel) drawState |= gdSelected;
    else drawState &= ~gdSelected;
    // A handler that paints the whole cell of a field hides the grid's own: only the font it
    // writes in is set (shaping a text costs as much as drawing it).
    if (OnDrawColumnCell && DrawColumnCellPaintsCell && column.Field()) {
        p.setFont(column.Font());
    } else {
        DefaultDrawColumnCell(p, rect, dataCol, column, drawState);
        QString text;
        // The current row comes from the live field, so changes not posted yet are seen; the
        // buffer holds only what the reader found, and nothing for a new record.
        if (current) {
            TField* f = column.Field();
            text = f ? f->DisplayText() : QString();
        } else {
            text = link_.RowText(record, dataCol);
        }
        p.save();
        p.setClipRect(rect);
        p.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | (column.Alignment() & Qt::AlignHorizontal_Mask),
                   text);
        p.restore();
    }
    if (OnDrawColumnCell) {
        // Holds the buffer row being painted for the time of the handler, as the data set itself
        // stands on the current record; it is -1 once the handler has returned.
        drawingRecord_ = record;
        OnDrawColumnCell(*this, rect, dataCol, column, drawState, p);
        drawingRecord_ = -1;
    }
}

void TXCustomDBGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TXCustomGrid::MouseUp(button, shift, x, y);
    if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

void TXCustomDBGrid::SetColumnsMovable(bool movable)
{
    columnsMovable_ = movable;
    // The base grid's options are derived from columnsMovable_ too, so they are worked out again
    // from the unchanged set.
    SetDBOptions(dbOptions_);
}

void TXCustomDBGrid::ColumnMoved(int from, int to)
{
    // The base grid counts the indicator as a column: with it shown, a move from 3 to 1 is a move
    // of data column 2 to 0. Moves outside the data columns are ignored.
    const int a = from - IndicatorOffset(), b = to - IndicatorOffset();
    if (a < 0 || b < 0 || a >= columns_.Count() || b >= columns_.Count()) return;
    columns_.Move(a, b);
    if (OnColumnMoved) OnColumnMoved(*this, a, b);
}

void TXCustomDBGrid::CurrentMoved()
{
    // Moves within the same column end here, so OnColEnter fires only on a change of column. The
    // column is remembered before the event, so a move made by the handler is compared with the
    // new one.
    if (Col() == enteredColumn_) return;
    enteredColumn_ = Col();
    if (OnColEnter) OnColEnter(EventSender ? EventSender : this);
}

void TXCustomDBGrid::keyReleaseEvent(QKeyEvent* e)
{
    TXCustomGrid::keyReleaseEvent(e);
    if (!OnKeyUp) return;
    Deliver([&] {
        // A local copy: unlike in KeyDown, a handler that sets it to 0 stops nothing, as the base
        // class has already had the event.
        int key = e->key();
        OnKeyUp(*this, key, e->modifiers());
    });
}
