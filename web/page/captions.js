// Every text the page shows of its own, by the element that shows it: the
// window's captions under the window's contexts, the page's own texts under
// merivo::web::Page. Applied at start and whenever the language changes.
"use strict";

var MerivoCaptions = (function () {
    // Element id → its text.
    var byId = {
        "input-heading": function () { return qsTranslate("merivo::ui::TForm1", "Исходные данные"); },
        "surname-label": function () { return qsTranslate("merivo::ui::TForm1", "Фамилия"); },
        "first-name-label": function () { return qsTranslate("merivo::ui::TForm1", "Имя"); },
        "patronymic-label": function () { return qsTranslate("merivo::ui::TForm1", "Отчество"); },
        "nominal-label": function () { return qsTranslate("merivo::ui::TForm1", "Номинальное значение"); },
        "limits-known-label": function () { return qsTranslate("merivo::ui::TForm1", "Границы по ТЗ известны "); },
        "upper-label": function () { return qsTranslate("merivo::ui::TForm1", "Верхняя граница по ТЗ %"); },
        "lower-label": function () { return qsTranslate("merivo::ui::TForm1", "Нижняя граница по ТЗ %"); },
        "defects-label": function () { return qsTranslate("merivo::ui::TForm1", "ВДФ"); },
        "operations-legend": function () { return qsTranslate("merivo::ui::TForm1", "Контрольные операции"); },
        "settings-legend": function () { return qsTranslate("merivo::ui::TForm1", "Настройка "); },
        "count-label": function () { return qsTranslate("merivo::ui::TForm1", "Кол-во измерений"); },
        "results-legend": function () { return qsTranslate("merivo::ui::TForm1", "Результаты"); },
        "defect-count-label": function () { return qsTranslate("merivo::ui::TForm1", "Бракованные"); },
        "start": function () { return qsTranslate("merivo::ui::TForm1", "Старт"); },
        "progress-label": function () { return qsTranslate("merivo::ui::TForm1", "Статус генерации данных:"); },
        "output-heading": function () { return qsTranslate("merivo::ui::TForm1", "Выходные данные"); },
        "studied-label": function () { return qsTranslate("merivo::ui::TForm1", "Исследуемый ТП"); },
        "settled-label": function () { return qsTranslate("merivo::ui::TForm1", "Устоявшийся ТП"); },
        "save-studied": function () { return qsTranslate("merivo::ui::TForm1", "Сохранить"); },
        "save-settled": function () { return qsTranslate("merivo::ui::TForm1", "Сохранить"); },
        "mean-label": function () { return qsTranslate("merivo::ui::TForm1", "Среднее"); },
        "variance-label": function () { return qsTranslate("merivo::ui::TForm1", "Дисперсия"); },
        "seed-label": function () { return qsTranslate("merivo::ui::TForm1", "Зерно"); },
        "chart-heading": function () {
            return qsTranslate("merivo::ui::TForm2", "Контрольная карта индивидуальных значений");
        },
        "overlays-legend": function () { return qsTranslate("merivo::web::Page", "Показать на карте"); },
        "overlay-control-limits-label": function () {
            return qsTranslate("merivo::ui::TForm2", "Границы регулирования");
        },
        "overlay-rule-violations-label": function () { return qsTranslate("merivo::ui::TForm2", "Нарушения правил"); },
        "overlay-moving-range-label": function () {
            return qsTranslate("merivo::ui::TForm2", "Карта скользящих размахов");
        },
        "overlay-histogram-label": function () { return qsTranslate("merivo::ui::TForm2", "Гистограмма"); },
        "rules-label": function () { return qsTranslate("merivo::ui::TForm2", "Правила"); },
        "rules-nelson": function () { return qsTranslate("merivo::ui::TForm2", "Все восемь правил Нельсона"); },
        "rules-western-electric": function () {
            return qsTranslate("merivo::ui::TForm2", "Четыре правила Western Electric");
        },
        "save-svg": function () { return qsTranslate("merivo::web::Page", "Сохранить изображение (SVG)"); },
        "save-png": function () { return qsTranslate("merivo::web::Page", "Сохранить изображение (PNG)"); },
        "save-csv": function () { return qsTranslate("merivo::web::Page", "Сохранить оба списка (CSV)"); },
        "language-label": function () { return qsTranslate("merivo::web::Page", "Язык"); },
        "separator-label": function () { return qsTranslate("merivo::web::Page", "Десятичный разделитель"); },
        "remember-name-label": function () {
            return qsTranslate("merivo::web::Page", "Запомнить моё имя на этом устройстве");
        },
        "privacy-note": function () {
            return qsTranslate("merivo::web::Page",
                               "Всё считается на этом устройстве: страница ничего никуда не отправляет.");
        }
    };

    // Texts that are not an element's own, by what they are.
    var texts = {
        engineLoading: function () { return qsTranslate("merivo::web::Page", "Загрузка вычислительного модуля…"); },
        engineFailed: function () {
            return qsTranslate("merivo::web::Page", "Не удалось загрузить вычислительный модуль: %1");
        },
        studiedFileName: function () { return qsTranslate("merivo::ui::TForm1", "исследуемый ТП.txt"); },
        settledFileName: function () { return qsTranslate("merivo::ui::TForm1", "устоявшийся ТП.txt"); },
        csvFileName: function () { return qsTranslate("merivo::web::Page", "исследуемый и устоявшийся ТП.csv"); },
        chartFileName: function () { return qsTranslate("merivo::ui::TForm2", "контрольная карта.png"); },
        captionLine: function () {
            return qsTranslate("merivo::ui::ChartSubject", "%1 · зерно %2 · %3-я контрольная операция · измерений: %4");
        },
        chartTitle: function () {
            return qsTranslate("merivo::ui::TForm2", "Контрольная карта индивидуальных значений");
        },
        upperControlLimit: function () { return qsTranslate("merivo::ui::ControlChartPanel", "ВГР"); },
        centreLine: function () { return qsTranslate("merivo::ui::ControlChartPanel", "ЦЛ"); },
        lowerControlLimit: function () { return qsTranslate("merivo::ui::ControlChartPanel", "НГР"); },
        crowdedMarks: function () {
            return qsTranslate("merivo::ui::ControlChartPanel",
                               "Точек с нарушениями правил: %1 из %2; отметки закрыли бы данные.");
        },
        movingRangeUpper: function () { return qsTranslate("merivo::ui::MovingRangeChartView", "ВГР"); },
        movingRangeTitle: function () {
            return qsTranslate("merivo::ui::MovingRangeChartView", "Карта скользящих размахов");
        },
        histogramTitle: function () { return qsTranslate("merivo::ui::HistogramChartView", "Гистограмма"); },
        pointBreaks: function () { return qsTranslate("merivo::ui::RuleBreakList", "Точка %1 нарушает:"); },
        ruleMeaning: function () { return qsTranslate("merivo::ui::RuleBreakList", "Правило %1 — %2"); },
        rule: [
            function () {
                return qsTranslate("merivo::ui::RuleBreakList",
                                   "точка за границей регулирования (дальше 3σ от центральной линии)");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList", "%1 точек подряд по одну сторону от центральной линии");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList", "шесть точек подряд монотонно растут или падают");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList", "четырнадцать точек подряд попеременно растут и падают");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList", "две из трёх точек подряд дальше 2σ по одну сторону");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList", "четыре из пяти точек подряд дальше 1σ по одну сторону");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList", "пятнадцать точек подряд в пределах 1σ от центральной линии");
            },
            function () {
                return qsTranslate("merivo::ui::RuleBreakList",
                                   "восемь точек подряд дальше 1σ по обе стороны, ни одной в пределах 1σ");
            }
        ]
    };

    function apply() {
        Object.keys(byId).forEach(function (id) {
            var element = document.getElementById(id);
            if (element) element.textContent = byId[id]();
        });
    }

    // An engine text (an input check's message, a failure's fixed text with
    // its values) as the window shows it: translated where a translation has
    // it, and a full stop added when its last character sorts after one, as
    // the window's error display does for a failure.
    function engineText(message, pattern, values) {
        if (pattern) return fillPlaces(MerivoLanguage.translate("merivo", pattern), values || []);
        return MerivoLanguage.translate("merivo", message);
    }

    function failureText(failure) {
        var text = engineText(failure.message, failure.pattern, failure.values);
        return text.length > 0 && text.charCodeAt(text.length - 1) > 0x2E ? text + "." : text;
    }

    return {apply: apply, texts: texts, engineText: engineText, failureText: failureText};
})();
