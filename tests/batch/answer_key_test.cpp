/*
 * Checks an answer key's two written forms, CSV and JSON, and the reading of the JSON back into a
 * key. Two fixed students, one with every figure and one refused at an input check, go through the
 * writers, so filled and missing values are both covered. The CSV for them is spelled out byte for
 * byte, which makes any change of column order, quoting or line ending fail here. The JSON tests
 * parse the text and look at values, types and key order. The reading tests start mostly from the
 * writer's own output and then remove parts of it, so they depend on the writer being right.
 */
#include "merivo/batch/answer_key.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace merivo::batch {
namespace {

StudentAnswer Written() {
    StudentAnswer answer;
    answer.rowNumber = 2;
    answer.surname = "Заданов";
    answer.firstName = "Варлам";
    answer.patronymic = "Ипатович";
    answer.folder = "Заданов Варлам Ипатович";
    // Above 2147483647, the largest signed 32-bit number, so a seed that passes through a signed
    // int on its way out or back shows up as wrong.
    answer.seed = 4026531840u;
    answer.nominal = "5";
    answer.limitsKnown = true;
    answer.upperPercent = "10";
    answer.lowerPercent = "5";
    answer.defectPercent = "3";
    answer.count = "100";
    answer.operation = "2";
    answer.upperLimit = "5,5";
    answer.lowerLimit = "4,75";
    answer.defectCount = "3";
    answer.mean = "5,1";
    answer.variance = "0,01";
    answer.status = "ok";
    return answer;
}

// Stopped at an input check: no figures; the name holds the CSV's own marks.
StudentAnswer Refused() {
    StudentAnswer answer;
    answer.rowNumber = 4;
    // The quote mark forces quoting under either separator, while the comma in the first name
    // below forces it only in the comma-separated file.
    answer.surname = "O\"Neil; Jr";
    answer.firstName = "A,B";
    answer.patronymic = "";
    answer.nominal = "5";
    // The percentages are filled in all the same: the writers must hold them back, as empty cells
    // in the CSV and null in the JSON.
    answer.limitsKnown = false;
    answer.upperPercent = "10";
    answer.lowerPercent = "5";
    answer.defectPercent = "0";
    answer.count = "100";
    answer.operation = "1";
    answer.status = "Поле <Отчество> пустое";
    return answer;
}

// The 19 fixed column titles in file order, with {} where the separator goes, so one text serves
// both the semicolon and the comma files.
constexpr const char* kHeader =
    "Строка{}Фамилия{}Имя{}Отчество{}Папка{}Зерно{}Номинал{}Границы известны{}Верхний допуск{}Нижний "
    "допуск{}Брак{}Количество{}Операция{}Верхняя граница{}Нижняя граница{}Бракованные{}Среднее{}Дисперсия{}Статус";

std::string WithSeparator(std::string text, char separator) {
    // Each pass turns the two characters {} into one separator, so "a{}b" becomes "a;b". The
    // search goes on from the same position, which now holds the separator, and the loop ends when
    // no {} is left.
    for (std::size_t pos = text.find("{}"); pos != std::string::npos; pos = text.find("{}", pos)) {
        text.replace(pos, 2, 1, separator);
    }
    return text;
}

TEST(AnswersCsv, SemicolonsWhereTheDecimalSeparatorIsAComma) {
    const std::string expected =
        "\xEF\xBB\xBF" + WithSeparator(kHeader, ';') +
        "\r\n"
        "2;Заданов;Варлам;Ипатович;Заданов Варлам Ипатович;4026531840;5;да;10;5;3;100;2;5,5;4,75;"
        "3;5,1;0,01;ok\r\n"
        "4;\"O\"\"Neil; Jr\";A,B;;;;5;нет;;;0;100;1;;;;;;Поле <Отчество> пустое\r\n";
    // The braces fill the key in the order roster columns, students, decimal separator.
    EXPECT_EQ(AnswersCsv({{}, {Written(), Refused()}, ","}), expected);
}

TEST(AnswersCsv, CommasOtherwise) {
    // Only two figures get a decimal point. The lower limit "4,75" and the variance "0,01" keep
    // their commas, so the same row shows figures bare and quoted.
    StudentAnswer written = Written();
    written.upperLimit = "5.5";
    written.mean = "5.1";
    const std::string expected = "\xEF\xBB\xBF" + WithSeparator(kHeader, ',') +
                                 "\r\n"
                                 "2,Заданов,Варлам,Ипатович,Заданов Варлам Ипатович,4026531840,5,да,10,5,3,100,2,5.5,"
                                 "\"4,75\",3,5.1,\"0,01\",ok\r\n"
                                 "4,\"O\"\"Neil; Jr\",\"A,B\",,,,5,нет,,,0,100,1,,,,,,Поле <Отчество> пустое\r\n";
    EXPECT_EQ(AnswersCsv({{}, {written, Refused()}, "."}), expected);
    // A key without students still has the byte order mark and the header line.
    EXPECT_EQ(AnswersCsv({{}, {}, "."}), "\xEF\xBB\xBF" + WithSeparator(kHeader, ',') + "\r\n");
}

TEST(AnswersJson, OneDocumentWithNumbersAsTheWindowsTexts) {
    // The ordered kind of JSON object keeps keys as they stand in the text; the check of the key
    // order below needs that.
    const auto document = nlohmann::ordered_json::parse(AnswersJson({{}, {Written(), Refused()}, ","}));
    ASSERT_EQ(document.at("students").size(), 2u);
    const auto& written = document["students"][0];
    EXPECT_EQ(written.at("row"), 2);
    EXPECT_EQ(written.at("seed"), 4026531840u);
    // The comparison above would also pass for 4026531840.0, so the type is checked as well.
    EXPECT_TRUE(written.at("seed").is_number_unsigned());
    EXPECT_EQ(written.at("surname"), "Заданов");
    EXPECT_EQ(written.at("folder"), "Заданов Варлам Ипатович");
    EXPECT_EQ(written.at("limits_known"), true);
    EXPECT_EQ(written.at("upper_percent"), "10");
    EXPECT_EQ(written.at("operation"), "2");
    EXPECT_EQ(written.at("upper_limit"), "5,5");
    EXPECT_EQ(written.at("defect_count"), "3");
    EXPECT_EQ(written.at("mean"), "5,1");
    EXPECT_EQ(written.at("variance"), "0,01");
    EXPECT_EQ(written.at("status"), "ok");

    const auto& refused = document["students"][1];
    EXPECT_EQ(refused.at("surname"), "O\"Neil; Jr");
    // A text that is empty in the student, such as the folder of a refused one, is written as
    // null.
    EXPECT_TRUE(refused.at("folder").is_null());
    EXPECT_TRUE(refused.at("seed").is_null());
    EXPECT_TRUE(refused.at("upper_percent").is_null());  // not read when the limits are not known
    EXPECT_TRUE(refused.at("mean").is_null());
    EXPECT_EQ(refused.at("status"), "Поле <Отчество> пустое");

    // The columns of the CSV, in its order, then the roster's cells and the identifier.
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "row",       "surname",      "first_name",    "patronymic",    "folder",         "seed",
                        "nominal",   "limits_known", "upper_percent", "lower_percent", "defect_percent", "count",
                        "operation", "upper_limit",  "lower_limit",   "defect_count",  "mean",           "variance",
                        "status",    "roster_cells", "identifier"}));
}

// A roster with identifiers: its other columns after the key's own, in its order.
AnswerKey KeyWithIdentifiers() {
    AnswerKey key{{"ID number", "Email", "Группа"}, {Written(), Refused()}, ","};
    // One cell for each of the three roster columns, in their order; a key whose counts differ is
    // refused on reading.
    key.answers[0].otherCells = {"s-101", "zadanov@example.org", "ИУ-5"};
    key.answers[1].otherCells = {"s-102", "", "ИУ-5"};
    return key;
}

TEST(AnswersCsv, TheRostersOtherColumnsComeLastWithTheirHeaders) {
    const std::string csv = AnswersCsv(KeyWithIdentifiers());
    const std::string header = "\xEF\xBB\xBF" + WithSeparator(kHeader, ';') + ";ID number;Email;Группа\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    // Starting at the variance and ending with the line break, the searched text proves that the
    // roster's cells directly follow the status and close the row.
    EXPECT_NE(csv.find(";0,01;ok;s-101;zadanov@example.org;ИУ-5\r\n"), std::string::npos);
    EXPECT_NE(csv.find(";Поле <Отчество> пустое;s-102;;ИУ-5\r\n"), std::string::npos);
}

TEST(AnswersJson, NamesTheRostersColumnsAndEachStudentsIdentifier) {
    const auto document = nlohmann::ordered_json::parse(AnswersJson(KeyWithIdentifiers()));
    EXPECT_EQ(document.at("decimal_separator"), ",");
    EXPECT_EQ(document.at("roster_columns"), nlohmann::ordered_json::array({"ID number", "Email", "Группа"}));
    // Nothing in the key names this column: it is found from the headers, and "Email" is taken
    // although "ID number" stands before it.
    EXPECT_EQ(document.at("identifier_column"), "Email");
    const auto& students = document.at("students");
    EXPECT_EQ(students[0].at("roster_cells"), nlohmann::ordered_json::array({"s-101", "zadanov@example.org", "ИУ-5"}));
    EXPECT_EQ(students[0].at("identifier"), "zadanov@example.org");
    // A blank cell in the identifier column gives an empty text, whereas a roster without such a
    // column gives null, as checked below.
    EXPECT_EQ(students[1].at("identifier"), "");

    const auto plain = nlohmann::ordered_json::parse(AnswersJson({{}, {Written()}, "."}));
    EXPECT_TRUE(plain.at("identifier_column").is_null());
    EXPECT_TRUE(plain.at("students")[0].at("identifier").is_null());
}

TEST(ParseAnswersJson, ReadsBackWhatAnswersJsonWrote) {
    const AnswerKey written = KeyWithIdentifiers();
    const AnswerKey read = ParseAnswersJson(AnswersJson(written));
    EXPECT_EQ(read.otherColumns, written.otherColumns);
    EXPECT_EQ(read.decimalSeparator, ",");
    ASSERT_EQ(read.answers.size(), 2u);
    // Every cell of the CSV is the same, so every field came back.
    for (std::size_t k = 0; k < read.answers.size(); ++k) {
        EXPECT_EQ(AnswerKeyCells(read.answers[k]), AnswerKeyCells(written.answers[k]));
    }
    EXPECT_EQ(read.answers[0].seed, 4026531840u);
    // The CSV shows a missing mean as an empty cell, so this checks separately that null came back
    // as no value.
    EXPECT_FALSE(read.answers[1].mean.has_value());
    EXPECT_EQ(read.IdentifierOf(read.answers[0]), "zadanov@example.org");
}

TEST(ParseAnswersJson, AKeyFromBeforeTheRostersColumnsWereKept) {
    // Takes a key as written now and strips the three document keys and two student keys that an
    // older one lacks. Reading must accept that, leaving the separator empty and not assuming one.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(AnswersJson({{}, {Written()}, ","}));
    document.erase("decimal_separator");
    document.erase("roster_columns");
    document.erase("identifier_column");
    document["students"][0].erase("roster_cells");
    document["students"][0].erase("identifier");
    const AnswerKey read = ParseAnswersJson(document.dump());
    EXPECT_TRUE(read.otherColumns.empty());
    EXPECT_EQ(read.decimalSeparator, "");
    ASSERT_EQ(read.answers.size(), 1u);
    EXPECT_EQ(read.answers[0].mean, "5,1");
}

TEST(ParseAnswersJson, WhatIsNoKeyIsOneClearError) {
    // Each pair is a broken document and a part of the message it must give. Students are counted
    // from 1 in the messages.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"students\": [", "это не документ JSON"},
        {"[]", "нет списка студентов"},
        {"{\"students\": {}}", "нет списка студентов"},
        {"{\"students\": [1]}", "у студента 1 не объект JSON"},
        {"{\"students\": [{\"row\": \"2\"}]}", "у студента 1 поле «row» не целое число"},
        {"{\"roster_columns\": \"Email\", \"students\": []}", "«roster_columns» не список текстов"},
    };
    for (const auto& [json, message] : cases) {
        try {
            ParseAnswersJson(json);
            // Reached only when the parser accepts the text. It records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << json << ": no error";
        } catch (const AnswerKeyError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(message)) << json;
        }
    }
    // A student whose cells do not match the roster's columns.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(AnswersJson(KeyWithIdentifiers()));
    // Leaves the second student two cells for three columns.
    document["students"][1]["roster_cells"].erase(0);
    EXPECT_THROW(ParseAnswersJson(document.dump()), AnswerKeyError);
    document["students"][1].erase("mean");
    EXPECT_THROW(ParseAnswersJson(document.dump()), AnswerKeyError);
}

}  // namespace
}  // namespace merivo::batch
