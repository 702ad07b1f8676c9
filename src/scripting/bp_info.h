#pragma once
// TBPInfo: one stored business procedure of a procedure store (a configuration store of kind
// "BP"). A procedure of the main group is a root part named after the procedure; one of
// another group is a part inside the group's root part. Its nine fields are the string
// properties of the collection "PROP".

#include <QString>
#include <QStringList>

class TConfigBase;

// The main group's name; procedures of it are named without a group.
const QString& MainBPGroup();
// True for the main group: blank, or "Основная" in any case.
bool IsMainBPGroup(const QString& group);
// A display name split at its first point: the group (empty without a point) and the name.
QString BPGroupOf(const QString& displayName);
QString BPNameOf(const QString& displayName);
// The display names of the open store's procedures, in store order: a root part holding a
// collection is a procedure of the main group, any other root part a group of procedures.
QStringList StoredBPNames(TConfigBase& store);

class TBPInfo {
public:
    TBPInfo();
    void Assign(const TBPInfo& source) { *this = source; }

    // The alias by which the system names the procedure: "group.name", or the name alone in
    // the main group.
    QString DisplayName() const;
    QString FullName() const { return Group + u'.' + Name; }
    QString ListName() const { return Name + QStringLiteral(" (") + Desc + u')'; }

    // Reads the record stored under the display name; a missing part raises ECfgBase_NoPart.
    void Load(TConfigBase& store, const QString& displayName);
    // Reads the fields of the procedure part (a missing property leaves a field as it was).
    void LoadProps(TConfigBase& store, int part);
    // Writes the record, replacing its properties when it is stored already. Only an
    // administrator (or the program's own set-up) stores a procedure: anyone else is refused
    // with "Команда доступна только администратору". A part that cannot be opened or made
    // raises EConfigBase naming it, and nothing of the record is left written.
    void Save(TConfigBase& store) const;
    // Deletes the record's part, and the group's part with its last procedure.
    void Remove(TConfigBase& store) const;
    // The record stored over the one stored under `oldDisplayName` (empty: a new record): the
    // new record is written first and the old one deleted after, in one unit of the store, so
    // a failure leaves the old record stored as it was.
    void SaveReplacing(TConfigBase& store, const QString& oldDisplayName) const;

    QString Name;
    QString Group;
    QString Desc;
    QString Text;
    QString VerBeg;
    QString VerEnd;
    QString History;
    QString Author;
    QString Stamp;
};
