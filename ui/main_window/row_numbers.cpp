#include "row_numbers.h"

#include <QStringList>

namespace merivo::ui {

QString RowNumbers::Text(const std::vector<int>& rows) {
    constexpr std::size_t kShown = 20;
    QStringList numbers;
    for (std::size_t k = 0; k < rows.size() && k < kShown; ++k) numbers << QString::number(rows[k]);
    QString text = numbers.join(QStringLiteral(", "));
    if (rows.size() <= kShown) return text;
    return tr("%1 и ещё %2").arg(text).arg(rows.size() - kShown);
}

}  // namespace merivo::ui
