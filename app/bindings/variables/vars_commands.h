#pragma once
// The "HMI变量" command of the main window: the modal variable manager over the open project.
#include "config/ui/plc_map_dlg.h"

namespace qv {

class CEditorApp;
class CMainFrame;

void bindVarsCommands(CMainFrame& frame, CEditorApp& app);
// What every variable manager of the program gets before it runs: its special-variables page.
VarManagerSetup varManagerSetup(CEditorApp& app);

} // namespace qv
