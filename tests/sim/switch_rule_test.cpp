// One switch, one answer: a reference's on/off switch reads the same in every room that reads
// it (the binding check, the compiler's region plan, the painters, the run-time move and the
// PLC requests), whatever byte of the switch holds the set bits.
#include "compiler/screen/control_regions.h"
#include "model/paint/controls/control_support.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/character_block.h"
#include "model/params/var_refs.h"
#include "model/shape/draw_obj.h"
#include "sim/plc/request_registration.h"
#include "sim/runtime/control_runtime.h"

#include <gtest/gtest.h>

#include <array>

namespace qv::sim {
namespace {

namespace cb = blocks::character;

constexpr std::int32_t kMoveVar = 0x400;
constexpr int kModbusMaster = 3;

// A character control bound to its string, its move switch holding `moveSwitch`, its move
// reference bound to row 1 at kMoveVar and linked to holding register 40 of port 1.
CDrawRect movingField(std::int32_t moveSwitch)
{
    CDrawRect o{Rect{50, 60, 150, 90}};
    o.SetKind(ShapeKind::Character);
    o.SetParam(cb::kStringIndex, 0);
    o.SetParam(cb::kStringAddress, 0x300);
    o.SetParam(cb::kMoveOn, moveSwitch);
    o.SetParam(cb::kMoveIndex, 1);
    o.SetParam(cb::kMoveAddress, kMoveVar);
    o.SetParam(cb::kMoveLink.target(), 1);
    o.SetParam(cb::kMoveLink.elementType(), 3);
    o.SetParam(cb::kMoveLink.station(), 1);
    o.SetParam(cb::kMoveLink.elementNumber(), 40);
    o.SetParam(cb::kMoveWidthCode, 1);
    return o;
}

// Each room's answer to "is the move switch on?".
bool bindingCheckNeedsMove(CDrawRect o)
{
    o.SetParam(cb::kMoveIndex, -1);
    return !isBindingValid(o.Kind(), o.m_Params);
}

bool compilerMoves(const CDrawRect& o) { return screen::isMovingControl(o); }

bool painterMoves(const CDrawRect& o) { return ReadControlRef(o, "move").on; }

bool runTimeMoves(CDrawRect o)
{
    VarBank live, displayed;
    EXPECT_TRUE(live.write(kMoveVar, 4, 0xDEADBEEF));
    const ControlRunContext ctx{&live, &displayed, {}, {}, 0, 0};
    PrepareRunTime(o, ctx);
    return live.read(kMoveVar, 4) != 0xDEADBEEFu;
}

bool plcPollsMove(const CDrawRect& o)
{
    std::array<plc::PlcRequestTable, 2> tables;
    plc::RegistrationContext ctx;
    ctx.ports = {plc::PortLink{kModbusMaster}, plc::PortLink{}};
    ctx.tables = &tables;
    ctx.addressOf = [](std::int32_t row) { return row == 1 ? kMoveVar : 0x300; };
    plc::RegisterPlcRequests(o.Kind(), o.m_Params, ctx);
    return tables[0].count() == 1;
}

TEST(SwitchRule, EveryRoomReadsTheMoveSwitchOverItsWholeWidth)
{
    struct Room {
        const char* name;
        bool (*on)(const CDrawRect&);
    };
    const Room rooms[] = {
        {"binding check", [](const CDrawRect& o) { return bindingCheckNeedsMove(o); }},
        {"compiler regions", compilerMoves},
        {"painter", painterMoves},
        {"run-time move", [](const CDrawRect& o) { return runTimeMoves(o); }},
        {"PLC requests", plcPollsMove},
    };
    const struct {
        std::int32_t value;
        bool on;
    } switches[] = {{0, false}, {1, true}, {0x100, true}, {0x10000, true}, {0x01000000, true}, {-256, true}};
    for (const auto& s : switches) {
        const CDrawRect o = movingField(s.value);
        for (const Room& room : rooms)
            EXPECT_EQ(room.on(o), s.on) << room.name << ", switch " << std::hex << s.value;
    }
}

} // namespace
} // namespace qv::sim
