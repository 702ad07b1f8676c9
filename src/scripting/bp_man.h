#pragma once
// TBPMan: the procedure manager, the one holder of the language's global tables: keywords,
// built-in functions and script classes. The scanner resolves names against them once.

#include "scripting/cls_object.h"
#include "scripting/lexer.h"

// The manager's constant list: script objects kept between procedure runs under keys their
// owners choose. Whoever removes an entry deletes its constant; what is left goes with the list.
class TConstList : public T_StrHashTable<TConst*> {
public:
    TConstList() = default;
    TConstList(const TConstList&) = delete;
    TConstList& operator=(const TConstList&) = delete;
    ~TConstList()
    {
        ForEach([](const QString&, TConst* c) { delete c; });
    }
};

class TBPMan {
public:
    TBPMan() = default;
    TBPMan(const TBPMan&) = delete;
    TBPMan& operator=(const TBPMan&) = delete;

    TKeyWordList KeyWords;
    T_StrRefHashTable<TFunction> Functions;
    T_StrRefHashTable<TClsHandle> Classes;
    TConstList Constants;
};

// The program's one manager, made at first use.
TBPMan& BPMan();
