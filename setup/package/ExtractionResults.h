#pragma once
// The result codes of reading and extracting the package, as ReportSetupError
// shows them.

namespace ExtractionResult {
inline constexpr int Done = 0;
inline constexpr int ReadError = 2;
inline constexpr int OutOfMemory = 3;
inline constexpr int Corrupted = 5;
inline constexpr int NoDiskSpace = 10;
inline constexpr int LibraryMissing = 11;
inline constexpr int LibraryFailed = 13;
inline constexpr int Cancelled = 14;
inline constexpr int JarUnpackCancelled = 16;
// A path below the extraction folder would be longer than the system takes.
inline constexpr int PathTooLong = 17;
}  // namespace ExtractionResult
