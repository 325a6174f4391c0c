#pragma once
// Prompts that record every message and answer questions from a script.
#include "model/document/ui_prompts.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qv::test {

class ScriptedPrompts : public UiPrompts {
public:
    void ShowMessage(std::string_view textGbk, Icon) override
    {
        messages.emplace_back(textGbk);
        if (onMessage)
            onMessage();
    }
    bool AskYesNo(std::string_view textGbk) override
    {
        messages.emplace_back(textGbk);
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return std::nullopt; }

    std::vector<std::string> messages; // GBK
    std::function<void()> onMessage;   // called after each message is recorded
    std::deque<bool> answers;
};

} // namespace qv::test
