#pragma once

#include "panestore/PaneText.h"
#include "text/JisDecode.h"
#include "whois/ReceiveBuffer.h"

namespace brenmar {

// What the pane must hold after the window received the given bytes, reply after reply: the
// receive buffer cuts lines at LF, each line is decoded and appended by the pane's text model,
// and the bytes after a reply's last LF are its last line when its connection ends, starting
// from the pane the window opens with (or from `initial`).
class PaneModel {
  public:
    explicit PaneModel(Text initial = Text("BrenmarWhois\r\n")) : pane_(std::move(initial)) {}
    void receive(TextView bytes) {
        buffer_.append(Text(bytes));
        while (const auto line = buffer_.cutLine()) {
            pane_.appendLine(DecodeJisText(*line));
        }
    }
    // The connection ended: the bytes after the last LF are the reply's last line.
    void endReply() {
        const Text rest = buffer_.takeRest();
        if (!rest.empty()) {
            pane_.appendLine(DecodeJisText(rest));
        }
    }
    const Text& text() const { return pane_.text(); }
    TextView pending() const { return buffer_.pending(); }

  private:
    PaneText pane_;
    ReceiveBuffer buffer_;
};

} // namespace brenmar
