#pragma once

#include <QString>
#include <functional>

class QTableView;
class QWidget;

namespace testsupport {

// Runs `action`; if it opens a modal window, `inside` runs while it is shown
// and the window is then closed. Returns whether a modal window opened.
bool withModal(const std::function<void()> &action, const std::function<void(QWidget *)> &inside = {});

// A grid cell as its model shows it.
QString cell(QTableView *grid, int row, int column);

} // namespace testsupport
