#pragma once
// Up and down arrows beside a decimal edit, as a spin button attached to its edit: each step
// adds one to the number the edit holds, kept within [low, high]. The edit still takes any
// text; the page's own checks judge what it holds.
class QLineEdit;
class QWidget;

namespace qv {

// A spin button's own range, where its page sets none.
inline constexpr int kSpinDefaultHigh = 100;

// The edit and its arrows in one row, to stand where the edit stood.
QWidget* WithSpinButtons(QLineEdit* edit, int low, int high);

} // namespace qv
