#pragma once
// The shared widgets' prompts (see platform/text/own_text.h); %1 and %2 are QString::arg's.
#include "platform/text/own_text.h"

namespace qv::qt::text {

// A number outside its field's range: the low and the high end.
inline constexpr OwnText kEnterIntegerIn = "请填入一个在%1和%2之间的整数。";
// Before it, the field's name.
inline constexpr OwnText kFieldNamed = "“%1”：";

} // namespace qv::qt::text
