#include "tests/unit/TransformFile.h"

#include "core/Handle.h"

#include <objbase.h>

#include <cstdint>

namespace {

// The installer's 64 name characters, in the order of their codes.
int NameCode(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'Z')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'z')
        return c - L'a' + 36;
    return c == L'.' ? 62 : 63;
}

// A table's stream name: a marker, then two name characters per character.
std::wstring TableStreamName(const std::wstring& table)
{
    std::wstring encoded(1, wchar_t(0x4840));
    for (std::size_t i = 0; i < table.size(); i += 2) {
        if (i + 1 < table.size())
            encoded += wchar_t(0x3800 + NameCode(table[i]) + (NameCode(table[i + 1]) << 6));
        else
            encoded += wchar_t(0x4800 + NameCode(table[i]));
    }
    return encoded;
}

void Put16(std::vector<char>& bytes, unsigned value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

bool WriteStream(IStorage* storage, const std::wstring& table, const std::vector<char>& bytes)
{
    IStream* created = nullptr;
    if (FAILED(storage->CreateStream(TableStreamName(table).c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                     0, 0, &created)))
        return false;
    UniqueComPtr<IStream> stream(created);
    ULONG written = 0;
    return SUCCEEDED(stream.Get()->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) &&
           written == bytes.size();
}

// Row masks: an insertion holds every column (the low bit, the column count
// in the high byte); a change holds the key and the columns of its bits.
constexpr unsigned kInsertBothColumns = 0x0201;
constexpr unsigned kChangeValueColumn = 0x0002;

}  // namespace

bool WritePropertyTransform(const std::wstring& path, const std::vector<PropertyChange>& changes)
{
    std::vector<std::wstring> strings;
    auto stringId = [&](const std::wstring& text) {
        for (std::size_t i = 0; i < strings.size(); ++i)
            if (strings[i] == text)
                return static_cast<unsigned>(i + 1);
        strings.push_back(text);
        return static_cast<unsigned>(strings.size());
    };
    std::vector<char> rows;
    for (const PropertyChange& change : changes) {
        Put16(rows, change.insert ? kInsertBothColumns : kChangeValueColumn);
        Put16(rows, stringId(change.name));
        Put16(rows, stringId(change.value));
    }
    // The pool: the code page, then length and reference count of each string.
    std::vector<char> pool;
    std::vector<char> data;
    Put16(pool, 1252);
    Put16(pool, 0);
    for (const std::wstring& text : strings) {
        Put16(pool, static_cast<unsigned>(text.size()));
        Put16(pool, 1);
        for (wchar_t c : text)
            data.push_back(static_cast<char>(c));
    }

    IStorage* created = nullptr;
    if (FAILED(::StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE | STGM_DIRECT, 0,
                                  &created)))
        return false;
    UniqueComPtr<IStorage> storage(created);
    const CLSID transformClass = {0x000C1082, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    return SUCCEEDED(storage.Get()->SetClass(transformClass)) && WriteStream(storage.Get(), L"_StringPool", pool) &&
           WriteStream(storage.Get(), L"_StringData", data) && WriteStream(storage.Get(), L"Property", rows);
}
