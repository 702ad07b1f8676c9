#pragma once
// The stored bytes of an open node of a configuration store.

#include <QByteArray>

class TConfigBase;

// The bytes of the open part or collection `handle`; empty unless the store is a DAT file.
QByteArray ConfigNodeImage(TConfigBase& store, int handle);
