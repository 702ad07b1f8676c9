/*
 * Copies the parts that one store keeps below a path into a node of another. The part names of the
 * source are listed first; then a single RunAtomic unit of the target copies them one by one
 * through SavePartBySpare. Source handles sit in guards that end before the source itself is
 * closed, and the caller gets the list of copied names after the unit has ended without an
 * exception.
 */
#include "config/config_import.h"

#include "config/config_base.h"
#include "config/config_messages.h"

namespace {

// A node of the source closed however the import ends.
struct TSourceNode {
    TConfigBase& store;
    int handle;
    // The root is held as handle 0 and a failed open as a negative number, so neither is closed.
    // An exception from ClosePart is swallowed, as it must not leave a destructor.
    ~TSourceNode()
    {
        if (handle <= 0) return;
        try {
            store.ClosePart(handle);
        } catch (...) {
        }
    }
};

}  // namespace

bool ImportStoreParts(TCustomConfigBase& target, int targetNode, const QString& sourceName, const QString& kind,
                      const QString& path, QStringList& imported,
                      const std::function<void(const QString& name, int part)>& adjust)
{
    imported.clear();
    TConfigBase source;
    if (!source.Open(sourceName, false, kind)) return false;
    try {
        const bool atRoot = path.split(u'\\', Qt::SkipEmptyParts).isEmpty();
        TSourceNode node{source, atRoot ? 0 : source.OpenPath(0, path, false, false)};
        if (node.handle < 0) {
            source.Close();
            return true;  // the source keeps nothing there
        }
        QStringList names;
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = source.FindFirst(node.handle, name, rec); more; more = source.FindNext(node.handle, name, rec))
            if (rec.hasPart) names << name;
        // Filled inside the unit and handed over after it: if RunAtomic throws, `imported` stays
        // empty.
        QStringList done;
        target.RunAtomic([&] {
            for (const QString& n : names) {
                TSourceNode from{source, source.OpenPart(node.handle, n, false)};
                if (from.handle < 0) continue;
                SavePartBySpare(target, targetNode, n, [&](const QString& writeName) {
                    const int part = target.OpenPart(targetNode, writeName, true);
                    if (part < 0)
                        throw EConfigBase(ConfigText::Text(ConfigText::kCannotCreatePart) + writeName +
                                          ConfigText::Text(ConfigText::kNameClose));
                    try {
                        target.CopyParts(part, source, from.handle);
                        // `adjust` gets the name from the source, not `writeName`, while the part
                        // is still open.
                        if (adjust) adjust(n, part);
                    } catch (...) {
                        target.ClosePart(part);
                        throw;
                    }
                    target.ClosePart(part);
                });
                done << n;
            }
        });
        imported = done;
    } catch (...) {
        source.Close();
        throw;
    }
    source.Close();
    return true;
}
