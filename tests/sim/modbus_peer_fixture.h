#pragma once
// A libmodbus peer at the far end of a cable of two pseudo-terminal pairs: the port under
// test opens one terminal through the COM map and libmodbus the other.
#include <modbus/modbus.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/serial_pty_fixture.h"

namespace qv::test {

// Copies bytes both ways between the far ends of two pty pairs until stopped.
class PtyCable {
public:
    PtyCable() : stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { run(); }) {}
    ~PtyCable()
    {
        const std::uint64_t one = 1;
        (void)::write(stop_, &one, sizeof one);
        thread_.join();
        ::close(stop_);
    }
    const std::string& portSide() const { return a_.path(); }
    const std::string& peerSide() const { return b_.path(); }

private:
    void run()
    {
        for (;;) {
            pollfd fds[3] = {{a_.peer(), POLLIN, 0}, {b_.peer(), POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 3, -1) < 0)
                continue;
            if (fds[2].revents)
                return;
            copy(fds[0], a_, b_);
            copy(fds[1], b_, a_);
        }
    }
    static void copy(const pollfd& from, const PtyPeer& in, const PtyPeer& out)
    {
        if (!(from.revents & POLLIN))
            return;
        unsigned char buf[512];
        const ssize_t n = ::read(in.peer(), buf, sizeof buf);
        if (n > 0)
            out.send(std::vector<unsigned char>(buf, buf + n));
    }
    PtyPeer a_, b_;
    int stop_;
    std::thread thread_;
};

struct ModbusPeer {
    explicit ModbusPeer(const std::string& path) : ctx(modbus_new_rtu(path.c_str(), 19200, 'N', 8, 1))
    {
        modbus_set_slave(ctx, 1);
        if (modbus_connect(ctx) != 0)
            throw std::runtime_error("libmodbus cannot open the cable");
    }
    ~ModbusPeer()
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    modbus_t* ctx;
};

// libmodbus serving a mapping as station 1 until stopped.
struct ModbusServer : ModbusPeer {
    explicit ModbusServer(const std::string& path)
        : ModbusPeer(path), mapping(modbus_mapping_new(200, 0, 100, 100)), thread([this] { run(); })
    {
    }
    ~ModbusServer()
    {
        stop = true;
        thread.join();
        modbus_mapping_free(mapping);
    }
    void run()
    {
        // The indication time-out only lets the loop look at the stop flag.
        modbus_set_indication_timeout(ctx, 0, 20000);
        if (std::getenv("QV_MODBUS_DEBUG"))
            modbus_set_debug(ctx, TRUE);
        std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stop) {
            const int rc = modbus_receive(ctx, query);
            {
                std::lock_guard g(m);
                if (rc > 0)
                    modbus_reply(ctx, query, rc, mapping);
                if (rc >= 0)
                    ++received;
            }
            if (rc >= 0)
                cv.notify_all();
        }
    }
    std::uint16_t reg(int i)
    {
        std::lock_guard g(m);
        return mapping->tab_registers[i];
    }
    std::uint8_t coil(int i)
    {
        std::lock_guard g(m);
        return mapping->tab_bits[i];
    }
    // Waits until `count` requests (any station) were taken off the line.
    bool waitReceived(int count)
    {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return received >= count; });
    }
    std::mutex m;
    std::condition_variable cv;
    std::atomic<int> received{0}; // read by the test thread while polling, without the lock
    modbus_mapping_t* mapping;
    std::atomic<bool> stop{false};
    std::thread thread;
};

} // namespace qv::test
