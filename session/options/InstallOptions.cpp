/*
 * Fills in the defaults of the option record and answers questions about its properties. The
 * record keeps a pointer to the caller's token vector, not a copy, so that vector must outlive it.
 */
#include "session/options/InstallOptions.h"

InstallOptions::InstallOptions(const std::vector<std::wstring>& tokens)
{
    Reset(tokens);
}

void InstallOptions::Reset(const std::vector<std::wstring>& tokens)
{
    quiet = passive = noRestart = promptRestart = forceRestart = false;
    logModes = reinstallModes = 0;
    advertisePerUser = advertisePerMachine = packageCopied = false;
    uiLevel = 5;
    arguments = &tokens;
}

void InstallOptions::SetProperty(const std::wstring& name, const std::wstring& value)
{
    properties[name] = value;
}

std::wstring InstallOptions::GetProperty(const std::wstring& name) const
{
    auto found = properties.find(name);
    return found == properties.end() ? std::wstring() : found->second;
}

bool InstallOptions::IsSecondSequence() const
{
    // AddSecondSequenceProperties puts the UI process's id here, so a non-empty value marks the
    // process it started.
    return !GetProperty(L"CLIENTPROCESSID").empty();
}
