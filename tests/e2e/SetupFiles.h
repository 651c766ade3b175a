#pragma once
// Files the end-to-end tests put beside a setup or read back: contents, the
// setup options as the package builder writes them, and MD5 digests.

#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The digest as lower-case hexadecimal, computed by the system.
inline std::wstring Md5Of(const std::string& bytes)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::wstring text;
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        ::CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0)) {
        BYTE digest[16];
        DWORD size = sizeof(digest);
        if (::CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            for (BYTE b : digest) {
                wchar_t pair[3];
                swprintf(pair, 3, L"%02x", b);
                text += pair;
            }
        }
    }
    if (hash)
        ::CryptDestroyHash(hash);
    if (provider)
        ::CryptReleaseContext(provider, 0);
    return text;
}

// The setup options beside the executable, as the package builder writes them.
inline void WriteIni(const std::filesystem::path& path, const std::wstring& text)
{
    std::wstring crlf;
    for (wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    std::ofstream file(path, std::ios::binary);
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(crlf.data()), static_cast<std::streamsize>(crlf.size() * sizeof(wchar_t)));
}

// The product name of the file's version resource, in its first translation,
// as the system picks the resource for the user's language.
inline std::wstring ProductNameOf(const std::wstring& file)
{
    std::vector<BYTE> info(::GetFileVersionInfoSizeW(file.c_str(), nullptr));
    WORD* translation = nullptr;
    UINT size = 0;
    if (info.empty() || !::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) ||
        !::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size))
        return {};
    wchar_t path[64];
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", translation[0], translation[1]);
    wchar_t* value = nullptr;
    return ::VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &size) && value ? value : L"";
}
