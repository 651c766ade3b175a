#pragma once
// The record published on the event bus. Each publisher and its subscribers
// agree on what the fields mean; the record is copied whole wherever it is
// queued.

#include <cstdint>
#include <string>
#include <utility>

struct EventMessage {
    explicit EventMessage(int id, std::wstring text1 = {}, std::wstring text2 = {})
        : id(id), text1(std::move(text1)), text2(std::move(text2))
    {
    }

    static EventMessage FromValue(int id, std::intptr_t value)
    {
        EventMessage message(id);
        message.value = value;
        return message;
    }

    int id;
    std::wstring text1;
    std::wstring text2;
    // A window handle, number, result code or carried event id.
    std::intptr_t value = 0;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
};
