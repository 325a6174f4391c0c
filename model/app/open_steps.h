#pragma once
// Work another library does on a project folder as the project opens, before its windows
// load: finishing or undoing a change of several files that a kill cut in the middle.
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct HmiVarTable;

// Gets the folder and the project's variable table as read; returns output-bar lines (GBK).
using ProjectOpenStep = std::vector<std::string> (*)(const std::filesystem::path& projectDir, const HmiVarTable& table);

// Installed before any project opens; a step added twice runs once.
void AddProjectOpenStep(ProjectOpenStep step);
std::vector<std::string> RunProjectOpenSteps(const std::filesystem::path& projectDir, const HmiVarTable& table);

} // namespace qv
