#pragma once
// Whether the volume that holds a path, or will hold it once its folders are
// created, has room for a number of bytes.

#include <cstddef>
#include <cstdint>
#include <string>

// The path as first asked about, and the index of its root's end (the walk
// towards the root never cuts before it).
struct DiskSpaceQuery {
    std::wstring path;
    std::size_t rootEnd;
};

DiskSpaceQuery FirstDiskSpaceQuery(std::wstring path);
// Cuts the path to the next folder up; false when that would cut into the root.
bool StepToParentFolder(DiskSpaceQuery& query);

// True when the free bytes available to this user are strictly more than the
// count. A folder that does not exist yet is asked about through its nearest
// existing ancestor.
bool HasEnoughDiskSpace(const std::wstring& path, std::uint64_t bytes);
