#pragma once

#include "whois/JisDecode.h"
#include "whois/PaneText.h"
#include "whois/ReceiveBuffer.h"

namespace brenmar {

// What the pane must hold after the window received the given bytes, reply after reply: the
// receive buffer cuts lines at LF across replies, each line is decoded and appended by the
// pane's text model, starting from the pane the window opens with (or from `initial`).
class PaneModel {
  public:
    explicit PaneModel(Text initial = Text("BrenmarWhois\r\n")) : pane_(std::move(initial)) {}
    void receive(TextView bytes) {
        buffer_.append(Text(bytes));
        while (const auto line = buffer_.cutLine()) {
            pane_.appendLine(DecodeJisText(*line));
        }
    }
    const Text& text() const { return pane_.text(); }
    TextView pending() const { return buffer_.pending(); }

  private:
    PaneText pane_;
    ReceiveBuffer buffer_;
};

} // namespace brenmar
