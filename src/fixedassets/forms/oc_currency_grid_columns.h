#pragma once
// The currency columns of a grid whose columns exist already: titled with the conversion
// currency while currency accounting is on, removed otherwise.

class TXDBGrid;

void ApplyCurrencyGridColumns(TXDBGrid& grid);
