#pragma once

// The command-line words of the run the benchmarks time: Иванов Иван
// Иванович, limits unknown, 5 % defects, `count` measurements of the nominal
// value `nominal`, control operation `operation` (the run the window
// benchmarks enter, with the nominal value 100).

#include <cstdint>
#include <string>
#include <vector>

namespace merivo {

inline std::vector<std::string> BenchRunWords(int operation, std::int64_t count, const std::string& nominal = "100") {
    return {"--surname",
            "Иванов",
            "--first-name",
            "Иван",
            "--patronymic",
            "Иванович",
            "--nominal",
            nominal,
            "--count",
            std::to_string(count),
            "--default-limits",
            "--defects",
            "5",
            "--operation",
            std::to_string(operation)};
}

}  // namespace merivo
