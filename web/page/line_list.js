// A list of a run's lines as the window's list view shows it: the rows in
// view only are made (a list of 100,000 lines is as quick to show and to
// scroll as one of 50), the keyboard moves through them, and copying takes
// the whole list. Read-only: the lists are saved as the run made them.
"use strict";

function MerivoLineList(element) {
    var rowHeight = 20;
    var lines = [];
    var text = "";
    var active = -1;
    var spacer = document.createElement("div");
    var rows = document.createElement("div");
    spacer.className = "line-list-spacer";
    rows.className = "line-list-rows";
    element.appendChild(spacer);
    spacer.appendChild(rows);
    element.setAttribute("role", "listbox");
    element.tabIndex = 0;

    function render() {
        var first = Math.max(0, Math.floor(element.scrollTop / rowHeight) - 2);
        var count = Math.min(lines.length - first, Math.ceil(element.clientHeight / rowHeight) + 5);
        rows.style.transform = "translateY(" + first * rowHeight + "px)";
        while (rows.childNodes.length > Math.max(0, count)) rows.removeChild(rows.lastChild);
        for (var k = 0; k < count; ++k) {
            var row = rows.childNodes[k];
            if (!row) {
                row = document.createElement("div");
                row.setAttribute("role", "option");
                row.className = "line-list-row";
                rows.appendChild(row);
            }
            var index = first + k;
            row.id = element.id + "-line-" + (index + 1);
            row.textContent = lines[index];
            row.setAttribute("aria-posinset", String(index + 1));
            row.setAttribute("aria-setsize", String(lines.length));
            row.setAttribute("aria-selected", index === active ? "true" : "false");
        }
        if (active >= first && active < first + count) element.setAttribute("aria-activedescendant", element.id + "-line-" + (active + 1));
        else element.removeAttribute("aria-activedescendant");
    }

    function moveTo(index) {
        if (lines.length === 0) return;
        active = Math.max(0, Math.min(lines.length - 1, index));
        var top = active * rowHeight;
        if (top < element.scrollTop) element.scrollTop = top;
        else if (top + rowHeight > element.scrollTop + element.clientHeight) {
            element.scrollTop = top + rowHeight - element.clientHeight;
        }
        render();
    }

    element.addEventListener("scroll", render);
    element.addEventListener("keydown", function (event) {
        var page = Math.max(1, Math.floor(element.clientHeight / rowHeight) - 1);
        var moves = {ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page};
        if (moves[event.key] !== undefined) moveTo((active < 0 ? 0 : active) + moves[event.key]);
        else if (event.key === "Home") moveTo(0);
        else if (event.key === "End") moveTo(lines.length - 1);
        else return;
        event.preventDefault();
    });
    // Copying from the list copies it whole, as select-all and copy in the window's list do.
    element.addEventListener("copy", function (event) {
        event.clipboardData.setData("text/plain", text);
        event.preventDefault();
    });
    if (typeof ResizeObserver === "function") new ResizeObserver(render).observe(element);

    return {
        // The list's text: every line followed by a line feed.
        set: function (newText) {
            text = newText;
            lines = text === "" ? [] : text.replace(/\n$/, "").split("\n");
            active = -1;
            spacer.style.height = lines.length * rowHeight + "px";
            element.scrollTop = 0;
            render();
        },
        text: function () { return text; },
        count: function () { return lines.length; }
    };
}
