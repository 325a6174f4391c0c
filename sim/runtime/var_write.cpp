/*
 * Announces a run-time variable change to an optional port writer and then stores it in the memory
 * banks. Values and single bits are announced before the live bank is written, and the clock
 * handling runs after the store. The window switch writes the screen and sub-window system bytes
 * through the same announce-then-store path.
 */
#include "sim/runtime/var_write.h"

#include <array>

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"

namespace qv::sim {
namespace {

// Written as the sub-window number when a screen is shown.
constexpr std::uint8_t kNoSubWindow = 255;

// The byte of a system variable in both banks, announced when the live byte differs.
void setSystemByte(CEditorApp& app, PortWriter* writer, SystemVar id, std::uint8_t value)
{
    const auto address = SystemVarAddress(app, id, 1);
    if (!address)
        return;
    // Only a real change of the live byte is announced, but both banks are written in either case.
    if (app.m_VarMemRun.readByte(*address) != value) {
        const std::array<std::uint8_t, 1> data{value};
        NotifyVarWrite(writer, *address, 1, data);
    }
    // A system variable's address, inside the bank.
    (void)app.m_VarMem.writeByte(*address, value);
    (void)app.m_VarMemRun.writeByte(*address, value);
}

} // namespace

void NotifyVarWrite(PortWriter* writer, std::int64_t address, std::uint32_t length, std::span<const std::uint8_t> data)
{
    // With no writer, only the stores happen.
    if (writer)
        writer->OnVarWrite(address, length, data);
}

bool WriteRunValue(CEditorApp& app, PortWriter* writer, std::int64_t address, int width, std::uint64_t value, bool both)
{
    if (!isValidVarRange(address, width) || (width != 1 && width != 2 && width != 4 && width != 8))
        return false;
    std::array<std::uint8_t, 8> data{};
    // Bytes go low first: width 2 with value 0x1234 gives data 34 12.
    for (int i = 0; i < width; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    NotifyVarWrite(writer, address, static_cast<std::uint32_t>(width), std::span(data.data(), static_cast<std::size_t>(width)));
    // A range past the bank's end is not stored.
    (void)app.m_VarMemRun.write(address, width, value);
    if (both)
        (void)app.m_VarMem.write(address, width, value);
    // The clock reads the stored fields, so it runs once the new value is in place.
    OnClockVariableWritten(app, app.m_PanelClock, address);
    return true;
}

bool WriteRunBit(CEditorApp& app, PortWriter* writer, std::int64_t address, int bit, bool on)
{
    const auto old = app.m_VarMemRun.readByte(address);
    // A failed read means the address is outside the bank; nothing is announced then.
    if (!old || bit < 0 || bit > 7)
        return false;
    // For example, an old byte of 0x05 with bit 1 set gives 0x07, and with bit 0 cleared gives
    // 0x04.
    const auto value = static_cast<std::uint8_t>(on ? (*old | (1u << bit)) : (*old & ~(1u << bit)));
    const std::array<std::uint8_t, 1> data{value};
    // The length carries the bit number: bit 3 is sent as 0x80000003.
    NotifyVarWrite(writer, address, kBitChange | static_cast<std::uint32_t>(bit), data);
    (void)app.m_VarMemRun.writeByte(address, value); // the byte was just read there
    OnClockVariableWritten(app, app.m_PanelClock, address);
    return true;
}

void SetWindowSystemVars(CEditorApp& app, PortWriter* writer, std::string_view name)
{
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return;
    // Screens are searched first, so a name found in both lists selects the screen.
    for (std::size_t i = 0; i < project->m_screenNames.size(); ++i)
        if (project->m_screenNames[i]->m_strName == name) {
            setSystemByte(app, writer, SystemVar::HuaMian, static_cast<std::uint8_t>(i));
            setSystemByte(app, writer, SystemVar::ChildWindow, kNoSubWindow);
            return;
        }
    for (std::size_t i = 0; i < project->m_subWindowNames.size(); ++i)
        if (project->m_subWindowNames[i]->m_strName == name) {
            setSystemByte(app, writer, SystemVar::ChildWindow, static_cast<std::uint8_t>(i));
            return;
        }
}

} // namespace qv::sim
