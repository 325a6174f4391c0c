/*
 * Reads and writes the parts that every kind's pages share: picture entries of the object's string
 * list and address groups. A picture entry is resolved against the project folder on load, and
 * copied into the project through the context's callback on commit. Address groups are loaded from
 * the object's params through LoadGroup.
 */
#include "props/object_parts.h"

#include "model/params/user_picture.h"
#include "platform/files/stored_path.h"

namespace qv {

std::filesystem::path StoredPicturePath(const SheetContext& context, const std::string& stored)
{
    // A stored name that does not resolve gives an empty path, the same as an empty name.
    return stored.empty() ? std::filesystem::path{}
                          : resolveStoredPath(context.projectDir, stored).value_or(std::filesystem::path{});
}

PictureSlot LoadPictureSlot(const CDrawObj& obj, std::size_t i, const SheetContext& context)
{
    PictureSlot slot;
    const std::string stored = i < obj.m_strFiles.size() ? obj.m_strFiles[i] : std::string();
    // A new control's placeholder names no file: joined to the project folder it would read
    // as one ("<project folder>/请选择图片").
    if (const std::optional<std::string_view> prompt = PicturePromptOf(stored))
        slot.prompt = *prompt;
    else
        slot.path = StoredPicturePath(context, stored);
    // A prompt slot keeps both paths empty.
    slot.loadedPath = slot.path;
    return slot;
}

void SetStoredEntry(CDrawObj& obj, std::size_t i, std::string value)
{
    // Growing the list adds empty strings before entry `i`.
    if (obj.m_strFiles.size() <= i)
        obj.m_strFiles.resize(i + 1);
    obj.m_strFiles[i] = std::move(value);
}

void CommitPictureSlot(const PictureSlot& slot, CDrawObj& obj, std::size_t i, const SheetContext& context)
{
    // No copy callback means nothing is written, and a failed copy (nullopt) also leaves the entry
    // as it was.
    if (!slot.changed() || slot.path.empty() || !context.copyPicture)
        return;
    if (std::optional<std::string> stored = context.copyPicture(slot.path))
        SetStoredEntry(obj, i, std::move(*stored));
}

AddressGroup LoadPageGroup(const ControlRef& ref, LinkKind link, bool isWrite, const CDrawObj& obj)
{
    return LoadGroup(&ref, GroupReach::Page, link, HiddenVarType::ByWidth, isWrite, obj.m_Params);
}

} // namespace qv
