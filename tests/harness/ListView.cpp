/*
 * Reads and changes a list view that lives in another process. Messages that pass an LVITEMW carry
 * a bare pointer, which the list resolves in its own address space, so the structure and its text
 * buffer are first placed there in a RemoteBlock. The usual path is to write the block, send the
 * message, and for texts read the block back. Counts and check states fit in the message itself
 * and need no block.
 */
#include "tests/harness/ListView.h"

#include "core/Handle.h"

#include <commctrl.h>

namespace {

constexpr UINT kSendTimeoutMs = 5000;

// A block in the list's process, freed with the object.
class RemoteBlock {
public:
    RemoteBlock(HWND window, std::size_t size) : size_(size)
    {
        // Stays 0 when the window is gone; opening the process then fails, and the block tests
        // false.
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        process_.Reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
        if (process_)
            address_ = ::VirtualAllocEx(process_.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock()
    {
        // The handle member is still open here, since members are destroyed after this body.
        if (address_)
            ::VirtualFreeEx(process_.Get(), address_, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    explicit operator bool() const noexcept { return address_ != nullptr; }
    void* Address() const noexcept { return address_; }
    bool Write(std::size_t offset, const void* data, std::size_t size) const
    {
        return ::WriteProcessMemory(process_.Get(), static_cast<char*>(address_) + offset, data, size, nullptr) != 0;
    }
    bool Read(std::size_t offset, void* data, std::size_t size) const
    {
        return ::ReadProcessMemory(process_.Get(), static_cast<char*>(address_) + offset, data, size, nullptr) != 0;
    }

private:
    UniqueKernelHandle process_;
    void* address_ = nullptr;
    std::size_t size_;
};

LRESULT Send(const Window& list, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stays 0 when the list does not answer in time, so callers see no items, an unchecked box or
    // a failed change.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(list.Handle(), message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

}  // namespace

int ListViewCount(const Window& list)
{
    return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
}

std::wstring ListViewText(const Window& list, int item, int column)
{
    constexpr int kChars = 512;
    // One allocation holds the structure and, right behind it, room for 512 characters.
    RemoteBlock block(list.Handle(), sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    if (!block)
        return {};
    LVITEMW entry{};
    entry.iSubItem = column;
    entry.cchTextMax = kChars;
    // An address in the list's process: it must not be dereferenced here.
    entry.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(block.Address()) + sizeof(LVITEMW));
    // An empty string is put in place first, so a list that writes nothing yields an empty text
    // instead of leftovers.
    const wchar_t empty = L'\0';
    if (!block.Write(0, &entry, sizeof entry) || !block.Write(sizeof entry, &empty, sizeof empty))
        return {};
    Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(block.Address()));
    wchar_t text[kChars] = L"";
    // Reads 1022 of the 1024 bytes, so the last character stays zero and ends the text even when
    // the remote buffer is full.
    block.Read(sizeof entry, text, sizeof text - sizeof(wchar_t));
    return text;
}

std::vector<std::vector<std::wstring>> ListViewRows(const Window& list, int columns)
{
    std::vector<std::vector<std::wstring>> rows;
    // The count is asked anew for each row, so the loop follows a list that shrinks or grows
    // meanwhile.
    for (int item = 0; item < ListViewCount(list); ++item) {
        std::vector<std::wstring>& row = rows.emplace_back();
        for (int column = 0; column < columns; ++column)
            row.push_back(ListViewText(list, item, column));
    }
    return rows;
}

bool ListViewChecked(const Window& list, int item)
{
    const auto state = static_cast<UINT>(Send(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
    // State image 1 is the empty box and 2 the checked one.
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

namespace {

bool SetItemState(const Window& list, int item, UINT mask, UINT state)
{
    RemoteBlock block(list.Handle(), sizeof(LVITEMW));
    LVITEMW entry{};
    // Only the bits in the mask change; the item's other states stay as they are.
    entry.stateMask = mask;
    entry.state = state;
    if (!block || !block.Write(0, &entry, sizeof entry))
        return false;
    return Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(block.Address())) != 0;
}

}  // namespace

bool SetListViewChecked(const Window& list, int item, bool checked)
{
    return SetItemState(list, item, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1));
}

bool SelectListViewItem(const Window& list, int item)
{
    return SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
