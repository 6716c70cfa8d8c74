/*
 * Gives tests a view without a window: questions are answered from public members that a test may
 * set beforehand, and what the task shows is kept in public members for checking afterwards. The
 * events list holds the order of the effects across the different outputs. Progress positions and
 * list lines after the first stay out of it and are found in their own vectors, which keeps the
 * expected event lists short.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "merivo/task.h"

namespace merivo::testing_support {

// A TaskView that holds field texts and records every effect in order.
class RecordingView : public TaskView {
public:
    std::map<InputField, std::string> fields = {
        {InputField::Surname, "Заданов"}, {InputField::FirstName, "Варлам"},     {InputField::Patronymic, "Ипатович"},
        {InputField::NominalValue, "5"},  {InputField::UpperPercent, "0"},       {InputField::LowerPercent, "0"},
        {InputField::DefectPercent, "0"}, {InputField::MeasurementCount, "100"},
    };
    bool limitsKnown = true;
    ControlOperationNumber controlOperation = ControlOperationNumber::First();
    std::string separator = ".";

    std::vector<std::string> events;
    std::string defectsText = "0";
    std::string meanText, varianceText;
    std::vector<std::string> settled, studied;
    std::int32_t progressMaximum = 50, progressPosition = 0;
    std::vector<std::int32_t> progressPositions;
    std::vector<std::size_t> settledAtProgress;  // the settled lines so far at each position
    std::vector<float> chartSeries;
    float chartUpper = 0, chartLower = 0;
    int chartsShown = 0;

    // Throws std::out_of_range when a test has removed the field from the map, so a missing entry
    // does not pass for an empty text.
    std::string FieldText(InputField field) const override { return fields.at(field); }
    bool LimitsKnown() const override { return limitsKnown; }
    ControlOperationNumber ControlOperation() const override { return controlOperation; }
    std::string DecimalSeparator() const override { return separator; }
    void ReportInputError(const std::string& message, InputField focus) override {
        // The focused field appears as its enumerator's number, so reordering InputField changes
        // the expected texts.
        events.push_back("error:" + message + ":Edit" + std::to_string(static_cast<int>(focus)));
    }
    void ClearSettledList() override {
        settled.clear();
        events.push_back("clear settled");
    }
    void ClearStudiedList() override {
        studied.clear();
        events.push_back("clear studied");
    }
    void SetDefectsText(const std::string& text) override {
        defectsText = text;
        events.push_back("defects:" + text);
    }
    std::string DefectsText() const override { return defectsText; }
    void SetProgressMaximum(std::int32_t maximum) override {
        progressMaximum = maximum;
        events.push_back("progress maximum:" + std::to_string(maximum));
    }
    void SetProgressPosition(std::int32_t position) override {
        progressPosition = position;
        progressPositions.push_back(position);
        // Pairs with progressPositions entry by entry, which lets a test see how many lines had
        // been shown when the bar moved.
        settledAtProgress.push_back(settled.size());
    }
    void AppendSettledLine(const std::string& line) override {
        settled.push_back(line);
        // Clearing the list brings the size back to 0, so each new filling logs its first line
        // again.
        if (settled.size() == 1) events.push_back("first settled line");
    }
    void SetMeanText(const std::string& text) override {
        meanText = text;
        events.push_back("mean");
    }
    void SetVarianceText(const std::string& text) override {
        varianceText = text;
        events.push_back("variance");
    }
    void AppendStudiedLine(const std::string& line) override {
        studied.push_back(line);
        if (studied.size() == 1) events.push_back("first studied line");
    }
    void ShowControlChart(const std::vector<float>& series, float upper, float lower) override {
        // Holds the latest chart; earlier ones remain visible just through chartsShown and the
        // events.
        chartSeries = series;
        chartUpper = upper;
        chartLower = lower;
        ++chartsShown;
        events.push_back("chart");
    }
};

}  // namespace merivo::testing_support
