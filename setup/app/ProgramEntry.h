#pragma once
// The first code of every run: prepares the process, chooses between the
// bootstrapper and the installation run, and returns the exit code.

struct MsiexecRunner;

// The owners a run is handed to. The product's are the bootstrapper
// application and the installation runner; test programs give their own.
class EntryPaths {
public:
    virtual int RunInstallation(MsiexecRunner& runner) = 0;
    virtual int RunBootstrapper(MsiexecRunner& runner, const wchar_t* commandLine) = 0;

protected:
    ~EntryPaths() = default;
};

class ProductEntryPaths final : public EntryPaths {
public:
    int RunInstallation(MsiexecRunner& runner) override;
    int RunBootstrapper(MsiexecRunner& runner, const wchar_t* commandLine) override;
};

int RunProgramEntry(const wchar_t* commandLine, EntryPaths& paths);
