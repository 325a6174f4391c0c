#pragma once
// The generator's steps hand one message up to its main, which prints it.
#include "platform/report/result.h"
#include "platform/text/gbk.h"

#include <string>

namespace qv::gen {

// True when `result` succeeded; otherwise its message goes to `error`, made UTF-8 for the
// terminal the generator prints to.
inline bool told(const Result<void>& result, std::string* error)
{
    if (!result && error != nullptr)
        *error = gbkToUtf8Lossy(result.Message());
    return result.Ok();
}

} // namespace qv::gen
