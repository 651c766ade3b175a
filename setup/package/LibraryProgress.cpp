/*
 * Forwards the extraction library's calls to the real progress and disk-space interfaces inside
 * failure_, and answers with a fixed value when the real call fails.
 */
#include "setup/package/LibraryProgress.h"

ProgressInterfaces LibraryProgress::Interfaces() noexcept
{
    // The methods below use inner_ without a null check. That holds because an interface missing
    // there is handed out as null here too, so the library gets no object to call it through.
    return {inner_.reporter ? this : nullptr, inner_.diskSpace ? this : nullptr, nullptr};
}

int LibraryProgress::SetTotal(std::uint64_t bytes)
{
    return failure_.Run(0, [&] { return inner_.reporter->SetTotal(bytes); });
}

bool LibraryProgress::SetCancellable(bool cancellable)
{
    return failure_.Run(false, [&] { return inner_.reporter->SetCancellable(cancellable); });
}

void LibraryProgress::RunModal()
{
    failure_.Run([&] { inner_.reporter->RunModal(); });
}

void LibraryProgress::Close()
{
    failure_.Run([&] { inner_.reporter->Close(); });
}

void LibraryProgress::SetReadyEvent(HANDLE event)
{
    failure_.Run([&] { inner_.reporter->SetReadyEvent(event); });
}

void LibraryProgress::SetFileText(const wchar_t* text)
{
    failure_.Run([&] { inner_.reporter->SetFileText(text); });
}

void LibraryProgress::SetTextOverride(const wchar_t* text)
{
    failure_.Run([&] { inner_.reporter->SetTextOverride(text); });
}

void LibraryProgress::NextItem(std::uint64_t bytes)
{
    failure_.Run([&] { inner_.reporter->NextItem(bytes); });
}

bool LibraryProgress::Advance(std::uint64_t bytes)
{
    // True stands for cancelled here, so a failed report makes the library stop instead of
    // unpacking on.
    return failure_.Run(true, [&] { return inner_.reporter->Advance(bytes); });
}

bool LibraryProgress::IsCancelled()
{
    return failure_.Run(true, [&] { return inner_.reporter->IsCancelled(); });
}

bool LibraryProgress::AskForSpace(const wchar_t* folder, std::uint64_t bytes)
{
    return failure_.Run(false, [&] { return inner_.diskSpace->AskForSpace(folder, bytes); });
}
