/*
 * Copies the raw bytes of an open node out of a file-backed configuration store; any other store
 * or node gives an empty array.
 */
#include "tables/config_node_image.h"

#include "config/config_base.h"
#include "config/config_base_file.h"

QByteArray ConfigNodeImage(TConfigBase& store, int handle)
{
    auto* file = dynamic_cast<TConfigBaseFile*>(store.Impl());
    if (!file) return {};
    const auto* node = static_cast<const CB_OBJECT*>(file->GetNodeBuffer(handle));
    if (!node || !node->IsOpen()) return {};
    return QByteArray(node->Data(), node->Length());
}
