// The page's language: Russian, in which every text is written, or a
// language of the window's translations (texts.js, made from
// ui/translations/ when the page is built). Texts are looked up as the
// window's are, by their context and their Russian text, so that Qt's
// lupdate collects the page's own texts into the same translation files:
// it reads only the calls of qsTranslate with two literal strings.
"use strict";

var MerivoLanguage = (function () {
    var current = "ru";

    // The browser's first language that has a translation, else Russian, as
    // the window takes Russian for a language it has no translation for.
    function preferred() {
        var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
        for (var k = 0; k < wanted.length; ++k) {
            var code = String(wanted[k] || "").toLowerCase().split("-")[0];
            if (code === "ru" || Object.prototype.hasOwnProperty.call(MERIVO_TEXTS.languages, code)) return code;
        }
        return "ru";
    }

    function nameInItself(code) {
        try {
            var name = new Intl.DisplayNames([code], {type: "language"}).of(code);
            return name.charAt(0).toLocaleUpperCase(code) + name.slice(1);
        } catch (error) {
            return code;
        }
    }

    function translate(context, text) {
        if (current === "ru") return text;
        var table = MERIVO_TEXTS.languages[current];
        var key = context + "\u0004" + text;
        return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : text;
    }

    return {
        preferred: preferred,
        current: function () { return current; },
        choose: function (code) {
            current = code === "ru" || Object.prototype.hasOwnProperty.call(MERIVO_TEXTS.languages, code) ? code : "ru";
            document.documentElement.lang = current;
        },
        // The languages to choose from, each named in itself.
        available: function () {
            var list = [{code: "ru", name: "Русский"}];
            Object.keys(MERIVO_TEXTS.languages).sort().forEach(function (code) {
                list.push({code: code, name: nameInItself(code)});
            });
            return list;
        },
        translate: translate
    };
})();

function qsTranslate(context, text) {
    return MerivoLanguage.translate(context, text);
}

// A text's places %1, %2, ... filled with the values, from the highest place
// down (so that %1 does not take the start of %10), each value put in as it is.
function fillPlaces(text, values) {
    for (var number = values.length; number >= 1; --number) {
        text = text.split("%" + number).join(String(values[number - 1]));
    }
    return text;
}
