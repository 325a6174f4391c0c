#pragma once
// A download report that keeps what the user is told, in order.
#include "picture_tool/picture_download/download_report.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qv::test {

struct MessageReport final : picture_tool::DownloadReport {
    std::vector<std::string> messages;
    void status(int) override {}
    void progress(int) override {}
    void message(const std::string& m) override { messages.push_back(m); }
    bool said(const std::string& m) const { return std::find(messages.begin(), messages.end(), m) != messages.end(); }
};

} // namespace qv::test
