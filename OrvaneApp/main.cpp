// The application's entry point: start the engine, then the application.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "engine/plinket.h"
#include "platform/foundation/Bundle.h"

int main(int argc, char** argv) {
  auto bundle = orvane::platform::Bundle::main();
  std::string resources = bundle.resourcePath() + "/plinket";
  setenv("PLINKET_RESOURCES_DIR", resources.c_str(), 1);

  if (plinket_init(static_cast<uintptr_t>(argc), argv) != PLINKET_SUCCESS) {
    std::fputs("Unable to initialize libplinket\n", stderr);
    return 1;
  }
  std::setlocale(LC_NUMERIC, "C");
  return 0;
}
