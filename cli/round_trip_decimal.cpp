#include "round_trip_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace merivo::cli {
namespace {

// Significant digits and the power of ten of the first: value = 0.d1d2... *
// 10^(exponent + 1), i.e. d1.d2... * 10^exponent.
struct Digits {
    std::string figures;
    int exponent = 0;
};

// The value to `count` significant digits, correctly rounded by the C
// library. Only the digits and the exponent are taken from its text, so the
// locale's decimal separator does not matter.
Digits RoundedDigits(double magnitude, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    Digits digits;
    const char* at = text;
    for (; *at != 'e' && *at != '\0'; ++at) {
        if (*at >= '0' && *at <= '9') digits.figures.push_back(*at);
    }
    if (*at == 'e') digits.exponent = std::atoi(at + 1);
    return digits;
}

// Read back without a decimal separator ("15e-8"), which strtod reads the
// same in every locale.
bool ReadsBackAs(const Digits& digits, double magnitude) {
    const int power = digits.exponent - static_cast<int>(digits.figures.size()) + 1;
    const std::string text = digits.figures + "e" + std::to_string(power);
    return std::strtod(text.c_str(), nullptr) == magnitude;
}

// The next decimal of the same length up or down by one in the last digit.
// Where the gap to the double below is half the gap above (the value a power
// of two), the nearest decimal of a length can lie outside what reads back
// while its neighbour lies inside.
Digits Neighbour(Digits digits, int step) {
    std::string& figures = digits.figures;
    int at = static_cast<int>(figures.size()) - 1;
    if (step > 0) {
        while (at >= 0 && figures[at] == '9') figures[at--] = '0';
        if (at < 0) {
            figures.insert(figures.begin(), '1');
            figures.pop_back();
            ++digits.exponent;
        } else {
            ++figures[at];
        }
    } else {
        while (at >= 0 && figures[at] == '0') figures[at--] = '9';
        if (at >= 0) --figures[at];
        if (figures[0] == '0') {
            // 1000 - 1 = 0999: one digit fewer before the point, one more 9
            figures.erase(figures.begin());
            figures.push_back('9');
            --digits.exponent;
        }
    }
    return digits;
}

Digits ShortestDigits(double magnitude) {
    for (int count = 1; count < 17; ++count) {
        Digits nearest = RoundedDigits(magnitude, count);
        if (ReadsBackAs(nearest, magnitude)) return nearest;
        for (const int step : {-1, 1}) {
            Digits next = Neighbour(nearest, step);
            if (next.figures.size() == static_cast<std::size_t>(count) && ReadsBackAs(next, magnitude)) return next;
        }
    }
    return RoundedDigits(magnitude, 17);  // 17 significant digits always read back
}

std::string Scientific(const Digits& digits) {
    std::string text(1, digits.figures[0]);
    if (digits.figures.size() > 1) text += "." + digits.figures.substr(1);
    const int power = digits.exponent;
    text += power < 0 ? "e-" : "e+";
    const std::string exponent = std::to_string(std::abs(power));
    if (exponent.size() < 2) text += "0";
    return text + exponent;
}

// A whole number is written with all its digits, as "%.0f" writes them
// ("1180591620717411303424" for 2^70, not the shortest digits and zeros):
// fixed notation with no digit after the point.
std::string Fixed(const Digits& digits, double magnitude) {
    const int count = static_cast<int>(digits.figures.size());
    const int power = digits.exponent;
    if (power < 0) return "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + digits.figures;
    if (power >= count - 1) {
        char whole[320];  // the largest double has 309 digits
        const int length = std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        return std::string(whole, static_cast<std::size_t>(length));
    }
    const auto whole = static_cast<std::size_t>(power) + 1;
    return digits.figures.substr(0, whole) + "." + digits.figures.substr(whole);
}

}  // namespace

std::string RoundTripDecimalText(double value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Digits digits = ShortestDigits(std::fabs(value));
    const std::string fixed = Fixed(digits, std::fabs(value));
    const std::string scientific = Scientific(digits);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace merivo::cli
