#pragma once

#include "rdap/AnswerRenderApi.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

namespace brenmar {

// Renders an RDAP answer on a thread of Qt's global pool, then hands its lines to the GUI thread
// in slices of a few milliseconds each, as a port-43 reply's lines arrive, so that the window
// keeps answering while a large answer is read and shown.
class AnswerRenderer : public QObject, public AnswerRenderApi {
    Q_OBJECT
  public:
    explicit AnswerRenderer(QObject* parent = nullptr);
    ~AnswerRenderer() override;

    void setEvents(AnswerRenderEvents* events) override { events_ = events; }
    void render(AnswerToRender answer) override;
    void cancel() override;
    bool rendering() const override { return job_ != nullptr; }

  private:
    struct Job;
    void rendered(const std::shared_ptr<Job>& job);
    void handOverSlice();
    static void ReleaseOffThread(std::shared_ptr<Job> job);

    AnswerRenderEvents* events_ = nullptr;
    std::shared_ptr<Job> job_;
    std::size_t next_ = 0;
    QTimer slices_;
    // Gone with the renderer; the rendering's thread holds only a weak reference.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

} // namespace brenmar
