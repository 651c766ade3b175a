/*
 * Follows the links from record to record through the caller's lookup.
 */
#include "dialogs/window/TabChain.h"

#include "dialogs/records/ControlTableRecord.h"

#include <algorithm>

std::vector<ControlTableRecord*> WalkTabChain(const std::wstring& first,
                                              const std::function<ControlTableRecord*(const std::wstring&)>& find)
{
    std::vector<ControlTableRecord*> chain;
    if (first.empty())
        return chain;
    for (ControlTableRecord* record = find(first); record; record = find(record->row.controlNext)) {
        // Compares record addresses: A, B, C with C pointing back to B gives A, B, C.
        if (std::find(chain.begin(), chain.end(), record) != chain.end())
            break;
        chain.push_back(record);
    }
    return chain;
}
