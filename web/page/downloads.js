// Files the page offers for download: the bytes as they are, under the name
// given, through the browser's own saving (nothing leaves the device).
"use strict";

var MerivoDownloads = (function () {
    function save(fileName, bytes, type) {
        var url = URL.createObjectURL(new Blob([bytes], {type: type}));
        var link = document.createElement("a");
        link.href = url;
        link.download = fileName;
        link.hidden = true;
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        // The browser has taken the file once the click is handled.
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    }

    // The name a file of the student's is offered under, as the window
    // offers it: "<full name> — <what>", or what alone before any run.
    function studentFileName(fileNameStem, what) {
        return fileNameStem ? fileNameStem + " — " + what : what;
    }

    return {save: save, studentFileName: studentFileName};
})();
