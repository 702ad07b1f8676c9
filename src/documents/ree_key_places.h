#pragma once
// The places bound to the key fields of a document table shown restricted to one owner (a
// partner, an employee, a contract, the document whose screen form shows the table in a
// grid): refreshed from the owner when a new document's screen form opens, and locked
// against editing.

#include <QString>

#include <functional>

class TMasOb;
class TMesto;
class TXTable;

// The three families of places by which a document refers to another one.
enum class TLinkFamily : int { Contract = 0, Basis = 1, Linked = 2 };
inline constexpr int kLinkFamilyCount = 3;
enum class TLinkRow : int { Group = 0, Type, Number, Id, Date };
inline constexpr int kLinkRowCount = 5;

// One name of the table: group, type, number, id and date place of a family.
QString LinkPlaceNames(TLinkFamily family, TLinkRow row);
// Whether the place is of the family: its group is the family's, or it is built on the
// family's number place.
bool IsLinkFamilyPlace(const TMesto& place, TLinkFamily family);

// The window layer's part: the common-places array of the screen form whose place-bound
// grid shows the table; null when no such grid shows it.
struct TReeKeyPlaceSteps {
    std::function<TMasOb*(TXTable& table)> OwnerGridArray;
};
TReeKeyPlaceSteps& ReeKeyPlaceSteps();

// The array must be bound to a document table. Personnel (TAB_N) and partner (COD1) details
// are read again, and the owner document of a grid becomes the contract, basis or linked
// document of the new one.
void RefreshKeyFieldPlaces(TMasOb& array);
// Disables the controls of the places bound to key fields and of the number and type places
// of their reference group.
void LockKeyFieldPlaces(TMasOb& array);
