#pragma once
// The running totals of one print run of a printed form or Word template: one per label
// (printed forms) or per field number (Word templates), each summed in fixed point.

#include "common/tlist.h"
#include "platform/base/currency.h"

#include <QString>

struct TPrtItog {
    TPrtItog() = default;
    TPrtItog(QString name, int number) : Name(std::move(name)), Number(number) {}

    QString Name;
    int Number = 0;
    Currency Total;
};

class TPrtItogList : public TTList<TPrtItog> {
public:
    TPrtItogList() : TTList<TPrtItog>(true) {}
    // The first total of that name (exact, case-sensitive) or of that number; null when none.
    TPrtItog* FindByName(const QString& name) const;
    TPrtItog* FindByNumber(int number) const;
};
