#pragma once
// Importing the parts that another store file keeps below a path: the settings one user
// saved (filter schemes and the like) brought into this store in one step.

#include <QString>
#include <QStringList>

#include <functional>

class TCustomConfigBase;

// Every part below `path` of the store file `sourceName` is copied below the node
// `targetNode` of `target`, each replacing the part of its name there; `adjust` (when set)
// then sees each copied part. The whole import is one unit of the target: a source that is
// damaged (its message is shown and the import ends with EAbort) or that fails halfway
// leaves the target as it was. A source that does not open, or is of another kind than a
// non-empty `kind`, is refused by its own message and gives false. The source is only read.
bool ImportStoreParts(TCustomConfigBase& target, int targetNode, const QString& sourceName, const QString& kind,
                      const QString& path, QStringList& imported,
                      const std::function<void(const QString& name, int part)>& adjust = {});
