/*
 * Writes an access list as SDDL text around the current user's SID and has Windows convert it into
 * a descriptor. A failure at any step gives an empty result, on which PipeChannel's server refuses
 * to create its pipe.
 */
#include "session/execute/PipeSecurity.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace {

std::wstring CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    UniqueKernelHandle owner(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    // Windows allocated the text with LocalAlloc. The return value is copied from it before this
    // owner frees it.
    UniqueLocalMemory textOwner(text);
    return text;
}

}  // namespace

UniqueLocalMemory MakePipeSecurity()
{
    const std::wstring user = CurrentUserSid();
    if (user.empty())
        return {};
    // Protected, so nothing is inherited; full access for the three only.
    const std::wstring sddl = L"D:P(A;;GA;;;" + user + L")(A;;GA;;;SY)(A;;GA;;;BA)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return {};
    return UniqueLocalMemory(descriptor);
}
