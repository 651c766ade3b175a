#pragma once
// Stand-ins for what the prerequisite drivers reach outside the process: the
// restart, the downloads and the progress window.

#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "setup/download/Downloader.h"
#include "setup/download/ProgressSink.h"
#include "setup/prerequisites/Reboot.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class RecordingReboot final : public SystemReboot {
public:
    bool Reboot() override
    {
        ++calls;
        return true;
    }
    std::atomic<int> calls{0};
};

// Each download runs the body given, which writes the target or fails.
class ScriptedDownloader final : public Downloader {
public:
    DWORD Download(const DownloadRequest& request) override
    {
        requests.push_back(request);
        return body ? body(request) : ERROR_NOT_SUPPORTED;
    }
    void Stop() override { ++stops; }

    std::function<DWORD(const DownloadRequest&)> body;
    std::vector<DownloadRequest> requests;
    std::atomic<int> stops{0};
};

inline DWORD WriteContent(const std::wstring& target, const std::string& content)
{
    ::CreateDirectoryW(GetParentFolder(target).c_str(), nullptr);
    std::ofstream(std::filesystem::path(target), std::ios::binary) << content;
    return 0;
}

// Every call as a line: the operation and its arguments.
class RecordingSink final : public ProgressSink {
public:
    void SetRange(int count) override { calls.push_back(L"SetRange " + std::to_wstring(count)); }
    void Start(std::uint64_t amount, const wchar_t*) override { calls.push_back(L"Start " + std::to_wstring(amount)); }
    void Finish(int result) override { calls.push_back(L"Finish " + std::to_wstring(result)); }
    void SetItemText(const wchar_t* text) override { calls.push_back(std::wstring(L"SetItemText ") + text); }
    void ItemProgress(std::uint64_t value) override { calls.push_back(L"ItemProgress " + std::to_wstring(value)); }
    bool IsCancelled() override { return cancelled; }
    bool IsPaused() override { return false; }
    void Error(const wchar_t* text, std::uint32_t code) override
    {
        calls.push_back(std::wstring(L"Error ") + (text ? text : L"null") + L" " + std::to_wstring(code));
    }

    std::vector<std::wstring> calls;
    bool cancelled = false;
};

// The installer stand-in built beside the tests.
inline std::wstring PrereqInstallerProgram()
{
    return GetParentFolder(GetModuleFilePath()) + L"\\prereq_installer_fixture.exe";
}
