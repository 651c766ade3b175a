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
#include "setup/download/DownloadResults.h"
#include "setup/download/HttpStatusOutcome.h"
#include "setup/download/WinInetLibrary.h"
#include "setup/system/InternetExplorerVersion.h"
#include "setup/system/TextFiles.h"
#include "setup/ui/Messages.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

constexpr wchar_t kAgent[] = L"Quolmer";
constexpr DWORD kBufferSize = 51200;
constexpr DWORD kPollMs = 10;
constexpr DWORD kCloseWaitMs = 1000;
constexpr wchar_t kPlainHttpPrefix[] = L"http:";
constexpr int kRetryWaitSteps = 100;
constexpr DWORD kResponseBufferSize = 1000;
constexpr DWORD kRestartAccepted = 350;
constexpr DWORD kHttpFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                             INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
// A secure download must not be redirected to plain HTTP without notice.
constexpr DWORD kHttpsFlags = (kHttpFlags & ~INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) | INTERNET_FLAG_SECURE;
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

void CALLBACK DownloadStatusCallback(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) noexcept
{
    auto* job = reinterpret_cast<DownloadJobState*>(context);
    if (!job)
        return;
    if (status == INTERNET_STATUS_HANDLE_CLOSING) {
        ::SetEvent(job->closingEvent);
        return;
    }
    if (status != INTERNET_STATUS_REQUEST_COMPLETE || !information)
        return;
    const auto* outcome = static_cast<const INTERNET_ASYNC_RESULT*>(information);
    job->asyncError = outcome->dwError;
    job->asyncResult = outcome->dwResult;
    const auto made = reinterpret_cast<HINTERNET>(outcome->dwResult);
    switch (job->operation) {
    case kOperationConnect:
        job->connection = made;
        job->response = LastResponseText();
        break;
    case kOperationOpenUrl:
    case kOperationOpenFtpFile:
    case kOperationOpenRequest:
        // Kept at once, so that a worker that gave up waiting still closes it.
        job->handle = made;
        job->response = LastResponseText();
        break;
    case kOperationFtpFindFirstFile:
    case kOperationFtpCommand:
        job->response = LastResponseText();
        break;
    default:
        break;
    }
    job->completed = true;
    ::SetEvent(job->completeEvent);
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

bool IsTransientReadError(DWORD error)
{
    return error == ERROR_INTERNET_TIMEOUT || error == ERROR_INTERNET_CONNECTION_ABORTED ||
           error == ERROR_INTERNET_CONNECTION_RESET || error == ERROR_INTERNET_DISCONNECTED;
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

// What a call gives once it has completed: a handle or true, or 0 and the
// error.
struct CallOutcome {
    DWORD_PTR result = 0;
    DWORD error = 0;
};

void ReportRetry(const DownloadJobState& job, int retry)
{
    const int seconds = static_cast<int>(job.retryIntervalMs / 1000);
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
    // Every call names the job, for the status callback.
    DWORD_PTR Context() const { return reinterpret_cast<DWORD_PTR>(&job_); }
    bool IsHttp() const { return parts_.scheme == INTERNET_SCHEME_HTTP || parts_.scheme == INTERNET_SCHEME_HTTPS; }

    // Resets what the callback reports, runs the call and, when it is
    // pending, waits for its completion.
    template <class Call>
    CallOutcome Invoke(DownloadOperation operation, Call call);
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
    // The secure request was redirected to plain HTTP.
    bool LeftHttps() const;
    DWORD ConnectHttp();
    DWORD ConnectHttps();
    DWORD SendRequest(const std::wstring& headers);
    DWORD ConnectFtp();
    DWORD JudgeStatus();
    DWORD Reconnect();
    // Reconnects unless the last reconnects brought no data; else the error.
    DWORD ReconnectForMore(DWORD error);
    std::wstring RangeHeader() const;

    DWORD QueryAvailable(DWORD& available);
    DWORD Read(DWORD wanted, DWORD& read);
    DWORD PartialSize() const;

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
    DWORD offset_ = 0;
    DWORD announced_ = 0;
    // A pending call was given up on: cancelled or timed out.
    bool abandoned_ = false;
    // The handle of a read or query given up on: closing it must wait until
    // WinINet has let it go.
    HINTERNET writingCall_ = nullptr;
    // Reconnects in a row after which no data came.
    int fruitlessReconnects_ = 0;
    // What reads and queries write into, also when they complete after the
    // worker gave up on them.
    struct ReadBlock {
        char data[kBufferSize];
        DWORD available = 0;
        DWORD read = 0;
    };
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

DWORD DownloadRun::Run()
{
    if (!wininet_.loaded)
        return Fail(ERROR_MOD_NOT_FOUND);
    if (const DWORD error = CreateEvents())
        return Fail(error);
    if (const DWORD error = SplitUrl(job_.url, parts_))
        return Fail(error);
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
    offset_ = job_.resume ? GetFileSizeByName(partPath_) : 0;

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
    return Transfer();
}

DWORD DownloadRun::Transfer()
{
    if (const DWORD error = CreateDirectoryTree(partPath_, false))
        return Fail(error);
    file_.Reset(::CreateFileW(partPath_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              offset_ != 0 ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) {
        const DWORD error = ::GetLastError();
        return job_.IsCancelled() ? kDownloadCancelled : Fail(error);
    }
    if (offset_ != 0)
        ::SetFilePointer(file_.Get(), 0, nullptr, FILE_END);
    if (job_.sink)
        job_.sink->ItemProgress(offset_);

    for (;;) {
        DWORD available = 0;
        DWORD error = QueryAvailable(available);
        DWORD read = 0;
        if (error == 0 && available > 0)
            error = Read(std::min(available, kBufferSize), read);
        if (error != 0) {
            if (error == kDownloadCancelled || !IsHttp() || !IsTransientReadError(error))
                return Fail(error);
            if (const DWORD failed = ReconnectForMore(error))
                return Fail(failed);
            continue;
        }
        if (read == 0) {
            if (announced_ == 0 || PartialSize() >= announced_)
                break;
            if (!IsHttp())
                return Fail(kDownloadEndedShort);
            if (const DWORD failed = ReconnectForMore(ERROR_INTERNET_TIMEOUT))
                return Fail(failed);
            continue;
        }
        DWORD written = 0;
        if (!::WriteFile(file_.Get(), block_->data, read, &written, nullptr) || written != read)
            return Fail(::GetLastError());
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
    if (job_.sink)
        job_.sink->Finish(1);
    ::SetEvent(completeEvent_.Get());
    return 0;
}

template <class Call>
CallOutcome DownloadRun::Invoke(DownloadOperation operation, Call call)
{
    ::ResetEvent(completeEvent_.Get());
    job_.completed = false;
    job_.operation = operation;
    ::SetLastError(ERROR_SUCCESS);
    if (const DWORD_PTR result = call())
        return {result, 0};
    // Wine's asynchronous FTP calls return without ERROR_IO_PENDING: a
    // failure that names no error is pending as well.
    const DWORD error = ::GetLastError();
    if (error != ERROR_IO_PENDING && error != ERROR_SUCCESS)
        return {0, error};
    const bool pausable = operation == kOperationRead || operation == kOperationQueryDataAvailable;
    if (const DWORD cancelled = WaitForCompletion(pausable)) {
        abandoned_ = true;
        // The call still writes into this run's buffer and counts.
        if (pausable)
            writingCall_ = job_.handle;
        return {0, cancelled};
    }
    const DWORD_PTR result = job_.asyncResult;
    if (result == 0)
        return {0, job_.asyncError != 0 ? job_.asyncError.load() : static_cast<DWORD>(ERROR_INTERNET_INTERNAL_ERROR)};
    return {result, job_.asyncError};
}

template <class Call>
CallOutcome DownloadRun::Open(DownloadOperation operation, std::atomic<HINTERNET>& into, Call call)
{
    return Invoke(operation, [&] {
        const HINTERNET made = call();
        if (made)
            into = made;
        return reinterpret_cast<DWORD_PTR>(made);
    });
}

DWORD DownloadRun::Connect(DWORD service, DWORD flags)
{
    const CallOutcome connected = Open(kOperationConnect, job_.connection, [&] {
        return wininet_.InternetConnectW(session_.Get(), parts_.host.c_str(), parts_.port, OrNone(parts_.user),
                                         OrNone(parts_.password), service, flags, Context());
    });
    return connected.result ? 0 : connected.error;
}

DWORD DownloadRun::WaitForCompletion(bool pausable)
{
    DWORD waited = 0;
    while (!job_.completed) {
        if (job_.IsCancelled())
            return kDownloadCancelled;
        if (waited >= job_.callLimitMs)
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
    while (sink->IsPaused()) {
        // A stop must not wait for the end of a pause either.
        if (job_.IsCancelled() || (forCall && job_.completed))
            return;
        ::Sleep(kPollMs);
    }
}

DWORD DownloadRun::WaitBeforeRetry()
{
    const DWORD step = job_.retryIntervalMs / kRetryWaitSteps;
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
        if ((result != ERROR_INTERNET_CANNOT_CONNECT && result != ERROR_INTERNET_NAME_NOT_RESOLVED) ||
            attempt >= job_.retries)
            return result;
        CloseCurrent(job_.handle);
        CloseCurrent(job_.connection);
        if (job_.reportRetries)
            ReportRetry(job_, attempt + 1);
        if (const DWORD cancelled = WaitBeforeRetry())
            return cancelled;
    }
}

DWORD DownloadRun::ConnectByScheme()
{
    const DWORD result = ConnectOnce();
    if (result != kAskAgainFromStart)
        return result;
    CloseCurrent(job_.handle);
    CloseCurrent(job_.connection);
    offset_ = 0;
    return ConnectOnce();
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

std::wstring DownloadRun::RangeHeader() const
{
    return offset_ > 0 ? L"Range: bytes=" + std::to_wstring(offset_) + L"-\r\n" : std::wstring();
}

DWORD DownloadRun::ConnectHttp()
{
    const std::wstring headers = RangeHeader();
    DWORD flags = kHttpFlags;
    if (InternetExplorerMajor() > 3)
        flags |= INTERNET_FLAG_PRAGMA_NOCACHE;
    const CallOutcome opened = Open(kOperationOpenUrl, job_.handle, [&] {
        return wininet_.InternetOpenUrlW(session_.Get(), job_.url.c_str(), OrNone(headers),
                                         headers.empty() ? 0 : static_cast<DWORD>(-1), flags,
                                         Context());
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
                                         kHttpsFlags, Context());
    });
    if (!opened.result)
        return opened.error;
    DWORD sent = SendRequest(RangeHeader());
    // The user decides about the certificate; a quiet run has no user to ask
    // and refuses it.
    if (IsCertificateError(sent) && UiEnabled) {
        if (wininet_.InternetErrorDlg(::GetDesktopWindow(), job_.handle, sent, kCertificateDialogFlags, nullptr) !=
            ERROR_SUCCESS)
            return sent;
        // Without the range: the whole file comes again.
        sent = SendRequest(std::wstring());
    }
    if (sent != 0)
        return sent;
    if (LeftHttps())
        return ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
    return JudgeStatus();
}

bool DownloadRun::LeftHttps() const
{
    DWORD size = 0;
    wininet_.InternetQueryOptionW(job_.handle, INTERNET_OPTION_URL, nullptr, &size);
    if (size == 0)
        return false;
    std::wstring url(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(url.size() * sizeof(wchar_t));
    if (!wininet_.InternetQueryOptionW(job_.handle, INTERNET_OPTION_URL, url.data(), &size))
        return false;
    const std::wstring_view prefix = kPlainHttpPrefix;
    return CompareNoCase(std::wstring_view(url.c_str()).substr(0, prefix.size()), prefix) == 0;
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

DWORD DownloadRun::JudgeStatus()
{
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!wininet_.HttpQueryInfoW(job_.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                                 nullptr))
        return ::GetLastError();
    DWORD contentLength = 0;
    size = sizeof(contentLength);
    if (!wininet_.HttpQueryInfoW(job_.handle, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &contentLength,
                                 &size, nullptr))
        contentLength = 0;
    const HttpStatusOutcome outcome = JudgeHttpStatus(status, contentLength, offset_);
    offset_ = outcome.offset;
    announced_ = outcome.announced;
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
                job_.connection, parts_.path.c_str(), &found, INTERNET_FLAG_RELOAD, Context()));
        });
        if (search.result) {
            announced_ = found.nFileSizeLow;
            // One transfer at a time: the listing ends before the file opens.
            wininet_.InternetCloseHandle(reinterpret_cast<HINTERNET>(search.result));
        }
    } else if (job_.resume && offset_ > 0) {
        const std::wstring command = L"REST " + std::to_wstring(offset_);
        bool accepted = false;
        if (wininet_.FtpCommandW) {
            const CallOutcome sent = Invoke(kOperationFtpCommand, [&] {
                const BOOL done = wininet_.FtpCommandW(job_.connection, FALSE, FTP_TRANSFER_TYPE_ASCII,
                                                       command.c_str(), Context(), nullptr);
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
                                     FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, Context());
    });
    if (!opened.result)
        return opened.error;
    if (modern && wininet_.FtpGetFileSize) {
        DWORD high = 0;
        const DWORD size = wininet_.FtpGetFileSize(job_.handle, &high);
        announced_ = size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR ? 0 : size;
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
    const DWORD size = PartialSize();
    offset_ = job_.resume ? size : 0;
    if (const DWORD failed = ConnectWithRetries())
        return failed;
    // The server must take the download up where the file ends.
    if (size != 0 && offset_ != size)
        return ERROR_INTERNET_TIMEOUT;
    return 0;
}

DWORD DownloadRun::ReconnectForMore(DWORD error)
{
    // A server that takes the download up and then sends nothing would
    // otherwise be asked again for ever.
    if (fruitlessReconnects_++ >= job_.retries)
        return error;
    return Reconnect();
}

DWORD DownloadRun::QueryAvailable(DWORD& available)
{
    block_->available = 0;
    const CallOutcome outcome = Invoke(kOperationQueryDataAvailable, [&] {
        return static_cast<DWORD_PTR>(wininet_.InternetQueryDataAvailable(job_.handle, &block_->available, 0, 0));
    });
    if (!outcome.result)
        return outcome.error;
    available = outcome.error > 0 ? outcome.error : block_->available;
    return 0;
}

DWORD DownloadRun::Read(DWORD wanted, DWORD& read)
{
    block_->read = 0;
    const CallOutcome outcome = Invoke(kOperationRead, [&] {
        return static_cast<DWORD_PTR>(wininet_.InternetReadFile(job_.handle, block_->data, wanted, &block_->read));
    });
    if (!outcome.result)
        return outcome.error;
    read = std::min(outcome.error > 0 ? outcome.error : block_->read, wanted);
    return 0;
}

DWORD DownloadRun::PartialSize() const
{
    // The file is open without sharing: its size comes from the handle.
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(file_.Get(), &size) ? size.LowPart : 0;
}

void DownloadRun::CloseCurrent(std::atomic<HINTERNET>& which)
{
    const HINTERNET handle = which.exchange(nullptr);
    if (!handle)
        return;
    ::ResetEvent(closingEvent_.Get());
    wininet_.InternetCloseHandle(handle);
    if (handle == writingCall_) {
        writingCall_ = nullptr;
        // The handle goes once its pending call has ended. Wine ends a read
        // that waits for data only when data or the end comes: while the
        // handle has not gone, the call keeps its block for good and the run
        // takes a new one.
        if (::WaitForSingleObject(closingEvent_.Get(), kCloseWaitMs) != WAIT_OBJECT_0) {
            static_cast<void>(block_.release());
            block_ = std::make_unique<ReadBlock>();
        }
        return;
    }
    // A call given up on completes once its handle is closed.
    if (abandoned_ && !job_.completed)
        ::WaitForSingleObject(completeEvent_.Get(), kCloseWaitMs);
    ::WaitForSingleObject(closingEvent_.Get(), kCloseWaitMs);
}

void DownloadRun::CloseAll()
{
    file_.Reset();
    CloseCurrent(job_.handle);
    CloseCurrent(job_.connection);
    // A call given up on while it was pending (an FTP file being opened)
    // may have brought its handle meanwhile.
    CloseCurrent(job_.handle);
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
