#pragma once
// F7 on the columns of reference books: accounts collected into a list, the register form of
// a document type, nomenclature formulas, free code numbers, the field names of the address
// settings and the rows of a grid of the row's open screen form; and the free-number picker
// for a place of a screen form (the exported look-up action TSprcodSpraction).

#include <QChar>
#include <QString>

#include <functional>

class TField;
class TSprCargo;
class TTblField;
class TTblInfo;
class TTfSPR;
class TXTable;

// The reference books' OnCallLookup.
void SprCallLookup(TTfSPR& spr, TField& field);

// The later work the look-ups reach; a step not set does the least: the number picker and
// the address choice tell that they are not available yet, no position look-up takes a field,
// no field is chosen and no grid of a screen form offers its rows.
struct TSprLookupSteps {
    // The number picker "Подбор номера" over the table, its codes padded with `pad`: true with
    // the picked number's text when one was picked.
    std::function<bool(TXTable& table, TField* field, QChar pad, QString& picked)> PickNumber;
    // The step-by-step address choice for an address field of a book with an address object.
    std::function<void(TSprCargo& cargo, TField& field)> ChooseAddress;
    // The position look-up of the personnel work; true when it took the field.
    std::function<bool(TField& field)> PositionLookup;
    // The field-choice dialog over a description, the field named `current` selected: the
    // field chosen, or null.
    std::function<const TTblField*(const TTblInfo& info, const QString& current)> ChooseField;
    // The look-up among the rows of a grid of the row's open screen form linked to the field;
    // false when no such grid is on show.
    std::function<bool(TTfSPR& spr, TField& field)> GridLookup;
};
TSprLookupSteps& SprLookupSteps();

// Makes the reference books' handler set answer F7 here.
void InstallSprLookups();
