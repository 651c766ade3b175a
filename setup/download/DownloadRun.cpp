// The download worker: WinINet driven asynchronously, the data streamed into
// a ".part" file that becomes the target when it is complete.
#include "core/FolderTree.h"
#include "core/Handle.h"
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/Text.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadEventName.h"
#include "setup/download/DownloadJobState.h"
#include "setup/download/DownloadedFile.h"
#include "setup/download/DownloadResults.h"
#include "setup/download/HttpStatusOutcome.h"
#include "setup/download/WinInetLibrary.h"
#include "setup/system/InternetExplorerVersion.h"
#include "setup/ui/Messages.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kAgent[] = L"Quolmer";
constexpr DWORD kPollMs = 10;
constexpr DWORD kCloseWaitMs = 1000;
constexpr int kRetryWaitSteps = 100;
constexpr DWORD kResponseBufferSize = 1000;
constexpr DWORD kRestartAccepted = 350;
constexpr DWORD kFirstStatus = 100;
// The answer named another address to ask.
constexpr DWORD kRedirected = 0xE0000101;
// The download follows redirects itself: WinINet follows a redirect loop for
// ever, even after its handle has been closed.
constexpr DWORD kHttpFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                             INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS |
                             INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr DWORD kHttpsFlags = kHttpFlags | INTERNET_FLAG_SECURE;
// As many as IsCertificateError knows.
constexpr int kCertificateFaults = 4;
constexpr DWORD kCertificateDialogFlags =
    FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS | FLAGS_ERROR_UI_FLAGS_GENERATE_DATA;

// The server's last response, or empty; it must not throw, since the status
// callback reads it on WinINet's thread.
std::wstring LastResponseText() noexcept
{
    try {
        const WinInetLibrary& wininet = GetWinInet();
        std::wstring text(kResponseBufferSize, L'\0');
        DWORD error = 0;
        DWORD length = kResponseBufferSize;
        if (!wininet.InternetGetLastResponseInfoW(&error, text.data(), &length)) {
            if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
                return {};
            text.assign(length + 1, L'\0');
            length = static_cast<DWORD>(text.size());
            if (!wininet.InternetGetLastResponseInfoW(&error, text.data(), &length))
                return {};
        }
        text.resize(std::min<std::size_t>(length, text.size()));
        return text;
    } catch (...) {
        return {};
    }
}

void TakeCompletion(DownloadJobState& job, const INTERNET_ASYNC_RESULT& outcome)
{
    job.asyncError = outcome.dwError;
    job.asyncResult = outcome.dwResult;
    const auto made = reinterpret_cast<HINTERNET>(outcome.dwResult);
    switch (job.operation) {
    case kOperationConnect:
        job.connection = made;
        job.response = LastResponseText();
        break;
    case kOperationOpenUrl:
    case kOperationOpenFtpFile:
    case kOperationOpenRequest:
        job.handle = made;
        job.response = LastResponseText();
        break;
    case kOperationFtpFindFirstFile:
    case kOperationFtpCommand:
        job.response = LastResponseText();
        break;
    default:
        break;
    }
    job.completed = true;
    ::SetEvent(job.completeEvent);
}

void CALLBACK DownloadStatusCallback(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) noexcept
{
    auto* tag = reinterpret_cast<HandleTag*>(context);
    if (!tag)
        return;
    if (status == INTERNET_STATUS_HANDLE_CLOSING)
        tag->closed = true;
    // The handle outlived its job.
    DownloadJobState* owner = tag->job;
    if (!owner)
        return;
    DownloadJobState& job = *owner;
    try {
        if (status == INTERNET_STATUS_HANDLE_CLOSING) {
            if (const HANDLE closing = job.closingEvent)
                ::SetEvent(closing);
            return;
        }
        if (status != INTERNET_STATUS_REQUEST_COMPLETE || !information)
            return;
        const std::lock_guard lock(job.callLock);
        // A call the worker gave up on; the one it waits for now is another.
        if (tag->generation == job.generation)
            TakeCompletion(job, *static_cast<const INTERNET_ASYNC_RESULT*>(information));
    } catch (...) {
        // Only the lock can fail; the worker then times the call out.
    }
}

struct InternetHandleTraits {
    using Value = HINTERNET;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { GetWinInet().InternetCloseHandle(v); }
};
using UniqueInternetHandle = UniqueHandle<InternetHandleTraits>;

struct UrlParts {
    INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring user;
    std::wstring password;
    std::wstring path;
    std::wstring extra;
};

// 0 and the parts, or the error of the split.
DWORD SplitUrl(const std::wstring& url, UrlParts& parts)
{
    URL_COMPONENTSW components{};
    components.dwStructSize = sizeof(components);
    // Non-zero lengths without buffers ask for pointers into the URL.
    components.dwHostNameLength = 1;
    components.dwUserNameLength = 1;
    components.dwPasswordLength = 1;
    components.dwUrlPathLength = 1;
    components.dwExtraInfoLength = 1;
    if (!GetWinInet().InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &components))
        return ::GetLastError();
    auto part = [](const wchar_t* text, DWORD length) { return text ? std::wstring(text, length) : std::wstring(); };
    parts.scheme = components.nScheme;
    parts.host = part(components.lpszHostName, components.dwHostNameLength);
    parts.port = components.nPort;
    parts.user = part(components.lpszUserName, components.dwUserNameLength);
    parts.password = part(components.lpszPassword, components.dwPasswordLength);
    parts.path = part(components.lpszUrlPath, components.dwUrlPathLength);
    parts.extra = part(components.lpszExtraInfo, components.dwExtraInfoLength);
    return 0;
}

bool IsRedirect(DWORD status)
{
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT || status == HTTP_STATUS_REDIRECT_METHOD ||
           status == HTTP_STATUS_REDIRECT_KEEP_VERB || status == HTTP_STATUS_PERMANENT_REDIRECT;
}

// Empty texts are passed as none.
const wchar_t* OrNone(const std::wstring& text)
{
    return text.empty() ? nullptr : text.c_str();
}

DWORD InternetExplorerMajor()
{
    DWORD major = 0;
    return GetIEVersion(major) ? major : 0;
}

// Wine's WinINet passes a reset or aborted connection on as the socket's
// own error.
bool IsTransientReadError(DWORD error)
{
    return error == ERROR_INTERNET_TIMEOUT || error == ERROR_INTERNET_CONNECTION_ABORTED ||
           error == ERROR_INTERNET_CONNECTION_RESET || error == ERROR_INTERNET_DISCONNECTED ||
           error == WSAECONNRESET || error == WSAECONNABORTED;
}

// A connection that could not be made, or was not answered in time, is tried
// again after a wait.
bool IsRetriedConnectError(DWORD error)
{
    return error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_NAME_NOT_RESOLVED ||
           IsTransientReadError(error);
}

bool IsCertificateError(DWORD error)
{
    return error == ERROR_INTERNET_SEC_CERT_DATE_INVALID || error == ERROR_INTERNET_SEC_CERT_CN_INVALID ||
           error == ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED || error == ERROR_INTERNET_INVALID_CA;
}

// The target as given when it is absolute (a drive path or a UNC path), else
// in the folder.
std::wstring TargetPath(const std::wstring& folder, const std::wstring& target)
{
    if (target.empty())
        return {};
    if (target.find(L':', 1) != std::wstring::npos || target.starts_with(L"\\\\"))
        return target;
    std::wstring path = folder;
    AddBackslash(path);
    return path + target;
}

// Beside the partial file: what the server called the file when the partial
// file was begun, so that a later download continues only the same file.
std::wstring ValidatorPath(const std::wstring& partPath)
{
    return partPath + L".validator";
}

std::string ReadValidator(const std::wstring& partPath)
{
    UniqueFileHandle file(::CreateFileW(ValidatorPath(partPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    char text[512];
    DWORD read = 0;
    if (!::ReadFile(file.Get(), text, sizeof(text), &read, nullptr) || read == sizeof(text))
        return {};
    return std::string(text, read);
}

void WriteValidator(const std::wstring& partPath, const std::string& validator)
{
    const std::wstring path = ValidatorPath(partPath);
    if (validator.empty()) {
        ::DeleteFileW(path.c_str());
        return;
    }
    UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file)
        ::WriteFile(file.Get(), validator.data(), static_cast<DWORD>(validator.size()), &written, nullptr);
}

// The decimal number of a header; 0 when there is none.
std::uint64_t ParseLength(const std::wstring& text)
{
    const std::string digits(text.begin(), text.end());
    std::uint64_t length = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), length);
    return length;
}

// What a call gives once it has completed: a handle or true, or 0 and the
// error.
struct CallOutcome {
    DWORD_PTR result = 0;
    DWORD error = 0;
};

void ReportRetry(const DownloadJobState& job, int retry)
{
    const int seconds = static_cast<int>(job.limits.retryIntervalMs / 1000);
    if (job.sink)
        job.sink->Retrying(retry, job.retries, seconds);
    if (!job.reportRetries)
        return;
    const std::wstring text = FormatTextById(IDS_DOWNLOAD_RETRY, {job.url, seconds, retry, job.retries});
    ::OutputDebugStringW(text.c_str());
}

class DownloadRun {
public:
    explicit DownloadRun(DownloadJobState& job) : job_(job), wininet_(GetWinInet()) {}
    ~DownloadRun() { CloseAll(); }
    DownloadRun(const DownloadRun&) = delete;
    DownloadRun& operator=(const DownloadRun&) = delete;

    DWORD Run();

private:
    DWORD Fail(DWORD code)
    {
        if (job_.sink && code != kDownloadCancelled)
            job_.sink->Error(nullptr, code);
        return code;
    }
    DWORD CreateEvents();
    DWORD Transfer();
    DWORD OpenPartial();
    // Keeps the partial file among the job's leftovers, or takes it off.
    void KeepAsLeftover(std::vector<std::wstring> createdFolders);
    bool IsLeftoverOfJob() const;
    void DropLeftover(bool remove);
    // A new tag for the next handle; every call on that handle names it.
    DWORD_PTR NewContext();
    bool IsHttp() const { return parts_.scheme == INTERNET_SCHEME_HTTP || parts_.scheme == INTERNET_SCHEME_HTTPS; }

    // Resets what the callback reports, runs the call and, when it is
    // pending, waits for its completion.
    template <class Call>
    CallOutcome Invoke(DownloadOperation operation, Call call);
    // What is reported on the handles made so far belongs to no later call;
    // a read's block stays with its handle.
    void Abandon(bool writesBlock);
    // A call that makes a handle, kept in the place given at once.
    template <class Call>
    CallOutcome Open(DownloadOperation operation, std::atomic<HINTERNET>& into, Call call);
    DWORD Connect(DWORD service, DWORD flags);
    DWORD WaitForCompletion(bool pausable);
    void WaitWhilePaused(bool forCall);
    DWORD WaitBeforeRetry();

    DWORD ConnectWithRetries();
    // Asks once more from the start when the server refuses the range.
    DWORD ConnectByScheme();
    DWORD ConnectOnce();
    // The location of the last answer becomes the address to ask.
    DWORD FollowRedirect();
    DWORD ConnectHttp();
    DWORD ConnectHttps();
    DWORD SendRequest(const std::wstring& headers);
    DWORD ConnectFtp();
    DWORD JudgeStatus();
    std::wstring QueryText(DWORD info) const;
    // Whether the answer is one the download can read.
    bool IsReadableAnswer(DWORD status) const;
    // The strong ETag, else the Last-Modified date; empty when neither.
    std::string AnswerValidator() const;
    DWORD Reconnect();
    // Reconnects unless the last reconnects brought too little; else the error.
    DWORD ReconnectForMore(DWORD error);
    std::wstring RequestHeaders() const;

    DWORD QueryAvailable(DWORD& available);
    DWORD Read(DWORD wanted, DWORD& read);
    std::uint64_t PartialSize() const;
    // Whether the bytes more leave the margin free on the disk.
    bool RoomOnDisk(DWORD bytes) const;
    bool TooLong(std::uint64_t size) const;
    // The bytes of the stall window; true when the window has passed with
    // too few.
    bool Stalled(DWORD bytes);
    void StartStallWindow();

    void CloseCurrent(std::atomic<HINTERNET>& which);
    void CloseAll();

    DownloadJobState& job_;
    const WinInetLibrary& wininet_;
    UniqueKernelHandle completeEvent_;
    UniqueKernelHandle closingEvent_;
    UrlParts parts_;
    UniqueInternetHandle session_;
    std::wstring targetPath_;
    std::wstring partPath_;
    UniqueFileHandle file_;
    std::uint64_t offset_ = 0;
    std::uint64_t announced_ = 0;
    // The partial file's size while it is open.
    std::uint64_t fileSize_ = 0;
    // What continues the partial file only while it is the same file.
    std::string validator_;
    // The address asked, after the redirects so far, and its parts.
    std::wstring url_;
    UrlParts firstParts_;
    // Where the last answer redirected to.
    std::wstring location_;
    // The body of the answer comes in chunks.
    bool chunked_ = false;
    // The tag of the last handle made, and of the current handle.
    HandleTag* madeTag_ = nullptr;
    HandleTag* handleTag_ = nullptr;
    // Reconnects in a row after which too little data came.
    int fruitlessReconnects_ = 0;
    std::uint64_t bytesSinceConnect_ = 0;
    DWORD windowStart_ = 0;
    std::uint64_t windowBytes_ = 0;
    std::unique_ptr<ReadBlock> block_ = std::make_unique<ReadBlock>();
};

DWORD DownloadRun::CreateEvents()
{
    const std::wstring executable = GetModuleFilePath();
    completeEvent_.Reset(::CreateEventW(nullptr, TRUE, FALSE, DownloadEventName(executable, L"_ev1").c_str()));
    closingEvent_.Reset(::CreateEventW(nullptr, TRUE, FALSE, DownloadEventName(executable, L"_ev2").c_str()));
    if (!completeEvent_ || !closingEvent_)
        return ::GetLastError();
    // An event left signalled by an earlier worker of this executable.
    ::ResetEvent(completeEvent_.Get());
    ::ResetEvent(closingEvent_.Get());
    job_.completeEvent = completeEvent_.Get();
    job_.closingEvent = closingEvent_.Get();
    return 0;
}

DWORD_PTR DownloadRun::NewContext()
{
    madeTag_ = job_.tags.emplace_back(std::make_unique<HandleTag>(&job_, job_.generation.load())).get();
    return reinterpret_cast<DWORD_PTR>(madeTag_);
}

DWORD DownloadRun::Run()
{
    if (!wininet_.loaded)
        return Fail(ERROR_MOD_NOT_FOUND);
    if (const DWORD error = CreateEvents())
        return Fail(error);
    if (const DWORD error = SplitUrl(job_.url, firstParts_))
        return Fail(error);
    parts_ = firstParts_;
    if (parts_.scheme != INTERNET_SCHEME_HTTP && parts_.scheme != INTERNET_SCHEME_HTTPS &&
        parts_.scheme != INTERNET_SCHEME_FTP)
        return Fail(ERROR_FILE_NOT_FOUND);

    session_.Reset(wininet_.InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
    if (!session_)
        return Fail(::GetLastError());
    wininet_.InternetSetStatusCallbackW(session_.Get(), DownloadStatusCallback);

    targetPath_ = TargetPath(job_.folder, job_.target);
    if (targetPath_.empty())
        return Fail(kDownloadNoTarget);
    partPath_ = targetPath_ + L".part";
    // A partial file is continued when this job began it moments ago, or
    // when its server said what file it is, so that it can confirm it.
    if (job_.resume) {
        validator_ = ReadValidator(partPath_);
        if (IsLeftoverOfJob() || !validator_.empty())
            offset_ = FileSize64(partPath_);
    }

    const DWORD connected = ConnectWithRetries();
    if (job_.IsCancelled())
        return kDownloadCancelled;
    if (connected != 0)
        return connected == kDownloadNotModified ? connected : Fail(connected);

    if (job_.sink)
        job_.sink->Start(announced_, targetPath_.c_str());
    // Reported as a cancel: the file is not there.
    if (job_.IsCancelled())
        return kDownloadCancelled;
    const DWORD result = Transfer();
    // A cancelled download is kept for the next attempt while the job lives.
    if (result != 0 && result != kDownloadCancelled)
        DropLeftover(true);
    return result;
}

void DownloadRun::KeepAsLeftover(std::vector<std::wstring> createdFolders)
{
    for (DownloadJobState::Leftover& leftover : job_.leftovers) {
        if (leftover.partPath == partPath_) {
            leftover.createdFolders.insert(leftover.createdFolders.end(), createdFolders.begin(),
                                           createdFolders.end());
            return;
        }
    }
    job_.leftovers.push_back({partPath_, std::move(createdFolders)});
}

bool DownloadRun::IsLeftoverOfJob() const
{
    return std::any_of(job_.leftovers.begin(), job_.leftovers.end(),
                       [&](const DownloadJobState::Leftover& l) { return l.partPath == partPath_; });
}

void DownloadRun::DropLeftover(bool remove)
{
    file_.Reset();
    std::vector<DownloadJobState::Leftover>& leftovers = job_.leftovers;
    const auto found = std::find_if(leftovers.begin(), leftovers.end(),
                                    [&](const DownloadJobState::Leftover& l) { return l.partPath == partPath_; });
    if (found == leftovers.end())
        return;
    if (remove)
        RemoveLeftover(*found);
    leftovers.erase(found);
}

DWORD DownloadRun::OpenPartial()
{
    std::vector<std::wstring> created;
    if (const DWORD error = CreateDirectoryTree(partPath_, false, &created))
        return error;
    file_.Reset(::CreateFileW(partPath_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              offset_ != 0 ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) {
        const DWORD error = ::GetLastError();
        for (auto folder = created.rbegin(); folder != created.rend(); ++folder)
            ::RemoveDirectoryW(folder->c_str());
        return error;
    }
    KeepAsLeftover(std::move(created));
    WriteValidator(partPath_, validator_);
    return 0;
}

DWORD DownloadRun::Transfer()
{
    if (const DWORD error = OpenPartial())
        return job_.IsCancelled() ? kDownloadCancelled : Fail(error);
    if (offset_ != 0)
        ::SetFilePointer(file_.Get(), 0, nullptr, FILE_END);
    fileSize_ = offset_;
    if (job_.sink)
        job_.sink->ItemProgress(offset_);

    StartStallWindow();
    for (;;) {
        DWORD available = 0;
        DWORD error = QueryAvailable(available);
        DWORD read = 0;
        if (error == 0 && available > 0)
            error = Read(std::min<DWORD>(available, kReadBlockSize), read);
        if (error == 0 && read > 0 && Stalled(read))
            error = ERROR_INTERNET_TIMEOUT;
        if (error != 0) {
            if (error == kDownloadCancelled || !IsHttp() || !IsTransientReadError(error))
                return Fail(error);
            if (const DWORD failed = ReconnectForMore(error))
                return Fail(failed);
            continue;
        }
        if (read == 0) {
            // WinINet ends a chunked body at a chunk size it cannot read as
            // if it were the last chunk; only a body without any data shows.
            if (chunked_ && fileSize_ == 0)
                return Fail(kDownloadUnreadableAnswer);
            if (announced_ == 0 || fileSize_ >= announced_)
                break;
            if (!IsHttp())
                return Fail(kDownloadEndedShort);
            if (const DWORD failed = ReconnectForMore(ERROR_INTERNET_TIMEOUT))
                return Fail(failed);
            continue;
        }
        if (TooLong(fileSize_ + read))
            return Fail(kDownloadTooLong);
        if (!RoomOnDisk(read))
            return Fail(ERROR_DISK_FULL);
        DWORD written = 0;
        if (!::WriteFile(file_.Get(), block_->data, read, &written, nullptr) || written != read)
            return Fail(::GetLastError());
        fileSize_ += written;
        bytesSinceConnect_ += written;
        if (bytesSinceConnect_ >= job_.limits.stallBytes)
            fruitlessReconnects_ = 0;
        if (job_.sink)
            job_.sink->ItemProgress(written);
        WaitWhilePaused(false);
        // Reported as a cancel, never as a finished download.
        if (job_.IsCancelled())
            return kDownloadCancelled;
    }

    file_.Reset();
    ::DeleteFileW(targetPath_.c_str());
    // A failed rename leaves no target: the callers' checks find it missing.
    ::MoveFileW(partPath_.c_str(), targetPath_.c_str());
    ::DeleteFileW(ValidatorPath(partPath_).c_str());
    DropLeftover(false);
    if (job_.sink)
        job_.sink->Finish(1);
    ::SetEvent(completeEvent_.Get());
    return 0;
}

bool DownloadRun::TooLong(std::uint64_t size) const
{
    return (announced_ > 0 && size > announced_) || (job_.expectedSize > 0 && size > job_.expectedSize);
}

bool DownloadRun::RoomOnDisk(DWORD bytes) const
{
    ULARGE_INTEGER free{};
    const std::wstring folder = GetDirectory(partPath_);
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr))
        return true;
    return free.QuadPart >= job_.limits.diskMargin + bytes;
}

void DownloadRun::StartStallWindow()
{
    windowStart_ = ::GetTickCount();
    windowBytes_ = 0;
}

bool DownloadRun::Stalled(DWORD bytes)
{
    windowBytes_ += bytes;
    if (::GetTickCount() - windowStart_ < job_.limits.stallWindowMs)
        return false;
    const bool stalled = windowBytes_ < job_.limits.stallBytes;
    StartStallWindow();
    return stalled;
}

template <class Call>
CallOutcome DownloadRun::Invoke(DownloadOperation operation, Call call)
{
    {
        const std::lock_guard lock(job_.callLock);
        ::ResetEvent(completeEvent_.Get());
        job_.completed = false;
        job_.operation = operation;
    }
    ::SetLastError(ERROR_SUCCESS);
    if (const DWORD_PTR result = call())
        return {result, 0};
    // Wine's asynchronous FTP calls return without ERROR_IO_PENDING: a
    // failure that names no error is pending as well.
    const DWORD error = ::GetLastError();
    if (error != ERROR_IO_PENDING && error != ERROR_SUCCESS)
        return {0, error};
    const bool pausable = operation == kOperationRead || operation == kOperationQueryDataAvailable;
    if (const DWORD givenUp = WaitForCompletion(pausable)) {
        Abandon(pausable);
        return {0, givenUp};
    }
    const DWORD_PTR result = job_.asyncResult;
    if (result == 0)
        return {0, job_.asyncError != 0 ? job_.asyncError.load() : static_cast<DWORD>(ERROR_INTERNET_INTERNAL_ERROR)};
    return {result, job_.asyncError};
}

void DownloadRun::Abandon(bool writesBlock)
{
    {
        const std::lock_guard lock(job_.callLock);
        ++job_.generation;
    }
    if (!writesBlock || !handleTag_)
        return;
    if (handleTag_->retired)
        static_cast<void>(handleTag_->retired.release());
    handleTag_->retired = std::move(block_);
    block_ = std::make_unique<ReadBlock>();
}

template <class Call>
CallOutcome DownloadRun::Open(DownloadOperation operation, std::atomic<HINTERNET>& into, Call call)
{
    const CallOutcome outcome = Invoke(operation, [&] {
        const HINTERNET made = call();
        if (made)
            into = made;
        return reinterpret_cast<DWORD_PTR>(made);
    });
    if (&into == &job_.handle)
        handleTag_ = madeTag_;
    return outcome;
}

DWORD DownloadRun::Connect(DWORD service, DWORD flags)
{
    const CallOutcome connected = Open(kOperationConnect, job_.connection, [&] {
        return wininet_.InternetConnectW(session_.Get(), parts_.host.c_str(), parts_.port, OrNone(parts_.user),
                                         OrNone(parts_.password), service, flags, NewContext());
    });
    return connected.result ? 0 : connected.error;
}

DWORD DownloadRun::WaitForCompletion(bool pausable)
{
    DWORD waited = 0;
    while (!job_.completed) {
        if (job_.IsCancelled())
            return kDownloadCancelled;
        if (waited >= job_.limits.callLimitMs)
            return ERROR_INTERNET_TIMEOUT;
        if (pausable)
            WaitWhilePaused(true);
        const DWORD before = ::GetTickCount();
        ::WaitForSingleObject(completeEvent_.Get(), kPollMs);
        waited += ::GetTickCount() - before;
    }
    return 0;
}

void DownloadRun::WaitWhilePaused(bool forCall)
{
    ProgressSink* sink = job_.sink;
    if (!sink)
        return;
    const DWORD started = ::GetTickCount();
    while (sink->IsPaused()) {
        // A stop must not wait for the end of a pause either.
        if (job_.IsCancelled() || (forCall && job_.completed))
            break;
        ::Sleep(kPollMs);
    }
    // A pause is no stall.
    windowStart_ += ::GetTickCount() - started;
}

DWORD DownloadRun::WaitBeforeRetry()
{
    const DWORD step = job_.limits.retryIntervalMs / kRetryWaitSteps;
    for (int i = 0; i < kRetryWaitSteps; ++i) {
        WaitWhilePaused(false);
        if (job_.IsCancelled())
            return kDownloadCancelled;
        ::Sleep(step);
    }
    return 0;
}

DWORD DownloadRun::ConnectWithRetries()
{
    for (int attempt = 0;; ++attempt) {
        const DWORD result = ConnectByScheme();
        if (!IsRetriedConnectError(result) || attempt >= job_.retries)
            return result;
        CloseCurrent(job_.handle);
        CloseCurrent(job_.connection);
        ReportRetry(job_, attempt + 1);
        if (const DWORD cancelled = WaitBeforeRetry())
            return cancelled;
    }
}

DWORD DownloadRun::ConnectByScheme()
{
    url_ = job_.url;
    parts_ = firstParts_;
    bool askedAgain = false;
    for (int redirects = 0;;) {
        const DWORD result = ConnectOnce();
        if (result == kAskAgainFromStart && !askedAgain) {
            askedAgain = true;
            offset_ = 0;
            validator_.clear();
        } else if (result == kRedirected) {
            if (redirects++ == kRedirectLimit)
                return kDownloadTooManyRedirects;
            if (const DWORD failed = FollowRedirect())
                return failed;
        } else {
            return result;
        }
        CloseCurrent(job_.handle);
        CloseCurrent(job_.connection);
    }
}

DWORD DownloadRun::FollowRedirect()
{
    DWORD length = INTERNET_MAX_URL_LENGTH;
    std::wstring next(length, L'\0');
    if (!wininet_.InternetCombineUrlW(url_.c_str(), location_.c_str(), next.data(), &length, ICU_NO_ENCODE))
        return ::GetLastError();
    next.resize(length);
    UrlParts parts;
    if (const DWORD error = SplitUrl(next, parts))
        return error;
    if (parts.scheme != INTERNET_SCHEME_HTTP && parts.scheme != INTERNET_SCHEME_HTTPS)
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    // A secure download must not go on over plain HTTP.
    if (parts_.scheme == INTERNET_SCHEME_HTTPS && parts.scheme == INTERNET_SCHEME_HTTP)
        return ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
    url_ = std::move(next);
    parts_ = std::move(parts);
    return 0;
}

DWORD DownloadRun::ConnectOnce()
{
    switch (parts_.scheme) {
    case INTERNET_SCHEME_HTTP:
        return ConnectHttp();
    case INTERNET_SCHEME_HTTPS:
        return ConnectHttps();
    default:
        return ConnectFtp();
    }
}

std::wstring DownloadRun::RequestHeaders() const
{
    if (offset_ == 0)
        return {};
    std::wstring headers = L"Range: bytes=" + std::to_wstring(offset_) + L"-\r\n";
    // The server sends the whole file again when it has changed.
    if (!validator_.empty())
        headers += L"If-Range: " + std::wstring(validator_.begin(), validator_.end()) + L"\r\n";
    return headers;
}

DWORD DownloadRun::ConnectHttp()
{
    const std::wstring headers = RequestHeaders();
    DWORD flags = kHttpFlags;
    if (InternetExplorerMajor() > 3)
        flags |= INTERNET_FLAG_PRAGMA_NOCACHE;
    const CallOutcome opened = Open(kOperationOpenUrl, job_.handle, [&] {
        return wininet_.InternetOpenUrlW(session_.Get(), url_.c_str(), OrNone(headers),
                                         headers.empty() ? 0 : static_cast<DWORD>(-1), flags, NewContext());
    });
    if (!opened.result)
        return opened.error;
    return JudgeStatus();
}

DWORD DownloadRun::ConnectHttps()
{
    if (const DWORD failed = Connect(INTERNET_SERVICE_HTTP, 0))
        return failed;
    const std::wstring object = parts_.path + parts_.extra;
    const wchar_t* accepted[] = {L"*/*", nullptr};
    const CallOutcome opened = Open(kOperationOpenRequest, job_.handle, [&] {
        return wininet_.HttpOpenRequestW(job_.connection, L"GET", object.c_str(), L"HTTP/1.0", L"", accepted,
                                         kHttpsFlags, NewContext());
    });
    if (!opened.result)
        return opened.error;
    DWORD sent = SendRequest(RequestHeaders());
    // The user decides about the certificate; a quiet run has no user to ask
    // and refuses it. WinINet names one fault of a certificate at a time
    // (an unknown authority, then another name): each is asked about.
    for (int asked = 0; IsCertificateError(sent) && UiEnabled && asked < kCertificateFaults; ++asked) {
        if (wininet_.InternetErrorDlg(::GetDesktopWindow(), job_.handle, sent, kCertificateDialogFlags, nullptr) !=
            ERROR_SUCCESS)
            return sent;
        // Without the range: the whole file comes again.
        offset_ = 0;
        sent = SendRequest(std::wstring());
    }
    if (sent != 0)
        return sent;
    return JudgeStatus();
}

DWORD DownloadRun::SendRequest(const std::wstring& headers)
{
    const CallOutcome sent = Invoke(kOperationSendRequest, [&] {
        return static_cast<DWORD_PTR>(wininet_.HttpSendRequestW(job_.handle, OrNone(headers),
                                                                headers.empty() ? 0 : static_cast<DWORD>(-1),
                                                                nullptr, 0));
    });
    return sent.result ? 0 : sent.error;
}

std::wstring DownloadRun::QueryText(DWORD info) const
{
    wchar_t text[512];
    DWORD size = sizeof(text);
    if (!wininet_.HttpQueryInfoW(job_.handle, info, text, &size, nullptr))
        return {};
    return std::wstring(text, std::min<std::size_t>(size / sizeof(wchar_t), std::size(text)));
}

bool DownloadRun::IsReadableAnswer(DWORD status) const
{
    // WinINet takes a connection closed without a status line for an answer
    // with the status 0.
    if (status < kFirstStatus)
        return false;
    // Nothing asked the server to encode the body: an encoded one would be
    // saved as it came.
    const std::wstring encoding = QueryText(HTTP_QUERY_CONTENT_ENCODING);
    return encoding.empty() || CompareNoCase(encoding, L"identity") == 0;
}

std::string DownloadRun::AnswerValidator() const
{
    // A weak tag may name a file that differs byte for byte.
    const std::wstring tag = QueryText(HTTP_QUERY_ETAG);
    const std::wstring& validator = !tag.empty() && !tag.starts_with(L"W/") ? tag : QueryText(HTTP_QUERY_LAST_MODIFIED);
    std::string narrow;
    for (const wchar_t c : validator) {
        // Header values are ASCII; anything else could not be sent back.
        if (c < 0x20 || c > 0x7E)
            return {};
        narrow += static_cast<char>(c);
    }
    return narrow;
}

DWORD DownloadRun::JudgeStatus()
{
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!wininet_.HttpQueryInfoW(job_.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                                 nullptr))
        return ::GetLastError();
    if (!IsReadableAnswer(status))
        return kDownloadUnreadableAnswer;
    if (IsRedirect(status)) {
        location_ = QueryText(HTTP_QUERY_LOCATION);
        if (!location_.empty())
            return kRedirected;
    }
    chunked_ = CompareNoCase(QueryText(HTTP_QUERY_TRANSFER_ENCODING), L"chunked") == 0;
    // Read as text: a length past 4 GiB must not lose its high part.
    const std::uint64_t contentLength = ParseLength(QueryText(HTTP_QUERY_CONTENT_LENGTH));
    const HttpStatusOutcome outcome = JudgeHttpStatus(status, contentLength, offset_);
    offset_ = outcome.offset;
    announced_ = outcome.announced;
    if (outcome.result == 0 && offset_ == 0)
        validator_ = AnswerValidator();
    return outcome.result;
}

DWORD DownloadRun::ConnectFtp()
{
    if (const DWORD failed = Connect(INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE))
        return failed;

    const bool modern = InternetExplorerMajor() > 4;
    if (!modern) {
        offset_ = 0;
        announced_ = 0;
        WIN32_FIND_DATAW found{};
        const CallOutcome search = Invoke(kOperationFtpFindFirstFile, [&] {
            return reinterpret_cast<DWORD_PTR>(wininet_.FtpFindFirstFileW(
                job_.connection, parts_.path.c_str(), &found, INTERNET_FLAG_RELOAD, NewContext()));
        });
        if (search.result) {
            announced_ = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            // One transfer at a time: the listing ends before the file opens.
            wininet_.InternetCloseHandle(reinterpret_cast<HINTERNET>(search.result));
        }
    } else if (job_.resume && offset_ > 0) {
        const std::wstring command = L"REST " + std::to_wstring(offset_);
        bool accepted = false;
        if (wininet_.FtpCommandW) {
            const CallOutcome sent = Invoke(kOperationFtpCommand, [&] {
                const BOOL done = wininet_.FtpCommandW(job_.connection, FALSE, FTP_TRANSFER_TYPE_ASCII,
                                                       command.c_str(), NewContext(), nullptr);
                if (done)
                    job_.response = LastResponseText();
                return static_cast<DWORD_PTR>(done);
            });
            accepted = sent.result && std::wcstoul(job_.response.c_str(), nullptr, 10) == kRestartAccepted;
        }
        if (!accepted)
            offset_ = 0;
    }

    const CallOutcome opened = Open(kOperationOpenFtpFile, job_.handle, [&] {
        return wininet_.FtpOpenFileW(job_.connection, parts_.path.c_str(), GENERIC_READ,
                                     FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, NewContext());
    });
    if (!opened.result)
        return opened.error;
    if (modern && wininet_.FtpGetFileSize) {
        DWORD high = 0;
        const DWORD low = wininet_.FtpGetFileSize(job_.handle, &high);
        announced_ = low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR
                         ? 0
                         : (static_cast<std::uint64_t>(high) << 32) | low;
    }
    if (announced_ > 0 && offset_ >= announced_)
        return kDownloadNothingLeft;
    return 0;
}

DWORD DownloadRun::Reconnect()
{
    CloseCurrent(job_.handle);
    if (parts_.scheme == INTERNET_SCHEME_HTTPS)
        CloseCurrent(job_.connection);
    ::FlushFileBuffers(file_.Get());
    const std::uint64_t size = PartialSize();
    offset_ = job_.resume ? size : 0;
    bytesSinceConnect_ = 0;
    if (const DWORD failed = ConnectWithRetries())
        return failed;
    // The server must take the download up where the file ends.
    if (size != 0 && offset_ != size)
        return ERROR_INTERNET_TIMEOUT;
    if (size == 0)
        WriteValidator(partPath_, validator_);
    StartStallWindow();
    return 0;
}

DWORD DownloadRun::ReconnectForMore(DWORD error)
{
    // A server that takes the download up and then sends nothing, or next
    // to nothing, would otherwise be asked again for ever.
    if (fruitlessReconnects_++ >= job_.retries)
        return error;
    return Reconnect();
}

DWORD DownloadRun::QueryAvailable(DWORD& available)
{
    ReadBlock& block = *block_;
    block.available = 0;
    const CallOutcome outcome = Invoke(kOperationQueryDataAvailable, [&] {
        return static_cast<DWORD_PTR>(wininet_.InternetQueryDataAvailable(job_.handle, &block.available, 0, 0));
    });
    if (!outcome.result)
        return outcome.error;
    available = outcome.error > 0 ? outcome.error : block.available;
    return 0;
}

DWORD DownloadRun::Read(DWORD wanted, DWORD& read)
{
    ReadBlock& block = *block_;
    block.read = 0;
    const CallOutcome outcome = Invoke(kOperationRead, [&] {
        return static_cast<DWORD_PTR>(wininet_.InternetReadFile(job_.handle, block.data, wanted, &block.read));
    });
    if (!outcome.result)
        return outcome.error;
    read = std::min(outcome.error > 0 ? outcome.error : block.read, wanted);
    return 0;
}

std::uint64_t DownloadRun::PartialSize() const
{
    // The file is open without sharing: its size comes from the handle.
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(file_.Get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

void DownloadRun::CloseCurrent(std::atomic<HINTERNET>& which)
{
    const HINTERNET handle = which.exchange(nullptr);
    if (!handle)
        return;
    ::ResetEvent(closingEvent_.Get());
    wininet_.InternetCloseHandle(handle);
    // A handle whose call was given up on goes only once that call has
    // ended; its tag keeps what the call writes into until then.
    ::WaitForSingleObject(closingEvent_.Get(), kCloseWaitMs);
}

void DownloadRun::CloseAll()
{
    file_.Reset();
    CloseCurrent(job_.handle);
    CloseCurrent(job_.connection);
    if (session_) {
        wininet_.InternetSetStatusCallbackW(session_.Get(), nullptr);
        session_.Reset();
    }
    job_.completeEvent = nullptr;
    job_.closingEvent = nullptr;
}

}  // namespace

DWORD RunDownload(DownloadJobState& job)
{
    DownloadRun run(job);
    return run.Run();
}

void RemoveLeftover(const DownloadJobState::Leftover& leftover)
{
    ::DeleteFileW(leftover.partPath.c_str());
    ::DeleteFileW(ValidatorPath(leftover.partPath).c_str());
    // Only folders that are empty go.
    for (auto folder = leftover.createdFolders.rbegin(); folder != leftover.createdFolders.rend(); ++folder)
        ::RemoveDirectoryW(folder->c_str());
}
