#pragma once
// Copies of what a stored part holds, within one configuration store: how a writer that
// rewrites a part carries over the items, collections and parts it does not know.

#include <QString>

#include <functional>

class TConfigBase;

// Every property of the collection `from` into `to`, with its stored type, except the
// numbers `skip` answers true for.
void CopyStoredProperties(TConfigBase& store, int from, int to, const std::function<bool(int number)>& skip = {});
// Every collection and part directly below `from` into `to`, each whole, except the entries
// `skipCollection` and `skipPart` answer true for.
void CopyStoredEntries(TConfigBase& store, int from, int to,
                       const std::function<bool(const QString& name)>& skipCollection,
                       const std::function<bool(const QString& name)>& skipPart);
