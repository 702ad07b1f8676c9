#pragma once
// BPPrg: one run of a procedure text. It is itself a script object: its variables are the
// run's variables, its properties those registered on it.

#include "scripting/cls_object.h"
#include "scripting/lexer.h"

#include <QStringList>

#include <memory>

class BPPrg : public TClsObject {
public:
    BPPrg();
    ~BPPrg() override;

    // Replaces the tokens by those of the lines and readies the program for a run. A scanning
    // error goes on to the caller with its line.
    void Load(const QStringList& lines);

    // The object whose members plain names may name, null when none or when it has died.
    T_HRef<TClsObject> GetUsedObject() const { return UsedObject.lock(); }
    void SetUsedObject(const T_HRef<TClsObject>& object) { UsedObject = object; }

    bool InBracket = false;
    int BracketPos = 0;
    quint8 CurCode = lcEol;
    LexList Lexems{128};
    int CurLex = -1;
    // Held weakly: an object that dies is no longer used, and nothing points into it.
    std::weak_ptr<TClsObject> UsedObject;
    QString Result;
    T_Array<int> LineStarts;
};

// The property "Nothing" of every program: reads as Nothing and cannot be written.
class NothingProp : public TProperty {
public:
    void Get(TClsObject* object, xVar& value) override;
    void Set(TClsObject* object, const xVar& value) override;
};
