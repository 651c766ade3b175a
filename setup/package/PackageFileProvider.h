#pragma once
// Files of the package made available on disk, for the searches that run
// one of them as a program.

#include <string>

class PackageFileProvider {
public:
    // The path on disk of the package file of that name; empty when the
    // package has none or it cannot be made available.
    virtual std::wstring GetPackageFilePath(const std::wstring& name) = 0;

protected:
    ~PackageFileProvider() = default;
};
