// The input form: the window's fields with its start values, the limit
// fields shown only while the limits are known, the control operations of
// the engine's table, the failed check's message beside its field, and the
// student's name kept on this device only when asked.
"use strict";

var MerivoForm = (function () {
    // The input fields by their number in the engine (Edit1 to Edit8).
    var fieldIds = {1: "surname", 2: "first-name", 3: "patronymic", 4: "nominal", 5: "upper", 6: "lower",
                    7: "defects", 8: "count"};
    var nameFields = [1, 2, 3];
    var storageKey = "merivo.name";
    var operations = [];
    var shownError = null;  // {field, message} of the check that failed last

    function input(field) { return document.getElementById(fieldIds[field]); }
    function message(field) { return document.getElementById(fieldIds[field] + "-message"); }

    // A field of the window holds no tab, line break or other control
    // character: they are left out, as the window's field leaves them out.
    function withoutControlCharacters(text) {
        return text.replace(/[\u0000-\u001F\u007F-\u009F\u2028\u2029]/g, "");
    }

    function showLimits() {
        var known = document.getElementById("limits-known").checked;
        Array.prototype.forEach.call(document.querySelectorAll(".limit-field"), function (field) {
            field.hidden = !known;
        });
    }

    function captionOfOperation(operation) { return MerivoLanguage.translate("merivo", operation.caption); }

    function buildOperations(list, chosen) {
        operations = list;
        var fieldset = document.getElementById("operations");
        list.forEach(function (operation) {
            var row = document.createElement("div");
            row.className = "check";
            var radio = document.createElement("input");
            radio.type = "radio";
            radio.name = "operation";
            radio.id = "operation-" + operation.number;
            radio.value = String(operation.number);
            radio.checked = operation.number === chosen;
            var label = document.createElement("label");
            label.htmlFor = radio.id;
            label.id = radio.id + "-label";
            label.textContent = captionOfOperation(operation);
            row.appendChild(radio);
            row.appendChild(label);
            fieldset.appendChild(row);
        });
    }

    function storedName() {
        try {
            var text = window.localStorage.getItem(storageKey);
            return text ? JSON.parse(text) : null;
        } catch (error) {
            return null;
        }
    }

    // Only while "remember my name" is ticked does the name stay on this
    // device (localStorage); unticked, it is removed.
    function keepName() {
        try {
            if (document.getElementById("remember-name").checked) {
                window.localStorage.setItem(storageKey, JSON.stringify({
                    surname: input(1).value, firstName: input(2).value, patronymic: input(3).value
                }));
            } else {
                window.localStorage.removeItem(storageKey);
            }
        } catch (error) {
            // Storage the browser refuses (a private window, a local file
            // in some browsers) keeps nothing; the page works all the same.
        }
    }

    function fill(start) {
        Object.keys(fieldIds).forEach(function (field) { input(field).value = start.fields[field]; });
        var stored = storedName();
        if (stored) {
            input(1).value = String(stored.surname || "");
            input(2).value = String(stored.firstName || "");
            input(3).value = String(stored.patronymic || "");
            document.getElementById("remember-name").checked = true;
        }
        document.getElementById("limits-known").checked = start.limitsKnown;
        buildOperations(start.operations, start.operation);
        showLimits();
    }

    function clearInputError() {
        shownError = null;
        Object.keys(fieldIds).forEach(function (field) {
            message(field).hidden = true;
            message(field).textContent = "";
            input(field).removeAttribute("aria-invalid");
            input(field).removeAttribute("aria-describedby");
        });
    }

    function renderInputError() {
        if (!shownError) return;
        var box = message(shownError.field);
        box.textContent = MerivoCaptions.engineText(shownError.message);
        box.hidden = false;
        input(shownError.field).setAttribute("aria-invalid", "true");
        input(shownError.field).setAttribute("aria-describedby", box.id);
    }

    // The failed check's message beside its field, and the focus there, as
    // the window moves its focus to the field after the message.
    function showInputError(field, text) {
        clearInputError();
        shownError = {field: field, message: text};
        renderInputError();
        input(field).focus();
    }

    function chosenOperation() {
        var chosen = document.querySelector("input[name=operation]:checked");
        return chosen ? Number(chosen.value) : operations[0].number;
    }

    // The entries as the window's fields hold them at the press of "Старт".
    function entries(separator) {
        return {
            surname: input(1).value, firstName: input(2).value, patronymic: input(3).value,
            nominal: input(4).value, count: input(8).value,
            limitsKnown: document.getElementById("limits-known").checked,
            upper: input(5).value, lower: input(6).value, defects: input(7).value,
            operation: chosenOperation(), separator: separator
        };
    }

    function retranslate() {
        operations.forEach(function (operation) {
            document.getElementById("operation-" + operation.number + "-label").textContent =
                captionOfOperation(operation);
        });
        renderInputError();
    }

    function connect() {
        nameFields.forEach(function (field) {
            input(field).addEventListener("input", function () {
                var cleaned = withoutControlCharacters(input(field).value);
                if (cleaned !== input(field).value) input(field).value = cleaned;
            });
        });
        document.getElementById("limits-known").addEventListener("change", showLimits);
        document.getElementById("remember-name").addEventListener("change", keepName);
    }

    return {
        fill: fill, connect: connect, entries: entries, keepName: keepName, retranslate: retranslate,
        showInputError: showInputError, clearInputError: clearInputError
    };
})();
