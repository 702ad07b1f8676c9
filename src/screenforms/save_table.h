#pragma once
// TSaveTable: the sub-table service of the screen forms' place-bound grids. Application units
// register handler sets by table alias (TSaveTableEvent); a grid whose alias has none gets the
// four default handlers. The service also knows the numbered tables (their row-number fields,
// extended by the configuration parameter kfg_NumTables), gives a grid's next row number and
// tells which table aliases stand for one of the numbered tables (the table kinds).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class TDataSet;
class TGridKeys;
class TXTable;
class TMasGrid;
class TTblField;
class TTblInfo;
class TMasOb;
class TWaitBox;
struct TMasOplatOpts;
struct TReeInfo;

// What the document save routine hands to a table's BeforeDocumentSave handler: clearing
// GoOn stops the save.
struct TDocSaveContext {
    QObject* Form = nullptr;  // the document's screen form
    QObject* Array = nullptr; // the document's array of places
    bool GoOn = true;
};

// The handler set of one table alias.
class TSaveTableEvent {
public:
    using TGridEvent = std::function<void(QObject* grid)>;
    using TTableEvent = std::function<void(TDataSet& table)>;
    using TSaveEvent = std::function<void(TDocSaveContext& context)>;
    // The settlements control of a document of the table: its type's settings, its array, the
    // wait box, the control's mode and the record of a mass run (null outside one).
    using TSettlementsEvent =
        std::function<bool(const TReeInfo& type, TMasOb& array, TWaitBox* wait, int mode, TMasOplatOpts* mass)>;

    TSaveTableEvent() = default;
    explicit TSaveTableEvent(uint8_t extraTable) : ExtraTable(extraTable) {}

    TGridEvent OnGridSetup;   // keys and hooks set, rows not yet read
    TGridEvent OnGridFilled;  // rows read and shown
    TTableEvent OnRowDeleted; // with the grid's table, after a row was deleted
    TTableEvent OnRowPosted;  // with the grid's table, after a row was posted
    TSaveEvent BeforeDocumentSave;
    TSettlementsEvent OnSettlementsControl;
    // 1: the table may serve as an additional table of document types.
    uint8_t ExtraTable = 0;

    bool Empty() const
    {
        return !OnGridSetup && !OnGridFilled && !OnRowDeleted && !OnRowPosted && !BeforeDocumentSave &&
               !OnSettlementsControl;
    }
};

// The registered sets by table alias; look-up ignores letter case, the list is not sorted and
// does not refuse repeats (the first one answers).
class TSaveTableEvents {
public:
    TSaveTableEvent* Find(const QString& alias) const;
    TSaveTableEvent& Add(const QString& alias, std::unique_ptr<TSaveTableEvent> event);
    void Remove(const QString& alias);
    int Count() const { return int(items_.size()); }
    const QString& Alias(int index) const { return items_[size_t(index)].first; }

private:
    std::vector<std::pair<QString, std::unique_ptr<TSaveTableEvent>>> items_;
};

// The running maximum of a grid's row numbers, kept by the grid's owner so that a post does
// not visit every row: Known is lowered by a refill or by deleting the highest number.
struct TRowNumbering {
    QString FieldName; // the table's field of the row number (empty: not numbered)
    int FieldSize = 0; // its size for a character field, else 0
    qint64 Max = 0;
    bool Known = false;
};

class TSaveTable {
public:
    TSaveTable();
    TSaveTable(const TSaveTable&) = delete;
    TSaveTable& operator=(const TSaveTable&) = delete;

    TSaveTableEvent::TGridEvent DefaultGridSetup, DefaultGridFilled;
    // Run for every grid before its alias's set-up slot (or the default one): the units that
    // serve a kind of table, whatever its alias, hook the grids over it here.
    TSaveTableEvent::TGridEvent CommonGridSetup;
    TSaveTableEvent::TTableEvent DefaultRowDeleted, DefaultRowPosted;
    TSaveTableEvents Events;
    QStringList NumberedTables; // ALIAS=FIELD_ALIAS
    QStringList TableKinds;     // ALIAS=KIND

    // Registers (copies) the set for the alias, replacing one registered before; an empty set
    // removes the registration.
    void SetAliasEvents(const QString& alias, const TSaveTableEvent& events);
    // The set registered for the alias, or null.
    const TSaveTableEvent* AliasEvents(const QString& alias) const { return Events.Find(alias); }

    // Slot dispatch: the alias's registered slot, or the default of that kind when the alias
    // has no set; errors pass on.
    void GridSetup(const QString& alias, QObject* grid) const;
    void GridFilled(const QString& alias, QObject* grid) const;
    void RowDeleted(const QString& alias, TDataSet& table) const;
    void RowPosted(const QString& alias, TDataSet& table) const;

    // Whether the alias stands for the table kind (itself, or mapped to the kind's own entry).
    bool IsTableKind(const QString& kind, const QString& alias) const;
    // The kind of the alias from TableKinds (upper case), empty when it is not listed.
    QString TableKind(const QString& alias) const;
    // The row-number field of the description by the built-in list only, or null.
    TTblField* NumberingField(const TTblInfo& info) const;
    // The grid's next row number into its keys (key place "+"): every row of the grid's table
    // is visited and the running maximum (when given) is set from them. Raises 10022 for a
    // number field the table lacks.
    void SetNextRowNumber(TMasGrid& grid, TRowNumbering* running = nullptr) const;
    void SetNextRowNumber(TXTable& table, TGridKeys& keys, TRowNumbering* running = nullptr) const;
    // After a post: raises the running maximum by the posted row's number (visiting the rows
    // only when the maximum is not known) and puts the next number into the keys.
    void RowNumberPosted(TXTable& table, TGridKeys& keys, TRowNumbering& running) const;
    // After a delete of a row whose number was `deletedNumber`: the rows are visited again
    // only when it was the highest.
    void RowNumberDeleted(TXTable& table, TGridKeys& keys, TRowNumbering& running,
                          const QString& deletedNumber) const;
    // The row-number field alias of the table alias: the built-in list first, then
    // kfg_NumTables; empty when the table is not numbered.
    QString NumberingFieldAlias(const QString& alias) const;

    // The value of an ALIAS=VALUE list for the name (letter case ignored), empty when absent.
    static QString ListValue(const QStringList& list, const QString& name);
};
TSaveTable& GetSaveTable();
