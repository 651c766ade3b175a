#pragma once
// Which of the system's standard icons a message box of another process shows.
// The icon's handle means nothing outside that process, so the icon is read
// off the screen and compared with the standard icons drawn here.

#include "tests/harness/Window.h"

enum class MessageBoxIcon {
    None,
    Error,
    Warning,
    Information,
    Question,
};

// The box must be visible and not covered by another window.
MessageBoxIcon IdentifyMessageBoxIcon(const MessageBoxWindow& box);

const char* IconName(MessageBoxIcon icon) noexcept;
