#pragma once
// The latest of a value that one thread sets and another shows: a worker
// keeps only its newest state, and the window's thread reads it (`Get`,
// leaving it in place) or takes it (`Take`, leaving nothing behind).

#include <mutex>
#include <optional>
#include <utility>

template <class Value>
class LatestValue {
public:
    void Set(Value value)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = std::move(value);
    }

    // The value, or a default one while none was set.
    Value Get()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_.value_or(Value{});
    }

    // Changes the value (a default one while none was set) in place under
    // the lock.
    template <class Change>
    void Update(Change change)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!value_)
            value_.emplace();
        change(*value_);
    }

    // The value set since the last take, if any.
    std::optional<Value> Take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(value_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<Value> value_;
};
