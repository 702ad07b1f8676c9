#pragma once
// The query stores as the translator table's user functions of the SQL kind reach them.

// Installed with the query library.
void InstallTabTranQueries();
