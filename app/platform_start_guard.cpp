#include "merivo/app/platform_start_guard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

namespace merivo {

namespace {

struct HeldMessage {
    QtMsgType type;
    // The context's texts are Qt's own literals, which live as long as the program.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

// Qt calls its message handler through a plain function pointer: the guard's
// state is the program's.
std::string& Notice() {
    static std::string notice;
    return notice;
}

std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void HoldOrGiveUp(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Nothing of the program has run yet that could be lost by leaving here.
        std::fputs(Notice().c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    Held().push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

PlatformStartGuard::PlatformStartGuard(std::string notice) {
    Notice() = std::move(notice);
    Held().clear();
    Previous() = qInstallMessageHandler(HoldOrGiveUp);
}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(Previous());
    for (const HeldMessage& message : Held()) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    Held().clear();
}

}  // namespace merivo
