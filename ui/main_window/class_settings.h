#pragma once

// The class's settings: what the input tab gives the cells a roster leaves
// empty, shown on the tab "Группа" and checked before a batch.

#include <cstddef>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "merivo/roster.h"
#include "merivo/task_fields.h"

namespace merivo::ui {

class ClassSettings {
    Q_DECLARE_TR_FUNCTIONS(merivo::ui::ClassSettings)

public:
    // One sentence: the values the empty cells take.
    static QString Text(const TaskFields& classFields);
};

// A check that the class's settings fail for rows that take the failing
// value from them: the first such row's first failed check, and how many
// rows fail so.
struct ClassSettingsFault {
    FailedInputCheck check;
    std::size_t rows = 0;
};

// Rows that fail a check with a value of their own are no fault of the
// class's settings and are not counted.
std::optional<ClassSettingsFault> FindClassSettingsFault(const std::vector<RosterRow>& rows,
                                                         const TaskFields& classFields);

}  // namespace merivo::ui
