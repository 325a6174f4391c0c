/*
 * Checks the texts of one typed variable and flattens its description. FirstInputFault runs the
 * checks in a fixed order (type, name, initial value, description GBK) and returns the first
 * refusal with its field. CheckInput keeps only that refusal's text, and CheckAlignment stands
 * apart because it needs an address.
 */
#include "config/manager/var_input_rules.h"

#include "config/manager/var_manager_texts.h"
#include "model/vars/hmi_var_table.h"
#include "model/vars/var_types.h"
#include "platform/text/gbk.h"

namespace qv {

namespace txt = vars::text;

namespace {

// Space, every byte below it, and DEL (0x7F) count as blank or control.
bool isBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

} // namespace

Result<void> CheckName(std::string_view name)
{
    if (name.empty())
        return Failure{std::string(txt::kNameEmpty)};
    // A name that GBK cannot decode is refused before the character walk below.
    if (!gbkToUtf8(name))
        return Failure{std::string(txt::kVarName) + txt::kNotGbk};
    // Walked by character: ASCII bytes can be second bytes of GBK characters.
    for (std::size_t i = 0; i < name.size(); i += gbkCharLength(name, i))
        if (gbkCharLength(name, i) == 1 && isBlankOrControl(static_cast<unsigned char>(name[i])))
            return Failure{std::string(txt::kNameBlank)};
    return Done();
}

std::optional<std::int64_t> InitialValueOf(std::string_view initValue) { return parseDecimal(initValue); }

Result<void> CheckInitValue(std::string_view type, std::string_view initValue)
{
    const auto code = hmiVarTypeCode(type);
    if (!code)
        return Failure{std::string(txt::kTypeInvalid) + std::string(type)};
    const auto value = InitialValueOf(initValue);
    if (!value)
        return Failure{std::string(txt::kInitNotNumber) + std::string(initValue)};
    const HmiVarRange r = hmiVarTypeRange(*hmiVarTypeByCode(*code));
    // Both ends of the type's range are allowed.
    if (*value < r.low || *value > r.high)
        return Failure{std::string(txt::kInitOutOfRange) + std::string(initValue)};
    return Done();
}

Result<void> CheckAlignment(std::string_view type, std::int64_t address)
{
    const int width = hmiVarTypeWidth(type);
    // Width 2 needs an even address and width 4 a multiple of 4, so address 6 passes for a width-2
    // type but fails for a width-4 one (6 % 4 = 2). Any other width passes at any address.
    if (width == 2 && address % 2 != 0)
        return Failure{std::string(txt::kShortAlign)};
    if (width == 4 && address % 4 != 0)
        return Failure{std::string(txt::kIntAlign)};
    return Done();
}

std::optional<InputRefusal> FirstInputFault(const HmiVarInput& input)
{
    // The type is tested first, so a bad type is reported against the type field rather than
    // through CheckInitValue's own type test.
    if (!hmiVarTypeCode(input.type))
        return InputRefusal{InputField::Type, std::string(txt::kTypeInvalid) + input.type};
    if (Result<void> name = CheckName(input.name); !name)
        return InputRefusal{InputField::Name, name.Message()};
    if (Result<void> value = CheckInitValue(input.type, input.initValue); !value)
        return InputRefusal{InputField::InitialValue, value.Message()};
    if (!gbkToUtf8(input.description))
        return InputRefusal{InputField::Description, std::string(txt::kVarDescription) + txt::kNotGbk};
    return std::nullopt;
}

Result<void> CheckInput(const HmiVarInput& input)
{
    // The field is dropped and only the text is kept.
    if (std::optional<InputRefusal> refusal = FirstInputFault(input))
        return Failure{std::move(refusal->text)};
    return Done();
}

std::string OneLineText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // This is set while inside a run of CR/LF bytes, so a whole run becomes one blank:
    // "a\r\n\r\nb" gives "a b".
    bool inBreak = false;
    for (const char c : text) {
        // CR and LF are never second bytes of a GBK character.
        if (c == '\r' || c == '\n') {
            if (!inBreak)
                out += ' ';
            inBreak = true;
            continue;
        }
        inBreak = false;
        out += c;
    }
    return out;
}

} // namespace qv
