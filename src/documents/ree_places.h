#pragma once
// Look-ups of a document's named elements: a place of its common-places array, the open
// dataset field bound to a place, the table field a place maps to. A missing element gets the
// caller's choice of reaction: mode 0 or below silent (null), 1 a warning box (null), 2 and
// above an exception; the texts are the same for every caller.

#include <QString>

class TField;
class TMasOb;
class TMesto;
class TTblInfo;
class TXTable;

// The message that the place is missing from a document's array (text 5011 with the place's
// title: one of the four fixed ones, else its caption among the standard places of the table
// type, else "Нет названия").
QString NoPlaceMessage(const QString& placeName, const QString& tableType);
// The place, or null (mode 1 warns, mode 2 raises, with the table's caption in front).
TMesto* FindMestoChecked(TMasOb& array, const QString& placeName, int mode);
// The open dataset field whose description names the element exactly (letter case
// included); null when there is none or the table is closed (mode 1 warns, mode 2 raises).
TField* FindFieldByPlace(TXTable& table, const QString& elementName, int mode);
// RaiseNoFieldAlias, that a table has no field of an alias, is the common services' own
// (common/extended_tables.h).
// The field name the place maps to (letter case ignored); raises text 10045, with the
// table's line when the description has an alias.
QString PlaceFieldName(const TTblInfo& info, const QString& placeName);
