/* The chart's drawing as a module that a program loads when it needs it (the
   command line, with --chart): one function with a C interface, so that the
   program needs none of the toolkit until then. */
#ifndef MERIVO_CHART_FILE_MODULE_H
#define MERIVO_CHART_FILE_MODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct MerivoChartFileRequest {
    const char* fileName; /* UTF-8; .png, .svg or .pdf, which chooses the format */
    const float* studiedSeries;
    size_t count;
    float upperLimit;
    float lowerLimit;
    int controlLimits;
    int ruleViolations;
    int movingRangeChart;
    int histogram;
    int westernElectricRules;
    /* Whose task the chart shows, for the caption under it: the full name
       (UTF-8; null or empty for none), the seed and the control operation. */
    const char* fullName;
    unsigned int seed;
    int controlOperation;
};

/* Receives the bytes of the chart's file, in order; returns 0 to go on,
   anything else to stop the drawing. */
typedef int (*MerivoChartBytesSink)(void* context, const char* bytes, size_t size);

/* Draws the chart of the request as the bytes of a file in the format that
   the request's file name ends with, and hands them to `sink` with `context`;
   the file itself is the program's to write, so that it is written as every
   file of the program is. 0 on success; otherwise the reason, UTF-8, cut to
   fit and ended by a zero, in `reason`. */
typedef int (*MerivoDrawControlChartBytes)(const struct MerivoChartFileRequest* request, MerivoChartBytesSink sink,
                                           void* context, char* reason, size_t reasonSize);

#define MERIVO_DRAW_CONTROL_CHART_BYTES "merivo_draw_control_chart_bytes"

#ifdef __cplusplus
}
#endif

#endif
