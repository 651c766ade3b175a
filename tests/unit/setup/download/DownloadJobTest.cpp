#include "setup/download/DownloadErrorText.h"
#include "setup/download/DownloadEventName.h"
#include "setup/download/DownloadJob.h"
#include "setup/download/DownloadResults.h"
#include "setup/download/HttpStatusOutcome.h"
#include "setup/download/WinInetDownloader.h"
#include "setup/ui/Messages.h"
#include "tests/DownloadServers.h"
#include "tests/NarrowText.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <wincrypt.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The offset is the size of the partial file that the request asked to continue. The outcome gives
// the result, the total length to announce (0 when unknown) and the offset at which to go on
// writing.
TEST(JudgeHttpStatus, TheAnswerDecidesLengthOffsetAndResult)
{
    // With 206 the content length covers only the rest, so 600 bytes after offset 400 announce
    // 1000. If the rest is unknown, the total is 0 and not 400.
    const struct {
        DWORD status, contentLength, offset;
        HttpStatusOutcome outcome;
    } cases[] = {
        {200, 1000, 0, {0, 1000, 0}},
        // A server that ignores the range sends the whole file again.
        {200, 1000, 400, {0, 1000, 0}},
        // Even over a partial file that looks complete: it could only fail
        // the same way again.
        {200, 1000, 1000, {0, 1000, 0}},
        {200, 0, 400, {0, 0, 0}},
        {206, 600, 400, {0, 1000, 400}},
        {206, 0, 400, {0, 0, 400}},
        {304, 0, 400, {kDownloadNotModified, 0, 400}},
        {401, 1000, 400, {kDownloadAuthenticationRequired, 0, 0}},
        {407, 1000, 400, {kDownloadAuthenticationRequired, 0, 0}},
        {403, 1000, 400, {kDownloadForbidden, 0, 0}},
        {404, 1000, 400, {kDownloadNotFound, 0, 400}},
        {410, 1000, 400, {kDownloadNotFound, 0, 400}},
        // Refused range: asked again from the start; without a range an error.
        {416, 0, 1000, {kAskAgainFromStart, 0, 0}},
        {416, 0, 0, {HttpStatusResult(416), 0, 0}},
        {400, 30, 400, {HttpStatusResult(400), 0, 400}},
        {500, 30, 400, {HttpStatusResult(500), 0, 400}},
        {503, 0, 0, {HttpStatusResult(503), 0, 0}},
        {203, 30, 400, {0, 30, 0}},
    };
    for (const auto& c : cases) {
        const HttpStatusOutcome outcome = JudgeHttpStatus(c.status, c.contentLength, c.offset);
        SCOPED_TRACE(testing::Message() << c.status << " " << c.contentLength << " " << c.offset);
        EXPECT_EQ(outcome.result, c.outcome.result);
        EXPECT_EQ(outcome.announced, c.outcome.announced);
        EXPECT_EQ(outcome.offset, c.outcome.offset);
    }
}

TEST(DownloadErrorText, AnHttpStatusIsNamedByItsNumberAndTheDownloadsOwnCodesByWhatTheyMean)
{
    EXPECT_EQ(DownloadErrorText(HttpStatusResult(503)), L"The server answered with the HTTP status 503.");
    EXPECT_EQ(DownloadErrorText(kDownloadNotFound), L"The server does not have the file.");
    EXPECT_EQ(DownloadErrorText(kDownloadTooManyRedirects), L"The server redirected the download too many times.");
}

TEST(DownloadEventName, ReplacesBackslashesAndKeepsTheSuffixWithin259Characters)
{
    EXPECT_EQ(DownloadEventName(L"C:\\setup\\setup.exe", L"_ev1"), L"C:_setup_setup.exe_ev1");
    // The result is "C:_" with 3 characters, 252 times "a" and the suffix with 4, together 259.
    // The path is shortened and never the suffix, which keeps the names of different events for
    // one file apart.
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'a');
    const std::wstring name = DownloadEventName(longPath, L"_ev2");
    EXPECT_EQ(name.size(), 259u);
    EXPECT_EQ(name, L"C:_" + std::wstring(252, L'a') + L"_ev2");
}

// Every call, and the thread it came on; it cancels when told to.
class JobSink final : public ProgressSink {
public:
    void SetRange(int) override {}
    void Start(std::uint64_t amount, const wchar_t* detail) override
    {
        Record(L"Start " + std::to_wstring(amount));
        startDetail = detail ? detail : L"";
        if (cancelAtStart)
            cancelled = true;
    }
    void Finish(int result) override { Record(L"Finish " + std::to_wstring(result)); }
    void SetItemText(const wchar_t*) override {}
    void ItemProgress(std::uint64_t value) override
    {
        Record(L"ItemProgress");
        const std::lock_guard lock(mutex_);
        progress.push_back(value);
        if (cancelAfterData && value > 0 && progress.size() > 1)
            cancelled = true;
    }
    bool IsCancelled() override { return cancelled; }
    bool IsPaused() override { return false; }
    void Retrying(int retry, int retries, int seconds) override
    {
        Record(L"Retrying " + std::to_wstring(retry) + L" of " + std::to_wstring(retries) + L" in " +
               std::to_wstring(seconds));
    }
    void Error(const wchar_t* text, std::uint32_t code) override
    {
        Record(std::wstring(L"Error ") + (text ? text : L"null") + L" " + std::to_wstring(code));
    }

    // Returns a copy made under the lock, because the worker may still be adding calls.
    std::vector<std::wstring> Calls()
    {
        const std::lock_guard lock(mutex_);
        return calls;
    }
    // The calls without the progress reports.
    std::vector<std::wstring> Outline()
    {
        // How many progress reports come depends on how the data is split up on arrival, so exact
        // comparisons have to leave them out.
        std::vector<std::wstring> outline;
        for (const std::wstring& call : Calls())
            if (call != L"ItemProgress")
                outline.push_back(call);
        return outline;
    }
    // Each report is an increase and not a running total, so the sum is the number of bytes the
    // sink was told of. When a partial file is continued, the first increase is its size.
    std::uint64_t Received()
    {
        const std::lock_guard lock(mutex_);
        return std::accumulate(progress.begin(), progress.end(), std::uint64_t{0});
    }

    // Atomic because the worker reads it while another thread may be using the sink.
    std::atomic<bool> cancelled{false};
    bool cancelAtStart = false;
    bool cancelAfterData = false;
    std::wstring startDetail;
    // This and the list of threads are filled under the mutex. Tests read them directly, which is
    // correct only after the job has ended.
    std::vector<std::uint64_t> progress;
    std::vector<DWORD> threads;

private:
    // Stores the call and the thread it came on under one lock, so that both lists keep the same
    // order.
    void Record(std::wstring call)
    {
        const std::lock_guard lock(mutex_);
        calls.push_back(std::move(call));
        threads.push_back(::GetCurrentThreadId());
    }

    std::mutex mutex_;
    std::vector<std::wstring> calls;
};

// Without printing the bytes: the sizes and where they first differ.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    // The form with four iterators stops at the end of the shorter string. If 3 bytes arrived of
    // an otherwise equal 5, the difference is reported at 3.
    const auto difference = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", first difference at " << (difference.first - actual.begin());
}

// Gives the same decimal form that JobSink::Error records, so expected calls can be put together
// as text.
std::wstring Code(DWORD code)
{
    return std::to_wstring(code);
}

// The six waits before the retries of a connection at the tests' interval,
// then the error.
std::vector<std::wstring> RetriesThenError(DWORD code)
{
    std::vector<std::wstring> calls;
    for (int retry = 1; retry <= 6; ++retry)
        calls.push_back(L"Retrying " + std::to_wstring(retry) + L" of 6 in 0");
    calls.push_back(L"Error null " + Code(code));
    return calls;
}

// The wait between two attempts in the tests, passed to the job in place of its default.
constexpr DWORD kShortRetryMs = 100;

// Waits of a test's length: the retries and time-outs take seconds.
DownloadLimits ShortLimits(DWORD callLimitMs = DownloadLimits{}.callLimitMs)
{
    return {.retryIntervalMs = kShortRetryMs, .callLimitMs = callLimitMs};
}

class DownloadJobTest : public WorkFolder {
protected:
    void SetUp() override
    {
        // The address list is needed by nearly all tests below; when no servers are found, the
        // ASSERT fails the test before its body runs.
        std::optional<DownloadServers> found = FindDownloadServers();
        ASSERT_TRUE(found) << kNoDownloadServers;
        servers = *found;
    }

    // Into the work folder, under a name relative to it.
    DWORD Download(const std::wstring& url, ProgressSink* sink = nullptr)
    {
        DownloadJob job(root, sink, ShortLimits());
        return job.Start(L"file.bin", true, url);
    }

    std::string Read(const std::wstring& path) const
    {
        std::ifstream file(std::filesystem::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::wstring Target() const { return At(L"file.bin"); }
    std::wstring Part() const { return At(L"file.bin.part"); }
    std::wstring Validator() const { return At(L"file.bin.part.validator"); }

    // The download arrived whole, with the sink told of every byte.
    void ExpectArrived(JobSink& sink, std::size_t size, std::uint64_t announced)
    {
        // The outline allows exactly one Start and one Finish, so a connection taken up again must
        // not be announced a second time. The sum of the progress must equal the size, so no byte
        // may be counted twice or left out.
        EXPECT_TRUE(SameBytes(Read(Target()), ServedContent(size)));
        EXPECT_FALSE(Exists(Part()));
        EXPECT_EQ(sink.Outline(), (std::vector<std::wstring>{L"Start " + std::to_wstring(announced), L"Finish 1"}));
        EXPECT_EQ(sink.startDetail, Target());
        EXPECT_EQ(sink.Received(), size);
    }

    DownloadServers servers;
};

TEST_F(DownloadJobTest, AWholeFileArrivesOverHttpAndFtp)
{
    // Wine's FtpGetFileSize knows no size: the FTP length stays unknown.
    constexpr std::uint64_t kUnknown = 0;
    const struct {
        std::wstring url;
        // Kept apart from the announced length, because the FTP transfer delivers all 150000 bytes
        // although its length is announced as 0.
        std::size_t size;
        std::uint64_t announced;
    } cases[] = {
        {servers.Http(L"/data/120000"), 120000, 120000},
        {servers.Http(L"/data/0"), 0, 0},
        {servers.Ftp(L"/data.bin"), 150000, kUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.url));
        ::DeleteFileW(Target().c_str());
        JobSink sink;
        EXPECT_EQ(Download(c.url, &sink), 0u);
        ExpectArrived(sink, c.size, c.announced);
    }
}

// The version of Internet Explorer that the program reads, for one test.
class InternetExplorerVersionOverride {
public:
    explicit InternetExplorerVersionOverride(const wchar_t* version)
    {
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        wchar_t old[64] = L"";
        // In bytes, not characters, as RegQueryValueExW expects; the call replaces it with the
        // size of the data.
        DWORD size = sizeof(old);
        // Remembers whether there was a value at all, so that the destructor can tell restoring
        // the old version from deleting the one set here.
        had_ = ::RegQueryValueExW(key_, L"Version", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
               ERROR_SUCCESS;
        old_ = old;
        Set(version);
    }
    ~InternetExplorerVersionOverride()
    {
        if (had_)
            Set(old_.c_str());
        else
            ::RegDeleteValueW(key_, L"Version");
        ::RegCloseKey(key_);
    }

private:
    static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Internet Explorer";
    void Set(const wchar_t* version)
    {
        ::RegSetValueExW(key_, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                         static_cast<DWORD>((std::wcslen(version) + 1) * sizeof(wchar_t)));
    }

    HKEY key_ = nullptr;
    bool had_ = false;
    std::wstring old_;
};

TEST_F(DownloadJobTest, WithAnOldInternetExplorerTheFtpListingGivesTheLength)
{
    // Stays in force for both blocks below and is undone at the end of the test.
    InternetExplorerVersionOverride old(L"4.72.3110.0");
    {
        JobSink sink;
        EXPECT_EQ(Download(servers.Ftp(L"/data.bin"), &sink), 0u);
        ExpectArrived(sink, 150000, 150000);
    }
    {
        SCOPED_TRACE("a transfer that stops short");
        ::DeleteFileW(Target().c_str());
        JobSink sink;
        // Because the listing announced 150000 bytes, a connection that closes early can be told
        // from a finished file.
        EXPECT_EQ(Download(servers.Ftp(L"/short.bin"), &sink), kDownloadEndedShort);
        EXPECT_EQ(sink.Outline(),
                  (std::vector<std::wstring>{L"Start 150000", L"Error null " + Code(kDownloadEndedShort)}));
        EXPECT_FALSE(Exists(Target()));
    }
}

// The servers name /data/N and /nolength/N by the tag "N", /dated/N by a date.
constexpr char kDated[] = "Tue, 01 Dec 2026 10:00:00 GMT";

TEST_F(DownloadJobTest, APartialFileIsContinuedOrFetchedAgainAsTheServerAnswers)
{
    const std::string garbage(50000, 'x');
    const struct {
        const wchar_t* path;
        std::string part;
        // What the server called the file when the partial file was begun;
        // none: the partial file is not known to be of this file.
        const char* validator;
        DWORD result;
        std::uint64_t firstProgress;
        std::uint64_t announced;
    } cases[] = {
        // 206: the rest is appended to what is there.
        {L"/data/120000", ServedContent(50000), "\"120000\"", 0, 50000, 120000},
        {L"/dated/120000", ServedContent(50000), kDated, 0, 50000, 120000},
        // 206 without a length: appended, the length unknown.
        {L"/nolength/120000", ServedContent(50000), "\"120000\"", 0, 50000, 0},
        // The file changed on the server since, or nothing says it did not:
        // the whole file comes again.
        {L"/data/120000", garbage, "\"119999\"", 0, 0, 120000},
        {L"/dated/120000", garbage, "Mon, 30 Nov 2026 10:00:00 GMT", 0, 0, 120000},
        {L"/data/120000", garbage, nullptr, 0, 0, 120000},
        // 200: the partial file is made anew.
        {L"/norange/120000", garbage, "\"120000\"", 0, 0, 120000},
        // A partial file as long as the file, or longer: fetched afresh,
        // whether the server ignores the range or refuses it (416).
        {L"/norange/120000", ServedContent(120000), "\"120000\"", 0, 0, 120000},
        {L"/data/120000", ServedContent(120000), "\"120000\"", 0, 0, 120000},
        {L"/data/120000", ServedContent(130000), "\"120000\"", 0, 0, 120000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path) + " " + (c.validator ? c.validator : "no validator"));
        ::DeleteFileW(Target().c_str());
        MakeFile(L"file.bin.part", c.part);
        ::DeleteFileW(Validator().c_str());
        if (c.validator)
            MakeFile(L"file.bin.part.validator", c.validator);
        JobSink sink;
        EXPECT_EQ(Download(servers.Http(c.path), &sink), c.result);
        if (c.result != 0) {
            EXPECT_EQ(sink.Calls(), (std::vector<std::wstring>{L"Error null " + Code(c.result)}));
            EXPECT_FALSE(Exists(Target()));
            EXPECT_TRUE(SameBytes(Read(Part()), c.part));
            continue;
        }
        ASSERT_FALSE(sink.progress.empty());
        EXPECT_EQ(sink.progress.front(), c.firstProgress);
        EXPECT_TRUE(SameBytes(Read(Target()), ServedContent(120000)));
        EXPECT_FALSE(Exists(Part()));
        EXPECT_FALSE(Exists(Validator()));
        EXPECT_EQ(sink.Outline(), (std::vector<std::wstring>{L"Start " + std::to_wstring(c.announced), L"Finish 1"}));
    }
}

TEST_F(DownloadJobTest, ADroppedConnectionIsTakenUpWhereTheFileEnds)
{
    // Closed, or reset.
    for (const wchar_t* path : {L"/drop/120000", L"/reset/120000"}) {
        SCOPED_TRACE(Narrow(path));
        ::DeleteFileW(Target().c_str());
        JobSink sink;
        EXPECT_EQ(Download(servers.Http(path), &sink), 0u);
        ExpectArrived(sink, 120000, 120000);
    }

    // A server that then sends the whole file again cannot continue it.
    ::DeleteFileW(Target().c_str());
    JobSink restarted;
    EXPECT_EQ(Download(servers.Http(L"/drop200/120000"), &restarted), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_EQ(restarted.Outline(), (std::vector<std::wstring>{L"Start 120000", L"Error null 12002"}));
    EXPECT_FALSE(Exists(Target()));

    // A server that takes the download up and never sends anything.
    JobSink stalled;
    EXPECT_EQ(Download(servers.Http(L"/stall/120000"), &stalled), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_EQ(stalled.Outline(), (std::vector<std::wstring>{L"Start 120000", L"Error null 12002"}));
}

TEST_F(DownloadJobTest, RefusingAnswersEndTheDownloadWithoutAPartialFile)
{
    // There is no partial file here, so 416 is a plain error. Only a request with a range is
    // repeated from the start.
    const struct {
        const wchar_t* status;
        DWORD result;
        bool reported;
    } cases[] = {
        {L"404", kDownloadNotFound, true},
        {L"410", kDownloadNotFound, true},
        {L"403", kDownloadForbidden, true},
        {L"401", kDownloadAuthenticationRequired, true},
        {L"400", HttpStatusResult(400), true},
        {L"416", HttpStatusResult(416), true},
        {L"500", HttpStatusResult(500), true},
        {L"503", HttpStatusResult(503), true},
        // Not modified is no failure to report.
        {L"304", kDownloadNotModified, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.status));
        JobSink sink;
        EXPECT_EQ(Download(servers.Http(std::wstring(L"/status/") + c.status), &sink), c.result);
        const std::vector<std::wstring> reported{L"Error null " + Code(c.result)};
        // With 304 the caller still gets a result other than 0, but the sink must not be called at
        // all.
        EXPECT_EQ(sink.Calls(), c.reported ? reported : std::vector<std::wstring>{});
        EXPECT_FALSE(Exists(Part()));
        EXPECT_FALSE(Exists(Target()));
    }
}

TEST_F(DownloadJobTest, AServerThatStopsAnsweringTimesOut)
{
    constexpr DWORD kCallLimitMs = 2000;
    {
        SCOPED_TRACE("no answer at all");
        JobSink sink;
        DownloadJob job(root, &sink, ShortLimits(kCallLimitMs));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(L"/hang/1000")),
                  static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
        EXPECT_LT(std::chrono::steady_clock::now() - started, 40s);
        // Each attempt timed out, and was tried again.
        EXPECT_EQ(sink.Calls(), RetriesThenError(12002));
        EXPECT_FALSE(Exists(Target()));
        EXPECT_FALSE(Exists(Part()));
    }
    {
        SCOPED_TRACE("no more data halfway: the read given up on, the rest asked for");
        JobSink sink;
        DownloadJob job(root, &sink, ShortLimits(kCallLimitMs));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(L"/halt/120000")), 0u);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 40s);
        ExpectArrived(sink, 120000, 120000);
    }
    {
        SCOPED_TRACE("the read given up on completes while the next connection's read waits");
        ::DeleteFileW(Target().c_str());
        JobSink sink;
        // The server's timing: the first connection stalls 6 s after half
        // the file and then sends other bytes; the second answers at once
        // and sends the rest 3 s later.
        DownloadJob job(root, &sink, ShortLimits(4000));
        EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(L"/late/1100")), 0u);
        ExpectArrived(sink, 1100, 1100);
    }
}

// The free space of the work folder's disk less some: the margin a download
// reaches after a few mebibytes.
std::uint64_t MarginAfter(const std::wstring& folder, std::uint64_t bytes)
{
    ULARGE_INTEGER free{};
    EXPECT_TRUE(::GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr));
    return free.QuadPart > bytes ? free.QuadPart - bytes : 0;
}

// Each fails at once, leaving neither the file nor a partial file.
TEST_F(DownloadJobTest, ABodyPastItsLengthOrTheDiskMarginEndsTheDownload)
{
    {
        SCOPED_TRACE("longer than announced: only the announced body is taken");
        JobSink sink;
        EXPECT_EQ(Download(servers.Http(L"/longer/10000"), &sink), 0u);
        ExpectArrived(sink, 10000, 10000);
    }
    const struct {
        const char* what;
        std::wstring url;
        std::uint64_t expected;
        DownloadLimits limits;
        DWORD result;
        std::uint64_t announced;
    } cases[] = {
        {"longer than expected", servers.Http(L"/nolength/20000"), 10000, ShortLimits(), kDownloadTooLong, 0},
        {"endless, up to the margin", servers.Http(L"/endless/0"), 0,
         {.retryIntervalMs = kShortRetryMs, .diskMargin = MarginAfter(root, 4 << 20)}, ERROR_DISK_FULL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileW(Target().c_str());
        JobSink sink;
        DownloadJob job(root, &sink, c.limits);
        EXPECT_EQ(job.Start(L"file.bin", true, c.url, c.expected), c.result);
        EXPECT_EQ(sink.Outline(), (std::vector<std::wstring>{L"Start " + std::to_wstring(c.announced),
                                                             L"Error null " + Code(c.result)}));
        EXPECT_FALSE(Exists(Target()));
        EXPECT_FALSE(Exists(Part()));
    }
}

TEST_F(DownloadJobTest, ALengthPast4GiBKeepsItsHighPartAndAShortBodyNeverBecomesTheFile)
{
    JobSink sink;
    DownloadJob job(root, &sink, ShortLimits());
    // The body ends short and the server will not continue it.
    EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(L"/huge/22528")), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_EQ(sink.Outline(), (std::vector<std::wstring>{L"Start 4294967396", L"Error null 12002"}));
    EXPECT_FALSE(Exists(Target()));
    EXPECT_FALSE(Exists(Part()));
}

TEST_F(DownloadJobTest, ATrickleIsAStallTakenUpAgainUntilTheRetriesAreSpent)
{
    JobSink sink;
    DownloadLimits limits = ShortLimits(3000);
    limits.stallWindowMs = 1000;
    DownloadJob job(root, &sink, limits);
    const auto started = std::chrono::steady_clock::now();
    // A byte every quarter of a second, for 40 minutes.
    EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(L"/trickle/9728")), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    // Seven windows of a second, and the connections between them.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 40s);
    EXPECT_EQ(sink.Outline(), (std::vector<std::wstring>{L"Start 9728", L"Error null 12002"}));
    EXPECT_FALSE(Exists(Target()));
    EXPECT_FALSE(Exists(Part()));
}

TEST_F(DownloadJobTest, RedirectsAreFollowedTenTimesAtMost)
{
    const struct {
        std::wstring path;
        DWORD result;
    } cases[] = {
        {L"/loop/1000", kDownloadTooManyRedirects},
        {L"/ping/1000", kDownloadTooManyRedirects},
        {L"/tohttp/1000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        JobSink sink;
        DownloadJob job(root, &sink, ShortLimits());
        EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(c.path)), c.result);
        EXPECT_EQ(Exists(Target()), c.result == 0);
        EXPECT_FALSE(Exists(Part()));
        ::DeleteFileW(Target().c_str());
    }
}

TEST_F(DownloadJobTest, AnAnswerThatCannotBeReadIsSaidToBeSo)
{
    for (const wchar_t* path : {L"/noanswer/1000", L"/badchunk/1000", L"/badgzip/1000"}) {
        SCOPED_TRACE(Narrow(path));
        JobSink sink;
        DownloadJob job(root, &sink, ShortLimits());
        EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(path)), kDownloadUnreadableAnswer);
        EXPECT_FALSE(Exists(Target()));
        EXPECT_FALSE(Exists(Part()));
    }
}

// A failed download of this job removes what it made: the partial file, the
// name kept beside it and the folders made for them.
TEST_F(DownloadJobTest, AFailedDownloadLeavesNothingOfItsOwn)
{
    MakeFolder(L"kept");
    const std::wstring target = L"kept\\made\\deeper\\file.bin";
    JobSink sink;
    DownloadJob job(root, &sink, ShortLimits());
    // Half the file, then the server sends it whole again.
    EXPECT_EQ(job.Start(target, true, servers.Http(L"/drop200/120000")), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_FALSE(Exists(At(L"kept\\made")));
    EXPECT_TRUE(Exists(At(L"kept")));
}

TEST_F(DownloadJobTest, WhatCannotBeFetchedFailsBeforeAnyConnection)
{
    const struct {
        std::wstring target;
        std::wstring url;
        DWORD result;
    } cases[] = {
        {L"file.bin", L"gopher://127.0.0.1/file.bin", ERROR_FILE_NOT_FOUND},
        {L"file.bin", L"file:///C:/file.bin", ERROR_FILE_NOT_FOUND},
        {L"", servers.Http(L"/data/10"), kDownloadNoTarget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.url));
        JobSink sink;
        DownloadJob job(root, &sink, ShortLimits());
        EXPECT_EQ(job.Start(c.target, true, c.url), c.result);
        EXPECT_EQ(sink.Calls(), (std::vector<std::wstring>{L"Error null " + Code(c.result)}));
    }
}

TEST_F(DownloadJobTest, AnAbsoluteTargetIsTakenAsItIs)
{
    JobSink sink;
    DownloadJob job(L"C:\\not-used", &sink, ShortLimits());
    EXPECT_EQ(job.Start(At(L"absolute.bin"), true, servers.Http(L"/data/1000")), 0u);
    EXPECT_TRUE(SameBytes(Read(At(L"absolute.bin")), ServedContent(1000)));
}

TEST_F(DownloadJobTest, AServerThatCannotBeReachedIsTriedSevenTimes)
{
    JobSink sink;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Download(servers.Closed(L"/data/10"), &sink), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    // Six waits between the seven attempts.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 6 * std::chrono::milliseconds(kShortRetryMs));
    EXPECT_EQ(sink.Calls(), RetriesThenError(12029));
}

TEST_F(DownloadJobTest, ACancelEndsTheDownloadAsCancelledWithoutFinishing)
{
    {
        SCOPED_TRACE("at the start");
        JobSink sink;
        sink.cancelAtStart = true;
        EXPECT_EQ(Download(servers.Http(L"/data/120000"), &sink), kDownloadCancelled);
        EXPECT_EQ(sink.Calls(), (std::vector<std::wstring>{L"Start 120000"}));
        EXPECT_FALSE(Exists(Part()));
    }
    {
        SCOPED_TRACE("after some data");
        JobSink sink;
        sink.cancelAfterData = true;
        {
            DownloadJob job(root, &sink, ShortLimits());
            EXPECT_EQ(job.Start(L"file.bin", true, servers.Http(L"/slow/120000")), kDownloadCancelled);
            EXPECT_EQ(sink.Outline(), (std::vector<std::wstring>{L"Start 120000"}));
            EXPECT_FALSE(Exists(Target()));
            // Kept for the job's next attempt, with what the file was called.
            EXPECT_TRUE(Exists(Part()));
            EXPECT_EQ(Read(Validator()), "\"120000\"");
        }
        // The job gave up on it.
        EXPECT_FALSE(Exists(Part()));
        EXPECT_FALSE(Exists(Validator()));
    }
}

// Until the worker has ended.
DWORD WaitForWorker(const DownloadJob& job)
{
    // After 30 seconds the loop gives up and STILL_ACTIVE is returned, which then fails the
    // caller's comparison instead of hanging the test run.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (job.ExitCode() == STILL_ACTIVE && std::chrono::steady_clock::now() < until)
        ::Sleep(10);
    return job.ExitCode();
}

TEST_F(DownloadJobTest, StopCancelsARunningTransferAndAWaitBetweenAttempts)
{
    for (const std::wstring& url : {servers.Http(L"/slow/200000"), servers.Closed(L"/data/10")}) {
        SCOPED_TRACE(Narrow(url));
        JobSink sink;
        // The product's wait between attempts: the stop must not sit it out.
        DownloadJob job(root, &sink);
        ASSERT_EQ(job.Start(L"file.bin", false, url), 0u);
        ::Sleep(300);
        const auto stopping = std::chrono::steady_clock::now();
        job.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s);
        EXPECT_EQ(job.ExitCode(), kDownloadCancelled);
        for (const std::wstring& call : sink.Calls())
            EXPECT_TRUE(call == L"Start 200000" || call == L"ItemProgress" || call.starts_with(L"Retrying 1 of 6"))
                << Narrow(call);
    }
}

TEST_F(DownloadJobTest, AnAsynchronousStartReportsOnTheWorkerThreadInOrder)
{
    JobSink sink;
    DownloadJob job(root, &sink, ShortLimits());
    EXPECT_EQ(job.Start(L"file.bin", false, servers.Http(L"/slow/60000")), 0u);
    EXPECT_EQ(job.ExitCode(), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForWorker(job), 0u);
    ExpectArrived(sink, 60000, 60000);
    const std::vector<std::wstring> calls = sink.Calls();
    EXPECT_EQ(calls.front(), L"Start 60000");
    EXPECT_EQ(calls.back(), L"Finish 1");
    ASSERT_FALSE(sink.threads.empty());
    EXPECT_NE(sink.threads.front(), ::GetCurrentThreadId());
    for (DWORD thread : sink.threads)
        EXPECT_EQ(thread, sink.threads.front());
}

TEST_F(DownloadJobTest, TheProductDownloaderStopsTheDownloadOfAnotherThreadForGood)
{
    WinInetDownloader downloader(RetryReports::None, ShortLimits());
    DWORD result = 0;
    std::thread driver([&] { result = downloader.Download({.url = servers.Http(L"/slow/400000"), .target = At(L"slow.bin"), .name = L"Slow"}); });
    ::Sleep(300);
    downloader.Stop();
    driver.join();
    EXPECT_EQ(result, kDownloadCancelled);
    EXPECT_FALSE(Exists(At(L"slow.bin")));
    // The cancelled run does not go on with its next download.
    EXPECT_EQ(downloader.Download({.url = servers.Http(L"/data/10"), .target = At(L"next.bin"), .name = L"Next"}), kDownloadCancelled);
    EXPECT_FALSE(Exists(At(L"next.bin")));
}

}  // namespace

namespace {

// The test authority among the trusted roots of the test prefix.
bool TrustTestAuthority(const std::wstring& file)
{
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    const std::string der(std::istreambuf_iterator<char>(in), {});
    // An empty string means the file is missing or empty; it is refused before the store is
    // touched.
    return !der.empty() && ::CertAddEncodedCertificateToSystemStoreW(
                               L"ROOT", reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
}

TEST_F(DownloadJobTest, AWholeFileArrivesOverHttpsFromATrustedServer)
{
    ASSERT_TRUE(TrustTestAuthority(servers.authorityFile));
    JobSink sink;
    EXPECT_EQ(Download(servers.Https(L"/data/120000"), &sink), 0u);
    ExpectArrived(sink, 120000, 120000);
}

TEST_F(DownloadJobTest, ASecureDownloadRedirectedToPlainHttpFails)
{
    ASSERT_TRUE(TrustTestAuthority(servers.authorityFile));
    JobSink sink;
    // The server answers with a redirect to plain HTTP. Following it would drop the encryption the
    // URL asked for, so the download has to end with WinINet's own error and leave no file.
    EXPECT_EQ(Download(servers.Https(L"/tohttp/1000"), &sink),
              static_cast<DWORD>(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR));
    EXPECT_FALSE(Exists(Target()));
    EXPECT_FALSE(Exists(Part()));
}

// Called by EnumWindows for each top-level window: TRUE goes on to the next, FALSE ends the
// search. #32770 is the window class of standard dialogs; the process is compared as well, because
// other programs may have dialogs open too.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = L"";
    ::GetClassNameW(window, name, 16);
    if (process != ::GetCurrentProcessId() || std::wstring(name) != L"#32770" || !::IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

bool WaitUntilGone(HWND window)
{
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (::IsWindow(window) && ::IsWindowVisible(window) && std::chrono::steady_clock::now() < until)
        ::Sleep(10);
    return !::IsWindow(window) || !::IsWindowVisible(window);
}

// The certificate question that WinINet shows for the worker.
HWND WaitForOwnDialog()
{
    HWND found = nullptr;
    // A thousand tries with 20 milliseconds between them wait about 20 seconds. If no dialog
    // appears, the result is null.
    for (int tries = 0; tries < 1000 && !found; ++tries) {
        ::EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
        ::Sleep(20);
    }
    return found;
}

// WinINet names one fault of a certificate at a time: the user is asked
// about each, and each answer counts.
TEST_F(DownloadJobTest, TheUserDecidesAboutACertificateNobodySigned)
{
    const struct {
        const char* what;
        std::wstring url;
        std::vector<int> answers;
        DWORD result;
    } cases[] = {
        {"refused", servers.Untrusted(L"/data/1000"), {IDCANCEL}, ERROR_INTERNET_INVALID_CA},
        {"accepted", servers.Untrusted(L"/data/1000"), {IDOK}, 0},
        {"for another name, accepted twice", servers.Elsewhere(L"/data/1000"), {IDOK, IDOK}, 0},
        {"for another name, the name refused", servers.Elsewhere(L"/data/1000"), {IDOK, IDCANCEL},
         ERROR_INTERNET_SEC_CERT_CN_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileW(Target().c_str());
        JobSink sink;
        DownloadJob job(root, &sink, ShortLimits());
        ASSERT_EQ(job.Start(L"file.bin", false, c.url), 0u);
        for (const int answer : c.answers) {
            const HWND question = WaitForOwnDialog();
            ASSERT_TRUE(question);
            ::PostMessageW(question, WM_COMMAND, answer, 0);
            // The next question is another window.
            ASSERT_TRUE(WaitUntilGone(question));
        }
        EXPECT_EQ(WaitForWorker(job), c.result);
        EXPECT_EQ(Exists(Target()), c.result == 0);
    }
}

// A quiet run: nothing may be shown.
class QuietRun {
public:
    // UiEnabled is shared by the whole program. The destructor sets it to true rather than to its
    // former value, so these objects must not be nested.
    QuietRun() { UiEnabled = false; }
    ~QuietRun() { UiEnabled = true; }
};

TEST_F(DownloadJobTest, AQuietRunRefusesACertificateNobodySignedWithoutAsking)
{
    QuietRun quiet;
    JobSink sink;
    DownloadJob job(root, &sink, ShortLimits());
    ASSERT_EQ(job.Start(L"file.bin", false, servers.Untrusted(L"/data/1000")), 0u);
    const auto until = std::chrono::steady_clock::now() + 30s;
    HWND shown = nullptr;
    while (job.ExitCode() == STILL_ACTIVE && !shown && std::chrono::steady_clock::now() < until) {
        ::EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&shown));
        ::Sleep(20);
    }
    if (shown)
        ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(WaitForWorker(job), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
    EXPECT_FALSE(Exists(Target()));
}

}  // namespace
