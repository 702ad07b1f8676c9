#pragma once
// The rows of attached files that belong to a record of an extended table: fields whose
// element name ends in "@IXFILE" keep their file in the companion table (the table's alias
// followed by "_G"), keyed by the field's value. The attached-files service installs its
// own; the default deletes the companion rows by SQL.

class TXTable;

class XTableFileRows {
public:
    virtual ~XTableFileRows() = default;
    // Some field description names "IXFILE" or "XFILE" after its first "@" (any case).
    virtual bool HasFileFields(const TXTable& table);
    // For every "IXFILE" field with a value, the companion row whose first described field
    // holds it is deleted.
    virtual void DeleteIndexedFileRows(TXTable& table);
};

XTableFileRows& GetXTableFileRows();
// Installs `rows` (not owned) and returns the one it replaces; nullptr restores the default.
XTableFileRows* SetXTableFileRows(XTableFileRows* rows);
