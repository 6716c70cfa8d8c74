#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "engine/input_checks.h"
#include "engine/measurement_selection.h"
#include "engine/name_seed.h"
#include "engine/number_text.h"
#include "engine/pattern_shaping.h"
#include "engine/sample_pool.h"
#include "engine/shielded_view.h"
#include "engine/summary_statistics.h"
#include "engine/task.h"
#include "engine/task_error.h"
#include "engine/tolerance_limits.h"
#include "engine/x87.h"

namespace merivo {
namespace {

// The arrays of one run, released when the run ends, normally or by failure.
struct RunArrays {
    SamplePool pool;
    std::vector<float> studied;
    std::vector<float> settled;
};

std::int32_t CheckedPoolLength(std::int32_t measurementCount) {
    const std::int64_t length = static_cast<std::int64_t>(measurementCount) * SamplesPerMeasurement;
    if (length > std::numeric_limits<std::int32_t>::max()) {
        throw TaskError("Слишком большое количество измерений (" + std::to_string(measurementCount) +
                        "): пул из " + std::to_string(length) +
                        " значений не помещается в 32-битный индекс, допустимо не более 2147483 измерений");
    }
    return static_cast<std::int32_t>(length);
}

RunArrays AllocateRunArrays(std::int32_t poolLength, std::int32_t measurementCount) {
    try {
        const auto count = static_cast<std::size_t>(measurementCount);
        return RunArrays{SamplePool(poolLength), std::vector<float>(count), std::vector<float>(count)};
    } catch (const std::bad_alloc&) {
        throw TaskError("Недостаточно памяти для данных задания: " + std::to_string(measurementCount) +
                        " измерений требуют " +
                        std::to_string((static_cast<std::int64_t>(poolLength) * 4 + 999999) / 1000000) +
                        " МБ для пула значений");
    }
}

}  // namespace

void RunTask(TaskView& window) {
    X87RunEnvironment fpu;
    ShieldedView view(window);

    view.ClearSettledList();
    view.ClearStudiedList();
    const auto checked = ReadCheckedParameters(view);
    if (!checked) return;
    const TaskParameters& p = *checked;
    const std::string separator = view.DecimalSeparator();

    const std::uint32_t seed = ComputeNameSeed(p.Surname, p.FirstName, p.Patronymic);
    view.NameSeedComputed(seed);

    const long double nominal = ReadRealNumber(p.NominalText, separator);
    const ToleranceLimits limits =
        p.LimitsKnown ? ComputeToleranceLimits(nominal, true, ReadRealNumber(p.UpperPercentText, separator),
                                               ReadRealNumber(p.LowerPercentText, separator))
                      : ComputeToleranceLimits(nominal, false, 0, 0);
    ThrowOnFloatingPointFault();
    view.LimitsComputed(limits.upper, limits.lower);

    const std::int32_t measurementCount = p.MeasurementCount;
    const long double defectPercent = ReadRealNumber(p.DefectPercentText, separator);
    const float defectCount = ComputeDefectCount(ReadRealNumber(p.MeasurementCountText, separator), defectPercent);
    const float defectFraction = ComputeDefectFraction(defectPercent);
    ThrowOnFloatingPointFault();

    // The defect count reaches the selection through the field's text.
    view.SetDefectsText(FormatNumberText(defectCount, separator));
    const std::int32_t goodCount = measurementCount - ReadWholeNumber(view.DefectsText());

    const std::int32_t poolLength = CheckedPoolLength(measurementCount);
    view.SetProgressMaximum(poolLength);
    RunArrays arrays = AllocateRunArrays(poolLength, measurementCount);

    const float poolNominal = static_cast<float>(nominal);
    FillSamplePool(p.ControlOperation, seed, poolNominal, arrays.pool.Entries(), [&view](std::int32_t stored) {
        if (stored % ProgressInterval == 0) view.SetProgressPosition(stored);
    });
    ThrowOnFloatingPointFault();

    SelectMeasurements(arrays.pool.Entries(), {limits.upper, limits.lower, goodCount}, arrays.studied,
                       arrays.settled, view, separator);
    ThrowOnFloatingPointFault();

    ShapeStudiedSeries(arrays.studied, p.ControlOperation, limits.upper, limits.lower, defectFraction);
    const MeanAndVariance statistics = ComputeMeanAndVariance(arrays.settled);
    ThrowOnFloatingPointFault();

    view.SetMeanText(FormatNumberText(statistics.SettledMean, separator));
    view.SetVarianceText(FormatNumberText(statistics.SettledVariance, separator));
    for (const float value : arrays.studied) view.AppendStudiedLine(FormatNumberText(value, separator));

    view.ShowControlChart(arrays.studied, limits.upper, limits.lower);
}

}  // namespace merivo
