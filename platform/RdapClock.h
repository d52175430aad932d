#pragma once

#include "rdap/RdapClockApi.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace brenmar {

// The steady clock, and a tick five times a second while the exchange asks for it.
class RdapClock : public QObject, public RdapClockApi {
    Q_OBJECT
  public:
    static constexpr int TickMilliseconds = 200;

    explicit RdapClock(QObject* parent = nullptr);
    void setOnTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }

    Clock::time_point now() const override { return Clock::now(); }
    void setTicking(bool ticking) override;

  private:
    QTimer timer_;
    std::function<void()> onTick_;
};

} // namespace brenmar
