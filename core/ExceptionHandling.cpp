/*
 * Turns processor faults into C++ exceptions where it can and into a last error box where it
 * cannot. InstallCrashTranslator sets up the process once, then opts in the calling thread through
 * a TLS slot. On such a thread TranslateFault leaves a report in a second slot and redirects the
 * thread to ThrowTranslatedFault, which throws it as an Exception. Faults that nothing handles
 * reach ReportUntranslatedFault, and uncaught C++ exceptions reach ReportTermination; both end the
 * process with the failure exit code.
 */
#include "core/ExceptionHandling.h"

#include "core/ErrorReports.h"
#include "core/Handle.h"
#include "core/KernelExports.h"
#include "core/StackTrace.h"
#include "core/Text.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

// The linker places it at the start of the image it links.
extern "C" IMAGE_DOS_HEADER __ImageBase;

// The constructor is noexcept, so a failed conversion must be caught here: the message becomes a
// fixed text or, if even that fails, stays empty. Exceptions made this way all carry the same
// file, line and code.
Exception::Exception(std::string_view text) noexcept
    : sourceFile(L"..\\core\\ExceptionHandling"), line(133), code(0xE0010064)
{
    try {
        message = ToWide(text);
    } catch (...) {
        try {
            message = L"An exception was thrown while composing the exception message.";
        } catch (...) {
        }
    }
}

// ComposeExceptionReport uses the Win32 format for kind 1 and the general one for any other value,
// such as this 0.
int Exception::GetKind() const noexcept
{
    return 0;
}

void Exception::Report(HWND owner) const noexcept
{
    ReportException(*this, owner);
}

namespace {

struct NamedCode {
    unsigned code;
    const char* name;
};

constexpr NamedCode kNamedCodes[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

const char* CodeName(unsigned code)
{
    for (const NamedCode& named : kNamedCodes)
        if (named.code == code)
            return named.name;
    return nullptr;
}

// Code 0xC0000005 at 0x401000 gives "ACCESS_VIOLATION (0xc0000005) at address 0x00401000."; a code
// missing from the table gets the general wording.
std::string HeadLine(unsigned code, const EXCEPTION_RECORD& record)
{
    char head[1024];
    auto address = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(record.ExceptionAddress));
    if (const char* name = CodeName(code))
        std::snprintf(head, sizeof head, "%s (0x%.8x) at address 0x%.8llx.\n", name, code, address);
    else
        std::snprintf(head, sizeof head, "Unhandled Exception (0x%.8x) at address 0x%.8llx.\n", code, address);
    return head;
}

std::string AccessViolationPrefix(const EXCEPTION_RECORD& record)
{
    // For an access violation the first parameter is the kind of access and the second the
    // address. Only address 0 itself is marked as a null pointer: a read at offset 4 from null
    // gets just "[READ OPERATION] ".
    std::string prefix;
    if (record.NumberParameters >= 2 && record.ExceptionInformation[1] == 0)
        prefix = "{ NullPointerException } ";
    if (record.NumberParameters >= 1) {
        switch (record.ExceptionInformation[0]) {
        case 0: prefix += "[READ OPERATION] "; break;
        case 1: prefix += "[WRITE OPERATION] "; break;
        case 8: prefix += "[DEP VIOLATION] "; break;
        default: break;
        }
    }
    return prefix;
}

// Atomic, because one thread may set it while another is ending the process.
std::atomic<int> failureExitCode{1};
// Set once a report that ends the process is under way; a second fault while
// it is composed ends the process at once.
std::atomic<bool> reportingFatal{false};

DWORD translatorSlot = TLS_OUT_OF_INDEXES;  // non-null value: the thread opted in
DWORD pendingReportSlot = TLS_OUT_OF_INDEXES;  // the report the redirected thread throws
std::once_flag processSetup;
// The image this code is linked into; faults elsewhere are not ours to translate.
const char* ownImageStart = nullptr;
const char* ownImageEnd = nullptr;

// The end is exclusive: it is the first byte after the image.
bool InOwnImage(const void* address)
{
    auto* byte = static_cast<const char*>(address);
    return byte >= ownImageStart && byte < ownImageEnd;
}

[[noreturn]] void EndProcessAfterReport()
{
    ::ExitProcess(static_cast<UINT>(FailureExitCode()));
}

void ShowFatalReport(std::string_view report) noexcept
{
    Exception(report).Report(nullptr);
}

// A stack overflow leaves too little stack to compose a report on: a fresh
// thread composes and shows it while the faulting thread waits.
constexpr unsigned kOverflowFrames = 10;

struct OverflowReport {
    HANDLE faultingThread;
    const EXCEPTION_POINTERS* pointers;
};

DWORD WINAPI ShowOverflowReport(void* parameter) noexcept
{
    const auto* request = static_cast<const OverflowReport*>(parameter);
    try {
        std::string report = HeadLine(request->pointers->ExceptionRecord->ExceptionCode, *request->pointers->ExceptionRecord);
        // The trace starts from the context saved at the fault and walks the waiting thread's
        // stack, not this thread's.
        AppendStackTrace(request->faultingThread, *request->pointers->ContextRecord, report, kOverflowFrames);
        ShowFatalReport(report);
    } catch (...) {
        ShowFatalReport("STACK_OVERFLOW");
    }
    return 0;
}

[[noreturn]] void ReportStackOverflowAndExit(const EXCEPTION_POINTERS* pointers)
{
    // GetCurrentThread returns a pseudo-handle that would mean the reporter itself when used
    // there, so a real handle is made.
    OverflowReport request{nullptr, pointers};
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &request.faultingThread, 0,
                      FALSE, DUPLICATE_SAME_ACCESS);
    // The request lives on this stack, which the endless wait keeps valid while the reporter reads
    // it. If no thread can be created, the process ends without a box.
    HANDLE reporter = ::CreateThread(nullptr, 256 * 1024, ShowOverflowReport, &request, 0, nullptr);
    if (reporter)
        ::WaitForSingleObject(reporter, INFINITE);
    EndProcessAfterReport();
}

// The redirected thread continues here, as if the faulting instruction had
// called it, so the unwinder leaves the faulting frame like any other.
[[noreturn]] __attribute__((noinline)) void ThrowTranslatedFault()
{
    // Takes over the string that TranslateFault allocated. The slot must be cleared before the
    // throw, since a non-null value there stops later faults on this thread from being translated.
    std::unique_ptr<std::string> report(static_cast<std::string*>(::TlsGetValue(pendingReportSlot)));
    ::TlsSetValue(pendingReportSlot, nullptr);
    throw Exception(report ? std::string_view(*report) : std::string_view("Unhandled Exception"));
}

LONG CALLBACK TranslateFault(EXCEPTION_POINTERS* pointers) noexcept
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    // Passing a fault on leaves it to the other handlers and, if none takes it, to
    // ReportUntranslatedFault.
    if (::TlsGetValue(translatorSlot) == nullptr || !InOwnImage(record.ExceptionAddress) ||
        ::TlsGetValue(pendingReportSlot) != nullptr)
        return EXCEPTION_CONTINUE_SEARCH;
    if (record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        // The reporter thread has not opted in, so a fault of its own reaches
        // ReportUntranslatedFault, which sees this flag and ends the process.
        reportingFatal = true;
        ReportStackOverflowAndExit(pointers);
    }

    // If composing fails, the slot gets null and ThrowTranslatedFault throws its fixed text.
    std::string* report = nullptr;
    try {
        report = new std::string(DescribeStructuredException(record.ExceptionCode, pointers));
    } catch (...) {
    }
    ::TlsSetValue(pendingReportSlot, report);

    CONTEXT& context = *pointers->ContextRecord;
    // Imitates a call by pushing a return address. The unwinder looks up the return address minus
    // one, so for a fault at 0x401000 the pushed 0x401001 leads it back to 0x401000; without the +
    // 1 it would search the preceding instruction's range and could miss the right handler.
    context.Esp -= sizeof(DWORD);
    *reinterpret_cast<DWORD*>(context.Esp) = context.Eip + 1;
    context.Eip = reinterpret_cast<DWORD>(&ThrowTranslatedFault);
    // The system reloads the thread from the changed context, so the throw happens outside this
    // handler and unwinds no system frames.
    return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI ReportUntranslatedFault(EXCEPTION_POINTERS* pointers) noexcept
{
    // The exchange returns the earlier value: true means that a report was already under way.
    if (reportingFatal.exchange(true))
        EndProcessAfterReport();
    if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        ReportStackOverflowAndExit(pointers);
    try {
        ShowFatalReport(DescribeStructuredException(pointers->ExceptionRecord->ExceptionCode, pointers));
    } catch (...) {
        ShowFatalReport("Unhandled Exception");
    }
    EndProcessAfterReport();
}

[[noreturn]] void ReportTermination() noexcept
{
    if (!reportingFatal.exchange(true)) {
        // There is no current exception when terminate was called for another reason than an
        // uncaught one.
        if (std::exception_ptr failure = std::current_exception())
            ReportCaughtException(failure, nullptr);
        else
            ShowFatalReport("The program ended unexpectedly.");
    }
    EndProcessAfterReport();
}

void SetUpProcess()
{
    // The slots and image bounds must be set before the handler is registered, because it reads
    // them on its first fault.
    translatorSlot = ::TlsAlloc();
    pendingReportSlot = ::TlsAlloc();
    ownImageStart = reinterpret_cast<const char*>(&__ImageBase);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(ownImageStart + __ImageBase.e_lfanew);
    ownImageEnd = ownImageStart + nt->OptionalHeader.SizeOfImage;
    // Vectored handlers came with XP; without one every fault goes to the
    // last-chance report.
    using AddHandler = PVOID(WINAPI*)(ULONG, PVECTORED_EXCEPTION_HANDLER);
    if (const auto addHandler = FindKernelExport<AddHandler>("AddVectoredExceptionHandler"))
        addHandler(1, TranslateFault);
    ::SetUnhandledExceptionFilter(ReportUntranslatedFault);
    std::set_terminate(ReportTermination);
}

// Keeps room on the thread's stack for the overflow handler, where the system
// offers it.
void ReserveOverflowStack()
{
    using SetGuarantee = BOOL(WINAPI*)(PULONG);
    static const auto setGuarantee = FindKernelExport<SetGuarantee>("SetThreadStackGuarantee");
    if (setGuarantee) {
        // The call also writes the previous size back, so it needs a variable. The guarantee holds
        // for the calling thread only.
        ULONG bytes = 32 * 1024;
        setGuarantee(&bytes);
    }
}

}  // namespace

std::string DescribeStructuredException(unsigned code, const EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    std::string text = HeadLine(code, record);
    AppendStackTrace(pointers, text);
    // The prefix goes in last but stands before the head line.
    if (code == EXCEPTION_ACCESS_VIOLATION)
        text.insert(0, AccessViolationPrefix(record));
    return text;
}

void TranslateStructuredException(unsigned code, const EXCEPTION_POINTERS* pointers)
{
    throw Exception(DescribeStructuredException(code, pointers));
}

void InstallCrashTranslator() noexcept
{
    try {
        // If the setup throws, the once flag stays unset: this thread is not opted in, and a later
        // call tries again.
        std::call_once(processSetup, SetUpProcess);
    } catch (...) {
        return;
    }
    // Stack room and the TLS mark belong to one thread, so every thread that wants translation
    // must call this function itself.
    ReserveOverflowStack();
    ::TlsSetValue(translatorSlot, reinterpret_cast<void*>(1));
}

int FailureExitCode() noexcept
{
    return failureExitCode.load();
}

void SetFailureExitCode(int code) noexcept
{
    failureExitCode = code;
}
