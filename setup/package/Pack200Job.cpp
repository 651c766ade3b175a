/*
 * Finds packed JAR files under the given folders and runs unpack200 on them from a worker thread
 * beside a step dialog. Run starts the worker; the worker waits for the dialog, collects the
 * names, locates the tool and handles the files one by one until one fails or the user cancels. An
 * exception that escapes the work is kept in failure_, and Run throws it again on the caller's
 * thread. Whether a file was unpacked is judged by the JAR file the tool leaves.
 */
#include "setup/package/Pack200Job.h"

#include "core/FileExistence.h"
#include "core/Handle.h"
#include "core/PathText.h"
#include "core/ResourceModule.h"
#include "core/ErrorReports.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/package/DialogWorker.h"
#include "setup/package/ExtractionResults.h"
#include "setup/system/JavaRuntimes.h"
#include "setup/system/Processes.h"
#include "setup/system/TextFiles.h"
#include "setup/ui/Messages.h"

namespace {

// No console window, detached from ours.
constexpr DWORD kUnpackCreationFlags = CREATE_NO_WINDOW | DETACHED_PROCESS;

// The step dialog that the thread runs modally: its one enabled top-level
// dialog window, which may not be shown yet.
BOOL CALLBACK FindModalWindow(HWND window, LPARAM found) noexcept
{
    wchar_t name[8] = L"";
    ::GetClassNameW(window, name, 8);
    // Eight characters are enough: #32770 needs seven with its terminator, and a longer class
    // name, cut to seven characters, still differs from it. A dialog disabled by another modal
    // window is passed over.
    if (std::wstring_view(name) != L"#32770" || !::IsWindowEnabled(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND ModalWindowOf(DWORD thread)
{
    HWND found = nullptr;
    ::EnumThreadWindows(thread, FindModalWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool EndsWithExtension(std::wstring_view name, std::wstring_view extension)
{
    const std::size_t dot = name.rfind(L'.');
    return dot != std::wstring_view::npos && CompareNoCase(name.substr(dot), extension) == 0;
}

}  // namespace

bool IsPackedJarName(std::wstring_view name)
{
    if (!EndsWithExtension(name, L".pack"))
        return false;
    // Both extensions are required: a.jar.pack passes, but a.pack does not, as the a that remains
    // has no extension.
    return EndsWithExtension(name.substr(0, name.rfind(L'.')), L".jar");
}

void FindPackedJars(const std::wstring& folder, const std::wstring& pattern, std::vector<std::wstring>& found)
{
    std::wstring base = folder;
    AddBackslash(base);
    WIN32_FIND_DATAW data;
    if (UniqueFindHandle files(::FindFirstFileW((base + pattern).c_str(), &data)); files) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPackedJarName(data.cFileName))
                found.push_back(base + data.cFileName);
        } while (::FindNextFileW(files.Get(), &data));
    }
    // Subfolders get a search of their own with *, since a folder whose name does not match
    // pattern can still hold packed files.
    UniqueFindHandle folders(::FindFirstFileW((base + L'*').c_str(), &data));
    if (!folders)
        return;
    do {
        const std::wstring_view name = data.cFileName;
        // Reparse points are left out because a junction can lead back up the tree, and the
        // recursion would then go round in it.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            name != L"." && name != L"..")
            FindPackedJars(base + data.cFileName, pattern, found);
    } while (::FindNextFileW(folders.Get(), &data));
}

Pack200Job::Pack200Job(std::vector<std::wstring> folders) : folders_(std::move(folders)) {}

int Pack200Job::Run(StepProgress* steps)
{
    if (folders_.empty())
        return ExtractionResult::Done;
    steps_ = steps;
    // Stored before the worker starts, as ShowError uses it there to find the dialog that is to
    // own the message.
    dialogThread_ = ::GetCurrentThreadId();
    const int result = RunBesideDialog(steps, readyEvent_, Worker, this, [] {});
    failure_.RethrowIfFailed();
    return result;
}

DWORD WINAPI Pack200Job::Worker(void* job) noexcept
{
    auto& self = *static_cast<Pack200Job*>(job);
    const int result = self.failure_.Run(ExtractionResult::OutOfMemory, [&] { return self.Work(); });
    // Guarded on its own, so the dialog is told to close even after Work has failed, and an
    // exception from Close does not leave this noexcept function.
    if (self.steps_)
        self.failure_.Run([&] { self.steps_->Close(); });
    return static_cast<DWORD>(result);
}

int Pack200Job::Work()
{
    if (readyEvent_)
        ::WaitForSingleObject(readyEvent_, INFINITE);
    std::vector<std::wstring> packed;
    for (const std::wstring& folder : folders_)
        FindPackedJars(folder, L"*.*", packed);
    if (steps_)
        steps_->SetTotalCount(static_cast<int>(packed.size()));
    return UnpackAll(packed);
}

int Pack200Job::UnpackAll(const std::vector<std::wstring>& packed)
{
    // Without packed files the tool is not needed, so a missing Java runtime is not reported.
    if (packed.empty())
        return ExtractionResult::Done;
    if (!FindUnpack200()) {
        ShowError(LoadStringResource(GetResourceModule(), IDS_JAVA_REQUIRED));
        return ExtractionResult::LibraryFailed;
    }
    const std::wstring log = GetUniqueLogFileName();
    for (const std::wstring& pack : packed) {
        // Asked only between files; a tool that is already running is left to finish.
        if (steps_ && steps_->IsCancelled())
            return ExtractionResult::JarUnpackCancelled;
        // The files after the first failure are not tried.
        if (!UnpackPackFile(pack, log))
            return ExtractionResult::LibraryFailed;
    }
    return ExtractionResult::Done;
}

void Pack200Job::ShowError(const std::wstring& text) const
{
    ShowErrorTextOwnedBy(steps_ ? ModalWindowOf(dialogThread_) : nullptr, text);
}

bool Pack200Job::FindUnpack200()
{
    if (folders_.empty())
        return false;
    std::wstring home = folders_.front();
    AddBackslash(home);
    unpack200_ = FindJavaTool(L"unpack200.exe", L"1.5", home + L"jre");
    return !unpack200_.empty();
}

bool Pack200Job::UnpackPackFile(const std::wstring& pack, const std::wstring& log)
{
    const std::size_t dot = pack.rfind(L'.');
    // A path without a usable extension is skipped as a success, so UnpackAll goes on with the
    // next one.
    if (dot == std::wstring::npos || dot == 0)
        return true;
    const std::wstring jar = pack.substr(0, dot);
    const std::wstring arguments =
        L"--verbose --log-file=\"" + log + L"\" --remove-pack-file \"" + pack + L"\" \"" + jar + L"\"";
    if (steps_)
        steps_->SetFormattedText(pack.c_str());
    DWORD exitCode = 0;
    // A JAR left by an earlier run would pass for the tool's work.
    ::DeleteFileW(jar.c_str());
    // The tool's exit code says nothing the JAR file does not.
    RunProcessAndWait(unpack200_, arguments, &exitCode, kUnpackCreationFlags);
    bool unpacked = FileExists(jar);
    if (unpacked) {
        ::DeleteFileW(pack.c_str());
    } else {
        // The log has to be read before it is deleted below. The files share one log name, and
        // deleting it after each run keeps one file's output out of the next one's message.
        ShowError(FormatTextById(IDS_JAR_NOT_UNPACKED, {GetFileName(jar), ReadTextFile(log)}));
    }
    ::DeleteFileW(log.c_str());
    if (steps_)
        steps_->Increment();
    return unpacked;
}
