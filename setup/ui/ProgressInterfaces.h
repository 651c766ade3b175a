#pragma once
// The progress interfaces of the bootstrapper's progress dialog. The
// package's extraction library calls ProgressReporter and DiskSpacePrompt
// through their tables of operations, so the slot order below is fixed and the
// tables must look as that library expects: one table pointer at the start of
// the object, one slot per operation in declaration order, no destructor slot,
// and the member calling convention that passes the object in ECX (thiscall).

#include <windows.h>

#include <cstdint>
#include <type_traits>

#define PROGRESS_CALL __attribute__((thiscall))

class ProgressReporter {
public:
    virtual int PROGRESS_CALL SetTotal(std::uint64_t bytes) = 0;
    virtual bool PROGRESS_CALL SetCancellable(bool cancellable) = 0;
    virtual void PROGRESS_CALL RunModal() = 0;
    virtual void PROGRESS_CALL Close() = 0;
    virtual void PROGRESS_CALL SetReadyEvent(HANDLE event) = 0;
    virtual void PROGRESS_CALL SetFileText(const wchar_t* text) = 0;
    virtual void PROGRESS_CALL SetTextOverride(const wchar_t* text) = 0;
    virtual void PROGRESS_CALL NextItem(std::uint64_t bytes) = 0;
    virtual bool PROGRESS_CALL Advance(std::uint64_t bytes) = 0;
    virtual bool PROGRESS_CALL IsCancelled() = 0;

protected:
    ~ProgressReporter() = default;
};

class DiskSpacePrompt {
public:
    virtual bool PROGRESS_CALL AskForSpace(const wchar_t* folder, std::uint64_t bytes) = 0;

protected:
    ~DiskSpacePrompt() = default;
};

class StepProgress {
public:
    virtual bool PROGRESS_CALL SetCancellable(bool cancellable) = 0;
    virtual void PROGRESS_CALL RunModal() = 0;
    virtual void PROGRESS_CALL SetTotalCount(int count) = 0;
    virtual void PROGRESS_CALL Close() = 0;
    virtual void PROGRESS_CALL SetFormattedText(const wchar_t* text) = 0;
    virtual void PROGRESS_CALL Increment() = 0;
    virtual bool PROGRESS_CALL IsCancelled() = 0;
    virtual void PROGRESS_CALL SetReadyEvent(HANDLE event) = 0;

protected:
    ~StepProgress() = default;
};

template <class Interface>
constexpr bool HasPlainTable =
    std::is_polymorphic_v<Interface> && !std::has_virtual_destructor_v<Interface> && sizeof(Interface) == sizeof(void*);

static_assert(HasPlainTable<ProgressReporter> && HasPlainTable<DiskSpacePrompt> && HasPlainTable<StepProgress>,
              "each progress interface is a table pointer and nothing else");
static_assert(std::is_same_v<decltype(&ProgressReporter::SetTotal),
                             int (PROGRESS_CALL ProgressReporter::*)(std::uint64_t)>,
              "the operations take the object in ECX");
