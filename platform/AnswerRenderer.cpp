#include "platform/AnswerRenderer.h"

#include "rdap/AnswerOutcome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>

namespace brenmar {
namespace {

// How long one slice may hold the GUI thread, and how many lines go to the pane at a time.
constexpr qint64 SliceNanoseconds = 8'000'000;
constexpr std::size_t LinesAtATime = 256;

} // namespace

struct AnswerRenderer::Job {
    AnswerToRender answer;
    std::atomic<bool> cancelled{false};
    AnswerOutcome outcome;
};

AnswerRenderer::AnswerRenderer(QObject* parent) : QObject(parent) {
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &AnswerRenderer::handOverSlice);
}

AnswerRenderer::~AnswerRenderer() {
    cancel();
}

void AnswerRenderer::render(AnswerToRender answer) {
    cancel();
    auto job = std::make_shared<Job>();
    job->answer = std::move(answer);
    job_ = job;
    next_ = 0;
    const std::weak_ptr<const int> alive = alive_;
    QThreadPool::globalInstance()->start([this, job, alive] {
        const AnswerToRender& a = job->answer;
        job->outcome = DescribeAnswer(a.httpStatus, a.body ? *a.body : std::string(), a.retryAfter,
                                      a.transportError, &job->cancelled);
        // Back on the GUI thread, through the application object, which outlives this
        // renderer: there it is known whether the renderer is still there.
        QCoreApplication* application = QCoreApplication::instance();
        if (!job->cancelled && application != nullptr) {
            QMetaObject::invokeMethod(
                application,
                [this, job, alive] {
                    if (!alive.expired()) {
                        rendered(job);
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

void AnswerRenderer::cancel() {
    slices_.stop();
    if (job_ != nullptr) {
        job_->cancelled = true;
        job_.reset();
    }
}

void AnswerRenderer::rendered(const std::shared_ptr<Job>& job) {
    if (job != job_) {
        return;
    }
    slices_.start();
    handOverSlice();
}

void AnswerRenderer::handOverSlice() {
    if (job_ == nullptr) {
        slices_.stop();
        return;
    }
    const std::shared_ptr<Job> job = job_;
    std::vector<std::string>& lines = job->outcome.lines;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> slice;
    while (next_ < lines.size() && clock.nsecsElapsed() < SliceNanoseconds) {
        const std::size_t end = std::min(lines.size(), next_ + LinesAtATime);
        slice.assign(std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(next_)),
                     std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(end)));
        next_ = end;
        if (events_ != nullptr) {
            events_->answerLines(slice);
        }
        // An event handler may have cancelled the rendering.
        if (job != job_) {
            return;
        }
    }
    if (next_ < lines.size()) {
        return;
    }
    slices_.stop();
    job_.reset();
    if (events_ != nullptr) {
        events_->answerRendered(job->outcome.status, job->outcome.links);
    }
}

} // namespace brenmar
