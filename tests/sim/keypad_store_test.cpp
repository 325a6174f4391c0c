// The numeric keypad's store: an entry goes where the number's item sends it, its own value
// variable, or with the separate write switched on that variable at the width of its type
// byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/params/block_bytes.h"
#include "model/shape/draw_obj.h"
#include "sim/runtime/keypad_entry.h"
#include "tests/model/vars_fixture.h"

namespace qv::sim {
namespace {

class KeypadStoreEntry : public qv::test::ProjectFixture {};

TEST_F(KeypadStoreEntry, SeparateWriteTakesItsOwnAddressAndTypeByte)
{
    constexpr std::int64_t kOwn = 502, kSeparate = 600;
    struct Case {
        const char* what;
        std::int32_t separateOn;
        std::int32_t separateType;
        const char* typed;
        std::int64_t at;  // -1: refused, nothing written
        int width;
    };
    const Case cases[] = {
        {"its own variable", 0, 5, "65535", kOwn, 2},
        {"its own variable cannot hold 70000", 0, 5, "70000", -1, 0},
        {"the separate variable, four bytes", 1, 5, "70000", kSeparate, 4},
        {"switched on above the switch's low byte", 0x100, 5, "70000", kSeparate, 4},
        {"bytes above the type byte are no part of the type", 1, 0x0105, "70000", kSeparate, 4},
        {"the separate variable, one byte", 1, 1, "255", kSeparate, 1},
        {"the separate variable cannot hold 256", 1, 1, "256", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(app->m_VarMemRun.write(kOwn, 4, 0xA5A5A5A5));
        ASSERT_TRUE(app->m_VarMemRun.write(kSeparate, 4, 0xA5A5A5A5));
        CDrawObj n;
        n.SetKind(ShapeKind::RealTimeNumber);
        n.m_Params[76] = 3;                                // its own: unsigned 16 bits
        blockWriteI32(n.m_Params, 80, static_cast<std::int32_t>(kOwn));
        blockWriteI32(n.m_Params, 204, 100000);            // maximum
        blockWriteI32(n.m_Params, 228, c.separateOn);
        blockWriteI32(n.m_Params, 256, static_cast<std::int32_t>(kSeparate));
        blockWriteI32(n.m_Params, 260, c.separateType);
        std::strncpy(app->m_szKeypadText.data(), c.typed, app->m_szKeypadText.size() - 1);
        app->m_nKeypadLength = static_cast<int>(std::strlen(c.typed));
        const std::uint64_t typed = std::stoull(c.typed);
        if (c.at < 0) {
            EXPECT_EQ(StoreKeypadEntry(*app, nullptr, n), KeypadStore::OutOfRange);
            EXPECT_EQ(app->m_VarMemRun.read(kOwn, 4), 0xA5A5A5A5u);
            EXPECT_EQ(app->m_VarMemRun.read(kSeparate, 4), 0xA5A5A5A5u);
            continue;
        }
        ASSERT_EQ(StoreKeypadEntry(*app, nullptr, n), KeypadStore::Stored);
        // The type's width is written, and not a byte past it.
        const std::uint64_t mask = (std::uint64_t{1} << (8 * c.width)) - 1;
        EXPECT_EQ(app->m_VarMemRun.read(c.at, 4), (0xA5A5A5A5u & ~mask) | typed);
        const std::int64_t untouched = c.at == kOwn ? kSeparate : kOwn;
        EXPECT_EQ(app->m_VarMemRun.read(untouched, 4), 0xA5A5A5A5u);
    }
}

} // namespace
} // namespace qv::sim
