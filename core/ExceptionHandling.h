#pragma once
// The program's own exception, and the translator that turns processor faults
// (access violations and the like) into it, with a crash report and a stack
// trace, on every thread that opts in.

#include <windows.h>

#include <string>
#include <string_view>

class Exception {
public:
    // The text is widened byte for byte; a failure to widen leaves a fixed text.
    explicit Exception(std::string_view text) noexcept;
    Exception(const Exception&) = default;
    virtual ~Exception() = default;

    // 0 a generic exception, 1 a Win32 API error.
    virtual int GetKind() const noexcept;
    // Shows the exception in an error box owned by the window.
    virtual void Report(HWND owner) const noexcept;

    std::wstring message;
    const wchar_t* sourceFile;
    int line;
    unsigned code;
};

// The crash description of a structured exception: head line, stack trace of
// the faulting context, and the access-violation prefixes.
std::string DescribeStructuredException(unsigned code, const EXCEPTION_POINTERS* pointers);
[[noreturn]] void TranslateStructuredException(unsigned code, const EXCEPTION_POINTERS* pointers);

// Opts the calling thread in: a fault in the program's own code on it arrives as
// an Exception thrown from the faulting instruction. The first call also sets up
// the process-wide parts: the vectored handler, a last-chance filter for faults
// that cannot be translated, and a terminate handler; those two report and end
// the process with the failure exit code.
void InstallCrashTranslator() noexcept;

// The exit code a run ends with after a failure it could not recover from: 1 in
// the bootstrapper, 1603 in an installation run.
int FailureExitCode() noexcept;
void SetFailureExitCode(int code) noexcept;
