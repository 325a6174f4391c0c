/*
 * Turns open failures and errno values into the program's failure kinds and user text; openFailed
 * fills an OpenResult whose connection stays empty, so its ok() is false.
 */
#include "platform/usb/open_failure_text.h"

#include "platform/text/system_error.h"
#include "platform/usb/usb_texts.h"

#include <cerrno>

namespace qv::usb {

std::string openFailureText(OpenFailure failure, const std::string& detail)
{
    std::string said;
    switch (failure) {
    case OpenFailure::None: said = text::kOpenOk; break;
    case OpenFailure::Missing: said = text::kOpenMissing; break;
    case OpenFailure::NoPermission: said = text::kOpenNoPermission; break;
    case OpenFailure::Busy: said = text::kOpenBusy; break;
    case OpenFailure::Changed: said = text::kOpenChanged; break;
    case OpenFailure::NotPanel: said = text::kOpenNotPanel; break;
    case OpenFailure::Other: said = text::kOpenOther; break;
    }
    // Example: Busy with detail "LIBUSB_ERROR_BUSY" gives the busy text followed by
    // "(LIBUSB_ERROR_BUSY)"; an empty detail adds no brackets.
    if (!detail.empty())
        said += "(" + detail + ")";
    return said;
}

OpenResult openFailed(OpenFailure failure, const std::string& detail)
{
    OpenResult r;
    r.failure = failure;
    r.reason = openFailureText(failure, detail);
    return r;
}

OpenResult openFailedErrno(int error)
{
    return openFailed(openFailureFromErrno(error), systemErrorGbk(error)); // GBK like the rest of the text
}

OpenFailure openFailureFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return OpenFailure::Missing;
    case EACCES:
    case EPERM: return OpenFailure::NoPermission;
    case EBUSY: return OpenFailure::Busy;
    default: return OpenFailure::Other;
    }
}

// Maps the errno of a failed transfer onto XferStatus; codes it does not list, EINVAL for example,
// become Error.
XferStatus statusFromErrno(int error)
{
    switch (error) {
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
    case EIO: return XferStatus::Disconnected;
    case ETIMEDOUT:
    case EAGAIN: return XferStatus::Timeout;
    case EPIPE: return XferStatus::Stall;
    default: return XferStatus::Error;
    }
}

} // namespace qv::usb
