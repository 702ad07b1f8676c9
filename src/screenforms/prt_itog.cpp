/*
 * Finds a print run's total by scanning from index 0, so among equal names or numbers the lowest
 * index answers.
 */
#include "screenforms/prt_itog.h"

TPrtItog* TPrtItogList::FindByName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name == name) return Items(i);
    return nullptr;
}

TPrtItog* TPrtItogList::FindByNumber(int number) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Number == number) return Items(i);
    return nullptr;
}
