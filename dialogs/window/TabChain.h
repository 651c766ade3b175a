#pragma once
// The controls a dialog shows: the records reached from `Control_First`
// through `Control_Next`, in that order.

#include <functional>
#include <string>
#include <vector>

class ControlTableRecord;

// Ends at a name that finds no record and at the first record met a second
// time, so a chain that loops back anywhere makes each control once.
std::vector<ControlTableRecord*> WalkTabChain(const std::wstring& first,
                                              const std::function<ControlTableRecord*(const std::wstring&)>& find);
