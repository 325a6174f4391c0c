/*
 * Builds the compile's snapshot from the editor application. takeCompileInput turns the project
 * document's screen and sub-window name lists into window sources through windowsOf, then copies
 * in the project's serialized bytes, settings, serial parameters, resolution, variables, system
 * variable addresses and protocol block. A set shared with windowsOf records every document
 * already taken, so the remaining open documents can be counted separately.
 */
#include "compiler/snapshot/app_compile_input.h"

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/vars/hmi_vars.h"

#include <algorithm>
#include <set>

namespace qv::compile {
namespace {

// Each name is looked up by document title. A window whose document is not open is still kept,
// with documentOpen false and no bytes, so a later stage can name it.
std::vector<WindowSource> windowsOf(CEditorApp& app, const ObjectList& names, std::set<const CDrawDoc*>& seen)
{
    std::vector<WindowSource> out;
    for (const auto& entry : names) {
        WindowSource w;
        w.fileName = entry->m_strName;
        CDrawDoc* doc = app.FindDocByTitle(w.fileName);
        w.documentOpen = doc != nullptr;
        if (doc) {
            // A copy: the worker compiles it while the user may go on editing the document.
            w.storedBytes = doc->SerializeToBytes();
            w.objectCount = doc->m_objects.size();
            seen.insert(doc);
        }
        out.push_back(std::move(w));
    }
    return out;
}

// Clamps into the 16-bit range: -5 gives 0, 70000 gives 65535.
std::uint16_t resolutionValue(int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF)); }

} // namespace

std::optional<CompileInput> takeCompileInput(CEditorApp& app)
{
    CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return std::nullopt;

    CompileInput in;
    in.projectFolder = app.m_strProjectDir;
    // The project starts in the set so it is never counted among the other documents.
    std::set<const CDrawDoc*> seen{project};
    in.screens = windowsOf(app, project->m_screenNames, seen);
    in.subWindows = windowsOf(app, project->m_subWindowNames, seen);
    in.projectBytes = project->SerializeToBytes();
    in.projectObjectCount = project->m_objects.size();
    // Each open document that is neither the project nor a listed window adds its object count
    // plus one: a document with 4 objects adds 5.
    for (const CDrawDoc* doc : app.GetDocManager().AllDocuments())
        if (!seen.count(doc))
            in.otherDocumentUnits += doc->m_objects.size() + 1;

    in.settings = project->m_ProjectSettings;
    for (std::size_t i = 0; i < in.serialParameters.size(); ++i)
        in.serialParameters[i] = project->m_serial[i];
    in.runBlock = project->m_TouchCalibration;
    in.width = resolutionValue(app.m_nResWidth);
    in.height = resolutionValue(app.m_nResHeight);

    in.variables = project->m_varTable;
    in.variableMemory = app.m_VarMem.snapshot();
    // Half the variable memory size, clamped to 0..65536: a size of 40000 gives 20000.
    in.variableExtent = static_cast<std::uint32_t>(std::clamp<std::int64_t>(GetVariableMemorySize(app) / 2, 0, 0x10000));
    for (std::size_t i = 0; i < in.systemVariableAddresses.size(); ++i) {
        // The address starts at -1 and is stored as -1 if the lookup leaves it unchanged; only the
        // address is kept.
        std::int32_t address = -1;
        std::uint8_t type = 0;
        GetVariableAddress(app, project->Setting(settings::SystemVarIndex(static_cast<int>(i))), address, type);
        in.systemVariableAddresses[i] = address;
    }
    // The drivers are loaded first so that the protocol block image comes from them.
    app.LoadProtocolDrivers();
    in.plcProtocolBlock = app.ProtocolBlockImage();
    return in;
}

} // namespace qv::compile
