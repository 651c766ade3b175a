#pragma once
// The mark a bootstrapper gives the installation child it starts: the child
// is an installation run whatever its command line holds, so a command line
// it cannot parse ends with the parser's error and never makes a second
// bootstrapper. The mark goes through the environment, which the command
// line's own options cannot reach, and the child takes it off at once so
// that the processes it starts in turn do not inherit it.

#include <optional>

// Set on the process's environment while the child is started.
class InstallationChildMark {
public:
    // A quiet child reports a bad command line to the debugger output only.
    explicit InstallationChildMark(bool quiet);
    ~InstallationChildMark();
    InstallationChildMark(const InstallationChildMark&) = delete;
    InstallationChildMark& operator=(const InstallationChildMark&) = delete;
};

// In the child: whether it was started as the installation run, and if so
// whether quietly; the mark is removed from the environment.
std::optional<bool> TakeInstallationChildMark();
