#pragma once
// The choice among the rows of one configuration value, shared by the value database's reads
// and writes and the write batch.

#include <vector>

struct TCfgValueRow;

// The row of `rows` current on the day `today` (a whole day number) by the one rule of
// CfgRowPrecedes; null for none.
const TCfgValueRow* CfgRowCurrentOn(const std::vector<TCfgValueRow>& rows, double today);
// The first by that rule of the rows a held read marked current; null for none.
const TCfgValueRow* CfgRowMarkedCurrent(const std::vector<TCfgValueRow>& rows);
