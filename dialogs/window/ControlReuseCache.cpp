/*
 * Holds controls between two dialogs, keyed by a text built from their rows. Offer takes ownership
 * of a control only when some row of the next dialog equals its current one; Take later hands it
 * out by that row's key. What remains is deleted by Clear or with the cache.
 */
#include "dialogs/window/ControlReuseCache.h"

#include "dialogs/controls/DialogControl.h"
#include "dialogs/records/ControlRecord.h"

#include <algorithm>

std::wstring ReuseKey(const ControlRecord& row)
{
    // The pixel rectangle is part of the key, so a control no longer matches once the unit height
    // changes its rectangle.
    const RECT rect = row.GetRect();
    return row.GetType() + L"#(" + std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," +
           std::to_wstring(rect.right) + L"," + std::to_wstring(rect.bottom) + L")#" + row.GetText() + L"#" +
           row.GetData();
}

bool RowsEqualForReuse(const ControlRecord& first, const ControlRecord& second)
{
    const RECT a = first.GetRect();
    const RECT b = second.GetRect();
    return first.GetType() == second.GetType() && ::EqualRect(&a, &b) &&
           first.GetAttributes() == second.GetAttributes() &&
           first.GetExtAttributes() == second.GetExtAttributes() && first.GetText() == second.GetText() &&
           first.GetData() == second.GetData();
}

std::unique_ptr<DialogControl> ControlReuseCache::Offer(std::unique_ptr<DialogControl> control,
                                                        const std::vector<const ControlRecord*>& nextRows)
{
    // A null control, or one without a record, falls through to the next test and is handed back.
    const ControlRecord* current = control ? control->GetRecord() : nullptr;
    if (!current || !control->IsReusable())
        return control;
    const bool wanted = std::any_of(nextRows.begin(), nextRows.end(), [&](const ControlRecord* row) {
        return row && RowsEqualForReuse(*current, *row);
    });
    if (!wanted)
        return control;
    // The slot is made with a null pointer first, so on a duplicate key the control has not been
    // moved and can still go back to the caller.
    auto [entry, inserted] = controls_.try_emplace(ReuseKey(*current), nullptr);
    if (!inserted)
        return control;
    entry->second = std::move(control);
    return nullptr;
}

std::unique_ptr<DialogControl> ControlReuseCache::Take(const ControlRecord& row)
{
    auto found = controls_.find(ReuseKey(row));
    if (found == controls_.end())
        return nullptr;
    // Ownership must leave the entry before erase destroys it.
    std::unique_ptr<DialogControl> control = std::move(found->second);
    controls_.erase(found);
    return control;
}
