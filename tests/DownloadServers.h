#pragma once
// The HTTP, HTTPS and FTP servers on 127.0.0.1 that the test run starts
// before the test programs (tests/tools/download_server.py): their ports,
// read from the file the servers write beside the test programs.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

struct DownloadServers {
    int http = 0;
    int https = 0;
    // HTTPS with a certificate that no authority signed.
    int untrusted = 0;
    // HTTPS with a certificate that no authority signed, for another name.
    int elsewhere = 0;
    int ftp = 0;
    // A port nothing listens on.
    int closed = 0;
    // The certificate of the authority that signed the HTTPS server's.
    std::wstring authorityFile;

    std::wstring Http(const std::wstring& path) const { return Url(L"http", http, path); }
    std::wstring Https(const std::wstring& path) const { return Url(L"https", https, path); }
    std::wstring Untrusted(const std::wstring& path) const { return Url(L"https", untrusted, path); }
    std::wstring Elsewhere(const std::wstring& path) const { return Url(L"https", elsewhere, path); }
    std::wstring Ftp(const std::wstring& path) const { return Url(L"ftp", ftp, path); }
    std::wstring Closed(const std::wstring& path) const { return Url(L"http", closed, path); }

private:
    static std::wstring Url(const wchar_t* scheme, int port, const std::wstring& path)
    {
        return std::wstring(scheme) + L"://127.0.0.1:" + std::to_wstring(port) + path;
    }
};

// None when the servers were not started (the test run's download_servers
// step); the test then fails with this message.
inline constexpr char kNoDownloadServers[] =
    "no download servers: run the tests through ctest, or start tests/tools/download_server.py";

inline std::optional<DownloadServers> FindDownloadServers()
{
    wchar_t module[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module, length);
    folder.resize(folder.rfind(L'\\') + 1);
    folder += L"download-servers\\";
    std::ifstream file(std::filesystem::path(folder + L"ports.txt"));
    if (!file)
        return std::nullopt;
    DownloadServers servers;
    servers.authorityFile = folder + L"ca.der";
    for (std::string line; std::getline(file, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const int port = std::stoi(line.substr(equals + 1));
        if (name == "http")
            servers.http = port;
        else if (name == "https")
            servers.https = port;
        else if (name == "untrusted")
            servers.untrusted = port;
        else if (name == "elsewhere")
            servers.elsewhere = port;
        else if (name == "ftp")
            servers.ftp = port;
        else if (name == "closed")
            servers.closed = port;
    }
    return servers;
}

// What the servers' generated files hold: the byte i % 251 at position i.
inline std::string ServedContent(std::size_t size, std::size_t start = 0)
{
    std::string content;
    content.reserve(size - start);
    for (std::size_t i = start; i < size; ++i)
        content += static_cast<char>(i % 251);
    return content;
}
