#pragma once

// Whose task a chart shows: every picture, copy and print of it says so, and
// the names its files are offered under are made from it.

#include <cstddef>
#include <cstdint>

#include <QString>

namespace merivo::ui {

struct ChartSubject {
    QString fullName;      // surname, first name and patronymic, a blank between them
    QString fileNameStem;  // the full name as a file name holds it; empty: as fullName
    std::uint32_t seed = 0;
    int operation = 0;  // the control operation, 1 to 4

    bool Known() const { return !fullName.isEmpty(); }
};

// The line under a saved, copied or printed chart: the full name, the seed,
// the control operation and the number of measurements; empty for a chart of
// no known student.
QString ChartCaptionLine(const ChartSubject& subject, std::size_t measurements);

// The name a file of the subject's is offered under: "<full name> — <what>"
// (what: "контрольная карта.png", "исследуемый ТП.txt", ...), or `what` alone
// for a chart of no known student.
QString SubjectFileName(const ChartSubject& subject, const QString& what);

}  // namespace merivo::ui
