#pragma once
// Asks the scene's path service for paths on behalf of one scene object (a zombie).
//
// Each Request registers its callback; the callback receives the path on the main thread by
// the next fixed step (in the same step when asked in FixedUpdate). A newer request replaces
// one that is still waiting, so only the latest is answered. Unregister, disabling the
// requester or destroying it drops whatever is still to come.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/path_service.h"

namespace eh::nav {

class PathRequester : public Component {
 public:
  using Callback = PathService::Callback;

  ~PathRequester() override;

  // Asks for a path from `start` to `end` [m]; `callback` is called with it (see above).
  void Request(vec3 start, vec3 end, Callback callback);
  // Removes the callback: no result reaches it any more, a waiting one included, until the
  // next Request registers one again.
  void Unregister();
  // A request is waiting for its answer.
  bool isPending() const;

  void OnDisable() override;

 private:
  PathService* service_ = nullptr;
  PathService::RequesterId id_;
};

}  // namespace eh::nav
