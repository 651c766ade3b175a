#pragma once
// The runners of the installation modes.

struct MsiexecRunner;

int RunInstallSequence(MsiexecRunner& runner);
int RunAdminSequence(MsiexecRunner& runner);
int RunAdvertise(MsiexecRunner& runner);
int RunUninstall(MsiexecRunner& runner);
