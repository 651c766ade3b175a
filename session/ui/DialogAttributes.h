#pragma once
// A package's dialog by name: whether it has a `Dialog` row, and its Attributes.

#include <string>

class MsiSession;

// The dialog holds the installation thread until it ends.
constexpr int kDialogModal = 0x2;

// 0 when the package has no such dialog.
int ReadDialogAttributes(MsiSession& session, const std::wstring& dialog);

bool DialogExists(MsiSession& session, const std::wstring& dialog);
