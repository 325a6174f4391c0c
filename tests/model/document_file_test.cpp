// The stored form of a document, built here byte by byte from the file-format tables and
// compared with what the document writes; then loading, round trips and refused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/document/draw_doc.h"
#include "tests/fixtures/param_bytes.h"
#include "platform/files/atomic_file.h"
#include "platform/text/gbk.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/result_check.h"

#include <sys/stat.h>

using namespace qv;

namespace {

// Little-endian byte builder, independent of the archive code.
struct Bytes {
    std::string s;
    Bytes& u8(unsigned v) { s += char(v & 0xFF); return *this; }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(const std::string& b) { s += b; return *this; }
    Bytes& zeros(std::size_t n) { s.append(n, '\0'); return *this; }
};

// A rectangle with the constructor defaults, record fields in stored order.
void defaultRectRecord(Bytes& b, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t btm)
{
    b.u32(0);                                   // control flag
    b.u32(l).u32(t).u32(r).u32(btm);            // position
    b.u16(1);                                   // has pen
    b.u32(6).u32(3).u32(3).u32(0);              // PS_INSIDEFRAME, 3, 3, black
    b.u16(1);                                   // has brush
    b.u32(0).u32(0x00FFFFFF).u32(0);            // BS_SOLID, white, hatch
    b.u16(0);                                   // no strings
    b.u16(0).u16(0);                            // original size, locked
    b.u32(0x00FFFFFF);                          // transparent colour
    b.u16(0);                                   // transparent
    b.u8(4).raw("\xCE\xC4\xD7\xD6");            // "文字" in GBK
    b.u32(16).u32(8).u32(0).u32(0).u32(400);    // height, width, escapement, orientation, weight
    b.u8(0).u8(0).u8(0).u8(134).u8(0).u8(0).u8(0).u8(0);
    b.raw("\xBA\xDA\xCC\xE5").zeros(28);        // "黑体", zero-padded to 32
    b.zeros(1024);                              // parameter block
    b.u16(0);                                   // kind
    b.u32(48).u32(16);                          // corners
}

void documentHeader(Bytes& b, const CDrawDoc& d)
{
    b.u32(d.m_nMarginX).u32(d.m_nMarginY);
    b.u32(d.m_ptWindowOrigin.x).u32(d.m_ptWindowOrigin.y).u32(d.m_nWindowWidth).u32(d.m_nWindowHeight);
    b.u32(d.m_paperColor);
}

void documentTail(Bytes& b, const CDrawDoc& d)
{
    b.u16(0).u16(0);                                 // screen and sub-window name lists
    for (int i = 0; i < 5; ++i)
        b.u16(0);                                    // five variable columns
    b.u32(d.m_nFormatWord);
    for (std::size_t i = 0; i < SerialParams::kCount; ++i)
        b.u32(d.m_serial[i]);
    b.raw(std::string(d.m_TouchCalibration.begin(), d.m_TouchCalibration.end()));
    b.raw(std::string(d.m_ProjectSettings.begin(), d.m_ProjectSettings.end()));
    b.u32(0);                                        // no embedded items
}

TEST(DocumentFile, TwoDefaultRectanglesMatchTheTablesByteForByte)
{
    CDrawDoc doc;
    doc.AddObject(std::make_unique<CDrawRect>(Rect{10, 20, 110, 70}));
    doc.AddObject(std::make_unique<CDrawRect>(Rect{200, 220, 150, 180}));

    Bytes expected;
    documentHeader(expected, doc);
    expected.u16(2).u16(0xFFFF).u16(0).u16(9).raw("CDrawRect");
    defaultRectRecord(expected, 10, 20, 110, 70);
    expected.u16(0x8001);
    defaultRectRecord(expected, 200, 220, 150, 180);
    documentTail(expected, doc);

    const std::string bytes = doc.SerializeToBytes();
    ASSERT_EQ(expected.s.size(), 3503u);
    ASSERT_EQ(bytes.size(), 3503u);
    EXPECT_EQ(bytes.substr(28, 17), std::string("\x02\x00\xFF\xFF\x00\x00\x09\x00", 8) + "CDrawRect");
    EXPECT_EQ(bytes.substr(1208, 2), std::string("\x01\x80", 2));
    EXPECT_EQ(bytes, expected.s);
}

TEST(DocumentFile, EmptyDocumentIs1160BytesEndingWithNoItems)
{
    CDrawDoc doc;
    Bytes expected;
    documentHeader(expected, doc);
    expected.u16(0);
    documentTail(expected, doc);
    const std::string bytes = doc.SerializeToBytes();
    ASSERT_EQ(bytes.size(), 1160u);
    EXPECT_EQ(bytes, expected.s);
    EXPECT_EQ(bytes.substr(1156), std::string(4, '\0'));
}

// A document with something in every stored field.
std::string richDocumentBytes()
{
    CDrawDoc doc;
    doc.InitSystemVariables();
    doc.m_paperColor = 0x00123456;
    doc.m_ptWindowOrigin = {5, 7};
    auto* button = doc.AddObject(std::make_unique<CDrawRect>(Rect{1, 2, 300, 400}));
    button->SetKind(ShapeKind::Button);
    button->m_bControl = 1;
    button->m_strFiles = {"\\UserPicture\\a.bmp", std::string(300, 'x'), ""};
    button->m_strName = "启动";
    SetParamI32(*button, 128, 3);
    button->m_bLocked = 0xFFFF;   // a 16-bit field with every bit set stays as it is
    auto* light = doc.AddObject(std::make_unique<CDrawRect>(Rect{0, 0, 10, 10}));
    light->SetKind(ShapeKind::Indicator);
    light->m_strFiles = {"off", "on"};
    doc.AddObject(std::make_unique<CDrawObj>(Rect{3, 3, 4, 4}));   // a plain base record
    doc.m_screenNames.push_back(std::make_unique<CDrawObj>(std::string("主画面.drw")));
    doc.m_subWindowNames.push_back(std::make_unique<CDrawObj>(std::string("系统键盘.dlg")));
    doc.m_TouchCalibration[20] = 0x7F;
    doc.m_ProjectSettings[1023] = 0xAB;
    return doc.SerializeToBytes();
}

TEST(DocumentFile, LoadThenSaveIsByteIdentical)
{
    const std::string original = richDocumentBytes();
    CDrawDoc doc;
    ASSERT_TRUE(Succeeded(doc.LoadFromBytes(original, "rich.drw")));
    EXPECT_EQ(doc.SerializeToBytes(), original);
    ASSERT_EQ(doc.m_objects.size(), 3u);
    EXPECT_EQ(doc.m_objects[0]->m_bLocked, 0xFFFF);   // widened without sign extension
    EXPECT_EQ(doc.m_objects[0]->m_pOwnerDoc, &doc);
    EXPECT_EQ(doc.m_objects[2]->ClassName(), "CDrawObj");
    EXPECT_EQ(doc.m_varTable.size(), 16u);
    EXPECT_EQ(doc.GetWindowIndex("系统键盘.dlg"), 0);
}

TEST(DocumentFile, TwoStateTextsOfBitSwitchAndIndicatorAreSavedAsFour)
{
    for (ShapeKind kind : {ShapeKind::Indicator, ShapeKind::BitSwitch}) {
        SCOPED_TRACE(kind);
        CDrawDoc doc;
        auto* obj = doc.AddObject(std::make_unique<CDrawRect>(Rect{0, 0, 10, 10}));
        obj->SetKind(kind);
        obj->m_strFiles = {"a", "b"};
        CDrawDoc loaded;
        ASSERT_TRUE(Succeeded(loaded.LoadFromBytes(doc.SerializeToBytes(), "x.drw")));
        const std::vector<std::string> four{"a", "b", "", ""};
        EXPECT_EQ(obj->m_strFiles, four);                          // the object itself keeps four
        ASSERT_EQ(loaded.m_objects.size(), 1u);
        EXPECT_EQ(loaded.m_objects.front()->m_strFiles, four);
    }
    // Other kinds and other counts are left alone.
    CDrawDoc doc;
    auto* obj = doc.AddObject(std::make_unique<CDrawRect>(Rect{0, 0, 10, 10}));
    obj->SetKind(ShapeKind::Button);
    obj->m_strFiles = {"a", "b"};
    doc.SerializeToBytes();
    EXPECT_EQ(obj->m_strFiles.size(), 2u);
}

// Every prefix of a valid file, and every file with one length or count inflated, fails
// cleanly and leaves the document as it was.
TEST(DocumentFile, TruncatedFilesFailAndChangeNothing)
{
    const std::string good = richDocumentBytes();
    CDrawDoc doc;
    doc.AddObject(std::make_unique<CDrawRect>(Rect{1, 1, 2, 2}));
    const std::string before = doc.SerializeToBytes();
    for (std::size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 7)) {
        const Result<void> loaded = doc.LoadFromBytes(std::string_view(good).substr(0, n), "cut.drw");
        ASSERT_FALSE(loaded) << n;
        EXPECT_NE(loaded.Message().find("cut.drw"), std::string::npos);
    }
    EXPECT_EQ(doc.SerializeToBytes(), before);
}

TEST(DocumentFile, MalformedDocumentsAreRefused)
{
    CDrawDoc empty;
    const std::string head = empty.SerializeToBytes().substr(0, 28);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"object count larger than the file", head + std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6)},
        {"null object in the list", head + std::string("\x01\x00\x00\x00", 4)},
        {"unknown class", head + std::string("\x01\x00\xFF\xFF\x00\x00\x04\x00", 8) + "CFoo"},
        {"schema 1", head + std::string("\x01\x00\xFF\xFF\x01\x00\x09\x00", 8) + "CDrawRect"},
        {"item class in the object list", head + std::string("\x01\x00\xFF\xFF\x00\x00\x09\x00", 8) + "CDrawItem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawDoc doc;
        const Result<void> loaded = doc.LoadFromBytes(c.bytes, "bad.drw");
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(loaded.Message().empty());
        EXPECT_TRUE(doc.m_objects.empty());
    }
}

TEST(DocumentFile, VariableColumnsOfDifferentLengthsAreRefused)
{
    CDrawDoc doc;
    doc.m_varTable.AppendRow("0", "unsigned char", "a", "0", "");
    doc.m_varTable.description.clear();
    CDrawDoc loaded;
    EXPECT_FALSE(loaded.LoadFromBytes(doc.SerializeToBytes(), "v.hmi"));
}

TEST(DocumentFile, EmbeddedObjectsAreRefusedByNameAndTheFileIsKept)
{
    test::TempDir dir;
    CDrawDoc empty;
    std::string bytes = empty.SerializeToBytes();
    // A file whose object list holds an embedded object, and one whose item section is not empty.
    const std::string withOleObject = bytes.substr(0, 28) + std::string("\x01\x00\xFF\xFF\x00\x00\x0B\x00", 8) + "CDrawOleObj" + std::string(1200, '\0');
    const std::string withItems = bytes.substr(0, bytes.size() - 4) + std::string("\x01\x00\x00\x00", 4);
    for (const std::string* content : {&withOleObject, &withItems}) {
        const auto file = dir / "嵌入.drw";
        ASSERT_TRUE(writeFileAtomically(file, *content));
        CDrawDoc doc;
        const Result<void> opened = doc.OnOpenDocument(file);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.Message().find("OLE"), std::string::npos);
        EXPECT_NE(opened.Message().find("嵌入.drw"), std::string::npos);
        EXPECT_TRUE(doc.GetPathName().empty());   // never opened, so never saved over
        std::string after;
        ASSERT_TRUE(readWholeFile(file, after));
        EXPECT_EQ(after, *content);
    }
}

TEST(DocumentFile, SaveAndOpenThroughFiles)
{
    test::TempDir dir;
    const auto file = dir / "画面1.drw";
    CDrawDoc doc;
    doc.AddObject(std::make_unique<CDrawRect>(Rect{1, 2, 3, 4}));
    doc.SetModifiedFlag();
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "画面1.drw");

    CDrawDoc reopened;
    ASSERT_TRUE(Succeeded(reopened.OnOpenDocument(file)));
    EXPECT_EQ(reopened.SerializeToBytes(), doc.SerializeToBytes());

    // A save that cannot be written reports it and leaves the old file alone.
    std::string before;
    ASSERT_TRUE(readWholeFile(file, before));
    const Result<void> refused = doc.OnSaveDocument(dir / "missing" / "x.drw");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Message().find("x.drw"), std::string::npos);
    std::string after;
    ASSERT_TRUE(readWholeFile(file, after));
    EXPECT_EQ(after, before);
}

// A file name with a character GBK cannot hold reaches the GBK title and failures as '?',
// never as the name's UTF-8 bytes.
TEST(DocumentFile, ANameGbkCannotHoldShowsAsQuestionMarkInTitleAndFailure)
{
    test::TempDir dir;
    const auto file = dir / std::filesystem::path(u8"画面\U0001F600.drw");
    const std::string shownGbk = "画面?.drw";
    CDrawDoc doc;
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    EXPECT_EQ(doc.GetTitle(), shownGbk);

    ASSERT_TRUE(writeFileAtomically(file, "damaged"));
    CDrawDoc reopened;
    const Result<void> refused = reopened.OnOpenDocument(file);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find(shownGbk), std::string::npos) << refused.Message();
    EXPECT_TRUE(gbkToUtf8(refused.Message()).has_value());
}

// Documents saved one after another share the writer's storage: a small document saved
// after a large one holds its own bytes only.
TEST(DocumentFile, EachSaveHoldsOnlyItsOwnBytes)
{
    test::TempDir dir;
    CDrawDoc large, small;
    for (int i = 0; i < 50; ++i)
        large.AddObject(std::make_unique<CDrawRect>(Rect{i, i, i + 5, i + 5}));
    small.AddObject(std::make_unique<CDrawRect>(Rect{1, 2, 3, 4}));
    ASSERT_TRUE(Succeeded(large.OnSaveDocument(dir / "large.drw")));
    ASSERT_TRUE(Succeeded(small.OnSaveDocument(dir / "small.drw")));
    for (auto* doc : {&large, &small}) {
        std::string bytes;
        ASSERT_TRUE(readWholeFile(doc->GetPathName(), bytes));
        EXPECT_EQ(bytes, doc->SerializeToBytes()) << doc->GetPathName();
    }
}

// A save whose bytes the file already holds leaves the file alone (the atomic write would
// give it a new inode); other bytes in the document, or bytes changed on disk, are written.
TEST(DocumentFile, ASaveWritesOnlyAFileThatChanges)
{
    test::TempDir dir;
    const auto file = dir / "screen.drw";
    CDrawDoc doc;
    CDrawObj* rect = doc.AddObject(std::make_unique<CDrawRect>(Rect{1, 2, 3, 4}));
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    const auto fileInode = [&] {
        struct stat st {};
        return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto saved = [&] {
        std::string bytes;
        return readWholeFile(file, bytes) ? bytes : std::string();
    };

    const auto first = fileInode();
    doc.SetModifiedFlag();
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    EXPECT_EQ(fileInode(), first);
    EXPECT_FALSE(doc.IsModified());

    rect->m_rcPosition.right = 30;
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    EXPECT_NE(fileInode(), first);
    EXPECT_EQ(saved(), doc.SerializeToBytes());

    // The same size, other bytes on disk: written again.
    std::string damaged = saved();
    damaged.back() ^= 1;
    ASSERT_TRUE(writeFileAtomically(file, damaged));
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    EXPECT_EQ(saved(), doc.SerializeToBytes());

    // A named pipe in the file's place is not waited on: the save writes the file.
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(saved(), doc.SerializeToBytes());
}

} // namespace

// Saving and opening share one limit: a window of exactly kMaxFileBytes is saved and opens
// again; one object more is refused by the save, which names the window and the limit and
// leaves the file as it was; a file larger than the limit made some other way is refused by
// the open. One text object as long as it needs to be reaches the limit cheaply.
TEST(DocumentFile, AWindowAtTheLimitSavesAndOpensAndOneObjectMoreIsRefused)
{
    test::TempDir dir;
    const auto file = dir / "大画面.drw";
    const auto stored = [&] {
        std::string bytes;
        EXPECT_TRUE(readWholeFile(file, bytes, CDrawDoc::kMaxFileBytes));
        return bytes;
    };
    CDrawDoc doc;
    doc.AddObject(std::make_unique<CDrawRect>(Rect{1, 2, 3, 4}));
    CDrawObj* text = doc.AddObject(std::make_unique<CDrawRect>(Rect{5, 6, 7, 8}));
    // Past 0xFFFE bytes a text's length prefix no longer grows: measured there, the rest is
    // byte for byte.
    text->m_strName.assign(0x10000, 'x');
    const std::size_t measured = doc.SerializeToBytes().size();
    text->m_strName.append(CDrawDoc::kMaxFileBytes - measured, 'x');

    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
    const std::string atLimit = stored();
    ASSERT_EQ(atLimit.size(), CDrawDoc::kMaxFileBytes);
    CDrawDoc reopened;
    ASSERT_TRUE(Succeeded(reopened.OnOpenDocument(file)));
    EXPECT_EQ(reopened.m_objects.size(), 2u);
    EXPECT_EQ(reopened.m_objects.back()->m_strName.size(), text->m_strName.size());

    doc.AddObject(std::make_unique<CDrawRect>(Rect{1, 1, 2, 2}));
    doc.SetModifiedFlag();
    const Result<void> refused = doc.OnSaveDocument(file);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find("大画面.drw"), std::string::npos);
    EXPECT_NE(refused.Message().find(std::to_string(CDrawDoc::kMaxFileBytes)), std::string::npos);
    EXPECT_NE(refused.Message().find("64 MiB"), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(stored() == atLimit);
    EXPECT_FALSE(doc.StoreToBytes("大画面.drw"));

    // One byte past the limit, however it came there, does not open.
    test::writeText(file, atLimit + '\0');
    CDrawDoc tooLarge;
    EXPECT_FALSE(tooLarge.OnOpenDocument(file));
}
