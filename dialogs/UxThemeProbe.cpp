/*
 * Tries to load the visual-styles library once and remembers the answer for all threads.
 */
#include "dialogs/UxThemeProbe.h"

#include "core/SystemLibrary.h"

#include <atomic>
#include <mutex>

namespace {

enum class Probe { Unknown, Available, Missing };

std::atomic<Probe> answer{Probe::Unknown};
std::mutex probeLock;

}  // namespace

bool IsUxThemeAvailable()
{
    if (answer == Probe::Unknown) {
        std::lock_guard<std::mutex> guard(probeLock);
        // Checked again under the lock, because another thread may have finished the probe while
        // this one waited.
        if (answer == Probe::Unknown)
            answer = LoadSystemLibrary(L"uxtheme.dll") ? Probe::Available : Probe::Missing;
    }
    return answer == Probe::Available;
}
