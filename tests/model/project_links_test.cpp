// A stranger's project folder on the program's own writes: a document or a copied picture is
// never written, nor a folder made, through a link in the project folder. A link at a
// document's own name is replaced by the saved document, never written through; a linked
// folder on the way is refused by name.
#include "model/params/user_picture.h"
#include "tests/fixtures/planted_files.h"
#include "tests/model/project_fixture.h"

namespace qv::test {
namespace {

using Links = ProjectTest;

TEST_F(Links, ADocumentThatIsALinkIsSavedInTheProjectAndLeavesItsTargetAlone)
{
    const fs::path folder = newProject("p");
    CDrawDoc* window = addWindow("win1.drw");
    ASSERT_NE(window, nullptr);
    TempDir outside;
    const fs::path windowFile = folder / "window" / "win1.drw";
    const fs::path projectFile = folder / "p.hmi";
    // The documents' bytes copied outside, the project's names made links to the copies.
    for (const auto& [file, copy] : {std::pair{windowFile, outside / "win1.drw"}, std::pair{projectFile, outside / "p.hmi"}}) {
        fs::copy_file(file, copy);
        fs::remove(file);
        plantLink(copy, file);
    }
    const auto before = snapshotOf(outside.path());

    window->AddObject(numberBoundTo(0));
    window->SetModifiedFlag();
    app->ProjectDoc()->SetModifiedFlag();
    ASSERT_TRUE(app->SaveModifiedDocuments());
    EXPECT_EQ(snapshotOf(outside.path()), before);
    for (const fs::path& file : {windowFile, projectFile})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << file;
    EXPECT_EQ(load(windowFile)->m_objects.size(), 1u);
}

TEST_F(Links, APictureIsNeverCopiedThroughALinkedFolder)
{
    const fs::path folder = newProject("p");
    TempDir outside, source;
    writeText(source / "a.bmp", "a picture");
    fs::remove_all(folder / "UserPicture");
    plantLink(outside.path(), folder / "UserPicture");

    const Result<std::string> refused = copyUserPictureFile(folder, source / "a.bmp");
    const std::string& error = refused.Message();
    EXPECT_FALSE(refused);
    EXPECT_NE(error.find("UserPicture"), std::string::npos) << error;
    EXPECT_NE(error.find("符号链接"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(outside.path()));

    fs::remove(folder / "UserPicture");
    const Result<std::string> copied = copyUserPictureFile(folder, source / "a.bmp");
    ASSERT_TRUE(copied) << copied.Message();


    EXPECT_EQ(readText(folder / "UserPicture" / "a.bmp"), "a picture");
}

} // namespace
} // namespace qv::test
