#pragma once
// Whether a file carries a valid digital signature, as the system's trust
// provider judges it.

#include <string>

// False also when the trust provider cannot be loaded; revocation is not
// checked and nothing is shown.
bool HasValidSignature(const std::wstring& path);
