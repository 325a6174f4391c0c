// CEditorApp::DrawPictureFile: the file is loaded first, then drawn stretched into its
// rectangle while the target is held; a file that does not load takes no target.
#include "model/app/editor_app.h"
#include "platform/surface/surface.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {
namespace {

constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kRed = 0x000000FF;
constexpr ColorRef kBlue = 0x00FF0000;

// A 2 x 1 picture: red on the left, blue on the right.
PicturePtr twoColours()
{
    auto p = std::make_shared<Picture>();
    p->pixels = Surface(2, 1);
    p->pixels.setPixel(0, 0, kRed);
    p->pixels.setPixel(1, 0, kBlue);
    return p;
}

TEST(DrawPictureFile, LoadsThenDrawsStretchedIntoItsRectangleOnly)
{
    struct Case {
        const char* name;
        bool loads;
        bool hasTarget;
        bool drawn;
    };
    for (const Case c : {Case{"drawn", true, true, true}, Case{"file does not open", false, true, false},
                         Case{"no target", true, false, false}}) {
        SCOPED_TRACE(c.name);
        Surface target(20, 10, kWhite);
        std::vector<std::string> steps;
        CEditorApp::PictureDrawing dc;
        dc.load = [&](const std::filesystem::path& file) -> PicturePtr {
            steps.push_back("load " + file.string());
            return c.loads ? twoColours() : nullptr;
        };
        dc.surface = [&](const std::function<void(Surface&)>& draw) {
            steps.push_back("held");
            if (!c.hasTarget)
                return false;
            draw(target);
            return true;
        };
        EXPECT_EQ(CEditorApp::DrawPictureFile(dc, 4, 2, 8, 3, "pic/a.bmp"), c.drawn);
        const std::vector<std::string> expected =
            c.loads ? std::vector<std::string>{"load pic/a.bmp", "held"} : std::vector<std::string>{"load pic/a.bmp"};
        EXPECT_EQ(steps, expected);
        // Left half red, right half blue, inside (4, 2) .. (12, 5) only.
        EXPECT_EQ(target.getPixel(4, 2), c.drawn ? kRed : kWhite);
        EXPECT_EQ(target.getPixel(7, 4), c.drawn ? kRed : kWhite);
        EXPECT_EQ(target.getPixel(8, 2), c.drawn ? kBlue : kWhite);
        EXPECT_EQ(target.getPixel(11, 4), c.drawn ? kBlue : kWhite);
        for (const auto [x, y] : {std::pair{3, 2}, std::pair{12, 2}, std::pair{4, 1}, std::pair{4, 5}})
            EXPECT_EQ(target.getPixel(x, y), kWhite) << x << "," << y;
    }
}

} // namespace
} // namespace qv::test
