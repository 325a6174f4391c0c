#pragma once
// The driver files the address adjustment rewrites are files a project commit may stage
// (model/project/staged_commit.h): their new bytes wait beside them, and the project file's
// save with the new addresses is the moment the rows move with their variables.
#include <optional>
#include <string_view>

namespace qv::plcmap {

struct DriverTableId {
    int protocol;
    int port;
    friend bool operator==(const DriverTableId&, const DriverTableId&) = default;
};

// The table whose driver file is named `leaf` (ASCII letters without regard to case, as stored
// paths are found), if any.
std::optional<DriverTableId> DriverTableNamed(std::string_view leaf);

// Makes the driver files a kind of staged file; once, before any project opens.
void AddDriverFilesToCommits();

} // namespace qv::plcmap
