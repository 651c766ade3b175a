#include "session/msi/MsiLibrary.h"

#include <gtest/gtest.h>

namespace {

// A wrong ordinal binds some other export: each function must be the one of
// the same name.
TEST(MsiLibrary, EachFunctionBoundByOrdinalIsTheOneOfItsName)
{
    const MsiFunctions& bound = Msi();
    HMODULE msi = ::GetModuleHandleW(L"msi.dll");
    ASSERT_NE(msi, nullptr);
#define EXPECT_BOUND_BY_NAME(name, ordinal) \
    EXPECT_EQ(reinterpret_cast<void*>(bound.name), reinterpret_cast<void*>(::GetProcAddress(msi, #name))) << #name;
    MSI_FUNCTION_LIST(EXPECT_BOUND_BY_NAME)
#undef EXPECT_BOUND_BY_NAME
}

}  // namespace
