// The chart saved as a picture, as the chart window's "Сохранить
// изображение…" saves it: the window's 897 × 561 pixels with the overlays
// shown, and the caption line naming the student under it; as an SVG
// drawing or as a PNG made from that drawing.
"use strict";

var MerivoPictureExport = (function () {
    var width = 897;
    var height = 561;

    function svgText(svg) {
        return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(svg);
    }

    function fileName(extension) {
        var name = MerivoCaptions.texts.chartFileName().replace(/\.png$/, "." + extension);
        return MerivoDownloads.studentFileName(MerivoResults.lastRun().fileNameStem, name);
    }

    function saveSvg(picture) {
        MerivoDownloads.save(fileName("svg"), new TextEncoder().encode(svgText(picture(width, height))),
                             "image/svg+xml");
    }

    // The drawing rendered by the browser into a canvas of the picture's size.
    function savePng(picture, reportFailure) {
        var svg = picture(width, height);
        var pictureHeight = Number(svg.getAttribute("height"));
        var url = URL.createObjectURL(new Blob([svgText(svg)], {type: "image/svg+xml"}));
        var image = new Image();
        image.onload = function () {
            var canvas = document.createElement("canvas");
            canvas.width = width;
            canvas.height = pictureHeight;
            var context = canvas.getContext("2d");
            context.fillStyle = "white";
            context.fillRect(0, 0, width, pictureHeight);
            context.drawImage(image, 0, 0);
            URL.revokeObjectURL(url);
            canvas.toBlob(function (blob) {
                blob.arrayBuffer().then(function (bytes) {
                    MerivoDownloads.save(fileName("png"), new Uint8Array(bytes), "image/png");
                });
            }, "image/png");
        };
        image.onerror = function () {
            URL.revokeObjectURL(url);
            reportFailure(new Error("PNG"));
        };
        image.src = url;
    }

    return {saveSvg: saveSvg, savePng: savePng};
})();
