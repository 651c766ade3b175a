#pragma once
// Controls kept while one dialog replaces another in the same window: a
// control whose row comes back unchanged keeps its window instead of being
// destroyed and made again.

#include "dialogs/controls/DialogControl.h"

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ControlRecord;

// Type#(left,top,right,bottom)#Text#Data, the rectangle in pixels.
std::wstring ReuseKey(const ControlRecord& row);
// Type, rectangle, attributes, extended attributes, text and data all equal.
bool RowsEqualForReuse(const ControlRecord& first, const ControlRecord& second);

class ControlReuseCache {
public:
    // The control comes back when it is not kept: not reusable, or no row of
    // the next dialog is equal to its current row. A key already cached keeps
    // the first control, and the later one comes back too.
    std::unique_ptr<DialogControl> Offer(std::unique_ptr<DialogControl> control,
                                         const std::vector<const ControlRecord*>& nextRows);
    // The cached control for the row, removed from the cache; none when there is none.
    std::unique_ptr<DialogControl> Take(const ControlRecord& row);
    // Deletes the controls that no row took.
    void Clear() { controls_.clear(); }
    bool IsEmpty() const { return controls_.empty(); }

private:
    std::unordered_map<std::wstring, std::unique_ptr<DialogControl>> controls_;
};
