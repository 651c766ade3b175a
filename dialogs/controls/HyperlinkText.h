#pragma once
// The URL and label of a hyperlink's text, from its first anchor:
// <a href="URL">label</a>. Text outside the anchor is not shown.

#include <string>

struct HyperlinkParts {
    std::wstring url;
    std::wstring label;
};

// Without the opening tag or the quote that closes the URL both are empty;
// without "</a>" only the label is.
HyperlinkParts ParseHyperlinkText(const std::wstring& text);
