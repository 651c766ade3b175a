#pragma once
// Raw resources of the resource module, and the cursor that streams them into
// a rich-edit control.

#include <windows.h>

#include <cstdint>

// The bytes belong to the module and stay valid while it is loaded; both
// fields are empty when the resource is missing.
struct ResourceData {
    const void* data = nullptr;
    std::uint32_t size = 0;
};

// In the resource language (core/ResourceModule.h).
ResourceData LoadResourceData(HMODULE module, const wchar_t* type, unsigned id) noexcept;
// Of the resource module.
ResourceData LoadResourceData(const wchar_t* type, unsigned id) noexcept;

// The cookie of a rich-edit stream-in; streaming starts at the position.
struct MemoryStreamCursor {
    const BYTE* data = nullptr;
    LONG size = 0;
    LONG position = 0;
};

// The rich-edit stream callback: hands out what is left, at most the bytes
// wanted; a count of 0 ends the stream.
DWORD CALLBACK ReadMemoryStream(DWORD_PTR cursor, LPBYTE buffer, LONG wanted, LONG* given) noexcept;
