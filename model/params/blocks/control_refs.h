#pragma once
// The variable references a control kind keeps in its block, declared once per kind beside
// its fields (the kind's block header): what each reference is for, where its index, cached
// address and type lie, the switch that turns it on and its PLC link. The variable table's
// upkeep, the simulator's PLC requests, write enable and moves, the compiler's regions and the
// property pages' common groups all read these tables.
#include "model/params/blocks/link_fields.h"
#include "model/params/param_field.h"
#include "model/shape/shape_kind.h"

#include <cstdint>
#include <span>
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

// A field of any kind reduced to where it lies and how wide it is.
struct FieldAt {
    int offset = kNoField;
    int width = 0;
    constexpr bool present() const { return offset != kNoField; }
};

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

    constexpr LinkFields<void> linkFields() const { return {link}; }
};

// Builds one kind's reference from that kind's own fields, so a table cannot mix layouts.
template <class Kind>
struct RefOf {
    ControlRef ref;

    constexpr RefOf(std::string_view role, RefRole purpose, ParamField<std::int32_t, Kind> index)
        : ref{role, purpose, index.offset, kNoField, kNoField, FieldAt{}, kNoField, RefUnit::None, -1, FieldAt{}}
    {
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
};

template <class T, class Kind>
constexpr FieldAt fieldAt(ParamField<T, Kind> f)
{
    return {f.offset, f.width};
}

} // namespace qv
