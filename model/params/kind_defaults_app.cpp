// The creation defaults with the application as their host.
#include "model/app/editor_app.h"
#include "model/document/ui_prompts.h"
#include "model/params/kind_defaults.h"
#include "model/params/user_picture.h"
#include "model/vars/hmi_vars.h"

namespace qv {

namespace {

// Forwards each host request of applyKindDefaults to the editor application. It holds only a
// reference to the app, so it must not outlive it; SetKindDefaults keeps one on the stack for a
// single call.
class AppKindDefaultsHost final : public KindDefaultsHost {
public:
    explicit AppKindDefaultsHost(CEditorApp& app) : app_(app) {}

    Result<AddedVar> FindOrAddHmiVar(std::string_view type, std::string_view name, std::string_view initial,
                                     std::string_view description) override
    {
        return FindOrAddProjectVar(app_, type, name, initial, description);
    }
    VarBinding ResolveVar(std::int32_t row) override
    {
        const CDrawDoc* project = app_.ProjectDoc();
        // With no project document open, ResolveVar returns a default-constructed VarBinding
        // instead of reading a variable table.
        return project ? varBindingOf(project->m_varTable, row) : VarBinding{};
    }
    std::string CopyUserPicture(std::string_view storedSource) override { return qv::CopyUserPicture(app_, storedSource); }
    void RebuildSimulation() override { app_.RequestSimulationRebuild(); }
    // The header is written through the document environment, not through the app this host holds.
    void WriteSysVarHeader() override { documentEnvironment().WriteSysVarHeader(); }
    void ShowError(std::string_view messageGbk) override { app_.Prompt().ShowMessage(messageGbk, UiPrompts::Icon::Error); }

private:
    CEditorApp& app_;
};

} // namespace

// The host lives for this call only, and the outcome of applyKindDefaults is returned unchanged.
KindDefaultsOutcome SetKindDefaults(CDrawObj& obj, CEditorApp& app)
{
    AppKindDefaultsHost host(app);
    return applyKindDefaults(obj, host);
}

} // namespace qv
