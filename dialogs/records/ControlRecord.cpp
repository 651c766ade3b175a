/*
 * Cuts `Help` text with find and substr; npos keeps everything.
 */
#include "dialogs/records/ControlRecord.h"

std::wstring HelpBeforeBar(const std::wstring& help)
{
    return help.substr(0, help.find(L'|'));
}
