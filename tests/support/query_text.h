#pragma once
// The main database read as text, for what a test works out from the rows.

#include <QChar>
#include <QString>
#include <QStringList>

// The first column of the first row of a query on the main database, empty when no row.
QString Scalar(const QString& sql);
// The same as a number (0 when no row).
double Number(const QString& sql);
// Every row of a query on the main database, its columns' texts trimmed and joined by
// `separator`.
QStringList RowsText(const QString& sql, QChar separator = u'|');
