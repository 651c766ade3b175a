#include "session/execute/PipeMessages.h"

#include <msi.h>

#include <cwchar>

namespace {

constexpr wchar_t kAwaitsAnswer = L'?';
constexpr wchar_t kPosted = L'.';
constexpr wchar_t kChangedAnswer = L'=';

}  // namespace

std::wstring EncodePipeMessage(const PipeMessage& message)
{
    return std::to_wstring(message.word) + (message.awaitsAnswer ? kAwaitsAnswer : kPosted) + message.text;
}

std::optional<PipeMessage> DecodePipeMessage(const std::wstring& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && digits < 10 && text[digits] >= L'0' && text[digits] <= L'9')
        ++digits;
    if (digits == 0 || digits == text.size() || (text[digits] != kAwaitsAnswer && text[digits] != kPosted))
        return std::nullopt;
    unsigned long long word = 0;
    for (std::size_t i = 0; i < digits; ++i)
        word = word * 10 + static_cast<unsigned>(text[i] - L'0');
    if (word > 0xFFFFFFFFull)
        return std::nullopt;
    return PipeMessage{static_cast<UINT>(word), text[digits] == kAwaitsAnswer, text.substr(digits + 1)};
}

void AppendToPipeBatch(std::wstring& batch, const std::wstring& message)
{
    if (!batch.empty())
        batch += L'\0';
    batch += message;
}

std::vector<std::wstring> SplitPipeBatch(const std::wstring& batch)
{
    std::vector<std::wstring> messages;
    std::size_t start = 0;
    for (std::size_t end; (end = batch.find(L'\0', start)) != std::wstring::npos; start = end + 1)
        messages.push_back(batch.substr(start, end - start));
    messages.push_back(batch.substr(start));
    return messages;
}

std::wstring EncodeChangedAnswer(int answer)
{
    return kChangedAnswer + std::to_wstring(answer);
}

std::optional<int> DecodeChangedAnswer(const std::wstring& text)
{
    if (text.size() < 2 || text[0] != kChangedAnswer)
        return std::nullopt;
    wchar_t* end = nullptr;
    const long answer = std::wcstol(text.c_str() + 1, &end, 10);
    if (*end != L'\0')
        return std::nullopt;
    return static_cast<int>(answer);
}

bool AsksNothingOfTheUser(UINT messageWord)
{
    switch (messageWord & 0xFF000000) {
    case INSTALLMESSAGE_INFO:
    case INSTALLMESSAGE_ACTIONSTART:
    case INSTALLMESSAGE_ACTIONDATA:
    case INSTALLMESSAGE_PROGRESS:
        return true;
    default:
        return false;
    }
}
