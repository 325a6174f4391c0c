// A number control as the palette places it, linked to a holding register of a libmodbus
// slave: an entry typed on the numeric keypad lands in its variable and in the register; one
// its limits or its variable's type refuse leaves both alone and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "model/params/blocks/number_block.h"
#include "model/params/kind_defaults.h"
#include "model/vars/hmi_vars.h"
#include "sim/runtime/run_input.h"
#include "tests/sim/modbus_project_fixture.h"

namespace qv::sim {
namespace {

namespace nb = blocks::number;
using namespace std::chrono_literals;

constexpr int kRegister = 10;

class NumberEntryPeer : public ModbusProjectFixture {
protected:
    void SetUp() override
    {
        ModbusProjectFixture::SetUp();
        if (HasFatalFailure())
            return;

        CDrawDoc* screen = addWindow("s0.drw");
        auto placed = std::make_unique<CDrawRect>(Rect{100, 100, 220, 140});
        placed->SetKind(ShapeKind::RealTimeNumber);
        number = screen->AddObject(std::move(placed));
        ASSERT_TRUE(SetKindDefaults(*number, *app).refused.empty());
        // What the user sets on the sheet: the value comes from holding register 10 of station
        // 1, through the 16-bit variable the sheet makes for a register.
        const int row = FindOrAddHmiVar(*app, "unsigned short", "m_Register10", "1", "PLC专用HMI变量");
        ASSERT_GE(row, 0);
        number->SetParam(nb::kValueIndex, row);
        number->SetParam(nb::kReadLink.target(), 1);
        number->SetParam(nb::kReadLink.elementType(), 0);
        number->SetParam(nb::kReadLink.station(), 1);
        number->SetParam(nb::kReadLink.elementNumber(), kRegister);
        app->m_bLoadSavedVars = 1; // the simulation starts, as on opening the project
        app->RebuildSimulation();
        app->PollPlcPorts(); // the view's timer: the links take the project's settings
        address = number->Param(nb::kValueAddress);
        ASSERT_GE(address, 0);

        in = std::make_unique<RunInput>(*app);
        in->writer = runtime->GetPortWriter();
        ASSERT_NE(in->writer, nullptr);
    }
    void TearDown() override
    {
        in.reset();
        ModbusProjectFixture::TearDown();
    }
    void type(std::initializer_list<const char*> keys)
    {
        const Point inside{150, 120};
        OnRunLButtonDown(*number, inside, *in);
        OnRunLButtonUp(*number, inside, *in);
        ASSERT_EQ(app->m_strSimSysWindow, "数字键盘.dlg");
        for (const char* key : keys) {
            CDrawRect k(Rect{0, 0, 10, 10});
            k.SetKind(ShapeKind::Button);
            k.m_strFiles = {"", "", "", std::string("键盘\"") + key + "\""};
            ExecuteButtonFunction(k, *in);
        }
    }
    // The links' tick on the view's timer, until the slave holds `value` in its register.
    bool slaveHolds(std::uint16_t value)
    {
        return pollUntil([&] { return server.reg(kRegister) == value; });
    }

    std::unique_ptr<RunInput> in;
    CDrawObj* number = nullptr;
    std::int32_t address = -1;
};

TEST_F(NumberEntryPeer, FreshControlsEntryReachesTheVariableAndTheSlave)
{
    type({"7", "7", "确定"});
    EXPECT_EQ(app->m_strSimSysWindow, "") << "the entry is taken";
    EXPECT_EQ(app->m_VarMemRun.read(address, 2), 7700u) << "77 with the two decimals the control shows";
    EXPECT_TRUE(slaveHolds(7700));
    EXPECT_EQ(drainOutput(), "");
}

TEST_F(NumberEntryPeer, EntryPastTheLimitsIsRefusedAloud)
{
    type({"7", "7", "确定"});
    ASSERT_TRUE(slaveHolds(7700));
    // 700 with two decimals is 70000, inside the fresh control's limits but past what the
    // 16-bit register holds: it must not reach the slave as 4464.
    type({"7", "0", "0", "确定"});
    EXPECT_EQ(app->m_strSimSysWindow, "数字键盘.dlg");
    EXPECT_EQ(std::string(app->m_szKeypadText.data()), "700");
    EXPECT_EQ(app->m_VarMemRun.read(address, 2), 7700u);
    EXPECT_EQ(drainOutput(), qv::test::gbkText(u8"输入值超出范围，请输入0.00到655.35之间的数值\r\n"));
    // 8 is taken once the keypad mends the text.
    type({"清除", "8", "确定"});
    EXPECT_EQ(app->m_strSimSysWindow, "");
    EXPECT_TRUE(slaveHolds(800));
}

} // namespace
} // namespace qv::sim
