#pragma once
// The progress interfaces as the extraction library reaches them. The library
// is C code: a failure on the dialog's side must not unwind through its frames.
// Each call is guarded; the first failure is kept, the library is told to stop
// (a cancelled progress, a refused disk-space question), and the failure is
// thrown once the library's call has returned.

#include "core/CallbackGuard.h"
#include "setup/ui/SetupUi.h"

class LibraryProgress final : public ProgressReporter, public DiskSpacePrompt {
public:
    explicit LibraryProgress(const ProgressInterfaces& inner) noexcept : inner_(inner) {}

    // What to hand the library: this object in place of each interface there is.
    ProgressInterfaces Interfaces() noexcept;
    void RethrowIfFailed() { failure_.RethrowIfFailed(); }

    int PROGRESS_CALL SetTotal(std::uint64_t bytes) override;
    bool PROGRESS_CALL SetCancellable(bool cancellable) override;
    void PROGRESS_CALL RunModal() override;
    void PROGRESS_CALL Close() override;
    void PROGRESS_CALL SetReadyEvent(HANDLE event) override;
    void PROGRESS_CALL SetFileText(const wchar_t* text) override;
    void PROGRESS_CALL SetTextOverride(const wchar_t* text) override;
    void PROGRESS_CALL NextItem(std::uint64_t bytes) override;
    bool PROGRESS_CALL Advance(std::uint64_t bytes) override;
    bool PROGRESS_CALL IsCancelled() override;
    bool PROGRESS_CALL AskForSpace(const wchar_t* folder, std::uint64_t bytes) override;

private:
    ProgressInterfaces inner_;
    CallbackFailure failure_;
};
