#pragma once
// What crosses the pipe between the execute phase and the UI process. The
// client sends each installer message as one pipe message: the message word
// in decimal, a mark that says whether it waits for the answer, and the
// text. The server answers a message that waits with the handler's answer in
// decimal; for the messages that do not wait it only says when their answer
// changes, as "=" and the new answer. "CLOSE" from the client ends the
// conversation. Messages that do not wait may travel several to a pipe
// message, each ended from the next by a null character, which no installer
// text holds.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

inline constexpr wchar_t kPipeClose[] = L"CLOSE";

struct PipeMessage {
    UINT word = 0;
    bool awaitsAnswer = true;
    std::wstring text;

    bool operator==(const PipeMessage&) const = default;
};

std::wstring EncodePipeMessage(const PipeMessage& message);
// Nothing for a text that is no installer message.
std::optional<PipeMessage> DecodePipeMessage(const std::wstring& text);

void AppendToPipeBatch(std::wstring& batch, const std::wstring& message);
std::vector<std::wstring> SplitPipeBatch(const std::wstring& batch);

// The answer to the messages that do not wait, as the server sends it when it
// changes; a reply to a message that waits is the plain decimal answer.
std::wstring EncodeChangedAnswer(int answer);
std::optional<int> DecodeChangedAnswer(const std::wstring& text);

// Progress, action texts and information ask nothing of the user: the
// execute phase need not wait for their answer, which is IDOK until the user
// cancels.
bool AsksNothingOfTheUser(UINT messageWord);
