#pragma once
// The stack trace of a crash context, through the debug help library.

#include <windows.h>

#include <string>

// Appends "*** Stack Trace ***\n" and one line per frame of the context's
// stack, at most maxFrames of them (0: no limit).
void AppendStackTrace(const EXCEPTION_POINTERS* pointers, std::string& text);
void AppendStackTrace(HANDLE thread, const CONTEXT& context, std::string& text, unsigned maxFrames);
