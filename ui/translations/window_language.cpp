#include "merivo/ui/translations/window_language.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "merivo/task_error.h"

namespace merivo::ui {
namespace {

// Where the build puts the program's translations (merivo_<language>.qm).
const QString kTranslationFolder = QStringLiteral(":/i18n");
const QString kSourceLanguage = QStringLiteral("ru");
// The context under which the engine's marked texts are translated.
constexpr const char* kEngineTextContext = "merivo";

QString LanguageCode(const QString& uiLanguage) {
    const QLocale::Language language = QLocale(uiLanguage).language();
    if (language == QLocale::C || language == QLocale::AnyLanguage) return {};
    return QLocale::languageToCode(language);
}

// The translators in use; replaced as a whole when the language changes.
struct InstalledTranslators {
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
};

InstalledTranslators& Installed() {
    static InstalledTranslators installed;
    return installed;
}

std::unique_ptr<QTranslator> Load(const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

void Uninstall(std::unique_ptr<QTranslator>& translator) {
    if (translator) QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

}  // namespace

QStringList TranslatedWindowLanguages() {
    QStringList languages;
    const QStringList files = QDir(kTranslationFolder).entryList({QStringLiteral("merivo_*.qm")}, QDir::Files);
    for (const QString& file : files) languages << file.mid(7, file.size() - 7 - 3);
    return languages;
}

QString ChooseWindowLanguage(const QStringList& uiLanguages, const QStringList& translated) {
    for (const QString& uiLanguage : uiLanguages) {
        QString code = LanguageCode(uiLanguage);
        if (code == kSourceLanguage || translated.contains(code)) return code;
    }
    return kSourceLanguage;
}

QString InstallWindowLanguage(const QStringList& uiLanguages) {
    QString language = ChooseWindowLanguage(uiLanguages, TranslatedWindowLanguages());
    InstalledTranslators& installed = Installed();
    Uninstall(installed.program);
    Uninstall(installed.qt);
    if (language != kSourceLanguage) installed.program = Load(QStringLiteral("merivo_") + language, kTranslationFolder);
    installed.qt = Load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return language;
}

QString WindowTextOfEngine(const std::string& text) {
    return QCoreApplication::translate(kEngineTextContext, text.c_str());
}

QString WindowTextOfEngine(const std::string& pattern, const std::vector<std::string>& values) {
    // The places filled as the engine fills them in its own message.
    return QString::fromStdString(TaskError::FillPlaces(WindowTextOfEngine(pattern).toStdString(), values));
}

}  // namespace merivo::ui
