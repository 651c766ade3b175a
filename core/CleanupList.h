#pragma once
// Temporary files or folders that go when the list is destroyed.

#include <string>
#include <vector>

enum class CleanupMode { Folders = 0, Files = 1 };

// Files are deleted in the order they were added; folders are removed in the
// reverse order, so inner folders go before those that hold them, and a folder
// that still holds anything stays. Failures are ignored.
class CleanupList {
public:
    explicit CleanupList(CleanupMode mode) noexcept : mode(mode) {}
    ~CleanupList();
    CleanupList(const CleanupList&) = delete;
    CleanupList& operator=(const CleanupList&) = delete;

    std::vector<std::wstring> paths;
    const CleanupMode mode;
};
