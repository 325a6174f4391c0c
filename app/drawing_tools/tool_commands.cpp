#include "app/drawing_tools/tool_commands.h"

#include "app/app_texts.h"
#include "app/commands/command_actions.h"
#include "app/drawing_tools/edit_tool.h"
#include "app/drawing_tools/tool_shapes.h"
#include "model/app/editor_app.h"
#include "model/params/user_picture.h"
#include "model/project/file_copies.h"
#include "platform/picture/picture.h"
#include "platform/qt/file_filters.h"
#include "platform/qt/qtext.h"
#include "platform/text/gbk.h"

#include <QFileDialog>
#include "platform/widgets/file_dialogs.h"

namespace qv {
namespace {

std::optional<std::filesystem::path> askForPicture(QWidget* parent)
{
    const QString filter = file_filter::Text(file_filter::kPicture);
    const QString file = GetOpenFileName(parent, QString(), filter);
    if (file.isEmpty())
        return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

} // namespace

bool SelectToolForCommand(int commandId)
{
    const ToolShapeDef* def = toolShapeByCommand(commandId);
    if (def == nullptr)
        return false;
    if (def->shape == kSelectionShape)
        PointerTool().OnCancelTool();
    else
        CEditTool::s_nCurShape = def->shape;
    return true;
}

bool PlacePicture(CEditorApp& app, const std::optional<std::filesystem::path>& chosen)
{
    // Without a project the copy would land in a picture folder below the working directory.
    if (!chosen || app.m_strProjectDir.empty())
        return false;
    // A file the painters and the compile cannot read is refused here, with its name, not
    // placed as an empty frame the compile cannot render.
    if (const Result<PicturePtr> picture = loadPictureFile(*chosen); !picture) {
        // The picture loader's reason may name the host path: UTF-8, made GBK for the box.
        const std::string why = picture.Message();
        app.Prompt().ShowMessage(app::text::kPictureRefusedBefore + pathForMessage(*chosen) + app::text::kPictureRefusedAfter + why, UiPrompts::Icon::Error);
        return false;
    }
    const Result<std::string> stored = copyUserPictureFile(app.m_strProjectDir, *chosen);
    if (!stored) {
        app.Prompt().ShowMessage(stored.Message(), UiPrompts::Icon::Error);
        return false;
    }
    app.m_strNewPicture = stored.Value();
    CEditTool::s_nCurShape = kPictureShape;
    return true;
}

void BindToolCommands(cmd::CommandActions& actions, CEditorApp& app, ToolCommandServices services)
{
    for (const ToolShapeDef& def : toolShapes()) {
        if (def.commandId == 0)
            continue;
        const cmd::CommandKey key{cmd::Owner::View, def.commandId};
        if (def.shape != kPictureShape) {
            actions.bind(key, [id = def.commandId] { (void)SelectToolForCommand(id); }); // a tool's own id
            continue;
        }
        actions.bind(key, [&app, services] {
            if (services.activeIsRunMode && services.activeIsRunMode())
                return;
            const auto chosen = services.choosePicture ? services.choosePicture() : askForPicture(services.dialogParent);
            (void)PlacePicture(app, chosen);
        });
    }
}

} // namespace qv
