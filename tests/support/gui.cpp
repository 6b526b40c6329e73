#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTimer>

namespace testsupport {

bool withModal(const std::function<void()> &action, const std::function<void(QWidget *)> &inside)
{
    bool opened = false;
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            if (inside)
                inside(modal);
            modal->close();
        }
    });
    action();
    QCoreApplication::processEvents();
    return opened;
}

QString cell(QTableView *grid, int row, int column)
{
    return grid->model()->data(grid->model()->index(row, column)).toString();
}

} // namespace testsupport
