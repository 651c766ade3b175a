#pragma once
// The Attributes of a package's dialog, read by name from its `Dialog` row.

#include <string>

class MsiSession;

// The dialog holds the installation thread until it ends.
constexpr int kDialogModal = 0x2;

// 0 when the package has no such dialog.
int ReadDialogAttributes(MsiSession& session, const std::wstring& dialog);
