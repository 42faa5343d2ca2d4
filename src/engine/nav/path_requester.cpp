#include "engine/nav/path_requester.h"

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace eh::nav {

PathRequester::~PathRequester() {
  // The scene outlives its objects, and with them every requester, so the service is still there.
  if (service_) service_->CloseRequester(id_);
}

void PathRequester::Request(vec3 start, vec3 end, Callback callback) {
  if (!service_) {
    service_ = &PathService::Of(scene());
    id_ = service_->OpenRequester();
  }
  service_->RequestFor(id_, start, end, std::move(callback));
}

void PathRequester::Unregister() {
  if (service_) service_->Unregister(id_);
}

bool PathRequester::isPending() const { return service_ && service_->IsPending(id_); }

void PathRequester::OnDisable() { Unregister(); }

}  // namespace eh::nav
