/*
 * Gives the program simulated panels in place of real USB. SimUsbHost keeps the SimPanels added to
 * it, lists the plugged ones of each kind as candidates whose node is the panel's name, and opens
 * a candidate by finding that name again and handing out the panel's raw connection.
 * parseSimPanels turns a text of panel entries into settings plus an optional refusal for each.
 * simHostFromEnvironment reads that text from the environment variable named by kSimPanelsEnv and
 * fills a host with the result, adding each panel before registering its refusal.
 */
#include "device/virtual_panel/sim_usb_host.h"

#include "platform/usb/open_failure_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace qv::device::virtual_panel {
namespace {

// For example "sim panel 5345:1256"; open compares it with the candidate's identity to notice a
// panel that changed since it was listed.
std::string identityOf(const SimPanelSettings& s)
{
    return fmt::format("sim {} {:04x}:{:04x}", s.name, s.id.vendor, s.id.product);
}

// Empty pieces are kept: "a;;b" gives "a", "", "b", and empty text gives one empty piece, so the
// result is never empty.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> out;
    while (true) {
        const auto at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

// The whole text must be digits of the base; empty text, a sign, a "0x" prefix or a value too big
// for unsigned long gives nullopt.
std::optional<unsigned long> number(std::string_view v, int base)
{
    unsigned long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
    if (ec != std::errc{} || end != v.data() + v.size() || v.empty())
        return std::nullopt;
    return n;
}

} // namespace

std::shared_ptr<SimPanel> SimUsbHost::add(SimPanelSettings settings)
{
    // Built outside the lock; callers use the returned pointer to inject faults, unplug or inspect
    // the panel.
    auto panel = std::make_shared<SimPanel>(std::move(settings));
    std::lock_guard lock(mutex_);
    panels_.push_back(panel);
    return panel;
}

void SimUsbHost::refuseOpen(const std::string& name, usb::OpenFailure failure)
{
    std::lock_guard lock(mutex_);
    // Keyed by name, so the refusal applies to every later open of that panel; a second call
    // replaces it.
    refused_[name] = failure;
}

std::vector<std::shared_ptr<SimPanel>> SimUsbHost::panels() const
{
    std::lock_guard lock(mutex_);
    // A copy, so matching can call into the panels without holding the host's mutex.
    return panels_;
}

std::vector<usb::UsbCandidate> SimUsbHost::matching(const std::function<bool(const SimPanelSettings&)>& keep) const
{
    std::vector<usb::UsbCandidate> out;
    // Only plugged panels are listed; the candidate's node is the panel's name, which open looks
    // up again.
    for (const auto& p : panels())
        if (p->plugged() && keep(p->settings()))
            out.push_back({p->settings().kind, p->settings().name, identityOf(p->settings())});
    return out;
}

std::vector<usb::UsbCandidate> SimUsbHost::vendorDevices(std::span<const usb::UsbId> ids)
{
    return matching([&](const SimPanelSettings& s) {
        // With byName_ set, every vendor-driver panel is listed whatever its id; otherwise its id
        // must be among ids.
        return s.kind == usb::UsbKind::EzUsb && (byName_ || std::find(ids.begin(), ids.end(), s.id) != ids.end());
    });
}

std::vector<usb::UsbCandidate> SimUsbHost::hidDevices(usb::UsbId id)
{
    return matching([&](const SimPanelSettings& s) { return s.kind == usb::UsbKind::Hid && s.id == id; });
}

std::vector<usb::UsbCandidate> SimUsbHost::usbDisks()
{
    return matching([](const SimPanelSettings& s) { return s.kind == usb::UsbKind::Disk; });
}

usb::OpenResult SimUsbHost::open(const usb::UsbCandidate& candidate)
{
    const auto fail = [](usb::OpenFailure f) { return usb::openFailed(f); };
    std::shared_ptr<SimPanel> panel;
    usb::OpenFailure refused = usb::OpenFailure::None;
    {
        std::lock_guard lock(mutex_);
        // If several plugged panels share the name, the last one in the list wins.
        for (const auto& p : panels_)
            if (p->settings().name == candidate.node && p->plugged())
                panel = p;
        if (const auto it = refused_.find(candidate.node); it != refused_.end())
            refused = it->second;
    }
    // Checks run as missing, changed, refused, then busy, so a panel replaced under the same name
    // reports Changed even when a refusal is set for it.
    if (!panel)
        return fail(usb::OpenFailure::Missing);
    if (identityOf(panel->settings()) != candidate.identity || panel->settings().kind != candidate.kind)
        return fail(usb::OpenFailure::Changed);
    if (refused != usb::OpenFailure::None)
        return fail(refused);
    // The vendor driver's interface is claimed by one client at a time.
    if (panel->settings().kind == usb::UsbKind::EzUsb && panel->claimed())
        return fail(usb::OpenFailure::Busy);
    usb::OpenResult r;
    // The connection is the panel's raw device of its own kind.
    r.connection = panel->connect();
    return r;
}

// Entries are split on ';' and fields on ','; the first field is the kind, the rest are key=value.
// "ezusb,bad=3+7,refuse=busy;hid" gives sim0, an EzUsb panel with bad blocks 3 and 7 refused as
// Busy, and sim1, a HID panel. The first error fails the whole text, with no partial list.
Result<std::vector<std::pair<SimPanelSettings, usb::OpenFailure>>> parseSimPanels(std::string_view text)
{
    const auto bad = [](std::string reason) { return Failure{std::move(reason)}; };
    std::vector<std::pair<SimPanelSettings, usb::OpenFailure>> out;
    int n = 0;
    for (std::string_view entry : split(text, ';')) {
        if (entry.empty())
            continue;
        const auto fields = split(entry, ',');
        SimPanelSettings s;
        usb::OpenFailure refuse = usb::OpenFailure::None;
        // The kind also sets the id: EzUsb gets 04B4:8613, disk 0:0, and HID keeps the settings'
        // default; vid and pid keys can override it later.
        if (fields[0] == "ezusb") {
            s.kind = usb::UsbKind::EzUsb;
            s.id = {0x04B4, 0x8613};
        } else if (fields[0] == "hid") {
            s.kind = usb::UsbKind::Hid;
        } else if (fields[0] == "disk") {
            s.kind = usb::UsbKind::Disk;
            s.id = {0, 0};
        } else {
            return bad(fmt::format("unknown panel kind '{}'", fields[0]));
        }
        // Default names count the non-empty entries from sim0; a name key overrides it.
        s.name = fmt::format("sim{}", n++);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const auto eq = fields[i].find('=');
            if (eq == std::string_view::npos)
                return bad(fmt::format("'{}' is not key=value", fields[i]));
            const std::string_view key = fields[i].substr(0, eq);
            const std::string_view value = fields[i].substr(eq + 1);
            // vid and pid are hex digits without a prefix, other numbers decimal; the number is
            // parsed before the key is looked at, but only keys other than name, refuse and bad
            // require it.
            const bool hex = key == "vid" || key == "pid";
            const auto num = number(value, hex ? 16 : 10);
            if (key == "name") {
                s.name = std::string(value);
            } else if (key == "refuse") {
                if (value == "busy")
                    refuse = usb::OpenFailure::Busy;
                else if (value == "permission")
                    refuse = usb::OpenFailure::NoPermission;
                else
                    return bad(fmt::format("unknown refusal '{}'", value));
            } else if (key == "bad") {
                // Blocks are joined by '+', as in bad=3+7; a repeated bad key adds to the same
                // set.
                for (std::string_view b : split(value, '+')) {
                    const auto block = number(b, 10);
                    if (!block)
                        return bad(fmt::format("bad block '{}' is no number", b));
                    s.badBlocks.insert(static_cast<std::uint32_t>(*block));
                }
            } else if (!num) {
                return bad(fmt::format("value of '{}' is no number", key));
            } else if (key == "vid" || key == "pid") {
                // Only vid, pid, major, minor and depth are checked against their field's range.
                if (*num > 0xFFFF)
                    return bad(fmt::format("'{}' is above ffff", key));
                (key == "vid" ? s.id.vendor : s.id.product) = static_cast<std::uint16_t>(*num);
            } else if (key == "width") {
                s.info.width = static_cast<std::uint16_t>(*num);
            } else if (key == "height") {
                s.info.height = static_cast<std::uint16_t>(*num);
            } else if (key == "sram") {
                s.info.sramBytes = static_cast<std::uint32_t>(*num);
            } else if (key == "major" || key == "minor" || key == "depth") {
                if (*num > 0xFF)
                    return bad(fmt::format("'{}' is above 255", key));
                (key == "major" ? s.info.hardwareMajor : key == "minor" ? s.info.hardwareMinor : s.info.colourDepthCode) =
                    static_cast<std::uint8_t>(*num);
            } else if (key == "flashtest") {
                s.flashTestReply = static_cast<std::uint8_t>(*num);
            } else if (key == "busy") {
                s.busyReplies = static_cast<int>(*num);
            } else if (key == "signature") {
                // Any non-zero number turns the block-0 signature on; 0 turns it off.
                s.signature = *num != 0;
            } else {
                return bad(fmt::format("unknown key '{}'", key));
            }
        }
        out.emplace_back(std::move(s), refuse);
    }
    return out;
}

EnvironmentHost simHostFromEnvironment()
{
    // Unset means no simulated host; set, even to an empty string, means a SimUsbHost takes the
    // place of real USB.
    const char* text = std::getenv(kSimPanelsEnv);
    if (text == nullptr)
        return {};
    EnvironmentHost out{std::make_unique<SimUsbHost>(), {}};
    // Vendor-driver panels are then listed by kind alone, whatever ids the program asks for.
    out.host->findVendorPanelsByName(true);
    const auto panels = parseSimPanels(text);
    // problem carries the parser's message so the caller can report why no panel appeared.
    if (!panels)
        out.problem = panels.Message(); // a host without panels, never real USB
    else
        for (const auto& [settings, refuse] : *panels) {
            out.host->add(settings);
            // The refusal is registered under the final name, so a name key in the same entry
            // decides which panel is refused.
            if (refuse != usb::OpenFailure::None)
                out.host->refuseOpen(settings.name, refuse);
        }
    return out;
}

} // namespace qv::device::virtual_panel
