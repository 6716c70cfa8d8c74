#include "engine/fpu/x87_decimal_reading.h"

#include <locale.h>

#include <clocale>
#include <cstdlib>

namespace merivo {

#ifdef _WIN32
namespace {

// The Windows C runtimes have no strtold_l, and MinGW-w64's strtold reads the
// decimal point of the current locale. The conversion therefore runs with the
// calling thread's own numeric locale set to "C" for the moment; other threads
// keep theirs.
class ClassicNumericLocaleOnThisThread {
public:
    ClassicNumericLocaleOnThisThread()
        : previousMode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)), saved_(SavedNumericLocale()) {
        std::setlocale(LC_NUMERIC, "C");
    }
    ~ClassicNumericLocaleOnThisThread() {
        std::setlocale(LC_NUMERIC, saved_.c_str());
        _configthreadlocale(previousMode_);
    }
    ClassicNumericLocaleOnThisThread(const ClassicNumericLocaleOnThisThread&) = delete;
    ClassicNumericLocaleOnThisThread& operator=(const ClassicNumericLocaleOnThisThread&) = delete;

private:
    static std::string SavedNumericLocale() {
        const char* name = std::setlocale(LC_NUMERIC, nullptr);
        return name != nullptr ? name : "C";
    }

    int previousMode_;
    std::string saved_;
};

}  // namespace

long double ReadX87LongDouble(const std::string& text) {
    const ClassicNumericLocaleOnThisThread classic;
    return std::strtold(text.c_str(), nullptr);
}
#else
long double ReadX87LongDouble(const std::string& text) {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, locale);
}
#endif

}  // namespace merivo
