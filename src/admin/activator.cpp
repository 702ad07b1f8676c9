/*
 * Ties an activator's lifetime to the menu administrator: Loaded registers it once, and the
 * destructor withdraws it from that same administrator.
 */
#include "admin/activator.h"

#include "admin/menu_admin.h"

TActivator::TActivator(QString name, QString description) : Name(std::move(name)), Description(std::move(description)) {}

TActivator::~TActivator()
{
    if (!FRegisteredIn) return;
    try {
        FRegisteredIn->UnregisterActivator(this);
    } catch (...) {
    }
}

void TActivator::Loaded()
{
    if (FRegisteredIn) return;
    FRegisteredIn = &GetMenuAdmin();
    FRegisteredIn->RegisterActivator(this);
}
