/*
 * Ties the lifetime of a system resource to a C++ object, so that leaving a scope closes it.
 * UniqueHandle holds the value and moves it between owners, while a traits type supplies Invalid
 * and Close at compile time. Closing goes through Reset, which the destructor and move assignment
 * both use and which skips the invalid value. The aliases at the end are the names to use; picking
 * the wrong one means the wrong failure test or the wrong close function.
 */
#pragma once
// One owner template for every kind of system handle: the traits name the
// invalid value and the close function, and each kind is a one-line alias.

#include <windows.h>
#include <wincrypt.h>

#include <utility>

template <class Traits>
class UniqueHandle {
public:
    using Value = typename Traits::Value;

    UniqueHandle() noexcept = default;
    // Takes ownership of a value as the system returned it; a failed call's invalid value simply
    // makes an empty owner.
    explicit UniqueHandle(Value value) noexcept : value_(value) {}
    // The source is left holding the invalid value, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    // Two owners of one handle would close it twice, the second time perhaps hitting a reused
    // value.
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    // Lends the value: it must not be closed by the caller or used after this object is gone.
    Value Get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::Invalid(); }

    // Gives the value up without closing it; from here on the caller must close it.
    Value Release() noexcept { return std::exchange(value_, Traits::Invalid()); }
    void Reset(Value value = Traits::Invalid()) noexcept
    {
        // The new value is in place before the old one is closed. It must not be the handle
        // already held, which would be closed and yet kept.
        Value old = std::exchange(value_, value);
        if (old != Traits::Invalid())
            Traits::Close(old);
    }

private:
    Value value_ = Traits::Invalid();
};

// For handles whose creating function returns null on failure, such as CreateEventW. A failed
// CreateFileW would look valid here and belongs in UniqueFileHandle.
struct KernelHandleTraits {
    using Value = HANDLE;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::CloseHandle(v); }
};

// CreateFile and FindFirstFile report failure with INVALID_HANDLE_VALUE, not null.
struct FileHandleTraits {
    using Value = HANDLE;
    static Value Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Value v) noexcept { ::CloseHandle(v); }
};

// FreeLibrary gives back one LoadLibrary reference. A module from GetModuleHandleW carries none
// and must not be owned this way.
struct ModuleTraits {
    using Value = HMODULE;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::FreeLibrary(v); }
};

struct RegKeyTraits {
    using Value = HKEY;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::RegCloseKey(v); }
};

// DeleteObject fails for a pen, brush, font or bitmap still selected into a device context, so
// select the old object back before the owner ends.
struct GdiObjectTraits {
    using Value = HGDIOBJ;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::DeleteObject(v); }
};

// A memory device context of CreateCompatibleDC.
struct MemoryDcTraits {
    using Value = HDC;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::DeleteDC(v); }
};

// For memory the system allocates on the caller's behalf with LocalAlloc, such as a FormatMessageW
// buffer.
struct LocalMemoryTraits {
    using Value = HLOCAL;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::LocalFree(v); }
};

// FindFirstFileW's handle is closed with FindClose, not CloseHandle.
struct FindHandleTraits {
    using Value = HANDLE;
    static Value Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Value v) noexcept { ::FindClose(v); }
};

struct ServiceHandleTraits {
    using Value = SC_HANDLE;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::CloseServiceHandle(v); }
};

// Contexts are reference counted: closing drops one reference, and duplicates held elsewhere stay
// valid.
struct CertContextTraits {
    using Value = PCCERT_CONTEXT;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::CertFreeCertificateContext(v); }
};

// Takes over a reference the caller already holds; no AddRef is made. Close calls the interface's
// own Release, whereas Release on the owner only hands the pointer out and leaves the count alone.
template <class Interface>
struct ComInterfaceTraits {
    using Value = Interface*;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { v->Release(); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueGdiObject = UniqueHandle<GdiObjectTraits>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits>;
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;
using UniqueServiceHandle = UniqueHandle<ServiceHandleTraits>;
using UniqueCertContext = UniqueHandle<CertContextTraits>;
template <class Interface>
using UniqueComPtr = UniqueHandle<ComInterfaceTraits<Interface>>;
