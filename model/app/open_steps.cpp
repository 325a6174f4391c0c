/*
 * Keeps one process-wide list of open steps, each function pointer once in the order first added,
 * and runs them in that order, joining their output lines into one list.
 */
#include "model/app/open_steps.h"

#include <algorithm>

namespace qv {
namespace {

std::vector<ProjectOpenStep>& steps()
{
    static std::vector<ProjectOpenStep> installed;
    return installed;
}

} // namespace

void AddProjectOpenStep(ProjectOpenStep step)
{
    auto& all = steps();
    // A null step is dropped, and a repeated pointer is found by linear search and not added
    // again.
    if (step && std::find(all.begin(), all.end(), step) == all.end())
        all.push_back(step);
}

std::vector<std::string> RunProjectOpenSteps(const std::filesystem::path& projectDir, const HmiVarTable& table)
{
    std::vector<std::string> lines;
    for (const ProjectOpenStep step : steps()) {
        auto more = step(projectDir, table);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}

} // namespace qv
