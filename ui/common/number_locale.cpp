#include "merivo/ui/common/number_locale.h"

#include <QString>

namespace merivo::ui {

QLocale NumberLocale() {
    QLocale locale = QLocale::system();
    const QString point = locale.decimalPoint();
    const bool oneCharacter = point.size() == 1 || (point.size() == 2 && point.at(0).isHighSurrogate());
    if (!oneCharacter) locale = QLocale::c();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace merivo::ui
