#pragma once
// Row writes of the translator table that its table form's commands make: a row taken over
// from another TABTRAN and a new row made from the current one. Every write here refreshes
// the evaluators' translator set, so that a formula sees the function at once.

class TDataSet;
class TXTable;

// Carries the function's columns from the current row of other (read by field name) into
// the current row of table (written by field alias); ID is not carried. The caller has put
// table into insert, append or edit state and posts afterwards.
void CopyTabTranRow(TXTable& table, TDataSet& other);

// Appends a copy of the current row of table: every stored column of its description but the
// auto-increment one and ID. Posts and refreshes the translator set.
void NewTabTranFromCurrent(TXTable& table);
