#pragma once
// A headless application with a new project document open in a scratch folder of its own
// (removed at the end), for the benchmarks that need a project and none of its files.
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace qv::bench {

struct BareProject {
    explicit BareProject(const std::string& tag)
        : dir(std::filesystem::temp_directory_path() / ("qv_bench_" + tag + "_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir / "window");
        app = std::make_unique<CEditorApp>(dir);
        app->InitDocTemplates();
        app->m_strProjectDir = dir;
        project = app->m_pProjectTemplate->OpenNewDocument("p");
        project->SetPathName(dir / "p.hmi");
        project->m_bIsProjectDoc = 1;
    }
    ~BareProject()
    {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    BareProject(const BareProject&) = delete;
    BareProject& operator=(const BareProject&) = delete;

    std::filesystem::path dir;
    std::unique_ptr<CEditorApp> app;
    CDrawDoc* project = nullptr;
};

} // namespace qv::bench
