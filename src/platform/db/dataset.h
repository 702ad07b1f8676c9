#pragma once
// TDataSet: a cursor over rows with the class library's states, navigation, editing, events,
// bookmarks, searches, filters and calculated fields. Rows are fetched as they are needed,
// so opening a large table copies nothing; derived classes say where rows come from and
// how a posted record is written.

#include "platform/base/variant.h"
#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TDatabase;

// A parsed filter text: tells whether the current record passes.
class TRecordFilter {
public:
    virtual ~TRecordFilter() = default;
    virtual bool Matches(TDataSet& dataSet) const = 0;
};

// Turns a Filter text into a filter object; the filter language registers one at start-up.
using TFilterParser =
    std::function<std::unique_ptr<TRecordFilter>(const QString& text, int options, TDataSet& ds)>;
void SetFilterParser(TFilterParser parser);

enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };

// Marks a record: its key values where the data set has a key (so it survives a refresh
// while the row exists), else its position.
struct TBookmark {
    QVariantList Key;
    qsizetype Index = -1;
    bool IsValid() const { return Index >= 0 || !Key.isEmpty(); }
};

// The rows of a cursor, shared by the cursor and its clones. Rows live in fixed chunks that
// never move, so fetching a large table copies no row twice; the order is a list of
// references into the chunks. Rows are numbered by their place in the source's order; the
// store holds a window of them. A store that can read its source again (see ReadSource) keeps
// only a bounded number of chunks in memory: the least recently used chunk of rows exactly as
// the source gave them is let go and read again when a row of it is asked for. A store whose
// source can read from a place in its order (see SeekSource) moves the window there instead
// of reading every row on the way: to the end, to a key the server found, back to the top,
// and reads the rows before the window backwards. Chunks with a row inserted or removed by the
// cursor are always kept, and so are those of a row written where the store cannot tell its
// rows apart (no key) or where the write changed what tells the row or its place (its key, an
// order column). A chunk whose written rows kept key and place may be let go as any other: it
// keeps the values written (and the key of each row written), put back over its rows when it
// is read again. While there are chunks with rows of the cursor's own the window does not
// move (their rows keep their places). A row's address stays valid while its chunk is in use:
// until rows of many other chunks have been asked for, or the window moves.
//
// Rows are numbered by their place in the source while the window knows its place. A window
// moved to a key (MoveWindowToKey) does not count the rows before the key first: it numbers
// its rows from a base of its own, far from the numbers of every other such window, and
// learns where the first row of the source sits (Origin) only when asked, or when reading
// backwards reaches the top. The numbers of a window left stay good: asking for one of its
// rows brings the window back to where it stood.
class TRowStore {
public:
    virtual ~TRowStore();
    int Columns() const { return columns_; }
    // The number after the last row known so far, in the window's numbering.
    qsizetype Fetched() const { return base_ + qsizetype(rows_.size()); }
    // Where the window starts: rows before it are read again when asked for.
    qsizetype WindowStart() const { return base_; }
    // How many rows the window holds now.
    qsizetype Held() const { return qsizetype(rows_.size()); }
    bool Complete() const { return complete_; }
    // Fetches until row `rows - 1` is held or the source ends; true when that row exists.
    bool FetchTo(qsizetype rows)
    {
        // The common case first: a row of the window's numbering already read.
        if (rows <= Fetched() && rows > base_) return true;
        return Reaches(rows - 1);
    }
    // Whether the row exists: rows before the window are read backwards (or the window goes
    // back to where a row of another numbering stood), rows after it are fetched.
    bool Has(qsizetype row) { return FetchTo(row + 1); }
    // Brings the window to the numbering of `row`, back where it stood; false when it cannot.
    bool Enter(qsizetype row) { return NumberingOf(row) == numbering_ || EnterNumbering(row); }
    // The number of the source's first row: counted now when the window does not know it.
    qsizetype Origin();
    bool OriginKnown() const { return originKnown_; }
    static bool SameNumbering(qsizetype a, qsizetype b) { return NumberingOf(a) == NumberingOf(b); }
    qsizetype KnownOrigin() const { return origin_; }
    // The number of the first row, for going to the top: the window moves to the top when
    // that is cheaper than reading back to it.
    qsizetype Top();
    // The number of the source's `n`-th row (from 0), the window moving to the top where that
    // row is nearer the top than the window.
    qsizetype PlaceOf(qsizetype n);
    // Whether the cursor has rows of its own here (written, inserted or removed).
    bool HoldsOwnRows() const;
    void FetchAll();
    const QVariant& At(qsizetype row, int column) const { return const_cast<TRowStore*>(this)->Row(row)[column]; }
    QVariant* Row(qsizetype row);
    // The row's values become `values` (moved in; what is left of them is for the caller to clear).
    // With `inPlace` the row stays where it is in memory while the store lives.
    void Replace(qsizetype row, std::vector<QVariant>&& values, bool inPlace = false);
    // Puts the row's values as the source holds them now in its place: unlike Replace the row
    // stays one the source can give again, so its chunk may still be let go and the window
    // still moves.
    void Reread(qsizetype row, const std::vector<QVariant>& values);
    void InsertRow(qsizetype row, const std::vector<QVariant>& values);
    void RemoveRow(qsizetype row);
    // A row written by this cursor before the source reached it: the source skips it later.
    virtual void NoteInserted(const std::vector<QVariant>&) {}
    // Whether the rows still to fetch belong to the database's open transaction (and would be
    // lost when it ends).
    virtual bool InTransaction() const { return false; }
    // The transaction of the database is about to end; `pending` when rows still to fetch
    // belong to it. A store that can read its statement again afterwards and go on where it
    // stopped does so; the default fetches every remaining row now.
    virtual void TransactionEnds(bool pending)
    {
        if (pending) FetchAll();
    }
    // Whether the window may move to another place of the source: the source can read from
    // a place and no row of the cursor's own is held.
    bool CanMoveWindow() const;
    // Moves the window to `position`, where the rows whose order key is at least `key` start
    // (the key may be the leading part of the order's fields). False when it cannot move.
    bool MoveWindowTo(qsizetype position, const QVariantList& key);
    // Moves the window to the first row whose order key is at least `key` without counting the
    // rows before it; the window gets a numbering of its own. False when it cannot move. With
    // `absent`, a search wants the row of the key alone: `*absent` is set where the source
    // already knows no row has that key (see SeekRow), and the window then has nothing read.
    bool MoveWindowToKey(const QVariantList& key, bool* absent = nullptr);
    // Moves the window to a row the caller has just read from the source itself, its values
    // as the source gives them (every column, in the store's order): that row comes first and
    // the rows after it are read from its order key when they are asked for. False when the
    // source cannot start at a row so given (the window stays).
    bool MoveWindowToRow(std::vector<QVariant>& row);
    // Moves the window to the end when many rows are still to come, so the last rows are
    // read backwards; false when the rest is better read on (or the window cannot move). The
    // rows there get a numbering of their own: what comes before them is counted only when
    // asked for.
    bool MoveWindowToEnd();
    // Chunks held in memory (for the tests of the bound).
    int LoadedChunks() const { return loaded_; }
    // Rows taken from the source so far: fetched, read again and read backwards.
    qint64 RowsRead() const { return read_; }
    // Rows of a chunk at most; a chunk of wide rows holds fewer (see kChunkBytes).
    static constexpr qsizetype kChunkRows = 4096;
    // A store that reads its source again keeps at most this many chunks, and at most
    // kWindowBytes of rows in them (rows times what their values weigh), so that a walk
    // over a large table of wide rows holds no more than one of narrow ones.
    static constexpr int kMaxLoadedChunks = 16;
    static constexpr size_t kWindowBytes = size_t(4) << 20;
    static constexpr size_t kChunkBytes = kWindowBytes / kMaxLoadedChunks;
    // How long a cursor reads nothing before a store that keeps a snapshot of the database
    // open (SQLite's reader) lets go of it, where the thread runs an event loop.
    static constexpr int kIdleMs = 2000;
    // Places of earlier windows remembered (for the tests of their bound).
    size_t RememberedPlaces() const { return anchors_.size() + known_.size(); }
    // Bytes held in the loaded chunks (for the tests of the bound).
    size_t LoadedBytes() const { return loadedBytes_; }

protected:
    // Reads the next row into NewRow() and keeps it with AddRow; false at the end.
    virtual bool FetchOne() = 0;
    // Reads `count` rows from the source position `first` (0 the first row the source gave)
    // into `into`, `check` the text that the first and the last of them gave (RowCheck) when
    // they were read first. False when the source cannot be read again; a source whose rows
    // have changed meanwhile raises.
    // `firstRow` is the first of them as it was read.
    virtual bool ReadSource(qint64 first, int count, QVariant* into, const QVariant* firstRow,
                            const QString& firstCheck, const QString& lastCheck)
    {
        (void)first;
        (void)count;
        (void)into;
        (void)firstRow;
        (void)firstCheck;
        (void)lastCheck;
        return false;
    }
    // Whether the source can start again at a place of its order (SeekSource, ReadBefore,
    // CountSource answer).
    virtual bool CanSeek() const { return false; }
    // Starts the source again so that FetchOne goes on from the source position `position`,
    // the first row whose order key is at least `key`: position 0 and no key is the top, no
    // key elsewhere the end (nothing more to fetch).
    virtual bool SeekSource(qint64 position, const QVariantList& key)
    {
        (void)position;
        (void)key;
        return false;
    }
    // SeekSource for a search of the row of `key`: a source may look that row up alone, tell
    // in `absent` that no row has the key, and start the rows after it only when they are
    // asked for. The rows it gives are those SeekSource would give.
    virtual bool SeekRow(qint64 position, const QVariantList& key, bool& absent)
    {
        absent = false;
        return SeekSource(position, key);
    }
    // SeekSource at the row of `key` the caller read itself (`row`, taken where the source
    // starts there; see MoveWindowToRow); false, and nothing started, where it cannot.
    virtual bool SeekReadRow(qint64 position, const QVariantList& key, std::vector<QVariant>& row)
    {
        (void)position;
        (void)key;
        (void)row;
        return false;
    }
    // How many rows the source has now; -1 when it cannot tell.
    virtual qint64 CountSource() { return -1; }
    // How many rows come before those whose order key is at least `key`; -1 when it cannot tell.
    virtual qint64 CountBefore(const QVariantList& key)
    {
        (void)key;
        return -1;
    }
    // How many rows have an order key of at least `key` (no key: all of them), counted no
    // further than `limit`; -1 when it cannot tell.
    virtual qint64 CountFrom(const QVariantList& key, int limit)
    {
        (void)key;
        (void)limit;
        return -1;
    }
    // The order key of a row of the source (what SeekSource takes); empty when there is none.
    virtual QVariantList SeekKeyOf(const QVariant* row) const
    {
        (void)row;
        return {};
    }
    // Reads up to `count` rows that come just before `firstRow` in the source (null: before
    // the place the source was started at) into `into`, in the source's order, the vector
    // made to hold just the rows read; answers how many there were.
    virtual int ReadBefore(const QVariant* firstRow, int count, std::vector<QVariant>& into)
    {
        (void)firstRow;
        (void)count;
        (void)into;
        return 0;
    }
    // Whether chunks may be let go at all (a store that can read its source again).
    virtual bool CanReadAgain() const { return false; }
    // What identifies a row of the source (its key); empty when nothing does.
    virtual QString RowCheck(const QVariant* row) const
    {
        (void)row;
        return {};
    }
    void SetColumns(int columns) { columns_ = columns; }
    // The columns of the key that tells a row apart (what RowCheck gives) and those that tell
    // its place among the source's rows (the key and the order's columns). Without them a
    // chunk holding a written row is kept in memory.
    void SetRowIdentity(const std::vector<int>& keys, const std::vector<int>& placeColumns);
    void SetComplete() { complete_ = true; }
    // Room for one row at the end of the last chunk; DropNewRow gives it back.
    QVariant* NewRow();
    // Keeps the row NewRow gave; `sourcePos` is where the source gave it, -1 for a row the
    // source cannot give again.
    void AddRow(QVariant* row, qint64 sourcePos = -1);
    void DropNewRow();

private:
    // A row of a loaded chunk the cursor wrote, and the columns it wrote (one bit each).
    struct TWritten {
        quint32 offset = 0;
        quint64 columns = 0;
    };
    // What a chunk let go keeps of a row written: a column's value written, or (`check`) the
    // value of a key column, which tells the row when it is read again.
    struct TPosted {
        quint32 offset = 0;
        quint16 column = 0;
        bool check = false;
        QVariant value;
    };
    struct TChunk {
        std::vector<QVariant> values;
        qint64 firstSource = -1;
        int rows = 0;
        bool kept = false;  // holds a row the source cannot give again
        bool loaded = true;
        int limit = int(kChunkRows);  // rows it takes, by the weight of its first row
        size_t rowBytes = 0;          // what one of its rows weighs, about
        bool gone = false;            // slid out of the window: nothing of it is held
        quint64 used = 0;
        QString firstCheck, lastCheck;
        std::vector<QVariant> firstRow;  // kept while the rows are let go
        std::vector<TWritten> written;   // while loaded: the rows written
        std::vector<TPosted> posted;     // while let go: what was written into them
    };
    struct TRowRef {
        quint32 chunk;
        quint32 offset;
    };
    size_t Width() const { return size_t(std::max(columns_, 1)); }
    TRowRef& RefOf(qsizetype row) { return rows_[size_t(row - base_)]; }
    void Load(TChunk& chunk);
    // Takes the values written out of a chunk about to be let go.
    void KeepPosted(TChunk& chunk);
    // Puts the values written back over the chunk's rows just read again (`values`).
    void PutPosted(TChunk& chunk, QVariant* values);
    // One entry for each row written.
    static void MergeWritten(std::vector<TWritten>& written);
    void LetGo();
    // Lets go of a loaded chunk's values.
    void Unload(TChunk& chunk);
    // Where the window's first chunk is let go and the rows before can be read back, the
    // window starts after it: its rows are no longer numbered in memory.
    bool SlideOver(TChunk& chunk);
    // Forgets the chunks that slid out before the first one still in the window, once they
    // are many (the rows' references are renumbered).
    void DropGoneChunks();
    size_t BytesOf(const TChunk& chunk) const { return chunk.rowBytes * size_t(std::max(chunk.rows, 1)); }
    // Where a window stood: its first row's number and order key (none: the top, or the end
    // for a later number) and what it knew of the source's first row. A window of a key that
    // held one chunk read straight from the source (a search's few rows) keeps its edge rows
    // instead: their key and what identifies them are worked out only when it is entered again.
    struct TAnchor {
        qsizetype base = 0;
        QVariantList key;
        qsizetype origin = 0;
        bool originKnown = true;
        std::vector<QVariant> edges;  // the first row, then the last where there are two or more
        int edgeRows = 0;             // rows between them, both included; 0: `key` holds
    };
    // Each window moved to a key numbers its rows around a point of its own, this far apart.
    static constexpr qsizetype kSpan = qsizetype(1) << 40;
    static constexpr qsizetype kNumberings = std::numeric_limits<qsizetype>::max() / kSpan - 1;
    static qsizetype NumberingOf(qsizetype row) { return row < 0 ? 0 : (row + kSpan / 2) / kSpan; }
    // The slow part of FetchTo: rows before the window, of another numbering, or to fetch.
    bool Reaches(qsizetype row);
    // Brings the window back to the numbering of `row`; false when it cannot.
    bool EnterNumbering(qsizetype row);
    // Brings a row before the window into it: back from the top, or read backwards.
    void Reach(qsizetype row);
    void ReadBack();
    // The order key of the window's first row (or of the place it was moved to).
    QVariantList FirstKey();
    // Drops the window; `edgesKept` when its edges went to its anchor (see TAnchor).
    void DropWindow(qsizetype start, bool edgesKept);
    // Notes where the window stands in the anchor of its numbering, the window about to be
    // dropped; true when its edge rows moved there in place of being noted among the known
    // places.
    bool KeepAnchor();
    // The one chunk of a window whose edges may go to its anchor; null for any other window.
    TChunk* EdgeChunk();
    // Drops the window for one in numbering `numbering` that starts at `start`.
    void StartWindow(qsizetype numbering, qsizetype start, const QVariantList& key, qsizetype origin, bool known);
    // Numbers for a window whose place among the source's rows is not known (see kSpan).
    static qsizetype NewNumbering();
    // Drops the window for one at the start of the numbering given out just now, seated at
    // `key` (none: the end).
    void StartNumbering(qsizetype numbering, const QVariantList& key);
    // A row read at a place where another row was read before: another user changed the rows.
    void CheckKnown(qint64 sourcePos, const QVariant* row);
    // Notes what the row at `place` was, the earliest places let go of beyond kMaxKnown.
    void NoteKnown(qint64 place, const QString& check);

    std::vector<TChunk> chunks_;
    std::vector<TRowRef> rows_;
    // Slots of rows removed, in chunks kept in memory: rows inserted later take them, so that a
    // data set whose rows are inserted and removed over and over (a long posting's lines)
    // holds no more slots than rows.
    std::vector<TRowRef> freeSlots_;
    TRowRef lastNew_{0, 0};
    qsizetype base_ = 0;
    qsizetype fill_ = -1;  // the chunk the source's next rows go to
    // What the rows at the edges of the chunks of earlier windows were (RowCheck), at most
    // kMaxKnown of them, the earliest places let go first.
    std::map<qint64, QString> known_;
    static constexpr size_t kMaxKnown = 4096;
    bool knownHere_ = true;  // known_ may hold places of the window's numbering
    int rowLimit_ = int(kChunkRows);  // the rows the last chunk started took
    std::vector<QVariant> spare_;     // room of a dropped window's last chunk, empty
    int columns_ = 0;
    int loaded_ = 0;
    size_t loadedBytes_ = 0;  // of the loaded chunks, as last counted
    size_t firstLive_ = 0;    // chunks before it have all slid out of the window
    bool holdFront_ = false;  // rows are being put before the window: it does not slide
    quint64 clock_ = 0;
    qint64 read_ = 0;
    bool complete_ = false;
    qsizetype numbering_ = 0;  // 0: rows numbered by their place in the source
    qsizetype origin_ = 0;     // the number of the source's first row, when known
    bool originKnown_ = true;
    QVariantList windowKey_;  // the key the window was moved to
    std::map<qsizetype, TAnchor> anchors_;  // where the windows of other numberings stood
    std::vector<int> keyColumns_;            // see SetRowIdentity
    std::vector<char> placeColumn_;          // by column: tells the row or its place
};

using TDataSetNotify = std::function<void(TDataSet&)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, EDatabaseError&, TDataAction&)>;

class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name;
    // The class library's component tag: callers of a look-up keep its help context here.
    int Tag = 0;
    // The data set this one belongs to (a table whose field looks up through it); not owned.
    TDataSet* OwnerDataSet = nullptr;

    // State and opening.
    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    void Open();
    void Close();
    void Refresh();
    // Reads the current record alone again from where the rows come from, the other rows as
    // they are; where the record cannot be read alone (gone, moved in the order, no longer
    // among the rows, or rows the data set cannot read one by one) every row is read again
    // as Refresh does.
    void RefreshRecord();
    void CheckBrowseMode();
    void CheckActive() const;
    virtual bool CanModify() const { return !ReadOnlyFlag(); }
    // The value a calculated field of this data set has on another cursor's record over the
    // same rows (a grid's row reader, which carries the stored fields only); false when this
    // data set cannot tell it so.
    virtual bool CalculatedValueOn(const QString& /*fieldName*/, TDataSet& /*row*/, QVariant& /*value*/)
    {
        return false;
    }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty();
    int RecNo();
    void SetRecNo(int value);
    virtual int RecordCount();
    // How many rows have been read from the server so far: up to the last one read, or the
    // rows the window holds where it does not know its place.
    qsizetype RecordsFetched() const
    {
        if (!store_) return 0;
        return store_->OriginKnown() ? store_->Fetched() - store_->KnownOrigin() : store_->Held();
    }
    // Where the current record sits among the rows, in a numbering the cursor shares with its
    // clones (not its record number: a window placed at a key numbers its rows before it
    // knows how many come before); -1 with none.
    qsizetype RowPlace() const { return cur_; }
    // Goes to the row at a place RowPlace gave (this cursor's or a clone's), or to the first
    // row after it that passes.
    void GoToPlace(qsizetype place);
    // Whether the rows between two places are counted by their difference (both are in the
    // numbering of one window of rows).
    static bool PlacesComparable(qsizetype a, qsizetype b) { return TRowStore::SameNumbering(a, b); }
    // How many chunks of rows are held in memory now.
    int LoadedRowChunks() const { return store_ ? store_->LoadedChunks() : 0; }
    // How many places of earlier windows of rows the cursor remembers (for the tests).
    size_t RememberedPlaces() const { return store_ ? store_->RememberedPlaces() : 0; }
    // How many rows the cursor (and its clones) took from the server, read again included;
    // unlike RecordsFetched it leaves out the rows a moved window stepped over.
    qint64 RecordsRead() const { return store_ ? store_->RowsRead() : 0; }

    // Editing.
    void Edit();
    void Insert();
    void Append();
    // True while the record being inserted goes after the last one (an Append), so that its
    // controls show it below the last records; an Insert puts it before the current one.
    bool Appending() const { return state_ == dsInsert && appending_; }
    void Post();
    void Cancel();
    void Delete();
    void UpdateRecord();
    bool Modified() const { return modified_; }

    // Fields.
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    TField* FindField(const QString& name) const { return fields_.FindField(name); }
    TField& FieldByName(const QString& name) const;
    Variant FieldValues(const QString& name) const { return FieldByName(name).AsVariant(); }
    void SetFieldValues(const QString& name, const Variant& value) { FieldByName(name).SetAsVariant(value); }
    void GetFieldNames(QStringList& list) const;
    // Adds a field made before opening (calculated, look-up, or a chosen data column); once a
    // data set has such data fields, only they are created on opening.
    TField& AddField(const QString& name, TFieldType type, int size = 0, TFieldKind kind = fkData);

    // Filters.
    const QString& Filter() const { return filterText_; }
    void SetFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);
    int FilterOptions = 0;
    // A parsed filter used in place of the Filter text while Filtered is set.
    void SetFilterObject(std::shared_ptr<TRecordFilter> filter);
    std::function<void(TDataSet&, bool& accept)> OnFilterRecord;

    // Searches.
    bool Locate(const QString& keyFields, const std::vector<Variant>& values, TLocateOptions options = 0);
    bool Locate(const QString& keyField, const Variant& value, TLocateOptions options = 0)
    {
        return Locate(keyField, std::vector<Variant>{value}, options);
    }
    // The result field of the first row whose key fields equal the values; null when there
    // is none. The cursor does not move.
    Variant Lookup(const QString& keyFields, const std::vector<Variant>& values, const QString& resultField);
    // The same for several result fields.
    std::vector<Variant> LookupValues(const QString& keyFields, const std::vector<Variant>& values,
                                      const QString& resultFields);

    // A second cursor over the rows of an open data set: it moves on its own and shares the
    // rows fetched. It starts on the first row, or on the source's record where the source's
    // window was placed at a key and does not know where the first row is.
    void CloneCursor(TDataSet& source);

    // Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark);
    void FreeBookmark(TBookmark&) {}

    // Controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Events.
    TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotify BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotify BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotify BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotify BeforeRefresh, AfterRefresh;
    TDataSetNotify OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

    // Field storage, for the fields. A BLOB cell the cursor holds as a mark is read when it
    // is asked for (see MarkedFieldData); FieldIsNull answers without reading it.
    const QVariant& GetFieldData(const TField& field) const;
    bool FieldIsNull(const TField& field) const;
    // The current record's stored values when its data fields read straight from them (no
    // record being edited, filtered or applied, no BLOB marks): a reader of many columns of
    // one record finds the row once. Null otherwise. It stays valid until the data set moves,
    // changes or reads further rows.
    const QVariant* StraightRow() const;
    void SetFieldData(TField& field, const QVariant& value);
    QVariant GetOldFieldData(const TField& field) const;

    // Data sources listening to this data set.
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    void DataEvent(TDataEvent event, TField* field = nullptr);

    // A database this data set used is being destroyed.
    virtual void DatabaseGone(TDatabase* db);
    // The program changes the database's structure: statements kept prepared while no cursor
    // reads on them are let go (Firebird would refuse to change a table they use).
    virtual void DropKeptStatements() {}
    // The database ends a transaction, which closes the server's cursors: a cursor whose rows
    // still to fetch belong to it stops there and reads its statement again when it moves on.
    void FetchPending();

protected:
    // The filter text replaced (parsed while Filtered is set) without testing the rows already
    // read against it: for a data set about to read its rows anew (a new range of a table).
    void TakeFilterText(const QString& text);
    // Makes the row store and the field definitions.
    virtual std::shared_ptr<TRowStore> OpenCursor() = 0;
    virtual void CloseCursor() {}
    // Writes a posted record; `values` may be updated with what the server filled in.
    virtual void ApplyInsert(std::vector<QVariant>& values) = 0;
    virtual void ApplyModify(std::vector<QVariant>& values, const QVariant* old) = 0;
    virtual void ApplyDelete(const QVariant* old) = 0;
    virtual bool ReadOnlyFlag() const { return false; }
    // Reads the row again from the source into `values` (as many as the row has columns);
    // false when it cannot tell the row's values alone, or the row would now sit elsewhere
    // in the order or not among the rows. The default cannot.
    virtual bool ReadRecordAgain(const QVariant* row, std::vector<QVariant>& values)
    {
        (void)row;
        (void)values;
        return false;
    }
    // Fields whose values identify a row (the key), as column numbers.
    virtual std::vector<int> KeyColumns() const { return {}; }
    // A posted new record now lives in the row store at `row`.
    virtual void RecordInserted(QVariant* /*row*/) {}
    // Whether a row written must stay where it is in memory (updates held back find theirs by
    // its address): its chunk is then never let go.
    virtual bool WrittenRowsStayInPlace() const { return false; }
    // While set, the fields read this record (an update being applied from the cache).
    void SetApplyRecord(const QVariant* values, const QVariant* old)
    {
        applyValues_ = values;
        applyOld_ = old;
    }
    // Columns whose cells the rows may hold as marks in place of the values (BLOBs read only
    // when a field asks for them): a mark is an integer where the value is not NULL; a
    // NULL stays NULL, and a value the cursor itself put in the cell is held as it is.
    void SetMarkedColumns(std::vector<bool> marked);
    bool HasMarkedColumns() const { return !marked_.empty(); }
    bool IsMarkedColumn(int column) const { return size_t(column) < marked_.size() && marked_[size_t(column)]; }
    bool IsMark(int column, const QVariant& cell) const
    {
        if (!IsMarkedColumn(column) || cell.isNull()) return false;
        const int id = cell.typeId();
        return id == QMetaType::Int || id == QMetaType::LongLong;
    }
    // The value behind a mark of `column` in `row`, the row as it was read (its key finds it
    // on the server); the default asks the data set whose rows a clone reads (a cursor of a
    // grid, say), while that one lives.
    virtual const QVariant& MarkedFieldData(int column, const QVariant* row) const;
    // What a clone takes over from its source besides the rows.
    virtual void CopyCursorSettings(TDataSet& /*source*/) {}
    // A post may bracket its write and its after-post steps in one transaction: true when
    // one was begun for this post (the default begins none). A failure of the write or of
    // the after-post steps ends it with false (rolled back), and the record is back in edit
    // or insert with the values it had; a good post ends it with true (a failed commit is
    // undone the same way).
    virtual bool BeginPostTransaction() { return false; }
    virtual void EndPostTransaction(bool /*commit*/) {}
    // Fills the new record (master fields of a detail table).
    virtual void InitNewRecord(std::vector<QVariant>&) {}
    void ReopenCursor();
    // Positions on the row of the store, or on the first row after it that passes.
    void GoToRow(qsizetype row);
    // Moves the window of rows to the first row whose order key is at least `key`, without
    // counting the rows before it; false when it cannot move (the rows are read on). `absent`
    // as TRowStore::MoveWindowToKey takes it.
    bool MoveRowWindowToKey(const QVariantList& key, bool* absent = nullptr);
    // Moves the window of rows to a row read by the caller (TRowStore::MoveWindowToRow).
    bool MoveRowWindowToRow(std::vector<QVariant>& row);
    // Goes to the row of the store when it passes (a filter), as Locate goes to the row it
    // found; false, and the cursor where it was, when it does not.
    bool ScrollToRowIfAccepted(qsizetype row);
    qsizetype CurrentRow() const { return cur_; }
    TRowStore* Store() const { return store_.get(); }
    std::vector<QVariant>& EditBuffer() { return editBuf_; }
    void SetState(TDataSetState state);
    int ColumnOf(const QString& name) const;
    // Where a search of the fetched rows for these values may start: -1 when the server
    // already says no row matches, else a row no later than the first match (the default
    // asks nobody and starts at the top).
    virtual qsizetype SearchStart(const std::vector<int>& /*columns*/, const QVariantList& /*values*/,
                                  TLocateOptions /*options*/)
    {
        return store_->Top();
    }
    // FindRow from where SearchStart says.
    qsizetype SearchRow(const std::vector<int>& columns, const QVariantList& values, TLocateOptions options);
    // The row whose columns equal the values (compared as the fields' types), from `from`.
    qsizetype FindRow(const std::vector<int>& columns, const QVariantList& values,
                      TLocateOptions options, qsizetype from);
    void CreateFields();
    // Frees every field, those made before opening included; the data set must be closed.
    // A data set that makes its own fields at each opening frees them here at each close.
    void DestroyFields();
    // Runs for every record after the look-up fields are filled; the default runs the
    // OnCalcFields event.
    virtual void DoOnCalcFields();

private:
    friend class TField;
    // The cell of a data field in the record the fields read now, marks as they are.
    const QVariant& FieldCell(const TField& field) const;
    // The row as read of that record, whose key finds a marked cell's value.
    const QVariant* ReadRow() const;
    // A cell of a row of the store, a mark read.
    const QVariant& StoredCell(qsizetype row, int column) const;
    bool Accept(qsizetype row);
    // Makes the last row known: the window moves to the end, or the rest is read.
    void ReachEnd();
    qsizetype NextAccepted(qsizetype from, int step);
    void Resync();
    // The rows read again, the cursor back on its record (Refresh without its events).
    void RefreshRows();
    void CalculateFields();
    // The write and the store's change of a post, with its after-post steps.
    void PostWrite(bool inserting);
    // After an undone post: the rows read again, and the record back in the state it had
    // before the post, with its values.
    void RestoreUndonePost(bool inserting, const TBookmark& mark, std::vector<QVariant> edit,
                           std::vector<QVariant> old, bool appending);
    qsizetype FindRowOf(const QString& keyFields, const std::vector<Variant>& values, TLocateOptions options);
    // The names of the last key fields searched by (a search is often repeated by them).
    QString locateFields_;
    QStringList locateNames_;
    template <class Move>
    void DoScroll(Move&& move);
    void InternalPostRecord();
    QVariantList KeyOfRow(qsizetype row) const;
    bool HasCalcFields() const { return calcCount_ > 0; }
    void StartInsert(bool append);

    TDataSetState state_ = dsInactive;
    std::shared_ptr<TRowStore> store_;
    qsizetype cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool appending_ = false;
    qsizetype filterRow_ = -1;
    const QVariant* applyValues_ = nullptr;
    const QVariant* applyOld_ = nullptr;
    std::vector<QVariant> editBuf_;
    std::vector<QVariant> oldBuf_;
    std::vector<QVariant> calcBuf_;
    int calcCount_ = 0;
    TFields fields_;
    TFieldDefs fieldDefs_;
    bool persistentFields_ = false;
    // The columns the data fields were found at by name the last time, with the names of the
    // columns and of the fields then: a query opened again and again finds them at once.
    std::vector<QString> mappedColumnNames_, mappedFieldNames_;
    std::vector<int> mappedColumns_;
    QString filterText_;
    bool filtered_ = false;
    std::shared_ptr<TRecordFilter> filter_;
    int disableCount_ = 0;
    std::vector<TDataSource*> sources_;
    std::vector<bool> marked_;
    // The data set that made the marks of the rows, shared with its clones; cleared when it
    // goes.
    struct TMarkOwner {
        const TDataSet* dataSet = nullptr;
    };
    std::shared_ptr<TMarkOwner> markOwner_;
};
