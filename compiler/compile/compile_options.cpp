/*
 * Maps the six compile options to and from the project's 1024-byte settings block. The read
 * function pulls each option out through a settings view, and the write function puts each one
 * back through an editor, using the same settings keys in both directions. The three combo-text
 * tables are handed out as spans whose index is the value stored for that option.
 */
#include "compiler/compile/compile_options.h"

#include "model/document/project_settings.h"

namespace qv::compile {
namespace {

const std::array<const char*, 4> kColourDepths{"8位色", "16位色 (默认)", "18位色", "24位色"};
const std::array<const char*, 3> kMouseModes{"自动检测 (默认)", "总是使用", "不使用"};
const std::array<const char*, 3> kUpdateLayers{"一层 (默认)", "两层", "三层"};

} // namespace

// Each span refers to a namespace-scope array, so it stays valid for the whole program. Its size
// is the number of choices that combo offers.
std::span<const char* const> colourDepthTexts() { return kColourDepths; }
std::span<const char* const> mouseModeTexts() { return kMouseModes; }
std::span<const char* const> updateLayerTexts() { return kUpdateLayers; }

// The update-check layers are an int of the settings block; the compile keeps its low byte.
constexpr auto kUpdateCheckLayersByte = lowByte(settings::kUpdateCheckLayers);

CompileOptions readCompileOptions(std::span<const std::uint8_t, 1024> s)
{
    const ProjectSettingsView v(s);
    CompileOptions o;
    o.mouseMode = v.get(settings::kMouseMode);
    o.flashSizeCode = v.get(settings::kFlashSizeCode);
    o.colourDepthCode = v.get(settings::kColourDepthCode);
    o.updateCheckLayers = v.get(kUpdateCheckLayersByte);
    o.buzzerCoefficient = v.get(settings::kBuzzerCoefficient);
    // Only reading maps 0 to the default. Writing stores whatever the options hold, so reading and
    // then writing unchanged options turns a stored 0 into 15.
    if (o.buzzerCoefficient == 0)
        o.buzzerCoefficient = kDefaultBuzzerCoefficient;
    o.lcdRotated = v.get(settings::kLcdRotated);
    return o;
}

void writeCompileOptions(std::span<std::uint8_t, 1024> s, const CompileOptions& o)
{
    const ProjectSettingsEditor v(s);
    v.set(settings::kMouseMode, o.mouseMode);
    v.set(settings::kFlashSizeCode, o.flashSizeCode);
    v.set(settings::kColourDepthCode, o.colourDepthCode);
    v.set(kUpdateCheckLayersByte, o.updateCheckLayers);
    v.set(settings::kBuzzerCoefficient, o.buzzerCoefficient);
    v.set(settings::kLcdRotated, o.lcdRotated);
}

} // namespace qv::compile
