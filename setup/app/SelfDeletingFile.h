#pragma once
// The running temporary copy of the setup executable, deleted after this
// process has ended by a batch file that then deletes itself.

#include <string>

// The batch text that deletes the copy, trying again after a short wait while
// this process still holds it, and then the script itself. A "%" in either
// path is doubled so that the command interpreter reads it as itself.
std::wstring SelfDeleteScript(const std::wstring& copyPath, const std::wstring& scriptPath);

class SelfDeletingFile {
public:
    SelfDeletingFile() = default;
    SelfDeletingFile(const SelfDeletingFile&) = delete;
    SelfDeletingFile& operator=(const SelfDeletingFile&) = delete;
    // Writes and starts the script when a path is set.
    ~SelfDeletingFile();

    std::wstring path;
};
