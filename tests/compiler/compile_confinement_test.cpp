// A stranger's project folder on the compile: the image is never written, nor an old one
// deleted, through a link; the user code and the pictures the project folder holds are
// never read through one; every refusal is named in the output, and the base folder's
// pictures are read as they are.
#include "compiler/items/install_items.h"
#include "tests/fixtures/param_bytes.h"
#include "compiler/screen/window_compiler.h"
#include "tests/compiler/compile_fixture.h"
#include "tests/fixtures/planted_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMargin = 38;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CompileConfinement : public ::testing::Test {
protected:
    CompileConfinement()
    {
        writeText(outside / "flash" / "NandFlash.Zip", "another project's image");
        writeText(outside / "profile", "the user's shell start-up");
        writeText(outside / "code" / "MC8051.hex", ":00000001FF\n");
        writeText(outside / "pictures" / "a.bmp", "the user's own picture");
        before = snapshotOf(outside.path());
    }
    void expectOutsideUntouched() { EXPECT_EQ(snapshotOf(outside.path()), before); }
    const fs::path& project() const { return f.dir.path(); }

    CompileFixture f;
    TempDir outside;
    std::map<std::string, std::string> before;
};

TEST_F(CompileConfinement, TheImageIsWrittenAndDeletedOnlyInTheProjectFolder)
{
    // The image a link to the user's file: the link is replaced, the file stays.
    plantLink(outside / "profile", f.imagePath());
    ASSERT_TRUE(f.compile().ok) << f.takeLog();
    EXPECT_FALSE(fs::is_symlink(f.imagePath()));
    EXPECT_TRUE(f.imageExists());
    expectOutsideUntouched();

    // "NandFlash" a link to another project's folder: refused by name, both for writing the
    // image and for deleting the old one after the failure.
    fs::remove_all(project() / "NandFlash");
    plantLink(outside / "flash", project() / "NandFlash");
    f.takeLog();
    EXPECT_FALSE(f.compile().ok);
    std::string log = f.takeLog();
    EXPECT_TRUE(contains(log, "NandFlash")) << log;
    EXPECT_TRUE(contains(log, "是符号链接")) << log;
    expectOutsideUntouched();

    // A compile failing later (a window's compiler) deletes no image through the link either.
    ScriptedScreenCompiler failing;
    f.input.screens = windowsNamed({"a.drw"});
    failing.failAtWindow = 0;
    failing.failMessage = "failed\r\n";
    EXPECT_FALSE(f.compile(&failing).ok);
    log = f.takeLog();
    EXPECT_TRUE(contains(log, "是符号链接")) << log;
    expectOutsideUntouched();
}

TEST_F(CompileConfinement, UserCodeReachedThroughALinkStopsTheCompileByName)
{
    const struct {
        const char* what;
        fs::path link, target;
        const char* shown;
    } cases[] = {
        {"the file", project() / "MC8051" / "MC8051.hex", outside / "code" / "MC8051.hex", "MC8051/MC8051.hex"},
        {"its folder", project() / "MC8051", outside / "code", "MC8051"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(project() / "MC8051");
        plantLink(c.target, c.link);
        f.takeLog();
        EXPECT_FALSE(f.compile().ok);
        const std::string log = f.takeLog();
        EXPECT_TRUE(contains(log, std::string(c.shown) + "：是符号链接")) << log;
        EXPECT_FALSE(f.imageExists());
        expectOutsideUntouched();
    }
}

TEST_F(CompileConfinement, PicturesOfTheProjectFolderAreOpenedThroughIt)
{
    CDrawDoc doc;
    doc.m_nMarginX = doc.m_nMarginY = kMargin;
    doc.m_nWindowWidth = doc.m_nWindowHeight = 16;
    doc.m_paperColor = 0x00FFFFFF;
    f.input.width = f.input.height = 16;
    auto o = std::make_unique<CDrawRect>(Rect{kMargin, kMargin, kMargin + 6, kMargin + 6});
    o->SetKind(ShapeKind::DynamicPicture);
    o->m_bControl = 1;
    SetParamI32(*o, 64, 0);
    o->m_strFiles = {"\\UserPicture\\a.bmp"};
    doc.AddObject(std::move(o));
    f.input.variables.AppendRow("300", "unsigned short", "frame", "0", "");
    f.input.screens = {{"a.drw", true, 1, doc.SerializeToBytes()}};

    std::vector<fs::path> byName, beneath;
    screen::WindowRenderServices services;
    services.baseDir = outside / "base";
    const auto picture = [] {
        auto pic = std::make_shared<Picture>();
        pic->pixels.reset(4, 4, 0x000000FF);
        return PicturePtr(pic);
    };
    services.loadPicture = [&](const fs::path& file) {
        byName.push_back(file);
        return picture();
    };
    // As the program's loader does: the file opened through the compile's folder.
    services.loadProjectPicture = [&](const ConfinedFolder& folder, const fs::path& file) {
        beneath.push_back(file);
        return folder.openFile(file, O_RDONLY) ? picture() : nullptr;
    };
    screen::WindowScreenCompiler compiler(services, items::itemCompilerTable());

    writeText(project() / "UserPicture" / "a.bmp", "a picture");
    // The base folder's pictures (the cursors) are loaded by name, the project's never.
    const auto noneOfTheProject = [&] {
        return std::none_of(byName.begin(), byName.end(), [&](const fs::path& p) {
            return p.lexically_relative(project()).begin()->string() != "..";
        });
    };
    ASSERT_TRUE(f.compile(&compiler).ok) << f.takeLog();
    EXPECT_EQ(beneath, std::vector<fs::path>{project() / "UserPicture" / "a.bmp"});
    EXPECT_FALSE(byName.empty());
    EXPECT_TRUE(noneOfTheProject());

    for (const auto& [link, target] : {std::pair{project() / "UserPicture" / "a.bmp", outside / "pictures" / "a.bmp"},
                                       std::pair{project() / "UserPicture", outside / "pictures"}}) {
        fs::remove_all(project() / "UserPicture");
        plantLink(target, link);
        f.takeLog();
        EXPECT_FALSE(f.compile(&compiler).ok);
        const std::string log = f.takeLog();
        EXPECT_TRUE(contains(log, "是符号链接")) << log;
        EXPECT_TRUE(contains(log, link.lexically_relative(project()).generic_string())) << log;
        EXPECT_TRUE(noneOfTheProject());
    }
    expectOutsideUntouched();
}

} // namespace
} // namespace qv::test
