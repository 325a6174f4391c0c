#pragma once
// A widget a dialog hides and shows by a choice keeps its room in the layout while hidden, so
// the choice moves nothing else under the pointer (the dialog neither grows nor shrinks).
#include <initializer_list>

class QWidget;

namespace qv {

// Hidden, each of `widgets` keeps its room; nullptr entries are skipped.
void KeepPlaceWhenHidden(std::initializer_list<QWidget*> widgets);

} // namespace qv
