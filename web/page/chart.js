// The control chart of individual values as SVG, drawn as the chart window
// draws it: the title on a silver box, the studied series as a lime line
// with maroon diamonds, the tolerance limits as red lines from the first
// measurement to one step beyond the last, and the window's overlays: the
// control limits and centre line (dark blue, dashed and dash-dotted), the
// points that break the run rules (rings with the rules' numbers), the
// moving-range chart below and the histogram with its normal curve beside.
"use strict";

var MerivoChart = (function () {
    var svgNamespace = "http://www.w3.org/2000/svg";
    var colours = {
        lime: "rgb(0,255,0)", green: "rgb(0,128,0)", maroon: "rgb(128,0,0)", red: "rgb(255,0,0)",
        silver: "rgb(192,192,192)", controlLimit: "rgb(0,0,160)", barFill: "rgb(214,214,214)",
        barOutline: "rgb(96,96,96)", grid: "rgb(224,224,224)", axis: "rgb(96,96,96)", text: "rgb(40,40,40)"
    };
    var fontFamily = "Arial, 'Liberation Sans', 'DejaVu Sans', sans-serif";
    var diamondSize = 9;
    var limitLineWidth = 2;
    var ringRadius = 7;

    function element(name, attributes, parent) {
        var node = document.createElementNS(svgNamespace, name);
        Object.keys(attributes).forEach(function (key) { node.setAttribute(key, String(attributes[key])); });
        if (parent) parent.appendChild(node);
        return node;
    }

    function text(parent, x, y, content, attributes) {
        var node = element("text", Object.assign({x: x, y: y, "font-family": fontFamily, "font-size": 11,
                                                  fill: colours.text}, attributes || {}), parent);
        node.textContent = content;
        return node;
    }

    // About the width a text takes in the chart's sans-serif font (the
    // drawing needs no measuring, so that a picture saved from a hidden
    // chart looks as the shown one).
    function textWidth(content, size, bold) { return content.length * size * (bold ? 0.62 : 0.56); }

    // A figure with six significant digits, as the window's labels have it.
    function figure(value, separator) {
        return String(Number(value.toPrecision(6))).replace(".", separator);
    }

    // Tick marks at 1, 2 or 5 times a power of ten, about `count` of them.
    function ticks(low, high, count) {
        if (!(high > low)) {
            low -= 1;
            high += 1;
        }
        var rough = (high - low) / count;
        var power = Math.pow(10, Math.floor(Math.log10(rough)));
        var step = [1, 2, 5, 10].map(function (m) { return m * power; }).filter(function (s) { return s >= rough; })[0];
        var list = [];
        for (var value = Math.ceil(low / step) * step; value <= high + step * 1e-9; value += step) {
            list.push(Math.abs(value) < step * 1e-9 ? 0 : value);
        }
        return {list: list, step: step};
    }

    function tickText(value, step, separator) {
        var decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
        return value.toFixed(decimals).replace(".", separator);
    }

    // A plot area and its two scales; x and y map values to the drawing.
    function plotArea(box, xRange, yRange) {
        var xSpan = xRange[1] - xRange[0] || 1;
        var ySpan = yRange[1] - yRange[0] || 1;
        return {
            box: box, xRange: xRange, yRange: yRange,
            x: function (value) { return box.left + (value - xRange[0]) / xSpan * box.width; },
            y: function (value) { return box.top + box.height - (value - yRange[0]) / ySpan * box.height; }
        };
    }

    function padded(low, high) {
        var pad = (high - low) * 0.04 || Math.abs(high) * 0.04 || 1;
        return [low - pad, high + pad];
    }

    // A chart's title on its silver box, smaller where the chart is too narrow for it.
    function titleBox(parent, centreX, top, room, title) {
        var size = Math.min(13, 13 * room / (textWidth(title, 13, true) + 8));
        var width = textWidth(title, size, true) + 8;
        element("rect", {x: centreX - width / 2, y: top + 17 - size - 4, width: width, height: size + 4,
                         fill: colours.silver}, parent);
        text(parent, centreX, top + 13, title, {"text-anchor": "middle", "font-size": size.toFixed(1),
                                                  "font-weight": "bold", fill: "black"});
    }

    function grid(parent, plot, separator, integerX) {
        var group = element("g", {"class": "grid"}, parent);
        var box = plot.box;
        var xTicks = ticks(plot.xRange[0], plot.xRange[1], Math.max(2, Math.floor(box.width / 80)));
        if (integerX && xTicks.step < 1) xTicks = ticks(plot.xRange[0], plot.xRange[1], 2);
        var yTicks = ticks(plot.yRange[0], plot.yRange[1], Math.max(2, Math.floor(box.height / 50)));
        xTicks.list.forEach(function (value) {
            if (value < plot.xRange[0] || value > plot.xRange[1]) return;
            var x = plot.x(value);
            element("line", {x1: x, y1: box.top, x2: x, y2: box.top + box.height, stroke: colours.grid}, group);
            text(group, x, box.top + box.height + 14, tickText(value, xTicks.step, separator), {"text-anchor": "middle"});
        });
        yTicks.list.forEach(function (value) {
            if (value < plot.yRange[0] || value > plot.yRange[1]) return;
            var y = plot.y(value);
            element("line", {x1: box.left, y1: y, x2: box.left + box.width, y2: y, stroke: colours.grid}, group);
            text(group, box.left - 5, y + 4, tickText(value, yTicks.step, separator), {"text-anchor": "end"});
        });
        element("line", {x1: box.left, y1: box.top + box.height, x2: box.left + box.width, y2: box.top + box.height,
                         stroke: colours.axis}, group);
        element("line", {x1: box.left, y1: box.top, x2: box.left, y2: box.top + box.height, stroke: colours.axis},
                group);
    }

    function horizontalLine(parent, plot, from, to, value, stroke, dash) {
        var attributes = {x1: plot.x(from), y1: plot.y(value), x2: plot.x(to), y2: plot.y(value), stroke: stroke,
                          "stroke-width": limitLineWidth};
        if (dash) attributes["stroke-dasharray"] = dash;
        return element("line", attributes, parent);
    }

    // The points of a long series that a drawing of `columns` pixels can
    // show: in each column the first, the lowest, the highest and the last,
    // so that the line looks as the whole series drawn would.
    function visiblePoints(values, firstX, columns) {
        var n = values.length;
        if (n <= columns * 4) {
            var all = [];
            for (var k = 0; k < n; ++k) all.push(k);
            return all;
        }
        var kept = [];
        var perColumn = n / columns;
        for (var column = 0; column < columns; ++column) {
            var begin = Math.floor(column * perColumn);
            var end = Math.min(n, Math.floor((column + 1) * perColumn));
            if (begin >= end) continue;
            var low = begin;
            var high = begin;
            for (var j = begin; j < end; ++j) {
                if (values[j] < values[low]) low = j;
                if (values[j] > values[high]) high = j;
            }
            [begin, Math.min(low, high), Math.max(low, high), end - 1].forEach(function (index) {
                if (kept[kept.length - 1] !== index) kept.push(index);
            });
        }
        return kept;
    }

    function polyline(parent, plot, values, firstX, stroke, width) {
        var indexes = visiblePoints(values, firstX, Math.max(1, Math.round(plot.box.width)));
        var points = indexes.map(function (k) {
            return plot.x(firstX + k).toFixed(2) + "," + plot.y(values[k]).toFixed(2);
        });
        element("polyline", {points: points.join(" "), fill: "none", stroke: stroke, "stroke-width": width,
                             "stroke-linejoin": "round"}, parent);
        return indexes;
    }

    // The window's 9-pixel diamonds, smaller on a drawing narrower than the window's.
    function diamonds(parent, plot, values, indexes) {
        var half = Math.max(5, Math.min(diamondSize, plot.box.width / 80)) / 2;
        var path = indexes.map(function (k) {
            var x = plot.x(1 + k);
            var y = plot.y(values[k]);
            return "M" + x.toFixed(2) + " " + (y - half).toFixed(2) + "l" + half + " " + half + "l" + -half + " " +
                   half + "l" + -half + " " + -half + "z";
        });
        element("path", {d: path.join(""), fill: colours.maroon, stroke: "black", "stroke-width": 1}, parent);
    }

    // A line's label above its right end, on a white halo so that the
    // dashes behind it do not cross it out.
    function lineLabel(parent, plot, y, content, colour) {
        var width = textWidth(content, 11, false);
        var right = plot.box.left + plot.box.width - 3;
        text(parent, right, plot.y(y) - 4, content,
             {"text-anchor": "end", fill: colour, "font-size": 11, stroke: "white", "stroke-width": 3,
              "paint-order": "stroke", "stroke-linejoin": "round"});
        return {x: right - width, y: plot.y(y) - 15, width: width, height: 13};
    }

    function rectanglesOverlap(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Where a mark's label goes: the nearest free place on a grid around its
    // ring (six rows above and below, six columns to either side), inside
    // the plot and clear of the labels placed before it; none when all are taken.
    function labelSpot(cx, cy, width, box, placed) {
        var candidates = [];
        for (var row = 0; row < 6; ++row) {
            for (var column = -6; column <= 6; ++column) {
                [-1, 1].forEach(function (side) {
                    var y = side < 0 ? cy - ringRadius - 13 - row * 13 : cy + ringRadius + 1 + row * 13;
                    var x = cx - width / 2 + column * (width / 2 + 6);
                    candidates.push({x: x, y: y, width: width, height: 12,
                                     distance: Math.abs(column) * 2 + row * 3 + (side < 0 ? 0 : 1)});
                });
            }
        }
        candidates.sort(function (a, b) { return a.distance - b.distance; });
        for (var k = 0; k < candidates.length; ++k) {
            var candidate = candidates[k];
            if (candidate.x < box.left || candidate.x + candidate.width > box.left + box.width) continue;
            if (candidate.y < box.top || candidate.y + candidate.height > box.top + box.height) continue;
            if (placed.some(function (other) { return rectanglesOverlap(candidate, other); })) continue;
            return candidate;
        }
        return null;
    }

    // Rings around the points that break the chosen rules, each with the
    // rules' numbers just above or below it, or a few rows off with a line
    // to it; when the marks would bury the data (more than fit side by side
    // across the plot, or a label with no room), a note stands instead.
    function ruleMarks(parent, plot, values, analysis, crowdedNote, keepClear) {
        var rulesOf = {};
        analysis.breaks.forEach(function (positions, rule) {
            positions.forEach(function (position) {
                (rulesOf[position] = rulesOf[position] || []).push(rule + 1);
            });
        });
        var positions = Object.keys(rulesOf).map(Number).sort(function (a, b) { return a - b; });
        if (positions.length === 0) return;
        var box = plot.box;
        var placed = keepClear.slice();  // the lines' labels stay readable
        var layout = [];
        var crowded = positions.length * 2 * ringRadius > box.width;
        for (var k = 0; k < positions.length && !crowded; ++k) {
            var position = positions[k];
            var cx = plot.x(1 + position);
            var cy = plot.y(values[position]);
            var label = rulesOf[position].join(", ");
            var width = textWidth(label, 11, true);
            var spot = labelSpot(cx, cy, width, box, placed);
            if (!spot) crowded = true;
            else {
                placed.push(spot);
                layout.push({cx: cx, cy: cy, label: label, spot: spot, position: position});
            }
        }
        var group = element("g", {"class": "rule-marks"}, parent);
        if (crowded) {
            var note = fillPlaces(crowdedNote, [positions.length, values.length]);
            var noteSize = Math.min(11, 11 * (box.width - 20) / textWidth(note, 11, false));
            var noteWidth = textWidth(note, noteSize, false) + 8;
            element("rect", {x: box.left + 6, y: box.top + 6, width: noteWidth, height: noteSize + 7, fill: "white",
                             "fill-opacity": 0.92, stroke: "black"}, group);
            text(group, box.left + 10, box.top + 8 + noteSize, note, {fill: "black", "font-size": noteSize.toFixed(1)});
            return;
        }
        layout.forEach(function (mark) {
            var labelX = mark.spot.x + mark.spot.width / 2;
            var labelY = mark.spot.y + mark.spot.height / 2;
            var distance = Math.sqrt((labelX - mark.cx) * (labelX - mark.cx) + (labelY - mark.cy) * (labelY - mark.cy));
            if (distance > ringRadius + 10) {
                element("line", {x1: mark.cx + (labelX - mark.cx) * ringRadius / distance,
                                 y1: mark.cy + (labelY - mark.cy) * ringRadius / distance, x2: labelX,
                                 y2: labelY < mark.cy ? mark.spot.y + mark.spot.height : mark.spot.y,
                                 stroke: "rgb(128,128,128)"}, group);
            }
            var ring = element("circle", {cx: mark.cx, cy: mark.cy, r: ringRadius, fill: "none", stroke: "black",
                                          "stroke-width": 2}, group);
            element("title", {}, ring).textContent = ruleTitle(mark.position, rulesOf[mark.position], analysis);
            element("rect", {x: mark.spot.x - 1, y: mark.spot.y, width: mark.spot.width + 2, height: mark.spot.height,
                             fill: "white", "fill-opacity": 0.86}, group);
            text(group, labelX, mark.spot.y + 10, mark.label, {"text-anchor": "middle", "font-weight": "bold",
                                                               fill: "black"});
        });
    }

    function ruleTitle(position, rules, analysis) {
        var texts = MerivoCaptions.texts;
        var lines = [fillPlaces(texts.pointBreaks(), [position + 1])];
        rules.forEach(function (rule) {
            var meaning = texts.rule[rule - 1]();
            if (rule === 2) meaning = fillPlaces(meaning, [analysis.runOnOneSideLength]);
            lines.push(fillPlaces(texts.ruleMeaning(), [rule, meaning]));
        });
        return lines.join("\n");
    }

    function individualsChart(parent, box, data, options) {
        var values = data.points;
        var n = values.length;
        var analysis = data.analysis;
        var limits = options.controlLimits && analysis && analysis.limits;
        var low = Math.min(data.upperLimit, data.lowerLimit);
        var high = Math.max(data.upperLimit, data.lowerLimit);
        for (var k = 0; k < n; ++k) {
            if (values[k] < low) low = values[k];
            if (values[k] > high) high = values[k];
        }
        if (limits) {
            low = Math.min(low, limits.lower);
            high = Math.max(high, limits.upper);
        }
        var plot = plotArea(box, [1, n + 1], padded(low, high));
        grid(parent, plot, data.separator, true);
        horizontalLine(parent, plot, 1, n + 1, data.upperLimit, colours.red);
        horizontalLine(parent, plot, 1, n + 1, data.lowerLimit, colours.red);
        var lineLabels = [];
        if (limits) {
            var texts = MerivoCaptions.texts;
            horizontalLine(parent, plot, 1, n + 1, limits.upper, colours.controlLimit, "8 4");
            horizontalLine(parent, plot, 1, n + 1, limits.centre, colours.controlLimit, "10 3 2 3");
            horizontalLine(parent, plot, 1, n + 1, limits.lower, colours.controlLimit, "8 4");
            [[limits.upper, texts.upperControlLimit()], [limits.centre, texts.centreLine()],
             [limits.lower, texts.lowerControlLimit()]].forEach(function (line) {
                lineLabels.push(lineLabel(parent, plot, line[0], line[1] + " = " + figure(line[0], data.separator),
                                          colours.controlLimit));
            });
        }
        var shownPoints = polyline(parent, plot, values, 1, colours.lime, 2);
        diamonds(parent, plot, values, shownPoints);
        if (options.ruleViolations && analysis && analysis.limits) {
            ruleMarks(parent, plot, values, analysis, MerivoCaptions.texts.crowdedMarks(), lineLabels);
        }
    }

    function movingRangeChart(parent, box, data) {
        var analysis = data.analysis;
        var ranges = analysis.movingRanges;
        var limits = analysis.limits;
        var high = 0;
        ranges.forEach(function (value) { if (value > high) high = value; });
        if (limits) high = Math.max(high, limits.movingRangeUpper);
        var plot = plotArea(box, [1, data.points.length + 1], [0, high * 1.06 || 1]);
        grid(parent, plot, data.separator, true);
        if (limits) {
            var n = data.points.length;
            horizontalLine(parent, plot, 1, n + 1, limits.movingRangeUpper, colours.controlLimit, "8 4");
            horizontalLine(parent, plot, 1, n + 1, limits.meanMovingRange, colours.controlLimit, "10 3 2 3");
            lineLabel(parent, plot, limits.movingRangeUpper, MerivoCaptions.texts.movingRangeUpper() + " = " +
                      figure(limits.movingRangeUpper, data.separator), colours.controlLimit);
            lineLabel(parent, plot, limits.meanMovingRange, "MR\u0304 = " + figure(limits.meanMovingRange, data.separator),
                      colours.controlLimit);
        }
        polyline(parent, plot, ranges, 2, colours.green, 2);
    }

    function histogramChart(parent, box, data) {
        var analysis = data.analysis;
        var histogram = analysis.histogram;
        var bins = histogram.counts.length;
        if (bins === 0) return;
        var low = Math.min(histogram.low, data.lowerLimit, data.upperLimit);
        var high = Math.max(histogram.low + histogram.width * bins, data.lowerLimit, data.upperLimit);
        var mean = analysis.limits ? analysis.limits.centre : histogram.low;
        var sd = analysis.standardDeviation;
        if (sd > 0) {
            low = Math.min(low, mean - 4 * sd);
            high = Math.max(high, mean + 4 * sd);
        }
        var top = 0;
        histogram.counts.forEach(function (count) { if (count > top) top = count; });
        var curve = [];
        if (sd > 0) {
            for (var k = 0; k <= 120; ++k) {
                var x = low + (high - low) * k / 120;
                var z = (x - mean) / sd;
                var height = data.points.length * histogram.width * Math.exp(-z * z / 2) / Math.sqrt(2 * Math.PI) / sd;
                curve.push([x, height]);
                if (height > top) top = height;
            }
        }
        var plot = plotArea(box, [low, high], [0, top * 1.06 || 1]);
        grid(parent, plot, data.separator, false);
        histogram.counts.forEach(function (count, bin) {
            var left = plot.x(histogram.low + histogram.width * bin);
            var right = plot.x(histogram.low + histogram.width * (bin + 1));
            element("rect", {x: left, y: plot.y(count), width: Math.max(0, right - left),
                             height: plot.y(0) - plot.y(count), fill: colours.barFill, stroke: colours.barOutline},
                    parent);
        });
        if (curve.length) {
            element("polyline", {points: curve.map(function (p) {
                return plot.x(p[0]).toFixed(2) + "," + plot.y(p[1]).toFixed(2);
            }).join(" "), fill: "none", stroke: "black", "stroke-width": limitLineWidth}, parent);
        }
        [data.lowerLimit, data.upperLimit].forEach(function (limit) {
            element("line", {x1: plot.x(limit), y1: box.top, x2: plot.x(limit), y2: box.top + box.height,
                             stroke: colours.red, "stroke-width": limitLineWidth}, parent);
        });
    }

    // The plot areas of the charts shown: on a wide drawing the moving-range
    // chart below the individuals chart and the histogram beside both, as
    // in the window; on a narrow one (a phone) all three one below another,
    // in the shares of the height that heightFor() gave them.
    function layout(width, height, withMovingRange, withHistogram) {
        var left = 48;
        var margin = {top: 28, bottom: 30, right: 12};
        function box(x, y, w, h) {
            return {left: x + left, top: y + margin.top, width: w - left - margin.right,
                    height: h - margin.top - margin.bottom};
        }
        var parts = {};
        if (width < 600) {
            var shares = [1, withMovingRange ? 0.6 : 0, withHistogram ? 0.75 : 0];
            var unit = height / (shares[0] + shares[1] + shares[2]);
            parts.individuals = box(0, 0, width, unit);
            if (withMovingRange) parts.movingRange = box(0, unit, width, unit * shares[1]);
            if (withHistogram) parts.histogram = box(0, unit * (1 + shares[1]), width, unit * shares[2]);
            return parts;
        }
        var mainWidth = withHistogram ? width * 0.66 : width;
        var individualsHeight = withMovingRange ? height * 0.64 : height;
        parts.individuals = box(0, 0, mainWidth, individualsHeight);
        if (withMovingRange) parts.movingRange = box(0, individualsHeight, mainWidth, height - individualsHeight);
        if (withHistogram) parts.histogram = box(mainWidth, 0, width - mainWidth, height);
        return parts;
    }

    // The height a drawing of that width takes on the page with the charts shown.
    function heightFor(width, options) {
        if (width >= 600) return Math.round(width * 0.6);
        return Math.round(width * (0.85 + (options.movingRange ? 0.5 : 0) + (options.histogram ? 0.65 : 0)));
    }

    // The chart of a run as an <svg> of `width` × `height` (the drawing's own
    // units), with the overlays chosen and, for a saved picture, the caption
    // line under it.
    function draw(data, options, width, height) {
        var captionHeight = options.captionLine ? 20 : 0;
        var svg = element("svg", {xmlns: svgNamespace, width: width, height: height + captionHeight,
                                  viewBox: "0 0 " + width + " " + (height + captionHeight), role: "img",
                                  "font-family": fontFamily});
        element("title", {}, svg).textContent = MerivoCaptions.texts.chartTitle();
        element("rect", {x: 0, y: 0, width: width, height: height + captionHeight, fill: "white"}, svg);
        var analysis = data.analysis;
        var withHistogram = Boolean(options.histogram && analysis);
        var withMovingRange = Boolean(options.movingRange && analysis);
        var parts = layout(width, height, withMovingRange, withHistogram);
        var texts = MerivoCaptions.texts;
        titleBox(svg, parts.individuals.left + parts.individuals.width / 2, parts.individuals.top - 24,
                 parts.individuals.width, texts.chartTitle());
        individualsChart(element("g", {"class": "individuals"}, svg), parts.individuals, data, options);
        if (parts.movingRange) {
            titleBox(svg, parts.movingRange.left + parts.movingRange.width / 2, parts.movingRange.top - 24,
                     parts.movingRange.width, texts.movingRangeTitle());
            movingRangeChart(element("g", {"class": "moving-range"}, svg), parts.movingRange, data);
        }
        if (parts.histogram) {
            titleBox(svg, parts.histogram.left + parts.histogram.width / 2, parts.histogram.top - 24,
                     parts.histogram.width, texts.histogramTitle());
            histogramChart(element("g", {"class": "histogram"}, svg), parts.histogram, data);
        }
        if (options.captionLine) {
            text(svg, width / 2, height + 14, options.captionLine, {"text-anchor": "middle", "font-size": 12,
                                                                     fill: "black"});
        }
        return svg;
    }

    return {draw: draw, heightFor: heightFor};
})();
