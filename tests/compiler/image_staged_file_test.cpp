// The staged image file: its temporary file is made fresh (a link planted at a temporary
// name is never followed) and takes the old image's mode; in the project folder no link is
// followed: an image that is a link is replaced itself, a linked folder on the way refused.
#include "compiler/image/staged_image_file.h"
#include "platform/files/atomic_file.h"
#include "platform/files/temp_file.h"
#include "platform/text/gbk.h"
#include "tests/fixtures/planted_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

bool stage(const fs::path& project, const fs::path& image, const std::string& bytes, std::string* error = nullptr)
{
    image::StagedImageFile f;
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    Result<void> staged = f.create(project, image);
    if (staged)
        staged = f.append(data);
    if (staged)
        staged = f.commit();
    if (error)
        *error = staged.Message();
    return staged.Ok();
}

TEST(StagedImageFile, NeverFollowsALinkAtATemporaryNameAndKeepsTheMode)
{
    TempDir dir;
    const fs::path image = dir / "NandFlash.Zip", outside = dir / "outside";
    ASSERT_TRUE(writeFileAtomically(outside, "not yours"));
    ASSERT_TRUE(stage(dir.path(), image, "old image"));
    ASSERT_EQ(::chmod(image.c_str(), 0600), 0);
    const std::string pid = std::to_string(::getpid());
    for (const std::string& name : {"NandFlash.Zip.tmp" + pid, temporaryName("NandFlash.Zip", ::getpid(), "AAAAAA")})
        fs::create_symlink(outside, dir / name);

    ASSERT_TRUE(stage(dir.path(), image, "new image"));
    EXPECT_EQ(fileContents(image), "new image");
    EXPECT_EQ(fileContents(outside), "not yours");
    struct stat st {};
    ASSERT_EQ(::lstat(image.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    {
        image::StagedImageFile abandoned;
        ASSERT_TRUE(abandoned.create(dir.path(), image));
    } // discarded: only its own temporary file goes
    EXPECT_EQ(fileContents(image), "new image");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4);
}

TEST(StagedImageFile, NoLinkInTheProjectFolderLeadsTheImageOut)
{
    PlantedProject p;
    const fs::path& project = p.project.path();
    const auto before = snapshotOf(p.outside.path());

    // The image itself a link to the user's file: the link goes, the file stays.
    plantLink(p.outside / "SECRET.TXT", project / "NandFlash" / "NandFlash.Zip");
    ASSERT_TRUE(stage(project, project / "NandFlash" / "NandFlash.Zip", "new image"));
    EXPECT_FALSE(fs::is_symlink(project / "NandFlash" / "NandFlash.Zip"));
    EXPECT_EQ(fileContents(project / "NandFlash" / "NandFlash.Zip"), "new image");

    // "NandFlash" a link to a folder outside: refused and named, nothing made there.
    fs::remove_all(project / "NandFlash");
    plantLink(p.outside.path(), project / "NandFlash");
    std::string error;
    EXPECT_FALSE(stage(project, project / "NandFlash" / "NandFlash.Zip", "new image", &error));
    EXPECT_NE(error.find("NandFlash"), std::string::npos) << error;
    EXPECT_NE(error.find("符号链接"), std::string::npos) << gbkToUtf8Lossy(error); // the error is GBK
    EXPECT_EQ(snapshotOf(p.outside.path()), before);
}

// A failure is GBK text like every failure the output bar shows, whichever way the staging
// failed: a refused folder and a failed create both name the folder in GBK.
TEST(StagedImageFile, AFailureNamesTheFolderInGbk)
{
    TempDir dir;
    // A name GBK cannot hold shows as '?', never as its UTF-8 bytes.
    const fs::path project = dir.path() / u8"工程\U0001F600";
    fs::create_directories(project);
    ASSERT_TRUE(writeFileAtomically(project / "NandFlash", "a file where the folder belongs"));
    std::string error;
    ASSERT_FALSE(stage(project, project / "NandFlash" / "NandFlash.Zip", "new image", &error));
    EXPECT_NE(error.find("工程?"), std::string::npos) << gbkToUtf8Lossy(error);
    EXPECT_EQ(error.find("\xE5\xB7\xA5"), std::string::npos) << "UTF-8 bytes in a GBK failure";
    EXPECT_EQ(error.find("\xF0\x9F"), std::string::npos) << "UTF-8 bytes in a GBK failure";
}

} // namespace
} // namespace qv::test
