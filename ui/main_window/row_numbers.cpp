#include "row_numbers.h"

#include <algorithm>

#include <QStringList>

namespace merivo::ui {

namespace {

// The first `shown` of the items, then how many more.
QString FirstOfMany(const QStringList& items, qsizetype shown) {
    QString text = items.first(std::min(items.size(), shown)).join(QStringLiteral(", "));
    if (items.size() <= shown) return text;
    return RowNumbers::tr("%1 и ещё %2").arg(text).arg(items.size() - shown);
}

}  // namespace

QString RowNumbers::Text(const std::vector<int>& rows) {
    QStringList numbers;
    for (const int row : rows) numbers << QString::number(row);
    return FirstOfMany(numbers, 20);
}

QString RowNumbers::Names(const std::vector<std::string>& names) {
    QStringList texts;
    for (const std::string& name : names) texts << QString::fromStdString(name);
    return FirstOfMany(texts, 10);
}

}  // namespace merivo::ui
