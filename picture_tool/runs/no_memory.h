#pragma once
// A command's work on its worker thread: memory running out ends the command with its
// message, where it ended the whole program.
#include "picture_tool/picture_download/download_report.h"
#include "picture_tool/runs/run_texts.h"

#include <new>

namespace qv::picture_tool {

template <class Body>
void runTellingNoMemory(DownloadReport& report, Body&& body)
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        report.message(text::kNoMemory);
    }
}

} // namespace qv::picture_tool
