// The stored form of a document (".hmi", ".drw", ".dlg"): the framework archive of its fields,
// with no header and no trailer. Loading goes into a scratch document and replaces this one's
// fields only when the whole file has been read.
#include <array>
#include <optional>

#include "model/document/document_environment.h"
#include "model/document/document_texts.h"
#include "model/document/draw_doc.h"
#include "model/document/own_files.h"
#include "model/document/ui_prompts.h"
#include "model/project/file_copies.h"
#include "platform/archive/archive.h"
#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"

#include <fcntl.h>

namespace qv {

using archive::ArchiveError;
using archive::ArchiveReader;
using archive::ArchiveWriter;
using archive::ClassInfo;
using archive::ObjectTag;

namespace txt = document::text;

namespace {

// True when `file` is a regular file (not a link) that already holds `bytes`. Saving every
// document after a change of the variable table then writes, and syncs, only the files
// that change; a file changed on disk meanwhile is written again. One open that follows no
// link and does not wait on a pipe.
bool holdsBytes(const std::filesystem::path& file, std::string_view bytes)
{
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return fd && descriptorHoldsExactly(fd.get(), bytes);
}

// Every class these files may hold. The embedded-object classes are recognised so that a
// file holding them is refused by name rather than as unknown data.
constexpr ClassInfo kDrawObjClass{"CDrawObj", 0};
constexpr ClassInfo kDrawRectClass{"CDrawRect", 0};
constexpr ClassInfo kDrawOleObjClass{"CDrawOleObj", 0};
constexpr ClassInfo kDrawItemClass{"CDrawItem", 0};
constexpr std::array<ClassInfo, 4> kDocumentClasses{kDrawObjClass, kDrawRectClass, kDrawOleObjClass, kDrawItemClass};

// The smallest encoding of one element of an object list: a back-reference tag.
constexpr std::size_t kMinObjectReferenceBytes = 2;


const ClassInfo& classOf(const CDrawObj& obj)
{
    return obj.ClassName() == kDrawRectClass.name ? kDrawRectClass : kDrawObjClass;
}

// Each object written `shift` away from where it is (a window the simulator moved is written
// where it stood), and left where it was.
void writeObjectList(ArchiveWriter& ar, const ObjectList& list, Point shift = {})
{
    ar.WriteCount(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetchObjectAhead(list, i);
        if (!ar.WriteObjectTag(list[i].get(), classOf(*list[i])))
            continue;
        if (shift == Point{}) {
            list[i]->Serialize(ar);
            continue;
        }
        struct Restore {
            CDrawObj& obj;
            Rect position;
            ~Restore() { obj.m_rcPosition = position; }
        } restore{*list[i], list[i]->m_rcPosition};
        list[i]->m_rcPosition = list[i]->m_rcPosition.offset(shift.x, shift.y);
        list[i]->Serialize(ar);
    }
}

void readObjectList(ArchiveReader& ar, ObjectList& list, CDrawDoc* owner)
{
    const std::uint32_t count = ar.ReadCount(kMinObjectReferenceBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const ObjectTag tag = ar.ReadObjectTag();
        if (tag.kind == ObjectTag::Kind::Null)
            ar.Fail(txt::kNullObject);
        if (tag.kind == ObjectTag::Kind::BackReference)
            ar.Fail(txt::kRepeatedObject);
        std::unique_ptr<CDrawObj> obj;
        if (tag.cls->name == kDrawRectClass.name)
            obj = std::make_unique<CDrawRect>();
        else if (tag.cls->name == kDrawObjClass.name)
            obj = std::make_unique<CDrawObj>();
        else if (tag.cls->name == kDrawOleObjClass.name)
            ar.Fail(txt::kEmbeddedRefusal);
        else
            ar.Fail(txt::kWrongClass);
        ar.BindObject(tag.number, obj.get());
        obj->Serialize(ar);
        obj->m_pOwnerDoc = owner;
        list.push_back(std::move(obj));
    }
}

// A file's name inside a GBK text (pathForMessage: '?' for what GBK cannot hold).
std::string fileLabelGbk(const std::filesystem::path& file) { return pathForMessage(file); }

std::string titleGbk(const std::filesystem::path& file) { return fileLabelGbk(file.filename()); }

std::string describe(std::string_view action, std::string_view fileGbk, std::string_view reason)
{
    std::string m(action);
    m += txt::kFileOpenQuote;
    m += fileGbk;
    m += txt::kFileFailed;
    m += reason;
    return m;
}

} // namespace

void CDrawDoc::Store(ArchiveWriter& ar)
{
    const Point back = RunMoveBack();
    const Point origin{m_ptWindowOrigin.x + back.x, m_ptWindowOrigin.y + back.y};
    for (std::int32_t v : {m_nMarginX, m_nMarginY, origin.x, origin.y, m_nWindowWidth, m_nWindowHeight})
        ar.WriteI32(v);
    ar.WriteU32(m_paperColor);
    writeObjectList(ar, m_objects, back);
    writeObjectList(ar, m_screenNames);
    writeObjectList(ar, m_subWindowNames);
    for (auto* column : {&m_varTable.address, &m_varTable.type, &m_varTable.name, &m_varTable.initValue, &m_varTable.description})
        ar.WriteStringArray(*column);
    ar.WriteU32(m_nFormatWord);
    for (std::size_t i = 0; i < SerialParams::kCount; ++i)
        ar.WriteI32(m_serial[i]);
    ar.WriteBytes(m_TouchCalibration);
    ar.WriteBytes(m_ProjectSettings);
    // Embedded objects cannot be created here, so the item section is always empty.
    ar.WriteU32(0);
}

void CDrawDoc::Load(ArchiveReader& ar)
{
    for (std::int32_t* v : {&m_nMarginX, &m_nMarginY, &m_ptWindowOrigin.x, &m_ptWindowOrigin.y, &m_nWindowWidth, &m_nWindowHeight})
        *v = ar.ReadI32();
    m_paperColor = ar.ReadU32();
    readObjectList(ar, m_objects, this);
    readObjectList(ar, m_screenNames, this);
    readObjectList(ar, m_subWindowNames, this);
    for (auto* column : {&m_varTable.address, &m_varTable.type, &m_varTable.name, &m_varTable.initValue, &m_varTable.description})
        *column = ar.ReadStringArray();
    if (!m_varTable.IsParallel())
        ar.Fail(txt::kVarColumnsUneven);
    m_nFormatWord = ar.ReadU32();
    for (std::size_t i = 0; i < SerialParams::kCount; ++i)
        m_serial[i] = ar.ReadI32();
    ar.ReadBytes(m_TouchCalibration);
    ar.ReadBytes(m_ProjectSettings);
    if (ar.ReadU32() != 0)
        ar.Fail(txt::kEmbeddedRefusal);
}

std::string CDrawDoc::SerializeToBytes()
{
    ArchiveWriter ar;
    Store(ar);
    return ar.TakeBytes();
}

Result<void> CDrawDoc::LoadFromBytes(std::string_view bytes, std::string_view fileLabel)
{
    CDrawDoc scratch;
    try {
        ArchiveReader ar(bytes, kDocumentClasses);
        scratch.Load(ar);
    } catch (const ArchiveError& e) {
        return Failure{describe(txt::kOpenFile, fileLabel, e.what())};
    }
    TakeStoredFieldsFrom(scratch);
    return Done();
}

void CDrawDoc::TakeStoredFieldsFrom(CDrawDoc& other)
{
    for (auto* view : m_views)
        for (auto& obj : m_objects)
            view->Deselect(obj.get());
    m_nMarginX = other.m_nMarginX;
    m_nMarginY = other.m_nMarginY;
    m_ptWindowOrigin = other.m_ptWindowOrigin;
    m_runMove = {};
    m_nWindowWidth = other.m_nWindowWidth;
    m_nWindowHeight = other.m_nWindowHeight;
    m_paperColor = other.m_paperColor;
    m_objects = std::move(other.m_objects);
    m_screenNames = std::move(other.m_screenNames);
    m_subWindowNames = std::move(other.m_subWindowNames);
    for (ObjectList* list : {&m_objects, &m_screenNames, &m_subWindowNames})
        for (auto& obj : *list)
            obj->m_pOwnerDoc = this;
    m_varTable = std::move(other.m_varTable);
    m_nFormatWord = other.m_nFormatWord;
    m_serial = other.m_serial;
    m_TouchCalibration = other.m_TouchCalibration;
    m_ProjectSettings = other.m_ProjectSettings;
    // The history belonged to the content just replaced.
    ForgetUndoRing();
}

Result<void> CDrawDoc::OnOpenDocument(const std::filesystem::path& file)
{
    std::string bytes;
    if (Result<void> read = readWholeFile(file, bytes, kMaxFileBytes); !read) {
        const std::string& readError = read.Message();
        return Failure{describe(txt::kOpenFile, fileLabelGbk(file), readError)};
    }
    if (Result<void> loaded = LoadFromBytes(bytes, fileLabelGbk(file)); !loaded)
        return loaded;
    SetPathName(file);
    m_bModified = false;
    return Done();
}

Result<void> CDrawDoc::OnSaveDocument(const std::filesystem::path& file)
{
    // A window's references are row numbers of the project's table as it is now: the file
    // keeps that table with them, so an open can tell when the two files no longer agree
    // (else a window opened after the table changed binds to whatever rows now stand there).
    const CDrawDoc* project = documentEnvironment().ProjectDocument();
    if (project && project != this && !m_bIsProjectDoc)
        m_varTable = project->m_varTable;
    return StoreToFile(file);
}

Result<void> CDrawDoc::StoreToFile(const std::filesystem::path& file)
{
    // Saving every document stores one archive after another: each is written into the
    // storage the last one used, which stays in the caches and needs no fresh pages. An
    // unusually large document's storage is not kept.
    constexpr std::size_t kKeptScratchBytes = 4u << 20;
    thread_local std::string scratch;
    std::optional<std::string> failure = StoreInto(scratch);
    if (!failure && !holdsBytes(file, scratch))
        if (Result<void> written = writeOwnFile(file, scratch, false); !written)
            failure = written.Message();

    if (scratch.capacity() > kKeptScratchBytes)
        scratch = std::string();
    if (failure)
        return Failure{describe(txt::kSaveFile, fileLabelGbk(file), *failure)};
    SetPathName(file);
    m_bModified = false;
    return Done();
}

Result<std::string> CDrawDoc::StoreToBytes(std::string_view fileLabel)
{
    std::string bytes;
    if (std::optional<std::string> failure = StoreInto(bytes))
        return Failure{describe(txt::kSaveFile, fileLabel, *failure)};
    return bytes;
}

std::optional<std::string> CDrawDoc::StoreInto(std::string& bytes)
{
    ArchiveWriter ar(std::move(bytes));
    std::optional<std::string> failure;
    try {
        Store(ar);
    } catch (const ArchiveError& e) {
        failure = e.what();
    }
    bytes = ar.TakeBytes();
    // What would not open again is not written.
    if (!failure && bytes.size() > kMaxFileBytes)
        failure = std::string(txt::kTooLargeBefore) + std::to_string(bytes.size()) + std::string(txt::kTooLargeMiddle) +
                  std::to_string(kMaxFileBytes) + std::string(txt::kTooLargeUnit) +
                  std::to_string(kMaxFileBytes >> 20) + std::string(txt::kTooLargeAfter);
    return failure;
}

void CDrawDoc::SetPathName(const std::filesystem::path& path)
{
    // `path` may be this document's own path (a save to it): the old one is copied first.
    const std::filesystem::path old = m_pathName;
    m_pathName = path;
    m_strTitle = titleGbk(m_pathName);
    if (onPathChanged)
        onPathChanged(*this, old);
}

bool CDrawDoc::DoFileSave()
{
    if (m_pathName.empty())
        return false;
    const Result<void> saved = OnSaveDocument(m_pathName);
    if (saved)
        return true;
    if (auto* prompts = documentEnvironment().Prompts())
        prompts->ShowMessage(saved.Message(), UiPrompts::Icon::Error);
    return false;
}

} // namespace qv
