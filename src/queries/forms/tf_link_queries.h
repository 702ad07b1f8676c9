#pragma once
// The query library as the table-form designer's reference-book links reach it: the
// reference-book queries, a query copy with the values a link keeps, its parameter dialog and
// its test run.

void InstallTfLinkQueries();
