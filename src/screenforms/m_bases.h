#pragma once
// The base places and the store of places MASOB.DAT as the places reach them. Until the
// store is read, there are no base places and nothing is stored: every look-up answers none
// and saving keeps the place in its array only.

#include "common/value_type.h"

#include <QString>

class TMesto;
class TMGroup;
class TMValid;
class TMSpr;
class TMShiftSpr;
class TMInit;
class TWizCtlInfo;

// A base place: the value type of the places made from it, their states and their actions
// (which it owns).
struct TMBase {
    TValueType ValueType = vtOther;
    TWizCtlInfo* States = nullptr;
    TMValid* Valid = nullptr;
    TMSpr* Spr = nullptr;
    TMShiftSpr* Alt = nullptr;
    TMInit* Init = nullptr;
};

class TMBases {
public:
    virtual ~TMBases() = default;
    // The base place of the name, null when none.
    virtual TMBase* FindBase(const QString& name);
    // A new place (the caller's reference) read from the store by its full name, null when none.
    virtual TMesto* LoadStoredMesto(const QString& fullName);
    // A new group (the caller's reference) read from the store by its code, null when none.
    virtual TMGroup* LoadStoredGroup(const QString& code);
    virtual void DeleteStoredMesto(const QString& fullName);
    virtual void SaveStoredMesto(const TMesto& place);
    virtual void SaveStoredGroup(const TMGroup& group);
};
TMBases& GetMBases();
// Installs the store's own (not owned); null restores the one that answers none.
TMBases* SetMBases(TMBases* bases);
