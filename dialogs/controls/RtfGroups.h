#pragma once
// The RichEdit takes RTF groups nested only so deep: a text that nests
// deeper would stop it. Such groups are merged into the group around them,
// which keeps their text and loses only their own formatting.

#include <string>

// Groups count from the outermost one, "{\rtf1", at depth 1.
constexpr int kRichEditGroupDepth = 31;

// The RTF with no group deeper than the depth; escaped braces stay.
std::string FlattenDeepGroups(const std::string& rtf, int maxDepth = kRichEditGroupDepth);
