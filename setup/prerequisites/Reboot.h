#pragma once
// Restarting Windows when a prerequisite's installer asks for it.

// What restarts the machine; tests put one of their own in its place, so that
// no test ends the session it runs in.
class SystemReboot {
public:
    // True when the restart has begun.
    virtual bool Reboot() = 0;

protected:
    ~SystemReboot() = default;
};

class ProductReboot final : public SystemReboot {
public:
    bool Reboot() override;
};

// Ends the session with a forced restart, with the shutdown privilege enabled
// first on Windows NT; false when either fails.
bool RebootSystem();
// On Windows 9x, ends every process of the shell's program, which would
// otherwise hold the restart up; nothing on Windows NT.
void TerminateShellProcesses();
