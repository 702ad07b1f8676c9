#pragma once
// TClsObject: a script object, shared by counted reference between the values that name it.

#include <QString>

class TClsObject {
public:
    virtual ~TClsObject() = default;
    // The name of its script class, shown as the type of a value holding it.
    virtual QString ClassName() const { return {}; }
};
