#include "content/bindings/bindings.h"

namespace eh::content {

void BindAll(ComponentRegistry& r) {
  BindEngine(r);
  BindUi(r);
  BindRender(r);
  BindCore(r);
  BindCamera(r);
  BindEconomy(r);
  BindGathering(r);
}

}  // namespace eh::content
