#pragma once
// Who may open the execute phase's pipe: this user, and SYSTEM and the
// administrators, as whom an elevated execute phase may run.

#include "core/Handle.h"

// A self-relative security descriptor, LocalFree'd by its owner; empty when
// this process's user cannot be read.
UniqueLocalMemory MakePipeSecurity();
