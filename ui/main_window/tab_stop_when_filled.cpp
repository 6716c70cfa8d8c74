#include "tab_stop_when_filled.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace merivo::ui {

void TabStopOnlyWhenFilled(QAbstractItemView* view) {
    const auto takeFocusWhenFilled = [view] {
        view->setFocusPolicy(view->model()->rowCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    };
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, takeFocusWhenFilled);
    takeFocusWhenFilled();
}

}  // namespace merivo::ui
