#pragma once
// What a variable the user typed must be before it enters the table: a name of printing
// characters, one of the six types, a decimal initial value the type can hold, text GBK
// can hold, and an address aligned for the type.
// Beyond alignment and unique names each rule mends a fault: an empty name or one with a
// blank or line break writes a "#define" of another name (or none) into the user code's
// header and splits the backup's one value a line; a value that is no decimal number in the
// type's range starts the panel with another value; a character GBK cannot hold would be
// lost from the stored text.
#include "platform/report/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The texts of one variable as the variable dialog gives them (GBK).
struct HmiVarInput {
    std::string address;     // decimal text; the manager places new variables itself
    std::string type = "unsigned char";
    std::string name = "m_AD";
    std::string initValue = "0";
    std::string description = "AD采样值";
    int count = 1;           // copies of a batch add, 1..30000
    bool addSeveral = false;
};

inline constexpr int kMaxBatchCount = 30000;

// Done, or why the name cannot be used (without the add/modify prefix).
Result<void> CheckName(std::string_view name);
// Done, or why the initial value does not suit the type. The type must be one of the six.
Result<void> CheckInitValue(std::string_view type, std::string_view initValue);
// Done, or the alignment refusal for `address` and `type` (the system's own texts).
Result<void> CheckAlignment(std::string_view type, std::int64_t address);
// The first fault of type, name, initial value and GBK text with the field it concerns.
enum class InputField { Type, Name, InitialValue, Description };
struct InputRefusal {
    InputField field;
    std::string text;
};
std::optional<InputRefusal> FirstInputFault(const HmiVarInput& input);
// Done, or the text of FirstInputFault.
Result<void> CheckInput(const HmiVarInput& input);

// The description as the table keeps it: line breaks become one blank each run. Mends a
// table the backup cannot hold (one value a line: every later row would read shifted) and a
// header comment whose next line would be compiled as the user code's own.
std::string OneLineText(std::string_view text);

// The initial value of a row as a number (nullopt for anything but a decimal integer).
std::optional<std::int64_t> InitialValueOf(std::string_view initValue);

} // namespace qv
