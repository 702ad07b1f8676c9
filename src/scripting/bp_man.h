#pragma once
// TBPMan: the procedure manager, the one holder of the language's global tables: keywords,
// built-in functions and script classes. The scanner resolves names against them once.

#include "scripting/cls_object.h"
#include "scripting/lexer.h"

class TBPMan {
public:
    TBPMan() = default;
    TBPMan(const TBPMan&) = delete;
    TBPMan& operator=(const TBPMan&) = delete;

    TKeyWordList KeyWords;
    T_StrRefHashTable<TFunction> Functions;
    T_StrRefHashTable<TClsHandle> Classes;
};

// The program's one manager, made at first use.
TBPMan& BPMan();
