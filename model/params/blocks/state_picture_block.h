/*
 * Lays out, as typed byte offsets, the parameter blocks of the controls that show one of two
 * pictures. The bit switch and the indicator share one tag, so the lamp fields at offsets 0 to 25
 * read the same way for both. After those fields, each of the two kinds places its own hide, write
 * and link fields at its own offsets. The radio button has a separate layout from offset 0. Each
 * kind's kRefs lists its variable references with their index, cached address and type, condition
 * and link fields. kKindRefs pairs that list with the kind and, where the block has one, its
 * user-level field.
 */
#pragma once
// The parameter blocks of the controls that show one picture of two by a variable: the bit
// switch (`ShapeKind::BitSwitch`) and the indicator light (`ShapeKind::Indicator`), which
// share their first fields (the lamp), and the radio button (`ShapeKind::RadioButton`).
#include "model/params/blocks/control_refs.h"
#include "model/params/blocks/link_fields.h"
#include "model/params/param_field.h"

#include <cstdint>

namespace qv {

// One tag admits both kinds, so the types do not stop an indicator block being read with
// bit_switch offsets. The same offset means different fields: 27 is the bit switch's user level
// but the indicator's hide option.
struct LampBlockTag {
    static constexpr bool holds(ShapeKind k) { return k == ShapeKind::Indicator || k == ShapeKind::BitSwitch; }
};
struct RadioBlockTag {
    static constexpr bool holds(ShapeKind k) { return k == ShapeKind::RadioButton; }
};

// The bit switch and the indicator light: what they share, then each one's own fields.
namespace blocks::lamp {
template <class T>
using Field = ParamField<T, LampBlockTag>;
using Link = LinkFields<LampBlockTag>;

inline constexpr Field<std::int32_t> kOnTransparent{0};
inline constexpr Field<std::int32_t> kOffTransparent{4};
inline constexpr Field<std::int32_t> kOnKey{8};
inline constexpr Field<std::int32_t> kOffKey{12};
// The main reference's variable: its index, cached address and type. kBitNumber selects the bit
// within it through bitAt in both kinds' kRefs.
inline constexpr Field<std::int32_t> kBitIndex{16};
inline constexpr Field<std::int32_t> kBitAddress{20};
inline constexpr Field<std::uint8_t> kBitType{24};
inline constexpr Field<std::uint8_t> kBitNumber{25};
} // namespace blocks::lamp

namespace blocks::bit_switch {
using lamp::Field;
using lamp::Link;

inline constexpr Field<std::uint8_t> kFunction{26};  // Function
// What a click does to the bit; a momentary switch lets go of it on release.
enum Function : std::uint8_t { kSet = 0, kClear = 1, kInvert = 2, kMomentary = 3 };
// Passed to kKindRefs through fieldAt; the indicator has no such field.
inline constexpr Field<std::uint8_t> kUserLevel{27};
inline constexpr Field<std::uint8_t> kHideOption{30};
inline constexpr Field<std::int32_t> kHideIndex{36};
inline constexpr Field<std::uint8_t> kHideType{41};
inline constexpr Field<std::int32_t> kHideAddress{48};
// Gates the write-enable reference through its when() in kRefs.
inline constexpr Field<std::int32_t> kWriteEnableOption{52};
inline constexpr Field<std::int32_t> kWriteIndex{56};
inline constexpr Field<std::int32_t> kWriteAddress{60};
inline constexpr Field<std::uint8_t> kWriteType{64};
inline constexpr Field<std::int32_t> kOnCaptionColor{68};
inline constexpr Field<std::int32_t> kOffCaptionColor{72};
inline constexpr Link kBitLink{76};
inline constexpr Field<std::int32_t> kDifferentWrite{96};  // a click writes the second bit, not the shown one
inline constexpr Link kSecondLink{100};
inline constexpr Field<std::int32_t> kSecondIndex{120};
inline constexpr Field<std::int32_t> kSecondAddress{124};
inline constexpr Field<std::uint8_t> kSecondType{128};
inline constexpr Field<std::int32_t> kSecondBit{132};
inline constexpr Link kHideLink{136};
inline constexpr Link kWriteLink{164};
// Both come from their links' bit() rather than offsets of their own.
inline constexpr Field<std::int32_t> kHideBit = kHideLink.bit();
inline constexpr Field<std::int32_t> kWriteBit = kWriteLink.bit();

using Ref = RefOf<LampBlockTag>;
// The main reference reads the shared lamp fields, the other three this kind's own. The numbers
// given to bits() do not follow the array order: bit 0, hide 2, write enable 3, write bit 1.
// Reordering the array does not change them.
inline constexpr ControlRef kRefs[] = {
    Ref("bit", RefRole::Main, lamp::kBitIndex).cached(lamp::kBitAddress, lamp::kBitType).bitAt(lamp::kBitNumber).bits(kBitLink, 0),
    Ref("hide", RefRole::Hide, kHideIndex).cached(kHideAddress, kHideType).when(kHideOption).bits(kHideLink, 2),
    Ref("write enable", RefRole::WriteEnable, kWriteIndex).cached(kWriteAddress, kWriteType).when(kWriteEnableOption).bits(kWriteLink, 3),
    Ref("write bit", RefRole::SeparateWrite, kSecondIndex).cached(kSecondAddress, kSecondType).when(kDifferentWrite).bitAt(kSecondBit).bits(kSecondLink, 1),
};
// Registered for BitSwitch alone, though the tag also holds Indicator; the indicator has its own
// kKindRefs.
inline constexpr KindRefs kKindRefs{ShapeKind::BitSwitch, kRefs, true, fieldAt(kUserLevel)};
} // namespace blocks::bit_switch

namespace blocks::indicator {
using lamp::Field;
using lamp::Link;

// Same names as the bit switch's fields but at other offsets. The indicator has no function or
// user level, and its hide fields start at 27, where the bit switch keeps its user level.
inline constexpr Field<std::uint8_t> kHideOption{27};
inline constexpr Field<std::int32_t> kHideIndex{32};
inline constexpr Field<std::uint8_t> kHideType{37};
inline constexpr Field<std::int32_t> kHideAddress{44};
inline constexpr Field<std::int32_t> kOnCaptionColor{48};
inline constexpr Field<std::int32_t> kOffCaptionColor{52};
inline constexpr Link kBitLink{56};
inline constexpr Link kHideLink{76};
inline constexpr Field<std::int32_t> kHideBit = kHideLink.bit();

using Ref = RefOf<LampBlockTag>;
// Here the hide reference passes 1 to bits(), where the bit switch's passes 2.
inline constexpr ControlRef kRefs[] = {
    Ref("bit", RefRole::Main, lamp::kBitIndex).cached(lamp::kBitAddress, lamp::kBitType).bitAt(lamp::kBitNumber).bits(kBitLink, 0),
    Ref("hide", RefRole::Hide, kHideIndex).cached(kHideAddress, kHideType).when(kHideOption).bits(kHideLink, 1),
};
// No user-level field, so an empty FieldAt.
inline constexpr KindRefs kKindRefs{ShapeKind::Indicator, kRefs, true, FieldAt{}};
} // namespace blocks::indicator

namespace blocks::radio {
template <class T>
using Field = ParamField<T, RadioBlockTag>;
using Link = LinkFields<RadioBlockTag>;

// Nothing here is shared with the lamp. The main reference carries a whole value through words()
// rather than a bit.
inline constexpr Field<std::int32_t> kValueIndex{0};
inline constexpr Field<std::int32_t> kOwnValue{4};  // what a click writes; selected while the variable holds it
inline constexpr Field<std::int32_t> kValueAddress{8};
inline constexpr Field<std::uint8_t> kValueType{12};
// Handed to kKindRefs through fieldAt.
inline constexpr Field<std::uint8_t> kUserLevel{13};
inline constexpr Field<std::uint8_t> kHideOption{15};
inline constexpr Field<std::int32_t> kSelectedTransparent{24};
inline constexpr Field<std::int32_t> kUnselectedTransparent{28};
inline constexpr Field<std::int32_t> kSelectedKey{32};
inline constexpr Field<std::int32_t> kUnselectedKey{36};
inline constexpr Field<std::int32_t> kHideIndex{44};
inline constexpr Field<std::uint8_t> kHideType{49};
inline constexpr Field<std::int32_t> kHideAddress{56};
inline constexpr Field<std::int32_t> kPictureMode{60};  // the pictures replace the drawn circle
inline constexpr Field<std::int32_t> kWriteEnableOption{64};
inline constexpr Field<std::int32_t> kWriteIndex{68};
inline constexpr Field<std::int32_t> kWriteAddress{72};
inline constexpr Field<std::uint8_t> kWriteType{76};
inline constexpr Link kValueLink{80};
inline constexpr Field<std::int32_t> kDifferentWrite{100};  // a click writes the second variable
inline constexpr Link kSecondLink{104};
inline constexpr Field<std::int32_t> kSecondIndex{124};
inline constexpr Field<std::int32_t> kSecondAddress{128};
inline constexpr Field<std::uint8_t> kSecondType{132};
inline constexpr Link kHideLink{136};
inline constexpr Link kWriteLink{164};
inline constexpr Field<std::int32_t> kHideBit = kHideLink.bit();
inline constexpr Field<std::int32_t> kWriteBit = kWriteLink.bit();

using Ref = RefOf<RadioBlockTag>;
// Value and write value go through words(); hide and write enable go through bits(), with the same
// numbers 2 and 3 as the bit switch.
inline constexpr ControlRef kRefs[] = {
    Ref("value", RefRole::Main, kValueIndex).cached(kValueAddress, kValueType).words(kValueLink, 0),
    Ref("hide", RefRole::Hide, kHideIndex).cached(kHideAddress, kHideType).when(kHideOption).bits(kHideLink, 2),
    Ref("write enable", RefRole::WriteEnable, kWriteIndex).cached(kWriteAddress, kWriteType).when(kWriteEnableOption).bits(kWriteLink, 3),
    Ref("write value", RefRole::SeparateWrite, kSecondIndex).cached(kSecondAddress, kSecondType).when(kDifferentWrite).words(kSecondLink, 1),
};
// Registered for RadioButton, the only kind RadioBlockTag holds.
inline constexpr KindRefs kKindRefs{ShapeKind::RadioButton, kRefs, true, fieldAt(kUserLevel)};
} // namespace blocks::radio

using LampBlock = ParamView<LampBlockTag>;
using LampBlockEdit = ParamView<LampBlockTag, std::uint8_t>;
using RadioBlock = ParamView<RadioBlockTag>;
using RadioBlockEdit = ParamView<RadioBlockTag, std::uint8_t>;

} // namespace qv
