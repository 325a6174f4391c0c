// A window's references carried over from the rows of its own table copy to the project's.
#include "model/project/window_rebind.h"
#include "tests/model/project_fixture.h"

namespace qv::test {
namespace {

HmiVarTable named(std::initializer_list<const char*> names)
{
    HmiVarTable t;
    for (const char* n : names)
        t.AppendRow("0", "unsigned char", n, "0", "");
    return t;
}

TEST(WindowRebind, ReferencesFollowTheirVariablesByName)
{
    const HmiVarTable project = named({"a", "c", "x"});
    const struct {
        const char* what;
        HmiVarTable own;
        std::vector<std::int32_t> rows, expected;
        bool changed;
        std::vector<std::string> lost;
    } cases[] = {
        {"no copy: read as the project's", {}, {0, 1, 2, 5}, {0, 1, 2, 5}, false, {}},
        {"the same rows", named({"a", "c", "x"}), {0, 1, 2, -1}, {0, 1, 2, -1}, false, {}},
        {"b deleted, d renamed x", named({"a", "b", "c", "d"}), {0, 1, 2, 3, -1}, {0, -1, 1, -1, -1}, true, {"b", "d"}},
        {"b renamed c where it stood", named({"a", "b", "x"}), {2, 1}, {2, 1}, false, {}},
        // The window's own rows end before x: its reference there pointed at nothing.
        {"a row past the copy", named({"a", "c"}), {0, 2, 2}, {0, -1, -1}, true, {"第2行变量"}},
        {"rows swapped", named({"c", "a", "x"}), {0, 1}, {1, 0}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawDoc window;
        window.m_varTable = c.own;
        for (std::int32_t row : c.rows)
            window.AddObject(numberBoundTo(row));
        const WindowRebind out = RebindWindowToTable(window, project);
        std::vector<std::int32_t> rows;
        for (const auto& obj : window.m_objects)
            rows.push_back(boundRow(*obj));
        EXPECT_EQ(rows, c.expected);
        EXPECT_EQ(out.changed, c.changed);
        EXPECT_EQ(out.lostNames, c.lost);
        // What the references are numbered against now: the project's rows (no copy stays none).
        EXPECT_EQ(window.m_varTable.name, c.own.size() ? project.name : std::vector<std::string>{});
    }
}

} // namespace
} // namespace qv::test
