// The database configuration store takes its new identifiers from this service; it sits
// below the service, so the service hands itself over here.

#include "commondb/id_service.h"
#include "config/config_base_db.h"

namespace {

const bool kRegistered = [] {
    SetConfigNewIdHook([](const QString& table, const QString& alias, const QString& field) {
        return GetNewId(table, alias, field, 1, true);
    });
    return true;
}();

}  // namespace
