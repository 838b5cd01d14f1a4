#include "app/port_setup.h"

namespace minutemark {

std::unique_ptr<PortOutput> OpenPortOutput(const Options& options, std::uint16_t, std::int64_t) {
  if (options.output == "none") return std::make_unique<NullPortOutput>();
  throw SetupError("the parallel port output is not built yet; use --output none");
}

}  // namespace minutemark
