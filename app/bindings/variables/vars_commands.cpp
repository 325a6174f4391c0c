/*
 * Gives every variable manager its special-variables editor, and binds the HMI variables command
 * to run that manager modally and refresh the commands once it closes.
 */
#include "app/bindings/variables/vars_commands.h"

#include "app/mainframe/main_frame.h"
#include "model/app/editor_app.h"
#include "sim/vtf/saved_vars.h"
#include "config/ui/hmi_var_manager_dlg.h"
#include "config/ui/special_vars_dlg.h"

namespace qv {

VarManagerSetup varManagerSetup(CEditorApp& app)
{
    // The returned function captures app by reference, so app must outlive every manager it sets
    // up.
    return [&app](CDlgHmiVarManager& dlg) {
        // A changed non-volatile range frees slot 0 of the saved-variables file.
        dlg.SetSpecialVarsEditor(SpecialVarsEditor(
            app, [&app](int slot) { return ClearVarToFlashSlot(app.m_strProjectDir, slot); }));
    };
}

void bindVarsCommands(CMainFrame& frame, CEditorApp& app)
{
    CMainFrame* f = &frame;
    frame.commands().bind(cmd::HmiVariables, [&app, f] {
        // Without an open project the command does nothing.
        if (!app.ProjectDoc())
            return;
        CDlgHmiVarManager dlg(app, f);
        varManagerSetup(app)(dlg);
        dlg.exec();
        f->RefreshCommands();
    });
}

} // namespace qv
