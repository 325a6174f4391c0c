// "图片" as a user meets it: the toolbar button asks for the picture first, and the very next
// drag places it; a file the program cannot read as a picture is refused with its name and
// the reason, and nothing is copied or placed.
#include "app/commands/command_table.h"
#include "app/drawing_tools/edit_tool.h"
#include "app/drawing_tools/tool_shapes.h"
#include "app/mainframe/prog_status_bar.h"
#include "app/view/draw_view.h"
#include "model/params/user_picture.h"
#include "platform/text/gbk.h"
#include "tests/app/editor_window_fixture.h"
#include "tests/app/modal_driver.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRectangleShape = 2;  // "直角矩形"

class PictureCommand : public EditorWindowFixture<> {
protected:
    void SetUp() override
    {
        showMainWindow(1000, 700);
        ASSERT_NO_FATAL_FAILURE(openProjectOf({"win0.drw"}, 320, 240));
        frame->ActivateDocumentWindow(frame->FindDocumentWindow("win0.drw"));
        frame->RefreshCommands();
        view = dynamic_cast<CDrawView*>(frame->FindDocumentWindow("win0.drw")->widget());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->viewport()));
        CEditTool::s_nCurShape = kSelectionShape;
    }
    void TearDown() override { CEditTool::s_nCurShape = kSelectionShape; }

    // The picture command's button on the drawing toolbar, as the user clicks it.
    QToolButton* pictureButton() const
    {
        QAction* act = frame->commands().action(cmd::ToolPicture.key);
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(act)))
                return b;
        return nullptr;
    }
    // Clicks the button and answers the file dialog with `typed` (a path typed into it).
    void choose(const fs::path& typed)
    {
        whenModal<QFileDialog>([typed](QFileDialog& d) {
            // Typed into the name field as a user does. selectFile() leaves a focused field
            // empty, and the dialog's Open would then only enter the folder and stay up.
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(typed.string()));
            static_cast<QDialog&>(d).accept(); // the dialog's own checks, as its Open button
        });
        QToolButton* button = pictureButton();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void drag(QPoint from, QPoint to)
    {
        QWidget* port = view->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(port, from + (to - from) * i / 4);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    }
    fs::path picture(const char* name, const char* format)
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const fs::path file = dir.path() / name;
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()), format));
        return file;
    }

    CDrawView* view = nullptr;
};

TEST_F(PictureCommand, TheButtonAsksFirstAndTheNextDragPlacesThePicture)
{
    struct Case {
        const char* name;
        fs::path file;
    };
    const Case cases[] = {
        {"a BMP of the filter", picture("logo.bmp", "BMP")},
        {"a PNG typed past the filter", picture("photo.png", "PNG")},
    };
    CDrawDoc* doc = view->GetDocument();
    int x = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(choose(c.file));
        EXPECT_EQ(CEditTool::s_nCurShape, kPictureShape);
        const std::size_t before = doc->m_objects.size();
        drag({x, 60}, {x + 80, 140});
        x += 120;
        ASSERT_EQ(doc->m_objects.size(), before + 1) << "the first drag after the dialog places the picture";
        const CDrawObj& placed = *doc->m_objects.back();
        EXPECT_EQ(placed.Kind(), ShapeKind::Picture);
        ASSERT_EQ(placed.m_strFiles.size(), 1u);
        EXPECT_EQ(placed.m_strFiles[0], "\\UserPicture\\" + c.file.filename().string());
        EXPECT_TRUE(prompts.messages.empty());
        CEditTool::s_nCurShape = kSelectionShape;
    }
}

TEST_F(PictureCommand, AFileThatIsNoPictureIsRefusedWithItsNameAndNothingIsPlaced)
{
    const fs::path notPicture = dir.path() / "scan.bmp";
    std::ofstream(notPicture) << "this is text, not a bitmap";
    CEditTool::s_nCurShape = kRectangleShape;
    ASSERT_NO_FATAL_FAILURE(choose(notPicture));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("scan.bmp"), std::string::npos) << prompts.messages[0];
    // The reason after the name is in the program's language, the decoder's own words (if
    // any) only after it in brackets.
    const std::string message = gbkToUtf8(prompts.messages[0]).value_or(std::string());
    const std::string colon = reinterpret_cast<const char*>(u8"”：");
    ASSERT_NE(message.find(colon), std::string::npos) << message;
    const std::string reason = message.substr(message.find(colon) + colon.size());
    const std::string own = reason.substr(0, reason.find(" ("));
    EXPECT_FALSE(own.empty()) << message;
    EXPECT_TRUE(std::none_of(own.begin(), own.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        << message;
    EXPECT_EQ(CEditTool::s_nCurShape, kRectangleShape) << "the tool is left as it was";
    EXPECT_FALSE(fs::exists(app->m_strProjectDir / kUserPictureFolder / "scan.bmp")) << "nothing copied";
}

} // namespace
} // namespace qv::test
