#pragma once

#include <string>
#include <vector>

#include <QLocale>
#include <QString>
#include <QStringList>

namespace merivo::ui {

// The window's texts are written in Russian; these are the languages they
// are translated into (language codes such as "en"), as the program holds them.
QStringList TranslatedWindowLanguages();

// The language of the windows for the user's UI languages (most wanted
// first, such as "en-GB" or "de"): the first of them that is Russian or has a
// translation. Russian when none of them has.
QString ChooseWindowLanguage(const QStringList& uiLanguages, const QStringList& translated);

// Puts the windows into the language chosen for uiLanguages: installs the
// program's translation (none for Russian) and Qt's own (dialog buttons,
// context menus), from the folder where Qt keeps its translations, in place
// of any installed before. Returns the language.
QString InstallWindowLanguage(const QStringList& uiLanguages = QLocale::system().uiLanguages());

// An engine text (UTF-8) that the window shows as it is, in the window's
// language; a text without a translation is shown as the engine wrote it.
QString WindowTextOfEngine(const std::string& text);
// The same for an engine text made of a fixed text with the places %1, %2, ...
// and the values that fill them: the fixed text is translated, the values stay.
QString WindowTextOfEngine(const std::string& pattern, const std::vector<std::string>& values);

}  // namespace merivo::ui
