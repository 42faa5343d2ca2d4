/*
 * Records each report as an outbox row on the caller's thread and leaves delivery to a background
 * Sender working on the same Outbox. Until Activate creates that sender, Send and Shutdown have no
 * thread to act on, while Report already records. Shutdown, which the destructor also runs, joins
 * the thread before the outbox and settings it refers to are destroyed.
 */
#include "engine/analytics/outbox_service.h"

#include <cassert>
#include <cmath>

#include "engine/analytics/utc_time.h"
#include "engine/analytics/wire_format.h"
#include "engine/core/log.h"

namespace eh::analytics {

std::unique_ptr<OutboxService> OutboxService::Open(Settings settings, std::string& error) {
  std::unique_ptr<Outbox> outbox = Outbox::Open(settings.outboxPath, error);
  if (!outbox) return nullptr;
  auto service = std::unique_ptr<OutboxService>(new OutboxService());
  // The outbox path was read above, before this move empties `settings`.
  service->settings_ = std::move(settings);
  service->outbox_ = std::move(outbox);
  return service;
}

OutboxService::~OutboxService() { Shutdown(); }

void OutboxService::Activate(const Activation& activation) {
  if (std::isfinite(activation.sessionTimeout) && activation.sessionTimeout > 0) {
    sessionTimeout_ = activation.sessionTimeout;
  } else {
    LogError("analytics: a session timeout of {} s is not above 0; keeping {} s", activation.sessionTimeout,
             sessionTimeout_);
  }
  // Later calls stop here, so one sender serves the run. After Shutdown none is started, and
  // reports are only recorded.
  if (sender_ || shutDown_) return;
  if (const std::string why = WhyNotSent(settings_); !why.empty()) {
    LogInfo("analytics: events are kept in \"{}\" and not sent: {}", outbox_->path(), why);
  } else {
    LogInfo("analytics: sending events to {}", EndpointForLog(settings_.endpoint));
  }
  sender_ = std::make_unique<Sender>(*outbox_, settings_);
}

void OutboxService::Report(std::string_view name, const Properties& properties) {
  assert(!name.empty() && "an analytics event needs a name");
  const Clock::time_point now = settings_.clock();
  const auto pause = std::chrono::duration<double>(now - lastReport_).count();
  // With a timeout of 300 s, a gap of exactly 300 keeps the session and 301 starts another. A
  // negative gap means the wall clock was set back, and starts one too.
  if (sessionId_.empty() || pause > sessionTimeout_ || pause < 0) sessionId_ = ids_.Next();
  lastReport_ = now;

  NewEvent event{.eventId = ids_.Next(),
                 .sessionId = sessionId_,
                 .name = std::string(name),
                 .properties = PropertiesJson(properties),
                 .time = IsoUtc(now)};
  std::string error;
  if (outbox_->Append(event, error)) return;
  if (!appendFailed_) LogError("analytics: event \"{}\" not recorded: {} (later failures are not logged)", name, error);
  appendFailed_ = true;
}

void OutboxService::Send() {
  if (sender_) sender_->Wake();
}

void OutboxService::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (sender_) sender_->Stop(settings_.quitGrace);
}

}  // namespace eh::analytics
