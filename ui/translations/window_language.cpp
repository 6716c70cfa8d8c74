#include "merivo/ui/translations/window_language.h"

#include <memory>
#include <optional>
#include <string_view>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "merivo/filled_window_texts.h"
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

namespace {

// The value that fills the one place %1 of the pattern to give the text;
// nothing when the text is not made from the pattern.
std::optional<std::string> PlaceValue(std::string_view text, std::string_view pattern) {
    const std::size_t place = pattern.find("%1");
    if (place == std::string_view::npos) return std::nullopt;
    const std::string_view before = pattern.substr(0, place);
    const std::string_view after = pattern.substr(place + 2);
    if (text.size() < before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after)) {
        return std::nullopt;
    }
    return std::string(text.substr(before.size(), text.size() - before.size() - after.size()));
}

}  // namespace

QString WindowTextOfEngine(const std::string& text) {
    QString translated = QCoreApplication::translate(kEngineTextContext, text.c_str());
    if (translated.toStdString() != text) return translated;
    // A text the engine made from a pattern, without the pattern beside it.
    for (const char* pattern : FilledWindowTexts()) {
        if (const auto value = PlaceValue(text, pattern)) return WindowTextOfEngine(pattern, {*value});
    }
    return translated;
}

QString WindowTextOfEngine(const std::string& pattern, const std::vector<std::string>& values) {
    // The places filled as the engine fills them in its own message.
    return QString::fromStdString(TaskError::FillPlaces(WindowTextOfEngine(pattern).toStdString(), values));
}

}  // namespace merivo::ui
