#pragma once
// The deletion of a personnel card: every subordinate table is asked first whether rows with
// the card's number forbid it; then the rows of the tables to clean and the card's photograph
// go together with the card's own row, in its transaction.

class TXTable;

// Run before the card's row is deleted, the table standing on it. Raises the ban's message
// when a table forbids the deletion, or the silent abort after showing an error; otherwise
// leaves the table armed so that its deletion takes the dependent rows with it.
void DeletePersonnelCard(TXTable& card);
