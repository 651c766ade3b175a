#include "core/ResourceModule.h"

#include <atomic>

namespace {
std::atomic<HMODULE> resourceModule{::GetModuleHandleW(nullptr)};
}

HMODULE GetResourceModule() noexcept
{
    return resourceModule.load();
}

HMODULE SetResourceModule(HMODULE module) noexcept
{
    return resourceModule.exchange(module);
}
