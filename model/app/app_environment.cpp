/*
 * Answers the documents' environment queries by reading and writing the CEditorApp's fields and by
 * calling its callbacks when they are set.
 */
#include "model/app/app_environment.h"

#include "model/app/editor_app.h"

namespace qv {

Size AppDocumentEnvironment::ProjectResolution() const { return {app_.m_nResWidth, app_.m_nResHeight}; }

// Each coordinate is loaded from its atomic on its own.
Point AppDocumentEnvironment::PageMargins() const { return {app_.m_nMarginX.load(), app_.m_nMarginY.load()}; }

void AppDocumentEnvironment::SetPageMargins(Point margins)
{
    app_.m_nMarginX = margins.x;
    app_.m_nMarginY = margins.y;
}

bool AppDocumentEnvironment::IsCompiling() const { return app_.m_bCompiling.load() != 0; }

std::filesystem::path AppDocumentEnvironment::ProjectFolder() const { return app_.m_strProjectDir; }

CDrawDoc* AppDocumentEnvironment::ProjectDocument() const { return app_.ProjectDoc(); }

// Returns false when no window template exists yet. A load error is collected when the app has a
// failure list set, and shown as an error box otherwise.
bool AppDocumentEnvironment::OpenWindowDocument(const std::filesystem::path& file)
{
    if (!app_.m_pWindowTemplate)
        return false;
    DocumentError error;
    if (app_.OpenWindowFile(file, &error))
        return true;
    if (app_.m_windowFailures)
        app_.m_windowFailures->push_back(error.messageGbk);
    else
        app_.Prompt().ShowMessage(error.messageGbk, UiPrompts::Icon::Error);
    return false;
}

void AppDocumentEnvironment::SetProgress(int percent)
{
    // Without a registered callback, progress is dropped.
    if (app_.onProgress)
        app_.onProgress(percent);
}

void AppDocumentEnvironment::ResetCurrentTool()
{
    // Without a registered callback, this does nothing.
    if (app_.onResetCurrentTool)
        app_.onResetCurrentTool();
}

void AppDocumentEnvironment::WriteSysVarHeader() { app_.WriteSysVarHeader(); }

UiPrompts* AppDocumentEnvironment::Prompts() { return &app_.Prompt(); }

} // namespace qv
