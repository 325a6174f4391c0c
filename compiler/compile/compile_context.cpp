/*
 * Keeps a compile's failure and progress records. A failure keeps its first message and raises the
 * shared abort flag. A header reservation that overflows becomes such a failure. Progress only
 * rises and never passes the total.
 */
#include "compiler/compile/compile_context.h"

#include "compiler/compile/compile_texts.h"

#include <algorithm>

namespace qv::compile {

// With a reporter, each refusal goes through oncePerLine before the folder reports it. Without
// one, the folder is built without a reporter of its own.
CompileContext::CompileContext(const CompileInput& input, const image::NandGeometry& geometry, CompileFlags& flags,
                               std::function<void(std::uint64_t, std::uint64_t)> progress, RefusalReporter refusals)
    : input_(input), geometry_(geometry), flags_(flags), progress_(std::move(progress)),
      projectFiles_(refusals ? ConfinedFolder(input.projectFolder, oncePerLine(std::move(refusals)))
                             : ConfinedFolder(input.projectFolder))
{
}

std::optional<std::uint32_t> CompileContext::reserveHeader(std::uint32_t length)
{
    auto at = header_.reserve(length);
    if (!at)
        fail(text::kTooManyItems, false);
    return at;
}

void CompileContext::fail(std::string messageGbk, bool boxed)
{
    // Only the first message and its boxed choice are kept, but the abort flag is set on every
    // call.
    if (message_.empty()) {
        message_ = std::move(messageGbk);
        boxed_ = boxed;
    }
    flags_.abort.store(1);
}

void CompileContext::noteRefusedControl(RefusedControl c)
{
    if (!refused_)
        refused_ = std::move(c);
}

void CompileContext::addProgress(std::uint64_t units)
{
    progressAtLeast(progressDone_ + units);
}

// Clamps to the total, so a done of 5 with a total of 3 becomes 3, and the callback fires only
// when the value actually rises.
void CompileContext::progressAtLeast(std::uint64_t done)
{
    done = std::min(done, progressTotal_);
    if (done <= progressDone_)
        return;
    progressDone_ = done;
    if (progress_)
        progress_(progressDone_, progressTotal_);
}

} // namespace qv::compile
