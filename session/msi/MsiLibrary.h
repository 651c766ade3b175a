#pragma once
// msi.dll, loaded from the system folder on first use and bound by ordinal: the
// program imports nothing from it by name, and a system whose msi.dll lacks a
// later function still runs until that function is called.

#include "core/Handle.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

// Every function of msi.dll the program calls, with its ordinal.
#define MSI_FUNCTION_LIST(X)                \
    X(MsiAdvertiseProductW, 6)              \
    X(MsiCloseHandle, 8)                    \
    X(MsiCreateRecord, 17)                  \
    X(MsiDatabaseApplyTransformW, 19)       \
    X(MsiDatabaseCommit, 20)                \
    X(MsiDatabaseOpenViewW, 32)             \
    X(MsiDoActionW, 34)                     \
    X(MsiEvaluateConditionW, 47)            \
    X(MsiGetLastErrorRecord, 48)            \
    X(MsiGetActiveDatabase, 49)             \
    X(MsiGetComponentStateW, 51)            \
    X(MsiGetFeatureCostW, 54)               \
    X(MsiGetFeatureStateW, 58)              \
    X(MsiGetFeatureValidStatesW, 62)        \
    X(MsiGetProductInfoW, 70)               \
    X(MsiGetPropertyW, 74)                  \
    X(MsiGetSummaryInformationW, 78)        \
    X(MsiGetTargetPathW, 80)                \
    X(MsiOpenDatabaseW, 92)                 \
    X(MsiOpenPackageW, 94)                  \
    X(MsiQueryProductStateW, 113)           \
    X(MsiRecordDataSize, 114)               \
    X(MsiRecordGetFieldCount, 115)          \
    X(MsiRecordGetInteger, 116)             \
    X(MsiRecordGetStringW, 118)             \
    X(MsiRecordReadStream, 120)             \
    X(MsiRecordSetStringW, 125)             \
    X(MsiSetExternalUIW, 137)               \
    X(MsiSetFeatureStateW, 139)             \
    X(MsiSetInstallLevel, 140)              \
    X(MsiSetInternalUI, 141)                \
    X(MsiSetPropertyW, 145)                 \
    X(MsiSetTargetPathW, 147)               \
    X(MsiSummaryInfoGetPropertyW, 150)      \
    X(MsiViewClose, 158)                    \
    X(MsiViewExecute, 159)                  \
    X(MsiViewFetch, 160)                    \
    X(MsiViewGetColumnInfo, 166)            \
    X(MsiEnableLogW, 169)                   \
    X(MsiFormatRecordW, 171)                \
    X(MsiGetFileVersionW, 195)              \
    X(MsiEnumRelatedProductsW, 205)         \
    X(MsiEnumComponentCostsW, 221)          \
    X(MsiGetFileSignatureInformationW, 224) \
    X(MsiSetExternalUIRecord, 281)

struct MsiFunctions {
#define MSI_FUNCTION_POINTER(name, ordinal) decltype(&::name) name;
    MSI_FUNCTION_LIST(MSI_FUNCTION_POINTER)
#undef MSI_FUNCTION_POINTER
};

// The bound functions. A function the library lacks, or every function when
// msi.dll cannot be loaded, raises the structured exception of a failed delayed
// load when it is called.
const MsiFunctions& Msi();

struct MsiHandleTraits {
    using Value = MSIHANDLE;
    static Value Invalid() noexcept { return 0; }
    static void Close(Value v) noexcept { Msi().MsiCloseHandle(v); }
};

using UniqueMsiHandle = UniqueHandle<MsiHandleTraits>;

// The database of a package file, opened in the given mode (MSIDBOPEN_READONLY,
// MSIDBOPEN_TRANSACT); empty when it cannot be opened.
UniqueMsiHandle OpenMsiDatabase(const std::wstring& path, LPCWSTR mode);
