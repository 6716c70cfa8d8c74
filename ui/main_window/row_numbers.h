#pragma once

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QString>

namespace merivo::ui {

// Row numbers for a status line: the first twenty, then how many more; and
// names (of folders) likewise, the first ten.
class RowNumbers {
    Q_DECLARE_TR_FUNCTIONS(merivo::ui::RowNumbers)

public:
    static QString Text(const std::vector<int>& rows);
    static QString Names(const std::vector<std::string>& names);
};

}  // namespace merivo::ui
