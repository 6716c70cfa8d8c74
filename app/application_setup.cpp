#include "application_setup.h"

#include <iostream>

#include <QApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "merivo/ui/translations/window_language.h"
#include "merivo/version.h"

namespace merivo {

void PrepareApplication() {
    ui::InstallWindowLanguage();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QIcon icon;
    for (const char* size : {"48x48", "256x256"}) {
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(kDesktopId)));
    }
    QApplication::setWindowIcon(icon);
}

bool CheckStart(QWidget& window) {
    constexpr int kWaitMilliseconds = 10000;
    const QDeadlineTimer deadline(kWaitMilliseconds);
    while (!(window.windowHandle() != nullptr && window.windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const bool shown = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
    const QImage drawn = window.grab().toImage();
    window.close();
    if (!shown || drawn.isNull()) {
        std::cerr << "merivo: --check-start: the window did not come on the screen within " << kWaitMilliseconds / 1000
                  << " s\n";
        return false;
    }
    std::cout << "merivo " << kVersion << ": the window opened (" << drawn.width() << " x " << drawn.height()
              << " pixels) and closed again\n";
    return true;
}

}  // namespace merivo
