/*
 * Probes for administrator rights by opening the service control manager with the lock right and
 * briefly taking the database lock.
 */
#include "core/Administrator.h"

#include "core/Handle.h"

bool IsAdministrator() noexcept
{
    UniqueServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_LOCK));
    if (!manager)
        return false;
    if (SC_LOCK lock = ::LockServiceDatabase(manager.Get())) {
        ::UnlockServiceDatabase(lock);
        return true;
    }
    return ::GetLastError() == ERROR_SERVICE_DATABASE_LOCKED;
}
