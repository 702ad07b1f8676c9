#pragma once
// Server kinds as the program numbers them: code that writes SQL branches on them.

enum TServerKind {
    skLocal = 0,  // Paradox; SQLite here
    skMSSQL = 3,
    skInterBase = 4,  // Firebird here
    skSybase = 5,
    skOtherSQL = 6,
    skOracle = 7,
};
