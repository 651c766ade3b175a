#pragma once
// The setup bootstrapper: the run of the executable when its command line
// names no package.

struct MsiexecRunner;

class SetupApp {
public:
    SetupApp(MsiexecRunner& runner, const wchar_t* commandLine);

    // True when a one-shot option was handled and the run is complete.
    bool HandleSpecialOptions();
    // 0 after a successful run, otherwise the code of the step that stopped it.
    int Run();

    MsiexecRunner& runner;
    int exitCode = 0;
    const wchar_t* commandLine;
};
