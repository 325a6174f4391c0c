#pragma once
// A project whose serial port 1 polls a libmodbus slave (station 1) as Modbus RTU master over
// a pseudo-terminal cable, with the simulator's run time installed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "model/protocols/serial_protocols.h"
#include "sim/runtime/sim_runtime.h"
#include "tests/model/vars_fixture.h"
#include "tests/sim/modbus_peer_fixture.h"

namespace qv::sim {

class ModbusProjectFixture : public qv::test::ProjectFixture {
protected:
    static constexpr int kCom = 9;

    void SetUp() override
    {
        ProjectFixture::SetUp();
        runtime = std::make_unique<SimRuntime>(*app);
        app->SetSimulationServices(runtime.get());
        qv::test::mapComPorts({{kCom, cable.portSide()}});
        project->SetSetting(settings::kPorts[0].protocol, protocol::ModbusMaster);
        project->m_serial.com1 = kCom;
        project->m_serial.baud1 = 19200;
        project->m_serial.station1 = 1; // the slave's station, as the settings page holds it
        const Result<void> connected = project->ConnectSerialPort(0, kCom, 19200, SerialFrame{});
        ASSERT_TRUE(connected) << connected.Message();
    }
    void TearDown() override
    {
        project->DisconnectSerialPort(0);
        app->SetSimulationServices(nullptr);
        runtime.reset();
        qv::test::mapNoComPorts();
    }
    // The links' tick on the view's timer until `done` or ten seconds pass.
    bool pollUntil(const std::function<bool()>& done)
    {
        using namespace std::chrono_literals;
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < until) {
            app->PollPlcPorts();
            if (done())
                return true;
            std::unique_lock lock(server.m);
            const int seen = server.received;
            server.cv.wait_for(lock, 20ms, [&] { return server.received > seen; });
        }
        return false;
    }

    qv::test::PtyCable cable;
    qv::test::ModbusServer server{cable.peerSide()};
    std::unique_ptr<SimRuntime> runtime;
};

} // namespace qv::sim
