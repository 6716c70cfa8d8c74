#pragma once

#include <vector>

#include <QCoreApplication>
#include <QString>

namespace merivo::ui {

// Row numbers for a status line: the first twenty, then how many more.
class RowNumbers {
    Q_DECLARE_TR_FUNCTIONS(merivo::ui::RowNumbers)

public:
    static QString Text(const std::vector<int>& rows);
};

}  // namespace merivo::ui
