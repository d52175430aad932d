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
    // The outcome's lines cut into the pieces the pane gets at a time, on the rendering's
    // thread: the GUI thread then neither moves nor destroys millions of strings one by one.
    std::vector<std::vector<std::string>> pieces;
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
        const std::string_view body = a.body ? std::string_view(*a.body) : std::string_view();
        job->outcome =
            DescribeAnswer(a.httpStatus, body, a.retryAfter, a.transportError, &job->cancelled);
        std::vector<std::string>& lines = job->outcome.lines;
        job->pieces.reserve(lines.size() / LinesAtATime + 1);
        for (std::size_t at = 0; at < lines.size(); at += LinesAtATime) {
            const auto from = lines.begin() + static_cast<std::ptrdiff_t>(at);
            const auto to = lines.begin() +
                            static_cast<std::ptrdiff_t>(std::min(lines.size(), at + LinesAtATime));
            job->pieces.emplace_back(std::make_move_iterator(from), std::make_move_iterator(to));
        }
        // Freed here: giving a gigabyte back to the system is not for the GUI thread either.
        std::vector<std::string>().swap(lines);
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
        ReleaseOffThread(std::move(job_));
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
    Job* const job = job_.get();
    std::vector<std::vector<std::string>>& pieces = job->pieces;
    QElapsedTimer clock;
    clock.start();
    while (next_ < pieces.size() && clock.nsecsElapsed() < SliceNanoseconds) {
        const std::vector<std::string> piece = std::move(pieces[next_++]);
        if (events_ != nullptr) {
            events_->answerLines(piece);
        }
        // An event handler may have cancelled the rendering.
        if (job != job_.get()) {
            return;
        }
    }
    if (next_ < pieces.size()) {
        return;
    }
    slices_.stop();
    std::shared_ptr<Job> done = std::move(job_);
    if (events_ != nullptr) {
        events_->answerRendered(done->outcome.status, done->outcome.links);
    }
    ReleaseOffThread(std::move(done));
}

void AnswerRenderer::ReleaseOffThread(std::shared_ptr<Job> job) {
    // What the rendering's thread allocated goes back there: freeing it here can make the
    // allocator hand hundreds of megabytes back to the system on the GUI thread.
    QThreadPool::globalInstance()->start([job = std::move(job)]() mutable { job.reset(); });
}

} // namespace brenmar
