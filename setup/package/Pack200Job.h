#pragma once
// Packed JAR files ("NAME.jar.pack") in the folders that compressed archives
// were unpacked into are turned back into their JAR files by a Java runtime's
// unpack200.exe, on a worker thread while the step dialog runs modally on the
// caller's thread.

#include "core/CallbackGuard.h"
#include "setup/ui/ProgressInterfaces.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// A name ending, case ignored, in ".jar" and then ".pack".
bool IsPackedJarName(std::wstring_view name);
// Adds the packed JAR files of the folder and, recursively, of its
// subfolders with their full paths; links to folders elsewhere are not
// entered.
void FindPackedJars(const std::wstring& folder, const std::wstring& pattern, std::vector<std::wstring>& found);

class Pack200Job {
public:
    explicit Pack200Job(std::vector<std::wstring> folders);

    // Done; LibraryFailed when no runtime was found or a file could not be
    // unpacked (the user is told); JarUnpackCancelled when the user cancelled.
    // A failure that escaped the worker is thrown again here.
    int Run(StepProgress* steps);

    // The runtime unpacked into the first folder's "jre", or else the newest
    // installed one that has the tool.
    bool FindUnpack200();
    // False when the JAR was not made; the tool's log is then shown.
    bool UnpackPackFile(const std::wstring& pack, const std::wstring& log);

private:
    static DWORD WINAPI Worker(void* job) noexcept;
    int Work();
    int UnpackAll(const std::vector<std::wstring>& packed);
    // Owned by the step dialog when there is one.
    void ShowError(const std::wstring& text) const;

    std::vector<std::wstring> folders_;
    std::wstring unpack200_;
    StepProgress* steps_ = nullptr;
    // Runs the step dialog.
    DWORD dialogThread_ = 0;
    HANDLE readyEvent_ = nullptr;
    CallbackFailure failure_;
};
