#pragma once
// An identifier set added to an evaluator in use for a scope and taken out, not destroyed, at
// its end; a null set adds nothing.

#include "formula/evaluate.h"

class TAddedIds {
public:
    TAddedIds(TEvaluate& evaluator, TEvIds* ids) : evaluator_(evaluator), ids_(ids)
    {
        if (ids_) evaluator_.AddIds(ids_, true, false);
    }
    ~TAddedIds()
    {
        if (ids_) evaluator_.RemoveIds(ids_, false);
    }
    TAddedIds(const TAddedIds&) = delete;
    TAddedIds& operator=(const TAddedIds&) = delete;

private:
    TEvaluate& evaluator_;
    TEvIds* ids_;
};
