#include "sim/plc/plc_links.h"
#include "sim/plc/plc_texts.h"

#include <algorithm>
#include <fmt/format.h>

#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

using namespace qv::protocol;

constexpr std::uint32_t kUnitsPerTick = 3;
constexpr std::uint32_t kTimerStop = 0xFFFF;
constexpr int kFailuresShown = 3;

bool sameTarget(const PlcMapRecord& a, const PlcMapRecord& b)
{
    return a.station == b.station && a.elementType == b.elementType && a.elementNumber == b.elementNumber &&
           a.count == b.count && a.hmiAddress == b.hmiAddress;
}

} // namespace

PlcLinks::PlcLinks(PlcProtocolBlock& block, VarBank& live, VarBank& shown, PlcPortIo& io, PlcEvents& events)
    : block_(block), live_(live), shown_(shown), io_(io), events_(events)
{
    std::scoped_lock guard(links_[0].lock, links_[1].lock);
    resetLocked();
}

void PlcLinks::setSettings(const PlcSettings& settings)
{
    std::scoped_lock guard(links_[0].lock, links_[1].lock, settingsLock_);
    // Another PLC on the port: its stations are new to us.
    for (std::size_t i = 0; i < 2; ++i)
        if (settings.ports[i].protocol != settings_.ports[i].protocol || settings.com[i] != settings_.com[i] ||
            settings.connected[i] != settings_.connected[i])
            links_[i].silence.clear();
    settings_ = settings;
}

PlcSettings PlcLinks::settings() const
{
    std::lock_guard guard(settingsLock_);
    return settings_;
}

int PlcLinks::portOfCom(int com) const
{
    const PlcSettings s = settings();
    for (int port = 1; port <= 2; ++port)
        if (s.com[static_cast<std::size_t>(port - 1)] == com && s.connected[static_cast<std::size_t>(port - 1)])
            return port;
    return 0;
}

void PlcLinks::resetLocked()
{
    for (int n = 1; n <= 2; ++n) {
        Link& l = link(n);
        const std::uint16_t first = block_.current(n);
        l.state = Idle;
        l.current = first < block_.count() ? first : kNoRecord;
        l.timer = l.delay = l.ack = 0;
        l.noResponse = 0;
        l.inflight = Inflight::None;
        l.request.clear();
        l.hasSlot = false;
        l.queue.clear();
        l.pollTurn = false;
        l.rx = ReplyBuffer{};
        l.panel = PanelRx{};
    }
}

std::uint8_t PlcLinks::pollState(int n)
{
    std::lock_guard guard(link(n).lock);
    return link(n).state;
}

std::uint16_t PlcLinks::currentRecord(int n)
{
    std::lock_guard guard(link(n).lock);
    return link(n).current;
}

void PlcLinks::tick(int screen)
{
    const PlcSettings s = settings();
    for (int n = 1; n <= 2; ++n) {
        std::lock_guard guard(link(n).lock);
        link(n).ack += kUnitsPerTick;
        if (const MasterProtocol* master = FindMasterProtocol(s.ports[static_cast<std::size_t>(n - 1)].protocol))
            tickLink(n, *master, screen);
    }
}

void PlcLinks::tickLink(int n, const MasterProtocol& master, int screen)
{
    Link& l = link(n);
    l.delay = static_cast<std::uint8_t>(l.delay + kUnitsPerTick);
    if ((l.state == Sent || l.state == DataAsked || l.state == WriteSent || l.state == WriteDataAsked) &&
        l.timer != kTimerStop)
        l.timer = std::min(l.timer + kUnitsPerTick, kTimerStop);

    switch (l.state) {
    case Idle:
        // A failed write takes turns with the polls, so one refused write cannot stop the link.
        if (l.hasSlot && !(l.pollTurn && l.current != kNoRecord)) {
            serveWrite(n, master, l);
            return;
        }
        l.pollTurn = false;
        if (l.current == kNoRecord || !chooseRecord(n, l, screen))
            return;
        sendRead(n, master, l);
        return;
    case Sent:
    case DataAsked:
    case WriteSent:
    case WriteDataAsked: {
        // A write waits by the slot's time-out, the others by the current record's; a port
        // without records has none to read, so its writes wait by their own.
        const bool bySlot = l.state == WriteSent || l.current == kNoRecord || l.current >= block_.count();
        if (l.timer >= (bySlot ? l.asked.timeout5 : block_.record(l.current).timeout5))
            timedOut(n, l);
        return;
    }
    case Done:
    case DataDone:
        advance(n, l);
        l.state = Idle;
        l.delay = 0;
        clearNoResponse(n, l);
        return;
    case ReadAck:
    case WriteAck:
        if (l.ack >= l.asked.ackDelay5) {
            l.state = l.state == ReadAck ? DataAsked : WriteDataAsked;
            l.timer = 0;
            send(n, l, master.askData ? master.askData(l.asked.station) : Frame{});
        }
        return;
    default: l.state = Idle; return;
    }
}

std::optional<std::uint8_t> PlcLinks::station(std::uint8_t own) const
{
    const PlcSettings s = settings();
    if (!s.dynamicStation)
        return own;
    const auto byte = live_.readByte(std::int64_t{s.stationOffset} + own);
    if (!byte || (*byte == 0 && s.silentAtZero))
        return std::nullopt;
    return *byte;
}

std::optional<std::uint8_t> PlcLinks::ownAddress(int n) const
{
    return station(static_cast<std::uint8_t>(settings().ports[static_cast<std::size_t>(n - 1)].deviceAddress));
}

void PlcLinks::advance(int n, Link& l)
{
    const int count = block_.count();
    if (l.current == kNoRecord || count == 0) {
        l.current = kNoRecord;
        return;
    }
    int index = l.current;
    for (int step = 0; step < count; ++step) {
        index = index + 1 >= count ? 0 : index + 1;
        if (block_.record(index).port == n) {
            l.current = static_cast<std::uint16_t>(index);
            return;
        }
    }
    l.current = kNoRecord;
}

bool PlcLinks::chooseRecord(int n, Link& l, int screen)
{
    const int count = block_.count();
    if (l.current >= count) {
        l.current = kNoRecord;
        return false;
    }
    for (int step = 0; step < count && l.current != kNoRecord; ++step) {
        const PlcMapRecord rec = block_.record(l.current);
        if (rec.port == n && (rec.screen == 0xFF || rec.screen == screen))
            return true;
        const std::uint16_t before = l.current;
        advance(n, l);
        l.delay = 0;
        if (l.current == kNoRecord || l.current <= before)
            return false; // wrapped: the next tick goes on
    }
    return false;
}

void PlcLinks::sendRead(int n, const MasterProtocol& master, Link& l)
{
    const PlcMapRecord rec = block_.record(l.current);
    if (rec.commDelay5 > l.delay)
        return;
    if (rec.writeOnly()) {
        l.state = Done;
        Slot s;
        s.rec = rec;
        s.rec.port = static_cast<std::uint8_t>(n);
        s.function = master.writeFunctionOf(rec.elementType, rec.count, settings().singleRegisterFunction6);
        (void)queueSlot(n, l, s); // a full queue was told on the output bar
        return;
    }
    const auto st = station(rec.station);
    if (!st) {
        l.state = Done; // skipped without a failure
        return;
    }
    l.state = Sent;
    l.timer = 0;
    l.inflight = Inflight::Read;
    l.asked = rec;
    l.askedRequest = PlcRequest{*st, rec.elementType, rec.elementNumber, rec.count, 0, -1};
    send(n, l, master.read(l.askedRequest));
}

void PlcLinks::send(int n, Link& l, Frame frame)
{
    l.rx = ReplyBuffer{};
    l.request = std::move(frame);
    if (!l.request.empty())
        io_.send(n, l.request);
}

void PlcLinks::serveWrite(int n, const MasterProtocol& master, Link& l)
{
    const Slot& s = l.slot;
    const auto st = station(s.rec.station);
    PlcRequest req{st.value_or(0), s.rec.elementType, s.rec.elementNumber, s.rec.count, s.function, s.bit};
    std::vector<std::uint8_t> data(master.writeLength(req));
    std::string refusal;
    Frame frame;
    if (st && live_.readBytes(s.rec.hmiAddress, data)) {
        Result<Frame> built = BuildWrite(master.number, req, data);
        refusal = built.Message();
        frame = std::move(built).ValueOr({});
    } else if (st) {
        refusal = fmt::format("{}{}", text::kWriteLeavesBank, s.rec.hmiAddress);
    }
    // A write no frame can carry (the range leaves the bank, the element takes none) would be
    // retried for ever and count a PLC that answers as silent: dropped, and said why.
    if (frame.empty()) {
        if (!refusal.empty())
            events_.reportLine(fmt::format("{}{}: {}", text::kPort, n, refusal));
        writeDone(l); // dropped: the next queued change takes the slot
        return;
    }
    l.state = master.writeWaits;
    l.timer = 0;
    l.inflight = Inflight::Write;
    l.asked = s.rec;
    l.askedRequest = req;
    send(n, l, std::move(frame));
}

void PlcLinks::writeDone(Link& l)
{
    l.inflight = Inflight::None;
    if (!l.hasSlot)
        return;
    if (!l.queue.empty()) {
        l.slot = l.queue.front();
        l.queue.pop_front();
    } else {
        l.hasSlot = false;
    }
    l.pollTurn = false;
}

void PlcLinks::writeFailed(int n, Link& l, bool refused)
{
    l.inflight = Inflight::None;
    if (!l.hasSlot)
        return;
    l.slot.failed = true;
    l.pollTurn = true;
    // Retried without a sign, a refused write would leave the screen showing a value the PLC
    // never took: named once. An unanswered one is named by the station's silence.
    if (refused && !l.slot.reported) {
        l.slot.reported = true;
        events_.reportLine(fmt::format("{}{}: {}{}, {}{}, {}{} {}", text::kPort, n, text::kStation, l.slot.rec.station,
                                       text::kElementType, l.slot.rec.elementType, text::kElementNumber,
                                       l.slot.rec.elementNumber, text::kWriteFailed));
    }
}

bool PlcLinks::queueSlot(int n, Link& l, const Slot& s)
{
    const auto same = [&](const Slot& o) { return sameTarget(o.rec, s.rec) && o.function == s.function && o.bit == s.bit; };
    if (!l.hasSlot) {
        l.slot = s;
        l.hasSlot = true;
        return true;
    }
    // A newer value for the same element replaces a waiting one: the frame reads the bank.
    // The slot's frame on the line holds the old value, so a change of its element queues.
    const bool slotWaits = l.inflight != Inflight::Write;
    if ((slotWaits && same(l.slot)) || std::any_of(l.queue.begin(), l.queue.end(), same))
        return true;
    // Queued, not dropped: a change that found the slot busy never reached the PLC, which kept
    // the old value.
    // The queue is bounded; a change it has no room for is said, not lost unsaid.
    if (l.queue.size() >= kWriteQueueSize) {
        events_.reportLine(fmt::format("{}{}: {}", text::kPort, n, text::kWriteQueueFull));
        return false;
    }
    l.queue.push_back(s);
    return true;
}

bool PlcLinks::isSlotBusy(int n)
{
    std::lock_guard guard(link(n).lock);
    return link(n).hasSlot;
}

void PlcLinks::timedOut(int n, Link& l)
{
    if (l.state == Sent || l.state == DataAsked)
        advance(n, l);
    const bool write = l.inflight == Inflight::Write;
    l.state = Idle;
    l.inflight = Inflight::None;
    if (write)
        writeFailed(n, l, false); // stays pending: sent again
    const PlcSettings s = settings();
    const int protocol = s.ports[static_cast<std::size_t>(n - 1)].protocol;
    const PlcMaster* row = PlcMasterOf(protocol);
    const std::uint8_t st = l.askedRequest.station;
    // Without the project's no-response window a silent PLC left stale values on the screen
    // unsaid: the station is named once, and again when it answers (below).
    // A closed port sent nothing (its open failure was named); nobody answers the broadcast
    // station 0 (a control's read of it is named when the simulation starts).
    const bool named = !s.connected[static_cast<std::size_t>(n - 1)] || (row && row->zeroStationBroadcasts && st == 0);
    if (!named && l.silence.missed(st)) {
        const ElementType* type = FindElementType(protocol, l.asked.elementType);
        events_.reportLine(fmt::format("{}{}: {}{}{}, {}{}, {}{}", text::kPort, n, text::kStation, st,
                                       text::kStationSilent, type ? type->name : std::string_view(text::kElementType),
                                       l.asked.elementNumber, text::kHmiAddress, l.asked.hmiAddress));
    }
    countNoResponse(n, l);
}

void PlcLinks::answered(int n, Link& l, int station)
{
    // A late reply of another station on a shared line says nothing of the asked one.
    if (station != ReplyEvent::kNoStation && station != l.askedRequest.station)
        return;
    if (l.silence.answered(l.askedRequest.station))
        events_.reportLine(
            fmt::format("{}{}: {}{}{}", text::kPort, n, text::kStation, l.askedRequest.station, text::kStationAnswers));
}

void PlcLinks::countNoResponse(int n, Link& l)
{
    if (++l.noResponse < kFailuresShown)
        return;
    l.noResponse = 0;
    events_.noResponse(n, true);
}

void PlcLinks::clearNoResponse(int n, Link& l)
{
    l.noResponse = 0;
    events_.noResponse(n, false); // closes the link's window whenever it is the one shown
}

bool PlcLinks::queueRegisterWrite(int n, std::uint8_t stationNumber, std::uint8_t count, std::uint16_t registerAddress,
                                  std::uint16_t memoryAddress)
{
    if (n != 1 && n != 2)
        return false;
    const PlcSettings s = settings();
    std::lock_guard guard(link(n).lock);
    Link& l = link(n);
    const int protocol = s.ports[static_cast<std::size_t>(n - 1)].protocol;
    const PlcMaster* row = PlcMasterOf(protocol);
    const MasterProtocol* master = FindMasterProtocol(protocol);
    // Refused where the write cannot go as asked: a count of 0 (the PLC refuses it, and the
    // pending write, sent again for ever, would stop the link's polls), a port that polls
    // nothing (the slot would stay busy for ever) and a master other than Modbus (its frames
    // write by element type, which the request does not name).
    if (!row || row->userCodeWrites == 0 || !master || l.hasSlot || count == 0)
        return false;
    Slot slot;
    slot.rec.station = stationNumber;
    slot.rec.elementType = static_cast<std::uint8_t>(row->userCodeWrites);
    slot.rec.elementNumber = registerAddress;
    slot.rec.count = count;
    slot.rec.hmiAddress = memoryAddress;
    slot.rec.port = static_cast<std::uint8_t>(n);
    // The port's time-out: without one the write would count as unanswered at the next tick
    // and be sent again at every one. The link's current record holds the project's link
    // settings.
    slot.rec.timeout5 = 200;
    if (l.current != kNoRecord && l.current < block_.count())
        slot.rec.timeout5 = block_.record(l.current).timeout5;
    slot.function = master->writeFunctionOf(slot.rec.elementType, count, s.singleRegisterFunction6);
    return queueSlot(n, l, slot);
}

} // namespace qv::sim::plc
