#pragma once
// The base places and the store of places MASOB.DAT. The program's list of base places reads
// the store once, on first use; the places, the array and its editor read and write stored
// places and groups through it. Reading never creates the store.

#include "common/value_type.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

class TMesto;
class TMGroup;
class TMValid;
class TMSpr;
class TMShiftSpr;
class TMInit;
class TWizCtlInfo;
class TCustomConfigBase;

// A base place: the value type of the places made from it, their states and their actions.
// The list that holds a base owns its states and actions.
struct TMBase {
    TMBase() = default;
    // An empty table type becomes "MSTDOCUMENT".
    TMBase(TValueType valueType, QString name, QString caption, QString description, QString tableType,
           QString category, TMValid* valid, TMSpr* spr, TWizCtlInfo* states, TMShiftSpr* alt, TMInit* init,
           QString verFrom, QString verTo, QString history);

    QString Name;
    QString Caption;
    QString Description;
    QString Picture;  // the picture shown for the base in lists
    QString Category;
    // The type of table the base is meant for; "MSTDOCUMENT" stands for every type. It is
    // stored only when it names a type, so a store written without it reads "MSTDOCUMENT".
    QString TableType = QStringLiteral("MSTDOCUMENT");
    TValueType ValueType = vtOther;
    TWizCtlInfo* States = nullptr;
    TMValid* Valid = nullptr;
    TMSpr* Spr = nullptr;
    TMShiftSpr* Alt = nullptr;
    TMInit* Init = nullptr;
    QString VerFrom;
    QString VerTo;
    QString History;
};

// True once the list of base places was read from MASOB.DAT.
extern bool MasobAvailable;

class TMBases {
public:
    explicit TMBases(QString storeName = QStringLiteral("MASOB.DAT"));
    TMBases(const TMBases&) = delete;
    TMBases& operator=(const TMBases&) = delete;
    virtual ~TMBases();

    // Reads the bases once (a failed read is not tried again): the list then stays empty.
    void Load();
    // Whether the store opened when the list was read (read first when it was not yet).
    bool Available();
    // The base place of the name (any case), null when none. Moves the iterator.
    virtual TMBase* FindBase(const QString& name);
    // The bases in the order of their lower-case names; null at the end.
    TMBase* First();
    TMBase* Next();
    int Count() const { return int(bases_.size()); }

    // Stores the base (offering to create the store) and files it (taking it over); false
    // with a message when the store or its part of bases cannot be had or a write fails: the
    // base then stays the caller's, and the stored base of that name and the list are as they
    // were. The base's part is written whole, so states it no longer has do not stay behind.
    bool AddBase(TMBase* base);
    // Removes the base with its states from the store and from the list; false with a message
    // when the store refuses, the list then unchanged.
    bool DeleteBase(const QString& name);

    // The table types by index; an index out of range gives the empty text.
    int TableTypeCount() const;
    QString TableTypeName(int index) const;
    QString TableTypeCaption(int index) const;

    // A new place (the caller's reference) read from the store by its full name, null when
    // none; with `withRaw` it keeps the stored collection's bytes as `Raw` (a DAT file's
    // image; a store in the database gives none).
    virtual TMesto* LoadStoredMesto(const QString& fullName, bool withRaw = false);
    // A new group (the caller's reference) read from the store by its code, null when none.
    virtual TMGroup* LoadStoredGroup(const QString& code);
    virtual void DeleteStoredMesto(const QString& fullName);
    virtual void DeleteStoredGroup(const QString& code);
    // Write the place or the group; false with a message when the store cannot be opened or
    // give its record (a refused write inside the store is told by the store itself).
    virtual bool SaveStoredMesto(const TMesto& place);
    virtual bool SaveStoredGroup(const TMGroup& group);

    const QString& StoreName() const { return storeName_; }
    // Tells one list from another (a new list never takes an old one's number), and counts
    // what this list wrote to its store: the cached standard register is built again after
    // either changes.
    quint64 Serial() const { return serial_; }
    quint64 Writes() const { return writes_; }

private:
    bool ReadBase(TCustomConfigBase& store, int bases, const QString& name);

    QString storeName_;
    std::map<QString, TMBase*> bases_;  // lower-case name -> owned base
    std::map<QString, TMBase*>::iterator pos_;
    bool loaded_ = false;
    bool available_ = false;
    // Bases replaced or deleted while the program runs: places built from them still call
    // their actions, which go with the list.
    std::vector<TMBase*> retired_;
    quint64 serial_;
    quint64 writes_ = 0;
};
// Frees what a base owns and the base.
void FreeMBase(TMBase* base);

TMBases& GetMBases();
// Installs another list (not owned); null restores the program's own.
TMBases* SetMBases(TMBases* bases);

#include "tableforms/mas_ob.h"

// The standard register of places: the program's own places, with the definitions of
// MASOB.DAT laid over them by LoadStored.
class TMasObRee : public TMasOb {
public:
    // The nine groups and the program's own places, then the stored ones of the list.
    TMasObRee();
    explicit TMasObRee(TMBases& bases);
    // An empty register, for laying stored definitions over places of the caller's own.
    enum TEmpty { Empty };
    explicit TMasObRee(TEmpty) {}

    // Adds the stored groups (codes it has already are skipped) and places: a stored place
    // of a name the register has redefines it, any other is added with `Stored` 1.
    void LoadStored(TMBases& bases = GetMBases());
};
