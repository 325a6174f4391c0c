/*
 * Builds the refusal line for an out-of-range project resolution: the document's open-failure head
 * around the file path, then "<width>X<height>", kOutOfRange and "<min>..<max>" from
 * kMinProjectResolution and kMaxProjectResolution.
 */
#include "model/project/resolution_range.h"

#include "model/document/document_texts.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"

#include <fmt/format.h>

namespace qv {

std::string ProjectResolutionRefusal(const std::filesystem::path& file, long long width, long long height)
{
    std::string m = std::string(document::text::kOpenFile) + document::text::kFileOpenQuote;
    m += pathForMessage(file);
    m += document::text::kFileFailed;
    m += project::text::kResolution;
    m += fmt::format("{}X{}", width, height);
    m += project::text::kOutOfRange;
    m += fmt::format("{}..{}", kMinProjectResolution, kMaxProjectResolution);
    return m;
}

} // namespace qv
