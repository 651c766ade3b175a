#pragma once
// The mutex that tells a second bootstrapper of the same package that one
// runs already. It stays open until the process ends or is closed on purpose.

#include <string>

void CreateSingleInstanceMutex(const std::wstring& name);
// Set when the mutex existed before this process asked for it.
bool AnotherInstanceRunning();
// Before a temporary copy of this executable starts, so that the copy can
// take the mutex itself.
void CloseSingleInstanceMutex();
