/*
 * Maps key names to their item argument and typed character, builds and parses keyboard function
 * texts, and finds system functions by their text. All of it works against the header's constant
 * tables.
 */
#include "model/params/button_functions.h"

#include <algorithm>

namespace qv::buttonfn {

// textOf indexes kSystemFunctions by the SystemAction value, so each entry must sit at its
// action's position; otherwise the build fails.
static_assert([] {
    for (std::size_t i = 0; i < kSystemFunctions.size(); ++i)
        if (static_cast<std::size_t>(kSystemFunctions[i].action) != i)
            return false;
    return true;
}(), "the system functions are listed in the order of SystemAction");

std::optional<std::uint8_t> keyArgument(std::string_view keyName)
{
    // A digit gives its value ('7' gives 7) and an uppercase letter its character code ('A' gives
    // 65). Any other single character, such as '-', goes on to the table (10); a lowercase letter
    // is not found there.
    if (keyName.size() == 1) {
        const char c = keyName[0];
        if (c >= '0' && c <= '9')
            return static_cast<std::uint8_t>(c - '0');
        if (c >= 'A' && c <= 'Z')
            return static_cast<std::uint8_t>(c);
    }
    const auto it = std::find_if(kNamedKeys.begin(), kNamedKeys.end(), [&](const NamedKey& k) { return k.name == keyName; });
    if (it == kNamedKeys.end())
        return std::nullopt;
    return it->argument;
}

std::optional<char> keyCharacter(std::string_view keyName, bool shift)
{
    // With shift, a digit indexes kShiftedDigits: '2' gives '@'.
    if (keyName.size() == 1 && keyName[0] >= '0' && keyName[0] <= '9')
        return shift ? kShiftedDigits[static_cast<std::size_t>(keyName[0] - '0')] : keyName[0];
    const auto it = std::find_if(kNamedKeys.begin(), kNamedKeys.end(), [&](const NamedKey& k) { return k.name == keyName; });
    // Named keys whose plain character is 0, such as Back or Ok, type nothing.
    if (it == kNamedKeys.end() || it->plain == 0)
        return std::nullopt;
    return shift ? it->shifted : it->plain;
}

std::string keyFunctionText(std::string_view keyName)
{
    return std::string(kKeyPrefix).append(keyName).append(1, '"');
}

// Inverse of keyFunctionText: from 键盘"Enter" it returns Enter.
std::optional<std::string_view> keyOfFunctionText(std::string_view text)
{
    // The prefix itself ends in '"', so the text must be longer than the prefix for the closing
    // quote to be a separate one. Text of just 键盘"" yields an empty name.
    if (text.size() <= kKeyPrefix.size() || !text.starts_with(kKeyPrefix) || text.back() != '"')
        return std::nullopt;
    return text.substr(kKeyPrefix.size(), text.size() - kKeyPrefix.size() - 1);
}

// A linear search by exact text. The result points into the static table.
const SystemFunction* systemFunction(std::string_view text)
{
    const auto it = std::find_if(kSystemFunctions.begin(), kSystemFunctions.end(),
                                 [&](const SystemFunction& f) { return f.text == text; });
    return it == kSystemFunctions.end() ? nullptr : &*it;
}

} // namespace qv::buttonfn
