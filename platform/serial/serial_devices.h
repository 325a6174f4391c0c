#pragma once
// The serial devices present on this machine, offered where a user picks the device a COM
// number opens: on-board ports (ttyS with a UART behind them), USB adapters (ttyUSB) and USB
// modems and boards (ttyACM).
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// Device paths under `devDir`, on-board ports first, each family in number order. A ttyS
// node is listed only when `ttyClassDir`/<name>/type names a UART (not 0): the kernel makes
// ttyS0..ttyS31 whether or not the hardware exists.
std::vector<std::string> ListSerialDevices(const std::filesystem::path& devDir = "/dev",
                                           const std::filesystem::path& ttyClassDir = "/sys/class/tty");

} // namespace qv
