#pragma once
// The analytics service of a run: each report is one committed row of the outbox (outbox.h),
// written on the calling thread before Report returns; one background thread sends them
// (sender.h). A report costs the main thread one small write to the outbox's log, never a wait
// on the network (bench/analytics measures it).
//
//   auto service = analytics::OutboxService::Open(settings, error);
//   service->Activate({.sessionTimeout = 300});   // starts the sender
//   service->Report("area_unlocked", {{"area_id", "Quarry"}});
//   service->Send();
//   ...
//   service->Shutdown();                          // up to settings.quitGrace to deliver
//
// Sessions: a session id is a random UUID, made at the first report of a run and again after a
// pause between two reports longer than the session timeout.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/analytics/outbox.h"
#include "engine/analytics/sender.h"
#include "engine/analytics/service.h"
#include "engine/analytics/settings.h"
#include "engine/analytics/uuid.h"

namespace eh::analytics {

class OutboxService final : public Service {
 public:
  // Opens the outbox at `settings.outboxPath` (a damaged one is set aside and a fresh one
  // made). nullptr, with `error`, when no outbox can be opened.
  static std::unique_ptr<OutboxService> Open(Settings settings, std::string& error);
  // Shutdown().
  ~OutboxService() override;

  // The first call starts the sender, saying in one info line where events go (or why they
  // are only kept); later calls only take the new session timeout.
  void Activate(const Activation& activation) override;
  void Report(std::string_view name, const Properties& properties) override;
  void Send() override;

  // The clean quit: the sender gets `quitGrace` to deliver what waits and stops; what is left
  // stays for the next run, as do events reported after this. Calls after the first do nothing.
  void Shutdown();

  // Events waiting in the outbox.
  int64_t Waiting() { return outbox_->Count(); }
  const std::string& installId() const { return outbox_->installId(); }
  // Batches the collector took, and batches it refused, this run.
  int64_t delivered() const { return sender_ ? sender_->delivered() : 0; }
  int64_t dropped() const { return sender_ ? sender_->dropped() : 0; }

 private:
  OutboxService() = default;

  Settings settings_;
  std::unique_ptr<Outbox> outbox_;
  std::unique_ptr<Sender> sender_;  // from the first Activate
  UuidSource ids_;
  std::string sessionId_;
  Clock::time_point lastReport_;
  double sessionTimeout_ = Activation{}.sessionTimeout;
  bool shutDown_ = false;
  bool appendFailed_ = false;  // logged once
};

}  // namespace eh::analytics
