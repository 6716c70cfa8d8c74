#include "run_beside_window.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include "merivo/line_texts.h"

namespace merivo::ui {
namespace {

using Clock = std::chrono::steady_clock;

// The window's thread carries out the run's calls in slices of this length
// and handles its events in between, painting included.
constexpr std::chrono::milliseconds kSlice(20);
// Lines of a list handed over in one call.
constexpr std::size_t kLinesPerCall = 1024;
// The run waits while this many lines are on their way (some 25 MB of
// them): a run that makes its lines faster than the lists take them needs no
// memory for all of them at once, and goes on with its work meanwhile.
constexpr std::size_t kMostLinesOnTheWay = 1024 * kLinesPerCall;

// One call of the run, carried out on the window's thread; given no window
// when an earlier call has failed there, so that a call the run waits for
// can give it that failure instead of an answer.
using WindowCall = std::function<void(TaskView* window)>;

// The calls on their way from the run's thread to the window's.
class CallQueue {
public:
    explicit CallQueue(TaskView& window) : window_(window) {}
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    // On the run's thread. A call with `lines` lines waits while too many are on their way.
    void Push(WindowCall call, std::size_t lines = 0) {
        {
            std::unique_lock lock(mutex_);
            if (lines > 0) linesTaken_.wait(lock, [this] { return linesOnTheWay_ < kMostLinesOnTheWay; });
            calls_.push_back({std::move(call), lines});
            linesOnTheWay_ += lines;
            if (wakeUpPosted_) return;
            wakeUpPosted_ = true;
        }
        PostSlice();
    }

    // The failure of a call in the window, once there is one. On either thread.
    std::exception_ptr WindowFailure() const {
        const std::lock_guard lock(mutex_);
        return windowFailure_;
    }

    // On the window's thread.
    void RunUntilEnded() {
        while (!ended_) {
            loop_.exec();
            // An application that quits ends every event loop of its thread
            // and lets no new one start. The run may be waiting for an
            // answer: its calls are carried out all the same.
            if (!ended_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // The run's last call: all of them have reached the window.
    WindowCall EndCall() {
        return [this](TaskView*) {
            ended_ = true;
            loop_.quit();
        };
    }

private:
    void PostSlice() {
        QMetaObject::invokeMethod(
            &context_, [this] { CarryOutSlice(); }, Qt::QueuedConnection);
    }

    // Carries out the calls that are waiting, for at most one slice of time.
    void CarryOutSlice() {
        // A call that waits for the user (a modal dialog) handles events
        // meanwhile; the calls after it wait for it to return.
        if (carrying_) return;
        carrying_ = true;
        const Clock::time_point end = Clock::now() + kSlice;
        for (;;) {
            QueuedCall next;
            std::exception_ptr failure;
            {
                const std::lock_guard lock(mutex_);
                if (calls_.empty()) {
                    wakeUpPosted_ = false;
                    break;
                }
                next = std::move(calls_.front());
                calls_.pop_front();
                failure = windowFailure_;
            }
            CarryOut(next.call, failure);
            if (next.lines > 0) {
                {
                    const std::lock_guard lock(mutex_);
                    linesOnTheWay_ -= next.lines;
                }
                linesTaken_.notify_one();
            }
            if (Clock::now() >= end) {
                PostSlice();
                break;
            }
        }
        carrying_ = false;
    }

    void CarryOut(const WindowCall& call, const std::exception_ptr& failure) {
        if (failure) {
            call(nullptr);
            return;
        }
        try {
            call(&window_);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            windowFailure_ = std::current_exception();
        }
    }

    TaskView& window_;
    QObject context_;  // on the window's thread: the slices run there
    QEventLoop loop_;
    bool carrying_ = false;
    bool ended_ = false;

    struct QueuedCall {
        WindowCall call;
        std::size_t lines = 0;
    };

    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable linesTaken_;
    std::deque<QueuedCall> calls_;
    std::size_t linesOnTheWay_ = 0;
    bool wakeUpPosted_ = false;
    std::exception_ptr windowFailure_;
};

// The run's view: every call goes to the queue.
class RelayView final : public TaskView {
public:
    explicit RelayView(CallQueue& queue) : queue_(queue) {}

    std::string FieldText(InputField field) const override {
        return Ask<std::string>([field](TaskView& w) { return w.FieldText(field); });
    }
    bool LimitsKnown() const override {
        return Ask<bool>([](TaskView& w) { return w.LimitsKnown(); });
    }
    ControlOperationNumber ControlOperation() const override {
        return Ask<ControlOperationNumber>([](TaskView& w) { return w.ControlOperation(); });
    }
    std::string DecimalSeparator() const override {
        return Ask<std::string>([](TaskView& w) { return w.DecimalSeparator(); });
    }
    void ReportInputError(const std::string& message, InputField focus) override {
        Ask<void>([&](TaskView& w) { w.ReportInputError(message, focus); });
    }
    void ClearSettledList() override {
        Tell([](TaskView& w) { w.ClearSettledList(); });
    }
    void ClearStudiedList() override {
        Tell([](TaskView& w) { w.ClearStudiedList(); });
    }
    void SetDefectsText(const std::string& text) override {
        Tell([text](TaskView& w) { w.SetDefectsText(text); });
    }
    std::string DefectsText() const override {
        return Ask<std::string>([](TaskView& w) { return w.DefectsText(); });
    }
    void SetProgressMaximum(std::int32_t maximum) override {
        Tell([maximum](TaskView& w) { w.SetProgressMaximum(maximum); });
    }
    void SetProgressPosition(std::int32_t position) override {
        Tell([position](TaskView& w) { w.SetProgressPosition(position); });
    }
    void AppendSettledLine(const std::string& line) override { Append(settled_, studied_, std::string_view(line)); }
    void AppendSettledLines(const LineTexts& lines) override { Append(settled_, studied_, lines); }
    void SetMeanText(const std::string& text) override {
        Tell([text](TaskView& w) { w.SetMeanText(text); });
    }
    void SetVarianceText(const std::string& text) override {
        Tell([text](TaskView& w) { w.SetVarianceText(text); });
    }
    void AppendStudiedLine(const std::string& line) override { Append(studied_, settled_, std::string_view(line)); }
    void AppendStudiedLines(const LineTexts& lines) override { Append(studied_, settled_, lines); }
    void ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) override {
        Ask<void>([&](TaskView& w) { w.ShowControlChart(studiedSeries, upperLimit, lowerLimit); });
    }
    void NameSeedComputed(std::uint32_t seed) override {
        Tell([seed](TaskView& w) { w.NameSeedComputed(seed); });
    }
    void LimitsComputed(float upperLimit, float lowerLimit) override {
        Tell([upperLimit, lowerLimit](TaskView& w) { w.LimitsComputed(upperLimit, lowerLimit); });
    }

    // Hands over the lines still held back, also after the run has failed:
    // the window shows every line that the run appended.
    void HandOverLines() const {
        HandOver(settled_);
        HandOver(studied_);
    }

private:
    // Lines of one list, held back until a batch is full or another call comes.
    struct LineBatch {
        bool settled;
        LineTexts lines;
    };

    void ThrowOnWindowFailure() const {
        if (const std::exception_ptr failure = queue_.WindowFailure()) std::rethrow_exception(failure);
    }

    void HandOver(LineBatch& batch) const {
        if (batch.lines.Empty()) return;
        const std::size_t count = batch.lines.Size();
        queue_.Push(
            [settled = batch.settled, lines = std::move(batch.lines)](TaskView* w) {
                if (w == nullptr) return;
                if (settled) w->AppendSettledLines(lines);
                else w->AppendStudiedLines(lines);
            },
            count);
        batch.lines.Clear();
    }

    template <typename Lines>
    void Append(LineBatch& batch, LineBatch& other, const Lines& lines) {
        HandOver(other);
        batch.lines.Append(lines);
        if (batch.lines.Size() < kLinesPerCall) return;
        ThrowOnWindowFailure();
        HandOver(batch);
    }

    // A call the run does not wait for.
    template <typename Call>
    void Tell(Call call) {
        ThrowOnWindowFailure();
        HandOverLines();
        queue_.Push([call = std::move(call)](TaskView* w) {
            if (w != nullptr) call(*w);
        });
    }

    // A call the run waits for: its answer, or what it threw in the window.
    template <typename Result, typename Call>
    Result Ask(Call call) const {
        ThrowOnWindowFailure();
        HandOverLines();
        std::promise<Result> answer;
        std::future<Result> answered = answer.get_future();
        queue_.Push([this, &answer, &call](TaskView* w) {
            try {
                if (w == nullptr) std::rethrow_exception(queue_.WindowFailure());
                if constexpr (std::is_void_v<Result>) {
                    call(*w);
                    answer.set_value();
                } else {
                    answer.set_value(call(*w));
                }
            } catch (...) {
                answer.set_exception(std::current_exception());
            }
        });
        return answered.get();
    }

    CallQueue& queue_;
    // Touched by the run's thread alone; every call, the answering ones too,
    // hands them over first.
    mutable LineBatch settled_{true, {}};
    mutable LineBatch studied_{false, {}};
};

}  // namespace

void RunBesideWindow(TaskView& window, const std::function<void(TaskView& view)>& run) {
    CallQueue queue(window);
    std::exception_ptr runFailure;
    std::thread runThread([&] {
        RelayView view(queue);
        try {
            run(view);
        } catch (...) {
            runFailure = std::current_exception();
        }
        view.HandOverLines();
        queue.Push(queue.EndCall());
    });
    queue.RunUntilEnded();
    runThread.join();
    if (runFailure) std::rethrow_exception(runFailure);
    if (const std::exception_ptr failure = queue.WindowFailure()) std::rethrow_exception(failure);
}

}  // namespace merivo::ui
