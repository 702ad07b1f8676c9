#pragma once
// One stored form as the lists of stored forms and the designers pass it.

#include "screenforms/string_params.h"

#include <QString>

namespace TWizIO {

struct TFormPath {
    TFormPath() = default;
    TFormPath(const TFormPath& other) { *this = other; }
    TFormPath& operator=(const TFormPath& other)
    {
        if (this == &other) return *this;
        Alias = other.Alias;
        Caption = other.Caption;
        TableAlias = other.TableAlias;
        TfAlias = other.TfAlias;
        WordFile = other.WordFile;
        VersionFrom = other.VersionFrom;
        VersionTo = other.VersionTo;
        Description = other.Description;
        DatFile = other.DatFile;
        WordVersion = other.WordVersion;
        Params.Assign(other.Params);
        return *this;
    }

    QString Alias;
    QString Caption;
    QString TableAlias;
    QString TfAlias;
    QString WordFile;  // the Word template file
    QString VersionFrom;
    QString VersionTo;
    QString Description;
    QString DatFile;
    int WordVersion = -1;
    TStringParams Params;  // the template's parameters
};

}  // namespace TWizIO
