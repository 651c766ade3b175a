#pragma once

#include <string>

// A string-table text of the resource module, of any length; empty when the
// id is missing.
std::wstring LoadResString(unsigned id);
