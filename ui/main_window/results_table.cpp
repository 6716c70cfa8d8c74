#include "results_table.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace merivo::ui {

QTableView* MakeResultsTable(QAbstractItemModel* model, const char* objectName, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QLatin1String(objectName));
    table->setModel(model);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->resizeColumnsToContents();
    const auto takeFocusWhenFilled = [table] {
        table->setFocusPolicy(table->model()->rowCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, table, takeFocusWhenFilled);
    takeFocusWhenFilled();
    return table;
}

QLabel* MakeStatusLabel(const char* objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace merivo::ui
