#pragma once
// A copy of a program of the build that Wine runs as a chosen Windows
// release. Wine takes the release of one executable from its AppDefaults key,
// so the copy has a name of its own; the copy and its key go with the object.

#include <string>

class ReleaseCopy {
public:
    // Throws std::system_error when the copy or its key cannot be made.
    // The release is one of Wine's names: nt40, win2k, winxp, vista, win7...
    ReleaseCopy(const std::wstring& program, const std::wstring& name, const std::wstring& release);
    ~ReleaseCopy();
    ReleaseCopy(const ReleaseCopy&) = delete;
    ReleaseCopy& operator=(const ReleaseCopy&) = delete;

    const std::wstring& Path() const noexcept { return path_; }

private:
    std::wstring name_;
    std::wstring path_;
};
