#pragma once
// The command-line tokeniser and the joins that carry msiexec-style arguments
// from one process of the program to the next.

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Appends the tokens of the command line; false when a quote is badly placed
// (the tokens found before it stay appended).
bool SplitCommandLine(std::wstring_view commandLine, std::vector<std::wstring>& tokens);

// Quotes so that SplitCommandLine gives the same list back.
std::wstring JoinArguments(std::span<const std::wstring> arguments);
// The same, with NAME="value" quoting for msiexec.exe.
std::wstring JoinPropertyArguments(std::span<const std::wstring> arguments);
