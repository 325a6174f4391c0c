/*
 * Builds a PLC link engine over a protocol block, a live and a shown variable bank and a
 * RecordingPlcIo that is both its port output and its event sink, so every frame sent and every
 * event raised lands in the recorder's vectors. A test picks the ports' protocols in the PlcRig
 * constructor, loads map records with load, which rebuilds the links, then drives them with tick
 * or tickOn and answers with feed. Each recorder callback takes the same mutex, so the records can
 * be read under it from another thread.
 */
#pragma once
// A PLC link engine over a block, two banks and recording ports, for the link tests.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/vars/var_bank.h"
#include "sim/plc/plc_links.h"

namespace qv::test {

// Frames sent per port, and the events; waits for a count of either.
class RecordingPlcIo : public sim::plc::PlcPortIo, public sim::plc::PlcEvents {
public:
    // Copies the bytes, since the span is only good for the call, then wakes any waiter on cv;
    // send is the only callback that notifies.
    void send(int port, std::span<const std::uint8_t> bytes) override
    {
        std::lock_guard g(m);
        sent.push_back({port, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        cv.notify_all();
    }
    void noResponse(int link, bool show) override
    {
        std::lock_guard g(m);
        // Signed by the show flag: showing link 2's no-response window records 2, hiding it
        // records -2.
        windows.push_back((show ? 1 : -1) * link);
    }
    void readStored(int link) override
    {
        std::lock_guard g(m);
        stored.push_back(link);
    }
    void panelWrite(int link, std::uint32_t address, std::uint32_t length) override
    {
        std::lock_guard g(m);
        // Only the address and length are kept; the link number is dropped.
        panelWrites.push_back({address, length});
    }
    void reportLine(std::string line) override
    {
        std::lock_guard g(m);
        lines.push_back(std::move(line));
    }
    struct Sent {
        int port;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> last()
    {
        std::lock_guard g(m);
        // An empty frame when nothing was sent, so a comparison with an expected frame fails
        // instead of reading past the end.
        return sent.empty() ? std::vector<std::uint8_t>{} : sent.back().bytes;
    }
    std::size_t sentCount()
    {
        std::lock_guard g(m);
        return sent.size();
    }

    std::mutex m;
    std::condition_variable cv;
    std::vector<Sent> sent;
    std::vector<int> windows;
    std::vector<int> stored; // links whose reply data were stored
    std::vector<std::pair<std::uint32_t, std::uint32_t>> panelWrites;
    std::vector<std::string> lines;
};

struct PlcRig {
    explicit PlcRig(int protocol1, int protocol2 = 0)
    {
        settings.ports[0].protocol = protocol1;
        settings.ports[1].protocol = protocol2;
        settings.connected = {true, true};
        links.setSettings(settings);
    }
    // Records of link 1 (then starts the links afresh).
    void load(const std::vector<sim::plc::PlcMapRecord>& records, int link = 1)
    {
        links.rebuild([&] {
            block.reset();
            // One zeroed row of kRecordSize bytes per record, each record encoded at its own
            // offset: three records fill 3 * kRecordSize bytes.
            std::string rows(records.size() * sim::plc::kRecordSize, '\0');
            for (std::size_t i = 0; i < records.size(); ++i)
                plcmap::EncodeRecord(records[i], rows, i * sim::plc::kRecordSize);
            EXPECT_TRUE(block.appendRows(rows, link));
            block.setCurrent(link, 0);
        });
    }
    void apply() { links.setSettings(settings); }
    // One communication tick (3 units of 5 ms) with screen 0 shown, or `screen`.
    void tick() { links.tick(0); }
    void tickOn(int screen) { links.tick(screen); }
    // Ticks until the link leaves `state`, at most `most`; how many it took.
    int ticksIn(std::uint8_t state, int most, int link = 1)
    {
        int n = 0;
        // Stops at `most` even if the state never changes, so a return of `most` may mean the link
        // is still in `state`; 0 when it had already left.
        while (links.pollState(link) == state && n < most) {
            tick();
            ++n;
        }
        return n;
    }
    void feed(const std::vector<std::uint8_t>& bytes, int port = 1)
    {
        for (auto b : bytes)
            links.onByte(port, b);
    }

    sim::plc::PlcSettings settings;
    sim::plc::PlcProtocolBlock block;
    std::unique_ptr<VarBank> live = std::make_unique<VarBank>();
    std::unique_ptr<VarBank> shown = std::make_unique<VarBank>();
    RecordingPlcIo io;
    // Declared last so the block, both banks and the recorder it refers to are constructed before
    // it; the recorder is passed twice, as port output and as event sink.
    sim::plc::PlcLinks links{block, *live, *shown, io, io};
};

inline sim::plc::PlcMapRecord plcRecord(std::uint8_t type, std::uint16_t number, std::uint16_t count, std::uint16_t hmi,
                                        std::uint16_t timeout5 = 200, std::uint8_t station = 1)
{
    // Screen 0xFF, port 1 and zero communication and acknowledge delays are fixed; only the
    // timeout and the station can differ from their defaults.
    sim::plc::PlcMapRecord r;
    r.station = station;
    r.elementType = type;
    r.elementNumber = number;
    r.count = count;
    r.hmiAddress = hmi;
    r.screen = 0xFF;
    r.port = 1;
    r.commDelay5 = 0;
    r.ackDelay5 = 0;
    r.timeout5 = timeout5;
    return r;
}

} // namespace qv::test
