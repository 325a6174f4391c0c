/*
 * Holds the program's single USB host, built on first use: a simulated host when the environment
 * asks for one, else the system host.
 */
#include "device/list/program_host.h"

#include "device/virtual_panel/sim_usb_host.h"
#include "platform/usb/system_usb_host.h"

#include <memory>

namespace qv::device {
namespace {

struct Program {
    std::string problem;
    std::unique_ptr<usb::UsbHost> host;
    Program() { read(); }
    void read()
    {
        virtual_panel::EnvironmentHost simulated = virtual_panel::simHostFromEnvironment();
        problem = std::move(simulated.problem);
        host = std::move(simulated.host);
        if (!host)
            host = std::make_unique<usb::SystemUsbHost>();
    }
};

Program& program()
{
    static Program p;
    return p;
}

} // namespace

usb::UsbHost& ProgramUsbHost()
{
    return *program().host;
}

const std::string& ProgramUsbHostProblem()
{
    return program().problem;
}

// The old host is destroyed, so references from earlier ProgramUsbHost calls must not be used
// after this.
void ResetProgramUsbHost()
{
    program().read();
}

} // namespace qv::device
