#pragma once
// The condition editors of table forms, reached from the table layer: the editor of a
// condition group (filter or search mode) and the editor of the sixteen colour rules. The
// editors' subsystem registers them; until then both answer "cancelled", so that stored
// schemes still apply.

#include <QString>

#include <array>
#include <functional>
#include <memory>

class TCondGroup;
class TXTable;

// Modes of the group editor.
inline constexpr int kCondEditSearch = 0;
inline constexpr int kCondEditFilter = 1;

// True when the user applied the conditions; schemes are kept below `schemeNode` of `store`.
using TEditCondGroup = std::function<bool(TCondGroup& group, int mode, const QString& store,
                                          const QString& schemeNode, TXTable& table)>;
// True when the rules changed.
using TEditColorConds = std::function<bool(std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots,
                                           const QString& store, const QString& schemeNode, TXTable& table)>;

// Each returns the editor it replaces; an empty one restores "cancelled".
TEditCondGroup SetEditCondGroup(TEditCondGroup editor);
TEditColorConds SetEditColorConds(TEditColorConds editor);

// Whether an editor of condition groups is registered (the windows offer filter and search then).
bool HasEditCondGroup();
bool EditCondGroup(TCondGroup& group, int mode, const QString& store, const QString& schemeNode, TXTable& table);
bool EditColorConds(std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots, const QString& store,
                    const QString& schemeNode, TXTable& table);
