// The numeric keypad's store: an entry goes where the number's item sends it, its own value
// variable, or with the separate write switched on that variable at the width of its type
// byte.
#include <gtest/gtest.h>

#include <cstring>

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
        std::int64_t at;
        int width;
    };
    const Case cases[] = {
        {"its own variable", 0, 5, kOwn, 2},
        {"the separate variable, four bytes", 1, 5, kSeparate, 4},
        {"switched on above the switch's low byte", 0x100, 5, kSeparate, 4},
        {"bytes above the type byte are no part of the type", 1, 0x0105, kSeparate, 4},
        {"the separate variable, one byte", 1, 1, kSeparate, 1},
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
        std::strncpy(app->m_szKeypadText.data(), "70000", app->m_szKeypadText.size() - 1);
        app->m_nKeypadLength = 5;
        ASSERT_EQ(StoreKeypadEntry(*app, nullptr, n), KeypadStore::Stored);
        const std::uint64_t mask = (std::uint64_t{1} << (8 * c.width)) - 1;
        EXPECT_EQ(app->m_VarMemRun.read(c.at, c.width), 70000 & mask);
        const std::int64_t untouched = c.at == kOwn ? kSeparate : kOwn;
        EXPECT_EQ(app->m_VarMemRun.read(untouched, 4), 0xA5A5A5A5u);
    }
}

} // namespace
} // namespace qv::sim
