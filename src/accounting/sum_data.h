#pragma once
// The formula function sum_data ("СУМ_ДАННЫЕ"): the sum of a stored query of "QuerComm.dat"
// over the rows of a data set, which at the same time splits the typical-operation row being
// calculated into one split line per group of adjacent rows with the same key.

#include <QString>

class TAnalBases;

// The total of column 3 over the query's rows (each row rounded to kopecks and added as
// Currency); every group of adjacent rows with the same key in column 0 appends a split line
// to RowBasesList. Raises "Не найден запрос '<alias>'" for an alias the store lacks and
// "Запрос '<alias>' должен вернуть не менее четырех колонок" for a result of fewer columns.
double SumDataSet(const QString& alias, const QString& data);
// Removes the base's empty named values, the last first.
void DropEmptyNamedValues(TAnalBases& base);
// Registers sum_data for every evaluator of the program (once).
void RegisterSumData();
