/*
 * Turns a selection of shapes into clipboard bytes and back, and re-points the pasted objects'
 * variable references. Encoding writes the object count, each shape through its own Serialize,
 * then a trailer with the page margins and an index-to-name map of the variables the objects refer
 * to. Decoding reads the same order inside one try block, so any ArchiveError becomes a Failure
 * carrying its text and no partial payload is returned. renumberPastedReferences then uses the
 * trailer's names to find each variable's row in the target table.
 */
#include "app/edit/shape_payload.h"

#include "app/app_texts.h"
#include "model/params/object_var_refs.h"
#include "model/params/var_refs.h"
#include "platform/archive/archive.h"

#include <algorithm>
#include <array>

namespace qv::edit {
namespace {

using archive::ArchiveError;
using archive::ArchiveReader;
using archive::ArchiveWriter;
using archive::ClassInfo;
using archive::ObjectTag;

// The one class that a paste accepts; the reader's class list also knows the other three, so a
// payload naming them is refused by name.
constexpr ClassInfo kDrawRectClass{"CDrawRect", 0};
// Recognised so that they are refused by name: only shapes are ever copied.
constexpr std::array<ClassInfo, 4> kPayloadClasses{kDrawRectClass, ClassInfo{"CDrawObj", 0},
                                                   ClassInfo{"CDrawOleObj", 0}, ClassInfo{"CDrawItem", 0}};

constexpr std::uint32_t kTrailerMagic = 0x50535651;   // "QVSP"
// Passed to ReadCount as the smallest size one object can have, so a count is weighed against that
// size.
constexpr std::size_t kMinObjectBytes = 2;             // a tag at least
constexpr std::size_t kMinNameEntryBytes = 5;          // index and an empty string

// References with a negative index, which are unbound, are left out.
std::vector<std::int32_t> referencedIndexes(const CDrawObj& obj)
{
    std::vector<std::int32_t> indexes;
    for (const VarRefField& ref : varRefsOf(obj.Kind(), obj.m_Params)) {
        const std::int32_t index = ref.indexIn(obj.m_Params);
        if (index >= 0)
            indexes.push_back(index);
    }
    return indexes;
}

void writeTrailer(ArchiveWriter& ar, std::span<CDrawObj* const> objects, Point margins, const HmiVarTable* table)
{
    // A std::map keeps the indexes sorted and each one only once: two objects using row 3 write a
    // single entry. Indexes past the end of the table are skipped.
    std::map<std::int32_t, std::string> names;
    if (table != nullptr)
        for (const CDrawObj* obj : objects)
            for (std::int32_t index : referencedIndexes(*obj))
                if (static_cast<std::size_t>(index) < table->name.size())
                    names.emplace(index, table->name[static_cast<std::size_t>(index)]);
    // The magic comes first, so the reader can tell a trailer from bytes of a further object.
    ar.WriteU32(kTrailerMagic);
    ar.WriteI32(margins.x);
    ar.WriteI32(margins.y);
    ar.WriteCount(names.size());
    for (const auto& [index, name] : names) {
        ar.WriteI32(index);
        ar.WriteString(name);
    }
}

void readTrailer(ArchiveReader& ar, ShapePayload& payload)
{
    if (ar.ReadU32() != kTrailerMagic)
        ar.Fail(app::text::kClipboardBadEnd);
    Point margins;
    margins.x = ar.ReadI32();
    margins.y = ar.ReadI32();
    payload.margins = margins;
    std::map<std::int32_t, std::string> names;
    // Each entry is an index and a string, so at least kMinNameEntryBytes.
    const std::uint32_t count = ar.ReadCount(kMinNameEntryBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t index = ar.ReadI32();
        std::string name = ar.ReadString();
        if (index < 0)
            ar.Fail(app::text::kClipboardBadVarIndex);
        // When an index comes twice, the later name replaces the earlier one.
        names[index] = std::move(name);
    }
    payload.varNames = std::move(names);
    // The trailer must end the payload exactly; any byte after it is an error.
    if (!ar.AtEnd())
        ar.Fail(app::text::kClipboardTrailingBytes);
}

std::int32_t rowNamed(const HmiVarTable& table, std::int32_t hint, const std::string& name)
{
    const auto& column = table.name;
    // The row the reference had is tried first, and kept if it still bears the name. Otherwise the
    // first row with that name is taken, or -1. Example: with hint 4 and row 4 named differently
    // but row 7 holding the name, the result is 7.
    if (hint >= 0 && static_cast<std::size_t>(hint) < column.size() && column[static_cast<std::size_t>(hint)] == name)
        return hint;
    const auto it = std::find(column.begin(), column.end(), name);
    return it == column.end() ? -1 : static_cast<std::int32_t>(it - column.begin());
}

} // namespace

std::string encodeShapePayload(std::span<CDrawObj* const> objects, Point margins, const HmiVarTable* table)
{
    ArchiveWriter ar;
    // The count is written before the objects, as the reader expects.
    ar.WriteCount(objects.size());
    for (CDrawObj* obj : objects) {
        // Only shapes go onto the clipboard; each is written whole (its own stored record).
        auto* shape = dynamic_cast<CDrawRect*>(obj);
        if (shape != nullptr && ar.WriteObjectTag(shape, kDrawRectClass))
            shape->Serialize(ar);
    }
    // The trailer is built from every object passed in.
    writeTrailer(ar, objects, margins, table);
    return ar.TakeBytes();
}

Result<ShapePayload> decodeShapePayload(std::string_view bytes)
{
    ShapePayload payload;
    try {
        ArchiveReader ar(bytes, kPayloadClasses);
        const std::uint32_t count = ar.ReadCount(kMinObjectBytes);
        // Checked before the loop, so a forged count cannot start a run of a hundred thousand or
        // more allocations.
        if (count > kMaxPayloadObjects)
            ar.Fail(app::text::kClipboardTooManyObjects);
        for (std::uint32_t i = 0; i < count; ++i) {
            const ObjectTag tag = ar.ReadObjectTag();
            // Only a new CDrawRect record is accepted; a back-reference to an object already read,
            // or any other class, refuses the whole payload.
            if (tag.kind != ObjectTag::Kind::NewObject || tag.cls->name != kDrawRectClass.name)
                ar.Fail(app::text::kClipboardUnpastable);
            auto obj = std::make_unique<CDrawRect>();
            // The object is bound before its fields are read, so later tags inside the stream can
            // point back to it.
            ar.BindObject(tag.number, obj.get());
            obj->Serialize(ar);
            payload.objects.push_back(std::move(obj));
        }
        // Bytes left after the objects can only be a trailer; a payload that ends here leaves
        // margins and varNames as nullopt.
        if (!ar.AtEnd())
            readTrailer(ar, payload);
    } catch (const ArchiveError& e) {
        return Failure{e.what()};
    }
    return payload;
}

void renumberPastedReferences(CDrawObj& obj, const std::map<std::int32_t, std::string>* names, const HmiVarTable& table)
{
    std::span<std::uint8_t> block = obj.m_Params;
    for (const VarRefField& ref : varRefsOf(obj.Kind(), block)) {
        const std::int32_t index = ref.indexIn(block);
        if (index < 0)
            continue;
        // A reference starts out unbound and keeps -1 unless a row is found for it.
        std::int32_t renumbered = -1;
        if (names != nullptr) {
            if (const auto it = names->find(index); it != names->end())
                renumbered = rowNamed(table, index, it->second);
        } else if (static_cast<std::size_t>(index) < table.size()) {
            // Without names the number is kept as it stands, when it is inside the table.
            renumbered = index;
        }
        ref.setIndexIn(block, renumbered);
    }
    // Runs after every index is set, so that addresses and types are read from the rows just
    // chosen.
    refreshVarRefs(obj.Kind(), block, resolverFor(&table));
}

} // namespace qv::edit
