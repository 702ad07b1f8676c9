#pragma once
// The reference books behind the built-in analytic kinds: a code of a partner, an employee, a
// contract, a cost item, a department, a cost code or a document is checked against its book,
// named from it, and chosen in it.

// Makes these books the ones the analytics check and choose in.
void InstallAnalRefBooks();
