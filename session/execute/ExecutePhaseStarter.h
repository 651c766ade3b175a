#pragma once
// How the UI process starts its execute-phase process: a plain start, or an
// elevated one that the user may refuse. Tests replace it.

#include "core/Handle.h"

#include <string>

struct StartedProcess {
    // Empty when the process was not started.
    UniqueKernelHandle process;
    // 0 when the system cannot tell it.
    DWORD processId = 0;
};

class ExecutePhaseStarter {
public:
    // The parameters are the command line after the executable.
    virtual StartedProcess Start(const std::wstring& executable, const std::wstring& parameters, bool elevated) = 0;

protected:
    ~ExecutePhaseStarter() = default;
};

// A plain start runs the executable with its quoted path in front of the
// parameters;
// an elevated one asks the shell for "runas", without the shell's error box.
ExecutePhaseStarter& SystemExecutePhaseStarter();
