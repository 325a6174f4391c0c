#pragma once
// Qt opens a combo's list as wide as the combo, so a combo narrower than its entries cut them
// ("…Master>和<"). One filter for the whole program opens every list as wide as its longest
// entry.
#include <QStringList>

class QApplication;
class QComboBox;

namespace qv {

// The width of a list that shows every entry of `combo` whole.
int PopupWidthFor(const QComboBox& combo);

// The width of `combo` that shows the widest of `texts` whole (as its shown entry).
int ComboWidthShowing(const QComboBox& combo, const QStringList& texts);

// Installs the filter on the program (once; later calls do nothing).
void InstallWidePopups(QApplication& app);

} // namespace qv
