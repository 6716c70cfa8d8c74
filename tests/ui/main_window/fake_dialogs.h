#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "merivo/ui/main_window/window_dialogs.h"

namespace merivo::ui::testing_support {

struct Shown {
    QString caption;
    QString text;
};

// Records every modal wait instead of showing it.
class FakeDialogs final : public merivo::ui::WindowDialogs {
public:
    std::vector<Shown> messages;
    std::vector<Shown> errors;
    std::vector<QString> offeredNames;
    std::vector<QString> filters;
    std::vector<QString> suffixes;
    std::deque<std::optional<QString>> saveAnswers;
    std::vector<Shown> refusals;  // the refused name as caption, the dialog's message as text
    int charts = 0;
    int abouts = 0;
    std::vector<float> chartSeries;
    float chartUpper = 0;
    float chartLower = 0;
    merivo::ui::ChartSubject chartSubject;
    std::function<void()> duringChart;

    void ShowMessage(QWidget*, const QString& caption, const QString& text) override {
        messages.push_back({caption, text});
    }
    void ShowError(QWidget*, const QString& caption, const QString& text) override {
        errors.push_back({caption, text});
    }
    // Each answer is a name that the user gives the dialog, in turn, until
    // the dialog takes one or the user cancels (nothing, or no answer left);
    // a name that the dialog's check refuses is recorded with the refusal and
    // the dialog stays open for the next answer.
    std::optional<QString> AskSaveFileName(QWidget*, const QString& initialName, const QString& filter,
                                           const QString& defaultSuffix,
                                           const merivo::ui::SaveNameCheck& check) override {
        offeredNames.push_back(initialName);
        filters.push_back(filter);
        suffixes.push_back(defaultSuffix);
        while (!saveAnswers.empty()) {
            // Taken apart rather than copied whole: GCC 12 warns falsely of a
            // copied std::optional<QString> being uninitialised.
            const bool chosen = saveAnswers.front().has_value();
            const QString name = saveAnswers.front().value_or(QString());
            saveAnswers.pop_front();
            if (!chosen) return std::nullopt;
            if (const std::optional<QString> refusal = check(name)) {
                refusals.push_back({name, *refusal});
                continue;
            }
            return name;
        }
        return std::nullopt;
    }
    void ShowControlChart(QWidget*, const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit,
                          const merivo::ui::ChartSubject& subject) override {
        ++charts;
        chartSubject = subject;
        chartSeries = studiedSeries;
        chartUpper = upperLimit;
        chartLower = lowerLimit;
        if (duringChart) duringChart();
    }
    void ShowAbout(QWidget*) override { ++abouts; }

    // The group tab's dialogs: each answer is taken in turn; none left (or an
    // empty name) is a cancel, and "Нет" to a question.
    std::vector<Shown> questions;
    std::deque<QString> openAnswers;
    std::deque<QString> folderAnswers;
    std::deque<bool> yesNoAnswers;
    std::vector<QString> openFilters;
    std::function<void()> duringQuestion;

    std::optional<QString> AskOpenFileName(QWidget*, const QString&, const QString&, const QString& filter) override {
        openFilters.push_back(filter);
        return NextName(openAnswers);
    }
    std::optional<QString> AskFolder(QWidget*, const QString&, const QString&) override {
        return NextName(folderAnswers);
    }
    bool AskYesNo(QWidget*, const QString& caption, const QString& text) override {
        questions.push_back({caption, text});
        if (duringQuestion) duringQuestion();
        if (yesNoAnswers.empty()) return false;
        const bool yes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return yes;
    }

private:
    static std::optional<QString> NextName(std::deque<QString>& answers) {
        if (answers.empty()) return std::nullopt;
        const QString name = answers.front();
        answers.pop_front();
        if (name.isEmpty()) return std::nullopt;
        return name;
    }
};

}  // namespace merivo::ui::testing_support
