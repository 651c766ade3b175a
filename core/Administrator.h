#pragma once

// True when this user may lock the service database, which only
// administrators may; a database another program holds locked counts too.
bool IsAdministrator() noexcept;
