#pragma once
// Reads a Windows Installer condition into tokens and reports the names of
// properties, components and features that it mentions. It evaluates nothing:
// that is the installer's work.

#include <string>
#include <vector>

// Told of each name as the scan meets it, without its prefix character.
class ConditionWatcher {
public:
    virtual bool OnComponent(const std::wstring& name) = 0;
    virtual bool OnProperty(const std::wstring& name) = 0;
    virtual bool OnFeature(const std::wstring& name) = 0;

protected:
    ~ConditionWatcher() = default;
};

enum class ConditionTokenKind { Symbol, Operator, Name, Number, String, Blank };
// What a name stands for, from its first character.
enum class ConditionNameKind { None, Property, Environment, Component, Feature };

struct ConditionToken {
    ConditionTokenKind kind;
    ConditionNameKind nameKind;
    // Names without their prefix, strings without their quotes.
    std::wstring text;
};

class ConditionTokenizer {
public:
    ConditionTokenizer(std::wstring condition, ConditionWatcher& watcher);

    // Scans the whole condition once; true when any report was answered true.
    bool Run();

    const std::vector<ConditionToken>& Tokens() const { return tokens_; }

private:
    void EndName(std::wstring name);

    std::wstring condition_;
    ConditionWatcher& watcher_;
    std::vector<ConditionToken> tokens_;
    bool answered_ = false;
};
