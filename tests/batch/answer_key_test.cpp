#include "merivo/batch/answer_key.h"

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
    answer.surname = "O\"Neil; Jr";
    answer.firstName = "A,B";
    answer.patronymic = "";
    answer.nominal = "5";
    answer.limitsKnown = false;
    answer.upperPercent = "10";
    answer.lowerPercent = "5";
    answer.defectPercent = "0";
    answer.count = "100";
    answer.operation = "1";
    answer.status = "Поле <Отчество> пустое";
    return answer;
}

constexpr const char* kHeader =
    "Строка{}Фамилия{}Имя{}Отчество{}Папка{}Зерно{}Номинал{}Границы известны{}Верхний допуск{}Нижний "
    "допуск{}Брак{}Количество{}Операция{}Верхняя граница{}Нижняя граница{}Бракованные{}Среднее{}Дисперсия{}Статус";

std::string WithSeparator(std::string text, char separator) {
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
    EXPECT_EQ(AnswersCsv({Written(), Refused()}, ","), expected);
}

TEST(AnswersCsv, CommasOtherwise) {
    StudentAnswer written = Written();
    written.upperLimit = "5.5";
    written.mean = "5.1";
    const std::string expected = "\xEF\xBB\xBF" + WithSeparator(kHeader, ',') +
                                 "\r\n"
                                 "2,Заданов,Варлам,Ипатович,Заданов Варлам Ипатович,4026531840,5,да,10,5,3,100,2,5.5,"
                                 "\"4,75\",3,5.1,\"0,01\",ok\r\n"
                                 "4,\"O\"\"Neil; Jr\",\"A,B\",,,,5,нет,,,0,100,1,,,,,,Поле <Отчество> пустое\r\n";
    EXPECT_EQ(AnswersCsv({written, Refused()}, "."), expected);
    EXPECT_EQ(AnswersCsv({}, "."), "\xEF\xBB\xBF" + WithSeparator(kHeader, ',') + "\r\n");
}

TEST(AnswersJson, OneDocumentWithNumbersAsTheWindowsTexts) {
    const auto document = nlohmann::ordered_json::parse(AnswersJson({Written(), Refused()}));
    ASSERT_EQ(document.at("students").size(), 2u);
    const auto& written = document["students"][0];
    EXPECT_EQ(written.at("row"), 2);
    EXPECT_EQ(written.at("seed"), 4026531840u);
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
    EXPECT_TRUE(refused.at("folder").is_null());
    EXPECT_TRUE(refused.at("seed").is_null());
    EXPECT_TRUE(refused.at("upper_percent").is_null());  // not read when the limits are not known
    EXPECT_TRUE(refused.at("mean").is_null());
    EXPECT_EQ(refused.at("status"), "Поле <Отчество> пустое");

    // The columns of the CSV, in its order.
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"row", "surname", "first_name", "patronymic", "folder", "seed", "nominal",
                                              "limits_known", "upper_percent", "lower_percent", "defect_percent",
                                              "count", "operation", "upper_limit", "lower_limit", "defect_count",
                                              "mean", "variance", "status"}));
}

}  // namespace
}  // namespace merivo::batch
