/*
 * Sets and reads exact line speeds through the termios2 ioctls. The current settings are read
 * first. The classic speed codes for output and, shifted by IBSHIFT, for input are then swapped
 * for BOTHER, and the rates go into c_ispeed and c_ospeed.
 */
#include "platform/serial/custom_baud.h"
#include "platform/serial/serial_texts.h"
#include "platform/text/format_gbk.h"
#include "platform/text/system_error.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>

namespace qv {

Result<void> SetCustomBaud(int fd, int baud)
{
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return Failure{formatGbk(serial::text::kCannotReadSettings, systemErrorGbk(errno).c_str())};
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0)
        return Failure{formatGbk(serial::text::kDeviceRefusedBaud, baud, systemErrorGbk(errno).c_str())};
    return Done();
}

std::optional<int> ReadCustomBaud(int fd)
{
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return std::nullopt;
    // c_ospeed is filled by the driver for classic codes too.
    return static_cast<int>(tio.c_ospeed);
}

} // namespace qv
