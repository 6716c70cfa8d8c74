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
    const char* fileName; /* UTF-8; .png, .svg or .pdf */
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

/* Draws the chart of the request into its file. 0 on success; otherwise the
   reason, UTF-8, cut to fit and ended by a zero, in `reason`. */
typedef int (*MerivoDrawControlChartFile)(const struct MerivoChartFileRequest* request, char* reason,
                                          size_t reasonSize);

#define MERIVO_DRAW_CONTROL_CHART_FILE "merivo_draw_control_chart_file"

#ifdef __cplusplus
}
#endif

#endif
