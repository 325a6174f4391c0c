#pragma once
// The variable references a control kind keeps in its block, declared once per kind beside
// its fields (the kind's block header): what each reference is for, where its index, cached
// address and type lie, the switch that turns it on and its PLC link. The variable table's
// upkeep, the simulator's PLC requests, write enable and moves, the compiler's regions and the
// property pages' common groups all read these tables.
#include "model/params/block_bytes.h"
#include "model/params/blocks/link_fields.h"
#include "model/params/param_field.h"
#include "model/shape/shape_kind.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace qv {

inline constexpr int kNoField = -1;

// What a reference is for.
enum class RefRole : std::uint8_t {
    Main,           // what the control shows or operates (value, frame, bit, string)
    Hide,
    WriteEnable,
    Move,
    FontColour,
    BackColour,
    SeparateWrite,  // where a click or an entry writes instead of the main variable
    Further,        // the character control's click variable
    Conversion,     // the character control's string/number conversion
};

// How the reference's PLC link reads its element: whole words or single bits.
enum class RefUnit : std::uint8_t { None, Word, Bit };

// How much of a link a writer writes: its five fields always; the width code and the bit that
// follow them only where the block keeps them there (the common pages' groups).
enum class LinkExtent : std::uint8_t { Five, WithWidthCode, WithWidthCodeAndBit };

// A field of any kind reduced to where it lies and how wide it is.
struct FieldAt {
    int offset = kNoField;
    int width = 0;
    constexpr bool present() const { return offset != kNoField; }
};

// A reference's PLC link as a block holds it (the width code and the bit only where the
// reference links bits or its group keeps them).
struct RefLink {
    std::int32_t target = 0;
    std::int32_t elementType = 0;
    std::int32_t station = 0;
    std::int32_t elementNumber = 0;
    std::int32_t allowOther = 0;
    std::int32_t widthCode = 0;
    std::int32_t bit = 0;
};

// Where a reference lies (the fields) and how a block's bytes read as that reference (the
// readers): every room reads a reference through these, never by its offsets.
struct ControlRef {
    std::string_view role;  // "value", "hide", ... (for messages, look-ups by name and tests)
    RefRole purpose;
    int index;                // 32-bit signed, -1 = unbound
    int address = kNoField;   // cached address (32-bit)
    int type = kNoField;      // cached type code (byte)
    FieldAt option;           // the switch that turns it on; absent: always on
    int link = kNoField;      // the first field of its PLC link (LinkFields)
    RefUnit unit = RefUnit::None;
    int pollRank = -1;        // where its PLC request comes among the kind's (the panel polls in that order)
    FieldAt bit;              // a bit reference's bit where the kind keeps it apart from the link
    bool boundWhenOn = false; // switched on, it must be bound for the control to work

    constexpr LinkFields<void> linkFields() const { return {link}; }

    constexpr bool hasSwitch() const { return option.present(); }
    // The switch is read over its field's whole width, as the compiler reads it for the
    // image the panel runs: a switch set only above its low byte is on. No switch: always on.
    std::uint32_t switchIn(std::span<const std::uint8_t> block) const
    {
        return option.present() ? blockReadU(block, option.offset, option.width) : 1;
    }
    bool on(std::span<const std::uint8_t> block) const { return switchIn(block) != 0; }
    // Writes the switch over its field's whole width; nothing where the reference has none.
    void setSwitchIn(std::span<std::uint8_t> block, std::uint32_t value) const
    {
        if (option.present())
            blockWriteU(block, option.offset, option.width, value);
    }
    // The variable's row; -1 when unbound or outside the block.
    std::int32_t indexIn(std::span<const std::uint8_t> block) const { return blockReadI32(block, index, -1); }
    void setIndexIn(std::span<std::uint8_t> block, std::int32_t row) const { blockWriteI32(block, index, row); }
    // The cached address; -1 when the kind keeps none.
    std::int32_t addressIn(std::span<const std::uint8_t> block) const
    {
        return address == kNoField ? -1 : blockReadI32(block, address, -1);
    }
    void setAddressIn(std::span<std::uint8_t> block, std::int32_t value) const
    {
        if (address != kNoField)
            blockWriteI32(block, address, value);
    }
    // The cached type code; 0 when the kind keeps none.
    int typeIn(std::span<const std::uint8_t> block) const { return type == kNoField ? 0 : blockReadU8(block, type); }
    void setTypeIn(std::span<std::uint8_t> block, std::uint8_t code) const
    {
        if (type != kNoField)
            blockWriteU(block, type, 1, code);
    }
    // The bit the kind keeps apart from the link, over its field's width; 0 where it keeps none.
    std::uint32_t bitIn(std::span<const std::uint8_t> block) const
    {
        return bit.present() ? blockReadU(block, bit.offset, bit.width) : 0;
    }
    void setBitIn(std::span<std::uint8_t> block, std::uint32_t value) const
    {
        if (bit.present())
            blockWriteU(block, bit.offset, bit.width, value);
    }
    // The bit its PLC link names (the bit of the variable a hide or write-enable switch
    // tests); 0 for a reference without a link.
    std::int32_t linkBitIn(std::span<const std::uint8_t> block) const
    {
        return link == kNoField ? 0 : blockReadI32(block, linkFields().bit().offset);
    }
    // Caches the bound variable's address and type where the kind keeps them; no type keeps
    // the cached one. A value already right is not written again (the block's lines stay clean).
    void cacheIn(std::span<std::uint8_t> block, std::int32_t variableAddress, std::optional<std::uint8_t> variableType) const
    {
        if (address != kNoField && addressIn(block) != variableAddress)
            blockWriteI32(block, address, variableAddress);
        if (type != kNoField && variableType && typeIn(block) != *variableType)
            blockWriteU(block, type, 1, *variableType);
    }
    // Switched on, yet its index or its cached address is below 0: the control cannot work.
    bool missingIn(std::span<const std::uint8_t> block) const
    {
        return on(block) && (indexIn(block) < 0 || (address != kNoField && addressIn(block) < 0));
    }
    // The PLC link; all zero for a reference without one.
    RefLink linkIn(std::span<const std::uint8_t> block) const
    {
        if (link == kNoField)
            return {};
        const LinkFields<void> f = linkFields();
        const auto at = [&](auto field) { return blockReadI32(block, field.offset); };
        return {at(f.target()), at(f.elementType()), at(f.station()), at(f.elementNumber()), at(f.allowOther()),
                at(f.widthCode()), linkBitIn(block)};
    }
    // Writes the link as far as `extent`; nothing for a reference without one.
    void setLinkIn(std::span<std::uint8_t> block, const RefLink& l, LinkExtent extent) const
    {
        if (link == kNoField)
            return;
        const LinkFields<void> f = linkFields();
        const auto put = [&](auto field, std::int32_t value) { blockWriteI32(block, field.offset, value); };
        put(f.target(), l.target);
        put(f.elementType(), l.elementType);
        put(f.station(), l.station);
        put(f.elementNumber(), l.elementNumber);
        put(f.allowOther(), l.allowOther);
        if (extent != LinkExtent::Five)
            put(f.widthCode(), l.widthCode);
        if (extent == LinkExtent::WithWidthCodeAndBit)
            put(f.bit(), l.bit);
    }
};

// Builds one kind's reference from that kind's own fields, so a table cannot mix layouts.
template <class Kind>
struct RefOf {
    ControlRef ref;

    constexpr RefOf(std::string_view role, RefRole purpose, ParamField<std::int32_t, Kind> index)
        : ref{role, purpose, index.offset, kNoField, kNoField, FieldAt{}, kNoField, RefUnit::None, -1, FieldAt{}, false}
    {
    }
    // Switched on, the reference must be bound for the control to work (the binding check).
    constexpr RefOf boundWhenOn() const
    {
        RefOf r = *this;
        r.ref.boundWhenOn = true;
        return r;
    }
    constexpr RefOf cached(ParamField<std::int32_t, Kind> address, ParamField<std::uint8_t, Kind> type) const
    {
        RefOf r = *this;
        r.ref.address = address.offset;
        r.ref.type = type.offset;
        return r;
    }
    constexpr RefOf cachedAddress(ParamField<std::int32_t, Kind> address) const
    {
        RefOf r = *this;
        r.ref.address = address.offset;
        return r;
    }
    constexpr RefOf cachedType(ParamField<std::uint8_t, Kind> type) const
    {
        RefOf r = *this;
        r.ref.type = type.offset;
        return r;
    }
    template <class T>
    constexpr RefOf when(ParamField<T, Kind> option) const
    {
        RefOf r = *this;
        r.ref.option = {option.offset, option.width};
        return r;
    }
    template <class T>
    constexpr RefOf bitAt(ParamField<T, Kind> bit) const
    {
        RefOf r = *this;
        r.ref.bit = {bit.offset, bit.width};
        return r;
    }
    constexpr RefOf words(LinkFields<Kind> link, int pollRank) const { return linked(link, RefUnit::Word, pollRank); }
    constexpr RefOf bits(LinkFields<Kind> link, int pollRank) const { return linked(link, RefUnit::Bit, pollRank); }
    constexpr operator ControlRef() const { return ref; }

private:
    constexpr RefOf linked(LinkFields<Kind> link, RefUnit unit, int pollRank) const
    {
        RefOf r = *this;
        r.ref.link = link.first;
        r.ref.unit = unit;
        r.ref.pollRank = pollRank;
        return r;
    }
};

// All a kind's references and what goes with them.
struct KindRefs {
    ShapeKind kind;
    std::span<const ControlRef> refs;  // the main reference first
    bool mainRequired = true;          // unbound, the control does not work
    FieldAt writeLevel;                // the user level writing through the control needs

    // The reference for `purpose`, for a room that knows the kind: asked of a kind that keeps
    // none, it stops the compile where it is named.
    constexpr const ControlRef& ref(RefRole purpose) const
    {
        for (const ControlRef& r : refs)
            if (r.purpose == purpose)
                return r;
        throw std::logic_error("the kind keeps no reference for this purpose");
    }
    // The reference for `purpose`; nullptr when the kind keeps none.
    constexpr const ControlRef* find(RefRole purpose) const
    {
        for (const ControlRef& r : refs)
            if (r.purpose == purpose)
                return &r;
        return nullptr;
    }

    // The user level the block asks of a writer (its byte); 0 where the kind keeps none.
    int writeLevelIn(std::span<const std::uint8_t> block) const
    {
        return writeLevel.present() ? blockReadU8(block, writeLevel.offset) : 0;
    }
};

template <class T, class Kind>
constexpr FieldAt fieldAt(ParamField<T, Kind> f)
{
    return {f.offset, f.width};
}

} // namespace qv
