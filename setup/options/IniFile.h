#pragma once
// The INI of setup options read from the file that holds it: the package
// executable at the offset of its INI entry, or a file beside it.

#include "setup/options/IniDocument.h"

#include <cstdint>
#include <string>

// 0 when the document was read; 2, with the document empty, when the file
// cannot be opened, the range does not lie wholly inside it, fewer bytes
// than the size can be read, or they are not whole UTF-16 text with its
// byte-order mark. An empty path gives 0 and an empty document.
int LoadIniFromArchive(IniDocument& document, const std::wstring& path, std::uint64_t offset, std::uint32_t size);
