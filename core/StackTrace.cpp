/*
 * Writes a call stack as text by walking it with dbghelp from the registers of a 32-bit x86
 * context. The overload for exception pointers passes its context and the current thread to the
 * main one. That one takes the lock, loads the library, starts the symbol handler, adds a line for
 * each frame and shuts the handler down again. A frame without a symbol is named by address,
 * module and offset instead.
 */
#include "core/StackTrace.h"

#include "core/SystemLibrary.h"

#include <dbghelp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// dbghelp is loaded from the system folder on the first crash, not imported.
struct DebugHelp {
    // Must stay the first member: members are initialised in order of declaration, and the exports
    // below are looked up in it.
    UniqueModule module = LoadSystemLibrary(L"dbghelp.dll");
    decltype(&::SymSetOptions) setOptions = FindExport<decltype(setOptions)>(module.Get(), "SymSetOptions");
    decltype(&::SymInitialize) initialize = FindExport<decltype(initialize)>(module.Get(), "SymInitialize");
    decltype(&::SymCleanup) cleanup = FindExport<decltype(cleanup)>(module.Get(), "SymCleanup");
    decltype(&::StackWalk) stackWalk = FindExport<decltype(stackWalk)>(module.Get(), "StackWalk");
    decltype(&::SymFunctionTableAccess) functionTableAccess =
        FindExport<decltype(functionTableAccess)>(module.Get(), "SymFunctionTableAccess");
    decltype(&::SymGetModuleBase) getModuleBase = FindExport<decltype(getModuleBase)>(module.Get(), "SymGetModuleBase");
    decltype(&::SymGetSymFromAddr) getSymFromAddr = FindExport<decltype(getSymFromAddr)>(module.Get(), "SymGetSymFromAddr");
    decltype(&::SymGetLineFromAddr) getLineFromAddr = FindExport<decltype(getLineFromAddr)>(module.Get(), "SymGetLineFromAddr");

    bool Complete() const
    {
        return setOptions && initialize && cleanup && stackWalk && functionTableAccess && getModuleBase &&
               getSymFromAddr && getLineFromAddr;
    }
};

// The library is not thread-safe; two crash reports take turns.
std::mutex debugHelpLock;

constexpr DWORD kSymbolOptions = SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES;
constexpr std::size_t kSymbolBufferSize = 10000;
// The name limit and the 24 bytes of IMAGEHLP_SYMBOL in a 32-bit build add up to the buffer size
// of 10000, so change both together.
constexpr DWORD kMaxSymbolName = 9976;

void AppendFormatted(std::string& text, const char* format, auto... values)
{
    // A piece that does not fit is cut, never lost as a whole.
    char piece[1024];
    // The result is the length the whole text would need: for 1500, the 1023 characters that
    // fitted are appended.
    int length = std::snprintf(piece, sizeof piece, format, values...);
    if (length > 0)
        text.append(piece, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof piece - 1));
}

const char* BareFileName(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// Without symbols (the debug file is not beside the executable) the frame is
// named by its module and the offset into it, which the debug file resolves
// later.
void AppendModuleOffset(std::string& text, DWORD address, DWORD moduleBase)
{
    // For address 0x00401234 in a module based at 0x00400000 the line reads "[0x00401234]", then
    // the file name and "+0x1234".
    AppendFormatted(text, "[0x%.8lx]", static_cast<unsigned long>(address));
    if (moduleBase == 0)
        return;
    char path[MAX_PATH];
    // A module's handle is its base address, so the base can stand in for it.
    const DWORD length =
        ::GetModuleFileNameA(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(moduleBase)), path, MAX_PATH);
    if (length != 0 && length < MAX_PATH)
        AppendFormatted(text, " %s+0x%lx", BareFileName(path), static_cast<unsigned long>(address - moduleBase));
}

}  // namespace

void AppendStackTrace(const EXCEPTION_POINTERS* pointers, std::string& text)
{
    // The walk uses the calling thread, so this must run on the thread that raised the exception.
    AppendStackTrace(::GetCurrentThread(), *pointers->ContextRecord, text, 0);
}

void AppendStackTrace(HANDLE thread, const CONTEXT& context, std::string& text, unsigned maxFrames)
{
    // Written before any step that can fail, so the heading appears even when no frame follows.
    text += "*** Stack Trace ***\n";
    // Taken before the library is loaded, and so released only after it is unloaded.
    std::lock_guard<std::mutex> lock(debugHelpLock);
    DebugHelp help;
    if (!help.Complete())
        return;

    HANDLE process = ::GetCurrentProcess();
    help.setOptions(kSymbolOptions);
    if (!help.initialize(process, nullptr, TRUE))
        return;

    STACKFRAME frame{};
    frame.AddrPC.Offset = context.Eip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Ebp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Esp;
    frame.AddrStack.Mode = AddrModeFlat;

    auto buffer = std::make_unique<char[]>(kSymbolBufferSize);
    auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL*>(buffer.get());
    for (unsigned count = 0; maxFrames == 0 || count < maxFrames; ++count) {
        // Each call moves the frame one caller up; a frame pointer of 0 ends the stack.
        if (!help.stackWalk(IMAGE_FILE_MACHINE_I386, process, thread, &frame, nullptr, nullptr,
                            help.functionTableAccess, help.getModuleBase, nullptr) ||
            frame.AddrFrame.Offset == 0)
            break;
        DWORD address = frame.AddrPC.Offset;
        // The buffer serves all frames, so the previous name is wiped and the header filled in
        // again.
        std::memset(buffer.get(), 0, kSymbolBufferSize);
        symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
        symbol->MaxNameLength = kMaxSymbolName;
        DWORD displacement = 0;
        if (help.getSymFromAddr(process, address, &displacement, symbol))
            AppendFormatted(text, "[0x%.8lx] %s()", static_cast<unsigned long>(address), symbol->Name);
        else
            AppendModuleOffset(text, address, help.getModuleBase(process, address));

        IMAGEHLP_LINE line{};
        line.SizeOfStruct = sizeof line;
        DWORD lineDisplacement = 0;
        if (help.getLineFromAddr(process, address, &lineDisplacement, &line) && line.FileName)
            AppendFormatted(text, " -> %s:%ld", BareFileName(line.FileName), static_cast<long>(line.LineNumber));
        text += '\n';
    }
    // Pairs with the initialisation, so that a later trace can initialise this process again.
    help.cleanup(process);
}
