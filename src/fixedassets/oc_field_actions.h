#pragma once
// The field actions of the asset card and operation forms, exported by their exact names
// for the stored forms and MASOB.DAT that name them.

#include <QStringList>

// The exports that still stand in for their actions: each answers "Эта операция в данном
// модуле не предусмотрена!" until the movement and document rules register the real one in
// its place (and take its name off this list).
const QStringList& PendingOCFieldActions();
