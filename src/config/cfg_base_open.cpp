/*
 * Opens a store on construction and closes it once, comparing counts of uncaught exceptions to
 * tell whether a closing error may leave the destructor.
 */
#include "config/cfg_base_open.h"

#include "config/config_base.h"

#include <exception>

TCfgBaseOpen::TCfgBaseOpen(TConfigBase& store, const QString& name, bool askToCreate, const QString& kind)
    : store_(store), uncaught_(std::uncaught_exceptions())
{
    opened_ = store_.Open(name, askToCreate, kind);
}

TCfgBaseOpen::~TCfgBaseOpen() noexcept(false)
{
    if (!opened_) return;
    if (std::uncaught_exceptions() > uncaught_) {
        try {
            Close();
        } catch (...) {
        }
        return;
    }
    Close();
}

void TCfgBaseOpen::Close()
{
    if (!opened_) return;
    // Cleared first, so a close that raises is not repeated by the destructor.
    opened_ = false;
    store_.Close();
}
