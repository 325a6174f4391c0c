// The output operations the compile, download and device commands share, and the list of
// files the download copies to the panel's flash disk.
#include "model/app/editor_app.h"

#include "platform/files/stored_path.h"

#include <system_error>

#include <fmt/format.h>

namespace qv {

void CEditorApp::AppendOutput(std::string gbk) { m_reports.appendText(std::move(gbk)); }

void CEditorApp::AppendOutputHex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes)
        fmt::format_to(std::back_inserter(text), "{:x} ", b);
    AppendOutput(std::move(text));
}

void CEditorApp::ListFDiskFiles()
{
    m_FDiskFiles.clear();
    if (m_strProjectDir.empty())
        return;
    const auto folder = resolveStoredPath(m_strProjectDir, "\\FDisk");
    if (!folder)
        return;
    std::error_code ec;
    // In the order the folder's search gives, which on Linux file systems is not the name
    // order: which files a download past its file limit leaves out follows that order too.
    // Only the folder's own regular files: a link could hand the panel a file from anywhere,
    // and a pipe would hold the download's read forever.
    for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::regular)
            m_FDiskFiles.push_back(it->path());
    }
}

} // namespace qv
