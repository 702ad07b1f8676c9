#pragma once
// How the table-form windows make a form view-only: the fixed-asset module registers the
// operation at start-up; until then the request does nothing.

#include <QtGlobal>

class TTfCom;

using TSetViewOnlyTf = void (*)(TTfCom& com, quint16 flags);

// The registered operation, or null.
TSetViewOnlyTf ViewOnlyTfHandler();
// Installs `handler` and returns the one it replaces.
TSetViewOnlyTf SetViewOnlyTfHandler(TSetViewOnlyTf handler);
// Runs the registered operation, when there is one.
void CallSetViewOnlyTf(TTfCom& com, quint16 flags);
