#include "platform/RdapClock.h"

namespace brenmar {

RdapClock::RdapClock(QObject* parent) : QObject(parent) {
    timer_.setInterval(TickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onTick_) {
            onTick_();
        }
    });
}

void RdapClock::setTicking(bool ticking) {
    if (!ticking) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        timer_.start();
    }
}

} // namespace brenmar
