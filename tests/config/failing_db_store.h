/*
 * Passes each storage call on to a TConfigBaseDB it owns and counts changes to parts, collections
 * and properties on the way. A counted method calls Step before it forwards, so the change that
 * raises never reaches the database. The limit and the counter are static and nothing here resets
 * them, so a test sets both before the run it wants to break. SetSign and ImportText are passed on
 * without a count.
 */
#pragma once
// A database configuration store that raises at its n-th change, for tests of saves that
// must leave the store as it was whichever change fails.

#include "config/config_base.h"
#include "config/config_base_db.h"

// The database store behind a wrapper that raises at its n-th change; the store's own units
// (its transactions) undo what the save wrote before.
class FailingDbStore final : public TCustomConfigBase {
public:
    // Counted from 1: with 3, two changes go through and the third raises. At 0 or below nothing
    // raises and steps stands still.
    static inline int failAt = 0;
    // Set it back to 0 before each run. After the raise it goes on past failAt, so later changes
    // pass until a reset.
    static inline int steps = 0;
    void* GetNodeBuffer(int h) override { return db_.GetNodeBuffer(h); }
    bool Create(const QString& n) override { return db_.Create(n); }
    bool Open(const QString& n, bool ask, const QString& kind) override { return db_.Open(n, ask, kind); }
    void Close() override { db_.Close(); }
    int OpenPart(int p, const QString& n, bool create) override
    {
        // Opening a part that is already there is no change, even with create set. The probe
        // without create tells the two apart: a negative handle means the part would be made now,
        // and only that counts.
        if (create && db_.OpenPart(p, n, false) < 0) Step();
        return db_.OpenPart(p, n, create);
    }
    // The comma operator runs Step first and returns the database's result. The attempt counts
    // even if there is no such part.
    bool DeletePart(int p, const QString& n) override { return Step(), db_.DeletePart(p, n); }
    bool RenamePart(int p, const QString& n, const QString& to) override { return Step(), db_.RenamePart(p, n, to); }
    bool ReplacePart(int p, const QString& n, const QString& s) override { return Step(), db_.ReplacePart(p, n, s); }
    int MaxNameLength() const override { return db_.MaxNameLength(); }
    // When the work writes through this wrapper, Step raises inside the database's own unit, which
    // is where the undoing happens.
    void RunAtomic(const std::function<void()>& work) override { db_.RunAtomic(work); }
    bool AtomicUnits() const override { return db_.AtomicUnits(); }
    // One step, however many entries the part holds.
    void ClearPart(int p) override { Step(), db_.ClearPart(p); }
    void ClosePart(int h) override { db_.ClosePart(h); }
    int OpenCollection(int p, const QString& n, bool create) override
    {
        // Same probe as in OpenPart: only a collection that does not exist yet counts as a change.
        if (create && db_.OpenCollection(p, n, false) < 0) Step();
        return db_.OpenCollection(p, n, create);
    }
    bool DeleteCollection(int p, const QString& n) override { return Step(), db_.DeleteCollection(p, n); }
    void CloseCollection(int h) override { db_.CloseCollection(h); }
    bool FindFirst(int p, QString& n, TConfigBaseFindRec& r) override { return db_.FindFirst(p, n, r); }
    bool FindNext(int p, QString& n, TConfigBaseFindRec& r) override { return db_.FindNext(p, n, r); }
    bool ReadBool(int c, int n, bool& v) override { return db_.ReadBool(c, n, v); }
    bool ReadByte(int c, int n, quint8& v) override { return db_.ReadByte(c, n, v); }
    bool ReadWord(int c, int n, quint16& v) override { return db_.ReadWord(c, n, v); }
    bool ReadInteger(int c, int n, qint32& v) override { return db_.ReadInteger(c, n, v); }
    bool ReadLong(int c, int n, qint32& v) override { return db_.ReadLong(c, n, v); }
    bool ReadFloat(int c, int n, double& v) override { return db_.ReadFloat(c, n, v); }
    bool ReadStr(int c, int n, QByteArray& v) override { return db_.ReadStr(c, n, v); }
    bool ReadString(int c, int n, QString& v) override { return db_.ReadString(c, n, v); }
    bool ReadBinary(int c, int n, qint32 m, QByteArray& v) override { return db_.ReadBinary(c, n, m, v); }
    // Each property write is a step of its own, whether or not the value differs from the stored
    // one.
    void WriteBool(int c, int n, bool v) override { Step(), db_.WriteBool(c, n, v); }
    void WriteByte(int c, int n, quint8 v) override { Step(), db_.WriteByte(c, n, v); }
    void WriteWord(int c, int n, quint16 v) override { Step(), db_.WriteWord(c, n, v); }
    void WriteInteger(int c, int n, qint32 v) override { Step(), db_.WriteInteger(c, n, v); }
    void WriteLong(int c, int n, quint32 v) override { Step(), db_.WriteLong(c, n, v); }
    void WriteFloat(int c, int n, double v) override { Step(), db_.WriteFloat(c, n, v); }
    void WriteStr(int c, int n, const char* v) override { Step(), db_.WriteStr(c, n, v); }
    void WriteString(int c, int n, const QString& v) override { Step(), db_.WriteString(c, n, v); }
    void WriteBinary(int c, int n, qint32 l, const void* d) override { Step(), db_.WriteBinary(c, n, l, d); }
    qint32 GetPropertySize(int c, int n) override { return db_.GetPropertySize(c, n); }
    bool FirstProperty(int c, TConfigBasePropRec& r) override { return db_.FirstProperty(c, r); }
    bool NextProperty(int c, TConfigBasePropRec& r) override { return db_.NextProperty(c, r); }
    QString GetNodeName(int h) override { return db_.GetNodeName(h); }
    void ExportText(const QString& f) override { db_.ExportText(f); }
    // The import runs inside db_, so the writes it makes do not come back through this wrapper and
    // are not counted.
    void ImportText(const QString& f) override { db_.ImportText(f); }
    void GetSign(quint8& v, QString& k) override { db_.GetSign(v, k); }
    void SetSign(quint8 v, const QString& k) override { db_.SetSign(v, k); }

private:
    void Step()
    {
        // The test of failAt comes first, so steps grows only while a failure is armed. Equality
        // makes it raise once: with failAt 2, steps 1 passes, 2 raises, 3 passes.
        if (failAt > 0 && ++steps == failAt) throw EConfigBase(QStringLiteral("Отказ записи"));
    }
    // Held by value, so it is destroyed with the wrapper, also when a raised error unwinds the
    // stack.
    TConfigBaseDB db_;
};
