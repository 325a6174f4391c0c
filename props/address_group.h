#pragma once
// Address groups as the pages hold them and the reference of its kind each edits: the four
// common groups (hide, write enable, move, font and background colour) and the basic-control
// pages' read and write groups. A group reads and writes its block only through the
// reference's readers and writers, and is copied back only when the user changed it, so
// stored values the pages cannot show stay byte for byte.
#include "model/params/blocks/control_refs.h"
#include "model/shape/shape_kind.h"
#include "props/link_targets.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace qv {

// What of its reference a group edits: a common page's group the switch, the index and the
// link with its width code (a bit group the link's bit too); a basic-control page's group the
// index, the link's five fields and the bit the kind keeps apart from the link.
enum class GroupReach : std::uint8_t { Common, Page };

// A basic-control page's group: the kind's reference for `purpose`. A kind without that
// reference does not compile.
constexpr const ControlRef& PageGroup(std::span<const ControlRef> refs, RefRole purpose)
{
    for (const ControlRef& r : refs)
        if (r.purpose == purpose)
            return r;
    throw std::logic_error("the kind keeps no reference for this page group");
}

// The type a group's hidden variable gets.
enum class HiddenVarType {
    ByWidth,     // "unsigned char" for 1, "unsigned short" for 2, "unsigned int" otherwise
    ShortOrInt,  // colour groups: "unsigned int" for 4, "unsigned short" otherwise
    Int,         // move group: always "unsigned int"
};

enum class LinkKind { Bit, Word };

struct AddressGroup {
    const ControlRef* ref = nullptr;  // the reference the group edits; none: the kind keeps no such group
    GroupReach reach = GroupReach::Page;
    LinkKind link = LinkKind::Word;
    HiddenVarType hiddenType = HiddenVarType::ByWidth;
    bool isWrite = false;
    std::uint32_t use = 1;      // the common groups' switch, as stored (its whole field)
    LinkGroupState state;
    bool changed = false;       // the user changed the group: it goes back to the block
    std::int32_t loadedIndex = -1;  // a hidden variable found elsewhere changes the index alone
};

// The common pages' groups.
enum class CommonGroup { Hide, WriteEnable, Move, FontColor, BackColor };
inline constexpr CommonGroup kCommonGroups[] = {CommonGroup::Hide, CommonGroup::WriteEnable, CommonGroup::Move,
                                                CommonGroup::FontColor, CommonGroup::BackColor};

// The reference `kind`'s common page edits, or nullptr when the kind has none.
const ControlRef* CommonGroupRef(CommonGroup group, ShapeKind kind);
// The group filled from the block (use flag, link kind and hidden type set by the page).
AddressGroup LoadCommonGroup(CommonGroup group, ShapeKind kind, std::span<const std::uint8_t> block);

AddressGroup LoadGroup(const ControlRef* ref, GroupReach reach, LinkKind link, HiddenVarType hiddenType, bool isWrite,
                       std::span<const std::uint8_t> block);
// Writes the group back when the user changed it (or a hidden variable was chosen for it).
void CommitGroup(const AddressGroup& group, std::span<std::uint8_t> block);

// Runs the group's fill operation over its state.
LinkFill FillGroup(AddressGroup& group, const LinkFillContext& context);

// The type text of the group's hidden variable (GBK).
std::string HiddenVarTypeOf(HiddenVarType type, std::uint32_t widthCode);

// The hidden variable the group needs on OK, or empty: a used group on a PLC target whose
// allow-other flag is clear (the caller passes whether a write group is in use at all).
std::string HiddenVarNeeded(AddressGroup& group, const LinkFillContext& context);

// What the group's fields accept: a station is a byte (kMaxStation, link_targets.h). Refused
// beyond: an element number the driver file would cut to 16 bits (another element polled), a
// bit past the 32-bit value (a bit no value has).
inline constexpr std::uint32_t kMaxElementNumber = 65535;
inline constexpr std::uint32_t kMaxBit = 31;

inline constexpr const char* kHiddenVarDescription = "PLC专用HMI变量";
inline constexpr const char* kHiddenVarInitial = "1";

} // namespace qv
