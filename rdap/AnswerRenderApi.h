#pragma once

#include "rdap/AnswerLines.h"

#include <memory>
#include <string>
#include <vector>

namespace brenmar {

// An answer, or a failed request, to be turned into the pane's lines (see DescribeAnswer).
struct AnswerToRender {
    int httpStatus = 0;
    std::shared_ptr<const std::string> body;
    std::string retryAfter;
    std::string transportError;
};

// What the answer's rendering reports, on the GUI thread.
class AnswerRenderEvents {
  public:
    virtual ~AnswerRenderEvents() = default;
    // The next lines for the pane, in order.
    virtual void answerLines(const std::vector<std::string>& lines) = 0;
    // Every line is in the pane: the status text, and the links of the answer, their line
    // counted from the answer's first line.
    virtual void answerRendered(const std::string& status,
                                const std::vector<AnswerLink>& links) = 0;
};

// Turns an answer into lines away from the GUI thread and hands them over in slices.
class AnswerRenderApi {
  public:
    virtual ~AnswerRenderApi() = default;
    virtual void setEvents(AnswerRenderEvents* events) = 0;
    // Starts on `answer`; one still being rendered is dropped silently.
    virtual void render(AnswerToRender answer) = 0;
    // Ends the rendering; no event of it follows.
    virtual void cancel() = 0;
    virtual bool rendering() const = 0;
};

} // namespace brenmar
