/*
 * Names where each of the progress bar's fields sits, as a byte offset, in its parameter block.
 * The types tie these fields to views whose tag holds ShapeKind::ProgressBar. kRefs describes the
 * value and hide references once. Each reference names its index field, its cached address and
 * type fields, an optional condition field and its link fields.
 */
#pragma once
// The progress bar's parameter block (`ShapeKind::ProgressBar`).
#include "model/params/blocks/control_refs.h"
#include "model/params/blocks/link_fields.h"
#include "model/params/param_field.h"

#include <cstdint>

namespace qv {

// The tag carried by the fields and views below; holds accepts ProgressBar alone.
struct ProgressBarBlockTag {
    static constexpr bool holds(ShapeKind k) { return k == ShapeKind::ProgressBar; }
};

namespace blocks::progress_bar {
template <class T>
using Field = ParamField<T, ProgressBarBlockTag>;
using Link = LinkFields<ProgressBarBlockTag>;

inline constexpr Field<std::int32_t> kPictureBack{0};        // the background is picture entry 0
inline constexpr Field<std::int32_t> kNoBack{4};
inline constexpr Field<std::int32_t> kGradientFrom{8};
inline constexpr Field<std::int32_t> kGradientTo{12};
inline constexpr Field<std::uint8_t> kGradientDirection{16};  // 0 top to bottom, else left to right
inline constexpr Field<std::int32_t> kBarColor{20};
inline constexpr Field<std::uint8_t> kBarDirection{24};       // BarDirection
inline constexpr Field<std::int32_t> kValueIndex{28};
inline constexpr Field<std::int32_t> kValueAddress{32};
inline constexpr Field<std::uint8_t> kValueType{36};
inline constexpr Field<std::int32_t> kMaximum{40};
inline constexpr Field<std::int32_t> kMinimum{44};
// The condition kRefs gives the hide reference through when().
inline constexpr Field<std::uint8_t> kHideOption{49};
inline constexpr Field<std::int32_t> kHideIndex{56};
inline constexpr Field<std::uint8_t> kHideType{61};
inline constexpr Field<std::int32_t> kHideAddress{68};
inline constexpr Field<std::int32_t> kReverse{72};           // the bar shows what is left up to the maximum
inline constexpr Link kValueLink{76};
inline constexpr Link kHideLink{96};
// Taken from the hide link's fields with bit() rather than given an offset of its own.
inline constexpr Field<std::int32_t> kHideBit = kHideLink.bit();

using Ref = RefOf<ProgressBarBlockTag>;
inline constexpr ControlRef kRefs[] = {
    Ref("value", RefRole::Main, kValueIndex).cached(kValueAddress, kValueType).words(kValueLink, 0),
    Ref("hide", RefRole::Hide, kHideIndex).cached(kHideAddress, kHideType).when(kHideOption).bits(kHideLink, 1),
};
// An empty FieldAt, where the bit switch and radio button pass fieldAt(kUserLevel): this block
// declares no user-level field.
inline constexpr KindRefs kKindRefs{ShapeKind::ProgressBar, kRefs, true, FieldAt{}};

// Stored in the one-byte kBarDirection, so every value must fit in a byte.
enum BarDirection : int { kUp = 0, kDown = 1, kRight = 2, kLeft = 3 };
} // namespace blocks::progress_bar

using ProgressBarBlock = ParamView<ProgressBarBlockTag>;
using ProgressBarBlockEdit = ParamView<ProgressBarBlockTag, std::uint8_t>;

} // namespace qv
