#pragma once
// The runners of the installation modes.

struct MsiexecRunner;

int RunInstallSequence(MsiexecRunner& runner);
int RunAdminSequence(MsiexecRunner& runner);
int RunAdvertise(MsiexecRunner& runner);
int RunUninstall(MsiexecRunner& runner);

// What would go on in this process until the installation engine is built:
// tells the user so and fails.
int ReportEngineNotBuilt();
