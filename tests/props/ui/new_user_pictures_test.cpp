// A new user's fresh controls on a copy of the shipped sample project: a picture not chosen
// yet shows its prompt in the picture field, never a path made of the project folder and the
// prompt; a chosen one shows its path. The same after save and reopen.
#include "tests/props/ui/new_user_fixture.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace qv::test {
namespace {

struct PictureFields {
    ShapeKind kind;
    std::vector<QString> shown;  // per picture field: its text, or "?" + its prompt when empty
};

class NewUserPictures : public NewUserFixture {
protected:
    // What the appearance page's picture fields of `obj` show, in page order.
    std::vector<QString> pictureFields(CDrawView& view, CDrawObj& obj)
    {
        std::vector<QString> shown;
        editSheet(view, obj, [&](CMyPropertySheet& sheet) {
            QWidget* page = sheet.tabs()->widget(0);
            for (QWidget* row : page->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^picture")))) {
                auto* edit = row->findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr) << row->objectName().toStdString();
                shown.push_back(edit->text().isEmpty() ? QStringLiteral("?") + edit->placeholderText()
                                                       : QStringLiteral("path:") + edit->text().section(u'/', -2));
            }
        });
        return shown;
    }
};

TEST_F(NewUserPictures, UnchosenPicturesShowTheirPromptAfterNewAndReopen)
{
    ASSERT_TRUE(app->OpenProjectFile(hmi));
    CDrawView* view = screen();
    ASSERT_NE(view, nullptr);
    const QString prompt = QString::fromUtf8(u8"?请选择图片");
    const PictureFields expected[] = {
        {ShapeKind::Button, {prompt, prompt, prompt}},
        {ShapeKind::ProgressBar, {QString::fromUtf8(u8"?请选择")}},
        {ShapeKind::BitSwitch, {QStringLiteral("path:UserPicture/switchON.bmp"), QStringLiteral("path:UserPicture/switchOFF.bmp")}},
    };
    const std::size_t before = view->GetDocument()->m_objects.size();
    int x = 40;
    for (const PictureFields& f : expected) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        CDrawObj* obj = draw(*view, f.kind, {x, 60}, {x + 100, 110});
        ASSERT_EQ(obj->Kind(), f.kind);
        EXPECT_EQ(pictureFields(*view, *obj), f.shown) << "new";
        x += 140;
    }

    view = saveAndReopen();
    ASSERT_NE(view, nullptr);
    const auto& objects = view->GetDocument()->m_objects;
    ASSERT_EQ(objects.size(), before + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(static_cast<int>(expected[i].kind));
        EXPECT_EQ(pictureFields(*view, *objects[before + i]), expected[i].shown) << "reopened";
    }
}

} // namespace
} // namespace qv::test
